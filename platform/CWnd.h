// CWnd.h: a window, and the drawing objects handlers see (font, drawing context).
//
// A CWnd is a handle: m_hWnd names the widget that is the window, and every operation acts on that
// widget. Several CWnd objects may name one window (a control member bound by data exchange and
// the object GetDlgItem hands out); what a window holds (its text, formats, items) lives with the
// window, so they all see the same. Geometry is in pixels; a control's coordinates are those of its
// dialog's client area, a dialog's those of the screen.
#ifndef ZELKORA_PLATFORM_CWND_H
#define ZELKORA_PLATFORM_CWND_H

#include "platform/CString.h"
#include "platform/Message_Map.h"
#include "platform/Win_Types.h"

class CDataExchange;
class CMenu;
class CDialog;
struct FontRecord;

// A font made from a face name and a size; the face is mapped to an installed one when drawn.
class CFont {
 public:
  CFont() = default;
  ~CFont();
  CFont(const CFont&) = delete;
  CFont& operator=(const CFont&) = delete;
  // nPointSize in tenths of a point.
  BOOL CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC = nullptr);
  BOOL DeleteObject();
  const FontRecord* Record() const { return m_pRecord; }

 private:
  FontRecord* m_pRecord = nullptr;
};

// The drawing context of one control while its colours are chosen (WM_CTLCOLOR), or of a window
// while it paints. Selecting a font into a control's context gives the control that font.
class CDC {
 public:
  explicit CDC(HWND hWnd = nullptr) : m_hWnd(hWnd) {}
  virtual ~CDC() = default;
  CFont* SelectObject(CFont* pFont);
  COLORREF SetTextColor(COLORREF crColor);
  int SetBkMode(int nBkMode);
  BOOL DrawIcon(int x, int y, HICON hIcon);
  HWND GetWindowHandle() const { return m_hWnd; }

 protected:
  HWND m_hWnd;
  CFont* m_pFont = nullptr;
};

// The context of a window's paint; valid inside OnPaint only.
class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* pWnd);
  ~CPaintDC() override;
  CPaintDC(const CPaintDC&) = delete;
  CPaintDC& operator=(const CPaintDC&) = delete;
};

class CWnd : public CCmdTarget {
  DECLARE_DYNAMIC(CWnd)
 public:
  CWnd() = default;
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd = nullptr;
  HWND GetSafeHwnd() const { return m_hWnd; }
  BOOL Attach(HWND hWnd);
  HWND Detach();
  // The object that stands for a window: the dialog that owns it, or a control bound to it.
  static CWnd* FromHandle(HWND hWnd);

  // ---- text ----
  void SetWindowText(LPCTSTR lpszString);
  void GetWindowText(CString& rString) const;
  int GetWindowTextLength() const;
  void SetDlgItemText(int nID, LPCTSTR lpszString);
  int GetDlgItemText(int nID, CString& rString) const;

  // ---- visibility, state, style ----
  BOOL ShowWindow(int nCmdShow);
  // Visible with every parent (what the user could see).
  BOOL IsWindowVisible() const;
  BOOL EnableWindow(BOOL bEnable = TRUE);
  BOOL IsWindowEnabled() const;
  DWORD GetStyle() const;
  BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  BOOL IsIconic() const;
  void UpdateWindow();
  void Invalidate(BOOL bErase = TRUE);
  CWnd* SetFocus();
  static CWnd* GetFocus();
  BOOL SetForegroundWindow();
  BOOL DestroyWindow();

  // ---- geometry ----
  void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
  void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
  void GetClientRect(LPRECT lpRect) const;
  void GetWindowRect(LPRECT lpRect) const;
  void ScreenToClient(LPPOINT lpPoint) const;
  void ScreenToClient(LPRECT lpRect) const;
  void ClientToScreen(LPPOINT lpPoint) const;
  void ClientToScreen(LPRECT lpRect) const;

  // ---- scroll bars ----
  void ShowScrollBar(UINT nBar, BOOL bShow = TRUE);
  // Multi-line edits and rich edits keep the range of their own text; the values set here are
  // kept and read back by GetScrollRange.
  void SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
  void GetScrollRange(int nBar, int* lpMinPos, int* lpMaxPos) const;

  // ---- children and family ----
  CWnd* GetDlgItem(int nID) const;
  int GetDlgCtrlID() const;
  CWnd* GetParent() const;

  // ---- fonts, icons, menus ----
  void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
  HICON SetIcon(HICON hIcon, BOOL bBigIcon);
  HICON GetIcon(BOOL bBigIcon) const;
  // The window menu: "Close", then whatever the program appends. The user opens it with Alt+Space
  // or a right click on the window's background; a choice arrives as WM_SYSCOMMAND.
  CMenu* GetSystemMenu(BOOL bRevert);

  // ---- messages ----
  // A message box owned by this window; a null caption shows the application's name.
  int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = nullptr, UINT nType = MB_OK);
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // Queues a command to this window; it is handled once control is back in the message loop.
  BOOL PostCommand(UINT nID);
  BOOL PostSysCommand(UINT nID);

  // ---- data exchange ----
  // TRUE: copies every bound control into its member; FALSE: every member into its control.
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

  // Routing used by the layer: a command or notification for this window's handlers.
  BOOL OnCmdMsg(UINT nMessage, UINT nCode, UINT nID, MessageArgs& args);

  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg void OnPaint();
  afx_msg HCURSOR OnQueryDragIcon();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

 protected:
  virtual void DoDataExchange(CDataExchange* pDX);
  // Commands no entry handled (dialogs end themselves on IDOK and IDCANCEL).
  virtual BOOL OnUnhandledCommand(UINT nID);

  friend class CDialog;
  friend class CDataExchange;
  CDialog* m_pBoundDialog = nullptr;  // the dialog whose data exchange bound this control
};

#endif
