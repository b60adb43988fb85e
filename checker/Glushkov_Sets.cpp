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
#include "checker/Checker_Internals.h"
#include "checker/Node_Kinds.h"
#include "checker/RegExp_Checker.h"

namespace {

// The slot of a node in a per-node set array; null when there is none.
Pos_Set* SlotOf(Pos_Set* slots, const Tree_Node* node, int nSlots) {
  if (!slots || !node) return nullptr;
  int n = node->pInfo->nNodeNum;
  return (n >= 0 && n < nSlots) ? &slots[n] : nullptr;
}

// The step at one node, its operands done.
void GlushkovSetsOfNode(RegExp_Checker& ck, Tree_Node* node) {
  Node_Info* info = node->pInfo;
  if (!info->bIsOp) {
    if (IsSymbolLeaf(info)) {
      SetSlot(ck, ck.m_pFirst, node, LeafSet(ck, node));
      SetSlot(ck, ck.m_pLast, node, LeafSet(ck, node));
    }
    return;
  }
  Pos_Set* first = SlotOf(ck.m_pFirst, node, ck.m_nSetSlots);
  Pos_Set* last = SlotOf(ck.m_pLast, node, ck.m_nSetSlots);
  Pos_Set* firstL = SlotOf(ck.m_pFirst, node->pLeft, ck.m_nSetSlots);
  Pos_Set* lastL = SlotOf(ck.m_pLast, node->pLeft, ck.m_nSetSlots);
  Pos_Set* firstR = SlotOf(ck.m_pFirst, node->pRight, ck.m_nSetSlots);
  Pos_Set* lastR = SlotOf(ck.m_pLast, node->pRight, ck.m_nSetSlots);
  // Moves the set of an operand's slot to the end of the node's set in *to: the operand's own
  // sentinel is taken over when the node has none yet, so that moving a set up takes no record.
  auto moveTo = [&ck](Pos_Set* to, Pos_Set* from) {
    if (!from || !*from) return;
    if (!*to) {
      *to = *from;
      *from = nullptr;
    } else {
      MoveSet(ck, *to, from);
    }
  };
  // Hands back the set of an operand's slot that no node above reads.
  auto drop = [&ck](Pos_Set* from) {
    if (from && *from) {
      ck.FreeSet(*from);
      *from = nullptr;
    }
  };
  // Follow[x] ++= First for each x of Last: the transitions this node adds. Nothing to add when
  // First is empty, so the walk costs no more than the transitions it writes.
  auto addFollow = [&ck](Pos_Set* lastSet, Pos_Set* firstSet) {
    if (!lastSet || !firstSet || !*lastSet || !*firstSet || !(*firstSet)->pNext) return;
    for (Node_Info* x = (*lastSet)->pNext; x; x = x->pNext)
      AppendToFollow(ck, x->nNodeNum, (*firstSet)->pNext);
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

// Post-order over the subtree: afterwards the root's slots hold First(root) and Last(root), every
// position's Follow slot its Follow set, and the other First and Last slots are empty.
void ComputeGlushkovSets(RegExp_Checker& ck, Tree_Node* node) {
  // The recursion keeps only the checker and the node in its frames (the trees walked here are as
  // deep as long).
  if (!node) return;
  ComputeGlushkovSets(ck, node->pLeft);
  ComputeGlushkovSets(ck, node->pRight);
  GlushkovSetsOfNode(ck, node);
}

}  // namespace

Tree_Node* RegExp_Checker::ParseWithGlushkovSets(const char* text) {
  if (!BeginParse(*this, text)) return nullptr;
  AllocParseTables(*this, 0, 0, 1);
  if (!BuildAndCheckTree(*this, nullptr, true) || !GlushkovSetsFitBudget(*this)) return nullptr;

  m_pFirst = NewSetArray(m_pFirst);
  m_pLast = NewSetArray(m_pLast);
  m_pFollow = NewSetArray(m_pFollow);
  m_pFollowLast = NewSetArray(m_pFollowLast);  // none computed; an earlier array goes
  ComputeGlushkovSets(*this, m_pRoot);

  FreeParseBuffers(*this);
  return m_pRoot;
}
