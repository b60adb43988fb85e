// Counter_Example.cpp: counter-example words on the Glushkov automaton.
//
// When two positions a and b of an expression without counters carry the same symbol and can
// both match one input symbol, the counter example is a word that leads to a state p with edges
// to both, then continues through b to a final state. CommonPredecessor finds p; WitnessWord
// builds the word from two depth-first searches (PathLength), one from state 0 to p and one from
// b to any final state, and reads each path back from the memo of found lengths (PathWord).
//
// The search keeps only found lengths in its memo: a state that failed is searched again when it
// is met from another state, because it may have failed only for lack of a way through a state
// that was then on the search path. A state from which the goal cannot be reached at all fails
// the same way every time, so the search notes such states and does not enter them again: when a
// state's search fails without meeting any state below it on the search path, nothing it
// reached can lead to the goal (Tarjan's low-link argument), and it and every state that failed
// within its search are noted. This changes no result and no memo entry; it keeps searches over
// automata without a way out (an expression ending in '#') linear instead of exponential.
//
// The search is recursive and may go as deep as the automaton has states; the program's deep
// stack (EnsureDeepStack) allows chains of the longest expression.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "automata/Glushkov_Automaton.h"
#include "checker/RegExp_Checker.h"

namespace {

// Marks of m_pNoPath: the goal cannot be reached from the state; the state failed and waits on
// the fail stack for the verdict of a state above it on the search path.
constexpr unsigned char kNoPath = 1;
constexpr unsigned char kAwaiting = 2;

}  // namespace

int Glushkov_Automaton::CommonPredecessor(int p, int q) {
  if (!m_pStates) return -1;
  for (int i = 0; i < m_nStates; ++i) {
    Glushkov_State* state = m_pStates[i];
    if (!state || !state->pEdges) continue;
    bool bToP = false;
    bool bToQ = false;
    for (Glushkov_State* e = state->pEdges; e; e = e->pNext) {
      if (e->nState == p) {
        bToP = true;
      } else if (e->nState == q) {
        bToQ = true;
      }
      if (bToP && bToQ) return state->nState;
    }
  }
  return -1;
}

bool Glushkov_Automaton::HasEdgeTo(int p, int q) {
  if (!m_pStates || p < 0 || p >= m_nStates || !m_pStates[p]) return false;
  for (Glushkov_State* e = m_pStates[p]->pEdges; e; e = e->pNext) {
    if (e->nState == q) return true;
  }
  return false;
}

int Glushkov_Automaton::PathLength(int s, int goal) {
  if (!m_pStates || !m_pPathLen || s < 0 || s >= m_nStates) return -1;
  // The notes on unreachable goals hold for one search only.
  bool bOwnScratch = m_pSearchDepth == nullptr;
  if (bOwnScratch) {
    m_pSearchDepth = static_cast<int*>(CheckedCalloc(m_nStates, sizeof(int)));
    m_pNoPath = static_cast<unsigned char*>(CheckedCalloc(m_nStates, 1));
    m_pFailStack = static_cast<int*>(CheckedCalloc(m_nStates, sizeof(int)));
    m_nFailTop = -1;
  }
  int nLow;
  int nResult = PathSearch(s, goal, 0, &nLow);
  if (bOwnScratch) {
    std::free(m_pSearchDepth);
    std::free(m_pNoPath);
    std::free(m_pFailStack);
    m_pSearchDepth = nullptr;
    m_pNoPath = nullptr;
    m_pFailStack = nullptr;
    m_nFailTop = -1;
  }
  return nResult;
}

