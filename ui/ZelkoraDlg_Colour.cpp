// ZelkoraDlg_Colour.cpp: colouring the determinism report of the single-expression page.
//
// The report (ZelkoraDlg_Report.cpp) is written into the result pane as plain text and coloured
// afterwards, one character at a time. Lines are the pane's paragraphs, counted from 0; a column
// is the offset from the first character of its line. Each operation finds its line with
// LineIndex and LineLength, reads it with GetLine where it needs the text, and gives a character
// a format by selecting it alone and applying the format to the selection.
//
// A colour code is a narrow text of decimal digits, one per printed character, in the same order.
// A digit selects one of the dialog's nine formats: '0'-'3', '5', '6' the colours of the two
// sides of a conflict and the report's accents, '7' the subscript of occurrence numbers, '8' the
// counter-example symbol, '9' the default. No format has the digit 4. Which digits an operation
// understands differs a little (see FormatOfDigit and its callers).
//
// The builders print a subtree with the walk of RegExp_Checker::ExprToString (PrintExprTo) and
// emit one digit for each character printed, appending to growing buffers, so building a code is
// linear in the length of the text, also for the deepest trees the parser accepts.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "automata/Language_Tester.h"
#include "checker/Node_Kinds.h"
#include "checker/Print_Walk.h"
#include "checker/RegExp_Checker.h"
#include "ui/ZelkoraDlg.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Printing a subtree with its colour code

bool IsUnionNode(const Tree_Node* node) {
  return node != nullptr && node->pInfo->bIsOp && node->pInfo->cSymbol == '+';
}

// How a walk chooses the digit of a node.
enum class DigitRule {
  kByMark,        // mark 1: kind A, mark 2: kind B, any other: 9
  kIndexed,       // mark 1: kind A, mark 2: kind B, any other: the parent's digit
  kByMembership,  // node A and below: kind A, node B and below: kind B, elsewhere 9
};

// The output of PrintExprTo that codes every printed character.
struct CodedPrinter {
  DigitRule rule = DigitRule::kByMark;
  char kindA = '9', kindB = '9';
  bool wantText = false;  // the builders of a bare code skip the text
  // Occurrence numbering of BuildIndexedExpression.
  char symbol = 0;
  int countA = 0, countB = 0;
  int* pOccCounter = nullptr;
  int* pOccNumbers = nullptr;
  // Subtrees of BuildColorCodeOld.
  const Tree_Node* nodeA = nullptr;
  const Tree_Node* nodeB = nullptr;

  std::string text;
  std::string code;

  void Put(char c, char digit) {
    if (wantText) text += c;
    code += digit;
  }
  void PutText(const char* s, char digit) {
    if (wantText) text += s;
    code.append(std::strlen(s), digit);
  }

  // The digit of a node's own characters, also inherited by its operands.
  char Enter(const Tree_Node* node, char inherited) const {
    switch (rule) {
      case DigitRule::kByMark:
        if (node->pInfo->nMark == 1) return kindA;
        if (node->pInfo->nMark == 2) return kindB;
        return '9';
      case DigitRule::kIndexed:
        if (node->pInfo->nMark == 1) return kindA;
        if (node->pInfo->nMark == 2) return kindB;
        return inherited;
      case DigitRule::kByMembership:
        if (node == nodeA) return kindA;
        if (node == nodeB) return kindB;
        return inherited;
    }
    return '9';
  }

  // A leaf: its symbol, or, for an occurrence that the indexed expression numbers, the symbol and
  // its occurrence number with one subscript digit '7' per decimal digit.
  void Leaf(const Tree_Node* leaf, char d) {
    const Node_Info* info = leaf->pInfo;
    if (rule == DigitRule::kIndexed) {
      bool bNumbered = info->cSymbol == symbol &&
                       ((info->nMark == 1 && countA >= 2) || (info->nMark == 2 && countB >= 2));
      if (bNumbered) {
        int n = *pOccCounter;
        std::string digits = std::to_string(n);
        Put(info->cSymbol, d);
        if (wantText) text += digits;
        code.append(digits.size(), '7');
        if (pOccNumbers != nullptr && info->nPos >= 0) pOccNumbers[info->nPos] = n;
        ++*pOccCounter;
        return;
      }
      Put(info->cSymbol, d);
      return;
    }
    // The empty set is always coded '0', whatever its mark.
    Put(info->cSymbol, info->cSymbol == '#' ? '0' : d);
  }
};

Coded_Expression* NewCodedExpression(const std::string& text, const std::string& code) {
  Coded_Expression* rec = static_cast<Coded_Expression*>(std::malloc(sizeof(Coded_Expression)));
  if (rec == nullptr) {
    std::printf("malloc fail");
    return nullptr;
  }
  rec->pszText = CopyText(text);
  rec->pszCode = CopyText(code);
  if (rec->pszText == nullptr || rec->pszCode == nullptr) {
    FreeCodedExpression(rec);
    return nullptr;
  }
  return rec;
}

