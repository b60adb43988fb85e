// Counter-example queries on the Glushkov automaton: the branch state, path lengths and words,
// and the search's budget.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/automata/Automata_Test_Util.h"

namespace {

std::string Take(char* text) {
  if (!text) return "<null>";
  std::string copy(text);
  std::free(text);
  return copy;
}

// The Glushkov automaton of an expression, built from its counter-free text.
struct Built {
  RegExp_Checker ck;
  Glushkov_Automaton g;
  explicit Built(const char* expr) {
    EXPECT_NE(automata_test::Prepare(ck, expr), "<null>") << expr;
    g.BuildGlushkov(&ck);
  }
};

TEST(CounterExample, FindsTheBranchStateAndTheWord) {
  const struct {
    const char* expr;
    int a, b;            // the clashing positions
    int nBranch;         // CommonPredecessor(a, b)
    const char* split;   // WitnessWord(branch, b, 0)
    const char* joined;  // WitnessWord(branch, b, 1)
  } cases[] = {
      {"a+a", 1, 2, 0, "|a", "a"},
      {"a(b+b)", 2, 3, 1, "a|b", "ab"},
      {"c(ab+ac)d", 2, 4, 1, "c|acd", "cacd"},
      // the path from b to a final state runs through the rest of the expression
      {"x(a+ab)bc", 2, 3, 1, "x|abbc", "xabbc"},
      // b cannot reach a final state: nothing after the bar
      {"(a+a)#", 1, 2, 0, "|", ""},
      {"c(a+a)#", 2, 3, 1, "c|", "c"},
      // a cycle without a way out: its states fail again and again while the search runs
      {"(a+a+b+c+d+e+f+g)*#", 1, 2, 0, "|", ""},
      // a star: the branch is the star's own state
      {"(ab+a)*", 1, 3, 0, "|a", "a"},
  };
  for (const auto& c : cases) {
    Built b(c.expr);
    int nBranch = b.g.CommonPredecessor(c.a, c.b);
    EXPECT_EQ(nBranch, c.nBranch) << c.expr;
    EXPECT_EQ(Take(b.g.WitnessWord(nBranch, c.b, 0)), c.split) << c.expr;
    EXPECT_EQ(Take(b.g.WitnessWord(nBranch, c.b, 1)), c.joined) << c.expr;
    EXPECT_EQ(b.g.m_pPathLen, nullptr);
  }
}

TEST(CounterExample, RefusesMissingStatesAndEdges) {
  Built b("a(b+b)");
  EXPECT_EQ(b.g.CommonPredecessor(2, 2), -1);
  EXPECT_EQ(b.g.CommonPredecessor(1, 2), -1);
  EXPECT_EQ(Take(b.g.WitnessWord(0, 2, 0)), "<null>");  // no edge 0 -> 2
  EXPECT_EQ(Take(b.g.WitnessWord(2, 1, 0)), "<null>");
  EXPECT_EQ(Take(b.g.WitnessWord(9, 1, 0)), "<null>");
  EXPECT_EQ(Take(b.g.WitnessWord(-1, 1, 0)), "<null>");
  EXPECT_FALSE(b.g.HasEdgeTo(7, 1));
  EXPECT_TRUE(b.g.HasEdgeTo(1, 3));
  Glushkov_Automaton empty;
  EXPECT_EQ(empty.CommonPredecessor(1, 2), -1);
  EXPECT_EQ(Take(empty.WitnessWord(0, 1, 0)), "<null>");
  EXPECT_FALSE(empty.HasEdgeTo(0, 1));
}

TEST(CounterExample, PathLengthTakesTheFirstEdgeThatLeadsToTheGoal) {
  // (ab+c)d: from state 0 the edge to a (position 1) comes first and reaches d in three edges,
  // although the edge to c reaches it in two.
  Built b("(ab+c)d");
  b.g.m_pPathLen = static_cast<int*>(std::malloc(sizeof(int) * b.g.m_nStates));
  for (int i = 0; i < b.g.m_nStates; ++i) b.g.m_pPathLen[i] = -1;
  EXPECT_EQ(b.g.PathLength(0, 4), 3);
  EXPECT_EQ(b.g.m_pPathLen[1], 2);
  EXPECT_EQ(b.g.m_pPathLen[3], -1);  // never searched
  EXPECT_EQ(Take(b.g.PathWord(0, 3)), "abd");
  EXPECT_EQ(Take(b.g.PathWord(0, 2)), "<null>");  // not what the memo holds
  // A goal that cannot be reached: -2, and every visited state back at -1.
  for (int i = 0; i < b.g.m_nStates; ++i) b.g.m_pPathLen[i] = -1;
  EXPECT_EQ(b.g.PathLength(4, 1), -2);
  EXPECT_EQ(b.g.m_pPathLen[4], -1);
  EXPECT_EQ(b.g.PathLength(99, 1), -1);
  std::free(b.g.m_pPathLen);
  b.g.m_pPathLen = nullptr;
  EXPECT_EQ(b.g.PathLength(0, 1), -1);  // no memo
}

TEST(CounterExample, SearchesWithoutAWayOutStayFast) {
  // (a+a) then 40 layers of (a+b) and no final state: the states form a lattice with 2^40
  // paths, none of which ends well. The search notes the states that cannot reach a final state
  // instead of walking every path.
  std::string expr = "(a+a)";
  for (int i = 0; i < 40; ++i) expr += "(a+b)";
  expr += "#";
  Built b(expr.c_str());
  EXPECT_EQ(b.g.CommonPredecessor(1, 2), 0);
  EXPECT_EQ(Take(b.g.WitnessWord(0, 2, 0)), "|");
  // With a way out after the lattice the word runs along the first edges.
  std::string out = "(a+a)";
  for (int i = 0; i < 40; ++i) out += "(a+b)";
  out += "(#+c)";
  Built c(out.c_str());
  EXPECT_EQ(Take(c.g.WitnessWord(0, 2, 0)), "|a" + std::string(40, 'a') + "c");
  // A cycle of 21 states without a way out: every state can enter every other, so a search
  // that enters a state again after each failure walks every simple path of the cycle.
  Built cycle("(a*a*b*c*d*e*f*g*h*i*j*k*l*m*n*o*p*q*r*s*t*)*#");
  EXPECT_EQ(cycle.g.CommonPredecessor(1, 2), 0);
  EXPECT_EQ(Take(cycle.g.WitnessWord(0, 2, 0)), "|");
  EXPECT_EQ(Take(cycle.g.WitnessWord(1, 2, 1)), "a");
}

TEST(CounterExample, LongChainsAreSearchedDepthFirst) {
  // 100000 states in a chain after the clash: both searches go that deep.
  std::string expr = "(a+a)" + std::string(100000, 'b');
  Built b(expr.c_str());
  EXPECT_EQ(b.g.CommonPredecessor(1, 2), 0);
  std::string word = Take(b.g.WitnessWord(0, 2, 0));
  EXPECT_EQ(word, "|a" + std::string(100000, 'b'));
  // The reverse: a chain before the clash, searched from state 0 to the branch.
  std::string before = std::string(100000, 'b') + "(a+a)";
  Built c(before.c_str());
  EXPECT_EQ(c.g.CommonPredecessor(100001, 100002), 100000);
  EXPECT_EQ(Take(c.g.WitnessWord(100000, 100002, 0)), std::string(100000, 'b') + "|a");
}

// The search counts the edges it walks: with exactly the count an unbounded search takes it
// gives the same word, with one edge fewer it stops and gives none, and the next search starts
// afresh.
TEST(CounterExample, TheSearchStopsAtItsBudget) {
  const struct {
    const char* expr;
    int p, q;
  } cases[] = {
      {"a+a", 0, 2},
      {"x(a+ab)bc", 1, 3},
      {"(a+a+b+c+d+e+f+g)*#", 0, 2},
      {"(a*a*b*c*d*e*f*g*h*i*j*k*l*m*n*o*p*q*r*s*t*)*#", 1, 2},
      {"(ab+a)*(a+b)c", 0, 3},
  };
  for (const auto& c : cases) {
    Built b(c.expr);
    const std::string word = Take(b.g.WitnessWord(c.p, c.q, 0));
    ASSERT_NE(word, "<null>") << c.expr;
    EXPECT_EQ(b.g.m_bSearchStopped, 0) << c.expr;
    const std::size_t nUsed = b.g.m_nSearchUsed;
    ASSERT_GT(nUsed, 0u) << c.expr;
    b.g.m_nSearchBudget = nUsed;
    EXPECT_EQ(Take(b.g.WitnessWord(c.p, c.q, 0)), word) << c.expr;
    EXPECT_EQ(b.g.m_bSearchStopped, 0) << c.expr;
    b.g.m_nSearchBudget = nUsed - 1;
    EXPECT_EQ(Take(b.g.WitnessWord(c.p, c.q, 0)), "<null>") << c.expr;
    EXPECT_EQ(b.g.m_bSearchStopped, 1) << c.expr;
    EXPECT_EQ(b.g.m_pPathLen, nullptr) << c.expr;
    b.g.m_nSearchBudget = nUsed;
    EXPECT_EQ(Take(b.g.WitnessWord(c.p, c.q, 0)), word) << c.expr;
    EXPECT_EQ(b.g.m_bSearchStopped, 0) << c.expr;
  }
}

}  // namespace
