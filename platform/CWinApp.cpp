// CWinApp.cpp: the application object, the window system's start, and the program entry.
#include "platform/CWinApp.h"

#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <memory>
#include <string>

#include "platform/Qt_Widgets.h"
#include "platform/Resources.h"
#include "platform/Responder.h"

namespace {
CWinApp* g_app = nullptr;

// The executable's file name without its extension.
const CString& ExecutableName() {
  static CString name = [] {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string path = n > 0 ? std::string(buf, size_t(n)) : std::string("Zelkora");
    std::string base = path.substr(path.find_last_of('/') + 1);
    size_t dot = base.find_last_of('.');
    if (dot != std::string::npos && dot > 0) base.resize(dot);
    return CString(FromQt(QString::fromLocal8Bit(base.c_str())));
  }();
  return name;
}
}  // namespace

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR lpszAppName) : m_pszAppName(nullptr) {
  if (lpszAppName) m_strAppName = lpszAppName;
  g_app = this;
}

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::ExitInstance() { return 0; }

int CWinApp::Run() {
  QApplication::setQuitOnLastWindowClosed(true);
  QApplication::exec();
  return ExitInstance();
}

HICON CWinApp::LoadIcon(UINT nIDResource) const { return AfxFindIconResource(nIDResource); }

// The program ships no help file: the help command finds nothing to open.
void CWinApp::OnHelp() {}

CWinApp* AfxGetApp() { return g_app; }

LPCTSTR AfxGetAppName() {
  if (g_app) {
    if (g_app->m_strAppName.IsEmpty()) g_app->m_strAppName = ExecutableName();
    g_app->m_pszAppName = g_app->m_strAppName.GetString();
    return g_app->m_pszAppName;
  }
  return ExecutableName().GetString();
}

void AfxEnsureWindowSystem(int argc, char** argv) {
  static int s_argc = 1;
  static char s_name[] = "Zelkora";
  static char* s_argv[] = {s_name, nullptr};
  if (QApplication::instance()) return;
  if (argc > 0 && argv) {
    s_argc = 1;
    s_argv[0] = argv[0];
  }
  // Kept until the process ends: destroying it at exit would run after the window system's own
  // clean-up.
  static QApplication* app = new QApplication(s_argc, s_argv);
  (void)app;
  InstallLayerStyle();
  // The program ends when its main dialog ends, not when its last window closes.
  QApplication::setQuitOnLastWindowClosed(false);
}

int AfxWinMain(int argc, char** argv) {
  AfxEnsureWindowSystem(argc, argv);
  CWinApp* app = AfxGetApp();
  if (!app) return 1;
  if (!app->InitInstance()) return app->ExitInstance();
  return app->Run();
}

BOOL AfxEnableControlContainer() { return TRUE; }
BOOL AfxInitRichEdit2() { return TRUE; }

int AfxMessageBox(LPCTSTR lpszText, UINT nType) {
  RichEditWidget::FlushAll();
  CWinApp* app = AfxGetApp();
  HWND owner = app && app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : nullptr;
  return AfxGetResponder()->MessageBox(owner, CString(lpszText), CString(AfxGetAppName()), nType);
}

// The cursor is the application's override cursor: the window system gets it for every window of
// the program at once, before the handler's work starts (the toolkit sends it right away; no
// turn of the event loop is needed).
CWaitCursor::CWaitCursor() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  AfxGetResponder()->WaitCursor(true);
}

CWaitCursor::~CWaitCursor() {
  AfxGetResponder()->WaitCursor(false);
  QApplication::restoreOverrideCursor();
  // Every shown window is drawn again as soon as the handler returns: the one worked in, and any
  // that a message box or another window covered during the wait.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) w->update();
}
