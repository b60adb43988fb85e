// The main dialog's frame, driven through the window layer offscreen: start-up, page layouts and
// switching, Clear, Help, the expression box's scroll bar, the about box, the program's start and
// end, and the text conversions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "tests/support/Test_Driver.h"
#include "tests/ui/Ui_Test_Util.h"
#include "ui/About_Dlg.h"
#include "ui/Show_SyntaxTree.h"
#include "ui/Zelkora.h"
#include "ui/ZelkoraDlg.h"

void PrintTo(const CString& s, std::ostream* os) {
  *os << '"';
  for (int i = 0; i < s.GetLength(); ++i) {
    if (s[i] < 128)
      *os << char(s[i]);
    else
      *os << "\\u{" << std::hex << unsigned(s[i]) << std::dec << '}';
  }
  *os << '"';
}

namespace {

const int kPage1[] = {IDC_RICH_RESULT,      IDC_GROUP_SINGLE, IDC_EXPRESSION,   IDOK,
                      IDC_SHOW_SYNTAX_TREE, IDC_CLEAR,        IDC_STATIC_INPUT, IDC_HELP_BUTTON};
const int kPage2[] = {IDC_GROUP_BATCH,     IDC_FILE_PATH,        IDC_BROWSE,
                      IDC_TEST_BATCH,      IDC_STATIC_FILE,      IDC_STATIC_TOTAL,
                      IDC_STATIC_SEMANTIC, IDC_RESULT_SEMANTIC,  IDC_STATIC_DETERM_C,
                      IDC_RESULT_DETERM_C, IDC_STATIC_DETERM_PL, IDC_RESULT_DETERM_PL,
                      IDC_STATIC_DETERM,   IDC_RESULT_DETERM};
const int kPage3[] = {IDC_GROUP_EQUIV,  IDC_LANG1,        IDC_LANG2,
                      IDC_STATIC_LANG1, IDC_STATIC_LANG2, IDC_TEST_LANGUAGE};

class MainDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxEnsureWindowSystem();
    ASSERT_TRUE(dlg.Create(IDD_MYZELKORA_DIALOG));
    test_driver::PumpEvents();
  }
  // A control's rectangle in the dialog's client coordinates.
  CRect Place(int id) {
    CRect r;
    dlg.GetDlgItem(id)->GetWindowRect(&r);
    dlg.ScreenToClient(&r);
    return r;
  }
  bool Shown(int id) { return (dlg.GetDlgItem(id)->GetStyle() & WS_VISIBLE) != 0; }
  CString Text(int id) {
    CString s;
    dlg.GetDlgItemText(id, s);
    return s;
  }
  void ExpectPage(const int* ids, size_t n, bool shown) {
    for (size_t i = 0; i < n; ++i) EXPECT_EQ(Shown(ids[i]), shown) << "control " << ids[i];
  }
  RecordingResponder responder;
  CMyZelkoraDlg dlg;
};

