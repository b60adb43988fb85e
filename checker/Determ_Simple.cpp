// Determ_Simple.cpp: the simplest determinism test on precomputed sets (CheckDetermSimple), with
// the writer of its Diag_Record (SetDiagRecord).
//
// An alternative to CheckDetermFollowLast that no window calls. It reads the First and FollowLast
// sets that ParseWithFirstFollowLast left at every node, builds nothing, and compares by letter:
//
//   - union e1+e2: First(e1) against First(e2), kinds (0,0): a+a fails;
//   - concatenation e1e2: FollowLast(e1) against First(e2), kinds (1,0): a*a fails; then, when
//     e1 is nullable, First(e1) against First(e2), kinds (0,0): a?a fails;
//   - star e*: FollowLast(e) against First(e), kinds (2,0) with no right operand: (aa*)* fails.
//
// What it decides exactly, and what not:
//   - Expressions of symbols, '~', '+', concatenation and '*' are never judged deterministic
//     wrongly. Those in star normal form (no starred part whose end may be
//     followed, inside the part, by one of its own first positions) are decided exactly. The
//     star rule is coarser than Brüggemann-Klein and Wood's: a body whose end may be followed by
//     its own start is refused even when the shared letter stands at one and the same position,
//     so (a*)* and (a*b*)* are refused though they are deterministic.
//   - Nothing below '?', '!' or a counter is tested: (a+a)[2,3], (a+a)? and (a*a)! pass. Their
//     sets still take part in the comparisons above them, as the parse computed them ('!' as the
//     counter [1,], an unbounded counter wrapping around like a star, a counter with upper bound
//     0 with no positions).
//   - At a concatenation with a nullable left part the clash is reported as (0,0), not (2,2).
//   - A part that no word passes through ('#') still clashes: #(a+a) fails.
//
// The Diag_Record is written at every conflict whatever m_bExplain says; BuildReason (without
// element lists) explains it only while m_bExplain is 1. m_pConflictNode is not touched. The
// recursion is as deep as the tree; the program runs with the deep stack of Deep_Stack.h.
#include "checker/Checker_Internals.h"
#include "checker/Node_Kinds.h"
#include "checker/RegExp_Checker.h"

namespace {

int NodeNumber(const Tree_Node* node) { return node != nullptr ? node->pInfo->nNodeNum : -1; }

}  // namespace

void RegExp_Checker::SetDiagRecord(int nLeftNode, int nRightNode, int nKind1, int nKind2) {
  if (m_pDiag == nullptr) return;
  m_pDiag->nLeftNode = m_pDiag->nRightNode = m_pDiag->nKind1 = m_pDiag->nKind2 = -1;
  m_pDiag->nLeftNode = nLeftNode;
  m_pDiag->nRightNode = nRightNode;
  m_pDiag->nKind1 = nKind1;
  m_pDiag->nKind2 = nKind2;
}

bool RegExp_Checker::CheckDetermSimple(Tree_Node* pNode) {
  if (pNode == nullptr || !pNode->pInfo->bIsOp) return true;
  Tree_Node* L = pNode->pLeft;
  Tree_Node* R = pNode->pRight;
  auto First = [this](Tree_Node* node) { return GetSlot(*this, m_pFirst, node); };
  auto FollowLast = [this](Tree_Node* node) { return GetSlot(*this, m_pFollowLast, node); };
  // A clash of kinds (k1, k2) between the left operand and the right one (or none).
  auto conflict = [&](int k1, int k2) {
    BuildReason(pNode, k1, k2, 0);
    SetDiagRecord(NodeNumber(L), NodeNumber(R), k1, k2);
    return false;
  };

  switch (pNode->pInfo->cSymbol) {
    case '+':
      if (!CheckDetermSimple(L) || !CheckDetermSimple(R)) return false;
      if (HasCommonLetter(First(L), First(R))) return conflict(kKindFirst, kKindFirst);
      return true;

    case '@':
      if (!CheckDetermSimple(L) || !CheckDetermSimple(R)) return false;
      if (HasCommonLetter(FollowLast(L), First(R))) return conflict(kKindFollowLast, kKindFirst);
      if (L->pInfo->bNullable && HasCommonLetter(First(L), First(R)))
        return conflict(kKindFirst, kKindFirst);
      return true;

    case '*':
      if (!CheckDetermSimple(L)) return false;
      // (2,0) with no right operand: BuildReason's rule for a starred part.
      if (HasCommonLetter(FollowLast(L), First(L))) return conflict(kKindSkippable, kKindFirst);
      return true;

    default:  // '?', '!' and counters: the operand is not tested
      return true;
  }
}
