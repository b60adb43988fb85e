// Explanations of conflicts: the exact texts, with and without element lists, the diagnosis
// record, the position colours, the set listings, and the bound of every buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "checker/RegExp_Checker.h"
#include "tests/checker/Determ_Test_Util.h"

using namespace determ_test;

namespace {

// One row of the parameterized table: the expression, whether element lists are printed (bList),
// the exact reason text, the expected diagnosis record (compared field by field: nLeftNode,
// nRightNode, nKind1, nKind2) and the expected colour of each position.
struct ReasonCase {
  const char* expr;
  unsigned char bList;
  const char* reason;
  Diag_Record diag;
  const char* colours;  // colour code of positions 1..N, '-' for none
};

// Names each instance by its expression and list flag, since pairs of rows share an expression and
// differ only in bList.
void PrintTo(const ReasonCase& c, std::ostream* os) { *os << c.expr << " list " << int(c.bList); }

// Each rule appears under the kind pair in the comment above its rows. With bList 1 the sets are
// listed as elements like "a(1)"; with 0 the operand text is printed instead. Both rows of a pair
// expect the same record and colours, so the flag changes only the text.
const ReasonCase kReasons[] = {
    // (0,0), two First sets.
    {"a+a",
     1,
     " { a } and { a } have common first Set Elem!!\r\n the first set of { a } :\r\n"
     " Set Elem :  a(1)  \r\n the first set of { a }:\r\n Set Elem :  a(2)  \r\n",
     {0, 1, 0, 0},
     "01"},
    {"a+a",
     0,
     " { a } and { a } have common first Set Elem!!\r\n the first set of { a } :\r\n a \r\n"
     " the first set of { a }:\r\n a \r\n",
     {0, 1, 0, 0},
     "01"},
    // (2,2), nullable left part.
    {"a?a",
     1,
     " { a? } and { a } have common first Set Elem!!\r\n the first set of { a? } :\r\n"
     " Set Elem :  a(1)  \r\n the first set of { a }:\r\n Set Elem :  a(2)  \r\n",
     {1, 2, 2, 2},
     "01"},
    // (1,0), FollowLast then First; sets of several elements in order.
    {"(a+b)*(b+a)",
     1,
     " The FollowLast Set of { (a+b)* } and the First of { b+a } have common Elem!!\r\n"
     " the FollowLast set of { (a+b)* } : \r\n Set Elem :  a(1)  b(2)  \r\n"
     " the First set of { b+a }:\r\n Set Elem :  b(3)  a(4)  \r\n",
     {3, 6, 1, 0},
     "2200"},
    {"(a+b)*(b+a)",
     0,
     " The FollowLast Set of { (a+b)* } and the First of { b+a } have common Elem!!\r\n"
     " the FollowLast set of { (a+b)* } : \r\n (a+b)* \r\n the First set of { b+a }:\r\n"
     " b+a \r\n",
     {3, 6, 1, 0},
     "2200"},
    // (11,10) inside a star: the same rule as (1,0).
    {"(a*+a)*",
     1,
     " The FollowLast Set of { a* } and the First of { a } have common Elem!!\r\n"
     " the FollowLast set of { a* } : \r\n Set Elem :  a(1)  \r\n the First set of { a }:\r\n"
     " Set Elem :  a(2)  \r\n",
     {1, 2, 11, 10},
     "20"},
    // (10,11) and (20,21): First of the left, FollowLast of the right operand.
    {"(a+a*)*",
     1,
     " The First Set of { a } and the FollowLastSet of { a* } have common Elem!!\r\n"
     " the first set of { a }:\r\n Set Elem :  a(1)  \r\n the FollowLast set of { a* }:\r\n"
     " Set Elem :  a(2)  \r\n",
     {0, 2, 10, 11},
     "02"},
    {"(a(c(ac)*))*",
     1,
     " The First Set of { a } and the FollowLastSet of { c(ac)* } have common Elem!!\r\n"
     " the first set of { a }:\r\n Set Elem :  a(1)  \r\n"
     " the FollowLast set of { c(ac)* }:\r\n Set Elem :  a(3)  \r\n",
     {0, 6, 20, 21},
     "0-2-"},
    // (4,4): the part of a star.
    {"(aa?)*",
     1,
     "For the part  aa? of the star expression  , { a } and { a? } have common first Set "
     "Elem!!\r\n the first set of { a } :\r\n Set Elem :  a(1)  \r\n the first set of { a? }:\r\n"
     " Set Elem :  a(2)  \r\n",
     {0, 2, 4, 4},
     "01"},
    {"(aa?)*",
     0,
     "For the part  aa? of the star expression  , { a } and { a? } have common first Set "
     "Elem!!\r\n the first set of { a } :\r\n a \r\n the first set of { a? }:\r\n a? \r\n",
     {0, 2, 4, 4},
     "01"},
    // '!' is printed in the texts.
    {"(ab)!a?",
     0,
     " The FollowLast Set of { (ab)! } and the First of { a? } have common Elem!!\r\n"
     " the FollowLast set of { (ab)! } : \r\n (ab)! \r\n the First set of { a? }:\r\n a? \r\n",
     {3, 5, 1, 0},
     "2-0"},
};

// Reads m_pPosColor for positions 1 through m_nPositions, writing a negative entry as '-' and any
// other as its digit. For example, "2-0" means position 1 has colour 2, position 2 none, and
// position 3 colour 0.
std::string Colours(RegExp_Checker& ck) {
  std::string colours;
  for (int p = 1; p <= ck.m_nPositions; ++p)
    colours += ck.m_pPosColor[p] < 0 ? '-' : char('0' + ck.m_pPosColor[p]);
  return colours;
}

class ReasonTable : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(ReasonTable, WritesTextRecordAndColours) {
  const ReasonCase& c = GetParam();
  RegExp_Checker ck;
  // The report check must refuse the expression. The ASSERT stops before a null reason is read.
  EXPECT_FALSE(CheckAsReport(ck, c.expr, c.bList));
  ASSERT_NE(ck.m_pszReason, nullptr);
  EXPECT_EQ(std::string(ck.m_pszReason), c.reason);
  EXPECT_EQ(ck.m_pDiag->nLeftNode, c.diag.nLeftNode);
  EXPECT_EQ(ck.m_pDiag->nRightNode, c.diag.nRightNode);
  EXPECT_EQ(ck.m_pDiag->nKind1, c.diag.nKind1);
  EXPECT_EQ(ck.m_pDiag->nKind2, c.diag.nKind2);
  EXPECT_EQ(Colours(ck), c.colours);
}

INSTANTIATE_TEST_SUITE_P(Conflicts, ReasonTable, ::testing::ValuesIn(kReasons));

// The rules that no live test reaches: a starred part ((2,0)) and a bare diagnosis ((-1,-1)).
TEST(BuildReason, StarRuleAndBareRule) {
  RegExp_Checker ck;
  // Set by hand because BuildReason writes nothing while it is 0, as
  // NothingWhileExplanationsAreOff shows.
  ck.m_bExplain = 1;
  Tree_Node* root = ck.ParseWithFirstFollowLast("(ab*)*");
  ASSERT_NE(root, nullptr);
  // Kinds (2,0) on the root compare the root's own FollowLast set {b2} with its First set {a1}.
  // The record then gets the root's number 3 and no right node (-1), and a1 is coloured 3 while b2
  // is coloured 2.
  ck.BuildReason(root, 2, 0, 1);
  EXPECT_EQ(std::string(ck.m_pszReason),
            " The FollowLast Set and the First of { (ab*)* } have common Elem!!\r\n"
            " the FollowLast set of { (ab*)* }:\r\n Set Elem :  b(2)  \r\n"
            " the First set of { (ab*)* }:\r\n Set Elem :  a(1)  \r\n");
  EXPECT_EQ(ck.m_pDiag->nLeftNode, 3);
  EXPECT_EQ(ck.m_pDiag->nRightNode, -1);
  EXPECT_EQ(ck.m_pDiag->nKind1, 2);
  EXPECT_EQ(ck.m_pDiag->nKind2, 0);
  EXPECT_EQ(Colours(ck), "32");

  // Same checker and root with the bare kinds (-1,-1): the text names only the expression, and the
  // record keeps the root's number as its left node.
  ck.BuildReason(root, -1, -1, 1);
  EXPECT_EQ(std::string(ck.m_pszReason), " (ab*)* is not deterministic expression!\r\n");
  EXPECT_EQ(ck.m_pDiag->nLeftNode, 3);
  EXPECT_EQ(ck.m_pDiag->nRightNode, -1);
  EXPECT_EQ(ck.m_pDiag->nKind1, -1);
  EXPECT_EQ(ck.m_pDiag->nKind2, -1);
}

TEST(BuildReason, UnknownKindsLeaveEmptyTextAndKeepRecord) {
  RegExp_Checker ck;
  EXPECT_FALSE(CheckAsReport(ck, "a+a"));
  // Kinds (7,7) match no rule. The reason becomes an empty string, while the record keeps nKind1 0
  // and nRightNode 1 from the a+a conflict found just before.
  ck.BuildReason(ck.m_pConflictNode, 7, 7, 1);
  ASSERT_NE(ck.m_pszReason, nullptr);
  EXPECT_STREQ(ck.m_pszReason, "");
  EXPECT_EQ(ck.m_pDiag->nKind1, 0);
  EXPECT_EQ(ck.m_pDiag->nRightNode, 1);
}

TEST(BuildReason, NothingWhileExplanationsAreOff) {
  RegExp_Checker ck;
  Tree_Node* root = ck.ParseExpression("a+a", 0);
  ASSERT_NE(root, nullptr);
  // Without m_bExplain the reason stays null, and the record and colours keep their starting value
  // -1.
  ck.BuildReason(root, 0, 0, 1);
  EXPECT_EQ(ck.m_pszReason, nullptr);
  EXPECT_EQ(ck.m_pDiag->nLeftNode, -1);
  EXPECT_EQ(ck.m_pPosColor[1], -1);
}

TEST(BuildReason, NoRecordAfterItWasFreed) {
  RegExp_Checker ck;
  // Once the record is freed, a later check leaves m_pDiag null but still writes the reason text.
  ck.FreeDiagRecord();
  EXPECT_FALSE(CheckAsReport(ck, "a+a"));
  EXPECT_EQ(ck.m_pDiag, nullptr);
  EXPECT_NE(std::string(ck.m_pszReason).find("common first Set Elem"), std::string::npos);
}

// An operand text longer than the buffer: the explanation is cut at 299999 characters.
TEST(BuildReason, CutAtTheBufferBound) {
  RegExp_Checker ck;
  // The printed left operand nests one parenthesis per star, so the explanation outgrows the
  // buffer. It is cut to kMaxExpressionBuffer - 1 characters, leaving room for the terminator.
  // Kind 1 is the FollowLast-then-First rule: the first a is in the FollowLast set (colour 2) and
  // the last a is in the First set (colour 0).
  std::string expr = "a" + std::string(149997, '*') + "a";
  EXPECT_FALSE(CheckAsReport(ck, expr.c_str()));
  ASSERT_NE(ck.m_pszReason, nullptr);
  std::string reason(ck.m_pszReason);
  EXPECT_EQ(reason.size(), std::size_t(kMaxExpressionBuffer - 1));
  EXPECT_EQ(reason.substr(0, 30), " The FollowLast Set of { (((((");
  EXPECT_EQ(ck.m_pDiag->nKind1, 1);
  EXPECT_EQ(Colours(ck).front(), '2');
  EXPECT_EQ(Colours(ck).back(), '0');
}

// A small fixture holding hand-made sets in a parsed checker's pool.
class SetListing : public ::testing::Test {
 protected:
  // Parsing "ab" gives the checker a record pool and colours for positions 1 and 2, which the
  // fixture's sets take from and mark.
  void SetUp() override { ASSERT_NE(ck.ParseExpression("ab", 0), nullptr); }

