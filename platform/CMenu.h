// CMenu.h: popup menus built at run time, and the window menu.
//
// TrackPopupMenu asks the responder (Responder.h) which entry the user chose. Unless TPM_RETURNCMD
// is given, the chosen command is then queued to the owner window as WM_COMMAND (WM_SYSCOMMAND for
// a window menu) and handled after the menu has closed and TrackPopupMenu has returned.
#ifndef ZELKORA_PLATFORM_CMENU_H
#define ZELKORA_PLATFORM_CMENU_H

#include <vector>

#include "platform/CWnd.h"

struct MenuItem {
  UINT nFlags;  // MF_STRING, MF_SEPARATOR, MF_GRAYED
  UINT nID;
  CString text;
};

class CMenu {
 public:
  CMenu() = default;
  BOOL CreatePopupMenu();
  BOOL DestroyMenu();
  BOOL AppendMenu(UINT nFlags, UINT nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
  UINT GetMenuItemCount() const;
  UINT GetMenuItemID(int nPos) const;
  int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
  // Returns the chosen command with TPM_RETURNCMD, else TRUE when a command was chosen.
  BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);

  const std::vector<MenuItem>& Items() const { return m_items; }
  // A window menu sends WM_SYSCOMMAND instead of WM_COMMAND.
  void SetSystemMenu(bool b) { m_bSystem = b; }
  bool IsSystemMenu() const { return m_bSystem; }

 private:
  std::vector<MenuItem> m_items;
  bool m_bCreated = false;
  bool m_bSystem = false;
};

#endif
