// The language road at scale: the Glushkov sets in linear space give the same automaton as the
// sets of every node; the nested unfolding of counters gives the same answers as the written one;
// and the tester answers for expressions whose written road was quadratic or refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "automata/Determ_Language.h"
#include "automata/Language_Tester.h"
#include "tests/automata/Automata_Test_Util.h"

namespace {

using automata_test::Chain;
using automata_test::GlushkovText;
using automata_test::RandomExpr;

// The Glushkov automaton of a text from the sets of ParseAndComputeSets and from those of
// ParseWithGlushkovSets; "<null>" when the parse fails.
std::string GlushkovOf(RegExp_Checker& ck, const std::string& text, bool bLinearSets) {
  Tree_Node* root =
      bLinearSets ? ck.ParseWithGlushkovSets(text.c_str()) : ck.ParseAndComputeSets(text.c_str());
  std::string out = "<null>";
  if (root) {
    Glushkov_Automaton g;
    g.BuildGlushkov(&ck);
    out = GlushkovText(g);
  }
  ck.ReleaseParse();
  return out;
}

// The counter-free text of an expression, written or nested; "<null>" when there is none.
std::string Unfolded(const char* text, bool bNested) {
  static RegExp_Checker ck;  // one set of pools for every call
  std::string out = "<null>";
  if (ck.ParseExpression(text, 0)) {
    char* plain = bNested ? ck.ExpandToNestedText(ck.m_pRoot) : ck.ExpandToPlainText(ck.m_pRoot);
    if (plain) out = plain;
    std::free(plain);
  }
  ck.ReleaseParse();
  return out;
}

TEST(LanguageRoad, LinearSetsBuildTheSameGlushkovAutomaton) {
  // Shapes of every operator, the Glushkov test's list among them; '?', '!' and counters have
  // no sets on either road.
  std::vector<std::string> texts = {
      "a",
      "~",
      "#",
      "a+a",
      "(a*)*",
      "ab",
      "a*",
      "ba+a",
      "(a+b)*c",
      "a(b+b)",
      "a#",
      "((ab)*c*)*",
      "a?b",
      "(a?)*b",
      "a!b",
      "a[2,3]b",
      "(a+~)(a+~)a",
      "(a(a(a+~)+~)+~)",
      "~*a**",
      "(a+b)*a(a+b)(a+b)",
      "(a*b*)*(ab+~)*(b#+a)",
      "(a+bc)*(d*e)*",
  };
  std::mt19937 rng(12);
  for (int i = 0; i < 2000; ++i) {
    std::string e = RandomExpr(rng, 5, 5);
    texts.push_back(e);
    for (bool bNested : {false, true}) {
      std::string plain = Unfolded(e.c_str(), bNested);
      if (plain != "<null>") texts.push_back(plain);
    }
  }
  RegExp_Checker ck;
  for (const std::string& t : texts) {
    std::string expected = GlushkovOf(ck, t, false);
    ASSERT_NE(expected, "<null>") << t;
    ASSERT_EQ(GlushkovOf(ck, t, true), expected) << t;
  }
}

TEST(LanguageRoad, LinearSetsRefuseOnlyAnAutomatonTooLarge) {
  std::string unionOfA = "a";
  for (int i = 1; i < 74999; ++i) unionOfA += "+a";
  RegExp_Checker ck;
  testing::internal::CaptureStdout();
  // The sets of every node of a union of 74999 symbols are far past the budget ...
  EXPECT_EQ(ck.ParseAndComputeSets(unionOfA.c_str()), nullptr);
  EXPECT_EQ(ck.m_bSetBudgetRefused, 1);
  // ... its automaton has 74999 transitions.
  ASSERT_NE(ck.ParseWithGlushkovSets(unionOfA.c_str()), nullptr);
  EXPECT_EQ(ck.m_bSetBudgetRefused, 0);
  EXPECT_LT(RegExp_Checker::CountGlushkovRecords(ck.m_pRoot), 10.0 * 75000);
  ck.ReleaseParse();
  // A star over a union of 5000 symbols has 25 million transitions: refused with the set line.
  std::string starred = "(" + unionOfA.substr(0, 2 * 5000 - 1) + ")*";
  EXPECT_EQ(ck.ParseWithGlushkovSets(starred.c_str()), nullptr);
  EXPECT_EQ(ck.m_bSetBudgetRefused, 1);
  EXPECT_EQ(ck.m_pRoot, nullptr);
  // A failure of another kind is not a budget refusal.
  EXPECT_EQ(ck.ParseWithGlushkovSets("a b"), nullptr);
  EXPECT_EQ(ck.m_bSetBudgetRefused, 0);
  std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("Error Expression!too large for its position sets\n"), std::string::npos);
}

