// Record pools of the checker: counts on the free lists, refill blocks, reuse of handed-back
// records, and the release operations.
#include <gtest/gtest.h>

#include <string>

#include "checker/RegExp_Checker.h"
#include "tests/checker/Checker_Test_Util.h"
#include "tests/checker/Tree_Dump.h"

namespace {

int CountQuietly(RegExp_Checker& c) {
  int n = 0;
  CapturedStdout([&] { n = c.CountFreeInfosDebug(); });
  return n;
}

// The free list and the untouched rest of the initial block behind it.
int CountFreeNodes(const RegExp_Checker& c) {
  int n = static_cast<int>(c.m_pFreshNodesEnd - c.m_pFreshNodes);
  for (Tree_Node* node = c.m_pFreeNodes; node; node = node->pLink) ++n;
  return n;
}

}  // namespace

TEST(CheckerPools, FreshCheckerHasFullPoolsAndUnsetDiagnosis) {
  RegExp_Checker c;
  int n = 0;
  std::string out = CapturedStdout([&] { n = c.CountFreeInfosDebug(); });
  EXPECT_EQ(out, "freesetNum :131072  \n");
  EXPECT_EQ(n, 131072);
  EXPECT_EQ(CountFreeNodes(c), 32768);
  ASSERT_NE(c.m_pDiag, nullptr);
  EXPECT_EQ(c.m_pDiag->nLeftNode, -1);
  EXPECT_EQ(c.m_pDiag->nRightNode, -1);
  EXPECT_EQ(c.m_pDiag->nKind1, -1);
  EXPECT_EQ(c.m_pDiag->nKind2, -1);
  EXPECT_EQ(c.m_pRoot, nullptr);
  EXPECT_EQ(c.m_nOpTop, -1);
  EXPECT_EQ(c.m_nNodeTop, -1);
  EXPECT_EQ(c.m_bExplain, 0);

  c.TakeInfo();
  EXPECT_EQ(CountQuietly(c), 131071);
}

TEST(CheckerPools, EmptyInfoListIsRefilledWithOneBlockOf256) {
  RegExp_Checker c;
  for (int i = 0; i < 131072; ++i) c.TakeInfo();
  EXPECT_EQ(c.m_pFreeInfo, nullptr);
  Pool_Block* head = c.m_pInfoBlocks;

  Node_Info* rec = c.TakeInfo();
  // The refill block sits right after the head of the block list and hands out its first record.
  ASSERT_NE(head->pNext, nullptr);
  EXPECT_EQ(rec, static_cast<Node_Info*>(head->pNext->pBlock));
  EXPECT_EQ(c.m_pInfoBlocks, head);
  EXPECT_EQ(rec->pNext, nullptr);
  EXPECT_EQ(rec->nPos, 0);
  EXPECT_EQ(c.m_pFreeInfo, rec + 1);
  EXPECT_EQ(CountQuietly(c), 255);
}

TEST(CheckerPools, EmptyNodeListIsRefilledWithNodesWithoutRecords) {
  RegExp_Checker c;
  for (int i = 0; i < 32768; ++i) c.NewTreeNode();
  Pool_Block* head = c.m_pNodeBlocks;
  Tree_Node* node = c.NewTreeNode();
  EXPECT_EQ(node, static_cast<Tree_Node*>(head->pNext->pBlock));
  EXPECT_EQ(node->pInfo, nullptr);
  EXPECT_EQ(node->pLeft, nullptr);
  EXPECT_EQ(CountFreeNodes(c), 255);
}

TEST(CheckerPools, CellsAreClearedAndRefilled) {
  RegExp_Checker c;
  Pool_Cell* cell = c.NewCell8();
  EXPECT_EQ(cell->pPayload, nullptr);
  EXPECT_EQ(cell->pLink, nullptr);
  for (int i = 1; i < 131072; ++i) c.NewCell8();
  EXPECT_EQ(c.m_pCellPool->pLink, nullptr);
  cell = c.NewCell8();
  EXPECT_EQ(cell, static_cast<Pool_Cell*>(c.m_pCellBlocks->pNext->pBlock));
  EXPECT_EQ(cell->pLink, nullptr);
}

TEST(CheckerPools, FreeTreeSplicesEveryNodeRootFirstAndNodesComeBackWithClearedRecords) {
  RegExp_Checker c;
  Tree_Node* root = nullptr;
  CapturedStdout([&] { root = c.ParseExpression("a+b*c", 0); });
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(c.m_nNodes, 6);
  int freeBefore = CountFreeNodes(c);
  Node_Info* rootInfo = root->pInfo;

  c.FreeAllSets();
  c.FreeTree(root);
  c.m_pRoot = nullptr;
  EXPECT_EQ(c.m_nNodes, 0);
  EXPECT_EQ(c.m_pFreeNodes, root);
  EXPECT_EQ(CountFreeNodes(c), freeBefore + 6);

  Tree_Node* again = c.NewTreeNode();
  EXPECT_EQ(again, root);
  EXPECT_EQ(again->pInfo, rootInfo);    // the record stays attached ...
  EXPECT_EQ(again->pInfo->cSymbol, 0);  // ... cleared
  EXPECT_EQ(again->pInfo->nNodeNum, 0);
  EXPECT_EQ(again->pLeft, nullptr);
  EXPECT_EQ(again->pRight, nullptr);
  EXPECT_EQ(again->pLink, nullptr);
}

