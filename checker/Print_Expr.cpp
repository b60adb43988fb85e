// Print_Expr.cpp: printing a syntax tree as an expression, and the diagnostic dumps of trees and
// sets to standard output.
//
// ExprToString writes the infix form that every other text of the checker is built from:
//   - '+' never parenthesises its operands: (a+b)+c and a+(b+c) both print as a+b+c;
//   - '@' parenthesises an operand only when it is a '+' node: (a+b)c, c(a+b);
//   - a postfix operator ('*', '?', '!', a counter) parenthesises an operand that is an operator:
//     a*, (ab)*, (a*)*, (ab)[2,3]; an unbounded counter prints its upper bound as -1 (a[1,-1]),
//     which the parser reads back as unbounded.
// The text is produced by one walk (PrintExprTo, which the front end's colour codes share)
// appending to a growing buffer, so printing a tree is linear in the size of its text, also for
// the deepest trees the parser accepts.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "checker/Node_Kinds.h"
#include "checker/Print_Walk.h"
#include "checker/RegExp_Checker.h"

namespace {

// The plain text of a subtree: every node in one context, characters appended to text.
struct Text_Output {
  std::string& text;
  int Enter(const Tree_Node*, int) { return 0; }
  void Leaf(const Tree_Node* leaf, int) { text += leaf->pInfo->cSymbol; }
  void Put(char ch, int) { text += ch; }
  void PutText(const char* s, int) { text += s; }
};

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
  Text_Output out{text};
  if (!PrintExprTo(pNode, out, 0)) return nullptr;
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
