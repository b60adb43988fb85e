// The single-pass determinism test with flex values and its parse entry: verdicts, the position
// clash at iterations, flex values and repeat flags, the sets left in the slots, records handed
// back, parse failures, the deepest trees, and how its verdicts compare with those of the test
// with counters as the batch test runs both.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "checker/RegExp_Checker.h"
#include "tests/checker/Checker_Test_Util.h"
#include "tests/checker/Determ_Test_Util.h"

using namespace determ_test;

namespace {

// Hands back what one batch line leaves in the checker.
void ReleaseLine(RegExp_Checker& ck) {
  ck.ReleaseParse();
  ck.FreeLetterArrays();
}

struct VerdictCase {
  const char* expr;
  bool bDeterm;
};

void PrintTo(const VerdictCase& c, std::ostream* os) { *os << c.expr; }

const VerdictCase kVerdicts[] = {
    // A letter shared where two sets meet.
    {"a+a", false},
    {"ab+ac", false},
    {"b(a+a)", false},
    {"a?a", false},
    {"a*a", false},
    {"(ab)*a", false},
    {"(a+b)(a+c)", true},
    {"a?b", true},
    // At an iteration a symbol that may follow the end of the body clashes only when the body's
    // First holds it at another position.
    {"(aa)*", true},
    {"(a+b)*", true},
    {"(a*)*", true},
    {"((ab)*)*", true},
    {"(a*b?)*", true},
    {"(aa*)*", false},
    {"(a*ba?)*", false},
    {"(aa?)*", false},
    {"(a(c(ac)*))*", false},
    // A counter tests its body's repetition only when its upper bound is above 1.
    {"(aa*)[2,3]", false},
    {"(aa*)[1,1]", true},
    {"(a*)[2,3]", true},
    // Whether a counter may follow itself: n > m, or its ratio at most its body's flex.
    {"a[2,3]", true},
    {"a[2,3]a", false},
    {"a[2,2]a", true},
    {"a[1,1]a", true},
    // The body's flex 1.5 reaches the ratio 3 / (3 - 1) of [3,3] but not the ratio 2 of [2,2]:
    // only the first lets c1 follow the counted part.
    {"(c?a[2,3])[3,3]c", false},
    {"(c?a[2,3])[2,2]c", true},
    // A counter passes n x factor to its body: inside [3,3] the ratio of [2,2] is 6 / 5.
    {"((c?a[2,3])[2,2])[3,3]c", false},
    {"((c?a[2,3])[2,2])[1,1]c", true},
    // A body of unbounded length makes a counter follow itself unless it is read once: in
    // (b?a!)[2,2]b, aa is one copy or two, so the next b may start the second copy or be the
    // last b. An alternative of unbounded length does the same to a union that cannot be skipped.
    {"(b?a!)[2,2]b", false},
    {"(b?a[1,])[2,2]b", false},
    {"((b+~)a[2,])[3,2]b", false},
    {"(b?a!)[1,1]b", true},
    {"(b!+a)[2,2]a", false},
    {"(b[1,]+a)[2,2]a", false},
    {"((bb)!+a)[2,2]a", false},
    {"((b!)[2,3]+a)[2,2]a", false},
    {"(b!+a)[2,2]", true},  // the next b is b1 either way
    {"(b!+a)[1,1]a", true},
    // Unbounded counters iterate like a star.
    {"a[1,]a", false},
    {"a[1,-1]a", false},
    {"(a+b)[2,]a", false},
    {"(a+a)[0,]", false},
    {"(aa*)[1,]", false},
    {"(ab)[1,]c", true},
    // An upper bound 0 allows only the empty word: the body is not visited.
    {"(a+a)[2,0]", true},
    {"a[2,0]a", true},
    {"((aa*)[2,0])*", true},
    // '!' is one or more, tested as [1,].
    {"(a+a)!", false},
    {"(aa*)!", false},
    {"(ab)!a?", false},
    {"a!", true},
    {"(ab)!c", true},
    // No positions.
    {"~+~", true},
    {"#*a", true},
};

class FlexVerdicts : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(FlexVerdicts, ParseAndCheck) {
  const VerdictCase& c = GetParam();
  RegExp_Checker ck;
  EXPECT_EQ(ck.ParseAndCheckFlex(c.expr), c.bDeterm);
  EXPECT_NE(ck.m_pRoot, nullptr);
  // The test records nothing about where a clash is.
  EXPECT_EQ(ck.m_pConflictNode, nullptr);
  EXPECT_EQ(ck.m_pIterConflictNode, nullptr);
  EXPECT_EQ(ck.m_pDiag->nKind1, -1);
  EXPECT_EQ(ck.m_pszReason, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Expressions, FlexVerdicts, ::testing::ValuesIn(kVerdicts));

// Runs the test on a fresh parse (same tree as the entry's) and returns the root's flex value.
double FlexOf(RegExp_Checker& ck, const char* expr, bool* pDeterm) {
  Tree_Node* root = ck.ParseExpression(expr, 0);
  EXPECT_NE(root, nullptr) << expr;
  double dFlex = 99.0;
  *pDeterm = ck.CheckDetermFlex(root, 1.0, &dFlex);
  return dFlex;
}

TEST(DetermFlex, FlexValuesAndRepeatFlags) {
  struct {
    const char* expr;
    double dFlex;         // the root's flex value
    const char* repeats;  // bRepeat of every node, in node order
  } cases[] = {
      {"a[2,3]", 1.5, "01"},
      {"a[3,3]", 1.0, "00"},
      {"a[1,1]", 1.0, "00"},  // the ratio divides by zero
      // The inner counter's flex 1.5 equals the outer ratio 3 / (3 - 1): the outer repeats.
      {"(a[2,3])[3,3]", 1.5, "011"},
      {"(a[2,3])[2,2]", 1.5, "010"},
      // A body without bound leaves the counter without bound, and makes it repeat unless the
      // counter is read once (its ratio divides by zero).
      {"(a*)[2,3]", -1.0, "001"},
      {"(a*)[2,2]", -1.0, "001"},
      {"(a?)[2,3]", -1.0, "001"},
      {"(b?a!)[2,2]", -1.0, "000101"},
      {"(b?a!)[1,1]", -1.0, "000100"},
      {"a[0,3]", -1.0, "01"},
      // Iterations without bound, and an upper bound 0.
      {"a[1,]", -1.0, "01"},
      {"a!", -1.0, "01"},
      {"a*", -1.0, "00"},
      {"a[2,0]", 1.0, "00"},
      // Below a star an operand of a concatenation keeps the factor -1.0 only when nullable.
      {"((a[2,2])?b)*", -1.0, "010000"},
      {"(a[2,2]b?)*", -1.0, "000000"},
      // Concatenation and union.
      {"a?b", 1.0, "0000"},
      {"ab?", 1.0, "0000"},
      {"a?b?", -1.0, "00000"},
      {"a*+b", 1.0, "0000"},
      // A union that cannot be skipped is unbounded when an operand is; one that can be skipped
      // takes the larger number.
      {"b!+a", -1.0, "0100"},
      {"(b!)[2,3]+a", -1.0, "01100"},
      {"(b!+a)[2,2]", -1.0, "01001"},
      {"a[2,3]+b[3,3]", 1.5, "01000"},
  };
  for (const auto& c : cases) {
    RegExp_Checker ck;
    bool bDeterm = false;
    EXPECT_DOUBLE_EQ(FlexOf(ck, c.expr, &bDeterm), c.dFlex) << c.expr;
    EXPECT_TRUE(bDeterm) << c.expr;
    EXPECT_EQ(Repeats(ck.m_pRoot), c.repeats) << c.expr;
  }
}

// The repeat flag is only ever set: a counter that arrives with it keeps it and wraps its
// FollowLast around to its First.
TEST(DetermFlex, RepeatFlagIsNeverCleared) {
  RegExp_Checker ck;
  Tree_Node* root = ck.ParseExpression("a[2,2]a", 0);
  ASSERT_NE(root, nullptr);
  root->pLeft->pInfo->bRepeat = 1;
  double dFlex;
  EXPECT_FALSE(ck.CheckDetermFlex(root, 1.0, &dFlex));
  EXPECT_EQ(root->pLeft->pInfo->bRepeat, 1);
}

// Which slots keep sets after true: the root's, First(R) of a concatenation whose left part is
// not nullable and FollowLast(L) of one whose right part is not nullable. The FollowLast set of
// an iteration's body is moved up into the iteration.
TEST(DetermFlex, SlotsAfterTrue) {
  struct {
    const char* expr;
    const char* slots;
  } cases[] = {
      {"ab", "1.F{b2} 2.F{a1}"},
      // a0 b1 @2 *3 c4 @5
      {"(ab)*c", "1.F{b2} 3.FL{a1} 5.F{a1 c3}"},
      // a0 b1 *2 @3 *4 c5 @6: the star's body @3 keeps no FollowLast.
      {"(ab*)*c", "2.F{b2} 4.FL{b2 a1} 6.F{a1 c3}"},
      // Joined FollowLast sets lose a position repeated after the last kept one of its letter.
      {"(a*)*", "2.F{a1} 2.FL{a1}"},
      {"(a+b)*?", "4.F{a1 b2} 4.FL{a1 b2}"},
      {"a?b?", "4.F{a1 b2} 4.FL{b2}"},
      {"a[2,0]", ""},
  };
  for (const auto& c : cases) {
    RegExp_Checker ck;
    EXPECT_TRUE(ck.ParseAndCheckFlex(c.expr)) << c.expr;
    EXPECT_EQ(SlotDump(ck), c.slots) << c.expr;
  }
}

int FreeInfos(RegExp_Checker& ck) {
  int n = 0;
  CapturedStdout([&] { n = ck.CountFreeInfosDebug(); });
  return n;
}

// One checker serves a whole batch: every record a line takes comes back when its sets and tree
// are handed back, whatever the verdict, and a line gives the same verdict the second time.
TEST(DetermFlex, BatchLinesGiveEveryRecordBack) {
  const char* lines[] = {"((ab)*c?)*",          "(aa*)*",  "a+b+a", "(a(c(ac)*))*", "a[2,3]a",
                         "((a+b)[2,3]c?)[1,]d", "b?(a+c)!"};
  RegExp_Checker ck;
  bool verdicts[sizeof lines / sizeof *lines];
  for (std::size_t i = 0; i < sizeof lines / sizeof *lines; ++i) {
    verdicts[i] = ck.ParseAndCheckFlex(lines[i]);
    ReleaseLine(ck);
  }
  int nFree = FreeInfos(ck);
  for (std::size_t i = 0; i < sizeof lines / sizeof *lines; ++i) {
    EXPECT_EQ(ck.ParseAndCheckFlex(lines[i]), verdicts[i]) << lines[i];
    ReleaseLine(ck);
    EXPECT_EQ(FreeInfos(ck), nFree) << lines[i];
  }
}

TEST(DetermFlex, EntryLeavesTreeAndTables) {
  RegExp_Checker ck;
  ck.m_nRenumberNext = 7;
  EXPECT_TRUE(ck.ParseAndCheckFlex("a(b+c)*"));
  ASSERT_NE(ck.m_pRoot, nullptr);
  EXPECT_EQ(Print(ck, ck.m_pRoot), "a(b+c)*");
  EXPECT_EQ(ck.m_nNodes, 6);
  EXPECT_EQ(ck.m_nRenumberNext, 0);
  EXPECT_EQ(ck.m_pLetterCount, nullptr);  // no occurrence counts on this path
  ASSERT_NE(ck.m_pPosColor, nullptr);
  for (int i = 0; i < 2 * 7 + 1; ++i) EXPECT_EQ(ck.m_pPosColor[i], -1);
  EXPECT_NE(ck.m_pFirst, nullptr);
  EXPECT_NE(ck.m_pFollowLast, nullptr);
  EXPECT_EQ(ck.m_pszPostfix, nullptr);
}

TEST(DetermFlex, TextsThatDoNotParse) {
  struct {
    std::string text;
    const char* line;
  } cases[] = {
      {"a b", "Error Expression!\n"},
      {"a[2]", "Error Expression!\n"},
      {"a+", "Error Expression!\n"},
      {"", "Error Expression!where\n"},
      {"()", "Error Expression!where\n"},
      {std::string(150000, 'a'), nullptr},  // the length warning, checked below
  };
  RegExp_Checker ck;
  for (const auto& c : cases) {
    bool bDeterm = true;
    std::string out = CapturedStdout([&] { bDeterm = ck.ParseAndCheckFlex(c.text.c_str()); });
    EXPECT_FALSE(bDeterm) << c.text.substr(0, 10);
    EXPECT_EQ(ck.m_pRoot, nullptr);
    if (c.line != nullptr)
      EXPECT_EQ(out, c.line) << c.text;
    else
      EXPECT_EQ(out.rfind("warning:the max len of the expressions is 300000(", 0), 0u);
    ReleaseLine(ck);
  }
  // The checker goes on with the next line.
  EXPECT_TRUE(ck.ParseAndCheckFlex("ab"));
  EXPECT_EQ(ck.m_nNodes, 3);
}

// The deepest trees get a verdict; a nest of iterations over a long FollowLast set keeps one set,
// not one copy per level.
TEST(DetermFlex, DeepestTrees) {
  std::string longFollowLast = "(#a*";
  for (int i = 1; i < 2000; ++i) longFollowLast += "+#a*";
  longFollowLast += ")";
  std::string counters;
  while (longFollowLast.size() + counters.size() + 5 <= 149999) counters += "[2,2]";
  std::string iterations = "a";
  while (iterations.size() + 2 <= 149999) iterations += "*?";
  std::vector<Deep_Case> cases = DeepestShapes();
  cases.push_back({iterations, true});
  cases.push_back({longFollowLast + std::string(149999 - longFollowLast.size(), '*'), true});
  cases.push_back({longFollowLast + counters, true});
  RegExp_Checker ck;
  for (const Deep_Case& c : cases) {
    EXPECT_EQ(ck.ParseAndCheckFlex(c.expr.c_str()), c.bDeterm) << c.expr.substr(0, 20);
    ReleaseLine(ck);
  }
}

// The batch test runs both tests on every line (this one on the tree of ParseAndCheckFlex, the
// test with counters on ParseExpression's tree with lower bounds of nullable counters set to 0)
// and shows every line on which they disagree. Whether a counter may follow itself is decided by
// one rule in both (RegExp_Checker::FlexReachesRatio, with the flex of a union from UnionFlex),
// so they agree also on counted parts over bodies of unbounded length, where that rule decides:
// a counted part read once, as in (b?a!)[1,1]b, never follows itself; one read more often does.
const char* const kPostfix[] = {"*",     "?",     "!",     "[1,]",  "[2,]",  "[0,]",  "[1,1]",
                                "[2,2]", "[3,2]", "[2,3]", "[0,1]", "[2,0]", "[3,3]", "[0,2]"};
const Random_Shape kShape = {"abcb~#", 6, 2, 6, kPostfix, 14};

// A random part, half of the time a counted part that cannot repeat by its bounds over a body
// whose flex is -1.0 and that is not nullable.
std::string RandomPart(unsigned& seed, int depth) {
  seed = seed * 1103515245u + 12345u;
  unsigned choice = (seed >> 16) % 24;
  if (choice < 12) return "(" + RandomExpr(seed, depth, kShape) + ")";
  static const char* const kIteration[] = {"!", "[1,]", "[2,]"};
  static const char* const kNoMore[] = {"[1,1]", "[2,2]", "[3,2]", "[3,3]"};
  return "((" + RandomExpr(seed, depth - 1, kShape) + ")?(" + RandomExpr(seed, depth - 1, kShape) +
         ")" + kIteration[choice % 3] + ")" + kNoMore[choice % 4];
}

TEST(DetermFlex, AgreesWithTheTestWithCountersOnCountedPartsOfUnboundedLength) {
  const VerdictCase kCases[] = {
      {"(b?a!)[1,1]b", true},
      {"(b?a[1,])[2,2]b", false},     // after a2a2, b may be b1 or b3
      {"((b+~)a[2,])[3,2]b", false},  // after six a's, b may start the third copy or end
  };
  for (const VerdictCase& c : kCases) {
    RegExp_Checker flex;
    RegExp_Checker counting;
    EXPECT_EQ(flex.ParseAndCheckFlex(c.expr), c.bDeterm) << c.expr;
    Tree_Node* root = counting.ParseExpression(c.expr, 1);
    double dReturn = -1.0;
    EXPECT_EQ(counting.CheckDetermCounting(root, 0, 1.0, &dReturn, 0, 1), c.bDeterm) << c.expr;
  }

  RegExp_Checker batch;
  unsigned seed = 11;
  int nDeterm = 0;
  const int nExpressions = 6000;
  for (int i = 0; i < nExpressions; ++i) {
    std::string expr = RandomPart(seed, 3) + RandomPart(seed, 3) + RandomPart(seed, 3);
    bool bFlex = batch.ParseAndCheckFlex(expr.c_str());
    ReleaseLine(batch);
    Tree_Node* root = batch.ParseExpression(expr.c_str(), 1);
    ASSERT_NE(root, nullptr) << expr;
    double dReturn = -1.0;
    bool bCounting = batch.CheckDetermCounting(root, 0, 1.0, &dReturn, 0, 1);
    ASSERT_EQ(bFlex, bCounting) << expr;
    nDeterm += bCounting;
    ReleaseLine(batch);
  }
  EXPECT_GT(nDeterm, nExpressions / 10);
  EXPECT_LT(nDeterm, nExpressions * 9 / 10);
}

// Without counters the two tests decide the same way.
TEST(DetermFlex, AgreesWithTheTestWithCountersWithoutCounters) {
  RegExp_Checker ck;
  unsigned seed = 3;
  int nDeterm = 0;
  const int nExpressions = 6000;
  for (int i = 0; i < nExpressions; ++i) {
    std::string expr = RandomExpr(seed, 5, kShape);
    // Keep only '*', '?' and '!' of the postfix operators.
    for (std::size_t p; (p = expr.find('[')) != std::string::npos;)
      expr.erase(p, expr.find(']', p) - p + 1);
    bool bFlex = ck.ParseAndCheckFlex(expr.c_str());
    ReleaseLine(ck);
    Tree_Node* root = ck.ParseExpression(expr.c_str(), 1);
    ASSERT_NE(root, nullptr) << expr;
    double dReturn = -1.0;
    ASSERT_EQ(bFlex, ck.CheckDetermCounting(root, 0, 1.0, &dReturn, 0, 1)) << expr;
    nDeterm += bFlex;
    ReleaseLine(ck);
  }
  EXPECT_GT(nDeterm, nExpressions / 10);
  EXPECT_LT(nDeterm, nExpressions * 9 / 10);
}

}  // namespace
