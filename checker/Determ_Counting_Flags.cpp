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
// Where its verdict parts from the live test's, the repeat flag does. Both read a counter by the
// rules of Counter_Rules.h, but ComputeFlex hands the factor of a concatenation to an operand when
// the other operand is nullable (the live test: when the operand itself is). Below a star,
// ((a[2,2])?a) gives a[2,2] the factor 1.0 here and -1.0 in the live test.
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

namespace {

// The comparisons of CheckDetermCountingFlags at a union and a concatenation, with the kind
// pairs of the live test, run once both operands are tested; each then builds the node's sets
// from its operands'. A clash is recorded at the node and answered with false; the sets stay
// where the report reads them.
struct FlagsStep {
  RegExp_Checker& ck;
  Walk w;
  Tree_Node* node;
  int nExplain;
  unsigned char bListElements;
  Pos_Set* first;
  Pos_Set* followLast;

  // Records a conflict of kinds (k1, k2) at this node and ends the walk.
  bool Conflict(int k1, int k2, bool bIteration) {
    return w.Conflict(node, k1, k2, bIteration, nExplain, bListElements);
  }

  // e1+e2: inside an iteration the end of one alternative may be followed by the start of the
  // other on the next round; either alternative may start a word, so their First sets must not
  // share a letter.
  bool Union() {
    Tree_Node* L = node->pLeft;
    Tree_Node* R = node->pRight;
    Pos_Set firstL = ck.m_pFirst[L->pInfo->nNodeNum];
    Pos_Set firstR = ck.m_pFirst[R->pInfo->nNodeNum];
    if (node->pInfo->bInIter == 1) {
      if (ck.HasCommonLetter(ck.m_pFollowLast[R->pInfo->nNodeNum], firstL))
        return Conflict(kKindIterFirst, kKindIterFollowLast, true);
      if (ck.HasCommonLetter(ck.m_pFollowLast[L->pInfo->nNodeNum], firstR))
        return Conflict(kKindIterFollowLast, kKindIterFirst, true);
    }
    if (HasElements(firstR) && ck.HasCommonLetter(firstL, firstR))
      return Conflict(kKindFirst, kKindFirst, false);
    w.UnionSetsUp(first, followLast, L, R);
    return true;
  }

  // e1e2: what may end e1 must not meet what starts e2, and a nullable e1 lets both First sets
  // start a word. Inside an iteration the next round starts with First(e1): after a nullable e2
  // it may follow the end of e1, and it may follow the end of e2.
  bool Concat() {
    Tree_Node* L = node->pLeft;
    Tree_Node* R = node->pRight;
    bool bLeftNullable = L->pInfo->bNullable != 0;
    bool bRightNullable = R->pInfo->bNullable != 0;
    Pos_Set firstL = ck.m_pFirst[L->pInfo->nNodeNum];
    Pos_Set firstR = ck.m_pFirst[R->pInfo->nNodeNum];
    Pos_Set followL = ck.m_pFollowLast[L->pInfo->nNodeNum];
    Pos_Set followR = ck.m_pFollowLast[R->pInfo->nNodeNum];
    if (HasElements(firstR) && HasElements(followL) && ck.HasCommonLetter(firstR, followL))
      return Conflict(kKindFollowLast, kKindFirst, false);
    if (bLeftNullable && HasElements(firstL) && HasElements(firstR) &&
        ck.HasCommonLetter(firstL, firstR))
      return Conflict(kKindSkippable, kKindSkippable, false);
    if (node->pInfo->bInIter == 1) {
      if (!bLeftNullable && bRightNullable && ck.HasCommonLetter(firstR, firstL))
        return Conflict(kKindIterWrap, kKindIterWrap, true);
      if (ck.HasCommonLetter(followR, firstL))
        return Conflict(kKindConcatFirst, kKindConcatFollowLast, true);
    }
    w.ConcatSetsUp(first, followLast, L, R);
    return true;
  }
};

}  // namespace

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
    PutSet(*this, first, nullptr);
    PutSet(*this, followLast, nullptr);
    return true;
  }

  Tree_Node* L = pNode->pLeft;
  Tree_Node* R = pNode->pRight;
  if (!CheckDetermCountingFlags(L, nExplain, bListElements)) return false;
  if (!CheckDetermCountingFlags(R, nExplain, bListElements)) return false;
  m_pConflictNode = nullptr;

  if (!info->bIsOp) {
    PutSet(*this, followLast, nullptr);
    PutSet(*this, first, IsSymbolChar(info->cSymbol) ? LeafSet(*this, pNode) : nullptr);
    return true;
  }

  FlagsStep step{*this, Walk{*this}, pNode, nExplain, bListElements, first, followLast};
  switch (info->cSymbol) {
    case '+':
      return step.Union();
    case '@':
      return step.Concat();

    case '*':
      step.w.IterSetsUp(first, followLast, L, true);
      return true;

    case '?':
      MoveSetUp(*this, first, &m_pFirst[L->pInfo->nNodeNum]);
      MoveSetUp(*this, followLast, &m_pFollowLast[L->pInfo->nNodeNum]);
      return true;

    case '[':
    case '!':
      // No comparison at a counter: what its repetition brings is found by the comparisons
      // inside its body, which carry the bInIter flag.
      step.w.IterSetsUp(first, followLast, L, info->bRepeat == 1);
      return true;

    default:
      // No other operator exists in a parsed tree.
      return true;
  }
}