TEST_F(MainDialogTest, StartsAsBivoAt200x100With900x700AndTheFirstPageOnly) {
  CString caption;
  dlg.GetWindowText(caption);
  EXPECT_EQ(caption, L"BIVO");
  CRect outer;
  dlg.GetWindowRect(&outer);
  EXPECT_EQ(outer, CRect(200, 100, 1100, 800));
  EXPECT_TRUE(dlg.IsWindowVisible());

  ASSERT_EQ(dlg.m_tab.GetItemCount(), 3);
  const wchar_t* tabs[] = {L"Single Expression", L"Batch Test", L"Test equivalence of language"};
  for (int i = 0; i < 3; ++i) {
    wchar_t buf[64];
    TCITEM item;
    item.mask = TCIF_TEXT;
    item.pszText = buf;
    item.cchTextMax = 64;
    ASSERT_TRUE(dlg.m_tab.GetItem(i, &item));
    EXPECT_STREQ(buf, tabs[i]);
  }
  EXPECT_EQ(dlg.m_tab.GetCurSel(), 0);

  ExpectPage(kPage1, std::size(kPage1), true);
  ExpectPage(kPage2, std::size(kPage2), false);
  // The third page is not laid out yet: its controls lie below the visible client area.
  CRect client;
  dlg.GetClientRect(&client);
  for (int id : kPage3) EXPECT_GE(Place(id).top, client.bottom) << "control " << id;

  EXPECT_EQ(Text(IDC_STATIC_INPUT), L"Input a regular expression:");
  EXPECT_EQ(Text(IDC_STATIC_TOTAL), L"Number of Total Expressions: 0");
  EXPECT_TRUE(dlg.m_richResult.GetStyle() & ES_READONLY);
  EXPECT_TRUE(dlg.m_editFile.GetStyle() & ES_READONLY);
  EXPECT_FALSE(dlg.m_editSemantic.IsWindowEnabled());
  EXPECT_FALSE(dlg.m_editExpr.GetStyle() & WS_HSCROLL);
  CRect exprClient;
  dlg.m_editExpr.GetClientRect(&exprClient);
  EXPECT_EQ(dlg.m_nVisibleChars, exprClient.Width() / 6);
  EXPECT_GT(dlg.m_nVisibleChars, 80);
  EXPECT_NE(dlg.GetIcon(TRUE), nullptr);

  // The window menu ends with the about entry.
  CMenu* sys = dlg.GetSystemMenu(FALSE);
  ASSERT_NE(sys, nullptr);
  const std::vector<MenuItem>& items = sys->Items();
  ASSERT_GE(items.size(), 2u);
  EXPECT_TRUE(items[items.size() - 2].nFlags & MF_SEPARATOR);
  EXPECT_EQ(items.back().nID, UINT(IDM_ABOUTBOX));
  EXPECT_EQ(items.back().text, L"\u3001");

  // The result pane's default format is the Kai face at 324 twips, drawn with the installed Kai
  // face.
  dlg.m_richResult.SetWindowText(L"x");
  CHARFORMAT2W cf = dlg.m_richResult.GetCharFormatAt(0);
  EXPECT_EQ(cf.yHeight, 324);
  EXPECT_STREQ(cf.szFaceName, L"\u6977\u4E66");
  EXPECT_EQ(test_driver::ShownFormatAt(dlg.m_richResult, 0).family, L"AR PL UKai CN");
}

