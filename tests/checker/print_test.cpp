// Printing expressions and the parts of a conflict: ExprToString, the left part, the conflict
// part, the display marks, and the diagnostic dumps.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "checker/RegExp_Checker.h"
#include "tests/checker/Determ_Test_Util.h"

using namespace determ_test;

namespace {

TEST(ExprToString, PrintsEveryNodeKind) {
  const struct {
    const char* expr;
    const char* printed;
  } cases[] = {
      // '+' never parenthesises; '@' parenthesises only a '+' operand.
      {"(a+b)+c", "a+b+c"},
      {"a+(b+c)", "a+b+c"},
      {"(a+b)c", "(a+b)c"},
      {"c(a+b)", "c(a+b)"},
      {"(a+b)(c+d)", "(a+b)(c+d)"},
      {"(ab)c", "abc"},
      {"a(b*c)", "ab*c"},
      // Postfix operators parenthesise an operator operand.
      {"(ab)*", "(ab)*"},
      {"(a*)*", "(a*)*"},
      {"a*?", "(a*)?"},
      {"(a+b)?", "(a+b)?"},
      {"(ab)[2,3]", "(ab)[2,3]"},
      {"a[1,]", "a[1,-1]"},
      {"a[2,-17]", "a[2,-1]"},
      {"a[,3]", "a[0,3]"},
      {"a[0,5]", "a[0,5]"},
      {"a[2,0]", "a[2,0]"},
      {"a?[2,3]", "(a?)[2,3]"},
      // '!' prints like '*'.
      {"a!", "a!"},
      {"(a!)b", "a!b"},
      {"(ab)!", "(ab)!"},
      {"a!!", "(a!)!"},
      {"(a+b)!c", "(a+b)!c"},
      // Leaves without position.
      {"#", "#"},
      {"~", "~"},
      {"~#+a", "~#+a"},
  };
  for (const auto& c : cases) {
    RegExp_Checker ck;
    Tree_Node* root = ck.ParseExpression(c.expr, 0);
    ASSERT_NE(root, nullptr) << c.expr;
    EXPECT_EQ(Print(ck, root), c.printed) << c.expr;
  }
  RegExp_Checker ck;
  EXPECT_EQ(ck.ExprToString(nullptr), nullptr);
}

TEST(ExprToString, PrintedTextParsesBackToTheSameText) {
  for (const char* expr : {"((a+b)c?)[2,]d!", "(a+~)*[0,4](b+#)", "((ab)!+c)?"}) {
    RegExp_Checker first;
    RegExp_Checker second;
    std::string printed = Print(first, first.ParseExpression(expr, 0));
    Tree_Node* again = second.ParseExpression(printed.c_str(), 0);
    ASSERT_NE(again, nullptr) << printed;
    EXPECT_EQ(Print(second, again), printed);
  }
}

TEST(ExprToString, DeepestTrees) {
  RegExp_Checker stars;
  Tree_Node* root = stars.ParseExpression(("a" + std::string(149998, '*')).c_str(), 0);
  ASSERT_NE(root, nullptr);
  std::string printed = Print(stars, root);
  // a*, then "(...)*" around it for every further star.
  EXPECT_EQ(printed.size(), 2 + 3 * std::size_t(149997));
  EXPECT_EQ(printed.substr(149995, 7), "((a*)*)");
  EXPECT_EQ(printed.substr(printed.size() - 4), ")*)*");

  RegExp_Checker word;
  root = word.ParseExpression(std::string(149999, 'b').c_str(), 0);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(Print(word, root), std::string(149999, 'b'));
}

struct PartCase {
  const char* expr;
  int nPos1;          // m_nConflictPos1 of the test
  const char* left;   // LeftConflictText
  const char* right;  // RightOperandText
  const char* part;   // ConflictPartText
  const char* marks;  // nMark of every node after MarkConflictNodes, in node order
};

void PrintTo(const PartCase& c, std::ostream* os) { *os << c.expr; }

const PartCase kParts[] = {
    {"a+a", 1, "a", "a", "a+a", "123"},
    // The left part is the right operand that holds the position; c a* stays unmarked.
    {"ca*b?a", 2, "a*", "a", "a*a", "011011123"},
    // The left part runs from the first node of another kind through the right operands passed.
    {"a*b?a", 1, "a*b?", "a", "a*b?a", "1111123"},
    {"(a+b)+a", 1, "a+(b)", "a", "a+(b)+a", "11123"},
    {"(a+b+c)+a", 1, "a+(b)+(c)", "a", "a+(b)+(c)+a", "1111123"},
    {"(a+b)*(a+c)", 1, "(a+b)*", "a+c", "(a+b)*(a+c)", "11112223"},
    // A union as the left part of a concatenation is bracketed by the join and once more around it.
    {"(a+b?)a", 1, "(a+b?)", "a", "((a+b?))a", "111123"},
    {"b(a+a)", 2, "a", "a", "a+a", "01230"},
    // In an iteration.
    {"(aa?)*", 1, "a", "a?", "aa?", "12230"},
    {"(a(c(ac)*))*", 1, "a", "c(ac)*", "ac(ac)*", "122222230"},
};

class PartTable : public ::testing::TestWithParam<PartCase> {};

TEST_P(PartTable, NamesAndMarksTheConflictingParts) {
  const PartCase& c = GetParam();
  RegExp_Checker ck;
  Tree_Node* root = ck.ParseExpression(c.expr, 0);
  ASSERT_NE(root, nullptr);
  double dFlex;
  ASSERT_FALSE(ck.CheckDetermCounting(root, 0, 1.0, &dFlex, 0, 1));
  Tree_Node* node = ReportedNode(ck);
  ASSERT_EQ(ck.m_nConflictPos1, c.nPos1);
  EXPECT_EQ(Take(ck.LeftConflictText(node, c.nPos1)), c.left);
  EXPECT_EQ(Take(ck.RightOperandText(node)), c.right);
  EXPECT_EQ(Take(ck.ConflictPartText(node, c.nPos1)), c.part);
  ck.MarkConflictNodes(node, c.nPos1);
  EXPECT_EQ(Marks(root), c.marks);
}

INSTANTIATE_TEST_SUITE_P(Conflicts, PartTable, ::testing::ValuesIn(kParts));

TEST(ConflictParts, NullAndOtherNodeKinds) {
  RegExp_Checker ck;
  Tree_Node* root = ck.ParseExpression("(a+a)*", 0);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(ck.LeftConflictText(nullptr, 1), nullptr);
  EXPECT_EQ(ck.RightOperandText(nullptr), nullptr);
  EXPECT_EQ(ck.ConflictPartText(nullptr, 1), nullptr);
  EXPECT_EQ(ck.ConflictPartText(root, 1), nullptr);  // a star is no conflict node
  EXPECT_EQ(ck.SubtreeHasPosition(nullptr, 1), 0);
  EXPECT_EQ(ck.SubtreeHasPosition(root, 2), 1);
  EXPECT_EQ(ck.SubtreeHasPosition(root, 3), 0);
  ck.MarkConflictNodes(nullptr, 1);
  EXPECT_EQ(Marks(root), "0000");
}

// A long chain of the conflict node's operator between the position and the conflict node.
TEST(ConflictParts, LongChainOfTheSameOperator) {
  RegExp_Checker ck;
  std::string expr = "a*" + std::string(100000, '~') + "a";
  Tree_Node* root = ck.ParseExpression(expr.c_str(), 0);
  ASSERT_NE(root, nullptr);
  double dFlex;
  ASSERT_FALSE(ck.CheckDetermCounting(root, 0, 1.0, &dFlex, 0, 1));
  ASSERT_EQ(ck.m_pConflictNode, root);
  EXPECT_EQ(Take(ck.LeftConflictText(root, 1)), "a*" + std::string(100000, '~'));
  EXPECT_EQ(Take(ck.ConflictPartText(root, 1)), expr);
  ck.MarkConflictNodes(root, 1);
  std::string marks = Marks(root);
  EXPECT_EQ(marks.substr(marks.size() - 2), "23");
  EXPECT_EQ(marks.find('0'), std::string::npos);
}

TEST(PrintDebug, FirstPositionAndDumps) {
  RegExp_Checker ck;
  Tree_Node* root = ck.ParseAndComputeSets("~(b+a)*");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(ck.FirstPosition(root), 1);
  EXPECT_EQ(ck.FirstPosition(root->pLeft), -1);  // the '~' leaf
  EXPECT_EQ(ck.FirstPosition(nullptr), -1);

  testing::internal::CaptureStdout();
  ck.PrintInorderDebug();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "~@b+a*");

  int values[] = {4, -1};
  testing::internal::CaptureStdout();
  ck.PrintIntArrayDebug(2, values);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " the 0th Set: 4\n the 1th Set: -1\n");

  // Per node, children first: First, Last and Follow sets with node numbers.
  testing::internal::CaptureStdout();
  ck.DumpSetsDebug(root->pRight->pLeft);  // the union b+a
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "======================start===============================\n"
            "the node letter is b \n"
            "the first set: b(1) ,  \n"
            "the last set: b(1) ,  \n"
            "the follow set: b(1) ,   a(2) ,  \n"
            "=====================end================================\n"
            "======================start===============================\n"
            "the node letter is a \n"
            "the first set: a(2) ,  \n"
            "the last set: a(2) ,  \n"
            "the follow set: b(1) ,   a(2) ,  \n"
            "=====================end================================\n"
            "======================start===============================\n"
            "the node letter is + \n"
            "the first set: b(1) ,   a(2) ,  \n"
            "the last set: b(1) ,   a(2) ,  \n"
            "the follow set:\n"
            "=====================end================================\n");
}

}  // namespace
