// Position sets and node flags: First, Last, Follow and FollowLast after each parse entry, the set
// primitives, the in-iteration flag, the flex value and the repeat flag, and the deepest trees.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "checker/RegExp_Checker.h"
#include "tests/checker/Checker_Test_Util.h"
#include "tests/checker/Tree_Dump.h"

namespace {

// Which entry a row parses with.
enum Entry { kComputeSets, kFirstFollowLast };

Tree_Node* ParseWith(RegExp_Checker& c, Entry entry, const char* text) {
  Tree_Node* root = nullptr;
  CapturedStdout([&] {
    root = entry == kComputeSets ? c.ParseAndComputeSets(text) : c.ParseWithFirstFollowLast(text);
  });
  return root;
}

// "num:bInIter/bRepeat/flex" for every node, post-order.
void FlagsInto(const Tree_Node* node, std::string& out) {
  if (!node) return;
  FlagsInto(node->pLeft, out);
  FlagsInto(node->pRight, out);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s%d:%d/%d/%g", out.empty() ? "" : " ", node->pInfo->nNodeNum,
                node->pInfo->bInIter, node->pInfo->bRepeat, node->pInfo->dFlex);
  out += buf;
}

std::string Flags(const Tree_Node* node) {
  std::string out;
  FlagsInto(node, out);
  return out;
}

}  // namespace

TEST(PositionSets, FirstLastAndFollowOfThePositionAutomaton) {
  struct Row {
    const char* text;
    int node;  // node number whose slots are read
    const char* first;
    const char* last;
    const char* follow;
  };
  const Row rows[] = {
      {"ab", 2, "{a1}", "{b2}", "null"},
      {"ab", 0, "{a1}", "{a1}", "{b2}"},
      {"ab", 1, "{b2}", "{b2}", "null"},
      {"a+b", 2, "{a1 b2}", "{a1 b2}", "null"},
      {"(a+b)*c", 5, "{a1 b2 c3}", "{c3}", "null"},
      {"(a+b)*c", 0, "{a1}", "{a1}", "{a1 b2 c3}"},
      {"(a+b)*c", 1, "{b2}", "{b2}", "{a1 b2 c3}"},
      {"a*b*", 4, "{a1 b2}", "{a1 b2}", "null"},
      {"a*b*", 0, "{a1}", "{a1}", "{a1 b2}"},
      {"a*b*", 2, "{b2}", "{b2}", "{b2}"},
      // Unions keep repeats: under two stars a follows itself twice.
      {"(a*)*", 0, "{a1}", "{a1}", "{a1 a1}"},
      // '?' has no rule here: its slots stay empty, a gets no Follow set.
      {"a?b", 3, "{b2}", "{b2}", "null"},
      {"a?b", 1, "null", "null", "null"},
      {"a?b", 0, "{a1}", "{a1}", "null"},
      // A star over an operand without sets: an empty set, not a missing one.
      {"(a?)*", 2, "{}", "{}", "null"},
      {"#*", 1, "{}", "{}", "null"},
      {"~*", 1, "{}", "{}", "null"},
      {"a[2,3]*", 2, "{}", "{}", "null"},
      {"~", 0, "null", "null", "null"},
  };
  for (const Row& r : rows) {
    RegExp_Checker c;
    ASSERT_NE(ParseWith(c, kComputeSets, r.text), nullptr) << r.text;
    EXPECT_EQ(DumpSet(c.m_pFirst[r.node]), r.first) << r.text << " node " << r.node;
    EXPECT_EQ(DumpSet(c.m_pLast[r.node]), r.last) << r.text << " node " << r.node;
    EXPECT_EQ(DumpSet(c.m_pFollow[r.node]), r.follow) << r.text << " node " << r.node;
    EXPECT_TRUE(TailIsLast(c.m_pFirst[r.node]) && TailIsLast(c.m_pLast[r.node]) &&
                TailIsLast(c.m_pFollow[r.node]))
        << r.text;
  }
}

