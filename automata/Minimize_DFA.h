// Minimize_DFA.h: the minimal automaton ("MFA") of a subset automaton.
//
// Hopcroft's partition refinement on the partial DFA, in which an edge into a node that cannot
// reach a final node counts as missing (such a node accepts nothing, like the missing edge, so
// the two must not keep states apart): final and other nodes start in blocks 0
// and 1; a stack of (block, symbol) splitters with a flag per pair splits every block into the
// states that have an edge on the symbol into the splitter block and those that have not; of the
// two halves of a split block only the lighter one (size plus incoming edges on the symbol)
// becomes a new splitter unless the pair is still on the stack. Time O(n k log n) for n nodes and
// k symbols: predecessors come from an inverse table, blocks are doubly linked lists, and the
// weights of the blocks are kept per symbol and updated from the smaller half of each split.
// The blocks are then numbered in order of first appearance along the node ids (node 0 gives
// block 0), one MFA_State is made per block with its edges sorted by key, and states that are
// dead (not final, no edge but to themselves) or unreachable are removed. The ids keep the gaps
// left by removed states, so an array indexed by id needs m_nBlocks slots.
//
// The result is the list at m_pMFA: its first state is the initial state (id 0); an empty list is
// the empty language. Every state and edge is a separate heap record owned by the list; call
// ClearMFA before deleting the object (there is no destructor that does it).
//
// IsEquivalent (Language_Equivalence.cpp) compares two such lists.
#ifndef ZELKORA_AUTOMATA_MINIMIZE_DFA_H
#define ZELKORA_AUTOMATA_MINIMIZE_DFA_H

#include <cstddef>

#include "automata/Subset_DFA.h"

struct MFA_Edge {
  char cSymbol;     // the symbol
  int nKey;         // the symbol's index in the DFA's alphabet ('*' is 0, so keys start at 1);
                    // a state's edges ascend by key, at most one per symbol
  int nTarget;      // id of the target state
  MFA_Edge* pNext;  // next edge
};

struct MFA_State {
  int nId;               // state id; 0 is the initial state
  unsigned char bFinal;  // 1 when the state is final
  MFA_Edge* pEdges;      // head of the edge list
  MFA_State* pNext;      // next state of the list (ascending ids)
};

// Working records of the refinement.
struct Block_Member {
  int nState;           // DFA node id
  Block_Member* pNext;  // next member of the block
  Block_Member* pPrev;  // previous member, or the block's sentinel for the first member
};

// A block's members hang from its sentinel: PushMember puts m first, UnlinkMember takes it out.
inline void PushMember(Block_Member* sentinel, Block_Member* m) {
  m->pNext = sentinel->pNext;
  m->pPrev = sentinel;
  if (sentinel->pNext) sentinel->pNext->pPrev = m;
  sentinel->pNext = m;
}
inline void UnlinkMember(Block_Member* m) {
  m->pPrev->pNext = m->pNext;
  if (m->pNext) m->pNext->pPrev = m->pPrev;
}

struct Pred_Item {
  int nState;  // a predecessor's id
  Pred_Item* pNext;
};

struct Splitter {
  int nBlock;
  char cSymbol;
  int nIndex;  // symbol index
};

// Default memory budget of the refinement's working tables, in bytes.
constexpr std::size_t kDefaultMinimizeMemoryBudget = std::size_t(4) << 30;

class Minimize_DFA {
 public:
  MFA_State* m_pMFA;           // the result (null while nothing is built, and for the empty
                               // language, and after a failure: see m_bTooLarge)
  int m_nBlocks;               // number of blocks after renumbering = MFA states before removals
  int m_nSymbols;              // k, the row width of the (block, symbol) and (state, symbol) tables
  int* m_pTouched;             // states touched by the current splitter (free slots -1)
  int m_nTouched;              // their number
  double m_dRefineTime;        // milliseconds of process clock the refinement loop took
  Block_Member* m_pBlocks;     // one sentinel per block; its pNext is the first member
  Block_Member** m_pMemberOf;  // per DFA node id, its member record
  unsigned char* m_pInWorklist;  // per (block, symbol index): 1 while that splitter is stacked
  int* m_pTouchedInBlock;        // per block: states touched by the current splitter (0, -1: none)
  int* m_pSplitList;             // blocks split by the current splitter, in order of their split
  int m_nSplitTop;               // index of the last of them, -1 none
  Pred_Item** m_pInverse;        // per (state id x k + symbol index): predecessors on that symbol
  DFA_Node* m_pDFANodes;         // the DFA's node list (not owned)
  Splitter* m_pStack;            // the splitter stack
  int m_nStackTop;               // its top, -1 empty
  unsigned char* m_pReach;       // reachability flags by id while unreachable states are removed
  unsigned char* m_pReachPrev;
  int m_nHighBlock;           // highest block number given so far
  int m_nDFANodes;            // n
  int* m_pBlockOf;            // per DFA node id, its block; after renumbering its MFA id
  int* m_pBlockZeroMajority;  // per symbol; written only by MajorityInBlockZero
  int* m_pSplitPartner;       // per block, the block split off by the current splitter (-1)
  int* m_pBlockSize;          // per block, its number of states
  char* m_pAlphabet;          // the DFA's alphabet (not owned)
  int m_nAlphabet;            // k again

