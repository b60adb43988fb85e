// The parser: tree shapes with node numbers, positions, nullable flags and counter bounds; the
// alphabet and occurrence counts; every refusal with its line on standard output; the parse
// entries; and arbitrary bytes, up to and beyond the length limit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <string>

#include "checker/RegExp_Checker.h"
#include "tests/checker/Checker_Test_Util.h"
#include "tests/checker/Tree_Dump.h"

namespace {

struct TreeCase {
  const char* text;
  const char* dump;
};

// Parses with ParseExpression and returns the dump ("" for a refusal) and what was printed.
std::string ParseDump(RegExp_Checker& c, const std::string& text, std::string* out = nullptr) {
  Tree_Node* root = nullptr;
  std::string printed = CapturedStdout([&] { root = c.ParseExpression(text.c_str(), 0); });
  if (out) *out = printed;
  return root ? DumpTree(root) : "";
}

}  // namespace

TEST(Parser, TreeShapesNumbersPositionsNullableAndBounds) {
  const TreeCase cases[] = {
      {"ab", "(@ 2 (a 0 p1) (b 1 p2))"},
      {"a@b", "(@ 2 (a 0 p1) (b 1 p2))"},
      {"a(b)", "(@ 2 (a 0 p1) (b 1 p2))"},
      {"a+b*c", "(+ 5 (a 0 p1) (@ 4 (* 2 N (b 1 p2)) (c 3 p3)))"},
      {"(a+b)c", "(@ 4 (+ 2 (a 0 p1) (b 1 p2)) (c 3 p3))"},
      {"a+b+c", "(+ 4 (+ 2 (a 0 p1) (b 1 p2)) (c 3 p3))"},
      {"abc", "(@ 4 (@ 2 (a 0 p1) (b 1 p2)) (c 3 p3))"},
      {"(ab)*c", "(@ 5 (* 3 N (@ 2 (a 0 p1) (b 1 p2))) (c 4 p3))"},
      // Postfix operators apply in the order written.
      {"a?*", "(* 2 N (? 1 N (a 0 p1)))"},
      {"a*?", "(? 2 N (* 1 N (a 0 p1)))"},
      {"a?[2,3]", "([2,3] 2 N (? 1 N (a 0 p1)))"},
      {"(a?)[2,3]", "([2,3] 2 N (? 1 N (a 0 p1)))"},
      {"a*[2,3]?", "(? 3 N ([2,3] 2 N (* 1 N (a 0 p1))))"},
      {"a[2,3]b", "(@ 3 ([2,3] 1 (a 0 p1)) (b 2 p2))"},
      // Counter bounds as written; empty lower bound 0, empty or -1 upper bound unbounded.
      {"a[2,3]", "([2,3] 1 (a 0 p1))"},
      {"a[0,3]", "([0,3] 1 N (a 0 p1))"},
      {"a[,3]", "([0,3] 1 N (a 0 p1))"},
      {"a[2,]", "([2,-1] 1 (a 0 p1))"},
      {"a[2,-1]", "([2,-1] 1 (a 0 p1))"},
      {"a[2,-17]", "([2,-1] 1 (a 0 p1))"},
      {"a[,]", "([0,-1] 1 N (a 0 p1))"},
      {"a[3,2]", "([3,2] 1 (a 0 p1))"},
      {"a[2,0]", "([2,0] 1 (a 0 p1))"},
      {"a[99999999999999999999,]", "([1e+20,-1] 1 (a 0 p1))"},
      // Empty word, empty set, one-or-more.
      {"~", "(~ 0 N)"},
      {"#", "(# 0)"},
      {"a~", "(@ 2 (a 0 p1) (~ 1 N))"},
      {"#*", "(* 1 N (# 0))"},
      {"a!", "(! 1 (a 0 p1))"},
      {"~!", "(! 1 N (~ 0 N))"},
      {"(a?)!", "(! 2 N (? 1 N (a 0 p1)))"},
      // Unmatched parentheses are tolerated.
      {"(a", "(a 0 p1)"},
      {"a)", "(a 0 p1)"},
      {"((a))", "(a 0 p1)"},
      {"a+b)c", "(@ 4 (+ 2 (a 0 p1) (b 1 p2)) (c 3 p3))"},
      {"a)b", "(@ 2 (a 0 p1) (b 1 p2))"},
      {"a+(b", "(+ 2 (a 0 p1) (b 1 p2))"},
      {"Z9z", "(@ 4 (@ 2 (Z 0 p1) (9 1 p2)) (z 3 p3))"},
  };
  for (const TreeCase& tc : cases) {
    RegExp_Checker c;
    std::string out;
    EXPECT_EQ(ParseDump(c, tc.text, &out), tc.dump) << tc.text;
    EXPECT_EQ(out, "") << tc.text;
  }
}

