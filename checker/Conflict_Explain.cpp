// Conflict_Explain.cpp: the explanation of a conflict in words, the listing of a position set, and
// the colour codes of the positions involved.
//
// BuildReason is called by a determinism test at the moment it finds a clash. It picks one of six
// rules by the pair of conflict kinds, writes a first line naming the two operands and why they
// clash, then one line per compared set: either its elements ("Set Elem :  a(1)  a(3)  ") or,
// without element lists, the operand's text again. The kind pairs land as follows:
//   (0,0), (2,2)        two First sets share a letter                         rule 2
//   (10,11), (20,21)    First of the left and FollowLast of the right operand  rule 3
//   (1,0), (11,10)      FollowLast of the left and First of the right operand  rule 4
//   (4,4)               the part of a star whose optional end meets its start  rule 6
//   (2,0), (12,x)       FollowLast and First of a starred part                 rule 1
//   (-1,-1)             no detail                                              rule 5
//
// Every text is written into a buffer of kMaxExpressionBuffer (300000) bytes with bounded
// formatting: a text that does not fit is cut at the bound, never written past it. Appending
// keeps the length of the text instead of measuring it again, so listing a set of k elements is
// linear in k.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "checker/Node_Kinds.h"
#include "checker/RegExp_Checker.h"

namespace {

// A zero-terminated text in a buffer of fixed size that is only ever appended to.
class BoundedText {
 public:
  BoundedText(char* pszBuf, int nBufSize)
      : m_pBuf(pszBuf), m_nSize(pszBuf != nullptr && nBufSize > 0 ? std::size_t(nBufSize) : 0) {
    if (m_nSize == 0) return;
    m_nLen = strnlen(m_pBuf, m_nSize);
    if (m_nLen == m_nSize) {  // not terminated inside the buffer: cut it at the bound
      m_nLen = m_nSize - 1;
      m_pBuf[m_nLen] = '\0';
    }
  }

  bool Usable() const { return m_nSize != 0; }
  bool Empty() const { return m_nLen == 0; }

  // Appends the formatted text, cut at the end of the buffer.
  void Append(const char* pszFormat, ...) __attribute__((format(printf, 2, 3))) {
    if (m_nSize == 0 || m_nLen + 1 >= m_nSize) return;
    va_list args;
    va_start(args, pszFormat);
    int nWritten = std::vsnprintf(m_pBuf + m_nLen, m_nSize - m_nLen, pszFormat, args);
    va_end(args);
    if (nWritten < 0) {
      m_pBuf[m_nLen] = '\0';
      return;
    }
    std::size_t nRoom = m_nSize - m_nLen - 1;
    m_nLen += std::size_t(nWritten) < nRoom ? std::size_t(nWritten) : nRoom;
  }

  // Replaces the whole text.
  void Reset() {
    if (m_nSize == 0) return;
    m_nLen = 0;
    m_pBuf[0] = '\0';
  }

 private:
  char* m_pBuf;
  std::size_t m_nSize;
  std::size_t m_nLen = 0;
};

int NodeNumber(const Tree_Node* node) { return node != nullptr ? node->pInfo->nNodeNum : -1; }

bool IsAnyOf(int n, int a, int b, int c = -100) { return n == a || n == b || n == c; }

}  // namespace

void RegExp_Checker::AppendSetText(int nBufSize, char* pszBuf, Pos_Set pSet) {
  DedupSetByPosition(pSet);
  BoundedText text(pszBuf, nBufSize);
  if (!text.Usable()) return;
  if (pSet == nullptr) {
    text.Reset();
    text.Append("Set Elem is empty! ");
    return;
  }
  if (text.Empty())
    text.Append("Set Elem : ");
  else
    text.Append(" Set Elem : ");
  for (const Node_Info* e = pSet->pNext; e != nullptr; e = e->pNext)
    text.Append(" %c(%d) ", e->cSymbol, e->nPos);
  text.Append(" \r\n");
}

void RegExp_Checker::MarkSetColor(int nColorCode, Pos_Set pSet) {
  if (pSet == nullptr || m_pPosColor == nullptr) return;
  for (const Node_Info* e = pSet->pNext; e != nullptr; e = e->pNext)
    if (e->nPos >= 0) m_pPosColor[e->nPos] = nColorCode;
}

void RegExp_Checker::SetToText(int nBufSize, char* pszBuf, Pos_Set pSet) {
  if (pszBuf == nullptr || nBufSize <= 0) return;
  std::memset(pszBuf, 0, std::size_t(nBufSize));
  if (pSet == nullptr) return;
  BoundedText text(pszBuf, nBufSize);
  for (const Node_Info* e = pSet->pNext; e != nullptr; e = e->pNext) {
    if (e == pSet->pNext)
      text.Append("%c(%d) ", e->cSymbol, e->nPos);
    else
      text.Append(", %c(%d) ", e->cSymbol, e->nPos);
  }
}

