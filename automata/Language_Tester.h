// Language_Tester.h: the one door from the dialogs to the language tests.
//
// A class without state. Each operation takes one or two expression texts (8-bit, zero-terminated,
// kept by the caller), builds the chain of objects it needs, runs it, frees the chain on every way
// out and returns a verdict, a state number or a new text:
//   - a RegExp_Checker parses the expression, prints it without counters ("?", counters and "!"
//     unfolded into union, concatenation and star) and parses that text again with its position
//     sets, so the automata never see a counter;
//   - a Glushkov_Automaton is built from those sets; for the language questions a Subset_DFA and a
//     Minimize_DFA follow, and the minimal automaton goes to the equivalence test or to
//     Determ_Language (decider and generator).
// Texts returned are malloc'ed; the caller frees them with free(). Failure is told by the result
// (see each operation).
#ifndef ZELKORA_AUTOMATA_LANGUAGE_TESTER_H
#define ZELKORA_AUTOMATA_LANGUAGE_TESTER_H

// The buffer of a generated deterministic expression: texts of this many characters or more are
// refused.
constexpr int kGeneratedExpressionBuffer = 300000;

class Language_Tester {
 public:
  Language_Tester() {}
  ~Language_Tester() {}

  // 1 when both expressions denote the same language (also when both texts are null); 0 when
  // they do not, when exactly one text is null, when a parse fails, or when an automaton grows
  // past the memory budget of the subset or minimal automaton.
  unsigned char IsLanguageEqual(const char* e1, const char* e2);

  // An equivalent deterministic expression, tidied and printed, in a malloc'ed buffer of 300000
  // bytes that the caller frees; or null. *pbDeterm is set to 1 when the language is
  // deterministic and to 0 when it is not; it is left untouched for a null text, a failed parse
  // or an automaton past the memory budget (the caller sets it to 0 before the call). Null with
  // *pbDeterm 1: the expression is too long for the window: the generated text would not be taken
  // by the parser (150000 characters or more; the generation stops as soon as its text is sure to
  // reach that length), a choice of exits reached 300000 characters, or the printed text did.
  char* GenerateDetermExpression(const char* text, unsigned char* pbDeterm);

  // The first state of the Glushkov automaton of the counter-free expression that has an edge to
  // both positions a and b; -1 when none or for a null text; 0 when the parse fails.
  int CounterExampleSplit(const char* text, int a, int b);

  // The counter-example word for the edge from state p to position q: a path to p, then '|', then
  // q's symbol and a path to a final state (a malloc'ed text the caller frees); null for a null
  // text, a failed parse, or when p has no edge to q.
  char* CounterExampleWord(const char* text, int p, int q);

  // Both of the above from one automaton (half the work): stores CounterExampleSplit(text, a, b)
  // in *pSplit and returns CounterExampleWord(text, *pSplit, q).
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
};

#endif
