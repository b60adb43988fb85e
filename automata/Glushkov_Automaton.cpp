// Glushkov_Automaton.cpp: building the position automaton from a checker's position sets, the
// determinism walk over it, and the operations without caller (restricted builds, simulation,
// debug print).
#include "automata/Glushkov_Automaton.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "checker/RegExp_Checker.h"

namespace {

// Zero-filled, so a fresh record starts with no edges, no next link, edge count 0 and not final;
// the builders set only the three identifying fields and rely on the rest being zero.
Glushkov_State* NewRecord() {
  return static_cast<Glushkov_State*>(CheckedCalloc(1, sizeof(Glushkov_State)));
}

// Frees the state's edge records first, since each edge is its own heap record owned by the state,
// then the state; a null state does nothing.
void FreeState(Glushkov_State* state) {
  if (!state) return;
  Glushkov_State* edge = state->pEdges;
  while (edge) {
    Glushkov_State* next = edge->pNext;
    std::free(edge);
    edge = next;
  }
  std::free(state);
}

Glushkov_State* NewState(char cSymbol, int nNodeNum, int nState) {
  Glushkov_State* state = NewRecord();
  state->cSymbol = cSymbol;
  state->nNodeNum = nNodeNum;
  state->nState = nState;
  return state;
}

// Appends an edge for one set element after *pTail (the state's last edge, or null).
void AppendEdge(Glushkov_State* state, Glushkov_State** pTail, const Node_Info* element) {
  // An edge copies the target position's symbol, node number and position number, so an edge's
  // nState is the state it leads to.
  Glushkov_State* edge = NewRecord();
  edge->cSymbol = element->cSymbol;
  edge->nNodeNum = element->nNodeNum;
  edge->nState = element->nPos;
  // The tail pointer makes each append constant time; the first edge becomes the list head
  // instead.
  if (*pTail) {
    (*pTail)->pNext = edge;
  } else {
    state->pEdges = edge;
  }
  *pTail = edge;
  state->nEdges += 1;
}

// One edge per element of the set, in the set's order.
void AppendSetEdges(Glushkov_State* state, Pos_Set set) {
  if (!set) return;
  Glushkov_State* tail = nullptr;
  // Iteration starts at set->pNext: the set's first record is a head whose own fields are not
  // read.
  for (Node_Info* e = set->pNext; e; e = e->pNext) AppendEdge(state, &tail, e);
}

// A missing set table gives null, and a null set gives no edges; the index itself is not
// range-checked.
Pos_Set SetAt(Pos_Set* array, int nNodeNum) { return array ? array[nNodeNum] : nullptr; }

}  // namespace

// The budget starts at the largest size_t, which is what leaves the counter-example search
// unbounded until a caller lowers it.
Glushkov_Automaton::Glushkov_Automaton()
    : m_pInitial(nullptr),
      m_nStates(0),
      m_pStates(nullptr),
      m_pAlphabet(nullptr),
      m_nAlphabet(0),
      m_pInSubtree(nullptr),
      m_pPathLen(nullptr),
      m_pChecker(nullptr),
      m_nSearchBudget(static_cast<std::size_t>(-1)),
      m_nSearchUsed(0),
      m_bSearchStopped(0),
      m_pReachesGoal(nullptr),
      m_pVisitStamp(nullptr),
      m_nVisitStamp(0),
      m_pWalkQueue(nullptr) {}

Glushkov_Automaton::~Glushkov_Automaton() {
  ClearGlushkov();
  std::free(m_pInSubtree);
  m_pInSubtree = nullptr;
  std::free(m_pPathLen);
  m_pPathLen = nullptr;
}

// Slots are positions plus one because slot 0 is the initial state, e.g. 3 positions give 4 slots;
// the alphabet gets the same size since each state adds at most one distinct symbol.
bool Glushkov_Automaton::BuildGlushkov(RegExp_Checker* checker) {
  m_pChecker = checker;
  m_nStates = checker->m_nPositions + 1;
  std::free(m_pStates);
  std::free(m_pAlphabet);
  m_pStates = static_cast<Glushkov_State**>(CheckedCalloc(m_nStates, sizeof(Glushkov_State*)));
  m_pAlphabet = static_cast<char*>(CheckedCalloc(m_nStates, 1));
  // Order matters: MarkFinalStates flags only slots that already hold a state, and CollectAlphabet
  // reads every state including state 0, so both must follow the two state builders.
  BuildPositionStates(checker->m_pRoot);
  m_pInitial = nullptr;
  BuildInitialState();
  MarkFinalStates();
  CollectAlphabet();
  m_pInitial = m_pStates[0];
  return IsGlushkovDeterm();
}

