// Plain_Text.cpp: printing a syntax tree as an expression without '?', '!' and counters.
//
// The automata know only symbols, '~', '#', union, concatenation and star, so the language tests
// print the tree of the user's expression with the other operators unfolded and parse the text
// again:
//   e?        (e+~)
//   e!        (e)(e)*
//   e[m,n]    m copies of (e), then n - m copies of (e+~)    a[2,3] -> (a)(a)(a+~)
//             (n below m: the m copies alone)                 a[3,2] -> (a)(a)(a)
//   e[m,]     m copies of (e), then (e)*                      a[2,]  -> (a)(a)(a)*
//   e[0,0]    ~    (at most the empty word)
//   e[m,0]    #    (m > 0: no word at all)
// A union prints without parentheses, a concatenation puts its union operands in parentheses,
// and a star puts an operator operand in parentheses.
//
// The optional copies written side by side make every copy follow every earlier one: the
// Glushkov automaton of a[0,n] has n^2/2 transitions and the subset construction reads them n
// times over. The nested text writes them inside one another instead,
//   e[m,n]    m copies of (e), then (e(e(...(e+~)...)+~)+~) with n - m copies of e
//             a[0,3] -> (a(a(a+~)+~)+~)    (a+b)[1,3] -> (a+b)((a+b)(a+b+~)+~)
// so that each copy follows only the one before: the same language, the same positions in the
// same order, and an automaton linear in n. Its text is as long as the written one except for a
// union operand, which needs its parentheses once more in every copy but the last.
//
// Unfolded counters multiply the text, and the parser refuses a text longer than
// kMaxExpressionLength. So the length is computed first, without building anything
// (a counter's length is its copy count times its operand's length), and a text that would be
// refused is not built at all. Then the text is written into one buffer of the exact size, each
// subtree as many times as it is copied; the work is proportional to the length of the text.
#include <cstdlib>

#include "checker/Counter_Rules.h"
#include "checker/RegExp_Checker.h"

