// Show_SyntaxTree_Marks.cpp: the selection of the syntax-tree window and the colouring of its
// expression pane.
//
// A selection is a set of positions (m_pSelPos) and '~' numbers (m_pEmptyMark), together with the
// number of syntax nodes or tree items it was collected from (m_nVisited). It is collected from a
// syntax node (MarkNodePositions: the conflict subtree after a display or a view switch) or from
// a tree item (MarkItemPositions: a click). A mask then tells, character by character of the
// printed expression, which characters belong to the selection: a leaf when it is selected, an
// operator's own characters ('+', the parentheses it prints, '*', a counter's bounds) when its
// operands are covered. The pane is formatted from two masks: the selection (900 twips when '1')
// and the non-deterministic part (red when '1').
//
// The masks are written by one walk into a growing buffer: characters an operator prints before
// its operand are written as placeholders and filled in once the operand is done, so a mask costs
// time linear in the printed text, also for the deepest trees the parser accepts.
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "checker/Node_Kinds.h"
#include "checker/RegExp_Checker.h"
#include "ui/Show_SyntaxTree.h"

namespace {

bool IsUnionNode(const Tree_Node* node) {
  return node != nullptr && node->pInfo->bIsOp && node->pInfo->cSymbol == '+';
}

// What a mask walk reads of the window.
struct Mask_Walk {
  const unsigned char* pSelPos;
  int nPositions;
  const int* pEmptyNum;
  const unsigned char* pEmptyMark;
  int nEmptyLimit;  // highest '~' number the mark array holds
  int nVisited;
  bool bNonDetOnly;
  std::string out;

  bool LeafSelected(const Node_Info* info) const {
    if (info->nPos > 0) return info->nPos <= nPositions && pSelPos[info->nPos] != 0;
    if (info->cSymbol != '~' || pEmptyNum == nullptr) return false;
    int k = pEmptyNum[info->nNodeNum];
    return k > 0 && k <= nEmptyLimit && pEmptyMark[k] != 0;
  }

  // Appends the node's mask; false when some node below has no printed form.
  bool Append(const Tree_Node* node, bool* pbMarked, int* pnCount) {
    *pbMarked = false;
    *pnCount = 0;
    if (node == nullptr) return false;
    const Node_Info* info = node->pInfo;
    const bool bMark = info->nMark != 0;
    if (!info->bIsOp) {
      bool d = (!bNonDetOnly || bMark) && LeafSelected(info);
      out += d ? '1' : '0';
      *pbMarked = d;
      *pnCount = d ? 1 : 0;
      return true;
    }
    // Indexes of the node's own characters, filled in once its digit is known.
    size_t own[4];
    int nOwn = 0;
    auto Own = [&]() {
      own[nOwn++] = out.size();
      out += '0';
    };
    bool d = false;
    int count = 0;
    switch (info->cSymbol) {
      case '+':
      case '@': {
        const bool bUnion = info->cSymbol == '+';
        const bool bParenL = !bUnion && IsUnionNode(node->pLeft);
        const bool bParenR = !bUnion && IsUnionNode(node->pRight);
        bool mL, mR;
        int cL, cR;
        if (bParenL) Own();
        if (!Append(node->pLeft, &mL, &cL)) return false;
        if (bParenL || bUnion) Own();
        if (bParenR) Own();
        if (!Append(node->pRight, &mR, &cR)) return false;
        if (bParenR) Own();
        d = mL && mR && bMark;
        count = cL + cR;
        break;
      }
      case '*':
      case '?':
      case '!':
      case '[': {
        const bool bParen = node->pLeft != nullptr && node->pLeft->pInfo->bIsOp;
        bool mU;
        int cU;
        if (bParen) Own();
        if (!Append(node->pLeft, &mU, &cU)) return false;
        d = mU && cU < nVisited && (info->cSymbol == '[' || bMark);
        count = cU;
        // ")" and the operator, or ")" and "[m,n]" as the printer writes them.
        int nTail = 1;
        if (info->cSymbol == '[') nTail = RegExp_Checker::CounterBoundsText(info, nullptr, 0);
        out.append(size_t(nTail + (bParen ? 1 : 0)), d ? '1' : '0');
        break;
      }
      default:
        return false;
    }
    for (int i = 0; i < nOwn; ++i) out[own[i]] = d ? '1' : '0';
    *pbMarked = d;
    *pnCount = count + (d ? 1 : 0);
    return true;
  }
};

}  // namespace

