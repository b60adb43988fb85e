// RegExp_Checker.h: the expression checker of Zelkora.
//
// A RegExp_Checker holds everything that belongs to one regular expression with counters under
// test:
//   - the syntax tree of the current parse (m_pRoot): Tree_Node records, each carrying a Node_Info
//     record with its symbol or operator, node number, position number, flags and counter bounds;
//   - the alphabet of the current parse (m_nLetters, m_nLetterOf, m_pLetterCount);
//   - per-node arrays of position sets (m_pFirst, m_pLast, m_pFollow, m_pFollowLast) indexed by
//     node number; a set (Pos_Set) is a sentinel Node_Info heading a chain of element records;
//   - the outcome of the last determinism test (conflict nodes, conflicting position, the
//     Diag_Record and the explanation text);
//   - on demand, a second checker with pools of its own.
//
// Record pools. Tree nodes, node records (which double as set elements) and two-word cells are
// taken from three free lists carved out of large heap blocks allocated at construction and
// refilled 256 records at a time. A record goes back onto its free list, never to the heap; every
// block is released by the destructor only. So building trees and sets never calls malloc per
// record, and handing back a set or a whole tree is a splice.
//
// Ownership. The checker owns every array and text in its fields, the three pools and the
// Diag_Record. m_pRoot, the set arrays and every Pos_Set point into its pools: nothing outside may
// free them. Texts that operations return to callers are separate malloc'ed blocks that the caller
// releases with free(); "no text" is a null pointer.
//
// Memory exhaustion: every allocation of the checker goes through CheckedMalloc/CheckedCalloc,
// which print a message to standard error and abort the process when the heap is exhausted.
//
// The class is a plain aggregate of public fields and operations: other parts of the program read
// and write the fields directly. No virtual operations, no exceptions.
#ifndef ZELKORA_CHECKER_REGEXP_CHECKER_H
#define ZELKORA_CHECKER_REGEXP_CHECKER_H

#include <cstddef>

// ---------------------------------------------------------------------------------------------
// Records

struct Node_Info;

// One node of the syntax tree.
struct Tree_Node {
  Node_Info* pInfo;   // the node's record; kept attached while the node sits on the free list
  Tree_Node* pLeft;   // left operand; the only operand of '*', '?', '!' and a counter '['
  Tree_Node* pRight;  // right operand of '+' and '@'; null for leaves and unary operators
  Tree_Node* pLink;   // link of the Tree_Node free list and of the work list of FreeTree
};

// The record of one node, and at the same time the element type of position sets. A set element
// carries copies of nLetter, nNodeNum, nPos and cSymbol of a leaf; all its other fields are zero.
struct Node_Info {
  Node_Info* pNext;     // next element of a set chain; next record of the free list
  int nLetter;          // alphabet index of an operand character; -1 for operators
  int nNodeNum;         // post-order node number from 0 (children before parent, root largest)
  int nPos;             // position 1..N of a symbol occurrence, left to right; -1 otherwise
  int nMark;            // display mark: 0 none, 1 involved part of the left operand,
                        // 2 right operand, 3 the conflict node
  char cSymbol;         // operand character ('#' empty set, '~' empty word) or operator:
                        // '+' union, '@' concatenation, '*', '?', '!' (one or more), '[' counter
  unsigned char bIsOp;      // 1 for an operator node, 0 for a leaf
  unsigned char bNullable;  // 1 when the subexpression accepts the empty word
  unsigned char bRepeat;    // 1 when a '*' or counter node may follow itself
  unsigned char bInIter;    // 1 when the node lies inside an iteration
  Node_Info* pTail;     // last element of a set: in a sentinel, and in the first element of a
                        // chain returned by UnionSets
  double dMin;          // lower bound m of a counter
  double dMax;          // upper bound n of a counter; -1.0 means unbounded
  double dFlex;         // flex value of the node
};

// A position set: a sentinel whose pNext is the first element and whose pTail is the last.
// Both a null pointer and a sentinel without elements are the empty set.
typedef Node_Info* Pos_Set;

// Diagnosis of the last conflict; -1 means unset.
struct Diag_Record {
  int nLeftNode;   // node number of the left operand, or of the reported node
  int nRightNode;  // node number of the right operand
  int nKind1;      // conflict kinds
  int nKind2;
};