struct Unfolding_Case {
  const char* expression;
  const char* nested;
};

TEST(LanguageRoad, NestedTextPutsEachOptionalCopyInsideTheOneBefore) {
  const Unfolding_Case cases[] = {
      {"a[0,3]", "(a(a(a+~)+~)+~)"},
      {"a[2,3]", "(a)(a)(a+~)"},
      {"a[1,1]", "(a)"},
      {"(a+b)[1,3]", "(a+b)((a+b)(a+b+~)+~)"},
      {"(ab)[0,2]c", "(ab(ab+~)+~)c"},
      {"((a+b)c)[2,4]", "((a+b)c)((a+b)c)((a+b)c((a+b)c+~)+~)"},
      {"a[2,]", "(a)(a)(a)*"},
      {"a[0,0]", "~"},
      {"a[2,0]", "#"},
      {"a?b!", "(a+~)(b)(b)*"},
      {"(a[0,2])[0,2]", "((a(a+~)+~)((a(a+~)+~)+~)+~)"},
  };
  for (const Unfolding_Case& c : cases) {
    EXPECT_EQ(Unfolded(c.expression, true), c.nested) << c.expression;
  }
  // A nested text is refused where the written one is, and also two characters later per nested
  // union copy: the tester then takes the written text, which the parser still accepts.
  testing::internal::CaptureStdout();
  EXPECT_EQ(Unfolded("a[1,99999]", true), "<null>");
  const std::string tight = std::string(149976, 'c') + "(a+b)[0,3]";
  EXPECT_EQ(Unfolded(tight.c_str(), true), "<null>");
  EXPECT_EQ(Unfolded(tight.c_str(), false).size(), 149997u);
  Language_Tester t;
  EXPECT_EQ(t.IsLanguageEqual(tight.c_str(), tight.c_str()), 1);
  testing::internal::GetCapturedStdout();
}

// The minimal automaton with its ids replaced by their ranks: the ids keep the gaps of removed
// states, which may fall elsewhere on another road; everything read from the list depends only on
// the order of the ids.
std::string RankedMfaText(const MFA_State* a) {
  std::map<int, int> rank;
  for (const MFA_State* s = a; s; s = s->pNext) rank.emplace(s->nId, static_cast<int>(rank.size()));
  std::string out;
  for (const MFA_State* s = a; s; s = s->pNext) {
    out += std::to_string(rank[s->nId]) + (s->bFinal ? "F:" : ":");
    for (const MFA_Edge* e = s->pEdges; e; e = e->pNext)
      out += e->cSymbol + std::to_string(rank.count(e->nTarget) ? rank[e->nTarget] : -1) + ",";
    out += ";";
  }
  return out;
}

// The raw text the generator makes for a minimal automaton, "not deterministic" or "<none>".
std::string Generated(const MFA_State* a) {
  Determ_Language d;
  MFA_State* automaton = const_cast<MFA_State*>(a);
  if (d.IsDeterministic(automaton) != 1) return "not deterministic";
  if (!automaton) return "#";
  d.m_ppMemo = nullptr;
  d.m_nMemoSize = 0;
  char* text = d.CreateExpression(automaton, automaton->nId, 1);
  std::string out = text && !d.m_bGenFailed ? text : "<none>";
  std::free(text);
  for (int i = 0; i < d.m_nMemoSize; ++i) std::free(d.m_ppMemo[i]);
  std::free(d.m_ppMemo);
  return out;
}

