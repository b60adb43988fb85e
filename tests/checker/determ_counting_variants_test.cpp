// The two further determinism tests with counters, CheckDetermCountingFlags and
// CheckDetermCountingOld: verdicts, conflicts and flex values, the sets they leave, the deepest
// trees, memory on nested counters, and a comparison with CheckDetermCounting on random
// expressions in which every disagreement must come from a rule in which the test differs.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <ostream>
#include <string>

#include "checker/Counter_Rules.h"
#include "checker/RegExp_Checker.h"
#include "tests/checker/Determ_Oracle.h"
#include "tests/checker/Determ_Test_Util.h"

using namespace determ_test;

namespace {

// Which of the entries that write the node flags builds the tree a row is tested on.
enum class Tree_Kind { kComputed, kFirstFollowLast };

Tree_Node* Parse(RegExp_Checker& ck, Tree_Kind kind, const char* expr) {
  switch (kind) {
    case Tree_Kind::kComputed:
      return ck.ParseAndComputeSets(expr);
    case Tree_Kind::kFirstFollowLast:
      return ck.ParseWithFirstFollowLast(expr);
  }
  return nullptr;
}

bool RunOld(RegExp_Checker& ck, Tree_Node* root, double* pFlex = nullptr, int nExplain = 1) {
  double dIgnored;
  return ck.CheckDetermCountingOld(root, 0, 1.0, pFlex != nullptr ? pFlex : &dIgnored, nExplain, 1);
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
    // A union with an alternative of unbounded length makes the counter over it repeat; a
    // counter read once does not repeat.
    {"(b!+a)[2,2]a", false, 1, 0, "(b!+a)[2,2]a", false, 2},
    {"((bb)!+a)[2,2]a", false, 1, 0, "((bb)!+a)[2,2]a", false, 3},
    {"(b?a!)[1,1]b", true, -1, -1, "", false, 0},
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
    // A counter read once does not repeat, whatever its body's flex.
    {"(b!+a)[1,1]a", true, -1, -1, "", false, 0},
    {"((b+~)a!)[1,1]b", true, -1, -1, "", false, 0},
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
  std::string bangs = "a" + std::string(149998, '!');
  RegExp_Checker ck;
  Tree_Node* root = ck.ParseExpression(bangs.c_str(), 0);
  ASSERT_NE(root, nullptr);
  EXPECT_FALSE(RunOld(ck, root));
  EXPECT_EQ(Print(ck, ck.m_pIterConflictNode), "a!");
  RegExp_Checker flags;
  EXPECT_TRUE(flags.CheckDetermCountingFlags(flags.ParseAndComputeSets(bangs.c_str()), 1, 1));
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

// ---- Comparison with CheckDetermCounting on random expressions ----
//
// Flags differs from the live test only in the repeat flags of counters: given the flags by the
// live test's own rule it must give the live test's answer in every field. Both read a counter by
// the rules of Counter_Rules.h; where Flags' own flags change the verdict, the disagreement can
// only come from the factor a concatenation hands to its operands, the one rule in which
// ComputeFlex differs.
//
// Old differs in two rules: stars and options are not examined, and each node inside an
// iteration checks itself. Replacing every star and option by '~' (nullable, no position, flex
// 1.0, which is what Old sees of them) must leave Old's verdict alone; on that expression Old may
// only be stricter than the live test, through a self-iteration conflict.
//
// Each class of disagreement is printed with its size, its shortest example, and how often the
// language-level oracle (Determ_Oracle.h) sides with each test.

// The repeat flag of every counter, '*' and '!' as ComputeFlex sets it (bLiveConcat false) or as
// the live test does: a concatenation hands its factor to a nullable operand (ComputeFlex: to the
// operand whose sibling is nullable). A counter's own rules are the shared ones; flex values are
// read from ComputeFlex's dFlex.
void SetRepeatFlags(Tree_Node* node, double dFactor, bool bLiveConcat) {
  if (node == nullptr || !node->pInfo->bIsOp) return;
  Node_Info* info = node->pInfo;
  Tree_Node* L = node->pLeft;
  Tree_Node* R = node->pRight;
  switch (info->cSymbol) {
    case '+':
    case '?':
      SetRepeatFlags(L, dFactor, bLiveConcat);
      SetRepeatFlags(R, dFactor, bLiveConcat);
      return;
    case '@': {
      bool bLeftGets = bLiveConcat ? L->pInfo->bNullable : R->pInfo->bNullable;
      bool bRightGets = bLiveConcat ? R->pInfo->bNullable : L->pInfo->bNullable;
      SetRepeatFlags(L, bLeftGets ? dFactor : 1.0, bLiveConcat);
      SetRepeatFlags(R, bRightGets ? dFactor : 1.0, bLiveConcat);
      return;
    }
    case '*':
      info->bRepeat = 1;
      SetRepeatFlags(L, -1.0, bLiveConcat);
      return;
    default: {  // '!' and '['
      Counter_Reading c = ReadCounter(info);
      SetRepeatFlags(L, CounterBodyFactor(c, dFactor), bLiveConcat);
      info->bRepeat = CounterRepeats(c, dFactor, L->pInfo->dFlex) ? 1 : 0;
      return;
    }
  }
}

// The expression with every star and option (and what lies below it) replaced by '~'.
std::string WithoutStarsAndOptions(const Tree_Node* node) {
  const Node_Info* info = node->pInfo;
  if (!info->bIsOp) return std::string(1, info->cSymbol);
  switch (info->cSymbol) {
    case '*':
    case '?':
      return "~";
    case '+':
      return "(" + WithoutStarsAndOptions(node->pLeft) + "+" +
             WithoutStarsAndOptions(node->pRight) + ")";
    case '@':
      return "(" + WithoutStarsAndOptions(node->pLeft) + ")(" +
             WithoutStarsAndOptions(node->pRight) + ")";
    case '!':
      return "(" + WithoutStarsAndOptions(node->pLeft) + ")!";
    default: {
      char bounds[RegExp_Checker::kBoundsTextSize];
      RegExp_Checker::CounterBoundsText(info, bounds, sizeof bounds);
      return "(" + WithoutStarsAndOptions(node->pLeft) + ")" + bounds;
    }
  }
}

// What a test left: the verdict and, after false, where.
struct Outcome {
  bool bDeterm;
  bool bIter;
  int nNode;
  int nPos1;
  bool operator==(const Outcome& o) const {
    return bDeterm == o.bDeterm && bIter == o.bIter && nNode == o.nNode && nPos1 == o.nPos1;
  }
};

Outcome OutcomeOf(RegExp_Checker& ck, bool bDeterm) {
  if (bDeterm) return {true, false, -1, 0};
  Tree_Node* node = ReportedNode(ck);
  return {false, ck.m_pIterConflictNode != nullptr, node ? node->pInfo->nNodeNum : -2,
          ck.m_nConflictPos1};
}

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  return os << (o.bDeterm ? "true" : "false") << " node " << o.nNode << (o.bIter ? " iter" : "")
            << " pos " << o.nPos1;
}

void Reset(RegExp_Checker& ck) {
  ck.ReleaseParse();
  ck.m_pConflictNode = nullptr;
  ck.m_pIterConflictNode = nullptr;
}

// True when a is a shorter example than b (an empty b is no example yet).
bool Shorter(const std::string& a, const std::string& b) {
  return b.empty() || a.size() < b.size() || (a.size() == b.size() && a < b);
}

// One class of disagreement: its size, its shortest example and the side the oracle takes.
struct Disagreement {
  int nCount = 0;
  std::string shortest;
  int nLiveRight = 0;  // the oracle agrees with CheckDetermCounting
  int nTestRight = 0;  // the oracle agrees with the further test
  int nUnused = 0;     // ... on an expression with '#' or [m,0], whose positions no word may use
  std::string shortestTestRight;  // the shortest such expression without '#' and [m,0]
  int nUnknown = 0;
};

struct Comparison {
  int nExpressions = 0;
  int nFlagsAgree = 0;
  int nOldAgree = 0;
  std::map<std::string, Disagreement> classes;

