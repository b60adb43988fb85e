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
#include <cstring>

#include "checker/RegExp_Checker.h"

namespace {

bool HasElements(Pos_Set set) { return set != nullptr && set->pNext != nullptr; }

Node_Info* ChainOf(Pos_Set set) { return set != nullptr ? set->pNext : nullptr; }

bool IsSymbolChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Walk state shared by the helpers below: the checker and the node being tested.
struct Walk {
  RegExp_Checker& ck;

  // Hands back a whole set and empties its slot.
  void Release(Pos_Set* slot) {
    ck.FreeSet(*slot);
    *slot = nullptr;
  }

  // Marks the letters of one set with their positions (the last element of a letter wins), then
  // finds the first element of the other set whose letter is marked. On a clash records the
  // smaller of the two positions.
  bool LettersClash(Pos_Set marked, Pos_Set scanned) {
    for (int i = 0; i < 128; ++i) ck.m_nLetterMark[i] = -1;
    for (Node_Info* e = ChainOf(marked); e != nullptr; e = e->pNext)
      if (e->nLetter >= 0 && e->nLetter < 128) ck.m_nLetterMark[e->nLetter] = e->nPos;
    for (Node_Info* e = ChainOf(scanned); e != nullptr; e = e->pNext) {
      if (e->nLetter < 0 || e->nLetter >= 128) continue;
      int markedPos = ck.m_nLetterMark[e->nLetter];
      if (markedPos != -1) {
        ck.m_nConflictPos1 = e->nPos < markedPos ? e->nPos : markedPos;
        return true;
      }
    }
    return false;
  }

  // Appends to a set copies of the elements of another whose letters it does not hold yet (the
  // first of each such letter): what UnionSets(set, from, 1) adds behind the set's own elements.
  void AppendUnseenLetters(Pos_Set set, Pos_Set from) {
    for (int i = 0; i < 128; ++i) ck.m_nLetterMark[i] = -1;
    auto seen = [&](int letter) {
      return letter >= 0 && letter < 128 && ck.m_nLetterMark[letter] == 1;
    };
    auto see = [&](int letter) {
      if (letter >= 0 && letter < 128) ck.m_nLetterMark[letter] = 1;
    };
    for (Node_Info* e = ChainOf(set); e != nullptr; e = e->pNext) see(e->nLetter);
    for (Node_Info* e = ChainOf(from); e != nullptr; e = e->pNext) {
      if (seen(e->nLetter)) continue;
      see(e->nLetter);
      Node_Info* copy = ck.TakeInfo();
      copy->nLetter = e->nLetter;
      copy->nNodeNum = e->nNodeNum;
      copy->nPos = e->nPos;
      copy->cSymbol = e->cSymbol;
      if (set->pNext != nullptr)
        set->pTail->pNext = copy;
      else
        set->pNext = copy;
      set->pTail = copy;
    }
  }
};

}  // namespace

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
    if (nExplain == 1) BuildReason(pNode, k1, k2, bListElements);
    if (bIteration)
      m_pIterConflictNode = pNode;
    else
      m_pConflictNode = pNode;
    return false;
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
      if (!CheckDetermCounting(L, bInIteration, dFactor, &nReturnFlexLeft, nExplain,
                               bListElements))
        return false;
      if (!CheckDetermCounting(R, bInIteration, dFactor, &nReturnFlexRight, nExplain,
                               bListElements))
        return false;
      *pFlexOut = nReturnFlexLeft > nReturnFlexRight ? nReturnFlexLeft : nReturnFlexRight;
      Pos_Set* firstL = &m_pFirst[L->pInfo->nNodeNum];
      Pos_Set* firstR = &m_pFirst[R->pInfo->nNodeNum];
      Pos_Set* followL = &m_pFollowLast[L->pInfo->nNodeNum];
      Pos_Set* followR = &m_pFollowLast[R->pInfo->nNodeNum];
      if (bInIteration == 1) {
        if (HasCommonLetter(*followR, *firstL)) return conflict(10, 11, true);
        if (HasCommonLetter(*followL, *firstR)) return conflict(11, 10, true);
      }
      PutSet(first, TakeInfo());
      if (HasElements(*firstR) && w.LettersClash(*firstL, *firstR)) return conflict(0, 0, false);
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
        return conflict(1, 0, false);
      if (HasElements(*firstR) && HasElements(*firstL) && bLeftNullable &&
          w.LettersClash(*firstL, *firstR))
        return conflict(2, 2, false);
      if (bInIteration == 1) {
        if (!bLeftNullable && bRightNullable && HasCommonLetter(*firstR, *firstL))
          return conflict(4, 4, true);
        if (HasCommonLetter(*followR, *firstL)) return conflict(20, 21, true);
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
      if (!CheckDetermCounting(L, 1, -1.0, &nReturnFlexLeft, nExplain, bListElements))
        return false;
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
      if (!CheckDetermCounting(L, bInIteration, dFactor, &nReturnFlexLeft, nExplain,
                               bListElements))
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
        info->bRepeat =
            (n > m || nReturnFlexLeft >= dRatio || nReturnFlexLeft == -1.0) ? 1 : 0;
        if (m - 0.0 < 0.01 || nReturnFlexLeft == -1.0)
          *pFlexOut = -1.0;
        else
          *pFlexOut = nReturnFlexLeft * n / m;
      }
      Pos_Set* firstL = &m_pFirst[L->pInfo->nNodeNum];
      Pos_Set* followL = &m_pFollowLast[L->pInfo->nNodeNum];
      // FollowLast(L) moves up (nothing reads the body's slot again), then, when the counter may
      // follow itself, First(L)'s letters not in it yet.
      PutSet(followLast, TakeInfo());
      MoveSet(*followLast, followL);
      if (info->bRepeat && HasElements(*firstL)) w.AppendUnseenLetters(*followLast, *firstL);
      TidySet(followLast);
      MoveSetUp(first, firstL);
      return true;
    }

    default:
      // No other operator exists in a parsed tree.
      return true;
  }
}
