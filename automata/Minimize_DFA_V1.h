// Minimize_DFA_V1.h: the first form of the Hopcroft minimiser.
//
// It turns a built Subset_DFA into the same MFA_State list as Minimize_DFA (same renumbering,
// same states and edges, same removal of dead and unreachable states) but refines the partition
// its own way:
//   - the splitters wait in a first-in first-out queue of (block, symbol) records, starting with
//     (0, every symbol) then (1, every symbol); the first handled is (0, symbol 0);
//   - the initial partition is always {final nodes} = 0 and {other nodes} = 1, even when one of
//     them is empty or there is a single node;
//   - predecessors come from lists kept per state and symbol, copied for each splitter;
//   - a block is a number per node; a split block's splitter is the half with fewer nodes.
// A splitter (B, a) moves the nodes with an edge on a into B to a new block, in every block it
// touches only in part; each block is split at most once per splitter and every test of a step
// reads the partition as it was when the step began. The coarsest stable partition does not
// depend on the order of the splitters, and the blocks are renumbered along the node ids, so the
// result is the one of Minimize_DFA. Edges into nodes that cannot reach a final node count as
// missing, as in Minimize_DFA.
//
// Cost: the written form searches the queue, the split list and the whole DFA for every
// membership test, partner, wholly-touched test and block size; here a flag per (block, symbol),
// a partner and a size per block, and member lists per block answer them in constant time, with
// the same answers, so the refinement takes O(n k log n) steps plus the sorting of each splitter
// block's members into node order.
//
// No operation of the program uses this class. The list at m_pMFA is owned by the object: call
// ClearMFA before deleting it (there is no destructor that does it).
#ifndef ZELKORA_AUTOMATA_MINIMIZE_DFA_V1_H
#define ZELKORA_AUTOMATA_MINIMIZE_DFA_V1_H

#include <cstddef>

#include "automata/Minimize_DFA.h"
#include "automata/Subset_DFA.h"

// A splitter waiting in the queue.
struct Queue_Item {
  int nBlock;
  char cSymbol;
  Queue_Item* pNext;
};

// The per-state predecessor lists are the per-state inverse form of Minimize_DFA: one record per
// node with a list of (symbol, predecessors) records.
typedef Inverse_Of_State Inverse_State;
typedef Inverse_On_Symbol Inverse_Symbol;

class Minimize_DFA_V1 {
 public:
  MFA_State* m_pMFA;                // the result (null for the empty language and after a failure)
  int m_nBlocks;                    // number of blocks after renumbering
  Split_Pair* m_pSplitList;         // blocks split by the current splitter: (old, new) in order
  Queue_Item* m_pQueue;             // the splitter queue: first record
  Queue_Item* m_pQueueTail;         // and last record
  Inverse_State** m_pInverseLists;  // per node in list order (= id): its predecessor lists
  DFA_Node* m_pDFANodes;            // the DFA's node list (not owned)
  unsigned char* m_pReach;          // reach arrays of the unreachable-state removal; null outside
  unsigned char* m_pReachPrev;
  int m_nHighBlock;           // highest block number given so far
  int m_nDFANodes;            // n
  int* m_pBlockOf;            // per node id, its block; after renumbering its MFA state id
  int* m_pBlockZeroMajority;  // per symbol index; written only by MajorityInBlockZero
  char* m_pAlphabet;          // the DFA's alphabet (not owned)
  int m_nAlphabet;            // k

  std::size_t m_nMemoryBudget;  // bytes the working structures may take (constructor:
                                // kDefaultMinimizeMemoryBudget)
  unsigned char m_bTooLarge;    // 1 when the last Minimize failed: the DFA given had failed
                                // (its m_bTooLarge) or the structures would pass the budget.
                                // m_pMFA is then null and does NOT stand for the empty language.

  // Every pointer null, the budget at its default.
  Minimize_DFA_V1();
  Minimize_DFA_V1(const Minimize_DFA_V1&) = delete;
  Minimize_DFA_V1& operator=(const Minimize_DFA_V1&) = delete;

