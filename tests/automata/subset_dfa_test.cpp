// The subset construction: node order, member sets, edge order, finality, the set helpers, the
// clear failure of an automaton beyond the memory budget, and the build in slices.
#include <gtest/gtest.h>

#include <string>

#include "tests/automata/Automata_Test_Util.h"

namespace {

using automata_test::Chain;
using automata_test::DfaText;

TEST(SubsetDfa, BuildsNodesBreadthFirstWithEdgesInAlphabetOrder) {
  const struct {
    const char* expr;
    const char* dfa;
  } cases[] = {
      {"~", "0{0}F:"},
      {"#", "0{0}:"},
      {"a+a", "0{0}:a1;1{1,2}F:"},
      {"(a+b)*", "0{0}F:a1,b2;1{1}F:a1,b2;2{2}F:a1,b2"},
      {"ab+ac", "0{0}:a1;1{1,3}:b2,c3;2{2}F:;3{4}F:"},
      // b is before a in the alphabet (state order), so its edge and node come first.
      {"ba+a", "0{0}:b1,a2;1{1}:a3;2{3}F:;3{2}F:"},
      // (a+b)*a(a+b): the classic subset blow-up, four nodes; sets found again through the index.
      {"(a+b)*a(a+b)", "0{0}:a1,b2;1{1,3}:a3,b4;2{2}:a1,b2;3{1,3,4}F:a3,b4;4{2,5}F:a1,b2"},
  };
  for (const auto& c : cases) {
    Chain chain(c.expr, false);
    EXPECT_EQ(DfaText(chain.dfa), c.dfa) << c.expr;
    EXPECT_EQ(chain.dfa.m_pAlphabet, chain.g.m_pAlphabet);
    EXPECT_EQ(chain.dfa.m_bTooLarge, 0);
  }
}

TEST(SubsetDfa, MembersCopyTheGlushkovStatesWithFinalOnlyOnTheInitialCopy) {
  Chain chain("a*", false);
  // {0} is a copy of state 0 (final, since a* is nullable); {1} a copy of an edge (final 0).
  DFA_Node* n0 = chain.dfa.m_pNodes;
  ASSERT_NE(n0, nullptr);
  EXPECT_EQ(n0->pMembers->cSymbol, '*');
  EXPECT_EQ(n0->pMembers->bFinal, 1);
  DFA_Node* n1 = n0->pNext;
  ASSERT_NE(n1, nullptr);
  EXPECT_EQ(n1->pMembers->cSymbol, 'a');
  EXPECT_EQ(n1->pMembers->bFinal, 0);
  EXPECT_EQ(n1->bFinal, 1);
  EXPECT_EQ(n1->bProcessed, 1);
  EXPECT_EQ(chain.dfa.m_nNodes, 2);
}

TEST(SubsetDfa, SecondBuildAfterClearNumbersFromZero) {
  Chain chain("ab+ac", false);
  chain.dfa.ClearDFA();
  EXPECT_EQ(chain.dfa.m_pNodes, nullptr);
  EXPECT_EQ(chain.dfa.m_nNodes, 4);
  chain.dfa.BuildDFA(&chain.g);
  EXPECT_EQ(DfaText(chain.dfa), "0{0}:a1;1{1,3}:b2,c3;2{2}F:;3{4}F:");
}

TEST(SubsetDfa, SetHelpersKeepSetsSortedWithoutDuplicates) {
  // (a+b)*a: positions a1 b2 a3, Follow(1) = Follow(2) = {1, 2, 3}, state 3 final.
  Chain chain("(a+b)*a", false);
  Subset_DFA& d = chain.dfa;
  Glushkov_State** s = chain.g.m_pStates;
  auto text = [](NFA_State_Ref* set) {
    std::string out;
    for (; set; set = set->pNext) out += std::to_string(set->nState);
    return out;
  };
  NFA_State_Ref* set = nullptr;
  for (int i : {3, 1, 3, 2}) set = d.InsertStateSorted(set, s[i]);
  EXPECT_EQ(text(set), "123");
  EXPECT_TRUE(d.StateSetHas(set, s[2]));
  EXPECT_FALSE(d.StateSetHas(set, s[0]));
  EXPECT_TRUE(d.SetHasFinal(set));

  NFA_State_Ref* low = nullptr;
  for (int i : {2, 1, 2}) low = d.InsertStateSorted(low, s[i]);
  EXPECT_FALSE(d.SetHasFinal(low));
  NFA_State_Ref* onA = d.MoveOnLetter(low, 'a');
  NFA_State_Ref* onB = d.MoveOnLetter(low, 'b');
  NFA_State_Ref* closure = d.EpsilonClosure(onA);
  NFA_State_Ref* one = d.StateMoveOnLetter(low, 'b');
  EXPECT_EQ(text(onA), "13");
  EXPECT_EQ(text(onB), "2");
  EXPECT_TRUE(d.SameStateSet(onA, closure));
  EXPECT_FALSE(d.SameStateSet(onA, onB));
  EXPECT_FALSE(d.SameStateSet(set, onA));
  EXPECT_TRUE(d.SameStateSet(one, onB));
  EXPECT_EQ(onA->bFinal, 0);  // copies of edges
  NFA_State_Ref* copy = d.CopyStateSet(set);
  EXPECT_TRUE(d.SameStateSet(copy, set));
  for (NFA_State_Ref* list : {set, low, onA, onB, closure, one, copy}) d.FreeStateSet(list);
}

TEST(SubsetDfa, AutomatonBeyondTheBudgetFailsClearly) {
  // (a+b)*a(a+b)[12,12] has 2^13 + 1 subset nodes (the last 13 symbols, and the start); a
  // budget of 64 KiB stops the build.
  RegExp_Checker ck;
  ASSERT_NE(automata_test::Prepare(ck, "(a+b)*a(a+b)[12,12]"), "<null>");
  Glushkov_Automaton g;
  g.BuildGlushkov(&ck);
  Subset_DFA dfa;
  dfa.m_nMemoryBudget = 64 * 1024;
  testing::internal::CaptureStdout();
  EXPECT_EQ(dfa.BuildDFA(&g), nullptr);
  std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("too large"), std::string::npos);
  EXPECT_EQ(dfa.m_bTooLarge, 1);
  EXPECT_EQ(dfa.m_pNodes, nullptr);
  EXPECT_EQ(dfa.m_nNodes, 0);
  // The minimiser reports the failure too, instead of an empty language.
  Minimize_DFA min;
  min.Minimize(&dfa);
  EXPECT_EQ(min.m_bTooLarge, 1);
  EXPECT_EQ(min.m_pMFA, nullptr);
  // With the default budgets the same automaton is built.
  Subset_DFA full;
  ASSERT_NE(full.BuildDFA(&g), nullptr);
  EXPECT_EQ(full.m_nNodes, (1 << 13) + 1);
  EXPECT_EQ(full.m_bTooLarge, 0);
}