TEST(Parser, CountsNodesPositionsAlphabetAndOccurrences) {
  RegExp_Checker c;
  ParseDump(c, "ba+a#~[1,2]");
  EXPECT_EQ(c.m_nNodes, 10);
  EXPECT_EQ(c.m_nPositions, 3);
  EXPECT_EQ(c.m_nLetters, 4);
  EXPECT_EQ(c.LetterIndex('b'), 0);
  EXPECT_EQ(c.LetterIndex('a'), 1);
  EXPECT_EQ(c.LetterIndex('#'), 2);
  EXPECT_EQ(c.LetterIndex('~'), 3);
  EXPECT_EQ(c.LetterIndex('c'), -1);  // not registered
  EXPECT_EQ(c.LetterIndex('+'), -1);  // not an operand
  EXPECT_EQ(c.LetterIndex('\xe9'), -1);
  ASSERT_NE(c.m_pLetterCount, nullptr);
  EXPECT_EQ(c.m_pLetterCount[0], 1);
  EXPECT_EQ(c.m_pLetterCount[1], 2);
  EXPECT_EQ(c.m_pLetterCount[2], 1);
  EXPECT_EQ(c.m_pLetterCount[3], 1);
  EXPECT_EQ(c.m_bHasCounter, 1);
  // Leaves carry their alphabet index; operators -1.
  EXPECT_EQ(c.m_pRoot->pInfo->nLetter, -1);
  EXPECT_EQ(FindNode(c.m_pRoot, 0)->pInfo->nLetter, 0);

  RegExp_Checker d;
  ParseDump(d, "a*b");
  EXPECT_EQ(d.m_bHasCounter, 0);
}

TEST(Parser, PostfixTextOfTheConversion) {
  const TreeCase cases[] = {
      {"ab", "ab@"},
      {"a+b*c", "ab*c@+"},
      {"(a+b)c", "ab+c@"},
      {"a(b)", "ab@"},
      {"a?*", "a?*"},
      {"a[2,3]b", "a[2,3]b@"},
      {"a+b)c", "ab+c@"},
      {"(a", "a"},
      {"a@@b", "a@b@"},
      {"a+(b+c)d", "abc+d@+"},
      {"", ""},
  };
  for (const TreeCase& tc : cases) {
    RegExp_Checker c;
    std::string out(2 * std::strlen(tc.text) + 1, '\x7f');
    std::vector<char> stack(out.size());
    c.m_pOpStack = stack.data();
    c.m_nOpTop = -1;
    ASSERT_TRUE(c.InfixToPostfix(tc.text, &out[0])) << tc.text;
    c.m_pOpStack = nullptr;
    EXPECT_STREQ(out.c_str(), tc.dump) << tc.text;
  }
}