void Show_SyntaxTree::ClearSelection() {
  m_nVisited = 0;
  if (m_pChecker == nullptr || m_pChecker->m_pRoot == nullptr) return;
  if (m_pSelPos != nullptr) std::memset(m_pSelPos, 0, size_t(m_pChecker->m_nPositions) + 1);
  if (m_pEmptyMark != nullptr)
    std::memset(m_pEmptyMark, 0, size_t(m_pChecker->m_pRoot->pInfo->nNodeNum) + 2);
}

void Show_SyntaxTree::MarkNonDetPositions(Tree_Node* node, unsigned char* flags) {
  if (node == nullptr || flags == nullptr || m_pChecker == nullptr) return;
  MarkNonDetPositions(node->pLeft, flags);
  MarkNonDetPositions(node->pRight, flags);
  const int p = node->pInfo->nPos;
  if (!node->pInfo->bIsOp && p > 0 && p <= m_pChecker->m_nPositions) flags[p] = 1;
}

void Show_SyntaxTree::MarkNodePositions(Tree_Node* node) {
  if (node == nullptr || m_pSelPos == nullptr || m_pChecker == nullptr) return;
  ++m_nVisited;
  Node_Info* info = node->pInfo;
  if (info->bIsOp) {
    switch (info->cSymbol) {
      case '+':
      case '@':
        MarkNodePositions(node->pLeft);
        MarkNodePositions(node->pRight);
        break;
      case '*':
      case '?':
      case '!':
      case '[':
        MarkNodePositions(node->pLeft);
        break;
      default:
        break;
    }
    return;
  }
  if (info->nPos > 0) {
    if (info->nPos <= m_pChecker->m_nPositions) m_pSelPos[info->nPos] = 1;
  } else if (info->cSymbol == '~' && m_pEmptyNum != nullptr && m_pEmptyMark != nullptr) {
    if (m_pEmptyNum[info->nNodeNum] == -1) m_pEmptyNum[info->nNodeNum] = ++m_nEmptyCount;
    m_pEmptyMark[m_pEmptyNum[info->nNodeNum]] = 1;
  }
}

char* Show_SyntaxTree::ExpressionMask(Tree_Node* node, unsigned char bNonDetOnly,
                                      unsigned char* pbMarked, int* pnCount) {
  if (pbMarked != nullptr) *pbMarked = 0;
  if (pnCount != nullptr) *pnCount = 0;
  if (node == nullptr || m_pChecker == nullptr || m_pChecker->m_pRoot == nullptr) return nullptr;
  Mask_Walk walk{m_pSelPos,
                 m_pChecker->m_nPositions,
                 m_pEmptyNum,
                 m_pEmptyMark,
                 m_pChecker->m_pRoot->pInfo->nNodeNum + 1,
                 m_nVisited,
                 bNonDetOnly != 0,
                 std::string()};
  if (m_pSelPos == nullptr) walk.nPositions = 0;
  if (m_pEmptyMark == nullptr) walk.pEmptyNum = nullptr;
  bool bMarked = false;
  int count = 0;
  if (!walk.Append(node, &bMarked, &count)) return nullptr;
  if (pbMarked != nullptr) *pbMarked = bMarked ? 1 : 0;
  if (pnCount != nullptr) *pnCount = count;
  char* mask = static_cast<char*>(CheckedMalloc(walk.out.size() + 1));
  std::memcpy(mask, walk.out.c_str(), walk.out.size() + 1);
  return mask;
}

void Show_SyntaxTree::ColorByMask(const char* mask) {
  if (mask == nullptr) return;
  const long nLength = m_richExpr.LineLength(0);
  const long nMask = long(std::strlen(mask));
  const long nNonDet = m_pszNonDetMask != nullptr ? long(std::strlen(m_pszNonDetMask)) : 0;
  for (long i = 0; i < nLength && i < nMask; ++i) {
    const bool bSel = mask[i] == '1';
    const bool bNonDet = i < nNonDet && m_pszNonDetMask[i] == '1';
    CHARFORMATW& cf =
        bSel ? (bNonDet ? m_cfSelectedNonDet : m_cfSelected) : (bNonDet ? m_cfNonDet : m_cfPlain);
    m_richExpr.SetSel(i, i + 1);
    m_richExpr.SetSelectionCharFormat(cf);
  }
  m_richExpr.SetSel(0, 0);  // the colouring leaves no selection behind
}

