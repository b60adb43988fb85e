// Determ_Generator.cpp: writes a deterministic expression for the language of a minimal automaton
// whose language the decider found deterministic.
//
// The automaton is taken apart as the decider does (Brüggemann-Klein and Wood):
//   - a single orbit with consistent pairs (a1, q1) ... (ak, qk) becomes R(a1X1+...+akXk)*, R the
//     text of the cut and Xi that of the cut's part reachable from qi;
//   - several orbits become R(a1@X1+...+ak@Xk), R the text of the orbit automaton of the initial
//     state's orbit and Xi that of the part reachable from the exit's target, followed by '?' when
//     that orbit holds a final state.
// The raw text is full of "~" and redundant parentheses; the language tester tidies it with the
// checker's simplifier before anyone sees it, so the exact form below matters to tests only.
//
// The memo (m_ppMemo, one slot per state id of the outermost automaton) keeps the text generated
// for the part reachable from a state, so that exits of several orbits towards one state share it;
// a choice made from a memo text joins symbol and text by juxtaposition, a fresh one by '@'.
// Inside a single orbit the recursion runs without the memo.
//
// Parts without copies. Step 6 generates, for each exit (a, q), the part of the automaton reachable
// from q, a copy that lists the states reachable from q in depth-first pre-order. Copying it at
// every level of a chain of orbits takes time and memory quadratic in the length of the chain
// (every level's copy stays alive while the levels below it run). GenerateReachable produces the
// same text from the automaton the part would be copied from, reading only the orbit of q:
//   - the orbits of the part are the orbits of that automaton reachable from q, and no state of
//     the part outside q's orbit leads back into it; so the part forms a single orbit exactly when
//     q's orbit has no exit, and then (only then) the part is copied and generated as it stands;
//   - otherwise the orbit search of the part enters q's orbit first at its smallest id (the search
//     starts at the smallest unvisited id and no other start reaches the orbit), so its members
//     leave the stack in the reverse of the depth-first pre-order from that id over the orbit's
//     own transitions; gates, exits and the orbit automaton follow from the members as usual.
// The memo, the texts and their order are those of the copying scheme.
//
// Cost: linear in the automaton for the orbits and exits; the text of a chain of n orbits is
// still built level by level around the text below it, and the memo keeps each level's text, so
// characters copied and kept grow as n^2/2.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "automata/Determ_Language.h"
#include "checker/Node_Kinds.h"
#include "checker/RegExp_Checker.h"