// A two-word cell of the cell pool: a payload word and a link word.
struct Pool_Cell {
  void* pPayload;
  Pool_Cell* pLink;
};

// A record of a pool's block list: one heap block and the next record.
struct Pool_Block {
  void* pBlock;
  Pool_Block* pNext;
};

// ---------------------------------------------------------------------------------------------
// Allocation that never returns null: on exhaustion prints "out of memory" with the size asked
// for to standard error and aborts. The memory is plain malloc memory (release it with free()).
void* CheckedMalloc(std::size_t nBytes);
// The same, cleared to zero.
void* CheckedCalloc(std::size_t nCount, std::size_t nSize);

// Sizes of the pools and limits of a parse.
constexpr int kInitialTreeNodes = 32768;
constexpr int kInitialInfos = 131072;
constexpr int kInitialCells = 131072;
constexpr int kPoolRefill = 256;
constexpr int kMaxExpressionBuffer = 300000;  // a text passes when 2 x length + 1 stays below

// ---------------------------------------------------------------------------------------------
class RegExp_Checker {
 public:
  // ---- Fields (pointers to heap arrays are null when absent) ----
  Pos_Set* m_pFirst;       // First set by node number (m_nNodes + 2 slots)
  Pos_Set* m_pLast;        // Last set by node number
  Pos_Set* m_pFollow;      // Follow set of each symbol leaf, by node number
  unsigned char* m_pLetterPosMatrix;  // (m_nNodes + 2) rows of (m_nLetters + 1) bytes
  Pos_Set* m_pFollowLast;  // FollowLast set by node number
  Tree_Node* m_pRoot;      // root of the current tree; null when there is none
  int m_nPositions;        // number of symbol occurrences = highest position number
  Diag_Record* m_pDiag;    // diagnosis of the last conflict
  int* m_pTransTable;      // Glushkov transition table, (positions + 1) x alphabet size
  int m_nLetters;          // alphabet size of the current parse
  int* m_pLetterCount;     // occurrences of each alphabet index (m_nLetters + 1 entries)
  int* m_pCommonStamp;     // generation stamps of HasCommonLetter (m_nLetters + 1 entries)
  int m_nCommonStamp;      // current stamp of HasCommonLetter
  unsigned char* m_pVerified;  // one byte per node number: verified / iteration-safe memo
  Node_Info* m_pFreeInfo;      // head of the Node_Info free list
  Tree_Node* m_pFreeNodes;     // head of the Tree_Node free list
  Pool_Cell* m_pCellPool;      // header: its pLink heads the free list of cells
  char* m_pLetterChars;        // character of each alphabet index; only during a parse
  int m_nLetterOf[128];        // alphabet index of each character code, -1 = not registered
  char* m_pszReason;           // explanation text of the last conflict (300000 bytes)
  unsigned char m_bExplain;    // explanation switch: nothing is explained while it is 0
  int m_nNodes;                // number of nodes of the current tree
  int* m_pPosColor;            // colour code 0-3 of each position in the last explanation, -1 none
  Tree_Node* m_pConflictNode;      // conflict found outside an iteration
  Tree_Node* m_pIterConflictNode;  // conflict found inside an iteration
  int m_nConflictPos1;         // the smaller of the two positions carrying the conflicting letter
  unsigned char m_bHasCounter; // 1 when the current tree holds a counter
  char* m_pszPostfix;          // postfix form of the expression; only during a parse
  char* m_pOpStack;            // operator stack of the postfix conversion; only during a parse
  int m_nOpTop;                // top of m_pOpStack, -1 = empty
  Tree_Node** m_pNodeStack;    // node stack of the tree build; only during a parse
  int m_nNodeTop;              // top of m_pNodeStack, -1 = empty
  int m_nNextNodeNum;          // next node number to give
  int m_nRenumberNext;         // next node number given by RenumberNodes
  Pool_Block* m_pNodeBlocks;   // every Tree_Node block
  Pool_Block* m_pInfoBlocks;   // every Node_Info block
  Pool_Block* m_pCellBlocks;   // every cell block
  int m_nLetterMark[128];      // scratch table indexed by alphabet index
  int* m_pUnionStamp;          // generation stamps of UnionSets (m_nLetters + 1 entries)
  int m_nUnionStamp;           // current stamp of UnionSets
  RegExp_Checker* m_pSubChecker;  // a second checker created on demand

