// Benchmark of the language tester and the deterministic-language engine on growing inputs.
//
// Families (N doubles from row to row; "ratio" is the time over the time of the row before, per
// doubling of N, so a linear cost shows about 2 and a quadratic one about 4):
//   report  CounterExampleSplit("a+a+...+a", 1, 2) and CounterExampleWord of it, N alternatives
//           up to 74999 (the length limit): the queries of the determinism report
//   equal   IsLanguageEqual("a[0,N]", "a[0,N]a?") up to the unfolding limit
//   equal   IsLanguageEqual("((a+b)c)[2,N]", "((a+b)c)[2,N]") up to the unfolding limit
//   equal   IsLanguageEqual("a[N,N]", "a[N-1,N-1]a")         a chain of N+1 states on each side
//   equal   IsLanguageEqual("(ab+c)[N,N]", "(ab+c)[N,N]")    2N+1 states
//   gen     GenerateDetermExpression("a[N,N]")               a chain of N+1 orbits
//   gen     GenerateDetermExpression("(ab*)[N,N]c")          N orbits with a loop each
//           (each level of the chain copies the text of the level below: past the question's
//           budget the row says "refused")
//   decide  IsDeterministic on a chain of N two-state orbits (made directly, 2N states)
//   create  CreateExpression on the same automaton (memo on)
// Usage: bench_language_tester [largest N of the families after the first three, default 16000]
#include "automata/Language_Tester.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "automata/Determ_Language.h"
#include "checker/Deep_Stack.h"

