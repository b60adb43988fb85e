// The tree view: where items land (sorted, first, last, after an item), walks, hit test, and the
// click notifications.
#include <gtest/gtest.h>

#include "tests/platform/Layer_Test_Dialog.h"

namespace {

class TreeCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureLayerTestSetup();
    ASSERT_TRUE(dlg.Create(kTestDialogId));
    dlg.ShowWindow(SW_SHOW);
  }
  // Labels of the children of an item, walked by first child and next sibling.
  std::vector<std::string> Children(HTREEITEM parent) {
    std::vector<std::string> out;
    for (HTREEITEM h = tree.GetChildItem(parent); h; h = tree.GetNextItem(h, TVGN_NEXT))
      out.push_back(Ascii(tree.GetItemText(h)));
    return out;
  }
  RecordingResponder responder;
  LayerTestDialog dlg;
  CTreeCtrl& tree = dlg.m_tree;
};

TEST_F(TreeCtrlTest, InsertionPlacesItemsByModeAndLabel) {
  TVINSERTSTRUCT root;
  root.item.mask = TVIF_TEXT;
  wchar_t label[] = L"+^";
  root.item.pszText = label;
  HTREEITEM top = tree.InsertItem(&root);
  ASSERT_TRUE(top);

  struct Row {
    const wchar_t* label;
    const char* mode;  // "sort", "first", "last", "after:<label>", "after-foreign"
    std::vector<std::string> expected;
  } const rows[] = {
      {L"a[2]", "sort", {"a[2]"}},
      {L"a[1]", "sort", {"a[1]", "a[2]"}},
      {L"B[3]", "sort", {"a[1]", "a[2]", "B[3]"}},               // case does not count
      {L"*", "sort", {"*", "a[1]", "a[2]", "B[3]"}},             // symbols before letters
      {L"7[9]", "sort", {"*", "7[9]", "a[1]", "a[2]", "B[3]"}},  // digits between
      {L"~{1}", "first", {"~{1}", "*", "7[9]", "a[1]", "a[2]", "B[3]"}},
      {L"@", "last", {"~{1}", "*", "7[9]", "a[1]", "a[2]", "B[3]", "@"}},
      {L"x", "after:*", {"~{1}", "*", "x", "7[9]", "a[1]", "a[2]", "B[3]", "@"}},
      {L"y", "after-foreign", {"~{1}", "*", "x", "7[9]", "a[1]", "a[2]", "B[3]", "@", "y"}},
  };
  HTREEITEM star = nullptr;
  HTREEITEM foreign = tree.InsertItem(L"other root");
  for (const Row& r : rows) {
    SCOPED_TRACE(Ascii(r.label));
    std::string mode = r.mode;
    HTREEITEM after = mode == "sort"            ? TVI_SORT
                      : mode == "first"         ? TVI_FIRST
                      : mode == "last"          ? TVI_LAST
                      : mode == "after-foreign" ? foreign
                                                : star;
    HTREEITEM h = tree.InsertItem(r.label, top, after);
    if (CString(r.label) == L"*") star = h;
    EXPECT_EQ(Children(top), r.expected);
    EXPECT_EQ(tree.GetParentItem(h), top);
  }
  // Two roots, in insertion order; leaves have no children.
  EXPECT_EQ(Children(TVI_ROOT), (std::vector<std::string>{"+^", "other root"}));
  EXPECT_TRUE(tree.ItemHasChildren(top));
  EXPECT_FALSE(tree.ItemHasChildren(star));
  EXPECT_EQ(tree.GetNextItem(star, TVGN_PREVIOUS), tree.GetChildItem(top));
  EXPECT_EQ(tree.GetCount(), 11u);
  tree.DeleteAllItems();
  EXPECT_EQ(tree.GetRootItem(), nullptr);
}