void Show_SyntaxTree::ColorByPositions(const unsigned char* sel, const unsigned char* nonDet) {
  if (sel == nullptr || nonDet == nullptr || m_pChecker == nullptr) return;
  const int nPositions = m_pChecker->m_nPositions;
  int p = 1;
  bool bInCounter = false;
  for (int i = 0; i < m_strExpr.GetLength(); ++i) {
    const wchar_t c = m_strExpr[i];
    m_richExpr.SetSel(i, i + 1);
    m_richExpr.SetSelectionCharFormat(m_cfPlain);
    if (c == L'[') bInCounter = true;
    if (!bInCounter && IsSymbolChar(c)) {
      if (p <= nPositions) {
        CHARFORMATW& cf = sel[p] ? (nonDet[p] ? m_cfSelectedNonDet : m_cfSelected)
                                 : (nonDet[p] ? m_cfNonDet : m_cfPlain);
        m_richExpr.SetSelectionCharFormat(cf);
      }
      ++p;
    }
    if (c == L']') bInCounter = false;
  }
  m_richExpr.SetSel(0, 0);  // the colouring leaves no selection behind
}

void Show_SyntaxTree::MarkItemPositions(HTREEITEM hItem) {
  if (hItem == nullptr || m_pSelPos == nullptr || m_pChecker == nullptr ||
      m_pChecker->m_pRoot == nullptr)
    return;
  ++m_nVisited;
  const CString label = m_tree.GetItemText(hItem);
  if (m_tree.ItemHasChildren(hItem)) {
    const HTREEITEM hChild = m_tree.GetChildItem(hItem);
    if (label == L"+" || label == L"+^" || label == L"@" || label == L"@^") {
      MarkItemPositions(hChild);
      MarkItemPositions(m_tree.GetNextItem(hChild, TVGN_NEXT));
    } else if (label == L"*" || label == L"*^" || label == L"?" || label == L"?^" ||
               label == L"!" || label == L"!^" || (!label.IsEmpty() && label[0] == L'[')) {
      MarkItemPositions(hChild);
    }
    return;
  }
  // A leaf: "a[p]" a position, "~{k}" an empty word's number; "#[-1]" marks nothing.
  const int nOpen = label.Find(L'[');
  const long p = nOpen >= 0 ? std::wcstol(label.GetString() + nOpen + 1, nullptr, 10) : 0;
  if (p > 0) {
    if (p <= m_pChecker->m_nPositions) m_pSelPos[p] = 1;
    return;
  }
  const int nBrace = label.Find(L'{');
  const long k = nBrace >= 0 ? std::wcstol(label.GetString() + nBrace + 1, nullptr, 10) : 0;
  if (k > 0 && m_pEmptyMark != nullptr && k <= m_pChecker->m_pRoot->pInfo->nNodeNum + 1)
    m_pEmptyMark[k] = 1;
}

void Show_SyntaxTree::SelectionMask(Tree_Node* node, int* pnRoot, unsigned char* pbMarked,
                                    int* pnCount) {
  *pbMarked = 0;
  *pnCount = 0;
  if (node == nullptr || m_pChecker == nullptr) return;
  const Node_Info* info = node->pInfo;
  bool bMarked = false;
  int count = 0;
  if (!info->bIsOp) {
    if (info->nPos > 0) {
      bMarked = m_pSelPos != nullptr && info->nPos <= m_pChecker->m_nPositions &&
                m_pSelPos[info->nPos] != 0;
    } else if (info->cSymbol == '~' && m_pEmptyNum != nullptr && m_pEmptyMark != nullptr) {
      const int k = m_pEmptyNum[info->nNodeNum];
      bMarked = k > 0 && m_pEmptyMark[k] != 0;
    }
    count = bMarked ? 1 : 0;
  } else {
    unsigned char mL = 0, mR = 0;
    int cL = 0, cR = 0;
    switch (info->cSymbol) {
      case '+':
      case '@':
        SelectionMask(node->pLeft, pnRoot, &mL, &cL);
        SelectionMask(node->pRight, pnRoot, &mR, &cR);
        count = cL + cR;
        bMarked = mL && mR;
        break;
      case '*':
      case '?':
      case '!':
      case '[':
        SelectionMask(node->pLeft, pnRoot, &mL, &cL);
        count = cL;
        bMarked = mL && cL < m_nVisited;
        break;
      default:
        break;
    }
    if (bMarked) ++count;
  }
  *pbMarked = bMarked ? 1 : 0;
  *pnCount = count;
  if (*pnRoot == -1 && count == m_nVisited) *pnRoot = info->nNodeNum;
}
