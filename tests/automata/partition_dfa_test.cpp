// Moore's minimiser: passes, block numbering, the empty language without a pass, dead states,
// the budget, and its record operations and listing.
#include "automata/Partition_DFA.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/automata/Automata_Test_Util.h"

namespace {

using automata_test::Chain;
using automata_test::MfaText;

TEST(PartitionDfa, RefinesUntilAPassChangesNothing) {
  const struct {
    const char* expr;
    const char* mfa;  // MfaText
    int nBlocks;
    int nPasses;
  } cases[] = {
      // no final node: no pass at all, the empty language, no block
      {"#", "", 0, 0},
      {"a#", "", 0, 0},
      {"(a+b)*#", "", 0, 0},
      {"~", "0F:", 1, 2},
      // both nodes final: the first pass renumbers the finality array, the second confirms it
      {"a*", "0F:a0", 1, 2},
      // nodes 0 and 2 share block 0 at once: one pass
      {"(a+b)*a", "0:a1,b0;1F:a1,b0", 2, 1},
      // a pass per letter of the longest word that tells two states apart, and one that changes
      // nothing
      {"a+b", "0:a1,b1;1F:", 2, 1},
      {"(a+b)*abb", "0:a1,b0;1:a1,b2;2:a1,b3;3F:a1,b0", 4, 3},
      // the dead node after b keeps its block number: the gap stays
      {"b#+a", "0:a2;2F:", 3, 2},
      // the edge on a after b leads to a node that accepts nothing: after b and after d the
      // same words follow, one state
      {"b(a#+c)+dc", "0:b1,d1;1:c3;3F:", 4, 2},
      {"a[2,3]", "0:a1;1:a2;2F:a3;3F:", 4, 2},
  };
  for (const auto& c : cases) {
    Chain chain(c.expr, false);
    ASSERT_NE(chain.plain, "<null>") << c.expr;
    Partition_DFA moore;
    EXPECT_EQ(moore.Minimize(&chain.dfa), &moore);
    EXPECT_EQ(MfaText(moore.m_pMFA), c.mfa) << c.expr;
    EXPECT_EQ(moore.m_nBlocks, c.nBlocks) << c.expr;
    EXPECT_EQ(moore.m_nPasses, c.nPasses) << c.expr;
    EXPECT_EQ(moore.m_bTooLarge, 0);
    // The working arrays do not outlive the call.
    EXPECT_EQ(moore.m_pBlockOf, nullptr);
    EXPECT_EQ(moore.m_pNewBlockOf, nullptr);
    EXPECT_EQ(moore.m_pBlockFinal, nullptr);
    EXPECT_EQ(moore.m_pReach, nullptr);
    EXPECT_EQ(moore.m_pReachPrev, nullptr);
    EXPECT_EQ(moore.m_pDFA, &chain.dfa);
    moore.ClearMFA();
    EXPECT_EQ(moore.m_pMFA, nullptr);
  }
}

TEST(PartitionDfa, RunsAgainAfterClearAndFailsClearlyOverTheBudget) {
  Chain chain("ab*", false);
  Partition_DFA moore;
  moore.Minimize(&chain.dfa);
  moore.ClearMFA();
  moore.Minimize(&chain.dfa);
  EXPECT_EQ(MfaText(moore.m_pMFA), "0:a1;1F:b1");
  moore.ClearMFA();

  moore.m_nMemoryBudget = 64;
  testing::internal::CaptureStdout();
  moore.Minimize(&chain.dfa);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "warning:the automaton is too large to minimise (3 states) !\n");
  EXPECT_EQ(moore.m_bTooLarge, 1);
  EXPECT_EQ(moore.m_pMFA, nullptr);
  EXPECT_EQ(moore.m_pBlockOf, nullptr);

  // A subset automaton that failed is no automaton: a failure too, not the empty language.
  Subset_DFA failed;
  failed.m_bTooLarge = 1;
  Partition_DFA other;
  other.Minimize(&failed);
  EXPECT_EQ(other.m_bTooLarge, 1);
  EXPECT_EQ(other.m_pMFA, nullptr);
}

TEST(PartitionDfa, BlockRecordsCompareByEdgesInKeyOrder) {
  Chain chain("(a+b)c", false);
  Partition_DFA moore;
  moore.Minimize(&chain.dfa);
  EXPECT_EQ(moore.SymbolIndex('c'), 3);
  EXPECT_EQ(moore.SymbolIndex('z'), -1);
  moore.ClearMFA();

  MFA_Edge c{'c', 3, 7, nullptr};
  MFA_Edge a{'a', 1, 5, nullptr};
  MFA_Edge b{'b', 2, 5, nullptr};
  MFA_State x{0, 0, nullptr, nullptr};
  MFA_State y{1, 0, nullptr, nullptr};
  x.pEdges = moore.InsertEdgeSorted(x.pEdges, &c);
  x.pEdges = moore.InsertEdgeSorted(x.pEdges, &a);
  x.pEdges = moore.InsertEdgeSorted(x.pEdges, &b);
  y.pEdges = moore.InsertEdgeSorted(y.pEdges, &a);
  y.pEdges = moore.InsertEdgeSorted(y.pEdges, &b);
  EXPECT_EQ(MfaText(&x), "0:a5,b5,c7");
  EXPECT_EQ(moore.SameEdges(&x, &y), 0);
  y.pEdges = moore.InsertEdgeSorted(y.pEdges, &c);
  EXPECT_EQ(moore.SameEdges(&x, &y), 1);
  y.pEdges->nTarget = 6;
  EXPECT_EQ(moore.SameEdges(&x, &y), 0);

  // The listing of the result.
  moore.m_pMFA = &x;
  testing::internal::CaptureStdout();
  moore.PrintMFA();
  moore.RetargetEdges();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            std::string(82, '=') + "\nNode:0(0)\nedge:\n0->5(a)\n0->5(b)\n0->7(c)\n" +
                std::string(87, '*') + "\n");
  EXPECT_EQ(MfaText(&x), "0:a5,b5,c7");
  moore.m_pMFA = nullptr;
  for (MFA_State* s : {&x, &y}) {
    MFA_Edge* e = s->pEdges;
    while (e) {
      MFA_Edge* next = e->pNext;
      std::free(e);
      e = next;
    }
  }
}

}  // namespace
