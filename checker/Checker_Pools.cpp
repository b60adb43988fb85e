// Checker_Pools.cpp: construction and destruction of the checker, its three record pools, and
// every operation that hands records back to the pools or arrays back to the heap.
//
// A pool is a free list of records carved out of heap blocks. The initial block behaves as if it
// were chained whole behind the free list in address order, but is handed out by a moving index
// once the list is empty (handed-back records go to the head of the list and are reused first):
// the same records in the same order, while making a checker touches none of the block's memory
// (chaining it record by record would touch all of it). When both run dry, a refill block of
// kPoolRefill records hands out its first record at once and chains the rest. Every block is
// recorded in the pool's block list (a refill block right after the head) so that the destructor
// can release it; no record returns to the heap before then.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>

#include "checker/Checker_Internals.h"
#include "checker/RegExp_Checker.h"

void* CheckedMalloc(std::size_t nBytes) {
  void* p = std::malloc(nBytes ? nBytes : 1);
  if (!p) {
    std::fprintf(stderr, "Zelkora: out of memory (asked for %zu bytes)\n", nBytes);
    std::abort();
  }
  return p;
}

// A small cleared block is taken with malloc and cleared here: the C library serves small mallocs
// from a per-thread cache, but every calloc through its general allocator, and a parse takes
// several small cleared arrays. A large block comes from calloc, which need not clear the pages
// the system gives it.
constexpr std::size_t kSmallBlockBytes = std::size_t(1) << 10;

void* CheckedCalloc(std::size_t nCount, std::size_t nSize) {
  if (nCount == 0 || nSize == 0) nCount = nSize = 1;
  void* p;
  if (nCount <= kSmallBlockBytes / nSize) {
    p = std::malloc(nCount * nSize);
#if defined(__GNUC__)
    // Kept apart from the malloc, so that the compiler does not join the two into a calloc.
    asm volatile("" : : "g"(p) : "memory");
#endif
    if (p) std::memset(p, 0, nCount * nSize);
  } else {
    p = std::calloc(nCount, nSize);
  }
  if (!p) {
    std::fprintf(stderr, "Zelkora: out of memory (asked for %zu x %zu bytes)\n", nCount, nSize);
    std::abort();
  }
  return p;
}

