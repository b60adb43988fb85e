// The transition-table test beside the live tests (the FollowLast test and the test with counters)
// and beside the truth (Determ_Oracle.h) on random expressions with and without counters, '?',
// '!', '~' and '#'.
//
// The table test is exact for symbols, '~', '+', concatenation and '*'; elsewhere it answers by
// its own rule: '?' contributes no positions to its parent, a counter with upper bound 0 none at
// all, every other counter and '!' wrap their body around like a star, and '#' is not looked
// through. A model of that rule, a syntactic Glushkov construction over sets, stands beside it:
// the table test must give the model's answer, except that it also refuses a transition entered
// twice, which only a counter or '!' can bring (the star normal form rules it out for stars).
//
// The light test runs a few thousand expressions and checks those rules; the disabled one runs
// 120000 and prints the agreement rates and every class of disagreement with its smallest
// example (run with --gtest_also_run_disabled_tests).
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "checker/RegExp_Checker.h"
#include "tests/checker/Checker_Test_Util.h"
#include "tests/checker/Determ_Oracle.h"
#include "tests/checker/Determ_Test_Util.h"

using namespace determ_test;

namespace {

// The table test's rule over sets: First and Last as the table test builds them, Follow pairs
// collected as sets (a pair entered twice counts once).
struct ModelSets {
  std::set<int> first, last;
};

ModelSets Model(Tree_Node* node, std::map<int, std::set<int>>& follow,
                std::map<int, char>& symbol) {
  Node_Info* info = node->pInfo;
  ModelSets r;
  if (!info->bIsOp) {
    if (info->nPos > 0) {
      r.first = r.last = {info->nPos};
      symbol[info->nPos] = info->cSymbol;
    }
    return r;
  }
  if (info->cSymbol == '[' && info->dMax >= 0 && info->dMax < 0.01) return r;
  ModelSets l = Model(node->pLeft, follow, symbol);
  switch (info->cSymbol) {
    case '+':
    case '@': {
      ModelSets rr = Model(node->pRight, follow, symbol);
      bool bUnion = info->cSymbol == '+';
      r.first = l.first;
      if (bUnion || node->pLeft->pInfo->bNullable) r.first.insert(rr.first.begin(), rr.first.end());
      r.last = rr.last;
      if (bUnion || node->pRight->pInfo->bNullable) r.last.insert(l.last.begin(), l.last.end());
      if (!bUnion)
        for (int x : l.last) follow[x].insert(rr.first.begin(), rr.first.end());
      return r;
    }
    case '?':
      return r;
    default:  // '*', '!', counters
      for (int x : l.last) follow[x].insert(l.first.begin(), l.first.end());
      return l;
  }
}

bool SymbolsDistinct(const std::set<int>& positions, std::map<int, char>& symbol) {
  std::set<char> seen;
  for (int p : positions)
    if (!seen.insert(symbol[p]).second) return false;
  return true;
}

bool ModelVerdict(Tree_Node* root) {
  std::map<int, std::set<int>> follow;
  std::map<int, char> symbol;
  ModelSets sets = Model(root, follow, symbol);
  bool bDeterm = SymbolsDistinct(sets.first, symbol);
  for (auto& entry : follow) bDeterm = bDeterm && SymbolsDistinct(entry.second, symbol);
  return bDeterm;
}

bool HasAny(const std::string& expr, const char* chars) {
  return expr.find_first_of(chars) != std::string::npos;
}

// Random expressions in three families: stars and unions only; with '?', '!' and '#'; with
// counters too. Small alphabets make clashes frequent.
const char* const kStar[] = {"*"};
const char* const kNoCounters[] = {"*", "?", "!"};
const char* const kCounters[] = {"*",     "?",     "!",     "[0,]",  "[1,]",
                                 "[2,]",  "[1,1]", "[2,2]", "[1,3]", "[0,1]",
                                 "[2,3]", "[0,2]", "[2,0]", "[0,0]", "[3,2]"};
const Random_Shape kShapes[] = {
    {"abcab~", 6, 3, 5, kStar, 1},
    {"abcab~#", 7, 3, 5, kNoCounters, 3},
    {"abcab~#", 7, 3, 5, kCounters, 15},
};

struct Verdicts {
  bool bTable, bFollowLast, bCounting, bModel;
  int nTruth;           // 1, 0, -1 unknown
  std::string printed;  // the expression as the checker prints it
};

struct Comparison {
  RegExp_Checker table, followLast, counting;
  determ_oracle::Oracle oracle;