namespace {

constexpr size_t kChoiceLimit = 300000;  // a choice list of exits this long fails the generation
constexpr size_t kOldBuffer = 300000;    // the older generator's buffers

// A malloc'ed copy of a text, with room for its length plus 2 bytes.
// Formats into a new buffer of nSize bytes. Only the conversions %s and %c occur; texts are copied
// with memcpy (the generator's texts can be long, and every level copies the level below).
char* FormatNew(size_t nSize, const char* pszFormat, ...) {
  char* r = static_cast<char*>(CheckedMalloc(nSize));
  size_t n = 0;
  va_list args;
  va_start(args, pszFormat);
  for (const char* f = pszFormat; *f && n + 1 < nSize; ++f) {
    if (f[0] == '%' && f[1] == 's') {
      const char* pszArg = va_arg(args, const char*);
      size_t m = strlen(pszArg);
      if (m > nSize - 1 - n) m = nSize - 1 - n;
      memcpy(r + n, pszArg, m);
      n += m;
      ++f;
    } else if (f[0] == '%' && f[1] == 'c') {
      r[n++] = static_cast<char>(va_arg(args, int));
      ++f;
    } else {
      r[n++] = *f;
    }
  }
  va_end(args);
  r[n] = 0;
  return r;
}

// Appends pszPiece to the text in a buffer of nCapacity bytes, as far as it fits.
void AppendBounded(char* pszBuffer, size_t nCapacity, const char* pszPiece) {
  size_t n = strlen(pszBuffer);
  if (n + 1 >= nCapacity) return;
  size_t m = strlen(pszPiece);
  if (m > nCapacity - 1 - n) m = nCapacity - 1 - n;
  memcpy(pszBuffer + n, pszPiece, m);
  pszBuffer[n + m] = 0;
}

// Gives the states of a single orbit the ids 0, 1, ... in the order of their old ids, and the
// transitions the new ids of their targets (all of them states of the list). The text of a single
// orbit depends on the order of its ids only (the orbit search starts at the smallest), and the one
// memo slot it may write is named by the caller; with small ids, the arrays by id that its
// generation makes fit the orbit instead of the whole automaton it was taken from.
void RenumberInIdOrder(MFA_State* pList) {
  std::vector<int> vIds;
  for (MFA_State* s = pList; s; s = s->pNext) vIds.push_back(s->nId);
  std::sort(vIds.begin(), vIds.end());
  auto newId = [&](int nOld) {
    return static_cast<int>(std::lower_bound(vIds.begin(), vIds.end(), nOld) - vIds.begin());
  };
  for (MFA_State* s = pList; s; s = s->pNext) {
    s->nId = newId(s->nId);
    for (MFA_Edge* e = s->pEdges; e; e = e->pNext) e->nTarget = newId(e->nTarget);
  }
}

// The orbit that holds the state nId, or null.
Orbit* OrbitHolding(Orbit* pOrbits, int nId) {
  for (Orbit* o = pOrbits; o; o = o->pNext)
    for (Orbit_Member* m = o->pMembers; m; m = m->pNext)
      if (m->nId == nId) return o;
  return nullptr;
}

// True when a member of the orbit (null: none) is a final state.
bool HasFinalMember(const Orbit* pOrbit, MFA_State** ppIndex, int nMaxId) {
  for (Orbit_Member* m = pOrbit ? pOrbit->pMembers : nullptr; m; m = m->pNext) {
    MFA_State* s = LookupState(ppIndex, nMaxId, m->nId);
    if (s && s->bFinal) return true;
  }
  return false;
}

}  // namespace

// An automaton that the generator holds as a list, whose reachable parts it generates without
// copying them.
struct Gen_Base {
  MFA_State* pList;
  MFA_State** ppIndex;  // by id, up to nMaxId
  int nMaxId;
  int* pOrbitOf;     // by id: number of its orbit, -1 for no state; made on first need
  int* pOrbitMinId;  // by orbit number: its smallest id
};

void Determ_Language::LabelOrbits(Gen_Base* pBase) {
  if (pBase->pOrbitOf) return;
  int nSlots = pBase->nMaxId + 1 > 0 ? pBase->nMaxId + 1 : 1;
  pBase->pOrbitOf = static_cast<int*>(CheckedMalloc(sizeof(int) * nSlots));
  for (int i = 0; i < nSlots; ++i) pBase->pOrbitOf[i] = -1;
  Orbit* pOrbits = ComputeOrbits(pBase->pList);
  pBase->pOrbitMinId = static_cast<int*>(CheckedMalloc(sizeof(int) * (m_nOrbitCount + 1)));
  int nOrbit = 0;
  for (Orbit* o = pOrbits; o; o = o->pNext, ++nOrbit) {
    int nMin = -1;
    for (Orbit_Member* m = o->pMembers; m; m = m->pNext) {
      pBase->pOrbitOf[m->nId] = nOrbit;
      if (nMin < 0 || m->nId < nMin) nMin = m->nId;
    }
    pBase->pOrbitMinId[nOrbit] = nMin;
  }
  FreeOrbits(pOrbits);
}

// True when the final text is sure to reach m_nGiveUpLength: nLength characters of the call at
// hand stand whole in it, and so do at least m_nPendingLength characters that the calls waiting
// for it will add around its text.
bool Determ_Language::GivesUp(size_t nLength) const {
  if (m_nTextBudget > 0 && m_nTextWritten > m_nTextBudget) return true;
  return m_nGiveUpLength > 0 && m_nPendingLength + nLength >= m_nGiveUpLength;
}

