// Subset_DFA.cpp: the subset construction over a Glushkov automaton.
//
// The nodes are made breadth-first in one list. For the node at hand, one pass over the edges of
// its members' Glushkov states sorts every target into the bucket of its symbol (every edge into
// a state carries that state's symbol, so a target lands in one bucket only); each bucket, sorted,
// is the member set reached on that symbol, exactly the set that moving on the symbol and taking
// the closure gives. The buckets are taken in ascending alphabet index, as the construction
// demands, and a set already made is found through a hash index of sorted state numbers instead
// of a walk over all nodes. Only a set not yet made becomes a list of member records.
//
// Cost: proportional to the edges of the members of every node, plus sorting each reached set.
// The number of nodes itself may be exponential in the number of positions; every record is
// charged against m_nMemoryBudget, every node counted against m_nStateBudget and every member
// edge read against m_nReadBudget, and the build stops cleanly when one of them runs out.
#include "automata/Subset_DFA.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "checker/RegExp_Checker.h"

namespace {

// Rough cost of one entry of the hash index, charged with every node.
constexpr std::size_t kIndexEntryBytes = 64;
// Rough cost of one heap record beyond its size.
constexpr std::size_t kHeapOverhead = 16;

std::uint64_t HashStates(const std::vector<int>& states) {
  std::uint64_t h = 1469598103934665603ull;
  for (int s : states) {
    h ^= static_cast<std::uint64_t>(static_cast<std::uint32_t>(s));
    h *= 1099511628211ull;
    h ^= h >> 29;
  }
  return h ^ states.size();
}

bool SameStates(const NFA_State_Ref* set, const std::vector<int>& states) {
  std::size_t i = 0;
  for (; set; set = set->pNext, ++i) {
    if (i >= states.size() || set->nState != states[i]) return false;
  }
  return i == states.size();
}

// The nodes made so far by their sorted member sets: open addressing with linear probing over a
// table kept at most half full, so that a lookup reads one or two adjacent slots and adding a
// node allocates nothing but an occasional larger table.
class Node_Index {
 public:
  Node_Index() : m_slots(1024), m_nCount(0) {}

  // The node with exactly these member states, or null.
  DFA_Node* Find(const std::vector<int>& states, std::uint64_t hash) const {
    std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hash & mask; m_slots[i].node; i = (i + 1) & mask) {
      if (m_slots[i].hash == hash && SameStates(m_slots[i].node->pMembers, states))
        return m_slots[i].node;
    }
    return nullptr;
  }

  void Add(DFA_Node* node, std::uint64_t hash) {
    if (2 * (m_nCount + 1) > m_slots.size()) Grow();
    Place(node, hash);
    m_nCount += 1;
  }

 private:
  struct Slot {
    std::uint64_t hash = 0;
    DFA_Node* node = nullptr;
  };

  void Place(DFA_Node* node, std::uint64_t hash) {
    std::size_t mask = m_slots.size() - 1;
    std::size_t i = hash & mask;
    while (m_slots[i].node) i = (i + 1) & mask;
    m_slots[i].hash = hash;
    m_slots[i].node = node;
  }

  void Grow() {
    std::vector<Slot> old(2 * m_slots.size());
    old.swap(m_slots);
    for (const Slot& slot : old) {
      if (slot.node) Place(slot.node, slot.hash);
    }
  }

  std::vector<Slot> m_slots;  // a power of two in size
  std::size_t m_nCount;
};

NFA_State_Ref* NewRef() {
  return static_cast<NFA_State_Ref*>(CheckedCalloc(1, sizeof(NFA_State_Ref)));
}

}  // namespace

Subset_DFA::Subset_DFA()
    : m_pNodes(nullptr),
      m_pGlushkov(nullptr),
      m_nNodes(0),
      m_pAlphabet(nullptr),
      m_nAlphabet(0),
      m_nMemoryBudget(kDefaultDFAMemoryBudget),
      m_nStateBudget(kDefaultDFAStateBudget),
      m_nReadBudget(kDefaultDFAReadBudget),
      m_bTooLarge(0),
      m_nMemoryUsed(0) {}

Subset_DFA::~Subset_DFA() { ClearDFA(); }

void* Subset_DFA::ChargedAlloc(std::size_t nBytes) {
  m_nMemoryUsed += nBytes + kHeapOverhead;
  if (m_nMemoryUsed > m_nMemoryBudget) return nullptr;
  return std::calloc(1, nBytes);
}

