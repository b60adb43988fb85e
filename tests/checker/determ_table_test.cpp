// The Glushkov transition-table test and the star normal form: verdicts (with the limits the test
// has by design), the rewritten trees, the sets of the entry that computes them on the normal
// form, parse failures, the set budget, records handed back, the deepest trees and the largest
// table. The comparison with the live tests and with the truth is in
// determ_table_compare_test.cpp.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "checker/RegExp_Checker.h"
#include "tests/checker/Checker_Test_Util.h"
#include "tests/checker/Determ_Test_Util.h"
#include "tests/checker/Tree_Dump.h"

using namespace determ_test;

namespace {

// Hands back what the table test leaves in the checker, as its callers do.
void ReleaseTableRun(RegExp_Checker& ck) {
  ck.ReleaseParse();
  ck.FreeLetterArrays();
}

int FreeInfos(RegExp_Checker& ck) {
  int n = 0;
  CapturedStdout([&] { n = ck.CountFreeInfosDebug(); });
  return n;
}

int FreeNodes(const RegExp_Checker& ck) {
  int n = 0;
  for (Tree_Node* node = ck.m_pFreeNodes; node; node = node->pLink) ++n;
  return n;
}

struct VerdictCase {
  const char* expr;
  bool bDeterm;
};

void PrintTo(const VerdictCase& c, std::ostream* os) { *os << c.expr; }

const VerdictCase kVerdicts[] = {
    // Two targets on one letter from the start or from a position.
    {"ab", true},
    {"a+a", false},
    {"ab+ac", false},
    {"a*a", false},
    {"(a+b)*a", false},
    {"(a+b)*c", true},
    {"(aa*)*", false},
    // The star normal form keeps a transition from being entered twice.
    {"(a*)*", true},
    {"((ab)*)*", true},
    {"(a*b*)*", true},
    {"(a*b?)*", true},
    {"a**b", true},
    {"~*", true},
    {"#*", true},
    {"(~+a)*", true},
    // A clash inside an option is still found; the option's positions count for nothing above it.
    {"(a*a)?", false},
    {"a?a", true},
    {"(ab)?a", true},
    // The star around an option does not wrap the option's operand, so the operand's own star
    // stays and still finds b -a-> 1 beside c -a-> 3 (b and c followed by a1 or a3).
    {"((ab+ac)*)?", false},
    {"(((ab+ac)*)?)*", false},
    // Every counter and '!' wrap their body around like a star; the normal form does not look
    // through them.
    {"(a[2,3])*", false},
    {"a[1,1]a", false},
    {"a[1,]a", false},
    {"(ab)[2,3]c", true},
    {"a!", true},
    {"a!a", false},
    {"a!b", true},
    {"(ab)!a", false},
    {"(a!)*", false},
    {"((a[1,2])*)*", false},
    // A counter with upper bound 0 denotes at most the empty word: its body is not looked at.
    {"a[2,0]a", true},
    {"(a*a)[0,0]b", true},
};

class TableVerdicts : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(TableVerdicts, ParseAndCheckGlushkov) {
  RegExp_Checker ck;
  EXPECT_EQ(ck.ParseAndCheckGlushkov(GetParam().expr), GetParam().bDeterm);
  EXPECT_EQ(ck.m_pTransTable, nullptr);
  EXPECT_EQ(ck.m_pszPostfix, nullptr);
  // Nothing about the clash is recorded.
  EXPECT_EQ(ck.m_pConflictNode, nullptr);
  EXPECT_EQ(ck.m_pIterConflictNode, nullptr);
  ReleaseTableRun(ck);
}

INSTANTIATE_TEST_SUITE_P(Expressions, TableVerdicts, ::testing::ValuesIn(kVerdicts));

TEST(DetermTable, StarNormalFormRewritesStarBodies) {
  struct Case {
    const char* expr;
    const char* tree;
    int nNodes;
  };
  // A removed star's node takes its operand's number, position and symbol and keeps its own
  // nullable flag; "~" in a star body becomes "#".
  const Case cases[] = {
      {"(a*)*", "(* 2 N (a 0 p1 N))", 2},
      {"(a***)*", "(* 4 N (a 0 p1 N))", 2},
      {"a**b", "(@ 4 (* 2 N (a 0 p1 N)) (b 3 p2))", 4},
      {"(a*b*)*", "(* 5 N (+ 4 N (a 0 p1 N) (b 2 p2 N)))", 4},
      {"(~+#)*", "(* 3 N (+ 2 N (# 0 N) (# 1)))", 4},
      // An option's operand is normalized as if outside the star: the star never wraps it here.
      {"((a*)?)*", "(* 3 N (? 2 N (* 1 N (a 0 p1))))", 4},
      {"((ab)*)*", "(* 4 N (@ 2 N (a 0 p1) (b 1 p2)))", 4},
      // A part that cannot be skipped keeps its own stars: they are not at the top of the body.
      {"(ab*)*", "(* 4 N (@ 3 (a 0 p1) (* 2 N (b 1 p2))))", 5},
      {"(a*b)*", "(* 4 N (@ 3 (* 1 N (a 0 p1)) (b 2 p2)))", 5},
      // The rewrite looks through '!' and counters without changing them.
      {"((a*)!)*", "(* 3 N (! 2 N (a 0 p1 N)))", 3},
      {"((a*)[2,3])*", "(* 3 N ([2,3] 2 N (a 0 p1 N)))", 3},
      // A counter that takes a star's place keeps its bounds.
      {"(((ab)[1,2])*)*", "(* 5 N ([1,2] 3 N (@ 2 (a 0 p1) (b 1 p2))))", 5},
      {"~", "(~ 0 N)", 1},
  };
  for (const Case& c : cases) {
    RegExp_Checker ck;
    Tree_Node* root = ck.ParseWithFollowAlt(c.expr);
    ASSERT_NE(root, nullptr) << c.expr;
    EXPECT_EQ(DumpTree(root), c.tree) << c.expr;
    EXPECT_EQ(ck.m_nNodes, c.nNodes) << c.expr;
    ck.ReleaseParse();
    EXPECT_EQ(ck.m_nNodes, 0) << c.expr;
  }
}

// Positions of a bare chain, in order: a sentinel copied into it counts as position 0.
std::string ChainPositions(Node_Info* chain) {
  std::string text;
  for (Node_Info* e = chain; e; e = e->pNext)
    text += (text.empty() ? "" : " ") + std::to_string(e->nPos);
  return text;
}

TEST(DetermTable, FollowAltSetsOfTheNormalForm) {
  RegExp_Checker ck;
  // (a*b*)*c becomes (a+b)*c: a and b follow each position once.
  Tree_Node* root = ck.ParseWithFollowAlt("(a*b*)*c");
  ASSERT_NE(root, nullptr);
  int nRoot = root->pInfo->nNodeNum;
  EXPECT_EQ(nRoot, 7);
  EXPECT_EQ(ck.m_nNodes, 6);
  EXPECT_EQ(DumpSet(ck.m_pFirst[nRoot]), "{a1 b2 c3}");
  EXPECT_EQ(DumpSet(ck.m_pLast[nRoot]), "{c3}");
  EXPECT_EQ(DumpSet(ck.m_pFollow[0]), "{a1 b2 c3}");  // a is node 0
  EXPECT_EQ(DumpSet(ck.m_pFollow[2]), "{a1 b2 c3}");  // b is node 2
  // FollowLast of the star: its body's First set with its sentinel; of the root: nothing.
  EXPECT_EQ(ChainPositions(ck.m_pFollowLast[5]), "0 1 2");
  EXPECT_EQ(ck.m_pFollowLast[nRoot], nullptr);
  ck.ReleaseParse();

  // A star chain removed from a body: the root keeps its number, above the new node count.
  root = ck.ParseWithFollowAlt("(a*****)*b?");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->pInfo->nNodeNum, 9);
  EXPECT_EQ(ck.m_nNodes, 5);
  EXPECT_EQ(DumpSet(ck.m_pFirst[9]), "{a1}");
  EXPECT_EQ(DumpSet(ck.m_pFollow[0]), "{a1}");
  ck.ReleaseParse();
}