namespace {

bool IsUnion(const Tree_Node* node) { return node && node->pInfo->cSymbol == '+'; }

// Copy counts of a counter node, as doubles (they may be huge), from its reading
// (Counter_Rules.h).
struct Counter_Copies {
  bool bEmptyWordOnly;  // upper bound 0: the text is a single '~' or '#'
  double dPlain;        // copies "(e)"
  double dOptional;     // copies "(e+~)"
  bool bStarred;        // a final "(e)*"
};

Counter_Copies CountCopies(const Node_Info* info) {
  Counter_Reading c = ReadCounter(info);
  Counter_Copies copies = {false, 0.0, 0.0, false};
  if (c.bEmpty) {
    copies.bEmptyWordOnly = true;
    return copies;
  }
  copies.dPlain = c.dLow;
  if (c.bUnbounded)
    copies.bStarred = true;
  else
    copies.dOptional = c.dHigh - c.dLow;
  return copies;
}

// Appends the zero-terminated text s at out.
char* Put(char* out, const char* s) {
  while (*s) *out++ = *s++;
  return out;
}

// The answer of PlainTextLength for a subtree it cannot print or whose text is too long.
constexpr std::size_t kPlainTextTooLong = ~static_cast<std::size_t>(0);

// Length of the counter-free text of the subtree, or kPlainTextTooLong when it cannot be printed
// or reaches the parser's limit. bNested: the text of ExpandToNestedText.
std::size_t PlainTextLength(Tree_Node* node, bool bNested) {
  if (!node || !node->pInfo) return kPlainTextTooLong;
  Node_Info* info = node->pInfo;
  if (!info->bIsOp) return 1;
  std::size_t len = 0;
  switch (info->cSymbol) {
    case '+':
    case '@': {
      std::size_t l = PlainTextLength(node->pLeft, bNested);
      if (l == kPlainTextTooLong) return kPlainTextTooLong;
      std::size_t r = PlainTextLength(node->pRight, bNested);
      if (r == kPlainTextTooLong) return kPlainTextTooLong;
      len = l + r;
      if (info->cSymbol == '+') {
        len += 1;
      } else {
        if (IsUnion(node->pLeft)) len += 2;
        if (IsUnion(node->pRight)) len += 2;
      }
      break;
    }
    case '*': {
      std::size_t e = PlainTextLength(node->pLeft, bNested);
      if (e == kPlainTextTooLong) return kPlainTextTooLong;
      len = e + (node->pLeft->pInfo->bIsOp ? 3 : 1);
      break;
    }
    case '?': {
      std::size_t e = PlainTextLength(node->pLeft, bNested);
      if (e == kPlainTextTooLong) return kPlainTextTooLong;
      len = e + 4;
      break;
    }
    case '!': {
      std::size_t e = PlainTextLength(node->pLeft, bNested);
      if (e == kPlainTextTooLong) return kPlainTextTooLong;
      len = 2 * e + 5;
      break;
    }
    case '[': {
      std::size_t e = PlainTextLength(node->pLeft, bNested);
      if (e == kPlainTextTooLong) return kPlainTextTooLong;
      Counter_Copies c = CountCopies(info);
      if (c.bEmptyWordOnly) return 1;
      double total = c.dPlain * static_cast<double>(e + 2) +
                     c.dOptional * static_cast<double>(e + 4) +
                     (c.bStarred ? static_cast<double>(e + 3) : 0.0);
      // Nested, a union operand is parenthesised once more in every optional copy but the last.
      if (bNested && IsUnion(node->pLeft) && c.dOptional > 1.0) total += 2.0 * (c.dOptional - 1.0);
      if (total > static_cast<double>(kMaxExpressionLength)) return kPlainTextTooLong;
      len = static_cast<std::size_t>(total);
      break;
    }
    default:
      return kPlainTextTooLong;
  }
  return len > kMaxExpressionLength ? kPlainTextTooLong : len;
}

char* WritePlainText(Tree_Node* node, char* out, bool bNested);

// A counter e[m,n] written as its copies of e, the counts checked against the text limit by
// PlainTextLength: m copies "(e)", then the optional copies, side by side "(e+~)(e+~)" or nested
// "(e(e+~)+~)", then "(e)*" when the counter is unbounded; a counter with upper bound 0 is one
// '#' or '~'. Apart from WritePlainText so that the copy counts take room in a frame only at a
// counter, not at every level of the walk.
char* WriteCounterCopies(Tree_Node* node, char* out, bool bNested) {
  Node_Info* info = node->pInfo;
  Counter_Copies c = CountCopies(info);
  if (c.bEmptyWordOnly) {
    *out++ = CounterMayReadNone(info) ? '~' : '#';
    return out;
  }
  long nPlain = static_cast<long>(c.dPlain);
  long nOptional = static_cast<long>(c.dOptional);
  for (long i = 0; i < nPlain; ++i) {
    *out++ = '(';
    out = WritePlainText(node->pLeft, out, bNested);
    *out++ = ')';
  }
  if (bNested) {
    // "(e(e(e+~)+~)+~)": each copy but the last opens a group holding the next.
    bool bParenthesise = IsUnion(node->pLeft);
    for (long j = 0; j < nOptional; ++j) {
      bool bInner = bParenthesise && j + 1 < nOptional;
      *out++ = '(';
      if (bInner) *out++ = '(';
      out = WritePlainText(node->pLeft, out, bNested);
      if (bInner) *out++ = ')';
    }
    for (long j = 0; j < nOptional; ++j) out = Put(out, "+~)");
  } else {
    for (long j = 0; j < nOptional; ++j) {
      *out++ = '(';
      out = WritePlainText(node->pLeft, out, bNested);
      out = Put(out, "+~)");
    }
  }
  if (c.bStarred) {
    *out++ = '(';
    out = WritePlainText(node->pLeft, out, bNested);
    out = Put(out, ")*");
  }
  return out;
}

// Writes the counter-free text of the subtree at out (its length known from PlainTextLength) and
// returns the end of what it wrote.
char* WritePlainText(Tree_Node* node, char* out, bool bNested) {
  Node_Info* info = node->pInfo;
  if (!info->bIsOp) {
    *out++ = info->cSymbol;
    return out;
  }
  switch (info->cSymbol) {
    case '+':
      out = WritePlainText(node->pLeft, out, bNested);
      *out++ = '+';
      return WritePlainText(node->pRight, out, bNested);
    case '@': {
      bool bLeftUnion = IsUnion(node->pLeft);
      bool bRightUnion = IsUnion(node->pRight);
      if (bLeftUnion) *out++ = '(';
      out = WritePlainText(node->pLeft, out, bNested);
      if (bLeftUnion) *out++ = ')';
      if (bRightUnion) *out++ = '(';
      out = WritePlainText(node->pRight, out, bNested);
      if (bRightUnion) *out++ = ')';
      return out;
    }
    case '*':
      if (node->pLeft->pInfo->bIsOp) {
        *out++ = '(';
        out = WritePlainText(node->pLeft, out, bNested);
        return Put(out, ")*");
      }
      out = WritePlainText(node->pLeft, out, bNested);
      *out++ = '*';
      return out;
    case '?':
      *out++ = '(';
      out = WritePlainText(node->pLeft, out, bNested);
      return Put(out, "+~)");
    case '!':
      *out++ = '(';
      out = WritePlainText(node->pLeft, out, bNested);
      out = Put(out, ")(");
      out = WritePlainText(node->pLeft, out, bNested);
      return Put(out, ")*");
    case '[':
      return WriteCounterCopies(node, out, bNested);
    default:
      return out;  // not reached: PlainTextLength refuses every other kind
  }
}

// The printer behind ExpandToPlainText and ExpandToNestedText.
char* ExpandPlain(Tree_Node* node, bool bNested) {
  std::size_t len = PlainTextLength(node, bNested);
  if (len == kPlainTextTooLong) return nullptr;
  char* text = static_cast<char*>(std::malloc(len + 1));
  if (!text) return nullptr;
  char* end = WritePlainText(node, text, bNested);
  *end = '\0';
  return text;
}

}  // namespace

char* RegExp_Checker::ExpandToPlainText(Tree_Node* node) { return ExpandPlain(node, false); }

char* RegExp_Checker::ExpandToNestedText(Tree_Node* node) { return ExpandPlain(node, true); }
