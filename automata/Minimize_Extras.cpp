// Minimize_Extras.cpp: operations of the minimiser that nothing in the program calls: an older
// initial partition, a per-state form of the inverse table with its list helpers, split-list
// helpers, the block-0 majority count, and debug prints. They work on the working tables while a
// refinement has them (between InitPartition and the end of RefinePartition) or on tables a
// caller has set up in the same way.
#include <cstdio>
#include <cstdlib>

#include "automata/Minimize_DFA.h"
#include "checker/RegExp_Checker.h"

// Builds and queries side tables of the minimiser. BuildInverseLists turns each DFA edge from x on
// c into t into an entry under t's record, grouped by symbol through AddInverseEdge.
// PredecessorsOnSymbol hands out a copy of one group and leaves the stored list as it is, while
// FreeInverseOfState releases a whole record. ClearSplitList resets the partner entry of each
// recorded pair to -1 before freeing the pair. MajorityInBlockZero needs the inverse records and
// the block array already in place, and the print helpers only read the tables.
void Minimize_DFA::InitPartitionOld() {
  // Final nodes in block 0, the others in block 1, whatever the nodes; no block lists; splitters
  // for block 0 on every symbol.
  if (!m_pBlockOf && m_nDFANodes > 0) {
    // The array is allocated only when absent; an existing one is reused, and only entries of
    // listed nodes with valid ids are overwritten.
    m_pBlockOf = static_cast<int*>(CheckedCalloc(m_nDFANodes, sizeof(int)));
  }
  // After this, two blocks, 0 and 1, are in use.
  m_nHighBlock = 1;
  for (DFA_Node* x = m_pDFANodes; x; x = x->pNext) {
    if (x->nId >= 0 && x->nId < m_nDFANodes) m_pBlockOf[x->nId] = x->bFinal ? 0 : 1;
  }
  if (!m_pStack) {
    // Sixteen slots beyond the alphabet let the loop below push one splitter per symbol without
    // growing; an existing stack keeps its top, so new splitters go above what it holds.
    m_nStackCap = m_nAlphabet + 16;
    m_pStack = static_cast<Splitter*>(CheckedMalloc(sizeof(Splitter) * m_nStackCap));
    m_nStackTop = -1;
  }
  for (int a = 0; a < m_nAlphabet; ++a) {
    // When the stack is full and GrowStack fails, the remaining symbols get no splitter and the
    // call returns early.
    if (m_nStackTop + 1 >= m_nStackCap && !GrowStack()) return;
    // Holds the block, the symbol and its index: for the alphabet {'a','b'}, this pushes {0,'a',0}
    // and then {0,'b',1}.
    m_pStack[++m_nStackTop] = Splitter{0, m_pAlphabet[a], a};
  }
}

int Minimize_DFA::CountBlockStates(int b) { return CountInBlock(m_pBlockOf, m_nDFANodes, b); }

void Minimize_DFA::AddInverseEdge(Inverse_Of_State* record, int p, char c) {
  Inverse_On_Symbol* on = record->pSymbols;
  while (on && on->cSymbol != c) on = on->pNext;
  if (!on) {
    on = static_cast<Inverse_On_Symbol*>(CheckedCalloc(1, sizeof(Inverse_On_Symbol)));
    on->cSymbol = c;
    on->pNext = record->pSymbols;
    record->pSymbols = on;
  }
  for (Pred_Item* item = on->pPreds; item; item = item->pNext) {
    // A predecessor already listed on this symbol is not added again, so each state appears at
    // most once per group.
    if (item->nState == p) return;
  }
  Pred_Item* item = static_cast<Pred_Item*>(CheckedCalloc(1, sizeof(Pred_Item)));
  item->nState = p;
  item->pNext = on->pPreds;
  on->pPreds = item;
}

void Minimize_DFA::BuildInverseLists() {
  if (m_nDFANodes <= 0) return;
  if (!m_pInverseOfState) {
    m_pInverseOfState =
        static_cast<Inverse_Of_State**>(CheckedCalloc(m_nDFANodes, sizeof(Inverse_Of_State*)));
  }
  for (DFA_Node* x = m_pDFANodes; x; x = x->pNext) {
    for (DFA_Edge* e = x->pEdges; e; e = e->pNext) {
      // Edges to out-of-range ids are skipped; a node that no edge enters keeps a null record.
      if (e->nId < 0 || e->nId >= m_nDFANodes) continue;
      Inverse_Of_State*& record = m_pInverseOfState[e->nId];
      if (!record) {
        record = static_cast<Inverse_Of_State*>(CheckedCalloc(1, sizeof(Inverse_Of_State)));
        record->nState = e->nId;
      }
      AddInverseEdge(record, x->nId, e->cSymbol);
    }
  }
}

