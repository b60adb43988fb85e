// Language_Tester.cpp: the pipelines of the language tester. Every operation creates its objects,
// runs them and frees them on every way out; only a returned text outlives the call.
#include "automata/Language_Tester.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include "automata/Determ_Language.h"
#include "automata/Glushkov_Automaton.h"
#include "automata/Minimize_DFA.h"
#include "automata/Subset_DFA.h"
#include "checker/RegExp_Checker.h"

namespace {

// How counters are unfolded for the automata. The written text puts the optional copies side by
// side; the counter-example queries and the non-determinism witness walk its Glushkov automaton,
// so they keep it. The nested text gives the same language with an automaton linear in the
// bounds, for the answers that depend on the language and its minimal automaton alone.
enum Unfolding { kWrittenText, kNestedText };

// Why a parse of pszText gave no tree: the set budget, the text's length or the text itself.
Tester_Failure ParseFailure(const RegExp_Checker* pChecker, const char* pszText) {
  if (pChecker->m_bSetBudgetRefused) return kTesterSetBudget;
  if (pChecker->m_bTooDeep) return kTesterTooDeep;
  if (!ParserTakesLength(strlen(pszText))) return kTesterTextTooLong;
  return kTesterNotParsed;
}

// Parses the text, prints it without counters, and parses that text with the position sets of
// the Glushkov automaton. Stores the counter-free text (the caller frees it) in *ppszPlain with
// the second tree in the checker, or null and the reason of the failure. A nested text too long
// for the parser falls back to the written one, which may still fit; *pbNested (when given) tells
// whether the text taken is a nested one that differs from the written one.
Tester_Failure PrepareCounterFree(RegExp_Checker* pChecker, const char* pszText,
                                  Unfolding unfolding, char** ppszPlain, bool* pbNested = nullptr) {
  *ppszPlain = nullptr;
  if (pbNested) *pbNested = false;
  if (!pChecker->ParseExpression(pszText, 0)) return ParseFailure(pChecker, pszText);
  char* pszPlain = pChecker->ExpandToPlainText(pChecker->m_pRoot);
  if (unfolding == kNestedText) {
    char* pszNested = pChecker->ExpandToNestedText(pChecker->m_pRoot);
    if (pszNested && pszPlain && strcmp(pszNested, pszPlain) != 0) {
      free(pszPlain);
      pszPlain = pszNested;
      if (pbNested) *pbNested = true;
    } else {
      free(pszNested);
    }
  }
  pChecker->ReleaseParse();
  if (!pszPlain) return kTesterPlainTooLong;
  if (!pChecker->ParseWithGlushkovSets(pszPlain)) {
    const Tester_Failure failure = ParseFailure(pChecker, pszPlain);
    free(pszPlain);
    return failure;
  }
  *ppszPlain = pszPlain;
  return kTesterAnswered;
}

// Builds the Glushkov automaton of the expression's counter-free form and returns use(automaton);
// returns fallback when a step before fails, with *pFailure saying why. Frees all it made.
template <typename R, typename F>
R WithGlushkov(const char* pszText, Unfolding unfolding, R fallback, Tester_Failure* pFailure,
               F use) {
  RegExp_Checker* pChecker = new RegExp_Checker();
  Glushkov_Automaton* pGlushkov = new Glushkov_Automaton();
  R result = fallback;
  char* pszPlain = nullptr;
  *pFailure = PrepareCounterFree(pChecker, pszText, unfolding, &pszPlain);
  if (*pFailure == kTesterAnswered) {
    pGlushkov->BuildGlushkov(pChecker);
    result = use(pGlushkov);
  }
  delete pGlushkov;
  delete pChecker;
  free(pszPlain);
  return result;
}

// Builds the minimal automaton of the expression parsed in the checker into pMinimize, then hands
// back the checker's tree and clears the Glushkov and subset automata. kTesterAutomatonTooLarge
// when the subset or minimal automaton passed its budget (pMinimize then holds nothing).
Tester_Failure BuildMinimal(RegExp_Checker* pChecker, Glushkov_Automaton* pGlushkov,
                            Subset_DFA* pDFA, Minimize_DFA* pMinimize) {
  pGlushkov->BuildGlushkov(pChecker);
  bool bBuilt = pDFA->BuildDFA(pGlushkov) && !pDFA->m_bTooLarge;
  if (bBuilt) {
    pMinimize->Minimize(pDFA);
    bBuilt = !pMinimize->m_bTooLarge;
  }
  pChecker->ReleaseParse();
  pGlushkov->ClearGlushkov();
  pDFA->ClearDFA();
  return bBuilt ? kTesterAnswered : kTesterAutomatonTooLarge;
}

// The minimal automaton of one expression: prepares it and builds the automaton into pMinimize.
// The nested unfolding keeps the automaton linear in the bounds where copies of a counter's body
// can be told apart, but where they cannot (((a+b)[9,]+a)[3,18]: a word of the body may end at
// many places) the subset construction tracks which copy each position is in, while on the
// written text any later copy will do: the written road may then stay within the budgets when
// the nested one does not. So a nested text is tried with half the subset construction's state
// and memory budgets, and past them the written text with the whole budgets: the answer is never
// one the written road alone would not give, and a refusal comes in about the time of one.
Tester_Failure MinimalOf(const char* pszText, Unfolding unfolding, RegExp_Checker* pChecker,
                         Glushkov_Automaton* pGlushkov, Subset_DFA* pDFA, Minimize_DFA* pMinimize) {
  char* pszPlain = nullptr;
  bool bNested = false;
  Tester_Failure failure = PrepareCounterFree(pChecker, pszText, unfolding, &pszPlain, &bNested);
  if (failure == kTesterAnswered) {
    const int nStateBudget = pDFA->m_nStateBudget;
    const std::size_t nMemoryBudget = pDFA->m_nMemoryBudget;
    if (bNested) {
      pDFA->m_nStateBudget = nStateBudget / 2;
      pDFA->m_nMemoryBudget = nMemoryBudget / 2;
    }
    failure = BuildMinimal(pChecker, pGlushkov, pDFA, pMinimize);
    pDFA->m_nStateBudget = nStateBudget;
    pDFA->m_nMemoryBudget = nMemoryBudget;
  }
  free(pszPlain);
  if (failure == kTesterAutomatonTooLarge && bNested) {
    pMinimize->ClearMFA();
    return MinimalOf(pszText, kWrittenText, pChecker, pGlushkov, pDFA, pMinimize);
  }
  return failure;
}

}  // namespace