// The labelled-expression walk of BuildMarkedExpression: every symbol with its position number.
bool WalkMarked(const Tree_Node* node, std::string& text, std::string& code) {
  if (node == nullptr) return false;
  const Node_Info* info = node->pInfo;
  if (!info->bIsOp) {
    text += info->cSymbol;
    code += '0';
    if (info->cSymbol != '~') {
      std::string digits = std::to_string(info->nPos);
      text += digits;
      code.append(digits.size(), '1');
    }
    return true;
  }
  switch (info->cSymbol) {
    case '+':
      if (!WalkMarked(node->pLeft, text, code)) return false;
      text += '+';
      code += '0';
      return WalkMarked(node->pRight, text, code);
    case '@':
      for (const Tree_Node* operand : {node->pLeft, node->pRight}) {
        bool bParen = IsUnionNode(operand);
        if (bParen) text += '(', code += '0';
        if (!WalkMarked(operand, text, code)) return false;
        if (bParen) text += ')', code += '0';
      }
      return true;
    case '*': {
      bool bParen = node->pLeft != nullptr && node->pLeft->pInfo->bIsOp;
      if (bParen) text += '(', code += '0';
      if (!WalkMarked(node->pLeft, text, code)) return false;
      if (bParen) text += ')', code += '0';
      text += '*';
      code += '0';
      return true;
    }
    default:
      return false;
  }
}

// Is the character one of the symbols an expression is made of?
bool IsOperandChar(wchar_t c) {
  return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

}  // namespace

void FreeCodedExpression(Coded_Expression* rec) {
  if (rec == nullptr) return;
  std::free(rec->pszText);
  std::free(rec->pszCode);
  std::free(rec);
}

// ---------------------------------------------------------------------------------------------
// Formats by digit

CHARFORMATW* CMyZelkoraDlg::FormatOfDigit(char digit) {
  switch (digit) {
    case '0':
      return &m_cfColor0;
    case '1':
      return &m_cfColor1;
    case '2':
      return &m_cfColor2;
    case '3':
      return &m_cfColor3;
    case '5':
      return &m_cfColor5;
    case '6':
      return &m_cfColor6;
    case '7':
      return &m_cfSubscript;
    case '8':
      return &m_cfColor8;
    case '9':
      return &m_cfDefault;
    default:
      return nullptr;
  }
}

void CMyZelkoraDlg::FormatPaneChar(long nIndex, CHARFORMATW& cf) {
  m_richResult.SetSel(nIndex, nIndex + 1);
  m_richResult.SetSelectionCharFormat(cf);
}

// ---------------------------------------------------------------------------------------------
// Builders

char* CMyZelkoraDlg::BuildColorCode(Tree_Node* node, int kindA, int kindB) {
  if (node == nullptr) return nullptr;
  CodedPrinter printer;
  printer.rule = DigitRule::kByMark;
  printer.kindA = char('0' + kindA);
  printer.kindB = char('0' + kindB);
  if (!PrintExprTo(node, printer, '9')) return nullptr;
  return CopyText(printer.code);
}

Coded_Expression* CMyZelkoraDlg::BuildIndexedExpression(Tree_Node* node, char symbol, int kindA,
                                                        int countA, int kindB, int countB,
                                                        int digit) {
  if (node == nullptr) return nullptr;
  CodedPrinter printer;
  printer.rule = DigitRule::kIndexed;
  printer.wantText = true;
  printer.kindA = char('0' + kindA);
  printer.kindB = char('0' + kindB);
  printer.symbol = symbol;
  printer.countA = countA;
  printer.countB = countB;
  printer.pOccCounter = &m_nOccCounter;
  printer.pOccNumbers = m_pOccNumbers;
  if (!PrintExprTo(node, printer, char('0' + digit))) return nullptr;
  return NewCodedExpression(printer.text, printer.code);
}

char* CMyZelkoraDlg::BuildColorCodeOld(Tree_Node* node, Tree_Node* nodeA, int kindA, int inA,
                                       Tree_Node* nodeB, int kindB, int inB) {
  if (node == nullptr) return nullptr;
  CodedPrinter printer;
  printer.rule = DigitRule::kByMembership;
  printer.kindA = char('0' + kindA);
  printer.kindB = char('0' + kindB);
  printer.nodeA = nodeA;
  printer.nodeB = nodeB;
  char start = inA ? printer.kindA : (inB ? printer.kindB : '9');
  if (!PrintExprTo(node, printer, start)) return nullptr;
  return CopyText(printer.code);
}

Coded_Expression* CMyZelkoraDlg::BuildMarkedExpression(Tree_Node* node) {
  std::string text, code;
  if (!WalkMarked(node, text, code)) return nullptr;
  return NewCodedExpression(text, code);
}

