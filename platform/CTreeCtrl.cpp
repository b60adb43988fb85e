// CTreeCtrl.cpp: tree items as handles on the widget's items; insertion order, walks, hit test.
#include "platform/CTreeCtrl.h"

#include <QTreeWidgetItem>
#include <cwctype>

#include "platform/Qt_Widgets.h"

HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(std::intptr_t(-0x10000));
HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(std::intptr_t(-0x0FFFF));
HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(std::intptr_t(-0x0FFFE));
HTREEITEM const TVI_SORT = reinterpret_cast<HTREEITEM>(std::intptr_t(-0x0FFFD));

namespace {
TreeWidget* Tree(HWND h) { return dynamic_cast<TreeWidget*>(h); }
QTreeWidgetItem* Item(HTREEITEM h) { return reinterpret_cast<QTreeWidgetItem*>(h); }
HTREEITEM Handle(QTreeWidgetItem* i) { return reinterpret_cast<HTREEITEM>(i); }
bool IsSpecial(HTREEITEM h) { return h == TVI_ROOT || h == TVI_FIRST || h == TVI_LAST || h == TVI_SORT; }

// Alphabetical order of labels: case-insensitive; symbols before digits before letters.
int CharClass(wchar_t c) {
  if (std::iswalpha(wint_t(c))) return 2;
  if (std::iswdigit(wint_t(c))) return 1;
  return 0;
}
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

int ChildCount(TreeWidget* t, QTreeWidgetItem* parent) { return parent ? parent->childCount() : t->topLevelItemCount(); }
QTreeWidgetItem* ChildAt(TreeWidget* t, QTreeWidgetItem* parent, int i) {
  return parent ? parent->child(i) : t->topLevelItem(i);
}
int IndexOf(TreeWidget* t, QTreeWidgetItem* parent, QTreeWidgetItem* child) {
  return parent ? parent->indexOfChild(child) : t->indexOfTopLevelItem(child);
}
// The item step places after (a negative step: before) an item among its siblings; null past
// either end, for a special handle or outside a tree.
HTREEITEM SiblingOf(HWND h, HTREEITEM hItem, int step) {
  TreeWidget* t = Tree(h);
  if (!t || !hItem || IsSpecial(hItem)) return nullptr;
  QTreeWidgetItem* i = Item(hItem);
  QTreeWidgetItem* parent = i->parent();
  int k = IndexOf(t, parent, i);
  int j = k + step;
  return k >= 0 && j >= 0 && j < ChildCount(t, parent) ? Handle(ChildAt(t, parent, j)) : nullptr;
}
}  // namespace

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter) {
  TreeWidget* t = Tree(m_hWnd);
  if (!t) return nullptr;
  QTreeWidgetItem* parent = (!hParent || hParent == TVI_ROOT) ? nullptr : Item(hParent);
  const std::wstring label = lpszItem ? lpszItem : L"";
  const int count = ChildCount(t, parent);
  int at = count;
  if (hInsertAfter == TVI_FIRST) {
    at = 0;
  } else if (hInsertAfter == TVI_SORT) {
    for (int i = 0; i < count; ++i)
      if (CompareLabels(FromQt(ChildAt(t, parent, i)->text(0)), label) > 0) {
        at = i;
        break;
      }
  } else if (hInsertAfter && !IsSpecial(hInsertAfter)) {
    int i = IndexOf(t, parent, Item(hInsertAfter));
    at = i >= 0 ? i + 1 : count;
  }
  auto* item = new QTreeWidgetItem(QStringList(ToQt(label)));
  if (parent) parent->insertChild(at, item);
  else t->insertTopLevelItem(at, item);
  return Handle(item);
}

