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
#include <cstdlib>
#include <cstring>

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
  unsigned char bIsOp;  // 1 for an operator node, 0 for a leaf
  unsigned char bNullable;  // 1 when the subexpression accepts the empty word
  unsigned char bRepeat;    // 1 when a '*' or counter node may follow itself
  unsigned char bInIter;    // 1 when the node lies inside an iteration
  Node_Info* pTail;         // last element of a set: in a sentinel, and in the first element of a
                            // chain returned by UnionSets
  double dMin;              // lower bound m of a counter
  double dMax;              // upper bound n of a counter; -1.0 means unbounded
  double dFlex;             // flex value of the node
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
// Frees a malloc'ed block and clears the pointer that held it; null does nothing.
template <typename T>
inline void FreeAndClear(T*& p) {
  std::free(p);
  p = nullptr;
}

// Sizes of the pools and limits of a parse.
constexpr int kInitialTreeNodes = 32768;
constexpr int kInitialInfos = 131072;
constexpr int kInitialCells = 131072;
constexpr int kPoolRefill = 256;
constexpr int kMaxExpressionBuffer = 300000;  // the parser's working buffers, in bytes
// The parser's length limit: a text passes when twice its length plus one stays below
// kMaxExpressionBuffer, that is, when it has at most kMaxExpressionLength (149999) characters.
// Every engine and window that asks "would the parser take this length?" asks here.
constexpr std::size_t kMaxExpressionLength = (kMaxExpressionBuffer - 2) / 2;
inline bool ParserTakesLength(std::size_t nChars) { return nChars <= kMaxExpressionLength; }

// ---------------------------------------------------------------------------------------------
class RegExp_Checker {
 public:
  // ---- Fields (pointers to heap arrays are null when absent) ----
  // The four set arrays are allocated with NewSetArray, which records their size.
  Pos_Set* m_pFirst;                  // First set by node number (m_nNodes + 2 slots)
  Pos_Set* m_pLast;                   // Last set by node number
  Pos_Set* m_pFollow;                 // Follow set of each symbol leaf, by node number
  unsigned char* m_pLetterPosMatrix;  // (m_nNodes + 2) rows of (m_nLetters + 1) bytes
  Pos_Set* m_pFollowLast;             // FollowLast set by node number
  Tree_Node* m_pRoot;                 // root of the current tree; null when there is none
  int m_nPositions;                   // number of symbol occurrences = highest position number
  Diag_Record* m_pDiag;               // diagnosis of the last conflict
  int* m_pTransTable;                 // Glushkov transition table, (positions + 1) x alphabet size
  int m_nLetters;                     // alphabet size of the current parse
  int* m_pLetterCount;                // occurrences of each alphabet index (m_nLetters + 1 entries)
  int* m_pCommonStamp;         // generation stamps of HasCommonLetter (m_nLetters + 1 entries)
  int m_nCommonStamp;          // current stamp of HasCommonLetter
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
  Tree_Node* m_pConflictNode;  // conflict found outside an iteration
  Tree_Node* m_pIterConflictNode;  // conflict found inside an iteration
  int m_nConflictPos1;          // the smaller of the two positions carrying the conflicting letter
  unsigned char m_bHasCounter;  // 1 when the current tree holds a counter
  char* m_pszPostfix;           // postfix form of the expression; only during a parse
  char* m_pOpStack;             // operator stack of the postfix conversion; only during a parse
  int m_nOpTop;                 // top of m_pOpStack, -1 = empty
  Tree_Node** m_pNodeStack;     // node stack of the tree build; only during a parse
  int m_nNodeTop;               // top of m_pNodeStack, -1 = empty
  int m_nNextNodeNum;           // next node number to give
  int m_nRenumberNext;          // next node number given by RenumberNodes
  Pool_Block* m_pNodeBlocks;    // every Tree_Node block
  Pool_Block* m_pInfoBlocks;    // every Node_Info block
  Pool_Block* m_pCellBlocks;    // every cell block
  int m_nLetterMark[128];       // scratch table indexed by alphabet index
  int* m_pUnionStamp;           // generation stamps of UnionSets (m_nLetters + 1 entries)
  int m_nUnionStamp;            // current stamp of UnionSets
  RegExp_Checker* m_pSubChecker;  // a second checker created on demand

