// Show_SyntaxTree_Menu.cpp: what the syntax-tree window does in answer to the user.
//
//   left click on an item     the item's sub-expression is enlarged in the expression pane
//   right click on an item    selects it and opens a menu:
//                               "Show Sub-expression"      the sub-expression as text
//                               "Compute First-Set"        (conflict subtree shown) the First or
//                               "Compute FollowLast-set"    FollowLast set the window's checker
//                                                           holds for the sub-expression
//                               "Diagnosis"                (whole tree shown) a determinism test
//                                                           of the sub-expression on its own
//   view selector             conflict subtree or whole tree
//   "Hint"                    says what the right click offers
// The title above the tree is drawn in 10-point Arial.
//
// The sub-expression of an item is rebuilt from the labels of the items below it, as the printer
// writes expressions; the node of the window's syntax tree that a selection covers is found by
// counting covered nodes against the items the selection was collected from. In the conflict
// subtree, where a node without a display mark has no item, that search can fail.
#include <cstdlib>
#include <memory>
#include <string>

#include "checker/Node_Kinds.h"
#include "checker/RegExp_Checker.h"
#include "ui/Show_SyntaxTree.h"

namespace {

bool IsUnionLabel(const CString& label) { return label == L"+" || label == L"+^"; }

// The label of a unary operator item, with or without the mark sign.
bool IsPostfixLabel(const CString& label) {
  return label == L"*" || label == L"*^" || label == L"?" || label == L"?^" || label == L"!" ||
         label == L"!^";
}

// The buffer a set listing is written into.
constexpr int kSetTextBuffer = 300000;

}  // namespace

// ---------------------------------------------------------------------------------------------
// The sub-expression of an item

namespace {

// Appends the text of the item's sub-expression; the text is built in one walk so that its cost
// stays linear in its length whatever the depth of the tree.
void AppendSubExpression(CTreeCtrl& tree, HTREEITEM hItem, std::wstring& out) {
  if (hItem == nullptr) return;
  const CString label = tree.GetItemText(hItem);
  if (!tree.ItemHasChildren(hItem)) {
    if (!label.IsEmpty()) out += label[0];
    return;
  }
  const HTREEITEM hFirst = tree.GetChildItem(hItem);
  const HTREEITEM hSecond = hFirst != nullptr ? tree.GetNextItem(hFirst, TVGN_NEXT) : nullptr;
  // A child's text has exactly one character when it is a leaf item.
  auto OneCharacter = [&](HTREEITEM h) {
    return h != nullptr && !tree.ItemHasChildren(h) && !tree.GetItemText(h).IsEmpty();
  };
  if (IsUnionLabel(label)) {
    AppendSubExpression(tree, hFirst, out);
    out += L'+';
    AppendSubExpression(tree, hSecond, out);
  } else if (label == L"@" || label == L"@^") {
    const bool bParenA = hFirst != nullptr && IsUnionLabel(tree.GetItemText(hFirst));
    const bool bParenB = hSecond != nullptr && IsUnionLabel(tree.GetItemText(hSecond));
    if (bParenA) out += L'(';
    AppendSubExpression(tree, hFirst, out);
    if (bParenA) out += L')';
    if (bParenB) out += L'(';
    AppendSubExpression(tree, hSecond, out);
    if (bParenB) out += L')';
  } else if (IsPostfixLabel(label) || label[0] == L'[') {
    const bool bParen = !OneCharacter(hFirst);
    if (bParen) out += L'(';
    AppendSubExpression(tree, hFirst, out);
    if (bParen) out += L')';
    if (label[0] == L'[') {
      CString bounds = label;
      bounds.Replace(L"^", L"");
      out += bounds.GetString();
    } else {
      out += label[0];
    }
  } else {
    out += label.GetString();
  }
}

// The tree item under the mouse pointer; null over no item.
HTREEITEM ItemUnderCursor(CTreeCtrl& tree) {
  CPoint pt;
  GetCursorPos(&pt);
  tree.ScreenToClient(&pt);
  return tree.HitTest(pt);
}

}  // namespace

CString Show_SyntaxTree::GetSubExpression(HTREEITEM hItem) {
  std::wstring text;
  AppendSubExpression(m_tree, hItem, text);
  return CString(text);
}

// ---------------------------------------------------------------------------------------------
// Clicks and the menu

void Show_SyntaxTree::OnClickSyntaxTree(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  if (m_pChecker == nullptr || m_pChecker->m_pRoot == nullptr) return;
  HTREEITEM hItem = ItemUnderCursor(m_tree);
  if (hItem == nullptr) return;
  CWaitCursor wait;  // the pane of a large expression is coloured anew
  m_nVisited = 0;
  m_tree.SelectItem(hItem);
  ClearSelection();
  MarkItemPositions(hItem);
  Malloc_Ptr<char> mask(ExpressionMask(m_pChecker->m_pRoot, 0));
  ColorByMask(mask.get());
  m_nVisited = 0;
}

void Show_SyntaxTree::OnRclickSyntaxTree(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  if (m_pChecker == nullptr || m_pChecker->m_pRoot == nullptr) return;
  HTREEITEM hItem = ItemUnderCursor(m_tree);
  if (hItem == nullptr) return;
  m_tree.SelectItem(hItem);

  auto pMenu = std::make_unique<CMenu>();
  pMenu->CreatePopupMenu();
  pMenu->AppendMenu(MF_STRING, ID_SHOW_SUBEXPRESSION, L"Show Sub-expression");
  if (m_bNonDetView == 1) {
    pMenu->AppendMenu(MF_STRING, ID_COMPUTE_FIRST_SET, L"Compute First-Set");
    pMenu->AppendMenu(MF_STRING, ID_COMPUTE_FOLLOWLAST_SET, L"Compute FollowLast-set");
  } else {
    pMenu->AppendMenu(MF_STRING, ID_DIAGNOSIS, L"Diagnosis");
  }
  SetForegroundWindow();
  CPoint pt;
  GetCursorPos(&pt);
  pMenu->TrackPopupMenu(0, pt.x, pt.y, this);
}

