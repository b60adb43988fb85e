// Tree_Rewrite.cpp: rewrites of the syntax tree that nothing in the program calls: '?' and '!'
// spelled out with union, concatenation and star, a deep copy, and post-order renumbering.
#include "checker/Node_Kinds.h"
#include "checker/RegExp_Checker.h"

// A node with a cleared record, counted in m_nNodes and numbered from m_nNextNodeNum.
static Tree_Node* NewNumberedNode(RegExp_Checker* checker) {
  Tree_Node* node = checker->NewTreeNode();
  if (!node->pInfo) node->pInfo = checker->TakeInfo();
  checker->m_nNodes += 1;
  node->pInfo->nNodeNum = checker->m_nNextNodeNum++;
  node->pInfo->nPos = -1;
  return node;
}

void RegExp_Checker::ExpandOptPlusTree(Tree_Node* node) {
  if (!node) return;
  Node_Info* info = node->pInfo;
  if (info->bIsOp && info->cSymbol == '?') {
    // e? becomes e + ~
    Tree_Node* empty = NewNumberedNode(this);
    empty->pInfo->bIsOp = 0;
    empty->pInfo->cSymbol = '~';
    info->cSymbol = '+';
    node->pRight = empty;
  } else if (info->bIsOp && info->cSymbol == '!') {
    // e! becomes e @ (copy of e)*
    Tree_Node* star = NewNumberedNode(this);
    star->pInfo->bIsOp = 1;
    star->pInfo->cSymbol = '*';
    star->pLeft = CopySubtree(node->pLeft);
    info->cSymbol = '@';
    node->pRight = star;
  }
  ExpandOptPlusTree(node->pLeft);
  ExpandOptPlusTree(node->pRight);
}

Tree_Node* RegExp_Checker::CopySubtree(Tree_Node* node) {
  if (!node) return nullptr;
  Tree_Node* copy = NewTreeNode();
  if (!copy->pInfo) copy->pInfo = TakeInfo();
  m_nNodes += 1;
  Node_Info* info = copy->pInfo;
  info->bIsOp = node->pInfo->bIsOp;
  info->cSymbol = node->pInfo->cSymbol;
  info->nLetter = node->pInfo->nLetter;
  info->nNodeNum = m_nNextNodeNum++;
  if (!info->bIsOp && IsSymbolChar(info->cSymbol)) {
    m_nPositions += 1;
    info->nPos = m_nPositions;
  } else {
    info->nPos = -1;
  }
  copy->pLeft = CopySubtree(node->pLeft);
  copy->pRight = CopySubtree(node->pRight);
  return copy;
}

void RegExp_Checker::RenumberNodes(Tree_Node* node) {
  if (!node) return;
  RenumberNodes(node->pLeft);
  RenumberNodes(node->pRight);
  node->pInfo->nNodeNum = m_nRenumberNext++;
}