  // Bookkeeping of this implementation (not read by other parts of the program).
  int m_nSetSlots;   // slots of the set arrays last allocated by NewSetArray
  int* m_pPosStamp;  // generation stamps by position number (m_nPosStampSize entries)
  int m_nPosStampSize;
  int m_nPosStamp;      // current stamp of m_pPosStamp
  int m_nVerifiedSize;  // bytes of m_pVerified (0 while it is null)
  // One block holding the four working buffers of a parse (postfix, both stacks, letter
  // characters), kept from one parse to the next while it is small, so that a checker that
  // parses many small expressions does not allocate them again for each.
  char* m_pParseScratch = nullptr;
  std::size_t m_nParseScratchBytes = 0;
  int m_nMatrixRows;  // rows and columns of m_pLetterPosMatrix (0 while it is null)
  int m_nMatrixCols;
  unsigned char m_bSetBudgetRefused = 0;  // 1 when the last parse was refused by the set budget
  // The untouched rest of each pool's initial block: taken by a moving index once the free list
  // is empty, in address order, so records come out exactly as if the block had been chained
  // whole into the free list, without touching its memory at construction.
  Node_Info* m_pFreshInfo;
  Node_Info* m_pFreshInfoEnd;
  Tree_Node* m_pFreshNodes;
  Tree_Node* m_pFreshNodesEnd;
  Pool_Cell* m_pFreshCells;
  Pool_Cell* m_pFreshCellsEnd;
  // 1 when the last parse refused its tree as deeper than the stack in force allows
  // (DeepestWalkLevels of Deep_Stack.h); the windows tell the user so.
  unsigned char m_bTooDeep;
  // The three initial blocks share this one heap block (one allocation per checker instead of
  // three); their block records point into it.
  void* m_pInitialBlocks;

  // ---- Construction, pools and handing back (Checker_Pools.cpp) ----

  // Builds the three pools, allocates the Diag_Record (all -1) and sets the defaults.
  RegExp_Checker();
  // Releases everything the checker owns: sets, tree, texts, pools, arrays, the second checker.
  ~RegExp_Checker();
  RegExp_Checker(const RegExp_Checker&) = delete;
  RegExp_Checker& operator=(const RegExp_Checker&) = delete;

  // Allocates a refill block of 256 records, puts records 2..256 on the free list and returns
  // the first record, cleared.
  Node_Info* NewInfoBlock();
  // Takes a tree node with null operands and link. A reused node keeps its record, cleared; a
  // node from a fresh refill block has a null pInfo (give it one with TakeInfo). The node belongs
  // to the pool; hand it back with FreeTree or FreeTreeNode.
  Tree_Node* NewTreeNode();
  // Allocates a refill block of 256 tree nodes, puts nodes 2..256 on the free list and returns
  // the first, cleared (NewTreeNode's way when the pool is empty).
  Tree_Node* NewTreeNodeBlock();
  // Takes a cell with both words cleared; it belongs to the pool.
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
  // Releases the current parse, so that the checker can parse again: every set and the set
  // arrays (FreeAllSets), then the tree (FreeTree); m_pRoot becomes null. The letter arrays stay
  // (FreeLetterArrays). Without a tree only the set arrays are released.
  void ReleaseParse();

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
  // checker first calls ReleaseParse.

  // Parses and computes First, Last, Follow and FollowLast sets, flex values and in-iteration
  // flags. Returns the root (owned by the checker), or null.
  Tree_Node* ParseAndComputeSets(const char* text);
  // Parses; with bZeroNullableMin = 1 sets the lower bound of every counter over a nullable
  // operand to 0. Allocates cleared First and FollowLast arrays (no sets) and the colour array.
  // Returns the root (owned by the checker), or null.
  Tree_Node* ParseExpression(const char* text, int bZeroNullableMin);
  // Parses and computes flex values, in-iteration flags, First sets (skipping repeated letters at
  // the root) and FollowLast sets (skipping repeated letters); allocates m_pVerified and the
  // colour array. Returns the root (owned by the checker), or null.
  Tree_Node* ParseWithFirstFollowLast(const char* text);
  // Parses (m_nNodes restarts at 0), lowers the lower bound of counters over nullable operands to
  // 0, computes First and Last sets and allocates a cleared letter/position matrix. Its "where"
  // line names the text: "Error Expression!where(%s)\n". Guarded like ParseAndComputeSets by the
  // set budget, and by the size of the matrix (LetterPosMatrixFits); m_pRoot is null after any
  // failure.
  void ParseWithFirstLast(const char* text);
  // Parses (failure lines as ParseExpression), brings the tree into star normal form
  // (StarNormalForm), then computes First, Last and Follow sets (ComputeFirstLastFollowAlt) and
  // FollowLast sets (ComputeFollowLastAlt) of every node. The set arrays keep the slot count of the
  // tree before the rewrite. Refuses a tree whose sets pass the budget like ParseAndComputeSets.
  // Returns the root (owned by the checker), or null.
  Tree_Node* ParseWithFollowAlt(const char* text);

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
  // Post-order: lower bound 0 at every counter whose operand is nullable; an upper bound below
  // the lower one is raised to it first, so that the counter reads the same words.
  void ZeroNullableCounterMin(Tree_Node* node);

