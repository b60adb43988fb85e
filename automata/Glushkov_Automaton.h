// Glushkov_Automaton.h: the position automaton of a parsed expression.
//
// Glushkov's construction: one state per position (symbol occurrence) of the expression plus the
// initial state 0. State p has one edge per element of Follow(p), state 0 one per element of
// First(root); every edge carries the symbol of the state it leads to, so no edge leads to state
// 0. The final states are the positions of Last(root), and state 0 when the root is nullable.
// The automaton is built from what a RegExp_Checker holds after ParseAndComputeSets: the tree with
// its positions and the First, Last and Follow sets. Unions of sets keep duplicates, so a
// position listed twice in a Follow set gives two edges to the same state: in (a*)* state 1 has
// two edges to itself.
//
// The subset construction (Subset_DFA) reads the states, edges and alphabet; the counter-example
// queries (Counter_Example.cpp) walk the automaton directly.
//
// Ownership: every state and edge is a separate zero-filled heap record owned by the automaton
// (a state by its slot, an edge by its state); ClearGlushkov and the destructor free them. The
// checker passed to a build is not owned and is not read after the build.
#ifndef ZELKORA_AUTOMATA_GLUSHKOV_AUTOMATON_H
#define ZELKORA_AUTOMATA_GLUSHKOV_AUTOMATON_H

#include <cstddef>

class RegExp_Checker;
struct Tree_Node;

// One record type in three roles: a state, an edge (Glushkov_Edge) and a member of a subset
// automaton's node (NFA_State_Ref).
struct Glushkov_State {
  char cSymbol;            // symbol of the state's position, '*' for state 0; in an edge, the
                           // symbol of the target
  int nNodeNum;            // node number of the position's leaf (state 0: of the subtree it was
                           // built for); in an edge, that of the target
  int nState;              // state number = position number, 0 for the initial state; in an edge,
                           // the target's
  int nEdges;              // number of edges appended (counted, read by nothing); 0 in an edge
  unsigned char bFinal;    // 1 when the state is final; 0 in an edge
  Glushkov_State* pEdges;  // head of the edge list, in the order the edges were appended
  Glushkov_State* pNext;   // next record of a list (edges of one state, members of a set);
                           // null in a state
};
typedef Glushkov_State Glushkov_Edge;
typedef Glushkov_State NFA_State_Ref;

class Glushkov_Automaton {
 public:
  Glushkov_State* m_pInitial;   // state 0 once a build has ended; null while a build runs
  int m_nStates;                // number of state slots: the checker's m_nPositions + 1
  Glushkov_State** m_pStates;   // m_nStates slots by state number; slot 0 the initial state
  char* m_pAlphabet;            // the distinct symbols of the states in ascending state order
                                // ('*' first), m_nStates chars, zero-filled, not terminated when
                                // full; the subset automaton shares this array
  int m_nAlphabet;              // number of symbols in m_pAlphabet
  unsigned char* m_pInSubtree;  // positions of the subtree under test; only in IsSubexprDeterm
  int* m_pPathLen;              // path-length memo by state; only during WitnessWord
  RegExp_Checker* m_pChecker;   // checker of the last build (not owned)
  // The counter-example search's budget: the edges WitnessWord may walk in all (the walks over
  // every edge that each path search begins with, the depth-first search, and the walks that ask
  // whether entering a state will succeed). Unbounded unless a caller sets it (the language
  // tester does); past it the search stops, and WitnessWord returns null with m_bSearchStopped 1.
  std::size_t m_nSearchBudget;
  std::size_t m_nSearchUsed;       // edges walked by the last or current WitnessWord
  unsigned char m_bSearchStopped;  // 1 when the last WitnessWord stopped at the budget

  // m_nStates 0, the arrays null.
  Glushkov_Automaton();
  // ClearGlushkov, then frees m_pInSubtree.
  ~Glushkov_Automaton();
  Glushkov_Automaton(const Glushkov_Automaton&) = delete;
  Glushkov_Automaton& operator=(const Glushkov_Automaton&) = delete;

  // ---- Building (Glushkov_Automaton.cpp) ----