namespace {

double Seconds(const std::function<void()>& run) {
  auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The best of five runs: rows of a few milliseconds on a shared machine vary more than the
// ratio between two sizes.
double BestSeconds(const std::function<void()>& run) {
  double best = Seconds(run);
  for (int i = 0; i < 4; ++i) best = std::min(best, Seconds(run));
  return best;
}

// One row; the ratio is per doubling of N against the row before (N of that row in *previousN,
// 0 for the first row of a family).
void Row(const char* family, int n, const std::string& size, double seconds, double* previous,
         int* previousN = nullptr) {
  int nBefore = previousN && *previousN ? *previousN : n / 2;
  if (*previous > 0)
    printf("%-34s N=%-7d %-28s %9.4f s   ratio %5.2f\n", family, n, size.c_str(), seconds,
           std::pow(seconds / *previous, 1.0 / std::log2(double(n) / nBefore)));
  else
    printf("%-34s N=%-7d %-28s %9.4f s\n", family, n, size.c_str(), seconds);
  fflush(stdout);
  *previous = seconds;
  if (previousN) *previousN = n;
}

// nLimit, nLimit / 2, nLimit / 4, ... down to nFirst at least, in ascending order: doublings that
// end at the limit itself.
std::vector<int> DoublingUpTo(int nFirst, int nLimit) {
  std::vector<int> sizes;
  for (int n = nLimit; n >= nFirst; n /= 2) sizes.insert(sizes.begin(), n);
  return sizes;
}

// The language-tester side of the determinism report of a union of n symbols a: the branch state
// of the first two positions, then the counter-example word.
void ReportRows() {
  Language_Tester tester;
  double previous = 0;
  int previousN = 0;
  std::vector<int> sizes = DoublingUpTo(1000, 74999);
  sizes.push_back(4000);  // the size the report must answer in well under 0.2 s
  for (int n : sizes) {
    if (n == 4000) previous = 0;
    std::string e = "a";
    for (int i = 1; i < n; ++i) e += "+a";
    int split = -1;
    std::string word;
    double t = BestSeconds([&] {
      split = tester.CounterExampleSplit(e.c_str(), 1, 2);
      char* w = tester.CounterExampleWord(e.c_str(), split, 2);
      word = w ? w : "(null)";
      free(w);
    });
    Row("report a+a+...+a (split, word)", n, "split=" + std::to_string(split) + " word=" + word, t,
        &previous, &previousN);
  }
}

// IsLanguageEqual over counters unfolded up to the longest counter-free text the parser takes.
void CounterEqualRows() {
  Language_Tester tester;
  double previous = 0;
  int previousN = 0;
  // a[0,N]a? unfolds to 5N + 5 characters: N up to 29998.
  std::vector<int> sizes = DoublingUpTo(200, 29998);
  sizes.push_back(2000);  // the size that must be compared within 50 ms
  for (int n : sizes) {
    if (n == 2000) previous = 0;
    std::string bound = "[0," + std::to_string(n) + "]";
    std::string e1 = "a" + bound, e2 = "a" + bound + "a?";
    unsigned char equal = 0;
    double t = BestSeconds([&] { equal = tester.IsLanguageEqual(e1.c_str(), e2.c_str()); });
    Row("equal a[0,N] / a[0,N]a?", n, "equal=" + std::to_string(equal), t, &previous, &previousN);
  }
  previous = 0;
  previousN = 0;
  // ((a+b)c)[2,N] unfolds to 10N - 4 characters: N up to 15000.
  for (int n : DoublingUpTo(100, 15000)) {
    std::string e = "((a+b)c)[2," + std::to_string(n) + "]";
    unsigned char equal = 0;
    double t = BestSeconds([&] { equal = tester.IsLanguageEqual(e.c_str(), e.c_str()); });
    Row("equal ((a+b)c)[2,N] twice", n, "equal=" + std::to_string(equal), t, &previous, &previousN);
  }
}

std::string Counter(const char* body, int n, const char* tail = "") {
  return std::string(body) + "[" + std::to_string(n) + "," + std::to_string(n) + "]" + tail;
}

// States 2i (a to 2i+1) and 2i+1 (b to 2i, c to 2i+2), i < n, then the final state 2n: a chain of
// n two-state orbits, the language (ab)*c ... (ab)*c repeated n times.
MFA_State* ChainOfOrbits(int n) {
  MFA_State* head = nullptr;
  MFA_State** tail = &head;
  auto state = [&](int id, bool final) {
    MFA_State* s = static_cast<MFA_State*>(calloc(1, sizeof(MFA_State)));
    s->nId = id;
    s->bFinal = final;
    *tail = s;
    tail = &s->pNext;
    return s;
  };
  auto edge = [](MFA_State* s, char c, int target) {
    MFA_Edge** e = &s->pEdges;
    while (*e) e = &(*e)->pNext;
    *e = static_cast<MFA_Edge*>(calloc(1, sizeof(MFA_Edge)));
    (*e)->cSymbol = c;
    (*e)->nTarget = target;
  };
  for (int i = 0; i < n; ++i) {
    edge(state(2 * i, false), 'a', 2 * i + 1);
    MFA_State* s = state(2 * i + 1, false);
    edge(s, 'b', 2 * i);
    edge(s, 'c', 2 * i + 2);
  }
  state(2 * n, true);
  return head;
}

}  // namespace

int main(int argc, char** argv) {
  EnsureDeepStack(argc, argv);
  int nLargest = argc > 1 ? atoi(argv[1]) : 16000;
  ReportRows();
  CounterEqualRows();
  Language_Tester tester;

  double previous = 0;
  for (int n = 1000; n <= nLargest; n *= 2) {
    std::string e1 = Counter("a", n), e2 = Counter("a", n - 1, "a");
    unsigned char equal = 0;
    double t = Seconds([&] { equal = tester.IsLanguageEqual(e1.c_str(), e2.c_str()); });
    Row("equal a[N,N] / a[N-1,N-1]a", n, "equal=" + std::to_string(equal), t, &previous);
  }
  previous = 0;
  for (int n = 1000; n <= nLargest; n *= 2) {
    std::string e = Counter("(ab+c)", n);
    unsigned char equal = 0;
    double t = Seconds([&] { equal = tester.IsLanguageEqual(e.c_str(), e.c_str()); });
    Row("equal (ab+c)[N,N] twice", n, "equal=" + std::to_string(equal), t, &previous);
  }
  for (const char* body : {"a", "(ab*)"}) {
    previous = 0;
    for (int n = 1000; n <= nLargest; n *= 2) {
      std::string e = Counter(body, n, body[0] == '(' ? "c" : "");
      unsigned char out = 0;
      size_t length = 0;
      double t = Seconds([&] {
        char* text = tester.GenerateDetermExpression(e.c_str(), &out);
        length = text ? strlen(text) : 0;
        free(text);
      });
      const bool bRefused = Language_Tester::IsRefusal(tester.m_nFailure);
      Row((std::string("gen ") + e.substr(0, e.find('[')) + "[N,N]" + (body[0] == '(' ? "c" : ""))
              .c_str(),
          n,
          "out=" + std::to_string(out) +
              (bRefused ? " refused" : " text=" + std::to_string(length)),
          t, &previous);
    }
  }

  previous = 0;
  for (int n = 10000; n <= 16 * nLargest; n *= 2) {
    MFA_State* a = ChainOfOrbits(n);
    Determ_Language d;
    unsigned char determ = 0;
    double t = Seconds([&] { determ = d.IsDeterministic(a); });
    Row("decide chain of N orbits", n,
        "states=" + std::to_string(2 * n + 1) + " determ=" + std::to_string(determ), t, &previous);
    d.FreeAutomaton(a);
  }
  previous = 0;
  for (int n = 1000; n <= nLargest; n *= 2) {
    MFA_State* a = ChainOfOrbits(n);
    Determ_Language d;
    d.m_ppMemo = nullptr;
    size_t length = 0;
    double t = Seconds([&] {
      char* text = d.CreateExpression(a, 0, 1);
      length = text ? strlen(text) : 0;
      free(text);
      for (int i = 0; i < d.m_nMemoSize; ++i) free(d.m_ppMemo[i]);
      free(d.m_ppMemo);
      d.m_ppMemo = nullptr;
    });
    Row("create chain of N orbits (memo)", n,
        "states=" + std::to_string(2 * n + 1) + " text=" + std::to_string(length), t, &previous);
    d.FreeAutomaton(a);
  }
  return 0;
}