TEST(PositionSets, FollowLastAfterEachEntry) {
  struct Row {
    Entry entry;
    const char* text;
    int node;
    const char* followLast;
  };
  const Row rows[] = {
      {kComputeSets, "(ab)*", 3, "{a1}"},
      {kComputeSets, "(ab)*", 2, "null"},
      {kComputeSets, "a+b", 2, "null"},
      // After '?' the operand's own slot is emptied.
      {kComputeSets, "(ab*)?", 4, "{b2 b2}"},
      {kComputeSets, "(ab*)?", 3, "null"},
      {kComputeSets, "(ab*)?", 2, "{b2}"},
      {kFirstFollowLast, "(ab*)?", 4, "{b2}"},
      {kFirstFollowLast, "(ab*)?", 3, "null"},
      // A counter wraps around only when it may follow itself.
      {kComputeSets, "a[2,3]", 1, "{a1}"},
      {kComputeSets, "a[3,3]", 1, "null"},
      {kComputeSets, "(a*)[3,3]", 2, "{a1}"},
      // '+' unites, with the skip flag only new letters of the right operand come in.
      {kComputeSets, "(ab)*+(ab)*", 8, "{a1 a3}"},
      {kFirstFollowLast, "(ab)*+(ab)*", 8, "{a1}"},
      // '@' with a nullable right operand: FL(R), then FL(L), then First(R).
      {kComputeSets, "(ab)*c*", 6, "{c3 a1 c3}"},
      {kComputeSets, "(ab)*c", 5, "null"},
      // An iteration adds no position its body's FollowLast already holds.
      {kComputeSets, "(a*)*", 2, "{a1}"},
      {kComputeSets, "((ab)*c*)*", 7, "{c3 a1 c3}"},
      // One-or-more and an unbounded counter iterate like a star.
      {kComputeSets, "(ab)!", 3, "{a1}"},
      {kFirstFollowLast, "a!", 1, "{a1}"},
      {kComputeSets, "(ab)[1,]", 3, "{a1}"},
      {kComputeSets, "(ab)[3,-1]", 3, "{a1}"},
      // A counter with upper bound 0 contributes no positions.
      {kComputeSets, "a[0,0]", 1, "null"},
      {kFirstFollowLast, "(ab)[0,0]", 3, "null"},
  };
  for (const Row& r : rows) {
    RegExp_Checker c;
    ASSERT_NE(ParseWith(c, r.entry, r.text), nullptr) << r.text;
    EXPECT_EQ(DumpSet(c.m_pFollowLast[r.node]), r.followLast)
        << r.text << " node " << r.node << (r.entry == kComputeSets ? " (sets)" : " (skip)");
    EXPECT_TRUE(TailIsLast(c.m_pFollowLast[r.node])) << r.text;
  }
}

TEST(PositionSets, FirstAloneWithTheSkipFlagAtTheRootOnly) {
  struct Row {
    const char* text;
    int node;
    const char* first;
  };
  const Row rows[] = {
      {"a+a", 2, "{a1}"},       {"(a+a)b", 4, "{a1 a2}"},  // the root only copies First(a+a)
      {"(a+a)b", 2, "{a1 a2}"}, {"a?a", 3, "{a1}"},       {"a?b", 3, "{a1 b2}"}, {"ab", 2, "{a1}"},
      {"a*", 1, "{a1}"},        {"a?", 1, "{a1}"},        {"a[2,3]", 1, "{a1}"}, {"a!", 1, "{a1}"},
      {"a[0,0]b", 3, "{b2}"},   {"a[0,0]", 1, "null"},    {"~", 0, "null"},      {"#+~", 2, "null"},
  };
  for (const Row& r : rows) {
    RegExp_Checker c;
    ASSERT_NE(ParseWith(c, kFirstFollowLast, r.text), nullptr) << r.text;
    EXPECT_EQ(DumpSet(c.m_pFirst[r.node]), r.first) << r.text << " node " << r.node;
  }
  // Without the flag the root keeps every position.
  RegExp_Checker c;
  Tree_Node* root = ParseWith(c, kFirstFollowLast, "a+a");
  c.FreeSet(c.m_pFirst[2]);
  c.m_pFirst[2] = nullptr;
  c.ComputeFirst(root, 0);
  EXPECT_EQ(DumpSet(c.m_pFirst[2]), "{a1 a2}");
}

