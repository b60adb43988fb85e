// The three minimisers side by side on the same subset automata: Moore's (Partition_DFA) and the
// first Hopcroft (Minimize_DFA_V1) must give the list of Minimize_DFA to the letter (ids, finality,
// edges with their keys, in order) and the same block count; Moore's counts no block when the
// automaton has no final node, since it runs no pass. The first Hopcroft's equivalence test must
// answer as the live one.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "automata/Minimize_DFA_V1.h"
#include "automata/Partition_DFA.h"
#include "tests/automata/Automata_Test_Util.h"

namespace {

using automata_test::Chain;
using automata_test::RandomExpr;

// MfaText with each edge's key: "0:a1/1,b1/2;1F:".
std::string KeyedText(const MFA_State* a) {
  std::string out;
  for (const MFA_State* s = a; s; s = s->pNext) {
    if (!out.empty()) out += ';';
    out += std::to_string(s->nId) + (s->bFinal ? "F:" : ":");
    for (const MFA_Edge* e = s->pEdges; e; e = e->pNext) {
      if (e != s->pEdges) out += ',';
      out += e->cSymbol + std::to_string(e->nTarget) + "/" + std::to_string(e->nKey);
    }
  }
  return out;
}

bool HasFinalNode(const Subset_DFA& dfa) {
  for (DFA_Node* x = dfa.m_pNodes; x; x = x->pNext) {
    if (x->bFinal) return true;
  }
  return false;
}

// Runs both further minimisers on the chain's DFA and compares them with its Minimize_DFA.
void ExpectSameAsLive(Chain& chain, const std::string& expr) {
  ASSERT_NE(chain.plain, "<null>") << expr;
  const std::string live = KeyedText(chain.min.m_pMFA);
  Partition_DFA moore;
  moore.Minimize(&chain.dfa);
  EXPECT_EQ(KeyedText(moore.m_pMFA), live) << expr << " (Moore)";
  EXPECT_EQ(moore.m_nBlocks, HasFinalNode(chain.dfa) ? chain.min.m_nBlocks : 0) << expr;
  EXPECT_EQ(moore.m_bTooLarge, 0);
  moore.ClearMFA();
  Minimize_DFA_V1 first;
  first.Minimize(&chain.dfa);
  EXPECT_EQ(KeyedText(first.m_pMFA), live) << expr << " (first Hopcroft)";
  EXPECT_EQ(first.m_nBlocks, chain.min.m_nBlocks) << expr;
  EXPECT_EQ(first.m_bTooLarge, 0);
  first.ClearMFA();
}

TEST(MinimiserCrossCheck, AgreeOnTheExpressionsOfTheAutomataTests) {
  // The expressions the automata suite builds automata from (the longest chains are left to the
  // tests below: Moore's method takes a pass per state on them).
  const char* exprs[] = {"#",
                         "~",
                         "a",
                         "b",
                         "c",
                         "aa",
                         "aaa",
                         "aaaa",
                         "ab",
                         "aab",
                         "aba",
                         "abab",
                         "abc",
                         "abd",
                         "abbac",
                         "cacd",
                         "xabbc",
                         "a0",
                         "z@X",
                         "a!",
                         "a#",
                         "a*",
                         "a?",
                         "aa*",
                         "aaa*",
                         "aaa?",
                         "ab*",
                         "ab?",
                         "a*a",
                         "a*b",
                         "a?a",
                         "a?b",
                         "a?b?",
                         "b?a?",
                         "a+a",
                         "a+b",
                         "b+a",
                         "b+ab",
                         "ba+a",
                         "ab+ac",
                         "ace+bde",
                         "bc+dc",
                         "b#+a",
                         "(b#+a)c",
                         "b(a#+c)+dc",
                         "(b+d)c",
                         "ca+cb+c#",
                         "c(a+b)",
                         "c(a+a)#",
                         "c(ab+ac)d",
                         "cc",
                         "ca",
                         "ca*a",
                         "x(a+ab)bc",
                         "a(b+b)",
                         "a(b+b#)",
                         "a(b+c)*d",
                         "a(ba)*",
                         "a(aa)*",
                         "a*(ba*)*",
                         "ab(ab)*",
                         "aa(a+~)",
                         "b*a(a+bb*a)*",
                         "(a*)*",
                         "(a+a)#",
                         "(a+a)b",
                         "(a+a+b+c+d+e+f+g)*#",
                         "(a!b)!",
                         "(a+ab)!",
                         "(a+b)!",
                         "(a+b)!a",
                         "(a+b)!a(a+b)",
                         "(a+b)(a+b)*",
                         "(a+b)*",
                         "(a+b)*#",
                         "(a+b)*a",
                         "(a+b)*a(a+b)",
                         "(a+b)*a(a+b)[1,1]",
                         "(a+b)*a(a+b)[2,2]",
                         "(a+b)*a(a+b)[12,12]",
                         "(a+b)*ab*",
                         "(a+b)*abb",
                         "(a+b)*b(a+b)",
                         "(a+b)*c",
                         "(a+b)*(c+d)",
                         "(a+b)X",
                         "((a+b)X)?",
                         "(aX)?",
                         "(a+b)c",
                         "((a+b)c)[2,4]",
                         "(a+b)[3,3]",
                         "(a+b)[14,14]",
                         "(a+b)[15,15]",
                         "(a+b)[16,16]",
                         "(a+~)(a+~)",
                         "(a?b)[2,2]",
                         "(a*b)*",
                         "(a*b*)*",
                         "(a*+b)(c+a*)",
                         "((ab)*c)*ab",
                         "(aa)*",
                         "(ab)!",
                         "(ab)*a",
                         "(ab)*c",
                         "(ab)[1,2]",
                         "(ab+a)*",
                         "(ab+ac)(d+d)",
                         "(ab+ac)*",
                         "(ab+b)*a",
                         "(ab+c)d",
                         "((((((((((a*b)*c)*d)*e)*f)*g)*h)*i)*j)*k)*",
                         "(a*a*b*c*d*e*f*g*h*i*j*k*l*m*n*o*p*q*r*s*t*)*#",
                         "a[0,0]b",
                         "a[1,3]",
                         "a[1,5]b?",
                         "a[1,1000]",
                         "a[2,-1]",
                         "a[2,3]",
                         "a[2,3]b",
                         "a[3,0]+b",
                         "b[10000,10000]c?"};
  RegExp_Checker shared;
  for (const char* expr : exprs) {
    Chain chain(expr, true, &shared);
    ExpectSameAsLive(chain, expr);
  }
}

TEST(MinimiserCrossCheck, AgreeOnRandomExpressionsWithAndWithoutCounters) {
  std::mt19937 rng(1109);
  RegExp_Checker shared;
  for (int round = 0; round < 10000; ++round) {
    // Every other expression without counters; depths 3 to 5.
    std::string expr = RandomExpr(rng, 3 + round % 3, 3, round % 2 == 0);
    Chain chain(expr.c_str(), true, &shared);
    ExpectSameAsLive(chain, expr);
    if (HasFailure()) return;
  }
}

TEST(MinimiserCrossCheck, FirstHopcroftEquivalenceAnswersAsTheLiveOne) {
  std::mt19937 rng(2110);
  RegExp_Checker shared1;
  RegExp_Checker shared2;
  int nEqual = 0;
  for (int round = 0; round < 10000; ++round) {
    std::string e1 = RandomExpr(rng, 3 + round % 2, 3, round % 3 != 0);
    // Half of the pairs are the same language written differently.
    std::string e2;
    switch (round % 4) {
      case 0:
        e2 = "~(" + e1 + ")+#";
        break;
      case 1:
        e2 = "(" + e1 + ")(" + e1 + ")*+~";
        break;
      default:
        e2 = RandomExpr(rng, 3 + round % 2, 3, round % 3 != 0);
    }
    Chain first(e1.c_str(), true, &shared1);
    Chain second(e2.c_str(), true, &shared2);
    ASSERT_NE(first.plain, "<null>") << e1;
    ASSERT_NE(second.plain, "<null>") << e2;
    bool bLive = second.min.IsEquivalent(first.min.m_pMFA);
    EXPECT_EQ(first.min.IsEquivalent(second.min.m_pMFA), bLive) << e1 << " vs " << e2;
    Minimize_DFA_V1 v1;
    v1.Minimize(&second.dfa);
    EXPECT_EQ(v1.IsEquivalent(first.min.m_pMFA), bLive) << e2 << " vs " << e1;
    v1.ClearMFA();
    v1.Minimize(&first.dfa);
    EXPECT_EQ(v1.IsEquivalent(second.min.m_pMFA), bLive) << e1 << " vs " << e2;
    v1.ClearMFA();
    nEqual += bLive;
    if (HasFailure()) return;
  }
  // Both answers are well represented.
  EXPECT_GT(nEqual, 2500);
  EXPECT_LT(nEqual, 9000);
}

// A word of 100000 symbols over 0-9, a-z, A-Z in which no three symbols in a row repeat: its
// subset automaton is a chain of 100001 nodes whose states Moore's method tells apart in a few
// passes.
std::string ScatteredWord(int nLength) {
  const std::string symbols = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const int k = static_cast<int>(symbols.size());
  std::string word;
  for (int i = 0; static_cast<int>(word.size()) < nLength; ++i) {
    // i runs over the triples (x, y, z) in an order that never repeats a triple of the word.
    word += symbols[i % k];
    word += symbols[(i / k) % k];
    word += symbols[(i / k / k) % k];
  }
  word.resize(nLength);
  return word;
}

TEST(MinimiserCrossCheck, ChainsOfAHundredThousandStatesGoThrough) {
  std::string word = ScatteredWord(100000);
  Chain chain(word.c_str());
  ASSERT_EQ(chain.dfa.m_nNodes, 100001);
  int nLive = 0;
  for (MFA_State* s = chain.min.m_pMFA; s; s = s->pNext) nLive += 1;
  ASSERT_EQ(nLive, 100001);
  ExpectSameAsLive(chain, "a scattered word of 100000 symbols");
  Partition_DFA moore;
  moore.Minimize(&chain.dfa);
  EXPECT_LE(moore.m_nPasses, 8);
  moore.ClearMFA();

  // 99999 a's and a b: the first Hopcroft only (Moore's needs a pass per state here).
  std::string as(100000, 'a');
  as.back() = 'b';
  Chain longChain(as.c_str());
  ASSERT_EQ(longChain.dfa.m_nNodes, 100001);
  Minimize_DFA_V1 first;
  first.Minimize(&longChain.dfa);
  EXPECT_EQ(KeyedText(first.m_pMFA), KeyedText(longChain.min.m_pMFA));
  first.ClearMFA();
}

TEST(MinimiserCrossCheck, MooreTakesAPassPerStateOnAChain) {
  // a[1000,1000]: 1001 nodes in a row; the node i steps before the end is told apart in pass i,
  // node 0 with node 1 in pass 999, and pass 1000 changes nothing.
  Chain chain("a[1000,1000]");
  ExpectSameAsLive(chain, "a[1000,1000]");
  Partition_DFA moore;
  moore.Minimize(&chain.dfa);
  EXPECT_EQ(moore.m_nPasses, 1000);
  moore.ClearMFA();
}

}  // namespace
