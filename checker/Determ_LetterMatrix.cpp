// Determ_LetterMatrix.cpp: the determinism test on Follow pairs kept in a letter/position matrix
// (CheckDetermLetterMatrix), with its First-set check (HasSameLetterDiffPos, Position_Sets.cpp).
//
// An alternative to CheckDetermFollowLast that no window calls. Instead of comparing FollowLast
// sets it enters Follow pairs into the matrix that ParseWithFirstLast allocates: the cell of
// (position p, letter c) becomes 1 once a position with letter c has been found to follow p. A
// pair found a second time means that p is followed by two positions with the same letter. The
// walk, post-order over the First and Last sets ParseWithFirstLast computed:
//
//   - at every node, leaves included: a First set that holds one symbol at two positions fails
//     (a*a fails at the root, with m_nConflictPos1 = 1);
//   - concatenation e1e2: each last position of e1 with the letter of each first position of e2
//     (ab*b fails: position 1 is followed by b at 2 and at 3);
//   - counter e[m,n] that reads e twice or more (Counter_Rules.h) with room between its bounds:
//     its last positions with the letters of its first positions, the wrap-around of a
//     repetition ((ab)[1,3]a fails: b2 is followed by a1 and by a3). A counter read at most once
//     enters nothing; one without room (n = m, or n below m) only checks its wrap-around pairs
//     against those entered before (a[1,2][2,2] fails), so (ab)[3,3]a passes.
//
// What it decides exactly, and what not:
//   - Nothing below '*', '?', '!' or an unbounded counter is examined, and the wrap-around pairs of
//     a star are never entered: (ab*b)* and (aa*)* pass. Expressions without these operators and
//     without counters (symbols, '#', '~', '+', concatenation) are decided exactly.
//   - '?' has no First or Last set in this entry's sets, so an option is invisible to the nodes
//     around it: a?a passes.
//   - '!' is the counter [1,] and, like every unbounded counter, is treated as a star: its
//     operand is not tested, its sets are its operand's. A counter with upper bound 0 allows no
//     position: no test, no sets, no pairs ((a+a)[2,0]a passes).
//   - The wrap-around of a counter is compared only with the pairs entered before it, never with
//     what its body's own First set holds at another position: (aa?)[2,3] passes.
//
// The first clash ends the walk. A clash in the matrix records nothing; a First-set clash leaves
// the smaller position in m_nConflictPos1. The matrix keeps its 1s: run a second time on the same
// tree the test fails at the first pair it meets again. Cost: the work at a concatenation or a
// counter is the product of the sizes of the Last and First sets involved; the First check is
// linear in the set. The recursion is as deep as the tree; the program runs with the deep stack
// of Deep_Stack.h.
#include "checker/Checker_Internals.h"
#include "checker/Counter_Rules.h"
#include "checker/Node_Kinds.h"
#include "checker/RegExp_Checker.h"

namespace {

class LetterMatrixWalk {
 public:
  explicit LetterMatrixWalk(RegExp_Checker& ck) : m_ck(ck) {
    // A tree from another entry still gets a verdict: a cleared matrix for its size.
    if (m_ck.m_pLetterPosMatrix == nullptr) {
      m_ck.m_nMatrixRows = m_ck.m_nNodes + 2;
      m_ck.m_nMatrixCols = m_ck.m_nLetters + 1;
      m_ck.m_pLetterPosMatrix = static_cast<unsigned char*>(
          CheckedCalloc(static_cast<std::size_t>(m_ck.m_nMatrixRows) * m_ck.m_nMatrixCols, 1));
    }
  }

  bool Test(Tree_Node* node);

 private:
  Pos_Set First(Tree_Node* node) const { return GetSlot(m_ck, m_ck.m_pFirst, node); }
  Pos_Set Last(Tree_Node* node) const { return GetSlot(m_ck, m_ck.m_pLast, node); }

  // The cell of position p and alphabet index c; null outside the matrix.
  unsigned char* Cell(int p, int c) const {
    if (p < 0 || p >= m_ck.m_nMatrixRows || c < 0 || c >= m_ck.m_nMatrixCols) return nullptr;
    return m_ck.m_pLetterPosMatrix + static_cast<std::size_t>(p) * m_ck.m_nMatrixCols + c;
  }

  // The pairs of each last position of lasts with the letter of each first position of firsts:
  // false at a pair already entered; bEnter enters the others.
  bool EnterPairs(Pos_Set lasts, Pos_Set firsts, bool bEnter) {
    for (Node_Info* x = ChainOf(lasts); x != nullptr; x = x->pNext) {
      for (Node_Info* y = ChainOf(firsts); y != nullptr; y = y->pNext) {
        unsigned char* cell = Cell(x->nPos, y->nLetter);
        if (cell == nullptr) continue;
        if (*cell == 1) return false;
        if (bEnter) *cell = 1;
      }
    }
    return true;
  }

  RegExp_Checker& m_ck;
};

bool LetterMatrixWalk::Test(Tree_Node* node) {
  if (node == nullptr) return true;
  Pos_Set first = First(node);
  if (m_ck.HasSameLetterDiffPos(first, first)) return false;
  Node_Info* info = node->pInfo;
  if (!info->bIsOp) return true;
  Tree_Node* L = node->pLeft;
  Tree_Node* R = node->pRight;

  switch (info->cSymbol) {
    case '+':
      return Test(L) && Test(R);

    case '@':
      if (!Test(L) || !Test(R)) return false;
      return EnterPairs(Last(L), First(R), true);

    case '[': {
      // Upper bound 0: no position. Unbounded: an iteration like a star, not examined.
      Counter_Reading c = ReadCounter(info);
      if (c.bEmpty || c.bUnbounded) return true;
      if (!Test(L)) return false;
      if (!CounterIterates(c)) return true;
      // The wrap-around pairs are entered only when another copy may come after the last one.
      return EnterPairs(Last(L), First(L), CounterHasRoom(c));
    }

    default:  // '*', '?' and '!': the operand is not examined
      return true;
  }
}

}  // namespace

bool RegExp_Checker::CheckDetermLetterMatrix(Tree_Node* pNode) {
  if (pNode == nullptr) return true;
  LetterMatrixWalk walk(*this);
  return walk.Test(pNode);
}
