// Language_Tester.cpp: the pipelines of the language tester. Every operation creates its objects,
// runs them and frees them on every way out; only a returned text outlives the call.
//
// Every operation spends one Work_Budget (automata/Work_Budget.h): each step charges its work and
// memory before it begins or as it goes, and an operation whose steps pass the budget is refused
// as too large ("its automaton would be too large for the memory budget") within about two
// seconds.
//
// The two unfoldings of counters. A question on the language alone may read either counter-free
// text: the nested one keeps the automata linear in the bounds where the copies of a counter's
// body can be told apart (a[0,N]: N transitions against N^2/2 written out), but where they cannot
// ((a+b)*a(a+b)[0,18]: a word of the body may end at many places) its subset construction tracks
// which copies are in use, half a million sets, while on the written text any later copy will do
// and a few dozen suffice. Neither cost shows before the subset construction runs; the Glushkov
// part of it does (its transitions are counted after the parse). So the roads race: the road
// that has spent the least so far (its Glushkov automaton counted as spent as soon as it is
// next) takes the next slice of work, and the first subset automaton built is the one minimised;
// where one road explodes, the other answers at twice its own cost. Roads whose Glushkov
// automata count the same records and transitions are taken for one (a?[0,N] gives the same
// automaton either way), and only the nested one runs. The answer is the same on either road
// (the same language, and the same minimal automaton with its ids in the same order).
#include "automata/Language_Tester.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "automata/Determ_Language.h"
#include "automata/Glushkov_Automaton.h"
#include "automata/Minimize_DFA.h"
#include "automata/Subset_DFA.h"
#include "automata/Work_Budget.h"
#include "checker/RegExp_Checker.h"

Tester_Failure Language_Tester::ParseFailure(const RegExp_Checker& checker, const char* pszText) {
  if (checker.m_bSetBudgetRefused) return kTesterSetBudget;
  if (checker.m_bTooDeep) return kTesterTooDeep;
  if (pszText != nullptr && !ParserTakesLength(strlen(pszText))) return kTesterTextTooLong;
  return kTesterNotParsed;
}

namespace {

// Parses the text and prints it without counters: the written text in *ppszWritten and, when
// pszNested is given, the nested text in *ppszNested where it differs from the written one (else
// null). Both are malloc'ed for the caller. A nested text too long for the parser is left out
// (the written one may still fit); a written one too long fails the operation.
Tester_Failure UnfoldCounters(const char* pszText, char** ppszWritten, char** ppszNested) {
  *ppszWritten = nullptr;
  if (ppszNested) *ppszNested = nullptr;
  std::unique_ptr<RegExp_Checker> checker(new RegExp_Checker());
  if (!checker->ParseExpression(pszText, 0))
    return Language_Tester::ParseFailure(*checker, pszText);
  char* pszWritten = checker->ExpandToPlainText(checker->m_pRoot);
  char* pszNested = ppszNested ? checker->ExpandToNestedText(checker->m_pRoot) : nullptr;
  if (!pszWritten || (pszNested && strcmp(pszNested, pszWritten) == 0)) {
    free(pszNested);
    pszNested = nullptr;
  }
  if (!pszWritten) return kTesterPlainTooLong;
  *ppszWritten = pszWritten;
  if (ppszNested) *ppszNested = pszNested;
  return kTesterAnswered;
}

// What the Glushkov automaton of a counter-free text takes, counted on its tree before any set is
// made: the records of its sets, a few per position and one per transition.
struct Glushkov_Size {
  double dRecords = 0;
  double dTransitions = 0;
};

// The size of the Glushkov automaton of a counter-free text, or why the text cannot be taken
// (kTesterSetBudget past the checker's set budget, as the automata's parse entry would refuse it).
Tester_Failure CountRecords(const char* pszPlain, Glushkov_Size* pSize) {
  std::unique_ptr<RegExp_Checker> checker(new RegExp_Checker());
  *pSize = Glushkov_Size();
  if (!checker->ParseExpression(pszPlain, 0))
    return Language_Tester::ParseFailure(*checker, pszPlain);
  pSize->dRecords = RegExp_Checker::CountGlushkovRecords(checker->m_pRoot, &pSize->dTransitions);
  checker->ReleaseParse();
  return pSize->dRecords <= RegExp_Checker::kMaxSetRecords ? kTesterAnswered : kTesterSetBudget;
}

// Returns the failure of a counter-free text that an operation reports; a text past the set
// budget is first handed to the automata's parse entry, which refuses it with its line on
// standard output.
Tester_Failure ReportFailure(const char* pszPlain, Tester_Failure failure) {
  if (failure == kTesterSetBudget) {
    std::unique_ptr<RegExp_Checker> checker(new RegExp_Checker());
    if (checker->ParseWithGlushkovSets(pszPlain)) checker->ReleaseParse();
  }
  return failure;
}

// Charges the Glushkov automaton of a text whose size was counted and builds it into pGlushkov:
// the checker that computes its sets is freed as soon as the automaton stands (the automaton reads
// nothing from it afterwards), and the bytes of its records are handed back. *pdHeld gets the
// bytes the automaton holds. kTesterAutomatonTooLarge when it does not fit.
Tester_Failure BuildGlushkovOf(const char* pszPlain, const Glushkov_Size& size, Work_Budget& budget,
                               Glushkov_Automaton* pGlushkov, double* pdHeld) {
  *pdHeld = 0;
  const double dCheckerBytes = GlushkovCheckerBytes(size.dRecords);
  const double dBytes = dCheckerBytes + GlushkovEdgeBytes(size.dTransitions);
  if (!budget.Charge(GlushkovWork(size.dRecords, size.dTransitions), dBytes))
    return kTesterAutomatonTooLarge;
  std::unique_ptr<RegExp_Checker> checker(new RegExp_Checker());
  Tester_Failure failure = kTesterAnswered;
  if (checker->ParseWithGlushkovSets(pszPlain))
    pGlushkov->BuildGlushkov(checker.get());
  else
    failure = Language_Tester::ParseFailure(*checker, pszPlain);
  checker.reset();
  pGlushkov->m_pChecker = nullptr;
  budget.Release(dCheckerBytes);
  *pdHeld = dBytes - dCheckerBytes;
  return failure;
}

// One counter-free text of an expression on its way to a subset automaton.
struct Road {
  char* pszPlain = nullptr;                      // the text (owned)
  Glushkov_Size size;                            // its Glushkov automaton, counted after the parse
  Tester_Failure failure = kTesterAnswered;      // why the road gave up
  std::unique_ptr<Glushkov_Automaton> glushkov;  // once begun
  std::unique_ptr<Subset_DFA> dfa;               // once begun
  double dSpent = 0;                             // work charged to the road
  double dHeld = 0;                              // bytes charged for what it holds
  bool bBuilt = false;

