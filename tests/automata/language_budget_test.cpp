// The language tester's budget: past it every question is refused in words, never answered "not
// equal", "not deterministic" or "too long"; within it the answer is the one an unbounded road
// gives; and the race of the two counter-free texts answers where one of them alone would pass
// the budget.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "automata/Determ_Language.h"
#include "automata/Language_Tester.h"
#include "tests/automata/Automata_Test_Util.h"

namespace {

using automata_test::Chain;

std::string Take(char* text) {
  std::string s = text ? text : "(null)";
  std::free(text);
  return s;
}

// k options on each side of one symbol, under a star: 2k^2 Glushkov transitions.
std::string Options(int k) {
  std::string side;
  for (int i = 0; i < k; ++i) side += "a?";
  return "(" + side + "a" + side + ")*";
}

// What one question gave: its result in words and why there was no answer.
struct Outcome {
  std::string result;
  Tester_Failure failure;
};

// The questions of the windows, each on one expression (equality with a second one).
struct Question {
  const char* name;
  std::function<std::string(Language_Tester&, const std::string&)> ask;
};

const Question kQuestions[] = {
    {"equal",
     [](Language_Tester& t, const std::string& e) {
       return std::to_string(t.IsLanguageEqual(e.c_str(), ("~(" + e + ")").c_str())) + " text " +
              std::to_string(t.m_nFailedText);
     }},
    {"determ", [](Language_Tester& t,
                  const std::string& e) { return std::to_string(t.IsLanguageDeterm(e.c_str())); }},
    {"generate",
     [](Language_Tester& t, const std::string& e) {
       unsigned char out = 7;
       std::string text = Take(t.GenerateDetermExpression(e.c_str(), &out));
       return "out " + std::to_string(out) + " " + text;
     }},
    {"counter example",
     [](Language_Tester& t, const std::string& e) {
       int split = 99;
       std::string word = Take(t.CounterExampleSplitAndWord(e.c_str(), 1, 2, 2, &split));
       return word == "(null)" ? word : std::to_string(split) + " " + word;
     }},
};

// Every question, from the default budget down to almost nothing: each answer is the answer of
// the default budget, every other outcome is the refusal (with the result of a failure: 0, no
// text and out untouched, or out 1 where only the generation passed the budget), and once a
// budget refuses, every smaller one does. Expressions where the nested road wins, where the
// written one wins, where both are one, and a quadratic automaton for the counter example.
TEST(LanguageBudget, PastItsBudgetEveryQuestionIsRefusedNeverAnsweredOtherwise) {
  const char* expressions[] = {"a[0,5][0,5]+a", "(a+b)*a(a+b)[0,9]", "a?[0,40]",
                               "((a+b)[3,]+a)[2,5]", "(a?a?a?a?a?aa?a?a?a?a?)*"};
  for (const char* e : expressions) {
    for (const Question& q : kQuestions) {
      Language_Tester t;
      testing::internal::CaptureStdout();
      const std::string answer = q.ask(t, e);
      ASSERT_EQ(t.m_nFailure, kTesterAnswered) << q.name << " " << e;
      bool bRefused = false;
      int nRefusals = 0;
      for (double dWork = kQuestionWork; dWork > 100; dWork /= 2) {
        t.m_dQuestionWork = dWork;
        const std::string result = q.ask(t, e);
        const std::string where = std::string(q.name) + " " + e + " at " + std::to_string(dWork);
        if (t.m_nFailure == kTesterAnswered) {
          EXPECT_FALSE(bRefused) << where << ": answered below a budget that refused";
          EXPECT_EQ(result, answer) << where;
          continue;
        }
        bRefused = true;
        nRefusals += 1;
        EXPECT_EQ(t.m_nFailure, kTesterAutomatonTooLarge) << where;
        const std::string refused = std::string(q.name) == "equal"             ? "0 text "
                                    : std::string(q.name) == "determ"          ? "0"
                                    : std::string(q.name) == "counter example" ? "(null)"
                                                                               : "";
        if (!refused.empty()) {
          EXPECT_EQ(result.substr(0, refused.size()), refused) << where;
        } else {
          EXPECT_TRUE(result == "out 7 (null)" || result == "out 1 (null)") << where << result;
        }
      }
      testing::internal::GetCapturedStdout();
      EXPECT_GT(nRefusals, 0) << q.name << " " << e;
    }
  }
}

// The questions of the families whose automata grow fastest: refused before anything is built where
// the Glushkov automaton alone passes the budget, answered where the written road is cheap while
// the nested one has 2^25 subset states, or the nested road is cheap while the written one
// passes the budget.
TEST(LanguageBudget, FastGrowingFamiliesAnswerOrRefuseInWords) {
  Language_Tester t;
  testing::internal::CaptureStdout();
  // 2 * 2000^2 transitions: the report's counter example is refused, in the window's words.
  const std::string options = Options(2000);
  int split = 99;
  EXPECT_EQ(Take(t.CounterExampleSplitAndWord(options.c_str(), 1, 2, 2, &split)), "(null)");
  EXPECT_EQ(t.m_nFailure, kTesterAutomatonTooLarge);
  EXPECT_STREQ(Language_Tester::RefusalText(t.m_nFailure),
               "its automaton would be too large for the memory budget");
  // Below the budget the same shape answers with its word.
  const std::string fewer = Options(300);
  EXPECT_EQ(Take(t.CounterExampleSplitAndWord(fewer.c_str(), 1, 2, 2, &split)),
            "|" + std::string(300, 'a'));
  EXPECT_EQ(split, 0);
  // A star over 3000 symbols: 9 million transitions.
  std::string starred = "(a";
  for (int i = 1; i < 3000; ++i) starred += "+a";
  starred += ")*";
  EXPECT_EQ(t.IsLanguageEqual("a*", starred.c_str()), 0);
  EXPECT_EQ(t.m_nFailure, kTesterAutomatonTooLarge);
  EXPECT_EQ(t.m_nFailedText, 2);
  unsigned char out = 7;
  EXPECT_EQ(Take(t.GenerateDetermExpression(starred.c_str(), &out)), "(null)");
  EXPECT_EQ(out, 7);
  EXPECT_EQ(t.m_nFailure, kTesterAutomatonTooLarge);

  EXPECT_EQ(t.IsLanguageEqual("(a+b)*a(a+b)[0,24]", "(a+b)*a((a+b+~))[24,24]"), 1);
  EXPECT_EQ(t.m_nFailure, kTesterAnswered);
  EXPECT_EQ(t.IsLanguageDeterm("(a+b)*a(a+b)[0,24]"), 0);
  EXPECT_EQ(t.m_nFailure, kTesterAnswered);
  EXPECT_EQ(t.IsLanguageEqual("a[0,40][0,40]", "a[0,1600]"), 1);
  EXPECT_EQ(t.m_nFailure, kTesterAnswered);
  testing::internal::GetCapturedStdout();
}

// Whichever road the race takes, the answers are those of the written road built without a
// budget: equality with a variant of the same language and with a neighbour, determinism of the
// language, and the generated text.
TEST(LanguageBudget, TheRaceAnswersAsTheWrittenRoad) {
  const struct {
    const char* expression;
    const char* neighbour;  // another language
  } cases[] = {
      {"a[0,30][0,30]", "a[0,899]"},                 // the nested road: the written one is cubic
      {"a[0,200]b", "a[0,200]"},                     // the nested road, a chain
      {"(a+b)*a(a+b)[0,10]", "(a+b)*a(a+b)[0,9]"},   // the written road: 2^11 nested sets
      {"((a+b)[4,]+a)[2,6]", "((a+b)[4,]+a)[2,5]"},  // the written road
      {"a?[0,30]", "a?[0,29]"},                      // one road: both count the same
      {"(ab+a)[1,12]c?", "(ab+a)[1,11]c?"},
  };
  Language_Tester t;
  testing::internal::CaptureStdout();
  for (const auto& c : cases) {
    Chain written(c.expression);
    ASSERT_NE(written.plain, "<null>") << c.expression;
    Chain neighbour(c.neighbour);
    const std::string variant = std::string("(") + c.expression + ")+#";
    EXPECT_EQ(t.IsLanguageEqual(c.expression, variant.c_str()), 1) << c.expression;
    EXPECT_EQ(t.IsLanguageEqual(c.expression, c.neighbour),
              written.min.IsEquivalent(neighbour.min.m_pMFA) ? 1 : 0)
        << c.expression;
    Determ_Language d;
    const unsigned char bDeterm = d.IsDeterministic(written.min.m_pMFA);
    EXPECT_EQ(t.IsLanguageDeterm(c.expression), bDeterm) << c.expression;
    unsigned char out = 7;
    std::string generated = Take(t.GenerateDetermExpression(c.expression, &out));
    EXPECT_EQ(out, bDeterm) << c.expression;
    EXPECT_EQ(t.m_nFailure, kTesterAnswered) << c.expression;
    if (bDeterm) {
      EXPECT_EQ(t.IsLanguageEqual(generated.c_str(), c.expression), 1) << c.expression;
    }
  }
  testing::internal::GetCapturedStdout();
}

}  // namespace
