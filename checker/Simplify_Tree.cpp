// Simplify_Tree.cpp: tidying the tree of a generated deterministic expression before printing.
//
// Post-order, in place. A node never moves: where a rule replaces a node by one of its children,
// the child's record and operands are copied into the node (CopyNodeFull) and the child's own
// Tree_Node goes back to the pool, so a parent's pointer and m_pRoot stay valid. Rules on a node
// run in three groups, the first matching rule of each group applying:
//   '@':  ~e -> e,  e~ -> e,  ~~ -> ~,  a '#' operand -> #
//   '+':  #+e -> e,  e+# -> e,  #+# -> #,  ~+e -> e and e+~ -> e when e is nullable
//   unary: (#)* and (~)* -> ~;  e?* e!* e** -> e*;  e?? -> e?;  e!? e*? -> e*;  e?! e*! -> e*;
//          e!! -> e!
// A rule of the last group that removes a unary operand is tried again on the same node: its
// operands are already simplified, so only the node's own rules can still apply.
#include "checker/RegExp_Checker.h"

namespace {

bool Is(const Tree_Node* node, char c) { return node && node->pInfo->cSymbol == c; }

bool IsNullable(const Tree_Node* node) { return node && node->pInfo->bNullable; }

// The node becomes a leaf '~' or '#'; its number and flags stay.
void MakeLeaf(Tree_Node* node, char c) {
  node->pInfo->bIsOp = 0;
  node->pInfo->cSymbol = c;
  node->pLeft = nullptr;
  node->pRight = nullptr;
}

// Replaces the node by its child: the child's record and operands are copied in and the child's
// Tree_Node goes back to the pool.
void TakeChild(RegExp_Checker* checker, Tree_Node* node, Tree_Node* child) {
  checker->CopyNodeFull(node, child);
  checker->FreeTreeNode(child);
  checker->m_nNodes -= 1;
}

// Removes the unary operand K of the node: the node's operand becomes K's.
void SkipOperand(RegExp_Checker* checker, Tree_Node* node) {
  Tree_Node* k = node->pLeft;
  node->pLeft = k->pLeft;
  checker->FreeTreeNode(k);
  checker->m_nNodes -= 1;
}

void SimplifyConcat(RegExp_Checker* checker, Tree_Node* node) {
  Tree_Node* l = node->pLeft;
  Tree_Node* r = node->pRight;
  if (Is(l, '~') && !Is(r, '~')) {
    TakeChild(checker, node, r);
    checker->FreeTree(l);
  } else if (!Is(l, '~') && Is(r, '~')) {
    TakeChild(checker, node, l);
    checker->FreeTree(r);
  } else if (Is(l, '~') && Is(r, '~')) {
    checker->FreeTree(l);
    checker->FreeTree(r);
    MakeLeaf(node, '~');
  } else if (Is(l, '#') || Is(r, '#')) {
    checker->FreeTree(l);
    checker->FreeTree(r);
    MakeLeaf(node, '#');
  }
}

void SimplifyUnion(RegExp_Checker* checker, Tree_Node* node) {
  Tree_Node* l = node->pLeft;
  Tree_Node* r = node->pRight;
  if (Is(l, '#') && !Is(r, '#')) {
    checker->FreeTree(l);
    node->pLeft = nullptr;
    TakeChild(checker, node, r);
  } else if (!Is(l, '#') && Is(r, '#')) {
    checker->FreeTree(r);
    node->pRight = nullptr;
    TakeChild(checker, node, l);
  } else if (Is(l, '#') && Is(r, '#')) {
    checker->FreeTree(l);
    checker->FreeTree(r);
    MakeLeaf(node, '#');
  } else if (Is(l, '~') && IsNullable(r)) {
    checker->FreeTree(l);
    node->pLeft = nullptr;
    TakeChild(checker, node, r);
  } else if (IsNullable(l) && Is(r, '~')) {
    checker->FreeTree(r);
    node->pRight = nullptr;
    TakeChild(checker, node, l);
  }
}

// One rule of the unary group; true when it removed an operand (the group is tried again).
bool SimplifyUnary(RegExp_Checker* checker, Tree_Node* node) {
  Node_Info* info = node->pInfo;
  if (!info->bIsOp) return false;
  Tree_Node* k = node->pLeft;
  if (!k) return false;
  char op = info->cSymbol;
  if (op == '*') {
    if (Is(k, '#') || Is(k, '~')) {
      checker->FreeTree(k);
      MakeLeaf(node, '~');
      return false;
    }
    if (Is(k, '?') || Is(k, '!') || Is(k, '*')) {
      SkipOperand(checker, node);
      return true;
    }
  } else if (op == '?') {
    if (Is(k, '?')) {
      SkipOperand(checker, node);
      return true;
    }
    if (Is(k, '!') || Is(k, '*')) {
      SkipOperand(checker, node);
      info->cSymbol = '*';
      return true;
    }
  } else if (op == '!') {
    if (Is(k, '?') || Is(k, '*')) {
      SkipOperand(checker, node);
      info->cSymbol = '*';
      return true;
    }
    if (Is(k, '!')) {
      SkipOperand(checker, node);
      return true;
    }
  }
  return false;
}

}  // namespace

void RegExp_Checker::CopyNodeFull(Tree_Node* dst, Tree_Node* src) {
  Node_Info* d = dst->pInfo;
  const Node_Info* s = src->pInfo;
  d->bIsOp = s->bIsOp;
  d->pNext = s->pNext;
  d->nNodeNum = s->nNodeNum;
  d->nPos = s->nPos;
  d->cSymbol = s->cSymbol;
  d->nLetter = s->nLetter;
  d->bRepeat = s->bRepeat;
  d->bInIter = s->bInIter;
  d->dFlex = s->dFlex;
  d->dMax = s->dMax;
  d->dMin = s->dMin;
  d->pTail = s->pTail;
  dst->pLeft = src->pLeft;
  dst->pRight = src->pRight;
}

void RegExp_Checker::SimplifyTree(Tree_Node* node) {
  if (!node) return;
  SimplifyTree(node->pLeft);
  SimplifyTree(node->pRight);
  Node_Info* info = node->pInfo;
  if (info->bIsOp && info->cSymbol == '@') SimplifyConcat(this, node);
  if (info->bIsOp && info->cSymbol == '+') SimplifyUnion(this, node);
  while (SimplifyUnary(this, node)) {
  }
}
