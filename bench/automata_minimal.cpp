// Benchmark: expression -> minimal automaton, for families whose automata grow.
//
//   (a+b)*a(a+b)[k,k]   the subset automaton doubles with every k (2^(k+1) + 1 nodes)
//   a[1,N]              N positions, N^2 / 2 Glushkov edges, a chain of N + 1 subset nodes
//   w1+w2+...+wM        M distinct scattered words of 8 symbols: a trie of subset nodes
//
// Each row times the whole road the language tests take (parse with sets, counter-free text,
// parse again, Glushkov automaton, subset automaton, minimal automaton), then the subset and the
// minimal step on their own ("parse" is the parses and the counter-free text), and prints the sizes
// and the ratio of each time to the previous row's. Then the three minimisers run side by side on
// the same subset automata (see CompareMinimisers). Usage: bench_automata_minimal [max k] [max N]
// [max M] [max chain] [max chain for Moore].
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "automata/Glushkov_Automaton.h"
#include "automata/Minimize_DFA.h"
#include "automata/Minimize_DFA_V1.h"
#include "automata/Partition_DFA.h"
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
  ck->ReleaseParse();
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
  std::printf("%8s %7s %9s %7s %7s %10s %6s %10s %10s %6s %10s %6s\n", "param", "text", "positions",
              "dfa", "mfa", "total ms", "ratio", "parse ms", "subset ms", "ratio", "minimal ms",
              "ratio");
}

