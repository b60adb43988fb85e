// Star_Normal_Form.cpp: the star normal form of a syntax tree, and the parse entry that computes
// the position sets of that form (ParseWithFollowAlt).
//
// Brueggemann-Klein's star normal form: in the body E of every star E*, no last position of E is
// followed, inside E, by a first position of E. Glushkov's construction then generates each
// transition of the position automaton once: the wrap-around of the star is the only way from a
// last to a first position of its body. The rewrite below reaches that form for trees of symbols,
// '#', '~', '+', concatenation and '*':
//   - inside a star body a star is dropped: (a*)* becomes (a)*, (a*b*)* becomes (a+b)*;
//   - inside a star body a concatenation of two nullable parts becomes a union (what either
//     part adds beyond the union is already brought by the star around them);
//   - inside a star body "~" and "#" become "#": neither contributes a position.
// '?', '!' and counters are left as they are; the rewrite looks through '!' and counters, which
// wrap their bodies around as a star does. The operand of '?' is normalized as if it stood
// outside the star, since the table test lets no position of it reach the star's wrap-around.
//
// The tree is rewritten in place: a node never moves, a star that disappears takes over its
// operand's record fields and operands (ReplaceByChild) and the operand's node goes back to the
// pool, so m_nNodes falls by one per star removed. Node numbers are not renumbered: the largest
// number stays that of the root, so set arrays for the rewritten tree keep the slot count of the
// tree before the rewrite. The nullable flags stay as the parser set them; the walks read them only
// at concatenations, whose operands the rewrite never replaces.
//
// Cost: linear; the walks recurse along the depth of the tree (the program runs with the deep
// stack of Deep_Stack.h), and a chain of stars inside a body is removed by a loop.
#include "checker/Checker_Internals.h"
#include "checker/RegExp_Checker.h"

namespace {

bool IsEmptyLeaf(const Node_Info* info) {
  return !info->bIsOp && (info->cSymbol == '#' || info->cSymbol == '~');
}

bool IsStar(const Node_Info* info) { return info->bIsOp && info->cSymbol == '*'; }

}  // namespace

void RegExp_Checker::ReplaceByChild(Tree_Node* dst, Tree_Node* src) {
  Node_Info* to = dst->pInfo;
  const Node_Info* from = src->pInfo;
  to->bIsOp = from->bIsOp;
  to->pNext = from->pNext;
  to->nNodeNum = from->nNodeNum;
  to->nPos = from->nPos;
  to->cSymbol = from->cSymbol;
  to->nLetter = from->nLetter;
  // A counter that takes a star's place keeps its bounds: an upper bound 0 read from the star's
  // record would make it one that contributes no positions.
  to->dMin = from->dMin;
  to->dMax = from->dMax;
  dst->pLeft = src->pLeft;
  dst->pRight = src->pRight;
}

void RegExp_Checker::StarNormalForm(Tree_Node* node) {
  if (!node || !node->pInfo->bIsOp) return;
  if (IsStar(node->pInfo)) {
    StarNormalInner(node->pLeft);
    return;
  }
  StarNormalForm(node->pLeft);
  StarNormalForm(node->pRight);
}

void RegExp_Checker::StarNormalInner(Tree_Node* node) {
  if (!node) return;
  // A star inside a star body disappears; its operand takes its place and is looked at again.
  while (IsStar(node->pInfo) && node->pLeft) {
    Tree_Node* child = node->pLeft;
    ReplaceByChild(node, child);
    child->pLeft = child->pRight = nullptr;
    FreeTreeNode(child);
    --m_nNodes;
  }
  Node_Info* info = node->pInfo;
  if (!info->bIsOp) {
    if (IsEmptyLeaf(info)) info->cSymbol = '#';
    return;
  }
  if (info->cSymbol == '@') {
    Tree_Node* L = node->pLeft;
    Tree_Node* R = node->pRight;
    bool bNullL = L->pInfo->bNullable;
    bool bNullR = R->pInfo->bNullable;
    if (bNullL && bNullR) {
      info->cSymbol = '+';
      StarNormalInner(L);
      StarNormalInner(R);
    } else if (bNullR) {
      StarNormalInner(L);
      StarNormalForm(R);
    } else if (bNullL) {
      StarNormalForm(L);
      StarNormalInner(R);
    } else {
      StarNormalForm(L);
      StarNormalForm(R);
    }
    return;
  }
  // The table test gives an option's operand no part in the sets above it, so the star around
  // never wraps the operand's positions: the operand keeps its own stars. ((ab)*)?)* would
  // otherwise lose the only wrap from b to a.
  if (info->cSymbol == '?') {
    StarNormalForm(node->pLeft);
    return;
  }
  // '+', '!' and counters: the node stays, its operands are still inside the star body.
  StarNormalInner(node->pLeft);
  StarNormalInner(node->pRight);
}

// ---------------------------------------------------------------------------------------------
// Parse entry

Tree_Node* RegExp_Checker::ParseWithFollowAlt(const char* text) {
  if (!BeginParse(*this, text)) return nullptr;
  if (!BuildAndCheckTree(*this, nullptr)) return nullptr;

  // The arrays are sized before the rewrite: it lowers m_nNodes but keeps the root's number.
  m_pFirst = NewSetArray(m_pFirst);
  m_pLast = NewSetArray(m_pLast);
  m_pFollow = NewSetArray(m_pFollow);
  m_pFollowLast = NewSetArray(m_pFollowLast);
  StarNormalForm(m_pRoot);
  if (!RecordsFitBudget(*this, CountFollowAltRecords(m_pRoot))) {
    FreeAndClear(m_pFirst);
    FreeAndClear(m_pLast);
    FreeAndClear(m_pFollow);
    FreeAndClear(m_pFollowLast);
    return nullptr;
  }
  ComputeFirstLastFollowAlt(m_pRoot);
  ComputeFollowLastAlt(m_pRoot);

  FreeParseBuffers(*this);
  return m_pRoot;
}
