// CTreeCtrl.h: a tree of text items.
//
// Items are addressed by HTREEITEM handles, valid until the item or the whole tree is deleted.
// Insertion: under hParent (TVI_ROOT or null: a root item), after hInsertAfter: TVI_FIRST,
// TVI_LAST, TVI_SORT (among the present children by label, case-insensitive, symbols before digits
// before letters, after equal labels), or an item; an insert-after item that is not a child of that
// parent puts the new item last.
//
// SelectItem and EnsureVisible expand the item's ancestors and scroll the view to it; collapsing an
// item moves a selection below it up to the item. HitTest finds an item anywhere in its row.
//
// The user: a left press on an item selects it, on its button expands or collapses it; a double
// click on an item with children does the same; the arrow keys, Home, End and the page keys move
// the selection (left and right also collapse and expand). Escape and Enter go to the dialog.
// Notifications to the parent dialog: NM_CLICK when the left button is released over the tree,
// NM_RCLICK when the right one is. A right click does not change the selection by itself. During
// those notifications GetCursorPos reports where the click happened.
//
// The items live in the control's own store (see TreeWidget in Qt_Widgets.h): every operation
// here costs constant time, except TVI_SORT (the parent's children), DeleteItem (the subtree) and
// SelectItem and EnsureVisible (the item's depth); the view lays its rows out once after the
// handler that changed them.
#ifndef ZELKORA_PLATFORM_CTREECTRL_H
#define ZELKORA_PLATFORM_CTREECTRL_H

#include "platform/CWnd.h"

class CTreeCtrl : public CWnd {
 public:
  HTREEITEM InsertItem(LPCTSTR lpszItem, HTREEITEM hParent = TVI_ROOT,
                       HTREEITEM hInsertAfter = TVI_LAST);
  HTREEITEM InsertItem(const TVINSERTSTRUCT* lpInsertStruct);
  BOOL DeleteItem(HTREEITEM hItem);
  BOOL DeleteAllItems();
  UINT GetCount() const;

  HTREEITEM GetRootItem() const;
  HTREEITEM GetChildItem(HTREEITEM hItem) const;
  HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const;
  HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const;
  HTREEITEM GetParentItem(HTREEITEM hItem) const;
  // TVGN_NEXT, TVGN_PREVIOUS, TVGN_PARENT, TVGN_CHILD, TVGN_ROOT, TVGN_CARET.
  HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const;
  BOOL ItemHasChildren(HTREEITEM hItem) const;

  CString GetItemText(HTREEITEM hItem) const;
  BOOL SetItemText(HTREEITEM hItem, LPCTSTR lpszItem);

  BOOL SelectItem(HTREEITEM hItem);
  HTREEITEM GetSelectedItem() const;
  BOOL Expand(HTREEITEM hItem, UINT nCode);
  BOOL IsExpanded(HTREEITEM hItem) const;
  BOOL EnsureVisible(HTREEITEM hItem);

  // Item under a point in client coordinates, or null; pFlags gets TVHT_ONITEM or TVHT_NOWHERE.
  HTREEITEM HitTest(CPoint pt, UINT* pFlags = nullptr) const;
  // The item's rectangle in client coordinates (false when it is not shown).
  BOOL GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const;
};

#endif
