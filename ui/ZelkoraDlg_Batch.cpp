// ZelkoraDlg_Batch.cpp: the batch page (file choice, batch test) and the equivalence page.
//
// Not built yet: each button says so.
#include "ui/ZelkoraDlg.h"

void CMyZelkoraDlg::OnBnClickedBrowse() { MessageBox(L"Choosing a batch file is not built yet."); }

void CMyZelkoraDlg::OnBnClickedTestBatch() { MessageBox(L"Test Batch Expressions is not built yet."); }

void CMyZelkoraDlg::OnBnClickedTestLanguage() { MessageBox(L"Test Language is not built yet."); }
