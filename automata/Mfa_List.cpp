// Mfa_List.cpp: the steps every minimiser takes around its refinement: which DFA nodes can reach a
// final node, the MFA list made from a partition of the nodes, the removal of dead and
// unreachable states, freeing and printing a list, and the block-0 majority count over the
// per-state inverse form. Minimize_DFA, Minimize_DFA_V1 and Partition_DFA all call them, so the
// three give the same list from the same partition.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "automata/Minimize_DFA.h"
#include "checker/RegExp_Checker.h"

void MarkLiveNodes(DFA_Node* nodes, int n, unsigned char* live) {
  if (n <= 0) return;
  std::memset(live, 0, static_cast<std::size_t>(n));
  // The predecessors of every node in one array (counting sort by target), then a breadth-first
  // walk backwards from the final nodes.
  std::size_t nEdges = CountDFAEdges(nodes);
  int* start = static_cast<int*>(CheckedCalloc(static_cast<std::size_t>(n) + 1, sizeof(int)));
  int* preds = static_cast<int*>(CheckedMalloc(sizeof(int) * (nEdges + 1)));
  int* queue = static_cast<int*>(CheckedMalloc(sizeof(int) * static_cast<std::size_t>(n)));
  auto valid = [n](int id) { return id >= 0 && id < n; };
  for (DFA_Node* x = nodes; x; x = x->pNext) {
    for (DFA_Edge* e = x->pEdges; e; e = e->pNext) {
      if (valid(x->nId) && valid(e->nId)) start[e->nId + 1] += 1;
    }
  }
  for (int i = 0; i < n; ++i) start[i + 1] += start[i];
  int* fill = queue;  // the next free slot of each node's predecessors, until the walk
  std::memcpy(fill, start, sizeof(int) * static_cast<std::size_t>(n));
  for (DFA_Node* x = nodes; x; x = x->pNext) {
    for (DFA_Edge* e = x->pEdges; e; e = e->pNext) {
      if (valid(x->nId) && valid(e->nId)) preds[fill[e->nId]++] = x->nId;
    }
  }
  int nQueue = 0;
  for (DFA_Node* x = nodes; x; x = x->pNext) {
    if (x->bFinal && valid(x->nId) && !live[x->nId]) {
      live[x->nId] = 1;
      queue[nQueue++] = x->nId;
    }
  }
  for (int h = 0; h < nQueue; ++h) {
    int m = queue[h];
    for (int j = start[m]; j < start[m + 1]; ++j) {
      if (!live[preds[j]]) {
        live[preds[j]] = 1;
        queue[nQueue++] = preds[j];
      }
    }
  }
  std::free(start);
  std::free(preds);
  std::free(queue);
}

int RenumberBlocksAlongIds(int* blockOf, int n, int nHighBlock) {
  std::vector<int> map(static_cast<std::size_t>(nHighBlock) + 1, -1);
  int nNext = 0;
  for (int s = 0; s < n; ++s) {
    int b = blockOf[s];
    if (map[b] == -1) map[b] = nNext++;
  }
  for (int s = 0; s < n; ++s) blockOf[s] = map[blockOf[s]];
  return nNext;
}

int CountInBlock(const int* blockOf, int n, int b) {
  int nCount = 0;
  for (int s = 0; blockOf && s < n; ++s) {
    if (blockOf[s] == b) nCount += 1;
  }
  return nCount;
}

void PrintPartition(const int* blockOf, int n) {
  std::printf("the final partiton is:\n");
  for (int s = 0; blockOf && s < n; ++s) std::printf("%d - %d \n", s, blockOf[s]);
}

Pred_Item* CopyPredList(const Pred_Item* list) {
  Pred_Item* head = nullptr;
  Pred_Item** link = &head;
  for (; list; list = list->pNext) {
    Pred_Item* item = static_cast<Pred_Item*>(CheckedCalloc(1, sizeof(Pred_Item)));
    item->nState = list->nState;
    *link = item;
    link = &item->pNext;
  }
  return head;
}

void FreePredList(Pred_Item* list) {
  while (list) {
    Pred_Item* next = list->pNext;
    std::free(list);
    list = next;
  }
}

