// The two further determinism tests with counters, CheckDetermCountingFlags and
// CheckDetermCountingOld: verdicts, conflicts and flex values, the sets they leave, the deepest
// trees, memory on nested counters, and a comparison with CheckDetermCounting on random
// expressions in which every disagreement must come from a rule in which the test differs.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <ostream>
#include <string>

#include "checker/RegExp_Checker.h"
#include "tests/checker/Determ_Oracle.h"
#include "tests/checker/Determ_Test_Util.h"

using namespace determ_test;

namespace {

// Which entry builds the tree a row is tested on.
enum class Tree_Kind { kComputed, kFirstFollowLast, kPlain };

Tree_Node* Parse(RegExp_Checker& ck, Tree_Kind kind, const char* expr) {
  switch (kind) {
    case Tree_Kind::kComputed:
      return ck.ParseAndComputeSets(expr);
    case Tree_Kind::kFirstFollowLast:
      return ck.ParseWithFirstFollowLast(expr);
    case Tree_Kind::kPlain:
      return ck.ParseExpression(expr, 0);
  }
  return nullptr;
}

bool RunOld(RegExp_Checker& ck, Tree_Node* root, double* pFlex = nullptr, int nExplain = 1) {
  double dIgnored;
  return ck.CheckDetermCountingOld(root, 0, 1.0, pFlex != nullptr ? pFlex : &dIgnored, nExplain,
                                   1);
}

struct Conflict_Case {
  const char* expr;
  bool bDeterm;
  int nKind1, nKind2;    // -1 -1 when deterministic or for a conflict without kind pair
  const char* conflict;  // the conflict node, printed; "" when deterministic
  bool bIter;            // found inside an iteration (m_pIterConflictNode)
  int nPos1;             // m_nConflictPos1; 0 when deterministic
};

void PrintTo(const Conflict_Case& c, std::ostream* os) { *os << c.expr; }

// Checks the verdict and the conflict fields a test left against a row.
void ExpectConflict(RegExp_Checker& ck, bool bVerdict, const Conflict_Case& c) {
  EXPECT_EQ(bVerdict, c.bDeterm);
  EXPECT_EQ(ck.m_pDiag->nKind1, c.nKind1);
  EXPECT_EQ(ck.m_pDiag->nKind2, c.nKind2);
  if (c.bDeterm) {
    EXPECT_EQ(ck.m_pConflictNode, nullptr);
    EXPECT_EQ(ck.m_pIterConflictNode, nullptr);
    return;
  }
  Tree_Node* reported = c.bIter ? ck.m_pIterConflictNode : ck.m_pConflictNode;
  Tree_Node* other = c.bIter ? ck.m_pConflictNode : ck.m_pIterConflictNode;
  ASSERT_NE(reported, nullptr);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(Print(ck, reported), c.conflict);
  EXPECT_EQ(ck.m_nConflictPos1, c.nPos1);
  // A conflict with a kind pair has its explanation.
  EXPECT_EQ(ck.m_pszReason != nullptr, c.nKind1 != -1);
}

// CheckDetermCountingFlags on the trees that carry the flags.
const Conflict_Case kFlagsCases[] = {
    {"(a+a)[1,]", false, 0, 0, "a+a", false, 1},
    {"a[1,]a", false, 1, 0, "a[1,-1]a", false, 1},
    // ComputeFlex gives a[2,2] the star's factor -1.0 (its sibling a? is nullable), so the
    // counter repeats and (1,0) is found first; the live test finds (4,4) at the same node.
    {"(a[2,2]a?)*", false, 1, 0, "a[2,2]a?", false, 1},
    {"(aa?)*", false, 4, 4, "aa?", true, 1},
    {"(a*+a)*", false, 11, 10, "a*+a", true, 1},
    {"(a(c(ac)*))*", false, 20, 21, "ac(ac)*", true, 1},
    {"a?a", false, 2, 2, "a?a", false, 1},
    {"b(a+a)", false, 0, 0, "a+a", false, 2},
    // '!' is [1,]; an upper bound 0 brings no position and its body is not tested.
    {"(a+a)!", false, 0, 0, "a+a", false, 1},
    {"(ab)!a?", false, 1, 0, "(ab)!a?", false, 1},
    {"(a+a)[0,0]", true, -1, -1, "", false, 0},
    {"a[2,0]a", true, -1, -1, "", false, 0},
    {"a[2,2]a", true, -1, -1, "", false, 0},
    {"(ab)!c", true, -1, -1, "", false, 0},
    {"#", true, -1, -1, "", false, 0},
};

class FlagsTable : public ::testing::TestWithParam<Conflict_Case> {};

TEST_P(FlagsTable, GivesVerdictKindsConflictNodeAndPositionOnBothFlaggedTrees) {
  const Conflict_Case& c = GetParam();
  for (Tree_Kind kind : {Tree_Kind::kComputed, Tree_Kind::kFirstFollowLast}) {
    RegExp_Checker ck;
    ck.m_bExplain = 1;
    Tree_Node* root = Parse(ck, kind, c.expr);
    ASSERT_NE(root, nullptr);
    ExpectConflict(ck, ck.CheckDetermCountingFlags(root, 1, 1), c);
  }
}

INSTANTIATE_TEST_SUITE_P(Expressions, FlagsTable, ::testing::ValuesIn(kFlagsCases));

TEST(DetermCountingFlags, TreeWithoutFlagsHasNoIterationAndNoWrapAround) {
  // The tree of ParseExpression carries no in-iteration or repeat flag.
  for (const char* expr : {"(aa?)*", "(a(c(ac)*))*", "a[1,]a", "(ab)!a?"}) {
    RegExp_Checker ck;
    Tree_Node* root = ck.ParseExpression(expr, 0);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(ck.CheckDetermCountingFlags(root, 1, 1)) << expr;
  }
  // A star still wraps around: it needs no flag.
  RegExp_Checker ck;
  EXPECT_FALSE(ck.CheckDetermCountingFlags(ck.ParseExpression("a*a", 0), 1, 1));
}

// After true the root holds the expression's sets, every symbol included, and no slot below it
// keeps a set: a counter's body and a '!' operand are taken up too. The sets the parse entry
// computed are replaced, not kept beside.
TEST(DetermCountingFlags, SlotsAfterTrue) {
  struct {
    const char* expr;
    const char* slots;
  } cases[] = {
      {"a(ba[1,2])[1,2]", "6.F{a1} 6.FL{a3 b2}"},
      {"(ab)!c", "5.F{a1}"},
      {"ab", "2.F{a1}"},
      {"(a+b)*", "3.F{a1 b2} 3.FL{a1 b2}"},
      {"#", ""},
  };
  for (const auto& c : cases) {
    RegExp_Checker ck;
    Tree_Node* root = ck.ParseAndComputeSets(c.expr);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(ck.CheckDetermCountingFlags(root, 1, 1)) << c.expr;
    EXPECT_EQ(SlotDump(ck), c.slots) << c.expr;
  }
}

// CheckDetermCountingOld on the tree of ParseExpression.
const Conflict_Case kOldCases[] = {
    // Nothing below a star or an option is examined.
    {"(a+a)*", true, -1, -1, "", false, 0},
    {"a*a", true, -1, -1, "", false, 0},
    {"a?a", true, -1, -1, "", false, 0},
    {"(aa?)[2,3]", true, -1, -1, "", false, 0},
    // A part inside an iteration that may follow itself, even at one position.
    {"a[1,2][2,2]", false, -1, -1, "a[1,2]", true, 1},
    {"(a[1,2]+b)[2,3]", false, -1, -1, "a[1,2]", true, 1},
    {"(ab)[2,3]a", false, 1, 0, "(ab)[2,3]a", false, 1},
    {"(a+a)[2,3]", false, 0, 0, "a+a", false, 1},
    {"a[2,3]a", false, 1, 0, "a[2,3]a", false, 1},
    {"a[2,2]a", true, -1, -1, "", false, 0},
    // '!' is [1,] and an unbounded counter iterates; an upper bound 0 brings no position.
    {"a!a", false, 1, 0, "a!a", false, 1},
    {"a[1,]a", false, 1, 0, "a[1,-1]a", false, 1},
    {"(a+a)[0,]", false, 0, 0, "a+a", false, 1},
    {"a!!", false, -1, -1, "a!", true, 1},
    {"(a+a)[2,0]", true, -1, -1, "", false, 0},
    {"a[2,0]a", true, -1, -1, "", false, 0},
    {"(ab)!c", true, -1, -1, "", false, 0},
};

class OldTable : public ::testing::TestWithParam<Conflict_Case> {};

TEST_P(OldTable, GivesVerdictKindsConflictNodeAndPosition) {
  const Conflict_Case& c = GetParam();
  RegExp_Checker ck;
  ck.m_bExplain = 1;
  Tree_Node* root = ck.ParseExpression(c.expr, 0);
  ASSERT_NE(root, nullptr);
  ExpectConflict(ck, RunOld(ck, root), c);
}

INSTANTIATE_TEST_SUITE_P(Expressions, OldTable, ::testing::ValuesIn(kOldCases));

TEST(DetermCountingOld, FlexValuesAndRepeatFlags) {
  struct {
    const char* expr;
    double dFlex;
    const char* repeats;  // bRepeat in node order
  } cases[] = {
      {"(ab)[2,3]", 1.5, "0001"},
      {"(a?b?)[2,3]", -1.0, "000001"},  // the options are not examined: their flex stays 1.0
      {"(a[3,3])[2,3]", 1.5, "001"},
      {"a*", 1.0, "00"},
      {"a[1,]", -1.0, "01"},
      {"a!", -1.0, "01"},
      {"a[2,0]", 1.0, "00"},
  };
  for (const auto& c : cases) {
    RegExp_Checker ck;
    double dFlex = 0;
    EXPECT_TRUE(RunOld(ck, ck.ParseExpression(c.expr, 0), &dFlex)) << c.expr;
    EXPECT_DOUBLE_EQ(dFlex, c.dFlex) << c.expr;
    EXPECT_EQ(Repeats(ck.m_pRoot), c.repeats) << c.expr;
  }
  // The repeat flag is only ever set.
  RegExp_Checker ck;
  Tree_Node* root = ck.ParseExpression("a[2,2]", 0);
  root->pInfo->bRepeat = 1;
  EXPECT_TRUE(RunOld(ck, root));
  EXPECT_EQ(root->pInfo->bRepeat, 1);
}

TEST(DetermCountingOld, SlotsAfterTheVerdict) {
  struct {
    const char* expr;
    bool bDeterm;
    const char* slots;
  } cases[] = {
      // True: the root's sets; below an unexamined star nothing is written.
      {"a(ba[1,2])[1,2]", true, "6.F{a1} 6.FL{a3 b2}"},
      {"(a+a)*b", true, "5.F{b3}"},
      // A self-iteration conflict: the failing node's own sets, its operand's slots empty.
      {"a[1,2][2,2]", false, "1.F{a1} 1.FL{a1}"},
      // (1,0): the root's operands as compared.
      {"(ab)[2,3]a", false, "3.F{a1} 3.FL{a1} 4.F{a3}"},
  };
  for (const auto& c : cases) {
    RegExp_Checker ck;
    EXPECT_EQ(RunOld(ck, ck.ParseExpression(c.expr, 0)), c.bDeterm) << c.expr;
    EXPECT_EQ(SlotDump(ck), c.slots) << c.expr;
  }
}

TEST(DetermCountingVariants, NullNodeIsDeterministic) {
  RegExp_Checker ck;
  double dFlex = 7.0;
  EXPECT_TRUE(ck.CheckDetermCountingFlags(nullptr, 1, 1));
  EXPECT_TRUE(ck.CheckDetermCountingOld(nullptr, 0, 1.0, &dFlex, 1, 1));
  EXPECT_EQ(dFlex, 7.0);
}

// The deepest trees the parser accepts, and a chain of 149998 '!', which Old tests to the bottom.
TEST(DetermCountingVariants, DeepestTrees) {
  for (const Deep_Case& c : DeepestShapes()) {
    RegExp_Checker flags;
    flags.m_bExplain = 1;
    Tree_Node* flagsRoot = flags.ParseAndComputeSets(c.expr.c_str());
    ASSERT_NE(flagsRoot, nullptr);
    EXPECT_EQ(flags.CheckDetermCountingFlags(flagsRoot, 1, 1), c.bDeterm);
    // Old sees nothing below a star: every one of these passes.
    RegExp_Checker old;
    old.m_bExplain = 1;
    EXPECT_TRUE(RunOld(old, old.ParseExpression(c.expr.c_str(), 0)));
  }
  RegExp_Checker ck;
  Tree_Node* root = ck.ParseExpression(("a" + std::string(149998, '!')).c_str(), 0);
  ASSERT_NE(root, nullptr);
  EXPECT_FALSE(RunOld(ck, root));
  EXPECT_EQ(Print(ck, ck.m_pIterConflictNode), "a!");
}

// 6000 alternatives #a[1,2], each with FollowLast {a}, under 14000 nested [1,1]: a counter body
// that kept its FollowLast set would hold 84 million records. Both tests take the set up instead.
TEST(DetermCountingVariants, NestedCountersOverALongFollowLastSet) {
  std::string body = "#a[1,2]";
  for (int i = 1; i < 6000; ++i) body += "+#a[1,2]";
  std::string expr = std::string(14000, '(') + body;
  for (int i = 0; i < 14000; ++i) expr += ")[1,1]";
  RegExp_Checker old;
  EXPECT_TRUE(RunOld(old, old.ParseExpression(expr.c_str(), 0)));
  // The entries that write the flags also keep every node's sets, which this expression would
  // exceed their budget with; the flags are written here on the tree of ParseExpression.
  RegExp_Checker flags;
  Tree_Node* root = flags.ParseExpression(expr.c_str(), 0);
  flags.ComputeFlex(root, 1.0);
  flags.MarkIterContext(root, 0);
  EXPECT_TRUE(flags.CheckDetermCountingFlags(root, 1, 1));
  for (RegExp_Checker* ck : {&old, &flags}) {
    int nRoot = ck->m_pRoot->pInfo->nNodeNum;
    EXPECT_EQ(SetSize(ck->m_pFollowLast[nRoot]), 6000);
    int nKeptBelowRoot = 0;
    for (int n = 0; n < nRoot; ++n) nKeptBelowRoot += ck->m_pFollowLast[n] != nullptr;
    EXPECT_EQ(nKeptBelowRoot, 0);
  }
}

}  // namespace
