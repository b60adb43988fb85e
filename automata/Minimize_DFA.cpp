// Minimize_DFA.cpp: Hopcroft's partition refinement and the construction of the minimal
// automaton, with the removal of dead and unreachable states.
//
// Refinement. The blocks start as {final nodes} = 0 and {other nodes} = 1 (a single node always
// goes to block 0). A splitter (B, a) is taken from the stack; the predecessors on a of B's
// members are the touched states; each block that is touched only in part is split, the touched
// states moving to a new block. For every split block X with new part Y and every symbol, (Y, a)
// is stacked when (X, a) still is, else the lighter of X and Y, the weight being the size plus the
// incoming edges on a. Because every state has at most one edge per symbol, stability with
// respect to X and one half implies stability with respect to the other half, which is what
// makes the lighter half enough (Hopcroft; it holds for partial automata too). The stack never
// holds a pair twice (a flag per pair).
//
// Cost: O(n k log n) for n nodes and k symbols. Predecessors come from the inverse table; blocks
// are doubly linked lists with sentinels, so a move is constant time; the touched states are
// counted before any moves. The weights of all blocks are kept per symbol: after a split only the
// half with fewer states is summed, the other half's weight being the rest, so every state is
// summed O(log n) times.
//
// The minimal automaton: blocks are renumbered in order of first appearance along the node ids,
// one MFA_State per block in that order, edges in ascending key. Dead states (not final, edges to
// themselves only) are removed in one pass in list order, a state counting as dead also when its
// only other edges led to states removed before it in the pass; then the states not reachable
// from state 0 go. Both removals keep the ids of the remaining states. These last steps, and the
// liveness walk, are shared with the other minimisers (Mfa_List.cpp).
#include "automata/Minimize_DFA.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "checker/RegExp_Checker.h"

Minimize_DFA::Minimize_DFA()
    : m_pMFA(nullptr),
      m_nBlocks(0),
      m_nSymbols(0),
      m_pTouched(nullptr),
      m_nTouched(0),
      m_dRefineTime(0.0),
      m_pBlocks(nullptr),
      m_pMemberOf(nullptr),
      m_pInWorklist(nullptr),
      m_pTouchedInBlock(nullptr),
      m_pSplitList(nullptr),
      m_nSplitTop(-1),
      m_pInverse(nullptr),
      m_pDFANodes(nullptr),
      m_pStack(nullptr),
      m_nStackTop(-1),
      m_pReach(nullptr),
      m_pReachPrev(nullptr),
      m_nHighBlock(-1),
      m_nDFANodes(0),
      m_pBlockOf(nullptr),
      m_pBlockZeroMajority(nullptr),
      m_pSplitPartner(nullptr),
      m_pBlockSize(nullptr),
      m_pAlphabet(nullptr),
      m_nAlphabet(0),
      m_nMemoryBudget(kDefaultMinimizeMemoryBudget),
      m_bTooLarge(0),
      m_pBlockWeight(nullptr),
      m_pPredBlock(nullptr),
      m_pMemberBlock(nullptr),
      m_pLive(nullptr),
      m_nStackCap(0),
      m_pInverseOfState(nullptr),
      m_pSplitPairs(nullptr) {}

std::size_t Minimize_DFA::WorkTableBytes(int n, int k, std::size_t nEdges) {
  std::size_t nk = static_cast<std::size_t>(n) * static_cast<std::size_t>(k);
  std::size_t nBlocksRoom = static_cast<std::size_t>(n) + 1;
  return nk * sizeof(Pred_Item*) + nBlocksRoom * k * (1 + sizeof(int)) +
         nEdges * sizeof(Pred_Item) +
         static_cast<std::size_t>(n) *
             (2 * sizeof(int) + sizeof(Block_Member) + sizeof(Block_Member*)) +
         nBlocksRoom * (sizeof(Block_Member) + 4 * sizeof(int)) + LiveWalkBytes(n, nEdges);
}

