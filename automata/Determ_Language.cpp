// Determ_Language.cpp: the deterministic-language decider and the operations it shares with the
// generator (consistent pairs, cut, orbits, gates, orbit automata, reachable parts, exits).
//
// The decision follows Brüggemann-Klein and Wood's orbit characterisation: the language of a
// minimal automaton M is deterministic when M has one state, or when M does not form a single orbit
// without consistent symbols, its cut by the consistent pairs has the orbit property, and every
// orbit automaton of the cut is deterministic again. Each level of that recursion runs on a
// Determ_Language of its own.
#include "automata/Determ_Language.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "checker/RegExp_Checker.h"

namespace {

// Allocates a zero-filled state, so pEdges and pNext start null and the caller only links it.
MFA_State* NewState(int nId, unsigned char bFinal) {
  MFA_State* s = static_cast<MFA_State*>(CheckedCalloc(1, sizeof(MFA_State)));
  s->nId = nId;
  s->bFinal = bFinal;
  return s;
}

// Allocates a zero-filled transition; every other field, pNext included, stays 0.
MFA_Edge* NewEdge(char cSymbol, int nTarget) {
  MFA_Edge* e = static_cast<MFA_Edge*>(CheckedCalloc(1, sizeof(MFA_Edge)));
  e->cSymbol = cSymbol;
  e->nTarget = nTarget;
  return e;
}

// Allocates a zero-filled pair with pNext null, ready to be appended at a list's tail.
Consist_Pair* NewPair(char cSymbol, int nTarget) {
  Consist_Pair* p = static_cast<Consist_Pair*>(CheckedCalloc(1, sizeof(Consist_Pair)));
  p->cSymbol = cSymbol;
  p->nTarget = nTarget;
  return p;
}

// Frees a whole transition list, reading each pNext before its record is released.
void FreeEdges(MFA_Edge* e) {
  while (e) {
    MFA_Edge* next = e->pNext;
    free(e);
    e = next;
  }
}

}  // namespace

// Walks the list once for both results. An empty list gives -1 and a count of 0, so callers that
// size arrays by id as nMaxId + 1 must raise that to at least one slot.
int LargestStateId(MFA_State* pAutomaton, int* pCount) {
  int nMax = -1;
  int nCount = 0;
  for (MFA_State* s = pAutomaton; s; s = s->pNext) {
    ++nCount;
    if (s->nId > nMax) nMax = s->nId;
  }
  if (pCount) *pCount = nCount;
  return nMax;
}

// Every pointer starts null and every count starts 0, with the search stack empty at -1. The text
// budget and give-up length also start at 0, which means no bound.
Determ_Language::Determ_Language()
    : m_nAllocCount(0),
      m_pMarks(nullptr),
      m_ppMemo(nullptr),
      m_nMemoSize(0),
      m_nStateCount(0),
      m_bGenFailed(0),
      m_nDepth(0),
      m_pAutomaton(nullptr),
      m_pUnvisited(nullptr),
      m_nNextIndex(0),
      m_pIndex(nullptr),
      m_pLowLink(nullptr),
      m_pStack(nullptr),
      m_nStackTop(-1),
      m_nOrbitCount(0),
      m_nGiveUpLength(0),
      m_nTextBudget(0),
      m_nTextWritten(0),
      m_nMarksSize(0),
      m_nPendingLength(0),
      m_pOnStack(nullptr),
      m_nUnvisitedCursor(0),
      m_nIdSlots(0),
      m_ppSearchIndex(nullptr),
      m_pOrbitsTail(nullptr) {}

// Only the marks are owned here; the memo is left to whoever allocated it.
Determ_Language::~Determ_Language() { free(m_pMarks); }

// ---------------------------------------------------------------------------------------------
// Scratch marks

void Determ_Language::AllocMarks(int nSlots) {
  // At least one slot, so an empty automaton (largest id -1) still gets a usable array.
  if (nSlots < 1) nSlots = 1;
  // The array only grows: a request that fits the current size keeps the array and every mark in
  // it.
  if (m_pMarks && m_nMarksSize >= nSlots) return;
  unsigned char* pMarks = static_cast<unsigned char*>(CheckedMalloc(nSlots));
  // New slots start at 1 (outside or not reached). The old contents are copied over them, so ids
  // recorded in m_vCleared keep pointing at marks that are really 0.
  memset(pMarks, 1, nSlots);
  if (m_pMarks) {
    memcpy(pMarks, m_pMarks, m_nMarksSize);
    free(m_pMarks);
  } else {
    // With no earlier array, any recorded ids refer to nothing and must not be restored later.
    m_vCleared.clear();
  }
  m_pMarks = pMarks;
  m_nMarksSize = nSlots;
}

