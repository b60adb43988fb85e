// Generated expressions through the whole road (parse, counter-free text, parse again, Glushkov,
// subset, minimal automaton), checked against a matcher over the original syntax tree that
// knows nothing of automata: every word up to six symbols is accepted or refused alike. The
// minimal automaton must also be minimal (no two states with one language, every state useful),
// and equivalence must agree with an exact product search over the two automata.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/automata/Automata_Test_Util.h"

namespace {

using automata_test::Chain;
using automata_test::RandomExpr;

// Number of classes of the states' languages, by a plain fixed point over the list (a missing
// edge leads to a sink of its own class).
int LanguageClasses(const MFA_State* a, const std::string& symbols) {
  std::map<int, int> cls;
  for (const MFA_State* s = a; s; s = s->pNext) cls[s->nId] = s->bFinal;
  int nClasses = -1;
  while (true) {
    std::map<std::vector<int>, int> signatures;
    std::map<int, int> next;
    for (const MFA_State* s = a; s; s = s->pNext) {
      std::vector<int> sig{cls[s->nId]};
      for (char c : symbols) {
        const MFA_Edge* e = s->pEdges;
        while (e && e->cSymbol != c) e = e->pNext;
        sig.push_back(e ? cls[e->nTarget] : -1);
      }
      next[s->nId] = signatures.emplace(sig, static_cast<int>(signatures.size())).first->second;
    }
    cls = next;
    // Each round refines the last; the count stops growing at the fixed point.
    if (static_cast<int>(signatures.size()) == nClasses) return nClasses;
    nClasses = static_cast<int>(signatures.size());
  }
}

// Every state reaches a final state (none is dead).
bool AllStatesUseful(const MFA_State* a) {
  std::map<int, const MFA_State*> byId;
  for (const MFA_State* s = a; s; s = s->pNext) byId[s->nId] = s;
  std::map<int, bool> useful;
  for (const MFA_State* s = a; s; s = s->pNext) useful[s->nId] = s->bFinal;
  bool bChanged = true;
  while (bChanged) {
    bChanged = false;
    for (const MFA_State* s = a; s; s = s->pNext) {
      if (useful[s->nId]) continue;
      for (const MFA_Edge* e = s->pEdges; e; e = e->pNext) {
        if (useful[e->nTarget]) {
          useful[s->nId] = true;
          bChanged = true;
          break;
        }
      }
    }
  }
  for (auto& kv : useful) {
    if (!kv.second) return false;
  }
  return true;
}

// Exact language equality of two partial automata by a search over pairs of states.
bool SameLanguage(const MFA_State* x, const MFA_State* y, const std::string& symbols) {
  if (!x || !y) return !x && !y;
  std::map<int, const MFA_State*> bx, by;
  for (const MFA_State* s = x; s; s = s->pNext) bx[s->nId] = s;
  for (const MFA_State* s = y; s; s = s->pNext) by[s->nId] = s;
  std::vector<std::pair<int, int>> work{{x->nId, y->nId}};
  std::map<std::pair<int, int>, bool> seen{{{x->nId, y->nId}, true}};
  while (!work.empty()) {
    auto [i, j] = work.back();
    work.pop_back();
    const MFA_State* s = i >= 0 ? bx[i] : nullptr;
    const MFA_State* t = j >= 0 ? by[j] : nullptr;
    bool fs = s && s->bFinal;
    bool ft = t && t->bFinal;
    if (fs != ft) return false;
    for (char c : symbols) {
      int ni = -1, nj = -1;
      for (const MFA_Edge* e = s ? s->pEdges : nullptr; e; e = e->pNext) {
        if (e->cSymbol == c) ni = e->nTarget;
      }
      for (const MFA_Edge* e = t ? t->pEdges : nullptr; e; e = e->pNext) {
        if (e->cSymbol == c) nj = e->nTarget;
      }
      if (ni < 0 && nj < 0) continue;
      if (seen.emplace(std::make_pair(ni, nj), true).second) work.push_back({ni, nj});
    }
  }
  return true;
}

TEST(AutomataCrossCheck, MinimalAutomataAgreeWithTheTreeMatcher) {
  std::mt19937 rng(20261214);
  const std::vector<std::string> words = automata_test::AllWords("ab", 6);
  RegExp_Checker original;
  RegExp_Checker shared;
  for (int round = 0; round < 400; ++round) {
    std::string expr = RandomExpr(rng, 4);
    original.ReleaseParse();
    Tree_Node* tree = original.ParseExpression(expr.c_str(), 0);
    ASSERT_NE(tree, nullptr) << expr;
    Chain chain(expr.c_str(), true, &shared);
    ASSERT_NE(chain.plain, "<null>") << expr;
    const MFA_State* mfa = chain.min.m_pMFA;
    for (const std::string& w : words) {
      ASSERT_EQ(automata_test::MfaAccepts(mfa, w), automata_test::TreeMatches(tree, w))
          << expr << " on \"" << w << "\", counter-free text " << chain.plain;
    }
    int nStates = 0;
    for (const MFA_State* s = mfa; s; s = s->pNext) ++nStates;
    EXPECT_EQ(LanguageClasses(mfa, "ab"), nStates) << expr;
    EXPECT_TRUE(AllStatesUseful(mfa)) << expr;
    if (mfa) {
      EXPECT_EQ(mfa->nId, 0) << expr;
    }
  }
}

TEST(AutomataCrossCheck, EquivalenceAgreesWithAnExactSearch) {
  std::mt19937 rng(7);
  int nEqual = 0;
  RegExp_Checker shared1;
  RegExp_Checker shared2;
  for (int round = 0; round < 300; ++round) {
    std::string e1 = RandomExpr(rng, 3);
    // Half of the pairs are the same language written differently.
    std::string e2;
    switch (round % 4) {
      case 0:
        e2 = "~(" + e1 + ")+#";
        break;
      case 1:
        e2 = "(" + e1 + ")(" + e1 + ")*+~";  // (e)+ or empty, equal when e1 is nullable
        break;
      default:
        e2 = RandomExpr(rng, 3);
    }
    Chain first(e1.c_str(), true, &shared1);
    Chain second(e2.c_str(), true, &shared2);
    ASSERT_NE(first.plain, "<null>");
    ASSERT_NE(second.plain, "<null>");
    bool bExact = SameLanguage(first.min.m_pMFA, second.min.m_pMFA, "ab");
    EXPECT_EQ(second.min.IsEquivalent(first.min.m_pMFA), bExact) << e1 << " vs " << e2;
    EXPECT_EQ(first.min.IsEquivalent(second.min.m_pMFA), bExact) << e2 << " vs " << e1;
    if (round % 4 == 0) {
      EXPECT_TRUE(bExact) << e1;
    }
    nEqual += bExact;
  }
  // The table of pairs is not all one-sided.
  EXPECT_GT(nEqual, 75);
  EXPECT_LT(nEqual, 300);
}

}  // namespace
