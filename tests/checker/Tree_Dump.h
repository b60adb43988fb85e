// Tree_Dump.h: compact one-line dumps of syntax trees and position sets, for tests.
//
// DumpTree writes a tree as nested parentheses, one node per group:
//     (kind number [pPOS] [N] children...)
// kind is the symbol ('a', '#', '~') or the operator ('+', '@', '*', '?', '!'), and a counter is
// written with its bounds as stored ("[2,3]", "[0,-1]" for unbounded); number is the node number,
// pPOS the position of a symbol leaf, N marks a nullable node. So ab dumps as
//     (@ 2 (a 0 p1) (b 1 p2))
// and a?[2,3] as
//     ([2,3] 2 N (? 1 N (a 0 p1)))
// DumpSet writes a set as {a1 b2} (symbol and position of each element, in order), an empty
// sentinel as {} and a missing set as null.
#ifndef ZELKORA_TESTS_CHECKER_TREE_DUMP_H
#define ZELKORA_TESTS_CHECKER_TREE_DUMP_H

#include <cstdio>
#include <string>

#include "checker/RegExp_Checker.h"

inline void DumpTreeInto(const Tree_Node* node, std::string& out) {
  if (!node) {
    out += "null";
    return;
  }
  const Node_Info* info = node->pInfo;
  char buf[96];
  out += '(';
  if (info->bIsOp && info->cSymbol == '[') {
    std::snprintf(buf, sizeof buf, "[%g,%g]", info->dMin, info->dMax);
    out += buf;
  } else {
    out += info->cSymbol;
  }
  std::snprintf(buf, sizeof buf, " %d", info->nNodeNum);
  out += buf;
  if (!info->bIsOp && info->nPos >= 0) {
    std::snprintf(buf, sizeof buf, " p%d", info->nPos);
    out += buf;
  }
  if (info->bNullable) out += " N";
  if (node->pLeft) {
    out += ' ';
    DumpTreeInto(node->pLeft, out);
  }
  if (node->pRight) {
    out += ' ';
    DumpTreeInto(node->pRight, out);
  }
  out += ')';
}

inline std::string DumpTree(const Tree_Node* node) {
  std::string out;
  DumpTreeInto(node, out);
  return out;
}

inline std::string DumpChain(const Node_Info* element) {
  std::string out = "{";
  char buf[32];
  for (; element; element = element->pNext) {
    if (out.size() > 1) out += ' ';
    std::snprintf(buf, sizeof buf, "%c%d", element->cSymbol, element->nPos);
    out += buf;
  }
  return out + "}";
}

inline std::string DumpSet(Pos_Set set) { return set ? DumpChain(set->pNext) : "null"; }

#endif
