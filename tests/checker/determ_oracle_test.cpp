// The determinism tests with counters beside the truth (Determ_Oracle.h): the test with counters
// (behind "Check Determinism", on the trees of the report and of the batch), the FollowLast test
// behind "Diagnosis", the single-pass test of the batch and the test that reads its context from
// the node flags (CheckDetermCountingFlags).
//
// Every test refuses every expression that is not deterministic. Where no part of the expression
// is one that no word passes through ('#', or a counter [m,0] with m >= 1), every test also
// accepts every deterministic expression; a part no word passes through is compared like any
// other, so there a test may refuse a deterministic expression.
//
// The counters include bounds out of order: e[3,2] and e[3,1] read as three copies of e, as the
// counter-free text writes them. So (aa?)[3,1] is not deterministic (the second a may be the
// optional one or the next copy's first), though its upper bound alone says it never repeats.
//
// Half of the random expressions put a counter that cannot repeat by its bounds over a union with
// an alternative of unbounded length or of a counter with room ((b!+a)[2,2]a: bb is one copy or
// two, so the next a may be the second copy or the last a), where the flex value of the union
// decides.
#include "tests/checker/Determ_Oracle.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "checker/RegExp_Checker.h"
#include "tests/checker/Checker_Test_Util.h"
#include "tests/checker/Determ_Test_Util.h"

using namespace determ_test;

