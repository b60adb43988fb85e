// ZelkoraDlg_Batch.cpp: the batch page (file choice, batch test) and the equivalence page.
//
// The batch test reads a text file of expressions, one per line (each byte one character, "\r\n"
// or "\n" ends a line), up to the first empty line or the end of the file, and judges every line
// twice: once by the single-pass test (ParseAndCheckFlex) and once by the test with counters
// (CheckDetermCounting, on a tree whose counters over nullable bodies start at 0). Each line on
// which the two verdicts differ is shown in a message box. The file is read three times:
//   1. to count the lines, which sizes the verdict array and is shown in the count label;
//   2. to record the single-pass verdict of each line (1 deterministic, 0 not or no parse);
//   3. to run the test with counters, compare, and count the lines that do not parse; only this
//      pass is timed. A line the parser refuses as longer than it takes, or as nested deeper
//      than the stack allows, is no syntax error: it is counted apart, and the result names
//      each such count that is not 0 on a line of its own.
// A line of kMaxExpressionBuffer (300000) or more narrow characters counts in the total but is
// skipped by passes 2 and 3 alike, so the verdict index of both stays in step; it is counted with
// the lines too long to test. One checker serves
// the whole file: between two lines it hands back the sets, the tree and the letter arrays, so the
// records of one line serve the next.
//
// The equivalence test asks the language tester whether the two expressions of the third page
// denote the same language and answers "Equal\n" or "Not equal\n"; when the tester refuses an
// expression as too large, it says so instead.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "automata/Language_Tester.h"
#include "checker/Node_Kinds.h"
#include "checker/RegExp_Checker.h"
#include "ui/Text_Conversion.h"
#include "ui/ZelkoraDlg.h"

namespace {

const wchar_t kBatchFilter[] = L"Txt file(*.txt)|*.txt|all file(*.*)|*.*||";

// Opens the batch file for reading in text mode. When it cannot be opened, the file exception is
// reported to the user in a message box (as the class library reports it) and null is returned.
std::unique_ptr<CStdioFile> OpenBatchFile(const CString& path) {
  try {
    return std::make_unique<CStdioFile>(path.GetString(), CFile::modeRead | CFile::typeText);
  } catch (CFileException* e) {
    e->ReportError();
    e->Delete();
    return nullptr;
  }
}

// The next line of the batch file into str; false at the end of the file or at an empty line,
// where every pass stops. A NUL byte inside the line would end the text the tests see there; it
// stands for a character outside the syntax instead, as a character the engines cannot hold does.
bool ReadBatchLine(CStdioFile& file, CString& str) {
  if (!file.ReadString(str) || str.IsEmpty()) return false;
  str.Replace(L'\0', static_cast<wchar_t>(static_cast<unsigned char>(kNoByteChar)));
  return true;
}

// True when a narrow line is too long to be tested (it still counts in the total).
bool IsTooLongToTest(const char* text) {
  return std::strlen(text) >= static_cast<size_t>(kMaxExpressionBuffer);
}

// Hands back what one line left in the checker, so that the next line starts from an empty one.
void ReleaseLine(RegExp_Checker& checker) {
  checker.ReleaseParse();
  checker.FreeLetterArrays();
}

}  // namespace

void CMyZelkoraDlg::OnBnClickedBrowse() {
  CFileDialog FDlg(TRUE, L".txt", nullptr, OFN_HIDEREADONLY, kBatchFilter, nullptr, 0, TRUE);
  if (FDlg.DoModal() == IDOK) {
    m_strFile = FDlg.GetPathName();
    UpdateData(FALSE);
  }
}