void Print(long param, const std::string& expr, const Row& row, const Row& prev, bool bFirst) {
  auto ratio = [&](double now, double before) {
    return bFirst || before <= 0 ? 0.0 : now / before;
  };
  if (!row.bOk) {
    std::printf("%8ld %7zu  failed (too large or refused)\n", param, expr.size());
    return;
  }
  std::printf("%8ld %7zu %9d %7d %7d %10.2f %6.2f %10.2f %10.2f %6.2f %10.2f %6.2f\n", param,
              expr.size(), row.nPositions, row.nDfaNodes, row.nMfaStates, row.dTotal,
              ratio(row.dTotal, prev.dTotal), row.dPrepare, row.dSubset,
              ratio(row.dSubset, prev.dSubset), row.dMinimize,
              ratio(row.dMinimize, prev.dMinimize));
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

// ---------------------------------------------------------------------------------------------
// The three minimisers side by side: Minimize_DFA (Hopcroft, live), Partition_DFA (Moore) and
// Minimize_DFA_V1 (first Hopcroft) on one subset automaton per row, each timed on its own, with
// the time per DFA node and the ratio of the time to the previous row's (each row doubles the
// automaton: about 2 for a linear cost, 4 for a quadratic one). "same" says whether the three
// lists are equal state by state and edge by edge. Moore's method needs a pass per node on a
// chain, so its chain rows stop at a length of their own.
namespace {

struct Three_Times {
  int nNodes = 0;
  int nStates = 0;
  int nPasses = 0;
  double dMs[3] = {0, 0, 0};  // live, Moore, first Hopcroft; < 0: not run
  bool bSame = true;
};

bool SameList(const MFA_State* a, const MFA_State* b) {
  for (; a && b; a = a->pNext, b = b->pNext) {
    if (a->nId != b->nId || a->bFinal != b->bFinal) return false;
    const MFA_Edge* x = a->pEdges;
    const MFA_Edge* y = b->pEdges;
    for (; x && y; x = x->pNext, y = y->pNext) {
      if (x->cSymbol != y->cSymbol || x->nTarget != y->nTarget || x->nKey != y->nKey) return false;
    }
    if (x || y) return false;
  }
  return !a && !b;
}

Three_Times MinimiseThreeWays(const std::string& expr, bool bMoore) {
  Three_Times row;
  RegExp_Checker ck;
  if (!ck.ParseAndComputeSets(expr.c_str())) return row;
  char* plain = ck.ExpandToPlainText(ck.m_pRoot);
  ck.ReleaseParse();
  if (!plain || !ck.ParseAndComputeSets(plain)) {
    std::free(plain);
    return row;
  }
  std::free(plain);
  Glushkov_Automaton g;
  g.BuildGlushkov(&ck);
  Subset_DFA dfa;
  dfa.BuildDFA(&g);
  row.nNodes = dfa.m_nNodes;
  Minimize_DFA live;
  Clock::time_point start = Clock::now();
  live.Minimize(&dfa);
  row.dMs[0] = MsSince(start);
  for (MFA_State* s = live.m_pMFA; s; s = s->pNext) row.nStates += 1;
  row.dMs[1] = -1;
  if (bMoore) {
    Partition_DFA moore;
    start = Clock::now();
    moore.Minimize(&dfa);
    row.dMs[1] = MsSince(start);
    row.nPasses = moore.m_nPasses;
    row.bSame = SameList(moore.m_pMFA, live.m_pMFA) && !moore.m_bTooLarge;
    moore.ClearMFA();
  }
  Minimize_DFA_V1 first;
  start = Clock::now();
  first.Minimize(&dfa);
  row.dMs[2] = MsSince(start);
  row.bSame = row.bSame && SameList(first.m_pMFA, live.m_pMFA) && !first.m_bTooLarge &&
              !live.m_bTooLarge && !dfa.m_bTooLarge;
  first.ClearMFA();
  live.ClearMFA();
  return row;
}

void CompareMinimisers(const char* family, const char* param, std::string (*expression)(int),
                       int nFrom, int nTo, bool bDouble, int nMooreMax) {
  std::printf("\n%s, three minimisers on the same automaton: param %s\n", family, param);
  std::printf("%7s %7s %7s |%-26s|%-33s|%-26s| %s\n", param, "dfa", "mfa", " Hopcroft (live)",
              " Moore", " first Hopcroft", "same");
  std::printf("%7s %7s %7s | %9s %8s %5s | %9s %8s %5s %6s | %9s %8s %5s |\n", "", "", "", "ms",
              "ns/node", "ratio", "ms", "ns/node", "ratio", "passes", "ms", "ns/node", "ratio");
  Three_Times prev;
  for (int p = nFrom; p <= nTo; p = bDouble ? p * 2 : p + 1) {
    Three_Times row = MinimiseThreeWays(expression(p), p <= nMooreMax);
    std::printf("%7d %7d %7d |", p, row.nNodes, row.nStates);
    if (row.nNodes == 0) {
      std::printf(" failed (refused or too large)\n");
      continue;
    }
    for (int m = 0; m < 3; ++m) {
      if (row.dMs[m] < 0) {
        std::printf(" %9s %8s %5s %6s |", "-", "-", "-", "");  // Moore not run
        continue;
      }
      double dRatio = prev.dMs[m] > 0 ? row.dMs[m] / prev.dMs[m] : 0.0;
      std::printf(" %9.2f %8.1f %5.2f", row.dMs[m], row.dMs[m] * 1e6 / row.nNodes, dRatio);
      if (m == 1) std::printf(" %6d", row.nPasses);
      std::printf(" |");
    }
    std::printf(" %s\n", row.bSame ? "yes" : "NO");
    std::fflush(stdout);
    prev = row;
  }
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

  int nMaxChain = argc > 4 ? std::atoi(argv[4]) : 128000;
  int nMaxMooreChain = argc > 5 ? std::atoi(argv[5]) : 32000;
  CompareMinimisers(
      "(a+b)*a(a+b)[k,k]", "k",
      [](int k) { return "(a+b)*a(a+b)[" + std::to_string(k) + "," + std::to_string(k) + "]"; }, 10,
      nMaxK, false, nMaxK);
  CompareMinimisers(
      "a chain: N symbols a", "N", [](int n) { return std::string(n, 'a'); }, 1000, nMaxChain, true,
      nMaxMooreChain);
  return 0;
}