void Glushkov_Automaton::BuildPositionStates(Tree_Node* node) {
  if (!node) return;
  BuildPositionStates(node->pLeft);
  BuildPositionStates(node->pRight);
  Node_Info* info = node->pInfo;
  int p = info->nPos;
  // Operator nodes and out-of-range positions get no state; the slot is freed first so a repeated
  // position replaces its state instead of leaking it.
  if (p == -1 || p < 0 || p >= m_nStates) return;
  FreeState(m_pStates[p]);
  Glushkov_State* state = NewState(info->cSymbol, info->nNodeNum, p);
  m_pStates[p] = state;
  AppendSetEdges(state, SetAt(m_pChecker->m_pFollow, info->nNodeNum));
}

void Glushkov_Automaton::BuildInitialState() {
  FreeState(m_pStates[0]);
  m_pStates[0] = nullptr;
  Tree_Node* root = m_pChecker->m_pRoot;
  int nRootNum = root ? root->pInfo->nNodeNum : 0;
  // State 0 gets '*' as its symbol; with no tree it still exists, numbered after node 0, with no
  // edges.
  Glushkov_State* state = NewState('*', nRootNum, 0);
  m_pStates[0] = state;
  if (root) AppendSetEdges(state, SetAt(m_pChecker->m_pFirst, nRootNum));
}

void Glushkov_Automaton::MarkFinalStates() {
  Tree_Node* root = m_pChecker->m_pRoot;
  if (!root) return;
  Pos_Set last = SetAt(m_pChecker->m_pLast, root->pInfo->nNodeNum);
  if (last) {
    for (Node_Info* e = last->pNext; e; e = e->pNext) {
      if (e->nPos >= 0 && e->nPos < m_nStates && m_pStates[e->nPos]) {
        m_pStates[e->nPos]->bFinal = 1;
      }
    }
  }
  // An empty word is accepted only through state 0, so state 0 is final exactly when the root is
  // nullable, e.g. for a*.
  if (root->pInfo->bNullable && m_pStates[0]) m_pStates[0]->bFinal = 1;
}

void Glushkov_Automaton::CollectAlphabet() {
  m_nAlphabet = 0;
  // Indexed by unsigned char so symbols above 127 do not give negative indices.
  bool seen[256] = {false};
  for (int i = 0; i < m_nStates; ++i) {
    Glushkov_State* state = m_pStates[i];
    if (!state) continue;
    unsigned char c = static_cast<unsigned char>(state->cSymbol);
    if (seen[c]) continue;
    seen[c] = true;
    // First occurrence in ascending state order wins: states '*','a','b','a' give the alphabet
    // "*ab" with m_nAlphabet 3.
    m_pAlphabet[m_nAlphabet++] = state->cSymbol;
  }
}

int Glushkov_Automaton::FindNondetState(int* pTarget) {
  // Alphabet index of each symbol (its first occurrence), so that a lookup is one step.
  int indexOf[256];
  for (int c = 0; c < 256; ++c) indexOf[c] = -1;
  // Walking down from the end leaves each symbol mapped to its lowest index.
  for (int i = m_nAlphabet - 1; i >= 0; --i) {
    indexOf[static_cast<unsigned char>(m_pAlphabet[i])] = i;
  }
  // Per state, the symbols its edges have used, as stamps instead of a cleared array.
  int* stamp = static_cast<int*>(CheckedCalloc(m_nAlphabet + 1, sizeof(int)));
  int nResult = -1;
  *pTarget = -1;
  for (int s = 0; s < m_nStates && nResult < 0; ++s) {
    Glushkov_State* state = m_pStates ? m_pStates[s] : nullptr;
    if (!state) continue;
    for (Glushkov_State* e = state->pEdges; e; e = e->pNext) {
      // Edges to absent states and symbols outside the alphabet are ignored rather than counted as
      // conflicts.
      if (e->nState < 0 || e->nState >= m_nStates || !m_pStates[e->nState]) continue;
      int idx = indexOf[static_cast<unsigned char>(e->cSymbol)];
      if (idx < 0) continue;
      // In (a*)* state 1 has two a-edges to itself: the first sets stamp to 2, the second finds 2,
      // so 1 is returned with target 1.
      if (stamp[idx] == s + 1) {
        *pTarget = e->nState;
        nResult = state->nState;
        break;
      }
      stamp[idx] = s + 1;
    }
  }
  std::free(stamp);
  return nResult;
}

