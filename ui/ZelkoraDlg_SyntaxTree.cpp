// ZelkoraDlg_SyntaxTree.cpp: "Show Syntax Tree" of the main dialog.
//
// The syntax-tree window is made on the first press and kept until the main dialog is destroyed;
// each press shows the expression of the box in it, placed at (200, 100) with size 965 x 680. The
// window stays hidden when the expression does not parse.
#include "ui/Show_SyntaxTree.h"
#include "ui/ZelkoraDlg.h"

void CMyZelkoraDlg::OnBnClickedShowSyntaxTree() {
  UpdateData(TRUE);
  if (m_strExpr.IsEmpty()) {
    MessageBox(L"Input a regular expression\xFF01");
    return;
  }
  CWaitCursor wait;  // a tree of a large expression takes a while
  if (m_pSyntaxTreeDlg == nullptr) m_pSyntaxTreeDlg = new Show_SyntaxTree();
  m_pSyntaxTreeDlg->m_strExpr = m_strExpr;
  const unsigned char r = m_pSyntaxTreeDlg->DisplayExpression();
  m_pSyntaxTreeDlg->MoveWindow(200, 100, 965, 680);
  if (r == 1) m_pSyntaxTreeDlg->ShowWindow(SW_SHOW);
}
