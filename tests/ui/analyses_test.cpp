// The main dialog's two analyses that no control reaches: the older tree diagnosis DiagnoseTree
// and the sub-expression language experiment RunCounterExampleTest, called on a dialog object
// that is never shown.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "checker/RegExp_Checker.h"
#include "platform/Platform.h"
#include "tests/checker/Determ_Test_Util.h"
#include "ui/ZelkoraDlg.h"

namespace {

using Record = std::array<int, 4>;
const Record kUntouched = {7, 7, 7, 7};

class AnalysesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { AfxEnsureWindowSystem(); }

  void SetUp() override {
    m_checker.m_bExplain = 1;
    m_record = kUntouched;
    m_dlg.m_pConflictRec = m_record.data();
  }
  void TearDown() override {
    Reset(m_checker);
    m_dlg.m_pConflictRec = nullptr;
    m_dlg.m_pStarChecker = nullptr;
  }

  static void Reset(RegExp_Checker& ck) {
    ck.ReleaseParse();
    ck.FreeLetterArrays();
  }

  // Parses with every node's sets and runs the diagnosis on the whole tree.
  bool Diagnose(const std::string& expr) {
    Reset(m_checker);
    m_record = kUntouched;
    Tree_Node* root = m_checker.ParseAndComputeSets(expr.c_str());
    EXPECT_NE(root, nullptr) << expr.substr(0, 40);
    return m_dlg.DiagnoseTree(root, &m_checker);
  }

  // Runs the experiment; returns what it printed.
  std::string Experiment(const std::string& expr) {
    testing::internal::CaptureStdout();
    m_dlg.RunCounterExampleTest(expr.c_str());
    return testing::internal::GetCapturedStdout();
  }

  CMyZelkoraDlg m_dlg;
  RegExp_Checker m_checker;
  Record m_record;
};

// ---------------------------------------------------------------------------------------------
// DiagnoseTree

struct Diagnosis_Case {
  const char* expr;
  bool bPasses;
  Record record;       // left, right, kind 1, kind 2; kUntouched when no conflict is found
  const char* reason;  // the explanation left in the checker; null when none is written
};

TEST_F(AnalysesTest, DiagnoseTreeFindsTheFirstConflictBottomUpAndExplainsIt) {
  const Diagnosis_Case cases[] = {
      {"a+a",
       false,
       {0, 1, 0, 0},
       " { a } and { a } have common first Set Elem!!\r\n the first set of { a } :\r\n a \r\n"
       " the first set of { a }:\r\n a \r\n"},
      {"ab+b", true, kUntouched, nullptr},
      // Concatenation: FollowLast of the left operand against First of the right one first.
      {"a*a",
       false,
       {1, 2, 1, 0},
       " The FollowLast Set of { a* } and the First of { a } have common Elem!!\r\n the FollowLast "
       "set of { a* } : \r\n a* \r\n the First set of { a }:\r\n a \r\n"},
      // Then, with a left operand that accepts the empty word, the two First sets.
      {"(a+~)a",
       false,
       {2, 3, 0, 0},
       " { a+~ } and { a } have common first Set Elem!!\r\n the first set of { a+~ } :\r\n a+~ \r\n"
       " the first set of { a }:\r\n a \r\n"},
      {"(a+~)b", true, kUntouched, nullptr},
      // A star whose text fails the Glushkov transition-table test: after the second a, the
      // first may come again.
      {"(aa*)*", false, {4, -1, -1, -1}, " (aa*)* is not deterministic expression!\r\n"},
      {"(a*b*)*", true, kUntouched, nullptr},
      {"((a+b)*)*", true, kUntouched, nullptr},
      // The lowest conflict wins: the union below the star is found before the star.
      {"(a+a)*", false, {0, 1, 0, 0}, nullptr},
      // Nothing is looked at below '?', '!' and counters; these are not deterministic.
      {"(a+a)?", true, kUntouched, nullptr},
      {"(a+a)!", true, kUntouched, nullptr},
      {"(a+a)[2,3]", true, kUntouched, nullptr},
      // The table test lets '!' and counters wrap around like a star, so a star over them enters
      // the same transition twice: deterministic, but not found so.
      {"(c!)*", false, {2, -1, -1, -1}, nullptr},
      {"(a[2,3])*", false, {2, -1, -1, -1}, nullptr},
  };
  for (const Diagnosis_Case& c : cases) {
    SCOPED_TRACE(c.expr);
    EXPECT_EQ(Diagnose(c.expr), c.bPasses);
    EXPECT_EQ(m_record, c.record);
    if (c.reason != nullptr) {
      ASSERT_NE(m_checker.m_pszReason, nullptr);
      EXPECT_STREQ(m_checker.m_pszReason, c.reason);
    }
  }
}

TEST_F(AnalysesTest, DiagnoseTreeRunsWithOrWithoutTheCallersStarCheckerAndRecord) {
  // The star checker the caller supplies is handed back empty after each star.
  RegExp_Checker star;
  m_dlg.m_pStarChecker = &star;
  EXPECT_FALSE(Diagnose("(aa*)*"));
  EXPECT_EQ(star.m_pRoot, nullptr);
  EXPECT_TRUE(Diagnose("(ab)*c"));
  EXPECT_EQ(star.m_pRoot, nullptr);
  m_dlg.m_pStarChecker = nullptr;
  EXPECT_FALSE(Diagnose("(aa*)*"));
  EXPECT_EQ(m_record, (Record{4, -1, -1, -1}));

  // Without a record the verdict stays the same and nothing is written.
  m_dlg.m_pConflictRec = nullptr;
  EXPECT_FALSE(Diagnose("a+a"));
  EXPECT_TRUE(Diagnose("a+b"));
  EXPECT_EQ(m_record, kUntouched);
}

