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
// that was then on the search path. Searching it again walks every simple path it has, which
// grows exponentially with the cycles of the automaton. A search from t fails exactly when no
// path leads from t to the goal (or to a state whose memo holds a length) without passing a
// state on the search path, and a failed search leaves every memo entry as it was. So instead of
// entering t to find out, the search asks that question with one walk over the states (after a
// first, global walk back from the goal has ruled out the states that cannot reach it at all),
// and enters t only when it will succeed. The path and the memo are the same; the time is
// polynomial.
//
// The search is recursive and may go as deep as the automaton has states; the program's deep
// stack (EnsureDeepStack) allows chains of the longest expression. Every edge it walks (in the
// walks over all edges, the depth-first search and the walks that ask ahead) is counted against
// m_nSearchBudget; past it the search unwinds at once and WitnessWord gives no word.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "automata/Glushkov_Automaton.h"
#include "checker/RegExp_Checker.h"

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

bool Glushkov_Automaton::SpendSearch(std::size_t nEdges) {
  m_nSearchUsed += nEdges;
  if (m_nSearchUsed > m_nSearchBudget) m_bSearchStopped = 1;
  return !m_bSearchStopped;
}

int Glushkov_Automaton::PathLength(int s, int goal) {
  if (!m_pStates || !m_pPathLen || s < 0 || s >= m_nStates || m_bSearchStopped) return -1;
  // The states that can reach the goal, by a backward walk over every edge.
  std::vector<int> nPredCount(static_cast<std::size_t>(m_nStates) + 1, 0);
  std::size_t nEdges = 0;
  for (int i = 0; i < m_nStates; ++i) {
    if (!m_pStates[i]) continue;
    for (Glushkov_State* e = m_pStates[i]->pEdges; e; e = e->pNext) {
      if (e->nState >= 0 && e->nState < m_nStates) nPredCount[e->nState + 1] += 1;
      nEdges += 1;
    }
  }
  // This walk, the one that fills the predecessor lists and the backward walk read every edge.
  if (!SpendSearch(3 * nEdges + static_cast<std::size_t>(m_nStates))) return -1;
  for (int i = 0; i < m_nStates; ++i) nPredCount[i + 1] += nPredCount[i];
  std::vector<int> preds(static_cast<std::size_t>(nPredCount[m_nStates]));
  std::vector<int> fill(nPredCount.begin(), nPredCount.end() - 1);
  for (int i = 0; i < m_nStates; ++i) {
    if (!m_pStates[i]) continue;
    for (Glushkov_State* e = m_pStates[i]->pEdges; e; e = e->pNext) {
      if (e->nState >= 0 && e->nState < m_nStates) preds[fill[e->nState]++] = i;
    }
  }
  std::vector<unsigned char> reaches(m_nStates, 0);
  std::vector<int> queue;
  for (int i = 0; i < m_nStates; ++i) {
    bool bGoal = goal == -1 ? m_pStates[i] && m_pStates[i]->bFinal : i == goal;
    if (bGoal || m_pPathLen[i] >= 0) {
      reaches[i] = 1;
      queue.push_back(i);
    }
  }
  for (std::size_t h = 0; h < queue.size(); ++h) {
    int t = queue[h];
    for (int j = nPredCount[t]; j < nPredCount[t + 1]; ++j) {
      if (!reaches[preds[j]]) {
        reaches[preds[j]] = 1;
        queue.push_back(preds[j]);
      }
    }
  }
  std::vector<int> stamp(m_nStates, 0);
  std::vector<int> work(m_nStates);
  m_pReachesGoal = reaches.data();
  m_pVisitStamp = stamp.data();
  m_nVisitStamp = 0;
  m_pWalkQueue = work.data();
  int nResult = PathSearch(s, goal, false);
  m_pReachesGoal = nullptr;
  m_pVisitStamp = nullptr;
  m_pWalkQueue = nullptr;
  return nResult;
}

