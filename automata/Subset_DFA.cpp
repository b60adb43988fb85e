// Subset_DFA.cpp: the subset construction over a Glushkov automaton.
//
// The nodes are made breadth-first in one list. For the node at hand, one pass over the edges of
// its members' Glushkov states (laid out once in arrays, since the same members recur in node
// after node) sorts every target into the bucket of its symbol (every edge into a state carries
// that state's symbol, so a target lands in one bucket only); each bucket, sorted, is the member
// set reached on that symbol, exactly the set that moving on the symbol and taking the closure
// gives. The buckets are taken in ascending alphabet index, as the construction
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
      m_nMemoryUsed(0),
      m_nReadsUsed(0),
      m_pCursor(nullptr) {}

Subset_DFA::~Subset_DFA() { ClearDFA(); }

void* Subset_DFA::ChargedAlloc(std::size_t nBytes) {
  m_nMemoryUsed += nBytes + kHeapOverhead;
  if (m_nMemoryUsed > m_nMemoryBudget) return nullptr;
  return std::calloc(1, nBytes);
}

// One run of BuildDFA: the indexes it keeps while it works and its steps, in the order the
// construction uses them. AddStart makes node 0; then, for each node in creation order,
// AddEdgesOf gathers the member sets its members reach (GatherTargets, CloseOverEmptyWord), finds
// or makes the node of each (CachedNode, AddNode) and links the edges (AddEdge). Every step
// answers false (or null) when a budget or the heap runs out; BuildDFA then frees what was made.
struct Subset_DFA::Build {
  Subset_DFA& dfa;
  Glushkov_State** states;
  const int nStates;
  const int k;       // alphabet size
  int indexOf[256];  // alphabet index of each symbol, -1 for none
  // Whether any edge is an empty-word edge: none in a Glushkov automaton built from a checker,
  // whose edges carry position symbols, so the closure step is skipped there.
  bool bHasEmptyWordEdges;
  Node_Index index;
  std::vector<std::vector<int>> buckets;     // per alphabet index: the states reached on it
  std::vector<Glushkov_State*> firstEdgeTo;  // per state: the first edge that reached it
  std::vector<int> stamp;                    // per state: the id + 1 of the node that reached it
  std::vector<int> closureStamp;             // per state: the closure round that added it
  int nClosureStamp;
  // The edges of every state laid out in one array, in list order (those of state s from
  // edgeStart[s] to edgeStart[s + 1]): the target, its alphabet index (-1 for a target outside
  // the automaton or a symbol outside the alphabet) and the edge record. A node reads the edges of
  // all its members, and members recur from node to node, so the lists are walked once here
  // rather than chased record by record at every node.
  std::vector<std::size_t> edgeStart;
  std::vector<int> edgeTarget;
  std::vector<int> edgeIndex;
  std::vector<Glushkov_State*> edgeRecord;
  DFA_Node* tail;                              // the last node made
  std::vector<const Glushkov_State*> sources;  // per member of a new node: the record it copies

  Build(Subset_DFA& owner, Glushkov_Automaton* glushkov)
      : dfa(owner),
        states(glushkov->m_pStates),
        nStates(glushkov->m_nStates),
        k(owner.m_nAlphabet),
        bHasEmptyWordEdges(false),
        buckets(k > 0 ? k : 1),
        firstEdgeTo(nStates > 0 ? nStates : 1, nullptr),
        stamp(nStates > 0 ? nStates : 1, 0),
        nClosureStamp(0),
        tail(nullptr) {
    for (int c = 0; c < 256; ++c) indexOf[c] = -1;
    for (int i = k - 1; i >= 0; --i) indexOf[static_cast<unsigned char>(dfa.m_pAlphabet[i])] = i;
    edgeStart.assign(static_cast<std::size_t>(nStates > 0 ? nStates : 0) + 1, 0);
    for (int s = 0; s < nStates; ++s) {
      edgeStart[s + 1] = edgeStart[s];
      if (!states[s]) continue;
      for (Glushkov_State* e = states[s]->pEdges; e; e = e->pNext) edgeStart[s + 1] += 1;
    }
    edgeTarget.resize(edgeStart.back());
    edgeIndex.resize(edgeStart.back());
    edgeRecord.resize(edgeStart.back());
    for (int s = 0; s < nStates; ++s) {
      std::size_t i = edgeStart[s];
      for (Glushkov_State* e = states[s] ? states[s]->pEdges : nullptr; e; e = e->pNext, ++i) {
        int t = e->nState;
        bool bInside = t >= 0 && t < nStates;
        edgeTarget[i] = bInside ? t : -1;
        edgeIndex[i] = bInside ? indexOf[static_cast<unsigned char>(e->cSymbol)] : -1;
        edgeRecord[i] = e;
      }
    }
    for (int s = 0; s < nStates && !bHasEmptyWordEdges; ++s) {
      if (!states[s]) continue;
      for (Glushkov_State* e = states[s]->pEdges; e; e = e->pNext) {
        if (e->cSymbol == '~') {
          bHasEmptyWordEdges = true;
          break;
        }
      }
    }
    if (bHasEmptyWordEdges) closureStamp.assign(nStates, 0);
  }

