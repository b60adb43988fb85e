// Determ_NoCounting.cpp: two determinism tests that build their own First and FollowLast sets
// and decide a star by an iteration-safe flag or by one of four star rules
// (CheckDetermNoCounting, CheckDetermStarMode).
//
// Alternatives to CheckDetermFollowLast that no window calls. One post-order walk tests both
// operands of every node first, then builds the node's First and FollowLast sets from theirs,
// moving the operands' chains up, and compares by letter as the live tests do:
//
//   - union e1+e2: the joined First set must not hold a letter twice: (a+a)? fails;
//   - concatenation e1e2: FollowLast(e1) must not meet First(e2) (a*a fails), and, when e1 is
//     nullable, First(e1) must not meet First(e2) (a?a fails);
//   - star e*: CheckDetermNoCounting refuses a body that has a FollowLast set and is not
//     iteration-safe; CheckDetermStarMode applies the rule of its mode:
//       0  a letter shared by FollowLast(e) and First(e): (a*)* fails, (ab)* passes;
//       1  the iteration-safe flag of e: (a?)*b fails, (a*)* passes;
//       2  a letter that FollowLast(e) holds at another position than First(e): (aa*)* fails,
//          (a*)* passes;
//       3  where the two sets share a letter, the star's own printed text goes to the
//          Glushkov transition-table test on the second checker.
//
// The iteration-safe flag (one byte per node in m_pVerified) is 1 for a leaf, '#' and '~'; for a
// union when both operands carry 1 and neither operand's FollowLast meets the other's First; for
// a concatenation, in CheckDetermNoCounting, when both operands carry 1, FollowLast(e2) does not
// meet First(e1) and, when only e2 is nullable, First(e2) does not meet First(e1) either, and in
// mode 1 by the nullability of the operands; for a star, its body's flag. In modes 0, 2 and 3
// only leaves, '#', '~' and stars over such bodies carry 1.
//
// What they decide exactly, and what not:
//   - '?', '!' and counters are tested below (their operands' walks must pass) but keep the sets
//     the parse gave them ('!' as the counter [1,], an unbounded counter wrapping its FollowLast
//     around like a star, a counter with upper bound 0 with no positions and no test of its
//     body, as in the live tests), and they are never iteration-safe: a star directly over one
//     fails in mode 1 ((a?)*b), and in CheckDetermNoCounting once its FollowLast set is not
//     empty ((a!)*), though both are deterministic. Nothing else is compared at them, so a clash
//     that only their repetition brings goes unseen: (aa?)[2,3] and (aa?)! pass.
//   - CheckDetermNoCounting: the flag of a concatenation needs both operands' flags whatever
//     their nullability, so (ba?)*, (b(a+c)?)* and (c(a+b(ab)*))* fail though deterministic.
//     On expressions of symbols, '~', '+', concatenation and '*' it, like mode 1, never judges a
//     non-deterministic expression deterministic.
//   - Mode 0 refuses every star over a body whose end may be followed by its own start, like
//     CheckDetermSimple: (a*)* fails. Mode 2 is Brüggemann-Klein and Wood's condition on the
//     body's sets and decides expressions of symbols, '~', '+', concatenation and '*' exactly.
//   - Mode 3 is as exact as the transition-table test on the star's text, exact on the same
//     expressions; a text that test refuses (one that is too long to parse again once printed,
//     like a symbol under 50000 stars, whose printed form grows by three characters a star)
//     counts as a conflict.
//   - A part that no word passes through ('#') still clashes in every mode.
//
// Sets. A node's sets replace the ones the parse left in its slots (those go back to the pool).
// The FollowLast set of a star is its body's, moved up, followed by copies of the body's first
// positions that it does not already hold (a position is never listed twice, else a symbol under
// k stars would carry k copies and the deepest nest of stars quadratically many records); a star
// over a star adds nothing. Mode 2 joins with letters not seen before and then removes repeated
// positions of a letter (DedupSetByLetter). CheckDetermStarMode hands back the sets its parent
// does not take up; CheckDetermNoCounting leaves them in the operands' slots.
//
// After false the walk stops at once: nothing is cleaned up, the caller frees sets and tree.
// CheckDetermNoCounting records nothing about the conflict; CheckDetermStarMode leaves the node
// where it was found in m_pConflictNode. m_nConflictPos1 holds what HasCommonLetter last wrote.
// The recursion is as deep as the tree; the program runs with the deep stack of Deep_Stack.h.
#include <cstdlib>
#include <unordered_map>

