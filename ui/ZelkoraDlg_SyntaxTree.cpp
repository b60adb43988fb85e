// ZelkoraDlg_SyntaxTree.cpp: "Show Syntax Tree" of the main dialog.
//
// Not built yet: the button says so.
#include "ui/ZelkoraDlg.h"

void CMyZelkoraDlg::OnBnClickedShowSyntaxTree() { MessageBox(L"Show Syntax Tree is not built yet."); }