HTREEITEM CTreeCtrl::InsertItem(const TVINSERTSTRUCT* s) {
  if (!s) return nullptr;
  return InsertItem((s->item.mask & TVIF_TEXT) ? s->item.pszText : L"", s->hParent,
                    s->hInsertAfter ? s->hInsertAfter : TVI_LAST);
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem) {
  if (!Tree(m_hWnd) || !hItem || IsSpecial(hItem)) return FALSE;
  delete Item(hItem);
  return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems() {
  TreeWidget* t = Tree(m_hWnd);
  if (!t) return FALSE;
  t->clear();
  return TRUE;
}

UINT CTreeCtrl::GetCount() const {
  TreeWidget* t = Tree(m_hWnd);
  if (!t) return 0;
  UINT n = 0;
  for (QTreeWidgetItemIterator it(t); *it; ++it) ++n;
  return n;
}

HTREEITEM CTreeCtrl::GetRootItem() const {
  TreeWidget* t = Tree(m_hWnd);
  return t && t->topLevelItemCount() ? Handle(t->topLevelItem(0)) : nullptr;
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM hItem) const {
  if (!Tree(m_hWnd)) return nullptr;
  if (!hItem || hItem == TVI_ROOT) return GetRootItem();
  QTreeWidgetItem* i = Item(hItem);
  return i->childCount() ? Handle(i->child(0)) : nullptr;
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM hItem) const {
  return SiblingOf(m_hWnd, hItem, 1);
}

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM hItem) const {
  return SiblingOf(m_hWnd, hItem, -1);
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM hItem) const {
  if (!Tree(m_hWnd) || !hItem || IsSpecial(hItem)) return nullptr;
  return Handle(Item(hItem)->parent());
}

HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM hItem, UINT nCode) const {
  switch (nCode) {
    case TVGN_ROOT: return GetRootItem();
    case TVGN_NEXT: return GetNextSiblingItem(hItem);
    case TVGN_PREVIOUS: return GetPrevSiblingItem(hItem);
    case TVGN_PARENT: return GetParentItem(hItem);
    case TVGN_CHILD: return GetChildItem(hItem);
    case TVGN_CARET: return GetSelectedItem();
    default: return nullptr;
  }
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const {
  if (!Tree(m_hWnd) || !hItem || IsSpecial(hItem)) return FALSE;
  return Item(hItem)->childCount() > 0;
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const {
  if (!Tree(m_hWnd) || !hItem || IsSpecial(hItem)) return CString();
  return CString(FromQt(Item(hItem)->text(0)));
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR lpszItem) {
  if (!Tree(m_hWnd) || !hItem || IsSpecial(hItem)) return FALSE;
  Item(hItem)->setText(0, ToQt(lpszItem));
  return TRUE;
}

BOOL CTreeCtrl::SelectItem(HTREEITEM hItem) {
  TreeWidget* t = Tree(m_hWnd);
  if (!t) return FALSE;
  if (!hItem || IsSpecial(hItem)) {
    t->clearSelection();
    t->setCurrentItem(nullptr);
    return TRUE;
  }
  t->setCurrentItem(Item(hItem));
  Item(hItem)->setSelected(true);
  return TRUE;
}

HTREEITEM CTreeCtrl::GetSelectedItem() const {
  TreeWidget* t = Tree(m_hWnd);
  return t ? Handle(t->currentItem()) : nullptr;
}

BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode) {
  if (!Tree(m_hWnd) || !hItem || IsSpecial(hItem)) return FALSE;
  QTreeWidgetItem* i = Item(hItem);
  switch (nCode & 0x3) {
    case TVE_EXPAND: i->setExpanded(true); break;
    case TVE_COLLAPSE: i->setExpanded(false); break;
    case TVE_TOGGLE: i->setExpanded(!i->isExpanded()); break;
    default: break;
  }
  return TRUE;
}

BOOL CTreeCtrl::IsExpanded(HTREEITEM hItem) const {
  if (!Tree(m_hWnd) || !hItem || IsSpecial(hItem)) return FALSE;
  return Item(hItem)->isExpanded();
}

BOOL CTreeCtrl::EnsureVisible(HTREEITEM hItem) {
  TreeWidget* t = Tree(m_hWnd);
  if (!t || !hItem || IsSpecial(hItem)) return FALSE;
  t->scrollToItem(Item(hItem));
  return TRUE;
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const {
  TreeWidget* t = Tree(m_hWnd);
  QTreeWidgetItem* i = t ? t->itemAt(QPoint(pt.x, pt.y)) : nullptr;
  if (pFlags) *pFlags = i ? TVHT_ONITEM : TVHT_NOWHERE;
  return Handle(i);
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL) const {
  TreeWidget* t = Tree(m_hWnd);
  if (!t || !hItem || IsSpecial(hItem) || !lpRect) return FALSE;
  QRect r = t->visualItemRect(Item(hItem));
  if (r.isEmpty()) return FALSE;
  *lpRect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  return TRUE;
}