// The search from s at the given depth of the search path. *pLow receives the smallest depth of a
// state on the path that the search met and could not pass (INT_MAX when none below s matters).
int Glushkov_Automaton::PathSearch(int s, int goal, int nDepth, int* pLow) {
  *pLow = INT_MAX;
  Glushkov_State* state = m_pStates[s];
  if (!state) {
    m_pPathLen[s] = -1;
    return -1;
  }
  if (s == goal || (goal == -1 && state->bFinal)) {
    m_pPathLen[s] = 0;
    return 0;
  }
  m_pPathLen[s] = -2;
  m_pSearchDepth[s] = nDepth;
  int nFailMark = m_nFailTop;
  int nLow = nDepth;
  int best = -1;
  for (Glushkov_State* e = state->pEdges; e; e = e->pNext) {
    int t = e->nState;
    if (t < 0 || t >= m_nStates) continue;
    if (m_pPathLen[t] == -2) {
      if (m_pSearchDepth[t] < nLow) nLow = m_pSearchDepth[t];
      continue;
    }
    int r;
    if (m_pPathLen[t] != -1) {
      r = m_pPathLen[t];
    } else if (m_pNoPath[t] == kNoPath) {
      r = -1;
    } else {
      int nChildLow;
      r = PathSearch(t, goal, nDepth + 1, &nChildLow);
      if (r < 0 && nChildLow < nLow) nLow = nChildLow;
    }
    if (r >= 0 && (best == -1 || r < best)) best = r;
    if (best >= 0) break;
  }
  if (state->pEdges && best >= 0) {
    // States that failed within this search may reach the goal through s: forget them.
    while (m_nFailTop > nFailMark) m_pNoPath[m_pFailStack[m_nFailTop--]] = 0;
    m_pPathLen[s] = best + 1;
    return best + 1;
  }
  m_pPathLen[s] = -1;
  if (nLow >= nDepth) {
    // Nothing below s on the path was met: s and all that failed within its search are closed
    // off from the goal.
    m_pNoPath[s] = kNoPath;
    while (m_nFailTop > nFailMark) m_pNoPath[m_pFailStack[m_nFailTop--]] = kNoPath;
  } else {
    // A state that fails again while it still awaits a verdict stays where it is, so the stack
    // never holds a state twice and never outgrows the states.
    if (m_pNoPath[s] != kAwaiting) {
      m_pNoPath[s] = kAwaiting;
      m_pFailStack[++m_nFailTop] = s;
    }
    *pLow = nLow;
  }
  return -2;
}

char* Glushkov_Automaton::PathWord(int s, int n) {
  if (!m_pStates || !m_pPathLen || s < 0 || s >= m_nStates || m_pPathLen[s] != n || n < 0) {
    return nullptr;
  }
  Glushkov_State* cur = m_pStates[s];
  if (!cur) return nullptr;
  char* word = static_cast<char*>(CheckedCalloc(static_cast<std::size_t>(n) + 3, 1));
  int i = 0;
  int rem = n;
  int limit = cur->cSymbol == '*' ? n - 1 : n;
  while (i <= limit) {
    if (cur->cSymbol != '*') word[i++] = cur->cSymbol;
    rem -= 1;
    Glushkov_State* next = nullptr;
    for (Glushkov_State* e = cur->pEdges; e; e = e->pNext) {
      if (e->nState >= 0 && e->nState < m_nStates && m_pPathLen[e->nState] == rem) {
        next = m_pStates[e->nState];
        break;
      }
    }
    if (!next) break;
    cur = next;
  }
  if (word[0] == '\0') {
    std::free(word);
    return nullptr;
  }
  return word;
}

char* Glushkov_Automaton::WitnessWord(int p, int q, int joined) {
  if (!m_pStates || !HasEdgeTo(p, q)) return nullptr;
  m_pPathLen = static_cast<int*>(CheckedMalloc(sizeof(int) * m_nStates));
  for (int i = 0; i < m_nStates; ++i) m_pPathLen[i] = -1;
  int l1 = PathLength(0, p);
  char* w1 = PathWord(0, l1);
  for (int i = 0; i < m_nStates; ++i) m_pPathLen[i] = -1;
  int l2 = PathLength(q, -1);
  char* w2 = PathWord(q, l2);

  std::size_t nSize = 10 + (w1 ? std::strlen(w1) : 0) + (w2 ? std::strlen(w2) : 0);
  char* text = static_cast<char*>(CheckedCalloc(nSize, 1));
  if (!joined) {
    if (w1 && w2) {
      std::snprintf(text, nSize, "%s|%s", w1, w2);
    } else if (w2) {
      std::snprintf(text, nSize, "|%s", w2);
    } else if (w1) {
      std::snprintf(text, nSize, "%s|", w1);
    } else {
      std::snprintf(text, nSize, "|");
    }
  } else {
    if (w1 && w2) {
      std::snprintf(text, nSize, "%s%s", w1, w2);
    } else if (w1 || w2) {
      std::snprintf(text, nSize, "%s", w1 ? w1 : w2);
    }
  }
  std::free(w1);
  std::free(w2);
  std::free(m_pPathLen);
  m_pPathLen = nullptr;
  return text;
}
