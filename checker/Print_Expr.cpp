// Print_Expr.cpp: printing a syntax tree as an expression, and the diagnostic dumps of trees and
// sets to standard output.
//
// ExprToString writes the infix form that every other text of the checker is built from:
//   - '+' never parenthesises its operands: (a+b)+c and a+(b+c) both print as a+b+c;
//   - '@' parenthesises an operand only when it is a '+' node: (a+b)c, c(a+b);
//   - a postfix operator ('*', '?', '!', a counter) parenthesises an operand that is an operator:
//     a*, (ab)*, (a*)*, (ab)[2,3]; an unbounded counter prints its upper bound as -1 (a[1,-1]),
//     which the parser reads back as unbounded.
// The text is produced by one walk appending to a growing buffer, so printing a tree is linear in
// the size of its text, also for the deepest trees the parser accepts.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "checker/RegExp_Checker.h"

namespace {

bool IsUnion(const Tree_Node* node) {
  return node != nullptr && node->pInfo->bIsOp && node->pInfo->cSymbol == '+';
}

// Appends the text of the subtree to out; false when some node has no text.
bool AppendExpr(const Tree_Node* node, std::string& out) {
  if (node == nullptr) return false;
  const Node_Info* info = node->pInfo;
  if (!info->bIsOp) {
    out += info->cSymbol;
    return true;
  }
  switch (info->cSymbol) {
    case '+':
      if (!AppendExpr(node->pLeft, out)) return false;
      out += '+';
      return AppendExpr(node->pRight, out);
    case '@':
      for (const Tree_Node* operand : {node->pLeft, node->pRight}) {
        bool bParen = IsUnion(operand);
        if (bParen) out += '(';
        if (!AppendExpr(operand, out)) return false;
        if (bParen) out += ')';
      }
      return true;
    case '*':
    case '?':
    case '!':
    case '[': {
      const Tree_Node* operand = node->pLeft;
      bool bParen = operand != nullptr && operand->pInfo->bIsOp;
      if (bParen) out += '(';
      if (!AppendExpr(operand, out)) return false;
      if (bParen) out += ')';
      if (info->cSymbol != '[') {
        out += info->cSymbol;
        return true;
      }
      char bounds[RegExp_Checker::kBoundsTextSize];
      RegExp_Checker::CounterBoundsText(info, bounds, sizeof bounds);
      out += bounds;
      return true;
    }
    default:
      return false;
  }
}

char* CopyText(const std::string& text) {
  char* copy = static_cast<char*>(CheckedMalloc(text.size() + 1));
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

void PrintSetLine(const char* title, const Pos_Set* slots, int nNodeNum) {
  std::printf("%s", title);
  if (slots != nullptr && slots[nNodeNum] != nullptr) {
    for (const Node_Info* e = slots[nNodeNum]->pNext; e != nullptr; e = e->pNext)
      std::printf(" %c(%d) ,  ", e->cSymbol, e->nNodeNum);
  }
  std::printf("\n");
}

}  // namespace

char* RegExp_Checker::ExprToString(Tree_Node* pNode) {
  std::string text;
  if (!AppendExpr(pNode, text)) return nullptr;
  return CopyText(text);
}

int RegExp_Checker::CounterBoundsText(const Node_Info* info, char* pszBuf, int nBufSize) {
  return std::snprintf(pszBuf, nBufSize, "[%.0lf,%.0lf]", info->dMin, info->dMax);
}

int RegExp_Checker::FirstPosition(Tree_Node* pNode) {
  if (pNode == nullptr) return -1;
  if (pNode->pLeft == nullptr && pNode->pInfo->nPos != -1) return pNode->pInfo->nPos;
  int nPos = FirstPosition(pNode->pLeft);
  if (nPos != -1) return nPos;
  return FirstPosition(pNode->pRight);
}

void RegExp_Checker::DumpSetsDebug(Tree_Node* pNode) {
  if (pNode == nullptr) return;
  DumpSetsDebug(pNode->pLeft);
  DumpSetsDebug(pNode->pRight);
  int n = pNode->pInfo->nNodeNum;
  std::printf("======================start===============================\n");
  std::printf("the node letter is %c \n", pNode->pInfo->cSymbol);
  PrintSetLine("the first set:", m_pFirst, n);
  PrintSetLine("the last set:", m_pLast, n);
  PrintSetLine("the follow set:", m_pFollow, n);
  std::printf("=====================end================================\n");
}

void RegExp_Checker::DumpTreeSetsDebug() { DumpSetsDebug(m_pRoot); }

void RegExp_Checker::PrintInorderDebug() { PrintInorderNode(m_pRoot); }

void RegExp_Checker::PrintInorderNode(Tree_Node* pNode) {
  if (pNode == nullptr) return;
  PrintInorderNode(pNode->pLeft);
  std::printf("%c", pNode->pInfo->cSymbol);
  PrintInorderNode(pNode->pRight);
}

void RegExp_Checker::PrintIntArrayDebug(int nCount, int* pArray) {
  if (pArray == nullptr) return;
  for (int i = 0; i < nCount; ++i) std::printf(" the %dth Set: %d\n", i, pArray[i]);
}
