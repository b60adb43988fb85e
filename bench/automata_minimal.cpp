// Benchmark: expression -> minimal automaton, for families whose automata grow.
//
//   (a+b)*a(a+b)[k,k]   the subset automaton doubles with every k (2^(k+1) + 1 nodes)
//   a[1,N]              N positions, N^2 / 2 Glushkov edges, a chain of N + 1 subset nodes
//   w1+w2+...+wM        M distinct scattered words of 8 symbols: a trie of subset nodes
//
// Each row times the whole road the language tests take (parse with sets, counter-free text,
// parse again, Glushkov automaton, subset automaton, minimal automaton), then the subset and the
// minimal step on their own ("parse" is the parses and the counter-free text), and prints the sizes and the ratio of each time to the previous
// row's. Usage: bench_automata_minimal [max k] [max N] [max M].
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "automata/Glushkov_Automaton.h"
#include "automata/Minimize_DFA.h"
#include "automata/Subset_DFA.h"
#include "checker/Deep_Stack.h"
#include "checker/RegExp_Checker.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Row {
  bool bOk = false;
  int nPositions = 0;
  int nDfaNodes = 0;
  int nMfaStates = 0;
  int nBlocks = 0;
  double dTotal = 0;
  double dPrepare = 0;
  double dSubset = 0;
  double dMinimize = 0;
};

Row Measure(const std::string& expr) {
  Row row;
  Clock::time_point start = Clock::now();
  RegExp_Checker* ck = new RegExp_Checker;
  if (!ck->ParseAndComputeSets(expr.c_str())) {
    delete ck;
    return row;
  }
  char* plain = ck->ExpandToPlainText(ck->m_pRoot);
  ck->FreeAllSets();
  ck->FreeTree(ck->m_pRoot);
  ck->m_pRoot = nullptr;
  if (!plain || !ck->ParseAndComputeSets(plain)) {
    std::free(plain);
    delete ck;
    return row;
  }
  std::free(plain);
  row.dPrepare = MsSince(start);
  row.nPositions = ck->m_nPositions;
  Glushkov_Automaton* g = new Glushkov_Automaton;
  g->BuildGlushkov(ck);
  Subset_DFA* dfa = new Subset_DFA;
  Clock::time_point subset = Clock::now();
  dfa->BuildDFA(g);
  row.dSubset = MsSince(subset);
  row.nDfaNodes = dfa->m_nNodes;
  Minimize_DFA* min = new Minimize_DFA;
  Clock::time_point minimize = Clock::now();
  min->Minimize(dfa);
  row.dMinimize = MsSince(minimize);
  row.dTotal = MsSince(start);
  row.bOk = !dfa->m_bTooLarge && !min->m_bTooLarge;
  row.nBlocks = min->m_nBlocks;
  for (MFA_State* s = min->m_pMFA; s; s = s->pNext) row.nMfaStates += 1;
  min->ClearMFA();
  delete min;
  delete dfa;
  delete g;
  delete ck;
  return row;
}

void Header(const char* family) {
  std::printf("\n%s\n", family);
  std::printf("%8s %7s %9s %7s %7s %10s %6s %10s %10s %6s %10s %6s\n", "param", "text",
              "positions", "dfa", "mfa", "total ms", "ratio", "parse ms", "subset ms", "ratio",
              "minimal ms", "ratio");
}

void Print(long param, const std::string& expr, const Row& row, const Row& prev, bool bFirst) {
  auto ratio = [&](double now, double before) { return bFirst || before <= 0 ? 0.0 : now / before; };
  if (!row.bOk) {
    std::printf("%8ld %7zu  failed (too large or refused)\n", param, expr.size());
    return;
  }
  std::printf("%8ld %7zu %9d %7d %7d %10.2f %6.2f %10.2f %10.2f %6.2f %10.2f %6.2f\n", param,
              expr.size(), row.nPositions, row.nDfaNodes, row.nMfaStates, row.dTotal,
              ratio(row.dTotal, prev.dTotal), row.dPrepare, row.dSubset,
              ratio(row.dSubset, prev.dSubset), row.dMinimize, ratio(row.dMinimize, prev.dMinimize));
  std::fflush(stdout);
}

// The i-th of distinct words of eight symbols over a, b, c, d (i < 65536): the digits of an odd
// multiple of i modulo 4^8, which scatters the words so that they share few suffixes.
std::string Word(int i) {
  i = static_cast<int>((static_cast<unsigned long>(i) * 40503ul) % 65536ul);
  std::string w;
  for (int d = 0; d < 8; ++d) {
    w += static_cast<char>('a' + i % 4);
    i /= 4;
  }
  return w;
}

}  // namespace

int main(int argc, char** argv) {
  EnsureDeepStack(argc, argv);
  int nMaxK = argc > 1 ? std::atoi(argv[1]) : 16;
  int nMaxN = argc > 2 ? std::atoi(argv[2]) : 4000;
  int nMaxM = argc > 3 ? std::atoi(argv[3]) : 16000;

  Header("(a+b)*a(a+b)[k,k]: param k");
  Row prev;
  for (int k = 1; k <= nMaxK; ++k) {
    std::string expr = "(a+b)*a(a+b)[" + std::to_string(k) + "," + std::to_string(k) + "]";
    Row row = Measure(expr);
    Print(k, expr, row, prev, k == 1);
    prev = row;
  }

  Header("a[1,N]: param N");
  bool bFirst = true;
  for (int n = 125; n <= nMaxN; n = n < 2000 ? n * 2 : n + 1000) {
    std::string expr = "a[1," + std::to_string(n) + "]";
    Row row = Measure(expr);
    Print(n, expr, row, prev, bFirst);
    prev = row;
    bFirst = false;
  }

  Header("w1+...+wM, distinct words of 8 symbols: param M");
  bFirst = true;
  for (int m = 500; m <= nMaxM; m *= 2) {
    std::string expr;
    for (int i = 0; i < m; ++i) {
      if (i) expr += '+';
      expr += Word(i);
    }
    Row row = Measure(expr);
    Print(m, expr, row, prev, bFirst);
    prev = row;
    bFirst = false;
  }
  return 0;
}
