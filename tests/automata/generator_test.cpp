// The deterministic expression generator: its raw texts, its memo, the bound on choice lists and
// on the characters written, the older generator, and automata of tens of thousands of states.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "automata/Determ_Language.h"
#include "tests/automata/mfa_fixture.h"

namespace {

// One generation as the language tester runs it: a fresh object, the memo absent, the memo kept
// for inspection and freed with the automaton.
struct Generation {
  explicit Generation(const std::string& automaton) : a(MakeAutomaton(automaton)) {
    d.m_ppMemo = nullptr;
    d.m_nMemoSize = 0;
    char* raw = d.CreateExpression(a, a ? a->nId : 0, 1);
    failed = raw == nullptr;
    if (raw) text = raw;
    free(raw);
  }
  ~Generation() {
    for (int i = 0; i < d.m_nMemoSize; ++i) free(d.m_ppMemo[i]);
    free(d.m_ppMemo);
    d.FreeAutomaton(a);
  }
  std::string Memo(int id) const {
    return (id < d.m_nMemoSize && d.m_ppMemo[id]) ? d.m_ppMemo[id] : "(empty)";
  }
  Determ_Language d;
  MFA_State* a;
  std::string text;
  bool failed;
};

struct TextCase {
  const char* name;
  const char* automaton;
  const char* text;
};

TEST(GeneratorTest, WritesTheRawTextOfEachShape) {
  const TextCase cases[] = {
      {"empty automaton", "", "#"},
      {"~", "0F:", "~"},
      {"a*", "0F:a0", "~(a~)*"},
      {"a*b", "0:a0,b1;1F:", "~(a~)*(b@~)"},
      {"(a+b)*a", "0:a1,b0;1F:a1,b0", "~(b~)*(a@~)(a~+b~(b~)*(a@~))*"},
      {"ace+bde", "0:a1,b2;1:c3;2:d3;3:e4;4F:", "~(a@~(c@~(e@~))+b@~(d~(e@~)))"},
      {"a?: exits of an orbit holding a final state", "0F:a1;1F:", "~(a@~)?"},
      {"single orbit without consistent pair", "0:a1,b0;1:a3,b2;2F:a1,b0;3F:a3,b2", "~"},
      {"(ab)*c", "0:a1,c2;1:b0;2F:", "~(a~(b@~))*(c@~)"},
  };
  for (const TextCase& c : cases) {
    Generation g(c.automaton);
    EXPECT_FALSE(g.failed) << c.name;
    EXPECT_EQ(g.text, c.text) << c.name;
    EXPECT_EQ(g.d.m_bGenFailed, 0) << c.name;
  }
}

TEST(GeneratorTest, AnInitialStateWithoutTransitionsThatIsNotFinalGivesTheEmptySet) {
  testing::internal::CaptureStdout();
  Generation g("0:");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "This will never happen!!!!!!!!!!!!!!!!!@@@#######\n");
  EXPECT_EQ(g.text, "#");
}

TEST(GeneratorTest, TheMemoHoldsTheTextOfEachGeneratedState) {
  Generation star("0F:a0");
  EXPECT_EQ(star.d.m_nMemoSize, 1);
  EXPECT_EQ(star.Memo(0), "~(a~)*");

  // State 3 is generated for the exit of state 1 and taken from the memo for the exit of state 2;
  // state 4 has no transitions and never gets a memo text.
  Generation ace("0:a1,b2;1:c3;2:d3;3:e4;4F:");
  EXPECT_EQ(ace.d.m_nMemoSize, 5);
  EXPECT_EQ(ace.Memo(3), "~(e@~)");
  EXPECT_EQ(ace.Memo(1), "~(c@~(e@~))");
  EXPECT_EQ(ace.Memo(4), "(empty)");
  EXPECT_EQ(ace.Memo(0), ace.text);

  Generation gap("0:a2;2F:");
  EXPECT_EQ(gap.d.m_nMemoSize, 3);
  EXPECT_EQ(gap.Memo(1), "(empty)");
  EXPECT_EQ(gap.text, "~(a@~)");
}

TEST(GeneratorTest, WithoutTheMemoNothingIsReadOrWritten) {
  MFA_State* a = MakeAutomaton("0:a1,b2;1:c3;2:d3;3:e4;4F:");
  Determ_Language d;
  d.m_ppMemo = nullptr;
  char* text = d.CreateExpression(a, 0, 0);
  EXPECT_STREQ(text, "~(a@~(c@~(e@~))+b@~(d@~(e@~)))") << "both exits are generated afresh";
  ASSERT_NE(d.m_ppMemo, nullptr);
  for (int i = 0; i < d.m_nMemoSize; ++i) EXPECT_EQ(d.m_ppMemo[i], nullptr) << i;
  free(text);
  free(d.m_ppMemo);
  d.FreeAutomaton(a);
}

