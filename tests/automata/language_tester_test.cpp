// The language tester: equivalence, the deterministic-language test with the generated expression,
// the counter-example queries, and every failure row of each operation.
#include "automata/Language_Tester.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "checker/RegExp_Checker.h"

namespace {

// A returned text as a string ("(null)" for no text), freed.
std::string Take(char* text) {
  std::string s = text ? text : "(null)";
  free(text);
  return s;
}

// A counter-free text too long for the parser: the operation fails at the rewriting step.
const char* const kUnfoldsTooLong = "a[1,99999]";

// A union of 8000 symbols under a star: its Glushkov automaton has 64 million edges, and its
// position sets pass the checker's record budget.
std::string StarredUnion(int n) {
  std::string s = "(";
  for (int i = 1; i < n; ++i) s += "a+";
  return s + "a)*";
}
const std::string kStarredUnion = StarredUnion(8000);

// One character more than the parser takes.
const std::string kTooLongText(150000, 'a');

struct EqualCase {
  const char* e1;
  const char* e2;
  unsigned char expected;
  Tester_Failure failure;  // why there is no answer, kTesterAnswered when there is one
  int failedText;          // which text the failure concerns
};

TEST(LanguageTesterTest, EquivalenceUnfoldsCountersAndFailsSafely) {
  const EqualCase cases[] = {
      {"a[2,3]", "aa(a+~)", 1, kTesterAnswered, 0},
      {"a+b", "b+a", 1, kTesterAnswered, 0},
      {"a*", "(a*)*", 1, kTesterAnswered, 0},
      {"(aa)*", "a(aa)*", 0, kTesterAnswered, 0},
      {"#", "#", 1, kTesterAnswered, 0},
      {"~", "#", 0, kTesterAnswered, 0},
      {"ab", "abc", 0, kTesterAnswered, 0},
      {"a?b", "b+ab", 1, kTesterAnswered, 0},
      {"a!", "aa*", 1, kTesterAnswered, 0},
      {"(a+b)!", "(a+b)(a+b)*", 1, kTesterAnswered, 0},
      {"a[0,0]b", "b", 1, kTesterAnswered, 0},
      {"a[2,-1]", "aaa*", 1, kTesterAnswered, 0},
      {nullptr, nullptr, 1, kTesterAnswered, 0},
      {"a", nullptr, 0, kTesterNotParsed, 2},
      {nullptr, "a", 0, kTesterNotParsed, 1},
      {"a b", "a b", 0, kTesterNotParsed, 1},
      {"a", "a b", 0, kTesterNotParsed, 2},
      {kUnfoldsTooLong, kUnfoldsTooLong, 0, kTesterPlainTooLong, 1},
      {"a*", kUnfoldsTooLong, 0, kTesterPlainTooLong, 2},
      {kStarredUnion.c_str(), "a*", 0, kTesterSetBudget, 1},
      {"a*", kStarredUnion.c_str(), 0, kTesterSetBudget, 2},
      {kTooLongText.c_str(), "a", 0, kTesterTextTooLong, 1},
      // The first text decides first: the second is not looked at.
      {"a b", kStarredUnion.c_str(), 0, kTesterNotParsed, 1},
  };
  Language_Tester t;
  for (const EqualCase& c : cases) {
    const std::string name = std::string(c.e1 ? c.e1 : "null").substr(0, 20) + " vs " +
                             std::string(c.e2 ? c.e2 : "null").substr(0, 20);
    testing::internal::CaptureStdout();
    const unsigned char eq = t.IsLanguageEqual(c.e1, c.e2);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(eq, c.expected) << name;
    EXPECT_EQ(t.m_nFailure, c.failure) << name;
    EXPECT_EQ(t.m_nFailedText, c.failedText) << name;
  }
}

// A refusal is told in words that continue "... too large to ...: ".
TEST(LanguageTesterTest, RefusalsAreToldInWords) {
  EXPECT_TRUE(Language_Tester::IsRefusal(kTesterSetBudget));
  EXPECT_TRUE(Language_Tester::IsRefusal(kTesterPlainTooLong));
  EXPECT_TRUE(Language_Tester::IsRefusal(kTesterAutomatonTooLarge));
  EXPECT_TRUE(Language_Tester::IsRefusal(kTesterTextTooLong));
  EXPECT_FALSE(Language_Tester::IsRefusal(kTesterAnswered));
  EXPECT_FALSE(Language_Tester::IsRefusal(kTesterNotParsed));
  EXPECT_STREQ(Language_Tester::RefusalText(kTesterSetBudget),
               "its position sets would take more than 16777216 records");
  EXPECT_STREQ(Language_Tester::RefusalText(kTesterPlainTooLong),
               "written without counters it would be longer than 149999 characters");
  EXPECT_STREQ(Language_Tester::RefusalText(kTesterAutomatonTooLarge),
               "its automaton would be too large for the memory budget");
  EXPECT_STREQ(Language_Tester::RefusalText(kTesterTextTooLong),
               "its text is longer than 149999 characters");
  EXPECT_STREQ(Language_Tester::RefusalText(kTesterNotParsed), "");
}

struct GenerateCase {
  const char* expression;
  const char* printed;  // the tidied text the syntax-tree window shows
};

TEST(LanguageTesterTest, GeneratesTheTidiedDeterministicExpression) {
  const GenerateCase cases[] = {
      {"#", "#"},
      {"~", "~"},
      {"a*b", "a*b"},
      {"(a+b)*a", "b*a(a+bb*a)*"},
      {"ace+bde", "ace+bde"},
      {"a[2,3]", "aaa?"},
      {"(ab)*a", "a(ba)*"},
      {"a!", "aa*"},
      {"(a+a)#", "#"},
  };
  Language_Tester t;
  for (const GenerateCase& c : cases) {
    unsigned char out = 0;
    EXPECT_EQ(Take(t.GenerateDetermExpression(c.expression, &out)), c.printed) << c.expression;
    EXPECT_EQ(out, 1) << c.expression;
  }
}

// What the generated expression must be: accepted by the parser, deterministic by the test with
// counters, and of the same language as the expression it was made for.
TEST(LanguageTesterTest, GeneratedExpressionsParseAreDeterministicAndDenoteTheSameLanguage) {
  const char* const expressions[] = {
      "(a+b)*a",      "a*a",         "(ab+b)*a",     "(a+b)!a",    "(a!b)!",
      "((a+b)*a+c)*", "(ab+ac)*",    "a?b",          "(a+~)(a+~)", "(a+b)[3,3]",
      "(a*b)*",       "(a+b)*(c+d)", "a(b+c)*d",     "(ab)*c",     "a[1,5]b?",
      "((ab)*c)*ab",  "(a+b)*ab*",   "(a*+b)(c+a*)", "a*(ba*)*",   "((a+b)c)[2,4]",
  };
  Language_Tester t;
  for (const char* e : expressions) {
    unsigned char out = 0;
    char* generated = t.GenerateDetermExpression(e, &out);
    ASSERT_EQ(out, 1) << e;
    ASSERT_NE(generated, nullptr) << e;
    RegExp_Checker checker;
    Tree_Node* root = checker.ParseExpression(generated, 0);
    ASSERT_NE(root, nullptr) << e << " gave " << generated;
    double flex = 0;
    EXPECT_TRUE(checker.CheckDetermCounting(root, 0, 1.0, &flex, 0, 1))
        << e << " gave " << generated;
    EXPECT_EQ(t.IsLanguageEqual(generated, e), 1) << e << " gave " << generated;
    free(generated);
  }
}

TEST(LanguageTesterTest, GenerationFailureRows) {
  Language_Tester t;
  struct Row {
    const char* name;
    const char* expression;
    unsigned char outAfter;  // out starts at 7 so that an untouched flag shows
  };
  const Row rows[] = {
      {"language not deterministic", "(a+b)*a(a+b)", 0},
      {"language not deterministic, with '!'", "(a+b)!a(a+b)", 0},
      {"null text", nullptr, 7},
      {"parse fails", "a b", 7},
      {"counter-free text cannot be printed", kUnfoldsTooLong, 7},
      {"generated text of 150000 characters or more (the second parse refuses it)", "(a+b)[15,15]",
       1},
      {"expression that would grow without measure", "((((((((((a*b)*c)*d)*e)*f)*g)*h)*i)*j)*k)*",
       1},
      {"choice list of 300000 characters or more", "(a+b)[16,16]", 1},
  };
  for (const Row& r : rows) {
    unsigned char out = 7;
    testing::internal::CaptureStdout();
    char* text = t.GenerateDetermExpression(r.expression, &out);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(text, nullptr) << r.name;
    EXPECT_EQ(out, r.outAfter) << r.name;
    free(text);
  }
  // One size below: the same family still fits.
  unsigned char out = 0;
  std::string fits = Take(t.GenerateDetermExpression("(a+b)[14,14]", &out));
  EXPECT_EQ(out, 1);
  EXPECT_GT(fits.size(), 1000u);
  EXPECT_LT(fits.size(), size_t(kGeneratedExpressionBuffer));
}

// An expression whose minimal automaton is a chain whose raw generated text has exactly the given
// length (at least 61). Built from the end of the chain ("~") upwards: "a" X gives "~(a@X)", 5
// more; "(aX)?" gives "~(a@X)?", 6 more; "(a+b)X" gives "~(a@X+bX)" (the second exit takes the
// memo text), twice X and 7 more; "((a+b)X)?" twice X and 8 more.
std::string ExpressionWithRawTextLength(size_t length) {
  std::string ops;  // from the top of the chain down
  size_t n = length;
  while (n > 60) {
    ops += (n - 7) % 2 == 0 ? 'D' : 'E';
    n = ops.back() == 'D' ? (n - 7) / 2 : (n - 8) / 2;
  }
  size_t rest = n - 1;
  while (rest % 5 != 0) {
    ops += 'C';
    rest -= 6;
  }
  ops += std::string(rest / 5, 'c');
  std::string x = "~";
  for (size_t i = ops.size(); i-- > 0;) {
    if (ops[i] == 'c') x = "a" + x;
    if (ops[i] == 'C') x = "(a" + x + ")?";
    if (ops[i] == 'D') x = "(a+b)" + x;
    if (ops[i] == 'E') x = "((a+b)" + x + ")?";
  }
  return x;
}

// The parser takes texts of up to 149999 characters: a raw text that long is tidied and shown,
// one character more is too long (the generation may stop early, the answer must stay the same).
TEST(LanguageTesterTest, RefusesAGeneratedTextExactlyWhenTheParserWould) {
  Language_Tester t;
  for (size_t length : {size_t(149999), size_t(150000)}) {
    std::string e = ExpressionWithRawTextLength(length);
    unsigned char out = 7;
    testing::internal::CaptureStdout();
    char* text = t.GenerateDetermExpression(e.c_str(), &out);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, 1) << length;
    EXPECT_EQ(text != nullptr, length < 150000) << length;
    if (text) {
      EXPECT_EQ(t.IsLanguageEqual(text, e.c_str()), 1) << length;
    }
    free(text);
  }
}

