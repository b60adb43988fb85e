#include "checker/Deep_Stack.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "checker/RegExp_Checker.h"
#include "tests/checker/Checker_Test_Util.h"
#include "tests/checker/Determ_Test_Util.h"
#include "tests/support/Low_Stack_Run.h"

namespace {

using test_support::kLowStack;
using test_support::RunUnderLowStack;

}  // namespace

// The runner re-executes itself with a raised stack limit; the deep-tree tests rely on it.
TEST(DeepStack, RunnerHasTheDeepStackLimit) {
  EXPECT_GE(CurrentStackLimit(), kDeepStackBytes);
  EXPECT_EQ(DeepestWalkLevels(), INT_MAX);
}

// Under a hard limit below the deep stack the program says so at start, on standard error, and
// the parser refuses trees deeper than the stack allows, with a line of its own, instead of
// crashing in the walks; trees that fit are parsed and tested as ever.
TEST(DeepStack, LowHardLimitIsReportedAndDeepTreesAreRefused) {
  int nExit = -1;
  std::string out = RunUnderLowStack("DeepStackUnderLowLimit.*", &nExit);
  EXPECT_EQ(nExit, 0) << out;
  EXPECT_NE(out.find("warning: the stack limit is 8192 KiB and cannot be raised to 2048 MiB; "
                     "expressions nested deeper than "),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("[  PASSED  ] 1 test."), std::string::npos) << out;
  EXPECT_EQ(out.find("SKIPPED"), std::string::npos) << out;
}

// Run by the test above in a process with a low stack; skipped in a normal run.
TEST(DeepStackUnderLowLimit, DeepTreesAreRefusedAndShallowOnesTested) {
  if (CurrentStackLimit() >= kDeepStackBytes) GTEST_SKIP() << "runs under a low stack limit only";
  const int nLevels = DeepestWalkLevels();
  ASSERT_GT(nLevels, 100);
  ASSERT_LT(nLevels, 10000);

  // The deepest accepted shapes, and both limits just past the stack: the tree's height (a
  // symbol under stars) and its positions (a balanced tree, shallow but long).
  std::string balanced = "a";
  for (int nPositions = 1; nPositions <= nLevels; nPositions *= 2)
    balanced = "(" + balanced + ")(" + balanced + ")";
  std::vector<std::string> refused = {std::string("a") + std::string(nLevels, '*'), balanced};
  for (const determ_test::Deep_Case& c : determ_test::DeepestShapes()) refused.push_back(c.expr);
  for (const std::string& text : refused) {
    RegExp_Checker ck;
    Tree_Node* root = nullptr;
    std::string line = CapturedStdout([&] { root = ck.ParseExpression(text.c_str(), 0); });
    EXPECT_EQ(root, nullptr) << text.substr(0, 20);
    EXPECT_EQ(line, "Error Expression!too deep for the stack\n") << text.substr(0, 20);
    EXPECT_EQ(ck.m_bTooDeep, 1);
    EXPECT_EQ(ck.m_nNodes, 0);
    CapturedStdout([&] { root = ck.ParseAndComputeSets(text.c_str()); });
    EXPECT_EQ(root, nullptr);
  }

  // As deep as the stack allows: parsed and tested to the end.
  std::string deepest = std::string("a") + std::string(nLevels - 2, '*') + "a";  // nLevels high
  RegExp_Checker ck;
  ck.m_bExplain = 1;
  Tree_Node* root = ck.ParseExpression(deepest.c_str(), 0);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(ck.m_bTooDeep, 0);
  double dFlex;
  EXPECT_FALSE(ck.CheckDetermCounting(root, 0, 1.0, &dFlex, 1, 1));
}