// The length of the written counter-free text of an expression (0 when there is none).
size_t WrittenLength(RegExp_Checker& ck, const std::string& e) {
  size_t n = 0;
  if (ck.ParseExpression(e.c_str(), 0)) {
    char* plain = ck.ExpandToPlainText(ck.m_pRoot);
    n = plain ? std::strlen(plain) : 0;
    std::free(plain);
  }
  ck.ReleaseParse();
  return n;
}

// Ten thousand random expressions with counters up to 20 (those whose written counter-free text
// stays within 400 characters, so that the written road's quadratic automata stay small), each
// on the written road and on the nested one: the same minimal automaton (up to the gaps in its
// ids), so the same answer to every question on it (equality with another expression,
// determinism of the language, the generated expression), and the same words accepted by the
// Glushkov automata.
TEST(LanguageRoad, NestedUnfoldingGivesTheAnswersOfTheWrittenOne) {
  std::mt19937 rng(20261214);
  const std::vector<std::string> words = automata_test::AllWords("ab", 4);
  RegExp_Checker written, nested, writtenOther, nestedOther;
  std::string before = "a";
  int nCompared = 0, nEqualPairs = 0, nDeterm = 0;
  while (nCompared < 10000) {
    std::string e = RandomExpr(rng, 4, 20);
    size_t length = WrittenLength(written, e);
    if (length == 0 || length > 400) continue;
    // The pair: the expression before, or a variant of the same language.
    std::string other = nCompared % 2 ? before : "~(" + e + ")+#";
    Chain w(e.c_str(), true, &written);
    Chain n(e.c_str(), true, &nested, true);
    Chain wo(other.c_str(), true, &writtenOther);
    Chain no(other.c_str(), true, &nestedOther, true);
    ASSERT_NE(w.plain, "<null>") << e;
    ASSERT_NE(n.plain, "<null>") << e;
    ASSERT_EQ(RankedMfaText(n.min.m_pMFA), RankedMfaText(w.min.m_pMFA)) << e;
    for (const std::string& word : words)
      ASSERT_EQ(n.g.AcceptsWord(word.c_str()), w.g.AcceptsWord(word.c_str())) << e << " " << word;
    std::string generated = Generated(w.min.m_pMFA);
    ASSERT_EQ(Generated(n.min.m_pMFA), generated) << e;
    nDeterm += generated != "not deterministic";
    bool bEqual = w.min.IsEquivalent(wo.min.m_pMFA);
    ASSERT_EQ(n.min.IsEquivalent(no.min.m_pMFA), bEqual) << e << " vs " << other;
    nEqualPairs += bEqual;
    before = e;
    nCompared += 1;
  }
  EXPECT_GT(nEqualPairs, nCompared / 2);
  EXPECT_LT(nEqualPairs, nCompared);
  EXPECT_GT(nDeterm, nCompared / 4);
  EXPECT_LT(nDeterm, nCompared);
}

// The tester's answers against the written road on random expressions and pairs: equality,
// determinism of the language, acceptance, the non-determinism witness, the generated text.
TEST(LanguageRoad, TesterAnswersAsTheWrittenRoad) {
  std::mt19937 rng(99);
  Language_Tester t;
  RegExp_Checker shared1, shared2;
  testing::internal::CaptureStdout();
  for (int round = 0; round < 150; ++round) {
    std::string e1 = RandomExpr(rng, 4, 20);
    std::string e2 = round % 3 ? RandomExpr(rng, 4, 20) : "(" + e1 + ")+~#";
    size_t length1 = WrittenLength(shared1, e1), length2 = WrittenLength(shared2, e2);
    if (length1 == 0 || length1 > 1500 || length2 == 0 || length2 > 1500) continue;
    Chain w1(e1.c_str(), true, &shared1);
    Chain w2(e2.c_str(), true, &shared2);
    if (w1.plain == "<null>" || w2.plain == "<null>") continue;
    EXPECT_EQ(t.IsLanguageEqual(e1.c_str(), e2.c_str()), w2.min.IsEquivalent(w1.min.m_pMFA) ? 1 : 0)
        << e1 << " vs " << e2;
    Determ_Language d;
    unsigned char bDeterm = d.IsDeterministic(w1.min.m_pMFA);
    EXPECT_EQ(t.IsLanguageDeterm(e1.c_str()), bDeterm) << e1;
    for (const char* word : {"", "a", "ab", "ba", "aab", "abab"})
      EXPECT_EQ(t.ExpressionAcceptsWord(e1.c_str(), word), w1.g.AcceptsWord(word)) << e1 << word;
    int nTarget = -1;
    int nState = w1.g.FindNondetState(&nTarget);
    char* expected = w1.g.WitnessWord(nState, nTarget, 1);
    char* witness = t.NondetWitnessWord(e1.c_str());
    EXPECT_EQ(std::string(witness ? witness : "(null)"), expected ? expected : "(null)") << e1;
    std::free(expected);
    std::free(witness);
    unsigned char out = 0;
    char* generated = t.GenerateDetermExpression(e1.c_str(), &out);
    EXPECT_EQ(out, bDeterm) << e1;
    if (generated) {
      EXPECT_EQ(t.IsLanguageEqual(generated, e1.c_str()), 1) << e1 << " gave " << generated;
    }
    std::free(generated);
  }
  testing::internal::GetCapturedStdout();
}