TEST(PositionSets, UnionCopiesAndSkipsSeenLetters) {
  RegExp_Checker c;
  ParseWith(c, kComputeSets, "abcd");  // letters a..d get the indexes 0..3
  struct Row {
    const char* a;
    const char* b;
    int skip;
    const char* result;
  };
  const Row rows[] = {
      {"a1 a2", "a3 b4", 1, "{a1 a2 b4}"},
      {"a1 a2", "a3 b4", 0, "{a1 a2 a3 b4}"},
      {"a1", "b2 b3 c4", 1, "{a1 b2 c4}"},
      {"", "b2 b3", 1, "{b2}"},
      {"", "", 1, "null"},
      {"", "", 0, "null"},
  };
  for (const Row& r : rows) {
    Node_Info* a = MakeChain(c, r.a);
    Node_Info* b = MakeChain(c, r.b);
    Node_Info* u = c.UnionSets(a, b, r.skip);
    if (!u) {
      EXPECT_STREQ(r.result, "null");
      continue;
    }
    EXPECT_EQ(DumpChain(u), r.result) << r.a << " ++ " << r.b;
    Node_Info* last = u;
    while (last->pNext) last = last->pNext;
    EXPECT_EQ(u->pTail, last);
    EXPECT_EQ(DumpChain(a), std::string("{") + r.a + "}");  // inputs unchanged
    EXPECT_NE(u, a);
    c.FreeChain(u);
    c.FreeChain(a);
    c.FreeChain(b);
  }
}

// The generation counters restart instead of overflowing, and stale stamps never count.
TEST(PositionSets, StampCountersRestartAtTheirLimit) {
  RegExp_Checker c;
  ParseWith(c, kComputeSets, "abcd");
  Node_Info* a = MakeChain(c, "a1 b2");
  Node_Info* b = MakeChain(c, "a3 c4");
  c.m_nUnionStamp = INT_MAX;
  Node_Info* u = c.UnionSets(a, b, 1);
  EXPECT_EQ(DumpChain(u), "{a1 b2 c4}");
  EXPECT_EQ(c.m_nUnionStamp, 1);
  Pos_Set x = c.MakeSet(a);
  Pos_Set y = c.MakeSet(b);
  c.m_nCommonStamp = INT_MAX;
  EXPECT_TRUE(c.HasCommonLetter(x, y));
  EXPECT_EQ(c.m_nConflictPos1, 1);
  c.FreeChain(u);
}

TEST(PositionSets, CommonLetterRecordsTheSmallerClashingPosition) {
  RegExp_Checker c;
  ParseWith(c, kComputeSets, "abcd");
  Pos_Set x = MakeTestSet(c, "a3 b4");
  Pos_Set y = MakeTestSet(c, "b2 a5");
  Pos_Set z = MakeTestSet(c, "c1 d7");
  Pos_Set empty = c.MakeSet(nullptr);

  c.m_nConflictPos1 = -7;
  EXPECT_TRUE(c.HasCommonLetter(x, y));
  EXPECT_EQ(c.m_nConflictPos1, 2);  // b is the first of y whose letter x holds
  EXPECT_TRUE(c.HasCommonLetter(y, x));
  EXPECT_EQ(c.m_nConflictPos1, 3);  // a3 against a5
  c.m_nConflictPos1 = -7;
  EXPECT_FALSE(c.HasCommonLetter(x, z));
  EXPECT_FALSE(c.HasCommonLetter(empty, x));
  EXPECT_FALSE(c.HasCommonLetter(x, empty));
  int stamp = c.m_nCommonStamp;
  EXPECT_FALSE(c.HasCommonLetter(nullptr, x));
  EXPECT_FALSE(c.HasCommonLetter(x, nullptr));
  EXPECT_EQ(c.m_nCommonStamp, stamp + 2);
  EXPECT_EQ(c.m_nConflictPos1, -7);
  // A stale stamp from an earlier call does not count.
  EXPECT_FALSE(c.HasCommonLetter(z, y));
  // A record without a symbol in the first set (a sentinel that the FollowLast variant copied
  // like an element) stamps nothing, although its cleared letter index is a's.
  Pos_Set withBare = MakeTestSet(c, "b2");
  Node_Info* bare = c.TakeInfo();
  bare->pNext = withBare->pNext;
  withBare->pNext = bare;
  EXPECT_FALSE(c.HasCommonLetter(withBare, MakeTestSet(c, "a5")));
}