  std::size_t m_nMemoryBudget;  // bytes the working tables may take (constructor:
                                // kDefaultMinimizeMemoryBudget)
  unsigned char m_bTooLarge;    // 1 when the last Minimize failed: the DFA given had failed
                                // (its m_bTooLarge) or the tables passed the budget or the heap.
                                // m_pMFA is then null and does NOT stand for the empty language.

  // m_pReach and m_pReachPrev null, m_pMFA null, the budget at its default, m_bTooLarge 0.
  Minimize_DFA();
  Minimize_DFA(const Minimize_DFA&) = delete;
  Minimize_DFA& operator=(const Minimize_DFA&) = delete;

  // Minimises a built Subset_DFA into m_pMFA and m_nBlocks; call on a new object or after
  // ClearMFA. On failure sets m_bTooLarge (see above). The DFA may be cleared afterwards.
  void Minimize(Subset_DFA* dfa);
  // The refinement, renumbering and construction of the MFA from k, the alphabet, the DFA node
  // list and n; frees every working table before it returns.
  void RefinePartition(int k, char* alphabet, DFA_Node* nodes, int n);
  // Frees every state of m_pMFA with its edges; m_pMFA null.
  void ClearMFA();
  // What the refinement's working tables take for n nodes, k symbols and nEdges edges, with the
  // liveness walk: the sum is checked against m_nMemoryBudget before anything is allocated, so
  // that an automaton too large to minimise is refused before it costs memory.
  static std::size_t WorkTableBytes(int n, int k, std::size_t nEdges);
  // Language equivalence of this MFA and another MFA list (Language_Equivalence.cpp): true when
  // a one-to-one correspondence maps initial to initial, keeps finality and maps every edge to an
  // edge with the same symbol. Reads both lists, changes neither. The other list's ids may run
  // beyond this automaton's m_nBlocks (its own gaps).
  bool IsEquivalent(MFA_State* other);

  // Steps of RefinePartition, in the order it uses them.
  void BuildInverse();
  // Empties the inverse lists of nodes from which no final node can be reached (see the .cpp).
  void DropDeadTargets();
  void InitPartition();
  void CollectPredecessors(int nBlock, int nIndex);
  void SplitBlocks();
  int NewBlock(int nOld);
  void PushSplitters();
  bool IsInWorklist(int nBlock, int nIndex);
  int SmallerBlock(int x, int y, int nIndex);
  void RenumberBlocks();
  void BuildMFA();
  void RemoveDeadStates();
  void RemoveEdgesTo(int nId);
  void FreeMFAState(MFA_State* state);
  void RemoveUnreachable();
  bool SameFlags();
  void FreeInverse();
  void FreeBlocks();

  // Operations without caller in the program. The per-state inverse form is a list of
  // Inverse_Of_State records (BuildInverseLists); state lists are Pred_Item lists.
  void InitPartitionOld();
  int CountBlockStates(int b);
  void BuildInverseLists();
  void FreeInverseOfState(int s);
  Pred_Item* PredecessorsOnSymbol(int s, char c);
  Pred_Item* CopyStateList(Pred_Item* list);
  void AddInverseEdge(struct Inverse_Of_State* record, int p, char c);
  void FreeStateList(Pred_Item* list);
  int SplitPartner(int b);
  bool BlockWhollyTouched(int x, int y, char c);
  void ClearSplitList();
  void MajorityInBlockZero();
  int SymbolIndex(char c);
  void PrintFinalPartition();
  void PrintInverse();
  void PrintMFA();

  // Internal bookkeeping.
  int* m_pBlockWeight;           // per (block, symbol index): block size plus incoming edges
  Pred_Item* m_pPredBlock;       // the records of every inverse list, in one block
  Block_Member* m_pMemberBlock;  // the member records of every block, in one block
  unsigned char* m_pLive;        // per DFA node id: 1 when a final node can be reached from it
  int m_nStackCap;               // room of m_pStack
  struct Inverse_Of_State** m_pInverseOfState;  // per-state inverse form, by state id
  struct Split_Pair* m_pSplitPairs;             // (old, new) block pairs of ClearSplitList
  bool GrowStack();
  void FreeWorkTables();
};