bool Glushkov_Automaton::IsGlushkovDeterm() {
  int nTarget;
  return FindNondetState(&nTarget) < 0;
}

void Glushkov_Automaton::ClearGlushkov() {
  if (!m_pStates) return;
  // m_nStates survives the clear, so this loop can still free every slot before the array goes.
  for (int i = 0; i < m_nStates; ++i) FreeState(m_pStates[i]);
  std::free(m_pAlphabet);
  std::free(m_pStates);
  m_pAlphabet = nullptr;
  m_pStates = nullptr;
  m_pInitial = nullptr;
}

// ---- Restricted builds (no caller in the program) ----

bool Glushkov_Automaton::IsSubexprDeterm(RegExp_Checker* checker, Tree_Node* subtree) {
  m_pChecker = checker;
  m_nStates = checker->m_nPositions + 1;
  std::free(m_pStates);
  m_pStates = static_cast<Glushkov_State**>(CheckedCalloc(m_nStates, sizeof(Glushkov_State*)));
  std::free(m_pInSubtree);
  m_pInSubtree = static_cast<unsigned char*>(CheckedCalloc(m_nStates, 1));
  // Positions must be marked before any state is built, since edge restriction reads m_pInSubtree.
  MarkRestrictPositions(subtree);
  std::free(m_pAlphabet);
  m_pAlphabet = static_cast<char*>(CheckedCalloc(m_nStates, 1));
  bool bOk = BuildPositionStatesInSubtree(subtree);
  if (bOk) {
    m_pInitial = nullptr;
    // State 0 is built only when the subtree has a First set; otherwise slot 0 stays empty.
    if (subtree && SetAt(checker->m_pFirst, subtree->pInfo->nNodeNum)) {
      bOk = BuildInitialStateInSubtree(subtree);
    }
  }
  std::free(m_pInSubtree);
  m_pInSubtree = nullptr;
  return bOk;
}

void Glushkov_Automaton::MarkRestrictPositions(Tree_Node* node) {
  if (!node) return;
  MarkRestrictPositions(node->pLeft);
  MarkRestrictPositions(node->pRight);
  int p = node->pInfo->nPos;
  // Only leaves carry positions, so operator nodes are skipped even if they hold a position
  // number.
  if (!node->pInfo->bIsOp && p != -1 && p >= 0 && p < m_nStates) m_pInSubtree[p] = 1;
}

namespace {

// Appends the elements of a set whose positions lie in the subtree; false when one of them
// repeats the symbol of an edge the state already has.
bool AppendRestrictedEdges(Glushkov_State* state, Pos_Set set, const unsigned char* inSubtree,
                           int nStates) {
  if (!set) return true;
  // The state may already hold edges, so the tail is found by walking to the end.
  Glushkov_State* tail = state->pEdges;
  while (tail && tail->pNext) tail = tail->pNext;
  for (Node_Info* e = set->pNext; e; e = e->pNext) {
    if (e->nPos < 0 || e->nPos >= nStates || !inSubtree[e->nPos]) continue;
    // Existing edges include those appended earlier in this call, so a Follow set holding a@2 and
    // a@5, both in the subtree, fails on the second.
    for (Glushkov_State* old = state->pEdges; old; old = old->pNext) {
      if (old->cSymbol == e->cSymbol) return false;
    }
    AppendEdge(state, &tail, e);
  }
  return true;
}

}  // namespace

bool Glushkov_Automaton::BuildPositionStatesInSubtree(Tree_Node* node) {
  if (!node) return true;
  // The first failure stops the walk, leaving later positions without states.
  if (!BuildPositionStatesInSubtree(node->pLeft)) return false;
  if (!BuildPositionStatesInSubtree(node->pRight)) return false;
  Node_Info* info = node->pInfo;
  int p = info->nPos;
  if (p == -1 || p < 0 || p >= m_nStates) return true;
  FreeState(m_pStates[p]);
  Glushkov_State* state = NewState(info->cSymbol, info->nNodeNum, p);
  m_pStates[p] = state;
  return AppendRestrictedEdges(state, SetAt(m_pChecker->m_pFollow, info->nNodeNum), m_pInSubtree,
                               m_nStates);
}

bool Glushkov_Automaton::BuildInitialStateInSubtree(Tree_Node* subtree) {
  FreeState(m_pStates[0]);
  int nNum = subtree->pInfo->nNodeNum;
  Glushkov_State* state = NewState('*', nNum, 0);
  m_pStates[0] = state;
  return AppendRestrictedEdges(state, SetAt(m_pChecker->m_pFirst, nNum), m_pInSubtree, m_nStates);
}

