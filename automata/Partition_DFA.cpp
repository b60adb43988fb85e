// Partition_DFA.cpp: Moore's partition refinement and the minimal automaton it gives.
//
// A pass gives each node the signature (its block, then per edge in key order the symbol and the
// target's block) and numbers the signatures in the order the node list meets them: the first
// node with a new signature opens the next block. The blocks of the pass are found through an
// open-addressing hash of the signatures, each slot naming the block and the hash, so a pass
// costs time in proportion to the edges; the number of passes is what makes the method
// quadratic on long chains, and it is kept.
//
// Edges into nodes that cannot reach a final node are left out of the signatures and of the
// result, as Minimize_DFA leaves them out: such a node accepts nothing, like a missing edge.
#include "automata/Partition_DFA.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "checker/RegExp_Checker.h"

Partition_DFA::Partition_DFA()
    : m_pMFA(nullptr),
      m_pBlockOf(nullptr),
      m_pNewBlockOf(nullptr),
      m_pBlockFinal(nullptr),
      m_pReach(nullptr),
      m_pReachPrev(nullptr),
      m_nBlocks(0),
      m_pDFA(nullptr),
      m_nPasses(0),
      m_nMemoryBudget(kDefaultMinimizeMemoryBudget),
      m_bTooLarge(0),
      m_pEdgeStart(nullptr),
      m_pEdgeIndex(nullptr),
      m_pEdgeTarget(nullptr),
      m_pLive(nullptr),
      m_pFinal(nullptr),
      m_pOpener(nullptr),
      m_pSlots(nullptr),
      m_pSlotHash(nullptr),
      m_pSlotOf(nullptr),
      m_nSlotMask(0),
      m_nNodes(0) {}

namespace {

// The slots of the hash index of a pass's blocks: a power of two at least twice the number of
// nodes (a pass opens at most one block per node), so the table stays at most half full.
std::size_t SlotCount(int n) {
  std::size_t nSlots = 2;
  while (nSlots < 2 * static_cast<std::size_t>(n)) nSlots *= 2;
  return nSlots;
}

// What the tables of Minimize take for n nodes, nEdges edges and nSlots slots, with the
// liveness walk: checked against the budget before anything is allocated.
std::size_t TableBytes(int n, std::size_t nEdges, std::size_t nSlots) {
  return static_cast<std::size_t>(n) * (5 * sizeof(int) + 6) + nEdges * 2 * sizeof(int) +
         nSlots * (sizeof(int) + sizeof(unsigned int)) + LiveWalkBytes(n, nEdges);
}

// The finality of the nodes and their edges into live nodes, by node id: the edges of node x
// are edgeIndex and edgeTarget from edgeStart[x] to edgeStart[x + 1], in list (= key) order.
// An edge into a node that cannot reach a final node is left out, like a missing edge, so that
// the signatures of the passes read only what decides a language. edgeStart holds n + 1 zeros.
void FillNodeTables(DFA_Node* nodes, int n, const unsigned char* live, unsigned char* final,
                    int* edgeStart, int* edgeIndex, int* edgeTarget) {
  auto valid = [n](int id) { return id >= 0 && id < n; };
  for (DFA_Node* x = nodes; x; x = x->pNext) {
    if (!valid(x->nId)) continue;
    final[x->nId] = x->bFinal;
    for (DFA_Edge* e = x->pEdges; e; e = e->pNext) {
      if (valid(e->nId) && live[e->nId]) edgeStart[x->nId + 1] += 1;
    }
  }
  for (int i = 0; i < n; ++i) edgeStart[i + 1] += edgeStart[i];
  for (DFA_Node* x = nodes; x; x = x->pNext) {
    if (!valid(x->nId)) continue;
    int j = edgeStart[x->nId];
    for (DFA_Edge* e = x->pEdges; e; e = e->pNext) {
      if (!valid(e->nId) || !live[e->nId]) continue;
      edgeIndex[j] = e->nIndex;
      edgeTarget[j] = e->nId;
      j += 1;
    }
  }
}

}  // namespace

