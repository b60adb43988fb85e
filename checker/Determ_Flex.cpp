// Determ_Flex.cpp: the single-pass determinism test with flex values (CheckDetermFlex) and its
// parse entry (ParseAndCheckFlex), the first judge of the batch test.
//
// A second, independent decision of determinism for expressions with counters, beside
// CheckDetermCounting; the batch test runs both and shows every expression on which they
// disagree. One post-order pass computes each node's First and FollowLast sets, moving the
// children's chains up into the parent (copies only where a union with First is needed), and
// checks at each operator whether two positions with the same symbol could compete:
//
//   T1, letter clash: two sets (or one joined chain) that hold the same symbol. a+a and ab+ac
//      fail at the union, a?a and a*a at the concatenation.
//   T2, position clash, at an iteration over a body K: a symbol in FollowLast(K) that First(K)
//      holds at another position. (aa*)* fails: after the second a the first may come again;
//      (a*b?)* passes, since the positions that may follow the end of its body, a1 and b2, are
//      the body's first positions themselves.
//
// Beside the sets a flex value travels up (1.0 for a leaf, -1.0 for "unbounded") and, with the
// factor that travels down (the product of the upper bounds of the enclosing counters, -1.0 below
// a star), decides whether a counter may follow itself (its repeat flag): a[2,2]a passes because
// the counter's ratio 2.0 is above its body's flex 1.0, a[2,3]a fails because n > m. A body of
// unbounded length (a negative flex) reaches every ratio but the infinite one of a counter read
// once: (b?a!)[2,2]b fails (aa is one copy or two, so the next b may start the second copy or
// end the word), (b?a!)[1,1]b passes. The repeat rule and the flex of a union are the ones
// CheckDetermCounting uses (RepeatRatio, FlexReachesRatio, UnionFlex).
//
// Iterations: '*', an unbounded counter e[m,] and '!' (one or more, e[1,]) test their body with
// the factor -1.0, set no bound on the flex (-1.0), run T2 and wrap their FollowLast around to
// their First; a bounded counter runs T2 when its upper bound is above 1. A counter with upper
// bound 0 denotes at most the empty word: the walk stops there with true, its body unvisited.
//
// Every FollowLast set the test leaves in a slot has had its repeated positions of a letter
// removed (DedupSetByLetter), and that removal changes nothing the second time: a set that is
// only moved up, or joined with nothing, is not walked again. A nest of iterations over a long
// FollowLast set so costs one walk per level only where the level adds positions.
//
// The test records nothing about where a clash is: the verdict is its only result. Records come
// from the checker's pool; the caller hands every set and the tree back afterwards. Cost: one
// pass, linear in the tree times the sizes of the sets joined; each T1 or T2 clears or fills the
// 128-entry table once. The recursion is as deep as the tree; the program runs with the deep
// stack of Deep_Stack.h.

#include "checker/Checker_Internals.h"
#include "checker/Node_Kinds.h"
#include "checker/RegExp_Checker.h"

namespace {

// Set moves and clash tests on the checker's slots.
struct FlexSets {
  RegExp_Checker& ck;

  // T1 on one joined chain: true when a letter occurs twice.
  bool LetterRepeats(Pos_Set set) {
    for (int i = 0; i < 128; ++i) ck.m_nLetterMark[i] = 0;
    for (Node_Info* e = ChainOf(set); e != nullptr; e = e->pNext) {
      if (!InLetterTable(e->nLetter)) continue;
      if (ck.m_nLetterMark[e->nLetter] != 0) return true;
      ck.m_nLetterMark[e->nLetter] = 1;
    }
    return false;
  }

  // T1 on two sets: true when an element of scanned has a letter of marked.
  bool LettersClash(Pos_Set marked, Pos_Set scanned) {
    for (int i = 0; i < 128; ++i) ck.m_nLetterMark[i] = 0;
    for (Node_Info* e = ChainOf(marked); e != nullptr; e = e->pNext)
      if (InLetterTable(e->nLetter)) ck.m_nLetterMark[e->nLetter] = 1;
    for (Node_Info* e = ChainOf(scanned); e != nullptr; e = e->pNext)
      if (InLetterTable(e->nLetter) && ck.m_nLetterMark[e->nLetter] != 0) return true;
    return false;
  }