void Determ_Language::ClearMark(int nId) {
  // Only a mark that is still 1 is cleared and recorded, so each id enters m_vCleared at most once
  // between resets and ResetMarks costs no more than the clears did.
  if (nId >= 0 && nId < m_nMarksSize && m_pMarks[nId]) {
    m_pMarks[nId] = 0;
    m_vCleared.push_back(nId);
  }
}

unsigned char Determ_Language::MarkOf(int nId) const {
  // An id outside the array reads as 1. Targets that are not states of the automaton at hand
  // therefore count as outside the orbit, or as not reached.
  return (nId >= 0 && nId < m_nMarksSize) ? m_pMarks[nId] : 1;
}

void Determ_Language::ResetMarks() {
  if (!m_pMarks) {
    m_vCleared.clear();
    return;
  }
  // Restores only the ids cleared since the last reset instead of sweeping all slots, which keeps
  // repeated per-orbit resets linear overall.
  for (int nId : m_vCleared)
    if (nId >= 0 && nId < m_nMarksSize) m_pMarks[nId] = 1;
  m_vCleared.clear();
}

// ---------------------------------------------------------------------------------------------
// The decider

unsigned char Determ_Language::IsDeterministic(MFA_State* pAutomaton) {
  m_pAutomaton = pAutomaton;
  int nCount = 0;
  int nMaxId = LargestStateId(pAutomaton, &nCount);
  m_nStateCount = nCount;
  // Drops marks left by an earlier call, so this level's array is sized by this automaton's ids
  // alone.
  free(m_pMarks);
  m_pMarks = nullptr;
  m_nMarksSize = 0;
  m_vCleared.clear();
  // One state is deterministic whatever its transitions; its marks would only be freed again.
  if (nCount == 1) return 1;
  // A null automaton reaches here with nMaxId -1 and gets one slot. It has no pairs and no orbits,
  // passes the orbit property trivially, and gives 1.
  AllocMarks(nMaxId + 1);

  // Pairs are computed on the uncut automaton; they decide which transitions of final states the
  // cut removes.
  Consist_Pair* pPairs = ConsistentSymbols(pAutomaton);
  m_nAllocCount = 0;
  // The first orbit search only serves the test below: one orbit and no consistent pairs means the
  // language is not deterministic.
  Orbit* pOrbits = ComputeOrbits(pAutomaton);
  MarkGates(pOrbits, pAutomaton);
  unsigned char bResult = 1;
  MFA_State* pCut = nullptr;
  if (m_nOrbitCount == 1 && !pPairs) {
    bResult = 0;
  } else {
    // Removing transitions at final states can split orbits, so the orbits and their gates are
    // found again on the cut.
    pCut = CutConsistent(pAutomaton, pPairs);
    pOrbits = FreeOrbits(pOrbits);
    pOrbits = ComputeOrbits(pCut);
    MarkGates(pOrbits, pCut);
    if (!HasOrbitProperty(pCut, pOrbits)) {
      bResult = 0;
    } else {
      // One id index of the cut serves every orbit automaton instead of being rebuilt for each.
      MFA_State** ppIndex = StateIndex(pCut);
      int nCutMax = LargestStateId(pCut, nullptr);
      // The verdict on an orbit automaton depends on its shape only, not on its ids. Each one is
      // handed down with its states renumbered 0, 1, ... in list order, so that the next level's
      // arrays by id fit the orbit rather than the whole automaton (a chain of many small orbits
      // would otherwise cost time quadratic in its length).
      int* pNewId =
          static_cast<int*>(CheckedMalloc(sizeof(int) * (nCutMax + 1 > 0 ? nCutMax + 1 : 1)));
      // A single sub-decider is reused for all orbits. Each of its IsDeterministic calls frees and
      // reallocates its own marks.
      Determ_Language* pSub = new Determ_Language();
      for (Orbit* o = pOrbits; o && bResult; o = o->pNext) {
        // The start is the first member, so the member order is kept. Only the cut's initial
        // state, when it is a member, is swapped to the front.
        int nStart = o->pMembers ? o->pMembers->nId : -1;
        MFA_State* pOrbitAutomaton =
            OrbitAutomatonIndexed(o->pMembers, pCut, ppIndex, nCutMax, nStart);
        int nNext = 0;
        // Maps each cut id of the orbit to its list position. For example, members 7 then 3 become
        // 0 and 1.
        for (MFA_State* s = pOrbitAutomaton; s; s = s->pNext) pNewId[s->nId] = nNext++;
        for (MFA_State* s = pOrbitAutomaton; s; s = s->pNext) {
          s->nId = pNewId[s->nId];
          // Every target is a member, because only transitions between members were copied, so
          // every pNewId lookup was written just above.
          for (MFA_Edge* e = s->pEdges; e; e = e->pNext) e->nTarget = pNewId[e->nTarget];
        }
        // The loop stops at the first orbit automaton that fails; the rest are never built.
        if (!pSub->IsDeterministic(pOrbitAutomaton)) bResult = 0;
        FreeAutomaton(pOrbitAutomaton);
      }
      delete pSub;
      free(pNewId);
      free(ppIndex);
    }
  }
  // The cut stays null when the single-orbit test failed, and freeing a null list does nothing.
  FreeOrbits(pOrbits);
  FreePairs(pPairs);
  FreeAutomaton(pCut);
  free(m_pMarks);
  m_pMarks = nullptr;
  m_nMarksSize = 0;
  m_vCleared.clear();
  return bResult;
}