TEST(LanguageTesterTest, CounterExampleSplitAndWord) {
  Language_Tester t;
  EXPECT_EQ(t.CounterExampleSplit("a+a", 1, 2), 0);
  EXPECT_EQ(Take(t.CounterExampleWord("a+a", 0, 2)), "|a");
  EXPECT_EQ(t.CounterExampleSplit("a(b+b)", 2, 3), 1);
  EXPECT_EQ(Take(t.CounterExampleWord("a(b+b)", 1, 3)), "a|b");
  EXPECT_EQ(t.CounterExampleSplit("a+a", 2, 2), -1) << "no state has two edges to one position";
  EXPECT_EQ(Take(t.CounterExampleWord("a+a", 1, 2)), "(null)") << "no edge from 1 to 2";
  // Positions of the counter-free text: (a+ab)! unfolds to (a+ab)(a+ab)*.
  EXPECT_EQ(t.CounterExampleSplit("(a+ab)!", 1, 2), 0);
  EXPECT_EQ(Take(t.CounterExampleWord("(a+ab)!", 0, 2)), "|ab");
  EXPECT_EQ(t.CounterExampleSplit("a(b+b#)", 2, 3), 1);
  EXPECT_EQ(Take(t.CounterExampleWord("a(b+b#)", 1, 3)), "a|") << "no final state after b3";

  testing::internal::CaptureStdout();
  EXPECT_EQ(t.CounterExampleSplit(nullptr, 1, 2), -1);
  EXPECT_EQ(t.CounterExampleSplit("a b", 1, 2), 0);
  EXPECT_EQ(t.CounterExampleSplit(kUnfoldsTooLong, 1, 2), 0);
  EXPECT_EQ(Take(t.CounterExampleWord(nullptr, 0, 2)), "(null)");
  EXPECT_EQ(Take(t.CounterExampleWord("a b", 0, 2)), "(null)");
  EXPECT_EQ(Take(t.CounterExampleWord(kUnfoldsTooLong, 0, 2)), "(null)");
  testing::internal::GetCapturedStdout();
}

