// ZelkoraDlg_Report.cpp: "Check Determinism" on the single-expression page, and its "Why?" link.
//
// One click is one life: a new checker parses the expression in the box and runs the determinism
// test with counters; the result pane then gets either one sentence or a report, and the checker
// with its tree and sets is deleted before the handler returns.
//
// The report of a non-deterministic expression, line by line:
//   0  "The regular expression is non-deterministic!"
//   1  "One error making the above expression non-deterministic was found:"
//   2  the expression as the checker prints it, the two parts in conflict coloured
//   3  the set condition it breaks, e.g. "First( a ) ⋂ First( a )≠∅", the two operands coloured
//   4  "Why?", a link that shows the rule of determinism the expression breaks
// and, for an expression without counters, a counter example: the expression again with the
// occurrences of the shared symbol numbered (when a side holds it twice or more), a sentence naming
// the two occurrences, the word, and one line for each of the two matches.
//
// Which sets clash, how the two sides are coloured and which rule the link explains follow from
// the checker's diagnosis record (kinds of the conflict and the right operand) through the case
// table below. Texts built for the pane are narrow with '$' for ⋂, '^' for ≠ and '&' for ∅; the
// wide copy gets the real symbols just before it reaches the pane or a message box.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "automata/Language_Tester.h"
#include "checker/Deep_Stack.h"
#include "checker/Node_Kinds.h"
#include "checker/RegExp_Checker.h"
#include "ui/ZelkoraDlg.h"

