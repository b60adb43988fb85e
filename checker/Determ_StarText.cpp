// Determ_StarText.cpp: mode 3's rule at a star of CheckDetermStarMode: the star's own text
// decided by the Glushkov transition-table test (ParseAndCheckGlushkov) on the second checker.
//
// The star is printed with ExprToString and parsed again on m_pSubChecker, whose own pools keep
// the sets of this checker's walk untouched. A text that the second checker refuses (it does not
// parse again, or is too long for the parser once printed, as counter bounds can grow: "[,]"
// prints as "[0,-1]") counts as a conflict at the star: the test answers false. Each call parses
// the star's whole text, so a nest of k stars that each meet the rule costs k parses of texts up
// to the expression's length: quadratic in the depth of such a nest.
#include <cstdlib>

#include "checker/RegExp_Checker.h"

bool RegExp_Checker::StarTextPassesTableTest(Tree_Node* pStar) {
  // A star without text counts as a conflict; the second checker is not asked.
  char* pszText = ExprToString(pStar);
  if (pszText == nullptr) return false;
  EnsureSubChecker();
  RegExp_Checker& sub = *m_pSubChecker;
  bool bDeterm = sub.ParseAndCheckGlushkov(pszText);
  std::free(pszText);
  sub.FreeFirstLastSets();
  sub.FreeTree(sub.m_pRoot);
  sub.m_pRoot = nullptr;
  sub.FreeLetterArrays();
  return bDeterm;
}