// The state and read budgets stop a build whose bytes would fit: too many nodes, or a few nodes
// whose members have many edges ((a+~) written out 60 times: a quadratic Glushkov automaton,
// 61 nodes reading up to 1770 member edges each, 36050 in all).
TEST(SubsetDfa, StateAndReadBudgetsStopTheBuild) {
  std::string written;
  for (int i = 0; i < 60; ++i) written += "(a+~)";
  struct Case {
    const char* expression;
    int nStateBudget;
    std::size_t nReadBudget;
    const char* printed;  // "" when the build succeeds
  } cases[] = {
      {"(a+b)*a(a+b)[12,12]", 1000, kDefaultDFAReadBudget,
       "warning:the automaton is too large (1000 states made) !\n"},
      {"(a+b)*a(a+b)[12,12]", (1 << 13) + 1, kDefaultDFAReadBudget, ""},
      {written.c_str(), kDefaultDFAStateBudget, 20000,
       "warning:the automaton is too large (16 states made) !\n"},
      {written.c_str(), kDefaultDFAStateBudget, 40000, ""},
  };
  for (const Case& c : cases) {
    RegExp_Checker ck;
    ASSERT_NE(automata_test::Prepare(ck, c.expression), "<null>");
    Glushkov_Automaton g;
    g.BuildGlushkov(&ck);
    Subset_DFA dfa;
    dfa.m_nStateBudget = c.nStateBudget;
    dfa.m_nReadBudget = c.nReadBudget;
    testing::internal::CaptureStdout();
    DFA_Node* nodes = dfa.BuildDFA(&g);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed) << c.expression;
    EXPECT_EQ(nodes == nullptr, c.printed[0] != 0) << c.expression;
    EXPECT_EQ(dfa.m_bTooLarge, c.printed[0] != 0) << c.expression;
  }
}

