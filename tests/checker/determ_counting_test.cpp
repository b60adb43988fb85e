// The determinism test with counters: verdicts, conflict kinds, conflict nodes and positions,
// flex values and flags, the sets left in the slots, and the deepest trees.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <ostream>
#include <set>
#include <string>

#include "checker/RegExp_Checker.h"
#include "tests/checker/Determ_Test_Util.h"

using namespace determ_test;

namespace {

struct VerdictCase {
  const char* expr;
  bool bDeterm;
  int nKind1, nKind2;    // -1 -1 when deterministic
  const char* conflict;  // the conflict node, printed; "" when deterministic
  bool bIter;            // found inside an iteration (m_pIterConflictNode)
  int nPos1;             // m_nConflictPos1; 0 when deterministic
};

const VerdictCase kVerdicts[] = {
    // Two First sets of a union share a letter.
    {"a+a", false, 0, 0, "a+a", false, 1},
    {"ab+ac", false, 0, 0, "ab+ac", false, 1},
    {"b(a+a)", false, 0, 0, "a+a", false, 2},
    {"a*+a", false, 0, 0, "a*+a", false, 1},
    // The FollowLast set of the left part meets the First set of the right part.
    {"a*a", false, 1, 0, "a*a", false, 1},
    {"(ab)*a", false, 1, 0, "(ab)*a", false, 1},
    {"(a+b)*(b+a)", false, 1, 0, "(a+b)*(b+a)", false, 1},
    // A nullable left part: First sets meet, inside an iteration too.
    {"a?a", false, 2, 2, "a?a", false, 1},
    {"(a?a?)*", false, 2, 2, "a?a?", false, 1},
    // Inside an iteration.
    {"(a*+a)*", false, 11, 10, "a*+a", true, 1},
    {"(a+a*)*", false, 10, 11, "a+a*", true, 1},
    {"(aa?)*", false, 4, 4, "aa?", true, 1},
    {"(a(c(ac)*))*", false, 20, 21, "ac(ac)*", true, 1},
    // Counters: whether the counter may follow itself decides.
    {"a[2,2]a", true, -1, -1, "", false, 0},
    {"a[2,3]a", false, 1, 0, "a[2,3]a", false, 1},
    {"a[1,1]a", true, -1, -1, "", false, 0},
    {"(a?)[2,2]a", false, 1, 0, "(a?)[2,2]a", false, 1},
    {"(ab)[2,2]a", true, -1, -1, "", false, 0},
    {"(ab)[2,3]a", false, 1, 0, "(ab)[2,3]a", false, 1},
    {"a(ba[1,2])[1,2]", true, -1, -1, "", false, 0},
    // A body of unbounded length lets a counter follow itself unless the counter is read once.
    // So does an alternative of unbounded length when the union cannot be skipped: in
    // (b!+a)[2,2]a, bb is one copy or two, so the next a may be the second copy or the last a.
    // A union that may be skipped keeps the conflict its nullable parts show.
    {"(b!+a)[2,2]a", false, 1, 0, "(b!+a)[2,2]a", false, 2},
    {"(b[1,]+a)[2,2]a", false, 1, 0, "(b[1,-1]+a)[2,2]a", false, 2},
    {"((bb)!+a)[2,2]a", false, 1, 0, "((bb)!+a)[2,2]a", false, 3},
    {"((b!)[2,3]+a)[2,2]a", false, 1, 0, "((b!)[2,3]+a)[2,2]a", false, 2},
    {"c(b!+a)[2,2]a", false, 1, 0, "c(b!+a)[2,2]a", false, 3},
    {"(b*+a)[2,2]a", false, 2, 2, "(b*+a)[2,2]a", false, 2},
    {"(bb*+a)[2,2]a", false, 4, 4, "bb*", true, 1},
    {"(b!+a)[2,2]", true, -1, -1, "", false, 0},  // the next b is b1 either way
    {"(b!+a)[1,1]a", true, -1, -1, "", false, 0},
    {"(b?a!)[1,1]b", true, -1, -1, "", false, 0},
    {"(b?a!)[2,2]b", false, 1, 0, "(b?a!)[2,2]b", false, 1},
    // A concatenation passes the factor to an operand that is nullable itself: below a star,
    // a[2,2] (not nullable) counts with the factor 1.0 and cannot follow itself, (a[2,2])?
    // counts with -1.0 and can.
    {"(a[2,2]a?)*", false, 4, 4, "a[2,2]a?", true, 1},
    {"((a[2,2])?a)*", false, 1, 0, "(a[2,2])?a", false, 1},
    // Unbounded counters iterate like a star.
    {"a[1,]a", false, 1, 0, "a[1,-1]a", false, 1},
    {"(a+b)[2,]a", false, 1, 0, "(a+b)[2,-1]a", false, 1},
    {"(ab)[1,]c", true, -1, -1, "", false, 0},
    {"(a+a)[0,]", false, 0, 0, "a+a", false, 1},
    {"(aa?)[2,]", false, 4, 4, "aa?", true, 1},
    // An upper bound 0 allows only the empty word: nothing below it is tested.
    {"(a+a)[2,0]", true, -1, -1, "", false, 0},
    {"a[2,0]a", true, -1, -1, "", false, 0},
    // '!' is one or more, tested as [1,].
    {"(a+a)!", false, 0, 0, "a+a", false, 1},
    {"(aa?)!", false, 4, 4, "aa?", true, 1},
    {"(ab)!a?", false, 1, 0, "(ab)!a?", false, 1},
    {"a!", true, -1, -1, "", false, 0},
    {"(ab)!c", true, -1, -1, "", false, 0},
    // Symbols that occur once never clash; '#' and '~' hold no position.
    {"ab", true, -1, -1, "", false, 0},
    {"(a+b)(a+c)", true, -1, -1, "", false, 0},
    {"~+~", true, -1, -1, "", false, 0},
    {"#*a", true, -1, -1, "", false, 0},
};

// Names the expression of a failing row.
void PrintTo(const VerdictCase& c, std::ostream* os) { *os << c.expr; }

class VerdictTable : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(VerdictTable, GivesVerdictKindsConflictNodeAndPosition) {
  const VerdictCase& c = GetParam();
  RegExp_Checker ck;
  ck.m_bExplain = 1;
  Tree_Node* root = ck.ParseExpression(c.expr, 0);
  ASSERT_NE(root, nullptr);
  double dReturn = 0;
  EXPECT_EQ(ck.CheckDetermCounting(root, 0, 1.0, &dReturn, 1, 1), c.bDeterm);
  EXPECT_EQ(ck.m_pDiag->nKind1, c.nKind1);
  EXPECT_EQ(ck.m_pDiag->nKind2, c.nKind2);
  if (c.bDeterm) {
    EXPECT_EQ(ck.m_pConflictNode, nullptr);
    EXPECT_EQ(ck.m_pIterConflictNode, nullptr);
    EXPECT_EQ(ck.m_pszReason, nullptr);
    return;
  }
  Tree_Node* reported = c.bIter ? ck.m_pIterConflictNode : ck.m_pConflictNode;
  Tree_Node* other = c.bIter ? ck.m_pConflictNode : ck.m_pIterConflictNode;
  ASSERT_NE(reported, nullptr);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(Print(ck, reported), c.conflict);
  EXPECT_EQ(ck.m_nConflictPos1, c.nPos1);
}

// "Show Syntax Tree" tests the tree of ParseAndComputeSets, which arrives with sets, flex values
// and flags already written: the verdict and the conflict must not change.
TEST_P(VerdictTable, SameOnTreeWithPrecomputedSets) {
  const VerdictCase& c = GetParam();
  RegExp_Checker report;
  RegExp_Checker window;
  Tree_Node* reportRoot = report.ParseExpression(c.expr, 0);
  Tree_Node* windowRoot = window.ParseAndComputeSets(c.expr);
  ASSERT_NE(reportRoot, nullptr);
  ASSERT_NE(windowRoot, nullptr);
  double dReturn = 0;
  bool bReport = report.CheckDetermCounting(reportRoot, 0, 1.0, &dReturn, 1, 1);
  bool bWindow = window.CheckDetermCounting(windowRoot, 0, 1.0, &dReturn, 1, 1);
  EXPECT_EQ(bWindow, bReport);
  EXPECT_EQ(window.m_pszReason, nullptr);  // explanations are off in the window
  if (!bReport) {
    ASSERT_NE(ReportedNode(window), nullptr);
    EXPECT_EQ(ReportedNode(window)->pInfo->nNodeNum, ReportedNode(report)->pInfo->nNodeNum);
    EXPECT_EQ(window.m_pIterConflictNode != nullptr, report.m_pIterConflictNode != nullptr);
    EXPECT_EQ(window.m_nConflictPos1, report.m_nConflictPos1);
  }
}

INSTANTIATE_TEST_SUITE_P(Expressions, VerdictTable, ::testing::ValuesIn(kVerdicts));

// Runs the test on a fresh parse and returns the verdict; the checker keeps the tree.
bool Check(RegExp_Checker& ck, const char* expr, double* pFlex = nullptr) {
  Tree_Node* root = ck.ParseExpression(expr, 0);
  EXPECT_NE(root, nullptr) << expr;
  double dIgnored;
  return ck.CheckDetermCounting(root, 0, 1.0, pFlex != nullptr ? pFlex : &dIgnored, 1, 1);
}

struct FlexCase {
  const char* expr;
  double dFlex;         // the root's flex value
  const char* repeats;  // bRepeat of every node, in node order
};

TEST(DetermCounting, FlexValuesAndRepeatFlags) {
  const FlexCase cases[] = {
      {"a[2,3]", 1.5, "01"},
      {"a[3,3]", 1.0, "00"},
      // The inner counter's flex 1.5 equals the outer ratio 3 / (3 - 1): the outer repeats.
      {"(a[2,3])[3,3]", 1.5, "011"},
      {"(a[2,3])[2,2]", 1.5, "010"},
      // A counter passes n x factor to its body: the middle [2,2] repeats only with factor 2.
      {"((b[2,3])[2,2])[1,1]", 1.5, "0100"},
      {"((b[2,3])[2,2])[2,2]", 1.5, "0110"},
      // Below a star, an operand of a concatenation keeps the factor -1.0 only when nullable.
      {"((a[2,2])?b)*", -1.0, "010000"},
      {"(a[2,2]b?)*", -1.0, "000000"},
      {"(a*)[2,3]", -1.0, "001"},
      {"(a?)[2,2]", -1.0, "001"},
      {"a[0,3]", -1.0, "01"},
      {"a[1,]", -1.0, "01"},
      {"a!", -1.0, "01"},
      {"a[2,0]", 1.0, "00"},
      {"a?b", 1.0, "0000"},
      {"a?b?", -1.0, "00000"},
      {"a*+b", 1.0, "0000"},
      // A union that cannot be skipped is unbounded when an operand is; a counter read once
      // does not repeat over an unbounded body.
      {"b!+a", -1.0, "0100"},
      {"(b!+a)[2,2]", -1.0, "01001"},
      {"(b?a!)[1,1]", -1.0, "000100"},
  };
  for (const FlexCase& c : cases) {
    RegExp_Checker ck;
    double dFlex = 0;
    EXPECT_TRUE(Check(ck, c.expr, &dFlex)) << c.expr;
    EXPECT_DOUBLE_EQ(dFlex, c.dFlex) << c.expr;
    EXPECT_EQ(Repeats(ck.m_pRoot), c.repeats) << c.expr;
  }
}

TEST(DetermCounting, RepeatFlagIsRewrittenWhateverItHeld) {
  RegExp_Checker ck;
  Tree_Node* root = ck.ParseExpression("a[2,2]a", 0);
  ASSERT_NE(root, nullptr);
  Tree_Node* counter = root->pLeft;
  counter->pInfo->bRepeat = 1;
  double dFlex;
  EXPECT_TRUE(ck.CheckDetermCounting(root, 0, 1.0, &dFlex, 1, 1));
  EXPECT_EQ(counter->pInfo->bRepeat, 0);
}

TEST(DetermCounting, InIterationFlagOfEveryVisitedNode) {
  struct {
    const char* expr;
    const char* inIter;  // bInIter in node order
  } cases[] = {
      // The star's body; a's sibling b? is nullable, b?'s sibling a is not.
      {"(ab?)*", "10010"},
      // Concatenation below a star with both parts nullable passes 1 to both.
      {"(a?b?)*c", "11111000"},
      // A counter iterates when n > 1, an unbounded one and '!' always; [m,1] passes its own.
      {"(ab)[2,3]", "0010"},
      {"(ab)[1,1]", "0000"},
      {"(ab)[0,]", "0010"},
      {"(ab)!", "0010"},
      {"((ab)[1,1])*", "00110"},
  };
  for (const auto& c : cases) {
    RegExp_Checker ck;
    EXPECT_TRUE(Check(ck, c.expr)) << c.expr;
    EXPECT_EQ(NodeDigits(ck.m_pRoot, [](Node_Info* i) { return int(i->bInIter); }), c.inIter)
        << c.expr;
  }
}

// Which slots keep their sets: the report reads the compared sets of a conflict node's children,
// the window reads the root's sets after true.
TEST(DetermCounting, SlotsAfterTheVerdict) {
  struct {
    const char* expr;
    bool bDeterm;
    const char* slots;
  } cases[] = {
      // True: the root's sets only; a counter's body, like a star's, hands its FollowLast set up.
      {"a(ba[1,2])[1,2]", true, "6.F{a1} 6.FL{a3}"},
      {"(ab)*b?", true, "6.F{b3} 6.FL{b3}"},
      {"ab", true, ""},
      // (0,0): the children as compared, the completed left sibling on the path, and the union's
      // fresh empty First set.
      {"a(a+a)", false, "0.F{a1} 1.F{a2} 2.F{a3} 3.F{}"},
      // (1,0): the children of the root as compared; nothing of the conflict node.
      {"ca*b?a", false, "6.FL{a2} 7.F{a4}"},
      // In-iteration conflict below a star.
      {"(aa?)*", false, "0.F{a1} 2.F{a2}"},
      // (11,10) at a union: found before the union's First set is started, so no empty set.
      {"(a*+a)*", false, "1.F{a1} 1.FL{a1} 2.F{a2}"},
  };
  for (const auto& c : cases) {
    RegExp_Checker ck;
    EXPECT_EQ(Check(ck, c.expr), c.bDeterm) << c.expr;
    EXPECT_EQ(SlotDump(ck), c.slots) << c.expr;
  }
}

TEST(DetermCounting, FirstSetsKeepOperandOrder) {
  // First(e1 + e2) is First(e1) then First(e2); First(e1 e2) adds First(e2) when e1 is nullable.
  RegExp_Checker ck;
  EXPECT_TRUE(Check(ck, "(b+a)*(c+d)(a+b+c+d)"));
  EXPECT_EQ(SlotDump(ck), "15.F{b1 a2 c3 d4}");
}

TEST(DetermCounting, ExplanationsOffLeaveNoTextAndNoRecord) {
  for (int nExplain : {0, 2}) {
    RegExp_Checker ck;
    ck.m_bExplain = 1;
    Tree_Node* root = ck.ParseExpression("a+a", 0);
    ASSERT_NE(root, nullptr);
    double dFlex;
    EXPECT_FALSE(ck.CheckDetermCounting(root, 0, 1.0, &dFlex, nExplain, 1));
    EXPECT_EQ(ck.m_pszReason, nullptr);
    EXPECT_EQ(ck.m_pDiag->nKind1, -1);
    EXPECT_EQ(ck.m_pConflictNode, root);
  }
  // The switch of the checker wins over nExplain.
  RegExp_Checker ck;
  EXPECT_FALSE(Check(ck, "a+a"));
  EXPECT_EQ(ck.m_pszReason, nullptr);
}

TEST(DetermCounting, IterationConflictFieldIsNeverCleared) {
  RegExp_Checker ck;
  Tree_Node* stale = reinterpret_cast<Tree_Node*>(&ck);  // only compared, never read
  ck.m_pIterConflictNode = stale;
  EXPECT_TRUE(Check(ck, "ab"));
  EXPECT_EQ(ck.m_pIterConflictNode, stale);
  ck.ReleaseParse();
  EXPECT_FALSE(Check(ck, "a+a"));
  EXPECT_EQ(ck.m_pIterConflictNode, stale);
  ck.m_pIterConflictNode = nullptr;
}

TEST(DetermCounting, NullNodeIsDeterministic) {
  RegExp_Checker ck;
  double dFlex = 7.0;
  EXPECT_TRUE(ck.CheckDetermCounting(nullptr, 0, 1.0, &dFlex, 1, 1));
  EXPECT_EQ(dFlex, 7.0);
}

TEST(DetermCounting, BatchParseWithZeroedCounterMinimum) {
  // The batch test parses with lower bounds of nullable counters set to 0.
  RegExp_Checker ck;
  Tree_Node* root = ck.ParseExpression("(a?)[2,2]a", 1);
  ASSERT_NE(root, nullptr);
  double dFlex;
  EXPECT_FALSE(ck.CheckDetermCounting(root, 0, 1.0, &dFlex, 0, 1));
  EXPECT_EQ(ck.m_pConflictNode, root);
}

// The deepest trees the parser accepts get a verdict.
TEST(DetermCounting, DeepestTrees) {
  for (const Deep_Case& c : DeepestShapes()) {
    RegExp_Checker ck;
    ck.m_bExplain = 1;
    Tree_Node* root = ck.ParseExpression(c.expr.c_str(), 0);
    ASSERT_NE(root, nullptr);
    double dFlex;
    EXPECT_EQ(ck.CheckDetermCounting(root, 0, 1.0, &dFlex, 1, 1), c.bDeterm);
    if (!c.bDeterm) {
      ASSERT_NE(ck.m_pszReason, nullptr);
      EXPECT_LT(std::strlen(ck.m_pszReason), std::size_t(kMaxExpressionBuffer));
    }
  }
}

// A nest of counters over a long FollowLast set keeps one set, not a copy per level: 2000 a's
// under 300 counters fit in the pool's initial block (copies would take 600000 records).
TEST(DetermCounting, NestOfCountersOverALongFollowLastSetKeepsOneSet) {
  std::string expr = "(#a*";
  for (int i = 1; i < 2000; ++i) expr += "+#a*";
  expr += ")";
  for (int i = 0; i < 300; ++i) expr += "[2,2]";
  RegExp_Checker ck;
  ck.m_bExplain = 1;
  Tree_Node* root = ck.ParseExpression(expr.c_str(), 0);
  ASSERT_NE(root, nullptr);
  double dFlex;
  EXPECT_TRUE(ck.CheckDetermCounting(root, 0, 1.0, &dFlex, 1, 1));
  EXPECT_EQ(SetSize(ck.m_pFollowLast[root->pInfo->nNodeNum]), 2000);
  EXPECT_EQ(ck.m_pInfoBlocks->pNext, nullptr);  // no refill block
}

TEST(DetermCounting, LongUnionAndSameVerdictTwiceOnOneChecker) {
  std::string alternatives = "a";
  for (int i = 1; i < 74999; ++i) alternatives += "+a";
  RegExp_Checker ck;
  EXPECT_FALSE(Check(ck, alternatives.c_str()));
  EXPECT_EQ(ck.m_nConflictPos1, 1);
  EXPECT_EQ(Print(ck, ck.m_pConflictNode), "a+a");
  ck.ReleaseParse();
  EXPECT_FALSE(Check(ck, "b(a+a)"));
  EXPECT_EQ(ck.m_nConflictPos1, 2);
}

// Random expressions over a small alphabet, so that clashes are frequent: every one gets a
// verdict, the window's tree gives the same one, and a conflict can be named, printed and marked.
// One checker per kind of parse is reused between expressions, as the batch test does.
const char* const kPostfix[] = {"*",     "?",     "!",     "[0,]",  "[1,]",  "[2,2]",
                                "[1,3]", "[0,1]", "[2,0]", "[3,2]", "[1,1]", "[0,2]"};
const Random_Shape kWithCounters = {"abcab~#", 7, 3, 5, kPostfix, 12};
// Without '#' and without counters: only '*', '?' and '!'.
const Random_Shape kWithoutCounters = {"abcab~#", 6, 3, 5, kPostfix, 3};

void Reset(RegExp_Checker& ck) {
  ck.ReleaseParse();
  ck.m_pConflictNode = nullptr;
  ck.m_pIterConflictNode = nullptr;
}

TEST(DetermCounting, RandomExpressionsGetOneVerdictOnBothTrees) {
  RegExp_Checker report;
  RegExp_Checker window;
  RegExp_Checker again;
  report.m_bExplain = 1;
  unsigned seed = 2026;
  int nConflicts = 0;
  for (int i = 0; i < 3000; ++i) {
    std::string expr = RandomExpr(seed, 5, kWithCounters);
    Tree_Node* reportRoot = report.ParseExpression(expr.c_str(), 0);
    Tree_Node* windowRoot = window.ParseAndComputeSets(expr.c_str());
    ASSERT_NE(reportRoot, nullptr) << expr;
    ASSERT_NE(windowRoot, nullptr) << expr;
    double dFlex;
    bool bReport = report.CheckDetermCounting(reportRoot, 0, 1.0, &dFlex, 1, 1);
    bool bWindow = window.CheckDetermCounting(windowRoot, 0, 1.0, &dFlex, 1, 1);
    ASSERT_EQ(bReport, bWindow) << expr;
    if (!bReport) {
      ++nConflicts;
      Tree_Node* node = ReportedNode(report);
      ASSERT_NE(node, nullptr) << expr;
      ASSERT_NE(ReportedNode(window), nullptr) << expr;
      EXPECT_EQ(node->pInfo->nNodeNum, ReportedNode(window)->pInfo->nNodeNum) << expr;
      EXPECT_EQ(report.m_nConflictPos1, window.m_nConflictPos1) << expr;
      EXPECT_TRUE(node->pInfo->cSymbol == '+' || node->pInfo->cSymbol == '@') << expr;
      EXPECT_NE(report.m_pDiag->nRightNode, -1) << expr;
      ASSERT_NE(report.m_pszReason, nullptr) << expr;
      EXPECT_NE(report.m_pszReason[0], '\0') << expr;
      EXPECT_EQ(report.SubtreeHasPosition(node, report.m_nConflictPos1), 1) << expr;
      EXPECT_NE(Take(report.ConflictPartText(node, report.m_nConflictPos1)), "<null>") << expr;
      report.MarkConflictNodes(node, report.m_nConflictPos1);
      EXPECT_EQ(node->pInfo->nMark, 3) << expr;
    }
    // The printed expression parses back to the same text.
    std::string printed = Print(report, reportRoot);
    ASSERT_NE(again.ParseExpression(printed.c_str(), 0), nullptr) << expr;
    EXPECT_EQ(Print(again, again.m_pRoot), printed) << expr;
    Reset(report);
    Reset(window);
    Reset(again);
  }
  // Both verdicts occur often enough for the comparison to mean something.
  EXPECT_GT(nConflicts, 300);
  EXPECT_LT(nConflicts, 2700);
}

// Without counters, determinism is Brüggemann-Klein and Wood's: the Glushkov automaton is
// deterministic. An independent computation of the Glushkov sets judges random expressions over
// symbols, '~', '+', concatenation, '*', '?' and '!' (one or more), and must agree.
struct GlushkovSets {
  bool bNullable = false;
  std::set<int> first, last;
};

GlushkovSets Glushkov(Tree_Node* node, std::map<int, std::set<int>>& follow,
                      std::map<int, char>& symbol) {
  Node_Info* info = node->pInfo;
  GlushkovSets r;
  if (!info->bIsOp) {
    r.bNullable = info->cSymbol == '~';
    if (info->nPos > 0) {
      r.first = r.last = {info->nPos};
      symbol[info->nPos] = info->cSymbol;
    }
    return r;
  }
  GlushkovSets l = Glushkov(node->pLeft, follow, symbol);
  if (info->cSymbol == '+' || info->cSymbol == '@') {
    GlushkovSets rr = Glushkov(node->pRight, follow, symbol);
    bool bUnion = info->cSymbol == '+';
    r.bNullable = bUnion ? (l.bNullable || rr.bNullable) : (l.bNullable && rr.bNullable);
    r.first = l.first;
    if (bUnion || l.bNullable) r.first.insert(rr.first.begin(), rr.first.end());
    r.last = rr.last;
    if (bUnion || rr.bNullable) r.last.insert(l.last.begin(), l.last.end());
    if (!bUnion)
      for (int x : l.last) follow[x].insert(rr.first.begin(), rr.first.end());
    return r;
  }
  r = l;
  if (info->cSymbol != '!') r.bNullable = true;
  if (info->cSymbol != '?')
    for (int x : l.last) follow[x].insert(l.first.begin(), l.first.end());
  return r;
}

bool LettersDistinct(const std::set<int>& positions, std::map<int, char>& symbol) {
  std::set<char> seen;
  for (int p : positions)
    if (!seen.insert(symbol[p]).second) return false;
  return true;
}

TEST(DetermCounting, AgreesWithGlushkovWithoutCounters) {
  RegExp_Checker ck;
  unsigned seed = 7;
  int nDeterm = 0;
  const int nExpressions = 4000;
  for (int i = 0; i < nExpressions; ++i) {
    // No '#': a part that can never be reached may clash in the test but not in the automaton.
    std::string expr = RandomExpr(seed, 5, kWithoutCounters);
    Tree_Node* root = ck.ParseExpression(expr.c_str(), 0);
    ASSERT_NE(root, nullptr) << expr;
    double dFlex;
    bool bTest = ck.CheckDetermCounting(root, 0, 1.0, &dFlex, 0, 1);
    std::map<int, std::set<int>> follow;
    std::map<int, char> symbol;
    GlushkovSets sets = Glushkov(root, follow, symbol);
    bool bGlushkov = LettersDistinct(sets.first, symbol);
    for (auto& entry : follow) bGlushkov = bGlushkov && LettersDistinct(entry.second, symbol);
    ASSERT_EQ(bTest, bGlushkov) << expr;
    nDeterm += bTest;
    Reset(ck);
  }
  EXPECT_GT(nDeterm, nExpressions / 10);
  EXPECT_LT(nDeterm, nExpressions * 9 / 10);
}

}  // namespace
