// Show_SyntaxTree.cpp: the syntax-tree window's frame and text conversions.
#include "ui/Show_SyntaxTree.h"

#include "ui/Text_Conversion.h"

BEGIN_MESSAGE_MAP(Show_SyntaxTree, CDialog)
END_MESSAGE_MAP()

Show_SyntaxTree::Show_SyntaxTree(CWnd* pParent) : CDialog(IDD_SYNTAXTREE, pParent) { RegisterZelkoraResources(); }

Show_SyntaxTree::~Show_SyntaxTree() = default;

size_t Show_SyntaxTree::WideSizeOf(const char* s) { return WideSizeOfText(s); }
char* Show_SyntaxTree::WideToNarrow(const wchar_t* s) { return WideToNarrowText(s); }
wchar_t* Show_SyntaxTree::NarrowToWide(const char* s) { return NarrowToWideText(s); }