MFA_State* BuildMfaFromBlocks(DFA_Node* nodes, int n, const int* blockOf, int nBlocks,
                              const unsigned char* live) {
  std::vector<MFA_State*> stateOf(nBlocks > 0 ? nBlocks : 1, nullptr);
  std::vector<MFA_Edge*> lastEdge(nBlocks > 0 ? nBlocks : 1, nullptr);
  MFA_State* list = nullptr;
  MFA_State* tail = nullptr;
  for (DFA_Node* x = nodes; x; x = x->pNext) {
    int b = blockOf[x->nId];
    MFA_State* state = stateOf[b];
    bool bFirstOfBlock = state == nullptr;
    if (bFirstOfBlock) {
      state = static_cast<MFA_State*>(CheckedCalloc(1, sizeof(MFA_State)));
      state->nId = b;
      stateOf[b] = state;
      if (tail) {
        tail->pNext = state;
      } else {
        list = state;
      }
      tail = state;
    }
    if (x->bFinal) state->bFinal = 1;
    // All nodes of a block agree on the target block of every symbol, so the block's first node
    // gives all its edges; the others would only repeat them.
    if (!bFirstOfBlock) continue;
    for (DFA_Edge* e = x->pEdges; e; e = e->pNext) {
      if (e->nId < 0 || e->nId >= n || !live[e->nId]) continue;
      int target = blockOf[e->nId];
      MFA_Edge*& last = lastEdge[b];
      if (last && e->nIndex > last->nKey) {
        // Keys ascending, as the subset automaton gives them: append.
        MFA_Edge* edge = static_cast<MFA_Edge*>(CheckedCalloc(1, sizeof(MFA_Edge)));
        edge->cSymbol = e->cSymbol;
        edge->nKey = e->nIndex;
        edge->nTarget = target;
        last->pNext = edge;
        last = edge;
        continue;
      }
      bool bPresent = false;
      for (MFA_Edge* old = state->pEdges; old && !bPresent; old = old->pNext) {
        bPresent = old->cSymbol == e->cSymbol && old->nTarget == target;
      }
      if (bPresent) continue;
      MFA_Edge* edge = static_cast<MFA_Edge*>(CheckedCalloc(1, sizeof(MFA_Edge)));
      edge->cSymbol = e->cSymbol;
      edge->nKey = e->nIndex;
      edge->nTarget = target;
      if (!state->pEdges || edge->nKey <= state->pEdges->nKey) {
        edge->pNext = state->pEdges;
        state->pEdges = edge;
      } else {
        MFA_Edge* after = state->pEdges;
        while (after->pNext && after->pNext->nKey < edge->nKey) after = after->pNext;
        edge->pNext = after->pNext;
        after->pNext = edge;
      }
      if (!edge->pNext) last = edge;
    }
  }
  return list;
}

void FreeMfaState(MFA_State* state) {
  MFA_Edge* edge = state->pEdges;
  while (edge) {
    MFA_Edge* next = edge->pNext;
    std::free(edge);
    edge = next;
  }
  std::free(state);
}

void FreeMfaList(MFA_State* list) {
  while (list) {
    MFA_State* next = list->pNext;
    FreeMfaState(list);
    list = next;
  }
}

void RemoveMfaEdgesTo(MFA_State* list, int nId) {
  for (MFA_State* s = list; s; s = s->pNext) {
    MFA_Edge** link = &s->pEdges;
    while (*link) {
      if ((*link)->nTarget == nId) {
        MFA_Edge* gone = *link;
        *link = gone->pNext;
        std::free(gone);
      } else {
        link = &(*link)->pNext;
      }
    }
  }
}

namespace {

// Unlinks and frees every state whose flag in `remove` is set, and every edge into such a state.
void RemoveFlagged(MFA_State** pList, const std::vector<unsigned char>& remove) {
  MFA_State** link = pList;
  while (*link) {
    MFA_State* s = *link;
    if (remove[s->nId]) {
      *link = s->pNext;
      FreeMfaState(s);
      continue;
    }
    MFA_Edge** edgeLink = &s->pEdges;
    while (*edgeLink) {
      if (remove[(*edgeLink)->nTarget]) {
        MFA_Edge* gone = *edgeLink;
        *edgeLink = gone->pNext;
        std::free(gone);
      } else {
        edgeLink = &(*edgeLink)->pNext;
      }
    }
    link = &s->pNext;
  }
}

}  // namespace

