// The further tests without counting (CheckDetermSimple, CheckDetermNoCounting, the four modes of
// CheckDetermStarMode, CheckDetermLetterMatrix) beside the live tests (the FollowLast test and the
// test with counters) and beside the truth (Determ_Oracle.h) on random expressions with and
// without counters, '?', '!', '~' and '#'.
//
// Each test answers by its own rule, exactly only on some expressions (the header comment of its
// file says which). The light test checks those promises on a few thousand expressions; the
// disabled one runs 120000 and prints, per test, the agreement rates and every class of
// disagreement with its smallest example and the truth for it (run with
// --gtest_also_run_disabled_tests).
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "checker/RegExp_Checker.h"
#include "tests/checker/Checker_Test_Util.h"
#include "tests/checker/Determ_Oracle.h"
#include "tests/checker/Determ_Test_Util.h"

using namespace determ_test;

namespace {

bool HasAny(const std::string& expr, const char* chars) {
  return expr.find_first_of(chars) != std::string::npos;
}

// Random expressions in three families: stars and unions only; with '?', '!' and '#'; with
// counters too. Small alphabets make clashes frequent.
const char* const kStarOnly[] = {"*"};
const char* const kNoCounters[] = {"*", "?", "!"};
const char* const kCounters[] = {"*",     "?",     "!",     "[0,]",  "[1,]",
                                 "[2,]",  "[1,1]", "[2,2]", "[1,3]", "[0,1]",
                                 "[2,3]", "[0,2]", "[2,0]", "[0,0]", "[3,2]"};
const Random_Shape kShapes[] = {
    {"abcab~", 6, 3, 5, kStarOnly, 1},
    {"abcab~#", 7, 3, 5, kNoCounters, 3},
    {"abcab~#", 7, 3, 5, kCounters, 15},
};

// The tests compared, in order.
enum { kSimple, kNoCounting, kMode0, kMode1, kMode2, kMode3, kLetterMatrix, kTests };
const char* const kTestNames[kTests] = {"Simple",     "NoCounting", "StarMode 0",  "StarMode 1",
                                        "StarMode 2", "StarMode 3", "LetterMatrix"};

struct Verdicts {
  bool bTest[kTests];
  bool bFollowLast, bCounting;
  int nTruth;           // 1, 0, -1 unknown
  std::string printed;  // the expression as the checker prints it
};

struct Comparison {
  RegExp_Checker ck, counting;
  determ_oracle::Oracle oracle;

  // Parses with ParseWithFirstFollowLast, runs one test and hands the parse back.
  template <typename Test>
  bool OnFirstFollowLast(const std::string& expr, Test test) {
    Tree_Node* root = ck.ParseWithFirstFollowLast(expr.c_str());
    EXPECT_NE(root, nullptr) << expr;
    bool bDeterm = root != nullptr && test(root);
    ck.ReleaseParse();
    return bDeterm;
  }

