// checker_determinism.cpp: time of parse + determinism test on families of expressions that grow
// up to the parser's limit of 149999 characters, for each test: the test with counters
// (explanations on, as "Check Determinism" runs it) and the transition-table test
// (ParseAndCheckGlushkov, star normal form included). For each family it prints the time at each
// size and the ratio to the size before; a linear walk shows ratios near 2 when the size doubles.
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
//   alphabet    0..9a..zA..Z0..9...                   64 letters with '~' and '#': the widest
//                                                     transition table, positions x 64 cells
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

std::string Alphabet(std::size_t n) {
  std::string letters;
  for (char c = '0'; c <= '9'; ++c) letters += c;
  for (char c = 'a'; c <= 'z'; ++c) letters += c;
  for (char c = 'A'; c <= 'Z'; ++c) letters += c;
  std::string text = "~#";
  while (text.size() < n) text += letters[text.size() % letters.size()];
  return text;
}

struct Family {
  const char* name;
  std::function<std::string(std::size_t)> make;
};

// One determinism test with its parse, run on a fresh checker; the verdict.
struct Test {
  const char* name;
  std::function<bool(RegExp_Checker&, const std::string&)> run;
};

bool Counting(RegExp_Checker& ck, const std::string& expr) {
  ck.m_bExplain = 1;
  Tree_Node* root = ck.ParseExpression(expr.c_str(), 0);
  if (root == nullptr) std::printf("  (did not parse)\n");
  double dReturn = 0;
  return root != nullptr && ck.CheckDetermCounting(root, 0, 1.0, &dReturn, 1, 1);
}

bool Table(RegExp_Checker& ck, const std::string& expr) {
  return ck.ParseAndCheckGlushkov(expr.c_str());
}

double MillisecondsOnce(const Test& test, const std::string& expr, bool* pDeterm) {
  RegExp_Checker ck;
  auto start = std::chrono::steady_clock::now();
  *pDeterm = test.run(ck, expr);
  auto stop = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::milli>(stop - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  EnsureDeepStack(argc, argv);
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
      {"alphabet", Alphabet},
  };
  const std::vector<Test> tests = {
      {"parse + CheckDetermCounting, explanations on", Counting},
      {"ParseAndCheckGlushkov (star normal form and transition table)", Table},
  };
  for (const Test& test : tests) {
    std::printf("%s, best of 3 runs\n", test.name);
    for (const Family& family : families) {
      std::printf("%s\n", family.name);
      double previous = 0;
      for (int shift = 7; shift >= 0; --shift) {
        std::string expr = family.make(kLimit >> shift);
        bool bDeterm = false;
        double best = 1e300;
        for (int run = 0; run < 3; ++run) {
          double ms = MillisecondsOnce(test, expr, &bDeterm);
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
  }
  return 0;
}