DFA_Node* Subset_DFA::BuildDFA(Glushkov_Automaton* glushkov) {
  m_pGlushkov = glushkov;
  m_nNodes = 0;
  m_pNodes = nullptr;
  m_bTooLarge = 0;
  m_nMemoryUsed = 0;
  m_pAlphabet = glushkov->m_pAlphabet;
  m_nAlphabet = glushkov->m_nAlphabet;

  const int nStates = glushkov->m_nStates;
  Glushkov_State** states = glushkov->m_pStates;
  const int k = m_nAlphabet;
  if (!states || nStates <= 0 || !states[0]) return nullptr;  // nothing built: no automaton

  // Alphabet index of each symbol; whether any edge is an empty-word edge (none in a Glushkov
  // automaton built from a checker, whose edges carry position symbols).
  int indexOf[256];
  for (int c = 0; c < 256; ++c) indexOf[c] = -1;
  for (int i = k - 1; i >= 0; --i) indexOf[static_cast<unsigned char>(m_pAlphabet[i])] = i;
  bool bHasEmptyWordEdges = false;
  for (int s = 0; s < nStates && !bHasEmptyWordEdges; ++s) {
    if (!states[s]) continue;
    for (Glushkov_State* e = states[s]->pEdges; e; e = e->pNext) {
      if (e->cSymbol == '~') {
        bHasEmptyWordEdges = true;
        break;
      }
    }
  }

  Node_Index index;
  std::vector<std::vector<int>> buckets(k > 0 ? k : 1);
  std::vector<Glushkov_State*> firstEdgeTo(nStates > 0 ? nStates : 1, nullptr);
  std::vector<int> stamp(nStates > 0 ? nStates : 1, 0);
  std::vector<int> closureStamp;
  int nClosureStamp = 0;
  if (bHasEmptyWordEdges) closureStamp.assign(nStates, 0);
  bool bFailed = false;
  std::size_t nRead = 0;  // member edges read, against m_nReadBudget
  DFA_Node* tail = nullptr;

  // A new node with the given sorted member states at the end of the list; null on failure.
  auto makeNode = [&](const std::vector<int>& members, const Glushkov_State* const* sources,
                      std::uint64_t hash) -> DFA_Node* {
    if (m_nNodes >= m_nStateBudget) return nullptr;
    DFA_Node* node = static_cast<DFA_Node*>(ChargedAlloc(sizeof(DFA_Node)));
    if (!node) return nullptr;
    node->nId = m_nNodes++;
    if (tail) {
      tail->pNext = node;
    } else {
      m_pNodes = node;
    }
    tail = node;
    NFA_State_Ref* last = nullptr;
    for (std::size_t i = 0; i < members.size(); ++i) {
      NFA_State_Ref* ref = static_cast<NFA_State_Ref*>(ChargedAlloc(sizeof(NFA_State_Ref)));
      if (!ref) return nullptr;
      const Glushkov_State* src = sources[i];
      ref->cSymbol = src->cSymbol;
      ref->nNodeNum = src->nNodeNum;
      ref->nState = members[i];
      ref->bFinal = src == states[members[i]] ? src->bFinal : 0;  // edge copies carry final 0
      if (last) {
        last->pNext = ref;
      } else {
        node->pMembers = ref;
      }
      last = ref;
    }
    m_nMemoryUsed += kIndexEntryBytes;
    if (m_nMemoryUsed > m_nMemoryBudget) return nullptr;
    index.Add(node, hash);
    return node;
  };

  // Node 0: {state 0}.
  {
    std::vector<int> start(1, 0);
    const Glushkov_State* source = states[0];
    if (!makeNode(start, &source, HashStates(start))) bFailed = true;
  }

  std::vector<const Glushkov_State*> sources;
  for (DFA_Node* cur = m_pNodes; cur && !bFailed; cur = cur->pNext) {
    cur->bFinal = SetHasFinal(cur->pMembers) ? 1 : 0;
    if (cur->bProcessed) continue;
    cur->bProcessed = 1;
    // Every target of the members' edges, once, into the bucket of its symbol.
    int nStamp = cur->nId + 1;
    for (NFA_State_Ref* m = cur->pMembers; m; m = m->pNext) {
      Glushkov_State* state = states[m->nState];
      if (!state) continue;
      nRead += static_cast<std::size_t>(state->nEdges);
      if (nRead > m_nReadBudget) {
        bFailed = true;
        break;
      }
      for (Glushkov_State* e = state->pEdges; e; e = e->pNext) {
        int t = e->nState;
        if (t < 0 || t >= nStates || stamp[t] == nStamp) continue;
        int idx = indexOf[static_cast<unsigned char>(e->cSymbol)];
        if (idx < 0) continue;
        stamp[t] = nStamp;
        firstEdgeTo[t] = e;
        buckets[idx].push_back(t);
      }
    }
    if (bFailed) break;
    DFA_Node* lastEdge = nullptr;
    for (int i = 0; i < k && !bFailed; ++i) {
      std::vector<int>& set = buckets[i];
      if (set.empty()) continue;
      if (bHasEmptyWordEdges) {
        // Closure under empty-word edges; an added state keeps the first edge that reached it.
        nClosureStamp += 1;
        for (int t : set) closureStamp[t] = nClosureStamp;
        for (std::size_t w = 0; w < set.size(); ++w) {
          Glushkov_State* state = states[set[w]];
          if (!state) continue;
          for (Glushkov_State* e = state->pEdges; e; e = e->pNext) {
            int t = e->nState;
            if (e->cSymbol != '~' || t < 0 || t >= nStates || closureStamp[t] == nClosureStamp) {
              continue;
            }
            closureStamp[t] = nClosureStamp;
            firstEdgeTo[t] = e;
            set.push_back(t);
          }
        }
      }
      std::sort(set.begin(), set.end());
      std::uint64_t hash = HashStates(set);
      DFA_Node* target = index.Find(set, hash);
      if (!target) {
        sources.resize(set.size());
        for (std::size_t j = 0; j < set.size(); ++j) sources[j] = firstEdgeTo[set[j]];
        target = makeNode(set, sources.data(), hash);
        if (!target) {
          bFailed = true;
          break;
        }
      }
      DFA_Edge* edge = static_cast<DFA_Edge*>(ChargedAlloc(sizeof(DFA_Edge)));
      if (!edge) {
        bFailed = true;
        break;
      }
      edge->nIndex = i;
      edge->cSymbol = m_pAlphabet[i];
      edge->nId = target->nId;
      if (lastEdge) {
        lastEdge->pNext = edge;
      } else {
        cur->pEdges = edge;
      }
      lastEdge = edge;
      set.clear();
    }
    for (auto& set : buckets) set.clear();
  }

  if (bFailed) {
    int nMade = m_nNodes;
    ClearDFA();
    m_nNodes = 0;
    m_bTooLarge = 1;
    std::printf("warning:the automaton is too large (%d states made) !\n", nMade);
    return nullptr;
  }
  return m_pNodes;
}

