// Node_Flags.cpp: the per-node flags and values that the counter rules need.
//
// MarkIterContext writes, top-down, whether a node lies inside an iteration ('*', '!', a counter
// that iterates: Counter_Rules.h). ComputeFlex writes, bottom-up, the flex value of every node
// and sets the repeat flag of '*', '!' and counters that may follow themselves; ComputeFollowLast
// wraps a repeating node's FollowLast around to its First. Both read a counter by the rules of
// Counter_Rules.h, the ones the determinism tests with counters use.
#include "checker/Checker_Internals.h"
#include "checker/Counter_Rules.h"
#include "checker/Node_Kinds.h"
#include "checker/RegExp_Checker.h"

void RegExp_Checker::MarkIterContext(Tree_Node* node, int bInIteration) {
  if (!node) return;
  Node_Info* info = node->pInfo;
  if (!info->bIsOp) {
    info->bInIter = 0;
    return;
  }
  Tree_Node* L = node->pLeft;
  Tree_Node* R = node->pRight;
  switch (info->cSymbol) {
    case '*':
    case '!':
    case '[':
      if (IsIteration(info)) {
        info->bInIter = 1;
        MarkIterContext(L, 1);
      } else {
        info->bInIter = static_cast<unsigned char>(bInIteration ? 1 : 0);
        MarkIterContext(L, bInIteration);
      }
      break;
    case '+':
    case '?':
      info->bInIter = static_cast<unsigned char>(bInIteration ? 1 : 0);
      MarkIterContext(L, bInIteration);
      MarkIterContext(R, bInIteration);
      break;
    case '@':
      if (!bInIteration) {
        info->bInIter = 0;
        MarkIterContext(L, 0);
        MarkIterContext(R, 0);
      } else {
        // Inside an iteration an operand meets itself again only when the other one can vanish.
        info->bInIter = 1;
        MarkIterContext(L, R && R->pInfo->bNullable ? 1 : 0);
        MarkIterContext(R, L && L->pInfo->bNullable ? 1 : 0);
      }
      break;
    default:
      break;
  }
}

double RegExp_Checker::ComputeFlex(Tree_Node* node, double dFactor) {
  if (!node) return 1.0;
  Node_Info* info = node->pInfo;
  if (!info->bIsOp) {
    info->dFlex = 1.0;
    return 1.0;
  }
  Tree_Node* L = node->pLeft;
  Tree_Node* R = node->pRight;
  double flex = 1.0;
  switch (info->cSymbol) {
    case '?':
      ComputeFlex(L, dFactor);
      flex = -1.0;
      break;
    case '+': {
      double nReturnFlexLeft = ComputeFlex(L, dFactor);
      double nReturnFlexRight = ComputeFlex(R, dFactor);
      flex = UnionFlex(L && L->pInfo->bNullable, R && R->pInfo->bNullable, nReturnFlexLeft,
                       nReturnFlexRight);
      break;
    }
    case '@': {
      bool bLeftNullable = L && L->pInfo->bNullable;
      bool bRightNullable = R && R->pInfo->bNullable;
      double nReturnFlexLeft = ComputeFlex(L, bRightNullable ? dFactor : 1.0);
      double nReturnFlexRight = ComputeFlex(R, bLeftNullable ? dFactor : 1.0);
      flex = ConcatFlex(bLeftNullable, bRightNullable, nReturnFlexLeft, nReturnFlexRight);
      break;
    }
    case '*':
      ComputeFlex(L, -1.0);
      flex = -1.0;
      info->bRepeat = 1;
      break;
    case '!':
    case '[': {
      Counter_Reading c = ReadCounter(info);
      ComputeFlex(L, CounterBodyFactor(c, dFactor));
      double fE = L ? L->pInfo->dFlex : 1.0;
      flex = CounterFlex(c, fE);
      // The flag is set, never cleared.
      if (CounterRepeats(c, dFactor, fE)) info->bRepeat = 1;
      break;
    }
    default:
      return 1.0;
  }
  info->dFlex = flex;
  return flex;
}

double ConcatFlex(bool bLeftNullable, bool bRightNullable, double dFlexLeft, double dFlexRight) {
  if (bLeftNullable && bRightNullable) return -1.0;
  if (bRightNullable) return dFlexLeft;
  if (bLeftNullable) return dFlexRight;
  return 1.0;
}

// An unbounded operand of a union that cannot be skipped makes the union unbounded: its words
// split into copies of the union in more than one way, so no count pins the copies read. In
// (b!+a)[2,2]a, bb is one copy or two, and the next a may be the second copy or the last a.
// Taking the larger number there (1.0 over -1.0) lost that. A union that may be skipped keeps the
// larger number: its copies may be empty anyway, and what an unbounded operand adds there the
// checks of a nullable part already find.
double RegExp_Checker::UnionFlex(bool bLeftNullable, bool bRightNullable, double dFlexLeft,
                                 double dFlexRight) {
  if (!bLeftNullable && !bRightNullable && (dFlexLeft < 0.0 || dFlexRight < 0.0)) return -1.0;
  return dFlexLeft > dFlexRight ? dFlexLeft : dFlexRight;
}

void RegExp_Checker::MarkIterNodes(Tree_Node* node) {
  if (!node) return;
  MarkIterNodes(node->pLeft);
  MarkIterNodes(node->pRight);
  node->pInfo->bInIter = IsIteration(node->pInfo) ? 1 : 0;
}