// ---------------------------------------------------------------------------------------------
// Consistent pairs and the cut

Consist_Pair* Determ_Language::AppendPair(Consist_Pair* pList, Consist_Pair* pRecord) {
  // A null list makes the record the whole list. Otherwise the end is found by walking, so
  // building a list this way is quadratic.
  if (!pList) return pRecord;
  Consist_Pair* p = pList;
  while (p->pNext) p = p->pNext;
  p->pNext = pRecord;
  return pList;
}

// The result keeps A's order. The membership test scans B for each record of A, so the cost is the
// product of the lengths.
Consist_Pair* Determ_Language::IntersectPairs(Consist_Pair* pA, Consist_Pair* pB) {
  if (!pA || !pB) {
    FreePairs(pA);
    FreePairs(pB);
    return nullptr;
  }
  Consist_Pair* pHead = nullptr;
  Consist_Pair** ppTail = &pHead;
  while (pA) {
    Consist_Pair* pNext = pA->pNext;
    bool bFound = false;
    for (Consist_Pair* b = pB; b && !bFound; b = b->pNext)
      bFound = b->cSymbol == pA->cSymbol && b->nTarget == pA->nTarget;
    if (bFound) {
      // A kept record is detached and relinked at the result's tail, so kept records are reused
      // rather than copied.
      pA->pNext = nullptr;
      *ppTail = pA;
      ppTail = &pA->pNext;
    } else {
      free(pA);
    }
    pA = pNext;
  }
  FreePairs(pB);
  return pHead;
}

// Non-final states are skipped, since consistency only concerns final states.
Consist_Pair* Determ_Language::ConsistentSymbols(MFA_State* pAutomaton) {
  Consist_Pair* pRunning = nullptr;
  bool bFirst = true;
  for (MFA_State* s = pAutomaton; s; s = s->pNext) {
    if (!s->bFinal) continue;
    Consist_Pair* pList = nullptr;
    Consist_Pair** ppTail = &pList;
    for (MFA_Edge* e = s->pEdges; e; e = e->pNext) {
      *ppTail = NewPair(e->cSymbol, e->nTarget);
      ++m_nAllocCount;
      ppTail = &(*ppTail)->pNext;
    }
    // The first final state's transitions seed the running set. Each later final state's list is
    // intersected with it, and the result takes the order of that later list.
    if (bFirst) {
      pRunning = pList;
      bFirst = false;
    } else {
      // A final state with no transitions gives an empty list, and the intersection then frees the
      // running set and yields null.
      pRunning = IntersectPairs(pList, pRunning);
    }
    // Once no pair survives, none can come back, so the remaining final states are not examined.
    if (!pRunning) return nullptr;
  }
  return pRunning;
}

// The cut keeps every state and id, so the orbit search and the marks can use the same slot ranges
// as for the uncut automaton.
MFA_State* Determ_Language::CutConsistent(MFA_State* pAutomaton, Consist_Pair* pPairs) {
  MFA_State** ppIndex = StateIndex(pAutomaton);
  int nMaxId = LargestStateId(pAutomaton, nullptr);
  // Cut symbols are flagged by symbol alone, so at a final state every transition on such a symbol
  // is dropped whatever its target.
  bool bCut[256] = {false};
  for (Consist_Pair* p = pPairs; p; p = p->pNext)
    bCut[static_cast<unsigned char>(p->cSymbol)] = true;
  MFA_State* pHead = nullptr;
  MFA_State** ppTail = &pHead;
  for (MFA_State* s = pAutomaton; s; s = s->pNext) {
    MFA_State* c = NewState(s->nId, s->bFinal);
    MFA_Edge** ppEdge = &c->pEdges;
    for (MFA_Edge* e = s->pEdges; e; e = e->pNext) {
      // Transitions to ids with no state are dropped from the cut at every state, final or not.
      if (!LookupState(ppIndex, nMaxId, e->nTarget)) continue;
      if (s->bFinal && bCut[static_cast<unsigned char>(e->cSymbol)]) continue;
      *ppEdge = NewEdge(e->cSymbol, e->nTarget);
      ppEdge = &(*ppEdge)->pNext;
    }
    *ppTail = c;
    ppTail = &c->pNext;
  }
  free(ppIndex);
  return pHead;
}