// Steps 6d to 6f: the choice among the exits (a, q) of the orbit whose automaton gave pszR (taken
// over), each exit's text being the memo text of q joined without '@' or the text generated for
// the part reachable from q joined with '@'. Returns pszR itself when there is no exit, else
// R(choice) or R(choice)? (then, with bUseMemo, also kept in the memo slot nId); null when a
// generation below failed or the choice reached 300000 characters. The text is put together once,
// from its pieces, rather than by reformatting the growing choice after every exit.
char* Determ_Language::ChoiceOfExits(Gen_Base* pBase, char* pszR, Consist_Pair* pExits,
                                     unsigned char bOptional, int nId, unsigned char bUseMemo) {
  struct Piece {
    char cSymbol;
    bool bFromMemo;
    char* pszText;
    size_t nLength;
  };
  std::vector<Piece> vPieces;
  size_t nChoice = 0;
  bool bFailed = false;
  for (Consist_Pair* p = pExits; p; p = p->pNext) {
    char** ppMemoText = (bUseMemo && m_ppMemo && p->nTarget >= 0 && p->nTarget < m_nMemoSize)
                            ? &m_ppMemo[p->nTarget]
                            : nullptr;
    Piece piece = {p->cSymbol, false, nullptr, 0};
    if (ppMemoText && *ppMemoText) {
      piece.bFromMemo = true;
      piece.pszText = CopyText(*ppMemoText);
      ChargeText(strlen(piece.pszText));
    } else {
      ResetMarks();
      size_t nAround = strlen(pszR) + nChoice + (vPieces.empty() ? 0 : 1) + 4 + bOptional;
      m_nPendingLength += nAround;
      piece.pszText = GenerateReachable(pBase, p->nTarget, bUseMemo);
      m_nPendingLength -= nAround;
      if (!piece.pszText) {
        bFailed = true;
        break;
      }
    }
    piece.nLength = strlen(piece.pszText);
    nChoice += (vPieces.empty() ? 0 : 1) + 1 + (piece.bFromMemo ? 0 : 1) + piece.nLength;
    vPieces.push_back(piece);
    if (GivesUp(strlen(pszR) + nChoice)) {
      bFailed = true;
      break;
    }
  }
  if (!bFailed && nChoice >= kChoiceLimit) bFailed = true;
  if (!bFailed && !vPieces.empty() && GivesUp(strlen(pszR) + nChoice + 2 + bOptional))
    bFailed = true;
  if (bFailed) {
    for (Piece& piece : vPieces) free(piece.pszText);
    free(pszR);
    return nullptr;
  }
  if (vPieces.empty()) return pszR;

  size_t nR = strlen(pszR);
  ChargeText(nR + nChoice);
  char* pszResult = static_cast<char*>(CheckedMalloc(nR + nChoice + 4));
  char* w = pszResult;
  memcpy(w, pszR, nR);
  w += nR;
  *w++ = '(';
  for (size_t i = 0; i < vPieces.size(); ++i) {
    if (i) *w++ = '+';
    *w++ = vPieces[i].cSymbol;
    if (!vPieces[i].bFromMemo) *w++ = '@';
    memcpy(w, vPieces[i].pszText, vPieces[i].nLength);
    w += vPieces[i].nLength;
    free(vPieces[i].pszText);
  }
  *w++ = ')';
  if (bOptional) *w++ = '?';
  *w = 0;
  free(pszR);
  if (bUseMemo && m_ppMemo && nId >= 0 && nId < m_nMemoSize) Memoize(nId, pszResult);
  return pszResult;
}

// One orbit of an indexed automaton: which states belong to it and which transitions leave it.
struct Orbit_View {
  MFA_State** ppIndex;
  int nMaxId;
  const int* pOrbitOf;
  int nOrbit;
  bool Holds(int nId) const { return LookupState(ppIndex, nMaxId, nId) && pOrbitOf[nId] == nOrbit; }
  bool Leaves(int nId) const {
    return LookupState(ppIndex, nMaxId, nId) && pOrbitOf[nId] != nOrbit;
  }
};

