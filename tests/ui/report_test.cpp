// The determinism report of the single-expression page, driven through the real dialog: the
// expression is typed into its box, "Check Determinism" is pressed, and the result pane is read
// back line by line and character by character (text, height, colour, face, link).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "checker/RegExp_Checker.h"
#include "platform/Platform.h"
#include "platform/Test_Driver.h"
#include "ui/ZelkoraDlg.h"

namespace {

// The nine formats of the pane, by the digit that selects them.
struct Pane_Format {
  char digit;
  LONG height;
  COLORREF color;
  const wchar_t* face;
};
const wchar_t kLiShu[] = L"\u96B6\u4E66";
const wchar_t kKaiShu[] = L"\u6977\u4E66";
const Pane_Format kFormats[] = {
    {'0', 400, RGB(0, 100, 255), kLiShu},   {'1', 400, RGB(200, 0, 255), kLiShu},
    {'2', 400, RGB(200, 100, 0), kLiShu},   {'3', 400, RGB(0, 0, 255), kLiShu},
    {'5', 324, RGB(255, 97, 0), kKaiShu},   {'6', 324, RGB(138, 43, 226), kKaiShu},
    {'7', 169, RGB(138, 43, 226), kKaiShu}, {'8', 324, RGB(135, 38, 87), kKaiShu},
    {'9', 324, RGB(0, 0, 0), kKaiShu},
};

// The digit of the format a character shows ('?' for none of the nine); 'L' marks a character
// in the default format with the link effect, and a link on any other format gives '!'.
char DigitOfFormat(const CHARFORMAT2W& cf) {
  char digit = '?';
  for (const Pane_Format& f : kFormats) {
    if (cf.yHeight == f.height && cf.crTextColor == f.color &&
        std::wcscmp(cf.szFaceName, f.face) == 0 &&
        (cf.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE)) == 0) {
      digit = f.digit;
      break;
    }
  }
  if (cf.dwEffects & CFE_LINK) return digit == '9' ? 'L' : '!';
  return digit;
}

const wchar_t* const kNotCorrect = L" This is not a correct regular expression\xFF01 ";
const wchar_t* const kDeterministic = L"This is Deterministic expression!";

class ReportTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { AfxEnsureWindowSystem(); }

  void SetUp() override {
    m_responder = std::make_unique<RecordingResponder>();
    m_dlg = std::make_unique<CMyZelkoraDlg>();
    ASSERT_TRUE(m_dlg->Create(IDD_MYZELKORA_DIALOG));
    m_dlg->ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    m_dlg->DestroyWindow();
    m_dlg.reset();
    m_responder.reset();
  }

  // Puts the text into the expression box and presses "Check Determinism".
  void Check(const wchar_t* expr) {
    m_dlg->m_editExpr.SetWindowText(expr);
    test_driver::PressButton(*m_dlg, IDOK);
  }

  CRichEditCtrl& Pane() { return m_dlg->m_richResult; }

  std::vector<std::wstring> Lines() {
    std::vector<std::wstring> lines;
    for (int i = 0; i < Pane().GetLineCount(); ++i) lines.push_back(Pane().GetLine(i).Std());
    return lines;
  }

  // One format digit per character of the line (see DigitOfFormat).
  std::string Formats(int line) {
    std::string digits;
    long start = Pane().LineIndex(line);
    int length = Pane().LineLength(start);
    for (int i = 0; i < length; ++i) digits += DigitOfFormat(Pane().GetCharFormatAt(start + i));
    return digits;
  }

  // Index of the first character of "Why?" in the pane, -1 when there is none.
  long LinkIndex() {
    for (int i = 0; i < Pane().GetLineCount(); ++i)
      if (Pane().GetLine(i) == L"Why?") return Pane().LineIndex(i);
    return -1;
  }

  std::unique_ptr<RecordingResponder> m_responder;
  std::unique_ptr<CMyZelkoraDlg> m_dlg;
};

// ---------------------------------------------------------------------------------------------
// Whole panes

// A pane line written with its formats: "<d" starts characters in the format of digit d ('L' the
// link), ">" goes back to the default format. No report line holds '<' or '>' of its own.
struct Marked_Line {
  std::wstring text;
  std::string formats;
};
Marked_Line ParseMarked(const wchar_t* marked) {
  Marked_Line line;
  char current = '9';
  for (const wchar_t* p = marked; *p != L'\0'; ++p) {
    if (*p == L'<' && p[1] != L'\0') {
      current = char(*++p);
    } else if (*p == L'>') {
      current = '9';
    } else {
      line.text += *p;
      line.formats += current;
    }
  }
  return line;
}

