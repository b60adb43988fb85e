// The further determinism tests without counting: CheckDetermSimple, CheckDetermNoCounting,
// CheckDetermStarMode and CheckDetermLetterMatrix with their helpers, each on the tree of its
// parse entry; their verdicts beside the FollowLast test's, the records they leave, and the
// deepest trees.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "checker/RegExp_Checker.h"
#include "tests/checker/Checker_Test_Util.h"
#include "tests/checker/Determ_Test_Util.h"

using namespace determ_test;

namespace {

bool FollowLastVerdict(const char* expr) {
  RegExp_Checker ck;
  Tree_Node* root = ck.ParseWithFirstFollowLast(expr);
  EXPECT_NE(root, nullptr) << expr;
  return ck.CheckDetermFollowLast(root, 0);
}

// ---------------------------------------------------------------------------------------------
// CheckDetermSimple

struct SimpleCase {
  const char* expr;
  bool bDeterm;
  int nKind1, nKind2;  // the Diag_Record's kinds; -1 -1 when deterministic
  bool bStar;          // the Diag_Record names the star's operand and no right operand
  int nPos1;           // m_nConflictPos1; 0 when deterministic
  bool bFollowLast;    // the FollowLast test's verdict
};

const SimpleCase kSimple[] = {
    // A starred body whose end may be followed by its own start is refused, even at one position.
    {"(a*)*", false, 2, 0, true, 1, true},
    {"(a*b*)*", false, 2, 0, true, 1, true},
    {"(aa*)*", false, 2, 0, true, 1, false},
    {"(ab?+b)*", false, 2, 0, true, 2, false},
    // A concatenation compares FollowLast/First first, then First/First as (0,0).
    {"a*a", false, 1, 0, false, 1, false},
    {"a?a", false, 0, 0, false, 1, false},
    {"a+a", false, 0, 0, false, 1, false},
    {"(ab)*c", true, -1, -1, false, 0, true},
    // Nothing below an option, '!' or a counter is tested; their sets count above them.
    {"(a+a)[2,3]", true, -1, -1, false, 0, false},
    {"(a+a)!", true, -1, -1, false, 0, false},
    {"(a+a)?", true, -1, -1, false, 0, false},
    {"a!a", false, 1, 0, false, 1, false},
    {"a[1,]a", false, 1, 0, false, 1, false},
    {"a[2,2]a", true, -1, -1, false, 0, true},
    {"a[2,0]a", true, -1, -1, false, 0, true},
};

void PrintTo(const SimpleCase& c, std::ostream* os) { *os << c.expr; }

class SimpleVerdicts : public ::testing::TestWithParam<SimpleCase> {};

// The Diag_Record is written whatever the explanation switch says; the explanation only while it
// is on. m_pConflictNode is not touched.
TEST_P(SimpleVerdicts, VerdictKindsPositionAndRecord) {
  const SimpleCase& c = GetParam();
  for (unsigned char bExplain : {1, 0}) {
    RegExp_Checker ck;
    ck.m_bExplain = bExplain;
    Tree_Node* root = ck.ParseWithFirstFollowLast(c.expr);
    ASSERT_NE(root, nullptr);
    Tree_Node* stale = reinterpret_cast<Tree_Node*>(&ck);  // only compared, never read
    ck.m_pConflictNode = stale;
    std::string before = SlotDump(ck);
    EXPECT_EQ(ck.CheckDetermSimple(root), c.bDeterm) << int(bExplain);
    EXPECT_EQ(SlotDump(ck), before);  // read, never rebuilt
    EXPECT_EQ(ck.m_pConflictNode, stale);
    EXPECT_EQ(ck.m_pDiag->nKind1, c.nKind1);
    EXPECT_EQ(ck.m_pDiag->nKind2, c.nKind2);
    EXPECT_EQ(FollowLastVerdict(c.expr), c.bFollowLast);
    if (c.bDeterm) {
      EXPECT_EQ(ck.m_pDiag->nLeftNode, -1);
      EXPECT_EQ(ck.m_pszReason, nullptr);
      continue;
    }
    EXPECT_EQ(ck.m_nConflictPos1, c.nPos1) << int(bExplain);
    // The failing node: the root in every case above.
    EXPECT_EQ(ck.m_pDiag->nLeftNode, root->pLeft->pInfo->nNodeNum);
    EXPECT_EQ(ck.m_pDiag->nRightNode, c.bStar ? -1 : root->pRight->pInfo->nNodeNum);
    if (bExplain) {
      ASSERT_NE(ck.m_pszReason, nullptr);
      // The star's rule, without element lists: the operand texts are repeated.
      if (c.bStar) {
        EXPECT_EQ(std::string(ck.m_pszReason)
                      .rfind(" The FollowLast Set and the First of { " + Print(ck, root) +
                                 " } have common Elem!!\r\n",
                             0),
                  0u);
      }
      EXPECT_EQ(std::string(ck.m_pszReason).find("Set Elem : "), std::string::npos);
    } else {
      EXPECT_EQ(ck.m_pszReason, nullptr);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Expressions, SimpleVerdicts, ::testing::ValuesIn(kSimple));

// On a tree whose slots hold no set every expression passes.
TEST(DetermSimple, PassesWithoutSets) {
  for (const char* expr : {"a+a", "a*a", "(aa*)*"}) {
    RegExp_Checker ck;
    Tree_Node* root = ck.ParseExpression(expr, 0);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(ck.CheckDetermSimple(root)) << expr;
  }
  RegExp_Checker ck;
  EXPECT_TRUE(ck.CheckDetermSimple(nullptr));
}

TEST(DetermSimple, SetDiagRecord) {
  RegExp_Checker ck;
  ck.SetDiagRecord(3, -1, 2, 0);
  EXPECT_EQ(ck.m_pDiag->nLeftNode, 3);
  EXPECT_EQ(ck.m_pDiag->nRightNode, -1);
  EXPECT_EQ(ck.m_pDiag->nKind1, 2);
  EXPECT_EQ(ck.m_pDiag->nKind2, 0);
  ck.FreeDiagRecord();
  ck.SetDiagRecord(1, 2, 1, 0);  // no record: nothing written
  EXPECT_EQ(ck.m_pDiag, nullptr);
}

// ---------------------------------------------------------------------------------------------
// CheckDetermNoCounting and CheckDetermStarMode

// The verdict of CheckDetermNoCounting and of the four star modes, and the node CheckDetermStarMode
// names at a conflict ("" when every mode passes), 'T' for true and 'F' for false. Mode 3 hands a
// star whose body's FollowLast and First sets share a letter to the transition-table test, which
// passes (a*)* and refuses a counter or '!' that wraps a transition around twice.
struct StarCase {
  const char* expr;
  bool bNoCounting;
  const char* modes;  // modes 0, 1, 2, 3
  const char* conflict;
};

const StarCase kStar[] = {
    {"(a*)*", true, "FTTT", "(a*)*"},
    {"(a*b*)*", true, "FTTT", "(a*b*)*"},
    {"(ab*)*", true, "TTTT", ""},
    {"(a?)*b", true, "TFTT", "(a?)*"},
    {"(a[1,2])*", false, "FFTF", "(a[1,2])*"},
    {"(ba?)*", false, "TTTT", ""},
    {"(b(a+c)?)*", false, "TTTT", ""},
    {"(c(a+b(ab)*))*", false, "TTTT", ""},
    {"(aa*)*", false, "FFFF", "(aa*)*"},
    {"(a+a)?", false, "FFFF", "a+a"},
    {"a*a", false, "FFFF", "a*a"},
    {"a?a", false, "FFFF", "a?a"},
    {"c(a?a)*", false, "FFFF", "a?a"},
    // '!' is tested below like a counter, never iteration-safe, its sets those of [1,].
    {"(a+a)!", false, "FFFF", "a+a"},
    {"(a!)*", false, "FFTF", "(a!)*"},
    {"a!a", false, "FFFF", "a!a"},
    // Upper bound 0: no position and no test of the body.
    {"(a+a)[2,0]", true, "TTTT", ""},
    {"a[2,0]a", true, "TTTT", ""},
    // An unbounded counter wraps its FollowLast around like a star.
    {"a[1,]a", false, "FFFF", "a[1,-1]a"},
};

void PrintTo(const StarCase& c, std::ostream* os) { *os << c.expr; }

class StarVerdicts : public ::testing::TestWithParam<StarCase> {};

TEST_P(StarVerdicts, NoCountingAndEveryMode) {
  const StarCase& c = GetParam();
  RegExp_Checker ck;
  Tree_Node* root = ck.ParseWithFirstFollowLast(c.expr);
  ASSERT_NE(root, nullptr);
  Tree_Node* stale = reinterpret_cast<Tree_Node*>(&ck);  // only compared, never read
  ck.m_pConflictNode = stale;
  EXPECT_EQ(ck.CheckDetermNoCounting(root), c.bNoCounting);
  EXPECT_EQ(ck.m_pConflictNode, stale);  // records only the verdict
  ck.ReleaseParse();

  for (int mode = 0; mode < 4; ++mode) {
    RegExp_Checker sk;
    root = sk.ParseWithFirstFollowLast(c.expr);
    ASSERT_NE(root, nullptr);
    bool bDeterm = sk.CheckDetermStarMode(root, mode);
    EXPECT_EQ(bDeterm, c.modes[mode] == 'T') << "mode " << mode;
    if (bDeterm)
      EXPECT_EQ(sk.m_pConflictNode, nullptr) << "mode " << mode;
    else
      EXPECT_EQ(Print(sk, sk.m_pConflictNode), c.conflict) << "mode " << mode;
  }
}

INSTANTIATE_TEST_SUITE_P(Expressions, StarVerdicts, ::testing::ValuesIn(kStar));

// After true the root's slots hold the expression's First and FollowLast sets, a position never
// twice in a star's FollowLast; the flags are those of the rules.
TEST(DetermNoCounting, SetsAndFlagsAfterTrue) {
  struct {
    const char* expr;
    int nMode;  // -1: CheckDetermNoCounting
    const char* first;
    const char* followLast;
    const char* flags;  // m_pVerified by node number
  } cases[] = {
      // a0 *1 *2: a star over a star adds nothing to its FollowLast.
      {"a**", -1, "a1", "a1", "111"},
      // a0 b1 ?2 @3 *4: mode 1 finds the body iteration-safe (b? may vanish, a stays first).
      {"(ab?)*", 1, "a1", "b2 a1", "11011"},
      // In mode 0 a concatenation never carries the flag.
      {"(ab?)*", 0, "a1", "b2 a1", "11000"},
      // a0 *1 b2 *3 @4 *5: mode 2 joins with letters not seen before.
      {"(a*b*)*", 2, "a1 b2", "b2 a1", "111100"},
      // a0 b1 +2 c3 ?4 @5: the option keeps the parse's sets and is not iteration-safe.
      {"(a+b)c?", -1, "a1 b2", "c3", "111100"},
  };
  for (const auto& c : cases) {
    RegExp_Checker ck;
    Tree_Node* root = ck.ParseWithFirstFollowLast(c.expr);
    ASSERT_NE(root, nullptr);
    bool bDeterm =
        c.nMode < 0 ? ck.CheckDetermNoCounting(root) : ck.CheckDetermStarMode(root, c.nMode);
    EXPECT_TRUE(bDeterm) << c.expr << " " << c.nMode;
    int r = root->pInfo->nNodeNum;
    EXPECT_EQ(SetText(ck.m_pFirst[r]), c.first) << c.expr << " " << c.nMode;
    EXPECT_EQ(SetText(ck.m_pFollowLast[r]), c.followLast) << c.expr << " " << c.nMode;
    std::string flags;
    for (int n = 0; n <= r; ++n) flags += char('0' + ck.m_pVerified[n]);
    EXPECT_EQ(flags, c.flags) << c.expr << " " << c.nMode;
  }
}

// A mode outside 0 to 3 applies no star rule; CheckDetermStarMode hands back the sets its parent
// does not take up, CheckDetermNoCounting leaves them in the operands' slots.
TEST(DetermStarMode, OtherModesAndSetsNotTakenUp) {
  for (int mode : {-1, 4, 99}) {
    RegExp_Checker ck;
    Tree_Node* root = ck.ParseWithFirstFollowLast("(aa*)*");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(ck.CheckDetermStarMode(root, mode)) << mode;
  }
  // a0 b1 @2 c3 *4 @5: First(b) is not taken up by ab, FollowLast(ab) is not taken up by abc*.
  RegExp_Checker star;
  Tree_Node* root = star.ParseWithFirstFollowLast("abc*");
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(star.CheckDetermStarMode(root, 0));
  EXPECT_EQ(star.m_pFirst[1], nullptr);
  RegExp_Checker plain;
  root = plain.ParseWithFirstFollowLast("abc*");
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(plain.CheckDetermNoCounting(root));
  EXPECT_EQ(SetText(plain.m_pFirst[1]), "b2");
}

// Mode 3 hands the star's text to the second checker and takes its tree and sets back; a text
// the second checker refuses (here: printed longer than the parser accepts, "[,]" becoming
// "[0,-1]") is a conflict at the star.
TEST(DetermStarMode, StarTextOnTheSecondChecker) {
  RegExp_Checker ck;
  Tree_Node* root = ck.ParseWithFirstFollowLast("c(a+ba*)*");
  ASSERT_NE(root, nullptr);
  EXPECT_FALSE(ck.CheckDetermStarMode(root, 3));
  EXPECT_EQ(Print(ck, ck.m_pConflictNode), "(a+ba*)*");
  ASSERT_NE(ck.m_pSubChecker, nullptr);
  EXPECT_EQ(ck.m_pSubChecker->m_pRoot, nullptr);
  EXPECT_EQ(ck.m_pSubChecker->m_nNodes, 0);
  EXPECT_EQ(ck.m_pSubChecker->m_pFirst, nullptr);

  // A star over a star shares its verdict only when its body's text passed the table test: here
  // the inner star meets no shared letter, so the outer one sends its own text, which the table
  // test refuses (the nested counters wrap a1 to a1 twice).
  RegExp_Checker nest;
  root = nest.ParseWithFirstFollowLast("((a[1,2])[1,2]b)**");
  ASSERT_NE(root, nullptr);
  EXPECT_FALSE(nest.CheckDetermStarMode(root, 3));
  EXPECT_EQ(nest.m_pConflictNode, root);
  EXPECT_FALSE(nest.m_pSubChecker->ParseAndCheckGlushkov("(((a[1,2])[1,2]b)*)*"));

  // In a chain of stars every star meets the rule; the first one's text decides for all, until
  // the printed text, three characters longer at each star, no longer parses.
  for (int nStars : {1000, 49000, 51000}) {
    RegExp_Checker chain;
    root = chain.ParseWithFirstFollowLast(("a" + std::string(nStars, '*')).c_str());
    ASSERT_NE(root, nullptr);
    bool bDeterm = false;
    std::string out = CapturedStdout([&] { bDeterm = chain.CheckDetermStarMode(root, 3); });
    EXPECT_EQ(bDeterm, nStars < 50000) << nStars;
    EXPECT_EQ(out.empty(), nStars < 50000) << nStars;
  }

  std::string counters = "a";
  for (int i = 0; i < 40000; ++i) counters += "[,]";
  counters += "*";
  for (int mode : {2, 3}) {
    RegExp_Checker big;
    root = big.ParseWithFirstFollowLast(counters.c_str());
    ASSERT_NE(root, nullptr);
    bool bDeterm = true;
    std::string out = CapturedStdout([&] { bDeterm = big.CheckDetermStarMode(root, mode); });
    EXPECT_EQ(bDeterm, mode == 2);
    EXPECT_EQ(out.rfind("warning:the max len of the expressions is 300000(", 0),
              mode == 2 ? std::string::npos : 0u);
    if (!bDeterm) {
      EXPECT_EQ(big.m_pConflictNode, root);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// CheckDetermLetterMatrix and HasSameLetterDiffPos

// Parses with ParseWithFirstLast; null after a refusal.
Tree_Node* ParseFirstLast(RegExp_Checker& ck, const std::string& expr,
                          std::string* pOut = nullptr) {
  std::string out = CapturedStdout([&] { ck.ParseWithFirstLast(expr.c_str()); });
  if (pOut != nullptr) *pOut = out;
  return ck.m_pRoot;
}

TEST(DetermLetterMatrix, Verdicts) {
  struct {
    const char* expr;
    bool bDeterm;
    int nPos1;  // m_nConflictPos1 after a First-set clash, else 0
  } cases[] = {
      // A counter with n >= 2 and n > m enters its wrap-around pairs; n = m only checks them.
      {"(ab)[1,3]a", false, 0},
      {"(ab)[2,3]a", false, 0},
      {"(ab)[3,3]a", true, 0},
      {"a[1,2][2,2]", false, 0},
      {"a[1,1]a", true, 0},
      {"ab*b", false, 0},
      {"(ab*b)*", true, 0},
      {"a*a", false, 1},
      {"b(a+ca)", true, 0},
      {"b(a+a)", false, 2},
      // '?' has no sets in this entry: an option is invisible around it.
      {"a?a", true, 0},
      // '!' and an unbounded counter are stars: not examined below, their sets are their
      // operand's.
      {"(a+a)!", false, 1},
      {"a!a", true, 0},
      {"(a[1,]+a)", false, 1},
      {"(a!+a)", false, 1},
      // Upper bound 0: no position, no test.
      {"(a+a)[2,0]a", true, 0},
  };
  for (const auto& c : cases) {
    RegExp_Checker ck;
    Tree_Node* root = ParseFirstLast(ck, c.expr);
    ASSERT_NE(root, nullptr) << c.expr;
    ck.m_nConflictPos1 = 0;
    EXPECT_EQ(ck.CheckDetermLetterMatrix(root), c.bDeterm) << c.expr;
    EXPECT_EQ(ck.m_nConflictPos1, c.nPos1) << c.expr;
  }
  EXPECT_TRUE(FollowLastVerdict("a[1,2][2,2]"));
  EXPECT_FALSE(FollowLastVerdict("(ab*b)*"));
}

// The matrix keeps its pairs: a second run on the same tree meets them again.
TEST(DetermLetterMatrix, SecondRunOnOneTreeFails) {
  RegExp_Checker ck;
  Tree_Node* root = ParseFirstLast(ck, "ab");
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(ck.CheckDetermLetterMatrix(root));
  EXPECT_FALSE(ck.CheckDetermLetterMatrix(root));
  // A new parse brings a cleared matrix.
  ck.ReleaseParse();
  root = ParseFirstLast(ck, "ab");
  EXPECT_TRUE(ck.CheckDetermLetterMatrix(root));
}

TEST(DetermLetterMatrix, SameLetterAtDifferentPositions) {
  RegExp_Checker ck;
  // The letters a, b, c of a parse (alphabet indexes 0, 1, 2, as MakeChain gives them).
  ASSERT_NE(ParseFirstLast(ck, "abc"), nullptr);
  struct {
    const char* a;
    const char* b;
    bool bSame;
    int nPos1;
  } cases[] = {
      {"a1 b2", "b2 a3", true, 1},
      {"a1", "a1", false, 0},
      // a4 pairs with a1, the first a at another position.
      {"a4 b2", "b2 a4 a1", true, 1},
      // b5 comes first in A.
      {"b5 a4", "a4 b2", true, 2},
      {"a1 b2", "c3", false, 0},
  };
  for (const auto& c : cases) {
    Pos_Set a = ck.MakeSet(MakeChain(ck, c.a));
    Pos_Set b = ck.MakeSet(MakeChain(ck, c.b));
    ck.m_nConflictPos1 = 0;
    EXPECT_EQ(ck.HasSameLetterDiffPos(a, b), c.bSame) << c.a << " / " << c.b;
    EXPECT_EQ(ck.m_nConflictPos1, c.nPos1) << c.a << " / " << c.b;
    EXPECT_FALSE(ck.HasSameLetterDiffPos(a, nullptr));
    EXPECT_FALSE(ck.HasSameLetterDiffPos(nullptr, b));
    ck.FreeSet(a);
    ck.FreeSet(b);
  }
}

// The set budget guards ParseWithFirstLast as it guards the other entries that keep every set;
// the matrix's own bound is far above what an accepted text needs.
TEST(DetermLetterMatrix, EntryRefusesSetsOverTheBudget) {
  std::string text = "a";
  for (int i = 1; i < 20000; ++i) text += "+a";
  RegExp_Checker ck;
  std::string out;
  EXPECT_EQ(ParseFirstLast(ck, text, &out), nullptr);
  EXPECT_EQ(out, "Error Expression!too large for its position sets\n");
  EXPECT_EQ(ck.m_pLetterPosMatrix, nullptr);
  EXPECT_TRUE(ck.CheckDetermLetterMatrix(ck.m_pRoot));  // no tree: nothing to refuse
  EXPECT_NE(ParseFirstLast(ck, "ab"), nullptr);         // the checker stays usable

  EXPECT_TRUE(RegExp_Checker::LetterPosMatrixFits(300000 + 2, 64 + 1));
  EXPECT_FALSE(RegExp_Checker::LetterPosMatrixFits(8e6, 65));
}

// A tree from another entry, parsed after a smaller expression on the same checker: the flag
// bytes and the matrix left by the earlier parse are too small for it and are not written past
// (the sanitizer run watches).
TEST(DetermNoCountingTests, TreeOfAnotherEntryAfterASmallerParse) {
  const std::string big = "(" + std::string(500, 'a') + "b?)*(aa*)*";
  RegExp_Checker ck;
  ASSERT_NE(ck.ParseWithFirstFollowLast("a"), nullptr);
  ck.ReleaseParse();
  Tree_Node* root = ck.ParseAndComputeSets(big.c_str());
  ASSERT_NE(root, nullptr);
  EXPECT_FALSE(ck.CheckDetermFollowLast(root, 0));
  ck.ReleaseParse();
  root = ck.ParseAndComputeSets(big.c_str());
  EXPECT_FALSE(ck.CheckDetermNoCounting(root));
  ck.ReleaseParse();

  ASSERT_NE(ParseFirstLast(ck, "ab"), nullptr);
  ck.ReleaseParse();
  root = ck.ParseAndComputeSets(("c" + big).c_str());
  ASSERT_NE(root, nullptr);
  EXPECT_FALSE(ck.CheckDetermLetterMatrix(root));  // both stars may start with a
}

// ---------------------------------------------------------------------------------------------
// The deepest trees

TEST(DetermNoCountingTests, DeepestTrees) {
  std::vector<Deep_Case> cases = DeepestShapes();
  cases.push_back({std::string(74999, '(') + "a" + std::string(74999, ')'), true});
  for (const Deep_Case& c : cases) {
    const char* expr = c.expr.c_str();
    std::string name = c.expr.substr(0, 12);
    {
      RegExp_Checker ck;
      ck.m_bExplain = 1;
      Tree_Node* root = ck.ParseWithFirstFollowLast(expr);
      ASSERT_NE(root, nullptr) << name;
      ck.CheckDetermSimple(root);
    }
    {
      RegExp_Checker ck;
      Tree_Node* root = ck.ParseWithFirstFollowLast(expr);
      ASSERT_NE(root, nullptr) << name;
      EXPECT_EQ(ck.CheckDetermNoCounting(root), c.bDeterm) << name;
    }
    for (int mode : {0, 1, 2, 3}) {
      RegExp_Checker ck;
      Tree_Node* root = ck.ParseWithFirstFollowLast(expr);
      ASSERT_NE(root, nullptr) << name;
      CapturedStdout([&] { ck.CheckDetermStarMode(root, mode); });
    }
    {
      RegExp_Checker ck;
      Tree_Node* root = ParseFirstLast(ck, expr);
      ASSERT_NE(root, nullptr) << name;
      ck.CheckDetermLetterMatrix(root);
    }
  }
}

}  // namespace
