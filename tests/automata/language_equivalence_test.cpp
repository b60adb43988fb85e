// Language equivalence of two minimal automata, called the way the language tester calls it: on
// the second expression's minimiser with the first one's list.
#include <gtest/gtest.h>

#include <string>

#include "tests/automata/Automata_Test_Util.h"

namespace {

using automata_test::Chain;

bool Equal(const char* e1, const char* e2) {
  // Two checkers serve every pair, as one checker serves both expressions in the tester.
  static RegExp_Checker ck1;
  static RegExp_Checker ck2;
  Chain first(e1, true, &ck1);
  Chain second(e2, true, &ck2);
  EXPECT_NE(first.plain, "<null>") << e1;
  EXPECT_NE(second.plain, "<null>") << e2;
  return second.min.IsEquivalent(first.min.m_pMFA);
}

TEST(LanguageEquivalence, ComparesTheLanguagesOfTwoExpressions) {
  const struct {
    const char* e1;
    const char* e2;
    bool bEqual;
  } cases[] = {
      {"a", "a", true},
      {"a+b", "b+a", true},  // the alphabets list a and b in opposite orders
      {"a*", "(a*)*", true},
      {"(aa)*", "a(aa)*", false},  // same shape, the initial state final only in the first
      {"#", "#", true},
      {"~", "#", false},
      {"ab", "abc", false},
      {"a[2,3]", "aa(a+~)", true},
      {"(a+b)*", "(a*b*)*", true},
      {"(a+b)*", "(a*b)*", false},
      {"a?b?", "b?a?", false},
      {"(ab)!", "ab(ab)*", true},
      {"a[0,0]b", "b", true},
      {"a[3,0]+b", "b", true},
      // both empty, one with a node that is not the initial one
      {"a#", "#", true},
      {"(a+b)*#", "a#", true},
      // equal languages once the edges into states that accept nothing are ignored
      {"b(a#+c)+dc", "bc+dc", true},
      {"b(a#+c)+dc", "(b+d)c", true},
      {"(a+b)*a(a+b)", "(a+b)*b(a+b)", false},
      {"(a+b)*a(a+b)", "(a+b)*a(a+b)[1,1]", true},
      {"c(a+b)", "ca+cb+c#", true},
      // a gap in one automaton's ids (the dead state after b) and none in the other's
      {"b#+a", "a", true},
      {"b#+a", "b", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Equal(c.e1, c.e2), c.bEqual) << c.e1 << " vs " << c.e2;
    EXPECT_EQ(Equal(c.e2, c.e1), c.bEqual) << c.e2 << " vs " << c.e1;
  }
}

TEST(LanguageEquivalence, RefusesListsThatCannotCorrespond) {
  // Hand-made lists against ab (0:a1;1:b2;2F:, three blocks). Ids beyond this automaton's block
  // count are fine: the other automaton may keep gaps this one has not.
  Chain chain("ab");
  MFA_State* far = automata_test::MakeMfa("0:a1;1:b7;7F:");
  EXPECT_TRUE(chain.min.IsEquivalent(far));
  automata_test::FreeMfa(far);
  MFA_State* notFinal = automata_test::MakeMfa("0:a1;1:b2;2:");
  EXPECT_FALSE(chain.min.IsEquivalent(notFinal));
  automata_test::FreeMfa(notFinal);
  MFA_State* twoWays = automata_test::MakeMfa("0:a1;1:b2,c2;2F:");
  EXPECT_FALSE(chain.min.IsEquivalent(twoWays));
  automata_test::FreeMfa(twoWays);
  MFA_State* same = automata_test::MakeMfa("0:a2;2:b1;1F:");
  EXPECT_TRUE(chain.min.IsEquivalent(same));
  automata_test::FreeMfa(same);
  MFA_State* fewer = automata_test::MakeMfa("0:a1;1F:");
  EXPECT_FALSE(chain.min.IsEquivalent(fewer));
  automata_test::FreeMfa(fewer);
  EXPECT_FALSE(chain.min.IsEquivalent(nullptr));
}

}  // namespace
