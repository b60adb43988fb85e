// Determ_Flex.cpp: the single-pass determinism test with flex values (CheckDetermFlex) and its
// parse entry (ParseAndCheckFlex), the first judge of the batch test.
//
// A second, independent decision of determinism for expressions with counters, beside
// CheckDetermCounting; the batch test runs both and shows every expression on which they
// disagree. One post-order pass computes each node's First and FollowLast sets, moving the
// children's chains up into the parent (copies only where a union with First is needed), and
// checks at each operator whether two positions with the same symbol could compete:
//
//   T1, letter clash: two sets that hold the same symbol. a+a and ab+ac fail at the union, a?a
//      and a*a at the concatenation.
//   T2, position clash, at an iteration over a body K: a symbol in FollowLast(K) that First(K)
//      holds at another position. (aa*)* fails: after the second a the first may come again;
//      (a*b?)* passes, since the positions that may follow the end of its body, a1 and b2, are
//      the body's first positions themselves.
//
// Beside the sets a flex value travels up (1.0 for a leaf, -1.0 for "unbounded") and, with the
// factor that travels down (the product of the copy counts of the enclosing counters, -1.0 below
// a star), decides whether a counter may follow itself (its repeat flag): a[2,2]a passes because
// the counter's ratio 2.0 is above its body's flex 1.0, a[2,3]a fails because n > m. A body of
// unbounded length (a negative flex) reaches every ratio but the infinite one of a counter read
// once: (b?a!)[2,2]b fails (aa is one copy or two, so the next b may start the second copy or
// end the word), (b?a!)[1,1]b passes. A counter's rules are those of every test with counters
// (Counter_Rules.h), and so is the flex of a union (UnionFlex).
//
// Iterations: '*', an unbounded counter e[m,] and '!' (one or more, e[1,]) test their body with
// the factor -1.0, set no bound on the flex (-1.0), run T2 and wrap their FollowLast around to
// their First; a bounded counter runs T2 when it reads its body twice or more. A counter with
// upper bound 0 denotes at most the empty word: the walk stops there with true, its body
// unvisited.
//
// Every FollowLast set the test leaves in a slot has had its repeated positions of a letter
// removed (DedupSetByLetter), and that removal changes nothing the second time: a set that is
// only moved up, or joined with nothing, is not walked again. A nest of iterations over a long
// FollowLast set so costs one walk per level only where the level adds positions.
//
// The test records nothing about where a clash is: the verdict is its only result. Records come
// from the checker's pool; the caller hands every set and the tree back afterwards. Cost: one
// pass, linear in the tree times the sizes of the sets joined; each T1 or T2 is one pass over the
// two sets (SetsShareLetter; T2 with bOtherPosition). The recursion is as deep as the tree; the
// program runs with the deep stack of Deep_Stack.h.

#include "checker/Checker_Internals.h"
#include "checker/Counter_Rules.h"
#include "checker/Node_Kinds.h"
#include "checker/RegExp_Checker.h"

namespace {

// Set moves and clash tests on the checker's slots.
struct FlexSets {
  RegExp_Checker& ck;

  // Appends a copy of the elements of set at the end of head.
  void AppendCopy(Pos_Set head, Pos_Set set) {
    Node_Info* chain = ck.UnionSets(ChainOf(set), nullptr, 0);
    if (chain == nullptr) return;
    Node_Info* last = chain->pTail;
    chain->pTail = nullptr;
    if (head->pNext != nullptr)
      head->pTail->pNext = chain;
    else
      head->pNext = chain;
    head->pTail = last;
  }

  // The FollowLast set of an iteration or counter over a body: the body's FollowLast, moved up
  // (nothing reads the body's slot again), then, when bWrap, a copy of the body's First;
  // repeated positions of a letter dropped. Moving keeps the records of a tree linear in its
  // size: a copy left at every level of a nest of iterations over a long FollowLast set would
  // take that set's length times the depth.
  void IterFollowLast(Pos_Set* slot, Pos_Set* bodyFollowLast, Pos_Set bodyFirst, bool bWrap) {
    PutSet(ck, slot, ck.TakeInfo());
    MoveSet(ck, *slot, bodyFollowLast);
    if (bWrap && HasElements(bodyFirst)) {
      AppendCopy(*slot, bodyFirst);
      ck.DedupSetByLetter(*slot);
    }
    TidySet(ck, slot);
  }
};

}  // namespace