// The orbit's members in the order its orbit search lets them leave the stack: the reverse of
// the depth-first pre-order from nRoot over the orbit's own transitions.
std::vector<int> Determ_Language::OrbitMembersInOrder(const Orbit_View& orbit, int nRoot) {
  std::vector<int> vOrder;
  AllocMarks(orbit.nMaxId + 1);
  ResetMarks();
  std::vector<std::pair<int, MFA_Edge*>> vStack;
  ClearMark(nRoot);
  vOrder.push_back(nRoot);
  vStack.push_back({nRoot, orbit.ppIndex[nRoot]->pEdges});
  while (!vStack.empty()) {
    MFA_Edge* e = vStack.back().second;
    if (!e) {
      vStack.pop_back();
      continue;
    }
    vStack.back().second = e->pNext;
    int t = e->nTarget;
    if (orbit.Holds(t) && MarkOf(t) == 1) {
      ClearMark(t);
      vOrder.push_back(t);
      vStack.push_back({t, orbit.ppIndex[t]->pEdges});
    }
  }
  ResetMarks();
  return std::vector<int>(vOrder.rbegin(), vOrder.rend());
}

namespace {

// The exits of the orbit, the first one met for each symbol in member order; *pbOptional is set
// when a member is final.
Consist_Pair* FirstExitPerSymbol(const Orbit_View& orbit, const std::vector<int>& vMembers,
                                 unsigned char* pbOptional) {
  Consist_Pair* pExits = nullptr;
  Consist_Pair** ppExitTail = &pExits;
  bool bSeen[256] = {false};
  for (int m : vMembers) {
    MFA_State* s = orbit.ppIndex[m];
    if (s->bFinal) *pbOptional = 1;
    for (MFA_Edge* e = s->pEdges; e; e = e->pNext) {
      if (!orbit.Leaves(e->nTarget)) continue;
      unsigned char c = static_cast<unsigned char>(e->cSymbol);
      if (bSeen[c]) continue;
      bSeen[c] = true;
      *ppExitTail = static_cast<Consist_Pair*>(CheckedCalloc(1, sizeof(Consist_Pair)));
      (*ppExitTail)->cSymbol = e->cSymbol;
      (*ppExitTail)->nTarget = e->nTarget;
      ppExitTail = &(*ppExitTail)->pNext;
    }
  }
  return pExits;
}

// The orbit automaton: nStart first, then the members in order; a gate (a member with an exit)
// and a final member are final; only the transitions inside the orbit are kept.
MFA_State* OrbitAutomatonOfMembers(const Orbit_View& orbit, int nStart,
                                   const std::vector<int>& vMembers) {
  MFA_State* pOrbitAutomaton = nullptr;
  MFA_State** ppTail = &pOrbitAutomaton;
  auto add = [&](int m) {
    MFA_State* s = orbit.ppIndex[m];
    MFA_State* c = static_cast<MFA_State*>(CheckedCalloc(1, sizeof(MFA_State)));
    c->nId = m;
    MFA_Edge** ppEdge = &c->pEdges;
    for (MFA_Edge* e = s->pEdges; e; e = e->pNext) {
      if (orbit.Leaves(e->nTarget)) c->bFinal = 1;
      if (!orbit.Holds(e->nTarget)) continue;
      *ppEdge = static_cast<MFA_Edge*>(CheckedCalloc(1, sizeof(MFA_Edge)));
      (*ppEdge)->cSymbol = e->cSymbol;
      (*ppEdge)->nTarget = e->nTarget;
      ppEdge = &(*ppEdge)->pNext;
    }
    if (s->bFinal) c->bFinal = 1;
    *ppTail = c;
    ppTail = &c->pNext;
  };
  add(nStart);
  for (int m : vMembers)
    if (m != nStart) add(m);
  return pOrbitAutomaton;
}

}  // namespace

