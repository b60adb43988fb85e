// Zelkora.cpp: the one application object and the program's start-up.
#include "ui/Zelkora.h"

#include "ui/ZelkoraDlg.h"

BEGIN_MESSAGE_MAP(CMyZelkoraApp, CWinApp)
ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

// No name of its own: the application's name is the executable's file name.
CMyZelkoraApp::CMyZelkoraApp() = default;

CMyZelkoraApp::~CMyZelkoraApp() = default;

CMyZelkoraApp theApp;

BOOL CMyZelkoraApp::InitInstance() {
  AfxEnableControlContainer();
  AfxInitRichEdit2();  // before any dialog with a rich edit

  CMyZelkoraDlg dlg;
  m_pMainWnd = &dlg;
  dlg.DoModal();
  m_pMainWnd = nullptr;
  return FALSE;
}
