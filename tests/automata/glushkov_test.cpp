// The Glushkov automaton: states, edges in Follow order, final states, alphabet, determinism
// walk, simulation.
#include <gtest/gtest.h>

#include <string>

#include "tests/automata/Automata_Test_Util.h"

namespace {

using automata_test::GlushkovText;

struct Glushkov_Case {
  const char* expr;
  const char* automaton;  // GlushkovText
  bool bDeterm;           // the answer of BuildGlushkov
};

TEST(Glushkov, BuildsOneStatePerPositionWithFollowEdges) {
  const Glushkov_Case cases[] = {
      {"a", "0*:1a;1aF:|*a", true},
      {"~", "0*F:|*", true},
      {"#", "0*:|*", true},
      {"a+a", "0*:1a,2a;1aF:;2aF:|*a", false},
      // Follow(a) holds position 1 twice: two edges to the same state.
      {"(a*)*", "0*F:1a;1aF:1a,1a|*a", false},
      {"ab", "0*:1a;1a:2b;2bF:|*ab", true},
      {"a*", "0*F:1a;1aF:1a|*a", true},
      // The alphabet follows the states, not the letters' first use in the text order of sets.
      {"ba+a", "0*:1b,3a;1b:2a;2aF:;3aF:|*ba", true},
      {"(a+b)*c", "0*:1a,2b,3c;1a:1a,2b,3c;2b:1a,2b,3c;3cF:|*abc", true},
      {"a(b+b)", "0*:1a;1a:2b,3b;2bF:;3bF:|*ab", false},
      {"a#", "0*:1a;1a:|*a", true},
  };
  for (const Glushkov_Case& c : cases) {
    RegExp_Checker ck;
    ASSERT_NE(ck.ParseAndComputeSets(c.expr), nullptr) << c.expr;
    Glushkov_Automaton g;
    EXPECT_EQ(g.BuildGlushkov(&ck), c.bDeterm) << c.expr;
    EXPECT_EQ(GlushkovText(g), c.automaton) << c.expr;
    EXPECT_EQ(g.m_pInitial, g.m_pStates[0]);
    EXPECT_EQ(g.m_pChecker, &ck);
  }
}

TEST(Glushkov, ClearsAndBuildsAgain) {
  Glushkov_Automaton never;
  never.ClearGlushkov();
  EXPECT_EQ(never.m_pStates, nullptr);

  RegExp_Checker ck;
  ASSERT_NE(ck.ParseAndComputeSets("ab"), nullptr);
  Glushkov_Automaton g;
  g.BuildGlushkov(&ck);
  g.ClearGlushkov();
  EXPECT_EQ(g.m_pStates, nullptr);
  EXPECT_EQ(g.m_pAlphabet, nullptr);
  EXPECT_EQ(g.m_nStates, 3);  // kept
  g.ClearGlushkov();

  ck.ReleaseParse();
  ASSERT_NE(ck.ParseAndComputeSets("c*"), nullptr);
  g.BuildGlushkov(&ck);
  EXPECT_EQ(GlushkovText(g), "0*F:1c;1cF:1c|*c");
}

TEST(Glushkov, FindsTheFirstStateWithTwoEdgesOnOneSymbol) {
  struct Case {
    const char* expr;
    int nState;
    int nTarget;
  } cases[] = {
      {"ab", -1, -1}, {"a(b+b)", 1, 3}, {"a+a", 0, 2}, {"(a*)*", 1, 1}, {"(ab+ac)(d+d)", 0, 3},
  };
  for (const Case& c : cases) {
    RegExp_Checker ck;
    ASSERT_NE(ck.ParseAndComputeSets(c.expr), nullptr);
    Glushkov_Automaton g;
    g.BuildGlushkov(&ck);
    int nTarget = 99;
    EXPECT_EQ(g.FindNondetState(&nTarget), c.nState) << c.expr;
    EXPECT_EQ(nTarget, c.nTarget) << c.expr;
  }
}

TEST(Glushkov, SimulatesWords) {
  RegExp_Checker ck;
  ASSERT_NE(ck.ParseAndComputeSets("(a+b)*c"), nullptr);
  Glushkov_Automaton g;
  g.BuildGlushkov(&ck);
  const struct {
    const char* word;
    bool bAccepted;
  } cases[] = {{"", false},   {"c", true},   {"abbac", true},
               {"ab", false}, {"cc", false}, {"x", false}};
  for (const auto& c : cases) EXPECT_EQ(g.AcceptsWord(c.word), c.bAccepted) << c.word;
  EXPECT_FALSE(g.AcceptsWord(nullptr));

  RegExp_Checker ck2;
  ASSERT_NE(ck2.ParseAndComputeSets("a*"), nullptr);
  Glushkov_Automaton g2;
  g2.BuildGlushkov(&ck2);
  EXPECT_TRUE(g2.AcceptsWord(""));
  EXPECT_TRUE(g2.AcceptsWord("aaa"));
}

TEST(Glushkov, RestrictedBuildTestsOneSubtree) {
  // In (a+a)b the subtree a+a is not deterministic, the subtree b is.
  RegExp_Checker ck;
  Tree_Node* root = ck.ParseAndComputeSets("(a+a)b");
  ASSERT_NE(root, nullptr);
  Glushkov_Automaton g;
  EXPECT_FALSE(g.IsSubexprDeterm(&ck, root->pLeft));
  EXPECT_EQ(g.m_pInSubtree, nullptr);
  g.ClearGlushkov();
  EXPECT_TRUE(g.IsSubexprDeterm(&ck, root->pRight));
  g.ClearGlushkov();
  // The whole expression restricted to itself: state 0 has two edges on a.
  EXPECT_FALSE(g.IsSubexprDeterm(&ck, root));
}

}  // namespace