bool RegExp_Checker::ParseAndCheckFlex(const char* text) {
  int nLen = BeginParse(*this, text);
  if (!nLen) return false;
  AllocParseTables(*this, nLen, 1, 0);  // colour array, no occurrence counts
  if (!BuildAndCheckTree(*this, nullptr, true)) return false;

  m_pFirst = NewSetArray(m_pFirst);
  m_pFollowLast = NewSetArray(m_pFollowLast);
  double dReturn = -1.0;
  bool bDeterm = CheckDetermFlex(m_pRoot, 1.0, &dReturn);

  FreeParseBuffers(*this);
  return bDeterm;
}

namespace {

// The steps of CheckDetermFlex for one operator node, each after its operands are tested. Each
// leaves the node's First and FollowLast sets in its slots and its flex value in *pFlexOut, and
// answers false at the first clash.
struct FlexStep {
  RegExp_Checker& ck;
  FlexSets s;
  Tree_Node* node;
  Pos_Set* first;
  Pos_Set* followLast;
  Pos_Set* firstL;
  Pos_Set* followL;

  Pos_Set* FirstOf(Tree_Node* x) { return &ck.m_pFirst[x->pInfo->nNodeNum]; }
  Pos_Set* FollowLastOf(Tree_Node* x) { return &ck.m_pFollowLast[x->pInfo->nNodeNum]; }

  // e1+e2: both First sets joined must not repeat a letter; the FollowLast sets are joined.
  bool Union(double dFactor, double* pFlexOut) {
    Tree_Node* L = node->pLeft;
    Tree_Node* R = node->pRight;
    double nReturnFlexLeft = -1.0;
    double nReturnFlexRight = -1.0;
    if (!ck.CheckDetermFlex(L, dFactor, &nReturnFlexLeft)) return false;
    if (!ck.CheckDetermFlex(R, dFactor, &nReturnFlexRight)) return false;
    *pFlexOut =
        ck.UnionFlex(L->pInfo->bNullable, R->pInfo->bNullable, nReturnFlexLeft, nReturnFlexRight);
    Pos_Set* firstR = FirstOf(R);
    Pos_Set* followR = FollowLastOf(R);

    // Neither First set holds a letter twice (each passed its own joins), so the joined set
    // repeats a letter exactly when the two share one.
    bool bClash = HasElements(*firstR) && ck.SetsShareLetter(*firstL, *firstR);
    PutSet(ck, first, ck.TakeInfo());
    MoveSet(ck, *first, firstL);
    MoveSet(ck, *first, firstR);
    if (bClash) return false;
    TidySet(ck, first);

    bool bJoined = HasElements(*followL) && HasElements(*followR);
    PutSet(ck, followLast, ck.TakeInfo());
    MoveSet(ck, *followLast, followL);
    MoveSet(ck, *followLast, followR);
    if (bJoined) ck.DedupSetByLetter(*followLast);
    TidySet(ck, followLast);
    return true;
  }

  // e1e2: what may end e1 must not meet what starts e2; a nullable e1 lets both First sets
  // start a word, and those must not share a letter either.
  bool Concat(double dFactor, double* pFlexOut) {
    Tree_Node* L = node->pLeft;
    Tree_Node* R = node->pRight;
    bool bLeftNullable = L->pInfo->bNullable != 0;
    bool bRightNullable = R->pInfo->bNullable != 0;
    double nReturnFlexLeft = -1.0;
    double nReturnFlexRight = -1.0;
    // An operand keeps the factor of the context only when it is nullable itself.
    if (!ck.CheckDetermFlex(L, bLeftNullable ? dFactor : 1.0, &nReturnFlexLeft)) return false;
    if (!ck.CheckDetermFlex(R, bRightNullable ? dFactor : 1.0, &nReturnFlexRight)) return false;
    *pFlexOut = ConcatFlex(bLeftNullable, bRightNullable, nReturnFlexLeft, nReturnFlexRight);
    Pos_Set* firstR = FirstOf(R);
    Pos_Set* followR = FollowLastOf(R);

    if (HasElements(*firstR) && HasElements(*followL) && ck.SetsShareLetter(*firstR, *followL))
      return false;

    // FollowLast(e1 e2): FollowLast(e2), then, when e2 is nullable, FollowLast(e1) and a copy
    // of First(e2). When e2 is not nullable FollowLast(e1) stays in its slot.
    PutSet(ck, followLast, ck.TakeInfo());
    MoveSet(ck, *followLast, followR);
    if (bRightNullable) {
      MoveSet(ck, *followLast, followL);
      s.AppendCopy(*followLast, *firstR);
      ck.DedupSetByLetter(*followLast);
    }
    TidySet(ck, followLast);

    // First(e1 e2): First(e1), then First(e2) when e1 is nullable. Otherwise First(e2) stays
    // in its slot.
    PutSet(ck, first, ck.TakeInfo());
    if (bLeftNullable && HasElements(*firstR)) {
      bool bClash = ck.SetsShareLetter(*firstL, *firstR);
      MoveSet(ck, *first, firstL);
      MoveSet(ck, *first, firstR);
      if (bClash) return false;
    } else {
      MoveSet(ck, *first, firstL);
    }
    TidySet(ck, first);
    return true;
  }

