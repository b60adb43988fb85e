// Determ_Language.h: is the language of a minimal automaton deterministic, and which
// deterministic expression denotes it.
//
// Not every language of a regular expression is the language of a deterministic (one-unambiguous)
// expression. Brüggemann-Klein and Wood characterise the ones that are through the minimal
// automaton and its orbits:
//   - a pair (a, q) is consistent when every final state has a transition on a to q;
//   - the cut by the consistent pairs is the automaton in which every final state has lost its
//     transitions on the consistent symbols;
//   - an orbit is a strongly connected component of the states (a single state is one too); a gate
//     of an orbit is a member that is final or has a transition out of the orbit (an exit);
//   - an automaton has the orbit property when, in every orbit, all gates are final or none is and
//     all gates have the same exits as (symbol, target) pairs;
//   - the orbit automaton of an orbit has the members as states, the gates as final states and only
//     the transitions between members.
// The language is deterministic when the cut has the orbit property and the language of every
// orbit automaton of the cut is deterministic again (IsDeterministic). When it is, CreateExpression
// (Determ_Generator.cpp) writes an expression for it by taking the automaton apart the same way.
//
// Automata here are MFA_State lists as the minimiser leaves them: the first state is the initial
// state; ids are unique but may have gaps; every array indexed by state id has one slot per id from
// 0 to the largest id at hand (one slot for an empty automaton). The temporary automata made here
// (the cut, orbit automata, reachable parts) keep the ids of the automaton they come from; their
// transitions are copies carrying cSymbol and nTarget (nKey stays 0), in the order of the list they
// were copied from. Every record is allocated singly from the heap (malloc family) and cleared.
//
// Ownership: every list an operation returns belongs to the caller, who frees it with
// FreeAutomaton, FreeOrbits or FreePairs. Texts returned by the generators are malloc'ed and freed
// by the caller with free(); "no text" is a null pointer.
//
// Cost. The orbit search (Tarjan), the gate marking, the reachable part and the exits are linear
// in the size of the automaton at hand: the id index is built once per operation, the scratch
// marks are reset by undoing the marks that were cleared (not by a sweep over every id), a flag
// tells whether a state is on the orbit search's stack, and the next unvisited id is found by a
// cursor. The recursions of the orbit search, the reachable part, the decider and the generator
// are as deep as the automaton is long; the program runs them on the deep stack it gets at start
// (EnsureDeepStack). The decider hands each orbit automaton down with its ids renumbered from 0
// (its verdict depends on the shape only), and the generator does the same with single orbits,
// keeping the order of their ids (the only thing about ids their text depends on); so the arrays
// by id of a level fit that level. The generator also does not copy the part reachable from an
// exit when that part has several orbits: it reads the orbit of the exit's target straight from
// the automaton the part would be copied from (see Determ_Generator.cpp). What stays quadratic is
// the text: for a chain of n orbits each level formats its text around the text of the next and
// the memo keeps a copy of each, n^2/2 characters in all.
#ifndef ZELKORA_AUTOMATA_DETERM_LANGUAGE_H
#define ZELKORA_AUTOMATA_DETERM_LANGUAGE_H

#include <cstddef>
#include <vector>

#include "automata/Minimize_DFA.h"

struct Gen_Base;
struct Orbit_View;

// A consistent pair, or an exit of an orbit: symbol and target state id.
struct Consist_Pair {
  char cSymbol;
  int nTarget;
  Consist_Pair* pNext;
};

// A member of an orbit: state id and whether it is a gate.
struct Orbit_Member {
  unsigned char bGate;  // 1 = gate (final, or with a transition out of the orbit)
  int nId;
  Orbit_Member* pNext;
};

// An orbit (strongly connected component): its members in the order they left the search's stack.
struct Orbit {
  Orbit_Member* pMembers;
  Orbit* pNext;
};

