// The minimal automaton: block numbering by first appearance, edges in key order, dead and
// unreachable states removed with their ids' gaps kept.
#include <gtest/gtest.h>

#include <string>

#include "tests/automata/Automata_Test_Util.h"

namespace {

using automata_test::Chain;
using automata_test::MfaText;

struct Min_Case {
  const char* expr;
  const char* mfa;  // MfaText
  int nBlocks;
};

TEST(MinimizeDfa, BuildsTheMinimalAutomatonInBlockOrder) {
  const Min_Case cases[] = {
      // one node, not final: one block, the state is dead: the empty language
      {"#", "", 1},
      {"~", "0F:", 1},
      {"a*", "0F:a0", 1},
      {"a+b", "0:a1,b1;1F:", 2},
      {"(aa)*", "0F:a1;1:a0", 2},
      {"a(aa)*", "0:a1;1F:a0", 2},
      // edges follow the alphabet's order (b first here), not the symbols' order
      {"ba+a", "0:b1,a2;1:a2;2F:", 3},
      {"(a+b)*a(a+b)", "0:a1,b0;1:a2,b3;2F:a2,b3;3F:a1,b0", 4},
      {"(a+b)*abb", "0:a1,b0;1:a1,b2;2:a1,b3;3F:a1,b0", 4},
      // a dead node in the middle of the ids: the gap stays
      {"b#+a", "0:a2;2F:", 3},
      {"(b#+a)c", "0:a2;2:c3;3F:", 4},
      // no final node at all: the empty language
      {"a#", "", 1},
      {"(a+b)*#", "", 1},
      // counters arrive unfolded
      {"a[2,3]", "0:a1;1:a2;2F:a3;3F:", 4},
      {"(ab)[1,2]", "0:a1;1:b2;2F:a3;3:b4;4F:", 5},
  };
  for (const Min_Case& c : cases) {
    Chain chain(c.expr);
    ASSERT_NE(chain.plain, "<null>") << c.expr;
    EXPECT_EQ(MfaText(chain.min.m_pMFA), c.mfa) << c.expr;
    EXPECT_EQ(chain.min.m_nBlocks, c.nBlocks) << c.expr;
    EXPECT_EQ(chain.min.m_bTooLarge, 0);
  }
}

TEST(MinimizeDfa, KeysAreAlphabetIndexesStartingAtOne) {
  Chain chain("(a+b)c");
  ASSERT_NE(chain.min.m_pMFA, nullptr);
  std::string keys;
  for (MFA_State* s = chain.min.m_pMFA; s; s = s->pNext) {
    for (MFA_Edge* e = s->pEdges; e; e = e->pNext) {
      keys += e->cSymbol + std::to_string(e->nKey) + " ";
    }
  }
  EXPECT_EQ(keys, "a1 b2 c3 ");
}

TEST(MinimizeDfa, MergesStatesThatDifferOnlyByEdgesIntoDeadNodes) {
  // After b the words are c, after d the words are c: one state, although the subset node after
  // b has an edge on a into a node that accepts nothing.
  // The dead node keeps its block number (2), so the final state is 3.
  Chain chain("b(a#+c)+dc");
  EXPECT_EQ(MfaText(chain.min.m_pMFA), "0:b1,d1;1:c3;3F:");
}

TEST(MinimizeDfa, ClearEmptiesTheList) {
  Minimize_DFA never;
  EXPECT_EQ(never.m_pReach, nullptr);
  EXPECT_EQ(never.m_pReachPrev, nullptr);
  never.ClearMFA();
  Chain chain("ab*");
  ASSERT_NE(chain.min.m_pMFA, nullptr);
  chain.min.ClearMFA();
  EXPECT_EQ(chain.min.m_pMFA, nullptr);
  // A second run on the same object after ClearMFA.
  chain.min.Minimize(&chain.dfa);
  EXPECT_EQ(MfaText(chain.min.m_pMFA), "0:a1;1F:b1");
}

TEST(MinimizeDfa, LongChainsMinimise) {
  // a[1,1000]: the subset automaton is a chain of 1001 nodes; so is the minimal one.
  Chain chain("a[1,1000]");
  ASSERT_NE(chain.plain, "<null>");
  int nStates = 0;
  bool bAllButFirstFinal = true;
  for (MFA_State* s = chain.min.m_pMFA; s; s = s->pNext, ++nStates) {
    if ((s->nId != 0) != (s->bFinal != 0)) bAllButFirstFinal = false;
  }
  EXPECT_EQ(nStates, 1001);
  EXPECT_TRUE(bAllButFirstFinal);
  EXPECT_EQ(chain.min.m_nBlocks, 1001);
}

TEST(MinimizeDfa, DeepestConcatenationGoesThroughEveryAutomaton) {
  // 149999 symbols side by side, the longest expression: every build walks a chain that deep.
  std::string expr(149999, 'a');
  expr[149998] = 'b';
  Chain chain(expr.c_str());
  ASSERT_EQ(chain.plain, expr);
  EXPECT_EQ(chain.g.m_nStates, 150000);
  EXPECT_EQ(chain.dfa.m_nNodes, 150000);
  int nStates = 0;
  const MFA_State* last = nullptr;
  for (MFA_State* s = chain.min.m_pMFA; s; s = s->pNext, ++nStates) last = s;
  EXPECT_EQ(nStates, 150000);
  ASSERT_NE(last, nullptr);
  EXPECT_TRUE(last->bFinal);
  EXPECT_TRUE(automata_test::MfaAccepts(chain.min.m_pMFA, expr));
}

}  // namespace

namespace {

TEST(AutomataDebugPrints, WriteTheirListingsToStandardOutput) {
  Chain chain("ab");
  const std::string rule82(82, '='), rule87(87, '*');
  testing::internal::CaptureStdout();
  chain.g.PrintGlushkovDebug();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            rule82 +
                "\nThe Glushkov automata of the expression is:\nthe state:\n0(*) 1(a) 2(b) \n"
                "the edge:\n0->1(a)\n1->2(b)\nthe final state:\n2 \n" +
                rule87 + "\n");
  testing::internal::CaptureStdout();
  chain.dfa.PrintDFADebug();
  EXPECT_EQ(
      testing::internal::GetCapturedStdout(),
      rule82 +
          "\nThe DFA of the expression is :\nDFA Node :0{0}\n *( 0 ) ,\nedge:( 0 -> 1 [a]) ,\n"
          "DFA Node :1{0}\n a( 1 ) ,\nedge:( 1 -> 2 [b]) ,\nDFA Node :2{1}\n b( 2 ) ,\n" +
          rule87 + "\n");
  testing::internal::CaptureStdout();
  chain.min.PrintMFA();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\n========================The MFA "
            "is=========================================================="
            "\nNode:0(0)\nedge:\n0->1(a)\nNode:1(0)\nedge:\n1->2(b)\nNode:2(1)\n" +
                rule87 + "\n");
  EXPECT_EQ(chain.min.SymbolIndex('b'), 2);
  EXPECT_EQ(chain.min.SymbolIndex('z'), -1);
}

}  // namespace