  // Node 0, {state 0}: the construction's one start.
  bool AddStart() {
    std::vector<int> start(1, 0);
    const Glushkov_State* source = states[0];
    return AddNode(start, &source, HashStates(start)) != nullptr;
  }

  // A new node with the given sorted member states at the end of the list, indexed by its
  // members; null on failure. Each member copies the symbol and node number of its source (the
  // Glushkov state, or the edge that first reached it); an edge carries final 0, so only a
  // member copied from the state itself keeps its final flag. The node is linked before its
  // members are made, so that a failure halfway leaves everything to ClearDFA.
  DFA_Node* AddNode(const std::vector<int>& members, const Glushkov_State* const* memberSources,
                    std::uint64_t hash) {
    if (dfa.m_nNodes >= dfa.m_nStateBudget) return nullptr;
    DFA_Node* node = static_cast<DFA_Node*>(dfa.ChargedAlloc(sizeof(DFA_Node)));
    if (!node) return nullptr;
    node->nId = dfa.m_nNodes++;
    if (tail) {
      tail->pNext = node;
    } else {
      dfa.m_pNodes = node;
    }
    tail = node;
    NFA_State_Ref* last = nullptr;
    for (std::size_t i = 0; i < members.size(); ++i) {
      NFA_State_Ref* ref = static_cast<NFA_State_Ref*>(dfa.ChargedAlloc(sizeof(NFA_State_Ref)));
      if (!ref) return nullptr;
      const Glushkov_State* src = memberSources[i];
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
    dfa.m_nMemoryUsed += kIndexEntryBytes;
    if (dfa.m_nMemoryUsed > dfa.m_nMemoryBudget) return nullptr;
    index.Add(node, hash);
    return node;
  }

  // The edges of one node: every member set it reaches, in ascending alphabet index, as the
  // construction demands, each to the node of that set, found or made.
  bool AddEdgesOf(DFA_Node* cur) {
    if (!GatherTargets(cur)) return false;
    DFA_Node* lastEdge = nullptr;
    for (int i = 0; i < k; ++i) {
      std::vector<int>& set = buckets[i];
      if (set.empty()) continue;
      if (bHasEmptyWordEdges) CloseOverEmptyWord(set);
      std::sort(set.begin(), set.end());
      DFA_Node* target = CachedNode(set);
      if (!target || !AddEdge(cur, &lastEdge, i, target)) return false;
      set.clear();
    }
    return true;
  }

  // One pass over the edges of the node's members: every target, once, into the bucket of its
  // symbol. Since every edge into a state carries that state's symbol, a target lands in one
  // bucket only, and each bucket is then the member set reached on its symbol. The edges read
  // are charged against the read budget before they are read.
  bool GatherTargets(DFA_Node* cur) {
    int nStamp = cur->nId + 1;
    for (NFA_State_Ref* m = cur->pMembers; m; m = m->pNext) {
      Glushkov_State* state = states[m->nState];
      if (!state) continue;
      dfa.m_nReadsUsed += static_cast<std::size_t>(state->nEdges);
      if (dfa.m_nReadsUsed > dfa.m_nReadBudget) return false;
      const std::size_t nEnd = edgeStart[m->nState + 1];
      for (std::size_t i = edgeStart[m->nState]; i < nEnd; ++i) {
        int t = edgeTarget[i];
        if (t < 0 || stamp[t] == nStamp) continue;
        int idx = edgeIndex[i];
        if (idx < 0) continue;
        stamp[t] = nStamp;
        firstEdgeTo[t] = edgeRecord[i];
        buckets[idx].push_back(t);
      }
    }
    return true;
  }

  // Adds to a reached set the states its empty-word edges lead to, transitively; an added state
  // keeps the first edge that reached it.
  void CloseOverEmptyWord(std::vector<int>& set) {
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

  // The node of a sorted member set: the one already made, found through the index, or a new
  // one at the end of the list; null on failure. Only a set not yet made becomes member records.
  DFA_Node* CachedNode(const std::vector<int>& set) {
    std::uint64_t hash = HashStates(set);
    DFA_Node* target = index.Find(set, hash);
    if (target) return target;
    sources.resize(set.size());
    for (std::size_t j = 0; j < set.size(); ++j) sources[j] = firstEdgeTo[set[j]];
    return AddNode(set, sources.data(), hash);
  }

  // Links an edge on alphabet index i from cur to target after *lastEdge, so that a node's
  // edges stay in ascending index order; false when the budget or the heap is out.
  bool AddEdge(DFA_Node* cur, DFA_Node** lastEdge, int i, DFA_Node* target) {
    DFA_Edge* edge = static_cast<DFA_Edge*>(dfa.ChargedAlloc(sizeof(DFA_Edge)));
    if (!edge) return false;
    edge->nIndex = i;
    edge->cSymbol = dfa.m_pAlphabet[i];
    edge->nId = target->nId;
    if (*lastEdge) {
      (*lastEdge)->pNext = edge;
    } else {
      cur->pEdges = edge;
    }
    *lastEdge = edge;
    return true;
  }
};

DFA_Node* Subset_DFA::BuildDFA(Glushkov_Automaton* glushkov) {
  const std::size_t kWhole = static_cast<std::size_t>(-1);
  Build_Progress progress = StartDFA(glushkov);
  while (progress == kDFABuilding) progress = ContinueDFA(kWhole, kWhole);
  return progress == kDFABuilt ? m_pNodes : nullptr;
}

Subset_DFA::Build_Progress Subset_DFA::StartDFA(Glushkov_Automaton* glushkov) {
  m_pBuild.reset();
  m_pCursor = nullptr;
  m_pGlushkov = glushkov;
  m_nNodes = 0;
  m_pNodes = nullptr;
  m_bTooLarge = 0;
  m_nMemoryUsed = 0;
  m_nReadsUsed = 0;
  m_pAlphabet = glushkov->m_pAlphabet;
  m_nAlphabet = glushkov->m_nAlphabet;

  Glushkov_State** states = glushkov->m_pStates;
  if (!states || glushkov->m_nStates <= 0 || !states[0]) return kDFABuilt;  // no automaton

  m_pBuild.reset(new Build(*this, glushkov));
  if (!m_pBuild->AddStart()) return FailBuild();
  m_pCursor = m_pNodes;
  return kDFABuilding;
}

Subset_DFA::Build_Progress Subset_DFA::ContinueDFA(std::size_t nReadSlice, std::size_t nByteSlice) {
  if (!m_pBuild) return m_bTooLarge ? kDFAFailed : kDFABuilt;
  const std::size_t nReadsBefore = m_nReadsUsed;
  const std::size_t nBytesBefore = m_nMemoryUsed;
  // Breadth-first: the list of nodes is the work queue; a node appended while the list is
  // walked is reached in its turn.
  while (m_pCursor) {
    DFA_Node* cur = m_pCursor;
    cur->bFinal = SetHasFinal(cur->pMembers) ? 1 : 0;
    if (!cur->bProcessed) {
      cur->bProcessed = 1;
      if (!m_pBuild->AddEdgesOf(cur)) return FailBuild();
    }
    m_pCursor = cur->pNext;
    if (m_nReadsUsed - nReadsBefore >= nReadSlice || m_nMemoryUsed - nBytesBefore >= nByteSlice)
      break;
  }
  if (m_pCursor) return kDFABuilding;
  m_pBuild.reset();
  return kDFABuilt;
}

Subset_DFA::Build_Progress Subset_DFA::FailBuild() {
  int nMade = m_nNodes;
  ClearDFA();
  m_nNodes = 0;
  m_bTooLarge = 1;
  std::printf("warning:the automaton is too large (%d states made) !\n", nMade);
  return kDFAFailed;
}

void Subset_DFA::ClearDFA() {
  m_pBuild.reset();
  m_pCursor = nullptr;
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