class Determ_Language {
 public:
  // ---- Fields ----
  int m_nAllocCount;            // diagnostic count of record allocations; read by nothing
  unsigned char* m_pMarks;      // per state id: 1 = outside the orbit at hand / not yet reached,
                                // 0 = member / reached
  char** m_ppMemo;              // per state id: text already generated (owned by the caller of the
                                // outermost CreateExpression, who frees each slot and the array)
  int m_nMemoSize;              // number of slots of m_ppMemo
  int m_nStateCount;            // number of states of the automaton of the current call
  unsigned char m_bGenFailed;   // 1 when the last CreateExpression failed
  int m_nDepth;                 // calls of CreateExpressionOld in progress
  MFA_State* m_pAutomaton;      // the automaton given to IsDeterministic
  unsigned char* m_pUnvisited;  // orbit search: 1 = a state with this id exists, not visited yet
  int m_nNextIndex;             // orbit search: next depth-first index
  int* m_pIndex;                // orbit search: depth-first index of each visited state
  int* m_pLowLink;              // orbit search: low link
  int* m_pStack;                // orbit search: stack of state ids
  int m_nStackTop;              // top of m_pStack, -1 when empty
  int m_nOrbitCount;            // number of orbits found by the last ComputeOrbits
  // Length at which CreateExpression gives up (0, the default: never). A generation fails like a
  // too long choice (null, m_bGenFailed 1) as soon as its final text is sure to reach this length:
  // every text generated stands whole in the final text, and every level waiting for one adds a
  // few characters around it. A caller that refuses final texts of this length loses nothing; it
  // bounds the time and memory of automata whose expression would grow without measure (a single
  // orbit generates the parts of its cut afresh for every consistent pair; a long chain of orbits
  // nests its texts and keeps each in the memo).
  size_t m_nGiveUpLength;
  // Characters CreateExpression may write in all (0, the default: no bound): every text it makes
  // and every copy it keeps in the memo or takes from it. A chain of n orbits writes about n^2
  // of them, since each level copies the text of the level below (a[20000,20000] writes a
  // gigabyte); a caller with a time and memory budget bounds them here. Once past the budget the
  // generation fails at its next step as at the give-up length (null, m_bGenFailed 1);
  // m_nTextWritten, which the caller sets to 0 before the outermost call, then stands above
  // m_nTextBudget. (A generation whose last writes pass the budget still gives its text.)
  size_t m_nTextBudget;
  size_t m_nTextWritten;

  Determ_Language();
  // Frees m_pMarks when present (not the memo: that belongs to the caller).
  ~Determ_Language();
  Determ_Language(const Determ_Language&) = delete;
  Determ_Language& operator=(const Determ_Language&) = delete;

  // ---- The decider (Determ_Language.cpp) ----

  // 1 when the language of the automaton is deterministic, else 0. An empty automaton (null) and
  // an automaton of one state give 1. Only reads the automaton; frees all it makes.
  unsigned char IsDeterministic(MFA_State* pAutomaton);

  // The consistent pairs, ordered like the transitions of the last final state; null when there
  // is none (also when there is no final state).
  Consist_Pair* ConsistentSymbols(MFA_State* pAutomaton);
  // The list with the record appended at its end.
  Consist_Pair* AppendPair(Consist_Pair* pList, Consist_Pair* pRecord);
  // A without the records whose (symbol, target) B lacks; frees B and the dropped records. With
  // either list empty, frees the other and returns null.
  Consist_Pair* IntersectPairs(Consist_Pair* pA, Consist_Pair* pB);
  // The cut: a copy of every state in order with its transitions in order, leaving out those whose
  // target is not a state of the automaton and, at final states, those on a symbol of the pairs.
  MFA_State* CutConsistent(MFA_State* pAutomaton, Consist_Pair* pPairs);

  // The orbits by Tarjan's algorithm, listed in the order they complete, each with its members in
  // the order they leave the stack; the search starts at the smallest unvisited id each time. Sets
  // m_nOrbitCount.
  Orbit* ComputeOrbits(MFA_State* pAutomaton);
  // One step of the search from id v (needs the arrays of ComputeOrbits): the orbits completed
  // below v, in completion order.
  Orbit* StrongConnect(int v);
  // The smallest id whose state exists and is unvisited; -1 when none.
  int NextUnvisited();
  // True when id v is on the search's stack.
  bool IsOnStack(int v);

  // Sets bGate of every member that is final or has a transition out of its orbit.
  void MarkGates(Orbit* pOrbits, MFA_State* pAutomaton);
  // 1 when every orbit has all gates final or none, and all gates with the same exits.
  unsigned char HasOrbitProperty(MFA_State* pAutomaton, Orbit* pOrbits);
  // 1 when the two transition lists hold the same (symbol, target) pairs.
  unsigned char SameExits(MFA_Edge* pA, MFA_Edge* pB);
  // The orbit automaton: one state per member (the member with id nStart first), final when the
  // member is a gate, with the transitions between members; the automaton's initial state, when a
  // member and not first, swapped to the front. Null for an empty member list. The member list is
  // left as it was found.
  MFA_State* OrbitAutomaton(Orbit_Member* pMembers, MFA_State* pAutomaton, int nStart);
  // Copies of the transitions whose target is marked 0.
  MFA_Edge* InnerEdges(MFA_Edge* pEdges);
  // The part of pAutomaton reachable from the state with pState's id, in depth-first pre-order
  // (that state first), each state with all its transitions; marks reached ids 0. The caller sets
  // every mark to 1 first (ResetMarks). Null when pState is null, already reached, or not a state
  // of pAutomaton.
  MFA_State* ReachablePart(MFA_State* pState, MFA_State* pAutomaton);
  // The exits of an orbit, one per symbol (the first met in member and transition order).
  Consist_Pair* OrbitExits(MFA_State* pAutomaton, Orbit* pOrbit);
  // An array with one slot per id from 0 to the largest id (at least one slot), holding the state
  // with that id or null. The caller frees it with free().
  MFA_State** StateIndex(MFA_State* pAutomaton);

