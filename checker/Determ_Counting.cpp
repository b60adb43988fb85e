// Determ_Counting.cpp: the determinism test with counters (CheckDetermCounting).
//
// One recursive post-order walk over the syntax tree, in the spirit of Brüggemann-Klein and
// Wood's characterisation of deterministic (one-unambiguous) expressions, extended to counters:
//
//   - two context values travel down: whether the node lies inside an iteration, and a factor
//     (1.0 at the root, -1.0 below a star or an unbounded counter, multiplied by the upper bound n
//     below a counter, 1.0 again for an operand of a concatenation that is not nullable);
//   - each node's First and FollowLast sets are built from its children's sets, whose chains are
//     moved up by splicing; copies are made only of First sets, by the unions with First at a
//     star, a counter and a concatenation with a nullable right part (a copy of a FollowLast set
//     at every level of a nest of counters would take that set's length times the depth);
//   - a flex value travels up (1.0 for a leaf, -1.0 for "unbounded"), and decides, with the
//     factor, whether a counter may follow itself (its repeat flag);
//   - at every union and concatenation the children's sets are compared symbol by symbol.
//
// Examples: a+a clashes at the union (two First sets share a), a*a at the concatenation (the
// FollowLast set of a* meets the First set of a), (aa?)* inside the star (a? may be skipped, so a
// may follow a). a[2,2]a is deterministic: n = m and the body's flex 1.0 is below the ratio 2.0,
// so the counter cannot follow itself and its FollowLast set stays empty.
//
// A symbol that occurs once in the whole expression can never clash: it never enters a set.
// The first clash ends the walk; every level returns false at once and the sets built so far stay
// in the slots (the report reads the compared ones). The recursion is as deep as the tree; the
// program runs with the deep stack of Deep_Stack.h.
#include "checker/Determ_Walk.h"
#include "checker/RegExp_Checker.h"

using namespace determ_walk;