  // Text rewrites without caller in the program.
  // Copies in to out replacing x? by (~+x) and x! by xx*, where x is the character or the
  // parenthesised group before the operator; writes no terminating zero. out must hold the
  // rewritten text.
  void ExpandOptPlusText(const char* in, char* out);
  // The number of symbols plus '#', '~', '*', '+', '@', '!', '?' characters, minus one.
  int CountTokens(const char* text);
  // Prints the tree in infix form on standard output.
  void PrintTreeDebug(Tree_Node* node);

  // ---- Position sets and node flags (Position_Sets.cpp, Node_Flags.cpp) ----

  // First, Last and Follow sets of the subtree (for symbols, '#', '~', '+', '@', '*').
  void ComputeFirstLastFollow(Tree_Node* node);
  // First sets of the subtree; bSkipRepeated acts in the top node's own union only.
  void ComputeFirst(Tree_Node* node, int bSkipRepeated);
  // FollowLast sets of the subtree; needs the First sets and the repeat flags. An iteration
  // ('*', '!', a repeating counter) adds to its body's FollowLast the positions of its First not
  // already there; a counter with upper bound 0 has no FollowLast.
  void ComputeFollowLast(Tree_Node* node, int bSkipRepeated);
  // Writes bInIter top-down: '*', '!' and counters that read their body twice in a row or more
  // (Counter_Rules.h) iterate.
  void MarkIterContext(Tree_Node* node, int bInIteration);
  // Writes dFlex of every visited node and sets bRepeat of '*', '!' and counter nodes (never
  // clears it), by the counter rules of Counter_Rules.h; returns the node's flex value.
  double ComputeFlex(Tree_Node* node, double dFactor);

  // a ++ b: a fresh chain of copies (elements of a, then of b; with bSkipSeenLetters b gives only
  // letters not seen before). Returns the first copy, whose pTail is the last, or null when
  // nothing was copied. The chain belongs to the pool; hang it under a sentinel or FreeSet it.
  Node_Info* UnionSets(Node_Info* a, Node_Info* b, int bSkipSeenLetters);
  // The letter clash of two sets, the one comparison of two sets behind every determinism test:
  // true when an element y of `scanned` has the letter of an element x of `marked` (with
  // bOtherPosition, only where x stands at another position than y). The clash is the first such
  // y, in order, with the first such x; *pnPos (when pnPos is not null) receives the smaller of
  // their positions. A missing set, or a letter outside the current parse, never clashes;
  // elements of `marked` without a symbol are passed over. One pass over each set, through the
  // generation stamps of m_pCommonStamp (raised also when a set is missing).
  bool SetsShareLetter(Pos_Set marked, Pos_Set scanned, bool bOtherPosition = false,
                       int* pnPos = nullptr);
  // True when the two sets share a letter, at whatever positions; records the smaller position of
  // the clash in m_nConflictPos1 (SetsShareLetter(a, b, false, &m_nConflictPos1)).
  bool HasCommonLetter(Pos_Set a, Pos_Set b);
  // Removes repeated positions (the first of each survives).
  void DedupSetByPosition(Pos_Set set);
  // Removes an element when the last kept element of its letter has the same position.
  void DedupSetByLetter(Pos_Set set);

  // Set computations without caller in the program.
  // First and Last sets of the subtree for ParseWithFirstLast: '*', '!' (as [1,]) and counters
  // copy their operand's sets, except a counter with upper bound 0, which has none; '?' has none.
  void ComputeFirstLast(Tree_Node* node);
  // The First, Last and Follow sets of ComputeFirstLastFollow (for ParseWithFollowAlt).
  void ComputeFirstLastFollowAlt(Tree_Node* node);
  // FollowLast for '+', '@' and '*' only, without the skip flag; the slots hold bare chains
  // (the first element carries pTail), and a First slot's sentinel is copied like an element.
  void ComputeFollowLastAlt(Tree_Node* node);
  // Post-order: bInIter 1 at '*', '!' and a counter that iterates, 0 at every other node;
  // nothing is passed down.
  void MarkIterNodes(Tree_Node* node);