TEST(DetermTable, TextsThatDoNotParse) {
  struct Case {
    std::string expr;
    std::string line;
  };
  const Case cases[] = {
      {"a b", "Error Expression!\n"},         {"a+", "Error Expression!\n"},
      {"a[2]", "Error Expression!\n"},        {"", "Error Expression!where()\n"},
      {"()", "Error Expression!where(())\n"},
  };
  RegExp_Checker ck;
  for (const Case& c : cases) {
    bool bDeterm = true;
    std::string out = CapturedStdout([&] { bDeterm = ck.ParseAndCheckGlushkov(c.expr.c_str()); });
    EXPECT_FALSE(bDeterm) << c.expr;
    EXPECT_EQ(out, c.line) << c.expr;
    EXPECT_EQ(ck.m_pRoot, nullptr) << c.expr;
    EXPECT_EQ(ck.m_nNodes, 0) << c.expr;
    Tree_Node* root = nullptr;
    out = CapturedStdout([&] { root = ck.ParseWithFollowAlt(c.expr.c_str()); });
    EXPECT_EQ(root, nullptr) << c.expr;
    EXPECT_EQ(out, c.expr == "" || c.expr == "()" ? "Error Expression!where\n" : c.line) << c.expr;
  }
  std::string tooLong(150000, 'a');
  std::string out =
      CapturedStdout([&] { EXPECT_FALSE(ck.ParseAndCheckGlushkov(tooLong.c_str())); });
  EXPECT_EQ(out.rfind("warning:the max len of the expressions is 300000(", 0), 0u);
  // The checker still decides the next expression.
  EXPECT_TRUE(ck.ParseAndCheckGlushkov("(a*b*)*c"));
  ReleaseTableRun(ck);
}