  // e*: the body follows itself, so its FollowLast set must not meet its First set at another
  // position.
  bool Star(double* pFlexOut) {
    if (!ck.CheckDetermFlex(node->pLeft, -1.0, pFlexOut)) return false;
    *pFlexOut = -1.0;
    if (HasElements(*firstL) && HasElements(*followL) &&
        ck.SetsShareLetter(*firstL, *followL, true))
      return false;
    s.IterFollowLast(followLast, followL, *firstL, true);
    MoveSetUp(ck, first, firstL);
    return true;
  }

  // e?: the body's sets move up unchanged.
  bool Option(double dFactor, double* pFlexOut) {
    if (!ck.CheckDetermFlex(node->pLeft, dFactor, pFlexOut)) return false;
    *pFlexOut = -1.0;
    MoveSetUp(ck, first, firstL);
    MoveSetUp(ck, followLast, followL);
    return true;
  }

  // e[m,n] and e! (e[1,]), by the counter rules of Counter_Rules.h: the counter repeats (its
  // FollowLast wraps around to its First) by CounterRepeats, and its body must be checked against
  // itself only when it iterates (may occur twice in a row).
  bool Counter(double dFactor, double* pFlexOut) {
    Node_Info* info = node->pInfo;
    Counter_Reading c = ReadCounter(info);
    if (c.bEmpty) {
      // No copy of the body: no positions, the body is not visited.
      PutSet(ck, first, nullptr);
      PutSet(ck, followLast, nullptr);
      *pFlexOut = 1.0;
      return true;
    }
    double nReturnFlexLeft = -1.0;
    if (!ck.CheckDetermFlex(node->pLeft, CounterBodyFactor(c, dFactor), &nReturnFlexLeft))
      return false;
    // The flag is set, never cleared (ComputeFlex may have set it on the same tree).
    if (CounterRepeats(c, dFactor, nReturnFlexLeft)) info->bRepeat = 1;
    *pFlexOut = CounterFlex(c, nReturnFlexLeft);
    bool bBodyRepeats = CounterIterates(c);
    if (bBodyRepeats && HasElements(*firstL) && HasElements(*followL) &&
        ck.SetsShareLetter(*firstL, *followL, true))
      return false;
    s.IterFollowLast(followLast, followL, *firstL, info->bRepeat != 0);
    MoveSetUp(ck, first, firstL);
    return true;
  }
};

}  // namespace

bool RegExp_Checker::CheckDetermFlex(Tree_Node* node, double dFactor, double* pFlexOut) {
  if (node == nullptr) return true;
  double dIgnoredFlex;
  if (pFlexOut == nullptr) pFlexOut = &dIgnoredFlex;
  // A tree from an entry that made no set arrays still gets a verdict.
  if (m_pFirst == nullptr) m_pFirst = NewSetArray(nullptr);
  if (m_pFollowLast == nullptr) m_pFollowLast = NewSetArray(nullptr);

  Node_Info* info = node->pInfo;
  Pos_Set* first = &m_pFirst[info->nNodeNum];
  Pos_Set* followLast = &m_pFollowLast[info->nNodeNum];

  if (!info->bIsOp) {
    PutSet(*this, followLast, nullptr);
    PutSet(*this, first, IsSymbolChar(info->cSymbol) ? LeafSet(*this, node) : nullptr);
    *pFlexOut = 1.0;
    return true;
  }

  Tree_Node* L = node->pLeft;
  Tree_Node* R = node->pRight;
  if (L == nullptr) return true;  // no operand: not a parsed tree
  FlexStep step{*this,
                FlexSets{*this},
                node,
                first,
                followLast,
                &m_pFirst[L->pInfo->nNodeNum],
                &m_pFollowLast[L->pInfo->nNodeNum]};
  switch (info->cSymbol) {
    case '+':
      return R == nullptr || step.Union(dFactor, pFlexOut);
    case '@':
      return R == nullptr || step.Concat(dFactor, pFlexOut);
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