namespace {

// The refusal of an automaton whose tables pass the budget or the heap: a warning line on
// standard output and the failure flag; m_pMFA stays null.
void RefuseTooLarge(Minimize_DFA& mz, int n) {
  std::printf("warning:the automaton is too large to minimise (%d states) !\n", n);
  mz.m_bTooLarge = 1;
}

// Allocates every working table once, sized from n, k and nEdges (a block number is below
// n + 1), and sets the free marks. False when the heap refuses one; the caller then frees what
// was made.
bool AllocWorkTables(Minimize_DFA& mz, int n, int k, std::size_t nEdges) {
  std::size_t nk = static_cast<std::size_t>(n) * static_cast<std::size_t>(k);
  std::size_t nBlocksRoom = static_cast<std::size_t>(n) + 1;
  mz.m_pTouched = static_cast<int*>(std::malloc(sizeof(int) * (n + 1)));
  mz.m_pBlocks = static_cast<Block_Member*>(std::calloc(nBlocksRoom, sizeof(Block_Member)));
  mz.m_pMemberOf = static_cast<Block_Member**>(std::calloc(n, sizeof(Block_Member*)));
  mz.m_pInWorklist = static_cast<unsigned char*>(std::calloc(nBlocksRoom * k + 1, 1));
  mz.m_pTouchedInBlock = static_cast<int*>(std::calloc(nBlocksRoom, sizeof(int)));
  mz.m_pSplitList = static_cast<int*>(std::calloc(nBlocksRoom, sizeof(int)));
  mz.m_pInverse = static_cast<Pred_Item**>(std::calloc(nk + 1, sizeof(Pred_Item*)));
  mz.m_pPredBlock = static_cast<Pred_Item*>(std::calloc(nEdges + 1, sizeof(Pred_Item)));
  mz.m_pSplitPartner = static_cast<int*>(std::malloc(sizeof(int) * nBlocksRoom));
  mz.m_pBlockSize = static_cast<int*>(std::calloc(nBlocksRoom, sizeof(int)));
  mz.m_pBlockWeight = static_cast<int*>(std::calloc(nBlocksRoom * k + 1, sizeof(int)));
  mz.m_pBlockOf = static_cast<int*>(std::calloc(n, sizeof(int)));
  mz.m_pMemberBlock = static_cast<Block_Member*>(std::calloc(n, sizeof(Block_Member)));
  mz.m_nStackCap = 2 * k + 16;
  mz.m_pStack = static_cast<Splitter*>(std::malloc(sizeof(Splitter) * mz.m_nStackCap));
  if (!mz.m_pTouched || !mz.m_pBlocks || !mz.m_pMemberOf || !mz.m_pInWorklist ||
      !mz.m_pTouchedInBlock || !mz.m_pSplitList || !mz.m_pInverse || !mz.m_pPredBlock ||
      !mz.m_pSplitPartner || !mz.m_pBlockSize || !mz.m_pBlockWeight || !mz.m_pBlockOf ||
      !mz.m_pMemberBlock || !mz.m_pStack) {
    return false;
  }
  for (int i = 0; i <= n; ++i) mz.m_pTouched[i] = -1;
  for (std::size_t b = 0; b < nBlocksRoom; ++b) mz.m_pSplitPartner[b] = -1;
  mz.m_nStackTop = -1;
  mz.m_nSplitTop = -1;
  return true;
}

// Hopcroft's loop: takes splitters off the stack until none is left, splitting the blocks each
// one touches in part and stacking the new splitters. The stack grows before the pushes, by room
// for the k splitters of every block the splitter split. False when the heap refuses it more.
bool RunSplitters(Minimize_DFA& mz) {
  const int k = mz.m_nSymbols;
  while (mz.m_nStackTop >= 0) {
    Splitter top = mz.m_pStack[mz.m_nStackTop];
    mz.CollectPredecessors(top.nBlock, top.nIndex);
    if (mz.m_nTouched > 0) mz.SplitBlocks();
    mz.m_pInWorklist[static_cast<std::size_t>(top.nBlock) * k + top.nIndex] = 0;
    mz.m_nStackTop -= 1;
    while (mz.m_nStackTop + 1 + static_cast<long>(mz.m_nSplitTop + 1) * k >= mz.m_nStackCap) {
      if (!mz.GrowStack()) return false;
    }
    mz.PushSplitters();
  }
  return true;
}

}  // namespace

void Minimize_DFA::Minimize(Subset_DFA* dfa) {
  m_bTooLarge = 0;
  if (dfa->m_bTooLarge) {
    // The subset construction already failed: there is no automaton to minimise.
    m_pMFA = nullptr;
    m_nBlocks = 0;
    m_bTooLarge = 1;
    return;
  }
  RefinePartition(dfa->m_nAlphabet, dfa->m_pAlphabet, dfa->m_pNodes, dfa->m_nNodes);
}

