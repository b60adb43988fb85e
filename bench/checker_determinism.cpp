// checker_determinism.cpp: time of parse + determinism test on families of expressions that grow
// up to the parser's limit of 149999 characters, for each test: the test with counters
// (explanations on, as "Check Determinism" runs it), the transition-table test
// (ParseAndCheckGlushkov, star normal form included) and the tests without counting. For each
// family it prints the time at each size and the ratio to the size before; a linear walk shows
// ratios near 2 when the size doubles.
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
//                                                     transition table, positions x 64 cells,
//                                                     and the widest letter/position matrix
//
// The tests without counting run on the same families (CheckDetermSimple, CheckDetermNoCounting,
// the four modes of CheckDetermStarMode, CheckDetermLetterMatrix). On a***... every star meets
// mode 3's rule; only the first sends its text to the table test, the stars above it share its
// verdict until their printed text, three characters longer per star, is too long to parse again
// (from 50000 stars on): the test then answers false.
//
// It first prints what a click pays before any of that: new checker + parse + test + delete of a
// small expression, for the first checker of the process and then the mean over many.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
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

// The tests without counting, each on the tree of its parse entry.
bool Simple(RegExp_Checker& ck, const std::string& expr) {
  ck.m_bExplain = 1;
  Tree_Node* root = ck.ParseWithFirstFollowLast(expr.c_str());
  return root != nullptr && ck.CheckDetermSimple(root);
}

bool NoCounting(RegExp_Checker& ck, const std::string& expr) {
  Tree_Node* root = ck.ParseWithFirstFollowLast(expr.c_str());
  return root != nullptr && ck.CheckDetermNoCounting(root);
}

template <int nMode>
bool StarMode(RegExp_Checker& ck, const std::string& expr) {
  Tree_Node* root = ck.ParseWithFirstFollowLast(expr.c_str());
  return root != nullptr && ck.CheckDetermStarMode(root, nMode);
}

// Mode 3 with its standard output (the second checker's refusal of a star text printed longer
// than the parser accepts, ~150000 characters on a***...) sent nowhere.
bool StarModeQuiet(RegExp_Checker& ck, const std::string& expr) {
  std::fflush(stdout);
  int saved = dup(STDOUT_FILENO);
  int null = open("/dev/null", O_WRONLY);
  dup2(null, STDOUT_FILENO);
  close(null);
  bool bDeterm = StarMode<3>(ck, expr);
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  return bDeterm;
}

bool LetterMatrix(RegExp_Checker& ck, const std::string& expr) {
  ck.ParseWithFirstLast(expr.c_str());
  return ck.m_pRoot != nullptr && ck.CheckDetermLetterMatrix(ck.m_pRoot);
}

double MillisecondsOnce(const Test& test, const std::string& expr, bool* pDeterm) {
  RegExp_Checker ck;
  auto start = std::chrono::steady_clock::now();
  *pDeterm = test.run(ck, expr);
  auto stop = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::milli>(stop - start).count();
}

// ---- The further tests with counters: CheckDetermCountingFlags and CheckDetermCountingOld ----
// Each on the tree it is meant for (Flags: ParseAndComputeSets, which also writes the flags it
// reads; Old: ParseExpression), explanations on; the parse and the test are timed apart, and the
// ratio per doubling is the test's. One more family shows that a nest of counters over a long
// FollowLast set (#a[1,2]+#a[1,2]+... under nested [1,1]) costs no copy per level:
//   nested-fl   ((...(#a[1,2]+...+#a[1,2])[1,1]...)[1,1]   deterministic

std::string NestedOverLongFollowLast(std::size_t n) {
  std::size_t levels = n * 2 / 3 / 7;
  std::string text(levels, '(');
  text += "#a[1,2]";
  while (text.size() + 8 + levels * 6 <= n) text += "+#a[1,2]";
  for (std::size_t i = 0; i < levels; ++i) text += ")[1,1]";
  return text;
}

// Parse and test times of one run, in milliseconds; parse < 0 when the entry refused the text.
void TimeFurtherTestOnce(const std::string& expr, bool bFlags, double* pParse, double* pTest,
                         bool* pDeterm) {
  RegExp_Checker ck;
  ck.m_bExplain = 1;
  auto start = std::chrono::steady_clock::now();
  Tree_Node* root =
      bFlags ? ck.ParseAndComputeSets(expr.c_str()) : ck.ParseExpression(expr.c_str(), 0);
  auto parsed = std::chrono::steady_clock::now();
  double dFlex = 0;
  *pDeterm = root != nullptr && (bFlags ? ck.CheckDetermCountingFlags(root, 1, 1)
                                        : ck.CheckDetermCountingOld(root, 0, 1.0, &dFlex, 1, 1));
  auto stop = std::chrono::steady_clock::now();
  *pParse =
      root == nullptr ? -1.0 : std::chrono::duration<double, std::milli>(parsed - start).count();
  *pTest = std::chrono::duration<double, std::milli>(stop - parsed).count();
}