  // Builds the automaton from a checker after ParseAndComputeSets. Call on a new or cleared
  // automaton. Returns IsGlushkovDeterm (the system does not use that answer).
  bool BuildGlushkov(RegExp_Checker* checker);
  // False when some state has two edges with the same symbol.
  bool IsGlushkovDeterm();
  // Frees every state with its edges, the alphabet and the state array; both pointers become
  // null; m_nStates and m_nAlphabet keep their values. Does nothing when nothing is built.
  void ClearGlushkov();
  // The four steps of a build: the states of the positions under node (post-order) with their
  // Follow edges; state 0 with its First(root) edges; final flags; the alphabet.
  void BuildPositionStates(Tree_Node* node);
  void BuildInitialState();
  void MarkFinalStates();
  void CollectAlphabet();

  // Operations without caller in the program.
  // Determinism of one subtree on the automaton restricted to the subtree's positions: false as
  // soon as a state gets two edges with one symbol. The states built stay until ClearGlushkov.
  bool IsSubexprDeterm(RegExp_Checker* checker, Tree_Node* subtree);
  void MarkRestrictPositions(Tree_Node* node);
  bool BuildPositionStatesInSubtree(Tree_Node* node);
  bool BuildInitialStateInSubtree(Tree_Node* subtree);
  // State 0 with the edges of the given node's First set (no restriction, no test).
  void BuildInitialStateOfNode(Tree_Node* node);
  // Final flags from the given node's Last set; state 0 final when the root is nullable.
  void MarkFinalsOfNode(Tree_Node* node);
  // The walk of IsGlushkovDeterm: at the first conflict stores the target of the second edge
  // through pTarget and returns the state holding both edges; else stores and returns -1.
  int FindNondetState(int* pTarget);
  // Simulates the automaton on a zero-terminated word.
  bool AcceptsWord(const char* word);
  // Prints states, edges and final states on standard output.
  void PrintGlushkovDebug();

  // ---- Counter-example queries (Counter_Example.cpp) ----

  // The first state, in ascending order, with an edge to p and an edge to q; -1 when none
  // (always -1 when p equals q).
  int CommonPredecessor(int p, int q);
  // True when state p has an edge to q; false when there is no state array or p is out of range.
  bool HasEdgeTo(int p, int q);
  // Depth-first search for a path from s to goal (-1: to any final state) filling m_pPathLen;
  // returns its length in edges, or -1 / -2 when there is none. Needs m_pPathLen allocated
  // (m_nStates entries, all -1). The first edge that leads to the goal decides, so the path is
  // not the shortest in general. Recursive: deep chains need the deep stack of EnsureDeepStack.
  int PathLength(int s, int goal);
  // The symbols along the path of length n that m_pPathLen records from s (s's own symbol first
  // unless s is state 0). Returns a malloc'ed text the caller frees, or null.
  char* PathWord(int s, int n);
  // The counter-example word for the edge p->q: a path from state 0 to p, then q and a path from
  // q to a final state. With joined 0 the two halves are separated by '|'. Returns a malloc'ed
  // text the caller frees; null when there is no state array or p has no edge to q.
  char* WitnessWord(int p, int q, int joined);

  // Internal: the recursive search of PathLength. It enters a state only when its search will
  // succeed (bWillSucceed: known already), found by SearchWouldSucceed: a walk from the state,
  // off the search path, to the goal or to a state whose memo holds a length. A failed search
  // would have left the memo as it was, so the path and the memo are those of the plain search.
  int PathSearch(int s, int goal, bool bWillSucceed);
  bool SearchWouldSucceed(int t, int goal);
  bool IsGoal(int t, int goal);
  // Charges nEdges walked edges to the search; false (and m_bSearchStopped 1) once the budget is
  // passed.
  bool SpendSearch(std::size_t nEdges);
  const unsigned char* m_pReachesGoal;  // during PathLength: 1 for a state that can reach the goal
  int* m_pVisitStamp;                   // during PathLength: walk marks by state
  int m_nVisitStamp;                    // the current walk's mark
  int* m_pWalkQueue;                    // during PathLength: the walk's queue (m_nStates entries)
};

#endif