// The text CreateExpression gives for ReachablePart(state nId, pBase's automaton), with nId as
// the memo slot, without making that copy when the part has several orbits.
char* Determ_Language::GenerateReachable(Gen_Base* pBase, int nId, unsigned char bUseMemo) {
  MFA_State** ppIndex = pBase->ppIndex;
  const int nMaxId = pBase->nMaxId;
  MFA_State* pStart = LookupState(ppIndex, nMaxId, nId);
  if (GivesUp(1)) {
    m_bGenFailed = 1;
    return nullptr;
  }
  if (!pStart) return CreateExpression(nullptr, nId, bUseMemo);
  bool bHasEdges = false;
  for (MFA_Edge* e = pStart->pEdges; e && !bHasEdges; e = e->pNext)
    bHasEdges = LookupState(ppIndex, nMaxId, e->nTarget) != nullptr;
  if (!bHasEdges) {
    m_bGenFailed = 0;
    if (pStart->bFinal) return CopyText("~");
    printf("This will never happen!!!!!!!!!!!!!!!!!@@@#######\n");
    return CopyText("#");
  }

  LabelOrbits(pBase);
  const Orbit_View orbit = {ppIndex, nMaxId, pBase->pOrbitOf, pBase->pOrbitOf[nId]};
  std::vector<int> vMembers = OrbitMembersInOrder(orbit, pBase->pOrbitMinId[orbit.nOrbit]);
  unsigned char bOptional = 0;
  Consist_Pair* pExits = FirstExitPerSymbol(orbit, vMembers, &bOptional);
  if (!pExits) {
    // The part is this one orbit: copy it and generate it as it stands.
    ResetMarks();
    MFA_State* pPart = ReachableIndexed(pStart, ppIndex, nMaxId);
    RenumberInIdOrder(pPart);
    char* pszText = CreateExpression(pPart, nId, bUseMemo);
    FreeAutomaton(pPart);
    return pszText;
  }

  MFA_State* pOrbitAutomaton = OrbitAutomatonOfMembers(orbit, nId, vMembers);
  m_bGenFailed = 0;

  char* pszResult = OrbitThenExits(pBase, pOrbitAutomaton, pExits, bOptional, nId, bUseMemo);
  if (!pszResult) m_bGenFailed = 1;
  return pszResult;
}

// Replaces the memo text of a slot by a copy of pszText; a slot outside the memo is ignored.
void Determ_Language::Memoize(int nSlot, const char* pszText) {
  if (!m_ppMemo || nSlot < 0 || nSlot >= m_nMemoSize) return;
  free(m_ppMemo[nSlot]);
  m_ppMemo[nSlot] = CopyText(pszText);
  ChargeText(strlen(pszText));
}

// Step 5, a single orbit: R(a1X1+...+akXk)*, R the text of the cut and Xi the text of the cut's
// part reachable from qi. Null when a piece fails or the text would pass the give-up length.
char* Determ_Language::GenerateSingleOrbit(MFA_State* pCut, Gen_Base* pCutBase,
                                           Consist_Pair* pPairs, MFA_State** ppIndex, int nMaxId,
                                           int nId, unsigned char bUseMemo) {
  m_nPendingLength += 3;
  char* pszR = CreateExpression(pCut, pCut->nId, 0);
  m_nPendingLength -= 3;
  char* pszL = nullptr;
  bool bFailed = !pszR || GivesUp(strlen(pszR));
  // The choice a1X1+...+akXk, one consistent pair at a time.
  for (Consist_Pair* p = pPairs; p && !bFailed; p = p->pNext) {
    if (!LookupState(ppIndex, nMaxId, p->nTarget)) continue;
    ResetMarks();
    size_t nAround = strlen(pszR) + (pszL ? strlen(pszL) + 1 : 0) + 4;
    m_nPendingLength += nAround;
    char* pszX = GenerateReachable(pCutBase, p->nTarget, 0);
    m_nPendingLength -= nAround;
    if (!pszX) {
      bFailed = true;
      break;
    }
    char* pszNew;
    if (!pszL)
      pszNew = FormatNew(strlen(pszX) + 10, "%c%s", p->cSymbol, pszX);
    else
      pszNew = FormatNew(strlen(pszL) + strlen(pszX) + 10, "%s+%c%s", pszL, p->cSymbol, pszX);
    free(pszL);
    free(pszX);
    pszL = pszNew;
    ChargeText(strlen(pszL));
    if (GivesUp(strlen(pszR) + strlen(pszL))) bFailed = true;
  }
  if (!bFailed && !pszL) pszL = CopyText("");  // no pair leads to a state of the automaton
  if (!bFailed && GivesUp(strlen(pszR) + strlen(pszL) + 3)) bFailed = true;
  char* pszResult = nullptr;
  if (!bFailed) {
    pszResult = FormatNew(strlen(pszR) + strlen(pszL) + 10, "%s(%s)*", pszR, pszL);
    ChargeText(strlen(pszResult));
    if (bUseMemo) Memoize(nId, pszResult);
  }
  free(pszR);
  free(pszL);
  return pszResult;
}

