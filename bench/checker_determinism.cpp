// checker_determinism.cpp: time of parse + determinism test with counters (explanations on, as
// "Check Determinism" runs it) on families of expressions that grow up to the parser's limit of
// 149999 characters. For each family it prints the time at each size and the ratio to the size
// before; a linear walk shows ratios near 2 when the size doubles.
//
// Families (deterministic and not, the conflict found at the top after the whole walk where the
// shape allows it):
//   concat      aaaa...a                              deterministic, 149999 leaves side by side
//   concat-x    a*~~~...~a                            conflict (1,0) at the root
//   union       (a+~+~+...+~)ba                       deterministic
//   union-x     (a+~+~+...+~)a                        conflict (2,2) at the root
//   stars       a***...*                              deterministic, the deepest tree
//   stars-x     a**...*a                              conflict (1,0) at the root
//   counters    ((a?)[1,2])[1,2]...ba                 nested counters over a nullable body
//   counters-x  ((a?)[1,2])[1,2]...a                  the same, conflict (1,0) at the root
//   blocks      (a?b?)[2,3]c(a?b?)[2,3]c...ab         counters over nullable bodies side by side
//   blocks-x    (a?b?)[2,3]c...(a?b?)[2,3]a           the same, conflict (1,0) at the root
//
// It first prints what a click pays before any of that: new checker + parse + test + delete of a
// small expression, for the first checker of the process and then the mean over many.
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "checker/Deep_Stack.h"
#include "checker/RegExp_Checker.h"

namespace {

constexpr std::size_t kLimit = 149999;

std::string Concat(std::size_t n) { return std::string(n, 'a'); }

std::string ConcatConflict(std::size_t n) { return "a*" + std::string(n - 3, '~') + "a"; }

std::string UnionOf(std::size_t n, const char* tail) {
  std::string text = "(a";
  std::size_t tailLen = std::string(tail).size() + 1;
  while (text.size() + 2 + tailLen <= n) text += "+~";
  return text + ")" + tail;
}

std::string Stars(std::size_t n) { return "a" + std::string(n - 1, '*'); }

std::string StarsConflict(std::size_t n) { return "a" + std::string(n - 2, '*') + "a"; }

std::string Counters(std::size_t n, const char* tail) {
  const std::string level = ")[1,2]";
  std::size_t tailLen = std::string(tail).size();
  std::size_t k = (n - tailLen - 2) / (level.size() + 1);
  return std::string(k, '(') + "a?" + [&] {
    std::string closes;
    for (std::size_t i = 0; i < k; ++i) closes += level;
    return closes;
  }() + tail;
}

std::string CounterBlocks(std::size_t n, const char* tail) {
  const std::string block = "(a?b?)[2,3]c";
  std::string text;
  std::size_t tailLen = std::string(tail).size();
  while (text.size() + block.size() + tailLen <= n) text += block;
  return text + tail;
}

struct Family {
  const char* name;
  std::function<std::string(std::size_t)> make;
};

double MillisecondsOnce(const std::string& expr, bool* pDeterm) {
  RegExp_Checker ck;
  ck.m_bExplain = 1;
  auto start = std::chrono::steady_clock::now();
  Tree_Node* root = ck.ParseExpression(expr.c_str(), 0);
  double dReturn = 0;
  *pDeterm = root != nullptr && ck.CheckDetermCounting(root, 0, 1.0, &dReturn, 1, 1);
  auto stop = std::chrono::steady_clock::now();
  if (root == nullptr) std::printf("  (did not parse)\n");
  return std::chrono::duration<double, std::milli>(stop - start).count();
}

// new + parse + test + delete of one small expression, in microseconds.
double SmallCheckMicroseconds(const char* expr) {
  auto start = std::chrono::steady_clock::now();
  RegExp_Checker* ck = new RegExp_Checker;
  ck->m_bExplain = 1;
  Tree_Node* root = ck->ParseExpression(expr, 0);
  double dReturn = 0;
  if (root != nullptr) ck->CheckDetermCounting(root, 0, 1.0, &dReturn, 1, 1);
  delete ck;
  auto stop = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::micro>(stop - start).count();
}

void PrintCheckerSetUp() {
  const char* expr = "(a+b)*c[2,3]";
  std::printf("new + parse + CheckDetermCounting + delete of %s\n", expr);
  double first = SmallCheckMicroseconds(expr);
  double second = SmallCheckMicroseconds(expr);
  std::printf("  first checker of the process  %9.1f us\n", first);
  std::printf("  second checker                %9.1f us\n", second);
  constexpr int kRuns = 10000;
  double total = 0;
  for (int i = 0; i < kRuns; ++i) total += SmallCheckMicroseconds(expr);
  std::printf("  mean of the next %d         %9.1f us\n", kRuns, total / kRuns);
}

}  // namespace

int main(int argc, char** argv) {
  EnsureDeepStack(argc, argv);
  PrintCheckerSetUp();
  std::vector<Family> families = {
      {"concat", Concat},
      {"concat-x", ConcatConflict},
      {"union", [](std::size_t n) { return UnionOf(n, "ba"); }},
      {"union-x", [](std::size_t n) { return UnionOf(n, "a"); }},
      {"stars", Stars},
      {"stars-x", StarsConflict},
      {"counters", [](std::size_t n) { return Counters(n, "ba"); }},
      {"counters-x", [](std::size_t n) { return Counters(n, "a"); }},
      {"blocks", [](std::size_t n) { return CounterBlocks(n, "ab"); }},
      {"blocks-x", [](std::size_t n) { return CounterBlocks(n, "(a?b?)[2,3]a"); }},
  };
  std::printf("parse + CheckDetermCounting, best of 3 runs, explanations on\n");
  for (const Family& family : families) {
    std::printf("%s\n", family.name);
    double previous = 0;
    for (int shift = 7; shift >= 0; --shift) {
      std::string expr = family.make(kLimit >> shift);
      bool bDeterm = false;
      double best = 1e300;
      for (int run = 0; run < 3; ++run) {
        double ms = MillisecondsOnce(expr, &bDeterm);
        if (ms < best) best = ms;
      }
      if (previous > 0)
        std::printf("  %7zu chars  %9.3f ms  x%.2f  %s\n", expr.size(), best, best / previous,
                    bDeterm ? "deterministic" : "not deterministic");
      else
        std::printf("  %7zu chars  %9.3f ms         %s\n", expr.size(), best,
                    bDeterm ? "deterministic" : "not deterministic");
      previous = best;
    }
  }
  return 0;
}
