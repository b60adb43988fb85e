// Minimize_DFA_V1.cpp: the first Hopcroft refinement, with a queue of splitters and per-state
// predecessor lists, and the minimal automaton it gives.
//
// The loop takes the first splitter (B, a), collects the predecessors on a of B's nodes in node
// order, splits every block they touch only in part (the touched nodes move to the block's new
// block, numbered in the order the list meets the blocks), drops the splitter from the queue and
// appends, for every split pair (X, Y) and every symbol, (Y, symbol) when (X, symbol) is still
// queued and the smaller of X and Y otherwise (Hopcroft: stability with respect to X and one half
// gives stability with respect to the other, each node having at most one edge per symbol).
//
// The answers the written form finds by scanning (is a pair queued, the partner of a block, is a
// block wholly touched, a block's size, the nodes of a block) are kept in tables updated at each
// move, so every splitter costs time in proportion to its block and its predecessors.
#include "automata/Minimize_DFA_V1.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "checker/RegExp_Checker.h"

Minimize_DFA_V1::Minimize_DFA_V1()
    : m_pMFA(nullptr),
      m_nBlocks(0),
      m_pSplitList(nullptr),
      m_pQueue(nullptr),
      m_pQueueTail(nullptr),
      m_pInverseLists(nullptr),
      m_pDFANodes(nullptr),
      m_pReach(nullptr),
      m_pReachPrev(nullptr),
      m_nHighBlock(-1),
      m_nDFANodes(0),
      m_pBlockOf(nullptr),
      m_pBlockZeroMajority(nullptr),
      m_pAlphabet(nullptr),
      m_nAlphabet(0),
      m_nMemoryBudget(kDefaultMinimizeMemoryBudget),
      m_bTooLarge(0),
      m_pSplitTail(nullptr),
      m_pBlocks(nullptr),
      m_pMembers(nullptr),
      m_pBlockSize(nullptr),
      m_pPartner(nullptr),
      m_pTouched(nullptr),
      m_pNewBlockOf(nullptr),
      m_pQueued(nullptr),
      m_pLive(nullptr),
      m_pOrder(nullptr) {
  for (int& index : m_nIndexOf) index = -1;
}

namespace {

// What the working structures of Minimize take at most for n nodes and nEdges edges, with
// nBlocksRoom block numbers and nQueueMost (block, symbol) splitters, and the liveness walk:
// checked against the budget before anything is allocated. A record allocated singly costs its
// size and the heap's own two words.
std::size_t WorkStructureBytes(int n, std::size_t nEdges, std::size_t nBlocksRoom,
                               std::size_t nQueueMost) {
  const std::size_t overhead = 2 * sizeof(void*);
  return static_cast<std::size_t>(n) *
             (sizeof(Inverse_State*) + sizeof(Inverse_State) + overhead + sizeof(Block_Member) +
              3 * sizeof(int) + 1 + sizeof(Pred_Item) + overhead) +
         nEdges * (sizeof(Inverse_Symbol) + sizeof(Pred_Item) + 2 * overhead) +
         nBlocksRoom * (sizeof(Block_Member) + 3 * sizeof(int)) +
         nQueueMost * (1 + sizeof(Queue_Item) + overhead) + LiveWalkBytes(n, nEdges);
}

}  // namespace