void TimeFurtherCountingTests(std::vector<Family> families) {
  families.push_back({"nested-fl", NestedOverLongFollowLast});
  for (bool bFlags : {true, false}) {
    std::printf("\n%s, best of 3 runs, explanations on: parse ms, test ms, test ratio\n",
                bFlags ? "ParseAndComputeSets + CheckDetermCountingFlags"
                       : "ParseExpression + CheckDetermCountingOld");
    for (const Family& family : families) {
      std::printf("%s\n", family.name);
      double previous = 0;
      for (int shift = 7; shift >= 0; --shift) {
        std::string expr = family.make(kLimit >> shift);
        bool bDeterm = false;
        double bestParse = 1e300;
        double bestTest = 1e300;
        for (int run = 0; run < 3; ++run) {
          double parse = 0;
          double test = 0;
          TimeFurtherTestOnce(expr, bFlags, &parse, &test, &bDeterm);
          if (parse < 0) {  // refused: once is enough
            bestParse = parse;
            break;
          }
          if (parse < bestParse) bestParse = parse;
          if (test < bestTest) bestTest = test;
        }
        if (bestParse < 0) {
          std::printf("  %7zu chars  refused by the set budget of the parse\n", expr.size());
          previous = 0;
          continue;
        }
        std::printf("  %7zu chars  %9.3f ms  %9.3f ms", expr.size(), bestParse, bestTest);
        if (previous > 0)
          std::printf("  x%.2f", bestTest / previous);
        else
          std::printf("       ");
        std::printf("  %s\n", bDeterm ? "deterministic" : "not deterministic");
        previous = bestTest;
      }
    }
  }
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

// ---- Small expressions, as the batch page and a click meet them ----
// A family of 1000 random expressions of 5 to 40 characters, half of them with counters. Each is
// parsed and tested (CheckDetermCounting, explanations on) on one reused checker, released
// between lines as the batch page does, and on a new checker each time, as a click does. Each
// expression's time is the mean of a few runs (the clock's own cost is a fraction of a
// microsecond); the medians over the family are printed side by side.

// A random expression of about nTarget characters; counters only when bCounters.
std::string RandomSmall(unsigned& seed, std::size_t nTarget, bool bCounters) {
  auto next = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  std::function<std::string(int)> factor = [&](int depth) -> std::string {
    std::string text;
    unsigned pick = next(depth > 2 ? 2 : 5);
    if (pick < 2) {
      text = std::string(1, "abcdefgh"[next(8)]);
    } else {
      std::string left = factor(depth + 1), right = factor(depth + 1);
      text = "(" + left + (pick == 2 ? "+" : "") + right + ")";
    }
    switch (next(bCounters ? 6 : 4)) {
      case 0:
        return text + "*";
      case 1:
        return text + "?";
      case 4: {
        unsigned m = next(3), n = m + next(3);
        return text + "[" + std::to_string(m) + "," + std::to_string(n) + "]";
      }
      default:
        return text;
    }
  };
  std::string text;
  while (text.size() < nTarget) text += factor(0);
  return text;
}

template <typename F>
double MicrosecondsPerRun(F run) {
  constexpr int kRepeats = 16;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRepeats; ++i) run();
  auto stop = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::micro>(stop - start).count() / kRepeats;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void PrintSmallFamily() {
  unsigned seed = 20261214u;
  std::vector<std::string> family;
  while (family.size() < 1000) {
    std::size_t nTarget = 5 + family.size() % 36;
    std::string text = RandomSmall(seed, nTarget, family.size() % 2 == 1);
    if (text.size() >= 5 && text.size() <= 40) family.push_back(text);
  }
  auto parseAndTest = [](RegExp_Checker& ck, const std::string& text) {
    ck.m_bExplain = 0;
    Tree_Node* root = ck.ParseExpression(text.c_str(), 1);
    double dReturn = 0;
    bool bDeterm = root != nullptr && ck.CheckDetermCounting(root, 0, 1.0, &dReturn, 1, 1);
    ck.ReleaseParse();
    ck.FreeLetterArrays();
    return bDeterm;
  };
  // Each way over the whole family in turn, so that neither disturbs the other's caches.
  RegExp_Checker reused;
  std::vector<double> reusedTimes, newTimes;
  int nDeterm = 0;
  for (const std::string& text : family) {
    nDeterm += parseAndTest(reused, text) ? 1 : 0;
    reusedTimes.push_back(MicrosecondsPerRun([&] { parseAndTest(reused, text); }));
  }
  for (const std::string& text : family) {
    newTimes.push_back(MicrosecondsPerRun([&] {
      RegExp_Checker* ck = new RegExp_Checker;
      parseAndTest(*ck, text);
      delete ck;
    }));
  }
  std::printf(
      "1000 random expressions of 5-40 characters (%d deterministic), parse + "
      "CheckDetermCounting as the batch runs it, median per expression\n",
      nDeterm);
  std::printf("  reused checker  %6.2f us    new checker each time  %6.2f us\n\n",
              Median(reusedTimes), Median(newTimes));
}

}  // namespace

int main(int argc, char** argv) {
  EnsureDeepStack(argc, argv);
  PrintCheckerSetUp();
  PrintSmallFamily();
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
      {"parse + CheckDetermSimple, explanations on", Simple},
      {"parse + CheckDetermNoCounting", NoCounting},
      {"parse + CheckDetermStarMode 0", StarMode<0>},
      {"parse + CheckDetermStarMode 1", StarMode<1>},
      {"parse + CheckDetermStarMode 2", StarMode<2>},
      {"parse + CheckDetermStarMode 3", StarModeQuiet},
      {"ParseWithFirstLast + CheckDetermLetterMatrix", LetterMatrix},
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
  TimeFurtherCountingTests(families);
  return 0;
}