  // ---- Construction, pools and handing back (Checker_Pools.cpp) ----

  // Builds the three pools, allocates the Diag_Record (all -1) and sets the defaults.
  RegExp_Checker();
  // Releases everything the checker owns: sets, tree, texts, pools, arrays, the second checker.
  ~RegExp_Checker();
  RegExp_Checker(const RegExp_Checker&) = delete;
  RegExp_Checker& operator=(const RegExp_Checker&) = delete;

  // Takes a node record: pops the Node_Info free list (refilling it when empty) and clears the
  // record to zero. The record belongs to the pool; hand it back with FreeInfo or FreeSet.
  Node_Info* TakeInfo();
  // Allocates a refill block of 256 records, puts records 2..256 on the free list and returns
  // the first record, cleared.
  Node_Info* NewInfoBlock();
  // Takes a tree node with null operands and link. A reused node keeps its record, cleared; a
  // node from a fresh refill block has a null pInfo (give it one with TakeInfo).
  Tree_Node* NewTreeNode();
  // Takes a cell with both words cleared.
  Pool_Cell* NewCell8();

  // Hands a whole tree back to the Tree_Node pool, iteratively; nodes keep their records.
  // Lowers m_nNodes by the number of nodes. Does not change m_pRoot. Null does nothing.
  void FreeTree(Tree_Node* root);
  // Puts one node (with its record) at the head of the Tree_Node free list; null does nothing.
  void FreeTreeNode(Tree_Node* node);
  // Hands a sentinel and all its elements back to the Node_Info pool at once; null does nothing.
  void FreeSet(Pos_Set set);
  // Puts one record at the head of the Node_Info free list; null does nothing.
  void FreeInfo(Node_Info* rec);
  // Releases one heap array (the caller's pointer is not changed).
  void FreeArray(void* p);
  // Releases the Diag_Record when there is one; m_pDiag becomes null.
  void FreeDiagRecord();
  // Releases the stamp arrays (their counters become 0), the count array and the letter/position
  // matrix; the four pointers become null.
  void FreeLetterArrays();
  // Hands back every First, Last and FollowLast set (while a tree exists) and releases the four
  // set arrays. Call before FreeTree.
  void FreeAllSets();
  // The same for the First and Last sets and their arrays only.
  void FreeFirstLastSets();

  // Creates the second checker when there is none.
  void EnsureSubChecker();
  // Deletes the second checker when there is one.
  void DeleteSubChecker();

  // Prints "freesetNum :%d  \n" with the number of records on the Node_Info free list and
  // returns that number.
  int CountFreeInfosDebug();

  // ---- Parsing (Parser.cpp) ----
  // Every entry takes a zero-terminated 8-bit text that the caller keeps. On failure it prints
  // one line on standard output ("Error Expression!\n", "Error Expression!where\n" or the length
  // warning), leaves no tree and returns null. A caller parsing a second expression on the same
  // checker first calls FreeAllSets and FreeTree and sets m_pRoot to null.

  // Parses and computes First, Last, Follow and FollowLast sets, flex values and in-iteration
  // flags. Returns the root (owned by the checker), or null.
  Tree_Node* ParseAndComputeSets(const char* text);
  // Parses; with bZeroNullableMin = 1 sets the lower bound of every counter over a nullable
  // operand to 0. Allocates cleared First and FollowLast arrays (no sets). Returns the root, or
  // null.
  Tree_Node* ParseExpression(const char* text, int bZeroNullableMin);
  // Parses and computes flex values, in-iteration flags, First sets (skipping repeated letters at
  // the root) and FollowLast sets (skipping repeated letters). Returns the root, or null.
  Tree_Node* ParseWithFirstFollowLast(const char* text);
  // Parses and computes First and Last sets with the letter/position matrix.
  void ParseWithFirstLast(const char* text);