  // T2 for an iteration over a body: true when FollowLast(body) holds a letter that First(body)
  // holds at another position (the later element of a letter in First counts).
  bool PositionsClash(Pos_Set first, Pos_Set followLast) {
    for (int i = 0; i < 128; ++i) ck.m_nLetterMark[i] = -1;
    for (Node_Info* e = ChainOf(first); e != nullptr; e = e->pNext)
      if (InLetterTable(e->nLetter)) ck.m_nLetterMark[e->nLetter] = e->nPos;
    for (Node_Info* e = ChainOf(followLast); e != nullptr; e = e->pNext) {
      if (!InLetterTable(e->nLetter)) continue;
      int nMarked = ck.m_nLetterMark[e->nLetter];
      if (nMarked != -1 && nMarked != e->nPos) return true;
    }
    return false;
  }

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

    bool bRightHasFirst = HasElements(*firstR);
    PutSet(ck, first, ck.TakeInfo());
    MoveSet(ck, *first, firstL);
    MoveSet(ck, *first, firstR);
    if (bRightHasFirst && s.LetterRepeats(*first)) return false;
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

    if (HasElements(*firstR) && HasElements(*followL) && s.LettersClash(*firstR, *followL))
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
    MoveSet(ck, *first, firstL);
    if (bLeftNullable && HasElements(*firstR)) {
      MoveSet(ck, *first, firstR);
      if (s.LetterRepeats(*first)) return false;
    }
    TidySet(ck, first);
    return true;
  }

  // e*: the body follows itself, so its FollowLast set must not meet its First set at another
  // position.
  bool Star(double* pFlexOut) {
    if (!ck.CheckDetermFlex(node->pLeft, -1.0, pFlexOut)) return false;
    *pFlexOut = -1.0;
    if (HasElements(*firstL) && HasElements(*followL) && s.PositionsClash(*firstL, *followL))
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

  // e[m,n] and e! (e[1,]): an unbounded counter iterates like a star; a bounded one repeats when
  // n > m or when its body's flex value reaches the repeat ratio of the context, and its body
  // must be checked against itself only when it can occur twice in a row.
  bool Counter(double dFactor, double* pFlexOut) {
    Node_Info* info = node->pInfo;
    // e! is e[1,]; a negative upper bound is unbounded.
    bool bUnbounded = info->cSymbol == '!' || info->dMax < 0.0;
    double m = info->dMin;
    double n = info->dMax;
    if (!bUnbounded && n - 0.0 < 0.01) {
      // At most the empty word: no positions, the body is not visited.
      PutSet(ck, first, nullptr);
      PutSet(ck, followLast, nullptr);
      *pFlexOut = 1.0;
      return true;
    }
    double nReturnFlexLeft = -1.0;
    bool bBodyRepeats;
    if (bUnbounded) {
      if (!ck.CheckDetermFlex(node->pLeft, -1.0, &nReturnFlexLeft)) return false;
      info->bRepeat = 1;
      *pFlexOut = -1.0;
      bBodyRepeats = true;
    } else {
      if (!ck.CheckDetermFlex(node->pLeft, n * dFactor, &nReturnFlexLeft)) return false;
      double dRatio = ck.RepeatRatio(dFactor * m);
      if (n > m || ck.FlexReachesRatio(nReturnFlexLeft, dRatio)) info->bRepeat = 1;
      *pFlexOut = (m - 0.0 < 0.01) ? -1.0 : nReturnFlexLeft * n * 1.0 / m;
      bBodyRepeats = n - 1.0 > 0.01;  // the body can occur twice in a row
    }
    if (bBodyRepeats && HasElements(*firstL) && HasElements(*followL) &&
        s.PositionsClash(*firstL, *followL))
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
