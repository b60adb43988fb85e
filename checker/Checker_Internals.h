// Checker_Internals.h: steps that several of the checker's source files share and that nothing
// outside the checker calls: the parse pipeline behind every parse entry, the slots of the
// per-node set arrays, generation stamps, the set budget's refusal, and a few rules of the
// determinism tests. Included only by the checker's own .cpp files; the class interface is
// RegExp_Checker.h.
//
// They are free functions over the checker's public fields, so the class header lists only what
// the rest of the program calls.
#ifndef ZELKORA_CHECKER_CHECKER_INTERNALS_H
#define ZELKORA_CHECKER_CHECKER_INTERNALS_H

#include <cstddef>

#include "checker/RegExp_Checker.h"

// ---- Parse pipeline (Parser.cpp) ----
// Every parse entry runs BeginParse, its own tables (AllocParseTables), BuildAndCheckTree, its
// own steps, then FreeParseBuffers.

// Resets the tree fields, applies the length limit, releases the letter arrays of an earlier
// parse, allocates the parse-time buffers and converts text to postfix. Returns the buffer
// length L = 2 x length + 1, or 0 after printing the failure line (buffers released).
int BeginParse(RegExp_Checker& ck, const char* text);
// Allocates the colour array (L entries, all -1) and/or the letter counts (m_nLetters + 1,
// cleared), releasing earlier ones.
void AllocParseTables(RegExp_Checker& ck, int nLen, int bPosColor, int bLetterCount);
// Builds the tree from m_pszPostfix and checks it, then allocates the stamp arrays. On failure
// prints "Error Expression!\n" (bad build), "Error Expression!too deep for the stack\n" or the
// "where" line (no valid tree; with the text in parentheses when whereText is not null), hands
// back every node built, releases the buffers and returns false. With bResetRenumber,
// m_nRenumberNext becomes 0 once the build succeeds (before the structural check).
bool BuildAndCheckTree(RegExp_Checker& ck, const char* whereText, bool bResetRenumber = false);
// Ends the parse-time buffers (postfix, stacks, letter characters): their pointers are cleared;
// the block behind them stays with the checker for the next parse unless it is large.
void FreeParseBuffers(RegExp_Checker& ck);
// Hands the checker's block of parse buffers back to the heap (the destructor's last step).
void FreeParseScratch(RegExp_Checker& ck);

// ---- Set budget (Set_Budget.cpp) ----

// True when the current tree's sets fit the budget (CountSetRecords); otherwise prints the line,
// releases the parse (ReleaseParse) and the parse buffers, sets m_bSetBudgetRefused and returns
// false.
bool SetsFitBudget(RegExp_Checker& ck);
// The same for ParseWithGlushkovSets: the records of the positions and of the automaton's
// transitions (CountGlushkovRecords).
bool GlushkovSetsFitBudget(RegExp_Checker& ck);
// The refusal behind both: true when dRecords fits kMaxSetRecords.
bool RecordsFitBudget(RegExp_Checker& ck, double dRecords);

// ---- Sets and their moves between slots (Position_Sets.cpp) ----
// For the walks that build a node's sets from its children's (the determinism tests with
// counters, the single-pass test, the Glushkov sets).

// A fresh sentinel over a chain returned by UnionSets, or null for a null chain.
Pos_Set MakeSetOrNull(RegExp_Checker& ck, Node_Info* chain);
// A fresh set holding one element for a symbol leaf.
Pos_Set LeafSet(RegExp_Checker& ck, Tree_Node* leaf);
// Stores a set in a slot; a different set the slot held goes back to the pool first. Inline: every
// node of every walk stores its sets through it.
inline void PutSet(RegExp_Checker& ck, Pos_Set* slot, Pos_Set set) {
  if (*slot != nullptr && *slot != set) ck.FreeSet(*slot);
  *slot = set;
}
// Appends the elements of the set in *from at the end of head (a sentinel), hands the moved
// set's sentinel back to the pool and empties the slot; an empty slot adds nothing.
void MoveSet(RegExp_Checker& ck, Pos_Set head, Pos_Set* from);
// A set without elements in the slot goes back to the pool and the slot becomes null.
void TidySet(RegExp_Checker& ck, Pos_Set* slot);
// The three above in a row: the elements of the set in *from move to a fresh set in *slot (null
// when there are none) and *from becomes null.
void MoveSetUp(RegExp_Checker& ck, Pos_Set* slot, Pos_Set* from);

// ---- Slots, stamps and Follow sets (Position_Sets.cpp) ----

// The set in a node's slot of a per-node array; null when the array or slot is missing.
Pos_Set GetSlot(const RegExp_Checker& ck, Pos_Set* slots, Tree_Node* node);
// Stores a set in a node's slot; without such a slot the set goes back to the pool.
void SetSlot(RegExp_Checker& ck, Pos_Set* slots, Tree_Node* node, Pos_Set set);
// Raises a generation counter (restarting the table when it would overflow); returns it.
int NextStamp(int* pStamps, int nEntries, int* pCounter);
// The next stamp of the per-position table m_pPosStamp, grown to the positions of the current
// parse first (a grown table starts afresh).
int NextPositionStamp(RegExp_Checker& ck);
// Follow[node] := Follow[node] ++ chain (an empty set is created first when missing).
void AppendToFollow(RegExp_Checker& ck, int nNodeNum, Node_Info* chain);

// ---- Rules of the determinism tests ----

// The flex value of a concatenation from its operands': -1.0 when both are nullable, the flex of
// the left (right) operand when only the right (left) one is, 1.0 when neither is
// (Node_Flags.cpp).
double ConcatFlex(bool bLeftNullable, bool bRightNullable, double dFlexLeft, double dFlexRight);
// m_pVerified with at least nBytes bytes: kept when large enough, else a cleared one
// (Checker_Pools.cpp).
void EnsureVerified(RegExp_Checker& ck, int nBytes);
// Mode 3's rule of CheckDetermStarMode at a star whose body's FollowLast and First sets share a
// letter: prints the star, decides the text with the transition-table test on the second checker
// (created on demand) and hands the second checker's tree and sets back. False when the text is
// refused. *pTextLength (when given) receives the length of the printed text (0 when there is
// none) (Determ_StarText.cpp).
bool StarTextPassesTableTest(RegExp_Checker& ck, Tree_Node* pStar,
                             std::size_t* pTextLength = nullptr);

#endif