// The build in slices gives the automaton of the build in one go, whatever the slices; a budget
// lowered between two slices fails it as BuildDFA fails, and ClearDFA ends it halfway.
TEST(SubsetDfa, SlicedBuildIsTheWholeBuild) {
  std::string written;
  for (int i = 0; i < 30; ++i) written += "(a+~)";
  for (const char* expression : {"(a+b)*a(a+b)[6,6]", "ab+ac", "~", written.c_str()}) {
    Chain whole(expression, false);
    for (std::size_t nSlice : {std::size_t(1), std::size_t(50), std::size_t(1000)}) {
      Subset_DFA dfa;
      Subset_DFA::Build_Progress progress = dfa.StartDFA(&whole.g);
      int nSlices = 0;
      while (progress == Subset_DFA::kDFABuilding) {
        progress = dfa.ContinueDFA(nSlice, nSlice * 100);
        nSlices += 1;
      }
      EXPECT_EQ(progress, Subset_DFA::kDFABuilt) << expression;
      EXPECT_EQ(DfaText(dfa), DfaText(whole.dfa)) << expression << " in slices of " << nSlice;
      EXPECT_EQ(dfa.ReadsUsed(), whole.dfa.ReadsUsed()) << expression;
      EXPECT_EQ(dfa.MemoryUsed(), whole.dfa.MemoryUsed()) << expression;
      if (nSlice == 1 && whole.dfa.m_nNodes > 2) {
        EXPECT_GT(nSlices, 1) << expression;
      }
    }
  }

  Chain chain("(a+b)*a(a+b)[12,12]", false);
  Subset_DFA dfa;
  ASSERT_EQ(dfa.StartDFA(&chain.g), Subset_DFA::kDFABuilding);
  ASSERT_EQ(dfa.ContinueDFA(100, std::size_t(-1)), Subset_DFA::kDFABuilding);
  dfa.m_nMemoryBudget = dfa.MemoryUsed() + 1000;
  testing::internal::CaptureStdout();
  EXPECT_EQ(dfa.ContinueDFA(std::size_t(-1), std::size_t(-1)), Subset_DFA::kDFAFailed);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("warning:the automaton is too large"),
            std::string::npos);
  EXPECT_EQ(dfa.m_bTooLarge, 1);
  EXPECT_EQ(dfa.m_pNodes, nullptr);
  EXPECT_EQ(dfa.m_nNodes, 0);
  EXPECT_EQ(dfa.ContinueDFA(1, 1), Subset_DFA::kDFAFailed);

  Subset_DFA halfway;
  ASSERT_EQ(halfway.StartDFA(&chain.g), Subset_DFA::kDFABuilding);
  ASSERT_EQ(halfway.ContinueDFA(100, std::size_t(-1)), Subset_DFA::kDFABuilding);
  halfway.ClearDFA();
  EXPECT_EQ(halfway.m_pNodes, nullptr);
}

}  // namespace