namespace {

constexpr std::size_t kNodeBytes = sizeof(Tree_Node) * kInitialTreeNodes;
constexpr std::size_t kInfoBytes = sizeof(Node_Info) * kInitialInfos;
constexpr std::size_t kCellBytes = sizeof(Pool_Cell) * kInitialCells;
static_assert(kNodeBytes % alignof(Node_Info) == 0 && kInfoBytes % alignof(Pool_Cell) == 0,
              "each initial block starts aligned for its records");

// One block of initial blocks lives for the whole program in zero-filled static memory (its pages
// cost nothing until used), so the first checker of a process maps no memory; and the block of
// the last checker deleted is kept for the next one: a click makes several checkers one after
// another, and a block of this size otherwise goes back to the system and is mapped afresh each
// time. Records are cleared as they are handed out, so old contents do not matter.
alignas(alignof(Node_Info)) char g_staticInitialBlocks[kNodeBytes + kInfoBytes + kCellBytes];
std::atomic<bool> g_bStaticBlocksInUse{false};
std::atomic<void*> g_pSpareInitialBlocks{nullptr};

char* TakeInitialBlocks() {
  if (!g_bStaticBlocksInUse.exchange(true)) return g_staticInitialBlocks;
  void* spare = g_pSpareInitialBlocks.exchange(nullptr);
  if (spare) return static_cast<char*>(spare);
  return static_cast<char*>(CheckedMalloc(kNodeBytes + kInfoBytes + kCellBytes));
}

void ReleaseInitialBlocks(void* area) {
  if (area == g_staticInitialBlocks) {
    g_bStaticBlocksInUse.store(false);
    return;
  }
  void* expected = nullptr;
  if (!g_pSpareInitialBlocks.compare_exchange_strong(expected, area)) std::free(area);
}

// The number of set-array slots FreeSetArrays walks: every slot the arrays were allocated with
// (m_nSetSlots). The node count may have changed since: rewrites lower it without renumbering
// the nodes that stay (the star normal form keeps the root's number).
int SetSlotsInUse(const RegExp_Checker& ck) { return ck.m_nSetSlots < 0 ? 0 : ck.m_nSetSlots; }

// Hands every set in the slots of the arrays back to the pool, array by array, while a tree is
// current (its slots are the ones in use), then frees the arrays and clears them.
void FreeSetArrays(RegExp_Checker& ck, std::initializer_list<Pos_Set**> arrays) {
  const int slots = ck.m_pRoot ? SetSlotsInUse(ck) : 0;
  for (Pos_Set** array : arrays) {
    Pos_Set* sets = *array;
    if (sets == nullptr) continue;
    for (int i = 0; i < slots; ++i)
      if (sets[i] != nullptr) ck.FreeSet(sets[i]);
    FreeAndClear(*array);
  }
}

// Records a block: as the head of an empty list, else directly after the head.
void RecordBlock(Pool_Block** ppList, void* pBlock) {
  Pool_Block* rec = static_cast<Pool_Block*>(CheckedMalloc(sizeof(Pool_Block)));
  rec->pBlock = pBlock;
  if (!*ppList) {
    rec->pNext = nullptr;
    *ppList = rec;
  } else {
    rec->pNext = (*ppList)->pNext;
    (*ppList)->pNext = rec;
  }
}

// Releases a pool's block list and its refill blocks; the head's block is an initial block, part
// of the checker's one block of initial blocks, released with it.
void ReleaseBlocks(Pool_Block** ppList) {
  Pool_Block* rec = *ppList;
  while (rec) {
    Pool_Block* next = rec->pNext;
    if (rec != *ppList) std::free(rec->pBlock);
    std::free(rec);
    rec = next;
  }
  *ppList = nullptr;
}

}  // namespace

RegExp_Checker::RegExp_Checker() {
  m_pFirst = nullptr;
  m_pLast = nullptr;
  m_pFollow = nullptr;
  m_pLetterPosMatrix = nullptr;
  m_pFollowLast = nullptr;
  m_pRoot = nullptr;
  m_nPositions = 0;
  m_pTransTable = nullptr;
  m_nLetters = 0;
  m_pLetterCount = nullptr;
  m_pCommonStamp = nullptr;
  m_nCommonStamp = 0;
  m_pVerified = nullptr;
  m_nVerifiedSize = 0;
  m_nMatrixRows = 0;
  m_nMatrixCols = 0;
  m_pLetterChars = nullptr;
  for (int i = 0; i < 128; ++i) m_nLetterOf[i] = -1;
  m_pszReason = nullptr;
  m_bExplain = 0;
  m_nNodes = 0;
  m_pPosColor = nullptr;
  m_pConflictNode = nullptr;
  m_pIterConflictNode = nullptr;
  m_nConflictPos1 = 0;
  m_bHasCounter = 0;
  m_pszPostfix = nullptr;
  m_pOpStack = nullptr;
  m_nOpTop = -1;
  m_pNodeStack = nullptr;
  m_nNodeTop = -1;
  m_nNextNodeNum = 0;
  m_nRenumberNext = 0;
  m_pNodeBlocks = nullptr;
  m_pInfoBlocks = nullptr;
  m_pCellBlocks = nullptr;
  for (int i = 0; i < 128; ++i) m_nLetterMark[i] = -1;
  m_pUnionStamp = nullptr;
  m_nUnionStamp = 0;
  m_pSubChecker = nullptr;
  m_nSetSlots = 0;
  m_pPosStamp = nullptr;
  m_nPosStampSize = 0;
  m_nPosStamp = 0;
  m_bTooDeep = 0;

  m_pDiag = static_cast<Diag_Record*>(CheckedMalloc(sizeof(Diag_Record)));
  m_pDiag->nLeftNode = m_pDiag->nRightNode = m_pDiag->nKind1 = m_pDiag->nKind2 = -1;

  // The three initial blocks are carved out of one block, in this order.
  char* area = TakeInitialBlocks();
  m_pInitialBlocks = area;

  // Tree nodes: cleared as each is handed out.
  Tree_Node* nodes = reinterpret_cast<Tree_Node*>(area);
  m_pFreeNodes = nullptr;
  m_pFreshNodes = nodes;
  m_pFreshNodesEnd = nodes + kInitialTreeNodes;
  RecordBlock(&m_pNodeBlocks, nodes);

  // Node records: not cleared (the taking rule clears each one).
  Node_Info* infos = reinterpret_cast<Node_Info*>(area + kNodeBytes);
  m_pFreeInfo = nullptr;
  m_pFreshInfo = infos;
  m_pFreshInfoEnd = infos + kInitialInfos;
  RecordBlock(&m_pInfoBlocks, infos);

  // Cells: the header first, then the block.
  m_pCellPool = static_cast<Pool_Cell*>(CheckedCalloc(1, sizeof(Pool_Cell)));
  Pool_Cell* cells = reinterpret_cast<Pool_Cell*>(area + kNodeBytes + kInfoBytes);
  m_pFreshCells = cells;
  m_pFreshCellsEnd = cells + kInitialCells;
  RecordBlock(&m_pCellBlocks, cells);
}