// Every operation leaves in m_nFailure why it gave no answer; its result stays what it was.
TEST(LanguageTesterTest, EveryOperationRecordsWhyItGaveNoAnswer) {
  struct Row {
    const char* name;
    const char* text;
    Tester_Failure failure;
  };
  const Row rows[] = {
      {"an answer", "a+a", kTesterAnswered},
      {"null text", nullptr, kTesterNotParsed},
      {"text that does not parse", "a b", kTesterNotParsed},
      {"form without counters too long", kUnfoldsTooLong, kTesterPlainTooLong},
      {"position sets past the budget", kStarredUnion.c_str(), kTesterSetBudget},
      {"text longer than the parser takes", kTooLongText.c_str(), kTesterTextTooLong},
  };
  Language_Tester t;
  // Runs one operation with its diagnostic lines kept off the output; returns why it failed.
  auto why = [&t](auto operation) {
    testing::internal::CaptureStdout();
    operation();
    testing::internal::GetCapturedStdout();
    return t.m_nFailure;
  };
  for (const Row& r : rows) {
    unsigned char out = 0;
    EXPECT_EQ(why([&] { free(t.GenerateDetermExpression(r.text, &out)); }), r.failure)
        << "generate, " << r.name;
    EXPECT_EQ(why([&] { t.IsLanguageDeterm(r.text); }), r.failure) << "determ, " << r.name;
    EXPECT_EQ(why([&] { t.CounterExampleSplit(r.text, 1, 2); }), r.failure) << "split, " << r.name;
    EXPECT_EQ(why([&] { free(t.CounterExampleWord(r.text, 0, 2)); }), r.failure)
        << "word, " << r.name;
    EXPECT_EQ(why([&] { free(t.NondetWitnessWord(r.text)); }), r.failure) << "witness, " << r.name;
    EXPECT_EQ(why([&] { t.ExpressionAcceptsWord(r.text, "a"); }), r.failure)
        << "accepts, " << r.name;
    EXPECT_EQ(t.m_nFailedText, 0) << r.name;
  }
}

