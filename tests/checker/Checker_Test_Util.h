// Checker_Test_Util.h: small helpers shared by the checker core's tests.
#ifndef ZELKORA_TESTS_CHECKER_CHECKER_TEST_UTIL_H
#define ZELKORA_TESTS_CHECKER_CHECKER_TEST_UTIL_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "checker/RegExp_Checker.h"

// Runs f with standard output captured and returns what it printed.
template <typename F>
std::string CapturedStdout(F f) {
  std::fflush(stdout);
  testing::internal::CaptureStdout();
  f();
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

// Takes a malloc'ed text, frees it and returns it; "<null>" stands for no text.
inline std::string Take(char* text) {
  if (text == nullptr) return "<null>";
  std::string copy(text);
  std::free(text);
  return copy;
}

// The node with the given number, or null.
inline Tree_Node* FindNode(Tree_Node* node, int nNodeNum) {
  if (!node) return nullptr;
  if (node->pInfo->nNodeNum == nNodeNum) return node;
  Tree_Node* found = FindNode(node->pLeft, nNodeNum);
  return found ? found : FindNode(node->pRight, nNodeNum);
}

// Number of elements of a set (0 for a missing set).
inline int SetSize(Pos_Set set) {
  int n = 0;
  for (Node_Info* e = set ? set->pNext : nullptr; e; e = e->pNext) ++n;
  return n;
}

// True when a non-empty set's tail is its last element (an empty sentinel is always fine).
inline bool TailIsLast(Pos_Set set) {
  if (!set || !set->pNext) return true;
  Node_Info* e = set->pNext;
  while (e->pNext) e = e->pNext;
  return set->pTail == e;
}

// Builds a chain of fresh elements from "a1 b2 ..." (symbol and position); the letter index is
// the symbol's offset from 'a'. The chain's first element carries pTail, as from UnionSets.
inline Node_Info* MakeChain(RegExp_Checker& c, const std::string& elements) {
  Node_Info* first = nullptr;
  Node_Info* last = nullptr;
  for (std::size_t i = 0; i < elements.size();) {
    if (elements[i] == ' ') {
      ++i;
      continue;
    }
    char symbol = elements[i++];
    int pos = 0;
    while (i < elements.size() && elements[i] >= '0' && elements[i] <= '9')
      pos = pos * 10 + (elements[i++] - '0');
    Node_Info* e = c.TakeInfo();
    e->cSymbol = symbol;
    e->nLetter = symbol - 'a';
    e->nPos = pos;
    e->nNodeNum = pos;
    if (last)
      last->pNext = e;
    else
      first = e;
    last = e;
  }
  if (first) first->pTail = last;
  return first;
}

// A set (sentinel) over MakeChain(elements).
inline Pos_Set MakeTestSet(RegExp_Checker& c, const std::string& elements) {
  return c.MakeSet(MakeChain(c, elements));
}

#endif