bool Language_Tester::IsRefusal(Tester_Failure nFailure) {
  return nFailure == kTesterSetBudget || nFailure == kTesterPlainTooLong ||
         nFailure == kTesterAutomatonTooLarge || nFailure == kTesterTextTooLong ||
         nFailure == kTesterTooDeep;
}

const char* Language_Tester::RefusalText(Tester_Failure nFailure) {
  static const std::string setBudget =
      "its position sets would take more than " +
      std::to_string(static_cast<long long>(RegExp_Checker::kMaxSetRecords)) + " records";
  static const std::string plainTooLong = "written without counters it would be longer than " +
                                          std::to_string(kMaxExpressionLength) + " characters";
  static const std::string textTooLong =
      "its text is longer than " + std::to_string(kMaxExpressionLength) + " characters";
  switch (nFailure) {
    case kTesterSetBudget:
      return setBudget.c_str();
    case kTesterPlainTooLong:
      return plainTooLong.c_str();
    case kTesterAutomatonTooLarge:
      return "its automaton would be too large for the memory budget";
    case kTesterTextTooLong:
      return textTooLong.c_str();
    case kTesterTooDeep:
      return "it is nested deeper than the stack of this process allows";
    default:
      return "";
  }
}

bool Language_Tester::BeginOperation(const char* text) {
  m_nFailure = text ? kTesterAnswered : kTesterNotParsed;
  m_nFailedText = 0;
  return text != nullptr;
}

unsigned char Language_Tester::IsLanguageEqual(const char* e1, const char* e2) {
  if (!e1 && !e2) {  // two missing texts stand for the same language
    m_nFailure = kTesterAnswered;
    m_nFailedText = 0;
    return 1;
  }
  if (!BeginOperation(e1) || !BeginOperation(e2)) {
    m_nFailedText = e1 ? 2 : 1;
    return 0;
  }
  RegExp_Checker* pChecker = new RegExp_Checker();
  Glushkov_Automaton* pGlushkov = new Glushkov_Automaton();
  Subset_DFA* pDFA = new Subset_DFA();
  Minimize_DFA* pMin1 = new Minimize_DFA();
  Minimize_DFA* pMin2 = new Minimize_DFA();
  unsigned char bEqual = 0;

  m_nFailedText = 1;
  m_nFailure = MinimalOf(e1, kNestedText, pChecker, pGlushkov, pDFA, pMin1);
  if (m_nFailure == kTesterAnswered) {
    m_nFailedText = 2;
    m_nFailure = MinimalOf(e2, kNestedText, pChecker, pGlushkov, pDFA, pMin2);
  }
  if (m_nFailure == kTesterAnswered) {
    m_nFailedText = 0;
    bEqual = pMin2->IsEquivalent(pMin1->m_pMFA) ? 1 : 0;
  }

  pMin1->ClearMFA();
  pMin2->ClearMFA();
  delete pMin1;
  delete pMin2;
  delete pDFA;
  delete pGlushkov;
  delete pChecker;
  return bEqual;
}

