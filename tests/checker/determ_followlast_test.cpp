// The determinism test on precomputed First and FollowLast sets ("Diagnosis"): verdicts, conflict
// kinds, conflict nodes and positions, the Diag_Record whatever the explanation switch says, the
// explanation texts, the m_pVerified memo, and the deepest trees.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "checker/RegExp_Checker.h"
#include "tests/checker/Checker_Test_Util.h"
#include "tests/checker/Determ_Test_Util.h"

using namespace determ_test;

namespace {

// Parses as "Diagnosis" does and runs the test on the root with element lists.
bool Diagnose(RegExp_Checker& ck, const char* expr, unsigned char bExplain = 1) {
  ck.m_bExplain = bExplain;
  Tree_Node* root = ck.ParseWithFirstFollowLast(expr);
  EXPECT_NE(root, nullptr) << expr;
  return ck.CheckDetermFollowLast(root, 1);
}

struct VerdictCase {
  const char* expr;
  bool bDeterm;
  int nKind1, nKind2;    // -1 -1 when deterministic
  const char* conflict;  // m_pConflictNode printed; "" when null
  const char* iter;      // m_pIterConflictNode printed; "" when null
  int nPos1;             // m_nConflictPos1; 0 when deterministic
};

const VerdictCase kVerdicts[] = {
    // Plain conflicts at a union or concatenation.
    {"a+a", false, 0, 0, "a+a", "", 1},
    {"b(a+a)", false, 0, 0, "a+a", "", 2},
    {"(a+a)?", false, 0, 0, "a+a", "", 1},
    {"a?a", false, 2, 2, "a?a", "", 1},
    {"ab*b", false, 1, 0, "ab*b", "", 2},
    // A nullable left part: its First set is compared before its FollowLast set.
    {"(ab)*a", false, 2, 2, "(ab)*a", "", 1},
    {"(ab)*ca", true, -1, -1, "", "", 0},
    {"(ab)(ba)*b", false, 1, 0, "ab(ba)*b", "", 3},
    // The body of a star is tested on its own before its repetition is looked at.
    {"(a*+a)*", false, 0, 0, "a*+a", "", 1},
    // Clashes that only the repetition brings: the iteration is the conflict node, the union or
    // concatenation inside its body the in-iteration one.
    {"(aa?)*", false, 4, 4, "(aa?)*", "aa?", 1},
    {"(a+ba*)*", false, 10, 11, "(a+ba*)*", "a+ba*", 1},
    {"(ba*+a)*", false, 11, 10, "(ba*+a)*", "ba*+a", 2},
    {"(a(c(ac)*))*", false, 20, 21, "(ac(ac)*)*", "ac(ac)*", 1},
    {"c(b(aa?)*)", false, 4, 4, "(aa?)*", "aa?", 3},
    {"(a?)*", true, -1, -1, "", "", 0},
    {"(a!)*", true, -1, -1, "", "", 0},
    {"((ab)*c?)*", true, -1, -1, "", "", 0},
    // A counter is an iteration when its upper bound is above 1, or when it lies in one.
    {"(aa?)[2,3]", false, 4, 4, "(aa?)[2,3]", "aa?", 1},
    {"(aa?)[1,1]", true, -1, -1, "", "", 0},
    // The counter lies in the star: its own check finds the clash before the star's does.
    {"((aa?)[1,1])*", false, 4, 4, "(aa?)[1,1]", "aa?", 1},
    {"a[2,2]a", true, -1, -1, "", "", 0},
    {"a[2,3]a", false, 1, 0, "a[2,3]a", "", 1},
    // A counter over a union with an alternative of unbounded length may follow itself: bb is
    // one copy of (b!+a) or two. Read once it may not.
    {"(b!+a)[2,2]a", false, 1, 0, "(b!+a)[2,2]a", "", 2},
    {"(b[1,]+a)[2,2]a", false, 1, 0, "(b[1,-1]+a)[2,2]a", "", 2},
    {"((bb)!+a)[2,2]a", false, 1, 0, "((bb)!+a)[2,2]a", "", 3},
    {"(b*+a)[2,2]a", false, 2, 2, "(b*+a)[2,2]a", "", 2},
    {"(b!+a)[2,2]", true, -1, -1, "", "", 0},
    {"(b?a!)[1,1]b", true, -1, -1, "", "", 0},
    // Unbounded counters iterate like a star.
    {"a[1,]a", false, 1, 0, "a[1,-1]a", "", 1},
    {"(a+b)[2,]a", false, 1, 0, "(a+b)[2,-1]a", "", 1},
    {"(a+a)[0,]", false, 0, 0, "a+a", "", 1},
    {"(aa?)[2,]", false, 4, 4, "(aa?)[2,-1]", "aa?", 1},
    {"(ab)[1,]c", true, -1, -1, "", "", 0},
    // An upper bound 0 allows only the empty word: nothing below it is looked at, not even by
    // an enclosing iteration.
    {"(a+a)[2,0]", true, -1, -1, "", "", 0},
    {"a[2,0]a", true, -1, -1, "", "", 0},
    {"((aa?)[2,0])*", true, -1, -1, "", "", 0},
    // '!' is one or more, tested as [1,].
    {"(a+a)!", false, 0, 0, "a+a", "", 1},
    {"(aa?)!", false, 4, 4, "(aa?)!", "aa?", 1},
    {"(ab)!a?", false, 1, 0, "(ab)!a?", "", 1},
    {"a!", true, -1, -1, "", "", 0},
    {"(ab)!c", true, -1, -1, "", "", 0},
    // No positions: nothing to clash.
    {"~+~", true, -1, -1, "", "", 0},
    {"#*a", true, -1, -1, "", "", 0},
};

void PrintTo(const VerdictCase& c, std::ostream* os) { *os << c.expr; }

std::string PrintOrEmpty(RegExp_Checker& ck, Tree_Node* node) {
  return node != nullptr ? Print(ck, node) : "";
}

class FollowLastVerdicts : public ::testing::TestWithParam<VerdictCase> {};

// The Diag_Record is written at every conflict, whatever the explanation switch says; only the
// text depends on the switch.
TEST_P(FollowLastVerdicts, VerdictConflictNodesPositionAndRecord) {
  const VerdictCase& c = GetParam();
  for (unsigned char bExplain : {1, 0}) {
    RegExp_Checker ck;
    EXPECT_EQ(Diagnose(ck, c.expr, bExplain), c.bDeterm) << int(bExplain);
    EXPECT_EQ(PrintOrEmpty(ck, ck.m_pConflictNode), c.conflict) << int(bExplain);
    EXPECT_EQ(PrintOrEmpty(ck, ck.m_pIterConflictNode), c.iter) << int(bExplain);
    EXPECT_EQ(ck.m_pDiag->nKind1, c.nKind1) << int(bExplain);
    EXPECT_EQ(ck.m_pDiag->nKind2, c.nKind2) << int(bExplain);
    if (c.bDeterm) {
      EXPECT_EQ(ck.m_pDiag->nLeftNode, -1);
      EXPECT_EQ(ck.m_pszReason, nullptr);
      continue;
    }
    EXPECT_EQ(ck.m_nConflictPos1, c.nPos1) << int(bExplain);
    Tree_Node* node = ReportedNode(ck);
    EXPECT_EQ(ck.m_pDiag->nLeftNode, node->pLeft->pInfo->nNodeNum) << int(bExplain);
    EXPECT_EQ(ck.m_pDiag->nRightNode, node->pRight->pInfo->nNodeNum) << int(bExplain);
    if (bExplain) {
      ASSERT_NE(ck.m_pszReason, nullptr);
      EXPECT_NE(ck.m_pszReason[0], '\0');
    } else {
      EXPECT_EQ(ck.m_pszReason, nullptr);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Expressions, FollowLastVerdicts, ::testing::ValuesIn(kVerdicts));

TEST(DetermFollowLast, ExplanationTexts) {
  struct {
    const char* expr;
    unsigned char bList;
    const char* reason;
  } cases[] = {
      {"a+a", 1,
       " { a } and { a } have common first Set Elem!!\r\n the first set of { a } :\r\n Set Elem : "
       " a(1)  \r\n the first set of { a }:\r\n Set Elem :  a(2)  \r\n"},
      {"a+a", 0,
       " { a } and { a } have common first Set Elem!!\r\n the first set of { a } :\r\n a \r\n the "
       "first set of { a }:\r\n a \r\n"},
      {"ab*b", 1,
       " The FollowLast Set of { ab* } and the First of { b } have common Elem!!\r\n the "
       "FollowLast set of { ab* } : \r\n Set Elem :  b(2)  \r\n the First set of { b }:\r\n Set "
       "Elem :  b(3)  \r\n"},
      {"(aa?)*", 1,
       "For the part  aa? of the star expression  , { a } and { a? } have common first Set "
       "Elem!!\r\n the first set of { a } :\r\n Set Elem :  a(1)  \r\n the first set of { a? "
       "}:\r\n Set Elem :  a(2)  \r\n"},
      {"(a(c(ac)*))*", 0,
       " The First Set of { a } and the FollowLastSet of { c(ac)* } have common Elem!!\r\n the "
       "first set of { a }:\r\n a \r\n the FollowLast set of { c(ac)* }:\r\n c(ac)* \r\n"},
  };
  for (const auto& c : cases) {
    RegExp_Checker ck;
    ck.m_bExplain = 1;
    Tree_Node* root = ck.ParseWithFirstFollowLast(c.expr);
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(ck.CheckDetermFollowLast(root, c.bList)) << c.expr;
    ASSERT_NE(ck.m_pszReason, nullptr) << c.expr;
    EXPECT_EQ(std::string(ck.m_pszReason), c.reason) << c.expr;
  }
}

// CheckIterDeterm checks both operands of a union before it looks at either result: when both
// fail, the right one's conflict is what the checker holds.
TEST(DetermFollowLast, BothOperandsOfAUnionFailInIteration) {
  RegExp_Checker ck;
  EXPECT_FALSE(Diagnose(ck, "(aa?+bb?)*"));
  EXPECT_EQ(Print(ck, ck.m_pConflictNode), "(aa?+bb?)*");
  EXPECT_EQ(Print(ck, ck.m_pIterConflictNode), "bb?");
  EXPECT_EQ(ck.m_nConflictPos1, 3);
  EXPECT_EQ(ck.m_pDiag->nKind1, 4);
  EXPECT_EQ(ck.m_pDiag->nLeftNode, ck.m_pIterConflictNode->pLeft->pInfo->nNodeNum);
  EXPECT_NE(std::strstr(ck.m_pszReason, "For the part  bb? "), nullptr);
}

// The test reads the sets of the parse and builds none: they are the same before and after.
TEST(DetermFollowLast, LeavesTheSetsOfTheParse) {
  for (const char* expr : {"((ab)*c?)*", "(a+b)[2,3]c", "(ab)!c"}) {
    RegExp_Checker ck;
    Tree_Node* root = ck.ParseWithFirstFollowLast(expr);
    ASSERT_NE(root, nullptr);
    std::string before = SlotDump(ck);
    EXPECT_TRUE(ck.CheckDetermFollowLast(root, 1)) << expr;
    EXPECT_EQ(SlotDump(ck), before) << expr;
  }
}

std::string VerifiedBytes(RegExp_Checker& ck) {
  std::string bytes;
  for (std::size_t n = 0; n < Nodes(ck.m_pRoot).size(); ++n) bytes += char('0' + ck.m_pVerified[n]);
  return bytes;
}

// m_pVerified marks the unions and concatenations that passed the in-iteration rules, and a
// marked node is accepted at once.
TEST(DetermFollowLast, VerifiedMemo) {
  struct {
    const char* expr;
    bool bDeterm;
    const char* verified;  // m_pVerified by node number
  } cases[] = {
      // a0 b1 @2 *3 c4 ?5 @6 *7: ab passes under the inner star, the body under the outer one.
      {"((ab)*c?)*", true, "00100010"},
      // Outside every iteration nothing is marked.
      {"(ab+c)d", true, "0000000"},
      // A counter that does not iterate and lies in no iteration: its body is not visited.
      {"(ab)[1,1]", true, "0000"},
      // a0 a1 ?2 @3 b4 @5 *6: neither operand of the body can vanish, so aa? is not visited.
      {"((aa?)b)*", true, "0000010"},
      // The failing concatenation and everything above it stay unmarked.
      {"((aa?)b?)*", false, "00000000"},
      // a0 b1 +2 *3 a4 @5 *6: the union passes under the inner star; the outer body fails.
      {"((a+b)*a)*", false, "0010000"},
  };
  for (const auto& c : cases) {
    RegExp_Checker ck;
    EXPECT_EQ(Diagnose(ck, c.expr), c.bDeterm) << c.expr;
    EXPECT_EQ(VerifiedBytes(ck), c.verified) << c.expr;
  }

  // A node already marked is not checked again: the (4,4) clash of aa? goes unseen.
  RegExp_Checker ck;
  Tree_Node* root = ck.ParseWithFirstFollowLast("(aa?)*");
  ASSERT_NE(root, nullptr);
  ck.m_pVerified[root->pLeft->pInfo->nNodeNum] = 1;
  EXPECT_TRUE(ck.CheckDetermFollowLast(root, 1));
  EXPECT_EQ(ck.m_pIterConflictNode, nullptr);
}

TEST(DetermFollowLast, ConflictFieldsAfterTrue) {
  RegExp_Checker ck;
  Tree_Node* stale = reinterpret_cast<Tree_Node*>(&ck);  // only compared, never read
  ck.m_pConflictNode = stale;
  ck.m_pIterConflictNode = stale;
  EXPECT_TRUE(Diagnose(ck, "(ab)*c"));
  EXPECT_EQ(ck.m_pConflictNode, nullptr);
  EXPECT_EQ(ck.m_pIterConflictNode, stale);
  ck.m_pIterConflictNode = nullptr;
  EXPECT_TRUE(ck.CheckDetermFollowLast(nullptr, 1));
  EXPECT_TRUE(ck.CheckIterDeterm(nullptr, 1));
}

// CheckIterDeterm on its own: a counter that neither iterates nor lies in an iteration passes,
// the star's body is checked with the in-iteration rules.
TEST(DetermFollowLast, IterationCheckOnItsOwn) {
  struct {
    const char* expr;
    bool bPasses;
  } cases[] = {
      {"(aa?)[1,1]", true}, {"(aa?)*", false}, {"(aa?)[2,2]", false},
      {"(aa?)?", false},    {"(aa?)!", false}, {"(a+b)*", true},
  };
  for (const auto& c : cases) {
    RegExp_Checker ck;
    ck.m_bExplain = 1;
    Tree_Node* root = ck.ParseWithFirstFollowLast(c.expr);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(ck.CheckIterDeterm(root, 1), c.bPasses) << c.expr;
    if (!c.bPasses) {
      EXPECT_EQ(Print(ck, ck.m_pIterConflictNode), "aa?") << c.expr;
    }
  }
}

// The deepest trees the parser accepts get a verdict; a long explanation is cut at its bound.
TEST(DetermFollowLast, DeepestTrees) {
  // A chain of iterations with no union or concatenation to mark: each star and '!' is checked
  // once, not once for every iteration above it.
  std::string iterations = "a";
  while (iterations.size() + 2 <= 149999) iterations += "*!";
  std::vector<Deep_Case> cases = DeepestShapes();
  cases.push_back({iterations, true});
  for (const Deep_Case& c : cases) {
    RegExp_Checker ck;
    ck.m_bExplain = 1;
    Tree_Node* root = ck.ParseWithFirstFollowLast(c.expr.c_str());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(ck.CheckDetermFollowLast(root, 1), c.bDeterm) << c.expr.substr(0, 20);
    if (!c.bDeterm) {
      ASSERT_NE(ck.m_pszReason, nullptr);
      EXPECT_LT(std::strlen(ck.m_pszReason), std::size_t(kMaxExpressionBuffer));
    }
  }
  // a*...*a: the explanation names a*...* (149998 characters) twice and is cut at the bound.
  RegExp_Checker ck;
  EXPECT_FALSE(Diagnose(ck, ("a" + std::string(149997, '*') + "a").c_str()));
  EXPECT_EQ(std::strlen(ck.m_pszReason), std::size_t(kMaxExpressionBuffer - 1));
}

// Random expressions: the test agrees with the test with counters on the verdict (both decide by
// the same sets), and every conflict can be named, printed and explained.
const char* const kPostfix[] = {"*",     "?",     "!",     "[0,]",  "[1,]",  "[2,2]", "[1,3]",
                                "[0,1]", "[2,0]", "[3,2]", "[1,1]", "[0,2]", "[2,3]", "[3,3]"};
const Random_Shape kShape = {"abcab~#", 7, 3, 5, kPostfix, 14};

TEST(DetermFollowLast, RandomExpressionsAgreeWithTheTestWithCounters) {
  RegExp_Checker diagnosis;
  RegExp_Checker counting;
  diagnosis.m_bExplain = 1;
  unsigned seed = 5;
  int nConflicts = 0;
  const int nExpressions = 4000;
  for (int i = 0; i < nExpressions; ++i) {
    std::string expr = RandomExpr(seed, 5, kShape);
    Tree_Node* root = diagnosis.ParseWithFirstFollowLast(expr.c_str());
    ASSERT_NE(root, nullptr) << expr;
    bool bDiagnosis = diagnosis.CheckDetermFollowLast(root, 1);
    Tree_Node* countingRoot = counting.ParseExpression(expr.c_str(), 0);
    double dFlex;
    ASSERT_EQ(bDiagnosis, counting.CheckDetermCounting(countingRoot, 0, 1.0, &dFlex, 0, 1)) << expr;
    if (!bDiagnosis) {
      ++nConflicts;
      Tree_Node* node = ReportedNode(diagnosis);
      ASSERT_NE(node, nullptr) << expr;
      EXPECT_TRUE(node->pInfo->cSymbol == '+' || node->pInfo->cSymbol == '@') << expr;
      EXPECT_EQ(diagnosis.SubtreeHasPosition(node, diagnosis.m_nConflictPos1), 1) << expr;
      EXPECT_EQ(diagnosis.m_pDiag->nRightNode, node->pRight->pInfo->nNodeNum) << expr;
      ASSERT_NE(diagnosis.m_pszReason, nullptr) << expr;
      EXPECT_NE(diagnosis.m_pszReason[0], '\0') << expr;
      if (diagnosis.m_pIterConflictNode != nullptr) {
        char c = diagnosis.m_pConflictNode->pInfo->cSymbol;
        EXPECT_TRUE(c == '*' || c == '!' || c == '[') << expr;
      }
    }
    for (RegExp_Checker* ck : {&diagnosis, &counting}) {
      ck->ReleaseParse();
      ck->m_pConflictNode = ck->m_pIterConflictNode = nullptr;
    }
  }
  EXPECT_GT(nConflicts, nExpressions / 10);
  EXPECT_LT(nConflicts, nExpressions * 9 / 10);
}

}  // namespace