TEST(PositionSets, DedupByPositionAndByLetter) {
  RegExp_Checker c;
  ParseWith(c, kComputeSets, "abcd");
  struct Row {
    const char* in;
    const char* byPosition;
    const char* byLetter;
  };
  const Row rows[] = {
      {"a1 b2 a1 a1", "{a1 b2}", "{a1 b2}"},
      {"a1 a1 a2 a1", "{a1 a2}", "{a1 a2 a1}"},
      {"a1 b2 a1 b2", "{a1 b2}", "{a1 b2}"},
      {"b2 b2", "{b2}", "{b2}"},
      {"a1", "{a1}", "{a1}"},
      {"", "{}", "{}"},
  };
  for (const Row& r : rows) {
    Pos_Set p = MakeTestSet(c, r.in);
    c.DedupSetByPosition(p);
    EXPECT_EQ(DumpSet(p), r.byPosition) << r.in;
    EXPECT_TRUE(TailIsLast(p)) << r.in;
    Pos_Set l = MakeTestSet(c, r.in);
    c.DedupSetByLetter(l);
    EXPECT_EQ(DumpSet(l), r.byLetter) << r.in;
    EXPECT_TRUE(TailIsLast(l)) << r.in;
    c.FreeSet(p);
    c.FreeSet(l);
  }
  c.DedupSetByPosition(nullptr);
  c.DedupSetByLetter(nullptr);
}

