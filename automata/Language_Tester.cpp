// Language_Tester.cpp: the pipelines of the language tester. Every operation creates its objects,
// runs them and frees them on every way out; only a returned text outlives the call.
#include "automata/Language_Tester.h"

#include <cstdlib>
#include <cstring>

#include "automata/Determ_Language.h"
#include "automata/Glushkov_Automaton.h"
#include "automata/Minimize_DFA.h"
#include "automata/Subset_DFA.h"
#include "checker/RegExp_Checker.h"

namespace {

// Hands back the checker's sets and tree, so that it can parse again.
void DropTree(RegExp_Checker* pChecker) {
  pChecker->FreeAllSets();
  pChecker->FreeTree(pChecker->m_pRoot);
  pChecker->m_pRoot = nullptr;
}

// Parses the text, prints it without counters, and parses that text with its position sets.
// Returns the counter-free text (the caller frees it) with the second tree in the checker, or
// null when a parse fails or the counter-free text cannot be printed.
char* PrepareCounterFree(RegExp_Checker* pChecker, const char* pszText) {
  if (!pChecker->ParseAndComputeSets(pszText)) return nullptr;
  char* pszPlain = pChecker->ExpandToPlainText(pChecker->m_pRoot);
  DropTree(pChecker);
  if (!pszPlain) return nullptr;
  if (!pChecker->ParseAndComputeSets(pszPlain)) {
    free(pszPlain);
    return nullptr;
  }
  return pszPlain;
}

// Builds the Glushkov automaton of the expression's counter-free form and returns use(automaton);
// returns fallback when a parse fails or the counter-free text cannot be printed. Frees all it
// made.
template <typename R, typename F>
R WithGlushkov(const char* pszText, R fallback, F use) {
  RegExp_Checker* pChecker = new RegExp_Checker();
  Glushkov_Automaton* pGlushkov = new Glushkov_Automaton();
  R result = fallback;
  char* pszPlain = PrepareCounterFree(pChecker, pszText);
  if (pszPlain) {
    pGlushkov->BuildGlushkov(pChecker);
    result = use(pGlushkov);
  }
  delete pGlushkov;
  delete pChecker;
  free(pszPlain);
  return result;
}

// Builds the minimal automaton of the expression parsed in the checker into pMinimize, then hands
// back the checker's tree and clears the Glushkov and subset automata. False when the subset or
// minimal automaton passed its memory budget (pMinimize then holds nothing).
bool BuildMinimal(RegExp_Checker* pChecker, Glushkov_Automaton* pGlushkov, Subset_DFA* pDFA,
                  Minimize_DFA* pMinimize) {
  pGlushkov->BuildGlushkov(pChecker);
  bool bBuilt = pDFA->BuildDFA(pGlushkov) && !pDFA->m_bTooLarge;
  if (bBuilt) {
    pMinimize->Minimize(pDFA);
    bBuilt = !pMinimize->m_bTooLarge;
  }
  DropTree(pChecker);
  pGlushkov->ClearGlushkov();
  pDFA->ClearDFA();
  return bBuilt;
}

}  // namespace

unsigned char Language_Tester::IsLanguageEqual(const char* e1, const char* e2) {
  if (!e1 && !e2) return 1;
  if (!e1 || !e2) return 0;
  RegExp_Checker* pChecker = new RegExp_Checker();
  Glushkov_Automaton* pGlushkov = new Glushkov_Automaton();
  Subset_DFA* pDFA = new Subset_DFA();
  Minimize_DFA* pMin1 = nullptr;
  Minimize_DFA* pMin2 = nullptr;
  char* pszPlain1 = nullptr;
  char* pszPlain2 = nullptr;
  unsigned char bEqual = 0;

  pszPlain1 = PrepareCounterFree(pChecker, e1);
  if (pszPlain1) {
    pMin1 = new Minimize_DFA();
    if (BuildMinimal(pChecker, pGlushkov, pDFA, pMin1)) {
      pszPlain2 = PrepareCounterFree(pChecker, e2);
      if (pszPlain2) {
        pMin2 = new Minimize_DFA();
        if (BuildMinimal(pChecker, pGlushkov, pDFA, pMin2))
          bEqual = pMin2->IsEquivalent(pMin1->m_pMFA) ? 1 : 0;
      }
    }
  }

  DropTree(pChecker);
  pGlushkov->ClearGlushkov();
  pDFA->ClearDFA();
  if (pMin1) pMin1->ClearMFA();
  if (pMin2) pMin2->ClearMFA();
  free(pszPlain1);
  free(pszPlain2);
  delete pMin1;
  delete pMin2;
  delete pDFA;
  delete pGlushkov;
  delete pChecker;
  return bEqual;
}