TEST(CheckerPools, FreeSetHandsBackSentinelAndElementsAtOnce) {
  RegExp_Checker c;
  int before = CountQuietly(c);
  Pos_Set empty = c.TakeInfo();
  Pos_Set three = MakeTestSet(c, "a1 b2 c3");
  EXPECT_EQ(CountQuietly(c), before - 5);
  c.FreeSet(empty);
  EXPECT_EQ(CountQuietly(c), before - 4);
  EXPECT_EQ(c.m_pFreeInfo, empty);
  c.FreeSet(three);
  EXPECT_EQ(CountQuietly(c), before);
  EXPECT_EQ(c.m_pFreeInfo, three);
  c.FreeSet(nullptr);
  c.FreeInfo(nullptr);
  c.FreeTreeNode(nullptr);
  c.FreeTree(nullptr);
  EXPECT_EQ(CountQuietly(c), before);
}

TEST(CheckerPools, DiagRecordAndSecondCheckerReleaseOnce) {
  RegExp_Checker c;
  c.FreeDiagRecord();
  EXPECT_EQ(c.m_pDiag, nullptr);
  c.FreeDiagRecord();
  EXPECT_EQ(c.m_pDiag, nullptr);

  c.DeleteSubChecker();
  EXPECT_EQ(c.m_pSubChecker, nullptr);
  c.EnsureSubChecker();
  RegExp_Checker* sub = c.m_pSubChecker;
  ASSERT_NE(sub, nullptr);
  c.EnsureSubChecker();
  EXPECT_EQ(c.m_pSubChecker, sub);
  EXPECT_NE(sub->m_pInfoBlocks->pBlock, c.m_pInfoBlocks->pBlock);  // its own pools
  // The destructor deletes it (the leak check of the sanitizer build would see a second one).
}

TEST(CheckerPools, FreeAllSetsReleasesArraysWithoutATree) {
  RegExp_Checker c;
  c.m_pFirst = c.NewSetArray(nullptr);
  c.m_pLast = c.NewSetArray(nullptr);
  c.m_pFollow = c.NewSetArray(nullptr);
  c.m_pFollowLast = c.NewSetArray(nullptr);
  c.FreeAllSets();
  EXPECT_EQ(c.m_pFirst, nullptr);
  EXPECT_EQ(c.m_pLast, nullptr);
  EXPECT_EQ(c.m_pFollow, nullptr);
  EXPECT_EQ(c.m_pFollowLast, nullptr);
}

// A long-lived checker parses one expression after another (batch test, language tester): the
// sets and nodes of each parse must come back to the pools, so the free lists stand still.
TEST(CheckerPools, RepeatedParsesOnOneCheckerDoNotDrainThePools) {
  RegExp_Checker c;
  const char* exprs[] = {"(a+b)*c[2,3]d?", "x(y+z)!", "(ab)*(a?b)[1,]", "a+"};
  auto cycle = [&] {
    CapturedStdout([&] {
      for (const char* e : exprs) {
        c.ParseWithFirstFollowLast(e);
        c.ReleaseParse();
        c.ParseExpression(e, 1);
        c.ReleaseParse();
      }
    });
  };
  cycle();
  int infos = CountQuietly(c);
  int nodes = CountFreeNodes(c);
  for (int i = 0; i < 5; ++i) cycle();
  EXPECT_EQ(CountQuietly(c), infos);
  EXPECT_EQ(CountFreeNodes(c), nodes);
  EXPECT_EQ(c.m_nNodes, 0);

  c.FreeLetterArrays();
  EXPECT_EQ(c.m_pCommonStamp, nullptr);
  EXPECT_EQ(c.m_pUnionStamp, nullptr);
  EXPECT_EQ(c.m_pLetterCount, nullptr);
  EXPECT_EQ(c.m_nUnionStamp, 0);
  EXPECT_EQ(c.m_nCommonStamp, 0);
}

// The destructor releases a checker in any state: mid-way sets, a tree, letter arrays, colours.
TEST(CheckerPools, DestructorReleasesAParsedCheckerWithItsSets) {
  CapturedStdout([] {
    RegExp_Checker a;
    a.ParseAndComputeSets("(a+b)*ab[2,3]");
    RegExp_Checker b;
    b.ParseWithFirstFollowLast("(a?b)!c");
    RegExp_Checker d;
    d.ParseExpression("a b", 0);  // refused: only the colour and count arrays remain
  });
  SUCCEED();  // leaks and bad frees show in the sanitizer build
}

// Running out of heap is a clear failure with a message, never a crash on a null pointer. (Under
// AddressSanitizer its own allocator reports the impossible request instead.)
#if defined(__SANITIZE_ADDRESS__)
#define CHECKER_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CHECKER_TEST_ASAN 1
#endif
#endif

TEST(CheckerPoolsDeathTest, ExhaustedHeapAbortsWithAMessage) {
#if defined(CHECKER_TEST_ASAN)
  GTEST_SKIP() << "the sanitizer's allocator handles impossible requests itself";
#else
  EXPECT_DEATH(CheckedMalloc(std::size_t(-1) / 2), "out of memory");
  EXPECT_DEATH(CheckedCalloc(std::size_t(-1) / 16, 8), "out of memory");
#endif
}