struct Pane_Case {
  const wchar_t* expr;
  std::vector<const wchar_t*> lines;
};

const wchar_t* const kVerdict = L"The regular expression is non-deterministic!";
const wchar_t* const kOneError = L"One error making the above expression non-deterministic was found:";

TEST_F(ReportTest, PaneReadsBackLineByLineAndCharacterByCharacter) {
  const Pane_Case cases[] = {
      // Two one-symbol operands of a union: no subscripts; the word is the shared symbol alone.
      {L"a+a",
       {kVerdict, kOneError,
        L"<0a>+<1a>",
        L"First(<0 a >) ⋂ First(<1 a >)≠∅",
        L"<LWhy?>",
        L"This causes the occurrences <0a> and <1a> can match a same symbol in a word.",
        L"     One counter example:<8a>",
        L"       one match of <8a> is:<0a>",
        L" the other match of <8a> is:<1a>",
        L""}},
      // The right side holds the symbol twice: the expression again with those occurrences
      // numbered from 0 in text order, the numbers as subscripts.
      {L"a+aa",
       {kVerdict, kOneError,
        L"<0a>+<1aa>",
        L"First(<0 a >) ⋂ First(<1 aa >)≠∅",
        L"<LWhy?>",
        L"<0a>+<1a><70><1a><71>",
        L"This causes the occurrences <0a> and <1a><70> can match a same symbol in a word.",
        L"     One counter example:<8a>a",
        L"       one match of <8a> is:<0a>",
        L" the other match of <8a> is:<1a><70>",
        L""}},
      // With a counter the report ends after the link, and line 3 keeps its braces.
      {L"(a+a)[2,3]",
       {kVerdict, kOneError,
        L"(<0a>+<1a>)[2,3]",
        L"First{<0 a >} ⋂ First{<1 a >}≠∅",
        L"<LWhy?>"}},
      // The conflict lies behind the empty set (always coded 0): no word; the lines after it
      // keep their numbers.
      {L"#(a+a)",
       {kVerdict, kOneError,
        L"<0#>(<0a>+<1a>)",
        L"First(<0 a >) ⋂ First(<1 a >)≠∅",
        L"<LWhy?>",
        L"This causes the occurrences <0a> and <1a> can match a same symbol in a word.",
        L"     One counter example:",
        L"       one match of <8a> is:<0a>",
        L" the other match of <8a> is:<1a>",
        L""}},
      // A conflict inside the iteration: First of the left operand against FollowLast of the
      // right one, both printed whole, the right side in kind 2.
      {L"(a+(ab)*)*",
       {kVerdict, kOneError,
        L"(<0a>+<2(ab)*>)*",
        L"First(<0 a >) ⋂ FollowLast(<2 (ab)* >)≠∅",
        L"<LWhy?>",
        L"This causes the occurrences <0a> and <2a> can match a same symbol in a word.",
        L"     One counter example:<8a>b",
        L"       one match of <8a> is:<0a>",
        L" the other match of <8a> is:<2a>",
        L""}},
      // '!' is the counter [1,]: printed and tested like any operator, reported like a counter.
      {L"(a+a)!",
       {kVerdict, kOneError,
        L"(<0a>+<1a>)!",
        L"First{<0 a >} ⋂ First{<1 a >}≠∅",
        L"<LWhy?>"}},
  };
  for (const Pane_Case& c : cases) {
    std::wstring expr = c.expr;
    SCOPED_TRACE(std::string(expr.begin(), expr.end()));
    Check(c.expr);
    std::vector<std::wstring> lines = Lines();
    ASSERT_EQ(lines.size(), c.lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      Marked_Line expected = ParseMarked(c.lines[i]);
      EXPECT_EQ(lines[i], expected.text) << "line " << i;
      EXPECT_EQ(Formats(int(i)), expected.formats) << "line " << i;
    }
    EXPECT_TRUE(m_responder->MessageTexts().empty());
  }
}

// ---------------------------------------------------------------------------------------------
// The case table and the "Why?" link