void Show_SyntaxTree::OnShowSubExpression() {
  CWaitCursor wait;
  MessageBox(GetSubExpression(m_tree.GetSelectedItem()));
}

void Show_SyntaxTree::OnComputeFirstSet() { ShowSelectedSet(0); }

void Show_SyntaxTree::OnComputeFollowLastSet() { ShowSelectedSet(1); }

void Show_SyntaxTree::OnUnusedCommand() {}

void Show_SyntaxTree::ShowSelectedSet(int bFollowLast) {
  if (m_pChecker == nullptr || m_pChecker->m_pRoot == nullptr) return;
  CWaitCursor wait;
  HTREEITEM hItem = m_tree.GetSelectedItem();
  ClearSelection();
  MarkItemPositions(hItem);
  int nRoot = -1;
  unsigned char bMarked = 0;
  int count = 0;
  if (m_nVisited > 0) SelectionMask(m_pChecker->m_pRoot, &nRoot, &bMarked, &count);
  if (nRoot == -1) {
    MessageBox(L" Error select Expression! ");
    return;
  }
  Pos_Set* slots = bFollowLast ? m_pChecker->m_pFollowLast : m_pChecker->m_pFirst;
  Pos_Set set = slots != nullptr ? slots[nRoot] : nullptr;
  // A head without elements is the empty set, listed as such.
  if (set != nullptr && set->pNext == nullptr) set = nullptr;
  Malloc_Ptr<char> buffer(static_cast<char*>(CheckedCalloc(kSetTextBuffer, 1)));
  m_pChecker->AppendSetText(kSetTextBuffer, buffer.get(), set);
  Malloc_Ptr<wchar_t> text(NarrowToWide(buffer.get()));
  MessageBox(text != nullptr ? text.get() : L"");
}

void Show_SyntaxTree::OnDiagnosis() {
  CWaitCursor wait;  // a fresh parse and test of the sub-expression
  const CString text = GetSubExpression(m_tree.GetSelectedItem());
  auto checker = std::make_unique<RegExp_Checker>();
  checker->m_bExplain = 1;
  Malloc_Ptr<char> pszText(WideToNarrow(text));
  Tree_Node* root = pszText != nullptr ? checker->ParseWithFirstFollowLast(pszText.get()) : nullptr;
  const Tester_Failure nFailure =
      root == nullptr ? Language_Tester::ParseFailure(*checker, pszText.get()) : kTesterAnswered;
  if (Language_Tester::IsRefusal(nFailure)) {
    // The sub-expression's text, as the items print it, can pass a limit the typed text did not.
    MessageBox(TooLargeText(L"diagnose", nFailure));
  } else if (root == nullptr) {
    MessageBox(L" This is not a correct regular expression\xFF01 ");
  } else if (checker->CheckDetermFollowLast(root, 1)) {
    MessageBox(L"The regular expression is deterministic!");
  } else {
    Malloc_Ptr<wchar_t> reason(NarrowToWide(checker->m_pszReason));
    MessageBox(reason != nullptr ? reason.get() : L"");
  }
}

// ---------------------------------------------------------------------------------------------
// The view switch

void Show_SyntaxTree::ColorConflictPart() {
  if (m_pChecker == nullptr || m_pChecker->m_pRoot == nullptr) return;
  ClearSelection();
  MarkNodePositions(ConflictNode());
  Malloc_Ptr<char> mask(ExpressionMask(m_pChecker->m_pRoot, 1));
  ColorByMask(mask.get());
  m_nVisited = 0;
}

void Show_SyntaxTree::OnSelchangeTreeMode() {
  if (m_pChecker == nullptr || m_pChecker->m_pRoot == nullptr) return;
  CWaitCursor wait;  // the tree and the pane are built anew
  Tree_Node* conflict = ConflictNode();
  const int nIndex = m_comboMode.GetCurSel();
  if (nIndex == 0) {
    m_bNonDetView = 1;
    Malloc_Ptr<char> pszPart(m_pChecker->ConflictPartText(conflict, m_pChecker->m_nConflictPos1));
    const CString title = ConflictTitle(pszPart.get());
    m_tree.DeleteAllItems();
    InsertNode(conflict, nullptr, TVI_SORT, 1, 0);
    SetDlgItemText(IDC_TREE_TITLE, title);
    ClearSelection();
    ColorByPositions(m_pSelPos, m_pNonDetPos);
  } else if (nIndex == 1) {
    m_bNonDetView = 0;
    Malloc_Ptr<char> pszWhole(m_pChecker->ExprToString(m_pChecker->m_pRoot));
    const CString title = ConflictTitle(pszWhole.get());
    m_tree.DeleteAllItems();
    InsertNode(m_pChecker->m_pRoot, nullptr, TVI_SORT, 0, 0);
    SetDlgItemText(IDC_TREE_TITLE, title);
  }
  ColorConflictPart();
}

// ---------------------------------------------------------------------------------------------
// Title font and "Hint"

HBRUSH Show_SyntaxTree::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH hbr = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
  if (pDC != nullptr && pWnd != nullptr && pWnd->GetDlgCtrlID() == IDC_TREE_TITLE) {
    CFont font;
    font.CreatePointFont(100, L"Arial");
    pDC->SelectObject(&font);
  }
  return hbr;
}

void Show_SyntaxTree::OnHint() {
  MessageBox(
      L"Clicking the right mouse button on the node of the Syntax tree can do more detail analysis "
      L"on the expression!");
}