// The sets ParseWithFollowAlt keeps grow quadratically for some shapes; such a tree is refused
// with the budget's line, and the count behind it never undercounts the records taken.
TEST(DetermTable, FollowAltSetsKeepToTheBudget) {
  std::string text = "(a";
  for (int i = 1; i < 20000; ++i) text += "+a";
  text += ")*";
  RegExp_Checker ck;
  Tree_Node* root = nullptr;
  std::string out = CapturedStdout([&] { root = ck.ParseWithFollowAlt(text.c_str()); });
  EXPECT_EQ(root, nullptr);
  EXPECT_EQ(out, "Error Expression!too large for its position sets\n");
  EXPECT_EQ(ck.m_nNodes, 0);
  EXPECT_EQ(ck.m_pFirst, nullptr);
  EXPECT_NE(ck.ParseWithFollowAlt("(a+b)*a"), nullptr);
  ck.ReleaseParse();

  const char* const kPostfix[] = {"*", "?", "!", "[2,3]", "[0,]", "**", "*?"};
  const Random_Shape shape = {"abc~#", 5, 3, 5, kPostfix, 7};
  unsigned seed = 5;
  RegExp_Checker sets;
  RegExp_Checker nodes;
  for (int i = 0; i < 400; ++i) {
    std::string expr = RandomExpr(seed, 5, shape);
    ASSERT_NE(nodes.ParseExpression(expr.c_str(), 0), nullptr) << expr;
    int before = FreeInfos(sets);
    ASSERT_NE(sets.ParseWithFollowAlt(expr.c_str()), nullptr) << expr;
    // Less the records of every node the parse built, those of removed stars included.
    int taken = before - FreeInfos(sets) - nodes.m_nNodes;
    EXPECT_GE(RegExp_Checker::CountFollowAltRecords(sets.m_pRoot), taken) << expr;
    sets.ReleaseParse();
    nodes.ReleaseParse();
  }
}

// A caller that runs the test again and again on one checker (as a test over every star of an
// expression does) gets every record back, also when the normal form lowered the node count
// below the root's number.
TEST(DetermTable, RepeatedRunsGiveEveryRecordBack) {
  RegExp_Checker ck;
  const char* exprs[] = {"(a******)*b", "(a+b)*a", "(ab?)!c", "a?(b+c)[2,3]", "((a*)?)*"};
  auto cycle = [&] {
    for (const char* e : exprs) {
      ck.ParseAndCheckGlushkov(e);
      ReleaseTableRun(ck);
    }
  };
  cycle();
  int infos = FreeInfos(ck);
  int nodes = FreeNodes(ck);
  for (int i = 0; i < 5; ++i) cycle();
  EXPECT_EQ(FreeInfos(ck), infos);
  EXPECT_EQ(FreeNodes(ck), nodes);
  EXPECT_EQ(ck.m_nNodes, 0);
}

TEST(DetermTable, DeepestTrees) {
  struct Case {
    std::string expr;
    bool bDeterm;
  };
  const Case cases[] = {
      {"a" + std::string(149998, '*'), true},
      {std::string(149999, 'a'), true},
      {"a" + std::string(149997, '*') + "a", false},
      // The option's position counts for nothing, so the star's body ends at a74996.
      {"(" + std::string(74997, 'a') + "?)*", true},
      {std::string(74999, '(') + "a" + std::string(74999, ')'), true},
      // Every '!' wraps a1 around to itself: the second one finds the cell filled.
      {"a" + std::string(149998, '!'), false},
  };
  RegExp_Checker ck;
  for (const Case& c : cases) {
    EXPECT_EQ(ck.ParseAndCheckGlushkov(c.expr.c_str()), c.bDeterm) << c.expr.substr(0, 20);
    ReleaseTableRun(ck);
    EXPECT_NE(ck.ParseWithFollowAlt(c.expr.c_str()), nullptr) << c.expr.substr(0, 20);
    ck.ReleaseParse();
  }
}

// The table holds (positions + 1) x alphabet cells: 64 letters over 149999 positions, the largest
// table the parser's limit allows.
TEST(DetermTable, LargestTable) {
  std::string letters;
  for (char c = '0'; c <= '9'; ++c) letters += c;
  for (char c = 'a'; c <= 'z'; ++c) letters += c;
  for (char c = 'A'; c <= 'Z'; ++c) letters += c;
  std::string expr = "~#";
  while (expr.size() < 149999) expr += letters[expr.size() % letters.size()];
  RegExp_Checker ck;
  EXPECT_TRUE(ck.ParseAndCheckGlushkov(expr.c_str()));
  EXPECT_EQ(ck.m_nLetters, 64);
  ReleaseTableRun(ck);
}

}  // namespace