  Verdicts Run(const std::string& expr) {
    Verdicts v{};
    v.bFollowLast =
        OnFirstFollowLast(expr, [&](Tree_Node* r) { return ck.CheckDetermFollowLast(r, 0); });
    v.bTest[kSimple] =
        OnFirstFollowLast(expr, [&](Tree_Node* r) { return ck.CheckDetermSimple(r); });
    v.bTest[kNoCounting] =
        OnFirstFollowLast(expr, [&](Tree_Node* r) { return ck.CheckDetermNoCounting(r); });
    for (int mode = 0; mode < 4; ++mode)
      v.bTest[kMode0 + mode] =
          OnFirstFollowLast(expr, [&](Tree_Node* r) { return ck.CheckDetermStarMode(r, mode); });
    ck.ParseWithFirstLast(expr.c_str());
    EXPECT_NE(ck.m_pRoot, nullptr) << expr;
    v.bTest[kLetterMatrix] = ck.m_pRoot != nullptr && ck.CheckDetermLetterMatrix(ck.m_pRoot);
    ck.ReleaseParse();
    ck.FreeLetterArrays();

    Tree_Node* root = counting.ParseExpression(expr.c_str(), 0);
    EXPECT_NE(root, nullptr) << expr;
    double dFlex;
    v.bCounting = root != nullptr && counting.CheckDetermCounting(root, 0, 1.0, &dFlex, 0, 1);
    v.nTruth = root != nullptr ? oracle.Decide(root) : -1;
    v.printed = Take(counting.ExprToString(root));
    counting.ReleaseParse();
    return v;
  }
};

// Why a test's verdict differs from the truth, by what its rule leaves out; "" when the rule
// does not explain it.
std::string Cause(int nTest, bool bTest, const std::string& expr) {
  bool bStar = HasAny(expr, "*");
  bool bUnseen = HasAny(expr, "?![");  // nothing (or only the parse's sets) below these
  switch (nTest) {
    case kSimple:
    case kMode0:
      if (!bTest && bStar) return "a star's body whose end is followed by its own start";
      if (bTest && bUnseen) return "nothing below '?', '!' or a counter is compared";
      break;
    case kNoCounting:
    case kMode1:
      if (!bTest && bStar) return "a star over a body that is not iteration-safe";
      if (bTest && bUnseen) return "nothing below '?', '!' or a counter is compared";
      break;
    case kMode2:
      if (bTest && bUnseen) return "nothing below '?', '!' or a counter is compared";
      if (!bTest && bStar && bUnseen) return "a star over the parse's sets of '?', '!', a counter";
      break;
    case kMode3:
      if (!bTest && bStar && HasAny(expr, "[!"))
        return "the table test: a counter or '!' wraps again";
      if (bTest && bUnseen) return "nothing below '?', '!' or a counter; '?' without positions";
      break;
    case kLetterMatrix:
      if (bTest && HasAny(expr, "*?![")) return "nothing below '*', '?', '!' is examined";
      if (!bTest && HasAny(expr, "[")) return "a counter's wrap-around against earlier pairs";
      break;
  }
  // '#' and a counter [2,0] (no word at all): parts no word passes through still clash.
  if (!bTest && (HasAny(expr, "#") || expr.find("[2,0]") != std::string::npos))
    return "a clash where no word passes ('#', [2,0]) counts";
  return "";
}

// The promises every verdict keeps: where a test's rule is exact, it gives the truth.
void KeepsItsRules(const std::string& expr, const Verdicts& v) {
  if (v.nTruth < 0) return;
  for (int t = 0; t < kTests; ++t) {
    bool bRight = v.bTest[t] == (v.nTruth == 1);
    if (!bRight) {
      EXPECT_NE(Cause(t, v.bTest[t], expr), "") << kTestNames[t] << ": " << expr;
    }
  }
}

TEST(DetermNoCountingCompare, KeepsTheirRules) {
  Comparison cmp;
  unsigned seed = 31;
  for (const Random_Shape& shape : kShapes)
    for (int i = 0; i < 1200; ++i) {
      std::string expr = RandomExpr(seed, 5, shape);
      KeepsItsRules(expr, cmp.Run(expr));
      ASSERT_FALSE(::testing::Test::HasFailure());
    }
}

// The experiment: agreement rates and the classes of disagreement, each with its smallest
// example and the truth for it.
TEST(DetermNoCountingCompare, DISABLED_ReportOnManyRandomExpressions) {
  Comparison cmp;
  unsigned seed = 2029;
  const int kPerShape[] = {30000, 40000, 50000};
  int nTotal = 0, nKnown = 0;
  int nAgreeFollowLast[kTests] = {}, nAgreeCounting[kTests] = {}, nRight[kTests] = {};
  int nFollowLastRight = 0, nCountingRight = 0;
  std::map<std::string, std::pair<int, std::string>> classes;  // count, smallest example
  for (int nShape = 0; nShape < 3; ++nShape) {
    for (int i = 0; i < kPerShape[nShape]; ++i) {
      std::string expr = RandomExpr(seed, 5, kShapes[nShape]);
      Verdicts v = cmp.Run(expr);
      KeepsItsRules(expr, v);
      ++nTotal;
      nKnown += v.nTruth >= 0;
      nFollowLastRight += v.nTruth >= 0 && v.bFollowLast == (v.nTruth == 1);
      nCountingRight += v.nTruth >= 0 && v.bCounting == (v.nTruth == 1);
      for (int t = 0; t < kTests; ++t) {
        bool bTest = v.bTest[t];
        nAgreeFollowLast[t] += bTest == v.bFollowLast;
        nAgreeCounting[t] += bTest == v.bCounting;
        if (v.nTruth >= 0) nRight[t] += bTest == (v.nTruth == 1);
        if (bTest == v.bFollowLast && bTest == v.bCounting) continue;
        std::string cause =
            v.nTruth >= 0 && bTest == (v.nTruth == 1) ? "the test is right" : Cause(t, bTest, expr);
        if (cause.empty()) cause = "UNEXPLAINED";
        char key[320];
        std::snprintf(key, sizeof key, "%-12s %c  FollowLast %c  counting %c  truth %s: %s",
                      kTestNames[t], bTest ? 'T' : 'F', v.bFollowLast ? 'T' : 'F',
                      v.bCounting ? 'T' : 'F', v.nTruth < 0 ? "?" : (v.nTruth ? "T" : "F"),
                      cause.c_str());
        auto& entry = classes[key];
        ++entry.first;
        if (entry.second.empty() || v.printed.size() < entry.second.size())
          entry.second = v.printed;
      }
    }
  }
  std::printf("%d expressions, truth known for %d: FollowLast right %.2f%%, counting %.2f%%\n",
              nTotal, nKnown, 100.0 * nFollowLastRight / nKnown, 100.0 * nCountingRight / nKnown);
  for (int t = 0; t < kTests; ++t)
    std::printf("%-12s agrees with FollowLast %.2f%%, with counting %.2f%%, right %.2f%%\n",
                kTestNames[t], 100.0 * nAgreeFollowLast[t] / nTotal,
                100.0 * nAgreeCounting[t] / nTotal, 100.0 * nRight[t] / nKnown);
  for (auto& entry : classes)
    std::printf("%6d  %s\n        e.g. %s\n", entry.second.first, entry.first.c_str(),
                entry.second.second.c_str());
  for (auto& entry : classes) EXPECT_EQ(entry.first.find("UNEXPLAINED"), std::string::npos);
}

}  // namespace