TEST(LanguageTesterTest, FurtherOperationsAnswerForTheExpressionWithItsOptionsAndCounters) {
  Language_Tester t;
  // '?', '!' and counters count: on the sets of the parse alone, b? would not accept b.
  EXPECT_TRUE(t.ExpressionAcceptsWord("b?", "b"));
  EXPECT_TRUE(t.ExpressionAcceptsWord("ab?", "ab"));
  EXPECT_TRUE(t.ExpressionAcceptsWord("a[1,3]", "aa"));
  EXPECT_FALSE(t.ExpressionAcceptsWord("a[1,3]", "aaaa"));
  EXPECT_TRUE(t.ExpressionAcceptsWord("(ab)!", "abab"));
  EXPECT_FALSE(t.ExpressionAcceptsWord("(ab)!", ""));
  EXPECT_EQ(t.IsLanguageDeterm("(a+b)*a(a+b)[2,2]"), 0);
  EXPECT_EQ(t.IsLanguageDeterm("(a?b)[2,2]"), 1);
  EXPECT_EQ(Take(t.NondetWitnessWord("a?a")), "a");

  EXPECT_EQ(t.IsLanguageDeterm("(a+b)*a"), 1);
  EXPECT_EQ(t.IsLanguageDeterm("(a+b)*a(a+b)"), 0);
  EXPECT_EQ(t.IsLanguageDeterm("(a+b)!a"), 1);
  EXPECT_EQ(t.IsLanguageDeterm("a[2,3]b"), 1);
  EXPECT_EQ(Take(t.NondetWitnessWord("a+a")), "a");
  EXPECT_EQ(Take(t.NondetWitnessWord("ca*a")), "ca");
  EXPECT_EQ(Take(t.NondetWitnessWord("ab")), "(null)");
  EXPECT_TRUE(t.ExpressionAcceptsWord("a*b", "aab"));
  EXPECT_FALSE(t.ExpressionAcceptsWord("a*b", "aba"));

  testing::internal::CaptureStdout();
  EXPECT_EQ(t.IsLanguageDeterm(nullptr), 0);
  EXPECT_EQ(t.IsLanguageDeterm("a b"), 0);
  EXPECT_EQ(Take(t.NondetWitnessWord(nullptr)), "(null)");
  EXPECT_EQ(Take(t.NondetWitnessWord("a b")), "(null)");
  EXPECT_FALSE(t.ExpressionAcceptsWord(nullptr, "a"));
  EXPECT_FALSE(t.ExpressionAcceptsWord("a b", "a"));
  testing::internal::GetCapturedStdout();
}