// ---------------------------------------------------------------------------------------------
// Colouring addressed lines

void CMyZelkoraDlg::ApplyColorCode(const char* code, int line, int minLength) {
  if (code == nullptr) return;
  int start = m_richResult.LineIndex(line);
  if (start < 0) return;
  int length = m_richResult.LineLength(start);
  if (length < minLength) return;
  for (int i = 0; i < length && code[i] != '\0'; ++i) {
    CHARFORMATW* cf = FormatOfDigit(code[i]);
    if (cf == nullptr || code[i] == '7' || code[i] == '8') cf = &m_cfDefault;
    FormatPaneChar(start + i, *cf);
  }
}

void CMyZelkoraDlg::ColorBraceGroup(int kind, int line, int group) {
  int start = m_richResult.LineIndex(line);
  if (start < 0) return;
  CString text = m_richResult.GetLine(line);
  CHARFORMATW* cf = FormatOfDigit(char('0' + kind));
  if (kind < 0 || kind > 9 || cf == nullptr || kind == 7 || kind == 8) cf = &m_cfDefault;
  int depth = 0;
  bool bColouring = false;
  for (int i = 0; i < text.GetLength(); ++i) {
    wchar_t c = text[i];
    if (c == L'{') {
      ++depth;
      if (depth == group) bColouring = true;
    } else if (c == L'}') {
      bColouring = false;
      if (depth == group) return;
    } else if (bColouring) {
      FormatPaneChar(start + i, *cf);
    }
  }
}

void CMyZelkoraDlg::BracesToParentheses(int line) {
  int start = m_richResult.LineIndex(line);
  if (start < 0) return;
  CString text = m_richResult.GetLine(line);
  for (int i = 0; i < text.GetLength(); ++i) {
    if (text[i] != L'{' && text[i] != L'}') continue;
    m_richResult.SetSel(start + i, start + i + 1);
    m_richResult.ReplaceSel(text[i] == L'{' ? L"(" : L")", FALSE);
  }
}

void CMyZelkoraDlg::ColorLineByCode(const char* code, int line) {
  if (code == nullptr) return;
  int start = m_richResult.LineIndex(line);
  if (start < 0) return;
  CString text = m_richResult.GetLine(line);
  CHARFORMATW* previous = nullptr;
  for (int i = 0; i < text.GetLength() && text[i] != L' ' && code[i] != '\0'; ++i) {
    CHARFORMATW* cf = FormatOfDigit(code[i]);
    if (code[i] == '8' || cf == nullptr) cf = previous;  // keeps the previous character's
    if (cf == nullptr) continue;
    FormatPaneChar(start + i, *cf);
    previous = cf;
  }
}

void CMyZelkoraDlg::ColorSymbolAndIndex(int kind, int line, int column, int digits) {
  int start = m_richResult.LineIndex(line);
  int length = start < 0 ? 0 : m_richResult.LineLength(start);
  if (length == 0) {
    MessageBox(L"Error\n", nullptr, 0);
    return;
  }
  CHARFORMATW* cf = (kind >= 0 && kind <= 9) ? FormatOfDigit(char('0' + kind)) : nullptr;
  if (cf == nullptr || kind == 7 || kind == 9) cf = &m_cfDefault;
  if (column < length) FormatPaneChar(start + column, *cf);
  for (int i = 1; i <= digits && column + i < length; ++i)
    FormatPaneChar(start + column + i, m_cfSubscript);
}

void CMyZelkoraDlg::AppendCounterExampleWord() {
  if (m_pszCounterExample != nullptr) {
    // The word without its '|'; s is where the '|' stood.
    std::string word;
    int s = -1;
    for (const char* p = m_pszCounterExample; *p != '\0'; ++p) {
      if (*p == '|' && s < 0)
        s = int(word.size());
      else
        word += *p;
    }
    Malloc_Ptr<wchar_t> wide(NarrowToWide(word.c_str()));
    m_richResult.SetSel(-1, -1);
    m_richResult.ReplaceSel(wide != nullptr ? wide.get() : L"", FALSE);
    // The word follows the 25 characters of "     One counter example:".
    int line = m_richResult.GetLineCount() - 1;
    int start = m_richResult.LineIndex(line);
    int column = 25 + (s < 0 ? 0 : s);
    if (s >= 0 && start >= 0 && column < m_richResult.LineLength(start))
      FormatPaneChar(start + column, m_cfColor8);
  } else if (Language_Tester::IsRefusal(static_cast<Tester_Failure>(m_nExampleFailure))) {
    // The tester refused the expression: the line says so rather than stay empty.
    CString why;
    why.Format(L" not found, the expression is too large to search (%s).",
               CString(Language_Tester::RefusalText(static_cast<Tester_Failure>(m_nExampleFailure)))
                   .GetString());
    m_richResult.SetSel(-1, -1);
    m_richResult.ReplaceSel(why, FALSE);
  }
  m_richResult.SetSel(-1, -1);
  m_richResult.ReplaceSel(L"\r\n", FALSE);
}