char* Language_Tester::GenerateDetermExpression(const char* text, unsigned char* pbDeterm) {
  if (!text) return nullptr;
  RegExp_Checker* pChecker = new RegExp_Checker();
  Glushkov_Automaton* pGlushkov = new Glushkov_Automaton();
  Subset_DFA* pDFA = new Subset_DFA();
  Minimize_DFA* pMinimize = new Minimize_DFA();
  Determ_Language* pDeterm = new Determ_Language();
  char* pszBuffer = nullptr;

  char* pszPlain = PrepareCounterFree(pChecker, text);
  if (pszPlain) {
    pszBuffer = static_cast<char*>(CheckedCalloc(kGeneratedExpressionBuffer, 1));
    if (!BuildMinimal(pChecker, pGlushkov, pDFA, pMinimize)) {
      free(pszBuffer);
      pszBuffer = nullptr;
    } else {
      MFA_State* pMFA = pMinimize->m_pMFA;
      unsigned char bDeterm = pDeterm->IsDeterministic(pMFA);
      if (pbDeterm) *pbDeterm = bDeterm;
      if (bDeterm != 1) {
        free(pszBuffer);
        pszBuffer = nullptr;
      } else {
        pDeterm->m_nDepth = 0;
        pDeterm->m_ppMemo = nullptr;
        pDeterm->m_nMemoSize = 0;
        // The second parse refuses a text once twice its length plus one reaches the parser's
        // limit, so a generation whose texts grow that long can stop there: the answer is the
        // same (out 1, no text), only reached without building the rest.
        pDeterm->m_nGiveUpLength = kMaxExpressionBuffer / 2;
        char* pszGenerated;
        if (pMFA) {
          pszGenerated = pDeterm->CreateExpression(pMFA, pMFA->nId, 1);
        } else {
          pszGenerated = static_cast<char*>(CheckedMalloc(2));
          strcpy(pszGenerated, "#");
        }
        memset(pszBuffer, 0, kGeneratedExpressionBuffer);
        bool bFits = pszGenerated && !pDeterm->m_bGenFailed &&
                     strlen(pszGenerated) < static_cast<size_t>(kGeneratedExpressionBuffer);
        if (bFits) memcpy(pszBuffer, pszGenerated, strlen(pszGenerated) + 1);
        free(pszGenerated);

        if (bFits) {
          // Tidy the raw text: parse it, simplify the tree and print it.
          RegExp_Checker* pPrinter = new RegExp_Checker();
          bFits = false;
          if (pPrinter->ParseExpression(pszBuffer, 0)) {
            pPrinter->SimplifyTree(pPrinter->m_pRoot);
            char* pszPrinted = pPrinter->ExprToString(pPrinter->m_pRoot);
            memset(pszBuffer, 0, kGeneratedExpressionBuffer);
            if (pszPrinted &&
                strlen(pszPrinted) < static_cast<size_t>(kGeneratedExpressionBuffer)) {
              memcpy(pszBuffer, pszPrinted, strlen(pszPrinted) + 1);
              bFits = true;
            }
            free(pszPrinted);
          }
          delete pPrinter;
        }
        if (!bFits) {
          free(pszBuffer);
          pszBuffer = nullptr;
        }
        for (int i = 0; i < pDeterm->m_nMemoSize; ++i) free(pDeterm->m_ppMemo[i]);
        free(pDeterm->m_ppMemo);
        pDeterm->m_ppMemo = nullptr;
        pDeterm->m_nMemoSize = 0;
      }
    }
  }

  pMinimize->ClearMFA();
  free(pszPlain);
  delete pDeterm;
  delete pMinimize;
  delete pDFA;
  delete pGlushkov;
  delete pChecker;
  return pszBuffer;
}

int Language_Tester::CounterExampleSplit(const char* text, int a, int b) {
  if (!text) return -1;
  return WithGlushkov(text, 0, [&](Glushkov_Automaton* g) { return g->CommonPredecessor(a, b); });
}

char* Language_Tester::CounterExampleWord(const char* text, int p, int q) {
  if (!text) return nullptr;
  return WithGlushkov(text, static_cast<char*>(nullptr),
                      [&](Glushkov_Automaton* g) { return g->WitnessWord(p, q, 0); });
}

char* Language_Tester::CounterExampleSplitAndWord(const char* text, int a, int b, int q,
                                                  int* pSplit) {
  *pSplit = text ? 0 : -1;
  if (!text) return nullptr;
  return WithGlushkov(text, static_cast<char*>(nullptr), [&](Glushkov_Automaton* g) {
    *pSplit = g->CommonPredecessor(a, b);
    return g->WitnessWord(*pSplit, q, 0);
  });
}

unsigned char Language_Tester::IsLanguageDeterm(const char* text) {
  if (!text) return 0;
  RegExp_Checker* pChecker = new RegExp_Checker();
  Glushkov_Automaton* pGlushkov = new Glushkov_Automaton();
  Subset_DFA* pDFA = new Subset_DFA();
  Minimize_DFA* pMinimize = new Minimize_DFA();
  Determ_Language* pDeterm = new Determ_Language();
  unsigned char bResult = 0;
  char* pszPlain = PrepareCounterFree(pChecker, text);
  if (pszPlain && BuildMinimal(pChecker, pGlushkov, pDFA, pMinimize))
    bResult = pDeterm->IsDeterministic(pMinimize->m_pMFA);
  free(pszPlain);
  pMinimize->ClearMFA();
  delete pDeterm;
  delete pMinimize;
  delete pDFA;
  delete pGlushkov;
  delete pChecker;
  return bResult;
}

char* Language_Tester::NondetWitnessWord(const char* text) {
  if (!text) return nullptr;
  return WithGlushkov(text, static_cast<char*>(nullptr), [](Glushkov_Automaton* g) {
    int nTarget = -1;
    int nState = g->FindNondetState(&nTarget);
    return g->WitnessWord(nState, nTarget, 1);
  });
}

bool Language_Tester::ExpressionAcceptsWord(const char* text, const char* word) {
  if (!text) return false;
  return WithGlushkov(text, false, [&](Glushkov_Automaton* g) { return g->AcceptsWord(word); });
}