// ---------------------------------------------------------------------------------------------
// Orbits (Tarjan's strongly connected components)

Orbit* Determ_Language::ComputeOrbits(MFA_State* pAutomaton) {
  // All search arrays are sized by the largest id. Ids that fall in gaps stay unvisited at 0 and
  // are never searched.
  int nMaxId = LargestStateId(pAutomaton, nullptr);
  int nSlots = nMaxId + 1 > 0 ? nMaxId + 1 : 1;
  m_ppSearchIndex = StateIndex(pAutomaton);
  m_nIdSlots = nSlots;
  // Only ids of existing states with nId >= 0 start as unvisited.
  m_pUnvisited = static_cast<unsigned char*>(CheckedCalloc(nSlots, 1));
  for (MFA_State* s = pAutomaton; s; s = s->pNext)
    if (s->nId >= 0) m_pUnvisited[s->nId] = 1;
  m_pIndex = static_cast<int*>(CheckedCalloc(nSlots, sizeof(int)));
  m_pLowLink = static_cast<int*>(CheckedCalloc(nSlots, sizeof(int)));
  m_pStack = static_cast<int*>(CheckedCalloc(nSlots, sizeof(int)));
  m_pOnStack = static_cast<unsigned char*>(CheckedCalloc(nSlots, 1));
  m_nStackTop = -1;
  m_nNextIndex = 0;
  m_nOrbitCount = 0;
  m_nUnvisitedCursor = 0;

  Orbit* pHead = nullptr;
  m_pOrbitsTail = nullptr;
  // Each search starts at the smallest id still unvisited. Orbits are appended as they complete,
  // so an orbit comes before every orbit that reaches it.
  for (int v = NextUnvisited(); v >= 0; v = NextUnvisited()) StrongConnectInto(v, &pHead);

  // Every search array is freed and nulled here, so StrongConnect called after ComputeOrbits
  // returns finds no arrays and gives null.
  free(m_pUnvisited);
  free(m_pIndex);
  free(m_pLowLink);
  free(m_pStack);
  free(m_pOnStack);
  free(m_ppSearchIndex);
  m_pUnvisited = nullptr;
  m_pIndex = m_pLowLink = m_pStack = nullptr;
  m_pOnStack = nullptr;
  m_ppSearchIndex = nullptr;
  m_pOrbitsTail = nullptr;
  m_nIdSlots = 0;
  return pHead;
}

// The cursor only moves forward. Searching never makes an id unvisited again, so ids below the
// cursor need no second look.
int Determ_Language::NextUnvisited() {
  if (!m_pUnvisited) return -1;
  while (m_nUnvisitedCursor < m_nIdSlots) {
    int v = m_nUnvisitedCursor;
    // The cursor is not advanced on a hit; the next call re-reads this id, sees it visited, and
    // moves on.
    if (m_pUnvisited[v] && m_ppSearchIndex[v]) return v;
    ++m_nUnvisitedCursor;
  }
  return -1;
}

bool Determ_Language::IsOnStack(int v) {
  return m_pOnStack && v >= 0 && v < m_nIdSlots && m_pOnStack[v];
}

// Saves the shared tail and starts from null, so the orbits found from v form their own list, not
// an extension of one in progress.
Orbit* Determ_Language::StrongConnect(int v) {
  if (!m_pUnvisited || v < 0 || v >= m_nIdSlots || !m_pUnvisited[v]) return nullptr;
  Orbit* pSavedTail = m_pOrbitsTail;
  Orbit* pHead = nullptr;
  m_pOrbitsTail = nullptr;
  StrongConnectInto(v, &pHead);
  m_pOrbitsTail = pSavedTail;
  return pHead;
}