Partition_DFA* Partition_DFA::Minimize(Subset_DFA* dfa) {
  FreeArrays();
  m_pDFA = dfa;
  m_pMFA = nullptr;
  m_nBlocks = 0;
  m_nPasses = 0;
  m_bTooLarge = 0;
  if (dfa->m_bTooLarge) {
    // The subset construction already failed: there is no automaton to minimise.
    m_bTooLarge = 1;
    return this;
  }
  const int n = dfa->m_nNodes;
  m_nNodes = n;
  if (n <= 0 || !dfa->m_pNodes) return this;

  // Every table is sized once from n and the edges; refuse sizes beyond the budget.
  std::size_t nEdges = CountDFAEdges(dfa->m_pNodes);
  std::size_t nSlots = SlotCount(n);
  if (TableBytes(n, nEdges, nSlots) > m_nMemoryBudget) {
    std::printf("warning:the automaton is too large to minimise (%d states) !\n", n);
    m_bTooLarge = 1;
    return this;
  }
  m_pBlockOf = InitialBlocks();
  m_pNewBlockOf = static_cast<int*>(std::calloc(n, sizeof(int)));
  m_pBlockFinal = static_cast<unsigned char*>(std::calloc(n, 1));
  m_pReach = static_cast<unsigned char*>(std::calloc(n, 1));
  m_pReachPrev = static_cast<unsigned char*>(std::calloc(n, 1));
  m_pEdgeStart = static_cast<int*>(std::calloc(static_cast<std::size_t>(n) + 1, sizeof(int)));
  m_pEdgeIndex = static_cast<int*>(std::malloc(sizeof(int) * (nEdges + 1)));
  m_pEdgeTarget = static_cast<int*>(std::malloc(sizeof(int) * (nEdges + 1)));
  m_pLive = static_cast<unsigned char*>(std::malloc(n));
  m_pFinal = static_cast<unsigned char*>(std::calloc(n, 1));
  m_pOpener = static_cast<int*>(std::malloc(sizeof(int) * n));
  m_pSlotOf = static_cast<int*>(std::malloc(sizeof(int) * n));
  m_pSlots = static_cast<int*>(std::malloc(sizeof(int) * nSlots));
  m_pSlotHash = static_cast<unsigned int*>(std::malloc(sizeof(unsigned int) * nSlots));
  m_nSlotMask = nSlots - 1;
  if (!m_pBlockOf || !m_pNewBlockOf || !m_pBlockFinal || !m_pReach || !m_pReachPrev ||
      !m_pEdgeStart || !m_pEdgeIndex || !m_pEdgeTarget || !m_pLive || !m_pFinal || !m_pOpener ||
      !m_pSlotOf || !m_pSlots || !m_pSlotHash) {
    FreeArrays();
    std::printf("warning:the automaton is too large to minimise (%d states) !\n", n);
    m_bTooLarge = 1;
    return this;
  }

  MarkLiveNodes(dfa->m_pNodes, n, m_pLive);
  for (std::size_t slot = 0; slot < nSlots; ++slot) m_pSlots[slot] = -1;
  FillNodeTables(dfa->m_pNodes, n, m_pLive, m_pFinal, m_pEdgeStart, m_pEdgeIndex, m_pEdgeTarget);

  // An automaton without a final node compares equal at once: no pass, the empty language.
  while (!SameBlockArrays(n, m_pBlockOf, m_pNewBlockOf)) {
    RefineOnce();
    m_nPasses += 1;
  }
  BuildBlockList();
  ApplyBlockNumbers();
  MarkFinalBlocks();
  RemoveDeadStates();
  std::memset(m_pReach, 0, n);
  std::memset(m_pReachPrev, 0, n);
  m_pReachPrev[0] = 1;
  RemoveUnreachable();
  FreeArrays();
  return this;
}

void Partition_DFA::FreeArrays() {
  FreeAndClear(m_pBlockOf);
  FreeAndClear(m_pNewBlockOf);
  FreeAndClear(m_pBlockFinal);
  FreeAndClear(m_pReach);
  FreeAndClear(m_pReachPrev);
  FreeAndClear(m_pEdgeStart);
  FreeAndClear(m_pEdgeIndex);
  FreeAndClear(m_pEdgeTarget);
  FreeAndClear(m_pLive);
  FreeAndClear(m_pFinal);
  FreeAndClear(m_pOpener);
  FreeAndClear(m_pSlotOf);
  FreeAndClear(m_pSlots);
  FreeAndClear(m_pSlotHash);
}

