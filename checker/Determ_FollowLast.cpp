// Determ_FollowLast.cpp: the determinism test on precomputed First and FollowLast sets
// (CheckDetermFollowLast, with CheckIterDeterm for the clashes that repetition brings).
//
// The test behind the syntax-tree window's "Diagnosis". It builds no set: it reads the First and
// FollowLast sets that ParseWithFirstFollowLast left at every node and compares them, following
// Brüggemann-Klein and Wood's characterisation of deterministic expressions:
//
//   - at a union e1+e2 the two First sets must not share a symbol: a+a fails (0,0);
//   - at a concatenation e1e2 the FollowLast set of e1 must not meet First(e2): ab*b fails
//     (1,0); when e1 is nullable First(e1) must not meet First(e2) either: a?a fails (2,2);
//   - an iteration ('*', '!', a counter that reads its body twice or more (Counter_Rules.h), or
//     any counter lying inside an iteration) is handed to CheckIterDeterm, which walks its body
//     once more with the rules of a body that is read again and again: in (aa?)* the optional a
//     may be skipped, so the first a may follow the first a (4,4); in (a(c(ac)*))* the end of the
//     body is followed by its start a1, which the inner FollowLast already holds (20,21).
//
// A counter with upper bound 0 denotes at most the empty word: its body is not looked at.
//
// Cost. Every comparison is linear in the two sets through HasCommonLetter's stamps. A union or
// concatenation that has passed CheckIterDeterm is marked in m_pVerified and accepted at once when
// an outer iteration reaches it again; the other nodes that passed are remembered for the length
// of one test in the walk's own table, so that a chain of stars over one body (a**...*) is not
// walked again for every star: each node passes CheckIterDeterm at most once per test.
//
// The recursion is as deep as the tree; the program runs with the deep stack of Deep_Stack.h.
#include <vector>

#include "checker/Checker_Internals.h"
#include "checker/Counter_Rules.h"
#include "checker/Node_Kinds.h"
#include "checker/RegExp_Checker.h"

namespace {

// One run of the test: the checker, the element-listing switch and the nodes that have already
// passed CheckIterDeterm during this run.
class FollowLastWalk {
 public:
  FollowLastWalk(RegExp_Checker& ck, unsigned char bListElements)
      : m_ck(ck), m_bList(bListElements) {
    // A tree from another entry still gets a verdict: without the memo (or with the smaller one
    // of an earlier parse) every node is unverified.
    int nSlots = (m_ck.m_nNextNodeNum > m_ck.m_nNodes ? m_ck.m_nNextNodeNum : m_ck.m_nNodes) + 2;
    EnsureVerified(m_ck, nSlots);
  }

  bool Test(Tree_Node* node);
  bool Iter(Tree_Node* node);

 private:
  Pos_Set First(Tree_Node* node) const { return GetSlot(m_ck, m_ck.m_pFirst, node); }
  Pos_Set FollowLast(Tree_Node* node) const { return GetSlot(m_ck, m_ck.m_pFollowLast, node); }

  bool Passed(int nNodeNum) const {
    return nNodeNum >= 0 && static_cast<std::size_t>(nNodeNum) < m_passed.size() &&
           m_passed[nNodeNum] != 0;
  }
  void MarkPassed(int nNodeNum) {
    if (nNodeNum < 0) return;
    if (static_cast<std::size_t>(nNodeNum) >= m_passed.size()) m_passed.resize(nNodeNum + 1, 0);
    m_passed[nNodeNum] = 1;
  }

  // The record of a conflict: the two operands' node numbers and the kinds.
  void WriteDiag(Tree_Node* node, int k1, int k2) {
    Diag_Record* diag = m_ck.m_pDiag;
    if (diag == nullptr) return;
    diag->nLeftNode = diag->nRightNode = diag->nKind1 = diag->nKind2 = -1;
    diag->nLeftNode = node->pLeft != nullptr ? node->pLeft->pInfo->nNodeNum : -1;
    diag->nRightNode = node->pRight != nullptr ? node->pRight->pInfo->nNodeNum : -1;
    diag->nKind1 = k1;
    diag->nKind2 = k2;
  }

  // A clash between the operands of a union or concatenation.
  bool PlainConflict(Tree_Node* node, int k1, int k2) {
    m_ck.m_pConflictNode = node;
    m_ck.BuildReason(node, k1, k2, m_bList);
    WriteDiag(node, k1, k2);
    return false;
  }

  // A clash that the repetition of an enclosing iteration brings.
  bool IterConflict(Tree_Node* node, int k1, int k2) {
    m_ck.BuildReason(node, k1, k2, m_bList);
    WriteDiag(node, k1, k2);
    m_ck.m_pIterConflictNode = node;
    return false;
  }