namespace {

// How many random expressions without a dead part are compared: the sanitizer build runs the
// same draw, shorter.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kExactExpressions = 20000;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kExactExpressions = 20000;
#else
constexpr int kExactExpressions = 100000;
#endif
#else
constexpr int kExactExpressions = 100000;
#endif

const char* const kPostfix[] = {"*",     "?",     "!",     "[0,]",  "[1,]",  "[2,]",
                                "[1,1]", "[2,2]", "[3,3]", "[1,2]", "[2,3]", "[0,2]",
                                "[3,2]", "[3,1]", "[2,1]", "[2,0]", "[0,0]"};
const Random_Shape kShape = {"abababab~~~#", 12, 3, 5, kPostfix, 17};

// A random part; two times in three a counter over a union with an alternative of unbounded
// length, or of a counter whose upper bound is above its lower bound.
std::string RandomPart(unsigned& seed, int depth) {
  seed = seed * 1103515245u + 12345u;
  unsigned choice = (seed >> 16) % 30;
  if (choice < 10) return "(" + RandomExpr(seed, depth + 1, kShape) + ")";
  static const char* const kRoomy[] = {"!", "[1,]", "[2,]", "[2,3]", "[1,2]", "[3,4]"};
  static const char* const kBounded[] = {"[1,1]", "[2,2]", "[3,3]", "[2,3]",
                                         "[3,2]", "[2,1]", "[3,1]"};
  std::string alternative = "(" + RandomExpr(seed, depth - 1, kShape) + ")" + kRoomy[choice % 6];
  return "((" + alternative + "+(" + RandomExpr(seed, depth - 1, kShape) + "))" +
         kBounded[choice % 7] + ")";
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

// The tests compared, each on the tree its caller parses.
enum Judge { kReport, kBatch, kDiagnosis, kSinglePass, kFlags, kJudges };
const char* const kJudgeNames[kJudges] = {"report", "batch", "Diagnosis", "single-pass", "flags"};

struct Judges {
  RegExp_Checker ck[kJudges];

  // The verdict of every test on text, and the oracle's on the report's tree: 1 deterministic, 0
  // not, -1 undecided; *pbDeadPart tells whether the expression holds a part no word passes
  // through. Each checker is handed back empty.
  int Run(const char* text, bool bVerdicts[kJudges], bool* pbDeadPart) {
    double dFlex;
    RegExp_Checker& report = ck[kReport];
    Tree_Node* root = report.ParseExpression(text, 0);
    EXPECT_NE(root, nullptr) << text;
    bVerdicts[kReport] = report.CheckDetermCounting(root, 0, 1.0, &dFlex, 0, 1);
    // The test leaves the bounds and positions the oracle reads as the parser gave them.
    int nTruth = root != nullptr ? determ_oracle::Oracle().Decide(root) : -1;
    *pbDeadPart = HasDeadPart(root);
    RegExp_Checker& batch = ck[kBatch];
    bVerdicts[kBatch] =
        batch.CheckDetermCounting(batch.ParseExpression(text, 1), 0, 1.0, &dFlex, 0, 1);
    RegExp_Checker& diagnosis = ck[kDiagnosis];
    bVerdicts[kDiagnosis] =
        diagnosis.CheckDetermFollowLast(diagnosis.ParseWithFirstFollowLast(text), 1);
    bVerdicts[kSinglePass] = ck[kSinglePass].ParseAndCheckFlex(text);
    RegExp_Checker& flags = ck[kFlags];
    bVerdicts[kFlags] = flags.CheckDetermCountingFlags(flags.ParseAndComputeSets(text), 0, 1);
    for (RegExp_Checker& c : ck) c.ReleaseParse();
    return nTruth;
  }
};

// Expressions whose counters read their bounds out of order, and the rows around them. Each
// answer is the oracle's too.
struct Verdict_Case {
  const char* expr;
  bool bDeterm;
};
const Verdict_Case kOutOfOrderCases[] = {
    // bbbbbb splits as bbb.bbb or bb.bb.bb: the next a may be the third copy's or the last one.
    {"(a+b[2,3])[3,2]a", false},
    {"((a~)[1,1]+b[2,3])[3,2]a", false},
    {"(a+b[2,3])[3,3]a", false},
    // Two copies: bbbb is only bb.bb, so after it the a is the last one.
    {"(a+b[2,3])[2,2]a", true},
    {"(a+b[2,3])[2,1]a", true},
    // Three copies of aa?: the second a may be the optional one or the next copy's first.
    {"(aa?)[3,1]", false},
    {"(aa?)[3,2]", false},
    {"(aa?)[1,1]", true},
    // Over a nullable body the batch's tree reads the counter from no copy, up to the same three.
    {"((aa?)?)[3,1]", false},
    {"a[3,2]a", true},
    {"a[3,1]b", true},
    {"(a[2,3])[3,2]a", false},
    {"(a!+b)[2,1]a", false},
    // Upper bound 0: at most the empty word.
    {"a[0,0]a", true},
};

TEST(DetermOracle, CountingTestsGiveTheOraclesVerdictOnBoundsOutOfOrder) {
  Judges judges;
  for (const Verdict_Case& c : kOutOfOrderCases) {
    bool bDeadPart = false;
    bool bVerdicts[kJudges];
    EXPECT_EQ(judges.Run(c.expr, bVerdicts, &bDeadPart), c.bDeterm ? 1 : 0) << c.expr;
    for (int t = 0; t < kJudges; ++t)
      EXPECT_EQ(bVerdicts[t], c.bDeterm) << kJudgeNames[t] << ": " << c.expr;
  }
}

TEST(DetermOracle, CountingTestsRefuseTheNondeterministicAndAcceptTheRestWithoutDeadParts) {
  Judges judges;
  unsigned seed = 7;
  int nDrawn = 0, nChecked = 0, nDeterm = 0, nExact = 0, nOutOfOrder = 0;
  int nAgree[kJudges] = {};
  for (int i = 0; nExact < kExactExpressions && i < 3 * kExactExpressions && !HasFailure(); ++i) {
    ++nDrawn;
    std::string expr =
        i % 2 == 0 ? RandomPart(seed, 2) + RandomPart(seed, 2) : RandomExpr(seed, 5, kShape);
    const char* text = expr.c_str();
    bool bDeadPart = false;
    bool bVerdicts[kJudges];
    int nTruth = judges.Run(text, bVerdicts, &bDeadPart);
    if (nTruth < 0) continue;
    ++nChecked;
    nDeterm += nTruth;
    if (bDeadPart) continue;
    ++nExact;
    nOutOfOrder += expr.find("[3,2]") != std::string::npos ||
                   expr.find("[3,1]") != std::string::npos ||
                   expr.find("[2,1]") != std::string::npos;
    for (int t = 0; t < kJudges; ++t) {
      nAgree[t] += bVerdicts[t] == (nTruth == 1);
      if (nTruth == 0) {
        EXPECT_FALSE(bVerdicts[t]) << kJudgeNames[t] << ": " << expr;
      } else {
        EXPECT_TRUE(bVerdicts[t]) << kJudgeNames[t] << ": " << expr;
      }
    }
  }
  std::printf(
      "%d expressions drawn, %d decided, %d deterministic, %d without a dead part (%d of "
      "them with bounds out of order); agreement with the oracle there:",
      nDrawn, nChecked, nDeterm, nExact, nOutOfOrder);
  for (int t = 0; t < kJudges; ++t) std::printf(" %s %d", kJudgeNames[t], nAgree[t]);
  std::printf("\n");
  // The draw gives both verdicts, many expressions without a dead part, many of them with bounds
  // out of order.
  EXPECT_EQ(nExact, kExactExpressions);
  EXPECT_GT(nChecked, nDrawn * 99 / 100);
  EXPECT_GT(nDeterm, nChecked / 5);
  EXPECT_LT(nDeterm, nChecked * 4 / 5);
  EXPECT_GT(nExact, nChecked / 4);
  EXPECT_GT(nOutOfOrder, nExact / 10);
}

}  // namespace
