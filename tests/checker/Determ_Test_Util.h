// Determ_Test_Util.h: small helpers shared by the tests of the determinism test with counters,
// the explanations and the printers: running the test the way each caller does, and compact
// readings of texts, slots, marks and flags.
#ifndef ZELKORA_TESTS_CHECKER_DETERM_TEST_UTIL_H
#define ZELKORA_TESTS_CHECKER_DETERM_TEST_UTIL_H

#include <cstdlib>
#include <string>
#include <vector>

#include "checker/RegExp_Checker.h"
#include "tests/checker/Checker_Test_Util.h"

namespace determ_test {

inline std::string Print(RegExp_Checker& ck, Tree_Node* node) {
  return Take(ck.ExprToString(node));
}

// Every node of the tree, indexed by node number.
inline void CollectNodes(Tree_Node* node, std::vector<Tree_Node*>& out) {
  if (node == nullptr) return;
  CollectNodes(node->pLeft, out);
  CollectNodes(node->pRight, out);
  int n = node->pInfo->nNodeNum;
  if (n >= static_cast<int>(out.size())) out.resize(n + 1, nullptr);
  out[n] = node;
}

inline std::vector<Tree_Node*> Nodes(Tree_Node* root) {
  std::vector<Tree_Node*> out;
  CollectNodes(root, out);
  return out;
}

// "a1 b2" for the elements of a set; "" for an empty sentinel.
inline std::string SetText(Pos_Set set) {
  std::string text;
  for (Node_Info* e = set != nullptr ? set->pNext : nullptr; e != nullptr; e = e->pNext) {
    if (!text.empty()) text += ' ';
    text += e->cSymbol;
    text += std::to_string(e->nPos);
  }
  return text;
}

// Every set slot the tree's nodes hold, in node order: "3.F{a1} 3.FL{a1 b2} 4.F{}".
inline std::string SlotDump(RegExp_Checker& ck) {
  std::string dump;
  std::vector<Tree_Node*> nodes = Nodes(ck.m_pRoot);
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    if (ck.m_pFirst != nullptr && ck.m_pFirst[n] != nullptr)
      dump += std::to_string(n) + ".F{" + SetText(ck.m_pFirst[n]) + "} ";
    if (ck.m_pFollowLast != nullptr && ck.m_pFollowLast[n] != nullptr)
      dump += std::to_string(n) + ".FL{" + SetText(ck.m_pFollowLast[n]) + "} ";
  }
  if (!dump.empty()) dump.pop_back();
  return dump;
}

// One digit per node, in node order, of a byte or int field.
template <typename Field>
std::string NodeDigits(Tree_Node* root, Field field) {
  std::string digits;
  for (Tree_Node* node : Nodes(root)) digits += std::to_string(field(node->pInfo));
  return digits;
}

inline std::string Marks(Tree_Node* root) {
  return NodeDigits(root, [](Node_Info* i) { return i->nMark; });
}

inline std::string Repeats(Tree_Node* root) {
  return NodeDigits(root, [](Node_Info* i) { return int(i->bRepeat); });
}

// The node the dialogs report: the in-iteration conflict node when set, else the other.
inline Tree_Node* ReportedNode(RegExp_Checker& ck) {
  return ck.m_pIterConflictNode != nullptr ? ck.m_pIterConflictNode : ck.m_pConflictNode;
}

// Parses as "Check Determinism" does and runs the test with explanations on.
inline bool CheckAsReport(RegExp_Checker& ck, const char* expr, unsigned char bList = 1) {
  ck.m_bExplain = 1;
  Tree_Node* root = ck.ParseExpression(expr, 0);
  if (root == nullptr) return false;
  double dReturn = 0;
  return ck.CheckDetermCounting(root, 0, 1.0, &dReturn, 1, bList);
}

// The deepest trees the parser accepts (149999 levels) and the verdict every determinism test
// gives them: a chain of stars, a long concatenation, a star chain that clashes with the symbol
// after it, and a star over a long concatenation of optional symbols.
struct Deep_Case {
  std::string expr;
  bool bDeterm;
};
inline std::vector<Deep_Case> DeepestShapes() {
  return {
      {"a" + std::string(149998, '*'), true},
      {std::string(149999, 'a'), true},
      {"a" + std::string(149997, '*') + "a", false},
      {"(" + std::string(74997, 'a') + "?)*", false},
  };
}

// What random expressions a test draws: the leaf symbols (a small alphabet, so that clashes are
// frequent), the chance in tenths that a node above the last level is a leaf, how many ways the
// operator draw has (0 a union, 1 and 2 a concatenation, every other a postfix operator) and the
// postfix operators.
struct Random_Shape {
  const char* pszLeaves;
  unsigned nLeaves;
  unsigned nLeafTenths;
  unsigned nOperatorDraws;
  const char* const* pPostfix;
  unsigned nPostfix;
};

// A random expression at most depth operators deep, every operand in parentheses; each draw
// advances seed, so a seed gives the same expressions on every run.
inline std::string RandomExpr(unsigned& seed, int depth, const Random_Shape& shape) {
  auto next = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  if (depth == 0 || next(10) < shape.nLeafTenths)
    return std::string(1, shape.pszLeaves[next(shape.nLeaves)]);
  switch (next(shape.nOperatorDraws)) {
    case 0:
      return "(" + RandomExpr(seed, depth - 1, shape) + "+" + RandomExpr(seed, depth - 1, shape) +
             ")";
    case 1:
    case 2:
      return "(" + RandomExpr(seed, depth - 1, shape) + ")(" + RandomExpr(seed, depth - 1, shape) +
             ")";
    default:
      return "(" + RandomExpr(seed, depth - 1, shape) + ")" + shape.pPostfix[next(shape.nPostfix)];
  }
}

}  // namespace determ_test

#endif