TEST(Parser, RefusalsPrintTheirLineAndLeaveNoTree) {
  const TreeCase cases[] = {
      // Bad counters fail in the build.
      {"a[2]", "Error Expression!\n"},
      {"a[]", "Error Expression!\n"},
      {"a[2,x]", "Error Expression!\n"},
      {"a[2, 3]", "Error Expression!\n"},
      {"a[-1,2]", "Error Expression!\n"},
      {"a[2,3]]", "Error Expression!\n"},
      // A '[' without ']', a blank, any other character: the conversion fails.
      {"a[2,3", "Error Expression!\n"},
      {"[", "Error Expression!\n"},
      {"a b", "Error Expression!\n"},
      {" ", "Error Expression!\n"},
      {"a]", "Error Expression!\n"},
      {"a$", "Error Expression!\n"},
      {"a\t", "Error Expression!\n"},
      {"a\xc3\xa9", "Error Expression!\n"},
      {"\x80", "Error Expression!\n"},
      {"\xff", "Error Expression!\n"},
      // Operators without operands fail in the build.
      {"+", "Error Expression!\n"},
      {"a+", "Error Expression!\n"},
      {"+a", "Error Expression!\n"},
      {"a@@b", "Error Expression!\n"},
      {"*a", "Error Expression!\n"},
      {"?", "Error Expression!\n"},
      {"!", "Error Expression!\n"},
      {"[2,3]", "Error Expression!\n"},
      {"a(+b)", "Error Expression!\n"},
      {"ab+", "Error Expression!\n"},
      // Nothing to build.
      {"", "Error Expression!where\n"},
      {"()", "Error Expression!where\n"},
      {"(", "Error Expression!where\n"},
      {")", "Error Expression!where\n"},
      {"(()))", "Error Expression!where\n"},
  };
  for (const TreeCase& tc : cases) {
    RegExp_Checker c;
    std::string out;
    EXPECT_EQ(ParseDump(c, tc.text, &out), "") << tc.text;
    EXPECT_EQ(out, tc.dump) << tc.text;
    EXPECT_EQ(c.m_pRoot, nullptr) << tc.text;
    EXPECT_EQ(c.m_nNodes, 0) << tc.text;  // every node built so far went back
    EXPECT_EQ(c.m_pszPostfix, nullptr) << tc.text;
    EXPECT_EQ(c.m_pNodeStack, nullptr) << tc.text;
    EXPECT_EQ(c.m_pOpStack, nullptr) << tc.text;
    EXPECT_EQ(c.m_pLetterChars, nullptr) << tc.text;
  }
}

TEST(Parser, EveryEntryRefusesWithTheSameLines) {
  auto entries = {+[](RegExp_Checker& c, const char* t) { return c.ParseAndComputeSets(t); },
                  +[](RegExp_Checker& c, const char* t) { return c.ParseWithFirstFollowLast(t); },
                  +[](RegExp_Checker& c, const char* t) { return c.ParseExpression(t, 1); }};
  for (auto entry : entries) {
    RegExp_Checker c;
    Tree_Node* root = nullptr;
    std::string out = CapturedStdout([&] {
      root = entry(c, "a b");
      EXPECT_EQ(root, nullptr);
      root = entry(c, "a+");
      EXPECT_EQ(root, nullptr);
      root = entry(c, "()");
      EXPECT_EQ(root, nullptr);
    });
    EXPECT_EQ(out, "Error Expression!\nError Expression!\nError Expression!where\n");
    EXPECT_EQ(c.m_nNodes, 0);
  }
  // The entry without a caller names the text in its "where" line.
  RegExp_Checker c;
  std::string out = CapturedStdout([&] { c.ParseWithFirstLast("()"); });
  EXPECT_EQ(out, "Error Expression!where(())\n");
}

TEST(Parser, NulEndsTheText) {
  RegExp_Checker c;
  EXPECT_EQ(ParseDump(c, std::string("a\0+b", 4)), "(a 0 p1)");
  RegExp_Checker d;
  std::string out;
  EXPECT_EQ(ParseDump(d, std::string("a+\0b", 4), &out), "");
  EXPECT_EQ(out, "Error Expression!\n");
}

TEST(Parser, LengthLimitIs149999Characters) {
  std::string longest(149999, 'a');
  RegExp_Checker c;
  std::string out;
  Tree_Node* root = nullptr;
  out = CapturedStdout([&] { root = c.ParseExpression(longest.c_str(), 0); });
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(out, "");
  EXPECT_EQ(c.m_nPositions, 149999);
  EXPECT_EQ(c.m_nNodes, 2 * 149999 - 1);
  EXPECT_EQ(c.m_nLetters, 1);
  EXPECT_EQ(c.m_pLetterCount[0], 149999);

  std::string tooLong(150000, 'a');
  RegExp_Checker d;
  out = CapturedStdout([&] { root = d.ParseAndComputeSets(tooLong.c_str()); });
  EXPECT_EQ(root, nullptr);
  EXPECT_EQ(out, "warning:the max len of the expressions is 300000(" + tooLong.substr(0, 40) +
                     "... 150000 characters) !\n");
  EXPECT_EQ(d.m_nNodes, 0);

  // The limit counts characters, not what they mean: 150000 characters of any kind fail.
  std::string bad(150000, ' ');
  out = CapturedStdout([&] { root = d.ParseExpression(bad.c_str(), 0); });
  EXPECT_EQ(out.rfind("warning:the max len of the expressions is 300000(", 0), 0u);
}

