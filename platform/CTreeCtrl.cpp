// CTreeCtrl.cpp: tree items as handles on the records of the widget's store; insertion order,
// walks, selection, expansion and hit test.
#include "platform/CTreeCtrl.h"

#include <cwctype>
#include <utility>

#include "platform/Qt_Widgets.h"

// The special handles are fixed values compared by identity. Item maps each of them to null, so
// none is ever read as a record.
HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(std::intptr_t(-0x10000));
HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(std::intptr_t(-0x0FFFF));
HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(std::intptr_t(-0x0FFFE));
HTREEITEM const TVI_SORT = reinterpret_cast<HTREEITEM>(std::intptr_t(-0x0FFFD));

namespace {
// dynamic_cast yields null for a null window or one that is not a tree widget. Each method then
// returns its failure value.
TreeWidget* Tree(HWND h) { return dynamic_cast<TreeWidget*>(h); }
bool IsSpecial(HTREEITEM h) {
  return h == TVI_ROOT || h == TVI_FIRST || h == TVI_LAST || h == TVI_SORT;
}
// The record of an item handle; null for null and for the special handles.
TreeItemRecord* Item(HTREEITEM h) { return h && !IsSpecial(h) ? h : nullptr; }

// Alphabetical order of labels: case-insensitive; symbols before digits before letters.
int CharClass(wchar_t c) {
  // Class order: symbols 0, digits 1, letters 2.
  if (std::iswalpha(wint_t(c))) return 2;
  if (std::iswdigit(wint_t(c))) return 1;
  return 0;
}
// At the first character that differs after lowering, the class decides before the character code:
// "_x" sorts before "1x". Within a class, the lowered codes decide. When one label is a prefix of
// the other, the shorter sorts first: "ab" before "abc". Labels that differ only in case compare
// equal.
int CompareLabels(const std::wstring& a, const std::wstring& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    wchar_t x = wchar_t(std::towlower(wint_t(a[i]))), y = wchar_t(std::towlower(wint_t(b[i])));
    if (x == y) continue;
    int cx = CharClass(x), cy = CharClass(y);
    if (cx != cy) return cx < cy ? -1 : 1;
    return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
}  // namespace

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter) {
  TreeWidget* t = Tree(m_hWnd);
  if (!t) return nullptr;
  // Root items are children of the store's hidden top record.
  TreeItemRecord* parent = (!hParent || hParent == TVI_ROOT) ? t->m_items.Top() : Item(hParent);
  if (!parent) return nullptr;
  std::wstring label = lpszItem ? lpszItem : L"";
  TreeItemRecord* after = parent->lastChild;  // TVI_LAST, and an item of another parent
  if (hInsertAfter == TVI_FIRST) {
    after = nullptr;
  } else if (hInsertAfter == TVI_SORT) {
    // Stops at the first child whose label is greater and inserts after that child's predecessor,
    // which places the new item after equal labels. With children "a" and "c", inserting "b" goes
    // after "a". A greater first child has no predecessor, so the new item goes first, as with
    // TVI_FIRST. With no greater child, the item goes last.
    for (TreeItemRecord* c = parent->firstChild; c; c = c->next)
      if (CompareLabels(c->label, label) > 0) {
        after = c->prev;
        break;
      }
  } else if (Item(hInsertAfter) && hInsertAfter->parent == parent) {
    after = hInsertAfter;
  }
  TreeItemRecord* item = t->m_items.Insert(std::move(label), parent, after);
  // Marks the view for its single layout pass after the current handler.
  t->Changed();
  return item;
}

// The label is read only when TVIF_TEXT is set, otherwise it is empty. A null insert-after
// position means TVI_LAST.
HTREEITEM CTreeCtrl::InsertItem(const TVINSERTSTRUCT* s) {
  if (!s) return nullptr;
  return InsertItem((s->item.mask & TVIF_TEXT) ? s->item.pszText : L"", s->hParent,
                    s->hInsertAfter ? s->hInsertAfter : TVI_LAST);
}

