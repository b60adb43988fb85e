// Determ_StarText.cpp: mode 3's rule at a star of CheckDetermStarMode: the star's own text
// decided by the Glushkov transition-table test (ParseAndCheckGlushkov) on the second checker.
//
// The star is printed with ExprToString and parsed again on m_pSubChecker, whose own pools keep
// the sets of this checker's walk untouched. A text that the second checker refuses (it does not
// parse again, or is too long for the parser once printed, as counter bounds can grow: "[,]"
// prints as "[0,-1]") counts as a conflict at the star: the test answers false. Each call parses
// the star's whole text, so a nest of k stars that each meet the rule would cost k parses of texts
// up to the expression's length; CheckDetermStarMode spares the parse of a star directly over a
// star that passed (see Determ_NoCounting.cpp). Other nests (a star over '?' over a star ...)
// stay quadratic in their depth.
#include <cstdlib>
#include <cstring>

#include "checker/Checker_Internals.h"
#include "checker/RegExp_Checker.h"

bool StarTextPassesTableTest(RegExp_Checker& ck, Tree_Node* pStar, std::size_t* pTextLength) {
  // A star without text counts as a conflict; the second checker is not asked.
  char* pszText = ck.ExprToString(pStar);
  if (pTextLength != nullptr) *pTextLength = pszText != nullptr ? std::strlen(pszText) : 0;
  if (pszText == nullptr) return false;
  ck.EnsureSubChecker();
  RegExp_Checker& sub = *ck.m_pSubChecker;
  bool bDeterm = sub.ParseAndCheckGlushkov(pszText);
  std::free(pszText);
  sub.ReleaseParse();
  sub.FreeLetterArrays();
  return bDeterm;
}
