// Determ_Counting.cpp: the determinism test with counters (CheckDetermCounting).
//
// One recursive post-order walk over the syntax tree, in the spirit of Brüggemann-Klein and
// Wood's characterisation of deterministic (one-unambiguous) expressions, extended to counters:
//
//   - two context values travel down: whether the node lies inside an iteration, and a factor
//     (1.0 at the root, -1.0 below a star or an unbounded counter, multiplied by the copies a
//     counter reads at most below it, 1.0 again for an operand of a concatenation that is not
//     nullable);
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
// so the counter cannot follow itself and its FollowLast set stays empty. The rules of a counter
// are those of Counter_Rules.h, which every test with counters shares: (a+b[2,3])[3,2]a reads
// three copies, its body's flex 1.5 reaches their ratio 1.5, and it fails at the last a.
//
// A symbol that occurs once in the whole expression can never clash: it never enters a set.
// The first clash ends the walk; every level returns false at once and the sets built so far stay
// in the slots (the report reads the compared ones). The recursion is as deep as the tree; the
// program runs with the deep stack of Deep_Stack.h.
#include "checker/Determ_Walk.h"
#include "checker/RegExp_Checker.h"

using namespace determ_walk;

namespace {

// The steps of CheckDetermCounting for one operator node, one per operator. Each tests the
// node's operands first (the walk's recursion, with the context values the operator hands
// down), then compares their sets where the operator lets two positions with one letter compete,
// and leaves the node's First and FollowLast sets in its slots and its flex value in *pFlexOut.
// A clash is recorded at the node and answered with false at once; the sets built so far stay
// in the slots, where the report reads the compared ones. The step lives in the walk's frame
// for one level: it holds only references and the context, no sets of its own.
struct CountingStep {
  RegExp_Checker& ck;
  Walk w;
  Tree_Node* node;
  unsigned char bInIteration;
  int nExplain;
  unsigned char bListElements;
  Pos_Set* first;
  Pos_Set* followLast;

  Pos_Set* FirstOf(Tree_Node* x) { return &ck.m_pFirst[x->pInfo->nNodeNum]; }
  Pos_Set* FollowLastOf(Tree_Node* x) { return &ck.m_pFollowLast[x->pInfo->nNodeNum]; }

  // Records a conflict of kinds (k1, k2) at this node and ends the walk.
  bool Conflict(int k1, int k2, bool bIteration) {
    return w.Conflict(node, k1, k2, bIteration, nExplain, bListElements);
  }

  // e1+e2: either alternative may start a word, so First(e1) and First(e2) must not share a
  // letter. Inside an iteration the end of one alternative may be followed, on the next round,
  // by the start of the other: FollowLast of each must not meet First of the other either. The
  // sets of both operands move up, joined.
  bool Union(double dFactor, double* pFlexOut) {
    Tree_Node* L = node->pLeft;
    Tree_Node* R = node->pRight;
    if (!TestUnionOperands(ck, &RegExp_Checker::CheckDetermCounting, node, bInIteration, dFactor,
                           nExplain, bListElements, pFlexOut))
      return false;
    Pos_Set* firstL = FirstOf(L);
    Pos_Set* firstR = FirstOf(R);
    Pos_Set* followL = FollowLastOf(L);
    Pos_Set* followR = FollowLastOf(R);
    if (bInIteration == 1) {
      if (ck.HasCommonLetter(*followR, *firstL))
        return Conflict(kKindIterFirst, kKindIterFollowLast, true);
      if (ck.HasCommonLetter(*followL, *firstR))
        return Conflict(kKindIterFollowLast, kKindIterFirst, true);
    }
    // The node's First slot is taken before the comparison: a clash leaves it empty, the
    // operands' sets where the report reads them.
    PutSet(ck, first, ck.TakeInfo());
    if (HasElements(*firstR) && ck.HasCommonLetter(*firstL, *firstR))
      return Conflict(kKindFirst, kKindFirst, false);
    w.UnionSetsUp(first, followLast, L, R);
    return true;
  }

  // e1e2: what may end e1 must not meet what starts e2 (FollowLast(e1) against First(e2)), and
  // a nullable e1 lets both First sets start a word, which then must not share a letter. Inside
  // an iteration the next round starts with First(e1): after a nullable e2 it may follow the end
  // of e1 (against First(e2)), and it may follow the end of e2 (against FollowLast(e2)).
  bool Concat(double dFactor, double* pFlexOut) {
    Tree_Node* L = node->pLeft;
    Tree_Node* R = node->pRight;
    if (!TestConcatOperands(ck, &RegExp_Checker::CheckDetermCounting, node, bInIteration, dFactor,
                            nExplain, bListElements, pFlexOut))
      return false;
    bool bLeftNullable = L->pInfo->bNullable != 0;
    bool bRightNullable = R->pInfo->bNullable != 0;

    Pos_Set* firstL = FirstOf(L);
    Pos_Set* firstR = FirstOf(R);
    Pos_Set* followL = FollowLastOf(L);
    Pos_Set* followR = FollowLastOf(R);
    if (HasElements(*firstR) && HasElements(*followL) && ck.HasCommonLetter(*firstR, *followL))
      return Conflict(kKindFollowLast, kKindFirst, false);
    if (HasElements(*firstR) && HasElements(*firstL) && bLeftNullable &&
        ck.HasCommonLetter(*firstL, *firstR))
      return Conflict(kKindSkippable, kKindSkippable, false);
    if (bInIteration == 1) {
      if (!bLeftNullable && bRightNullable && ck.HasCommonLetter(*firstR, *firstL))
        return Conflict(kKindIterWrap, kKindIterWrap, true);
      if (ck.HasCommonLetter(*followR, *firstL))
        return Conflict(kKindConcatFirst, kKindConcatFollowLast, true);
    }
    w.ConcatSetsUp(first, followLast, L, R);
    return true;
  }