void Subset_DFA::ClearDFA() {
  DFA_Node* node = m_pNodes;
  while (node) {
    DFA_Node* next = node->pNext;
    FreeStateSet(node->pMembers);
    DFA_Edge* edge = node->pEdges;
    while (edge) {
      DFA_Edge* nextEdge = edge->pNext;
      std::free(edge);
      edge = nextEdge;
    }
    std::free(node);
    node = next;
  }
  m_pNodes = nullptr;
}

// ---- Sorted member sets ----

bool Subset_DFA::SameStateSet(NFA_State_Ref* a, NFA_State_Ref* b) {
  while (a && b) {
    if (a->nState != b->nState) return false;
    a = a->pNext;
    b = b->pNext;
  }
  return !a && !b;
}

void Subset_DFA::CopyStateRef(NFA_State_Ref* dst, NFA_State_Ref* src) {
  dst->cSymbol = src->cSymbol;
  dst->nNodeNum = src->nNodeNum;
  dst->nState = src->nState;
  dst->bFinal = src->bFinal;
  dst->nEdges = 0;
  dst->pEdges = nullptr;
  dst->pNext = nullptr;
}

NFA_State_Ref* Subset_DFA::InsertStateSorted(NFA_State_Ref* head, NFA_State_Ref* rec) {
  NFA_State_Ref* prev = nullptr;
  NFA_State_Ref* cur = head;
  while (cur && cur->nState < rec->nState) {
    prev = cur;
    cur = cur->pNext;
  }
  if (cur && cur->nState == rec->nState) return head;
  NFA_State_Ref* copy = NewRef();
  CopyStateRef(copy, rec);
  copy->pNext = cur;
  if (!prev) return copy;
  prev->pNext = copy;
  return head;
}

bool Subset_DFA::StateSetHas(NFA_State_Ref* set, NFA_State_Ref* rec) {
  for (; set; set = set->pNext) {
    if (set->nState == rec->nState) return true;
  }
  return false;
}

NFA_State_Ref* Subset_DFA::CopyStateSet(NFA_State_Ref* list) {
  NFA_State_Ref* head = nullptr;
  for (; list; list = list->pNext) head = InsertStateSorted(head, list);
  return head;
}

NFA_State_Ref* Subset_DFA::StateMoveOnLetter(NFA_State_Ref* member, char c) {
  NFA_State_Ref* head = nullptr;
  Glushkov_Automaton* g = m_pGlushkov;
  if (!member || !g || !g->m_pStates || member->nState < 0 || member->nState >= g->m_nStates) {
    return nullptr;
  }
  Glushkov_State* state = g->m_pStates[member->nState];
  if (!state) return nullptr;
  for (Glushkov_State* e = state->pEdges; e; e = e->pNext) {
    if (e->cSymbol == c) head = InsertStateSorted(head, e);
  }
  return head;
}