// A chain of states whose text has exactly the given length (at least 61): states that branch on
// two symbols to the same next state double the text of the next state (the second choice is the
// memo text), single transitions add 5 characters, or 6 at a final state ("?").
std::string AutomatonWithTextLength(size_t length) {
  std::string ops;  // from the top state down: 'D' doubles (+7), 'E' doubles (+8, final)
                    // 'c' adds 5, 'C' adds 6 (final)
  size_t n = length;
  while (n > 60) {
    if ((n - 7) % 2 == 0) {
      ops += 'D';
      n = (n - 7) / 2;
    } else {
      ops += 'E';
      n = (n - 8) / 2;
    }
  }
  size_t rest = n - 1;  // the last state gives "~"
  while (rest % 5 != 0) {
    ops += 'C';
    rest -= 6;
  }
  ops += std::string(rest / 5, 'c');
  std::string text;
  int id = 0;
  for (char op : ops) {
    text += std::to_string(id);
    if (op == 'E' || op == 'C') text += 'F';
    text += ":a" + std::to_string(id + 1);
    if (op == 'D' || op == 'E') text += ",b" + std::to_string(id + 1);
    text += ';';
    ++id;
  }
  text += std::to_string(id) + "F:";
  return text;
}

TEST(GeneratorTest, AChoiceListOf300000CharactersFailsTheWholeGeneration) {
  // State 0 has the one exit "z@X" above a part whose text X has the chosen length.
  for (size_t choice : {size_t(299999), size_t(300000)}) {
    std::string part = AutomatonWithTextLength(choice - 2);
    {
      Generation check(part);
      ASSERT_EQ(check.text.size(), choice - 2);
    }
    // Shift the part's ids by one and put state 0 in front.
    MFA_State* p = MakeAutomaton(part);
    for (MFA_State* s = p; s; s = s->pNext) {
      ++s->nId;
      for (MFA_Edge* e = s->pEdges; e; e = e->pNext) ++e->nTarget;
    }
    MFA_State* top = MakeAutomaton("0:z1");
    top->pNext = p;
    Determ_Language d;
    d.m_ppMemo = nullptr;
    char* text = d.CreateExpression(top, 0, 1);
    if (choice < 300000) {
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(strlen(text), choice + 3) << "~(L)";
      EXPECT_EQ(d.m_bGenFailed, 0);
    } else {
      EXPECT_EQ(text, nullptr);
      EXPECT_EQ(d.m_bGenFailed, 1);
    }
    free(text);
    for (int i = 0; i < d.m_nMemoSize; ++i) free(d.m_ppMemo[i]);
    free(d.m_ppMemo);
    d.FreeAutomaton(top);
  }
}

TEST(GeneratorTest, GivesUpOnceATextReachesTheGivenLength) {
  const std::string full = "~(b~)*(a@~)(a~+b~(b~)*(a@~))*";  // (a+b)*a, 29 characters
  for (size_t limit : {full.size(), full.size() + 1, size_t(12), size_t(0)}) {
    MFA_State* a = MakeAutomaton("0:a1,b0;1F:a1,b0");
    Determ_Language d;
    d.m_ppMemo = nullptr;
    d.m_nGiveUpLength = limit;
    char* text = d.CreateExpression(a, 0, 1);
    if (limit == 0 || limit > full.size()) {
      EXPECT_EQ(std::string(text ? text : "(null)"), full) << limit;
      EXPECT_EQ(d.m_bGenFailed, 0) << limit;
    } else {
      EXPECT_EQ(text, nullptr) << limit;
      EXPECT_EQ(d.m_bGenFailed, 1) << limit;
    }
    free(text);
    for (int i = 0; i < d.m_nMemoSize; ++i) free(d.m_ppMemo[i]);
    free(d.m_ppMemo);
    d.FreeAutomaton(a);
  }
}