  // e*: the body is tested as inside an iteration, with no bound on its repetitions (factor
  // -1.0); the iteration's own clashes are found there, at the body's unions and
  // concatenations. FollowLast(e*) is FollowLast(e) with First(e)'s letters not in it yet, since
  // the body may start again after it ends.
  bool Star(double* pFlexOut) {
    Tree_Node* L = node->pLeft;
    double nReturnFlexLeft = -1.0;
    if (!ck.CheckDetermCounting(L, 1, -1.0, &nReturnFlexLeft, nExplain, bListElements))
      return false;
    *pFlexOut = -1.0;
    Pos_Set* firstL = FirstOf(L);
    Pos_Set* followL = FollowLastOf(L);
    Node_Info* chain = ck.UnionSets(ChainOf(*followL), ChainOf(*firstL), 1);
    PutSet(ck, followLast, MakeSetOrNull(ck, chain));
    PutSet(ck, first, ck.TakeInfo());
    MoveSet(ck, *first, firstL);
    w.Release(followL);
    TidySet(ck, first);
    return true;
  }

  // e?: adds no order between positions, so nothing is compared; the body's sets move up.
  bool Option(double dFactor, double* pFlexOut) {
    Tree_Node* L = node->pLeft;
    double nReturnFlexLeft = -1.0;
    if (!ck.CheckDetermCounting(L, bInIteration, dFactor, &nReturnFlexLeft, nExplain,
                                bListElements))
      return false;
    *pFlexOut = -1.0;
    Pos_Set* firstL = FirstOf(L);
    Pos_Set* followL = FollowLastOf(L);
    MoveSetUp(ck, first, firstL);
    if (*followL != nullptr) {
      PutSet(ck, followLast, ck.TakeInfo());
      MoveSet(ck, *followLast, followL);
    } else {
      PutSet(ck, followLast, nullptr);
    }
    return true;
  }

  // e[m,n] and e! (tested as e[1,]): the counter rules (ApplyCounterRules) decide whether the
  // counter may follow itself (its repeat flag); only then does its FollowLast take First(e)'s
  // letters. A counter with upper bound 0 has no positions and its body is not tested.
  bool Counter(double dFactor, double* pFlexOut) {
    bool bRepeats = false;
    switch (ApplyCounterRules(ck, &RegExp_Checker::CheckDetermCounting, node, bInIteration, dFactor,
                              nExplain, bListElements, first, followLast, &bRepeats, pFlexOut)) {
      case kCounterEmpty:
        return true;
      case kCounterBodyFailed:
        return false;
      case kCounterTested:
        break;
    }
    node->pInfo->bRepeat = bRepeats ? 1 : 0;
    // FollowLast(L) is taken up, not kept (nothing reads the body's slot again), then, when the
    // counter may follow itself, First(L)'s letters not in it yet.
    w.IterSetsUp(first, followLast, node->pLeft, bRepeats);
    return true;
  }
};

}  // namespace

bool RegExp_Checker::CheckDetermCounting(Tree_Node* pNode, unsigned char bInIteration,
                                         double dFactor, double* pFlexOut, int nExplain,
                                         unsigned char bListElements) {
  if (pNode == nullptr) return true;
  double dIgnoredFlex;
  if (pFlexOut == nullptr) pFlexOut = &dIgnoredFlex;
  StartCountingNode(*this, pNode, bInIteration, pFlexOut);
  Node_Info* info = pNode->pInfo;
  Pos_Set* first = &m_pFirst[info->nNodeNum];
  Pos_Set* followLast = &m_pFollowLast[info->nNodeNum];

  if (!info->bIsOp) {
    PutSet(*this, followLast, nullptr);
    // '#', '~' and symbols that occur once never enter a set.
    bool bEntersSets = IsSymbolChar(info->cSymbol) &&
                       (m_pLetterCount == nullptr || m_pLetterCount[info->nLetter] >= 2);
    PutSet(*this, first, bEntersSets ? LeafSet(*this, pNode) : nullptr);
    return true;
  }

  CountingStep step{*this,    Walk{*this},   pNode, bInIteration,
                    nExplain, bListElements, first, followLast};
  switch (info->cSymbol) {
    case '+':
      return step.Union(dFactor, pFlexOut);
    case '@':
      return step.Concat(dFactor, pFlexOut);
    case '*':
      return step.Star(pFlexOut);
    case '?':
      return step.Option(dFactor, pFlexOut);
    case '[':
    case '!':
      return step.Counter(dFactor, pFlexOut);
    default:
      // No other operator exists in a parsed tree.
      return true;
  }
}