  RegExp_Checker& m_ck;
  unsigned char m_bList;
  std::vector<unsigned char> m_passed;
};

bool FollowLastWalk::Test(Tree_Node* node) {
  if (node == nullptr) return true;
  m_ck.m_pConflictNode = nullptr;
  Node_Info* info = node->pInfo;
  if (!info->bIsOp) return true;
  Tree_Node* L = node->pLeft;
  Tree_Node* R = node->pRight;

  switch (info->cSymbol) {
    case '+':
      if (!Test(L) || !Test(R)) return false;
      if (m_ck.HasCommonLetter(First(L), First(R)))
        return PlainConflict(node, kKindFirst, kKindFirst);
      return true;

    case '@':
      if (!Test(L) || !Test(R)) return false;
      if (L->pInfo->bNullable && m_ck.HasCommonLetter(First(L), First(R)))
        return PlainConflict(node, kKindSkippable, kKindSkippable);
      if (m_ck.HasCommonLetter(FollowLast(L), First(R)))
        return PlainConflict(node, kKindFollowLast, kKindFirst);
      return true;

    case '*':
    case '!':  // one or more: an iteration like [1,]
    case '[':
      if (IsZeroCounter(info)) return true;  // at most the empty word
      if (!Test(L)) return false;
      if (Iter(node)) return true;
      m_ck.m_pConflictNode = node;
      return false;

    case '?':
      return Test(L);

    default:
      return true;
  }
}

bool FollowLastWalk::Iter(Tree_Node* node) {
  if (node == nullptr) return true;
  Node_Info* info = node->pInfo;
  if (!info->bIsOp) return true;
  int nNodeNum = info->nNodeNum;
  if (nNodeNum >= 0 && m_ck.m_pVerified[nNodeNum] == 1) return true;
  if (Passed(nNodeNum)) return true;
  Tree_Node* L = node->pLeft;
  Tree_Node* R = node->pRight;

  switch (info->cSymbol) {
    case '+': {
      // Both operands are checked before either result counts, so when both fail the right
      // one's conflict is the one recorded.
      bool bLeft = Iter(L);
      bool bRight = Iter(R);
      if (!bLeft || !bRight) return false;
      if (m_ck.HasCommonLetter(FollowLast(R), First(L)))
        return IterConflict(node, kKindIterFirst, kKindIterFollowLast);
      if (m_ck.HasCommonLetter(FollowLast(L), First(R)))
        return IterConflict(node, kKindIterFollowLast, kKindIterFirst);
      m_ck.m_pVerified[nNodeNum] = 1;
      return true;
    }

    case '@': {
      bool bLeftNullable = L->pInfo->bNullable != 0;
      bool bRightNullable = R->pInfo->bNullable != 0;
      // An operand meets itself again only when the other one may vanish.
      if (!bLeftNullable && bRightNullable) {
        if (!Iter(L)) return false;
        if (m_ck.HasCommonLetter(First(R), First(L)))
          return IterConflict(node, kKindIterWrap, kKindIterWrap);
      } else if (bLeftNullable && !bRightNullable) {
        if (!Iter(R)) return false;
      } else if (bLeftNullable && bRightNullable) {
        if (!Iter(L) || !Iter(R)) return false;
      }
      if (m_ck.HasCommonLetter(FollowLast(R), First(L)))
        return IterConflict(node, kKindConcatFirst, kKindConcatFollowLast);
      m_ck.m_pVerified[nNodeNum] = 1;
      return true;
    }

    case '*':
    case '?':
    case '!':
      if (!Iter(L)) return false;
      MarkPassed(nNodeNum);
      return true;

    case '[':
      // A counter that neither iterates nor lies inside an iteration is never read twice in a
      // row; one with upper bound 0 holds no position.
      if (info->bInIter == 0 || IsZeroCounter(info)) return true;
      if (!Iter(L)) return false;
      MarkPassed(nNodeNum);
      return true;

    default:
      return true;
  }
}

}  // namespace

bool RegExp_Checker::CheckDetermFollowLast(Tree_Node* pNode, unsigned char bListElements) {
  if (pNode == nullptr) return true;
  FollowLastWalk walk(*this, bListElements);
  return walk.Test(pNode);
}

bool RegExp_Checker::CheckIterDeterm(Tree_Node* pNode, unsigned char bListElements) {
  if (pNode == nullptr) return true;
  FollowLastWalk walk(*this, bListElements);
  return walk.Iter(pNode);
}
