// Partition_DFA.h: the minimal automaton of a subset automaton by Moore's method.
//
// A second minimiser beside Minimize_DFA (Hopcroft), with a result of the same shape: a list of
// MFA_State. The partition starts from finality alone; each pass recomputes the whole partition
// from the previous one: two nodes stay together when they were in the same block and their
// edges lead, symbol by symbol, into the same blocks (an edge into a node that cannot reach a
// final node counts as missing, as in Minimize_DFA). Blocks are numbered in the order in which
// the node list opens them, so node 0 is in block 0 and the same partition always gives the same
// numbers: the passes stop after the first pass that changes nothing. The last partition's blocks
// become the states; dead and unreachable states go as in Minimize_DFA (ids keep the gaps).
//
// Cost: one pass is linear in the edges (a hash index over the blocks' signatures finds the block
// of each node), but a pass can separate as little as one more block, so there are up to n + 1
// passes: quadratic in the worst case, which a chain of n nodes reaches (the node i steps before
// the end is told apart only in pass i). That is Moore's method; Minimize_DFA avoids it.
//
// No operation of the program uses this class. The list at m_pMFA is owned by the object: call
// ClearMFA before deleting it (there is no destructor that does it).
#ifndef ZELKORA_AUTOMATA_PARTITION_DFA_H
#define ZELKORA_AUTOMATA_PARTITION_DFA_H

#include <cstddef>

#include "automata/Minimize_DFA.h"
#include "automata/Subset_DFA.h"

class Partition_DFA {
 public:
  MFA_State* m_pMFA;             // the block list of the last pass; after Minimize the minimal
                                 // automaton (null for the empty language and after a failure)
  int* m_pBlockOf;               // per DFA node id, its block in the current partition
  int* m_pNewBlockOf;            // per node, its block in the partition being built; the two
                                 // arrays exchange roles after every pass
  unsigned char* m_pBlockFinal;  // per block number, 1 when the block holds a final node
  unsigned char* m_pReach;       // removal of unreachable states: ids reached in the next step
  unsigned char* m_pReachPrev;   // ids reached so far
  int m_nBlocks;                 // blocks made by the last pass; 0 before the first
  Subset_DFA* m_pDFA;            // the DFA being minimised (not owned)
  int m_nPasses;                 // passes the last Minimize ran (the cost grows with it)

  std::size_t m_nMemoryBudget;  // bytes the working tables may take (constructor:
                                // kDefaultMinimizeMemoryBudget)
  unsigned char m_bTooLarge;    // 1 when the last Minimize failed: the DFA given had failed (its
                                // m_bTooLarge) or the tables would pass the budget. m_pMFA is then
                                // null and does NOT stand for the empty language.

  // The five arrays null, m_pMFA null, m_nBlocks 0, the budget at its default.
  Partition_DFA();
  Partition_DFA(const Partition_DFA&) = delete;
  Partition_DFA& operator=(const Partition_DFA&) = delete;

  // Minimises a built Subset_DFA into m_pMFA and m_nBlocks and returns this object; call on a new
  // object or after ClearMFA. An automaton without a final node runs no pass: the empty list with
  // m_nBlocks 0. The arrays exist only during the call.
  Partition_DFA* Minimize(Subset_DFA* dfa);
  // Frees every state with its edges; m_pMFA null.
  void ClearMFA();

  // Steps of Minimize, in the order it uses them; they work on the arrays while Minimize has them.
  // A new array of n ints: 1 for each final node, 0 for the others, by node id.
  int* InitialBlocks();
  // 1 when the first nCount entries of the two arrays are equal.
  unsigned char SameBlockArrays(int nCount, const int* a, const int* b);
  // One Moore pass: m_pNewBlockOf, m_nBlocks and m_pBlockFinal from m_pBlockOf, then the two
  // arrays exchange roles. The block list of the pass is made once the passes end
  // (BuildBlockList), from the node that opened each block.
  void RefineOnce();
  // The block list of the last pass: per block in number order a record whose nId is the node
  // that opened the block and whose edges lead to the blocks of m_pNewBlockOf (the previous
  // partition, equal to the last one once the passes end).
  void BuildBlockList();
  // Each record's nId becomes the block of its opening node; each record's bFinal the block's
  // m_pBlockFinal.
  void ApplyBlockNumbers();
  void MarkFinalBlocks();
  // As in Minimize_DFA, on m_pMFA with m_pReach, m_pReachPrev and m_nBlocks.
  void RemoveDeadStates();
  void RemoveEdgesTo(int nId);
  void FreeMFAState(MFA_State* state);
  void RemoveUnreachable();
  unsigned char SameFlags();

  // Operations on block records. An edge's nKey is its symbol's alphabet index.
  // Inserts a copy of edge before the first edge of the list with a larger alphabet index;
  // returns the list.
  MFA_Edge* InsertEdgeSorted(MFA_Edge* list, const MFA_Edge* edge);
  // Index of c in the DFA's alphabet, -1 when absent.
  int SymbolIndex(char c);
  // Copies symbol, key and target; the link is cleared.
  void CopyEdge(MFA_Edge* dst, const MFA_Edge* src);
  // 1 when both edge lists have the same length and, pair by pair, symbol and target.
  unsigned char SameEdges(const MFA_State* a, const MFA_State* b);
  // The block number (list position) of the first record of m_pMFA whose opening node has the
  // same block in m_pBlockOf as the record's node and the same edges; -1 when none.
  int FindSameBlock(const MFA_State* record);

  // Operations without caller in the program.
  // Standard output: "Node(%d) - Part(%d)\n" per DFA node (id, current block).
  void PrintStateBlocks();
  // Walks every edge of m_pMFA and leaves it as it is.
  void RetargetEdges();
  // Standard output: the states and edges of m_pMFA between two rulers.
  void PrintMFA();

 private:
  // The DFA's edges that lead to live nodes, by node id: edges of node x at
  // m_pEdgeIndex/m_pEdgeTarget[m_pEdgeStart[x] .. m_pEdgeStart[x+1]).
  int* m_pEdgeStart;
  int* m_pEdgeIndex;
  int* m_pEdgeTarget;
  unsigned char* m_pLive;     // per node: 1 when a final node can be reached from it
  unsigned char* m_pFinal;    // per node: its finality
  int* m_pOpener;             // per block: the node that opened it in the last pass
  int* m_pSlots;              // the hash index of the blocks of the pass being built (-1 free)
  unsigned int* m_pSlotHash;  // per slot the hash of its block's signature
  int* m_pSlotOf;             // per block its slot, so that a pass frees only the slots used
  std::size_t m_nSlotMask;
  int m_nNodes;  // n
  // The hash of node x's signature: its block and, per edge, symbol and target block (all in
  // m_pBlockOf); SameSignature compares two nodes' signatures.
  unsigned int Signature(int x);
  bool SameSignature(int x, int y);
  void FreeArrays();
};

#endif
