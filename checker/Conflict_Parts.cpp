// Conflict_Parts.cpp: the parts of a conflict node that the dialogs name and colour.
//
// A conflict is found at a union or concatenation node N, and m_nConflictPos1 names a position
// involved in it. The dialogs show N's right operand whole, and of its left operand only the
// "left part": the part that holds the position. Walking down the chain of left operands of the
// same operator as N, the left part is
//   - the right operand that holds the position, alone: for c a* b? a (conflict at the root,
//     position 2) the left part is a*;
//   - otherwise the first node of another kind, followed by the right operands passed on the way:
//     for a* b? a (position 1) the left part is a*b?; for (a+b)+a it is a+(b).
// MarkConflictNodes marks the same parts: 3 the conflict node, 2 its right operand, 1 the left
// part (with the chain nodes walked).
//
// The right operands passed on the way are collected first and joined once at the end, so a walk
// down a long chain stays linear in the length of the text.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "checker/Node_Kinds.h"
#include "checker/RegExp_Checker.h"

namespace {

bool IsUnion(const Tree_Node* node) {
  return node != nullptr && node->pInfo->bIsOp && node->pInfo->cSymbol == '+';
}

bool IsBinary(const Tree_Node* node) {
  return node != nullptr && node->pLeft != nullptr && node->pRight != nullptr;
}

// What join(x, y) writes before y, for the node v at which it is decided and the conflict
// node's operator op: "(x)" when v is a union ("(x)op" when y follows and op is not '@'), else
// "x" ("xop" when y follows and op is not '@').
std::string JoinPrefix(const Tree_Node* v, char op, const char* x, bool bTextFollows) {
  std::string prefix;
  if (IsUnion(v)) {
    prefix = std::string("(") + x + ")";
  } else {
    prefix = x;
  }
  if (bTextFollows && op != '@') prefix += op;
  return prefix;
}

}  // namespace

unsigned char RegExp_Checker::SubtreeHasPosition(Tree_Node* pNode, int nPosition) {
  if (pNode == nullptr) return 0;
  if (pNode->pInfo->nPos == nPosition) return 1;
  if (SubtreeHasPosition(pNode->pLeft, nPosition) == 1) return 1;
  return SubtreeHasPosition(pNode->pRight, nPosition);
}

namespace {

// The left part of the conflict node and the node it stands for; null text when the node has
// no left operand or a part has no text.
char* LeftPart(RegExp_Checker& ck, Tree_Node* pNode, int nPosition, Tree_Node** ppPartNode) {
  *ppPartNode = nullptr;
  if (pNode == nullptr || pNode->pLeft == nullptr) return nullptr;
  char op = pNode->pInfo->cSymbol;
  Tree_Node* v = pNode->pLeft;
  if (!v->pInfo->bIsOp) {
    *ppPartNode = v;
    return CopyText(std::string(1, v->pInfo->cSymbol));
  }
  // Prefixes of the collected text, from the top of the chain down.
  std::vector<std::string> collected;
  for (;;) {
    if (v->pRight != nullptr && ck.SubtreeHasPosition(v->pRight, nPosition)) {
      *ppPartNode = v->pRight;
      return ck.ExprToString(v->pRight);
    }
    if (v->pInfo->cSymbol != op || !IsBinary(v)) {
      char* pszNode = ck.ExprToString(v);
      if (pszNode == nullptr) return nullptr;
      std::string part = JoinPrefix(v, op, pszNode, !collected.empty());
      std::free(pszNode);
      for (auto it = collected.rbegin(); it != collected.rend(); ++it) part += *it;
      *ppPartNode = v;
      return CopyText(part);
    }
    char* pszRight = ck.ExprToString(v->pRight);
    if (pszRight == nullptr) return nullptr;
    collected.push_back(JoinPrefix(v, op, pszRight, !collected.empty()));
    std::free(pszRight);
    v = v->pLeft;
  }
}

}  // namespace

char* RegExp_Checker::LeftConflictText(Tree_Node* pNode, int nPosition) {
  Tree_Node* pPartNode;
  return LeftPart(*this, pNode, nPosition, &pPartNode);
}

char* RegExp_Checker::RightOperandText(Tree_Node* pNode) {
  if (pNode == nullptr) return nullptr;
  return ExprToString(pNode->pRight);
}

char* RegExp_Checker::ConflictPartText(Tree_Node* pNode, int nPosition) {
  if (pNode == nullptr) return nullptr;
  char op = pNode->pInfo->cSymbol;
  if (!pNode->pInfo->bIsOp || (op != '+' && op != '@')) return nullptr;
  Tree_Node* pPartNode;
  char* pszPart = LeftPart(*this, pNode, nPosition, &pPartNode);
  char* pszRight = ExprToString(pNode->pRight);
  char* pszResult = nullptr;
  if (pszPart != nullptr && pszRight != nullptr) {
    std::string text;
    if (op == '+') {
      text = std::string(pszPart) + "+" + pszRight;
    } else {
      bool bParenPart = IsUnion(pPartNode);
      bool bParenRight = IsUnion(pNode->pRight);
      text = bParenPart ? std::string("(") + pszPart + ")" : std::string(pszPart);
      text += bParenRight ? std::string("(") + pszRight + ")" : std::string(pszRight);
    }
    pszResult = CopyText(text);
  }
  std::free(pszPart);
  std::free(pszRight);
  return pszResult;
}

void RegExp_Checker::MarkConflictNodes(Tree_Node* pNode, int nPosition) {
  if (pNode == nullptr) return;
  pNode->pInfo->nMark = 3;
  MarkSubtree(pNode->pRight, 2);
  char op = pNode->pInfo->cSymbol;
  for (Tree_Node* v = pNode->pLeft; v != nullptr; v = v->pLeft) {
    bool bInRight = SubtreeHasPosition(v->pRight, nPosition) == 1;
    if (!bInRight && (v->pInfo->cSymbol != op || !IsBinary(v))) {
      MarkSubtree(v, 1);
      return;
    }
    if (bInRight) {
      MarkSubtree(v->pRight, 1);
      return;
    }
    v->pInfo->nMark = 1;
    MarkSubtree(v->pRight, 1);
  }
}

void RegExp_Checker::MarkSubtree(Tree_Node* pNode, int nMarkValue) {
  if (pNode == nullptr) return;
  pNode->pInfo->nMark = nMarkValue;
  MarkSubtree(pNode->pLeft, nMarkValue);
  MarkSubtree(pNode->pRight, nMarkValue);
}