TEST(NodeFlags, InIterationRepeatAndFlex) {
  struct Row {
    const char* text;
    const char* flags;  // post-order "node:bInIter/bRepeat/dFlex"
  };
  const Row rows[] = {
      // Inside a star, a concatenation's operand meets itself again only when the other one is
      // nullable; a leaf always writes 0.
      {"(ab?)*", "0:0/0/1 1:0/0/1 2:0/0/-1 3:1/0/1 4:1/1/-1"},
      {"(a?b?)*", "0:0/0/1 1:1/0/-1 2:0/0/1 3:1/0/-1 4:1/0/-1 5:1/1/-1"},
      {"a?b", "0:0/0/1 1:0/0/-1 2:0/0/1 3:0/0/1"},
      {"ab?", "0:0/0/1 1:0/0/1 2:0/0/-1 3:0/0/1"},
      {"a?b?", "0:0/0/1 1:0/0/-1 2:0/0/1 3:0/0/-1 4:0/0/-1"},
      {"a[2,3]+b", "0:0/0/1 1:1/1/1.5 2:0/0/1 3:0/0/1.5"},
      {"a+b[2,3]", "0:0/0/1 1:0/0/1 2:1/1/1.5 3:0/0/1.5"},
      // A concatenation passes the factor to an operand only when the other one is nullable;
      // under a star the factor -1.0 makes a counter [2,2] repeat, the factor 1.0 does not.
      {"(a[2,2]b[2,2]?)*", "0:0/0/1 1:1/1/1 2:0/0/1 3:1/0/1 4:0/0/-1 5:1/0/1 6:1/1/-1"},
      {"(a[2,2]?b[2,2])*", "0:0/0/1 1:1/0/1 2:0/0/-1 3:0/0/1 4:1/1/1 5:1/0/1 6:1/1/-1"},
      // Counters: n > m repeats; n = m repeats only when (k n) / (k n - 1) <= f(E).
      {"a[2,3]", "0:0/0/1 1:1/1/1.5"},
      {"a[3,3]", "0:0/0/1 1:1/0/1"},
      {"(a[2,3])[3,3]", "0:0/0/1 1:1/1/1.5 2:1/1/1.5"},  // ratio 3 / 2 equals the body's flex
      {"a[1,1]", "0:0/0/1 1:0/0/1"},
      {"(a[2,3])[2,2]", "0:0/0/1 1:1/1/1.5 2:1/0/1.5"},
      {"(a[2,3])[4,4]", "0:0/0/1 1:1/1/1.5 2:1/1/1.5"},
      {"a[2,4][3,5]", "0:0/0/1 1:1/1/2 2:1/1/3.33333"},
      {"a*[2,3]", "0:0/0/1 1:1/1/-1 2:1/1/-1"},
      {"a[0,3]", "0:0/0/1 1:1/1/-1"},
      // A body of unbounded length repeats a counter unless k n = 1 (read once); an
      // alternative of unbounded length makes a union that cannot be skipped unbounded.
      {"(b!+a)[2,2]", "0:0/0/1 1:1/1/-1 2:0/0/1 3:1/0/-1 4:1/1/-1"},
      {"(b!+a)[1,1]", "0:0/0/1 1:1/1/-1 2:0/0/1 3:0/0/-1 4:0/0/-1"},
      {"(b*+a)[2,2]", "0:0/0/1 1:1/1/-1 2:0/0/1 3:1/0/1 4:1/0/1"},
      // Unbounded counters and one-or-more iterate like a star.
      {"a[2,]", "0:0/0/1 1:1/1/-1"},
      {"(a+b)[1,-1]", "0:0/0/1 1:0/0/1 2:1/0/1 3:1/1/-1"},
      {"(a+b)!", "0:0/0/1 1:0/0/1 2:1/0/1 3:1/1/-1"},
      // A counter with upper bound 0 neither iterates nor repeats.
      {"a[0,0]", "0:0/0/1 1:0/0/1"},
      {"(a*)[2,0]", "0:0/0/1 1:1/1/-1 2:0/0/1"},
  };
  for (const Row& r : rows) {
    RegExp_Checker c;
    Tree_Node* root = ParseWith(c, kComputeSets, r.text);
    ASSERT_NE(root, nullptr) << r.text;
    EXPECT_EQ(Flags(root), r.flags) << r.text;
  }
  // After ParseExpression no flag is set.
  RegExp_Checker c;
  Tree_Node* root = nullptr;
  CapturedStdout([&] { root = c.ParseExpression("(a[2,3])*", 0); });
  EXPECT_EQ(Flags(root), "0:0/0/0 1:0/0/0 2:0/0/0");
}

TEST(NodeFlags, MarkIterNodesWithoutContext) {
  RegExp_Checker c;
  Tree_Node* root = ParseWith(c, kComputeSets, "(a[1,2])*b[1,1]");
  c.MarkIterNodes(root);
  std::string out;
  for (int n = 0; n <= 5; ++n) out += char('0' + FindNode(root, n)->pInfo->bInIter);
  EXPECT_EQ(out, "011000");
}

// The variant without caller keeps bare chains in its slots and copies a First sentinel as if it
// were an element; the chains still go back to the pool with FreeAllSets.
TEST(PositionSets, FollowLastVariantWithBareChains) {
  RegExp_Checker c;
  Tree_Node* root = ParseWith(c, kComputeSets, "(ab)*");
  int poolBefore = 0;
  CapturedStdout([&] { poolBefore = c.CountFreeInfosDebug(); });
  for (int i = 0; i < c.m_nNodes + 2; ++i) {
    c.FreeSet(c.m_pFollowLast[i]);
    c.m_pFollowLast[i] = nullptr;
  }
  c.ComputeFollowLastAlt(root);
  Node_Info* chain = c.m_pFollowLast[3];  // a0 b1 @2 *3: FL(ab) ++ the sentinel of First(ab)
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(chain->cSymbol, 0);
  EXPECT_EQ(chain->nPos, 0);
  ASSERT_NE(chain->pNext, nullptr);
  EXPECT_EQ(chain->pNext->nPos, 1);
  EXPECT_EQ(chain->pNext->pNext, nullptr);
  EXPECT_EQ(chain->pTail, chain->pNext);
  EXPECT_EQ(c.m_pFollowLast[2], nullptr);
  c.ReleaseParse();
  int poolAfter = 0;
  CapturedStdout([&] { poolAfter = c.CountFreeInfosDebug(); });
  EXPECT_GT(poolAfter, poolBefore);  // the first sets and both chains came back
}

