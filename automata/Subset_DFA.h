// Subset_DFA.h: the deterministic automaton of a Glushkov automaton, by the subset construction.
//
// Each node stands for a set of Glushkov states (its members). Node 0 is {state 0}; the nodes are
// made breadth-first: for each node in creation order and each alphabet index in ascending
// order, the set of states reached on that symbol gives an edge, to an existing node with the
// same member set or to a new node appended at the end. The automaton is partial (no sink node:
// a missing edge refuses the word) and every node is reachable from node 0. Since every Glushkov
// edge carries its target's symbol, all members of a node other than node 0 share one symbol.
//
// An existing node with the same member set is found through a hash index of the sorted sets, and
// the sets reached on all symbols are gathered in one pass over the members' edges, so a node
// costs time in proportion to the edges of its members; the number of nodes can still grow
// exponentially with the number of positions ((a+b)*a(a+b)(a+b)...). The build charges every
// record against a memory budget (m_nMemoryBudget), counts its nodes and the member edges it
// reads against a state and a read budget (m_nStateBudget, m_nReadBudget), and stops with a clear
// failure when the automaton would exceed either (see BuildDFA): "the automaton is too large".
// A caller that weighs the cost as it goes runs the same build in slices (StartDFA, ContinueDFA).
//
// Ownership: every node, edge and member is a separate zero-filled heap record owned by the DFA;
// ClearDFA and the destructor free them. The alphabet belongs to the Glushkov automaton, which
// must outlive every reader of m_pAlphabet.
#ifndef ZELKORA_AUTOMATA_SUBSET_DFA_H
#define ZELKORA_AUTOMATA_SUBSET_DFA_H

#include <cstddef>
#include <memory>

#include "automata/Glushkov_Automaton.h"

// One record type serving as a node and as an edge (DFA_Edge).
struct DFA_Node {
  int nIndex;                // edge: alphabet index of its symbol; 0 in a node
  char cSymbol;              // edge: its symbol; 0 in a node
  int nId;                   // node: its id; edge: the id of the target node
  unsigned char bProcessed;  // node: 1 once its edges are built; 0 in an edge
  unsigned char bFinal;      // node: 1 when a member is a final Glushkov state
  DFA_Node* pEdges;          // node: its edges, in ascending alphabet index order
  DFA_Node* pNext;           // next node of the list, or next edge of a node
  NFA_State_Ref* pMembers;   // node: member set sorted by nState, no duplicates; null in an edge
};
typedef DFA_Node DFA_Edge;

// Default memory budget of one build: the bytes of the nodes, edges and members it may make.
constexpr std::size_t kDefaultDFAMemoryBudget = std::size_t(2) << 30;
// Default state budget of one build: the nodes it may make. An automaton this large takes
// seconds to build and minimise whatever its bytes; past it the answer is "too large".
constexpr int kDefaultDFAStateBudget = 1 << 20;
// Default read budget of one build: the member edges it may read. A node reads the edges of all
// its members, so an automaton with few nodes but long member lists ((a+~)(a+~)...(a+~) written
// out by hand: n nodes of up to n members with up to n edges each) costs n^3 reads; past this
// count, a few seconds of work, the answer is "too large" as well.
constexpr std::size_t kDefaultDFAReadBudget = std::size_t(1) << 30;

class Subset_DFA {
 public:
  DFA_Node* m_pNodes;               // node list in creation (= id) order; node 0 first
  Glushkov_Automaton* m_pGlushkov;  // the automaton it was built from (not owned)
  int m_nNodes;                     // number of nodes made = the next id to give
  char* m_pAlphabet;                // the Glushkov alphabet (shared, not owned); '*' at index 0
  int m_nAlphabet;                  // its size
  std::size_t m_nMemoryBudget;      // bytes a build may use for its records (constructor:
                                    // kDefaultDFAMemoryBudget)
  int m_nStateBudget;               // nodes a build may make (constructor: kDefaultDFAStateBudget)
  std::size_t m_nReadBudget;        // member edges a build may read (kDefaultDFAReadBudget)
  unsigned char m_bTooLarge;        // 1 when the last build stopped at the budget or on an
                                    // exhausted heap

  // m_pNodes null, the budget at its default, m_bTooLarge 0.
  Subset_DFA();
  // ClearDFA.
  ~Subset_DFA();
  Subset_DFA(const Subset_DFA&) = delete;
  Subset_DFA& operator=(const Subset_DFA&) = delete;

