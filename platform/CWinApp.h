// CWinApp.h: the application object and the program's entry into the layer.
//
// The program defines one global object of a class derived from CWinApp. main() calls
// AfxWinMain, which starts the window system, calls InitInstance, and, when that returns TRUE,
// runs the message loop until the last window closes (a dialog program returns FALSE once its
// main dialog has ended, and the program ends).
#ifndef ZELKORA_PLATFORM_CWINAPP_H
#define ZELKORA_PLATFORM_CWINAPP_H

#include "platform/CWnd.h"

LPCTSTR AfxGetAppName();

class CWinApp : public CCmdTarget {
  DECLARE_MESSAGE_MAP()
 public:
  // A null name: the executable's file name without its extension.
  explicit CWinApp(LPCTSTR lpszAppName = nullptr);
  ~CWinApp() override;

  virtual BOOL InitInstance();
  virtual int ExitInstance();
  virtual int Run();
  HICON LoadIcon(UINT nIDResource) const;
  afx_msg void OnHelp();

  LPCTSTR m_pszAppName;
  CWnd* m_pMainWnd = nullptr;

 private:
  CString m_strAppName;
  friend LPCTSTR AfxGetAppName();
};

CWinApp* AfxGetApp();
// The application's name: its object's, else the executable's file name without extension.
LPCTSTR AfxGetAppName();
// Starts the window system (once per process) so that windows can be made; the entry and tests call
// it.
void AfxEnsureWindowSystem(int argc = 0, char** argv = nullptr);
int AfxWinMain(int argc, char** argv);
BOOL AfxEnableControlContainer();
BOOL AfxInitRichEdit2();
// A message box owned by the main window (caption: the application's name).
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK);

// The wait cursor over the program's windows while the object lives: a handler whose work may
// take a while makes one first. Message boxes and other modal windows opened meanwhile show the
// normal cursor. When it ends, the normal cursor returns and the active window is drawn again.
class CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
};

#endif
