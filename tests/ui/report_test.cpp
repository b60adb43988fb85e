// The determinism report of the single-expression page, driven through the real dialog: the
// expression is typed into its box, "Check Determinism" is pressed, and the result pane is read
// back line by line and character by character (text, height, colour, face, link).
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "automata/Language_Tester.h"
#include "checker/RegExp_Checker.h"
#include "platform/Platform.h"
#include "tests/support/Test_Driver.h"
#include "tests/ui/Ui_Test_Util.h"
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

class ReportTest : public Main_Dialog_Test<> {
 protected:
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
const wchar_t* const kOneError =
    L"One error making the above expression non-deterministic was found:";

TEST_F(ReportTest, PaneReadsBackLineByLineAndCharacterByCharacter) {
  const Pane_Case cases[] = {
      // Two one-symbol operands of a union: no subscripts; the word is the shared symbol alone.
      {L"a+a",
       {kVerdict, kOneError, L"<0a>+<1a>", L"First(<0 a >) ⋂ First(<1 a >)≠∅", L"<LWhy?>",
        L"This causes the occurrences <0a> and <1a> can match a same symbol in a word.",
        L"     One counter example:<8a>", L"       one match of <8a> is:<0a>",
        L" the other match of <8a> is:<1a>", L""}},
      // The right side holds the symbol twice: the expression again with those occurrences
      // numbered from 0 in text order, the numbers as subscripts.
      {L"a+aa",
       {kVerdict, kOneError, L"<0a>+<1aa>", L"First(<0 a >) ⋂ First(<1 aa >)≠∅", L"<LWhy?>",
        L"<0a>+<1a><70><1a><71>",
        L"This causes the occurrences <0a> and <1a><70> can match a same symbol in a word.",
        L"     One counter example:<8a>a", L"       one match of <8a> is:<0a>",
        L" the other match of <8a> is:<1a><70>", L""}},
      // Both sides hold it twice: numbers run on from left to right, and the second symbol of
      // the sentence moves right by the digits of the first.
      {L"aa+aa",
       {kVerdict, kOneError, L"<0aa>+<1aa>", L"First(<0 aa >) ⋂ First(<1 aa >)≠∅", L"<LWhy?>",
        L"<0a><70><0a><71>+<1a><72><1a><73>",
        L"This causes the occurrences <0a><70> and <1a><72> can match a same symbol in a word.",
        L"     One counter example:<8a>a", L"       one match of <8a> is:<0a><70>",
        L" the other match of <8a> is:<1a><72>", L""}},
      // With a counter the report ends after the link, and line 3 keeps its braces.
      {L"(a+a)[2,3]",
       {kVerdict, kOneError, L"(<0a>+<1a>)[2,3]", L"First{<0 a >} ⋂ First{<1 a >}≠∅", L"<LWhy?>"}},
      // The conflict lies behind the empty set (always coded 0): no word; the lines after it
      // keep their numbers.
      {L"#(a+a)",
       {kVerdict, kOneError, L"<0#>(<0a>+<1a>)", L"First(<0 a >) ⋂ First(<1 a >)≠∅", L"<LWhy?>",
        L"This causes the occurrences <0a> and <1a> can match a same symbol in a word.",
        L"     One counter example:", L"       one match of <8a> is:<0a>",
        L" the other match of <8a> is:<1a>", L""}},
      // A conflict inside the iteration: First of the left operand against FollowLast of the
      // right one, both printed whole, the right side in kind 2.
      {L"(a+(ab)*)*",
       {kVerdict, kOneError, L"(<0a>+<2(ab)*>)*", L"First(<0 a >) ⋂ FollowLast(<2 (ab)* >)≠∅",
        L"<LWhy?>", L"This causes the occurrences <0a> and <2a> can match a same symbol in a word.",
        L"     One counter example:<8a>b", L"       one match of <8a> is:<0a>",
        L" the other match of <8a> is:<2a>", L""}},
      // '!' is the counter [1,]: printed and tested like any operator, reported like a counter.
      {L"(a+a)!",
       {kVerdict, kOneError, L"(<0a>+<1a>)!", L"First{<0 a >} ⋂ First{<1 a >}≠∅", L"<LWhy?>"}},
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
    L"This contradicts with the condition that for a subexpression e1e2, when empty word belongs "
    L"to "
    L"L(e1), it requires First(e1) ⋂ First(e2) = ∅ ",
    L"This contradicts with the condition that for a subexpression e1e2, it requires "
    L"Followlast(e1) "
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
      {L"a+a", L"<0a>+<1a>", L"First(<0 a >) ⋂ First(<1 a >)≠∅", 0},         // (0,0)
      {L"a?a", L"<0a?><1a>", L"First(<0 a? >) ⋂ First(<1 a >)≠∅", 1},        // (2,2)
      {L"a*a", L"<2a*><0a>", L"FollowLast(<2 a* >) ⋂ First(<0 a >)≠∅", 2},   // (1,0)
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
  for (UINT msg :
       {UINT(WM_RBUTTONDOWN), UINT(WM_RBUTTONUP), UINT(WM_MOUSEMOVE), UINT(WM_LBUTTONUP)})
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

// A text longer than the parser takes is no incorrect expression: the pane says it is too long and
// how long an expression may be; the parser's own warning goes to standard output as ever.
TEST_F(ReportTest, ATextLongerThanTheParserTakesIsSaidToBeTooLong) {
  const std::wstring tooLong(kMaxExpressionLength + 1, L'a');
  test_driver::PasteText(*m_dlg, IDC_EXPRESSION, tooLong.c_str());
  testing::internal::CaptureStdout();
  test_driver::PressButton(*m_dlg, IDOK);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(Lines(),
            (std::vector<std::wstring>{L" The expression is too long (150000 characters).",
                                       L" An expression may have at most 149999 characters. "}));
  EXPECT_EQ(out.rfind("warning:the max len of the expressions is 300000(aaaa", 0), 0u) << out;
  EXPECT_LT(LinkIndex(), 0);

  // One character less is an expression like any other.
  test_driver::PressButton(*m_dlg, IDC_CLEAR);
  test_driver::PasteText(*m_dlg, IDC_EXPRESSION, tooLong.substr(1).c_str());
  test_driver::PressButton(*m_dlg, IDOK);
  EXPECT_EQ(Lines(), std::vector<std::wstring>{kDeterministic});
  EXPECT_TRUE(m_responder->MessageTexts().empty());
}

// A diagnosis that no row of the case table matches: the verdict and the expression, no set read
// (the set arrays are gone), no link, and a link of an earlier report explains nothing any more.
TEST_F(ReportTest, ADiagnosisOutsideTheCaseTableShowsTheVerdictAndTheExpressionOnly) {
  struct Diag_Case {
    int nKind1, nKind2, nRightNode;
    bool bNoRecord;
  } cases[] = {{-1, -1, -1, false}, {2, 0, -1, false}, {1, 1, 1, false}, {11, 10, -1, true}};
  for (const Diag_Case& c : cases) {
    SCOPED_TRACE(c.nKind1);
    RegExp_Checker checker;
    checker.m_bExplain = 1;
    Tree_Node* root = checker.ParseExpression("a+a", 0);
    ASSERT_NE(root, nullptr);
    double dFlex = 0;
    ASSERT_FALSE(checker.CheckDetermCounting(root, 0, 1.0, &dFlex, 1, 1));
    checker.m_pDiag->nKind1 = c.nKind1;
    checker.m_pDiag->nKind2 = c.nKind2;
    checker.m_pDiag->nRightNode = c.nRightNode;
    if (c.bNoRecord) checker.FreeDiagRecord();
    checker.FreeAllSets();  // reading a set now would dereference a null array

    m_dlg->m_nReason = 4;
    Pane().SetWindowText(L"");
    m_dlg->WriteDetermReport(&checker, "a+a");
    EXPECT_EQ(Lines(), (std::vector<std::wstring>{kVerdict, kOneError, L"a+a", L""}));
    EXPECT_EQ(Formats(2), "999");
    EXPECT_EQ(m_dlg->m_nReason, -1);
    EXPECT_LT(LinkIndex(), 0);
    EXPECT_EQ(m_dlg->m_pszCounterExample, nullptr);
  }
}

// Without a recorded right operand the kind pairs (1,0) and (11,10) fall to their later rows:
// same sets and colours, another rule behind the link.
TEST_F(ReportTest, ADiagnosisWithoutRightOperandTakesTheLaterRowOfItsKinds) {
  struct Row_Case {
    const char* expr;
    const wchar_t* condition;  // line 3, marked
    int reason;
  } cases[] = {
      {"a*a", L"FollowLast(<2 a* >) ⋂ First(<0 a >)≠∅", 4},
      {"((ab)*+a)*", L"FollowLast(<2 (ab)* >) ⋂ First(<0 a >)≠∅", 9},
  };
  for (const Row_Case& c : cases) {
    SCOPED_TRACE(c.expr);
    RegExp_Checker checker;
    checker.m_bExplain = 1;
    Tree_Node* root = checker.ParseExpression(c.expr, 0);
    ASSERT_NE(root, nullptr);
    double dFlex = 0;
    ASSERT_FALSE(checker.CheckDetermCounting(root, 0, 1.0, &dFlex, 1, 1));
    checker.m_pDiag->nRightNode = -1;
    m_dlg->m_strExpr = CString(std::wstring(c.expr, c.expr + std::strlen(c.expr)).c_str());
    Pane().SetWindowText(L"");
    m_dlg->WriteDetermReport(&checker, c.expr);
    Marked_Line condition = ParseMarked(c.condition);
    ASSERT_GE(Pane().GetLineCount(), 5);
    EXPECT_EQ(Pane().GetLine(3).Std(), condition.text);
    EXPECT_EQ(Formats(3), condition.formats);
    EXPECT_EQ(m_dlg->m_nReason, c.reason);
    std::free(m_dlg->m_pszCounterExample);
    m_dlg->m_pszCounterExample = nullptr;
  }
}

// What the widget draws: sizes in points, colours, a face for the Chinese names, the link only on
// "Why?".
TEST_F(ReportTest, TheWidgetShowsTheFormatsOfThePane) {
  Check(L"a+aa");
  struct Shown_Case {
    int line, column;
    double points;
    COLORREF color;
    bool link;
  } cases[] = {
      {0, 0, 16.2, RGB(0, 0, 0), false},      {2, 0, 20, RGB(0, 100, 255), false},
      {2, 1, 16.2, RGB(0, 0, 0), false},      {2, 2, 20, RGB(200, 0, 255), false},
      {4, 0, 16.2, RGB(0, 0, 0), true},       {4, 3, 16.2, RGB(0, 0, 0), true},
      {5, 3, 8.45, RGB(138, 43, 226), false}, {7, 25, 16.2, RGB(135, 38, 87), false},
      {7, 26, 16.2, RGB(0, 0, 0), false},     {9, 26, 8.45, RGB(138, 43, 226), false},
  };
  for (const Shown_Case& c : cases) {
    SCOPED_TRACE(c.line * 100 + c.column);
    test_driver::ShownFormat shown =
        test_driver::ShownFormatAt(Pane(), Pane().LineIndex(c.line) + c.column);
    EXPECT_NEAR(shown.points, c.points, 0.05);
    if (!c.link) {  // the widget draws links in its own colour
      EXPECT_EQ(shown.color, c.color);
    }
    EXPECT_EQ(shown.link, c.link);
    EXPECT_FALSE(shown.bold || shown.italic);
    EXPECT_FALSE(shown.family.IsEmpty());
  }
  EXPECT_EQ(test_driver::ShownText(Pane()).Std().substr(0, 44), std::wstring(kVerdict));
}

// The report is coloured one character at a time through a selection; none of it is left behind:
// the pane shows no selected character when the user reaches it with the Tab key, whether the
// report ends with its set-condition line (an expression with counters) or its counter example.
TEST_F(ReportTest, PaneReachedByTabShowsNoSelectionLeftByTheColouring) {
  for (const char* expr : {"(a+b)*a(a+b)[2,2]", "(a+b)*a(a+b)", "a+aa"}) {
    SCOPED_TRACE(expr);
    Check(CString(expr));
    test_driver::PumpEvents();
    for (int i = 0; i < 16 && QApplication::focusWidget() != Pane().m_hWnd; ++i) {
      test_driver::PressKeyAtFocus(test_driver::kTab);
      test_driver::PumpEvents();
    }
    ASSERT_EQ(QApplication::focusWidget(), Pane().m_hWnd);
    EXPECT_FALSE(test_driver::ShowsSelection(Pane()));
    long nStart = -1, nEnd = -1;
    Pane().GetSel(nStart, nEnd);
    EXPECT_EQ(nStart, nEnd);
    m_dlg->m_editExpr.SetFocus();
  }
}

// ---------------------------------------------------------------------------------------------
// The colouring operations, on trees and lines of their own

// A parsed tree whose conflict has been tested and marked, as the report leaves it.
struct Marked_Tree {
  RegExp_Checker checker;
  Tree_Node* root = nullptr;
  Tree_Node* node = nullptr;  // the conflict node, null for a deterministic text
  explicit Marked_Tree(const char* text) {
    checker.m_bExplain = 1;
    root = checker.ParseExpression(text, 0);
    if (root == nullptr) return;
    double dFlex = 0;
    if (checker.CheckDetermCounting(root, 0, 1.0, &dFlex, 1, 1)) return;
    node = checker.m_pIterConflictNode ? checker.m_pIterConflictNode : checker.m_pConflictNode;
    checker.MarkConflictNodes(node, checker.m_nConflictPos1);
  }
  std::string Printed() {
    char* text = checker.ExprToString(root);
    std::string s = text ? text : "";
    std::free(text);
    return s;
  }
};

std::string TakeText(char* text) {
  std::string s = text != nullptr ? text : "<null>";
  std::free(text);
  return s;
}

// One digit per printed character; marks choose kind A (1) and B (2), the rest and the conflict
// node 9, '#' always 0.
TEST_F(ReportTest, AColourCodeHasOneDigitPerPrintedCharacter) {
  struct Code_Case {
    const char* expr;
    int markAll;  // -1: the conflict's marks; else this mark on every node
    const char* code;
  } cases[] = {
      {"a+a", -1, "091"},
      {"a+aa", -1, "0911"},
      {"(a+(ab)*)*", -1, "9091111199"},
      {"a[0,3]", 2, "111111"},
      {"a[2,]", 2, "1111111"},  // printed a[2,-1]
      {"(ab)[2,3]", 0, "999999999"},
      {"#+a", 0, "099"},
      {"(a+b)(c+d)", 0, "9999999999"},
      {"(a!)b", 1, "000"},            // printed a!b
      {"((a+b)*)?", 1, "000000000"},  // printed ((a+b)*)?
  };
  for (const Code_Case& c : cases) {
    SCOPED_TRACE(c.expr);
    Marked_Tree tree(c.expr);
    ASSERT_NE(tree.root, nullptr);
    if (c.markAll >= 0) tree.checker.MarkSubtree(tree.root, c.markAll);
    std::string code = TakeText(m_dlg->BuildColorCode(tree.root, 0, 1));
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(code.size(), tree.Printed().size());
  }
  EXPECT_EQ(m_dlg->BuildColorCode(nullptr, 0, 1), nullptr);
}

TEST_F(ReportTest, TheIndexedExpressionNumbersTheSharedSymbolOnTheCountedSides) {
  auto check = [&](const char* expr, int countA, int countB, int digit, const std::string& text,
                   const std::string& code, std::vector<std::pair<int, int>> occ) {
    SCOPED_TRACE(expr);
    Marked_Tree tree(expr);
    ASSERT_NE(tree.node, nullptr);
    m_dlg->m_nOccCounter = 0;
    std::vector<int> numbers(std::size_t(tree.checker.m_nPositions) + 1, 0);
    m_dlg->m_pOccNumbers = numbers.data();
    Coded_Expression* indexed =
        m_dlg->BuildIndexedExpression(tree.root, 'a', 0, countA, 1, countB, digit);
    m_dlg->m_pOccNumbers = nullptr;
    ASSERT_NE(indexed, nullptr);
    EXPECT_EQ(std::string(indexed->pszText), text);
    EXPECT_EQ(std::string(indexed->pszCode), code);
    FreeCodedExpression(indexed);
    for (auto [pos, n] : occ) EXPECT_EQ(numbers[std::size_t(pos)], n) << pos;
  };
  check("a+aa", 1, 2, 9, "a+a0a1", "091717", {{2, 0}, {3, 1}});
  check("aa+a", 2, 1, 9, "a0a1+a", "070791", {{1, 0}, {2, 1}});
  check("a+aaaaaaaaaaa", 1, 11, 9, "a+a0a1a2a3a4a5a6a7a8a9a10", "0917171717171717171717177",
        {{2, 0}, {11, 9}, {12, 10}});
  // Unmarked parts take the digit handed down (here 5), the empty set included.
  check("#b(a+a)", 1, 1, 5, "#b(a+a)", "5550515", {});
  EXPECT_EQ(m_dlg->BuildIndexedExpression(nullptr, 'a', 0, 2, 1, 2, 9), nullptr);
}

// Lines of the pane written directly, then coloured by one operation each.
class PaneLinesTest : public ReportTest {
 protected:
  void Write(const wchar_t* text) {
    Pane().SetWindowText(L"");
    Pane().SetSel(-1, -1);
    Pane().ReplaceSel(text, FALSE);
  }
};

TEST_F(PaneLinesTest, EachOperationReadsTheDigitsOfItsOwnTable) {
  // ApplyColorCode: '7', '8' and '4' fall back to the default; a code shorter than the line
  // stops; a line shorter than the least length is left alone.
  Write(L"x\r\n0123456789xy\r\nshort");
  m_dlg->ApplyColorCode("0123456789", 1, 0);
  EXPECT_EQ(Formats(1), "012395699999");
  m_dlg->ApplyColorCode("00000", 2, 6);
  EXPECT_EQ(Formats(2), "99999");
  m_dlg->ApplyColorCode(nullptr, 2, 0);
  EXPECT_EQ(Formats(2), "99999");

  // ColorLineByCode: '7' the subscript, '8' and '4' keep the previous character's format; only
  // the first blank-free run.
  Write(L"abcdefghij\r\nab cd");
  m_dlg->ColorLineByCode("0123456789", 0);
  EXPECT_EQ(Formats(0), "0123356779");
  m_dlg->ColorLineByCode("11111", 1);
  EXPECT_EQ(Formats(1), "11999");

  // ColorBraceGroup: braces uncoloured; '7' and '8' give the default; a third group is none.
  Write(L"First{ ab } $ FollowLast{ c }");
  m_dlg->ColorBraceGroup(2, 0, 1);
  m_dlg->ColorBraceGroup(6, 0, 2);
  m_dlg->ColorBraceGroup(1, 0, 3);
  EXPECT_EQ(Formats(0), "99999922229999999999999996669");
  m_dlg->ColorBraceGroup(8, 0, 1);
  EXPECT_EQ(Formats(0), "99999999999999999999999996669");

  // BracesToParentheses: one character for one, formats kept.
  m_dlg->BracesToParentheses(0);
  EXPECT_EQ(Pane().GetLine(0).Std(), L"First( ab ) $ FollowLast( c )");
  EXPECT_EQ(Formats(0), "99999999999999999999999996669");
}

TEST_F(PaneLinesTest, ASymbolAndItsIndexTakeTheKindAndTheSubscript) {
  Write(L"This causes the occurrences a12 and a can match\r\n\r\nxy");
  m_dlg->ColorSymbolAndIndex(1, 0, 28, 2);
  m_dlg->ColorSymbolAndIndex(8, 0, 36, 0);
  EXPECT_EQ(Formats(0), std::string(28, '9') + "177" + "99999" + "8" + std::string(10, '9'));
  m_dlg->ColorSymbolAndIndex(7, 2, 0, 5);  // digits stop at the line's end; kind 7 is default
  EXPECT_EQ(Formats(2), "97");
  EXPECT_TRUE(m_responder->MessageTexts().empty());
  m_dlg->ColorSymbolAndIndex(0, 1, 0, 0);  // an empty line
  EXPECT_EQ(m_responder->MessageTexts(), std::vector<CString>{L"Error\n"});
}

TEST_F(PaneLinesTest, TheCounterExampleWordMarksTheSymbolAfterTheSplit) {
  struct Word_Case {
    const char* word;
    Tester_Failure failure;  // why the tester gave no word
    const wchar_t* line;     // marked
  } cases[] = {
      {"ab|c", kTesterAnswered, L"     One counter example:ab<8c>"},
      {"|a", kTesterAnswered, L"     One counter example:<8a>"},
      {"ab|", kTesterAnswered, L"     One counter example:ab"},
      // No word in the language (a conflict behind '#'): the line ends there.
      {nullptr, kTesterAnswered, L"     One counter example:"},
      // A refused expression: the line says why there is no word.
      {nullptr, kTesterSetBudget,
       L"     One counter example: not found, the expression is too large to search (its "
       L"position sets would take more than 16777216 records)."},
      {nullptr, kTesterAutomatonTooLarge,
       L"     One counter example: not found, the expression is too large to search (its "
       L"automaton would be too large for the memory budget)."},
  };
  for (const Word_Case& c : cases) {
    SCOPED_TRACE(c.word ? c.word : "null");
    Write(L"x\r\n     One counter example:");
    m_dlg->m_pszCounterExample = c.word ? strdup(c.word) : nullptr;
    m_dlg->m_nExampleFailure = c.failure;
    m_dlg->AppendCounterExampleWord();
    m_dlg->m_nExampleFailure = kTesterAnswered;
    std::free(m_dlg->m_pszCounterExample);
    m_dlg->m_pszCounterExample = nullptr;
    Marked_Line expected = ParseMarked(c.line);
    ASSERT_EQ(Pane().GetLineCount(), 3);
    EXPECT_EQ(Pane().GetLine(1).Std(), expected.text);
    EXPECT_EQ(Formats(1), expected.formats);
    EXPECT_EQ(Pane().GetLine(2).Std(), L"");
  }
}

TEST_F(PaneLinesTest, ColouringByPositionNumbers) {
  Marked_Tree tree("ab+c");
  ASSERT_NE(tree.root, nullptr);
  std::vector<int> table(4, -1);
  m_dlg->LabelSubtreePositions(tree.root, table.data(), 0, 1, 5);
  EXPECT_EQ(table, (std::vector<int>{-1, 0, 0, 1}));
  Marked_Tree leaf("c");
  m_dlg->LabelSubtreePositions(leaf.root, table.data(), 0, 1, 5);
  EXPECT_EQ(table[1], 5);

  table = {-1, 0, 0, 1};
  Write(L"ab+c rest\r\nFirst{ ab } $ First{ c }");
  m_dlg->ColorLineByPositions(table.data(), 1, 0, 0);
  EXPECT_EQ(Formats(0), "009999999");
  m_dlg->ColorBraceGroupByPositions(table.data(), 3, 1, 1, 2);
  m_dlg->ColorBraceGroupByPositions(table.data(), 1, 0, 1, 1);
  EXPECT_EQ(Formats(1), "999999900999999999999199");
  m_dlg->ColorLineByPositions(table.data(), 1, 4, 0);  // a value without a format colours nothing
  EXPECT_EQ(Formats(0), "009999999");
  // Group -1 walks the whole line, past its blanks.
  table = {-1, 0, 0, 1, 0, 0, 0, 0};
  m_dlg->ColorBraceGroupByPositions(table.data(), 1, 0, 0, -1);
  EXPECT_EQ(Formats(0), "009990000");
}

TEST_F(PaneLinesTest, FurtherBuildersAndTheFourLineSetCondition) {
  Marked_Tree marked("(a+b)*c~");
  Coded_Expression* labelled = m_dlg->BuildMarkedExpression(marked.root);
  ASSERT_NE(labelled, nullptr);
  EXPECT_EQ(std::string(labelled->pszText), "(a1+b2)*c3~");
  EXPECT_EQ(std::string(labelled->pszCode), "00100100010");
  FreeCodedExpression(labelled);
  Marked_Tree optional("a?");
  EXPECT_EQ(m_dlg->BuildMarkedExpression(optional.root), nullptr);

  // By membership: node A and below kind A, node B and below kind B, 9 elsewhere.
  Marked_Tree tree("a+bc");
  ASSERT_NE(tree.root, nullptr);
  EXPECT_EQ(TakeText(m_dlg->BuildColorCodeOld(tree.root, tree.root->pLeft, 0, 0, tree.root->pRight,
                                              1, 0)),
            "0911");
  EXPECT_EQ(TakeText(m_dlg->BuildColorCodeOld(tree.root, nullptr, 0, 0, nullptr, 2, 1)), "2222");

  // The four-line form, and the counter-example members it fills while none is set.
  Marked_Tree conflict("a+a");
  ASSERT_NE(conflict.node, nullptr);
  Pos_Set setA = conflict.checker.m_pFirst[conflict.node->pLeft->pInfo->nNodeNum];
  Pos_Set setB = conflict.checker.m_pFirst[conflict.node->pRight->pInfo->nNodeNum];
  Write(L"");
  m_dlg->m_strExpr = L"a+a";
  m_dlg->AppendSetConditionDetail("a", 0, setA, "a", 1, setB);
  EXPECT_EQ(Lines(),
            (std::vector<std::wstring>{L"First{ a } ⋂ FollowLast{ a }", L"={a(1) } ⋂ {a(2) }",
                                       L"={ a( 1,2 )}", L"≠∅", L""}));
  EXPECT_EQ(m_dlg->m_nExamplePos1, 2);
  EXPECT_EQ(m_dlg->m_nExamplePos2, 1);
  ASSERT_NE(m_dlg->m_pszCounterExample, nullptr);
  EXPECT_STREQ(m_dlg->m_pszCounterExample, "|a");
  std::free(m_dlg->m_pszCounterExample);
  m_dlg->m_pszCounterExample = nullptr;

  EXPECT_EQ(TakeText(m_dlg->GetConflictPartText(conflict.node, setA, setB)), "a+a");
  EXPECT_EQ(m_dlg->GetConflictPartText(conflict.node, setA, nullptr), nullptr);
}

// The shared symbol is the first of set A, in A's order, found in set B; its position in B is the
// first counter-example position.
TEST_F(ReportTest, TheConflictSymbolIsTheFirstOfSetAThatSetBHolds) {
  Marked_Tree tree("(a+b)+(b+a)");
  ASSERT_NE(tree.node, nullptr);
  ASSERT_EQ(tree.node, tree.root);
  Pos_Set setA = tree.checker.m_pFirst[tree.root->pLeft->pInfo->nNodeNum];
  Pos_Set setB = tree.checker.m_pFirst[tree.root->pRight->pInfo->nNodeNum];
  m_dlg->m_strExpr = L"(a+b)+(b+a)";
  EXPECT_EQ(m_dlg->FindConflictSymbol(setA, setB), 'a');
  EXPECT_EQ(m_dlg->m_nExamplePos1, 4);
  EXPECT_EQ(m_dlg->m_nExamplePos2, 1);
  EXPECT_EQ(m_dlg->m_nBranchPos, 0);
  EXPECT_STREQ(m_dlg->m_pszCounterExample, "|a");
  std::free(m_dlg->m_pszCounterExample);
  m_dlg->m_pszCounterExample = nullptr;

  int count = 0;
  m_dlg->CountSymbolInTree(tree.root, 'b', count);  // both b carry marks (1 and 2)
  EXPECT_EQ(count, 2);
  count = 10;
  m_dlg->CountSymbolInTree(tree.root->pRight, 'a', count);
  EXPECT_EQ(count, 11);
}

// The tester refuses the automaton of the counter example, and the counter-example line says so
// instead of staying empty: a union of 8000 symbols under a star has 64 million Glushkov
// edges, past the position sets' record budget; 1400 options on each side of a symbol under a
// star have 4 million, past the budget of the question's work.
TEST_F(ReportTest, ARefusedCounterExampleIsExplainedOnItsLine) {
  std::wstring unionOf8000 = L"(";
  for (int i = 1; i < 8000; ++i) unionOf8000 += L"a+";
  unionOf8000 += L"a)*";
  std::wstring options;
  for (int i = 0; i < 2000; ++i) options += L"a?";
  options = L"(" + options + L"a" + options + L")*";
  const struct {
    std::wstring expr;
    const wchar_t* why;
  } cases[] = {
      {unionOf8000, L"its position sets would take more than 16777216 records"},
      {options, L"its automaton would be too large for the memory budget"},
  };
  for (const auto& c : cases) {
    Check(c.expr.c_str());
    std::vector<std::wstring> lines = Lines();
    ASSERT_GE(lines.size(), 8u) << c.why;
    EXPECT_EQ(lines[0], L"The regular expression is non-deterministic!");
    const std::wstring kExample = L"     One counter example:";
    std::size_t k = 0;
    while (k < lines.size() && lines[k].compare(0, kExample.size(), kExample) != 0) ++k;
    ASSERT_LT(k, lines.size()) << c.why;
    EXPECT_EQ(lines[k],
              kExample + L" not found, the expression is too large to search (" + c.why + L").");
    EXPECT_EQ(lines[k + 1], L"       one match of a is:a");
    EXPECT_EQ(m_dlg->m_nExampleFailure, kTesterAnswered) << "nothing of the click is left";
  }
}

// ---------------------------------------------------------------------------------------------
// The deepest accepted expressions (149999 characters)

TEST_F(ReportTest, DeepestExpressionsAreReportedWhole) {
  // A symbol under 149998 stars is deterministic.
  std::wstring stars = L"a" + std::wstring(149998, L'*');
  Check(stars.c_str());
  EXPECT_EQ(Lines(), std::vector<std::wstring>{L"This is Deterministic expression!"});

  // A union whose right side holds the symbol 149997 times: every occurrence numbered.
  std::wstring wide = L"a+" + std::wstring(149997, L'a');
  Check(wide.c_str());
  ASSERT_EQ(Pane().GetLineCount(), 11);
  EXPECT_EQ(Pane().GetLine(2).Std(), wide);
  std::string formats2 = Formats(2);
  EXPECT_EQ(formats2, "09" + std::string(149997, '1'));
  std::wstring indexed = Pane().GetLine(5).Std();
  EXPECT_EQ(indexed.substr(0, 8), L"a+a0a1a2");
  EXPECT_EQ(indexed.substr(indexed.size() - 7), L"a149996");
  std::string formats5 = Formats(5);
  EXPECT_EQ(formats5.substr(formats5.size() - 7), "1777777");
  EXPECT_EQ(Pane().GetLine(7).Std(), L"     One counter example:" + std::wstring(149997, L'a'));
  EXPECT_EQ(Formats(7), std::string(25, '9') + "8" + std::string(149996, '9'));

  // A conflict under 149994 stars: the printed expression puts each star's operand in brackets.
  std::wstring nested = L"(a+a)" + std::wstring(149994, L'*');
  Check(nested.c_str());
  ASSERT_GE(Pane().GetLineCount(), 5);
  std::wstring line2 = Pane().GetLine(2).Std();
  EXPECT_EQ(line2.size(), 5 + 1 + 3 * std::size_t(149993));
  std::string formats = Formats(2);
  std::size_t inner = line2.find(L"a+a");
  ASSERT_NE(inner, std::wstring::npos);
  EXPECT_EQ(formats.substr(inner, 3), "091");
  EXPECT_EQ(formats.find_first_not_of('9', inner + 3), std::string::npos);
  EXPECT_EQ(Pane().GetLine(3).Std(), L"First( a ) ⋂ First( a )≠∅");
}

}  // namespace
