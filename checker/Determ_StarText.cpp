// Determ_StarText.cpp: mode 3's rule at a star of CheckDetermStarMode: the star's own text
// decided by the Glushkov transition-table test on the second checker.
#include <cstdlib>

#include "checker/RegExp_Checker.h"

bool RegExp_Checker::StarTextPassesTableTest(Tree_Node* pStar) {
  // A star without text (nothing printable below it) counts as a conflict; the second checker is
  // not asked.
  char* pszText = ExprToString(pStar);
  if (pszText == nullptr) return false;
  EnsureSubChecker();
  RegExp_Checker& sub = *m_pSubChecker;
  bool bDeterm = false;  // the transition-table test is not built yet: every star text refused
  std::free(pszText);
  sub.FreeFirstLastSets();
  sub.FreeTree(sub.m_pRoot);
  sub.m_pRoot = nullptr;
  sub.FreeLetterArrays();
  return bDeterm;
}