void Glushkov_Automaton::BuildInitialStateOfNode(Tree_Node* node) {
  FreeState(m_pStates[0]);
  int nNum = node->pInfo->nNodeNum;
  Glushkov_State* state = NewState('*', nNum, 0);
  m_pStates[0] = state;
  AppendSetEdges(state, SetAt(m_pChecker->m_pFirst, nNum));
}

void Glushkov_Automaton::MarkFinalsOfNode(Tree_Node* node) {
  Pos_Set last = SetAt(m_pChecker->m_pLast, node->pInfo->nNodeNum);
  if (last) {
    for (Node_Info* e = last->pNext; e; e = e->pNext) {
      if (e->nPos >= 0 && e->nPos < m_nStates && m_pStates[e->nPos]) {
        m_pStates[e->nPos]->bFinal = 1;
      }
    }
  }
  Tree_Node* root = m_pChecker->m_pRoot;
  // Nullability is taken from the whole tree's root, not from the given node.
  if (root && root->pInfo->bNullable && m_pStates[0]) m_pStates[0]->bFinal = 1;
}

bool Glushkov_Automaton::AcceptsWord(const char* word) {
  if (!word) return m_nStates == 1 && m_pStates && !m_pStates[0];
  if (m_nStates <= 0 || !m_pStates || !m_pStates[0]) return false;
  int* current = static_cast<int*>(CheckedMalloc(sizeof(int) * m_nStates));
  int* next = static_cast<int*>(CheckedMalloc(sizeof(int) * m_nStates));
  // mark keeps each target state at most once per step, which is why m_nStates entries suffice for
  // current and next.
  unsigned char* mark = static_cast<unsigned char*>(CheckedCalloc(m_nStates, 1));
  for (int i = 0; i < m_nStates; ++i) current[i] = next[i] = -1;
  int nCurrent = 1;
  current[0] = 0;
  // Simulation tracks the set of reachable states; an empty word leaves only state 0, so
  // acceptance then equals state 0's finality.
  for (const char* c = word; *c; ++c) {
    int nNext = 0;
    for (int i = nCurrent - 1; i >= 0; --i) {
      Glushkov_State* state = m_pStates[current[i]];
      if (!state) continue;
      for (Glushkov_State* e = state->pEdges; e; e = e->pNext) {
        if (e->cSymbol != *c || e->nState < 0 || e->nState >= m_nStates) continue;
        if (mark[e->nState]) continue;
        mark[e->nState] = 1;
        next[nNext++] = e->nState;
      }
    }
    // Only the marks set in this step are reset, avoiding a full clear per character.
    for (int i = 0; i < nNext; ++i) mark[next[i]] = 0;
    int* swap = current;
    current = next;
    next = swap;
    nCurrent = nNext;
  }
  bool bAccepted = false;
  // The word is accepted when any state reached after the last character is final; an empty
  // current set rejects.
  for (int i = 0; i < nCurrent && !bAccepted; ++i) {
    Glushkov_State* state = m_pStates[current[i]];
    if (state && state->bFinal) bAccepted = true;
  }
  std::free(current);
  std::free(next);
  std::free(mark);
  return bAccepted;
}

void Glushkov_Automaton::PrintGlushkovDebug() {
  // Prints the state list, then one line per edge as source->target(symbol), then the final state
  // numbers.
  for (int i = 0; i < 82; ++i) std::putchar('=');
  std::printf("\n");
  std::printf("The Glushkov automata of the expression is:\n");
  std::printf("the state:\n");
  for (int i = 0; i < m_nStates && m_pStates; ++i) {
    if (m_pStates[i]) std::printf("%d(%c) ", m_pStates[i]->nState, m_pStates[i]->cSymbol);
  }
  std::printf("\n");
  std::printf("the edge:\n");
  for (int i = 0; i < m_nStates && m_pStates; ++i) {
    Glushkov_State* state = m_pStates[i];
    if (!state) continue;
    for (Glushkov_State* e = state->pEdges; e; e = e->pNext) {
      std::printf("%d->%d(%c)\n", state->nState, e->nState, e->cSymbol);
    }
  }
  std::printf("the final state:\n");
  for (int i = 0; i < m_nStates && m_pStates; ++i) {
    if (m_pStates[i] && m_pStates[i]->bFinal) std::printf("%d ", m_pStates[i]->nState);
  }
  std::printf("\n");
  for (int i = 0; i < 87; ++i) std::putchar('*');
  std::printf("\n");
}