  // ---- Determinism test with counters ----
  // (Determ_Counting.cpp)

  // Decides whether the subtree is deterministic, counters taken into account: one post-order
  // walk that builds First and FollowLast sets bottom-up (moving the children's chains up rather
  // than copying them) and compares them at every union and concatenation. bInIteration is 1 when
  // the node lies inside an iteration, dFactor the factor of its context (1.0 at the root), and
  // *pFlexOut receives the subtree's flex value. At the first clash it returns false at once and
  // leaves the conflict node (m_pConflictNode outside an iteration, m_pIterConflictNode inside),
  // m_nConflictPos1 and, with nExplain 1, what BuildReason writes (bListElements is passed on).
  // An unbounded counter and '!' (as [1,]) iterate like a star; a counter with upper bound 0
  // stops the walk with true. Needs the First and FollowLast arrays and m_pLetterCount of a parse
  // entry. A null node gives true.
  bool CheckDetermCounting(Tree_Node* pNode, unsigned char bInIteration, double dFactor,
                           double* pFlexOut, int nExplain, unsigned char bListElements);

  // ---- Further determinism tests with counters, without caller in the program ----
  // (Determ_Counting_Flags.cpp, Determ_Counting_Old.cpp; the sets move as in the test above)

  // The comparisons of CheckDetermCounting, in its order and with its kind pairs and conflict
  // fields, but the in-iteration and repeat flags are read from the tree as MarkIterContext and
  // ComputeFlex wrote them: give it the tree of ParseAndComputeSets or ParseWithFirstFollowLast
  // (on the tree of ParseExpression nothing is in an iteration and no counter repeats). Every
  // node is tested, its operands first; a counter with upper bound 0 passes without its body and
  // brings no position. The sets the entry left are handed back as the test writes its own.
  bool CheckDetermCountingFlags(Tree_Node* pNode, int nExplain, unsigned char bListElements);
  // CheckDetermCounting's parameters, factor, flex value and counter rules, on the tree of
  // ParseExpression, but '*' and '?' answer true at once without their body (their parent sees
  // no position of them), and each union, concatenation and counter inside an iteration compares
  // its own FollowLast with its own First in place of the in-iteration kind pairs: a clash makes
  // it m_pIterConflictNode (with m_nConflictPos1; no kind pair, no explanation).
  bool CheckDetermCountingOld(Tree_Node* pNode, unsigned char bInIteration, double dFactor,
                              double* pFlexOut, int nExplain, unsigned char bListElements);

  // ---- FollowLast determinism test ----
  // (Determ_FollowLast.cpp)

  // Decides whether the subtree is deterministic from the First and FollowLast sets that
  // ParseWithFirstFollowLast left at every node (read, never rebuilt): at every union and
  // concatenation the operands' sets are compared; every iteration ('*', '!', a counter) is then
  // handed to CheckIterDeterm. A counter with upper bound 0 passes without its body being looked
  // at. At the first clash returns false and leaves m_pConflictNode (the union or concatenation;
  // for a clash that repetition brings, the iteration node, with the clashing node in
  // m_pIterConflictNode), m_nConflictPos1, the Diag_Record (written whatever m_bExplain says) and,
  // while m_bExplain is 1, the explanation of BuildReason (bListElements is passed on). After true
  // m_pConflictNode is null. A null node gives true. Needs m_pVerified of the parse (allocated
  // when missing).
  bool CheckDetermFollowLast(Tree_Node* pNode, unsigned char bListElements);
  // The clashes inside the body of an iteration that only its repetition brings; called by
  // CheckDetermFollowLast on a '*', '!' or counter node. A union or concatenation that passes gets
  // its m_pVerified byte set to 1, and a node whose byte is 1 passes at once. A clash is recorded
  // in m_pIterConflictNode, m_nConflictPos1, the Diag_Record and, while m_bExplain is 1, the
  // explanation. A counter that neither iterates nor lies inside an iteration (bInIter 0) passes,
  // and so does one with upper bound 0.
  bool CheckIterDeterm(Tree_Node* pNode, unsigned char bListElements);

  // ---- Single-pass determinism test with flex values ----
  // (Determ_Flex.cpp)