#include "checker/Checker_Internals.h"
#include "checker/Counter_Rules.h"
#include "checker/Node_Kinds.h"
#include "checker/RegExp_Checker.h"

namespace {

// The mode value of CheckDetermNoCounting: its own star rule and flags.
constexpr int kNoCountingRule = -1;

class NoCountingWalk {
 public:
  NoCountingWalk(RegExp_Checker& ck, int nMode) : m_ck(ck), m_nMode(nMode) {
    // A tree from an entry that made no set arrays still gets a verdict.
    if (m_ck.m_pFirst == nullptr) m_ck.m_pFirst = m_ck.NewSetArray(nullptr);
    if (m_ck.m_pFollowLast == nullptr) m_ck.m_pFollowLast = m_ck.NewSetArray(nullptr);
    int nSlots = (m_ck.m_nNextNodeNum > m_ck.m_nNodes ? m_ck.m_nNextNodeNum : m_ck.m_nNodes) + 2;
    EnsureVerified(m_ck, nSlots);
  }

  bool Test(Tree_Node* node);

 private:
  bool StarMode() const { return m_nMode != kNoCountingRule; }
  // Whether this walk computes the flags of unions and concatenations.
  bool ComputesFlags() const { return m_nMode == kNoCountingRule || m_nMode == 1; }
  // Mode 2 joins with letters not seen before and dedups FollowLast by letter.
  bool ByPosition() const { return m_nMode == 2; }

  bool Union(Tree_Node* node, Tree_Node* L, Tree_Node* R);
  bool Concat(Tree_Node* node, Tree_Node* L, Tree_Node* R);
  bool Star(Tree_Node* node, Tree_Node* body);
  bool StarRule(Tree_Node* node, Tree_Node* body);
  bool StarText(Tree_Node* node, Tree_Node* body);

  // A false found at this node.
  bool Conflict(Tree_Node* node) {
    if (StarMode()) m_ck.m_pConflictNode = node;
    return false;
  }

  // ---- the node's slots ----
  Pos_Set First(Tree_Node* node) const { return GetSlot(m_ck, m_ck.m_pFirst, node); }
  Pos_Set FollowLast(Tree_Node* node) const { return GetSlot(m_ck, m_ck.m_pFollowLast, node); }
  // Takes the set out of a slot (the slot becomes empty).
  Pos_Set Take(Pos_Set* slots, Tree_Node* node) {
    int n = node->pInfo->nNodeNum;
    if (n < 0 || n >= m_ck.m_nSetSlots) return nullptr;
    Pos_Set set = slots[n];
    slots[n] = nullptr;
    return set;
  }
  // Stores a set (or none) in a slot; what the slot held goes back to the pool.
  void Store(Pos_Set* slots, Tree_Node* node, Pos_Set set) {
    int n = node->pInfo->nNodeNum;
    if (n >= 0 && n < m_ck.m_nSetSlots)
      PutSet(m_ck, &slots[n], set);
    else
      m_ck.FreeSet(set);
  }
  // A set the parent does not take up: handed back by CheckDetermStarMode, left in the operand's
  // slot by CheckDetermNoCounting.
  void Drop(Pos_Set* slots, Tree_Node* node) {
    if (StarMode()) m_ck.FreeSet(Take(slots, node));
  }
  // a followed by the elements of b (moved); null when neither has elements.
  Pos_Set Join(Pos_Set a, Pos_Set b) {
    Pos_Set head = a != nullptr ? a : m_ck.TakeInfo();
    MoveSet(m_ck, head, &b);
    TidySet(m_ck, &head);
    return head;
  }
  // Appends copies of the elements of from to head (a set or null): the union of UnionSets
  // (bSkipLetters) and UnionIterSets (bSkipPositions), written behind the chain in place so that
  // a long FollowLast set is not copied again at every level above it. With bSkipPositions an
  // element whose position head already holds is not copied; with bSkipLetters (mode 2) one
  // whose letter head or an earlier copy holds is not. Returns the head (null when empty).
  Pos_Set AppendCopies(Pos_Set head, Pos_Set from, bool bSkipPositions, bool bSkipLetters);