RegExp_Checker::~RegExp_Checker() {
  // The tree and the sets live in the pools' blocks, released below as a whole: handing them back
  // record by record first would only cost a walk over every node and slot.
  m_pRoot = nullptr;
  FreeAndClear(m_pFirst);
  FreeAndClear(m_pLast);
  FreeAndClear(m_pFollow);
  FreeAndClear(m_pFollowLast);

  FreeParseBuffers(*this);
  FreeParseScratch(*this);
  FreeDiagRecord();

  ReleaseBlocks(&m_pInfoBlocks);
  ReleaseBlocks(&m_pNodeBlocks);
  ReleaseBlocks(&m_pCellBlocks);
  ReleaseInitialBlocks(m_pInitialBlocks);
  m_pInitialBlocks = nullptr;
  m_pFreeInfo = nullptr;
  m_pFreeNodes = nullptr;
  m_pFreshInfo = m_pFreshInfoEnd = nullptr;
  m_pFreshNodes = m_pFreshNodesEnd = nullptr;
  m_pFreshCells = m_pFreshCellsEnd = nullptr;

  FreeAndClear(m_pCellPool);
  FreeAndClear(m_pPosColor);
  FreeAndClear(m_pszReason);
  FreeAndClear(m_pUnionStamp);
  FreeAndClear(m_pVerified);
  FreeAndClear(m_pTransTable);
  FreeAndClear(m_pPosStamp);
  m_pPosStamp = nullptr;

  DeleteSubChecker();
  FreeLetterArrays();
}

// ---------------------------------------------------------------------------------------------
// Taking records

Node_Info* RegExp_Checker::NewInfoBlock() {
  Node_Info* block = static_cast<Node_Info*>(CheckedMalloc(sizeof(Node_Info) * kPoolRefill));
  for (int i = 1; i + 1 < kPoolRefill; ++i) block[i].pNext = &block[i + 1];
  block[kPoolRefill - 1].pNext = nullptr;
  m_pFreeInfo = &block[1];
  RecordBlock(&m_pInfoBlocks, block);
  std::memset(&block[0], 0, sizeof(Node_Info));
  return &block[0];
}

Tree_Node* RegExp_Checker::NewTreeNodeBlock() {
  Tree_Node* block = static_cast<Tree_Node*>(CheckedCalloc(kPoolRefill, sizeof(Tree_Node)));
  for (int i = 1; i + 1 < kPoolRefill; ++i) block[i].pLink = &block[i + 1];
  m_pFreeNodes = &block[1];
  RecordBlock(&m_pNodeBlocks, block);
  return &block[0];
}

