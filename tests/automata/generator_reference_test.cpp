// The generator reads the orbit of an exit's target straight from the automaton instead of copying
// the part reachable from it. This test holds it to the copying scheme, written here step by step
// with the decider's own operations (ReachablePart, ComputeOrbits, OrbitExits, OrbitAutomaton):
// on many small random automata both must give the same text, the same failure flag and the same
// memo, with the memo and without.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "automata/Determ_Language.h"
#include "tests/automata/mfa_fixture.h"

namespace {

// The generator as the copying scheme runs it; "" stands for no text (only a too long choice
// fails, and the automata here are small).
std::string CopyingGenerate(Determ_Language& d, MFA_State* a, int id, bool memo) {
  if (!a) return "#";
  if (!a->pEdges) {
    d.m_bGenFailed = 0;
    return a->bFinal ? "~" : "#";
  }
  int nMax = LargestStateId(a, nullptr);
  if (!d.m_ppMemo) {
    d.m_nMemoSize = nMax + 1;
    d.m_ppMemo = static_cast<char**>(calloc(d.m_nMemoSize, sizeof(char*)));
  }
  auto slot = [&](int i) -> char** {
    return (i >= 0 && i < d.m_nMemoSize) ? &d.m_ppMemo[i] : nullptr;
  };
  auto keep = [&](int i, const std::string& text) {
    char** p = slot(i);
    if (!p) return;
    free(*p);
    *p = strdup(text.c_str());
  };
  MFA_State** index = d.StateIndex(a);
  Consist_Pair* pairs = d.ConsistentSymbols(a);
  MFA_State* cut = d.CutConsistent(a, pairs);
  Orbit* orbits = d.ComputeOrbits(a);
  int count = d.m_nOrbitCount;
  d.MarkGates(orbits, a);
  d.m_bGenFailed = 0;
  std::string result;
  if (count == 1 && !pairs) {
    result = "~";
  } else if (count == 1) {
    std::string r = CopyingGenerate(d, cut, cut->nId, false), l;
    for (Consist_Pair* p = pairs; p; p = p->pNext) {
      if (p->nTarget > nMax || !index[p->nTarget]) continue;
      d.ResetMarks();
      MFA_State* part = d.ReachablePart(index[p->nTarget], cut);
      std::string x = CopyingGenerate(d, part, p->nTarget, false);
      d.FreeAutomaton(part);
      l += (l.empty() ? "" : "+") + std::string(1, p->cSymbol) + x;
    }
    result = r + "(" + l + ")*";
    if (memo) keep(id, result);
  } else {
    Orbit* o = nullptr;
    for (Orbit* x = orbits; x && !o; x = x->pNext)
      for (Orbit_Member* m = x->pMembers; m; m = m->pNext)
        if (m->nId == a->nId) o = x;
    bool optional = false;
    for (Orbit_Member* m = o->pMembers; m; m = m->pNext)
      optional = optional || index[m->nId]->bFinal;
    Consist_Pair* exits = d.OrbitExits(a, o);
    MFA_State* b = d.OrbitAutomaton(o->pMembers, a, a->nId);
    std::string r = CopyingGenerate(d, b, id, memo), l;
    d.FreeAutomaton(b);
    for (Consist_Pair* p = exits; p; p = p->pNext) {
      char** w = memo ? slot(p->nTarget) : nullptr;
      if (w && *w) {
        l += (l.empty() ? "" : "+") + std::string(1, p->cSymbol) + *w;
        continue;
      }
      d.ResetMarks();
      MFA_State* part = d.ReachablePart(index[p->nTarget], a);
      std::string x = CopyingGenerate(d, part, p->nTarget, memo);
      d.FreeAutomaton(part);
      l += (l.empty() ? "" : "+") + std::string(1, p->cSymbol) + "@" + x;
    }
    d.FreePairs(exits);
    result = l.empty() ? r : r + "(" + l + (optional ? ")?" : ")");
    if (memo && !l.empty()) keep(id, result);
  }
  if (memo && slot(id) && !*slot(id) && !(count == 1 && !pairs)) keep(id, result);
  d.FreePairs(pairs);
  d.FreeAutomaton(cut);
  d.FreeOrbits(orbits);
  free(index);
  return result;
}

// A random automaton in the fixture's text form: ids with gaps, at most one transition per
// symbol, targets mostly a little further on so that chains of orbits appear.
std::string RandomAutomaton(std::mt19937& rng) {
  int n = 1 + rng() % 12, k = 1 + rng() % 3, density = 30 + rng() % 60;
  std::vector<int> ids;
  for (int i = 0, id = 0; i < n; ++i, id += 1 + (rng() % 4 == 0)) ids.push_back(id);
  std::string text;
  for (int i = 0; i < n; ++i) {
    text += std::to_string(ids[i]) + (rng() % 3 == 0 ? "F:" : ":");
    bool first = true;
    for (int c = 0; c < k; ++c) {
      if (static_cast<int>(rng() % 100) >= density) continue;
      int t =
          rng() % 2 ? ids[std::min(n - 1, i + 1 + static_cast<int>(rng() % 3))] : ids[rng() % n];
      text += std::string(first ? "" : ",") + static_cast<char>('a' + c) + std::to_string(t);
      first = false;
    }
    text += ';';
  }
  return text;
}

void FreeMemo(Determ_Language& d) {
  for (int i = 0; i < d.m_nMemoSize; ++i) free(d.m_ppMemo[i]);
  free(d.m_ppMemo);
  d.m_ppMemo = nullptr;
  d.m_nMemoSize = 0;
}

// Compares both generators on one automaton; "" when they agree, else what differs.
std::string Compare(const std::string& text, unsigned char memo) {
  MFA_State* a = MakeAutomaton(text);
  Determ_Language fast, copying;
  fast.m_ppMemo = copying.m_ppMemo = nullptr;
  char* got = fast.CreateExpression(a, a->nId, memo);
  std::string want = CopyingGenerate(copying, a, a->nId, memo != 0);
  std::string diff;
  if (!got || want != got)
    diff = "text " + std::string(got ? got : "(null)") + " instead of " + want;
  else if (fast.m_nMemoSize != copying.m_nMemoSize)
    diff = "memo size";
  for (int i = 0; diff.empty() && i < fast.m_nMemoSize; ++i) {
    std::string x = fast.m_ppMemo[i] ? fast.m_ppMemo[i] : "(empty)";
    std::string y = copying.m_ppMemo[i] ? copying.m_ppMemo[i] : "(empty)";
    if (x != y) diff = "memo slot " + std::to_string(i) + ": " + x + " instead of " + y;
  }
  free(got);
  FreeMemo(fast);
  FreeMemo(copying);
  copying.FreeAutomaton(a);
  return diff.empty() ? diff : text + (memo ? " with memo: " : " without memo: ") + diff;
}

TEST(GeneratorReferenceTest, SameTextsAndMemoAsCopyingTheReachableParts) {
  std::mt19937 rng(20261214);
  std::string diff;
  testing::internal::CaptureStdout();  // the line for initial states without transitions
  for (int round = 0; round < 3000 && diff.empty(); ++round) {
    std::string text = RandomAutomaton(rng);
    diff = Compare(text, 0);
    if (diff.empty()) diff = Compare(text, 1);
  }
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(diff, "");
}

}  // namespace
