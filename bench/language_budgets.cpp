// Benchmark: every language question answers or refuses within two seconds and a gigabyte.
//
// The families whose automata grow fastest with the text, each grown by doubling. Every case runs
// in a child process of its own, so that its peak memory (the child's maximum resident set) is its
// own; a row prints the answer, or the refusal in the words the window shows after "too large to
// ...: ", the time to answer or refuse, the peak memory, and the ratio of the time to the row
// before's, per doubling of N:
//   equal  a?[0,N] with itself      a few thousand subset states, each of N positions
//   equal  a[0,N][0,N] with itself  the nested text's states hold thousands of positions
//   equal  (a+b)*a(a+b)[0,N] with itself, and the syntax-tree window's question on it: the nested
//          text needs 2^N subset states, the written one a few dozen
//   equal  ((a+b)[9,]+a)[3,N] with itself: the same, with copies that differ in length
//   equal  (a+a+...+a)* of N symbols with a: N^2 Glushkov transitions
//   gen    a[N,N]: the generated text of a chain of N orbits is written N times over
//   gen    a?[0,N]: the syntax-tree window's question on the first family
//   report (a?...a? a a?...a?)* with N options on each side: the determinism report's counter
//          example (about 4N characters; 2N^2 Glushkov transitions)
// Usage: bench_language_budgets [a word of the family names: only those families run]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "automata/Language_Tester.h"
#include "checker/Deep_Stack.h"

namespace {

// What a case answered, in words.
std::string Outcome(const Language_Tester& tester, const std::string& answer) {
  if (Language_Tester::IsRefusal(tester.m_nFailure))
    return std::string("refused: ") + Language_Tester::RefusalText(tester.m_nFailure);
  return answer;
}

struct Measured {
  double dSeconds = -1;
  double dPeakMB = -1;
  std::string outcome;
};

// Runs one case in a child process: the child times it and writes the time and the outcome to a
// pipe; the parent reads them and the child's peak resident memory.
Measured RunInChild(const std::function<std::string()>& run) {
  Measured m;
  int fds[2];
  if (pipe(fds) != 0) return m;
  fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    // The engines' diagnostic lines (refusals among them) stay out of the table.
    if (!std::freopen("/dev/null", "w", stdout)) _exit(1);
    auto start = std::chrono::steady_clock::now();
    std::string outcome = run();
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::string message = std::to_string(seconds) + "\n" + outcome;
    ssize_t written = write(fds[1], message.data(), message.size());
    (void)written;
    close(fds[1]);
    _exit(0);
  }
  close(fds[1]);
  std::string message;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) message.append(buffer, n);
  close(fds[0]);
  int status = 0;
  struct rusage usage;
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return m;
  size_t newline = message.find('\n');
  if (newline == std::string::npos) return m;
  m.dSeconds = std::atof(message.substr(0, newline).c_str());
  m.outcome = message.substr(newline + 1);
  m.dPeakMB = usage.ru_maxrss / 1024.0;
  return m;
}

// One family: the case for each N, doubling, with the ratio of each time to the row before's.
const char* g_pszOnly = nullptr;  // the families whose name holds this word, or all

void Family(const char* name, const std::vector<int>& sizes,
            const std::function<std::string(int)>& run) {
  if (g_pszOnly && !std::strstr(name, g_pszOnly)) return;
  double previous = 0;
  int previousN = 0;
  for (int n : sizes) {
    Measured m = RunInChild([&] { return run(n); });
    char ratio[32] = "";
    if (previous > 0 && m.dSeconds > 0)
      std::snprintf(ratio, sizeof ratio, "ratio %5.2f",
                    std::pow(m.dSeconds / previous, 1.0 / std::log2(double(n) / previousN)));
    std::printf("%-32s N=%-6d %7.3f s %7.0f MB  %-11s %s\n", name, n, m.dSeconds, m.dPeakMB, ratio,
                m.outcome.substr(0, 90).c_str());
    std::fflush(stdout);
    previous = m.dSeconds;
    previousN = n;
  }
}

std::string Bounded(const char* before, int n, const char* after) {
  return before + std::to_string(n) + after;
}

std::string EqualWithItself(const std::string& e) {
  Language_Tester tester;
  unsigned char equal = tester.IsLanguageEqual(e.c_str(), e.c_str());
  return Outcome(tester, equal ? "Equal" : "Not equal");
}

std::string Generated(const std::string& e) {
  Language_Tester tester;
  unsigned char determ = 0;
  char* text = tester.GenerateDetermExpression(e.c_str(), &determ);
  std::string answer = determ != 1 ? "not deterministic"
                       : text      ? "generated, " + std::to_string(std::strlen(text)) + " chars"
                                   : "generated text too long";
  free(text);
  return Outcome(tester, answer);
}

std::string CounterExample(int n) {
  std::string e = "(";
  for (int i = 0; i < n; ++i) e += "a?";
  e += "a";
  for (int i = 0; i < n; ++i) e += "a?";
  e += ")*";
  Language_Tester tester;
  int split = -1;
  char* word = tester.CounterExampleSplitAndWord(e.c_str(), 1, 2, 2, &split);
  std::string answer = word ? "split " + std::to_string(split) + ", word of " +
                                  std::to_string(std::strlen(word)) + " chars"
                            : "no word";
  free(word);
  return Outcome(tester, answer);
}

}  // namespace

int main(int argc, char** argv) {
  EnsureDeepStack(argc, argv);
  g_pszOnly = argc > 1 ? argv[1] : nullptr;
  std::printf("%-32s %-8s %9s %10s  %-11s %s\n", "family", "N", "time", "peak", "", "outcome");
  Family("equal a?[0,N] twice", {250, 500, 1000, 2000, 4000},
         [](int n) { return EqualWithItself(Bounded("a?[0,", n, "]")); });
  Family("equal a[0,N][0,N] twice", {10, 20, 40, 80, 160},
         [](int n) { return EqualWithItself(Bounded("a[0,", n, "]") + Bounded("[0,", n, "]")); });
  Family("equal (a+b)*a(a+b)[0,N] twice", {9, 18, 36, 72, 144},
         [](int n) { return EqualWithItself(Bounded("(a+b)*a(a+b)[0,", n, "]")); });
  Family("gen (a+b)*a(a+b)[0,N]", {9, 18, 36, 72, 144},
         [](int n) { return Generated(Bounded("(a+b)*a(a+b)[0,", n, "]")); });
  Family("equal ((a+b)[9,]+a)[3,N] twice", {9, 18, 36, 72},
         [](int n) { return EqualWithItself(Bounded("((a+b)[9,]+a)[3,", n, "]")); });
  Family("equal (a+...+a)* of N / a*", {500, 1000, 2000, 4000}, [](int n) {
    std::string e = "(a";
    for (int i = 1; i < n; ++i) e += "+a";
    e += ")*";
    Language_Tester tester;
    unsigned char equal = tester.IsLanguageEqual(e.c_str(), "a*");
    return Outcome(tester, equal ? "Equal" : "Not equal");
  });
  Family("gen a[N,N]", {4000, 8000, 16000, 32000},
         [](int n) { return Generated(Bounded("a[", n, ",") + Bounded("", n, "]")); });
  Family("gen a?[0,N]", {250, 500, 1000, 2000, 4000},
         [](int n) { return Generated(Bounded("a?[0,", n, "]")); });
  Family("report (a?..a? a a?..a?)* N each", {350, 700, 1400, 2800, 5600}, CounterExample);
  return 0;
}