namespace {

// The rule of the explanation that a kind pair selects (the table at the top); 0 for none.
int ReasonRule(int nKind1, int nKind2) {
  if (IsAnyOf(nKind1, kKindSkippable, kKindIterSkippable) &&
      IsAnyOf(nKind2, kKindFirst, kKindIterFirst))
    return 1;
  if (IsAnyOf(nKind1, kKindFirst, kKindIterFirst, kKindSkippable) &&
      IsAnyOf(nKind2, kKindFirst, kKindIterFirst, kKindSkippable))
    return 2;
  if (IsAnyOf(nKind1, kKindFirst, kKindIterFirst, kKindConcatFirst) &&
      IsAnyOf(nKind2, kKindFollowLast, kKindIterFollowLast, kKindConcatFollowLast))
    return 3;
  if (IsAnyOf(nKind1, kKindFollowLast, kKindIterFollowLast) &&
      IsAnyOf(nKind2, kKindFirst, kKindIterFirst))
    return 4;
  if (nKind1 == kKindUnset && nKind2 == kKindUnset) return 5;
  if (nKind1 == kKindIterWrap && nKind2 == kKindIterWrap) return 6;
  return 0;
}

// One compared set of an explanation: its title line, the set, the operand's text (written
// instead of the elements when they are not listed) and the colour code of its positions.
struct Set_Listing {
  const char* pszTitle;  // a format with one %s: the operand's text
  Pos_Set set;
  const char* pszOperand;
  int nColor;
};

}  // namespace

void RegExp_Checker::BuildReason(Tree_Node* pNode, int nKind1, int nKind2,
                                 unsigned char bListElements) {
  if (!m_bExplain || pNode == nullptr) return;
  Tree_Node* L = pNode->pLeft;
  Tree_Node* R = pNode->pRight;
  char* pszLeft = ExprToString(L);
  char* pszRight = ExprToString(R);
  char* pszNode = nullptr;
  const char* Lt = OrEmpty(pszLeft);
  const char* Rt = OrEmpty(pszRight);
  std::free(m_pszReason);
  m_pszReason = static_cast<char*>(CheckedCalloc(kMaxExpressionBuffer, 1));
  BoundedText text(m_pszReason, kMaxExpressionBuffer);

  auto FirstOf = [&](Tree_Node* x) -> Pos_Set {
    return x != nullptr && m_pFirst != nullptr ? m_pFirst[x->pInfo->nNodeNum] : nullptr;
  };
  auto FollowLastOf = [&](Tree_Node* x) -> Pos_Set {
    return x != nullptr && m_pFollowLast != nullptr ? m_pFollowLast[x->pInfo->nNodeNum] : nullptr;
  };
  auto NodeText = [&]() -> const char* {
    if (pszNode == nullptr) pszNode = ExprToString(pNode);
    return OrEmpty(pszNode);
  };
  // The title, then the elements or the operand's text again; then the positions are coloured.
  // AppendSetText writes behind the back of `text`, so the text is measured again afterwards.
  auto Write = [&](const Set_Listing& listing) {
    text.Append(listing.pszTitle, listing.pszOperand);
    if (bListElements != 0)
      AppendSetText(kMaxExpressionBuffer, m_pszReason, listing.set);
    else
      text.Append(" %s \r\n", listing.pszOperand);
    text = BoundedText(m_pszReason, kMaxExpressionBuffer);
    MarkSetColor(listing.nColor, listing.set);
  };

  // The first line names the operands; two listings follow (none for rule 5).
  const int nRule = ReasonRule(nKind1, nKind2);
  switch (nRule) {
    case 1: {
      const char* Nt = NodeText();
      text.Append(" The FollowLast Set and the First of { %s } have common Elem!!\r\n", Nt);
      Write({" the FollowLast set of { %s }:\r\n", FollowLastOf(L), Nt, 2});
      Write({" the First set of { %s }:\r\n", FirstOf(pNode), Nt, 3});
      break;
    }
    case 2:
    case 6:
      if (nRule == 2)
        text.Append(" { %s } and { %s } have common first Set Elem!!\r\n", Lt, Rt);
      else
        text.Append(
            "For the part  %s of the star expression  , { %s } and { %s } have common first "
            "Set Elem!!\r\n",
            NodeText(), Lt, Rt);
      Write({" the first set of { %s } :\r\n", FirstOf(L), Lt, 0});
      Write({" the first set of { %s }:\r\n", FirstOf(R), Rt, 1});
      break;
    case 3:
      text.Append(" The First Set of { %s } and the FollowLastSet of { %s } have common Elem!!\r\n",
                  Lt, Rt);
      Write({" the first set of { %s }:\r\n", FirstOf(L), Lt, 0});
      Write({" the FollowLast set of { %s }:\r\n", FollowLastOf(R), Rt, 2});
      break;
    case 4:
      text.Append(" The FollowLast Set of { %s } and the First of { %s } have common Elem!!\r\n",
                  Lt, Rt);
      Write({" the FollowLast set of { %s } : \r\n", FollowLastOf(L), Lt, 2});
      Write({" the First set of { %s }:\r\n", FirstOf(R), Rt, 0});
      break;
    case 5:
      text.Append(" %s is not deterministic expression!\r\n", NodeText());
      break;
    default:
      break;
  }

  // The diagnosis: the left operand always; the right one and the kinds where the rule names them.
  if (nRule != 0 && m_pDiag != nullptr) {
    m_pDiag->nLeftNode = NodeNumber(L);
    m_pDiag->nRightNode = -1;
    m_pDiag->nKind1 = kKindUnset;
    m_pDiag->nKind2 = kKindUnset;
    if (nRule != 5) {
      m_pDiag->nKind1 = nKind1;
      m_pDiag->nKind2 = nKind2;
    }
    if (nRule == 2 || nRule == 3 || nRule == 4 || nRule == 6) m_pDiag->nRightNode = NodeNumber(R);
  }

  std::free(pszLeft);
  std::free(pszRight);
  std::free(pszNode);
}