const wchar_t* const kReasons[10] = {
    L"This contradicts with the condition that for a subexpression e1+e2, it requires First(e1) ⋂ "
    L"First(e2) = ∅",
    L"This contradicts with the condition that for a subexpression e1e2, when empty word belongs to "
    L"L(e1), it requires First(e1) ⋂ First(e2) = ∅ ",
    L"This contradicts with the condition that for a subexpression e1e2, it requires Followlast(e1) "
    L"⋂ First(e2) = ∅ ",
    L"This contradicts with the condition that for a starred subexpression (e1e2)*, when empty "
    L"word belongs to L(e2), it requires First(e1) ⋂ Followlast(e2) = ∅ and First(e1) ⋂ First(e2) "
    L"= ∅",
    L"This contradicts with the condition that for a starred subexpression (e1e2)*, when empty "
    L"word belongs to L(e1), it requires First(e1)⋂ Followlast(e2) = ∅ and First(e1) ⋂ First(e2) "
    L"= ∅",
    L"This contradicts with the condition that for a starred subexpression (e1+e2)*, it requires "
    L"First(e1) ⋂ First(e2) = ∅ ",
    L"This contradicts with the condition that for a starred subexpression (e1+e2)*, it requires "
    L"First(e1) ⋂ Followlast(e2) = ∅ ",
    L"This contradicts with the condition that for a starred subexpression (e1e2)*, it requires "
    L"First(e1) ⋂ Followlast(e2) = ∅ ",
    L"This contradicts with the condition that for a starred subexpression (e1+e2)*, it requires "
    L"Followlast(e1) ⋂ First(e2) = ∅ ",
    L"This contradicts with the condition that for a starred subexpression (e1+e2)*, it requires "
    L"Followlast(e1) ⋂ First(e2) = ∅ ",
};

// Every kind pair the test records, with the set-condition line and the rule the link explains.
TEST_F(ReportTest, EachConflictKindNamesItsSetsColoursItsSidesAndExplainsItsRule) {
  struct Kind_Case {
    const wchar_t* expr;
    const wchar_t* expression;  // line 2, marked
    const wchar_t* condition;   // line 3, marked
    int reason;
  } cases[] = {
      {L"a+a", L"<0a>+<1a>", L"First(<0 a >) ⋂ First(<1 a >)≠∅", 0},  // (0,0)
      {L"a?a", L"<0a?><1a>", L"First(<0 a? >) ⋂ First(<1 a >)≠∅", 1},  // (2,2)
      {L"a*a", L"<2a*><0a>", L"FollowLast(<2 a* >) ⋂ First(<0 a >)≠∅", 2},  // (1,0)
      {L"(aa?)*", L"(<0a><1a?>)*", L"First(<0 a >) ⋂ First(<1 a? >)≠∅", 3},  // (4,4)
      {L"(a+(ab)*)*", L"(<0a>+<2(ab)*>)*", L"First(<0 a >) ⋂ FollowLast(<2 (ab)* >)≠∅", 6},
      {L"(a(b(ab)*))*", L"(<0a><2b(ab)*>)*", L"First(<0 a >) ⋂ FollowLast(<2 b(ab)* >)≠∅", 7},
      {L"((ab)*+a)*", L"(<2(ab)*>+<0a>)*", L"FollowLast(<2 (ab)* >) ⋂ First(<0 a >)≠∅", 8},
  };
  for (const Kind_Case& c : cases) {
    std::wstring expr = c.expr;
    SCOPED_TRACE(std::string(expr.begin(), expr.end()));
    m_responder->Clear();
    Check(c.expr);
    Marked_Line expression = ParseMarked(c.expression);
    Marked_Line condition = ParseMarked(c.condition);
    ASSERT_GE(Pane().GetLineCount(), 5);
    EXPECT_EQ(Pane().GetLine(2).Std(), expression.text);
    EXPECT_EQ(Formats(2), expression.formats);
    EXPECT_EQ(Pane().GetLine(3).Std(), condition.text);
    EXPECT_EQ(Formats(3), condition.formats);
    EXPECT_EQ(m_dlg->m_nReason, c.reason);

    long link = LinkIndex();
    ASSERT_GE(link, 0);
    test_driver::MouseOnChar(Pane(), link + 1, WM_LBUTTONDOWN);
    std::vector<CString> shown = m_responder->MessageTexts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Std(), kReasons[c.reason]);
  }
}

