// The first Hopcroft minimiser: its two fixed initial blocks, renumbering along the node ids,
// dead nodes, the budget, and its equivalence test with the loop rule.
#include "automata/Minimize_DFA_V1.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/automata/Automata_Test_Util.h"

namespace {

using automata_test::Chain;
using automata_test::MakeMfa;
using automata_test::MfaText;

TEST(MinimizeDfaV1, GivesTheLiveMinimisersList) {
  const struct {
    const char* expr;
    const char* mfa;  // MfaText
    int nBlocks;
  } cases[] = {
      // no final node: block 0 stays empty and its splitters find no predecessors
      {"#", "", 1},
      {"a#", "", 1},
      // a single final node: block 1 is empty
      {"~", "0F:", 1},
      // no splitter splits a block; blocks 1 and 0 become states 0 and 1 along the node ids
      {"(a+b)*a", "0:a1,b0;1F:a1,b0", 2},
      {"(a+b)*abb", "0:a1,b0;1:a1,b2;2:a1,b3;3F:a1,b0", 4},
      {"b#+a", "0:a2;2F:", 3},
      // an edge into a node that accepts nothing counts as missing
      {"b(a#+c)+dc", "0:b1,d1;1:c3;3F:", 4},
      {"(ab)[1,2]", "0:a1;1:b2;2F:a3;3:b4;4F:", 5},
  };
  for (const auto& c : cases) {
    Chain chain(c.expr);
    ASSERT_NE(chain.plain, "<null>") << c.expr;
    Minimize_DFA_V1 first;
    first.Minimize(&chain.dfa);
    EXPECT_EQ(MfaText(first.m_pMFA), c.mfa) << c.expr;
    EXPECT_EQ(first.m_nBlocks, c.nBlocks) << c.expr;
    EXPECT_EQ(first.m_bTooLarge, 0);
    // Every working structure is gone.
    EXPECT_EQ(first.m_pQueue, nullptr);
    EXPECT_EQ(first.m_pQueueTail, nullptr);
    EXPECT_EQ(first.m_pSplitList, nullptr);
    EXPECT_EQ(first.m_pInverseLists, nullptr);
    EXPECT_EQ(first.m_pBlockOf, nullptr);
    EXPECT_EQ(first.m_pBlockZeroMajority, nullptr);
    EXPECT_EQ(first.m_pReach, nullptr);
    EXPECT_EQ(first.m_pReachPrev, nullptr);
    first.ClearMFA();
    EXPECT_EQ(first.m_pMFA, nullptr);
  }
}

TEST(MinimizeDfaV1, FailsClearlyOverTheBudget) {
  Chain chain("ab*");
  Minimize_DFA_V1 first;
  first.m_nMemoryBudget = 64;
  testing::internal::CaptureStdout();
  first.Minimize(&chain.dfa);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "warning:the automaton is too large to minimise (3 states) !\n");
  EXPECT_EQ(first.m_bTooLarge, 1);
  EXPECT_EQ(first.m_pMFA, nullptr);
  first.m_nMemoryBudget = kDefaultMinimizeMemoryBudget;
  first.Minimize(&chain.dfa);
  EXPECT_EQ(first.m_bTooLarge, 0);
  EXPECT_EQ(MfaText(first.m_pMFA), "0:a1;1F:b1");
  testing::internal::CaptureStdout();
  first.PrintMFA();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\n========================The MFA "
            "is=========================================================="
            "\nNode:0(0)\nedge:\n0->1(a)\nNode:1(1)\nedge:\n1->1(b)\n" +
                std::string(87, '*') + "\n");
  first.ClearMFA();

  Subset_DFA failed;
  failed.m_bTooLarge = 1;
  first.Minimize(&failed);
  EXPECT_EQ(first.m_bTooLarge, 1);
  EXPECT_EQ(first.m_pMFA, nullptr);
}

TEST(MinimizeDfaV1, EquivalenceComparesFinalityCountsAndLoops) {
  const struct {
    const char* mine;   // this minimiser's list (MfaText)
    const char* other;  // the list given
    bool bEqual;
  } cases[] = {
      {"0:a1;1F:", "0:a1;1F:", true},
      {"0:a2;2F:", "0:a5;5F:", true},
      // the same edges, other final states: other languages
      {"0:a1;1F:", "0F:a1;1:", false},
      // both empty: the empty language on both sides; one empty: not equal
      {"", "", true},
      {"", "0F:", false},
      {"0F:", "", false},
      // a*(bb)* against (a*(bb)*)*: the walk alone maps both b-states of the first onto one
      // state of the second; the state counts tell them apart
      {"0F:a0,b1;1:b2;2F:b1", "0F:a0,b1;1:b0", false},
      // a loop of the other list meets an edge to another state: refused, where the walk alone
      // would accept these two lists of a*
      {"0F:a1;1F:a0", "0F:a0;1F:a1", false},
  };
  for (const auto& c : cases) {
    Minimize_DFA_V1 first;
    first.m_pMFA = MakeMfa(c.mine);
    first.m_nBlocks = 0;
    for (MFA_State* s = first.m_pMFA; s; s = s->pNext) {
      if (s->nId + 1 > first.m_nBlocks) first.m_nBlocks = s->nId + 1;
    }
    MFA_State* other = MakeMfa(c.other);
    EXPECT_EQ(first.IsEquivalent(other), c.bEqual) << c.mine << " vs " << c.other;
    automata_test::FreeMfa(other);
    first.ClearMFA();
  }
}

}  // namespace