void Minimize_DFA_V1::Minimize(Subset_DFA* dfa) {
  m_nHighBlock = -1;
  m_pSplitList = nullptr;
  m_pSplitTail = nullptr;
  m_pBlockZeroMajority = nullptr;
  m_pMFA = nullptr;
  m_nBlocks = 0;
  m_bTooLarge = 0;
  if (dfa->m_bTooLarge) {
    // The subset construction already failed: there is no automaton to minimise.
    m_bTooLarge = 1;
    return;
  }
  const int n = dfa->m_nNodes;
  const int k = dfa->m_nAlphabet;
  m_nDFANodes = n;
  m_pDFANodes = dfa->m_pNodes;
  m_pAlphabet = dfa->m_pAlphabet;
  m_nAlphabet = k;
  if (n <= 0 || !dfa->m_pNodes) return;

  // Every structure is bounded by n, k and the edges; refuse sizes beyond the budget.
  std::size_t nEdges = CountDFAEdges(dfa->m_pNodes);
  std::size_t nBlocksRoom = static_cast<std::size_t>(n) + 2;
  std::size_t nQueueMost = nBlocksRoom * static_cast<std::size_t>(k);
  if (WorkStructureBytes(n, nEdges, nBlocksRoom, nQueueMost) > m_nMemoryBudget) {
    std::printf("warning:the automaton is too large to minimise (%d states) !\n", n);
    m_bTooLarge = 1;
    return;
  }
  m_pLive = static_cast<unsigned char*>(std::malloc(n));
  m_pInverseLists = static_cast<Inverse_State**>(std::calloc(n, sizeof(Inverse_State*)));
  m_pBlockOf = static_cast<int*>(std::calloc(n, sizeof(int)));
  m_pBlocks = static_cast<Block_Member*>(std::calloc(nBlocksRoom, sizeof(Block_Member)));
  m_pMembers = static_cast<Block_Member*>(std::calloc(n, sizeof(Block_Member)));
  m_pBlockSize = static_cast<int*>(std::calloc(nBlocksRoom, sizeof(int)));
  m_pPartner = static_cast<int*>(std::malloc(sizeof(int) * nBlocksRoom));
  m_pTouched = static_cast<int*>(std::calloc(nBlocksRoom, sizeof(int)));
  m_pNewBlockOf = static_cast<int*>(std::malloc(sizeof(int) * n));
  m_pQueued = static_cast<unsigned char*>(std::calloc(nQueueMost + 1, 1));
  m_pOrder = static_cast<int*>(std::malloc(sizeof(int) * n));
  if (!m_pLive || !m_pInverseLists || !m_pBlockOf || !m_pBlocks || !m_pMembers || !m_pBlockSize ||
      !m_pPartner || !m_pTouched || !m_pNewBlockOf || !m_pQueued || !m_pOrder) {
    FreeWorkStructures();
    std::printf("warning:the automaton is too large to minimise (%d states) !\n", n);
    m_bTooLarge = 1;
    return;
  }
  for (std::size_t b = 0; b < nBlocksRoom; ++b) m_pPartner[b] = -1;
  for (int s = 0; s < n; ++s) m_pNewBlockOf[s] = -1;
  for (int& index : m_nIndexOf) index = -1;
  for (int i = k - 1; i >= 0; --i) m_nIndexOf[static_cast<unsigned char>(m_pAlphabet[i])] = i;

  MarkLiveNodes(m_pDFANodes, n, m_pLive);
  BuildInverseLists(dfa);
  InitPartition(dfa);
  while (m_pQueue) {
    Queue_Item* first = m_pQueue;
    Pred_Item* preds = CollectPredecessors(first);
    SplitBlocks(first->nBlock, first->cSymbol, preds);
    m_pQueue = first->pNext;
    if (!m_pQueue) m_pQueueTail = nullptr;
    int index = SymbolIndex(first->cSymbol);
    if (index >= 0) m_pQueued[static_cast<std::size_t>(first->nBlock) * k + index] = 0;
    std::free(first);
    PushSplitters(m_pSplitList);
    FreeSplitList();
    FreeStateList(preds);
  }

  m_nBlocks = 0;
  RenumberBlocks();
  BuildMFA();
  FreeWorkStructures();
}

void Minimize_DFA_V1::FreeWorkStructures() {
  FreeInverse();
  FreeSplitList();
  while (m_pQueue) {
    Queue_Item* next = m_pQueue->pNext;
    std::free(m_pQueue);
    m_pQueue = next;
  }
  m_pQueueTail = nullptr;
  FreeAndClear(m_pBlockZeroMajority);
  FreeAndClear(m_pBlockOf);
  FreeAndClear(m_pLive);
  FreeAndClear(m_pBlocks);
  FreeAndClear(m_pMembers);
  FreeAndClear(m_pBlockSize);
  FreeAndClear(m_pPartner);
  FreeAndClear(m_pTouched);
  FreeAndClear(m_pNewBlockOf);
  FreeAndClear(m_pQueued);
  FreeAndClear(m_pOrder);
}

Inverse_Symbol* Minimize_DFA_V1::SymbolRecord(Inverse_State* record, char c) {
  Inverse_Symbol** link = &record->pSymbols;
  while (*link && (*link)->cSymbol != c) link = &(*link)->pNext;
  if (!*link) {
    *link = static_cast<Inverse_Symbol*>(CheckedCalloc(1, sizeof(Inverse_Symbol)));
    (*link)->cSymbol = c;
  }
  return *link;
}

