// ZelkoraDlg_Analyses.cpp: two analyses of the main dialog that no control reaches, kept for
// programs that link the dialog class and for comparing algorithms.
//
// DiagnoseTree is an earlier recursive determinism diagnosis of a tree whose First and FollowLast
// sets are computed (ParseAndComputeSets). Bottom-up, the first conflict wins:
//   a+b  First(a) and First(b) share a symbol                            record {l, r, 0, 0}
//   ab   FollowLast(a) and First(b) share one                            record {l, r, 1, 0}
//        or, when a accepts the empty word, First(a) and First(b) do    record {l, r, 0, 0}
//   E*   the star's own text fails the Glushkov transition-table test   record {E*, -1, -1, -1}
// and writes the explanation of the conflict (without element lists) into the checker. It looks
// at nothing below '?', '!' and counters: those nodes pass as they are. So it answers exactly for
// expressions of symbols, '~', '+', concatenation and '*'; a conflict that needs an option, a '!'
// or a counter to show is not found, and a star over '!' or a counter fails the table test, which
// lets them wrap around like a star ((a!)* is found not deterministic).
//
// The experiment RunCounterExampleTest asks the language tester, for every subexpression in
// post-order, whether its language is deterministic (TestSubexpressionLanguages). It prints
// "he" (no line end) for each starred subexpression whose language is not deterministic and
// "The counterExample!" when the whole expression's language is not; a subexpression the tester
// refuses as too large is not taken for one whose language is not deterministic, and when the
// whole expression is refused the experiment says so on a line of its own.
//
// Both walks recurse once per tree level; the program's deep stack (EnsureDeepStack) carries them
// over the deepest tree the parser accepts. A star directly over a star, (E*)*, denotes the
// language of E* and has the same star normal form, so both analyses take the answer of the inner
// star instead of printing and testing the outer text again: the answers are the same, and a
// symbol under 149998 stars is not re-printed 149998 times (its printed text, ((a*)*)*..., would
// also pass the parser's length limit from about 50000 stars on, which the table test and the
// tester would refuse). Otherwise each star (DiagnoseTree) or each node (the experiment) prints
// and tests its whole subexpression, so the time grows with the sum of the subtree sizes:
// quadratic for a long chain of nodes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "automata/Language_Tester.h"
#include "checker/Node_Kinds.h"
#include "checker/RegExp_Checker.h"
#include "ui/ZelkoraDlg.h"