  void Note(const std::string& name, const std::string& expr, bool bTest, const Tree_Node* root) {
    Disagreement& d = classes[name];
    ++d.nCount;
    if (Shorter(expr, d.shortest)) d.shortest = expr;
    determ_oracle::Verdict v = determ_oracle::Decide(root);
    if (v == determ_oracle::Verdict::kUnknown) {
      ++d.nUnknown;
    } else if ((v == determ_oracle::Verdict::kDeterm) != bTest) {
      ++d.nLiveRight;
    } else {
      ++d.nTestRight;
      if (expr.find('#') != std::string::npos || expr.find(",0]") != std::string::npos)
        ++d.nUnused;
      else if (Shorter(expr, d.shortestTestRight))
        d.shortestTestRight = expr;
    }
  }

  void Print() const {
    std::printf("%d expressions: Flags agrees on %d (%.3f%%), Old on %d (%.3f%%)\n", nExpressions,
                nFlagsAgree, 100.0 * nFlagsAgree / nExpressions, nOldAgree,
                100.0 * nOldAgree / nExpressions);
    for (const auto& entry : classes) {
      const Disagreement& d = entry.second;
      std::printf(
          "  %s: %d, shortest %s; the oracle sides with the live test %d, with the "
          "further test %d (%d with '#' or [m,0]%s%s), unknown %d\n",
          entry.first.c_str(), d.nCount, d.shortest.c_str(), d.nLiveRight, d.nTestRight, d.nUnused,
          d.shortestTestRight.empty() ? "" : "; shortest other ", d.shortestTestRight.c_str(),
          d.nUnknown);
    }
  }
};

struct Judges {
  RegExp_Checker live, flags, old, bare;
};

void CompareFlags(Judges& j, const std::string& expr, const Outcome& live, Comparison& cmp) {
  auto runFlags = [&](bool bLiveFlags) {
    Reset(j.flags);
    Tree_Node* root = j.flags.ParseAndComputeSets(expr.c_str());
    EXPECT_NE(root, nullptr) << expr;
    if (!bLiveFlags) {
      // The model of the flags matches ComputeFlex's.
      std::string computed = Repeats(root);
      SetRepeatFlags(root, 1.0, false);
      EXPECT_EQ(Repeats(root), computed) << expr;
    } else {
      SetRepeatFlags(root, 1.0, true);
    }
    return OutcomeOf(j.flags, j.flags.CheckDetermCountingFlags(root, 0, 1));
  };
  Outcome own = runFlags(false);
  Outcome withLiveFlags = runFlags(true);
  EXPECT_EQ(withLiveFlags, live) << expr;
  if (own.bDeterm == live.bDeterm) {
    ++cmp.nFlagsAgree;
    return;
  }
  cmp.Note(std::string("Flags ") + (own.bDeterm ? "yes" : "no") + ", factor at a concatenation",
           expr, own.bDeterm, j.live.m_pRoot);
}

void CompareOld(Judges& j, const std::string& expr, const Outcome& live, Comparison& cmp) {
  Reset(j.old);
  Tree_Node* root = j.old.ParseExpression(expr.c_str(), 0);
  ASSERT_NE(root, nullptr) << expr;
  double dFlex;
  bool bOld = j.old.CheckDetermCountingOld(root, 0, 1.0, &dFlex, 0, 1);

  std::string bare = WithoutStarsAndOptions(root);
  Reset(j.bare);
  Tree_Node* bareRoot = j.bare.ParseExpression(bare.c_str(), 0);
  ASSERT_NE(bareRoot, nullptr) << bare;
  bool bOldBare = j.bare.CheckDetermCountingOld(bareRoot, 0, 1.0, &dFlex, 0, 1);
  Tree_Node* selfNode = j.bare.m_pIterConflictNode;
  bool bPlainConflict = j.bare.m_pConflictNode != nullptr;
  bool bSamePositionOnly = false;
  if (selfNode != nullptr) {
    // Does the failing node's FollowLast meet its First only at the same positions?
    Pos_Set followLast = j.bare.m_pFollowLast[selfNode->pInfo->nNodeNum];
    Pos_Set first = j.bare.m_pFirst[selfNode->pInfo->nNodeNum];
    bSamePositionOnly = true;
    for (Node_Info* x = followLast ? followLast->pNext : nullptr; x; x = x->pNext)
      for (Node_Info* y = first ? first->pNext : nullptr; y; y = y->pNext)
        if (x->nLetter == y->nLetter && x->nPos != y->nPos) bSamePositionOnly = false;
  }
  Reset(j.bare);
  bareRoot = j.bare.ParseExpression(bare.c_str(), 0);
  bool bLiveBare = j.bare.CheckDetermCounting(bareRoot, 0, 1.0, &dFlex, 0, 1);

  EXPECT_EQ(bOld, bOldBare) << expr << " / " << bare;
  // Without stars and options Old is at least as strict, and stricter only by a self-iteration
  // conflict.
  if (!bLiveBare) {
    EXPECT_FALSE(bOldBare) << bare;
  }
  if (!bOldBare && bLiveBare) {
    EXPECT_NE(selfNode, nullptr) << bare;
    EXPECT_FALSE(bPlainConflict) << bare;
  }

  if (bOld == live.bDeterm) {
    ++cmp.nOldAgree;
    return;
  }
  std::string name = bOldBare == bLiveBare
                         ? "star or option not examined"
                         : std::string("self-iteration check, ") +
                               (bSamePositionOnly ? "same position only" : "different positions");
  cmp.Note(std::string("Old ") + (bOld ? "yes" : "no") + ", " + name, expr, bOld, j.live.m_pRoot);
}

TEST(DetermCountingVariants, AgreeWithTheLiveTestExceptThroughTheirOwnRules) {
  // Counters of every kind: unbounded, upper bound 0, below the lower bound, equal, above.
  const char* const kPostfix[] = {"*",     "?",     "!",     "[0,]",  "[1,]",  "[2,2]",
                                  "[1,3]", "[0,1]", "[2,0]", "[3,2]", "[1,1]", "[0,2]",
                                  "[2,3]", "[3,3]", "[1,2]", "[0,0]"};
  const Random_Shape kShapes[] = {{"abab~#", 6, 2, 5, kPostfix, 16},
                                  {"abcab~#", 7, 3, 5, kPostfix, 3}};  // '*', '?', '!' only
  Judges j;
  Comparison cmp;
  auto compare = [&](const std::string& expr) {
    Reset(j.live);
    Tree_Node* root = j.live.ParseExpression(expr.c_str(), 0);
    ASSERT_NE(root, nullptr) << expr;
    double dFlex;
    Outcome live = OutcomeOf(j.live, j.live.CheckDetermCounting(root, 0, 1.0, &dFlex, 0, 1));
    ++cmp.nExpressions;
    CompareFlags(j, expr, live, cmp);
    CompareOld(j, expr, live, cmp);
  };
  // One expression of each class first: a counter whose upper bound is below its lower bound
  // (read as the lower bound's copies by both), a counter in a counter, and a star; and a union
  // inside a counter that may follow itself through the unbounded alternative (bb)!, which all
  // tests refuse: after b1b2b1b2 an a may be a3 or a4.
  for (const char* expr : {"(b?a[2,3])[3,2]b", "a[1,2][2,2]", "a*a", "((bb)!+a)[2,2]a"})
    compare(expr);
  unsigned seed = 111;
  for (int i = 0; i < 100000 && !HasFailure(); ++i) compare(RandomExpr(seed, 6, kShapes[i % 2]));
  cmp.Print();
}

}  // namespace