bool RegExp_Checker::CheckDetermCounting(Tree_Node* pNode, unsigned char bInIteration,
                                         double dFactor, double* pFlexOut, int nExplain,
                                         unsigned char bListElements) {
  if (pNode == nullptr) return true;
  double dIgnoredFlex;
  if (pFlexOut == nullptr) pFlexOut = &dIgnoredFlex;
  // A tree from an entry that made no set arrays still gets a verdict.
  if (m_pFirst == nullptr) m_pFirst = NewSetArray(nullptr);
  if (m_pFollowLast == nullptr) m_pFollowLast = NewSetArray(nullptr);

  Node_Info* info = pNode->pInfo;
  m_pConflictNode = nullptr;
  info->bInIter = bInIteration;
  double nReturnFlexLeft = -1.0;
  double nReturnFlexRight = -1.0;
  *pFlexOut = 1.0;

  Walk w{*this};
  Tree_Node* L = pNode->pLeft;
  Tree_Node* R = pNode->pRight;
  Pos_Set* first = &m_pFirst[info->nNodeNum];
  Pos_Set* followLast = &m_pFollowLast[info->nNodeNum];

  // Records a conflict of kinds (k1, k2) at this node and ends the walk.
  auto conflict = [&](int k1, int k2, bool bIteration) {
    return w.Conflict(pNode, k1, k2, bIteration, nExplain, bListElements);
  };

  if (!info->bIsOp) {
    PutSet(followLast, nullptr);
    // '#', '~' and symbols that occur once never enter a set.
    bool bEntersSets = IsSymbolChar(info->cSymbol) &&
                       (m_pLetterCount == nullptr || m_pLetterCount[info->nLetter] >= 2);
    if (!bEntersSets) {
      PutSet(first, nullptr);
      return true;
    }
    PutSet(first, LeafSet(pNode));
    return true;
  }

  switch (info->cSymbol) {
    case '+': {
      if (!CheckDetermCounting(L, bInIteration, dFactor, &nReturnFlexLeft, nExplain, bListElements))
        return false;
      if (!CheckDetermCounting(R, bInIteration, dFactor, &nReturnFlexRight, nExplain,
                               bListElements))
        return false;
      *pFlexOut =
          UnionFlex(L->pInfo->bNullable, R->pInfo->bNullable, nReturnFlexLeft, nReturnFlexRight);
      Pos_Set* firstL = &m_pFirst[L->pInfo->nNodeNum];
      Pos_Set* firstR = &m_pFirst[R->pInfo->nNodeNum];
      Pos_Set* followL = &m_pFollowLast[L->pInfo->nNodeNum];
      Pos_Set* followR = &m_pFollowLast[R->pInfo->nNodeNum];
      if (bInIteration == 1) {
        if (HasCommonLetter(*followR, *firstL))
          return conflict(kKindIterFirst, kKindIterFollowLast, true);
        if (HasCommonLetter(*followL, *firstR))
          return conflict(kKindIterFollowLast, kKindIterFirst, true);
      }
      PutSet(first, TakeInfo());
      if (HasElements(*firstR) && w.LettersClash(*firstL, *firstR))
        return conflict(kKindFirst, kKindFirst, false);
      MoveSet(*first, firstL);
      MoveSet(*first, firstR);
      TidySet(first);
      PutSet(followLast, TakeInfo());
      MoveSet(*followLast, followL);
      MoveSet(*followLast, followR);
      TidySet(followLast);
      return true;
    }

    case '@': {
      bool bLeftNullable = L->pInfo->bNullable != 0;
      bool bRightNullable = R->pInfo->bNullable != 0;
      // Each operand keeps the factor only when it is nullable itself; the in-iteration value
      // goes to an operand whose sibling is nullable.
      double dFactorL = bLeftNullable ? dFactor : 1.0;
      double dFactorR = bRightNullable ? dFactor : 1.0;
      unsigned char bIterL = (bInIteration == 1 && bRightNullable) ? 1 : 0;
      unsigned char bIterR = (bInIteration == 1 && bLeftNullable) ? 1 : 0;
      if (!CheckDetermCounting(L, bIterL, dFactorL, &nReturnFlexLeft, nExplain, bListElements))
        return false;
      if (!CheckDetermCounting(R, bIterR, dFactorR, &nReturnFlexRight, nExplain, bListElements))
        return false;
      *pFlexOut = ConcatFlex(bLeftNullable, bRightNullable, nReturnFlexLeft, nReturnFlexRight);

      Pos_Set* firstL = &m_pFirst[L->pInfo->nNodeNum];
      Pos_Set* firstR = &m_pFirst[R->pInfo->nNodeNum];
      Pos_Set* followL = &m_pFollowLast[L->pInfo->nNodeNum];
      Pos_Set* followR = &m_pFollowLast[R->pInfo->nNodeNum];
      if (HasElements(*firstR) && HasElements(*followL) && w.LettersClash(*firstR, *followL))
        return conflict(kKindFollowLast, kKindFirst, false);
      if (HasElements(*firstR) && HasElements(*firstL) && bLeftNullable &&
          w.LettersClash(*firstL, *firstR))
        return conflict(kKindSkippable, kKindSkippable, false);
      if (bInIteration == 1) {
        if (!bLeftNullable && bRightNullable && HasCommonLetter(*firstR, *firstL))
          return conflict(kKindIterWrap, kKindIterWrap, true);
        if (HasCommonLetter(*followR, *firstL))
          return conflict(kKindConcatFirst, kKindConcatFollowLast, true);
      }

      // FollowLast(e1 e2): FollowLast(e2), then, when e2 is nullable, FollowLast(e1) and the
      // letters of First(e2) not present yet.
      PutSet(followLast, TakeInfo());
      MoveSet(*followLast, followR);
      if (bRightNullable) {
        MoveSet(*followLast, followL);
        Node_Info* chain = UnionSets((*followLast)->pNext, ChainOf(*firstR), 1);
        PutSet(followLast, MakeSetOrNull(chain));
      } else {
        w.Release(followL);
      }
      TidySet(followLast);

      // First(e1 e2): First(e1), then First(e2) when e1 is nullable.
      PutSet(first, TakeInfo());
      MoveSet(*first, firstL);
      if (bLeftNullable && HasElements(*firstR)) MoveSet(*first, firstR);
      if (*firstR != nullptr) w.Release(firstR);
      TidySet(first);
      return true;
    }

    case '*': {
      if (!CheckDetermCounting(L, 1, -1.0, &nReturnFlexLeft, nExplain, bListElements)) return false;
      *pFlexOut = -1.0;
      Pos_Set* firstL = &m_pFirst[L->pInfo->nNodeNum];
      Pos_Set* followL = &m_pFollowLast[L->pInfo->nNodeNum];
      Node_Info* chain = UnionSets(ChainOf(*followL), ChainOf(*firstL), 1);
      PutSet(followLast, MakeSetOrNull(chain));
      PutSet(first, TakeInfo());
      MoveSet(*first, firstL);
      w.Release(followL);
      TidySet(first);
      return true;
    }

    case '?': {
      if (!CheckDetermCounting(L, bInIteration, dFactor, &nReturnFlexLeft, nExplain, bListElements))
        return false;
      *pFlexOut = -1.0;
      Pos_Set* firstL = &m_pFirst[L->pInfo->nNodeNum];
      Pos_Set* followL = &m_pFollowLast[L->pInfo->nNodeNum];
      MoveSetUp(first, firstL);
      if (*followL != nullptr) {
        PutSet(followLast, TakeInfo());
        MoveSet(*followLast, followL);
      } else {
        PutSet(followLast, nullptr);
      }
      return true;
    }

    case '[':
    case '!': {
      // e! is tested as e[1,]. A negative upper bound is unbounded.
      double m = info->cSymbol == '!' ? 1.0 : info->dMin;
      double n = info->cSymbol == '!' ? -1.0 : info->dMax;
      bool bUnbounded = n < 0.0;
      if (!bUnbounded && n - 0.0 < 0.01) {
        // At most the empty word: no positions reach the parent, the body is not tested.
        PutSet(first, nullptr);
        PutSet(followLast, nullptr);
        return true;
      }
      if (bUnbounded) {
        // Iterates like a star.
        if (!CheckDetermCounting(L, 1, -1.0, &nReturnFlexLeft, nExplain, bListElements))
          return false;
        info->bRepeat = 1;
        *pFlexOut = -1.0;
      } else {
        unsigned char bIterBody = (n - 1.0 >= 0.01) ? 1 : bInIteration;
        if (!CheckDetermCounting(L, bIterBody, n * dFactor, &nReturnFlexLeft, nExplain,
                                 bListElements))
          return false;
        // The repeat ratio uses the counter's own incoming factor.
        double dRatio = RepeatRatio(dFactor * m);
        info->bRepeat = (n > m || FlexReachesRatio(nReturnFlexLeft, dRatio)) ? 1 : 0;
        if (m - 0.0 < 0.01 || nReturnFlexLeft == -1.0)
          *pFlexOut = -1.0;
        else
          *pFlexOut = nReturnFlexLeft * n / m;
      }
      // FollowLast(L) is taken up, not kept (nothing reads the body's slot again), then, when the
      // counter may follow itself, First(L)'s letters not in it yet.
      w.IterSetsUp(first, followLast, L, info->bRepeat != 0);
      return true;
    }

    default:
      // No other operator exists in a parsed tree.
      return true;
  }
}