void Minimize_DFA_V1::BuildInverseLists(Subset_DFA* dfa) {
  m_nDFANodes = dfa->m_nNodes;
  const int n = m_nDFANodes;
  for (DFA_Node* x = dfa->m_pNodes; x; x = x->pNext) {
    if (x->nId < 0 || x->nId >= n) continue;
    Inverse_State* record = static_cast<Inverse_State*>(CheckedCalloc(1, sizeof(Inverse_State)));
    record->nState = x->nId;
    m_pInverseLists[x->nId] = record;
  }
  for (DFA_Node* x = dfa->m_pNodes; x; x = x->pNext) {
    for (DFA_Edge* e = x->pEdges; e; e = e->pNext) {
      // An edge into a node that accepts nothing counts as missing.
      if (e->nId < 0 || e->nId >= n || !m_pInverseLists[e->nId] || !m_pLive[e->nId]) continue;
      Inverse_Symbol* on = SymbolRecord(m_pInverseLists[e->nId], e->cSymbol);
      Pred_Item* item = static_cast<Pred_Item*>(CheckedCalloc(1, sizeof(Pred_Item)));
      item->nState = x->nId;
      item->pNext = on->pPreds;
      on->pPreds = item;
    }
  }
}

void Minimize_DFA_V1::InitPartition(Subset_DFA* dfa) {
  m_pDFANodes = dfa->m_pNodes;
  m_nDFANodes = dfa->m_nNodes;
  m_pAlphabet = dfa->m_pAlphabet;
  m_nAlphabet = dfa->m_nAlphabet;
  for (DFA_Node* x = m_pDFANodes; x; x = x->pNext) {
    if (x->nId < 0 || x->nId >= m_nDFANodes) continue;
    int b = x->bFinal ? 0 : 1;
    m_pBlockOf[x->nId] = b;
    Block_Member* m = &m_pMembers[x->nId];
    m->nState = x->nId;
    PushMember(&m_pBlocks[b], m);
    m_pBlockSize[b] += 1;
  }
  m_nHighBlock = 1;
  for (int b = 0; b <= 1; ++b) {
    for (int a = 0; a < m_nAlphabet; ++a) AppendSplitter(b, a);
  }
}

void Minimize_DFA_V1::AppendSplitter(int nBlock, int nIndex) {
  Queue_Item* item = static_cast<Queue_Item*>(CheckedCalloc(1, sizeof(Queue_Item)));
  item->nBlock = nBlock;
  item->cSymbol = m_pAlphabet[nIndex];
  if (m_pQueueTail) {
    m_pQueueTail->pNext = item;
  } else {
    m_pQueue = item;
  }
  m_pQueueTail = item;
  m_pQueued[static_cast<std::size_t>(nBlock) * m_nAlphabet + nIndex] = 1;
}

Pred_Item* Minimize_DFA_V1::CollectPredecessors(const Queue_Item* splitter) {
  // The block's nodes in node (= list) order.
  int nMembers = 0;
  for (Block_Member* m = m_pBlocks[splitter->nBlock].pNext; m; m = m->pNext) {
    m_pOrder[nMembers++] = m->nState;
  }
  std::sort(m_pOrder, m_pOrder + nMembers);
  Pred_Item* head = nullptr;
  Pred_Item* tail = nullptr;
  for (int i = 0; i < nMembers; ++i) {
    Pred_Item* copy = PredecessorsOnSymbol(m_pOrder[i], splitter->cSymbol);
    if (!copy) continue;
    if (tail) {
      tail->pNext = copy;
    } else {
      head = copy;
    }
    tail = copy;
    while (tail->pNext) tail = tail->pNext;
  }
  return head;
}

Pred_Item* Minimize_DFA_V1::PredecessorsOnSymbol(int s, char c) {
  if (!m_pInverseLists || s < 0 || s >= m_nDFANodes || !m_pInverseLists[s]) return nullptr;
  for (Inverse_Symbol* on = m_pInverseLists[s]->pSymbols; on; on = on->pNext) {
    if (on->cSymbol == c) return CopyStateList(on->pPreds);
  }
  return nullptr;
}

Pred_Item* Minimize_DFA_V1::CopyStateList(Pred_Item* list) { return CopyPredList(list); }