// Expressions whose written road was quadratic, or refused by the set budget and answered as
// "not equal" / "not deterministic".
TEST(LanguageRoad, LargeCountersAndUnionsAreAnswered) {
  Language_Tester t;
  std::string unionOf5000 = "a";
  for (int i = 1; i < 5000; ++i) unionOf5000 += "+a";
  std::string unionOf74999 = unionOf5000;
  for (int i = 5000; i < 74999; ++i) unionOf74999 += "+a";
  const struct {
    const char* e1;
    const char* e2;
    unsigned char bEqual;
  } pairs[] = {
      {"a[0,2800]", "a[0,2800]", 1},
      {"a[0,3000]a?", "a[0,3001]", 1},
      {"a[0,3000]a?", "a[0,3000]", 0},
      {"((a+b)c)[2,15000]", "((a+b)c)[2,15000]", 1},
      {unionOf5000.c_str(), unionOf5000.c_str(), 1},
      {unionOf74999.c_str(), "a", 1},
  };
  for (const auto& p : pairs)
    EXPECT_EQ(t.IsLanguageEqual(p.e1, p.e2), p.bEqual) << std::string(p.e1).substr(0, 40);
  EXPECT_EQ(t.IsLanguageDeterm("a[0,3000]a?"), 1);
  EXPECT_TRUE(t.ExpressionAcceptsWord("a[0,3000]a?", std::string(3001, 'a').c_str()));
  EXPECT_FALSE(t.ExpressionAcceptsWord("a[0,3000]a?", std::string(3002, 'a').c_str()));
  unsigned char out = 0;
  char* generated = t.GenerateDetermExpression("a[0,3000]a?", &out);
  EXPECT_EQ(out, 1);
  ASSERT_NE(generated, nullptr);
  EXPECT_EQ(t.IsLanguageEqual(generated, "a[0,3001]"), 1);
  std::free(generated);
  // The report's counter example for a union of 74999 symbols.
  EXPECT_EQ(t.CounterExampleSplit(unionOf74999.c_str(), 1, 2), 0);
  char* word = t.CounterExampleWord(unionOf74999.c_str(), 0, 2);
  EXPECT_STREQ(word, "|a");
  std::free(word);
}

// On the nested text of (a+b)*a(a+b)[0,19] the subset construction must tell how many copies
// were used since each a (2^20 sets); on the written one any later copy will do (a few dozen):
// the tester answers on the written text, and drops the nested one long before any budget.
TEST(LanguageRoad, NestedUnfoldingGivesWayWhereItsAutomatonIsTooLarge) {
  Language_Tester t;
  testing::internal::CaptureStdout();
  unsigned char bEqual = t.IsLanguageEqual("(a+b)*a(a+b)[0,19]", "(a+b)*a((a+b+~))[19,19]");
  std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(bEqual, 1);
  EXPECT_EQ(t.m_nFailure, kTesterAnswered);
  EXPECT_EQ(printed.find("warning:the automaton is too large"), std::string::npos);
}

}  // namespace