int* Partition_DFA::InitialBlocks() {
  int* blocks = static_cast<int*>(std::calloc(m_nNodes > 0 ? m_nNodes : 1, sizeof(int)));
  if (!blocks) return nullptr;
  for (DFA_Node* x = m_pDFA->m_pNodes; x; x = x->pNext) {
    if (x->nId >= 0 && x->nId < m_nNodes) blocks[x->nId] = x->bFinal ? 1 : 0;
  }
  return blocks;
}

unsigned char Partition_DFA::SameBlockArrays(int nCount, const int* a, const int* b) {
  return std::memcmp(a, b, sizeof(int) * static_cast<std::size_t>(nCount)) == 0 ? 1 : 0;
}

unsigned int Partition_DFA::Signature(int x) {
  auto mix = [](std::uint64_t h, std::uint64_t v) {
    h = (h ^ v) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
  };
  std::uint64_t h = mix(0x2545F4914F6CDD1Dull, static_cast<std::uint32_t>(m_pBlockOf[x]));
  for (int j = m_pEdgeStart[x]; j < m_pEdgeStart[x + 1]; ++j) {
    h = mix(h, static_cast<std::uint32_t>(m_pEdgeIndex[j]));
    h = mix(h, static_cast<std::uint32_t>(m_pBlockOf[m_pEdgeTarget[j]]));
  }
  return static_cast<unsigned int>(h ^ (h >> 32));
}

bool Partition_DFA::SameSignature(int x, int y) {
  if (m_pBlockOf[x] != m_pBlockOf[y]) return false;
  int jx = m_pEdgeStart[x];
  int jy = m_pEdgeStart[y];
  if (m_pEdgeStart[x + 1] - jx != m_pEdgeStart[y + 1] - jy) return false;
  for (; jx < m_pEdgeStart[x + 1]; ++jx, ++jy) {
    if (m_pEdgeIndex[jx] != m_pEdgeIndex[jy]) return false;
    if (m_pBlockOf[m_pEdgeTarget[jx]] != m_pBlockOf[m_pEdgeTarget[jy]]) return false;
  }
  return true;
}

void Partition_DFA::RefineOnce() {
  const int n = m_nNodes;
  // Free the slots of the last pass's blocks.
  for (int b = 0; b < m_nBlocks; ++b) m_pSlots[m_pSlotOf[b]] = -1;
  m_nBlocks = 0;
  std::memset(m_pBlockFinal, 0, n);
  // The nodes in list order, which is ascending id order.
  for (int id = 0; id < n; ++id) {
    unsigned int h = Signature(id);
    std::size_t slot = h & m_nSlotMask;
    int b = -1;
    while (m_pSlots[slot] != -1) {
      int candidate = m_pSlots[slot];
      if (m_pSlotHash[slot] == h && SameSignature(m_pOpener[candidate], id)) {
        b = candidate;
        break;
      }
      slot = (slot + 1) & m_nSlotMask;
    }
    if (b == -1) {
      // A new signature opens the next block.
      b = m_nBlocks++;
      m_pOpener[b] = id;
      m_pSlotOf[b] = static_cast<int>(slot);
      m_pSlots[slot] = b;
      m_pSlotHash[slot] = h;
    }
    if (m_pFinal[id]) m_pBlockFinal[b] = 1;
    m_pNewBlockOf[id] = b;
  }
  int* swap = m_pBlockOf;
  m_pBlockOf = m_pNewBlockOf;
  m_pNewBlockOf = swap;
}

void Partition_DFA::BuildBlockList() {
  ClearMFA();
  MFA_State* tail = nullptr;
  for (int b = 0; b < m_nBlocks; ++b) {
    int x = m_pOpener[b];
    MFA_State* record = static_cast<MFA_State*>(CheckedCalloc(1, sizeof(MFA_State)));
    record->nId = x;
    for (int j = m_pEdgeStart[x]; j < m_pEdgeStart[x + 1]; ++j) {
      MFA_Edge edge{m_pDFA->m_pAlphabet[m_pEdgeIndex[j]], m_pEdgeIndex[j],
                    m_pNewBlockOf[m_pEdgeTarget[j]], nullptr};
      record->pEdges = InsertEdgeSorted(record->pEdges, &edge);
    }
    if (tail) {
      tail->pNext = record;
    } else {
      m_pMFA = record;
    }
    tail = record;
  }
}