  Verdicts Run(const std::string& expr) {
    Verdicts v{};
    v.bTable = table.ParseAndCheckGlushkov(expr.c_str());
    table.ReleaseParse();
    table.FreeLetterArrays();

    Tree_Node* root = followLast.ParseWithFirstFollowLast(expr.c_str());
    EXPECT_NE(root, nullptr) << expr;
    v.bFollowLast = root != nullptr && followLast.CheckDetermFollowLast(root, 1);
    followLast.ReleaseParse();

    root = counting.ParseExpression(expr.c_str(), 0);
    EXPECT_NE(root, nullptr) << expr;
    double dFlex;
    v.bCounting = root != nullptr && counting.CheckDetermCounting(root, 0, 1.0, &dFlex, 0, 1);
    v.bModel = root != nullptr && ModelVerdict(root);
    v.nTruth = root != nullptr ? oracle.Decide(root) : -1;
    v.printed = Take(counting.ExprToString(root));
    counting.ReleaseParse();
    return v;
  }
};

// The rules every verdict of the table test keeps; returns false (with a failure) otherwise.
bool KeepsItsRule(const std::string& expr, const Verdicts& v, int nShape) {
  // Where the model finds a clash, so does the table test.
  if (!v.bModel) {
    EXPECT_FALSE(v.bTable) << expr;
  }
  // A pair entered twice needs a counter or '!'.
  if (v.bModel && !v.bTable) {
    EXPECT_TRUE(HasAny(expr, "[!")) << expr;
  }
  // Stars and unions only: exact.
  if (nShape == 0) {
    EXPECT_EQ(v.bTable ? 1 : 0, v.nTruth) << expr;
  }
  return !::testing::Test::HasFailure();
}

TEST(DetermTableCompare, KeepsItsRuleAndIsExactOnStarsAndUnions) {
  Comparison cmp;
  unsigned seed = 99;
  for (int nShape = 0; nShape < 3; ++nShape)
    for (int i = 0; i < 1500; ++i) {
      std::string expr = RandomExpr(seed, 5, kShapes[nShape]);
      ASSERT_TRUE(KeepsItsRule(expr, cmp.Run(expr), nShape));
    }
}

// The experiment: agreement rates and the classes of disagreement, each with its smallest
// example and the truth for it.
TEST(DetermTableCompare, DISABLED_ReportOnManyRandomExpressions) {
  Comparison cmp;
  unsigned seed = 2027;
  const int kPerShape[] = {30000, 40000, 50000};
  const char* const kShapeNames[] = {"stars and unions", "with ?, ! and #", "with counters"};
  int nTotal = 0, nAgreeFollowLast = 0, nAgreeCounting = 0, nUnknown = 0;
  int nTableRight = 0, nFollowLastRight = 0, nCountingRight = 0, nKnown = 0;
  std::map<std::string, std::pair<int, std::string>> classes;  // count, smallest example
  for (int nShape = 0; nShape < 3; ++nShape) {
    int nShapeAgree[2] = {0, 0};
    for (int i = 0; i < kPerShape[nShape]; ++i) {
      std::string expr = RandomExpr(seed, 5, kShapes[nShape]);
      Verdicts v = cmp.Run(expr);
      ASSERT_TRUE(KeepsItsRule(expr, v, nShape));
      ++nTotal;
      nAgreeFollowLast += v.bTable == v.bFollowLast;
      nAgreeCounting += v.bTable == v.bCounting;
      nShapeAgree[0] += v.bTable == v.bFollowLast;
      nShapeAgree[1] += v.bTable == v.bCounting;
      if (v.nTruth < 0) {
        ++nUnknown;
      } else {
        ++nKnown;
        nTableRight += v.bTable == (v.nTruth == 1);
        nFollowLastRight += v.bFollowLast == (v.nTruth == 1);
        nCountingRight += v.bCounting == (v.nTruth == 1);
      }
      if (v.bTable == v.bFollowLast && v.bTable == v.bCounting) continue;
      // The class: the three verdicts, the truth, and why the table test answers as it does.
      std::string cause;
      if (v.bModel && !v.bTable)
        cause = "a pair entered twice (counter or '!' wraps again)";
      else if (((v.nTruth == 1) == v.bTable || v.nTruth < 0) && HasAny(expr, "#"))
        cause = "the clash lies where no word passes ('#'): the table test is right";
      else if ((v.nTruth == 1) == v.bTable || v.nTruth < 0)
        cause = "the table test is right";
      else if (HasAny(expr, "?") && v.bTable)
        cause = "'?' contributes no positions";
      else if (HasAny(expr, "[!") && !v.bTable)
        cause = "a counter or '!' wraps like a star";
      else if (HasAny(expr, "#"))
        cause = "'#' is not looked through";
      else
        cause = "UNEXPLAINED";
      char key[256];
      std::snprintf(key, sizeof key, "table %c  FollowLast %c  counting %c  truth %s: %s",
                    v.bTable ? 'T' : 'F', v.bFollowLast ? 'T' : 'F', v.bCounting ? 'T' : 'F',
                    v.nTruth < 0 ? "?" : (v.nTruth ? "T" : "F"), cause.c_str());
      auto& entry = classes[key];
      ++entry.first;
      if (entry.second.empty() || v.printed.size() < entry.second.size()) entry.second = v.printed;
    }
    std::printf("%-18s %6d expressions: agrees with FollowLast %.2f%%, with counting %.2f%%\n",
                kShapeNames[nShape], kPerShape[nShape], 100.0 * nShapeAgree[0] / kPerShape[nShape],
                100.0 * nShapeAgree[1] / kPerShape[nShape]);
  }
  std::printf(
      "all %d: agrees with FollowLast %.2f%%, with counting %.2f%%; truth known for %d "
      "(unknown %d): table right %.2f%%, FollowLast %.2f%%, counting %.2f%%\n",
      nTotal, 100.0 * nAgreeFollowLast / nTotal, 100.0 * nAgreeCounting / nTotal, nKnown, nUnknown,
      100.0 * nTableRight / nKnown, 100.0 * nFollowLastRight / nKnown,
      100.0 * nCountingRight / nKnown);
  for (auto& entry : classes)
    std::printf("%6d  %s\n        e.g. %s\n", entry.second.first, entry.first.c_str(),
                entry.second.second.c_str());
  for (auto& entry : classes) EXPECT_EQ(entry.first.find("UNEXPLAINED"), std::string::npos);
}

}  // namespace