namespace {

bool IsOperator(const Tree_Node* node, char op) {
  return node != nullptr && node->pInfo->bIsOp && node->pInfo->cSymbol == op;
}

// The First or FollowLast slot of a node; null when the array is missing.
Pos_Set SlotOf(Pos_Set* sets, const Tree_Node* node) {
  return sets != nullptr ? sets[node->pInfo->nNodeNum] : nullptr;
}

// Writes a diagnosis into the record (all four values -1 first); no record, nothing written.
void WriteConflictRecord(int* pRec, int nLeft, int nRight, int nKind1, int nKind2) {
  if (pRec == nullptr) return;
  for (int i = 0; i < 4; ++i) pRec[i] = -1;
  pRec[0] = nLeft;
  pRec[1] = nRight;
  pRec[2] = nKind1;
  pRec[3] = nKind2;
}

// True when the star's printed text passes the Glushkov transition-table test on the star
// checker, which is handed back empty afterwards.
bool StarPassesTableTest(RegExp_Checker* pStarChecker, Tree_Node* node, RegExp_Checker* checker) {
  Malloc_Ptr<char> pszText(checker->ExprToString(node));
  if (pszText == nullptr || !ParserTakesLength(std::strlen(pszText.get()))) {
    // No text the table test could read: the star is not re-examined.
    return true;
  }
  // The caller supplies the star checker; without one a checker serves this call alone.
  std::unique_ptr<RegExp_Checker> pOwn;
  RegExp_Checker* pStar = pStarChecker;
  if (pStar == nullptr) {
    pOwn = std::make_unique<RegExp_Checker>();
    pStar = pOwn.get();
  }
  const bool bPasses = pStar->ParseAndCheckGlushkov(pszText.get());
  pStar->ReleaseParse();
  pStar->FreeLetterArrays();
  return bPasses;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The tree diagnosis

bool CMyZelkoraDlg::DiagnoseTree(Tree_Node* node, RegExp_Checker* checker) {
  if (node == nullptr || !node->pInfo->bIsOp) return true;
  Tree_Node* L = node->pLeft;
  Tree_Node* R = node->pRight;
  switch (node->pInfo->cSymbol) {
    case '+':
      if (!DiagnoseTree(L, checker) || !DiagnoseTree(R, checker)) return false;
      if (checker->HasCommonLetter(SlotOf(checker->m_pFirst, L), SlotOf(checker->m_pFirst, R))) {
        checker->BuildReason(node, 0, 0, 0);
        WriteConflictRecord(m_pConflictRec, L->pInfo->nNodeNum, R->pInfo->nNodeNum, 0, 0);
        return false;
      }
      return true;
    case '@':
      if (!DiagnoseTree(L, checker) || !DiagnoseTree(R, checker)) return false;
      if (checker->HasCommonLetter(SlotOf(checker->m_pFollowLast, L),
                                   SlotOf(checker->m_pFirst, R))) {
        checker->BuildReason(node, 1, 0, 0);
        WriteConflictRecord(m_pConflictRec, L->pInfo->nNodeNum, R->pInfo->nNodeNum, 1, 0);
        return false;
      }
      if (L->pInfo->bNullable &&
          checker->HasCommonLetter(SlotOf(checker->m_pFirst, L), SlotOf(checker->m_pFirst, R))) {
        checker->BuildReason(node, 0, 0, 0);
        WriteConflictRecord(m_pConflictRec, L->pInfo->nNodeNum, R->pInfo->nNodeNum, 0, 0);
        return false;
      }
      return true;
    case '*':
      if (!DiagnoseTree(L, checker)) return false;
      // (E*)* has the star normal form of E*, which passed the test below its own star.
      if (IsOperator(L, '*') || StarPassesTableTest(m_pStarChecker, node, checker)) return true;
      checker->BuildReason(node, -1, -1, 0);
      WriteConflictRecord(m_pConflictRec, node->pInfo->nNodeNum, -1, -1, -1);
      return false;
    default:  // '?', '!' and counters pass without a look at their operand
      return true;
  }
}

// ---------------------------------------------------------------------------------------------
// The sub-expression experiment

void CMyZelkoraDlg::RunCounterExampleTest(const char* text) {
  auto pChecker = std::make_unique<RegExp_Checker>();
  Tree_Node* root = pChecker->ParseExpression(text, 0);
  m_nSubexprLangState = 0;
  m_nSubexprFailure = kTesterAnswered;
  const unsigned char r = TestSubexpressionLanguages(root);
  if (r == 0) std::printf("The counterExample!");
  if (r == kLanguageNotDecided)
    std::printf("The expression is too large to test its language: %s.\n",
                Language_Tester::RefusalText(static_cast<Tester_Failure>(m_nSubexprFailure)));
  std::fflush(stdout);
  pChecker->ReleaseParse();
  pChecker->FreeLetterArrays();
}

unsigned char CMyZelkoraDlg::TestSubexpressionLanguages(Tree_Node* node) {
  if (node == nullptr) return 1;
  const unsigned char l = TestSubexpressionLanguages(node->pLeft);
  const unsigned char r = TestSubexpressionLanguages(node->pRight);

  unsigned char d;
  if (IsOperator(node, '*') && IsOperator(node->pLeft, '*')) {
    d = l;  // (E*)* denotes the language of E*, tested just before (m_nSubexprFailure is its)
  } else {
    auto pPrinter = std::make_unique<RegExp_Checker>();
    Malloc_Ptr<char> pszText(pPrinter->ExprToString(node));
    auto pTester = std::make_unique<Language_Tester>();
    d = pTester->IsLanguageDeterm(pszText.get());
    m_nSubexprFailure = pTester->m_nFailure;
    if (Language_Tester::IsRefusal(pTester->m_nFailure)) d = kLanguageNotDecided;
  }

  if (d == 0 && m_nSubexprLangState == 0)
    m_nSubexprLangState = 1;
  else if (d == 1 && (l == 0 || r == 0))
    m_nSubexprLangState = 2;
  if (d == 0 && IsOperator(node, '*')) {
    std::printf("he");
    std::fflush(stdout);
  }
  return d;
}
