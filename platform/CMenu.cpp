// CMenu.cpp: popup menus; the choice comes from the responder and is queued to the owner.
#include "platform/CMenu.h"

#include "platform/Qt_Widgets.h"
#include "platform/Responder.h"

BOOL CMenu::CreatePopupMenu() {
  m_items.clear();
  m_bCreated = true;
  return TRUE;
}

BOOL CMenu::DestroyMenu() {
  m_items.clear();
  m_bCreated = false;
  return TRUE;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT nIDNewItem, LPCTSTR lpszNewItem) {
  // Fails before CreatePopupMenu; a separator is stored with id 0, so lookups by id never find it.
  if (!m_bCreated) return FALSE;
  m_items.push_back(
      MenuItem{nFlags, (nFlags & MF_SEPARATOR) ? 0u : nIDNewItem, CString(lpszNewItem)});
  return TRUE;
}

UINT CMenu::GetMenuItemCount() const { return UINT(m_items.size()); }

UINT CMenu::GetMenuItemID(int nPos) const {
  // A position out of range gives UINT(-1).
  if (nPos < 0 || size_t(nPos) >= m_items.size()) return UINT(-1);
  return m_items[size_t(nPos)].nID;
}

// With MF_BYPOSITION, nIDItem is an index. The string is emptied first, so a miss returns 0.
int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
  rString.Empty();
  if (nFlags & MF_BYPOSITION) {
    if (nIDItem < m_items.size()) rString = m_items[nIDItem].text;
  } else {
    for (const MenuItem& i : m_items)
      if (!(i.nFlags & MF_SEPARATOR) && i.nID == nIDItem) {
        rString = i.text;
        break;
      }
  }
  return rString.GetLength();
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT) {
  if (!m_bCreated) return FALSE;
  RichEditWidget::FlushAll();
  // Pending rich edit changes are flushed before the menu opens; an id of 0 means that nothing was
  // chosen.
  UINT id = AfxGetResponder()->PopupMenu(*this, x, y, pWnd ? pWnd->m_hWnd : nullptr);
  if (nFlags & TPM_RETURNCMD) return BOOL(id);
  if (id && pWnd) {
    if (m_bSystem)
      pWnd->PostSysCommand(id);
    else
      pWnd->PostCommand(id);
  }
  return id ? TRUE : FALSE;
}
