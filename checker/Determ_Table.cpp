// Determ_Table.cpp: the Glushkov transition-table test (BuildGlushkovTable) and its parse entry
// (ParseAndCheckGlushkov), a third way to decide determinism beside CheckDetermCounting and
// CheckDetermFlex. No window calls it; it is there for programs that link the checker.
//
// An expression is deterministic when its Glushkov position automaton is (Brueggemann-Klein and
// Wood): no state, the start or a position, has two transitions on one letter to different
// positions. The test enters the transitions of that automaton into a table instead of building
// it as a graph: one row for the start and one per position, one column per alphabet index, each
// cell the target position of the one transition on that letter, -1 while empty. A transition that
// finds its cell filled means two targets on one letter: not deterministic.
//
// The tree is first brought into star normal form (Star_Normal_Form.cpp), so that no transition
// is entered twice and a filled cell can only mean a second target. Then one post-order pass builds
// First and Last sets bottom-up, moving the operands' sets into the node's slots, and enters the
// transitions from every last position of L to every first position of R at a concatenation and
// from every last to every first position of the body at an iteration; last come the start's
// transitions to the root's first positions. ab enters start -a-> 1 and 1 -b-> 2 and passes; a+a
// gives the start two targets on a; a*a enters 1 -a-> 1 at the star and 1 -a-> 2 at the
// concatenation.
//
// What the answer is exact for, and what it is not:
//   - Exact for expressions of symbols, '~', '+', concatenation and '*' (the star normal form
//     covers exactly these operators).
//   - '?' gives its operand's positions no part in its parent's sets, so a?a passes although a
//     may be read at position 1 or 2: an expression with '?' may be judged deterministic when it
//     is not.
//   - Every counter, whatever its bounds, enters its body's wrap-around like a star, and the star
//     normal form removes stars only, so a counter inside a star enters the star's wrap-around a
//     second time: a[1,1]a and (a[2,3])* fail although they are deterministic. '!' (one or more,
//     [1,]) is treated as a counter: its body wraps around, so a!a fails as it should and (a!)*
//     fails although it is deterministic. A counter with upper bound 0 denotes at most the empty
//     word: its body is not looked at and contributes no positions.
//   - '#' contributes no positions and a concatenation ending in '#' has no last positions, but
//     a part that no word passes through because of a '#' still enters its transitions: (a+a)#
//     fails although its language is empty (and so deterministic); #(a+a) passes.
//
// Records: every set record comes from the checker's pool; the operands' sets are moved, never
// copied, so the records are four per symbol (two one-element sets). The sets of an operand of
// '?' stay in the operand's slots and the root's in the root's; the caller hands them back with
// the tree. The table is (positions + 1) x alphabet ints: at most 150000 rows (the parser's length
// limit) of at most 64 columns (0-9, a-z, A-Z, '#', '~'), so at most 38.4 MB, whatever the
// expression; it lives from its first transition to the end of ParseAndCheckGlushkov.
//
// Cost: each transition fills a cell or ends the test, so the work is at most one per cell plus
// the moves of the sets: linear in the size of the table. The walk recurses along the depth of the
// tree (the program runs with the deep stack of Deep_Stack.h).
#include <cstring>

#include "checker/Checker_Internals.h"
#include "checker/Counter_Rules.h"
#include "checker/Node_Kinds.h"
#include "checker/RegExp_Checker.h"

namespace {

Node_Info* Elements(Pos_Set set) { return set ? set->pNext : nullptr; }

// Takes the set out of a node's slot (the slot becomes null); null without a slot.
Pos_Set TakeSlot(RegExp_Checker& ck, Pos_Set* slots, Tree_Node* node) {
  Pos_Set set = GetSlot(ck, slots, node);
  if (set) slots[node->pInfo->nNodeNum] = nullptr;
  return set;
}

// Appends the elements of *from to *into (which takes *from's set as it is when it has none) and
// empties *from; an emptied sentinel goes back to the pool.
void JoinSets(RegExp_Checker& ck, Pos_Set* into, Pos_Set* from) {
  if (*from == nullptr) return;
  if (*into == nullptr) {
    *into = *from;
    *from = nullptr;
    return;
  }
  MoveSet(ck, *into, from);
}

// The transitions from every element of last to the first positions; false at a filled cell.
bool EnterTransitions(RegExp_Checker& ck, Pos_Set last, Pos_Set first) {
  if (!first) return true;
  for (Node_Info* x = Elements(last); x; x = x->pNext)
    if (!ck.AddTransitions(x->nPos, first->pNext)) return false;
  return true;
}

}  // namespace