void Minimize_DFA_V1::SplitBlocks(int nBlock, char cSymbol, Pred_Item* preds) {
  (void)nBlock;
  (void)cSymbol;
  // Each node has at most one edge per symbol, so it stands at most once in the list: a block is
  // wholly touched (every node has an edge on the symbol into the splitter block) when the list
  // holds as many of its nodes as it has.
  for (Pred_Item* p = preds; p; p = p->pNext) m_pTouched[m_pBlockOf[p->nState]] += 1;
  for (Pred_Item* p = preds; p; p = p->pNext) {
    int x = m_pBlockOf[p->nState];
    if (m_pTouched[x] == m_pBlockSize[x]) continue;
    int y = SplitPartner(x);
    if (y == -1) y = NewBlock(x);
    m_pNewBlockOf[p->nState] = y;
  }
  for (Pred_Item* p = preds; p; p = p->pNext) m_pTouched[m_pBlockOf[p->nState]] = 0;
  // Only now do the nodes move.
  for (Pred_Item* p = preds; p; p = p->pNext) {
    int s = p->nState;
    int y = m_pNewBlockOf[s];
    if (y == -1) continue;
    m_pNewBlockOf[s] = -1;
    m_pBlockSize[m_pBlockOf[s]] -= 1;
    m_pBlockSize[y] += 1;
    Block_Member* m = &m_pMembers[s];
    UnlinkMember(m);
    PushMember(&m_pBlocks[y], m);
    m_pBlockOf[s] = y;
  }
}

bool Minimize_DFA_V1::BlockWhollyTouched(int x, int b, char c) {
  if (!m_pBlockOf) return false;
  for (DFA_Node* node = m_pDFANodes; node; node = node->pNext) {
    if (m_pBlockOf[node->nId] != x) continue;
    bool bInto = false;
    for (DFA_Edge* e = node->pEdges; e && !bInto; e = e->pNext) {
      bInto = e->cSymbol == c && e->nId >= 0 && e->nId < m_nDFANodes && m_pLive[e->nId] &&
              m_pBlockOf[e->nId] == b;
    }
    if (!bInto) return false;
  }
  return true;
}

int Minimize_DFA_V1::SplitPartner(int b) {
  if (!m_pPartner || b < 0 || b > m_nDFANodes + 1) return -1;
  return m_pPartner[b];
}

int Minimize_DFA_V1::NewBlock(int nOld) {
  m_nHighBlock += 1;
  Split_Pair* pair = static_cast<Split_Pair*>(CheckedCalloc(1, sizeof(Split_Pair)));
  pair->nOld = nOld;
  pair->nNew = m_nHighBlock;
  if (m_pSplitTail) {
    m_pSplitTail->pNext = pair;
  } else {
    m_pSplitList = pair;
  }
  m_pSplitTail = pair;
  m_pPartner[nOld] = m_nHighBlock;
  m_pPartner[m_nHighBlock] = nOld;
  return m_nHighBlock;
}

void Minimize_DFA_V1::PushSplitters(Split_Pair* list) {
  for (Split_Pair* pair = list; pair; pair = pair->pNext) {
    for (int a = 0; a < m_nAlphabet; ++a) {
      Queue_Item old{pair->nOld, m_pAlphabet[a], nullptr};
      int b = IsInWorklist(&old) ? pair->nNew : SmallerBlock(pair->nOld, pair->nNew);
      AppendSplitter(b, a);
    }
  }
}

bool Minimize_DFA_V1::IsInWorklist(const Queue_Item* splitter) {
  int index = SymbolIndex(splitter->cSymbol);
  if (!m_pQueued || index < 0 || splitter->nBlock < 0 || splitter->nBlock > m_nDFANodes + 1) {
    return false;
  }
  return m_pQueued[static_cast<std::size_t>(splitter->nBlock) * m_nAlphabet + index] != 0;
}

int Minimize_DFA_V1::SmallerBlock(int x, int y) {
  int nx = m_pBlockSize[x];
  int ny = m_pBlockSize[y];
  if ((nx <= ny && nx > 0) || (nx == 0 && ny == 0)) return x;
  return y;
}

void Minimize_DFA_V1::FreeSplitList() {
  while (m_pSplitList) {
    Split_Pair* next = m_pSplitList->pNext;
    if (m_pPartner) {
      m_pPartner[m_pSplitList->nOld] = -1;
      m_pPartner[m_pSplitList->nNew] = -1;
    }
    std::free(m_pSplitList);
    m_pSplitList = next;
  }
  m_pSplitTail = nullptr;
}

void Minimize_DFA_V1::FreeStateList(Pred_Item* list) { FreePredList(list); }