TEST_F(MainDialogTest, PagesAreLaidOutFromTheTabsClientSize) {
  CRect tab;
  dlg.m_tab.GetClientRect(&tab);
  ASSERT_EQ(tab.Width(), 876);
  ASSERT_EQ(tab.Height(), 645);
  struct Row {
    int tab;  // the page that must be shown to read it
    int id;
    CRect rect;
  } const rows[] = {
      // The count label is laid out 10 pixels high; it gets the 14 its font needs.
      {0, IDC_RICH_RESULT, {20, 100, 874, 605}},
      {0, IDC_GROUP_SINGLE, {17, 35, 878, 645}},
      {0, IDC_EXPRESSION, {130, 55, 676, 95}},
      {0, IDOK, {680, 55, 768, 95}},
      {0, IDC_SHOW_SYNTAX_TREE, {768, 55, 833, 95}},
      {0, IDC_CLEAR, {833, 55, 874, 95}},
      {0, IDC_STATIC_INPUT, {20, 63, 126, 93}},
      {0, IDC_HELP_BUTTON, {833, 605, 874, 640}},
      {1, IDC_GROUP_BATCH, {17, 35, 878, 645}},
      {1, IDC_FILE_PATH, {140, 55, 766, 85}},
      {1, IDC_BROWSE, {765, 55, 791, 85}},
      {1, IDC_TEST_BATCH, {795, 55, 874, 85}},
      {1, IDC_STATIC_FILE, {20, 65, 166, 85}},
      {1, IDC_STATIC_TOTAL, {20, 95, 876, 109}},
      {1, IDC_STATIC_SEMANTIC, {20, 110, 876, 125}},
      {1, IDC_RESULT_SEMANTIC, {20, 130, 876, 240}},
      {1, IDC_STATIC_DETERM_C, {20, 245, 876, 260}},
      {1, IDC_RESULT_DETERM_C, {20, 265, 874, 375}},
      {1, IDC_STATIC_DETERM_PL, {20, 380, 876, 395}},
      {1, IDC_RESULT_DETERM_PL, {20, 400, 876, 510}},
      {1, IDC_STATIC_DETERM, {20, 515, 876, 530}},
      {1, IDC_RESULT_DETERM, {20, 535, 876, 625}},
      {2, IDC_GROUP_EQUIV, {17, 35, 878, 645}},
      {2, IDC_LANG1, {130, 55, 871, 95}},
      {2, IDC_LANG2, {130, 100, 871, 145}},
      {2, IDC_STATIC_LANG1, {20, 63, 126, 93}},
      {2, IDC_STATIC_LANG2, {20, 113, 126, 143}},
      {2, IDC_TEST_LANGUAGE, {700, 150, 871, 180}},
  };
  for (int page = 0; page < 3; ++page) {
    test_driver::ClickTab(dlg, IDC_TAB, page);
    for (const Row& r : rows) {
      if (r.tab != page) continue;
      SCOPED_TRACE(r.id);
      EXPECT_EQ(Place(r.id), r.rect);
      EXPECT_TRUE(dlg.GetDlgItem(r.id)->IsWindowVisible());
    }
  }
  EXPECT_EQ(Text(IDC_STATIC_LANG1), L"regular expression 1:");
  EXPECT_EQ(Text(IDC_STATIC_LANG2), L"regular expression 2:");
  EXPECT_EQ(Text(IDC_STATIC_FILE), L"Select Process File:");
}

TEST_F(MainDialogTest, EverySwitchShowsOnePageAndResetsTheLabels) {
  struct Row {
    int tab;
    bool page1, page2, page3;
  } const rows[] = {{1, false, true, false},
                    {2, false, false, true},
                    {0, true, false, false},
                    {2, false, false, true},
                    {1, false, true, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.tab);
    // Whatever a batch run wrote into the labels, a switch writes the layout's texts again.
    dlg.SetDlgItemText(IDC_STATIC_TOTAL, L"Number of Total Expressions: 7 ");
    dlg.SetDlgItemText(IDC_STATIC_INPUT, L"changed");
    test_driver::ClickTab(dlg, IDC_TAB, r.tab);
    EXPECT_EQ(dlg.m_tab.GetCurSel(), r.tab);
    ExpectPage(kPage1, std::size(kPage1), r.page1);
    ExpectPage(kPage2, std::size(kPage2), r.page2);
    ExpectPage(kPage3, std::size(kPage3), r.page3);
    EXPECT_EQ(Text(IDC_STATIC_TOTAL), L"Number of Total Expressions: 0");
    EXPECT_EQ(Text(IDC_STATIC_INPUT), L"Input a regular expression:");
  }
  // Text typed on a hidden page stays in its control.
  test_driver::TypeText(dlg, IDC_LANG1, L"a+b");
  test_driver::ClickTab(dlg, IDC_TAB, 0);
  EXPECT_EQ(Text(IDC_LANG1), L"a+b");
}