void Minimize_DFA::FreeStateList(Pred_Item* list) { FreePredList(list); }

void Minimize_DFA::FreeInverseOfState(int s) {
  if (!m_pInverseOfState || s < 0 || s >= m_nDFANodes || !m_pInverseOfState[s]) return;
  Inverse_On_Symbol* on = m_pInverseOfState[s]->pSymbols;
  while (on) {
    Inverse_On_Symbol* next = on->pNext;
    FreeStateList(on->pPreds);
    std::free(on);
    on = next;
  }
  std::free(m_pInverseOfState[s]);
  m_pInverseOfState[s] = nullptr;
}

Pred_Item* Minimize_DFA::CopyStateList(Pred_Item* list) { return CopyPredList(list); }

Pred_Item* Minimize_DFA::PredecessorsOnSymbol(int s, char c) {
  if (!m_pInverseOfState || s < 0 || s >= m_nDFANodes || !m_pInverseOfState[s]) return nullptr;
  for (Inverse_On_Symbol* on = m_pInverseOfState[s]->pSymbols; on; on = on->pNext) {
    if (on->cSymbol == c) return CopyStateList(on->pPreds);
  }
  return nullptr;
}

int Minimize_DFA::SplitPartner(int b) {
  if (!m_pSplitPartner || b < 0 || b > m_nDFANodes) return -1;
  return m_pSplitPartner[b];
}

bool Minimize_DFA::BlockWhollyTouched(int x, int y, char c) {
  if (!m_pBlockOf) return false;
  for (DFA_Node* node = m_pDFANodes; node; node = node->pNext) {
    // Only nodes of block x are checked; when x has no nodes, the result is true.
    if (m_pBlockOf[node->nId] != x) continue;
    bool bInto = false;
    for (DFA_Edge* e = node->pEdges; e && !bInto; e = e->pNext) {
      // One edge on c into block y is enough to stop the scan for this node.
      bInto = e->cSymbol == c && e->nId >= 0 && e->nId < m_nDFANodes && m_pBlockOf[e->nId] == y;
    }
    if (!bInto) return false;
  }
  return true;
}

void Minimize_DFA::ClearSplitList() {
  Split_Pair* pair = m_pSplitPairs;
  while (pair) {
    Split_Pair* next = pair->pNext;
    if (m_pSplitPartner && pair->nOld >= 0 && pair->nOld <= m_nDFANodes) {
      m_pSplitPartner[pair->nOld] = -1;
    }
    std::free(pair);
    pair = next;
  }
  m_pSplitPairs = nullptr;
}

void Minimize_DFA::MajorityInBlockZero() {
  if (!m_pInverseOfState || !m_pBlockOf || m_nAlphabet <= 0) return;
  std::free(m_pBlockZeroMajority);
  // The previous counts are freed and replaced by a zeroed array of one int per alphabet symbol.
  m_pBlockZeroMajority = static_cast<int*>(CheckedCalloc(m_nAlphabet, sizeof(int)));
  CountBlockZeroMajority(m_pInverseOfState, m_nDFANodes, m_pBlockOf, m_pAlphabet, m_nAlphabet,
                         m_pBlockZeroMajority);
}

int Minimize_DFA::SymbolIndex(char c) {
  for (int i = 0; m_pAlphabet && i < m_nAlphabet; ++i) {
    if (m_pAlphabet[i] == c) return i;
  }
  return -1;
}

void Minimize_DFA::PrintFinalPartition() { PrintPartition(m_pBlockOf, m_nDFANodes); }

void Minimize_DFA::PrintInverse() {
  std::printf("The invert transe:\n");
  if (!m_pInverse) return;
  for (int s = 0; s < m_nDFANodes; ++s) {
    std::printf("Node:%d", s);
    for (int a = 0; a < m_nSymbols; ++a) {
      std::printf("(transe:%c):\n", m_pAlphabet[a]);
      // The table is flat: with 3 symbols, state 2 and symbol index 1 are at 2 * 3 + 1 = 7.
      for (Pred_Item* p = m_pInverse[static_cast<std::size_t>(s) * m_nSymbols + a]; p;
           p = p->pNext) {
        std::printf("%d ", p->nState);
      }
      std::printf("\n");
    }
    std::printf("\n");
  }
}

void Minimize_DFA::PrintMFA() { PrintMfaList(m_pMFA); }
