// Language_Tester.h: the one door from the dialogs to the language tests.
//
// A class whose only state is why its last operation gave no answer, and the budget each
// operation gets. Each operation takes one or
// two expression texts (8-bit, zero-terminated, kept by the caller), builds the chain of objects
// it needs, runs it, frees the chain on every way out and returns a verdict, a state number or a
// new text. Every step charges its work and memory against the operation's budget (Work_Budget),
// so that an operation answers or refuses within about two seconds and a gigabyte:
//   - a RegExp_Checker parses the expression, prints it without counters ("?", counters and "!"
//     unfolded into union, concatenation and star) and parses that text again with the position
//     sets of the Glushkov automaton, so the automata never see a counter. The answers that
//     depend on the language alone (equality, determinism of the language, the generated
//     expression, acceptance) read a text whose optional copies are nested, a(a(a+~)+~)+~, so
//     that the automata stay linear in the bounds, unless the copies cannot be told apart: then the
//     text with the copies side by side is cheaper, and the two roads race to the first subset
//     automaton (Language_Tester.cpp); the counter-example queries walk the automaton of the text
//     with the copies side by side, (a+~)(a+~)(a+~), whose positions they name;
//   - a Glushkov_Automaton is built from those sets; for the language questions a Subset_DFA and a
//     Minimize_DFA follow, and the minimal automaton goes to the equivalence test or to
//     Determ_Language (decider and generator).
// Texts returned are malloc'ed; the caller frees them with free(). Failure is told by the result
// (see each operation); why an operation gave no answer is kept in m_nFailure, so that a window
// can tell a refusal (an expression too large for the road) from a definite answer.
#ifndef ZELKORA_AUTOMATA_LANGUAGE_TESTER_H
#define ZELKORA_AUTOMATA_LANGUAGE_TESTER_H

#include "automata/Work_Budget.h"

class RegExp_Checker;

// The buffer of a generated deterministic expression: texts of this many characters or more are
// refused.
constexpr int kGeneratedExpressionBuffer = 300000;

// Why the last operation of a tester gave no answer. The values are fixed: the windows choose
// their message by them.
enum Tester_Failure {
  kTesterAnswered = 0,           // the operation answered (whatever the answer was)
  kTesterNotParsed = 1,          // a text is null or does not parse
  kTesterSetBudget = 2,          // a text parses, but the position sets and transitions of its
                                 // form without counters pass the checker's record budget
  kTesterPlainTooLong = 3,       // the form without counters would pass the parser's length limit
  kTesterAutomatonTooLarge = 4,  // the subset or minimal automaton passed one of its budgets
  kTesterTextTooLong = 5,        // a text is longer than the parser takes (a printed form can be
                                 // longer than the text it was printed from)
  kTesterTooDeep = 6,            // a text is nested deeper than the stack of the process allows
};

class Language_Tester {
 public:
  Language_Tester()
      : m_nFailure(kTesterAnswered),
        m_nFailedText(0),
        m_dQuestionWork(kQuestionWork),
        m_dQuestionBytes(kQuestionBytes) {}
  ~Language_Tester() {}

  // Why the last operation gave no answer; kTesterAnswered after an answer. Each operation sets
  // it at its start and where a step fails; the results below are unchanged by it.
  Tester_Failure m_nFailure;
  // Which text of IsLanguageEqual the failure concerns (1 or 2); 0 for the other operations.
  int m_nFailedText;
  // The budget of each operation (automata/Work_Budget.h): its work and its bytes. An operation
  // whose steps would pass it is refused with kTesterAutomatonTooLarge. The windows keep the
  // defaults, kQuestionWork and kQuestionBytes.
  double m_dQuestionWork;
  double m_dQuestionBytes;

  // True for the failures that refuse an expression as too large (its length, the set budget, the
  // length of the form without counters, the automaton budget): the operation could not decide.
  static bool IsRefusal(Tester_Failure nFailure);
  // Why such an expression is refused, in words that continue a sentence ("its position sets
  // would take more than 16777216 records"); "" for the other values. A static text.
  static const char* RefusalText(Tester_Failure nFailure);
  // Why a parse of pszText on the checker gave no tree: one of the refusals (the set budget, the
  // stack, the parser's length limit), or kTesterNotParsed when the text is not a correct
  // expression (also for a null text).
  static Tester_Failure ParseFailure(const RegExp_Checker& checker, const char* pszText);

  // 1 when both expressions denote the same language (also when both texts are null); 0 when
  // they do not, when exactly one text is null, when a parse fails, when the counter-free text
  // is too long or its position sets pass the set budget, or when the operation passes its
  // budget.
  unsigned char IsLanguageEqual(const char* e1, const char* e2);

  // An equivalent deterministic expression, tidied and printed, in a malloc'ed buffer of 300000
  // bytes that the caller frees; or null. *pbDeterm is set to 1 when the language is
  // deterministic and to 0 when it is not; it is left untouched for a null text, a failed parse
  // or an automaton past the budget (the caller sets it to 0 before the call). Null with
  // *pbDeterm 1: the expression is too long for the window: the generated text would not be taken
  // by the parser (150000 characters or more; the generation stops as soon as its text is sure to
  // reach that length), a choice of exits reached 300000 characters, or the printed text did; or,
  // with m_nFailure kTesterAutomatonTooLarge, the generation passed the budget.
  char* GenerateDetermExpression(const char* text, unsigned char* pbDeterm);

  // The first state of the Glushkov automaton of the counter-free expression that has an edge to
  // both positions a and b; -1 when none or for a null text; 0 when the parse fails.
  int CounterExampleSplit(const char* text, int a, int b);

  // The counter-example word for the edge from state p to position q: a path to p, then '|', then
  // q's symbol and a path to a final state (a malloc'ed text the caller frees); null for a null
  // text, a failed parse, when p has no edge to q, or when the automaton or the search passes the
  // budget (m_nFailure kTesterAutomatonTooLarge).
  char* CounterExampleWord(const char* text, int p, int q);

  // Both of the above from one automaton (half the work): stores CounterExampleSplit(text, a, b)
  // in *pSplit and returns CounterExampleWord(text, *pSplit, q) (*pSplit is 0 when the automaton
  // was refused before it was built).
  char* CounterExampleSplitAndWord(const char* text, int a, int b, int q, int* pSplit);

  // The operations below go through the same counter-free rewriting as the others: the position
  // sets of the expression as parsed give '?', '!' and counters no positions, so an automaton
  // built from them would answer for another language.

  // 1 when the language is deterministic; 0 otherwise and on any failure.
  unsigned char IsLanguageDeterm(const char* text);
  // A word that shows the first non-determinism of the Glushkov automaton (the halves joined),
  // malloc'ed; null for a null text, a failed parse or a deterministic automaton.
  char* NondetWitnessWord(const char* text);
  // True when the expression accepts the word; false on any failure.
  bool ExpressionAcceptsWord(const char* text, const char* word);

 private:
  // Starts an operation on text: the failure record is cleared, or says kTesterNotParsed for a
  // null text (then false).
  bool BeginOperation(const char* text);
  // A fresh budget for an operation.
  Work_Budget Budget() const { return Work_Budget(m_dQuestionWork, m_dQuestionBytes); }
};

#endif