// R(a1@X1+...+ak@Xk) for one orbit: R is generated from the orbit automaton (renumbered, then
// freed), the choice among the exits follows (ChoiceOfExits, which takes R). Takes the automaton
// and the exits; null when a piece fails or the text would pass the give-up length.
char* Determ_Language::OrbitThenExits(Gen_Base* pBase, MFA_State* pOrbitAutomaton,
                                      Consist_Pair* pExits, unsigned char bOptional, int nId,
                                      unsigned char bUseMemo) {
  RenumberInIdOrder(pOrbitAutomaton);
  size_t nAround = pExits ? 4 + bOptional : 0;  // "(", "+" or "@" choices, ")" and '?'
  m_nPendingLength += nAround;
  char* pszR = CreateExpression(pOrbitAutomaton, nId, bUseMemo);
  m_nPendingLength -= nAround;
  FreeAutomaton(pOrbitAutomaton);
  if (pszR && GivesUp(strlen(pszR))) {
    free(pszR);
    pszR = nullptr;
  }
  char* pszResult = pszR ? ChoiceOfExits(pBase, pszR, pExits, bOptional, nId, bUseMemo) : nullptr;
  FreePairs(pExits);
  return pszResult;
}

// Step 6, several orbits: R(a1@X1+...+ak@Xk), R the text of the initial state's orbit automaton
// and Xi the text of the part reachable from the exit's target, with '?' after the choice when
// that orbit holds a final state. Null when a piece fails.
char* Determ_Language::GenerateSeveralOrbits(MFA_State* pAutomaton, Orbit* pOrbits, Gen_Base* pBase,
                                             int nId, unsigned char bUseMemo) {
  MFA_State** ppIndex = pBase->ppIndex;
  const int nMaxId = pBase->nMaxId;
  Orbit* pOrbit = OrbitHolding(pOrbits, pAutomaton->nId);
  unsigned char bOptional = HasFinalMember(pOrbit, ppIndex, nMaxId) ? 1 : 0;
  Consist_Pair* pExits = OrbitExitsIndexed(ppIndex, nMaxId, pOrbit);
  MFA_State* pOrbitAutomaton = OrbitAutomatonIndexed(pOrbit ? pOrbit->pMembers : nullptr,
                                                     pAutomaton, ppIndex, nMaxId, pAutomaton->nId);
  return OrbitThenExits(pBase, pOrbitAutomaton, pExits, bOptional, nId, bUseMemo);
}