  // Pipeline steps.
  // Writes the postfix form of text into out (at least 2 x length + 1 bytes); false on a
  // character outside the syntax or a '[' without a later ']'.
  bool InfixToPostfix(const char* text, char* out);
  // One operator-stack step for the operator character written at out; returns the new end of
  // the output.
  char* PushOperator(char* out);
  // '!', '*', '?' 3; '@' 2; '+' 1; anything else 0.
  int OpPriority(char c);
  // Builds the tree from a postfix text and sets m_pRoot; false on a malformed text.
  bool BuildTreeFromPostfix(const char* postfix);
  // Structural check of a tree: operator arity, recursively.
  bool IsValidTree(Tree_Node* node);
  // Gives an operand character not yet registered the next alphabet index.
  void RegisterLetter(char c);
  // -1 when c is not an operand character, else its alphabet index (-1 when not registered).
  int LetterIndex(char c);
  // Post-order: lower bound 0 at every counter whose operand is nullable.
  void ZeroNullableCounterMin(Tree_Node* node);

  // Text rewrites without caller in the program.
  // Copies in to out replacing x? by (~+x) and x! by xx*; writes no terminating zero. Uses
  // m_pOpStack as scratch space (at least strlen(in) + 1 bytes must be allocated there).
  void ExpandOptPlusText(const char* in, char* out);
  // The number of symbols plus '#', '~', '*', '+', '@', '!', '?' characters, minus one.
  int CountTokens(const char* text);
  // Prints the tree in infix form on standard output.
  void PrintTreeDebug(Tree_Node* node);

  // Parse pipeline internals: the length test, buffers and failure clean-up.
  // Steps 1-5 of every parse: returns L (2 x length + 1) or 0 after printing the failure line.
  int BeginParse(const char* text);
  // Releases the parse-time buffers.
  void FreeParseBuffers();
  // Hands back every node built by a failed build (on the node stack and taken but not yet
  // pushed), so that m_nNodes returns to its value before the parse.
  void DiscardPartialTree();
  // Builds the tree and checks it (steps 7-9); false after printing the failure line.
  bool BuildAndCheckTree(const char* whereLine);
  // Allocates the two stamp arrays and zeroes their counters.
  void AllocStampArrays();
  // Releases the old set array and returns a cleared one of m_nNodes + 2 slots.
  Pos_Set* NewSetArray(Pos_Set* old);

  // ---- Position sets and node flags (Position_Sets.cpp, Node_Flags.cpp) ----

  // First, Last and Follow sets of the subtree (for symbols, '#', '~', '+', '@', '*').
  void ComputeFirstLastFollow(Tree_Node* node);
  // First sets of the subtree; bSkipRepeated acts in the top node's own union only.
  void ComputeFirst(Tree_Node* node, int bSkipRepeated);
  // FollowLast sets of the subtree; needs the First sets and the repeat flags.
  void ComputeFollowLast(Tree_Node* node, int bSkipRepeated);
  // Writes bInIter top-down.
  void MarkIterContext(Tree_Node* node, int bInIteration);
  // Writes dFlex of every visited node and sets bRepeat of '*', '!' and counter nodes; returns
  // the node's flex value.
  double ComputeFlex(Tree_Node* node, double dFactor);

  // a ++ b: a fresh chain of copies (elements of a, then of b; with bSkipSeenLetters b gives only
  // letters not seen before). Returns the first copy, whose pTail is the last, or null when
  // nothing was copied. The chain belongs to the pool; hang it under a sentinel or FreeSet it.
  Node_Info* UnionSets(Node_Info* a, Node_Info* b, int bSkipSeenLetters);
  // True when the two sets share a letter; records the smaller position of the clash in
  // m_nConflictPos1.
  bool HasCommonLetter(Pos_Set a, Pos_Set b);
  // Removes repeated positions (the first of each survives).
  void DedupSetByPosition(Pos_Set set);
  // Removes an element when the last kept element of its letter has the same position.
  void DedupSetByLetter(Pos_Set set);

  // Set computations without caller in the program.
  void ComputeFirstLast(Tree_Node* node);
  void ComputeFirstLastFollowAlt(Tree_Node* node);
  void ComputeFollowLastAlt(Tree_Node* node);
  void MarkIterNodes(Tree_Node* node);

  // Set helpers.
  // A fresh sentinel over a chain returned by UnionSets (which may be null).
  Pos_Set MakeSet(Node_Info* chain);
  // A fresh set holding one element for a symbol leaf.
  Pos_Set LeafSet(Tree_Node* leaf);
  // A fresh chain of copies of one set's elements (null set: null).
  Node_Info* CopyChain(Pos_Set set);

  // ---- Determinism test with counters ----

  // ---- Conflict explanation, display marks and printing ----

  // ---- Counter-free printing and tree rewriting ----
};

#endif
