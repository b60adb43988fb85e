// Determ_Walk.h: what the determinism tests with counters share (CheckDetermCounting,
// CheckDetermCountingFlags, CheckDetermCountingOld): the record of a conflict, the moves that
// build a node's sets from its operands', and the contexts a counter, a union and a
// concatenation hand down. The letter clash of two sets is HasCommonLetter (Position_Sets.cpp),
// the rules of a counter are those of Counter_Rules.h.
//
// The moves take the operands' chains up into the node's slots by splicing, so each element is
// made once at its leaf; copies are made only by the unions with a First set (at an iteration, a
// repeating counter, a concatenation whose right part is nullable), and the chain they copy from
// is handed back at once. No slot keeps a copy of another's set, so the records in use stay
// within the size of the sets being built, whatever the depth of the tree.
#ifndef ZELKORA_CHECKER_DETERM_WALK_H
#define ZELKORA_CHECKER_DETERM_WALK_H

#include "checker/Checker_Internals.h"
#include "checker/Counter_Rules.h"
#include "checker/Node_Kinds.h"
#include "checker/RegExp_Checker.h"

namespace determ_walk {

// Walk state shared by the helpers below: the checker whose slots are built.
struct Walk {
  RegExp_Checker& ck;

  // Hands back a whole set and empties its slot.
  void Release(Pos_Set* slot) {
    ck.FreeSet(*slot);
    *slot = nullptr;
  }

  // Records a conflict of kinds (k1, k2) found at pNode: the explanation when nExplain is 1, then
  // the node in m_pIterConflictNode (bIteration) or m_pConflictNode. Returns false, the verdict.
  bool Conflict(Tree_Node* pNode, int k1, int k2, bool bIteration, int nExplain,
                unsigned char bListElements) {
    if (nExplain == 1) ck.BuildReason(pNode, k1, k2, bListElements);
    if (bIteration)
      ck.m_pIterConflictNode = pNode;
    else
      ck.m_pConflictNode = pNode;
    return false;
  }

  // First(e1 + e2) is First(e1) then First(e2); FollowLast likewise. The operands' slots end
  // empty.
  void UnionSetsUp(Pos_Set* first, Pos_Set* followLast, Tree_Node* L, Tree_Node* R) {
    Pos_Set* firstL = &ck.m_pFirst[L->pInfo->nNodeNum];
    Pos_Set* firstR = &ck.m_pFirst[R->pInfo->nNodeNum];
    PutSet(ck, first, ck.TakeInfo());
    MoveSet(ck, *first, firstL);
    MoveSet(ck, *first, firstR);
    TidySet(ck, first);
    PutSet(ck, followLast, ck.TakeInfo());
    MoveSet(ck, *followLast, &ck.m_pFollowLast[L->pInfo->nNodeNum]);
    MoveSet(ck, *followLast, &ck.m_pFollowLast[R->pInfo->nNodeNum]);
    TidySet(ck, followLast);
  }

  // FollowLast(e1 e2) is FollowLast(e2), followed, when e2 is nullable, by FollowLast(e1) and the
  // elements of First(e2) whose letter is not yet present; First(e1 e2) is First(e1), followed
  // by First(e2) when e1 is nullable. The operands' slots end empty.
  void ConcatSetsUp(Pos_Set* first, Pos_Set* followLast, Tree_Node* L, Tree_Node* R) {
    Pos_Set* firstL = &ck.m_pFirst[L->pInfo->nNodeNum];
    Pos_Set* firstR = &ck.m_pFirst[R->pInfo->nNodeNum];
    Pos_Set* followL = &ck.m_pFollowLast[L->pInfo->nNodeNum];
    Pos_Set* followR = &ck.m_pFollowLast[R->pInfo->nNodeNum];
    PutSet(ck, followLast, ck.TakeInfo());
    MoveSet(ck, *followLast, followR);
    if (R->pInfo->bNullable) {
      MoveSet(ck, *followLast, followL);
      Node_Info* chain = ck.UnionSets((*followLast)->pNext, ChainOf(*firstR), 1);
      PutSet(ck, followLast, MakeSetOrNull(ck, chain));
    } else {
      Release(followL);
    }
    TidySet(ck, followLast);

    PutSet(ck, first, ck.TakeInfo());
    MoveSet(ck, *first, firstL);
    if (L->pInfo->bNullable && HasElements(*firstR)) MoveSet(ck, *first, firstR);
    if (*firstR != nullptr) Release(firstR);
    TidySet(ck, first);
  }

