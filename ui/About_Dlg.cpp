// About_Dlg.cpp: the about box: caption, icon, version line and "确定"; it closes on that button
// or Escape.
#include "ui/About_Dlg.h"

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) { RegisterZelkoraResources(); }

CAboutDlg::~CAboutDlg() = default;

void CAboutDlg::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }
