// The budget on the sets kept for every node: shapes whose sets grow quadratically are refused
// with one line instead of exhausting memory, and the count behind it never undercounts.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "checker/RegExp_Checker.h"
#include "tests/checker/Checker_Test_Util.h"

namespace {

std::string LongUnion(int nSymbols) {
  std::string s = "a";
  for (int i = 1; i < nSymbols; ++i) s += "+a";
  return s;
}

int FreeInfos(RegExp_Checker& c) {
  int n = 0;
  CapturedStdout([&] { n = c.CountFreeInfosDebug(); });
  return n;
}

}  // namespace

TEST(SetBudget, QuadraticUnionIsRefusedWithItsLineByBothEntriesThatKeepEverySet) {
  const std::string text = LongUnion(20000);  // about 2 x 10^8 First and Last records
  for (int entry = 0; entry < 2; ++entry) {
    RegExp_Checker c;
    Tree_Node* root = nullptr;
    std::string out = CapturedStdout([&] {
      root = entry == 0 ? c.ParseAndComputeSets(text.c_str())
                        : c.ParseWithFirstFollowLast(text.c_str());
    });
    EXPECT_EQ(root, nullptr) << entry;
    EXPECT_EQ(c.m_pRoot, nullptr) << entry;
    EXPECT_EQ(out, "Error Expression!too large for its position sets\n") << entry;
    EXPECT_EQ(c.m_nNodes, 0) << entry;
    // The checker stays usable for the next expression.
    c.ReleaseParse();
    EXPECT_NE(c.ParseAndComputeSets("(a+b)*a"), nullptr);
    c.ReleaseParse();
  }
}

TEST(SetBudget, ParseExpressionKeepsNoSetsAndAcceptsTheSameText) {
  RegExp_Checker c;
  const std::string text = LongUnion(20000);
  EXPECT_NE(c.ParseExpression(text.c_str(), 0), nullptr);
  c.ReleaseParse();
}

TEST(SetBudget, DeepAndLongShapesAtTheLengthLimitFit) {
  const std::string shapes[] = {
      "a" + std::string(149998, '*'),
      std::string(149999, 'a'),
      "(" + std::string(74998, 'a') + ")*",
      LongUnion(2000) + std::string(3, '*'),
      [] {  // stars and options in turn: every star's FollowLast already holds its First
        std::string t = "a";
        for (int i = 0; i < 74999; ++i) t += "*?";
        return t;
      }(),
  };
  for (const std::string& text : shapes) {
    RegExp_Checker c;
    EXPECT_NE(c.ParseAndComputeSets(text.c_str()), nullptr) << text.substr(0, 20);
    c.ReleaseParse();
  }
}

// The counts are upper bounds of the records the set computations really take (measured on the
// pool's free list), on random expressions of every operator.
TEST(SetBudget, CountNeverUndercountsTheRecordsTaken) {
  std::mt19937 rng(7);
  const char* atoms[] = {"a", "b", "c", "~", "#"};
  const char* postfix[] = {"*", "?", "!", "[2,3]", "[0,]", "[1,1]", "[2,0]", "*?"};
  for (int round = 0; round < 400; ++round) {
    std::string e = atoms[rng() % 5];
    int steps = 1 + rng() % 12;
    for (int i = 0; i < steps; ++i) {
      switch (rng() % 4) {
        case 0:
          e = "(" + e + ")" + postfix[rng() % 8];
          break;
        case 1:
          e = "(" + e + "+" + atoms[rng() % 5] + ")";
          break;
        case 2:
          e = e + atoms[rng() % 5];
          break;
        default:
          e = "(" + std::string(atoms[rng() % 3]) + "*" + e + ")";
          break;
      }
    }
    RegExp_Checker c;
    int before = FreeInfos(c);
    ASSERT_NE(c.ParseAndComputeSets(e.c_str()), nullptr) << e;
    int taken = before - FreeInfos(c) - c.m_nNodes;  // less the tree's own node records
    EXPECT_GE(RegExp_Checker::CountSetRecords(c.m_pRoot), taken) << e;
    c.ReleaseParse();
    // The same for the automata's entry and its own count, on the same (now warm) checker.
    before = FreeInfos(c);
    ASSERT_NE(c.ParseWithGlushkovSets(e.c_str()), nullptr) << e;
    taken = before - FreeInfos(c) - c.m_nNodes;
    EXPECT_GE(RegExp_Checker::CountGlushkovRecords(c.m_pRoot), taken) << e;
    c.ReleaseParse();
  }
}