char* Determ_Language::CreateExpression(MFA_State* pAutomaton, int nId, unsigned char bUseMemo) {
  if (GivesUp(1)) {
    m_bGenFailed = 1;
    return nullptr;
  }
  // 1-2. The empty automaton, and an initial state without transitions.
  if (!pAutomaton) return CopyText("#");
  if (!pAutomaton->pEdges) {
    m_bGenFailed = 0;
    if (pAutomaton->bFinal) return CopyText("~");
    printf("This will never happen!!!!!!!!!!!!!!!!!@@@#######\n");
    return CopyText("#");
  }

  // 3. Memo, index, marks, orbits and gates. The consistent pairs and the cut are needed only when
  // the automaton forms a single orbit; they are made only then.
  int nCount = 0;
  int nMaxId = LargestStateId(pAutomaton, &nCount);
  m_nStateCount = nCount;
  if (!m_ppMemo) {
    m_nMemoSize = nMaxId + 1 > 0 ? nMaxId + 1 : 1;
    m_ppMemo = static_cast<char**>(CheckedCalloc(m_nMemoSize, sizeof(char*)));
  }
  MFA_State** ppIndex = StateIndex(pAutomaton);
  AllocMarks(nMaxId + 1);
  ResetMarks();
  Orbit* pOrbits = ComputeOrbits(pAutomaton);
  int nOrbits = m_nOrbitCount;
  MarkGates(pOrbits, pAutomaton);
  Consist_Pair* pPairs = nullptr;
  MFA_State* pCut = nullptr;
  MFA_State** ppCutIndex = nullptr;
  if (nOrbits == 1) {
    pPairs = ConsistentSymbols(pAutomaton);
    if (pPairs) {
      pCut = CutConsistent(pAutomaton, pPairs);
      ppCutIndex = StateIndex(pCut);
    }
  }
  m_bGenFailed = 0;
  Gen_Base base = {pAutomaton, ppIndex, nMaxId, nullptr, nullptr};
  Gen_Base cutBase = {pCut, ppCutIndex, nMaxId, nullptr, nullptr};

  char* pszResult = nullptr;
  if (nOrbits == 1 && !pPairs) {
    // 4. A single orbit without consistent symbols.
    pszResult = CopyText("~");
    FreeOrbits(pOrbits);
    free(ppIndex);
    return pszResult;
  }
  if (nOrbits == 1)
    pszResult = GenerateSingleOrbit(pCut, &cutBase, pPairs, ppIndex, nMaxId, nId, bUseMemo);
  else
    pszResult = GenerateSeveralOrbits(pAutomaton, pOrbits, &base, nId, bUseMemo);

  // 7. Free what this call made; hand back the text (a copy stays in the memo).
  free(base.pOrbitOf);
  free(base.pOrbitMinId);
  free(cutBase.pOrbitOf);
  free(cutBase.pOrbitMinId);
  FreePairs(pPairs);
  FreeAutomaton(pCut);
  free(ppCutIndex);
  FreeOrbits(pOrbits);
  free(ppIndex);
  if (!pszResult) {
    m_bGenFailed = 1;
    return nullptr;
  }
  if (bUseMemo && m_ppMemo && nId >= 0 && nId < m_nMemoSize && !m_ppMemo[nId])
    Memoize(nId, pszResult);
  return pszResult;
}

// ---------------------------------------------------------------------------------------------
// The older generator

char* Determ_Language::CreateExpressionOld(MFA_State* pAutomaton) {
  ++m_nDepth;
  char* pszResult;
  if (m_nDepth > 100)
    pszResult = CopyText("&");  // the piece beyond the nesting bound
  else
    pszResult = CreateExpressionOldBody(pAutomaton);
  --m_nDepth;
  return pszResult;
}