// Bounds far beyond any integer type are read as doubles and go through every computation.
TEST(Parser, HugeCounterBoundsGoThroughEveryEntry) {
  std::string nines(400, '9');
  const std::string texts[] = {"a[99999999999999999999,]", "a[1," + nines + "]",
                               "(a[" + nines + "," + nines + "]b?)*", "a[" + nines + ",-1]b"};
  for (const std::string& t : texts) {
    for (int entry = 0; entry < 3; ++entry) {
      RegExp_Checker c;
      Tree_Node* root = nullptr;
      std::string out = CapturedStdout([&] {
        if (entry == 0) root = c.ParseAndComputeSets(t.c_str());
        if (entry == 1) root = c.ParseWithFirstFollowLast(t.c_str());
        if (entry == 2) root = c.ParseExpression(t.c_str(), 1);
      });
      EXPECT_NE(root, nullptr) << t;
      EXPECT_EQ(out, "") << t;
    }
  }
  // A bound past the range of a double is held at the largest one, so the printed expression
  // shows a number (never "inf") and parses again. (Digits are accumulated in doubles, so a bound
  // beyond 2^53 comes back rounded, not digit for digit.)
  for (const std::string& t : texts) {
    RegExp_Checker c;
    ASSERT_NE(c.ParseExpression(t.c_str(), 0), nullptr) << t;
    char* printed = c.ExprToString(c.m_pRoot);
    ASSERT_NE(printed, nullptr) << t;
    EXPECT_EQ(std::string(printed).find("inf"), std::string::npos) << printed;
    RegExp_Checker again;
    EXPECT_NE(again.ParseExpression(printed, 0), nullptr) << printed;
    std::free(printed);
  }
}

TEST(Parser, ZeroNullableCounterMinOnlyWhenAsked) {
  RegExp_Checker c;
  Tree_Node* root = nullptr;
  CapturedStdout([&] { root = c.ParseExpression("((a?)[2,3])[3,4]b[2,5]", 1); });
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(DumpTree(root), "(@ 6 ([0,4] 3 N ([0,3] 2 N (? 1 N (a 0 p1)))) ([2,5] 5 (b 4 p2)))");
  // An upper bound below the lower one reads as the lower bound's copies, and keeps them.
  RegExp_Checker e;
  CapturedStdout([&] { root = e.ParseExpression("(a?)[3,1]", 1); });
  EXPECT_EQ(DumpTree(root), "([0,3] 2 N (? 1 N (a 0 p1)))");

  RegExp_Checker d;
  CapturedStdout([&] { root = d.ParseExpression("(a?)[2,3]", 0); });
  EXPECT_EQ(DumpTree(root), "([2,3] 2 N (? 1 N (a 0 p1)))");
}