// The search from v; completed orbits are appended at the end of the list at *ppHead.
void Determ_Language::StrongConnectInto(int v, Orbit** ppHead) {
  // Marks v visited and gives it the next depth-first number, with its low link equal to that
  // number.
  m_pUnvisited[v] = 0;
  m_pIndex[v] = m_pLowLink[v] = m_nNextIndex++;
  // The stack has one slot per id and each state is pushed at most once.
  if (m_nStackTop + 1 < m_nIdSlots) {
    m_pStack[++m_nStackTop] = v;
    m_pOnStack[v] = 1;
  }
  // The index slot can be null for a gap id, in which case v has no transitions to follow.
  MFA_State* s = m_ppSearchIndex[v];
  for (MFA_Edge* e = s ? s->pEdges : nullptr; e; e = e->pNext) {
    int w = e->nTarget;
    // Ids past the array cannot be states here and are skipped. Gap ids inside it are neither
    // unvisited nor on the stack, so neither branch below acts on them.
    if (w < 0 || w >= m_nIdSlots) continue;  // not a state of this automaton
    // Tree edges recurse and then pull v's low link down to the child's. An edge to an earlier
    // state still on the stack also lowers it.
    if (m_pUnvisited[w]) {
      StrongConnectInto(w, ppHead);
      if (m_pLowLink[w] < m_pLowLink[v]) m_pLowLink[v] = m_pLowLink[w];
    } else if (m_pIndex[w] < m_pIndex[v] && IsOnStack(w) && m_pLowLink[v] > m_pIndex[w]) {
      m_pLowLink[v] = m_pLowLink[w];
    }
  }
  // v is the root of its orbit when nothing below it reached an earlier state still on the stack.
  // For a cycle 0→1→0 searched from 0, state 1 takes low link 0, and only 0 completes an orbit,
  // with members popped as 1 then 0.
  if (m_pIndex[v] == m_pLowLink[v]) {
    ++m_nOrbitCount;
    Orbit* o = static_cast<Orbit*>(CheckedCalloc(1, sizeof(Orbit)));
    ++m_nAllocCount;
    // The first orbit becomes the head; later ones are linked after the last, in completion order.
    if (m_pOrbitsTail)
      m_pOrbitsTail->pNext = o;
    else
      *ppHead = o;
    m_pOrbitsTail = o;
    Orbit_Member** ppTail = &o->pMembers;
    // Pops down to and including v, so the members are listed top of stack first and the root
    // comes last.
    while (m_nStackTop >= 0) {
      int w = m_pStack[m_nStackTop--];
      m_pOnStack[w] = 0;
      Orbit_Member* m = static_cast<Orbit_Member*>(CheckedCalloc(1, sizeof(Orbit_Member)));
      ++m_nAllocCount;
      m->nId = w;
      *ppTail = m;
      ppTail = &m->pNext;
      if (w == v) break;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Gates and the orbit property

void Determ_Language::MarkGates(Orbit* pOrbits, MFA_State* pAutomaton) {
  // One mark array is sized for all orbits; each orbit resets it and clears only its own members.
  int nMaxId = LargestStateId(pAutomaton, nullptr);
  MFA_State** ppIndex = StateIndex(pAutomaton);
  AllocMarks(nMaxId + 1);
  for (Orbit* o = pOrbits; o; o = o->pNext) {
    // Marks from the previous orbit are undone, so only this orbit's members read 0.
    ResetMarks();
    for (Orbit_Member* m = o->pMembers; m; m = m->pNext) ClearMark(m->nId);
    for (Orbit_Member* m = o->pMembers; m; m = m->pNext) {
      MFA_State* s = LookupState(ppIndex, nMaxId, m->nId);
      if (!s) continue;
      if (s->bFinal) {
        m->bGate = 1;
        continue;
      }
      // A non-final member is a gate when some transition leads to a mark of 1: a state outside
      // the orbit, or an id that is not a state at all.
      for (MFA_Edge* e = s->pEdges; e; e = e->pNext)
        if (MarkOf(e->nTarget) == 1) {
          m->bGate = 1;
          break;
        }
    }
  }
  free(ppIndex);
}

// Two empty lists are equal, and one empty list against a non-empty one is not.
unsigned char Determ_Language::SameExits(MFA_Edge* pA, MFA_Edge* pB) {
  if (!pA && !pB) return 1;
  if (!pA || !pB) return 0;
  // Two containment passes compare the lists as sets. Duplicates do not matter, so [(a,5),(a,5)]
  // equals [(a,5)].
  for (MFA_Edge* a = pA; a; a = a->pNext) {
    bool bFound = false;
    for (MFA_Edge* b = pB; b && !bFound; b = b->pNext)
      bFound = a->cSymbol == b->cSymbol && a->nTarget == b->nTarget;
    if (!bFound) return 0;
  }
  for (MFA_Edge* b = pB; b; b = b->pNext) {
    bool bFound = false;
    for (MFA_Edge* a = pA; a && !bFound; a = a->pNext)
      bFound = a->cSymbol == b->cSymbol && a->nTarget == b->nTarget;
    if (!bFound) return 0;
  }
  return 1;
}

// Relies on bGate as MarkGates left it for this automaton and these orbits.
unsigned char Determ_Language::HasOrbitProperty(MFA_State* pAutomaton, Orbit* pOrbits) {
  int nMaxId = LargestStateId(pAutomaton, nullptr);
  MFA_State** ppIndex = StateIndex(pAutomaton);
  AllocMarks(nMaxId + 1);
  unsigned char bResult = 1;
  for (Orbit* o = pOrbits; o && bResult; o = o->pNext) {
    // An orbit whose first member is not a state of this automaton is skipped whole.
    if (!o->pMembers || !LookupState(ppIndex, nMaxId, o->pMembers->nId)) continue;
    bool bFinalGate = false, bOtherGate = false;
    for (Orbit_Member* m = o->pMembers; m; m = m->pNext) {
      MFA_State* s = LookupState(ppIndex, nMaxId, m->nId);
      if (!m->bGate || !s) continue;
      if (s->bFinal)
        bFinalGate = true;
      else
        bOtherGate = true;
    }
    // Mixing final and non-final gates breaks the property, and the exits are then not compared.
    if (bFinalGate && bOtherGate) {
      bResult = 0;
      break;
    }
    // Marks are cleared to this orbit's members, so below, a mark of 1 identifies an exit.
    ResetMarks();
    for (Orbit_Member* m = o->pMembers; m; m = m->pNext) ClearMark(m->nId);
    MFA_Edge* pFirstExits = nullptr;
    bool bHaveFirst = false;
    for (Orbit_Member* m = o->pMembers; m && bResult; m = m->pNext) {
      MFA_State* s = LookupState(ppIndex, nMaxId, m->nId);
      if (!m->bGate || !s) continue;
      MFA_Edge* pExits = nullptr;
      MFA_Edge** ppTail = &pExits;
      // Builds each gate's exits as copied transitions in list order. Only the first gate's list
      // is kept for comparison; every later one is freed at once.
      for (MFA_Edge* e = s->pEdges; e; e = e->pNext)
        if (MarkOf(e->nTarget) == 1) {
          *ppTail = NewEdge(e->cSymbol, e->nTarget);
          ppTail = &(*ppTail)->pNext;
        }
      // An orbit with no gate keeps no first list and passes the exit test.
      if (!bHaveFirst) {
        pFirstExits = pExits;
        bHaveFirst = true;
      } else {
        // The loop condition on bResult stops at the first gate whose exits differ from the first
        // gate's.
        if (!SameExits(pFirstExits, pExits)) bResult = 0;
        FreeEdges(pExits);
      }
    }
    FreeEdges(pFirstExits);
  }
  free(ppIndex);
  return bResult;
}

// ---------------------------------------------------------------------------------------------
// Orbit automata, reachable parts, exits

MFA_Edge* Determ_Language::InnerEdges(MFA_Edge* pEdges) {
  // Depends on the caller's marks: members, or states already reached, read 0, and everything else
  // is left out.
  MFA_Edge* pHead = nullptr;
  MFA_Edge** ppTail = &pHead;
  for (MFA_Edge* e = pEdges; e; e = e->pNext)
    if (MarkOf(e->nTarget) == 0) {
      *ppTail = NewEdge(e->cSymbol, e->nTarget);
      ppTail = &(*ppTail)->pNext;
    }
  return pHead;
}

// Builds a temporary index for one call. The decider instead passes the cut's index to the indexed
// form, to avoid rebuilding it per orbit.
MFA_State* Determ_Language::OrbitAutomaton(Orbit_Member* pMembers, MFA_State* pAutomaton,
                                           int nStart) {
  if (!pMembers) return nullptr;
  int nMaxId = LargestStateId(pAutomaton, nullptr);
  MFA_State** ppIndex = StateIndex(pAutomaton);
  MFA_State* pResult = OrbitAutomatonIndexed(pMembers, pAutomaton, ppIndex, nMaxId, nStart);
  free(ppIndex);
  return pResult;
}

MFA_State* Determ_Language::OrbitAutomatonIndexed(Orbit_Member* pMembers, MFA_State* pAutomaton,
                                                  MFA_State** ppIndex, int nMaxId, int nStart) {
  // Because the member list is non-empty, vStates below always holds at least one state, so
  // vStates[0] exists.
  if (!pMembers) return nullptr;
  AllocMarks(nMaxId + 1);
  ResetMarks();
  for (Orbit_Member* m = pMembers; m; m = m->pNext) ClearMark(m->nId);
  // The member with id nStart goes first, the others follow in member order.
  Orbit_Member* pStartMember = nullptr;
  // When no member has id nStart, none is moved and member order stands.
  for (Orbit_Member* m = pMembers; m && !pStartMember; m = m->pNext)
    if (m->nId == nStart) pStartMember = m;
  std::vector<MFA_State*> vStates;
  auto make = [&](Orbit_Member* m) {
    MFA_State* s = LookupState(ppIndex, nMaxId, m->nId);
    MFA_State* c = NewState(m->nId, m->bGate);
    if (s) c->pEdges = InnerEdges(s->pEdges);
    vStates.push_back(c);
  };
  // The copy's final flag is the member's gate flag, not the original state's.
  if (pStartMember) make(pStartMember);
  for (Orbit_Member* m = pMembers; m; m = m->pNext)
    if (m != pStartMember) make(m);
  // The automaton's initial state overrides nStart. For members 4, 2, 9 with nStart 2 and initial
  // state 9, the order 2, 4, 9 becomes 9, 4, 2.
  if (pAutomaton) {
    for (size_t i = 1; i < vStates.size(); ++i)
      if (vStates[i]->nId == pAutomaton->nId) {
        MFA_State* t = vStates[0];
        vStates[0] = vStates[i];
        vStates[i] = t;
        break;
      }
  }
  // The last copy's pNext is already null from the zero-filled allocation.
  for (size_t i = 0; i + 1 < vStates.size(); ++i) vStates[i]->pNext = vStates[i + 1];
  return vStates[0];
}

// Marks are only grown here, not reset, so states reached by an earlier call since the last
// ResetMarks stay excluded.
MFA_State* Determ_Language::ReachablePart(MFA_State* pState, MFA_State* pAutomaton) {
  if (!pState) return nullptr;
  int nMaxId = LargestStateId(pAutomaton, nullptr);
  MFA_State** ppIndex = StateIndex(pAutomaton);
  AllocMarks(nMaxId + 1);
  MFA_State* pResult = ReachableIndexed(pState, ppIndex, nMaxId);
  free(ppIndex);
  return pResult;
}

MFA_State* Determ_Language::ReachableIndexed(MFA_State* pState, MFA_State** ppIndex, int nMaxId) {
  // A start already marked 0 counts as reached, so the call returns null instead of copying it
  // again.
  if (!pState || MarkOf(pState->nId) == 0) return nullptr;
  if (!LookupState(ppIndex, nMaxId, pState->nId)) return nullptr;
  // The start is marked before the walk so that a cycle back to it does not copy it twice.
  ClearMark(pState->nId);
  MFA_State* pTail = nullptr;
  MFA_State* pHead = ReachableFrom(pState->nId, ppIndex, nMaxId, &pTail);
  // Every target of a reached state is reached now: give each copy all its transitions.
  for (MFA_State* c = pHead; c; c = c->pNext) c->pEdges = InnerEdges(ppIndex[c->nId]->pEdges);
  return pHead;
}

// Depth-first pre-order copy of the states reachable from nId (already marked reached); the copy
// of nId comes first. Transitions are given afterwards.
MFA_State* Determ_Language::ReachableFrom(int nId, MFA_State** ppIndex, int nMaxId,
                                          MFA_State** ppTail) {
  // The slot is non-null: both callers check LookupState before descending.
  MFA_State* s = ppIndex[nId];
  MFA_State* c = NewState(nId, s->bFinal);
  // The tail pointer threads all copies into one list in visit order. The outermost call starts
  // with a null tail, so its copy becomes the head it returns.
  if (*ppTail) (*ppTail)->pNext = c;
  *ppTail = c;
  for (MFA_Edge* e = s->pEdges; e; e = e->pNext) {
    int t = e->nTarget;
    // Each target is marked reached before the descent, so every state is copied once however many
    // transitions lead to it.
    if (!LookupState(ppIndex, nMaxId, t) || MarkOf(t) == 0) continue;
    ClearMark(t);
    ReachableFrom(t, ppIndex, nMaxId, ppTail);
  }
  return c;
}

// Builds its own index, then delegates to the indexed form, which resets the marks itself.
Consist_Pair* Determ_Language::OrbitExits(MFA_State* pAutomaton, Orbit* pOrbit) {
  if (!pOrbit) return nullptr;
  int nMaxId = LargestStateId(pAutomaton, nullptr);
  MFA_State** ppIndex = StateIndex(pAutomaton);
  Consist_Pair* pResult = OrbitExitsIndexed(ppIndex, nMaxId, pOrbit);
  free(ppIndex);
  return pResult;
}

// After the reset only existing members read 0. Any transition leading elsewhere, including to a
// missing id, counts as an exit.
Consist_Pair* Determ_Language::OrbitExitsIndexed(MFA_State** ppIndex, int nMaxId, Orbit* pOrbit) {
  if (!pOrbit) return nullptr;
  AllocMarks(nMaxId + 1);
  ResetMarks();
  for (Orbit_Member* m = pOrbit->pMembers; m; m = m->pNext)
    if (LookupState(ppIndex, nMaxId, m->nId)) ClearMark(m->nId);
  bool bSeen[256] = {false};
  Consist_Pair* pHead = nullptr;
  Consist_Pair** ppTail = &pHead;
  for (Orbit_Member* m = pOrbit->pMembers; m; m = m->pNext) {
    MFA_State* s = LookupState(ppIndex, nMaxId, m->nId);
    if (!s) continue;
    for (MFA_Edge* e = s->pEdges; e; e = e->pNext) {
      // A transition whose target is a member reads 0 and is not an exit.
      if (MarkOf(e->nTarget) != 1) continue;
      unsigned char c = static_cast<unsigned char>(e->cSymbol);
      if (bSeen[c]) continue;  // one exit per symbol: the first met
      bSeen[c] = true;
      *ppTail = NewPair(e->cSymbol, e->nTarget);
      ++m_nAllocCount;
      ppTail = &(*ppTail)->pNext;
    }
  }
  return pHead;
}

// Negative ids are not indexed. Gap ids, and every id of an empty automaton, stay null in the
// zero-filled array.
MFA_State** Determ_Language::StateIndex(MFA_State* pAutomaton) {
  int nMaxId = LargestStateId(pAutomaton, nullptr);
  int nSlots = nMaxId + 1 > 0 ? nMaxId + 1 : 1;
  MFA_State** ppIndex = static_cast<MFA_State**>(CheckedCalloc(nSlots, sizeof(MFA_State*)));
  for (MFA_State* s = pAutomaton; s; s = s->pNext)
    if (s->nId >= 0) ppIndex[s->nId] = s;
  return ppIndex;
}

// ---------------------------------------------------------------------------------------------
// Freeing

void Determ_Language::FreeAutomaton(MFA_State* pAutomaton) {
  while (pAutomaton) {
    MFA_State* pNext = pAutomaton->pNext;
    FreeEdges(pAutomaton->pEdges);
    free(pAutomaton);
    pAutomaton = pNext;
  }
}

// Frees every member list and then its orbit. The null return lets a caller reset its pointer in
// one statement.
Orbit* Determ_Language::FreeOrbits(Orbit* pOrbits) {
  while (pOrbits) {
    Orbit* pNext = pOrbits->pNext;
    Orbit_Member* m = pOrbits->pMembers;
    while (m) {
      Orbit_Member* n = m->pNext;
      free(m);
      m = n;
    }
    free(pOrbits);
    pOrbits = pNext;
  }
  return nullptr;
}

// Frees every record of the list; a null list does nothing.
void Determ_Language::FreePairs(Consist_Pair* pPairs) {
  while (pPairs) {
    Consist_Pair* pNext = pPairs->pNext;
    free(pPairs);
    pPairs = pNext;
  }
}

// ---------------------------------------------------------------------------------------------
// Diagnostics

MFA_Edge* Determ_Language::CopyEdges(MFA_Edge* pEdges) {
  // Keeps the order of the source list, using the same tail-pointer append as the other copies.
  MFA_Edge* pHead = nullptr;
  MFA_Edge** ppTail = &pHead;
  for (MFA_Edge* e = pEdges; e; e = e->pNext) {
    *ppTail = NewEdge(e->cSymbol, e->nTarget);
    ppTail = &(*ppTail)->pNext;
  }
  return pHead;
}

// Prints each pair's symbol twice, then the target state's id.
void Determ_Language::PrintConsistent(Consist_Pair* pPairs) {
  for (Consist_Pair* p = pPairs; p; p = p->pNext)
    printf("consist:%c,f(%c) = %d\n", p->cSymbol, p->cSymbol, p->nTarget);
}

void Determ_Language::PrintOrbits(Orbit* pOrbits) {
  printf(
      "=============================orbit=====================================================\n");
  int n = 1;
  for (Orbit* o = pOrbits; o; o = o->pNext, ++n) {
    printf("the orbit of %d is :", n);
    for (Orbit_Member* m = o->pMembers; m; m = m->pNext) printf(" %d (%d)", m->nId, m->bGate);
    printf("\n");
  }
}

void Determ_Language::PrintAutomaton(MFA_State* pAutomaton) {
  printf("==================================================================================\n");
  for (MFA_State* s = pAutomaton; s; s = s->pNext) {
    printf("Node:%d(%d)\n", s->nId, s->bFinal);
    if (s->pEdges) printf("edge:\n");
    for (MFA_Edge* e = s->pEdges; e; e = e->pNext)
      printf("%d->%d(%c)\n", s->nId, e->nTarget, e->cSymbol);
  }
  printf(
      "***************************************************************************************\n");
}