bool Glushkov_Automaton::IsGoal(int t, int goal) {
  Glushkov_State* state = m_pStates[t];
  return state && (t == goal || (goal == -1 && state->bFinal));
}

bool Glushkov_Automaton::SearchWouldSucceed(int t, int goal) {
  if (!m_pStates[t] || !m_pReachesGoal[t]) return false;
  if (IsGoal(t, goal)) return true;
  // A walk from t over the states off the search path, entering none with an empty slot.
  int nStamp = ++m_nVisitStamp;
  int nHead = 0;
  int nTail = 0;
  m_pVisitStamp[t] = nStamp;
  m_pWalkQueue[nTail++] = t;
  std::size_t nWalked = 0;
  bool bFound = false;
  while (nHead < nTail && !bFound) {
    Glushkov_State* state = m_pStates[m_pWalkQueue[nHead++]];
    for (Glushkov_State* e = state->pEdges; e; e = e->pNext) {
      nWalked += 1;
      int w = e->nState;
      if (w < 0 || w >= m_nStates || m_pPathLen[w] == -2 || m_pVisitStamp[w] == nStamp) continue;
      if (m_pPathLen[w] >= 0 || (m_pStates[w] && m_pReachesGoal[w] && IsGoal(w, goal))) {
        bFound = true;
        break;
      }
      if (!m_pStates[w] || !m_pReachesGoal[w]) continue;
      m_pVisitStamp[w] = nStamp;
      m_pWalkQueue[nTail++] = w;
    }
  }
  return SpendSearch(nWalked) && bFound;
}

int Glushkov_Automaton::PathSearch(int s, int goal, bool bWillSucceed) {
  if (m_bSearchStopped) return -1;  // past the budget: the word is dropped, the memo no matter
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
  int best = -1;
  for (Glushkov_State* e = state->pEdges; e; e = e->pNext) {
    if (!SpendSearch(1)) break;
    int t = e->nState;
    if (t < 0 || t >= m_nStates || m_pPathLen[t] == -2) continue;
    int r = -1;
    if (m_pPathLen[t] != -1) {
      r = m_pPathLen[t];
    } else if (!m_pStates[t]) {
      r = PathSearch(t, goal, false);  // an empty slot: -1 at once
    } else {
      // When s is sure to succeed and no later edge can, this edge must; else ask.
      bool bLater = false;
      std::size_t nScanned = 0;
      for (Glushkov_State* f = e->pNext; f && !bLater; f = f->pNext) {
        int u = f->nState;
        bLater = u >= 0 && u < m_nStates && m_pPathLen[u] != -2 &&
                 (m_pPathLen[u] >= 0 || (m_pStates[u] && m_pReachesGoal[u]));
        nScanned += 1;
      }
      if (!SpendSearch(nScanned)) break;
      if ((bWillSucceed && !bLater) || SearchWouldSucceed(t, goal)) r = PathSearch(t, goal, true);
    }
    if (r >= 0 && (best == -1 || r < best)) best = r;
    if (best >= 0) break;
  }
  if (state->pEdges && best >= 0) {
    m_pPathLen[s] = best + 1;
    return best + 1;
  }
  m_pPathLen[s] = -1;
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
  m_nSearchUsed = 0;
  m_bSearchStopped = 0;
  if (!m_pStates || !HasEdgeTo(p, q)) return nullptr;
  m_pPathLen = static_cast<int*>(CheckedMalloc(sizeof(int) * m_nStates));
  for (int i = 0; i < m_nStates; ++i) m_pPathLen[i] = -1;
  int l1 = PathLength(0, p);
  char* w1 = m_bSearchStopped ? nullptr : PathWord(0, l1);
  for (int i = 0; i < m_nStates; ++i) m_pPathLen[i] = -1;
  int l2 = PathLength(q, -1);
  char* w2 = m_bSearchStopped ? nullptr : PathWord(q, l2);
  if (m_bSearchStopped) {
    std::free(w1);
    std::free(w2);
    std::free(m_pPathLen);
    m_pPathLen = nullptr;
    return nullptr;
  }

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