  // A set of elements given as "a1 b2 a1".
  Pos_Set MakeSet(const std::string& elems) {
    // The head record points to the first element through pNext and to the last through pTail.
    // Each element takes three characters ("a1 "), so i steps by 3 and the test i + 1 < size still
    // admits a last element with no trailing space. Positions are single digits.
    Pos_Set head = ck.TakeInfo();
    for (std::size_t i = 0; i + 1 < elems.size(); i += 3) {
      Node_Info* e = ck.TakeInfo();
      e->cSymbol = elems[i];
      e->nPos = elems[i + 1] - '0';
      e->nLetter = elems[i] - 'a';
      if (head->pNext == nullptr)
        head->pNext = e;
      else
        head->pTail->pNext = e;
      head->pTail = e;
    }
    sets.push_back(head);
    return head;
  }

  void TearDown() override {
    // Hands every made set back to the checker's pool.
    for (Pos_Set s : sets) ck.FreeSet(s);
  }

  RegExp_Checker ck;
  std::vector<Pos_Set> sets;
};

TEST_F(SetListing, AppendSetTextListsRemovesRepeatsAndReplacesOnMissingSet) {
  char buf[64] = "";
  Pos_Set set = MakeSet("a1 b2 a1");
  // AppendSetText removes repeated positions from the set itself before listing it. Afterwards the
  // set reads a1 b2 and its tail is moved to b2.
  ck.AppendSetText(sizeof buf, buf, set);
  EXPECT_STREQ(buf, "Set Elem :  a(1)  b(2)  \r\n");
  EXPECT_EQ(SetText(set), "a1 b2");  // the set itself lost its repeated position
  EXPECT_EQ(set->pTail->nPos, 2);

  std::strcpy(buf, "x");
  // Appending to "x" adds a space and then the listing.
  ck.AppendSetText(sizeof buf, buf, MakeSet("c3"));
  EXPECT_STREQ(buf, "x Set Elem :  c(3)  \r\n");

  // A null set replaces the buffer's contents rather than appending to them.
  ck.AppendSetText(sizeof buf, buf, nullptr);
  EXPECT_STREQ(buf, "Set Elem is empty! ");
}

TEST_F(SetListing, AppendSetTextNeverWritesPastTheBuffer) {
  char buf[24];
  std::memset(buf, '#', sizeof buf);
  buf[0] = '\0';
  // Given size 16, the listing is cut to 15 characters plus the terminator. The bytes from 16 on
  // keep their '#', so nothing is written past the given size.
  ck.AppendSetText(16, buf, MakeSet("a1 b2 c3"));
  EXPECT_STREQ(buf, "Set Elem :  a(1");
  EXPECT_EQ(std::string(buf + 16, 8), "########");

  // A listing far longer than a full buffer.
  std::string elems;
  // 80000 elements at six characters each would list 480000 characters, more than the buffer
  // holds. Only the removal of repeats keeps the listing short.
  for (int i = 0; i < 40000; ++i) elems += "a1 b2 ";
  std::vector<char> big(kMaxExpressionBuffer, '\0');
  Pos_Set many = MakeSet(elems);
  // Repeated positions are removed first: two elements remain.
  ck.AppendSetText(kMaxExpressionBuffer, big.data(), many);
  EXPECT_STREQ(big.data(), "Set Elem :  a(1)  b(2)  \r\n");
}

TEST_F(SetListing, LongListingIsCutAtTheBound) {
  // Distinct positions: every element survives and the listing outgrows the buffer.
  RegExp_Checker wide;
  // 40000 distinct positions, each listed as "a(N)  ", overflow kMaxExpressionBuffer. The 8 extra
  // bytes of '#' past the bound detect any write beyond it.
  std::string expr(40000, 'a');
  ASSERT_NE(wide.ParseExpression(expr.c_str(), 0), nullptr);
  Pos_Set head = wide.TakeInfo();
  for (int p = 1; p <= 40000; ++p) {
    Node_Info* e = wide.TakeInfo();
    e->cSymbol = 'a';
    e->nPos = p;
    if (head->pNext == nullptr)
      head->pNext = e;
    else
      head->pTail->pNext = e;
    head->pTail = e;
  }
  std::vector<char> big(kMaxExpressionBuffer + 8, '#');
  big[0] = '\0';
  wide.AppendSetText(kMaxExpressionBuffer, big.data(), head);
  EXPECT_EQ(std::strlen(big.data()), std::size_t(kMaxExpressionBuffer - 1));
  EXPECT_EQ(std::string(big.data(), 30), "Set Elem :  a(1)  a(2)  a(3)  ");
  EXPECT_EQ(std::string(big.data() + kMaxExpressionBuffer, 8), "########");
  wide.FreeSet(head);
}

TEST_F(SetListing, MarkSetColorAndSetToText) {
  Pos_Set set = MakeSet("a1 b2");
  // Every position in the set gets colour 3. A null set then changes nothing.
  ck.MarkSetColor(3, set);
  EXPECT_EQ(ck.m_pPosColor[1], 3);
  EXPECT_EQ(ck.m_pPosColor[2], 3);
  ck.MarkSetColor(1, nullptr);  // nothing to colour
  EXPECT_EQ(ck.m_pPosColor[1], 3);

  char buf[32];
  std::memset(buf, 'x', sizeof buf);
  // SetToText overwrites the 'x'-filled buffer from its start, joining elements with " , ". A null
  // set leaves an empty string, and size 8 cuts "a(1) , b(2) " to its first 7 characters.
  ck.SetToText(sizeof buf, buf, set);
  EXPECT_STREQ(buf, "a(1) , b(2) ");
  ck.SetToText(sizeof buf, buf, nullptr);
  EXPECT_STREQ(buf, "");
  ck.SetToText(8, buf, set);
  EXPECT_STREQ(buf, "a(1) , ");
}

}  // namespace