TEST(Parser, EntriesLeaveTheirArraysAndReleaseParseBuffers) {
  const char* text = "(a+b)*c[2,3]";
  {
    RegExp_Checker c;
    CapturedStdout([&] { c.ParseExpression(text, 0); });
    ASSERT_NE(c.m_pRoot, nullptr);
    ASSERT_NE(c.m_pFirst, nullptr);
    ASSERT_NE(c.m_pFollowLast, nullptr);
    for (int i = 0; i < c.m_nNodes + 2; ++i) {
      EXPECT_EQ(c.m_pFirst[i], nullptr);  // arrays only, no sets
      EXPECT_EQ(c.m_pFollowLast[i], nullptr);
    }
    EXPECT_EQ(c.m_pLast, nullptr);
    EXPECT_EQ(c.m_pFollow, nullptr);
    ASSERT_NE(c.m_pPosColor, nullptr);
    for (int i = 0; i < 2 * 12 + 1; ++i) EXPECT_EQ(c.m_pPosColor[i], -1);
    EXPECT_NE(c.m_pUnionStamp, nullptr);
    EXPECT_NE(c.m_pCommonStamp, nullptr);
    EXPECT_EQ(c.m_pszPostfix, nullptr);
    EXPECT_EQ(c.m_pOpStack, nullptr);
    EXPECT_EQ(c.m_pNodeStack, nullptr);
    EXPECT_EQ(c.m_pLetterChars, nullptr);
  }
  {
    RegExp_Checker c;
    c.m_nRenumberNext = 7;
    CapturedStdout([&] { c.ParseAndComputeSets(text); });
    EXPECT_EQ(c.m_nRenumberNext, 0);
    EXPECT_EQ(c.m_pPosColor, nullptr);  // this entry colours nothing
    EXPECT_NE(c.m_pLast, nullptr);
    EXPECT_NE(c.m_pFollow, nullptr);
    EXPECT_NE(c.m_pFollowLast, nullptr);
  }
  {
    RegExp_Checker c;
    CapturedStdout([&] {
      c.ParseAndComputeSets(text);
      c.ReleaseParse();
      c.m_pLast = c.NewSetArray(nullptr);  // left behind by a caller
      c.ParseWithFirstFollowLast(text);
    });
    EXPECT_EQ(c.m_pLast, nullptr);
    EXPECT_EQ(c.m_pFollow, nullptr);
    ASSERT_NE(c.m_pVerified, nullptr);
    for (int i = 0; i < 2 * 12 + 1; ++i) EXPECT_EQ(c.m_pVerified[i], 0);
    EXPECT_NE(c.m_pPosColor, nullptr);
  }
}

// What a parse leaves in two fields depends on how far the build got: the renumbering start is
// reset only once the build succeeds, and the counter flag is set as soon as a counter node is
// made, even when it then finds no operand.
TEST(Parser, RenumberStartAndCounterFlagFollowTheBuild) {
  struct {
    const char* text;
    int renumberNext;
    int hasCounter;
  } cases[] = {
      {"a+", 7, 0},     // the build fails: the renumbering start stays
      {"a[2]", 7, 0},   // a bad counter is refused before any counter node exists
      {"[2,3]", 7, 1},  // the counter node is made, then finds no operand
      {"()", 0, 0},     // the build succeeds without a tree
      {"a[2,3]", 0, 1},
  };
  for (const auto& tc : cases) {
    RegExp_Checker c;
    c.m_nRenumberNext = 7;
    CapturedStdout([&] { c.ParseAndComputeSets(tc.text); });
    EXPECT_EQ(c.m_nRenumberNext, tc.renumberNext) << tc.text;
    EXPECT_EQ(c.m_bHasCounter, tc.hasCounter) << tc.text;
  }
}

TEST(Parser, SecondParseStartsAfreshAlsoAfterAFailure) {
  RegExp_Checker c;
  ParseDump(c, "ab*c");
  c.ReleaseParse();
  std::string out;
  EXPECT_EQ(ParseDump(c, "a+", &out), "");
  c.ReleaseParse();
  EXPECT_EQ(ParseDump(c, "c+d", &out), "(+ 2 (c 0 p1) (d 1 p2))");
  EXPECT_EQ(c.m_nNodes, 3);
  EXPECT_EQ(c.m_nPositions, 2);
  EXPECT_EQ(c.m_nLetters, 2);
  EXPECT_EQ(c.LetterIndex('c'), 0);
  EXPECT_EQ(c.LetterIndex('a'), -1);
  EXPECT_EQ(c.m_bHasCounter, 0);
}

