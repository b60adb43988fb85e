// The deterministic-language decider and the operations it is built from: consistent pairs, the
// cut, the orbit search with its orders, gates, orbit automata, reachable parts and exits.
#include "automata/Determ_Language.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/automata/mfa_fixture.h"

namespace {

// Owns one automaton made from text for the length of a test.
struct Automaton {
  explicit Automaton(const std::string& text) : p(MakeAutomaton(text)) {}
  ~Automaton() { Determ_Language().FreeAutomaton(p); }
  MFA_State* p;
};

// A chain 0 -a-> 1 -a-> ... -a-> n-1; the last state is final. With bCycle the last state leads
// back to 0 instead, and state 0 is the final one.
std::string Chain(int n, bool bCycle) {
  // Builds the text format the fixture reads: states split by ';', an 'F' after a final id, then
  // comma-separated symbol-target edges. Chain(3, false) gives "0:a1;1:a2;2F:" and Chain(3, true)
  // gives "0F:a1;1:a2;2:a0".
  std::string text;
  for (int i = 0; i < n; ++i) {
    if (i) text += ';';
    text += std::to_string(i);
    if (bCycle ? i == 0 : i == n - 1) text += 'F';
    text += ':';
    if (i + 1 < n)
      text += "a" + std::to_string(i + 1);
    else if (bCycle)
      text += "a0";
  }
  return text;
}

// One decider case: the automaton text and the value IsDeterministic must return for it, 1 or 0.
struct DeciderCase {
  const char* name;
  const char* automaton;
  unsigned char expected;
};

TEST(DetermLanguageTest, DecidesTheLanguagesOfSmallAutomata) {
  const DeciderCase cases[] = {
      {"empty automaton", "", 1},
      {"a* : one final state with a loop", "0F:a0", 1},
      {"~ : one final state without transitions", "0F:", 1},
      {"one state that is not final", "0:a0", 1},
      {"(a+b)*a: cut orbits {1} and {0}", "0:a1,b0;1F:a1,b0", 1},
      {"(a+b)*a(a+b): one orbit, no consistent pair", "0:a1,b0;1:a3,b2;2F:a1,b0;3F:a3,b2", 0},
      {"a*b: two orbits of one gate", "0:a0,b1;1F:", 1},
      {"gates 0 and 1 with the exits c2 and d2", "0:a1,c2;1:b0,d2;2F:", 0},
      {"a final and a non-final gate", "0F:a1;1:b0,c2;2F:", 0},
      {"orbit {2,3} fails, orbit {0,1} holds", "0:a1,c2;1:b0,c2;2:a3,d4;3:b2,e4;4F:", 0},
      {"equal exits, but the orbit automaton of {0,1} has no consistent pair",
       "0:a1,c2;1:b0,c2;2F:", 0},
      {"(ab)*c: the orbit automaton of {0,1} is deterministic", "0:a1,c2;1:b0;2F:", 1},
      {"cut holds, its orbit automaton is (a+b)*a(a+b)",
       "0:a1,b0;1:a3,b2;2:a1,b0,c4;3:a3,b2,c4;4F:", 0},
  };
  for (const DeciderCase& c : cases) {
    Automaton a(c.automaton);
    Determ_Language d;
    // Each case also checks that the decider puts m_pMarks back to null and leaves the input's
    // text unchanged.
    EXPECT_EQ(d.IsDeterministic(a.p), c.expected) << c.name;
    EXPECT_EQ(d.m_pMarks, nullptr) << c.name;
    EXPECT_EQ(AutomatonText(a.p), c.automaton) << c.name << ": the automaton is only read";
  }
}

struct PairsCase {
  const char* name;
  const char* automaton;
  const char* pairs;
};

// A pair survives only if every final state has that symbol with that target, and the result
// follows the order of the last final state. A final state with no edges empties the result.
TEST(DetermLanguageTest, ConsistentPairsAreSharedByEveryFinalState) {
  const PairsCase cases[] = {
      {"one final state", "0:a1,b0;1F:a1,b0", "a1,b0"},
      {"same symbol, different targets", "0F:a1,b2;1F:a2,b2;2:a0", "b2"},
      {"ordered like the last final state", "0F:a1,b2;1F:b2,a1;2:a0", "b2,a1"},
      {"no final state", "0:a0", ""},
      {"a final state without transitions", "0F:;1F:a0", ""},
      {"nothing in common", "0F:a1;1F:b0", ""},
  };
  for (const PairsCase& c : cases) {
    Automaton a(c.automaton);
    Determ_Language d;
    Consist_Pair* pairs = d.ConsistentSymbols(a.p);
    EXPECT_EQ(PairsText(pairs), c.pairs) << c.name;
    d.FreePairs(pairs);
  }
}

TEST(DetermLanguageTest, TheCutDropsConsistentSymbolsAtFinalStatesAndForeignTargets) {
  Automaton a("0:a1,b0,c7;1F:a1,b0,c0");
  Determ_Language d;
  Consist_Pair* pairs = d.ConsistentSymbols(a.p);
  EXPECT_EQ(PairsText(pairs), "a1,b0,c0");
  // The consistent pairs are a1, b0 and c0, so final state 1 loses all three edges. State 0 keeps
  // a1 and b0 but loses c7, whose target 7 is not in the list.
  MFA_State* cut = d.CutConsistent(a.p, pairs);
  EXPECT_EQ(AutomatonText(cut), "0:a1,b0;1F:");
  d.FreeAutomaton(cut);
  d.FreePairs(pairs);
}

struct OrbitCase {
  const char* name;
  const char* automaton;
  const char* orbits;  // in completion order, members as they leave the stack, gates marked
};

// In the listing '|' separates orbits and '*' marks a gate. "3* | 2* 1 0" means the orbit {3}
// completed before the orbit {2,1,0}.
TEST(DetermLanguageTest, OrbitsComeInCompletionOrderWithMembersAsTheyLeaveTheStack) {
  const OrbitCase cases[] = {
      {"entry state last", "0:a1;1:a2,b0;2:b1,c3;3F:", "3* | 2* 1 0"},
      {"search starts at the smallest id, not the list head", "2:a0;0:b1;1F:", "1* | 0* | 2*"},
      {"ids with a gap", "0:a2;2F:a0", "2* 0"},
      {"self loops are orbits of their own", "0:a0,b1;1F:b1", "1* | 0*"},
      {"a target outside the list is an exit", "0:a1;1:a0,b9", "1* 0"},
      {"empty automaton", "", ""},
  };
  for (const OrbitCase& c : cases) {
    Automaton a(c.automaton);
    Determ_Language d;
    Orbit* orbits = d.ComputeOrbits(a.p);
    d.MarkGates(orbits, a.p);
    EXPECT_EQ(OrbitsText(orbits), c.orbits) << c.name;
    int count = 0;
    for (Orbit* o = orbits; o; o = o->pNext) ++count;
    // The orbit counter must match the list length, and the search must leave no unvisited list or
    // stack behind.
    EXPECT_EQ(d.m_nOrbitCount, count) << c.name;
    EXPECT_EQ(d.m_pUnvisited, nullptr);
    EXPECT_EQ(d.m_pStack, nullptr);
    d.FreeOrbits(orbits);
  }
}

TEST(DetermLanguageTest, OrbitAutomatonStartsAtTheGivenMemberThenTheInitialState) {
  Automaton a("0:a1;1:a2,b0;2:b1,c3;3F:");
  Determ_Language d;
  Orbit* orbits = d.ComputeOrbits(a.p);
  d.MarkGates(orbits, a.p);
  // The second orbit in completion order is {2,1,0}, the first is {3}.
  Orbit* big = orbits->pNext;
  ASSERT_EQ(OrbitsText(big), "2* 1 0");
  // Start 1 puts 1 first; the automaton's initial state 0 then changes places with it.
  MFA_State* b = d.OrbitAutomaton(big->pMembers, a.p, 1);
  // Edge c3 leaves the orbit and is dropped, and gate 2 becomes final in the copy.
  EXPECT_EQ(AutomatonText(b), "0:a1;2F:b1;1:a2,b0");
  d.FreeAutomaton(b);
  EXPECT_EQ(OrbitsText(orbits), "3* | 2* 1 0") << "the member list is left as it was";
  // Without the initial state among the members the start member stays first.
  b = d.OrbitAutomaton(orbits->pMembers, a.p, 3);
  EXPECT_EQ(AutomatonText(b), "3F:");
  d.FreeAutomaton(b);
  // An empty member list yields no automaton at all.
  EXPECT_EQ(d.OrbitAutomaton(nullptr, a.p, 0), nullptr);
  d.FreeOrbits(orbits);
}

TEST(DetermLanguageTest, ReachablePartIsADepthFirstPreOrderCopy) {
  Automaton a("0:a2,b1;1:a3;2:a3,b0;3F:;4:a0");
  Determ_Language d;
  d.ResetMarks();
  MFA_State* part = d.ReachablePart(a.p, a.p);
  // Pre-order from 0: edge a reaches 2, then 3; back at 2, edge b0 is already visited; finally
  // edge b from 0 reaches 1.
  EXPECT_EQ(AutomatonText(part), "0:a2,b1;2:a3,b0;3F:;1:a3");
  d.FreeAutomaton(part);
  ASSERT_NE(d.m_pMarks, nullptr);
  // ResetMarks sets every mark to 1 and a visit clears it. So the reached states 0 to 3 read 0 and
  // the unreached state 4 keeps 1.
  EXPECT_EQ(d.m_pMarks[0] + d.m_pMarks[1] + d.m_pMarks[2] + d.m_pMarks[3], 0) << "reached";
  EXPECT_EQ(d.m_pMarks[4], 1) << "not reached";
  EXPECT_EQ(d.ReachablePart(a.p, a.p), nullptr) << "already reached";

  d.ResetMarks();
  // From state 1 only 1 and 3 are reachable. State 0 is not, because no edge leads back from them.
  part = d.ReachablePart(a.p->pNext, a.p);
  EXPECT_EQ(AutomatonText(part), "1:a3;3F:");
  d.FreeAutomaton(part);

  // A state of another list with the same ids: the part of the cut of (a+b)*a from state 1.
  Automaton m("0:a1,b0;1F:a1,b0");
  Automaton cut("0:a1,b0;1F:");
  d.ResetMarks();
  // The start state comes from list m, but its edges are taken from the state with the same id in
  // cut. Cut's state 1 has no edges, so the copy is the bare final state.
  part = d.ReachablePart(m.p->pNext, cut.p);
  EXPECT_EQ(AutomatonText(part), "1F:");
  d.FreeAutomaton(part);
  d.ResetMarks();
  Automaton other("9:a0");
  // Id 9 has no counterpart in cut, so nothing is copied.
  EXPECT_EQ(d.ReachablePart(other.p, cut.p), nullptr) << "no state with that id";
}

TEST(DetermLanguageTest, OrbitExitsKeepTheFirstTargetOfEachSymbol) {
  Automaton a("0:a1,c2;1:b0,c3;2F:;3F:");
  Determ_Language d;
  Orbit* orbits = d.ComputeOrbits(a.p);
  Orbit* o = orbits;
  while (o && o->pMembers->pNext == nullptr) o = o->pNext;
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(OrbitsText(o), "1 0");
  Consist_Pair* exits = d.OrbitExits(a.p, o);
  // Member 1 is scanned first, so c keeps target 3, and member 0's c2 is discarded as a second
  // target for c.
  EXPECT_EQ(PairsText(exits), "c3") << "member 1 comes before member 0";
  d.FreePairs(exits);
  EXPECT_EQ(d.OrbitExits(a.p, nullptr), nullptr);
  d.FreeOrbits(orbits);
}

TEST(DetermLanguageTest, StateIndexHasOneSlotPerIdUpToTheLargest) {
  Automaton a("0:a5;5F:");
  Determ_Language d;
  // The index holds one slot per id from 0 to the largest id, unused ids are null, and the caller
  // releases it with free. An empty automaton still gets slot 0.
  MFA_State** index = d.StateIndex(a.p);
  EXPECT_EQ(index[0], a.p);
  EXPECT_EQ(index[5], a.p->pNext);
  for (int i = 1; i < 5; ++i) EXPECT_EQ(index[i], nullptr);
  free(index);
  index = d.StateIndex(nullptr);
  EXPECT_EQ(index[0], nullptr);
  free(index);
}

TEST(DetermLanguageTest, DiagnosticListings) {
  Automaton a("0:a1,c2;1:b0,c3;2F:;3F:");
  Automaton star("0F:a0");
  Determ_Language d;
  Orbit* orbits = d.ComputeOrbits(a.p);
  d.MarkGates(orbits, a.p);
  Consist_Pair* pairs = d.ConsistentSymbols(star.p);
  testing::internal::CaptureStdout();
  d.PrintOrbits(orbits);
  d.PrintAutomaton(a.p);
  d.PrintConsistent(pairs);
  EXPECT_EQ(
      testing::internal::GetCapturedStdout(),
      "=============================orbit====================================================="
      "\n"
      "the orbit of 1 is : 3 (1)\n"
      "the orbit of 2 is : 2 (1)\n"
      "the orbit of 3 is : 1 (1) 0 (1)\n"
      "=================================================================================="
      "\n"
      "Node:0(0)\nedge:\n0->1(a)\n0->2(c)\n"
      "Node:1(0)\nedge:\n1->0(b)\n1->3(c)\n"
      "Node:2(1)\n"
      "Node:3(1)\n"
      "**********************************************************************************"
      "*****\n"
      "consist:a,f(a) = 0\n");
  // The copy of a transition list keeps symbols, targets and order.
  Automaton copy("0:");
  // The copied edges now belong to copy and are freed with it when the test ends.
  copy.p->pEdges = d.CopyEdges(a.p->pEdges);
  EXPECT_EQ(AutomatonText(copy.p), "0:a1,c2");
  d.FreePairs(pairs);
  d.FreeOrbits(orbits);
}

// Automata of tens of thousands of states: the orbit search, the reachable part and the decider
// recurse as deep as the automaton is long.
TEST(DetermLanguageTest, SurvivesChainsAndCyclesOfFiftyThousandStates) {
  const int n = 50000;
  Automaton chain(Chain(n, false));
  Automaton cycle(Chain(n, true));
  Determ_Language d;

  Orbit* orbits = d.ComputeOrbits(chain.p);
  // In the open chain every state is its own orbit, so there are n orbits, and the last state is
  // the first to complete.
  EXPECT_EQ(d.m_nOrbitCount, n);
  EXPECT_EQ(orbits->pMembers->nId, n - 1) << "the last state completes first";
  d.FreeOrbits(orbits);

  orbits = d.ComputeOrbits(cycle.p);
  // The cycle is a single orbit holding all n states, and its first listed member is still n-1.
  EXPECT_EQ(d.m_nOrbitCount, 1);
  EXPECT_EQ(orbits->pMembers->nId, n - 1);
  d.FreeOrbits(orbits);

  d.ResetMarks();
  // From state 1 the cycle reaches every state, so the copy starts at 1 and holds all n.
  // LargestStateId reports that count through its second argument.
  MFA_State* part = d.ReachablePart(cycle.p->pNext, cycle.p);
  int count = 0;
  LargestStateId(part, &count);
  EXPECT_EQ(count, n);
  EXPECT_EQ(part->nId, 1);
  d.FreeAutomaton(part);

  // Both shapes are decided as deterministic without exhausting the stack at this depth.
  EXPECT_EQ(d.IsDeterministic(chain.p), 1);
  EXPECT_EQ(d.IsDeterministic(cycle.p), 1);
}

}  // namespace
