// Counter-free printing, tree simplification and the rewrites without caller.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "checker/RegExp_Checker.h"
#include "tests/checker/Checker_Test_Util.h"
#include "tests/checker/Tree_Dump.h"

namespace {

std::string Plain(const char* expr) {
  RegExp_Checker ck;
  Tree_Node* root = ck.ParseExpression(expr, 0);
  if (!root) return "<parse failed>";
  return Take(ck.ExpandToPlainText(root));
}

struct Print_Case {
  const char* expr;
  const char* text;
};

TEST(PlainText, PrintsEveryOperatorWithoutCountersOrOptions) {
  const Print_Case cases[] = {
      {"a", "a"},
      {"~", "~"},
      {"#", "#"},
      {"a?b", "(a+~)b"},
      {"a*b", "a*b"},
      {"(ab)*", "(ab)*"},
      {"(a+b)c", "(a+b)c"},
      {"c(a+b)", "c(a+b)"},
      {"(a+b)(c+d)", "(a+b)(c+d)"},
      {"(a+b)*", "(a+b)*"},
      {"(a+b)?", "(a+b+~)"},
      {"a+b+c", "a+b+c"},
      {"a*?", "(a*+~)"},
      {"a?*", "((a+~))*"},
      // one or more: the operand, then its star
      {"a!", "(a)(a)*"},
      {"(ab)!c", "(ab)(ab)*c"},
      {"(a+b)!", "(a+b)(a+b)*"},
  };
  for (const Print_Case& c : cases) EXPECT_EQ(Plain(c.expr), c.text) << c.expr;
}

TEST(PlainText, UnfoldsCounters) {
  const Print_Case cases[] = {
      {"a[1,1]", "(a)"},
      {"a[2,3]", "(a)(a)(a+~)"},
      {"a[0,2]", "(a+~)(a+~)"},
      {"(a+b)[2,3]", "(a+b)(a+b)(a+b+~)"},
      {"a[2,]", "(a)(a)(a)*"},
      {"a[2,-1]", "(a)(a)(a)*"},
      {"a[0,-1]", "(a)*"},
      {"a[,]", "(a)*"},
      // lower bound above the upper one: the lower bound's copies, as written
      {"a[3,2]", "(a)(a)(a)"},
      // upper bound 0: at most the empty word, or nothing at all
      {"a[0,0]", "~"},
      {"a[2,0]", "#"},
      {"ba[2,0]c", "b#c"},
      {"(a[2,2])[2,2]", "((a)(a))((a)(a))"},
      {"a[1,2]*", "((a)(a+~))*"},
  };
  for (const Print_Case& c : cases) EXPECT_EQ(Plain(c.expr), c.text) << c.expr;
}

TEST(PlainText, RefusesTextsTheParserWouldRefuseWithoutBuildingThem) {
  // 3 characters per copy: 49999 copies and two symbols make 149999 characters, the longest
  // text the parser takes; one character more is refused.
  std::string fits = Plain("ab[49999,49999]c");
  ASSERT_EQ(fits.size(), 149999u);
  RegExp_Checker ck;
  EXPECT_NE(ck.ParseExpression(fits.c_str(), 0), nullptr);
  EXPECT_EQ(Plain("abc[49999,49999]d"), "<null>");
  // Huge bounds give no text at once instead of looping over the bound.
  EXPECT_EQ(Plain("a[1,999999999999999999999]"), "<null>");
  EXPECT_EQ(Plain("a[999999999999999999999,]"), "<null>");
  EXPECT_EQ(Plain("((a[100,100])[100,100])[100,100]"), "<null>");
  // A null node has no text.
  RegExp_Checker empty;
  EXPECT_EQ(empty.ExpandToPlainText(nullptr), nullptr);
}

TEST(PlainText, DeepestStarChainIsRefusedAsTooLong) {
  // a followed by 149998 stars: every star over an operator adds "()", far beyond the limit.
  std::string expr = "a" + std::string(149998, '*');
  RegExp_Checker ck;
  Tree_Node* root = ck.ParseExpression(expr.c_str(), 0);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(ck.ExpandToPlainText(root), nullptr);
  // A long concatenation prints as itself.
  std::string chain(149999, 'a');
  ASSERT_NE(ck.ParseExpression(chain.c_str(), 0), nullptr);
  EXPECT_EQ(Take(ck.ExpandToPlainText(ck.m_pRoot)), chain);
}

// Simplification, read back with the system's printer.
std::string Simplified(const char* expr, int* pNodesRemoved = nullptr, bool* pRootKept = nullptr) {
  RegExp_Checker ck;
  Tree_Node* root = ck.ParseExpression(expr, 0);
  if (!root) return "<parse failed>";
  int nBefore = ck.m_nNodes;
  ck.SimplifyTree(root);
  if (pNodesRemoved) *pNodesRemoved = nBefore - ck.m_nNodes;
  if (pRootKept) *pRootKept = ck.m_pRoot == root;
  return Take(ck.ExprToString(root));
}

TEST(SimplifyTree, DropsNeutralOperandsAndCollapsesUnaryOperators) {
  const Print_Case cases[] = {
      {"~a", "a"},         {"a~", "a"},          {"~~", "~"},
      {"a#", "#"},         {"#a", "#"},          {"#+a", "a"},
      {"a+#", "a"},        {"#+#", "#"},         {"~+a*", "a*"},
      {"a*+~", "a*"},      {"~+a", "~+a"},       {"(a*)*", "a*"},
      {"(a?)*", "a*"},     {"(a!)*", "a*"},      {"(a*)?", "a*"},
      {"(a!)?", "a*"},     {"(a?)!", "a*"},      {"(a*)!", "a*"},
      {"(a!)!", "a!"},     {"(a?)?", "a?"},      {"~*", "~"},
      {"#*", "~"},         {"(a+#)*", "a*"},     {"((a?)*)!", "a*"},
      {"(~(a+#))*", "a*"}, {"~[2,3]", "~[2,3]"}, {"(~a)[2,3]", "a[2,3]"},
      {"~?", "~?"},
  };
  for (const Print_Case& c : cases) EXPECT_EQ(Simplified(c.expr), c.text) << c.expr;
}

TEST(SimplifyTree, KeepsTheRootAndCountsRemovedNodes) {
  int nRemoved = 0;
  bool bRootKept = false;
  // ~a: the root takes a's record; the '~' leaf and a's own node go back.
  EXPECT_EQ(Simplified("~a", &nRemoved, &bRootKept), "a");
  EXPECT_EQ(nRemoved, 2);
  EXPECT_TRUE(bRootKept);
  // (a*)*: one star goes.
  EXPECT_EQ(Simplified("(a*)*", &nRemoved, &bRootKept), "a*");
  EXPECT_EQ(nRemoved, 1);
  // a#: both leaves go, the root becomes '#'.
  EXPECT_EQ(Simplified("a#", &nRemoved, &bRootKept), "#");
  EXPECT_EQ(nRemoved, 2);

  RegExp_Checker ck;
  Tree_Node* root = ck.ParseExpression("~(b+c)", 0);
  ck.SimplifyTree(root);
  EXPECT_EQ(DumpTree(root), "(+ 3 (b 1 p1) (c 2 p2))");
}

TEST(SimplifyTree, CollapsesTheDeepestStarChain) {
  std::string expr = "a" + std::string(149998, '*');
  RegExp_Checker ck;
  Tree_Node* root = ck.ParseExpression(expr.c_str(), 0);
  ASSERT_NE(root, nullptr);
  ck.SimplifyTree(root);
  EXPECT_EQ(Take(ck.ExprToString(root)), "a*");
  EXPECT_EQ(ck.m_nNodes, 2);
}

TEST(TreeRewrite, SpellsOutOptionsAndOneOrMoreAndRenumbers) {
  RegExp_Checker ck;
  Tree_Node* root = ck.ParseExpression("a?b!", 0);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(DumpTree(root), "(@ 4 (? 1 N (a 0 p1)) (! 3 (b 2 p2)))");
  ck.m_nNextNodeNum = 5;
  ck.ExpandOptPlusTree(root);
  // a? became a+~ (the '~' numbered 5); b! became b@(b)* (star 6, copy of b 7 at position 3).
  EXPECT_EQ(DumpTree(root), "(@ 4 (+ 1 N (a 0 p1) (~ 5)) (@ 3 (b 2 p2) (* 6 (b 7 p3))))");
  EXPECT_EQ(ck.m_nNodes, 8);
  EXPECT_EQ(ck.m_nPositions, 3);
  ck.m_nRenumberNext = 0;
  ck.RenumberNodes(root);
  EXPECT_EQ(DumpTree(root), "(@ 7 (+ 2 N (a 0 p1) (~ 1)) (@ 6 (b 3 p2) (* 5 (b 4 p3))))");
  EXPECT_EQ(ck.CopySubtree(nullptr), nullptr);
}

}  // namespace