TEST_F(MainDialogTest, ScrollBarAppearsOnlyWhenTheFirstLineOutgrowsTheBoxAndClearEmptiesBoth) {
  const int n = dlg.m_nVisibleChars;
  test_driver::TypeText(dlg, IDC_EXPRESSION, L"(a+b)*");
  EXPECT_FALSE(dlg.m_editExpr.GetStyle() & WS_HSCROLL);
  // n wide characters are wider than the box in the substitute face: the box shows its bar
  // before the program does, so the start of the line stays within reach.
  dlg.m_editExpr.SetWindowText(std::wstring(size_t(n), L'W').c_str());
  EXPECT_TRUE(dlg.m_editExpr.GetStyle() & WS_HSCROLL);
  dlg.m_editExpr.SetWindowText(L"");
  test_driver::TypeText(dlg, IDC_EXPRESSION, std::wstring(size_t(n), L'a').c_str());
  test_driver::TypeText(dlg, IDC_EXPRESSION, L"b");
  EXPECT_TRUE(dlg.m_editExpr.GetStyle() & WS_HSCROLL);
  int lo = -1, hi = -1;
  dlg.m_editExpr.GetScrollRange(SB_HORZ, &lo, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_GE(hi, 1);

  dlg.UpdateData(TRUE);
  const CString read = dlg.m_strExpr;
  dlg.m_richResult.SetWindowText(L"This is Deterministic expression!");
  test_driver::PressButton(dlg, IDC_CLEAR);
  EXPECT_EQ(Text(IDC_EXPRESSION), L"");
  EXPECT_FALSE(dlg.m_editExpr.GetStyle() & WS_HSCROLL);
  EXPECT_EQ(dlg.m_richResult.GetTextLength(), 0);
  EXPECT_EQ(dlg.m_strExpr, read);  // the member changes only at the next exchange
  EXPECT_TRUE(responder.History().empty());

  // A pasted text of any length and script: the box takes it whole and shows its scroll bar.
  std::wstring pasted(200000, L'a');
  pasted[3] = L'\x4E2D';
  pasted[4] = L'\x1F600';
  test_driver::TypeText(dlg, IDC_EXPRESSION, pasted.c_str());
  EXPECT_TRUE(dlg.m_editExpr.GetStyle() & WS_HSCROLL);
  dlg.UpdateData(TRUE);
  EXPECT_EQ(dlg.m_strExpr.GetLength(), 200000);
}

// The expression box's scroll bar reads at a glance: its thumb stands out from its trough, drawn
// as the result pane's bar is.
TEST_F(MainDialogTest, ExpressionBoxScrollBarThumbStandsOutFromItsTrough) {
  std::wstring expr = L"(a+b)*a";
  while (expr.size() < size_t(3 * dlg.m_nVisibleChars)) expr += L"(a+b)";
  test_driver::TypeText(dlg, IDC_EXPRESSION, expr.c_str());
  test_driver::PressButton(dlg, IDOK);  // a report whose expression line outgrows the pane
  test_driver::PumpEvents();
  const test_driver::ShownScrollBar box = test_driver::ShownHorizontalScrollBar(dlg.m_editExpr);
  const test_driver::ShownScrollBar pane = test_driver::ShownHorizontalScrollBar(dlg.m_richResult);
  ASSERT_NE(box.thumb, -1);
  ASSERT_NE(pane.thumb, -1);
  EXPECT_GE(std::abs(box.thumb - box.trough), 40) << box.thumb << " on " << box.trough;
  EXPECT_EQ(box.thumb, pane.thumb);
  EXPECT_EQ(box.trough, pane.trough);
}

TEST_F(MainDialogTest, HelpShowsItsTextInAMessageBoxNamedAfterTheProgram) {
  test_driver::PressButton(dlg, IDC_HELP_BUTTON);
  ASSERT_EQ(responder.History().size(), 1u);
  const RecordingResponder::Shown& box = responder.History()[0];
  EXPECT_EQ(box.kind, RecordingResponder::kMessageBox);
  EXPECT_EQ(
      box.text,
      L"When input the regular expression, ~ stands for empty word , # stands for empty set!\n");
  EXPECT_EQ(box.caption, AfxGetAppName());
  EXPECT_EQ(box.nType, UINT(MB_OK));
}

TEST_F(MainDialogTest, EnterPressesCheckDeterminism) {
  // With an empty box the check asks for an expression, whichever control has the focus.
  test_driver::TypeText(dlg, IDC_EXPRESSION, L"");
  test_driver::PressKey(dlg, test_driver::kEnter);
  dlg.m_richResult.SetFocus();
  test_driver::PressKey(dlg, test_driver::kEnter);
  ASSERT_EQ(responder.MessageTexts().size(), 2u);
  EXPECT_EQ(responder.MessageTexts()[0], L"Input a regular expression\xFF01");
  EXPECT_FALSE(dlg.IsEnded());
}

TEST_F(MainDialogTest, WindowMenuOpensTheAboutBoxWithItsChineseTexts) {
  CString aboutCaption, version, ok;
  bool rendersChinese = false;
  responder.AnswerMenu(IDM_ABOUTBOX);
  responder.OnDialog([&](CDialog& about) {
    about.GetWindowText(aboutCaption);
    about.GetDlgItemText(IDOK, ok);
    CWnd* button = about.GetDlgItem(IDOK);
    rendersChinese = test_driver::CanRender(*button, L"\u786E\u5B9A\u5173\u4E8E\u7248");
    test_driver::PressKey(about, test_driver::kEscape);
    return INT_PTR(0);
  });
  test_driver::RightClickBackground(dlg);
  test_driver::PumpEvents();
  ASSERT_EQ(responder.History().size(), 2u);
  EXPECT_EQ(responder.History()[0].kind, RecordingResponder::kPopupMenu);
  EXPECT_EQ(responder.History()[1].kind, RecordingResponder::kDialog);
  EXPECT_EQ(responder.History()[1].caption, L"100");
  EXPECT_EQ(aboutCaption, L"\u5173\u4E8E Zelkora");
  EXPECT_EQ(ok, L"\u786E\u5B9A");
  EXPECT_TRUE(rendersChinese);
  EXPECT_FALSE(dlg.IsEnded());  // the main dialog goes on

  // The about box alone: its version line and its default button.
  CAboutDlg about;
  responder.OnDialog([&](CDialog& d) {
    test_driver::PressKey(d, test_driver::kEnter);
    return INT_PTR(0);
  });
  EXPECT_EQ(about.DoModal(), IDOK);
}

TEST(ProgramStart, RunsTheMainDialogModallyAndEndsWithEscape) {
  AfxEnsureWindowSystem();
  RecordingResponder responder;
  CString caption;
  responder.OnDialog([&](CDialog& main) {
    main.GetWindowText(caption);
    EXPECT_EQ(AfxGetApp()->m_pMainWnd, &main);
    test_driver::PressKey(main, test_driver::kEscape);
    return INT_PTR(0);
  });
  EXPECT_FALSE(theApp.InitInstance());
  EXPECT_EQ(caption, L"BIVO");
  ASSERT_EQ(responder.History().size(), 1u);
  EXPECT_EQ(responder.History()[0].caption, L"102");
}

// A character above 255 becomes the substitute byte 0x1A, which the parser refuses; the text keeps
// its length.
TEST(TextConversion, WideToNarrowKeepsEveryCharacterAndNarrowToWideWidensEachByte) {
  struct Row {
    const wchar_t* wide;
    const char* narrow;
  } const rows[] = {
      {L"a+b*", "a+b*"},
      {L"ab\x4E2D"
       L"cd",
       "ab\x1A"
       "cd"},
      {L"", ""},
      {L"\xE9\xFF"
       L"x",
       "\xE9\xFF"
       "x"},
      {L"\x100", "\x1A"},
      {L"a\x1F600\x1F600", "a\x1A\x1A"},
  };
  for (const Row& r : rows) {
    char* n = CMyZelkoraDlg::WideToNarrow(r.wide);
    ASSERT_NE(n, nullptr);
    EXPECT_STREQ(n, r.narrow);
    // The block holds twice the length plus four bytes, zero after the text.
    const size_t size = 2 * std::wcslen(r.wide) + 4;
    for (size_t i = std::strlen(n); i < size; ++i) EXPECT_EQ(n[i], 0) << i;
    std::free(n);
  }
  EXPECT_EQ(CMyZelkoraDlg::WideToNarrow(nullptr), nullptr);
  EXPECT_EQ(CMyZelkoraDlg::NarrowToWide(nullptr), nullptr);

  wchar_t* w = CMyZelkoraDlg::NarrowToWide("abc\xE9");
  ASSERT_NE(w, nullptr);
  EXPECT_STREQ(w, L"abc\xE9");
  EXPECT_EQ(w[5], L'\0');
  std::free(w);
  EXPECT_EQ(CMyZelkoraDlg::WideSizeOf("abc"), 3 * sizeof(wchar_t));

  // The syntax-tree window converts the same way.
  char* n = Show_SyntaxTree::WideToNarrow(L"ab\x4E2D");
  EXPECT_STREQ(n, "ab\x1A");
  std::free(n);
  w = Show_SyntaxTree::NarrowToWide("\xFF");
  EXPECT_STREQ(w, L"\xFF");
  std::free(w);
}

// Typed at the keyboard, a character above U+00FF makes the expression incorrect, as any character
// outside the syntax does, on every page and in the syntax-tree window: the engines see the whole
// text, not the text before that character.
class CharacterAbove255Test : public Main_Dialog_Test<> {
 protected:
  static std::vector<std::wstring> Texts(const std::vector<CString>& texts) {
    std::vector<std::wstring> out;
    for (const CString& s : texts) out.push_back(s.Std());
    return out;
  }
};

TEST_F(CharacterAbove255Test, MakesTheExpressionIncorrectOnEveryPage) {
  const wchar_t kNotCorrect[] = L" This is not a correct regular expression\xFF01 ";
  struct Row {
    const wchar_t* typed;
    const wchar_t* head;  // the text before the character, an expression of its own
  } const rows[] = {
      {L"a+a\x4E2D"
       L"b",
       L"a+a"},
      {L"ab\x1F600", L"ab"},
      {L"a[1,2]\x4E2D", L"a[1,2]"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "row " << (&r - rows));
    test_driver::ClickTab(*m_dlg, IDC_TAB, 0);
    test_driver::PressButton(*m_dlg, IDC_CLEAR);
    test_driver::TypeKeys(*m_dlg, IDC_EXPRESSION, r.typed);
    CString typed;
    m_dlg->GetDlgItemText(IDC_EXPRESSION, typed);
    ASSERT_EQ(typed.Std(), r.typed);

    m_responder->Clear();
    test_driver::PressButton(*m_dlg, IDOK);
    CString pane;
    m_dlg->m_richResult.GetWindowText(pane);
    EXPECT_EQ(pane.Std(), kNotCorrect);

    test_driver::PressButton(*m_dlg, IDC_SHOW_SYNTAX_TREE);
    EXPECT_EQ(Texts(m_responder->MessageTexts()), std::vector<std::wstring>{kNotCorrect});
    ASSERT_NE(m_dlg->m_pSyntaxTreeDlg, nullptr);
    EXPECT_FALSE(m_dlg->m_pSyntaxTreeDlg->IsWindowVisible());

    // A text that does not parse is "Not equal" to any other, the text before the character too.
    test_driver::ClickTab(*m_dlg, IDC_TAB, 2);
    m_dlg->m_editLang1.SetWindowText(L"");
    m_dlg->m_editLang2.SetWindowText(L"");
    test_driver::TypeKeys(*m_dlg, IDC_LANG1, r.typed);
    test_driver::TypeKeys(*m_dlg, IDC_LANG2, r.head);
    m_responder->Clear();
    test_driver::PressButton(*m_dlg, IDC_TEST_LANGUAGE);
    EXPECT_EQ(Texts(m_responder->MessageTexts()), std::vector<std::wstring>{L"Not equal\n"});
  }
}

}  // namespace