void CMyZelkoraDlg::OnBnClickedTestBatch() {
  // The path is the one the file choice (or the last data exchange) stored.
  if (m_strFile.IsEmpty()) {
    MessageBox(L"Please select file!");
    return;
  }
  CWaitCursor wait;

  auto pChecker = std::make_unique<RegExp_Checker>();
  pChecker->m_bExplain = 0;
  CString str;

  // Pass 1: count the lines.
  std::unique_ptr<CStdioFile> mCountFile = OpenBatchFile(m_strFile);
  if (!mCountFile) return;
  int nTotal = 0;
  while (ReadBatchLine(*mCountFile, str)) ++nTotal;
  mCountFile->Close();
  std::vector<unsigned char> verdicts(static_cast<size_t>(nTotal), 0);

  // Pass 2: the single-pass verdict of each line. No pass reads more lines than pass 1 counted,
  // should the file have grown in between.
  std::unique_ptr<CStdioFile> mFile = OpenBatchFile(m_strFile);
  if (!mFile) return;
  int nRead = 0;
  size_t i = 0;
  while (nRead < nTotal && ReadBatchLine(*mFile, str)) {
    ++nRead;
    Malloc_Ptr<char> text(WideToNarrow(str.GetString()));
    if (text && IsTooLongToTest(text.get())) continue;
    // No text (no memory) counts as a line that does not parse, here and in pass 3.
    verdicts[i] = text && pChecker->ParseAndCheckFlex(text.get()) ? 1 : 0;
    ReleaseLine(*pChecker);
    ++i;
  }
  mFile->Close();

  CString LabelTotalNum;
  LabelTotalNum.Format(L"Number of Total Expressions: %d ", nTotal);
  GetDlgItem(IDC_STATIC_TOTAL)->SetWindowText(LabelTotalNum);

  // Pass 3: the test with counters, timed.
  int nFailed = 0;
  int nTooLong = 0;
  int nTooDeep = 0;
  const DWORD dwStart = GetTickCount();
  std::unique_ptr<CStdioFile> mFile2 = OpenBatchFile(m_strFile);
  if (!mFile2) return;
  nRead = 0;
  i = 0;
  while (nRead < nTotal && ReadBatchLine(*mFile2, str)) {
    ++nRead;
    double dReturn = -1.0;
    Malloc_Ptr<char> text(WideToNarrow(str.GetString()));
    if (text && IsTooLongToTest(text.get())) {
      ++nTooLong;
      continue;
    }
    Tree_Node* root = text ? pChecker->ParseExpression(text.get(), 1) : nullptr;
    if (!root) {
      // Pass 2 gave this line the verdict 0; no message for it.
      switch (text ? Language_Tester::ParseFailure(*pChecker, text.get()) : kTesterNotParsed) {
        case kTesterTextTooLong:
          ++nTooLong;
          break;
        case kTesterTooDeep:
          ++nTooDeep;
          break;
        default:
          ++nFailed;
      }
    } else {
      const bool bIsDeterm = pChecker->CheckDetermCounting(root, 0, 1.0, &dReturn, 0, 1);
      if ((bIsDeterm ? 1 : 0) != verdicts[i]) MessageBox(str);
    }
    ReleaseLine(*pChecker);
    ++i;
  }
  const DWORD dwSpan = GetTickCount() - dwStart;
  mFile2->Close();

  char szResult[400];
  std::size_t nLength = 0;
  // Appends to the result; the buffer holds the longest result with room to spare.
  auto append = [&](const char* format, auto... values) {
    int n = std::snprintf(szResult + nLength, sizeof szResult - nLength, format, values...);
    if (n > 0) nLength = std::min(sizeof szResult - 1, nLength + static_cast<std::size_t>(n));
  };
  append(" Get non-deterministic regular expression:%d \r\n span time:%ld ", nFailed,
         static_cast<long>(dwSpan));
  if (nTooLong > 0)
    append("\r\n not tested, longer than %zu characters:%d ", kMaxExpressionLength, nTooLong);
  if (nTooDeep > 0)
    append("\r\n not tested, nested deeper than the stack of this process allows:%d ", nTooDeep);
  Malloc_Ptr<wchar_t> pszWide(NarrowToWide(szResult));
  if (pszWide) GetDlgItem(IDC_RESULT_DETERM_PL)->SetWindowText(pszWide.get());
}

void CMyZelkoraDlg::OnBnClickedTestLanguage() {
  UpdateData(TRUE);
  if (m_strLang1.IsEmpty() || m_strLang2.IsEmpty()) {
    MessageBox(L"Input a regular expression\xFF01");
    return;
  }
  CWaitCursor wait;
  Malloc_Ptr<char> first(WideToNarrow(m_strLang1.GetString()));
  Malloc_Ptr<char> second(WideToNarrow(m_strLang2.GetString()));
  // Out of memory ("malloc fail" went to standard output): the tester would take two missing
  // texts for the same language, so no answer is given.
  if (!first || !second) return;
  auto pTester = std::make_unique<Language_Tester>();
  const unsigned char eq = pTester->IsLanguageEqual(first.get(), second.get());
  const Tester_Failure nFailure = pTester->m_nFailure;
  const int nFailedText = pTester->m_nFailedText;
  first.reset();
  second.reset();
  pTester.reset();
  if (Language_Tester::IsRefusal(nFailure)) {
    // The tester could not decide: the user is told which expression and why, not "Not equal".
    CString refusal;
    refusal.Format(L"The %s expression is too large to compare: %s.",
                   nFailedText == 2 ? L"second" : L"first",
                   CString(Language_Tester::RefusalText(nFailure)).GetString());
    MessageBox(refusal);
    return;
  }
  MessageBox(eq == 1 ? L"Equal\n" : L"Not equal\n");
}
