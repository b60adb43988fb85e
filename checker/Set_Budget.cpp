// Set_Budget.cpp: how many set records a parse's position sets may take, counted before they
// are built.
//
// The entries that keep the First, Last, Follow and FollowLast sets of every node need, for some
// shapes, quadratically many records: a long union a+a+...+a holds k positions in its k-th union
// node, and a star over it gives every position a Follow set of all positions. At the parser's
// length limit that is hundreds of gigabytes. One post-order walk counts the records the set
// computations may take (each union copies both operands; duplicates that a computation skips
// are counted all the same, so the count is an upper bound), and the entry refuses the parse when
// the count passes kMaxSetRecords, as it refuses a text that is too long.
//
// The automata's own entry (ParseWithGlushkovSets) keeps no set per node: its records are the
// positions and the transitions of the automaton, so its count refuses only an automaton that is
// itself too large (a star over a union of thousands of symbols).
#include <cstdio>

#include "checker/Checker_Internals.h"
#include "checker/Counter_Rules.h"
#include "checker/Node_Kinds.h"
#include "checker/RegExp_Checker.h"

namespace {

// Set sizes of one node, as doubles: the products below may pass the range of an int.
struct SetSizes {
  double first = 0;
  double last = 0;
  double followLast = 0;
  // FollowLast already holds every position of First: an iteration, and '?', a counter that does
  // not repeat or a union over such operands. The wrap-around of an iteration above adds nothing.
  bool wraps = false;
};

SetSizes CountNode(const Tree_Node* node, double* pTotal) {
  SetSizes s;
  if (!node) return s;
  SetSizes l = CountNode(node->pLeft, pTotal);
  SetSizes r = CountNode(node->pRight, pTotal);
  const Node_Info* info = node->pInfo;
  if (!info->bIsOp) {
    if (info->nPos > 0) s.first = s.last = 1;
  } else {
    bool nullL = node->pLeft && node->pLeft->pInfo->bNullable;
    bool nullR = node->pRight && node->pRight->pInfo->bNullable;
    switch (info->cSymbol) {
      case '+':
        s.first = l.first + r.first;
        s.last = l.last + r.last;
        s.followLast = l.followLast + r.followLast;
        s.wraps = l.wraps && r.wraps;
        break;
      case '@':
        s.first = l.first + (nullL ? r.first : 0);
        s.last = r.last + (nullR ? l.last : 0);
        s.followLast = r.followLast + (nullR ? l.followLast + r.first : 0);
        *pTotal += l.last * r.first;  // Follow of each last position of L gets First(R)
        if (nullR) *pTotal += l.followLast + r.first;  // the intermediate union
        break;
      default:
        if (IsZeroCounter(info)) break;  // at most the empty word: no positions
        s.first = l.first;
        s.last = l.last;
        s.followLast = l.followLast;
        s.wraps = l.wraps;
        if (IsIteration(info)) {
          // The wrap-around adds First(E) to FollowLast(E), less the positions already there.
          if (!l.wraps) s.followLast += l.first;
          s.wraps = true;
          *pTotal += l.last * l.first;  // Follow of each last position gets First(E)
        }
        break;
    }
  }
  // Each set is one sentinel and its elements.
  *pTotal += 3 + s.first + s.last + s.followLast;
  return s;
}

// The records ComputeGlushkovSets takes: one element per position in First and Last (moved, never
// copied), the sentinels, and the Follow elements, one per transition. Returns the First and Last
// sizes of the node; *pTotal gathers the records, *pTransitions the Follow elements among them.
struct GlushkovSizes {
  double first = 0;
  double last = 0;
};

GlushkovSizes CountGlushkovNode(const Tree_Node* node, double* pTotal, double* pTransitions) {
  GlushkovSizes s;
  if (!node) return s;
  GlushkovSizes l = CountGlushkovNode(node->pLeft, pTotal, pTransitions);
  GlushkovSizes r = CountGlushkovNode(node->pRight, pTotal, pTransitions);
  const Node_Info* info = node->pInfo;
  *pTotal += 3;  // the sentinels of First, Last and Follow
  if (!info->bIsOp) {
    if (IsSymbolLeaf(info)) {
      s.first = s.last = 1;
      *pTotal += 2;
    }
    return s;
  }
  switch (info->cSymbol) {
    case '+':
      s.first = l.first + r.first;
      s.last = l.last + r.last;
      break;
    case '@':
      s.first = l.first + (node->pLeft->pInfo->bNullable ? r.first : 0);
      s.last = r.last + (node->pRight->pInfo->bNullable ? l.last : 0);
      *pTotal += l.last * r.first;
      *pTransitions += l.last * r.first;
      break;
    case '*':
      s = l;
      *pTotal += l.last * l.first;
      *pTransitions += l.last * l.first;
      break;
    default:
      break;  // '?', '!' and counters: no sets
  }
  return s;
}

}  // namespace