  // Builds the DFA of a built Glushkov automaton on a new or cleared object and returns node 0.
  // When the automaton would pass m_nMemoryBudget, m_nStateBudget or m_nReadBudget, or the heap
  // is exhausted, the build frees what it made, prints a warning line on standard output, sets
  // m_bTooLarge to 1 and returns null (m_pNodes null, m_nNodes 0): the caller must treat that as
  // a failure, not as a language. BuildDFA is StartDFA, then ContinueDFA until the build ends.
  DFA_Node* BuildDFA(Glushkov_Automaton* glushkov);

  // The same build in slices, for a caller that weighs the cost as it goes (the language tester
  // runs two unfoldings of one expression side by side and keeps the first that is done).
  // StartDFA begins as BuildDFA does and makes node 0; each ContinueDFA builds the edges of the
  // nodes in turn until the build ends or the slice is spent: nReadSlice more member edges read,
  // or nByteSlice more bytes charged (a slice ends after the node that spends it). A failed build
  // is left as BuildDFA leaves it. The budgets may be changed between two slices.
  enum Build_Progress {
    kDFABuilding,  // more nodes wait for their edges
    kDFABuilt,     // done: m_pNodes holds the automaton (null when the Glushkov one had no state)
    kDFAFailed,    // a budget or the heap ran out: cleared, m_bTooLarge 1
  };
  Build_Progress StartDFA(Glushkov_Automaton* glushkov);
  Build_Progress ContinueDFA(std::size_t nReadSlice, std::size_t nByteSlice);
  // What the current or last build spent: member edges read and bytes charged.
  std::size_t ReadsUsed() const { return m_nReadsUsed; }
  std::size_t MemoryUsed() const { return m_nMemoryUsed; }

  // Frees every node with its members and edges, and ends a build in progress; m_pNodes null
  // (m_nNodes keeps its value).
  void ClearDFA();

  // Sorted sets of NFA_State_Ref (ascending nState, no duplicates). Every set returned is a new
  // list of heap records owned by the caller (free it with FreeStateSet).
  // True when both sets hold the same state numbers.
  bool SameStateSet(NFA_State_Ref* a, NFA_State_Ref* b);
  // Inserts a copy of rec in its sorted place unless its number is present; returns the head.
  NFA_State_Ref* InsertStateSorted(NFA_State_Ref* head, NFA_State_Ref* rec);
  // Membership by state number.
  bool StateSetHas(NFA_State_Ref* set, NFA_State_Ref* rec);
  // Copies symbol, node number, state number and final flag; clears the other fields.
  void CopyStateRef(NFA_State_Ref* dst, NFA_State_Ref* src);
  // A sorted copy of a list, without duplicates.
  NFA_State_Ref* CopyStateSet(NFA_State_Ref* list);
  // The sorted set of the targets, on symbol c, of the Glushkov states of the members.
  NFA_State_Ref* MoveOnLetter(NFA_State_Ref* set, char c);
  // The same for one member.
  NFA_State_Ref* StateMoveOnLetter(NFA_State_Ref* member, char c);
  // The closure under edges whose symbol is '~' (a sorted copy for every Glushkov automaton).
  NFA_State_Ref* EpsilonClosure(NFA_State_Ref* set);
  // True when the Glushkov state of some member is final.
  bool SetHasFinal(NFA_State_Ref* set);
  // Frees a list of member records.
  void FreeStateSet(NFA_State_Ref* set);

  // Operations without caller in the program.
  // One node per Glushkov state, edges to the smallest target on each symbol (front-inserted).
  DFA_Node* BuildDFADirect(Glushkov_Automaton* glushkov);
  // Prints nodes, members and edges on standard output.
  void PrintDFADebug();

 private:
  // One run of BuildDFA: its working indexes and its steps (Subset_DFA.cpp).
  struct Build;

  std::size_t m_nMemoryUsed;        // bytes charged by the current build
  std::size_t m_nReadsUsed;         // member edges read by the current build
  std::unique_ptr<Build> m_pBuild;  // the build in progress between two slices, else null
  DFA_Node* m_pCursor;              // the next node whose edges a slice builds
  // Ends a failed build: frees what it made, prints the warning line, sets m_bTooLarge.
  Build_Progress FailBuild();
  // A zero-filled record charged against the budget; null when the budget or the heap is out.
  void* ChargedAlloc(std::size_t nBytes);
};

#endif