TEST_F(TreeCtrlTest, ClicksNotifyAndHitTestFindsTheItemUnderTheCursor) {
  HTREEITEM top = tree.InsertItem(L"@", TVI_ROOT, TVI_SORT);
  HTREEITEM left = tree.InsertItem(L"a[1]", top, TVI_SORT);
  HTREEITEM right = tree.InsertItem(L"b[2]", top, left);
  tree.Expand(top, TVE_EXPAND);
  tree.SelectItem(top);
  EXPECT_TRUE(tree.IsExpanded(top));

  RECT r;
  ASSERT_TRUE(tree.GetItemRect(right, &r, FALSE));
  EXPECT_EQ(tree.HitTest(CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2)), right);
  CRect client;
  tree.GetClientRect(&client);
  UINT flags = 0;
  EXPECT_EQ(tree.HitTest(CPoint(5, client.bottom - 2), &flags), nullptr);
  EXPECT_EQ(flags, UINT(TVHT_NOWHERE));

  // A right click reports the item under the cursor and leaves the selection alone; a left click
  // reports and selects.
  test_driver::ClickTreeItem(tree, right, true);
  EXPECT_EQ(tree.GetSelectedItem(), top);
  test_driver::ClickTreeItem(tree, left, false);
  EXPECT_EQ(tree.GetSelectedItem(), left);
  EXPECT_EQ(dlg.log, (std::vector<std::string>{"rclick b[2]", "click a[1]"}));
}

// The deepest chain the syntax-tree window shows: every item the only child of the one before,
// all expanded, drawn with lines and buttons. The view scrolls to the last item, paints there and
// a click hits it; collapsing and deleting a part of the chain work without recursion.
TEST_F(TreeCtrlTest, DeepChainIsShownClickedCollapsedAndFreed) {
  SetWindowLongW(tree.GetSafeHwnd(), GWL_STYLE,
                 GetWindowLongW(tree.GetSafeHwnd(), GWL_STYLE) | TVS_HASBUTTONS | TVS_HASLINES |
                     TVS_LINESATROOT);
  const UINT kDepth = 149999;
  std::vector<HTREEITEM> chain;
  HTREEITEM parent = TVI_ROOT;
  for (UINT i = 0; i < kDepth; ++i) {
    chain.push_back(tree.InsertItem(i + 1 < kDepth ? L"*" : L"a[1]", parent, TVI_SORT));
    if (parent != TVI_ROOT) tree.Expand(parent, TVE_EXPAND);
    parent = chain.back();
  }
  ASSERT_EQ(tree.GetCount(), kDepth);
  HTREEITEM last = chain.back(), middle = chain[kDepth / 2];

  test_driver::ClickTreeItem(tree, last, false);
  tree.UpdateWindow();
  test_driver::PumpEvents();
  EXPECT_EQ(tree.GetSelectedItem(), last);
  EXPECT_EQ(dlg.log, (std::vector<std::string>{"click a[1]"}));
  RECT r;
  ASSERT_TRUE(tree.GetItemRect(last, &r, TRUE));
  EXPECT_EQ(tree.HitTest(CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2)), last);

  // Collapsing an item hides everything below it; a selection there moves up to it.
  tree.Expand(middle, TVE_COLLAPSE);
  EXPECT_FALSE(tree.GetItemRect(last, &r, FALSE));
  EXPECT_EQ(tree.GetSelectedItem(), middle);
  tree.Expand(middle, TVE_EXPAND);
  EXPECT_TRUE(tree.EnsureVisible(last));
  test_driver::PumpEvents();
  EXPECT_TRUE(tree.GetItemRect(last, &r, FALSE));

  tree.DeleteItem(middle);
  EXPECT_EQ(tree.GetCount(), kDepth / 2);
  EXPECT_EQ(tree.GetChildItem(chain[kDepth / 2 - 1]), nullptr);
  EXPECT_FALSE(tree.ItemHasChildren(chain[kDepth / 2 - 1]));
  tree.DeleteAllItems();
  EXPECT_EQ(tree.GetCount(), 0u);
}

}  // namespace