const double RegExp_Checker::kMaxSetRecords = 16.0 * 1024 * 1024;

double RegExp_Checker::CountSetRecords(const Tree_Node* root) {
  double total = 0;
  CountNode(root, &total);
  return total;
}

double RegExp_Checker::CountGlushkovRecords(const Tree_Node* root, double* pTransitions) {
  double total = 0;
  double transitions = 0;
  CountGlushkovNode(root, &total, &transitions);
  if (pTransitions) *pTransitions = transitions;
  return total;
}

bool SetsFitBudget(RegExp_Checker& ck) {
  return RecordsFitBudget(ck, ck.CountSetRecords(ck.m_pRoot));
}

bool GlushkovSetsFitBudget(RegExp_Checker& ck) {
  return RecordsFitBudget(ck, ck.CountGlushkovRecords(ck.m_pRoot));
}

bool RecordsFitBudget(RegExp_Checker& ck, double dRecords) {
  if (dRecords <= RegExp_Checker::kMaxSetRecords) return true;
  ck.m_bSetBudgetRefused = 1;
  std::printf("Error Expression!too large for its position sets\n");
  std::fflush(stdout);
  ck.ReleaseParse();
  FreeParseBuffers(ck);
  return false;
}

// ---------------------------------------------------------------------------------------------
// The sets of ParseWithFollowAlt, on the tree in star normal form: First, Last and Follow by the
// rules of ComputeFirstLastFollow, FollowLast by those of ComputeFollowLastAlt, which copies the
// sentinel of a First set as one more element and keeps every duplicate. The count follows those
// rules exactly (with the intermediate chain of a concatenation counted in full), so it is an
// upper bound of the records taken.

namespace {

struct AltSizes {
  double first = 0;
  double last = 0;
  double followLast = 0;  // records of the bare FollowLast chain
  bool bHasSets = false;  // the node's First and Last slots hold sets
};

AltSizes CountAltNode(const Tree_Node* node, double* pTotal) {
  AltSizes s;
  if (!node) return s;
  AltSizes l = CountAltNode(node->pLeft, pTotal);
  AltSizes r = CountAltNode(node->pRight, pTotal);
  const Node_Info* info = node->pInfo;
  if (!info->bIsOp) {
    if (info->nPos > 0) {
      s.first = s.last = 1;
      s.bHasSets = true;
      *pTotal += 4 + 1;  // two one-element sets, and the sentinel of its Follow set
    }
    return s;
  }
  // A First slot given to a union counts its sentinel as an element.
  auto firstCopy = [](const AltSizes& x) { return x.bHasSets ? x.first + 1 : 0; };
  bool nullL = node->pLeft && node->pLeft->pInfo->bNullable;
  bool nullR = node->pRight && node->pRight->pInfo->bNullable;
  switch (info->cSymbol) {
    case '+':
      s.first = l.first + r.first;
      s.last = l.last + r.last;
      s.followLast = l.followLast + r.followLast;
      break;
    case '@': {
      s.first = l.first + (nullL ? r.first : 0);
      s.last = r.last + (nullR ? l.last : 0);
      *pTotal += l.last * r.first;  // Follow of each last position of L gets First(R)
      if (nullR) {
        double middle = l.followLast + firstCopy(r);
        *pTotal += middle;
        s.followLast = r.followLast + middle;
      } else {
        s.followLast = r.followLast;
      }
      break;
    }
    case '*':
      s.first = l.first;
      s.last = l.last;
      *pTotal += l.last * l.first;
      s.followLast = l.followLast + firstCopy(l);
      break;
    default:
      return s;  // '?', '!' and counters: no sets
  }
  s.bHasSets = true;
  *pTotal += 2 + s.first + s.last + s.followLast;
  return s;
}

}  // namespace

double RegExp_Checker::CountFollowAltRecords(const Tree_Node* root) {
  double total = 0;
  CountAltNode(root, &total);
  return total;
}
