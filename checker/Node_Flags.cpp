// Node_Flags.cpp: the per-node flags and values that the counter rules need.
//
// MarkIterContext writes, top-down, whether a node lies inside an iteration ('*', '!', a counter
// that may repeat its body, or an unbounded counter). ComputeFlex writes, bottom-up, the flex value
// of every node, a measure of how far a subexpression can stretch under the counters above it
// (-1.0 for unbounded), and sets the repeat flag of '*', '!' and counters that may follow
// themselves; ComputeFollowLast wraps a repeating node's FollowLast around to its First.
//
// Unbounded counters e[m,] and '!' (one or more, e[1,]) iterate like '*'. A counter with upper
// bound 0 denotes at most the empty word and never iterates.
#include <limits>

#include "checker/Checker_Internals.h"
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
      info->bInIter = 1;
      MarkIterContext(L, 1);
      break;
    case '[':
      if (IsUnboundedCounter(info) || info->dMax - 1.0 >= 0.1) {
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
    case '!':
      ComputeFlex(L, -1.0);
      flex = -1.0;
      info->bRepeat = 1;
      break;
    case '[': {
      double m = info->dMin;
      double n = info->dMax;
      if (IsUnboundedCounter(info)) {
        ComputeFlex(L, -1.0);
        flex = -1.0;
        info->bRepeat = 1;
        break;
      }
      if (IsZeroCounter(info)) {
        ComputeFlex(L, dFactor * n);
        flex = 1.0;  // at most the empty word, like '~'
        break;
      }
      ComputeFlex(L, dFactor * n);
      double fE = L ? L->pInfo->dFlex : 1.0;
      flex = (m - 0.0 < 0.01 || fE == -1.0) ? -1.0 : fE * n / m;
      double ratio = RepeatRatio(dFactor * n);
      if (n > m || FlexReachesRatio(fE, ratio)) info->bRepeat = 1;
      break;
    }
    default:
      return 1.0;
  }
  info->dFlex = flex;
  return flex;
}

double RegExp_Checker::RepeatRatio(double dScaledBound) {
  double dDenominator = dScaledBound - 1.0;
  return dDenominator == 0.0 ? std::numeric_limits<double>::infinity()
                             : dScaledBound / dDenominator;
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

// An unbounded flex stands above every bound, so it reaches every finite ratio; the infinite
// ratio of a counter read once (scaled bound 1) it does not: such a counter never follows
// itself, as in (b?a!)[1,1]b.
bool RegExp_Checker::FlexReachesRatio(double dFlex, double dRatio) {
  if (dFlex < 0.0) return dRatio != std::numeric_limits<double>::infinity();
  return dFlex >= dRatio;
}

void RegExp_Checker::MarkIterNodes(Tree_Node* node) {
  if (!node) return;
  MarkIterNodes(node->pLeft);
  MarkIterNodes(node->pRight);
  Node_Info* info = node->pInfo;
  bool iterates =
      info->bIsOp && (info->cSymbol == '*' || (info->cSymbol == '[' && info->dMax - 1.0 > 0.01));
  info->bInIter = iterates ? 1 : 0;
}