namespace {

// The rules the "Why?" link explains, indexed by m_nReason.
const char* const kReasonTexts[10] = {
    "This contradicts with the condition that for a subexpression e1+e2, it requires First(e1) $ "
    "First(e2) = &",
    "This contradicts with the condition that for a subexpression e1e2, when empty word belongs to "
    "L(e1), it requires First(e1) $ First(e2) = & ",
    "This contradicts with the condition that for a subexpression e1e2, it requires Followlast(e1) "
    "$ First(e2) = & ",
    "This contradicts with the condition that for a starred subexpression (e1e2)*, when empty word "
    "belongs to L(e2), it requires First(e1) $ Followlast(e2) = & and First(e1) $ First(e2) = &",
    "This contradicts with the condition that for a starred subexpression (e1e2)*, when empty word "
    "belongs to L(e1), it requires First(e1)$ Followlast(e2) = & and First(e1) $ First(e2) = &",
    "This contradicts with the condition that for a starred subexpression (e1+e2)*, it requires "
    "First(e1) $ First(e2) = & ",
    "This contradicts with the condition that for a starred subexpression (e1+e2)*, it requires "
    "First(e1) $ Followlast(e2) = & ",
    "This contradicts with the condition that for a starred subexpression (e1e2)*, it requires "
    "First(e1) $ Followlast(e2) = & ",
    "This contradicts with the condition that for a starred subexpression (e1+e2)*, it requires "
    "Followlast(e1) $ First(e2) = & ",
    "This contradicts with the condition that for a starred subexpression (e1+e2)*, it requires "
    "Followlast(e1) $ First(e2) = & ",
};

// The size of the buffer a reason text is copied into before it is shown.
constexpr int kReasonBuffer = 300;

// Set types of the set-condition line.
constexpr int kFirst = 0;
constexpr int kFollowLast = 1;

// One row of the case table: which two sets clash, how line 3 names the operands, the colour
// kinds of the two sides and the rule the link explains.
struct Case_Row {
  int nKind1, nKind2;
  int nRightRule;  // 1: the right operand is recorded, 0: it is not, -1: either
  int nTypeA, nTypeB;
  bool bPrintedOperands;  // line 3 names the whole operands, not the left piece
  int nKindA, nKindB;
  int nReason;
};

// First match wins.
const Case_Row kCaseTable[] = {
    {kKindFirst, kKindFirst, -1, kFirst, kFirst, false, 0, 1, 0},
    {kKindSkippable, kKindSkippable, 1, kFirst, kFirst, false, 0, 1, 1},
    {kKindFollowLast, kKindFirst, 1, kFollowLast, kFirst, false, 2, 0, 2},
    {kKindIterWrap, kKindIterWrap, -1, kFirst, kFirst, true, 0, 1, 3},
    {kKindFollowLast, kKindFirst, 0, kFollowLast, kFirst, false, 2, 0, 4},
    {kKindIterFirst, kKindIterFollowLast, -1, kFirst, kFollowLast, true, 0, 2, 6},
    {kKindConcatFirst, kKindConcatFollowLast, -1, kFirst, kFollowLast, true, 0, 2, 7},
    {kKindIterFollowLast, kKindIterFirst, 1, kFollowLast, kFirst, true, 2, 0, 8},
    {kKindIterFollowLast, kKindIterFirst, 0, kFollowLast, kFirst, true, 2, 0, 9},
};

const Case_Row* FindCaseRow(const Diag_Record* diag) {
  if (diag == nullptr) return nullptr;
  for (const Case_Row& row : kCaseTable) {
    if (row.nKind1 != diag->nKind1 || row.nKind2 != diag->nKind2) continue;
    if (row.nRightRule == 1 && diag->nRightNode == -1) continue;
    if (row.nRightRule == 0 && diag->nRightNode != -1) continue;
    return &row;
  }
  return nullptr;
}

// Replaces the stand-ins of the set symbols by ⋂, ≠ and ∅.
void ReplaceSetSymbols(wchar_t* text) {
  for (wchar_t* p = text; p != nullptr && *p != L'\0'; ++p) {
    if (*p == L'$')
      *p = L'\x22C2';
    else if (*p == L'^')
      *p = L'\x2260';
    else if (*p == L'&')
      *p = L'\x2205';
  }
}

// The first element of a, in a's order, whose symbol also occurs in b, and the position of the
// last element of b with that symbol. False when the sets share no symbol.
bool FindSharedSymbol(Pos_Set a, Pos_Set b, char* pSymbol, int* pPosA, int* pPosB) {
  if (a == nullptr || b == nullptr) return false;
  for (const Node_Info* x = a->pNext; x != nullptr; x = x->pNext) {
    int nPosB = -1;
    for (const Node_Info* y = b->pNext; y != nullptr; y = y->pNext)
      if (y->nLetter == x->nLetter) nPosB = y->nPos;
    if (nPosB != -1) {
      *pSymbol = x->cSymbol;
      *pPosA = x->nPos;
      *pPosB = nPosB;
      return true;
    }
  }
  return false;
}

int DecimalDigits(int n) { return int(std::to_string(n).size()); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Writing into the pane

void CMyZelkoraDlg::AppendToResult(const wchar_t* text) {
  m_richResult.SetSel(-1, -1);
  m_richResult.ReplaceSel(text, FALSE);
}

void CMyZelkoraDlg::AppendNarrowToResult(const char* text) {
  Malloc_Ptr<wchar_t> wide(NarrowToWide(text));
  if (wide == nullptr) return;
  AppendToResult(wide.get());
}

void CMyZelkoraDlg::AppendSetConditionLine(const char* text1, int type1, const char* text2,
                                           int type2) {
  const char* name1 = type1 == kFollowLast ? "FollowLast" : "First";
  const char* name2 = type2 == kFollowLast ? "FollowLast" : "First";
  std::size_t size = 8 * (8 + std::strlen(OrEmpty(text1)) + std::strlen(OrEmpty(text2)));
  // room for the two set names
  Malloc_Ptr<char> line(static_cast<char*>(std::calloc(size + 2 * 10, 1)));
  if (line == nullptr) {
    std::printf("malloc fail");
    return;
  }
  std::snprintf(line.get(), size + 2 * 10, "%s{ %s } $ %s{ %s }^&\n", name1, OrEmpty(text1), name2,
                OrEmpty(text2));
  Malloc_Ptr<wchar_t> wide(NarrowToWide(line.get()));
  if (wide == nullptr) return;
  ReplaceSetSymbols(wide.get());
  m_richResult.SetSel(m_richResult.GetTextLength(), m_richResult.GetTextLength());
  m_richResult.ReplaceSel(wide.get(), FALSE);
}

// ---------------------------------------------------------------------------------------------
// The click

void CMyZelkoraDlg::OnBnClickedCheckDeterminism() {
  UpdateData(TRUE);
  if (m_strExpr.IsEmpty()) {
    MessageBox(L"Input a regular expression\xFF01", nullptr, 0);
    return;
  }
  CWaitCursor wait;  // a report of a large expression takes a while

  // The checker, with its tree, sets and texts, and the narrow text live for this click only.
  auto pChecker = std::make_unique<RegExp_Checker>();
  pChecker->m_bExplain = 1;
  Malloc_Ptr<char> pszText(WideToNarrow(m_strExpr));
  m_richResult.SetWindowText(L"");
  m_pszCounterExample = nullptr;
  m_nBranchPos = 0;
  m_nExamplePos1 = 0;
  m_nExamplePos2 = 0;
  double dReturn = -1.0;

  Tree_Node* root = pszText != nullptr ? pChecker->ParseExpression(pszText.get(), 0) : nullptr;
  if (root == nullptr) {
    CString text;
    switch (Language_Tester::ParseFailure(*pChecker, pszText.get())) {
      case kTesterTooDeep:
        // Not a verdict: the program's stack is too small for the walks over this expression.
        text.Format(
            L" The expression is nested deeper than this program's stack allows (%d levels).\r\n"
            L" Start the program with a larger stack limit to check it. ",
            DeepestWalkLevels());
        break;
      case kTesterTextTooLong:
        // Not a verdict either: the text is longer than the parser takes.
        text.Format(
            L" The expression is too long (%zu characters).\r\n"
            L" An expression may have at most %zu characters. ",
            std::strlen(pszText.get()), kMaxExpressionLength);
        break;
      default:
        text = L" This is not a correct regular expression\xFF01 ";
    }
    m_richResult.SetWindowText(text);
    return;
  }

  bool ok = pChecker->CheckDetermCounting(root, 0, 1.0, &dReturn, 1, 1);
  if (ok)
    m_richResult.SetWindowText(L"This is Deterministic expression!");
  else
    WriteDetermReport(pChecker.get(), pszText.get());

  // The counter example belongs to this report only.
  FreeAndClear(m_pszCounterExample);
  m_nExampleFailure = kTesterAnswered;
  m_nBranchPos = 0;
  m_nExamplePos1 = 0;
  m_nExamplePos2 = 0;
}

void CMyZelkoraDlg::WriteDetermReport(RegExp_Checker* pChecker, const char* pszText) {
  Tree_Node* root = pChecker->m_pRoot;
  Tree_Node* node = pChecker->m_pIterConflictNode != nullptr ? pChecker->m_pIterConflictNode
                                                             : pChecker->m_pConflictNode;
  int p = pChecker->m_nConflictPos1;

  AppendToResult(L"The regular expression is non-deterministic!\r\n");
  AppendToResult(L"One error making the above expression non-deterministic was found:\r\n");
  Malloc_Ptr<char> pszExpr(pChecker->ExprToString(root));
  std::string exprLine = std::string(OrEmpty(pszExpr.get())) + "\r\n";
  AppendNarrowToResult(exprLine.c_str());

  // A report needs a conflict node with two operands and a diagnosis that names its sets;
  // without them the verdict and the expression are all it can say, and no link is offered.
  const Case_Row* row = node != nullptr && node->pLeft != nullptr && node->pRight != nullptr
                            ? FindCaseRow(pChecker->m_pDiag)
                            : nullptr;
  if (row == nullptr) {
    m_nReason = -1;
    return;
  }

  Tree_Node* L = node->pLeft;
  Tree_Node* R = node->pRight;
  int nl = L->pInfo->nNodeNum;
  int nr = R->pInfo->nNodeNum;
  pChecker->MarkConflictNodes(node, p);
  Malloc_Ptr<char> s1(pChecker->LeftConflictText(node, p));
  Malloc_Ptr<char> s2(pChecker->RightOperandText(node));

  Pos_Set setA = row->nTypeA == kFollowLast ? pChecker->m_pFollowLast[nl] : pChecker->m_pFirst[nl];
  Pos_Set setB = row->nTypeB == kFollowLast ? pChecker->m_pFollowLast[nr] : pChecker->m_pFirst[nr];
  Malloc_Ptr<char> t1(row->bPrintedOperands ? pChecker->ExprToString(L) : nullptr);
  Malloc_Ptr<char> t2(row->bPrintedOperands ? pChecker->ExprToString(R) : nullptr);
  AppendSetConditionLine(row->bPrintedOperands ? t1.get() : s1.get(), row->nTypeA,
                         row->bPrintedOperands ? t2.get() : s2.get(), row->nTypeB);
  m_nReason = row->nReason;

  // Line 4: the link.
  m_richResult.SetEventMask(ENM_LINK);
  m_richResult.SetSel(-1, -1);
  CHARFORMAT2W cf2;  // its size field holds the size of this record
  cf2.dwMask = CFM_LINK;
  cf2.dwEffects = CFE_LINK;
  ::SendMessageW(GetDlgItem(1017)->GetSafeHwnd(), EM_SETCHARFORMAT, SCF_SELECTION, LPARAM(&cf2));
  m_richResult.SetSel(-1, -1);
  m_richResult.ReplaceSel(L"Why?", FALSE);

  Malloc_Ptr<char> code(BuildColorCode(root, row->nKindA, row->nKindB));
  ApplyColorCode(code.get(), 2, 0);
  ColorBraceGroup(row->nKindA, 3, 1);
  ColorBraceGroup(row->nKindB, 3, 2);

  // '!' is the counter [1,]: the automata see its operand written out twice, so the positions of
  // the parsed text do not name the same occurrences there; such expressions get no counter
  // example, like those with counters.
  bool bCounted = pChecker->m_bHasCounter || std::strchr(pszText, '!') != nullptr;
  if (!bCounted) {
    WriteCounterExample(pChecker, node, setA, setB, row->nKindA, row->nKindB);
    BracesToParentheses(3);
  }
  m_richResult.SetSel(-1, -1);  // the colouring leaves no selection behind
}

void CMyZelkoraDlg::WriteCounterExample(RegExp_Checker* pChecker, Tree_Node* node, Pos_Set setA,
                                        Pos_Set setB, int kindA, int kindB) {
  char ch = FindConflictSymbol(setA, setB);
  if (ch == 0) return;  // sets in conflict always share a symbol; without one there is no example
  m_nOccCounter = 0;
  AppendToResult(L"\n");
  int bTwoOccLeft = 0;
  int bTwoOccRight = 0;
  CountSymbolInTree(node->pLeft, ch, bTwoOccLeft);
  CountSymbolInTree(node->pRight, ch, bTwoOccRight);

  CHARFORMATW ddcf;
  m_richResult.GetSelectionCharFormat(ddcf);
  auto restoreFormat = [&]() {
    m_richResult.SetSel(-1, -1);
    m_richResult.SetSelectionCharFormat(ddcf);
  };

  int lo = m_nExamplePos1 < m_nExamplePos2 ? m_nExamplePos1 : m_nExamplePos2;
  int hi = m_nExamplePos1 < m_nExamplePos2 ? m_nExamplePos2 : m_nExamplePos1;
  bool bLeft = bTwoOccLeft >= 2;
  bool bRight = bTwoOccRight >= 2;

  int k = 5;
  if (bLeft || bRight) {
    int nPositions = pChecker->m_nPositions;
    m_pOccNumbers = static_cast<int*>(std::calloc(std::size_t(nPositions) + 1, sizeof(int)));
    Coded_Expression* indexed =
        BuildIndexedExpression(pChecker->m_pRoot, ch, kindA, bTwoOccLeft, kindB, bTwoOccRight, 9);
    if (indexed != nullptr) {
      AppendNarrowToResult(indexed->pszText);
      ColorLineByCode(indexed->pszCode, 5);
    }
    AppendToResult(L"\r\n");
    restoreFormat();
    FreeCodedExpression(indexed);
    k = 6;
  }

  int nA = (m_pOccNumbers != nullptr && lo >= 0) ? m_pOccNumbers[lo] : 0;
  int nB = (m_pOccNumbers != nullptr && hi >= 0) ? m_pOccNumbers[hi] : 0;
  int dA = bLeft ? DecimalDigits(nA) : 0;
  int dB = bRight ? DecimalDigits(nB) : 0;
  wchar_t wch = wchar_t(static_cast<unsigned char>(ch));

  CString sentence;
  CString occA, occB;
  occA.Format(bLeft ? L"%c%d" : L"%c", wch, nA);
  occB.Format(bRight ? L"%c%d" : L"%c", wch, nB);
  sentence.Format(
      L"This causes the occurrences %s and %s can match a same symbol in a word.\r\n"
      L"     One counter example:",
      occA.GetString(), occB.GetString());
  AppendToResult(sentence);
  // Column 28 is the length of "This causes the occurrences "; the second symbol follows the
  // first with its digits and " and ".
  ColorSymbolAndIndex(kindA, k, 28, dA);
  ColorSymbolAndIndex(kindB, k, 34 + dA, dB);

  AppendCounterExampleWord();
  restoreFormat();

  CString matches;
  matches.Format(L"       one match of %c is:%s\r\n the other match of %c is:%s\r\n", wch,
                 occA.GetString(), wch, occB.GetString());
  AppendToResult(matches);
  ColorSymbolAndIndex(8, k + 2, 20, 0);
  ColorSymbolAndIndex(kindA, k + 2, 25, dA);
  ColorSymbolAndIndex(8, k + 3, 20, 0);
  ColorSymbolAndIndex(kindB, k + 3, 25, dB);

  std::free(m_pOccNumbers);
  m_pOccNumbers = nullptr;
}

// ---------------------------------------------------------------------------------------------
// The counter example

char CMyZelkoraDlg::FindConflictSymbol(Pos_Set setA, Pos_Set setB) {
  char symbol = 0;
  int posA = 0, posB = 0;
  if (!FindSharedSymbol(setA, setB, &symbol, &posA, &posB)) return 0;
  m_nExamplePos1 = posB;
  m_nExamplePos2 = posA;
  m_pszCounterExample = GetCounterExample(posB, posA, posA > posB ? posA : posB, &m_nBranchPos);
  return symbol;
}

// The branch state and the counter-example word from one language tester and one automaton: what
// GetCounterExampleSplit and then GetCounterExampleWord give, at half the work.
char* CMyZelkoraDlg::GetCounterExample(int pos1, int pos2, int pos, int* pBranch) {
  auto pTester = std::make_unique<Language_Tester>();
  Malloc_Ptr<char> pszText(WideToNarrow(m_strExpr));
  char* pszWord = pTester->CounterExampleSplitAndWord(pszText.get(), pos1, pos2, pos, pBranch);
  m_nExampleFailure = pTester->m_nFailure;
  return pszWord;
}

int CMyZelkoraDlg::GetCounterExampleSplit(int pos1, int pos2) {
  auto pTester = std::make_unique<Language_Tester>();
  Malloc_Ptr<char> pszText(WideToNarrow(m_strExpr));
  return pTester->CounterExampleSplit(pszText.get(), pos1, pos2);
}

char* CMyZelkoraDlg::GetCounterExampleWord(int branch, int pos) {
  auto pTester = std::make_unique<Language_Tester>();
  Malloc_Ptr<char> pszText(WideToNarrow(m_strExpr));
  char* pszWord = pTester->CounterExampleWord(pszText.get(), branch, pos);
  m_nExampleFailure = pTester->m_nFailure;
  return pszWord;
}

void CMyZelkoraDlg::CountSymbolInTree(Tree_Node* node, char symbol, int& count) {
  if (node == nullptr) return;
  if (node->pInfo->cSymbol == symbol && node->pInfo->nMark != 0) ++count;
  CountSymbolInTree(node->pLeft, symbol, count);
  CountSymbolInTree(node->pRight, symbol, count);
}

char* CMyZelkoraDlg::GetConflictPartText(Tree_Node* node, Pos_Set setA, Pos_Set setB) {
  char symbol = 0;
  int posA = 0, posB = 0;
  if (!FindSharedSymbol(setA, setB, &symbol, &posA, &posB)) return nullptr;
  auto pChecker = std::make_unique<RegExp_Checker>();
  return pChecker->ConflictPartText(node, posA < posB ? posA : posB);
}

// ---------------------------------------------------------------------------------------------
// The "Why?" link

void CMyZelkoraDlg::OnEnLinkResult(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  const ENLINK* pLink = reinterpret_cast<const ENLINK*>(pNMHDR);
  if (pLink->msg != WM_LBUTTONDOWN || m_nReason == -1) return;
  char buffer[kReasonBuffer] = {};
  if (m_nReason >= 0 && m_nReason <= 9)
    std::snprintf(buffer, sizeof buffer, "%s", kReasonTexts[m_nReason]);
  Malloc_Ptr<wchar_t> wide(NarrowToWide(buffer));
  if (wide == nullptr) return;
  ReplaceSetSymbols(wide.get());
  MessageBox(wide.get(), nullptr, 0);
}