// On expressions of symbols, union, concatenation and star DiagnoseTree is exact: it agrees with
// the report's verdict (the determinism test with counters, which agrees with the Glushkov
// automaton on such expressions).
TEST_F(AnalysesTest, DiagnoseTreeAgreesWithTheReportOnRandomExpressions) {
  const char* const kStar[] = {"*"};
  const determ_test::Random_Shape shape{"abc", 3, 3, 4, kStar, 1};
  RegExp_Checker report;
  RegExp_Checker star;
  m_dlg.m_pStarChecker = &star;
  unsigned seed = 12345;
  int nDeterm = 0;
  const int nExpressions = 20000;
  for (int i = 0; i < nExpressions; ++i) {
    const std::string expr = determ_test::RandomExpr(seed, 1 + i % 7, shape);
    const bool bDiagnosis = Diagnose(expr);
    Tree_Node* root = report.ParseExpression(expr.c_str(), 0);
    ASSERT_NE(root, nullptr) << expr;
    double dReturn = -1.0;
    const bool bReport = report.CheckDetermCounting(root, 0, 1.0, &dReturn, 0, 1);
    ASSERT_EQ(bDiagnosis, bReport) << expr;
    nDeterm += bReport;
    Reset(report);
  }
  EXPECT_GT(nDeterm, nExpressions / 10);
  EXPECT_LT(nDeterm, nExpressions * 9 / 10);
}

TEST_F(AnalysesTest, DiagnoseTreeSurvivesTheDeepestTrees) {
  RegExp_Checker star;
  m_dlg.m_pStarChecker = &star;
  struct Deep_Diagnosis {
    std::string expr;
    bool bPasses;
  };
  const Deep_Diagnosis cases[] = {
      // The star chain is printed ((a*)*)*...: from about 50000 stars on, too long to re-parse;
      // a star over a star takes the inner star's answer instead.
      {"a" + std::string(149998, '*'), true},
      {std::string(149999, 'a'), true},
      {"a" + std::string(149997, '*') + "a", false},
      // '?' builds nothing in the table test: the last a is not seen to follow itself.
      {"(" + std::string(74997, 'a') + "?)*", true},
      {std::string(74999, '(') + "a" + std::string(74999, ')'), true},
  };
  for (const Deep_Diagnosis& c : cases) {
    SCOPED_TRACE(c.expr.substr(0, 12));
    EXPECT_EQ(Diagnose(c.expr), c.bPasses);
  }
}

// ---------------------------------------------------------------------------------------------
// The sub-expression experiment

struct Experiment_Case {
  const char* expr;
  const char* printed;  // standard output, exactly
  int nState;           // m_nSubexprLangState afterwards
};

TEST_F(AnalysesTest, ExperimentPrintsItsLinesExactly) {
  const Experiment_Case cases[] = {
      {"ab", "", 0},
      // The expression is not deterministic, its language is.
      {"a+a", "", 0},
      {"(a+b)*a(a+b)", "The counterExample!", 1},
      // A starred sub-expression whose language is not deterministic, inside an expression whose
      // language is not either.
      {"((a+b)*a(a+b))*c", "heThe counterExample!", 1},
      // A deterministic language over an operand whose language is not.
      {"(a+b)*a(a+b)+(a+b)*", "", 2},
      // A text that does not parse: only the parser's line.
      {"a b", "Error Expression!\n", 0},
      // Too large for the tester: said so, not taken for a language that is not deterministic.
      {"a[1,99999]",
       "The expression is too large to test its language: written without counters it would be "
       "longer than 149999 characters.\n",
       0},
  };
  for (const Experiment_Case& c : cases) {
    SCOPED_TRACE(c.expr);
    m_dlg.m_nSubexprLangState = 5;
    EXPECT_EQ(Experiment(c.expr), c.printed);
    EXPECT_EQ(m_dlg.m_nSubexprLangState, c.nState);
  }
}

TEST_F(AnalysesTest, EveryDeterministicSubexpressionLeavesTheStateAtZero) {
  Tree_Node* root = m_checker.ParseExpression("(ab)*c+d?", 0);
  ASSERT_NE(root, nullptr);
  m_dlg.m_nSubexprLangState = 0;
  testing::internal::CaptureStdout();
  EXPECT_EQ(m_dlg.TestSubexpressionLanguages(root), 1);
  EXPECT_EQ(m_dlg.TestSubexpressionLanguages(nullptr), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(m_dlg.m_nSubexprLangState, 0);
}

TEST_F(AnalysesTest, ExperimentSurvivesTheDeepestStarChainAndNesting) {
  // A star over a star denotes the same language: only a and a* are tested.
  EXPECT_EQ(Experiment("a" + std::string(149998, '*')), "");
  EXPECT_EQ(Experiment(std::string(74999, '(') + "a" + std::string(74999, ')')), "");
  // The whole language is not deterministic; each star's is. 40000 stars print as ((a+b)*)*...,
  // 120003 characters, which the tester still takes.
  EXPECT_EQ(Experiment("(a+b)" + std::string(40000, '*') + "a(a+b)"), "The counterExample!");
}

}  // namespace