// Per-state inverse form: for one state, a list of (symbol, predecessor list) records.
struct Inverse_On_Symbol {
  char cSymbol;
  Pred_Item* pPreds;  // predecessors on the symbol, the latest first
  Inverse_On_Symbol* pNext;
};
struct Inverse_Of_State {
  int nState;
  Inverse_On_Symbol* pSymbols;
};
// A pair of blocks of the split list form of ClearSplitList.
struct Split_Pair {
  int nOld;
  int nNew;
  Split_Pair* pNext;
};

// ---------------------------------------------------------------------------------------------
// Steps shared by the minimisers (Minimize_DFA, Minimize_DFA_V1, Partition_DFA), so that one
// partition gives one list whichever class refined it (Mfa_List.cpp, Language_Equivalence.cpp).
// Records come from CheckedCalloc/CheckedMalloc (an exhausted heap aborts with a message).

// Sets live[id] (n bytes) to 1 for the DFA nodes from which a final node can be reached, 0 for
// the others. Such a dead node accepts nothing, like a missing edge: every minimiser ignores the
// edges into it, else two states of one language stay apart (b(a#+c)+dc).
void MarkLiveNodes(DFA_Node* nodes, int n, unsigned char* live);
// The number of edges of a DFA node list, which sizes the minimisers' tables and budgets.
inline std::size_t CountDFAEdges(const DFA_Node* nodes) {
  std::size_t nEdges = 0;
  for (const DFA_Node* x = nodes; x; x = x->pNext) {
    for (const DFA_Edge* e = x->pEdges; e; e = e->pNext) nEdges += 1;
  }
  return nEdges;
}
// The bytes MarkLiveNodes takes for a while, for the budgets.
inline std::size_t LiveWalkBytes(int n, std::size_t nEdges) {
  return (2 * static_cast<std::size_t>(n) + nEdges + 2) * sizeof(int);
}
// Renumbers the blocks (numbers up to nHighBlock) of n nodes in order of first appearance along
// the node ids, in place; returns the number of blocks.
int RenumberBlocksAlongIds(int* blockOf, int n, int nHighBlock);
// The number of the n nodes in block b; standard output "the final partiton is:" and one line
// "%d - %d " per node (id, block).
int CountInBlock(const int* blockOf, int n, int b);
void PrintPartition(const int* blockOf, int n);
// A copy of a list of state numbers, in order (FreePredList frees one).
Pred_Item* CopyPredList(const Pred_Item* list);
void FreePredList(Pred_Item* list);
// The MFA list of a partition whose blocks are numbered 0 .. nBlocks-1 in order of first
// appearance along the node list: one state per block in that order (id = block, final when a
// member is), its edges those of the block's first node that lead to live nodes, ascending by key.
// Returns the new list (null when there are no nodes).
MFA_State* BuildMfaFromBlocks(DFA_Node* nodes, int n, const int* blockOf, int nBlocks,
                              const unsigned char* live);
// One pass in list order: a state that is not final and whose every edge leads to itself (or to a
// state found dead earlier in the pass) is unlinked and freed with every edge into it. Ids are
// below nIds; *pList moves when the first state goes.
void RemoveDeadMfaStates(MFA_State** pList, int nIds);
// Removes every state not reachable from id 0, with the edges into it. reach and reachPrev hold
// nIds bytes, all 0 but reachPrev[0]; both end holding the reachable ids.
void RemoveUnreachableMfaStates(MFA_State** pList, int nIds, unsigned char* reach,
                                unsigned char* reachPrev);
// RemoveDeadMfaStates, then RemoveUnreachableMfaStates with two reach arrays of nIds + 1 bytes
// held in *pReach and *pReachPrev while it runs (null again afterwards).
void TrimMfaList(MFA_State** pList, int nIds, unsigned char** pReach, unsigned char** pReachPrev);
// Removes every edge whose target is nId from every state of the list.
void RemoveMfaEdgesTo(MFA_State* list, int nId);
// Frees one state with its edges; FreeMfaList every state of a list.
void FreeMfaState(MFA_State* state);
void FreeMfaList(MFA_State* list);
// Standard output: the listing "The MFA is" of Minimize_DFA::PrintMFA.
void PrintMfaList(const MFA_State* list);
// The equivalence test of two minimal automata (see IsEquivalent): the state counts, then the
// correspondence walk, first from the other list's edges, then from mine. nIds bounds my ids.
// With bLoopsMeetLoops an edge of the other list that loops on its state must also meet, on its
// symbol, an edge of mine that loops on its state.
bool MfaListsCorrespond(MFA_State* mine, int nIds, MFA_State* other, bool bLoopsMeetLoops);
// Per alphabet index a: out[a] = 1 when the states in block 0 have more incoming edges on symbol
// a, over the per-state inverse form of n states, than the states of the other blocks; else 0.
void CountBlockZeroMajority(Inverse_Of_State** lists, int n, const int* blockOf,
                            const char* alphabet, int k, int* out);

#endif