  Road() = default;
  Road(const Road&) = delete;
  Road& operator=(const Road&) = delete;
  ~Road() { free(pszPlain); }

  bool Runs() const { return failure == kTesterAnswered && !bBuilt; }
  // What the road will have spent once its next step has begun: the Glushkov automaton is known
  // before it is built.
  double SpentWithNextStep() const {
    return dSpent + (glushkov ? 0 : GlushkovWork(size.dRecords, size.dTransitions));
  }
  // Frees what the road holds and hands its bytes back.
  void Drop(Work_Budget& budget) {
    dfa.reset();
    glushkov.reset();
    budget.Release(dHeld);
    dHeld = 0;
  }
};

// A slice of the subset construction between two turns of the race: a few milliseconds.
constexpr std::size_t kSliceReads = std::size_t(1) << 22;
constexpr std::size_t kSliceBytes = std::size_t(1) << 22;

// The first step of a road: its Glushkov automaton, and node 0 of its subset automaton.
Tester_Failure BeginRoad(Road& road, Work_Budget& budget) {
  road.glushkov.reset(new Glushkov_Automaton());
  road.dSpent += GlushkovWork(road.size.dRecords, road.size.dTransitions);
  Tester_Failure failure =
      BuildGlushkovOf(road.pszPlain, road.size, budget, road.glushkov.get(), &road.dHeld);
  if (failure != kTesterAnswered) return failure;
  road.dfa.reset(new Subset_DFA());
  const Subset_DFA::Build_Progress progress = road.dfa->StartDFA(road.glushkov.get());
  road.bBuilt = progress == Subset_DFA::kDFABuilt;
  return progress == Subset_DFA::kDFAFailed ? kTesterAutomatonTooLarge : kTesterAnswered;
}

// One slice of a road's subset construction, which may read and make no more than the budget
// has left; what it did is charged afterwards.
Tester_Failure StepRoad(Road& road, Work_Budget& budget) {
  Subset_DFA* pDFA = road.dfa.get();
  const std::size_t nReads = pDFA->ReadsUsed();
  const std::size_t nBytes = pDFA->MemoryUsed();
  const int nNodes = pDFA->m_nNodes;
  pDFA->m_nReadBudget = nReads + budget.UnitsLeft(kWorkPerMemberRead);
  pDFA->m_nMemoryBudget = nBytes + budget.ByteUnitsLeft(kWorkPerSubsetByte);
  const Subset_DFA::Build_Progress progress = pDFA->ContinueDFA(kSliceReads, kSliceBytes);
  const double dBytes = static_cast<double>(pDFA->MemoryUsed() - nBytes);
  const double dNodes = pDFA->m_nNodes > nNodes ? pDFA->m_nNodes - nNodes : 0;
  const double dWork = static_cast<double>(pDFA->ReadsUsed() - nReads) * kWorkPerMemberRead +
                       dBytes * kWorkPerSubsetByte + dNodes * kWorkPerSubsetNode;
  const bool bWithin = budget.Spend(dWork, dBytes);
  road.dSpent += dWork;
  road.dHeld += dBytes;
  road.bBuilt = progress == Subset_DFA::kDFABuilt;
  if (progress == Subset_DFA::kDFAFailed || (!bWithin && !road.bBuilt))
    return kTesterAutomatonTooLarge;
  return kTesterAnswered;
}

// Runs the roads against one budget, each turn to the road that has spent the least with its
// next step, until one has its subset automaton; the others are dropped then. Null when every
// road gave up (each road's failure says why).
Road* RaceRoads(std::vector<std::unique_ptr<Road>>& roads, Work_Budget& budget) {
  for (;;) {
    Road* next = nullptr;
    for (auto& road : roads) {
      if (road->Runs() && (!next || road->SpentWithNextStep() < next->SpentWithNextStep()))
        next = road.get();
    }
    if (!next) return nullptr;
    next->failure = next->glushkov ? StepRoad(*next, budget) : BeginRoad(*next, budget);
    if (next->failure != kTesterAnswered) {
      next->Drop(budget);
      continue;
    }
    if (next->bBuilt) {
      for (auto& road : roads) {
        if (road.get() != next) road->Drop(budget);
      }
      return next;
    }
  }
}

// Minimises a road's subset automaton into pMinimize, charged before it begins by the nodes and
// edges it is given; the road's automata go afterwards.
Tester_Failure MinimizeRoad(Road& road, Work_Budget& budget, Minimize_DFA* pMinimize) {
  Subset_DFA* pDFA = road.dfa.get();
  const std::size_t nEdges = CountDFAEdges(pDFA->m_pNodes);
  const double dItems = static_cast<double>(pDFA->m_nNodes) + static_cast<double>(nEdges);
  const double dTables =
      static_cast<double>(Minimize_DFA::WorkTableBytes(pDFA->m_nNodes, pDFA->m_nAlphabet, nEdges));
  Tester_Failure failure = kTesterAutomatonTooLarge;
  if (budget.Charge(dItems * kWorkPerMinimizedItem, dTables + dItems * kBytesPerMinimalItem)) {
    pMinimize->Minimize(pDFA);
    budget.Release(dTables);
    if (!pMinimize->m_bTooLarge) failure = kTesterAnswered;
  }
  road.Drop(budget);
  return failure;
}

// The minimal automaton of one expression into pMinimize, by the cheaper road (see the top of
// the file). When every road gave up, the failure is the first road's: the nested one's where it
// exists (a nested text that the parser refuses as too deep says so).
Tester_Failure MinimalOf(const char* pszText, Work_Budget& budget, Minimize_DFA* pMinimize) {
  char* pszWritten = nullptr;
  char* pszNested = nullptr;
  Tester_Failure failure = UnfoldCounters(pszText, &pszWritten, &pszNested);
  if (failure != kTesterAnswered) return failure;
  std::vector<std::unique_ptr<Road>> roads;
  for (char* pszPlain : {pszNested, pszWritten}) {
    if (!pszPlain) continue;
    roads.emplace_back(new Road());
    roads.back()->pszPlain = pszPlain;
    roads.back()->failure = CountRecords(pszPlain, &roads.back()->size);
  }
  if (roads.size() == 2 && roads[0]->failure == kTesterAnswered &&
      roads[1]->failure == kTesterAnswered && roads[0]->size.dRecords == roads[1]->size.dRecords &&
      roads[0]->size.dTransitions == roads[1]->size.dTransitions)
    roads.pop_back();
  Road* built = RaceRoads(roads, budget);
  if (!built) return ReportFailure(roads.front()->pszPlain, roads.front()->failure);
  return MinimizeRoad(*built, budget, pMinimize);
}

// The states and edges of a minimal automaton, which its readers' costs follow.
double ItemsOf(const MFA_State* pMFA) {
  double dItems = 0;
  for (const MFA_State* s = pMFA; s; s = s->pNext) {
    dItems += 1;
    for (const MFA_Edge* e = s->pEdges; e; e = e->pNext) dItems += 1;
  }
  return dItems;
}

// Builds the Glushkov automaton of the expression's counter-free form (the nested one where it
// differs and the unfolding asks for it) and returns use(automaton); returns fallback when a step
// before fails, with *pFailure saying why. With bSearches, use runs the counter-example search:
// the walks over every edge that each of its two path searches begins with are charged with the
// automaton, before it is built, and the search gets what the budget has left beyond them;
// *pFailure says so when it stopped there. Frees all it made.
enum Unfolding { kWrittenText, kNestedText };

template <typename R, typename F>
R WithGlushkov(const char* pszText, Unfolding unfolding, Work_Budget budget, bool bSearches,
               R fallback, Tester_Failure* pFailure, F use) {
  char* pszWritten = nullptr;
  char* pszNested = nullptr;
  *pFailure = UnfoldCounters(pszText, &pszWritten, unfolding == kNestedText ? &pszNested : nullptr);
  const char* pszPlain = pszNested ? pszNested : pszWritten;
  Glushkov_Size size;
  if (*pFailure == kTesterAnswered)
    *pFailure = ReportFailure(pszPlain, CountRecords(pszPlain, &size));
  R result = fallback;
  // Each path search first walks every edge three times and every state once.
  const double dWalks = bSearches ? 2 * (3 * size.dTransitions + size.dRecords) : 0;
  if (*pFailure == kTesterAnswered && !budget.Charge(dWalks * kWorkPerSearchedEdge))
    *pFailure = kTesterAutomatonTooLarge;
  if (*pFailure == kTesterAnswered) {
    std::unique_ptr<Glushkov_Automaton> glushkov(new Glushkov_Automaton());
    double dHeld = 0;
    *pFailure = BuildGlushkovOf(pszPlain, size, budget, glushkov.get(), &dHeld);
    if (*pFailure == kTesterAnswered) {
      glushkov->m_nSearchBudget =
          static_cast<std::size_t>(dWalks) + budget.UnitsLeft(kWorkPerSearchedEdge);
      result = use(glushkov.get());
      if (glushkov->m_bSearchStopped) *pFailure = kTesterAutomatonTooLarge;
    }
  }
  free(pszWritten);
  free(pszNested);
  return result;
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
  Work_Budget budget = Budget();
  std::unique_ptr<Minimize_DFA> min1(new Minimize_DFA());
  std::unique_ptr<Minimize_DFA> min2(new Minimize_DFA());
  unsigned char bEqual = 0;

  m_nFailedText = 1;
  m_nFailure = MinimalOf(e1, budget, min1.get());
  if (m_nFailure == kTesterAnswered) {
    m_nFailedText = 2;
    m_nFailure = MinimalOf(e2, budget, min2.get());
  }
  if (m_nFailure == kTesterAnswered &&
      !budget.Charge((ItemsOf(min1->m_pMFA) + ItemsOf(min2->m_pMFA)) * kWorkPerComparedItem))
    m_nFailure = kTesterAutomatonTooLarge;  // the second text is the one that did not fit
  if (m_nFailure == kTesterAnswered) {
    m_nFailedText = 0;
    bEqual = min2->IsEquivalent(min1->m_pMFA) ? 1 : 0;
  }

  min1->ClearMFA();
  min2->ClearMFA();
  return bEqual;
}

namespace {

// Whether the language of the expression is deterministic: its minimal automaton, into
// pMinimize, then the decider, charged before it begins. *pbDeterm is set when it answers.
Tester_Failure DecideLanguage(const char* text, Work_Budget& budget, Minimize_DFA* pMinimize,
                              Determ_Language* pDeterm, unsigned char* pbDeterm) {
  Tester_Failure failure = MinimalOf(text, budget, pMinimize);
  if (failure != kTesterAnswered) return failure;
  if (!budget.Charge(ItemsOf(pMinimize->m_pMFA) * kWorkPerDecidedItem))
    return kTesterAutomatonTooLarge;
  *pbDeterm = pDeterm->IsDeterministic(pMinimize->m_pMFA);
  return kTesterAnswered;
}

}  // namespace

char* Language_Tester::GenerateDetermExpression(const char* text, unsigned char* pbDeterm) {
  if (!BeginOperation(text)) return nullptr;
  Work_Budget budget = Budget();
  std::unique_ptr<Minimize_DFA> minimize(new Minimize_DFA());
  std::unique_ptr<Determ_Language> determ(new Determ_Language());
  Determ_Language* pDeterm = determ.get();
  char* pszBuffer = nullptr;

  // The generator reads the minimal automaton's ids only by their order, and that order is the
  // order in which the subset construction first reaches each state of the language (its
  // breadth-first search meets words shortest first, then by alphabet): the same for every
  // automaton of the language. So the nested unfolding gives the text of the written one.
  unsigned char bDeterm = 0;
  m_nFailure = DecideLanguage(text, budget, minimize.get(), pDeterm, &bDeterm);
  if (m_nFailure == kTesterAnswered) {
    MFA_State* pMFA = minimize->m_pMFA;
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
      // The characters it writes are work and, in the memo, memory.
      const std::size_t nTextBudget = budget.ByteUnitsLeft(kWorkPerGeneratedChar);
      pDeterm->m_nTextBudget = nTextBudget > 0 ? nTextBudget : 1;
      pDeterm->m_nTextWritten = 0;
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
      // A generation stopped by the budget is a refusal, not a text too long.
      if (!bFits && pDeterm->m_nTextWritten > pDeterm->m_nTextBudget)
        m_nFailure = kTesterAutomatonTooLarge;
      if (bFits) memcpy(pszBuffer, pszGenerated, strlen(pszGenerated) + 1);
      free(pszGenerated);

      if (bFits) {
        // Tidy the raw text: parse it, simplify the tree and print it.
        std::unique_ptr<RegExp_Checker> printer(new RegExp_Checker());
        bFits = false;
        if (printer->ParseExpression(pszBuffer, 0)) {
          printer->SimplifyTree(printer->m_pRoot);
          char* pszPrinted = printer->ExprToString(printer->m_pRoot);
          memset(pszBuffer, 0, kGeneratedExpressionBuffer);
          if (pszPrinted && strlen(pszPrinted) < static_cast<size_t>(kGeneratedExpressionBuffer)) {
            memcpy(pszBuffer, pszPrinted, strlen(pszPrinted) + 1);
            bFits = true;
          }
          free(pszPrinted);
        }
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

  minimize->ClearMFA();
  return pszBuffer;
}

int Language_Tester::CounterExampleSplit(const char* text, int a, int b) {
  if (!BeginOperation(text)) return -1;
  // The positions are those of the written unfolding.
  return WithGlushkov(text, kWrittenText, Budget(), false, 0, &m_nFailure,
                      [&](Glushkov_Automaton* g) { return g->CommonPredecessor(a, b); });
}

char* Language_Tester::CounterExampleWord(const char* text, int p, int q) {
  if (!BeginOperation(text)) return nullptr;
  return WithGlushkov(text, kWrittenText, Budget(), true, static_cast<char*>(nullptr), &m_nFailure,
                      [&](Glushkov_Automaton* g) { return g->WitnessWord(p, q, 0); });
}

char* Language_Tester::CounterExampleSplitAndWord(const char* text, int a, int b, int q,
                                                  int* pSplit) {
  *pSplit = text ? 0 : -1;
  if (!BeginOperation(text)) return nullptr;
  return WithGlushkov(text, kWrittenText, Budget(), true, static_cast<char*>(nullptr), &m_nFailure,
                      [&](Glushkov_Automaton* g) {
                        *pSplit = g->CommonPredecessor(a, b);
                        return g->WitnessWord(*pSplit, q, 0);
                      });
}

unsigned char Language_Tester::IsLanguageDeterm(const char* text) {
  if (!BeginOperation(text)) return 0;
  Work_Budget budget = Budget();
  std::unique_ptr<Minimize_DFA> minimize(new Minimize_DFA());
  std::unique_ptr<Determ_Language> determ(new Determ_Language());
  unsigned char bResult = 0;
  m_nFailure = DecideLanguage(text, budget, minimize.get(), determ.get(), &bResult);
  minimize->ClearMFA();
  return bResult;
}

char* Language_Tester::NondetWitnessWord(const char* text) {
  if (!BeginOperation(text)) return nullptr;
  // The first non-determinism of the automaton depends on how the counters are written out.
  return WithGlushkov(text, kWrittenText, Budget(), true, static_cast<char*>(nullptr), &m_nFailure,
                      [](Glushkov_Automaton* g) {
                        int nTarget = -1;
                        int nState = g->FindNondetState(&nTarget);
                        return g->WitnessWord(nState, nTarget, 1);
                      });
}

bool Language_Tester::ExpressionAcceptsWord(const char* text, const char* word) {
  if (!BeginOperation(text)) return false;
  return WithGlushkov(text, kNestedText, Budget(), false, false, &m_nFailure,
                      [&](Glushkov_Automaton* g) { return g->AcceptsWord(word); });
}