void Partition_DFA::ApplyBlockNumbers() {
  for (MFA_State* r = m_pMFA; r; r = r->pNext) r->nId = m_pBlockOf[r->nId];
}

void Partition_DFA::MarkFinalBlocks() {
  for (MFA_State* r = m_pMFA; r; r = r->pNext) r->bFinal = m_pBlockFinal[r->nId];
}

void Partition_DFA::RemoveDeadStates() { RemoveDeadMfaStates(&m_pMFA, m_nBlocks); }

void Partition_DFA::RemoveEdgesTo(int nId) { RemoveMfaEdgesTo(m_pMFA, nId); }

void Partition_DFA::FreeMFAState(MFA_State* state) { FreeMfaState(state); }

void Partition_DFA::RemoveUnreachable() {
  RemoveUnreachableMfaStates(&m_pMFA, m_nBlocks, m_pReach, m_pReachPrev);
}

unsigned char Partition_DFA::SameFlags() {
  return std::memcmp(m_pReach, m_pReachPrev, m_nBlocks) == 0 ? 1 : 0;
}

void Partition_DFA::ClearMFA() {
  FreeMfaList(m_pMFA);
  m_pMFA = nullptr;
}

MFA_Edge* Partition_DFA::InsertEdgeSorted(MFA_Edge* list, const MFA_Edge* edge) {
  MFA_Edge* copy = static_cast<MFA_Edge*>(CheckedCalloc(1, sizeof(MFA_Edge)));
  CopyEdge(copy, edge);
  MFA_Edge** link = &list;
  while (*link && (*link)->nKey <= copy->nKey) link = &(*link)->pNext;
  copy->pNext = *link;
  *link = copy;
  return list;
}

int Partition_DFA::SymbolIndex(char c) {
  for (int i = 0; m_pDFA && m_pDFA->m_pAlphabet && i < m_pDFA->m_nAlphabet; ++i) {
    if (m_pDFA->m_pAlphabet[i] == c) return i;
  }
  return -1;
}

void Partition_DFA::CopyEdge(MFA_Edge* dst, const MFA_Edge* src) {
  dst->cSymbol = src->cSymbol;
  dst->nKey = src->nKey;
  dst->nTarget = src->nTarget;
  dst->pNext = nullptr;
}

unsigned char Partition_DFA::SameEdges(const MFA_State* a, const MFA_State* b) {
  const MFA_Edge* x = a->pEdges;
  const MFA_Edge* y = b->pEdges;
  for (; x && y; x = x->pNext, y = y->pNext) {
    if (x->cSymbol != y->cSymbol || x->nTarget != y->nTarget) return 0;
  }
  return !x && !y ? 1 : 0;
}

int Partition_DFA::FindSameBlock(const MFA_State* record) {
  if (!m_pBlockOf) return -1;
  int b = 0;
  for (MFA_State* r = m_pMFA; r; r = r->pNext, ++b) {
    if (m_pBlockOf[r->nId] == m_pBlockOf[record->nId] && SameEdges(r, record)) return b;
  }
  return -1;
}

void Partition_DFA::PrintStateBlocks() {
  if (!m_pDFA || !m_pBlockOf) return;
  for (DFA_Node* x = m_pDFA->m_pNodes; x; x = x->pNext) {
    std::printf("Node(%d) - Part(%d)\n", x->nId, m_pBlockOf[x->nId]);
  }
}

void Partition_DFA::RetargetEdges() {
  // The block list already leads to the last partition's blocks: every edge keeps its target.
  for (MFA_State* s = m_pMFA; s; s = s->pNext) {
    for (MFA_Edge* e = s->pEdges; e; e = e->pNext) {
    }
  }
}

void Partition_DFA::PrintMFA() {
  for (int i = 0; i < 82; ++i) std::putchar('=');
  std::printf("\n");
  for (MFA_State* s = m_pMFA; s; s = s->pNext) {
    std::printf("Node:%d(%d)\n", s->nId, s->bFinal);
    if (s->pEdges) std::printf("edge:\n");
    for (MFA_Edge* e = s->pEdges; e; e = e->pNext) {
      std::printf("%d->%d(%c)\n", s->nId, e->nTarget, e->cSymbol);
    }
  }
  for (int i = 0; i < 87; ++i) std::putchar('*');
  std::printf("\n");
}
