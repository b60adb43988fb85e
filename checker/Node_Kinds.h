// Node_Kinds.h: the two kinds of counter node that the checker's walks single out.
#ifndef ZELKORA_CHECKER_NODE_KINDS_H
#define ZELKORA_CHECKER_NODE_KINDS_H

#include "checker/RegExp_Checker.h"

// A counter "[m,]" or "[m,-1]": no upper bound.
inline bool IsUnboundedCounter(const Node_Info* info) {
  return info->cSymbol == '[' && info->dMax < 0.0;
}

// A counter "[m,0]": at most the empty word.
inline bool IsZeroCounter(const Node_Info* info) {
  return info->cSymbol == '[' && info->dMax >= 0.0 && info->dMax < 0.01;
}

#endif