  // Parses text like the other entries (same failure lines; no occurrence counts; a fresh colour
  // array; m_nRenumberNext 0), allocates First and FollowLast arrays (m_nNodes + 2 null slots)
  // and returns the verdict of CheckDetermFlex(root, 1.0, ...); false when the text does not
  // parse. The tree and the sets stay in the checker: the caller hands them back (ReleaseParse,
  // FreeLetterArrays) whatever the verdict.
  bool ParseAndCheckFlex(const char* text);
  // Decides whether the subtree is deterministic in one post-order pass that moves the children's
  // First and FollowLast sets up into the node's slots and checks, at every operator, whether two
  // positions of one symbol compete: a letter shared by the sets that meet at a union or
  // concatenation, or, at an iteration ('*', '!', a counter that reads its body twice or more),
  // a letter of the body's FollowLast that the body's First holds at another
  // position. dFactor is the factor of the context (1.0 at the root, -1.0 below an iteration);
  // *pFlexOut receives the subtree's flex value; counters get their repeat flag set (never
  // cleared). A counter with upper bound 0 passes without its body being visited. Returns false
  // at the first clash and records nothing about it. A null node gives true.
  bool CheckDetermFlex(Tree_Node* node, double dFactor, double* pFlexOut);

  // ---- Glushkov transition-table test ----
  // (Determ_Table.cpp, Star_Normal_Form.cpp)

  // Parses text (failure lines as ParseExpression, the "where" line with the text:
  // "Error Expression!where(%s)\n"), brings the tree into star normal form and returns the verdict
  // of the transition-table test: BuildGlushkovTable(root, 1), then the start's transitions to the
  // root's First set. False when the text does not parse. Exact for symbols, '~', '+',
  // concatenation and '*'; '?' contributes no positions, counters and '!' wrap around like a star
  // (see Determ_Table.cpp). The tree and the sets left in the First and Last slots stay in the
  // checker: the caller hands them back (ReleaseParse, FreeLetterArrays). The transition table
  // is released before it returns.
  bool ParseAndCheckGlushkov(const char* text);
  // Post-order over the subtree: First and Last sets built by moving the operands' sets up, and
  // with bAddTransitions 1 the transitions of the position automaton entered into m_pTransTable
  // (last positions of L to first positions of R at a concatenation, last to first positions of
  // the body at '*', '!' and a counter). False at the first transition whose cell is filled.
  bool BuildGlushkovTable(Tree_Node* node, unsigned char bAddTransitions);
  // Enters a transition from position nSource (0 the start) to every element of the chain from
  // pFirstElem, stopping with true at an element whose alphabet index is -1. False when a cell is
  // already filled (whatever it holds). Allocates m_pTransTable ((m_nPositions + 1) x m_nLetters
  // ints, all -1) at its first call.
  bool AddTransitions(int nSource, Node_Info* pFirstElem);
  // The same; called with source 0.
  bool AddInitialTransitions(int nSource, Node_Info* pFirstElem);

  // Star normal form, in place (Star_Normal_Form.cpp). StarNormalForm rewrites the whole tree:
  // every star body goes to StarNormalInner, which drops stars, turns a concatenation of two
  // nullable parts into a union and "~" into "#". A removed star's node goes back to the pool
  // and m_nNodes falls by one; node numbers are not renumbered. Nullable flags are not updated.
  void StarNormalForm(Tree_Node* node);
  void StarNormalInner(Tree_Node* node);
  // Copies bIsOp, pNext, nNodeNum, nPos, cSymbol, nLetter and the counter bounds of src's record
  // and src's two operands into dst; nothing else (no flags, flex or mark).
  void ReplaceByChild(Tree_Node* dst, Tree_Node* src);

  // ---- Further determinism tests without counting ----
  // (Determ_Simple.cpp, Determ_NoCounting.cpp, Determ_LetterMatrix.cpp, Determ_StarText.cpp)
  // Alternative algorithms that no window calls, there for programs that compare algorithms.
  // Each returns true when it finds no conflict (a null node gives true) and false at the first
  // one; the header comment of each file says which expressions it decides exactly.