  // Minimises a built Subset_DFA into m_pMFA and m_nBlocks and frees every working structure;
  // call on a new object or after ClearMFA. On failure sets m_bTooLarge (see above).
  void Minimize(Subset_DFA* dfa);
  // Frees every state of m_pMFA with its edges; m_pMFA null.
  void ClearMFA();
  // Language equivalence of this MFA and another MFA list: the test of Minimize_DFA::IsEquivalent
  // (state counts, finality, the correspondence walk), where in addition an edge that loops on a
  // state of the other list must meet an edge that loops on this list's state. For two minimal
  // automata the answer is the same.
  bool IsEquivalent(MFA_State* other);

  // Steps of Minimize, in the order it uses them; they work on the structures while Minimize has
  // them.
  // One Inverse_State per node; for each edge x -a-> y, x in front of y's predecessors on a (the
  // symbol's record appended to y's list when new). Edges into dead nodes are left out.
  void BuildInverseLists(Subset_DFA* dfa);
  // Final nodes to block 0, the others to block 1; the queue (0, every symbol), (1, every symbol).
  void InitPartition(Subset_DFA* dfa);
  // The predecessors on the splitter's symbol of every node of its block, in node order: a new
  // list (FreeStateList).
  Pred_Item* CollectPredecessors(const Queue_Item* splitter);
  // A copy of node s's predecessor list on symbol c; null when there is none.
  Pred_Item* PredecessorsOnSymbol(int s, char c);
  Pred_Item* CopyStateList(Pred_Item* list);
  // Moves the nodes of P (the predecessors on c of block B) of every block not wholly touched
  // to the block's new block.
  void SplitBlocks(int nBlock, char cSymbol, Pred_Item* preds);
  // 1 when every node of block x has an edge on c into block b (edges into dead nodes excluded).
  bool BlockWhollyTouched(int x, int b, char c);
  // The block paired with b in m_pSplitList (new for an old one, old for a new one); -1 none.
  int SplitPartner(int b);
  // m_nHighBlock + 1, recorded as (old, new) at the end of m_pSplitList.
  int NewBlock(int nOld);
  // For each pair (X, Y) of the list and each symbol: (Y, symbol) when (X, symbol) is queued,
  // else (SmallerBlock(X, Y), symbol), appended to the queue.
  void PushSplitters(Split_Pair* list);
  // 1 when a queued record has the splitter's block and symbol.
  bool IsInWorklist(const Queue_Item* splitter);
  // X when |X| <= |Y| and |X| > 0, or when both are empty; otherwise Y.
  int SmallerBlock(int x, int y);
  void FreeSplitList();
  void FreeStateList(Pred_Item* list);
  void FreeInverse();
  // As in Minimize_DFA.
  void RenumberBlocks();
  void BuildMFA();
  void RemoveDeadStates();
  void RemoveEdgesTo(int nId);
  void FreeMFAState(MFA_State* state);
  void RemoveUnreachable();
  bool SameFlags();

  // Operations without caller in the program.
  int CountBlockStates(int b);
  // Adds predecessor p under symbol c to a per-state record, without duplicates.
  void AddInverseEdge(Inverse_State* record, int p, char c);
  int SymbolIndex(char c);
  // Per symbol index: 1 where the nodes of block 0 have more incoming edges on the symbol than
  // the nodes of the other blocks, into m_pBlockZeroMajority (k ints).
  void MajorityInBlockZero();
  void PrintFinalPartition();
  void PrintInverse();
  void PrintMFA();

 private:
  Split_Pair* m_pSplitTail;  // last pair of m_pSplitList
  Block_Member* m_pBlocks;   // per block a sentinel whose pNext is its first member
  Block_Member* m_pMembers;  // per node id its member record
  int* m_pBlockSize;         // per block its number of nodes
  int* m_pPartner;           // per block its SplitPartner, -1 none
  int* m_pTouched;           // per block: nodes of the current splitter's list in it
  int* m_pNewBlockOf;        // per node: its block after the current split, -1 staying
  unsigned char* m_pQueued;  // per (block, symbol index): 1 while queued
  unsigned char* m_pLive;    // per node: 1 when a final node can be reached from it
  int* m_pOrder;             // room to sort a block's members
  int m_nIndexOf[256];       // alphabet index per symbol, -1 absent
  void AppendSplitter(int nBlock, int nIndex);
  Inverse_Symbol* SymbolRecord(Inverse_State* record, char c);
  void FreeWorkStructures();
};

#endif