// The characters written are counted whatever the budget; a budget they stay within changes
// nothing, and a generation that passes its budget stops at its next step as a text too long
// would (the chain passes half its count long before its last level; the others, one character
// at their first).
TEST(GeneratorTest, StopsOnceItHasWrittenItsTextBudget) {
  std::string chain;
  for (int i = 0; i < 60; ++i) chain += std::to_string(i) + ":a" + std::to_string(i + 1) + ";";
  chain += "60F:";
  const struct {
    std::string automaton;
    std::size_t nDivisor;  // of the count, for a budget it passes before its last step
  } cases[] = {
      {chain, 2},
      {"0:a1,b0;1F:a1,b0", std::size_t(-1)},
      {"0:a1,b2;1:c3;2:d3;3:e4;4F:", std::size_t(-1)},
  };
  for (const auto& c : cases) {
    const char* automaton = c.automaton.c_str();
    std::size_t nWritten = 0;
    std::string full;
    for (int round = 0; round < 3; ++round) {
      MFA_State* a = MakeAutomaton(automaton);
      Determ_Language d;
      d.m_ppMemo = nullptr;
      d.m_nTextWritten = 0;
      const std::size_t nBudgets[] = {0, nWritten, nWritten / c.nDivisor + 1};
      d.m_nTextBudget = nBudgets[round];
      char* text = d.CreateExpression(a, 0, 1);
      if (round == 0) {
        ASSERT_NE(text, nullptr) << automaton;
        full = text;
        nWritten = d.m_nTextWritten;
        EXPECT_GE(nWritten, full.size()) << automaton;
      } else if (round == 1) {
        EXPECT_EQ(std::string(text ? text : "(null)"), full) << automaton;
        EXPECT_EQ(d.m_nTextWritten, nWritten) << automaton;
      } else {
        EXPECT_EQ(text, nullptr) << automaton;
        EXPECT_EQ(d.m_bGenFailed, 1) << automaton;
        EXPECT_GT(d.m_nTextWritten, d.m_nTextBudget) << automaton;
      }
      free(text);
      for (int i = 0; i < d.m_nMemoSize; ++i) free(d.m_ppMemo[i]);
      free(d.m_ppMemo);
      d.FreeAutomaton(a);
    }
  }
}

TEST(GeneratorTest, TheOlderGeneratorJoinsWithAtSignsAndBoundsItsNesting) {
  const TextCase cases[] = {
      {"empty automaton", "", "~"},    {"not final, no transitions", "0:", "#"},
      {"a*", "0F:a0", "~@(a@~)*"},     {"a*b", "0:a0,b1;1F:", "~@(a@~)*@(b@~)"},
      {"a?", "0F:a1;1F:", "~@(a@~)?"}, {"without the orbit property", "0:a1,c2;1:b0,d2;2F:", ""},
  };
  for (const TextCase& c : cases) {
    MFA_State* a = MakeAutomaton(c.automaton);
    Determ_Language d;
    d.m_nDepth = 0;
    char* text = d.CreateExpressionOld(a);
    EXPECT_STREQ(text, c.text) << c.name;
    EXPECT_EQ(d.m_nDepth, 0) << c.name;
    free(text);
    d.FreeAutomaton(a);
  }

  // A chain of 150 orbits: state i is generated 1 + i calls deep, the text of its orbit one call
  // deeper, so state 99 meets the bound twice and the pieces below it are "&".
  std::string chain;
  for (int i = 0; i < 150; ++i) chain += std::to_string(i) + ":a" + std::to_string(i + 1) + ";";
  chain += "150F:";
  MFA_State* a = MakeAutomaton(chain);
  Determ_Language d;
  d.m_nDepth = 0;
  char* text = d.CreateExpressionOld(a);
  std::string expected;
  for (int i = 0; i < 99; ++i) expected += "~@(a@";
  expected += "&@(a@&)";
  expected += std::string(99, ')');
  EXPECT_EQ(text, expected);
  free(text);
  d.FreeAutomaton(a);
}

TEST(GeneratorTest, GeneratesForAutomataOfTensOfThousandsOfStates) {
  // One orbit of 20000 states: the cut by (a, 1) is a chain of 20000 orbits, generated one inside
  // the other; the orbit search over it and the part of the cut from state 1 recurse as deep.
  const int n = 20000;
  std::string cycle;
  for (int i = 0; i < n; ++i)
    cycle += std::to_string(i) + (i == 0 ? "F" : "") + ":a" + std::to_string((i + 1) % n) + ";";
  Generation big(cycle);
  EXPECT_FALSE(big.failed);
  EXPECT_EQ(big.text.substr(0, 12), "~(a~(a@~(a@~");
  EXPECT_EQ(big.text.size(), size_t(5) * n + 1);
}

}  // namespace