Pool_Cell* RegExp_Checker::NewCell8() {
  Pool_Cell* cell = m_pCellPool->pLink;
  if (cell) {
    m_pCellPool->pLink = cell->pLink;
  } else if (m_pFreshCells != m_pFreshCellsEnd) {
    cell = m_pFreshCells++;
  } else {
    Pool_Cell* block = static_cast<Pool_Cell*>(CheckedCalloc(kPoolRefill, sizeof(Pool_Cell)));
    for (int i = 1; i + 1 < kPoolRefill; ++i) block[i].pLink = &block[i + 1];
    m_pCellPool->pLink = &block[1];
    RecordBlock(&m_pCellBlocks, block);
    cell = &block[0];
  }
  cell->pPayload = nullptr;
  cell->pLink = nullptr;
  return cell;
}

// ---------------------------------------------------------------------------------------------
// Handing back

// One breadth-first walk strings every node of the tree on one pLink chain from the root to the
// last node reached; the chain is then spliced in front of the free list. No recursion, so the
// deepest tree costs no stack.
void RegExp_Checker::FreeTree(Tree_Node* root) {
  if (!root) return;
  Tree_Node* last = root;
  root->pLink = nullptr;
  for (Tree_Node* cur = root; cur; cur = cur->pLink) {
    --m_nNodes;
    if (cur->pLeft) {
      last->pLink = cur->pLeft;
      last = cur->pLeft;
    }
    if (cur->pRight) {
      last->pLink = cur->pRight;
      last = cur->pRight;
    }
    last->pLink = nullptr;
  }
  last->pLink = m_pFreeNodes;
  m_pFreeNodes = root;
}

void RegExp_Checker::FreeTreeNode(Tree_Node* node) {
  if (!node) return;
  node->pLink = m_pFreeNodes;
  m_pFreeNodes = node;
}

void RegExp_Checker::FreeInfo(Node_Info* rec) {
  if (!rec) return;
  rec->pNext = m_pFreeInfo;
  m_pFreeInfo = rec;
}

void RegExp_Checker::FreeArray(void* p) { std::free(p); }

void RegExp_Checker::FreeDiagRecord() { FreeAndClear(m_pDiag); }

void RegExp_Checker::FreeLetterArrays() {
  FreeAndClear(m_pCommonStamp);
  m_nCommonStamp = 0;
  FreeAndClear(m_pUnionStamp);
  m_nUnionStamp = 0;
  FreeAndClear(m_pLetterCount);
  FreeAndClear(m_pLetterPosMatrix);
  m_nMatrixRows = m_nMatrixCols = 0;
}

void RegExp_Checker::FreeAllSets() {
  FreeSetArrays(*this, {&m_pFirst, &m_pLast, &m_pFollowLast});
  FreeAndClear(m_pFollow);
}

void RegExp_Checker::FreeFirstLastSets() { FreeSetArrays(*this, {&m_pFirst, &m_pLast}); }

void RegExp_Checker::ReleaseParse() {
  FreeAllSets();
  FreeTree(m_pRoot);
  m_pRoot = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Second checker

void RegExp_Checker::EnsureSubChecker() {
  if (m_pSubChecker) return;
  m_pSubChecker = new (std::nothrow) RegExp_Checker();
  if (!m_pSubChecker) {
    std::fprintf(stderr, "Zelkora: out of memory (a second checker)\n");
    std::abort();
  }
}

void EnsureVerified(RegExp_Checker& ck, int nBytes) {
  if (ck.m_pVerified != nullptr && ck.m_nVerifiedSize >= nBytes) return;
  std::free(ck.m_pVerified);
  if (nBytes < 1) nBytes = 1;
  ck.m_pVerified = static_cast<unsigned char*>(CheckedCalloc(nBytes, 1));
  ck.m_nVerifiedSize = nBytes;
}

void RegExp_Checker::DeleteSubChecker() {
  delete m_pSubChecker;
  m_pSubChecker = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Diagnostics

// Counts the free list and the untouched rest of the initial block, which stands behind it.
int RegExp_Checker::CountFreeInfosDebug() {
  int n = static_cast<int>(m_pFreshInfoEnd - m_pFreshInfo);
  for (Node_Info* rec = m_pFreeInfo; rec; rec = rec->pNext) ++n;
  std::printf("freesetNum :%d  \n", n);
  std::fflush(stdout);
  return n;
}