// Null and special handles are refused, so TVI_ROOT cannot clear the tree here. DeleteAllItems
// passes null to RemoveItems for that.
BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem) {
  TreeWidget* t = Tree(m_hWnd);
  if (!t || !Item(hItem)) return FALSE;
  t->RemoveItems(hItem);
  return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems() {
  TreeWidget* t = Tree(m_hWnd);
  if (!t) return FALSE;
  t->RemoveItems(nullptr);
  return TRUE;
}

UINT CTreeCtrl::GetCount() const {
  TreeWidget* t = Tree(m_hWnd);
  return t ? UINT(t->m_items.Count()) : 0;
}

HTREEITEM CTreeCtrl::GetRootItem() const {
  TreeWidget* t = Tree(m_hWnd);
  return t ? t->m_items.Top()->firstChild : nullptr;
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM hItem) const {
  if (!Tree(m_hWnd)) return nullptr;
  // Null or TVI_ROOT asks for the first root item.
  if (!hItem || hItem == TVI_ROOT) return GetRootItem();
  return Item(hItem) ? hItem->firstChild : nullptr;
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM hItem) const {
  return Tree(m_hWnd) && Item(hItem) ? hItem->next : nullptr;
}

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM hItem) const {
  return Tree(m_hWnd) && Item(hItem) ? hItem->prev : nullptr;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM hItem) const {
  TreeWidget* t = Tree(m_hWnd);
  // Root items report null, not the hidden top record, so callers never receive a handle to that
  // record.
  if (!t || !Item(hItem) || hItem->parent == t->m_items.Top()) return nullptr;
  return hItem->parent;
}

HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM hItem, UINT nCode) const {
  switch (nCode) {
    case TVGN_ROOT:
      return GetRootItem();
    case TVGN_NEXT:
      return GetNextSiblingItem(hItem);
    case TVGN_PREVIOUS:
      return GetPrevSiblingItem(hItem);
    case TVGN_PARENT:
      return GetParentItem(hItem);
    case TVGN_CHILD:
      return GetChildItem(hItem);
    case TVGN_CARET:
      return GetSelectedItem();
    default:
      return nullptr;
  }
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const {
  return Tree(m_hWnd) && Item(hItem) && hItem->firstChild;
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const {
  if (!Tree(m_hWnd) || !Item(hItem)) return CString();
  return CString(hItem->label);
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR lpszItem) {
  TreeWidget* t = Tree(m_hWnd);
  if (!t || !Item(hItem)) return FALSE;
  hItem->label = lpszItem ? lpszItem : L"";
  t->Changed();
  return TRUE;
}

BOOL CTreeCtrl::SelectItem(HTREEITEM hItem) {
  TreeWidget* t = Tree(m_hWnd);
  if (!t) return FALSE;
  // Null and special handles reach Select as null. The result is TRUE whenever the tree exists.
  t->Select(Item(hItem), true);
  return TRUE;
}

HTREEITEM CTreeCtrl::GetSelectedItem() const {
  TreeWidget* t = Tree(m_hWnd);
  return t ? t->Selected() : nullptr;
}

BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode) {
  TreeWidget* t = Tree(m_hWnd);
  if (!t || !Item(hItem)) return FALSE;
  // Only the low two bits choose the action. Any other value changes nothing and still returns
  // TRUE.
  switch (nCode & 0x3) {
    case TVE_EXPAND:
      t->SetExpanded(hItem, true);
      break;
    case TVE_COLLAPSE:
      t->SetExpanded(hItem, false);
      break;
    case TVE_TOGGLE:
      t->SetExpanded(hItem, !hItem->expanded);
      break;
    default:
      break;
  }
  return TRUE;
}

BOOL CTreeCtrl::IsExpanded(HTREEITEM hItem) const {
  return Tree(m_hWnd) && Item(hItem) && hItem->expanded;
}

BOOL CTreeCtrl::EnsureVisible(HTREEITEM hItem) {
  TreeWidget* t = Tree(m_hWnd);
  if (!t || !Item(hItem)) return FALSE;
  t->EnsureShown(hItem);
  return TRUE;
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const {
  TreeWidget* t = Tree(m_hWnd);
  TreeItemRecord* i = t ? t->ItemAt(QPoint(pt.x, pt.y)) : nullptr;
  // Only two outcomes are reported: on an item or nowhere.
  if (pFlags) *pFlags = i ? TVHT_ONITEM : TVHT_NOWHERE;
  return i;
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const {
  TreeWidget* t = Tree(m_hWnd);
  if (!t || !Item(hItem) || !lpRect) return FALSE;
  QRect r = t->ItemRect(hItem, bTextOnly != 0);
  if (r.isEmpty()) return FALSE;
  *lpRect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  return TRUE;
}