bool RegExp_Checker::ParseAndCheckGlushkov(const char* text) {
  if (!BeginParse(*this, text)) return false;
  if (!BuildAndCheckTree(*this, text ? text : "")) return false;

  // Sized before the star normal form, which lowers m_nNodes but keeps the root's number. The
  // test reads no Follow or FollowLast sets; arrays an earlier parse left are released.
  m_pFirst = NewSetArray(m_pFirst);
  m_pLast = NewSetArray(m_pLast);
  FreeAndClear(m_pFollow);
  FreeAndClear(m_pFollowLast);
  StarNormalForm(m_pRoot);
  bool ok = BuildGlushkovTable(m_pRoot, 1);
  Pos_Set first = GetSlot(*this, m_pFirst, m_pRoot);
  if (ok && first) ok = AddInitialTransitions(0, first->pNext);

  FreeAndClear(m_pTransTable);
  FreeParseBuffers(*this);
  return ok;
}

bool RegExp_Checker::BuildGlushkovTable(Tree_Node* node, unsigned char bAddTransitions) {
  if (!node) return true;
  // A counter with upper bound 0 denotes at most the empty word: none of the positions below it
  // is ever reached, so its body enters no transition and contributes no sets.
  if (node->pInfo->bIsOp && IsZeroCounter(node->pInfo)) return true;
  if (!BuildGlushkovTable(node->pLeft, bAddTransitions)) return false;
  if (!BuildGlushkovTable(node->pRight, bAddTransitions)) return false;
  Node_Info* info = node->pInfo;
  if (!info->bIsOp) {
    // '#' and '~' contribute no position.
    if (IsSymbolLeaf(info)) {
      SetSlot(*this, m_pFirst, node, LeafSet(*this, node));
      SetSlot(*this, m_pLast, node, LeafSet(*this, node));
    }
    return true;
  }
  Tree_Node* L = node->pLeft;
  Tree_Node* R = node->pRight;
  Pos_Set first = nullptr;
  Pos_Set last = nullptr;
  switch (info->cSymbol) {
    case '@': {
      if (bAddTransitions &&
          !EnterTransitions(*this, GetSlot(*this, m_pLast, L), GetSlot(*this, m_pFirst, R)))
        return false;
      Pos_Set firstL = TakeSlot(*this, m_pFirst, L);
      Pos_Set firstR = TakeSlot(*this, m_pFirst, R);
      Pos_Set lastL = TakeSlot(*this, m_pLast, L);
      Pos_Set lastR = TakeSlot(*this, m_pLast, R);
      JoinSets(*this, &first, &firstL);
      if (L->pInfo->bNullable) JoinSets(*this, &first, &firstR);
      FreeSet(firstR);
      if (R->pInfo->bNullable) JoinSets(*this, &last, &lastL);
      FreeSet(lastL);
      JoinSets(*this, &last, &lastR);
      break;
    }
    case '+': {
      Pos_Set firstL = TakeSlot(*this, m_pFirst, L);
      Pos_Set firstR = TakeSlot(*this, m_pFirst, R);
      Pos_Set lastL = TakeSlot(*this, m_pLast, L);
      Pos_Set lastR = TakeSlot(*this, m_pLast, R);
      JoinSets(*this, &first, &firstL);
      JoinSets(*this, &first, &firstR);
      JoinSets(*this, &last, &lastL);
      JoinSets(*this, &last, &lastR);
      break;
    }
    case '[':
    case '*':
    case '!':
      // Every iteration, counters and '!' included, wraps its body's last positions around to
      // its first ones.
      if (bAddTransitions &&
          !EnterTransitions(*this, GetSlot(*this, m_pLast, L), GetSlot(*this, m_pFirst, L)))
        return false;
      first = TakeSlot(*this, m_pFirst, L);
      last = TakeSlot(*this, m_pLast, L);
      break;
    default:
      // '?': no sets; its operand contributes no positions to the parent.
      return true;
  }
  TidySet(*this, &first);
  TidySet(*this, &last);
  SetSlot(*this, m_pFirst, node, first);
  SetSlot(*this, m_pLast, node, last);
  return true;
}

bool RegExp_Checker::AddTransitions(int nSource, Node_Info* pFirstElem) {
  if (m_nPositions < 0 || m_nLetters <= 0) return true;
  if (!m_pTransTable) {
    std::size_t nCells = (static_cast<std::size_t>(m_nPositions) + 1) * m_nLetters;
    m_pTransTable = static_cast<int*>(CheckedMalloc(nCells * sizeof(int)));
    std::memset(m_pTransTable, 0xff, nCells * sizeof(int));  // every cell -1
  }
  if (nSource < 0 || nSource > m_nPositions) return true;
  int* row = m_pTransTable + static_cast<std::size_t>(nSource) * m_nLetters;
  for (Node_Info* y = pFirstElem; y; y = y->pNext) {
    if (y->nLetter == -1) return true;
    if (y->nLetter < 0 || y->nLetter >= m_nLetters) continue;
    // In star normal form no transition comes twice: a filled cell is a second target.
    if (row[y->nLetter] != -1) return false;
    row[y->nLetter] = y->nPos;
  }
  return true;
}

bool RegExp_Checker::AddInitialTransitions(int nSource, Node_Info* pFirstElem) {
  return AddTransitions(nSource, pFirstElem);
}
