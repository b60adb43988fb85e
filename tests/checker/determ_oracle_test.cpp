// The live determinism tests beside the truth (Determ_Oracle.h) on random expressions with
// counters, '!', '?', '*', '~' and '#': the test with counters (behind "Check Determinism", on the
// trees of the report and of the batch), the single-pass test of the batch and the FollowLast test
// behind "Diagnosis".
//
// Every test refuses every expression that is not deterministic. Where no part of the expression
// is one that no word passes through ('#', or a counter [m,0] with m >= 1), every test also
// accepts every deterministic expression; a part no word passes through is compared like any
// other, so there a test may refuse a deterministic expression.
//
// Half of the expressions put a counter that cannot repeat by its bounds over a union with an
// alternative of unbounded length ((b!+a)[2,2]a: bb is one copy or two, so the next a may be the
// second copy or the last a), where the flex value of the union decides.
#include "tests/checker/Determ_Oracle.h"

#include <gtest/gtest.h>

#include <string>

#include "checker/RegExp_Checker.h"
#include "tests/checker/Checker_Test_Util.h"
#include "tests/checker/Determ_Test_Util.h"

using namespace determ_test;

namespace {

const char* const kPostfix[] = {"*",     "?",     "!",     "[0,]",  "[1,]",
                                "[2,]",  "[1,1]", "[2,2]", "[3,3]", "[1,2]",
                                "[2,3]", "[0,2]", "[3,2]", "[2,0]", "[0,0]"};
const Random_Shape kShape = {"abab~#", 6, 3, 5, kPostfix, 15};

// A random part; two times in three a counter over a union with an alternative of unbounded
// length.
std::string RandomPart(unsigned& seed, int depth) {
  seed = seed * 1103515245u + 12345u;
  unsigned choice = (seed >> 16) % 30;
  if (choice < 10) return "(" + RandomExpr(seed, depth + 1, kShape) + ")";
  static const char* const kUnbounded[] = {"!", "[1,]", "[2,]"};
  static const char* const kBounded[] = {"[1,1]", "[2,2]", "[3,3]", "[2,3]", "[3,2]"};
  std::string alternative =
      "(" + RandomExpr(seed, depth - 1, kShape) + ")" + kUnbounded[choice % 3];
  return "((" + alternative + "+(" + RandomExpr(seed, depth - 1, kShape) + "))" +
         kBounded[choice % 5] + ")";
}

// A '#' or a counter [m,0] with m >= 1: a part no word passes through.
bool HasDeadPart(const Tree_Node* node) {
  if (node == nullptr) return false;
  const Node_Info* info = node->pInfo;
  if (info->cSymbol == '#') return true;
  if (info->bIsOp && info->cSymbol == '[' && info->dMax >= 0.0 && info->dMax < 0.01 &&
      info->dMin >= 0.5)
    return true;
  return HasDeadPart(node->pLeft) || HasDeadPart(node->pRight);
}

void Release(RegExp_Checker& ck) {
  ReleaseParse(ck);
  ck.FreeLetterArrays();
}

TEST(DetermOracle, LiveTestsRefuseTheNondeterministicAndAcceptTheRestWithoutDeadParts) {
  RegExp_Checker report, batch, flex, diagnosis;
  unsigned seed = 7;
  int nChecked = 0, nDeterm = 0, nExact = 0;
  for (int i = 0; i < 30000 && !HasFailure(); ++i) {
    std::string expr =
        i % 2 == 0 ? RandomPart(seed, 2) + RandomPart(seed, 2) : RandomExpr(seed, 5, kShape);
    const char* text = expr.c_str();
    double dFlex;
    Tree_Node* root = report.ParseExpression(text, 0);
    ASSERT_NE(root, nullptr) << expr;
    int nTruth = determ_oracle::Oracle().Decide(root);
    bool bDeadPart = HasDeadPart(root);
    bool bVerdicts[] = {
        report.CheckDetermCounting(root, 0, 1.0, &dFlex, 0, 1),
        batch.CheckDetermCounting(batch.ParseExpression(text, 1), 0, 1.0, &dFlex, 0, 1),
        flex.ParseAndCheckFlex(text),
        diagnosis.CheckDetermFollowLast(diagnosis.ParseWithFirstFollowLast(text), 1),
    };
    for (RegExp_Checker* ck : {&report, &batch, &flex, &diagnosis}) Release(*ck);
    if (nTruth < 0) continue;
    ++nChecked;
    nDeterm += nTruth;
    nExact += !bDeadPart;
    const char* const kNames[] = {"report", "batch", "single-pass", "Diagnosis"};
    for (int t = 0; t < 4; ++t) {
      if (nTruth == 0) {
        EXPECT_FALSE(bVerdicts[t]) << kNames[t] << ": " << expr;
      } else if (!bDeadPart) {
        EXPECT_TRUE(bVerdicts[t]) << kNames[t] << ": " << expr;
      }
    }
  }
  // The draw gives both verdicts and many expressions without a dead part.
  EXPECT_GT(nChecked, 29900);
  EXPECT_GT(nDeterm, nChecked / 5);
  EXPECT_LT(nDeterm, nChecked * 4 / 5);
  EXPECT_GT(nExact, nChecked / 4);
}

}  // namespace