// One level of the older generator. Every piece is written into a zero-filled buffer of 300000
// bytes by bounded formatting; a text that would outgrow it is cut at the end of the buffer. Each
// level frees the automata it made itself (the piece "&" of a call beyond the nesting bound
// included).
char* Determ_Language::CreateExpressionOldBody(MFA_State* pAutomaton) {
  char* pszBuffer = static_cast<char*>(CheckedCalloc(kOldBuffer, 1));
  if (!pAutomaton || !pAutomaton->pEdges) {
    snprintf(pszBuffer, kOldBuffer, "%s", (!pAutomaton || pAutomaton->bFinal) ? "~" : "#");
    return pszBuffer;
  }
  int nMaxId = LargestStateId(pAutomaton, &m_nStateCount);
  MFA_State** ppIndex = StateIndex(pAutomaton);
  AllocMarks(nMaxId + 1);
  ResetMarks();
  Consist_Pair* pPairs = ConsistentSymbols(pAutomaton);
  MFA_State* pCut = CutConsistent(pAutomaton, pPairs);
  Orbit* pOrbits = ComputeOrbits(pAutomaton);
  int nOrbits = m_nOrbitCount;
  MarkGates(pOrbits, pAutomaton);

  if (nOrbits == 1 && !pPairs) {
    snprintf(pszBuffer, kOldBuffer, "~");
  } else if (nOrbits == 1) {
    char* pszR = CreateExpressionOld(pCut);
    char* pszChoice = static_cast<char*>(CheckedCalloc(kOldBuffer, 1));
    MFA_State** ppCutIndex = StateIndex(pCut);
    char szSymbol[8];
    for (Consist_Pair* p = pPairs; p; p = p->pNext) {
      if (!LookupState(ppIndex, nMaxId, p->nTarget)) continue;
      ResetMarks();
      MFA_State* pPart = ReachableIndexed(ppIndex[p->nTarget], ppCutIndex, nMaxId);
      char* pszX = CreateExpressionOld(pPart);
      FreeAutomaton(pPart);
      snprintf(szSymbol, sizeof szSymbol, pszChoice[0] ? "+%c@" : "%c@", p->cSymbol);
      AppendBounded(pszChoice, kOldBuffer, szSymbol);
      AppendBounded(pszChoice, kOldBuffer, pszX);
      free(pszX);
    }
    AppendBounded(pszBuffer, kOldBuffer, pszR);
    AppendBounded(pszBuffer, kOldBuffer, "@(");
    AppendBounded(pszBuffer, kOldBuffer, pszChoice);
    AppendBounded(pszBuffer, kOldBuffer, ")*");
    free(ppCutIndex);
    free(pszChoice);
    free(pszR);
  } else if (HasOrbitProperty(pAutomaton, pOrbits)) {
    Orbit* pOrbit = OrbitHolding(pOrbits, pAutomaton->nId);
    bool bOptional = HasFinalMember(pOrbit, ppIndex, nMaxId);
    Consist_Pair* pExits = OrbitExitsIndexed(ppIndex, nMaxId, pOrbit);
    MFA_State* pOrbitAutomaton = OrbitAutomatonIndexed(
        pOrbit ? pOrbit->pMembers : nullptr, pAutomaton, ppIndex, nMaxId, pAutomaton->nId);
    char* pszR = CreateExpressionOld(pOrbitAutomaton);
    FreeAutomaton(pOrbitAutomaton);
    char* pszChoice = static_cast<char*>(CheckedCalloc(kOldBuffer, 1));
    char szSymbol[8];
    for (Consist_Pair* p = pExits; p; p = p->pNext) {
      ResetMarks();
      MFA_State* pPart =
          ReachableIndexed(LookupState(ppIndex, nMaxId, p->nTarget), ppIndex, nMaxId);
      char* pszX = CreateExpressionOld(pPart);
      FreeAutomaton(pPart);
      snprintf(szSymbol, sizeof szSymbol, pszChoice[0] ? "+%c@" : "%c@", p->cSymbol);
      AppendBounded(pszChoice, kOldBuffer, szSymbol);
      AppendBounded(pszChoice, kOldBuffer, pszX);
      free(pszX);
    }
    if (!pExits) {
      AppendBounded(pszBuffer, kOldBuffer, pszR);
    } else if (strlen(pszChoice) < kOldBuffer - 1) {
      AppendBounded(pszBuffer, kOldBuffer, pszR);
      AppendBounded(pszBuffer, kOldBuffer, "@(");
      AppendBounded(pszBuffer, kOldBuffer, pszChoice);
      AppendBounded(pszBuffer, kOldBuffer, bOptional ? ")?" : ")");
    }
    free(pszChoice);
    free(pszR);
    FreePairs(pExits);
  }
  // Without the orbit property the text stays empty.

  FreeOrbits(pOrbits);
  FreeAutomaton(pCut);
  FreePairs(pPairs);
  free(ppIndex);
  char* pszCopy = CopyText(pszBuffer);
  free(pszBuffer);
  return pszCopy;
}
