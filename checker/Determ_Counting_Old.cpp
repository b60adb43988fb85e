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

namespace {

// The steps of CheckDetermCountingOld for a union, a concatenation and a counter. Each tests the
// operands first with the contexts of the live test, compares their sets where the live test
// does, builds the node's sets, then runs the node's own in-iteration comparison (SelfFollows).
// The step lives in the walk's frame for one level and holds no sets of its own.
struct OldStep {
  RegExp_Checker& ck;
  Walk w;
  Tree_Node* node;
  unsigned char bInIteration;
  int nExplain;
  unsigned char bListElements;
  Pos_Set* first;
  Pos_Set* followLast;

  // Records a conflict of kinds (k1, k2) at this node and ends the walk.
  bool Conflict(int k1, int k2) { return w.Conflict(node, k1, k2, false, nExplain, bListElements); }

  // Run once the node's own sets are built: inside an iteration, a letter of its FollowLast in
  // its First means the part may follow itself. HasCommonLetter records the position.
  bool SelfFollows() {
    if (node->pInfo->bInIter == 1 && ck.HasCommonLetter(*followLast, *first)) {
      ck.m_pIterConflictNode = node;
      return false;
    }
    return true;
  }

  // e1+e2: either alternative may start a word, so their First sets must not share a letter.
  bool Union(double dFactor, double* pFlexOut) {
    Tree_Node* L = node->pLeft;
    Tree_Node* R = node->pRight;
    if (!TestUnionOperands(ck, &RegExp_Checker::CheckDetermCountingOld, node, bInIteration, dFactor,
                           nExplain, bListElements, pFlexOut))
      return false;
    Pos_Set firstL = ck.m_pFirst[L->pInfo->nNodeNum];
    Pos_Set firstR = ck.m_pFirst[R->pInfo->nNodeNum];
    if (HasElements(firstR) && ck.HasCommonLetter(firstL, firstR))
      return Conflict(kKindFirst, kKindFirst);
    w.UnionSetsUp(first, followLast, L, R);
    return SelfFollows();
  }

  // e1e2: what may end e1 must not meet what starts e2, and a nullable e1 lets both First sets
  // start a word, which then must not share a letter.
  bool Concat(double dFactor, double* pFlexOut) {
    Tree_Node* L = node->pLeft;
    Tree_Node* R = node->pRight;
    // The operands under the live test's contexts.
    if (!TestConcatOperands(ck, &RegExp_Checker::CheckDetermCountingOld, node, bInIteration,
                            dFactor, nExplain, bListElements, pFlexOut))
      return false;
    bool bLeftNullable = L->pInfo->bNullable != 0;
    Pos_Set firstL = ck.m_pFirst[L->pInfo->nNodeNum];
    Pos_Set firstR = ck.m_pFirst[R->pInfo->nNodeNum];
    Pos_Set followL = ck.m_pFollowLast[L->pInfo->nNodeNum];
    if (HasElements(firstR) && HasElements(followL) && ck.HasCommonLetter(firstR, followL))
      return Conflict(kKindFollowLast, kKindFirst);
    if (bLeftNullable && HasElements(firstL) && HasElements(firstR) &&
        ck.HasCommonLetter(firstL, firstR))
      return Conflict(kKindSkippable, kKindSkippable);
    w.ConcatSetsUp(first, followLast, L, R);
    return SelfFollows();
  }

  // e[m,n] and e! (tested as e[1,]): the counter rules of the live test (ApplyCounterRules),
  // then the self-iteration check. A counter with upper bound 0 has no positions and its body
  // is not tested.
  bool Counter(double dFactor, double* pFlexOut) {
    bool bRepeats = false;
    switch (ApplyCounterRules(ck, &RegExp_Checker::CheckDetermCountingOld, node, bInIteration,
                              dFactor, nExplain, bListElements, first, followLast, &bRepeats,
                              pFlexOut)) {
      case kCounterEmpty:
        return true;
      case kCounterBodyFailed:
        return false;
      case kCounterTested:
        break;
    }
    // This test only ever sets the repeat flag; a flag the parse set stays.
    if (bRepeats) node->pInfo->bRepeat = 1;
    w.IterSetsUp(first, followLast, node->pLeft, node->pInfo->bRepeat == 1);
    return SelfFollows();
  }
};

}  // namespace

bool RegExp_Checker::CheckDetermCountingOld(Tree_Node* pNode, unsigned char bInIteration,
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
    PutSet(*this, first, IsSymbolChar(info->cSymbol) ? LeafSet(*this, pNode) : nullptr);
    return true;
  }

  OldStep step{*this, Walk{*this}, pNode, bInIteration, nExplain, bListElements, first, followLast};
  switch (info->cSymbol) {
    case '+':
      return step.Union(dFactor, pFlexOut);
    case '@':
      return step.Concat(dFactor, pFlexOut);
    case '[':
    case '!':
      return step.Counter(dFactor, pFlexOut);
    default:
      // '*' and '?' are not examined.
      return true;
  }
}