char* Language_Tester::GenerateDetermExpression(const char* text, unsigned char* pbDeterm) {
  if (!BeginOperation(text)) return nullptr;
  RegExp_Checker* pChecker = new RegExp_Checker();
  Glushkov_Automaton* pGlushkov = new Glushkov_Automaton();
  Subset_DFA* pDFA = new Subset_DFA();
  Minimize_DFA* pMinimize = new Minimize_DFA();
  Determ_Language* pDeterm = new Determ_Language();
  char* pszBuffer = nullptr;

  // The generator reads the minimal automaton's ids only by their order, and that order is the
  // order in which the subset construction first reaches each state of the language (its
  // breadth-first search meets words shortest first, then by alphabet): the same for every
  // automaton of the language. So the nested unfolding gives the text of the written one.
  m_nFailure = MinimalOf(text, kNestedText, pChecker, pGlushkov, pDFA, pMinimize);
  if (m_nFailure == kTesterAnswered) {
    MFA_State* pMFA = pMinimize->m_pMFA;
    unsigned char bDeterm = pDeterm->IsDeterministic(pMFA);
    if (pbDeterm) *pbDeterm = bDeterm;
    if (bDeterm == 1) {
      pszBuffer = static_cast<char*>(CheckedCalloc(kGeneratedExpressionBuffer, 1));
      pDeterm->m_nDepth = 0;
      pDeterm->m_ppMemo = nullptr;
      pDeterm->m_nMemoSize = 0;
      // The second parse refuses a text once twice its length plus one reaches the parser's
      // limit, so a generation whose texts grow that long can stop there: the answer is the
      // same (out 1, no text), only reached without building the rest.
      pDeterm->m_nGiveUpLength = kMaxExpressionLength + 1;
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
          if (pszPrinted && strlen(pszPrinted) < static_cast<size_t>(kGeneratedExpressionBuffer)) {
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

  pMinimize->ClearMFA();
  delete pDeterm;
  delete pMinimize;
  delete pDFA;
  delete pGlushkov;
  delete pChecker;
  return pszBuffer;
}

int Language_Tester::CounterExampleSplit(const char* text, int a, int b) {
  if (!BeginOperation(text)) return -1;
  // The positions are those of the written unfolding.
  return WithGlushkov(text, kWrittenText, 0, &m_nFailure,
                      [&](Glushkov_Automaton* g) { return g->CommonPredecessor(a, b); });
}

char* Language_Tester::CounterExampleWord(const char* text, int p, int q) {
  if (!BeginOperation(text)) return nullptr;
  return WithGlushkov(text, kWrittenText, static_cast<char*>(nullptr), &m_nFailure,
                      [&](Glushkov_Automaton* g) { return g->WitnessWord(p, q, 0); });
}

char* Language_Tester::CounterExampleSplitAndWord(const char* text, int a, int b, int q,
                                                  int* pSplit) {
  *pSplit = text ? 0 : -1;
  if (!BeginOperation(text)) return nullptr;
  return WithGlushkov(text, kWrittenText, static_cast<char*>(nullptr), &m_nFailure,
                      [&](Glushkov_Automaton* g) {
                        *pSplit = g->CommonPredecessor(a, b);
                        return g->WitnessWord(*pSplit, q, 0);
                      });
}

unsigned char Language_Tester::IsLanguageDeterm(const char* text) {
  if (!BeginOperation(text)) return 0;
  RegExp_Checker* pChecker = new RegExp_Checker();
  Glushkov_Automaton* pGlushkov = new Glushkov_Automaton();
  Subset_DFA* pDFA = new Subset_DFA();
  Minimize_DFA* pMinimize = new Minimize_DFA();
  Determ_Language* pDeterm = new Determ_Language();
  unsigned char bResult = 0;
  m_nFailure = MinimalOf(text, kNestedText, pChecker, pGlushkov, pDFA, pMinimize);
  if (m_nFailure == kTesterAnswered) bResult = pDeterm->IsDeterministic(pMinimize->m_pMFA);
  pMinimize->ClearMFA();
  delete pDeterm;
  delete pMinimize;
  delete pDFA;
  delete pGlushkov;
  delete pChecker;
  return bResult;
}

char* Language_Tester::NondetWitnessWord(const char* text) {
  if (!BeginOperation(text)) return nullptr;
  // The first non-determinism of the automaton depends on how the counters are written out.
  return WithGlushkov(text, kWrittenText, static_cast<char*>(nullptr), &m_nFailure,
                      [](Glushkov_Automaton* g) {
                        int nTarget = -1;
                        int nState = g->FindNondetState(&nTarget);
                        return g->WitnessWord(nState, nTarget, 1);
                      });
}

bool Language_Tester::ExpressionAcceptsWord(const char* text, const char* word) {
  if (!BeginOperation(text)) return false;
  return WithGlushkov(text, kNestedText, false, &m_nFailure,
                      [&](Glushkov_Automaton* g) { return g->AcceptsWord(word); });
}