void RemoveDeadMfaStates(MFA_State** pList, int nIds) {
  // One pass in list order; the edges into states found dead earlier in the pass count as gone.
  std::vector<unsigned char> dead(nIds > 0 ? nIds : 1, 0);
  bool bAny = false;
  for (MFA_State* s = *pList; s; s = s->pNext) {
    if (s->bFinal) continue;
    bool bDead = true;
    for (MFA_Edge* e = s->pEdges; e && bDead; e = e->pNext) {
      bDead = e->nTarget == s->nId || dead[e->nTarget];
    }
    if (bDead) {
      dead[s->nId] = 1;
      bAny = true;
    }
  }
  if (bAny) RemoveFlagged(pList, dead);
}

void RemoveUnreachableMfaStates(MFA_State** pList, int nIds, unsigned char* reach,
                                unsigned char* reachPrev) {
  // The ids reachable from id 0 (only id 0 itself when the initial state is gone), found by one
  // breadth-first pass into reachPrev; reach ends equal to it, as when the two arrays agree.
  std::vector<MFA_State*> byId(nIds > 0 ? nIds : 1, nullptr);
  for (MFA_State* s = *pList; s; s = s->pNext) byId[s->nId] = s;
  std::vector<int> queue;
  queue.push_back(0);
  reachPrev[0] = 1;
  for (std::size_t h = 0; h < queue.size(); ++h) {
    MFA_State* s = byId[queue[h]];
    if (!s) continue;
    for (MFA_Edge* e = s->pEdges; e; e = e->pNext) {
      if (!reachPrev[e->nTarget]) {
        reachPrev[e->nTarget] = 1;
        queue.push_back(e->nTarget);
      }
    }
  }
  if (nIds > 0) std::memcpy(reach, reachPrev, static_cast<std::size_t>(nIds));
  std::vector<unsigned char> remove(nIds > 0 ? nIds : 1, 0);
  bool bAny = false;
  for (MFA_State* s = *pList; s; s = s->pNext) {
    if (!reachPrev[s->nId]) {
      remove[s->nId] = 1;
      bAny = true;
    }
  }
  if (bAny) RemoveFlagged(pList, remove);
}

void TrimMfaList(MFA_State** pList, int nIds, unsigned char** pReach, unsigned char** pReachPrev) {
  RemoveDeadMfaStates(pList, nIds);
  *pReach = static_cast<unsigned char*>(CheckedCalloc(nIds + 1, 1));
  *pReachPrev = static_cast<unsigned char*>(CheckedCalloc(nIds + 1, 1));
  (*pReachPrev)[0] = 1;
  RemoveUnreachableMfaStates(pList, nIds, *pReach, *pReachPrev);
  FreeAndClear(*pReach);
  FreeAndClear(*pReachPrev);
}

void PrintMfaList(const MFA_State* list) {
  std::printf(
      "\n========================The MFA "
      "is==========================================================\n");
  for (const MFA_State* s = list; s; s = s->pNext) {
    std::printf("Node:%d(%d)\n", s->nId, s->bFinal);
    if (s->pEdges) std::printf("edge:\n");
    for (const MFA_Edge* e = s->pEdges; e; e = e->pNext) {
      std::printf("%d->%d(%c)\n", s->nId, e->nTarget, e->cSymbol);
    }
  }
  for (int i = 0; i < 87; ++i) std::putchar('*');
  std::printf("\n");
}

void CountBlockZeroMajority(Inverse_Of_State** lists, int n, const int* blockOf,
                            const char* alphabet, int k, int* out) {
  for (int a = 0; a < k; ++a) {
    long nZero = 0;
    long nOther = 0;
    for (int s = 0; s < n; ++s) {
      Inverse_Of_State* record = lists[s];
      if (!record) continue;
      for (Inverse_On_Symbol* on = record->pSymbols; on; on = on->pNext) {
        if (on->cSymbol != alphabet[a]) continue;
        for (Pred_Item* p = on->pPreds; p; p = p->pNext) {
          if (blockOf[record->nState] == 0) {
            nZero += 1;
          } else {
            nOther += 1;
          }
        }
      }
    }
    out[a] = nZero > nOther ? 1 : 0;
  }
}
