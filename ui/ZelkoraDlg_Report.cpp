// ZelkoraDlg_Report.cpp: "Check Determinism" and the "Why?" link of the result pane.
//
// Not built yet: the button says so; the link has nothing to explain.
#include "ui/ZelkoraDlg.h"

void CMyZelkoraDlg::OnBnClickedCheckDeterminism() {
  MessageBox(L"Check Determinism is not built yet.");
}

void CMyZelkoraDlg::OnEnLinkResult(NMHDR*, LRESULT* pResult) { *pResult = 0; }
