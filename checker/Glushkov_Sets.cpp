// Glushkov_Sets.cpp: the position sets the Glushkov automaton reads, in space linear in the
// expression plus its transitions.
//
// The automaton needs only First(root), Last(root) and the Follow set of every position; the
// First and Last sets of inner nodes are steps on the way. ComputeFirstLastFollow keeps a copy of
// them at every node, so a chain of k unions holds k^2/2 records (a+a+...+a) and a nest of
// optional groups as many (a(a(a+~)+~)+~). Here, as in the determinism test, each node moves its
// operands' chains up into its own slots instead: every First and Last element exists once, in
// the slot of the highest node that still needs it, and the only copies are the Follow elements,
// one per transition of the automaton.
//
// The Follow sets come out identical to ComputeFirstLastFollow's, element for element and in the
// same order: the walk is the same post-order, and a node reads its operands' First and Last
// chains before it moves them, when they hold exactly the copies the other walk would read. So
// the automaton built from either is the same.
#include "checker/Node_Kinds.h"
#include "checker/RegExp_Checker.h"

namespace {

// The slot of a node in a per-node set array; null when there is none.
Pos_Set* SlotOf(Pos_Set* slots, const Tree_Node* node, int nSlots) {
  if (!slots || !node) return nullptr;
  int n = node->pInfo->nNodeNum;
  return (n >= 0 && n < nSlots) ? &slots[n] : nullptr;
}

}  // namespace

Tree_Node* RegExp_Checker::ParseWithGlushkovSets(const char* text) {
  if (!BeginParse(text)) return nullptr;
  AllocParseTables(0, 0, 1);
  if (!BuildAndCheckTree(nullptr, true) || !GlushkovSetsFitBudget()) return nullptr;

  m_pFirst = NewSetArray(m_pFirst);
  m_pLast = NewSetArray(m_pLast);
  m_pFollow = NewSetArray(m_pFollow);
  m_pFollowLast = NewSetArray(m_pFollowLast);  // none computed; an earlier array goes
  ComputeGlushkovSets(m_pRoot);

  FreeParseBuffers();
  return m_pRoot;
}

void RegExp_Checker::ComputeGlushkovSets(Tree_Node* node) {
  // The recursion keeps only the node in its frames (the trees walked here are as deep as long).
  if (!node) return;
  ComputeGlushkovSets(node->pLeft);
  ComputeGlushkovSets(node->pRight);
  GlushkovSetsOfNode(node);
}

void RegExp_Checker::GlushkovSetsOfNode(Tree_Node* node) {
  Node_Info* info = node->pInfo;
  if (!info->bIsOp) {
    if (IsSymbolLeaf(info)) {
      SetSlot(m_pFirst, node, LeafSet(node));
      SetSlot(m_pLast, node, LeafSet(node));
    }
    return;
  }
  Pos_Set* first = SlotOf(m_pFirst, node, m_nSetSlots);
  Pos_Set* last = SlotOf(m_pLast, node, m_nSetSlots);
  Pos_Set* firstL = SlotOf(m_pFirst, node->pLeft, m_nSetSlots);
  Pos_Set* lastL = SlotOf(m_pLast, node->pLeft, m_nSetSlots);
  Pos_Set* firstR = SlotOf(m_pFirst, node->pRight, m_nSetSlots);
  Pos_Set* lastR = SlotOf(m_pLast, node->pRight, m_nSetSlots);
  // Moves the set of an operand's slot to the end of the node's set in *to: the operand's own
  // sentinel is taken over when the node has none yet, so that moving a set up takes no record.
  auto moveTo = [this](Pos_Set* to, Pos_Set* from) {
    if (!from || !*from) return;
    if (!*to) {
      *to = *from;
      *from = nullptr;
    } else {
      MoveSet(*to, from);
    }
  };
  // Hands back the set of an operand's slot that no node above reads.
  auto drop = [this](Pos_Set* from) {
    if (from && *from) {
      FreeSet(*from);
      *from = nullptr;
    }
  };
  // Follow[x] ++= First for each x of Last: the transitions this node adds. Nothing to add when
  // First is empty, so the walk costs no more than the transitions it writes.
  auto addFollow = [this](Pos_Set* lastSet, Pos_Set* firstSet) {
    if (!lastSet || !firstSet || !*lastSet || !*firstSet || !(*firstSet)->pNext) return;
    for (Node_Info* x = (*lastSet)->pNext; x; x = x->pNext)
      AppendToFollow(x->nNodeNum, (*firstSet)->pNext);
  };
  if (!first || !last) return;
  switch (info->cSymbol) {
    case '+':
      moveTo(first, firstL);
      moveTo(first, firstR);
      moveTo(last, lastL);
      moveTo(last, lastR);
      break;
    case '@':
      addFollow(lastL, firstR);
      moveTo(first, firstL);
      if (node->pLeft->pInfo->bNullable)
        moveTo(first, firstR);
      else
        drop(firstR);
      if (node->pRight->pInfo->bNullable)
        moveTo(last, lastL);
      else
        drop(lastL);
      moveTo(last, lastR);
      break;
    case '*':
      addFollow(lastL, firstL);
      moveTo(first, firstL);
      moveTo(last, lastL);
      break;
    default:
      // '?', '!' and counters have no sets here (the automata read counter-free texts); their
      // operand's sets are not read above.
      drop(firstL);
      drop(lastL);
      break;
  }
}