  // The sets of an iteration or counter over the body L: First(L) moves up; FollowLast is
  // FollowLast(L) followed, when bWrap, by the elements of First(L) whose letter is not yet
  // present. The body's FollowLast is taken up, not kept, so a nest of counters over a long
  // FollowLast set holds one such set at a time.
  void IterSetsUp(Pos_Set* first, Pos_Set* followLast, Tree_Node* L, bool bWrap) {
    Pos_Set* firstL = &ck.m_pFirst[L->pInfo->nNodeNum];
    Pos_Set* followL = &ck.m_pFollowLast[L->pInfo->nNodeNum];
    if (bWrap && HasElements(*firstL)) {
      Node_Info* chain = ck.UnionSets(ChainOf(*followL), ChainOf(*firstL), 1);
      PutSet(ck, followLast, MakeSetOrNull(ck, chain));
      Release(followL);
    } else {
      MoveSetUp(ck, followLast, followL);
    }
    MoveSetUp(ck, first, firstL);
  }
};

// The body test of a counter: CheckDetermCounting or CheckDetermCountingOld on the body.
typedef bool (RegExp_Checker::*Body_Test)(Tree_Node* pNode, unsigned char bInIteration,
                                          double dFactor, double* pFlexOut, int nExplain,
                                          unsigned char bListElements);

// What the counter rules give for one counter node.
enum Counter_Outcome { kCounterEmpty, kCounterBodyFailed, kCounterTested };

// The counter rules of the tests with counters (Counter_Rules.h), for e[m,n] and e! (read as
// e[1,]): the body is tested inside an iteration when the counter iterates, else in the counter's
// own context, with the factor the counter hands down; then the counter repeats (may follow
// itself) by CounterRepeats and takes the flex value of CounterFlex. A counter with upper bound 0
// contributes nothing: its slots are emptied and its body is not tested (kCounterEmpty).
// Otherwise *pbRepeats and *pFlexOut are set, unless the body's test fails (kCounterBodyFailed).
inline Counter_Outcome ApplyCounterRules(RegExp_Checker& ck, Body_Test test, Tree_Node* node,
                                         unsigned char bInIteration, double dFactor, int nExplain,
                                         unsigned char bListElements, Pos_Set* first,
                                         Pos_Set* followLast, bool* pbRepeats, double* pFlexOut) {
  Counter_Reading c = ReadCounter(node->pInfo);
  if (c.bEmpty) {
    PutSet(ck, first, nullptr);
    PutSet(ck, followLast, nullptr);
    return kCounterEmpty;
  }
  double nReturnFlexLeft = -1.0;
  unsigned char bIterBody = CounterIterates(c) ? 1 : bInIteration;
  if (!(ck.*test)(node->pLeft, bIterBody, CounterBodyFactor(c, dFactor), &nReturnFlexLeft, nExplain,
                  bListElements))
    return kCounterBodyFailed;
  *pbRepeats = CounterRepeats(c, dFactor, nReturnFlexLeft);
  *pFlexOut = CounterFlex(c, nReturnFlexLeft);
  return kCounterTested;
}

// The operands of a concatenation under the contexts of the tests with counters: an operand keeps
// the factor only when it is nullable itself, and lies in the iteration only when its sibling is
// nullable. Tests L then R with `test` and sets *pFlexOut to the concatenation's flex value;
// false when either operand's test fails.
inline bool TestConcatOperands(RegExp_Checker& ck, Body_Test test, Tree_Node* node,
                               unsigned char bInIteration, double dFactor, int nExplain,
                               unsigned char bListElements, double* pFlexOut) {
  Tree_Node* L = node->pLeft;
  Tree_Node* R = node->pRight;
  bool bLeftNullable = L->pInfo->bNullable != 0;
  bool bRightNullable = R->pInfo->bNullable != 0;
  double dFactorL = bLeftNullable ? dFactor : 1.0;
  double dFactorR = bRightNullable ? dFactor : 1.0;
  unsigned char bIterL = (bInIteration == 1 && bRightNullable) ? 1 : 0;
  unsigned char bIterR = (bInIteration == 1 && bLeftNullable) ? 1 : 0;
  double nReturnFlexLeft = -1.0;
  double nReturnFlexRight = -1.0;
  if (!(ck.*test)(L, bIterL, dFactorL, &nReturnFlexLeft, nExplain, bListElements)) return false;
  if (!(ck.*test)(R, bIterR, dFactorR, &nReturnFlexRight, nExplain, bListElements)) return false;
  *pFlexOut = ConcatFlex(bLeftNullable, bRightNullable, nReturnFlexLeft, nReturnFlexRight);
  return true;
}

// The start of a test with counters at a node: set arrays made when the parse entry made none
// (a tree from any entry still gets a verdict), no conflict node yet, the node's in-iteration
// flag, and the flex value of a leaf (1.0) until an operator's step sets its own.
inline void StartCountingNode(RegExp_Checker& ck, Tree_Node* pNode, unsigned char bInIteration,
                              double* pFlexOut) {
  if (ck.m_pFirst == nullptr) ck.m_pFirst = ck.NewSetArray(nullptr);
  if (ck.m_pFollowLast == nullptr) ck.m_pFollowLast = ck.NewSetArray(nullptr);
  ck.m_pConflictNode = nullptr;
  pNode->pInfo->bInIter = bInIteration;
  *pFlexOut = 1.0;
}

// The operands of a union under the contexts of the tests with counters (both in the node's own
// context). Tests L then R with `test` and sets *pFlexOut to the union's flex value; false when
// either operand's test fails.
inline bool TestUnionOperands(RegExp_Checker& ck, Body_Test test, Tree_Node* node,
                              unsigned char bInIteration, double dFactor, int nExplain,
                              unsigned char bListElements, double* pFlexOut) {
  Tree_Node* L = node->pLeft;
  Tree_Node* R = node->pRight;
  double nReturnFlexLeft = -1.0;
  double nReturnFlexRight = -1.0;
  if (!(ck.*test)(L, bInIteration, dFactor, &nReturnFlexLeft, nExplain, bListElements))
    return false;
  if (!(ck.*test)(R, bInIteration, dFactor, &nReturnFlexRight, nExplain, bListElements))
    return false;
  *pFlexOut =
      ck.UnionFlex(L->pInfo->bNullable, R->pInfo->bNullable, nReturnFlexLeft, nReturnFlexRight);
  return true;
}

}  // namespace determ_walk

#endif