TEST(PositionSets, FirstLastEntryWithoutCaller) {
  RegExp_Checker c;
  CapturedStdout([&] { c.ParseWithFirstLast("(a+b)c[1,2]d[2,0]"); });
  ASSERT_NE(c.m_pRoot, nullptr);
  // a0 b1 +2 c3 [1,2]4 @5 d6 [2,0]7 @8: the counter with upper bound 0 has no sets.
  EXPECT_EQ(DumpSet(c.m_pFirst[8]), "{a1 b2}");
  EXPECT_EQ(DumpSet(c.m_pLast[4]), "{c3}");
  EXPECT_EQ(DumpSet(c.m_pLast[7]), "null");
  EXPECT_EQ(DumpSet(c.m_pLast[8]), "{}");
  EXPECT_NE(c.m_pLetterPosMatrix, nullptr);
  EXPECT_EQ(c.m_pTransTable, nullptr);
}

// The deepest trees the parser accepts go through every set computation.
TEST(DeepTrees, SymbolUnder149998StarsThroughEverySetComputation) {
  std::string text = "a" + std::string(149998, '*');
  RegExp_Checker c;
  Tree_Node* root = ParseWith(c, kComputeSets, text.c_str());
  ASSERT_NE(root, nullptr);
  int r = root->pInfo->nNodeNum;
  EXPECT_EQ(r, 149998);
  EXPECT_EQ(DumpSet(c.m_pFirst[r]), "{a1}");
  EXPECT_EQ(DumpSet(c.m_pLast[r]), "{a1}");
  EXPECT_EQ(DumpSet(c.m_pFollowLast[r]), "{a1}");
  EXPECT_EQ(SetSize(c.m_pFollow[0]), 149998);  // one a1 per star
  EXPECT_TRUE(TailIsLast(c.m_pFollow[0]));
  EXPECT_EQ(root->pInfo->bInIter, 1);
  EXPECT_EQ(root->pInfo->bRepeat, 1);
  EXPECT_EQ(root->pInfo->dFlex, -1.0);
  c.ReleaseParse();
  EXPECT_EQ(c.m_nNodes, 0);

  root = ParseWith(c, kFirstFollowLast, text.c_str());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(DumpSet(c.m_pFirst[r]), "{a1}");
  EXPECT_EQ(DumpSet(c.m_pFollowLast[r]), "{a1}");
  c.ReleaseParse();
}

TEST(DeepTrees, LongestConcatenationThroughEverySetComputation) {
  std::string text(149999, 'a');
  RegExp_Checker c;
  Tree_Node* root = ParseWith(c, kComputeSets, text.c_str());
  ASSERT_NE(root, nullptr);
  int r = root->pInfo->nNodeNum;
  EXPECT_EQ(r, 2 * 149999 - 2);
  EXPECT_EQ(DumpSet(c.m_pFirst[r]), "{a1}");
  EXPECT_EQ(DumpSet(c.m_pLast[r]), "{a149999}");
  EXPECT_EQ(DumpSet(c.m_pFollowLast[r]), "null");
  // Leaves: position 1 is node 0, position p > 1 is node 2p - 3.
  EXPECT_EQ(DumpSet(c.m_pFollow[0]), "{a2}");
  EXPECT_EQ(DumpSet(c.m_pFollow[2 * 5 - 3]), "{a6}");
  EXPECT_EQ(DumpSet(c.m_pFollow[2 * 149999 - 3]), "null");
  c.ReleaseParse();

  root = ParseWith(c, kFirstFollowLast, text.c_str());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(DumpSet(c.m_pFirst[r]), "{a1}");
  EXPECT_EQ(DumpSet(c.m_pFollowLast[r]), "null");
  c.ReleaseParse();
}