TEST(Parser, DeepestShapesParse) {
  std::string stars = "a" + std::string(149998, '*');
  RegExp_Checker c;
  Tree_Node* root = nullptr;
  CapturedStdout([&] { root = c.ParseExpression(stars.c_str(), 1); });
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(c.m_nNodes, 149999);
  EXPECT_EQ(root->pInfo->nNodeNum, 149998);
  int depth = 0;
  for (Tree_Node* n = root; n->pLeft; n = n->pLeft) ++depth;
  EXPECT_EQ(depth, 149998);
  c.ReleaseParse();
  EXPECT_EQ(c.m_nNodes, 0);

  // The deepest tree of parentheses is a single leaf; of nested groups with stars a deep chain.
  std::string nested = std::string(74999, '(') + "a" + std::string(74999, ')');
  EXPECT_EQ(ParseDump(c, nested), "(a 0 p1)");
  c.ReleaseParse();
  std::string groups;
  for (int i = 0; i < 37499; ++i) groups += '(';
  groups += 'a';
  for (int i = 0; i < 37499; ++i) groups += ")*";
  CapturedStdout([&] { root = c.ParseExpression(groups.c_str(), 0); });
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(c.m_nNodes, 37500);
}

// Any bytes at all give a tree or exactly one known line, and leave the checker reusable.
TEST(Parser, ArbitraryBytesGiveATreeOrOneRefusalLine) {
  const char alphabet[] = "ab~#()()[[],,,-1209+@*?! \x80\xff\t";
  std::mt19937 rng(20261214);
  std::uniform_int_distribution<int> pick(0, sizeof(alphabet) - 2);
  std::uniform_int_distribution<int> length(0, 24);
  RegExp_Checker c;
  int refused = 0, parsed = 0;
  std::string out = CapturedStdout([&] {
    for (int i = 0; i < 6000; ++i) {
      std::string text;
      for (int n = length(rng); n > 0; --n) text += alphabet[pick(rng)];
      Tree_Node* root = nullptr;
      switch (i % 3) {
        case 0:
          root = c.ParseAndComputeSets(text.c_str());
          break;
        case 1:
          root = c.ParseWithFirstFollowLast(text.c_str());
          break;
        default:
          root = c.ParseExpression(text.c_str(), 1);
          break;
      }
      if (root) {
        ++parsed;
        if (!c.IsValidTree(root)) ADD_FAILURE() << "invalid tree for " << text;
      } else {
        ++refused;
        if (c.m_nNodes != 0) ADD_FAILURE() << "nodes left behind by " << text;
      }
      c.ReleaseParse();
    }
  });
  EXPECT_GT(parsed, 100);
  EXPECT_GT(refused, 100);
  int lines = 0;
  const std::set<std::string> known = {"Error Expression!", "Error Expression!where"};
  std::size_t start = 0;
  while (start < out.size()) {
    std::size_t end = out.find('\n', start);
    ASSERT_NE(end, std::string::npos);
    std::string line = out.substr(start, end - start);
    EXPECT_TRUE(known.count(line)) << line;
    ++lines;
    start = end + 1;
  }
  EXPECT_EQ(lines, refused);
  EXPECT_EQ(c.m_nNodes, 0);
}

TEST(Parser, TokenCountAndDebugPrint) {
  RegExp_Checker c;
  // Symbols a, b, c and the digits 2 and 3, then '+' and '*', minus one.
  EXPECT_EQ(c.CountTokens("(a+b)*c[2,3]"), 6);
  EXPECT_EQ(c.CountTokens(""), -1);

  Tree_Node* root = nullptr;
  CapturedStdout([&] { root = c.ParseExpression("(a+bc)*d?(e+f)?a!((ab)?)*", 0); });
  ASSERT_NE(root, nullptr);
  std::string out = CapturedStdout([&] { c.PrintTreeDebug(root); });
  EXPECT_EQ(out, "(a+bc)*d?(e+f)?!((ab)?)*");
}

TEST(Parser, ExpandOptPlusTextRewritesOptionAndOneOrMore) {
  const TreeCase cases[] = {
      {"ab?", "a(~+b)"}, {"a(bc)?d", "a(~+bc)d"},
      {"a!", "aa*"},     {"(ab)!c", "(ab)(ab)*c"},
      {"?ab", ""},       {"ab", "ab"},
  };
  for (const TreeCase& tc : cases) {
    RegExp_Checker c;
    char out[64];
    std::memset(out, 0, sizeof out);
    c.ExpandOptPlusText(tc.text, out);
    EXPECT_STREQ(out, tc.dump) << tc.text;
  }
}