  // Compares the First and FollowLast sets that ParseWithFirstFollowLast left at every node
  // (read, never rebuilt): First/First at a union, FollowLast/First and, for a nullable left
  // part, First/First at a concatenation, the body's FollowLast/First at a star. Nothing below
  // '?', '!' or a counter is tested. A conflict writes the Diag_Record (SetDiagRecord, whatever
  // m_bExplain says), m_nConflictPos1 and, while m_bExplain is 1, the explanation of BuildReason
  // without element lists; m_pConflictNode is not touched.
  bool CheckDetermSimple(Tree_Node* pNode);
  // Sets all four fields of the Diag_Record to -1, then to the four values; nothing without one.
  void SetDiagRecord(int nLeftNode, int nRightNode, int nKind1, int nKind2);
  // Builds First and FollowLast bottom-up into the node slots (replacing the parse's sets) with
  // an iteration-safe flag per node in m_pVerified, and refuses a star whose body has a
  // FollowLast set and is not iteration-safe. '?', '!' and counters keep the parse's sets and
  // are never iteration-safe; their operands are tested. Records only the verdict. Needs the
  // tree of ParseWithFirstFollowLast.
  bool CheckDetermNoCounting(Tree_Node* pNode);
  // CheckDetermNoCounting with one of four rules at a star: 0 any letter shared by the body's
  // FollowLast and First sets; 1 the iteration-safe flag; 2 a letter shared at two different
  // positions; 3 the Glushkov transition-table test on the star's printed text (on
  // m_pSubChecker). Another value applies no star rule. At a conflict m_pConflictNode is the
  // node where it was found.
  bool CheckDetermStarMode(Tree_Node* pNode, int nStarMode);
  // Needs the tree of ParseWithFirstLast: the First and Last sets of every node and the cleared
  // letter/position matrix. Refuses a First set that holds one symbol at two positions, and a
  // Follow pair (a last position of a left part, the letter of a first position of what follows
  // it) met twice in the walk; a counter that reads its body twice or more, with room between
  // its bounds, enters its wrap-around pairs. Nothing below '*', '?', '!' or an unbounded counter
  // is examined. The matrix keeps its pairs: a second run on one tree fails at the first pair it
  // meets again.
  bool CheckDetermLetterMatrix(Tree_Node* pNode);
  // True when an element of pSetA and an element of pSetB have the same symbol at different
  // positions; the first such pair (pSetA in order, then pSetB in order) leaves the smaller of
  // its positions in m_nConflictPos1. A missing set gives false. The letter clash of
  // SetsShareLetter with pSetB marked and pSetA scanned (Position_Sets.cpp).
  bool HasSameLetterDiffPos(Pos_Set pSetA, Pos_Set pSetB);

  // ---- Conflict explanation, display marks and printing ----
  // (Print_Expr.cpp, Conflict_Explain.cpp, Conflict_Parts.cpp)
  // Every text returned here is malloc'ed and freed by the caller; null is "no text".

  // Prints the subtree as an infix expression ("(a+b)c", "(ab)*", "a[2,-1]", "(ab)!"). Null for
  // a null node or a node kind it cannot print.
  char* ExprToString(Tree_Node* pNode);

  // Writes the explanation of a conflict of kinds (nKind1, nKind2) found at pNode into a fresh
  // m_pszReason (300000 bytes, cut at the bound), fills m_pDiag and colours the positions of the
  // compared sets in m_pPosColor. bListElements 1 lists the sets' elements, 0 repeats the operand
  // texts. Does nothing while m_bExplain is 0.
  void BuildReason(Tree_Node* pNode, int nKind1, int nKind2, unsigned char bListElements);
  // Appends "Set Elem : " and " %c(%d) " per element to the zero-terminated text in pszBuf, never
  // writing past nBufSize bytes. Removes repeated positions from the set first (the set in its
  // slot changes). A missing set replaces the text by "Set Elem is empty! ".
  void AppendSetText(int nBufSize, char* pszBuf, Pos_Set pSet);
  // Writes nColorCode into m_pPosColor at every position of the set.
  void MarkSetColor(int nColorCode, Pos_Set pSet);

  // 1 when the subtree holds the position.
  unsigned char SubtreeHasPosition(Tree_Node* pNode, int nPosition);
  // The part of the conflict node's left operand that holds nPosition.
  char* LeftConflictText(Tree_Node* pNode, int nPosition);
  // The conflict node's right operand.
  char* RightOperandText(Tree_Node* pNode);
  // The left part, the conflict node's operator and its right operand; null unless the node is
  // '+' or '@'.
  char* ConflictPartText(Tree_Node* pNode, int nPosition);
  // Display marks: 3 the conflict node, 2 its right operand, 1 the involved part of its left
  // operand. Marks are only ever set.
  void MarkConflictNodes(Tree_Node* pNode, int nPosition);
  // Sets nMark of the node and of every node below it.
  void MarkSubtree(Tree_Node* pNode, int nMarkValue);

