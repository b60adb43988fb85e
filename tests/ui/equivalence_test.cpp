// The equivalence page driven through the real dialog, offscreen: two expressions are typed into
// their edits, "Test Language" is pressed, and the one message box it shows is read back.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "checker/RegExp_Checker.h"
#include "platform/Platform.h"
#include "tests/support/Test_Driver.h"
#include "tests/ui/Ui_Test_Util.h"
#include "ui/ZelkoraDlg.h"

namespace {

const wchar_t kInputExpression[] = L"Input a regular expression\xFF01";

struct Equivalence_Case {
  const wchar_t* first;
  const wchar_t* second;
  const wchar_t* answer;
};

void PrintTo(const Equivalence_Case& c, std::ostream* os) {
  *os << '"';
  for (const wchar_t* p = c.first; *p; ++p) *os << char(*p);
  *os << "\" and \"";
  for (const wchar_t* p = c.second; *p; ++p) *os << char(*p);
  *os << '"';
}

const Equivalence_Case kCases[] = {
    {L"", L"a", kInputExpression},
    {L"a", L"", kInputExpression},
    {L"", L"", kInputExpression},
    {L"a+b", L"b+a", L"Equal\n"},
    {L"ab", L"ba", L"Not equal\n"},
    // Counters, options and one-or-more are unfolded before the languages are compared.
    {L"a[2,3]", L"aa(a+~)", L"Equal\n"},
    {L"(ab)!", L"ab(ab)*", L"Equal\n"},
    {L"a!", L"a*", L"Not equal\n"},
    // A text that does not parse is not told apart from another language.
    {L"a b", L"a b", L"Not equal\n"},
    {L"a+", L"a", L"Not equal\n"},
};

class EquivalenceTest : public Main_Dialog_Test<> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Main_Dialog_Test::SetUp());
    test_driver::ClickTab(*m_dlg, IDC_TAB, 2);
  }

  // Types both expressions (each edit emptied first) and presses "Test Language"; returns the
  // message boxes shown.
  std::vector<CString> Test(const wchar_t* first, const wchar_t* second) {
    m_responder->Clear();
    m_dlg->m_editLang1.SetWindowText(L"");
    m_dlg->m_editLang2.SetWindowText(L"");
    if (*first) test_driver::TypeText(*m_dlg, IDC_LANG1, first);
    if (*second) test_driver::TypeText(*m_dlg, IDC_LANG2, second);
    test_driver::PressButton(*m_dlg, IDC_TEST_LANGUAGE);
    return m_responder->MessageTexts();
  }
};

class EquivalencePairTest : public EquivalenceTest,
                            public ::testing::WithParamInterface<Equivalence_Case> {};

TEST_P(EquivalencePairTest, AnswersInOneMessageBox) {
  const Equivalence_Case& c = GetParam();
  EXPECT_EQ(Test(c.first, c.second), std::vector<CString>{CString(c.answer)});
}

INSTANTIATE_TEST_SUITE_P(Pairs, EquivalencePairTest, ::testing::ValuesIn(kCases));

// A union of n symbols under a star.
std::wstring StarredUnion(int n) {
  std::wstring s = L"(";
  for (int i = 1; i < n; ++i) s += L"a+";
  return s + L"a)*";
}

// An expression the tester cannot decide on is named and the reason given, never "Not equal".
TEST_F(EquivalenceTest, ARefusedExpressionIsToldApartFromAnotherLanguage) {
  EXPECT_EQ(Test(L"a[1,99999]", L"a*"),
            std::vector<CString>{L"The first expression is too large to compare: written without "
                                 L"counters it would be longer than 149999 characters."});
  // 8000 symbols under a star: a Glushkov automaton of 64 million edges.
  const std::wstring big = StarredUnion(8000);
  EXPECT_EQ(Test(L"a*", big.c_str()),
            std::vector<CString>{L"The second expression is too large to compare: its position "
                                 L"sets would take more than 16777216 records."});
  // 3000 symbols under a star: 9 million edges, more than the question's budgets.
  const std::wstring starred = StarredUnion(3000);
  EXPECT_EQ(Test(starred.c_str(), L"a*"),
            std::vector<CString>{L"The first expression is too large to compare: its automaton "
                                 L"would be too large for the memory budget."});
}

// The pairs that were once answered "Not equal" because the tester refused them.
TEST_F(EquivalenceTest, EqualLanguagesOnceRefusedAreEqual) {
  std::wstring unfolded = L"a";
  for (int i = 1; i < 5000; ++i) unfolded += L"+a";
  const std::pair<std::wstring, std::wstring> pairs[] = {
      {L"a[0,2800]", L"a[0,2800]"},
      {L"a[0,3000]a?", L"a[0,3001]"},
      {unfolded, unfolded},
  };
  for (const auto& [first, second] : pairs) {
    EXPECT_EQ(Test(first.c_str(), second.c_str()), std::vector<CString>{L"Equal\n"})
        << first.substr(0, 12);
  }
}

TEST_F(EquivalenceTest, ReadsTheEditsAsTheyStandAtEachPress) {
  EXPECT_EQ(Test(L"a*", L"(a+~)*"), std::vector<CString>{L"Equal\n"});
  EXPECT_EQ(Test(L"a*", L"a"), std::vector<CString>{L"Not equal\n"});
  EXPECT_EQ(Test(L"", L"a"), std::vector<CString>{kInputExpression});
  // The page's texts are left as typed.
  CString s;
  m_dlg->GetDlgItemText(IDC_LANG2, s);
  EXPECT_EQ(s, L"a");
}

// Both fields take a pasted text whole, however long: the tester compares the texts as pasted,
// and the parser's own limit speaks for a text longer than it takes.
TEST_F(EquivalenceTest, PastedTextsAreComparedWhole) {
  const std::wstring a32767(32767, L'a');
  const std::wstring longest(kMaxExpressionLength, L'a');
  const std::wstring tooLong(kMaxExpressionLength + 1, L'a');
  struct Row {
    const char* name;
    std::wstring first, second;
    const wchar_t* answer;
  } const rows[] = {
      {"past 32767 characters", a32767 + L"b", a32767 + L"c", L"Not equal\n"},
      {"the longest text the parser takes", longest, longest.substr(1) + L"b", L"Not equal\n"},
      {"the longest text against itself", longest, longest, L"Equal\n"},
      {"one character too many", tooLong, L"a",
       L"The first expression is too large to compare: its text is longer than 149999 "
       L"characters."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    m_responder->Clear();
    m_dlg->m_editLang1.SetWindowText(L"");
    m_dlg->m_editLang2.SetWindowText(L"");
    test_driver::PasteText(*m_dlg, IDC_LANG1, r.first.c_str());
    test_driver::PasteText(*m_dlg, IDC_LANG2, r.second.c_str());
    testing::internal::CaptureStdout();  // the parser's warning on the text too long
    test_driver::PressButton(*m_dlg, IDC_TEST_LANGUAGE);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(m_responder->MessageTexts().size(), 1u);
    EXPECT_EQ(m_responder->MessageTexts()[0].Std(), r.answer);
    CString first;
    m_dlg->GetDlgItemText(IDC_LANG1, first);
    EXPECT_EQ(first.GetLength(), int(r.first.size()));
  }
}

}  // namespace