// Counters unfolded into chains of ten thousand states and more reach the automata, the decider and
// the generator whole (the generator's memo keeps the text of every state of the chain, so its
// memory grows with the square of the chain).
TEST(LanguageTesterTest, HandlesChainsOfTensOfThousandsOfStates) {
  Language_Tester t;
  EXPECT_EQ(t.IsLanguageEqual("a[30000,30000]", "a[29999,29999]a"), 1);
  EXPECT_EQ(t.IsLanguageEqual("a[30000,30000]", "a[29999,29999]"), 0);
  unsigned char out = 0;
  std::string text = Take(t.GenerateDetermExpression("b[10000,10000]c?", &out));
  EXPECT_EQ(out, 1);
  EXPECT_EQ(text, std::string(10000, 'b') + "c?");
}

// The deepest expressions the parser accepts: every operation answers. 149999 symbols side by
// side make a chain of 150000 states whose generated text is far too long for the window; the
// symbol under 149998 stars has a counter-free text too long to parse again, the failure of a step.
TEST(LanguageTesterTest, AnswersForTheDeepestExpressions) {
  const std::string side = std::string(149999, 'a');
  const std::string stars = "a" + std::string(149998, '*');
  Language_Tester t;
  testing::internal::CaptureStdout();
  EXPECT_EQ(t.IsLanguageEqual(side.c_str(), side.c_str()), 1);
  EXPECT_EQ(t.IsLanguageEqual(side.c_str(), "a"), 0);
  unsigned char out = 7;
  EXPECT_EQ(Take(t.GenerateDetermExpression(side.c_str(), &out)), "(null)");
  EXPECT_EQ(out, 1) << "deterministic, but the text is too long";
  EXPECT_EQ(t.CounterExampleSplit(side.c_str(), 1, 2), -1);
  EXPECT_EQ(t.IsLanguageDeterm(side.c_str()), 1);

  EXPECT_EQ(t.IsLanguageEqual(stars.c_str(), "a*"), 0);
  out = 7;
  EXPECT_EQ(Take(t.GenerateDetermExpression(stars.c_str(), &out)), "(null)");
  EXPECT_EQ(out, 7);
  EXPECT_EQ(t.CounterExampleSplit(stars.c_str(), 1, 1), 0);
  EXPECT_EQ(Take(t.CounterExampleWord(stars.c_str(), 0, 1)), "(null)");
  testing::internal::GetCapturedStdout();
}

}  // namespace

// The report asks for both from one automaton: the same split and word as the two calls.
TEST(LanguageTesterTest, SplitAndWordFromOneAutomatonMatchTheTwoCalls) {
  struct {
    const char* text;
    int a, b;
  } cases[] = {{"a+a", 2, 1},     {"a(b+b)", 3, 2}, {"a+a", 2, 2},           {"(a+ab)!", 2, 1},
               {"a(b+b#)", 3, 2}, {"a b", 2, 1},    {kUnfoldsTooLong, 2, 1}, {nullptr, 2, 1}};
  Language_Tester t;
  testing::internal::CaptureStdout();
  for (const auto& c : cases) {
    int q = c.a > c.b ? c.a : c.b;
    int nSplit = 99;
    std::string word = Take(t.CounterExampleSplitAndWord(c.text, c.b, c.a, q, &nSplit));
    int nExpected = t.CounterExampleSplit(c.text, c.b, c.a);
    EXPECT_EQ(nSplit, nExpected) << (c.text ? c.text : "null");
    EXPECT_EQ(word, Take(t.CounterExampleWord(c.text, nExpected, q))) << (c.text ? c.text : "null");
  }
  testing::internal::GetCapturedStdout();
}