void Minimize_DFA::RefinePartition(int k, char* alphabet, DFA_Node* nodes, int n) {
  m_nSymbols = k;
  m_nAlphabet = k;
  m_pAlphabet = alphabet;
  m_pDFANodes = nodes;
  m_nDFANodes = n;
  m_dRefineTime = 0;
  m_nHighBlock = -1;
  m_nBlocks = 0;
  m_pMFA = nullptr;
  m_bTooLarge = 0;
  if (n <= 0 || !nodes) return;

  std::size_t nEdges = CountDFAEdges(nodes);
  if (WorkTableBytes(n, k, nEdges) > m_nMemoryBudget) return RefuseTooLarge(*this, n);
  if (!AllocWorkTables(*this, n, k, nEdges)) {
    FreeWorkTables();
    return RefuseTooLarge(*this, n);
  }

  BuildInverse();
  DropDeadTargets();
  InitPartition();

  std::clock_t start = std::clock();
  bool bOk = RunSplitters(*this);
  m_dRefineTime = static_cast<double>(std::clock() - start) * 1000.0 / CLOCKS_PER_SEC;
  if (!bOk) {
    FreeWorkTables();
    return RefuseTooLarge(*this, n);
  }

  m_nBlocks = 0;
  RenumberBlocks();
  m_pMFA = nullptr;
  BuildMFA();
  FreeWorkTables();
}

bool Minimize_DFA::GrowStack() {
  int nCap = m_nStackCap * 2;
  Splitter* grown = static_cast<Splitter*>(std::realloc(m_pStack, sizeof(Splitter) * nCap));
  if (!grown) return false;
  m_pStack = grown;
  m_nStackCap = nCap;
  return true;
}

void Minimize_DFA::FreeWorkTables() {
  FreeInverse();
  FreeBlocks();
  std::free(m_pTouched);
  std::free(m_pMemberOf);
  std::free(m_pInWorklist);
  std::free(m_pTouchedInBlock);
  std::free(m_pSplitList);
  std::free(m_pSplitPartner);
  std::free(m_pBlockSize);
  std::free(m_pBlockWeight);
  std::free(m_pBlockOf);
  std::free(m_pStack);
  std::free(m_pBlockZeroMajority);
  std::free(m_pLive);
  m_pLive = nullptr;
  m_pTouched = nullptr;
  m_pMemberOf = nullptr;
  m_pInWorklist = nullptr;
  m_pTouchedInBlock = nullptr;
  m_pSplitList = nullptr;
  m_pSplitPartner = nullptr;
  m_pBlockSize = nullptr;
  m_pBlockWeight = nullptr;
  m_pBlockOf = nullptr;
  m_pStack = nullptr;
  m_pBlockZeroMajority = nullptr;
  m_nStackCap = 0;
  m_nStackTop = -1;
  if (m_pInverseOfState) {
    for (int s = 0; s < m_nDFANodes; ++s) FreeInverseOfState(s);
    std::free(m_pInverseOfState);
    m_pInverseOfState = nullptr;
  }
  ClearSplitList();
}

// For each node x and each of its edges e: x is put at the front of the predecessors of e's
// target on e's symbol.
void Minimize_DFA::BuildInverse() {
  const int k = m_nSymbols;
  std::size_t nNext = 0;
  for (DFA_Node* x = m_pDFANodes; x; x = x->pNext) {
    for (DFA_Edge* e = x->pEdges; e; e = e->pNext) {
      if (e->nId < 0 || e->nId >= m_nDFANodes || e->nIndex < 0 || e->nIndex >= k) continue;
      Pred_Item* item = &m_pPredBlock[nNext++];
      std::size_t slot = static_cast<std::size_t>(e->nId) * k + e->nIndex;
      item->nState = x->nId;
      item->pNext = m_pInverse[slot];
      m_pInverse[slot] = item;
    }
  }
}

