// Position_Sets.cpp: the position sets of a syntax tree and the primitives on set chains.
//
// These are the sets of Glushkov's position automaton: First(e), the positions that can match the
// first symbol of a word of e; Last(e), those that can match the last; Follow(x), the positions
// that can come right after position x; and FollowLast(e), the positions that can follow a last
// position of e inside e (the sets behind Brueggemann-Klein and Wood's determinism condition).
// Each set lives in the checker's per-node arrays at the node's number, as a sentinel record
// heading a chain of element records taken from the Node_Info pool.
//
// Unions copy: S ++ T is a fresh chain holding copies of S's elements, then T's. With the skip flag
// T contributes only letters seen neither in S nor earlier in T. Letters are stamped with a
// generation counter, so a union never clears a table.
//
// Cost: the walks are post-order recursions over the tree. Sets are stored for every node, so a
// long concatenation of nullable factors (a*a*a*...) holds quadratically many set records in
// total; that is inherent in keeping every node's set.
#include <cassert>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "checker/Checker_Internals.h"
#include "checker/Counter_Rules.h"
#include "checker/Node_Kinds.h"
#include "checker/RegExp_Checker.h"

namespace {

inline Node_Info* Elements(Pos_Set set) { return set ? set->pNext : nullptr; }

// Copies the four fields a set element carries.
inline void CopyElementFields(Node_Info* dst, const Node_Info* src) {
  dst->nNodeNum = src->nNodeNum;
  dst->cSymbol = src->cSymbol;
  dst->nLetter = src->nLetter;
  dst->nPos = src->nPos;
}

// A fresh chain of copies of one set's elements (empty or null set: null).
Node_Info* CopyChain(RegExp_Checker& ck, Pos_Set set) {
  return ck.UnionSets(Elements(set), nullptr, 0);
}

// a ++ b for UnionSets and UnionIterSets. With posStamp above 0 (a stamp of m_pPosStamp) b gives
// no position that is already copied.
Node_Info* UnionChains(RegExp_Checker& ck, Node_Info* a, Node_Info* b, int bSkipSeenLetters,
                       int posStamp) {
  auto posInRange = [&ck](int pos) { return pos >= 0 && pos < ck.m_nPosStampSize; };
  int stamp = NextStamp(ck.m_pUnionStamp, ck.m_nLetters + 1, &ck.m_nUnionStamp);
  auto inRange = [&ck](int letter) {
    return ck.m_pUnionStamp && letter >= 0 && letter <= ck.m_nLetters;
  };
  Node_Info* first = nullptr;
  Node_Info* last = nullptr;
  auto append = [&](const Node_Info* src) {
    Node_Info* copy = ck.TakeInfo();
    CopyElementFields(copy, src);
    if (last)
      last->pNext = copy;
    else
      first = copy;
    last = copy;
    if (inRange(src->nLetter)) ck.m_pUnionStamp[src->nLetter] = stamp;
    if (posStamp > 0 && posInRange(src->nPos)) ck.m_pPosStamp[src->nPos] = posStamp;
  };
  for (Node_Info* x = a; x; x = x->pNext) append(x);
  for (Node_Info* y = b; y; y = y->pNext) {
    if (bSkipSeenLetters && inRange(y->nLetter) && ck.m_pUnionStamp[y->nLetter] == stamp) continue;
    if (posStamp > 0 && posInRange(y->nPos) && ck.m_pPosStamp[y->nPos] == posStamp) continue;
    append(y);
  }
  if (first) first->pTail = last;
  return first;
}

// a ++ b where b gives no position already copied: the union of an iteration's FollowLast with
// its First. The first position of an iteration's body is already in the body's FollowLast
// whenever that body is itself iterated, so without the check a symbol under k stars would carry
// k copies of its position and a deep nest of stars would hold quadratically many records.
Node_Info* UnionIterSets(RegExp_Checker& ck, Node_Info* a, Node_Info* b, int bSkipSeenLetters) {
  return UnionChains(ck, a, b, bSkipSeenLetters, NextPositionStamp(ck));
}

// First and Last of one node from its operands' sets, shared by ComputeFirstLastFollow and
// ComputeFirstLast: '+' unites both, '@' takes the right operand's First (Last) too only when the
// left (right) one is nullable, '*' copies its operand's sets. With bCounters '!' and every
// counter but one with upper bound 0 copy them too. A symbol leaf gets its own position; other
// nodes keep their slots.
void ComputeNodeFirstLast(RegExp_Checker& ck, Tree_Node* node, bool bCounters) {
  Pos_Set* firsts = ck.m_pFirst;
  Pos_Set* lasts = ck.m_pLast;
  Node_Info* info = node->pInfo;
  if (!info->bIsOp) {
    if (IsSymbolLeaf(info)) {
      SetSlot(ck, firsts, node, LeafSet(ck, node));
      SetSlot(ck, lasts, node, LeafSet(ck, node));
    }
    return;
  }
  Tree_Node* L = node->pLeft;
  Tree_Node* R = node->pRight;
  switch (info->cSymbol) {
    case '+':
      SetSlot(ck, firsts, node,
              ck.MakeSet(ck.UnionSets(Elements(GetSlot(ck, firsts, L)),
                                      Elements(GetSlot(ck, firsts, R)), 0)));
      SetSlot(ck, lasts, node,
              ck.MakeSet(ck.UnionSets(Elements(GetSlot(ck, lasts, L)),
                                      Elements(GetSlot(ck, lasts, R)), 0)));
      break;
    case '@':
      SetSlot(ck, firsts, node,
              ck.MakeSet(ck.UnionSets(
                  Elements(GetSlot(ck, firsts, L)),
                  L->pInfo->bNullable ? Elements(GetSlot(ck, firsts, R)) : nullptr, 0)));
      SetSlot(ck, lasts, node,
              ck.MakeSet(R->pInfo->bNullable ? ck.UnionSets(Elements(GetSlot(ck, lasts, L)),
                                                            Elements(GetSlot(ck, lasts, R)), 0)
                                             : CopyChain(ck, GetSlot(ck, lasts, R))));
      break;
    case '!':  // one or more: the counter [1,]
    case '[':
      // An unbounded counter iterates like a star; upper bound 0 allows no position.
      if (!bCounters || IsZeroCounter(info)) break;
      [[fallthrough]];
    case '*':
      SetSlot(ck, firsts, node, ck.MakeSet(CopyChain(ck, GetSlot(ck, firsts, L))));
      SetSlot(ck, lasts, node, ck.MakeSet(CopyChain(ck, GetSlot(ck, lasts, L))));
      break;
    default:
      break;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Stamps

int NextStamp(int* pStamps, int nEntries, int* pCounter) {
  if (*pCounter == INT_MAX) {
    if (pStamps) std::memset(pStamps, 0, sizeof(int) * nEntries);
    *pCounter = 0;
  }
  return ++*pCounter;
}

int NextPositionStamp(RegExp_Checker& ck) {
  int need = ck.m_nPositions + 1;
  if (ck.m_nPosStampSize < need) {
    std::free(ck.m_pPosStamp);
    ck.m_pPosStamp = static_cast<int*>(CheckedCalloc(need, sizeof(int)));
    ck.m_nPosStampSize = need;
    ck.m_nPosStamp = 0;
  }
  return NextStamp(ck.m_pPosStamp, ck.m_nPosStampSize, &ck.m_nPosStamp);
}

// ---------------------------------------------------------------------------------------------
// Set helpers

Pos_Set RegExp_Checker::MakeSet(Node_Info* chain) {
  assert(chain == nullptr || (chain->pTail != nullptr && chain->pTail->pNext == nullptr));
  Pos_Set set = TakeInfo();
  set->pNext = chain;
  set->pTail = chain ? chain->pTail : nullptr;
  return set;
}

Pos_Set MakeSetOrNull(RegExp_Checker& ck, Node_Info* chain) {
  return chain ? ck.MakeSet(chain) : nullptr;
}

Pos_Set LeafSet(RegExp_Checker& ck, Tree_Node* leaf) {
  Node_Info* element = ck.TakeInfo();
  CopyElementFields(element, leaf->pInfo);
  Pos_Set set = ck.TakeInfo();
  set->pNext = element;
  set->pTail = element;
  return set;
}

void RegExp_Checker::FreeChain(Node_Info* chain) {
  if (!chain) return;
  assert(chain->pTail != nullptr && chain->pTail->pNext == nullptr);
  chain->pTail->pNext = m_pFreeInfo;
  m_pFreeInfo = chain;
}

Pos_Set GetSlot(const RegExp_Checker& ck, Pos_Set* slots, Tree_Node* node) {
  if (!slots || !node) return nullptr;
  int n = node->pInfo->nNodeNum;
  return (n >= 0 && n < ck.m_nSetSlots) ? slots[n] : nullptr;
}

void SetSlot(RegExp_Checker& ck, Pos_Set* slots, Tree_Node* node, Pos_Set set) {
  int n = node->pInfo->nNodeNum;
  if (slots && n >= 0 && n < ck.m_nSetSlots)
    slots[n] = set;
  else
    ck.FreeSet(set);
}

void MoveSet(RegExp_Checker& ck, Pos_Set head, Pos_Set* from) {
  Pos_Set set = *from;
  if (set == nullptr) return;
  // Both chains end at their tails: the splice below relies on it.
  assert(set != head);
  assert(head->pNext == nullptr || head->pTail->pNext == nullptr);
  assert(set->pNext == nullptr || set->pTail->pNext == nullptr);
  Node_Info* first = set->pNext;
  if (first != nullptr) {
    if (head->pNext != nullptr)
      head->pTail->pNext = first;
    else
      head->pNext = first;
    head->pTail = set->pTail;
  }
  ck.FreeInfo(set);
  *from = nullptr;
}

void TidySet(RegExp_Checker& ck, Pos_Set* slot) {
  if (*slot != nullptr && (*slot)->pNext == nullptr) {
    ck.FreeInfo(*slot);
    *slot = nullptr;
  }
}

void MoveSetUp(RegExp_Checker& ck, Pos_Set* slot, Pos_Set* from) {
  PutSet(ck, slot, ck.TakeInfo());
  MoveSet(ck, *slot, from);
  TidySet(ck, slot);
}

// ---------------------------------------------------------------------------------------------
// Primitives

Node_Info* RegExp_Checker::UnionSets(Node_Info* a, Node_Info* b, int bSkipSeenLetters) {
  return UnionChains(*this, a, b, bSkipSeenLetters, 0);
}

// The marked set's letters are stamped with the call's generation stamp and their first position
// kept in m_nLetterMark; a letter that comes back at another position is stamped with the
// negated stamp, so that an element of the scanned set clashes at another position than its own
// without a second walk. Only then, when the first position is its own, is the marked set walked
// for the first other one.
bool RegExp_Checker::SetsShareLetter(Pos_Set marked, Pos_Set scanned, bool bOtherPosition,
                                     int* pnPos) {
  int stamp = NextStamp(m_pCommonStamp, m_nLetters + 1, &m_nCommonStamp);
  if (!marked || !scanned) return false;
  auto inRange = [this](int letter) {
    return m_pCommonStamp && letter >= 0 && letter <= m_nLetters && InLetterTable(letter);
  };
  auto stamped = [&](int letter) {
    return m_pCommonStamp[letter] == stamp || m_pCommonStamp[letter] == -stamp;
  };
  for (Node_Info* x = marked->pNext; x; x = x->pNext) {
    if (x->cSymbol == 0 || !inRange(x->nLetter)) continue;
    if (!stamped(x->nLetter)) {
      m_pCommonStamp[x->nLetter] = stamp;
      m_nLetterMark[x->nLetter] = x->nPos;
    } else if (m_nLetterMark[x->nLetter] != x->nPos) {
      m_pCommonStamp[x->nLetter] = -stamp;
    }
  }
  for (Node_Info* y = scanned->pNext; y; y = y->pNext) {
    if (!inRange(y->nLetter) || !stamped(y->nLetter)) continue;
    int xPos = m_nLetterMark[y->nLetter];
    if (bOtherPosition && xPos == y->nPos) {
      if (m_pCommonStamp[y->nLetter] != -stamp) continue;  // the letter's only position
      Node_Info* x = marked->pNext;
      while (x->cSymbol == 0 || x->nLetter != y->nLetter || x->nPos == y->nPos) x = x->pNext;
      xPos = x->nPos;
    }
    if (pnPos) *pnPos = xPos < y->nPos ? xPos : y->nPos;
    return true;
  }
  return false;
}

bool RegExp_Checker::HasCommonLetter(Pos_Set a, Pos_Set b) {
  return SetsShareLetter(a, b, false, &m_nConflictPos1);
}

bool RegExp_Checker::HasSameLetterDiffPos(Pos_Set pSetA, Pos_Set pSetB) {
  return SetsShareLetter(pSetB, pSetA, true, &m_nConflictPos1);
}

void RegExp_Checker::DedupSetByPosition(Pos_Set set) {
  if (!set || !set->pNext) return;
  unsigned char* seen =
      static_cast<unsigned char*>(CheckedCalloc(static_cast<std::size_t>(m_nPositions) + 1, 1));
  Node_Info* prev = set;
  Node_Info* cur = set->pNext;
  while (cur) {
    Node_Info* next = cur->pNext;
    int pos = cur->nPos;
    bool inRange = pos >= 0 && pos <= m_nPositions;
    if (inRange && seen[pos]) {
      prev->pNext = next;
      FreeInfo(cur);
    } else {
      if (inRange) seen[pos] = 1;
      prev = cur;
    }
    cur = next;
  }
  set->pTail = prev;
  std::free(seen);
}

void RegExp_Checker::DedupSetByLetter(Pos_Set set) {
  if (!set) return;
  for (int i = 0; i < 128; ++i) m_nLetterMark[i] = -1;
  if (!set->pNext) return;
  Node_Info* prev = set;
  Node_Info* cur = set->pNext;
  while (cur) {
    Node_Info* next = cur->pNext;
    int letter = cur->nLetter;
    bool inRange = letter >= 0 && letter < 128;
    if (inRange && m_nLetterMark[letter] == cur->nPos) {
      prev->pNext = next;
      FreeInfo(cur);
    } else {
      if (inRange) m_nLetterMark[letter] = cur->nPos;
      prev = cur;
    }
    cur = next;
  }
  set->pTail = prev;
}

// ---------------------------------------------------------------------------------------------
// First, Last and Follow

// Follow[x] := Follow[x] ++ chain. The copies are appended behind the chain the slot already
// holds: the same elements in the same order as a fresh copy of the whole union, without copying
// the old part again (a symbol under k stars collects k copies of its first positions).
void AppendToFollow(RegExp_Checker& ck, int nNodeNum, Node_Info* chain) {
  if (!ck.m_pFollow || nNodeNum < 0 || nNodeNum >= ck.m_nSetSlots) return;
  Pos_Set slot = ck.m_pFollow[nNodeNum];
  if (!slot) slot = ck.m_pFollow[nNodeNum] = ck.TakeInfo();
  Node_Info* copies = ck.UnionSets(chain, nullptr, 0);
  if (!copies) return;
  Node_Info* last = copies->pTail;
  copies->pTail = nullptr;
  if (slot->pNext)
    slot->pTail->pNext = copies;
  else
    slot->pNext = copies;
  slot->pTail = last;
}

void RegExp_Checker::ComputeFirstLastFollow(Tree_Node* node) {
  if (!node) return;
  ComputeFirstLastFollow(node->pLeft);
  ComputeFirstLastFollow(node->pRight);
  // '?', '!' and counters are unfolded before these sets are read.
  ComputeNodeFirstLast(*this, node, false);
  Node_Info* info = node->pInfo;
  if (!info->bIsOp) return;
  // Follow: in e1e2 every last position of e1 is followed by the first positions of e2; in e*
  // every last position of e by the first positions of e.
  Tree_Node* L = node->pLeft;
  Tree_Node* from = nullptr;
  if (info->cSymbol == '@')
    from = node->pRight;
  else if (info->cSymbol == '*')
    from = L;
  else
    return;
  Node_Info* first = Elements(GetSlot(*this, m_pFirst, from));
  for (Node_Info* x = Elements(GetSlot(*this, m_pLast, L)); x; x = x->pNext)
    AppendToFollow(*this, x->nNodeNum, first);
}

void RegExp_Checker::ComputeFirstLastFollowAlt(Tree_Node* node) { ComputeFirstLastFollow(node); }

void RegExp_Checker::ComputeFirstLast(Tree_Node* node) {
  if (!node) return;
  ComputeFirstLast(node->pLeft);
  ComputeFirstLast(node->pRight);
  ComputeNodeFirstLast(*this, node, true);
}

// ---------------------------------------------------------------------------------------------
// First alone

void RegExp_Checker::ComputeFirst(Tree_Node* node, int bSkipRepeated) {
  if (!node) return;
  ComputeFirst(node->pLeft, 0);
  ComputeFirst(node->pRight, 0);
  Node_Info* info = node->pInfo;
  if (!info->bIsOp) {
    SetSlot(*this, m_pFirst, node, IsSymbolLeaf(info) ? LeafSet(*this, node) : nullptr);
    return;
  }
  Tree_Node* L = node->pLeft;
  Tree_Node* R = node->pRight;
  Node_Info* chain = nullptr;
  switch (info->cSymbol) {
    case '+':
      chain = UnionSets(Elements(GetSlot(*this, m_pFirst, L)),
                        Elements(GetSlot(*this, m_pFirst, R)), bSkipRepeated);
      break;
    case '@':
      chain = UnionSets(Elements(GetSlot(*this, m_pFirst, L)),
                        L->pInfo->bNullable ? Elements(GetSlot(*this, m_pFirst, R)) : nullptr,
                        bSkipRepeated);
      break;
    case '[':
      if (IsZeroCounter(info)) break;  // at most the empty word: no positions
      chain = CopyChain(*this, GetSlot(*this, m_pFirst, L));
      break;
    case '*':
    case '?':
    case '!':
      chain = CopyChain(*this, GetSlot(*this, m_pFirst, L));
      break;
    default:
      return;
  }
  SetSlot(*this, m_pFirst, node, MakeSetOrNull(*this, chain));
}

// ---------------------------------------------------------------------------------------------
// FollowLast

void RegExp_Checker::ComputeFollowLast(Tree_Node* node, int bSkipRepeated) {
  if (!node) return;
  ComputeFollowLast(node->pLeft, bSkipRepeated);
  ComputeFollowLast(node->pRight, bSkipRepeated);
  Node_Info* info = node->pInfo;
  if (!info->bIsOp) {
    SetSlot(*this, m_pFollowLast, node, nullptr);
    return;
  }
  Tree_Node* L = node->pLeft;
  Tree_Node* R = node->pRight;
  Node_Info* chain = nullptr;
  switch (info->cSymbol) {
    case '+':
      chain = UnionSets(Elements(GetSlot(*this, m_pFollowLast, L)),
                        Elements(GetSlot(*this, m_pFollowLast, R)), bSkipRepeated);
      break;
    case '@':
      if (R->pInfo->bNullable) {
        Node_Info* middle = UnionSets(Elements(GetSlot(*this, m_pFollowLast, L)),
                                      Elements(GetSlot(*this, m_pFirst, R)), bSkipRepeated);
        chain = UnionSets(Elements(GetSlot(*this, m_pFollowLast, R)), middle, bSkipRepeated);
        FreeChain(middle);
      } else {
        chain = UnionSets(Elements(GetSlot(*this, m_pFollowLast, R)), nullptr, bSkipRepeated);
      }
      break;
    case '*':
    case '!':
      chain = UnionIterSets(*this, Elements(GetSlot(*this, m_pFollowLast, L)),
                            Elements(GetSlot(*this, m_pFirst, L)), bSkipRepeated);
      break;
    case '?': {
      chain = UnionSets(Elements(GetSlot(*this, m_pFollowLast, L)), nullptr, bSkipRepeated);
      Pos_Set own = GetSlot(*this, m_pFollowLast, L);
      if (own) {
        FreeSet(own);
        SetSlot(*this, m_pFollowLast, L, nullptr);
      }
      break;
    }
    case '[':
      if (IsZeroCounter(info)) break;  // at most the empty word: no positions
      if (info->bRepeat)
        chain = UnionIterSets(*this, Elements(GetSlot(*this, m_pFollowLast, L)),
                              Elements(GetSlot(*this, m_pFirst, L)), bSkipRepeated);
      else
        chain = UnionSets(Elements(GetSlot(*this, m_pFollowLast, L)), nullptr, bSkipRepeated);
      break;
    default:
      return;
  }
  SetSlot(*this, m_pFollowLast, node, MakeSetOrNull(*this, chain));
}

// The slots of this variant hold bare chains, and the First slots' sentinels are united as if
// they were elements.
void RegExp_Checker::ComputeFollowLastAlt(Tree_Node* node) {
  if (!node) return;
  ComputeFollowLastAlt(node->pLeft);
  ComputeFollowLastAlt(node->pRight);
  Node_Info* info = node->pInfo;
  if (!info->bIsOp) return;
  Tree_Node* L = node->pLeft;
  Tree_Node* R = node->pRight;
  switch (info->cSymbol) {
    case '+':
      SetSlot(*this, m_pFollowLast, node,
              UnionSets(GetSlot(*this, m_pFollowLast, L), GetSlot(*this, m_pFollowLast, R), 0));
      break;
    case '@':
      if (R->pInfo->bNullable) {
        Node_Info* middle =
            UnionSets(GetSlot(*this, m_pFollowLast, L), GetSlot(*this, m_pFirst, R), 0);
        SetSlot(*this, m_pFollowLast, node, UnionSets(GetSlot(*this, m_pFollowLast, R), middle, 0));
        FreeChain(middle);
      } else {
        SetSlot(*this, m_pFollowLast, node,
                UnionSets(GetSlot(*this, m_pFollowLast, R), nullptr, 0));
      }
      break;
    case '*':
      SetSlot(*this, m_pFollowLast, node,
              UnionSets(GetSlot(*this, m_pFollowLast, L), GetSlot(*this, m_pFirst, L), 0));
      break;
    default:
      break;
  }
}