// ---------------------------------------------------------------------------------------------
// Colouring by position numbers; no other operation of the program calls these.

void CMyZelkoraDlg::LabelSubtreePositions(Tree_Node* node, int* table, int a, int b, int c) {
  if (node == nullptr) return;
  if (!node->pInfo->bIsOp && node->pInfo->nPos >= 0) table[node->pInfo->nPos] = c;
  LabelSubtreePositions(node->pLeft, table, a, a, a);
  LabelSubtreePositions(node->pRight, table, b, b, b);
}

void CMyZelkoraDlg::ColorLineByPositions(int* table, int first, int value, int line) {
  ColorOperandsByPositions(table, first, value, line, -1, true);
}

void CMyZelkoraDlg::ColorBraceGroupByPositions(int* table, int first, int value, int line,
                                               int group) {
  ColorOperandsByPositions(table, first, value, line, group, false);
}

void CMyZelkoraDlg::ColorOperandsByPositions(int* table, int first, int value, int line, int group,
                                             bool bFirstRun) {
  if (table == nullptr) return;
  int start = m_richResult.LineIndex(line);
  if (start < 0) return;
  CHARFORMATW* cf = (value >= 0 && value <= 6) ? FormatOfDigit(char('0' + value)) : nullptr;
  if (cf == nullptr) return;
  CString text = m_richResult.GetLine(line);
  int k = 0;
  int depth = 0;
  bool bInside = group == -1;
  for (int i = 0; i < text.GetLength(); ++i) {
    wchar_t c = text[i];
    if (bFirstRun && c == L' ') break;
    if (group != -1) {
      if (c == L'{') {
        ++depth;
        if (depth == group) bInside = true;
        continue;
      }
      if (c == L'}') {
        if (bInside) break;
        continue;
      }
    }
    if (!bInside || !IsOperandChar(c)) continue;
    if (table[first + k] == value) FormatPaneChar(start + i, *cf);
    ++k;
  }
}

void CMyZelkoraDlg::AppendSetConditionDetail(const char* text1, int type1, Pos_Set setA,
                                             const char* text2, int type2, Pos_Set setB) {
  auto setName = [](int type) { return type == 1 ? "FollowLast" : "First"; };
  auto listSet = [](Pos_Set set) {
    std::string items;
    if (set == nullptr) return items;
    for (const Node_Info* e = set->pNext; e != nullptr; e = e->pNext) {
      char item[64];
      std::snprintf(item, sizeof item, "%c(%d) ", e->cSymbol, e->nPos);
      if (!items.empty()) items += ", ";
      items += item;
    }
    return items;
  };
  // The symbols both sets hold, in set A's order, each with its positions in both sets.
  std::string shared;
  if (setA != nullptr && setB != nullptr) {
    std::string seen;
    for (const Node_Info* x = setA->pNext; x != nullptr; x = x->pNext) {
      if (seen.find(x->cSymbol) != std::string::npos) continue;
      bool bInB = false;
      for (const Node_Info* y = setB->pNext; y != nullptr; y = y->pNext)
        if (y->nLetter == x->nLetter) bInB = true;
      if (!bInB) continue;
      seen += x->cSymbol;
      std::string positions;
      for (Pos_Set set : {setA, setB})
        for (const Node_Info* y = set->pNext; y != nullptr; y = y->pNext)
          if (y->nLetter == x->nLetter) {
            if (!positions.empty()) positions += ',';
            positions += std::to_string(y->nPos);
          }
      char item[64];
      std::snprintf(item, sizeof item, " %c( ", x->cSymbol);
      shared += item;
      shared += positions;
      shared += " )";
    }
  }
  std::string text = std::string(setName(type1)) + "{ " + (text1 ? text1 : "") + " } $ " +
                     setName(type2) + "{ " + (text2 ? text2 : "") + " }\n={" + listSet(setA) +
                     "} $ {" + listSet(setB) + "}\n={" + shared + "}\n^&\n";
  Malloc_Ptr<wchar_t> wide(NarrowToWide(text.c_str()));
  if (wide == nullptr) return;
  for (wchar_t* p = wide.get(); *p != L'\0'; ++p) {
    if (*p == L'$')
      *p = L'\x22C2';
    else if (*p == L'^')
      *p = L'\x2260';
    else if (*p == L'&')
      *p = L'\x2205';
  }
  m_richResult.SetSel(-1, -1);
  m_richResult.ReplaceSel(wide.get(), FALSE);
  if (m_pszCounterExample == nullptr) FindConflictSymbol(setA, setB);
}