// A node from which no final node can be reached accepts nothing, just like a missing edge. The
// edges into such nodes are dropped from the inverse table (and later from the MFA), so that a
// node with an edge into one and a node without that edge fall into one block; otherwise the
// result would keep apart states of the same language (b(a#+c)+dc would get two states for the
// words after b and after d) and two expressions of one language could compare unequal. The
// dead nodes themselves, left without edges, form one block, which the removal of dead states
// then drops.
void Minimize_DFA::DropDeadTargets() {
  const int n = m_nDFANodes;
  const int k = m_nSymbols;
  m_pLive = static_cast<unsigned char*>(CheckedMalloc(n > 0 ? n : 1));
  MarkLiveNodes(m_pDFANodes, n, m_pLive);
  for (int m = 0; m < n; ++m) {
    if (m_pLive[m]) continue;
    for (int a = 0; a < k; ++a) m_pInverse[static_cast<std::size_t>(m) * k + a] = nullptr;
  }
}

void Minimize_DFA::InitPartition() {
  const int n = m_nDFANodes;
  const int k = m_nSymbols;
  m_nHighBlock = 0;
  Block_Member* members = m_pMemberBlock;
  int i = 0;
  for (DFA_Node* x = m_pDFANodes; x && i < n; x = x->pNext, ++i) {
    int b = (x->bFinal || n == 1) ? 0 : 1;
    if (b == 1) m_nHighBlock = 1;
    Block_Member* m = &members[i];
    m->nState = x->nId;
    PushMember(&m_pBlocks[b], m);
    m_pBlockSize[b] += 1;
    m_pBlockOf[x->nId] = b;
    m_pMemberOf[x->nId] = m;
    // The block's weight on every symbol: its size plus its incoming edges on the symbol.
    for (int a = 0; a < k; ++a) {
      int w = 1;
      for (Pred_Item* p = m_pInverse[static_cast<std::size_t>(x->nId) * k + a]; p; p = p->pNext) {
        w += 1;
      }
      m_pBlockWeight[static_cast<std::size_t>(b) * k + a] += w;
    }
  }
  if (m_nHighBlock == 1) {
    for (int a = 0; a < k; ++a) {
      m_pStack[++m_nStackTop] = Splitter{1, m_pAlphabet[a], a};
      m_pInWorklist[static_cast<std::size_t>(1) * k + a] = 1;
    }
  }
  for (int a = 0; a < k; ++a) {
    m_pStack[++m_nStackTop] = Splitter{0, m_pAlphabet[a], a};
    m_pInWorklist[a] = 1;
  }
}

void Minimize_DFA::CollectPredecessors(int nBlock, int nIndex) {
  m_nTouched = 0;
  m_nSplitTop = -1;
  const int k = m_nSymbols;
  for (Block_Member* m = m_pBlocks[nBlock].pNext; m; m = m->pNext) {
    for (Pred_Item* p = m_pInverse[static_cast<std::size_t>(m->nState) * k + nIndex]; p;
         p = p->pNext) {
      m_pTouched[m_nTouched++] = p->nState;
    }
  }
}

int Minimize_DFA::NewBlock(int nOld) {
  m_nHighBlock += 1;
  m_pSplitList[++m_nSplitTop] = nOld;
  m_pSplitPartner[nOld] = m_nHighBlock;
  return m_nHighBlock;
}

