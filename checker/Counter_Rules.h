// Counter_Rules.h: the rules of a counter e[m,n], each stated once, on the bounds as the parser
// reads them: dMin = m and dMax = n, whole numbers held as doubles, n = -1.0 for an unbounded
// counter ("[m,]" or "[m,-1]"). '!' (one or more) is the counter [1,]. Every walk that asks how a
// counter reads, whether it iterates, what it hands down to its body, whether it may follow
// itself or what its flex value is, asks here: the determinism tests, the node flags, the set
// budget and the counter-free text.
//
// Reading. A counter stands for copies of its body read in a row, as the counter-free text of
// Plain_Text.cpp writes them:
//   e[m,n]   at least m and at most max(m, n) copies: an upper bound below the lower one reads as
//            the lower bound's copies, so a[3,2] is aaa and (aa?)[3,1] repeats aa? three times;
//   e[m,]    at least m copies, then any number more;
//   e[m,0]   no copy at all (the empty word when m = 0, no word otherwise): its body contributes
//            nothing, so the walks neither test it nor give it a position.
//
// Flex value. How far a subexpression's length can stretch under the counters above it: 1.0 for
// a leaf, a negative value (-1.0 as the walks write it) for no bound. A counter scales its body's
// flex by the ratio of its copy counts. The factor that travels down is the product of the copy
// counts of the enclosing counters (1.0 at the root, -1.0 below a star or an unbounded counter).
//
// Bounds are whole numbers; the comparisons leave half a copy of margin.
#ifndef ZELKORA_CHECKER_COUNTER_RULES_H
#define ZELKORA_CHECKER_COUNTER_RULES_H

#include <limits>

#include "checker/RegExp_Checker.h"

// How a counter node (or '!') reads.
struct Counter_Reading {
  bool bEmpty;      // upper bound 0: no copy of the body is ever read
  bool bUnbounded;  // no upper bound: "[m,]", "[m,-1]" or '!'
  double dLow;      // copies read at least (m)
  double dHigh;     // copies read at most: max(m, n); 0 when empty, -1.0 when unbounded
};

inline Counter_Reading ReadCounter(const Node_Info* info) {
  if (info->cSymbol == '!') return {false, true, 1.0, -1.0};
  double m = info->dMin;
  double n = info->dMax;
  if (n < 0.0) return {false, true, m, -1.0};
  if (n < 0.5) return {true, false, m, 0.0};
  return {false, false, m, n > m ? n : m};
}

// A counter "[m,]" or "[m,-1]": no upper bound.
inline bool IsUnboundedCounter(const Node_Info* info) {
  return info->cSymbol == '[' && ReadCounter(info).bUnbounded;
}

// A counter "[m,0]": at most the empty word; its body contributes nothing.
inline bool IsZeroCounter(const Node_Info* info) {
  return info->cSymbol == '[' && ReadCounter(info).bEmpty;
}

// Lower bound 0: the counter may read no copy at all, so it accepts the empty word.
inline bool CounterMayReadNone(const Node_Info* info) { return info->dMin < 0.5; }

// Lowers the lower bound of a counter over a nullable body to 0: its copies may be empty, so it
// reads the same from no copy up to its most copies. An upper bound below the lower one is raised
// to it first, so that e[3,1] becomes e[0,3], not e[0,1].
inline void ReadFromNoCopy(Node_Info* info) {
  Counter_Reading c = ReadCounter(info);
  if (!c.bEmpty && !c.bUnbounded) info->dMax = c.dHigh;
  info->dMin = 0.0;
}

// The body may be read twice in a row: an unbounded counter, or one that reads two copies or more.
inline bool CounterIterates(const Counter_Reading& c) {
  return !c.bEmpty && (c.bUnbounded || c.dHigh > 1.5);
}

// A node that reads its body again and again: '*', '!' and a counter that iterates.
inline bool IsIteration(const Node_Info* info) {
  if (!info->bIsOp) return false;
  if (info->cSymbol == '*' || info->cSymbol == '!') return true;
  return info->cSymbol == '[' && CounterIterates(ReadCounter(info));
}

// Room between the bounds: after the lower bound's copies, another copy may still come.
inline bool CounterHasRoom(const Counter_Reading& c) {
  return !c.bEmpty && (c.bUnbounded || c.dHigh > c.dLow);
}

// The factor a counter hands down to its body: the context's factor times the copies read at
// most; -1.0 (no bound) for an unbounded counter.
inline double CounterBodyFactor(const Counter_Reading& c, double dFactor) {
  return c.bUnbounded ? -1.0 : c.dHigh * dFactor;
}

// The ratio a counter's body's flex is held against to decide whether the counter may follow
// itself, from its copy count scaled by its context's factor k: k / (k - 1), infinite (reached by
// no flex) for k = 1. When (k - 1) copies stretched by the flex cover k unstretched ones, a word
// splits into copies in more than one way.
inline double RepeatRatio(double dScaledCopies) {
  double dDenominator = dScaledCopies - 1.0;
  return dDenominator == 0.0 ? std::numeric_limits<double>::infinity()
                             : dScaledCopies / dDenominator;
}

// Whether a body's flex value reaches a repeat ratio. An unbounded flex stands above every bound,
// so it reaches every finite ratio; the infinite ratio of a counter read once (scaled copy count
// 1) it does not: such a counter never follows itself, as in (b?a!)[1,1]b.
inline bool FlexReachesRatio(double dFlex, double dRatio) {
  if (dFlex < 0.0) return dRatio != std::numeric_limits<double>::infinity();
  return dFlex >= dRatio;
}

// Whether the counter may follow itself (its repeat flag), so that its FollowLast set wraps
// around to its First set: it has room between its bounds, or its body stretches enough that
// the copies of a word can be counted in more than one way: the body's flex reaches the repeat
// ratio of the lower bound's copies scaled by the context's factor. (a+b[2,3])[3,2]a repeats:
// bbbbbb is bbb.bbb or bb.bb.bb, so the next a may be the third copy's or the last one. An
// empty counter never repeats.
inline bool CounterRepeats(const Counter_Reading& c, double dFactor, double dBodyFlex) {
  if (c.bEmpty) return false;
  return CounterHasRoom(c) || FlexReachesRatio(dBodyFlex, RepeatRatio(dFactor * c.dLow));
}

// The counter's flex value from its body's: no bound (-1.0) when it is unbounded, may read no
// copy, or its body has no bound; else the body's flex times max copies over min copies. An empty
// counter has the flex of the empty word, 1.0.
inline double CounterFlex(const Counter_Reading& c, double dBodyFlex) {
  if (c.bEmpty) return 1.0;
  if (c.bUnbounded || c.dLow < 0.5 || dBodyFlex < 0.0) return -1.0;
  return dBodyFlex * c.dHigh / c.dLow;
}

#endif