TEST_F(ReportTest, OnlyTheLeftButtonPressOnTheLinkShowsTheReasonEveryTime) {
  Check(L"a+a");
  long link = LinkIndex();
  ASSERT_EQ(link, Pane().LineIndex(4));
  for (UINT msg : {UINT(WM_RBUTTONDOWN), UINT(WM_RBUTTONUP), UINT(WM_MOUSEMOVE),
                   UINT(WM_LBUTTONUP)})
    test_driver::MouseOnChar(Pane(), link + 2, msg);
  EXPECT_TRUE(m_responder->MessageTexts().empty());
  // Text right after the link is no link: a press on the sentence below shows nothing.
  test_driver::MouseOnChar(Pane(), Pane().LineIndex(5) + 3, WM_LBUTTONDOWN);
  EXPECT_TRUE(m_responder->MessageTexts().empty());

  test_driver::MouseOnChar(Pane(), link, WM_LBUTTONDOWN);
  test_driver::MouseOnChar(Pane(), link + 3, WM_LBUTTONDOWN);
  std::vector<CString> shown = m_responder->MessageTexts();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].Std(), kReasons[0]);
  EXPECT_EQ(shown[1].Std(), kReasons[0]);
  // No caption of its own: the application's name goes there.
  EXPECT_TRUE(m_responder->History().back().caption.IsEmpty() ||
              m_responder->History().back().caption == AfxGetAppName());
}

// The ten texts of the link, with ⋂ and ∅ in place of their stand-ins; an index outside them
// shows an empty text, and -1 shows nothing at all.
TEST_F(ReportTest, TheLinkShowsEachOfItsTenTexts) {
  Check(L"a+a");
  long link = LinkIndex();
  ASSERT_GE(link, 0);
  for (int reason = 0; reason < 10; ++reason) {
    m_responder->Clear();
    m_dlg->m_nReason = reason;
    test_driver::MouseOnChar(Pane(), link, WM_LBUTTONDOWN);
    std::vector<CString> shown = m_responder->MessageTexts();
    ASSERT_EQ(shown.size(), 1u) << reason;
    EXPECT_EQ(shown[0].Std(), kReasons[reason]) << reason;
  }
  m_responder->Clear();
  m_dlg->m_nReason = 10;
  test_driver::MouseOnChar(Pane(), link, WM_LBUTTONDOWN);
  ASSERT_EQ(m_responder->MessageTexts().size(), 1u);
  EXPECT_TRUE(m_responder->MessageTexts()[0].IsEmpty());
  m_responder->Clear();
  m_dlg->m_nReason = -1;
  test_driver::MouseOnChar(Pane(), link, WM_LBUTTONDOWN);
  EXPECT_TRUE(m_responder->MessageTexts().empty());
}

// ---------------------------------------------------------------------------------------------
// Short answers

TEST_F(ReportTest, ADeterministicExpressionAfterAReportLeavesOneSentenceAndNoLink) {
  Check(L"a+a");
  ASSERT_GE(LinkIndex(), 0);
  Check(L"ab+b");
  EXPECT_EQ(Lines(), std::vector<std::wstring>{L"This is Deterministic expression!"});
  EXPECT_EQ(Formats(0), std::string(33, '9'));
  EXPECT_EQ(m_dlg->m_nReason, 0);  // kept, but nothing in the pane links to it
  for (long i = 0; i < Pane().GetTextLength(); ++i)
    test_driver::MouseOnChar(Pane(), i, WM_LBUTTONDOWN);
  EXPECT_TRUE(m_responder->MessageTexts().empty());
  EXPECT_EQ(m_dlg->m_pszCounterExample, nullptr);
  EXPECT_EQ(m_dlg->m_pOccNumbers, nullptr);
  EXPECT_EQ(m_dlg->m_nExamplePos1, 0);
  EXPECT_EQ(m_dlg->m_nExamplePos2, 0);
  EXPECT_EQ(m_dlg->m_nBranchPos, 0);
}

TEST_F(ReportTest, AnEmptyBoxAsksForAnExpressionAndKeepsThePane) {
  Check(L"a+a");
  std::vector<std::wstring> before = Lines();
  m_responder->Clear();
  Check(L"");
  EXPECT_EQ(m_responder->MessageTexts(), std::vector<CString>{L"Input a regular expression！"});
  EXPECT_EQ(Lines(), before);
  EXPECT_EQ(Formats(2), "091");
}

TEST_F(ReportTest, ATextThatDoesNotParseIsSaidToBeIncorrect) {
  for (const wchar_t* text : {L"a b", L"a[2]", L"a+*", L"a-b"}) {
    Check(L"a+a");
    Check(text);
    EXPECT_EQ(Lines(), std::vector<std::wstring>{L" This is not a correct regular expression！ "})
        << CString(text).GetLength();
    EXPECT_EQ(Formats(0), std::string(43, '9'));
    EXPECT_LT(LinkIndex(), 0);
  }
  EXPECT_TRUE(m_responder->MessageTexts().empty());
}

}  // namespace
