// Parser.cpp: from the text of an expression with counters to its syntax tree.
//
// Two passes over the text. InfixToPostfix rewrites the infix text into postfix with an operator
// stack (shunting-yard), writing every implicit concatenation out as '@' and copying counter texts
// "[m,n]" unchanged. BuildTreeFromPostfix then builds Tree_Node/Node_Info records with a node
// stack, numbering nodes in creation order (children before parents, the root last) and symbol
// occurrences as positions 1..N from left to right, and setting nullable flags and counter bounds.
// IsValidTree closes the parse with a structural check.
//
// The parse entries wrap that pipeline with the length limit (2 x length + 1 below 300000), the
// buffers it needs, the one-line failure messages on standard output, and the set computations
// their callers need right after the parse.
//
// Sizes: the postfix text holds at most one '@' per input character besides the character itself,
// so every buffer of 2 x length + 1 entries suffices, and no buffer grows during a parse.
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "checker/Checker_Internals.h"
#include "checker/Counter_Rules.h"
#include "checker/Deep_Stack.h"
#include "checker/Node_Kinds.h"
#include "checker/RegExp_Checker.h"

namespace {

// Characters of a refused text that the length warning shows.
constexpr int kRefusedTextHead = 40;

// The largest letter/position matrix ParseWithFirstLast allocates: far above what the parser's
// length limit allows (about 300000 nodes x 65 letters, under 20 MB), it keeps the matrix bounded
// should that limit ever grow.
constexpr double kMaxLetterPosMatrixBytes = 256.0 * 1024 * 1024;

bool IsOperandChar(char c) { return IsSymbolChar(c) || c == '#' || c == '~'; }

void PrintLine(const char* line) {
  std::fputs(line, stdout);
  std::fflush(stdout);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// value * 10 + digit, held at the largest double: a bound of hundreds of digits would otherwise
// become infinity, which prints as "inf" and no longer parses.
double AccumulateDigit(double value, char digit) {
  double next = value * 10.0 + (digit - '0');
  return next <= DBL_MAX ? next : DBL_MAX;
}

// Reads "[m,n]" starting at p (which points at '['). On success stores the bounds and returns the
// position of the closing ']'; returns null on a bad counter. The converter guarantees a ']'.
const char* ReadCounter(const char* p, double* pMin, double* pMax) {
  ++p;
  double m = 0.0;
  while (*p != ',') {
    if (*p == ']' || !IsDigit(*p)) return nullptr;
    m = AccumulateDigit(m, *p);
    ++p;
  }
  ++p;  // past ','
  double n = 0.0;
  if (*p == ']') {
    n = -1.0;
  } else if (p[0] == '-' && p[1] == '1') {
    n = -1.0;
    while (*p != ']') ++p;
  } else {
    while (*p != ']') {
      if (!IsDigit(*p)) return nullptr;
      n = AccumulateDigit(n, *p);
      ++p;
    }
  }
  *pMin = m;
  *pMax = n;
  return p;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Parse entries

Tree_Node* RegExp_Checker::ParseAndComputeSets(const char* text) {
  if (!BeginParse(*this, text)) return nullptr;
  AllocParseTables(*this, 0, 0, 1);
  if (!BuildAndCheckTree(*this, nullptr, true) || !SetsFitBudget(*this)) return nullptr;

  m_pFirst = NewSetArray(m_pFirst);
  m_pLast = NewSetArray(m_pLast);
  m_pFollow = NewSetArray(m_pFollow);
  ComputeFlex(m_pRoot, 1.0);
  MarkIterContext(m_pRoot, 0);
  ComputeFirstLastFollow(m_pRoot);
  m_pFollowLast = NewSetArray(m_pFollowLast);
  ComputeFollowLast(m_pRoot, 0);

  FreeParseBuffers(*this);
  return m_pRoot;
}

Tree_Node* RegExp_Checker::ParseExpression(const char* text, int bZeroNullableMin) {
  int nLen = BeginParse(*this, text);
  if (!nLen) return nullptr;
  AllocParseTables(*this, nLen, 1, 1);
  if (!BuildAndCheckTree(*this, nullptr)) return nullptr;

  // Only counters change: a tree without one is not walked.
  if (bZeroNullableMin && m_bHasCounter) ZeroNullableCounterMin(m_pRoot);
  m_pFirst = NewSetArray(m_pFirst);
  m_pFollowLast = NewSetArray(m_pFollowLast);

  FreeParseBuffers(*this);
  return m_pRoot;
}

Tree_Node* RegExp_Checker::ParseWithFirstFollowLast(const char* text) {
  int nLen = BeginParse(*this, text);
  if (!nLen) return nullptr;
  AllocParseTables(*this, nLen, 1, 1);
  if (!BuildAndCheckTree(*this, nullptr) || !SetsFitBudget(*this)) return nullptr;

  std::free(m_pVerified);
  m_pVerified = static_cast<unsigned char*>(CheckedCalloc(nLen, 1));
  m_nVerifiedSize = nLen;
  m_pFirst = NewSetArray(m_pFirst);
  // No Last or Follow sets on this path; arrays left by an earlier parse are released.
  FreeAndClear(m_pLast);
  FreeAndClear(m_pFollow);
  ComputeFlex(m_pRoot, 1.0);
  MarkIterContext(m_pRoot, 0);
  ComputeFirst(m_pRoot, 1);
  m_pFollowLast = NewSetArray(m_pFollowLast);
  ComputeFollowLast(m_pRoot, 1);

  FreeParseBuffers(*this);
  return m_pRoot;
}

void RegExp_Checker::ParseWithFirstLast(const char* text) {
  m_nNodes = 0;
  // A matrix of an earlier parse would not fit this tree.
  FreeAndClear(m_pLetterPosMatrix);
  m_nMatrixRows = m_nMatrixCols = 0;
  if (!BeginParse(*this, text)) return;
  if (!BuildAndCheckTree(*this, text ? text : "") || !SetsFitBudget(*this)) return;
  if (!LetterPosMatrixFits(m_nNodes + 2.0, m_nLetters + 1.0)) {
    PrintLine("Error Expression!too large for its letter-position matrix\n");
    ReleaseParse();
    FreeParseBuffers(*this);
    return;
  }

  if (m_bHasCounter) ZeroNullableCounterMin(m_pRoot);
  m_pFirst = NewSetArray(m_pFirst);
  m_pLast = NewSetArray(m_pLast);
  ComputeFirstLast(m_pRoot);
  m_nMatrixRows = m_nNodes + 2;
  m_nMatrixCols = m_nLetters + 1;
  m_pLetterPosMatrix = static_cast<unsigned char*>(
      CheckedCalloc(static_cast<std::size_t>(m_nMatrixCols) * m_nMatrixRows, 1));
  FreeAndClear(m_pTransTable);

  FreeParseBuffers(*this);
}

bool RegExp_Checker::LetterPosMatrixFits(double dRows, double dCols) {
  return dRows * dCols <= kMaxLetterPosMatrixBytes;
}

// ---------------------------------------------------------------------------------------------
// Pipeline internals

namespace {

// Hands back the nodes left on the node stack by a failed build.
void DiscardPartialTree(RegExp_Checker& ck) {
  while (ck.m_nNodeTop >= 0) ck.FreeTree(ck.m_pNodeStack[ck.m_nNodeTop--]);
  ck.m_pRoot = nullptr;
}

// The largest block of parse buffers a checker keeps between parses: that of a text of a few
// thousand characters.
constexpr std::size_t kKeptParseScratchBytes = std::size_t(64) << 10;

// Points the four parse buffers of a text of nLen = 2 x length + 1 into the checker's scratch
// block, grown when it is too small: the node stack (nLen pointers, first for its alignment),
// then the postfix text and the letter characters (nLen bytes each, cleared) and the operator
// stack (nLen bytes).
void TakeParseBuffers(RegExp_Checker& ck, std::size_t nLen) {
  const std::size_t nStackBytes = sizeof(Tree_Node*) * nLen;
  const std::size_t nBytes = nStackBytes + 3 * nLen;
  if (ck.m_nParseScratchBytes < nBytes) {
    FreeParseScratch(ck);
    ck.m_pParseScratch = static_cast<char*>(CheckedMalloc(nBytes));
    ck.m_nParseScratchBytes = nBytes;
  }
  char* p = ck.m_pParseScratch;
  ck.m_pNodeStack = reinterpret_cast<Tree_Node**>(p);
  ck.m_pszPostfix = p + nStackBytes;
  ck.m_pLetterChars = ck.m_pszPostfix + nLen;
  ck.m_pOpStack = ck.m_pLetterChars + nLen;
  std::memset(ck.m_pszPostfix, 0, 2 * nLen);
}

// Allocates the two stamp arrays (m_nLetters + 1 entries, cleared) and zeroes their counters.
void AllocStampArrays(RegExp_Checker& ck) {
  std::free(ck.m_pUnionStamp);
  std::free(ck.m_pCommonStamp);
  ck.m_pUnionStamp = static_cast<int*>(CheckedCalloc(ck.m_nLetters + 1, sizeof(int)));
  ck.m_pCommonStamp = static_cast<int*>(CheckedCalloc(ck.m_nLetters + 1, sizeof(int)));
  ck.m_nUnionStamp = 0;
  ck.m_nCommonStamp = 0;
}

// True when the recursive walks over the current tree, and over the automata of its positions,
// fit the stack in force: its height and its number of positions are at most
// DeepestWalkLevels(). Walks the tree without recursion, and only when the stack is short.
bool TreeFitsStack(const RegExp_Checker& ck) {
  const int nLevels = DeepestWalkLevels();
  if (ck.m_nPositions > nLevels) return false;
  if (ck.m_nNodes <= nLevels) return true;  // no tree is higher than its node count
  // The height, depth first with an explicit stack of (node, level).
  std::vector<std::pair<const Tree_Node*, int>> stack{{ck.m_pRoot, 1}};
  while (!stack.empty()) {
    auto [node, level] = stack.back();
    stack.pop_back();
    if (level > nLevels) return false;
    if (node->pLeft) stack.push_back({node->pLeft, level + 1});
    if (node->pRight) stack.push_back({node->pRight, level + 1});
  }
  return true;
}

}  // namespace

int BeginParse(RegExp_Checker& ck, const char* text) {
  if (!text) text = "";
  ck.m_pRoot = nullptr;
  ck.m_nPositions = 0;
  ck.m_bSetBudgetRefused = 0;
  ck.m_bTooDeep = 0;

  std::size_t nChars = std::strlen(text);
  if (!ParserTakesLength(nChars)) {
    // The refused text is named by its head and its length: printed whole it floods the output.
    std::printf("warning:the max len of the expressions is %d(%.*s... %zu characters) !\n",
                kMaxExpressionBuffer, kRefusedTextHead, text, nChars);
    std::fflush(stdout);
    return 0;
  }
  int nLen = static_cast<int>(2 * nChars + 1);

  FreeAndClear(ck.m_pCommonStamp);
  FreeAndClear(ck.m_pUnionStamp);
  FreeAndClear(ck.m_pLetterCount);

  TakeParseBuffers(ck, static_cast<std::size_t>(nLen));
  ck.m_nLetters = 0;
  for (int i = 0; i < 128; ++i) ck.m_nLetterOf[i] = -1;
  ck.m_nOpTop = -1;

  if (!ck.InfixToPostfix(text, ck.m_pszPostfix)) {
    PrintLine("Error Expression!\n");
    FreeParseBuffers(ck);
    return 0;
  }
  return nLen;
}

void AllocParseTables(RegExp_Checker& ck, int nLen, int bPosColor, int bLetterCount) {
  if (bPosColor) {
    std::free(ck.m_pPosColor);
    ck.m_pPosColor = static_cast<int*>(CheckedMalloc(sizeof(int) * (nLen > 0 ? nLen : 1)));
    for (int i = 0; i < nLen; ++i) ck.m_pPosColor[i] = -1;
  }
  if (bLetterCount) {
    std::free(ck.m_pLetterCount);
    ck.m_pLetterCount = static_cast<int*>(CheckedCalloc(ck.m_nLetters + 1, sizeof(int)));
  }
}

bool BuildAndCheckTree(RegExp_Checker& ck, const char* whereText, bool bResetRenumber) {
  if (!ck.BuildTreeFromPostfix(ck.m_pszPostfix)) {
    PrintLine("Error Expression!\n");
    DiscardPartialTree(ck);
    FreeParseBuffers(ck);
    return false;
  }
  // Before any recursive walk: a tree deeper than the stack allows is refused, not walked.
  if (ck.m_pRoot && !TreeFitsStack(ck)) {
    PrintLine("Error Expression!too deep for the stack\n");
    ck.m_bTooDeep = 1;
    ck.ReleaseParse();
    FreeParseBuffers(ck);
    return false;
  }
  if (bResetRenumber) ck.m_nRenumberNext = 0;
  if (!ck.m_pRoot || !ck.IsValidTree(ck.m_pRoot)) {
    if (whereText) {
      std::printf("Error Expression!where(%s)\n", whereText);
      std::fflush(stdout);
    } else {
      PrintLine("Error Expression!where\n");
    }
    ck.ReleaseParse();
    FreeParseBuffers(ck);
    return false;
  }
  AllocStampArrays(ck);
  return true;
}

void FreeParseBuffers(RegExp_Checker& ck) {
  ck.m_pszPostfix = nullptr;
  ck.m_pOpStack = nullptr;
  ck.m_pNodeStack = nullptr;
  ck.m_pLetterChars = nullptr;
  ck.m_nOpTop = -1;
  ck.m_nNodeTop = -1;
  // A small block stays for the next parse; the block of a long text goes back to the heap.
  if (ck.m_nParseScratchBytes > kKeptParseScratchBytes) FreeParseScratch(ck);
}

void FreeParseScratch(RegExp_Checker& ck) {
  FreeAndClear(ck.m_pParseScratch);
  ck.m_nParseScratchBytes = 0;
}

Pos_Set* RegExp_Checker::NewSetArray(Pos_Set* old) {
  std::free(old);
  m_nSetSlots = m_nNodes + 2;
  return static_cast<Pos_Set*>(CheckedCalloc(m_nSetSlots, sizeof(Pos_Set)));
}

// ---------------------------------------------------------------------------------------------
// Infix to postfix

int RegExp_Checker::OpPriority(char c) {
  switch (c) {
    case '!':
    case '*':
    case '?':
      return 3;
    case '@':
      return 2;
    case '+':
      return 1;
    default:
      return 0;
  }
}

// The operator to place is the character at out. Operators of no lower priority are popped to
// the output first (left associativity); a ')' pops down to its '(' and is consumed with it. A ')'
// without a '(' empties the stack and is pushed, to be dropped later.
char* RegExp_Checker::PushOperator(char* out) {
  char op = *out;
  for (;;) {
    if (m_nOpTop < 0 || op == '(') {
      m_pOpStack[++m_nOpTop] = op;
      return out;
    }
    char top = m_pOpStack[m_nOpTop];
    if (OpPriority(op) > OpPriority(top)) {
      m_pOpStack[++m_nOpTop] = op;
      return out;
    }
    --m_nOpTop;
    if (top == '(') return out;
    if (top != ')') *out++ = top;
  }
}

bool RegExp_Checker::InfixToPostfix(const char* text, char* out) {
  bool bOperandExpected = true;
  const char* p = text;
  while (*p) {
    char c = *p;
    if (bOperandExpected && IsOperandChar(c)) {
      RegisterLetter(c);
      *out++ = c;
      bOperandExpected = false;
      ++p;
    } else if (!bOperandExpected && (IsOperandChar(c) || c == '(')) {
      *out = '@';
      out = PushOperator(out);
      bOperandExpected = true;  // look at c again
    } else if (c == '*' || c == '?' || c == '!') {
      *out++ = c;
      bOperandExpected = false;
      ++p;
    } else if (c == '@' || c == '+' || c == '(') {
      *out = c;
      out = PushOperator(out);
      bOperandExpected = true;
      ++p;
    } else if (c == ')') {
      *out = c;
      out = PushOperator(out);
      bOperandExpected = false;
      ++p;
    } else if (c == '[') {
      const char* close = std::strchr(p, ']');
      if (!close) return false;
      while (p <= close) *out++ = *p++;
      bOperandExpected = false;
    } else {
      return false;
    }
  }
  while (m_nOpTop >= 0) {
    char top = m_pOpStack[m_nOpTop--];
    if (top != '(' && top != ')') *out++ = top;
  }
  *out = '\0';
  return true;
}

void RegExp_Checker::RegisterLetter(char c) {
  if (!IsOperandChar(c)) return;
  int code = static_cast<unsigned char>(c);
  if (m_nLetterOf[code] >= 0) return;
  m_nLetterOf[code] = m_nLetters;
  if (m_pLetterChars) m_pLetterChars[m_nLetters] = c;
  ++m_nLetters;
}

int RegExp_Checker::LetterIndex(char c) {
  if (!IsOperandChar(c)) return -1;
  return m_nLetterOf[static_cast<unsigned char>(c)];
}

// ---------------------------------------------------------------------------------------------
// Tree build

bool RegExp_Checker::BuildTreeFromPostfix(const char* postfix) {
  m_nNodeTop = -1;
  m_nNextNodeNum = 0;
  m_bHasCounter = 0;
  m_pRoot = nullptr;

  // Takes a node with a cleared record and gives it the next node number.
  auto takeNode = [this](char symbol, unsigned char bIsOp) {
    Tree_Node* node = NewTreeNode();
    if (!node->pInfo) node->pInfo = TakeInfo();
    Node_Info* info = node->pInfo;
    info->cSymbol = symbol;
    info->bIsOp = bIsOp;
    info->nLetter = -1;
    info->nPos = -1;
    info->nMark = 0;
    info->nNodeNum = m_nNextNodeNum++;
    ++m_nNodes;
    return node;
  };
  // Hands back a node that found too few operands.
  auto dropNode = [this](Tree_Node* node) {
    FreeTreeNode(node);
    --m_nNodes;
  };

  for (const char* p = postfix; *p; ++p) {
    char c = *p;
    if (IsOperandChar(c)) {
      Tree_Node* node = takeNode(c, 0);
      Node_Info* info = node->pInfo;
      info->nLetter = LetterIndex(c);
      if (IsSymbolChar(c)) info->nPos = ++m_nPositions;
      info->bNullable = (c == '~') ? 1 : 0;
      if (m_pLetterCount && info->nLetter >= 0) ++m_pLetterCount[info->nLetter];
      m_pNodeStack[++m_nNodeTop] = node;
    } else if (c == '*' || c == '?' || c == '!') {
      Tree_Node* node = takeNode(c, 1);
      if (m_nNodeTop < 0) {
        dropNode(node);
        return false;
      }
      node->pLeft = m_pNodeStack[m_nNodeTop];
      node->pInfo->bNullable = (c == '!') ? node->pLeft->pInfo->bNullable : 1;
      m_pNodeStack[m_nNodeTop] = node;
    } else if (c == '+' || c == '@') {
      Tree_Node* node = takeNode(c, 1);
      if (m_nNodeTop < 1) {
        dropNode(node);
        return false;
      }
      node->pRight = m_pNodeStack[m_nNodeTop--];
      node->pLeft = m_pNodeStack[m_nNodeTop];
      unsigned char l = node->pLeft->pInfo->bNullable;
      unsigned char r = node->pRight->pInfo->bNullable;
      node->pInfo->bNullable = (c == '+') ? (l || r) : (l && r);
      m_pNodeStack[m_nNodeTop] = node;
    } else if (c == '[') {
      double m = 0.0, n = 0.0;
      const char* close = ReadCounter(p, &m, &n);
      if (!close) return false;
      Tree_Node* node = takeNode('[', 1);
      m_bHasCounter = 1;
      if (m_nNodeTop < 0) {
        dropNode(node);
        return false;
      }
      node->pLeft = m_pNodeStack[m_nNodeTop];
      node->pInfo->dMin = m;
      node->pInfo->dMax = n;
      node->pInfo->bNullable = CounterMayReadNone(node->pInfo) ? 1 : node->pLeft->pInfo->bNullable;
      m_pNodeStack[m_nNodeTop] = node;
      p = close;
    } else {
      return false;
    }
  }
  if (m_nNodeTop < 0) return true;  // empty text: no tree
  // Every operand is joined by an operator, so one node is left; more would be a broken text.
  if (m_nNodeTop > 0) return false;
  m_pRoot = m_pNodeStack[m_nNodeTop--];
  return true;
}

// Recursive along the depth of the tree; the program runs with a stack deep enough for the
// deepest tree the parser accepts (TreeFitsStack has refused deeper ones).
bool RegExp_Checker::IsValidTree(Tree_Node* node) {
  if (!node) return false;
  Node_Info* info = node->pInfo;
  if (!info->bIsOp) return true;
  switch (info->cSymbol) {
    case '*':
    case '?':
    case '!':
    case '[':
      if (node->pRight) return false;
      return IsValidTree(node->pLeft);
    case '+':
    case '@':
      if (!node->pLeft || !node->pRight) return false;
      return IsValidTree(node->pLeft) && IsValidTree(node->pRight);
    default:
      return IsValidTree(node->pLeft) && (!node->pRight || IsValidTree(node->pRight));
  }
}

void RegExp_Checker::ZeroNullableCounterMin(Tree_Node* node) {
  if (!node) return;
  ZeroNullableCounterMin(node->pLeft);
  ZeroNullableCounterMin(node->pRight);
  Node_Info* info = node->pInfo;
  if (info->bIsOp && info->cSymbol == '[' && node->pLeft && node->pLeft->pInfo->bNullable)
    ReadFromNoCopy(info);
}

// ---------------------------------------------------------------------------------------------
// Text rewrites and diagnostics without caller in the program

void RegExp_Checker::ExpandOptPlusText(const char* in, char* out) {
  std::size_t nOut = 0;
  // Start of the operand that ends at out[nOut - 1]: that character, or its whole group.
  auto operandStart = [&]() -> std::size_t {
    std::size_t j = nOut - 1;
    if (out[j] != ')') return j;
    int depth = 0;
    for (;;) {
      if (out[j] == ')') ++depth;
      if (out[j] == '(') --depth;
      if (depth == 0 || j == 0) return j;
      --j;
    }
  };
  for (std::size_t i = 0; in[i]; ++i) {
    char c = in[i];
    if (c != '?' && c != '!') {
      out[nOut++] = c;
      continue;
    }
    if (nOut == 0) return;  // an operator at the very start ends the copy
    std::size_t start = operandStart();
    std::string operand(out + start, out + nOut);
    nOut = start;
    if (c == '?') {
      // (~+x), or (~+g) for a group (g)
      std::string body = operand;
      if (operand.size() >= 2 && operand.front() == '(' && operand.back() == ')')
        body = operand.substr(1, operand.size() - 2);
      std::string repl = "(~+" + body + ")";
      std::memcpy(out + nOut, repl.data(), repl.size());
      nOut += repl.size();
    } else {
      std::string repl = operand + operand + "*";
      std::memcpy(out + nOut, repl.data(), repl.size());
      nOut += repl.size();
    }
  }
}

int RegExp_Checker::CountTokens(const char* text) {
  int n = 0;
  for (const char* p = text; *p; ++p) {
    char c = *p;
    if (IsSymbolChar(c) || c == '#' || c == '~' || c == '*' || c == '+' || c == '@' || c == '!' ||
        c == '?')
      ++n;
  }
  return n - 1;
}

void RegExp_Checker::PrintTreeDebug(Tree_Node* node) {
  if (!node) return;
  Node_Info* info = node->pInfo;
  char c = info->cSymbol;
  if (info->bIsOp && c == '+') {
    std::printf("(");
    PrintTreeDebug(node->pLeft);
    std::printf("+");
    PrintTreeDebug(node->pRight);
    std::printf(")");
  } else if (info->bIsOp && c == '@') {
    PrintTreeDebug(node->pLeft);
    PrintTreeDebug(node->pRight);
  } else if (info->bIsOp && (c == '*' || c == '?') && node->pLeft) {
    Node_Info* child = node->pLeft->pInfo;
    if (!child->bIsOp) {
      std::printf("%c%c", child->cSymbol, c);
    } else if (child->cSymbol == '+') {
      PrintTreeDebug(node->pLeft);
      std::printf("%c", c);
    } else {
      std::printf("(");
      PrintTreeDebug(node->pLeft);
      std::printf(")%c", c);
    }
  } else {
    std::printf("%c", c);
  }
  std::fflush(stdout);
}