void Minimize_DFA_V1::FreeInverse() {
  if (!m_pInverseLists) return;
  for (int s = 0; s < m_nDFANodes; ++s) {
    Inverse_State* record = m_pInverseLists[s];
    if (!record) continue;
    Inverse_Symbol* on = record->pSymbols;
    while (on) {
      Inverse_Symbol* next = on->pNext;
      FreeStateList(on->pPreds);
      std::free(on);
      on = next;
    }
    std::free(record);
  }
  FreeAndClear(m_pInverseLists);
}

void Minimize_DFA_V1::RenumberBlocks() {
  m_nBlocks = RenumberBlocksAlongIds(m_pBlockOf, m_nDFANodes, m_nHighBlock);
}

void Minimize_DFA_V1::BuildMFA() {
  m_pMFA = BuildMfaFromBlocks(m_pDFANodes, m_nDFANodes, m_pBlockOf, m_nBlocks, m_pLive);
  TrimMfaList(&m_pMFA, m_nBlocks, &m_pReach, &m_pReachPrev);
}

void Minimize_DFA_V1::RemoveDeadStates() { RemoveDeadMfaStates(&m_pMFA, m_nBlocks); }

void Minimize_DFA_V1::RemoveEdgesTo(int nId) { RemoveMfaEdgesTo(m_pMFA, nId); }

void Minimize_DFA_V1::FreeMFAState(MFA_State* state) { FreeMfaState(state); }

void Minimize_DFA_V1::RemoveUnreachable() {
  RemoveUnreachableMfaStates(&m_pMFA, m_nBlocks, m_pReach, m_pReachPrev);
}

bool Minimize_DFA_V1::SameFlags() { return std::memcmp(m_pReach, m_pReachPrev, m_nBlocks) == 0; }

void Minimize_DFA_V1::ClearMFA() {
  FreeMfaList(m_pMFA);
  m_pMFA = nullptr;
}

bool Minimize_DFA_V1::IsEquivalent(MFA_State* other) {
  return MfaListsCorrespond(m_pMFA, m_nBlocks, other, true);
}

int Minimize_DFA_V1::CountBlockStates(int b) { return CountInBlock(m_pBlockOf, m_nDFANodes, b); }

void Minimize_DFA_V1::AddInverseEdge(Inverse_State* record, int p, char c) {
  Inverse_Symbol* on = SymbolRecord(record, c);
  for (Pred_Item* item = on->pPreds; item; item = item->pNext) {
    if (item->nState == p) return;
  }
  Pred_Item* item = static_cast<Pred_Item*>(CheckedCalloc(1, sizeof(Pred_Item)));
  item->nState = p;
  item->pNext = on->pPreds;
  on->pPreds = item;
}

int Minimize_DFA_V1::SymbolIndex(char c) {
  if (m_pAlphabet) {
    int index = m_nIndexOf[static_cast<unsigned char>(c)];
    if (index >= 0 && index < m_nAlphabet && m_pAlphabet[index] == c) return index;
  }
  for (int i = 0; m_pAlphabet && i < m_nAlphabet; ++i) {
    if (m_pAlphabet[i] == c) return i;
  }
  return -1;
}

void Minimize_DFA_V1::MajorityInBlockZero() {
  if (!m_pInverseLists || !m_pBlockOf || m_nAlphabet <= 0) return;
  std::free(m_pBlockZeroMajority);
  m_pBlockZeroMajority = static_cast<int*>(CheckedCalloc(m_nAlphabet, sizeof(int)));
  CountBlockZeroMajority(m_pInverseLists, m_nDFANodes, m_pBlockOf, m_pAlphabet, m_nAlphabet,
                         m_pBlockZeroMajority);
}

void Minimize_DFA_V1::PrintFinalPartition() { PrintPartition(m_pBlockOf, m_nDFANodes); }

void Minimize_DFA_V1::PrintInverse() {
  std::printf("The invert transe:\n");
  if (!m_pInverseLists) return;
  for (int s = 0; s < m_nDFANodes; ++s) {
    std::printf("Node:%d", s);
    for (Inverse_Symbol* on = m_pInverseLists[s] ? m_pInverseLists[s]->pSymbols : nullptr; on;
         on = on->pNext) {
      std::printf("(transe:%c):\n", on->cSymbol);
      for (Pred_Item* p = on->pPreds; p; p = p->pNext) std::printf("%d ", p->nState);
      std::printf("\n");
    }
    std::printf("\n");
  }
}

void Minimize_DFA_V1::PrintMFA() { PrintMfaList(m_pMFA); }