  // ---- flags ----
  unsigned char Flag(Tree_Node* node) const {
    int n = node->pInfo->nNodeNum;
    return n >= 0 && n < m_ck.m_nVerifiedSize ? m_ck.m_pVerified[n] : 0;
  }
  void SetFlag(Tree_Node* node, unsigned char bSafe) {
    int n = node->pInfo->nNodeNum;
    if (n >= 0 && n < m_ck.m_nVerifiedSize) m_ck.m_pVerified[n] = bSafe;
  }

  RegExp_Checker& m_ck;
  int m_nMode;
  // Mode 3: the stars whose text passed the table test, with the length of that text.
  std::unordered_map<const Tree_Node*, std::size_t> m_passedText;
};

Pos_Set NoCountingWalk::AppendCopies(Pos_Set head, Pos_Set from, bool bSkipPositions,
                                     bool bSkipLetters) {
  if (!HasElements(from)) return head;
  RegExp_Checker& ck = m_ck;
  int nPosStamp = 0;
  if (bSkipPositions) nPosStamp = NextPositionStamp(ck);
  int nLetterStamp = 0;
  if (bSkipLetters && ck.m_pUnionStamp != nullptr)
    nLetterStamp = NextStamp(ck.m_pUnionStamp, ck.m_nLetters + 1, &ck.m_nUnionStamp);
  auto posInRange = [&](int pos) { return pos >= 0 && pos < ck.m_nPosStampSize; };
  auto letterInRange = [&](int letter) { return letter >= 0 && letter <= ck.m_nLetters; };
  auto stamp = [&](const Node_Info* e) {
    if (nPosStamp > 0 && posInRange(e->nPos)) ck.m_pPosStamp[e->nPos] = nPosStamp;
    if (nLetterStamp > 0 && letterInRange(e->nLetter)) ck.m_pUnionStamp[e->nLetter] = nLetterStamp;
  };
  if (nPosStamp > 0 || nLetterStamp > 0)
    for (Node_Info* e = ChainOf(head); e != nullptr; e = e->pNext) stamp(e);

  if (head == nullptr) head = ck.TakeInfo();
  for (Node_Info* e = from->pNext; e != nullptr; e = e->pNext) {
    if (nPosStamp > 0 && posInRange(e->nPos) && ck.m_pPosStamp[e->nPos] == nPosStamp) continue;
    if (nLetterStamp > 0 && letterInRange(e->nLetter) &&
        ck.m_pUnionStamp[e->nLetter] == nLetterStamp)
      continue;
    Node_Info* copy = ck.TakeInfo();
    copy->nNodeNum = e->nNodeNum;
    copy->cSymbol = e->cSymbol;
    copy->nLetter = e->nLetter;
    copy->nPos = e->nPos;
    if (head->pNext != nullptr)
      head->pTail->pNext = copy;
    else
      head->pNext = copy;
    head->pTail = copy;
    stamp(e);
  }
  TidySet(ck, &head);
  return head;
}

bool NoCountingWalk::Test(Tree_Node* node) {
  if (node == nullptr) return true;
  Node_Info* info = node->pInfo;
  // A counter with upper bound 0 denotes at most the empty word: its body is not tested.
  if (IsZeroCounter(info)) {
    if (StarMode()) m_ck.m_pConflictNode = nullptr;
    SetFlag(node, 0);
    return true;
  }
  Tree_Node* L = node->pLeft;
  Tree_Node* R = node->pRight;
  if (!Test(L) || !Test(R)) return false;
  if (StarMode()) m_ck.m_pConflictNode = nullptr;
  SetFlag(node, 0);

  if (!info->bIsOp) {
    Store(m_ck.m_pFollowLast, node, nullptr);
    Store(m_ck.m_pFirst, node, IsSymbolChar(info->cSymbol) ? LeafSet(m_ck, node) : nullptr);
    SetFlag(node, 1);
    return true;
  }
  switch (info->cSymbol) {
    case '+':
      return Union(node, L, R);
    case '@':
      return Concat(node, L, R);
    case '*':
      return Star(node, L);
    default:  // '?', '!' and counters keep the parse's sets and are never iteration-safe
      return true;
  }
}

bool NoCountingWalk::Union(Tree_Node* node, Tree_Node* L, Tree_Node* R) {
  if (ComputesFlags() && Flag(L) && Flag(R) && !m_ck.HasCommonLetter(FollowLast(R), First(L)) &&
      !m_ck.HasCommonLetter(FollowLast(L), First(R)))
    SetFlag(node, 1);

  // Neither First set holds a letter twice (each passed its own joins), so the joined set
  // repeats a letter exactly when the two share one.
  bool bClash = HasElements(First(R)) && m_ck.SetsShareLetter(First(L), First(R));
  Pos_Set firstL = Take(m_ck.m_pFirst, L);
  Pos_Set firstR = Take(m_ck.m_pFirst, R);
  Store(m_ck.m_pFirst, node, Join(firstL, firstR));
  if (bClash) return Conflict(node);

  Pos_Set followL = Take(m_ck.m_pFollowLast, L);
  Pos_Set followR = Take(m_ck.m_pFollowLast, R);
  Store(m_ck.m_pFollowLast, node, Join(followL, followR));
  return true;
}

bool NoCountingWalk::Concat(Tree_Node* node, Tree_Node* L, Tree_Node* R) {
  bool bLeftNullable = L->pInfo->bNullable != 0;
  bool bRightNullable = R->pInfo->bNullable != 0;
  if (HasElements(First(R)) && HasElements(FollowLast(L)) &&
      m_ck.SetsShareLetter(First(R), FollowLast(L)))
    return Conflict(node);

  if (m_nMode == kNoCountingRule) {
    // When only R may vanish, L's first positions may follow its own last ones across the
    // iteration, so they must not share a letter with First(R) either: (a(~+a))* repeats a.
    if (Flag(L) && Flag(R) && !m_ck.HasCommonLetter(FollowLast(R), First(L)) &&
        !(!bLeftNullable && bRightNullable && m_ck.HasCommonLetter(First(R), First(L))))
      SetFlag(node, 1);
  } else if (m_nMode == 1 && !m_ck.HasCommonLetter(FollowLast(R), First(L))) {
    unsigned char bSafe = 0;
    if (!bLeftNullable && !bRightNullable)
      bSafe = 1;
    else if (!bLeftNullable)
      bSafe = Flag(L) && !m_ck.HasCommonLetter(First(R), First(L));
    else if (!bRightNullable)
      bSafe = Flag(R);
    else
      bSafe = Flag(L) && Flag(R);
    SetFlag(node, bSafe);
  }

  // FollowLast: FollowLast(R), and when R may be empty also FollowLast(L) and First(R).
  Pos_Set followLast = Take(m_ck.m_pFollowLast, R);
  if (bRightNullable) {
    followLast = Join(followLast, Take(m_ck.m_pFollowLast, L));
    followLast = AppendCopies(followLast, First(R), false, ByPosition());
  } else {
    Drop(m_ck.m_pFollowLast, L);
  }
  // Mode 2 dedups every concatenation's FollowLast by letter; a set only moved up from a
  // concatenation or star below is deduped already, and a second pass would change nothing.
  char cRight = R->pInfo->cSymbol;
  bool bDeduped = !bRightNullable && R->pInfo->bIsOp && (cRight == '@' || cRight == '*');
  if (ByPosition() && followLast != nullptr && !bDeduped) m_ck.DedupSetByLetter(followLast);
  Store(m_ck.m_pFollowLast, node, followLast);

  // First: First(L), and when L may be empty also First(R).
  if (bLeftNullable && HasElements(First(R))) {
    bool bClash = m_ck.SetsShareLetter(First(L), First(R));
    if (StarMode() && bClash) return Conflict(node);
    Pos_Set firstL = Take(m_ck.m_pFirst, L);
    Store(m_ck.m_pFirst, node, Join(firstL, Take(m_ck.m_pFirst, R)));
    if (bClash) return Conflict(node);
  } else {
    Pos_Set firstL = Take(m_ck.m_pFirst, L);
    Drop(m_ck.m_pFirst, R);
    Store(m_ck.m_pFirst, node, Join(firstL, nullptr));
  }
  return true;
}

bool NoCountingWalk::Star(Tree_Node* node, Tree_Node* body) {
  if (!StarRule(node, body)) return Conflict(node);
  SetFlag(node, Flag(body));
  // FollowLast(body) moved up, then the body's first positions it does not hold yet. A star
  // over a star already holds them all.
  Pos_Set followLast = Take(m_ck.m_pFollowLast, body);
  if (body->pInfo->cSymbol != '*') {
    followLast = AppendCopies(followLast, First(body), true, ByPosition());
    if (ByPosition() && followLast != nullptr) m_ck.DedupSetByLetter(followLast);
  }
  Store(m_ck.m_pFollowLast, node, followLast);
  Store(m_ck.m_pFirst, node, Take(m_ck.m_pFirst, body));
  return true;
}

// The star rule of the walk: true when the star may iterate its body.
bool NoCountingWalk::StarRule(Tree_Node* node, Tree_Node* body) {
  Pos_Set first = First(body);
  Pos_Set followLast = FollowLast(body);
  if (m_nMode == kNoCountingRule)
    return !(HasElements(first) && HasElements(followLast) && Flag(body) == 0);
  if (m_nMode == 1) return Flag(body) != 0;
  if (m_nMode < 0 || m_nMode > 3) return true;
  if (!HasElements(first) || !HasElements(followLast)) return true;

  // Mode 2: a letter of FollowLast(body) that First(body) holds at another position.
  if (m_nMode == 2) return !m_ck.SetsShareLetter(first, followLast, true);
  if (!m_ck.SetsShareLetter(first, followLast)) return true;
  // Mode 0 refuses any shared letter; in mode 3 the star's own text decides.
  return m_nMode == 0 ? false : StarText(node, body);
}

// Mode 3's table test on the star's text. A star directly over a star whose text passed has the
// same star normal form, and so the same verdict, as that star: its text, "(" + the body's text +
// ")*", is only measured, unless it is too long for the parser, which then refuses it as usual.
bool NoCountingWalk::StarText(Tree_Node* node, Tree_Node* body) {
  std::size_t nLength = 0;
  auto passed = m_passedText.find(body);
  if (body->pInfo->cSymbol == '*' && passed != m_passedText.end()) {
    nLength = passed->second + 3;
    if (!ParserTakesLength(nLength)) return StarTextPassesTableTest(m_ck, node);
  } else if (!StarTextPassesTableTest(m_ck, node, &nLength)) {
    return false;
  }
  m_passedText[node] = nLength;
  return true;
}

}  // namespace

bool RegExp_Checker::CheckDetermNoCounting(Tree_Node* pNode) {
  if (pNode == nullptr) return true;
  NoCountingWalk walk(*this, kNoCountingRule);
  return walk.Test(pNode);
}

bool RegExp_Checker::CheckDetermStarMode(Tree_Node* pNode, int nStarMode) {
  if (pNode == nullptr) return true;
  // The mode value of CheckDetermNoCounting is no star mode: it applies no star rule either.
  NoCountingWalk walk(*this, nStarMode == kNoCountingRule ? 4 : nStarMode);
  return walk.Test(pNode);
}