NFA_State_Ref* Subset_DFA::MoveOnLetter(NFA_State_Ref* set, char c) {
  NFA_State_Ref* head = nullptr;
  Glushkov_Automaton* g = m_pGlushkov;
  if (!g || !g->m_pStates) return nullptr;
  for (; set; set = set->pNext) {
    if (set->nState < 0 || set->nState >= g->m_nStates) continue;
    Glushkov_State* state = g->m_pStates[set->nState];
    if (!state) continue;
    for (Glushkov_State* e = state->pEdges; e; e = e->pNext) {
      if (e->cSymbol != c) continue;
      NFA_State_Ref copy;
      CopyStateRef(&copy, e);
      copy.bFinal = 0;
      head = InsertStateSorted(head, &copy);
    }
  }
  return head;
}

NFA_State_Ref* Subset_DFA::EpsilonClosure(NFA_State_Ref* set) {
  NFA_State_Ref* result = CopyStateSet(set);
  Glushkov_Automaton* g = m_pGlushkov;
  if (!g || !g->m_pStates) return result;
  std::vector<int> work;
  for (NFA_State_Ref* m = result; m; m = m->pNext) work.push_back(m->nState);
  while (!work.empty()) {
    int s = work.back();
    work.pop_back();
    if (s < 0 || s >= g->m_nStates || !g->m_pStates[s]) continue;
    for (Glushkov_State* e = g->m_pStates[s]->pEdges; e; e = e->pNext) {
      if (e->cSymbol != '~' || StateSetHas(result, e)) continue;
      NFA_State_Ref copy;
      CopyStateRef(&copy, e);
      copy.bFinal = 0;
      result = InsertStateSorted(result, &copy);
      work.push_back(e->nState);
    }
  }
  return result;
}

bool Subset_DFA::SetHasFinal(NFA_State_Ref* set) {
  Glushkov_Automaton* g = m_pGlushkov;
  if (!g || !g->m_pStates) return false;
  for (; set; set = set->pNext) {
    if (set->nState < 0 || set->nState >= g->m_nStates) continue;
    Glushkov_State* state = g->m_pStates[set->nState];
    if (state && state->bFinal) return true;
  }
  return false;
}

void Subset_DFA::FreeStateSet(NFA_State_Ref* set) {
  while (set) {
    NFA_State_Ref* next = set->pNext;
    std::free(set);
    set = next;
  }
}

// ---- Without caller in the program ----

DFA_Node* Subset_DFA::BuildDFADirect(Glushkov_Automaton* glushkov) {
  m_pGlushkov = glushkov;
  m_pNodes = nullptr;
  m_nNodes = 0;
  m_bTooLarge = 0;
  m_pAlphabet = glushkov->m_pAlphabet;
  m_nAlphabet = glushkov->m_nAlphabet;
  DFA_Node* tail = nullptr;
  for (int s = 0; s < glushkov->m_nStates; ++s) {
    Glushkov_State* state = glushkov->m_pStates[s];
    if (!state) continue;
    DFA_Node* node = static_cast<DFA_Node*>(CheckedCalloc(1, sizeof(DFA_Node)));
    node->nId = s;
    node->pMembers = NewRef();
    CopyStateRef(node->pMembers, state);
    node->bFinal = state->bFinal;
    node->bProcessed = 1;
    for (int i = 0; i < m_nAlphabet; ++i) {
      NFA_State_Ref* targets = StateMoveOnLetter(node->pMembers, m_pAlphabet[i]);
      if (!targets) continue;
      DFA_Edge* edge = static_cast<DFA_Edge*>(CheckedCalloc(1, sizeof(DFA_Edge)));
      edge->nIndex = i;
      edge->cSymbol = m_pAlphabet[i];
      edge->nId = targets->nState;
      edge->pNext = node->pEdges;
      node->pEdges = edge;
      FreeStateSet(targets);
    }
    if (tail) {
      tail->pNext = node;
    } else {
      m_pNodes = node;
    }
    tail = node;
    m_nNodes += 1;
  }
  return m_pNodes;
}

void Subset_DFA::PrintDFADebug() {
  for (int i = 0; i < 82; ++i) std::putchar('=');
  std::printf("\n");
  std::printf("The DFA of the expression is :\n");
  for (DFA_Node* node = m_pNodes; node; node = node->pNext) {
    std::printf("DFA Node :%d{%d}\n", node->nId, node->bFinal);
    for (NFA_State_Ref* m = node->pMembers; m; m = m->pNext) {
      std::printf(" %c( %d ) ,", m->cSymbol, m->nState);
    }
    if (node->pEdges) std::printf("\nedge:");
    for (DFA_Edge* e = node->pEdges; e; e = e->pNext) {
      std::printf("( %d -> %d [%c]) ,", node->nId, e->nId, e->cSymbol);
    }
    std::printf("\n");
  }
  for (int i = 0; i < 87; ++i) std::putchar('*');
  std::printf("\n");
}
