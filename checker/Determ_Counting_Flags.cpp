// Determ_Counting_Flags.cpp: the determinism test with counters that reads its context from the
// node flags (CheckDetermCountingFlags). No operation of the program calls it.
//
// It makes the comparisons of CheckDetermCounting (Determ_Counting.cpp), in the same order and
// with the same kind pairs, but carries no context down the tree: whether a node lies inside an
// iteration is its bInIter flag as MarkIterContext wrote it, and whether a counter wraps its
// FollowLast set around to its First set is its bRepeat flag as ComputeFlex set it. So it wants
// the tree of ParseAndComputeSets or ParseWithFirstFollowLast. On the tree of ParseExpression both
// flags are 0: nothing is in an iteration and no counter wraps around, so (aa?)* passes there.
//
// Where its verdict parts from the live test's, the repeat flag does: ComputeFlex hands the
// factor of a concatenation to an operand when the other operand is nullable (the live test: when
// the operand itself is), and holds a counter's body against the ratio of its upper bound (the
// live test: of its lower bound), which matters only when the upper bound is below the lower one.
// Below a star, ((a[2,2])?a) gives a[2,2] the factor 1.0 here and -1.0 in the live test.
//
// One post-order walk: the operands are tested first, then the node's sets are compared and built
// from theirs (Determ_Walk.h). Every symbol enters First, also one that occurs once; that changes
// no verdict, since a clash takes two positions of one symbol. '!' is the counter [1,] and a
// counter with upper bound 0 stands for at most the empty word: it brings no position to its
// parent and its body is not tested, as in the live test. The sets the parse entry left in the
// slots are handed back as the test writes its own. The recursion is as deep as the tree; the
// program runs with the deep stack of Deep_Stack.h.
#include "checker/Determ_Walk.h"
#include "checker/Node_Kinds.h"
#include "checker/RegExp_Checker.h"

using namespace determ_walk;

bool RegExp_Checker::CheckDetermCountingFlags(Tree_Node* pNode, int nExplain,
                                              unsigned char bListElements) {
  if (pNode == nullptr) return true;
  // A tree from an entry that made no set arrays still gets a verdict.
  if (m_pFirst == nullptr) m_pFirst = NewSetArray(nullptr);
  if (m_pFollowLast == nullptr) m_pFollowLast = NewSetArray(nullptr);

  Node_Info* info = pNode->pInfo;
  Pos_Set* first = &m_pFirst[info->nNodeNum];
  Pos_Set* followLast = &m_pFollowLast[info->nNodeNum];
  if (IsZeroCounter(info)) {
    m_pConflictNode = nullptr;
    PutSet(first, nullptr);
    PutSet(followLast, nullptr);
    return true;
  }

  Tree_Node* L = pNode->pLeft;
  Tree_Node* R = pNode->pRight;
  if (!CheckDetermCountingFlags(L, nExplain, bListElements)) return false;
  if (!CheckDetermCountingFlags(R, nExplain, bListElements)) return false;
  m_pConflictNode = nullptr;

  Walk w{*this};
  auto conflict = [&](int k1, int k2, bool bIteration) {
    return w.Conflict(pNode, k1, k2, bIteration, nExplain, bListElements);
  };

  if (!info->bIsOp) {
    PutSet(followLast, nullptr);
    PutSet(first, IsSymbolChar(info->cSymbol) ? LeafSet(pNode) : nullptr);
    return true;
  }

  switch (info->cSymbol) {
    case '+': {
      Pos_Set firstL = m_pFirst[L->pInfo->nNodeNum];
      Pos_Set firstR = m_pFirst[R->pInfo->nNodeNum];
      if (info->bInIter == 1) {
        if (HasCommonLetter(m_pFollowLast[R->pInfo->nNodeNum], firstL))
          return conflict(kKindIterFirst, kKindIterFollowLast, true);
        if (HasCommonLetter(m_pFollowLast[L->pInfo->nNodeNum], firstR))
          return conflict(kKindIterFollowLast, kKindIterFirst, true);
      }
      if (HasElements(firstR) && w.LettersClash(firstL, firstR))
        return conflict(kKindFirst, kKindFirst, false);
      w.UnionSetsUp(first, followLast, L, R);
      return true;
    }

    case '@': {
      bool bLeftNullable = L->pInfo->bNullable != 0;
      bool bRightNullable = R->pInfo->bNullable != 0;
      Pos_Set firstL = m_pFirst[L->pInfo->nNodeNum];
      Pos_Set firstR = m_pFirst[R->pInfo->nNodeNum];
      Pos_Set followL = m_pFollowLast[L->pInfo->nNodeNum];
      Pos_Set followR = m_pFollowLast[R->pInfo->nNodeNum];
      if (HasElements(firstR) && HasElements(followL) && w.LettersClash(firstR, followL))
        return conflict(kKindFollowLast, kKindFirst, false);
      if (bLeftNullable && HasElements(firstL) && HasElements(firstR) &&
          w.LettersClash(firstL, firstR))
        return conflict(kKindSkippable, kKindSkippable, false);
      if (info->bInIter == 1) {
        if (!bLeftNullable && bRightNullable && HasCommonLetter(firstR, firstL))
          return conflict(kKindIterWrap, kKindIterWrap, true);
        if (HasCommonLetter(followR, firstL))
          return conflict(kKindConcatFirst, kKindConcatFollowLast, true);
      }
      w.ConcatSetsUp(first, followLast, L, R);
      return true;
    }

    case '*':
      w.IterSetsUp(first, followLast, L, true);
      return true;

    case '?':
      MoveSetUp(first, &m_pFirst[L->pInfo->nNodeNum]);
      MoveSetUp(followLast, &m_pFollowLast[L->pInfo->nNodeNum]);
      return true;

    case '[':
    case '!':
      // No comparison at a counter: what its repetition brings is found by the comparisons
      // inside its body, which carry the bInIter flag.
      w.IterSetsUp(first, followLast, L, info->bRepeat == 1);
      return true;

    default:
      // No other operator exists in a parsed tree.
      return true;
  }
}