void Minimize_DFA::SplitBlocks() {
  // Counting: a wholly touched block is not split.
  for (int t = 0; t < m_nTouched; ++t) {
    int b = m_pBlockOf[m_pTouched[t]];
    if (m_pTouchedInBlock[b] < 0) m_pTouchedInBlock[b] = 0;
    m_pTouchedInBlock[b] += 1;
    m_pSplitPartner[b] = -1;
    if (m_pTouchedInBlock[b] == m_pBlockSize[b]) m_pTouchedInBlock[b] = 0;
  }
  // Moving: the touched states of a partly touched block go to its new block.
  for (int t = 0; t < m_nTouched; ++t) {
    int s = m_pTouched[t];
    m_pTouched[t] = -1;
    int b = m_pBlockOf[s];
    if (m_pTouchedInBlock[b] == 0) continue;
    int y = m_pSplitPartner[b];
    if (y == -1) {
      y = NewBlock(b);
      m_pTouchedInBlock[b] = -1;
    }
    m_pBlockSize[y] += 1;
    m_pBlockSize[b] -= 1;
    Block_Member* m = m_pMemberOf[s];
    UnlinkMember(m);
    PushMember(&m_pBlocks[y], m);
    m_pBlockOf[s] = y;
  }
  // Weights of both halves of every split block: the half with fewer states is summed.
  const int k = m_nSymbols;
  std::vector<int> sum(k > 0 ? k : 1);
  for (int j = 0; j <= m_nSplitTop; ++j) {
    int x = m_pSplitList[j];
    int y = m_pSplitPartner[x];
    int small = m_pBlockSize[y] <= m_pBlockSize[x] ? y : x;
    int large = small == y ? x : y;
    for (int a = 0; a < k; ++a) sum[a] = 0;
    for (Block_Member* m = m_pBlocks[small].pNext; m; m = m->pNext) {
      for (int a = 0; a < k; ++a) {
        int w = 1;
        for (Pred_Item* p = m_pInverse[static_cast<std::size_t>(m->nState) * k + a]; p;
             p = p->pNext) {
          w += 1;
        }
        sum[a] += w;
      }
    }
    for (int a = 0; a < k; ++a) {
      int total = m_pBlockWeight[static_cast<std::size_t>(x) * k + a];  // x and y before the split
      m_pBlockWeight[static_cast<std::size_t>(small) * k + a] = sum[a];
      m_pBlockWeight[static_cast<std::size_t>(large) * k + a] = total - sum[a];
    }
  }
}

bool Minimize_DFA::IsInWorklist(int nBlock, int nIndex) {
  return m_pInWorklist[static_cast<std::size_t>(nBlock) * m_nSymbols + nIndex] != 0;
}

int Minimize_DFA::SmallerBlock(int x, int y, int nIndex) {
  int wx = m_pBlockWeight[static_cast<std::size_t>(x) * m_nSymbols + nIndex];
  int wy = m_pBlockWeight[static_cast<std::size_t>(y) * m_nSymbols + nIndex];
  if ((wx <= wy && wx > 0) || (wx == 0 && wy == 0)) return x;
  return y;
}

void Minimize_DFA::PushSplitters() {
  const int k = m_nSymbols;
  for (int j = 0; j <= m_nSplitTop; ++j) {
    int x = m_pSplitList[j];
    int y = m_pSplitPartner[x];
    for (int a = 0; a < k; ++a) {
      Splitter rec{x, m_pAlphabet[a], a};
      rec.nBlock = IsInWorklist(x, a) ? y : SmallerBlock(x, y, a);
      m_pStack[++m_nStackTop] = rec;
      m_pInWorklist[static_cast<std::size_t>(rec.nBlock) * k + a] = 1;
    }
  }
}

void Minimize_DFA::RenumberBlocks() {
  m_nBlocks = RenumberBlocksAlongIds(m_pBlockOf, m_nDFANodes, m_nHighBlock);
}

void Minimize_DFA::BuildMFA() {
  m_pMFA = BuildMfaFromBlocks(m_pDFANodes, m_nDFANodes, m_pBlockOf, m_nBlocks, m_pLive);
  TrimMfaList(&m_pMFA, m_nBlocks, &m_pReach, &m_pReachPrev);
}

void Minimize_DFA::FreeMFAState(MFA_State* state) { FreeMfaState(state); }

void Minimize_DFA::RemoveEdgesTo(int nId) { RemoveMfaEdgesTo(m_pMFA, nId); }

void Minimize_DFA::RemoveDeadStates() { RemoveDeadMfaStates(&m_pMFA, m_nBlocks); }

bool Minimize_DFA::SameFlags() { return std::memcmp(m_pReach, m_pReachPrev, m_nBlocks) == 0; }

void Minimize_DFA::RemoveUnreachable() {
  RemoveUnreachableMfaStates(&m_pMFA, m_nBlocks, m_pReach, m_pReachPrev);
}

void Minimize_DFA::FreeInverse() {
  // The predecessor records live in one block.
  std::free(m_pInverse);
  std::free(m_pPredBlock);
  m_pInverse = nullptr;
  m_pPredBlock = nullptr;
}

void Minimize_DFA::FreeBlocks() {
  // The member records of all blocks live in one block.
  std::free(m_pMemberBlock);
  std::free(m_pBlocks);
  m_pMemberBlock = nullptr;
  m_pBlocks = nullptr;
}

void Minimize_DFA::ClearMFA() {
  FreeMfaList(m_pMFA);
  m_pMFA = nullptr;
}
