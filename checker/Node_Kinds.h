// Node_Kinds.h: kinds of node that the checker's walks single out: symbol leaves and two kinds
// of counter.
#ifndef ZELKORA_CHECKER_NODE_KINDS_H
#define ZELKORA_CHECKER_NODE_KINDS_H

#include "checker/RegExp_Checker.h"

// A leaf holding a symbol 0-9, a-z, A-Z (not '#' or '~'): a position.
inline bool IsSymbolLeaf(const Node_Info* info) {
  char c = info->cSymbol;
  return !info->bIsOp &&
         ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
}

// A counter "[m,]" or "[m,-1]": no upper bound.
inline bool IsUnboundedCounter(const Node_Info* info) {
  return info->cSymbol == '[' && info->dMax < 0.0;
}

// A counter "[m,0]": at most the empty word.
inline bool IsZeroCounter(const Node_Info* info) {
  return info->cSymbol == '[' && info->dMax >= 0.0 && info->dMax < 0.01;
}

#endif