  // Set every mark to 1: undoes every mark cleared since the last reset.
  void ResetMarks();

  void FreeAutomaton(MFA_State* pAutomaton);
  Orbit* FreeOrbits(Orbit* pOrbits);  // returns null
  void FreePairs(Consist_Pair* pPairs);

  // Diagnostics on standard output; nothing calls them.
  MFA_Edge* CopyEdges(MFA_Edge* pEdges);
  void PrintConsistent(Consist_Pair* pPairs);
  void PrintOrbits(Orbit* pOrbits);
  void PrintAutomaton(MFA_State* pAutomaton);

  // ---- The generator (Determ_Generator.cpp) ----

  // An expression text for the language of the automaton (malloc'ed, the caller frees it), or null
  // when a choice list of exits reached 300000 characters or the text was sure to reach
  // m_nGiveUpLength (then m_bGenFailed is 1). nId is the id
  // of the automaton's initial state; with bUseMemo 1 the call reads and writes the memo slot of
  // each state whose text it makes. The first call that needs it allocates m_ppMemo when it is
  // null (set m_ppMemo to null before the outermost call) and m_pMarks when it is null.
  char* CreateExpression(MFA_State* pAutomaton, int nId, unsigned char bUseMemo);
  // The older generator: fixed 300000-byte buffers, no memo, nesting bounded at 100 calls ("&"
  // stands for a piece beyond it). A malloc'ed text; the caller frees it.
  char* CreateExpressionOld(MFA_State* pAutomaton);

 private:
  // Bookkeeping nothing outside can observe.
  int m_nMarksSize;             // slots of m_pMarks
  size_t m_nPendingLength;      // characters the generations in progress will add around the
                                // text of the one at hand
  std::vector<int> m_vCleared;  // ids whose mark was set to 0 since the last ResetMarks
  unsigned char* m_pOnStack;    // orbit search: 1 while the id is on m_pStack
  int m_nUnvisitedCursor;       // orbit search: no unvisited id lies below it
  int m_nIdSlots;               // orbit search: slots of its arrays
  MFA_State** m_ppSearchIndex;  // orbit search: the id index of its automaton
  Orbit* m_pOrbitsTail;         // orbit search: last orbit of the list being built

  void AllocMarks(int nSlots);
  void ClearMark(int nId);
  unsigned char MarkOf(int nId) const;
  void StrongConnectInto(int v, Orbit** ppHead);
  MFA_State* ReachableFrom(int nId, MFA_State** ppIndex, int nMaxId, MFA_State** ppTail);
  MFA_State* OrbitAutomatonIndexed(Orbit_Member* pMembers, MFA_State* pAutomaton,
                                   MFA_State** ppIndex, int nMaxId, int nStart);
  Consist_Pair* OrbitExitsIndexed(MFA_State** ppIndex, int nMaxId, Orbit* pOrbit);
  MFA_State* ReachableIndexed(MFA_State* pState, MFA_State** ppIndex, int nMaxId);
  char* CreateExpressionOldBody(MFA_State* pAutomaton);
  char* GenerateReachable(Gen_Base* pBase, int nId, unsigned char bUseMemo);
  std::vector<int> OrbitMembersInOrder(const Orbit_View& orbit, int nRoot);
  void Memoize(int nSlot, const char* pszText);
  char* OrbitThenExits(Gen_Base* pBase, MFA_State* pOrbitAutomaton, Consist_Pair* pExits,
                       unsigned char bOptional, int nId, unsigned char bUseMemo);
  char* GenerateSingleOrbit(MFA_State* pCut, Gen_Base* pCutBase, Consist_Pair* pPairs,
                            MFA_State** ppIndex, int nMaxId, int nId, unsigned char bUseMemo);
  char* GenerateSeveralOrbits(MFA_State* pAutomaton, Orbit* pOrbits, Gen_Base* pBase, int nId,
                              unsigned char bUseMemo);
  void LabelOrbits(Gen_Base* pBase);
  bool GivesUp(size_t nLength) const;
  // Counts nChars characters written against m_nTextBudget.
  void ChargeText(size_t nChars) { m_nTextWritten += nChars; }
  char* ChoiceOfExits(Gen_Base* pBase, char* pszR, Consist_Pair* pExits, unsigned char bOptional,
                      int nId, unsigned char bUseMemo);
};

// The largest id of an automaton, -1 for an empty one; the count of its states through pCount.
int LargestStateId(MFA_State* pAutomaton, int* pCount);

// The state with id nId in an id index of an automaton whose largest id is nMaxId, or null.
inline MFA_State* LookupState(MFA_State** ppIndex, int nMaxId, int nId) {
  return (nId >= 0 && nId <= nMaxId) ? ppIndex[nId] : nullptr;
}

#endif
