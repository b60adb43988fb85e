// Language_Equivalence.cpp: whether two minimal automata accept the same language.
//
// Two minimal automata accept the same language exactly when they are isomorphic: the same number
// of states and a one-to-one correspondence that maps initial state to initial state, keeps
// finality and maps every edge to an edge with the same symbol. The test builds the
// correspondence from this automaton's ids to the other's in a first pass driven by the other
// automaton's edges, then checks it in a second pass driven by this automaton's edges. Edges are
// matched by symbol, not by alphabet index, so the two alphabets may list their symbols in
// different orders.
//
// Each pass visits the pairs in order of the smallest id of this automaton with a pending
// correspondence; a heap of candidate ids gives that order without rescanning the table.
#include <functional>
#include <queue>
#include <vector>

#include "automata/Minimize_DFA.h"

namespace {

// The first edge of each symbol of one state, found in one step per symbol.
class Edge_By_Symbol {
 public:
  void Load(const MFA_State* state) {
    m_nStamp += 1;
    for (const MFA_Edge* e = state->pEdges; e; e = e->pNext) {
      unsigned char c = static_cast<unsigned char>(e->cSymbol);
      if (m_nStampOf[c] == m_nStamp) continue;
      m_nStampOf[c] = m_nStamp;
      m_pEdge[c] = e;
    }
  }
  const MFA_Edge* Find(char c) const {
    unsigned char u = static_cast<unsigned char>(c);
    return m_nStampOf[u] == m_nStamp ? m_pEdge[u] : nullptr;
  }

 private:
  int m_nStamp = 0;
  int m_nStampOf[256] = {0};
  const MFA_Edge* m_pEdge[256] = {nullptr};
};

}  // namespace

bool Minimize_DFA::IsEquivalent(MFA_State* other) {
  return MfaListsCorrespond(m_pMFA, m_nBlocks, other, false);
}

namespace {

// The correspondence from one automaton's ids (this one, ids below n) to the other's (ids below
// nOtherRoom), with both lists indexed by id; corr[i] is -1 until id i has a partner. The two
// passes below fill it and then check it.
struct Correspondence {
  const int n;
  const int nOtherRoom;
  std::vector<MFA_State*> thisById;
  std::vector<MFA_State*> otherById;
  std::vector<int> corr;
  Edge_By_Symbol edgesOf;

  bool InRange(int id) const { return id >= 0 && id < n; }
  bool InOtherRange(int id) const { return id >= 0 && id < nOtherRoom; }

  // First pass, driven by the other automaton's edges: from the initial pair, every edge of the
  // other state must have an edge with the same symbol in this one, and the two targets become
  // partners; a target that already has a different partner refutes the correspondence. With
  // bLoopsMeetLoops a loop of the other must meet a loop here. Pairs are visited in order of the
  // smallest id of this automaton whose partner is not yet visited (a heap of candidates). False
  // as soon as the pair differs in finality, in having edges at all, or in an edge.
  bool Build(MFA_State* mine, MFA_State* other, bool bLoopsMeetLoops) {
    corr[0] = 0;
    std::vector<unsigned char> visitedOther(nOtherRoom, 0);
    std::priority_queue<int, std::vector<int>, std::greater<int>> pending;
    pending.push(0);
    MFA_State* o = other;
    MFA_State* t = mine;
    while (true) {
      if (o->bFinal != t->bFinal) return false;
      if ((o->pEdges != nullptr) != (t->pEdges != nullptr)) return false;
      edgesOf.Load(t);
      for (MFA_Edge* eo = o->pEdges; eo; eo = eo->pNext) {
        const MFA_Edge* et = edgesOf.Find(eo->cSymbol);
        if (!et || !InRange(et->nTarget) || !InOtherRange(eo->nTarget)) return false;
        if (bLoopsMeetLoops && eo->nTarget == o->nId && et->nTarget != t->nId) return false;
        int& entry = corr[et->nTarget];
        if (entry == -1) {
          entry = eo->nTarget;
          pending.push(et->nTarget);
        } else if (entry != eo->nTarget) {
          return false;
        }
      }
      visitedOther[o->nId] = 1;
      // The smallest id whose corresponding state is not yet visited.
      int next = -1;
      while (!pending.empty()) {
        int i = pending.top();
        pending.pop();
        if (!visitedOther[corr[i]]) {
          next = i;
          break;
        }
      }
      if (next < 0) return true;
      o = otherById[corr[next]];
      t = thisById[next];
      if (!o || !t) return false;
    }
  }

  // Second pass, driven by this automaton's edges: every state reached must have a partner of
  // the same finality, and every edge here an edge with the same symbol there whose target is
  // the partner of this edge's target. The first pass read only the other's edges; this one
  // catches an edge the other lacks. True when every reached pair agrees.
  bool Check(MFA_State* mine, MFA_State* other) {
    std::vector<unsigned char> visited(n, 0);
    MFA_State* o = other;
    MFA_State* t = mine;
    int nScan = 0;
    while (true) {
      if (!InRange(t->nId) || corr[t->nId] == -1) return false;
      if (o->bFinal != t->bFinal) return false;
      if ((o->pEdges != nullptr) != (t->pEdges != nullptr)) return false;
      edgesOf.Load(o);
      for (MFA_Edge* et = t->pEdges; et; et = et->pNext) {
        const MFA_Edge* eo = edgesOf.Find(et->cSymbol);
        if (!eo || !InRange(et->nTarget)) return false;
        if (eo->nTarget != corr[et->nTarget]) return false;
      }
      visited[t->nId] = 1;
      // Every id visited here is the smallest one left, so one ascending scan finds the next.
      while (nScan < n && (corr[nScan] == -1 || visited[nScan])) nScan += 1;
      if (nScan >= n) return true;
      o = otherById[corr[nScan]];
      t = thisById[nScan];
      if (!o || !t) return false;
    }
  }
};

}  // namespace

bool MfaListsCorrespond(MFA_State* mine, int nIds, MFA_State* other, bool bLoopsMeetLoops) {
  const int n = nIds;
  // The other automaton's ids are bounded by its own block count, which may exceed this one's
  // when it kept a gap where this one did not (b#+a against a): index them by their own range.
  int nOtherRoom = 1;
  int nOther = 0;
  for (MFA_State* o = other; o; o = o->pNext) {
    if (o->nId < 0) return false;
    if (o->nId + 1 > nOtherRoom) nOtherRoom = o->nId + 1;
    nOther += 1;
  }
  Correspondence c{n, nOtherRoom, {}, std::vector<MFA_State*>(nOtherRoom, nullptr), {}, {}};
  for (MFA_State* o = other; o; o = o->pNext) c.otherById[o->nId] = o;
  int nThis = 0;
  for (MFA_State* t = mine; t; t = t->pNext) nThis += 1;
  if (nThis != nOther) return false;
  if (nThis == 0) return true;

  c.thisById.assign(n, nullptr);
  for (MFA_State* t = mine; t; t = t->pNext) {
    if (t->nId < 0 || t->nId >= n) return false;
    c.thisById[t->nId] = t;
  }
  c.corr.assign(n, -1);
  return c.Build(mine, other, bLoopsMeetLoops) && c.Check(mine, other);
}