  // Printing and dumps without caller in the program.
  // Position of the leftmost symbol leaf of the subtree, -1 when there is none.
  int FirstPosition(Tree_Node* pNode);
  // Clears the buffer and writes the set as "a(1) , b(2) " (bounded by nBufSize).
  void SetToText(int nBufSize, char* pszBuf, Pos_Set pSet);
  // Post-order dump of the First, Last and Follow sets of every node to standard output.
  void DumpSetsDebug(Tree_Node* pNode);
  void DumpTreeSetsDebug();
  // In-order symbols and operators of the tree, without parentheses, to standard output.
  void PrintInorderDebug();
  void PrintInorderNode(Tree_Node* pNode);
  // " the %dth Set: %d\n" for each of the first nCount ints of the array.
  void PrintIntArrayDebug(int nCount, int* pArray);

  // ---- Counter-free printing and tree rewriting ----
  // (Plain_Text.cpp, Simplify_Tree.cpp, Tree_Rewrite.cpp)

  // Prints the subtree as an expression text without '?', '!' and counters, for the automata:
  // only symbols, '~', '#', '+', juxtaposition, postfix '*' and parentheses. e? is "(e+~)",
  // e! is "(e)(e)*", e[m,n] m copies "(e)" then n - m copies "(e+~)" (unbounded: "(e)*"); an
  // upper bound 0 gives "~" (lower bound 0) or "#". Returns a malloc'ed text the caller frees,
  // or null (no text) for a null node, a node kind it cannot print, or a text so long that the
  // parser would refuse it (longer than kMaxExpressionLength); the length is computed
  // before anything is written. Reads nothing of the checker but the tree.
  char* ExpandToPlainText(Tree_Node* node);
  // Tidies a parsed tree in place, post-order: drops "~" and "#" operands that add nothing and
  // collapses nested unary operators. A node never moves (a child replacing it is copied into
  // it), so parents and m_pRoot stay valid; removed nodes go back to the pool and m_nNodes
  // falls by one per node. Position sets and node numbers are not updated. Null does nothing.
  void SimplifyTree(Tree_Node* node);
  // Copies src's record (all fields but nMark and bNullable) and operands into dst.
  void CopyNodeFull(Tree_Node* dst, Tree_Node* src);

  // Tree rewrites without caller in the program.
  // Top-down, in place: e? becomes e+~ and e! becomes e@(copy of e)*, with new nodes numbered
  // from m_nNextNodeNum.
  void ExpandOptPlusTree(Tree_Node* node);
  // Deep copy (pre-order) with new node numbers and, for symbols, new positions; bounds and
  // flags are not copied. Null gives null. The copy belongs to the checker's pools.
  Tree_Node* CopySubtree(Tree_Node* node);
  // Post-order: numbers the nodes from m_nRenumberNext.
  void RenumberNodes(Tree_Node* node);

  // ---- Used by the engines and tests, not part of the checker's interface ----
  // The automata, the front end's tree view, the checker's determinism walks and the test suites
  // call these directly; a caller of the checker needs none of them. Steps that only the
  // checker's own files share are free functions in checker/Checker_Internals.h.

  // Pools (Checker_Pools.cpp, Parser.cpp).
  // Takes a node record: pops the Node_Info free list, else the next untouched record of the
  // initial block, else refills; clears the record to zero. The record belongs to the pool; hand
  // it back with FreeInfo or FreeSet.
  Node_Info* TakeInfo();
  // Releases the old set array (not the sets in it) and returns a cleared one of m_nNodes + 2
  // slots, owned by the checker (FreeAllSets releases it).
  Pos_Set* NewSetArray(Pos_Set* old);

  // The automata's parse entry (Glushkov_Sets.cpp).
  // Parses and computes what the Glushkov automaton reads, and nothing more: First and Last of
  // the root and the Follow set of every position, in records linear in the tree plus the
  // automaton's transitions; the sets are those of ParseAndComputeSets, so the
  // automaton is the same. Refuses, like ParseAndComputeSets, an expression whose sets pass
  // kMaxSetRecords. Returns the root (owned by the checker), or null.
  Tree_Node* ParseWithGlushkovSets(const char* text);

