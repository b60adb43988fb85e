// Determ_Counting_Old.cpp: the older determinism test with counters (CheckDetermCountingOld). No
// operation of the program calls it.
//
// It has the parameters, the factor, the flex value and the counter rules of CheckDetermCounting
// (Determ_Counting.cpp) and makes the same comparisons at unions and concatenations, (0,0), (1,0)
// and (2,2), but differs in two ways:
//
//   - it examines only symbols, '#', '~', unions, concatenations and counters ('!' is the counter
//     [1,]). A star or an option answers true at once with its body unvisited, its slots as they
//     were and the flex value 1.0, so its parent sees no position of it: (a+a)*, a*a and a?a pass;
//   - in place of the live test's in-iteration kind pairs, each union, concatenation and counter
//     that lies inside an iteration compares its own FollowLast set with its own First set, and a
//     shared letter makes it the iteration-conflict node (no kind pair, no explanation). That
//     covers the live test's pairs and further refuses a part that may follow itself through a
//     counter inside it, even at one and the same position: a[1,2][2,2] fails at the inner
//     counter, whose FollowLast and First both hold position 1.
//
// A counter with upper bound 0 stands for at most the empty word: true at once, its body not
// tested, no position for its parent, flex 1.0, as in the live test. An unbounded counter
// iterates like a star in the live test: its body is tested inside an iteration with the factor
// -1.0, it repeats and its flex value is -1.0. A bounded counter's repeat flag is only ever set.
//
// Every symbol enters First, also one that occurs once; that changes no verdict. The sets are
// built by the moves of Determ_Walk.h. The recursion is as deep as the tree; the program runs with
// the deep stack of Deep_Stack.h.
#include "checker/Determ_Walk.h"
#include "checker/Node_Kinds.h"
#include "checker/RegExp_Checker.h"

using namespace determ_walk;

bool RegExp_Checker::CheckDetermCountingOld(Tree_Node* pNode, unsigned char bInIteration,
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

  auto conflict = [&](int k1, int k2) {
    return w.Conflict(pNode, k1, k2, false, nExplain, bListElements);
  };
  // Made once the node's own sets are built: inside an iteration, a letter of its FollowLast in
  // its First means the part may follow itself. HasCommonLetter records the position.
  auto selfIteration = [&]() {
    if (info->bInIter == 1 && HasCommonLetter(*followLast, *first)) {
      m_pIterConflictNode = pNode;
      return false;
    }
    return true;
  };

  if (!info->bIsOp) {
    PutSet(followLast, nullptr);
    PutSet(first, IsSymbolChar(info->cSymbol) ? LeafSet(pNode) : nullptr);
    return true;
  }

  switch (info->cSymbol) {
    case '+': {
      if (!CheckDetermCountingOld(L, bInIteration, dFactor, &nReturnFlexLeft, nExplain,
                                  bListElements))
        return false;
      if (!CheckDetermCountingOld(R, bInIteration, dFactor, &nReturnFlexRight, nExplain,
                                  bListElements))
        return false;
      *pFlexOut =
          UnionFlex(L->pInfo->bNullable, R->pInfo->bNullable, nReturnFlexLeft, nReturnFlexRight);
      Pos_Set firstL = m_pFirst[L->pInfo->nNodeNum];
      Pos_Set firstR = m_pFirst[R->pInfo->nNodeNum];
      if (HasElements(firstR) && w.LettersClash(firstL, firstR))
        return conflict(kKindFirst, kKindFirst);
      w.UnionSetsUp(first, followLast, L, R);
      return selfIteration();
    }

    case '@': {
      // The contexts of the live test: an operand keeps the factor when it is nullable itself,
      // and lies in the iteration when its sibling is nullable.
      bool bLeftNullable = L->pInfo->bNullable != 0;
      bool bRightNullable = R->pInfo->bNullable != 0;
      double dFactorL = bLeftNullable ? dFactor : 1.0;
      double dFactorR = bRightNullable ? dFactor : 1.0;
      unsigned char bIterL = (bInIteration == 1 && bRightNullable) ? 1 : 0;
      unsigned char bIterR = (bInIteration == 1 && bLeftNullable) ? 1 : 0;
      if (!CheckDetermCountingOld(L, bIterL, dFactorL, &nReturnFlexLeft, nExplain, bListElements))
        return false;
      if (!CheckDetermCountingOld(R, bIterR, dFactorR, &nReturnFlexRight, nExplain, bListElements))
        return false;
      *pFlexOut = ConcatFlex(bLeftNullable, bRightNullable, nReturnFlexLeft, nReturnFlexRight);
      Pos_Set firstL = m_pFirst[L->pInfo->nNodeNum];
      Pos_Set firstR = m_pFirst[R->pInfo->nNodeNum];
      Pos_Set followL = m_pFollowLast[L->pInfo->nNodeNum];
      if (HasElements(firstR) && HasElements(followL) && w.LettersClash(firstR, followL))
        return conflict(kKindFollowLast, kKindFirst);
      if (bLeftNullable && HasElements(firstL) && HasElements(firstR) &&
          w.LettersClash(firstL, firstR))
        return conflict(kKindSkippable, kKindSkippable);
      w.ConcatSetsUp(first, followLast, L, R);
      return selfIteration();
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
        if (!CheckDetermCountingOld(L, 1, -1.0, &nReturnFlexLeft, nExplain, bListElements))
          return false;
        info->bRepeat = 1;
        *pFlexOut = -1.0;
      } else {
        unsigned char bIterBody = (n - 1.0 >= 0.01) ? 1 : bInIteration;
        if (!CheckDetermCountingOld(L, bIterBody, n * dFactor, &nReturnFlexLeft, nExplain,
                                    bListElements))
          return false;
        // The repeat ratio uses the counter's own incoming factor.
        if (n > m || FlexReachesRatio(nReturnFlexLeft, RepeatRatio(dFactor * m))) info->bRepeat = 1;
        if (m - 0.0 < 0.01 || nReturnFlexLeft == -1.0)
          *pFlexOut = -1.0;
        else
          *pFlexOut = nReturnFlexLeft * n / m;
      }
      w.IterSetsUp(first, followLast, L, info->bRepeat == 1);
      return selfIteration();
    }

    default:
      // '*' and '?' are not examined.
      return true;
  }
}