  // Set budget (Set_Budget.cpp).
  // The size budget of the sets kept for every node. Some shapes need
  // quadratically many set records (a long union a+a+...+a, a star over it); the entries that
  // keep every node's sets (ParseAndComputeSets, ParseWithFirstFollowLast) first count the
  // records their computations may take, and above kMaxSetRecords refuse the parse with the line
  // "Error Expression!too large for its position sets\n" instead of exhausting memory.
  static const double kMaxSetRecords;
  // An upper bound of the set records the First, Last, Follow and FollowLast computations take
  // for the tree below root.
  static double CountSetRecords(const Tree_Node* root);
  // The records ParseWithGlushkovSets takes for the tree below root: linear in the tree plus one
  // per transition of the Glushkov automaton (their number, when pTransitions is given, in
  // *pTransitions; the edges out of the initial state are not among them).
  static double CountGlushkovRecords(const Tree_Node* root, double* pTransitions = nullptr);
  // An upper bound of the set records ParseWithFollowAlt takes for the tree (in star normal form)
  // below root.
  static double CountFollowAltRecords(const Tree_Node* root);

  // Letter/position matrix budget (Parser.cpp).
  // The letter/position matrix of ParseWithFirstLast is (nodes + 2) x (letters + 1) bytes; above
  // 256 MiB the entry refuses the parse with the line
  // "Error Expression!too large for its letter-position matrix\n". The parser's length limit
  // keeps every accepted text below it (at most about 300000 nodes x 65 letters).
  static bool LetterPosMatrixFits(double dNodes, double dLetters);

  // Flex rule of the counter walks at a union (Node_Flags.cpp; a counter's own rules are in
  // checker/Counter_Rules.h).
  // The flex value of a union from its operands': unbounded (-1.0) when neither operand is
  // nullable and one of them is unbounded (below 0), else the larger of the two as numbers.
  static double UnionFlex(bool bLeftNullable, bool bRightNullable, double dFlexLeft,
                          double dFlexRight);

  // Sets over chains (Position_Sets.cpp).
  // A fresh sentinel over a chain returned by UnionSets (which may be null): a set owned by the
  // pool.
  Pos_Set MakeSet(Node_Info* chain);
  // Hands a bare chain returned by UnionSets back to the pool in one splice; null does nothing.
  void FreeChain(Node_Info* chain);

  // Counter bounds as text, for the front end's tree view (Print_Expr.cpp).
  // Writes the bounds of a counter node as ExprToString prints them, "[m,n]" with n -1 when
  // unbounded, into pszBuf (zero-terminated, cut at nBufSize bytes; null with 0 writes nothing)
  // and returns the length of the whole text. kBoundsTextSize bytes hold any bounds.
  static constexpr int kBoundsTextSize = 700;  // "%.0lf" of a double: at most 309 digits, a sign
  static int CounterBoundsText(const Node_Info* info, char* pszBuf, int nBufSize);

  // The language tester's counter-free text (Plain_Text.cpp).
  // The same text with the optional copies of a bounded counter nested instead of side by side:
  // e[m,n] is m copies "(e)", then "(e(e(...(e+~)...)+~)+~)" with n - m copies of e (a union e
  // in parentheses in all but the last). The language and the positions, in order, are those of
  // ExpandToPlainText, but each copy follows only the one before, so the Glushkov automaton
  // stays linear in the bounds. The text may be longer than ExpandToPlainText's (by two
  // characters per nested union copy); null as ExpandToPlainText, and also when this text is
  // too long for the parser.
  char* ExpandToNestedText(Tree_Node* node);
};

// The pools' everyday steps are inline: every parse takes a node and a record for each node of
// its tree, and every walk hands its sets back one slot at a time. The refills stay in
// Checker_Pools.cpp.
inline Node_Info* RegExp_Checker::TakeInfo() {
  Node_Info* rec = m_pFreeInfo;
  if (rec)
    m_pFreeInfo = rec->pNext;
  else if (m_pFreshInfo != m_pFreshInfoEnd)
    rec = m_pFreshInfo++;
  else
    return NewInfoBlock();
  std::memset(rec, 0, sizeof(Node_Info));
  return rec;
}

inline Tree_Node* RegExp_Checker::NewTreeNode() {
  Tree_Node* node = m_pFreeNodes;
  if (node) {
    m_pFreeNodes = node->pLink;
    node->pLeft = node->pRight = node->pLink = nullptr;
    if (node->pInfo) std::memset(node->pInfo, 0, sizeof(Node_Info));
    return node;
  }
  if (m_pFreshNodes != m_pFreshNodesEnd) {
    node = m_pFreshNodes++;
    std::memset(node, 0, sizeof(Tree_Node));
    return node;
  }
  return NewTreeNodeBlock();
}

inline void RegExp_Checker::FreeSet(Pos_Set set) {
  if (!set) return;
  if (set->pNext)
    set->pTail->pNext = m_pFreeInfo;
  else
    set->pNext = m_pFreeInfo;
  m_pFreeInfo = set;
}

#endif
