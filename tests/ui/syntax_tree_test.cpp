// The syntax-tree window, driven through the real dialogs offscreen: the expression is typed into
// the main dialog's box and "Show Syntax Tree" is pressed; the window's tree items, verdict line,
// title, view selector and both panes are read back; items are clicked with either button, menu
// commands are chosen through the responder, and the message boxes are read in order.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFont>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "automata/Language_Tester.h"
#include "checker/RegExp_Checker.h"
#include "platform/Platform.h"
#include "tests/support/Test_Driver.h"
#include "tests/ui/Ui_Test_Util.h"
#include "ui/Show_SyntaxTree.h"
#include "ui/ZelkoraDlg.h"

namespace {

const wchar_t kNotCorrect[] = L" This is not a correct regular expression\xFF01 ";
const wchar_t kNonDetVerdict[] = L"The regular expression is non-deterministic! ";
const wchar_t kDetVerdict[] = L"The regular expression is deterministic!";
const wchar_t kDetTitle[] = L"SyntaxTree of the Expression( The symbol '@' stands for concat )";
const wchar_t kLegend[] =
    L"( The symbol '@' stands for concat, '^' marks the the non-deterministic part of the "
    L"expression )";
const wchar_t kNotDetLanguage[] = L"The language of the expression is not deterministic!";
const wchar_t kErrorSelect[] = L" Error select Expression! ";

// The expression of a table row, for failure messages.
std::string Ascii(const wchar_t* text) {
  std::string out;
  for (const wchar_t* p = text; *p != L'\0'; ++p) out += char(*p);
  return out;
}

// The title of a conflict text under 70 characters.
std::wstring TitleOf(const wchar_t* text) {
  return std::wstring(L"SyntaxTree of:") + text + L"\n                 " + kLegend;
}

class SyntaxTreeTest : public Main_Dialog_Test<> {
 protected:
  // Puts the text into the expression box and presses "Show Syntax Tree".
  void Show(const wchar_t* expr) {
    m_dlg->m_editExpr.SetWindowText(expr);
    test_driver::PressButton(*m_dlg, IDC_SHOW_SYNTAX_TREE);
  }

  Show_SyntaxTree& Win() { return *m_dlg->m_pSyntaxTreeDlg; }
  CTreeCtrl& Tree() { return Win().m_tree; }

  std::wstring Text(int id) {
    CString s;
    Win().GetDlgItemText(id, s);
    return s.Std();
  }
  bool Shown(int id) { return (Win().GetDlgItem(id)->GetStyle() & WS_VISIBLE) != 0; }

  // The items below hItem and its siblings as "label(child,child)", siblings joined by ",".
  std::wstring Dump(HTREEITEM hItem) {
    std::wstring out;
    for (HTREEITEM h = hItem; h != nullptr; h = Tree().GetNextSiblingItem(h)) {
      if (!out.empty()) out += L',';
      out += Tree().GetItemText(h).Std();
      if (HTREEITEM c = Tree().GetChildItem(h)) out += L"(" + Dump(c) + L")";
    }
    return out;
  }
  std::wstring TreeDump() { return Dump(Tree().GetRootItem()); }

  // The item reached from the root item by child indexes.
  HTREEITEM ItemAt(std::vector<int> path) {
    HTREEITEM h = Tree().GetRootItem();
    for (int index : path) {
      h = Tree().GetChildItem(h);
      for (int i = 0; i < index && h != nullptr; ++i) h = Tree().GetNextSiblingItem(h);
    }
    return h;
  }

  // One letter per character of the expression pane: P plain (400 twips black), S selected
  // (900 black), N non-deterministic (400 red), R both (900 red), ? anything else.
  std::string PaneFormats() {
    std::string out;
    CRichEditCtrl& pane = Win().m_richExpr;
    const long n = pane.GetTextLength();
    for (long i = 0; i < n; ++i) {
      CHARFORMAT2W cf = pane.GetCharFormatAt(i);
      const bool bRed = cf.crTextColor == RGB(255, 0, 0), bBlack = cf.crTextColor == RGB(0, 0, 0);
      const bool bFace = std::wcscmp(cf.szFaceName, L"\u96B6\u4E66") == 0;
      char c = '?';
      if (bFace && cf.yHeight == 400 && bBlack) c = 'P';
      if (bFace && cf.yHeight == 900 && bBlack) c = 'S';
      if (bFace && cf.yHeight == 400 && bRed) c = 'N';
      if (bFace && cf.yHeight == 900 && bRed) c = 'R';
      out += c;
    }
    return out;
  }

  // Right-clicks the item and chooses the command; returns the menu's entries ("" when no menu
  // was shown).
  std::wstring Menu(HTREEITEM hItem, UINT nCommand) {
    m_responder->Clear();
    m_responder->AnswerMenu(nCommand);
    test_driver::ClickTreeItem(Tree(), hItem, true);
    test_driver::PumpEvents();
    for (const RecordingResponder::Shown& s : m_responder->History())
      if (s.kind == RecordingResponder::kPopupMenu) return s.text.Std();
    return L"";
  }
  // The message boxes shown since the last Clear.
  std::vector<std::wstring> Boxes() {
    std::vector<std::wstring> texts;
    for (const CString& s : m_responder->MessageTexts()) texts.push_back(s.Std());
    return texts;
  }
  // Right-clicks the item, chooses the command and returns the one message box it showed.
  std::wstring Command(HTREEITEM hItem, UINT nCommand) {
    Menu(hItem, nCommand);
    std::vector<std::wstring> boxes = Boxes();
    EXPECT_EQ(boxes.size(), 1u);
    return boxes.empty() ? L"" : boxes.back();
  }
};

// ---------------------------------------------------------------------------------------------
// A display

struct Display_Case {
  const wchar_t* expr;
  const wchar_t* verdict;
  std::wstring title;
  const wchar_t* tree;       // items of the first view
  bool bSelector;            // the view selector is shown
  const wchar_t* generated;  // pane 1040; null: a generated expression in red, not checked here
  bool bGeneratedLabel;      // label 1044 shown
  const wchar_t* pane;       // the expression pane
  const char* formats;       // its formats (see PaneFormats)
};

TEST_F(SyntaxTreeTest, DisplayShowsVerdictTitleTreeAndBothPanes) {
  const Display_Case cases[] = {
      {L"a+a", kNonDetVerdict, TitleOf(L"a+a"), L"+^(a[1],a[2])", true, L"a", true, L"a+a", "RRR"},
      {L"ab", kDetVerdict, kDetTitle, L"@(a[1],b[2])", false, L"", false, L"ab", "PP"},
      // Re-printed: parentheses the printer does not need are gone.
      {L"(a)(b)*", kDetVerdict, kDetTitle, L"@(a[1],*(b[2]))", false, L"", false, L"ab*", "PPP"},
      {L"~+~", kDetVerdict, kDetTitle, L"+(~{1},~{2})", false, L"", false, L"~+~", "PPP"},
      {L"a[2,3]", kDetVerdict, kDetTitle, L"[2,3](a[1])", false, L"", false, L"a[2,3]", "PPPPPP"},
      {L"a[2,]", kDetVerdict, kDetTitle, L"[2,-1](a[1])", false, L"", false, L"a[2,-1]", "PPPPPPP"},
      {L"#a", kDetVerdict, kDetTitle, L"@(#[-1],a[1])", false, L"", false, L"#a", "PP"},
      // Only the involved part of the left operand is shown: c and the concatenation of c with
      // a* have no item, so a* hangs directly under the marked concatenation.
      {L"ca*b?a", kNonDetVerdict, TitleOf(L"a*a"), L"@^(@^(*^(a[2]),?^(b[3])),a[4])", true, nullptr,
       true, L"ca*b?a", "PRRRRR"},
      // A conflict inside an iteration: the union under the star.
      {L"(a*+a)*", kNonDetVerdict, TitleOf(L"a*+a"), L"+^(*^(a[1]),a[2])", true, nullptr, true,
       L"(a*+a)*", "PRRRRPP"},
      // '!' is tested like [1,] and printed like '*': its conflict is found and coloured.
      {L"a!a", kNonDetVerdict, TitleOf(L"a!a"), L"@^(!^(a[1]),a[2])", true, nullptr, true, L"a!a",
       "RRR"},
      {L"(a+a)!", kNonDetVerdict, TitleOf(L"a+a"), L"+^(a[1],a[2])", true, nullptr, true, L"(a+a)!",
       "PRRRPP"},
      // The language of (a+b)*a(a+b) is not deterministic.
      {L"(a+b)*a(a+b)", kNonDetVerdict, TitleOf(L"(a+b)*a"), L"@^(*^(+^(a[1],b[2])),a[3])", true,
       kNotDetLanguage, false, L"(a+b)*a(a+b)", "RRRRRRRPPPPP"},
  };
  for (const Display_Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "expression " << Ascii(c.expr));
    m_responder->Clear();
    Show(c.expr);
    EXPECT_TRUE(Boxes().empty());
    ASSERT_NE(m_dlg->m_pSyntaxTreeDlg, nullptr);
    EXPECT_TRUE(Win().IsWindowVisible());
    EXPECT_EQ(Text(IDC_VERDICT), c.verdict);
    EXPECT_EQ(Text(IDC_TREE_TITLE), c.title);
    EXPECT_EQ(TreeDump(), c.tree);
    EXPECT_EQ(Shown(IDC_TREE_MODE), c.bSelector);
    if (c.bSelector) {
      CString entry;
      ASSERT_EQ(Win().m_comboMode.GetCount(), 2);
      EXPECT_EQ(Win().m_comboMode.GetCurSel(), 0);
      Win().m_comboMode.GetLBText(0, entry);
      EXPECT_EQ(entry, L"Non-deterministic subtree");
      Win().m_comboMode.GetLBText(1, entry);
      EXPECT_EQ(entry, L"The whole tree");
    }
    CString generated;
    Win().m_richGenerated.GetWindowText(generated);
    if (c.generated != nullptr) {
      EXPECT_EQ(generated, c.generated);
    } else {
      EXPECT_FALSE(generated.IsEmpty());
    }
    for (long i = 0; i < Win().m_richGenerated.GetTextLength(); ++i) {
      CHARFORMAT2W cf = Win().m_richGenerated.GetCharFormatAt(i);
      EXPECT_EQ(cf.crTextColor, RGB(255, 0, 0)) << "generated character " << i;
      EXPECT_EQ(cf.yHeight, 400) << "generated character " << i;
    }
    EXPECT_EQ(Shown(IDC_STATIC_GENERATED), c.bGeneratedLabel);
    CString pane;
    Win().m_richExpr.GetWindowText(pane);
    EXPECT_EQ(pane, c.pane);
    EXPECT_EQ(PaneFormats(), c.formats);
    EXPECT_EQ(Win().GetStyle() & WS_VISIBLE, DWORD(WS_VISIBLE));
  }
}

TEST_F(SyntaxTreeTest, ConflictNodeItemIsSelectedAndEveryItemExpanded) {
  Show(L"b(a+a)c");
  HTREEITEM hRoot = Tree().GetRootItem();
  ASSERT_NE(hRoot, nullptr);
  EXPECT_EQ(TreeDump(), L"+^(a[2],a[3])");
  EXPECT_EQ(Tree().GetSelectedItem(), hRoot);
  EXPECT_TRUE(Tree().IsExpanded(hRoot));
  const DWORD style = Tree().GetStyle();
  EXPECT_EQ(style & 0x2F, DWORD(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS |
                                TVS_SHOWSELALWAYS));
  // The generated expression for b(a+a)c is that of the language b a c.
  CString generated;
  Win().m_richGenerated.GetWindowText(generated);
  EXPECT_EQ(generated, L"bac");
}

TEST_F(SyntaxTreeTest, WindowIsPlacedAndHiddenAndShownAgain) {
  Show(L"a+b");
  ASSERT_TRUE(Win().IsWindowVisible());
  CRect r;
  Win().GetWindowRect(&r);
  EXPECT_EQ(r.left, 200);
  EXPECT_EQ(r.top, 100);
  EXPECT_EQ(r.right - r.left, 965);
  EXPECT_EQ(r.bottom - r.top, 680);

  // An expression that does not parse: its message box, and the window disappears.
  m_responder->Clear();
  Show(L"a+(b");
  Show(L"a b");
  EXPECT_EQ(Boxes(), (std::vector<std::wstring>{kNotCorrect}));
  EXPECT_FALSE(Win().IsWindowVisible());
  EXPECT_EQ(Win().m_pChecker, nullptr);

  // "Close" and Escape hide it; the next good expression shows it again, with a fresh tree, in
  // place.
  Show(L"a*");
  ASSERT_TRUE(Win().IsWindowVisible());
  EXPECT_EQ(TreeDump(), L"*(a[1])");
  test_driver::PressKey(Win(), test_driver::kEscape);
  EXPECT_FALSE(Win().IsWindowVisible());
  Show(L"a*");
  ASSERT_TRUE(Win().IsWindowVisible());
  Win().MoveWindow(10, 10, 300, 300);
  test_driver::PressButton(Win(), IDCANCEL);
  EXPECT_FALSE(Win().IsWindowVisible());
  Show(L"ab");
  EXPECT_TRUE(Win().IsWindowVisible());
  EXPECT_EQ(TreeDump(), L"@(a[1],b[2])");
  Win().GetWindowRect(&r);
  EXPECT_EQ(r.left, 200);
  EXPECT_EQ(r.top, 100);
  EXPECT_EQ(r.right - r.left, 965);
  EXPECT_EQ(r.bottom - r.top, 680);
}

// The window that opens takes the keyboard focus on its tree view, also when it was open already
// and the user went back to the main dialog; Escape at the keyboard then closes it alone and the
// keyboard goes back to the main dialog.
TEST_F(SyntaxTreeTest, OpenedWindowTakesTheFocusAndEscapeClosesOnlyIt) {
  auto Focus = []() -> HWND {
    CWnd* f = CWnd::GetFocus();
    return f != nullptr ? f->m_hWnd : nullptr;
  };
  for (bool bOpenAlready : {false, true}) {
    SCOPED_TRACE(bOpenAlready ? "shown again while open" : "opened");
    Show(L"a+a");
    test_driver::PumpEvents();
    if (bOpenAlready) {
      m_dlg->SetForegroundWindow();
      m_dlg->m_editExpr.SetFocus();
      test_driver::PumpEvents();
      ASSERT_EQ(Focus(), m_dlg->m_editExpr.m_hWnd);
      Show(L"ab");
      test_driver::PumpEvents();
    }
    ASSERT_TRUE(Win().IsWindowVisible());
    EXPECT_EQ(Focus(), Tree().m_hWnd);
    test_driver::PressKeyAtFocus(test_driver::kEscape);
    test_driver::PumpEvents();
    EXPECT_FALSE(Win().IsWindowVisible());
    EXPECT_TRUE(m_dlg->IsWindowVisible());
    // The keyboard is back in the main dialog.
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->window(), m_dlg->m_hWnd);
  }
}

TEST_F(SyntaxTreeTest, EmptyExpressionAsksForOneAndMakesNoWindow) {
  Show(L"");
  EXPECT_EQ(Boxes(), (std::vector<std::wstring>{L"Input a regular expression\xFF01"}));
  EXPECT_EQ(m_dlg->m_pSyntaxTreeDlg, nullptr);
}

TEST_F(SyntaxTreeTest, FirstExpressionThatDoesNotParseStillMakesTheWindowHidden) {
  Show(L"a)+");
  EXPECT_EQ(Boxes(), (std::vector<std::wstring>{kNotCorrect}));
  ASSERT_NE(m_dlg->m_pSyntaxTreeDlg, nullptr);
  EXPECT_TRUE(Win().m_bCreated);
  EXPECT_FALSE(Win().IsWindowVisible());
}

// Expressions too large for a budget are told so, not taken for incorrect ones or for languages
// that are not deterministic.
TEST_F(SyntaxTreeTest, ATooLargeExpressionIsToldSo) {
  // A union of 10000 symbols: its sets at every node pass the record budget; the window stays
  // hidden.
  std::wstring wide = L"a";
  for (int i = 1; i < 10000; ++i) wide += L"+a";
  m_responder->Clear();
  Show(wide.c_str());
  EXPECT_EQ(Boxes(), (std::vector<std::wstring>{
                         L"The expression is too large to show its syntax tree: its position sets "
                         L"would take more than 16777216 records."}));
  EXPECT_FALSE(Win().IsWindowVisible());

  // Shown, but its language cannot be tested: the counter unfolds past the parser's limit.
  m_responder->Clear();
  Show(L"a[0,60000]a");
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(Win().IsWindowVisible());
  EXPECT_EQ(Text(IDC_VERDICT), kNonDetVerdict);
  CString generated;
  Win().m_richGenerated.GetWindowText(generated);
  EXPECT_EQ(generated,
            L"The expression is too large to test its language:\r\nwritten without counters "
            L"it would be longer than 149999 characters.");
  EXPECT_FALSE(Shown(IDC_STATIC_GENERATED));

  // Shown, but its printed form ((a+a)*)*... has 150003 characters, more than the tester takes.
  m_responder->Clear();
  testing::internal::CaptureStdout();  // the parser's warning repeats the whole printed form
  Show((L"(a+a)" + std::wstring(50000, L'*')).c_str());
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(Boxes().empty());
  Win().m_richGenerated.GetWindowText(generated);
  EXPECT_EQ(generated,
            L"The expression is too large to test its language:\r\nits text is longer than "
            L"149999 characters.");

  // Shown, but the automaton of a?[0,3000]a has 4.5 million Glushkov edges whichever way the
  // counter is written out, more than the question's budget of work.
  m_responder->Clear();
  Show(L"a?[0,3000]a");
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Text(IDC_VERDICT), kNonDetVerdict);
  Win().m_richGenerated.GetWindowText(generated);
  EXPECT_EQ(generated,
            L"The expression is too large to test its language:\r\nits automaton would be too "
            L"large for the memory budget.");
  EXPECT_FALSE(Shown(IDC_STATIC_GENERATED));

  // Once answered wrongly: the language of a[0,3000]a? is deterministic; the window shows an
  // expression of it.
  m_responder->Clear();
  Show(L"a[0,3000]a?");
  EXPECT_TRUE(Boxes().empty());
  Win().m_richGenerated.GetWindowText(generated);
  EXPECT_TRUE(Shown(IDC_STATIC_GENERATED));
  char* pszGenerated = Show_SyntaxTree::WideToNarrow(generated.GetString());
  ASSERT_NE(pszGenerated, nullptr);
  EXPECT_EQ(Language_Tester().IsLanguageEqual(pszGenerated, "a[0,3001]"), 1);
  std::free(pszGenerated);
}

// The refusal in the generated-expression pane is a sentence the user reads in one look: it fits
// the pane on two lines, with no part of it hidden past an edge.
TEST_F(SyntaxTreeTest, RefusalInTheGeneratedPaneReadsWithoutScrolling) {
  Show(L"a[0,60000]a");  // the tester's longest reason
  ASSERT_TRUE(Win().IsWindowVisible());
  CString generated;
  Win().m_richGenerated.GetWindowText(generated);
  EXPECT_EQ(generated,
            L"The expression is too large to test its language:\r\nwritten without counters it "
            L"would be longer than 149999 characters.");
  EXPECT_TRUE(test_driver::ShowsAllWithoutScrolling(Win().m_richGenerated));
  for (long i = 0; i < Win().m_richGenerated.GetTextLength(); ++i)
    EXPECT_EQ(Win().m_richGenerated.GetCharFormatAt(i).crTextColor, RGB(255, 0, 0)) << i;

  // The same pane still scrolls sideways through a long generated expression.
  Show((std::wstring(100, L'b') + L"(a+a)").c_str());
  Win().m_richGenerated.GetWindowText(generated);
  EXPECT_EQ(generated, (std::wstring(100, L'b') + L"a").c_str());
  EXPECT_FALSE(test_driver::ShowsAllWithoutScrolling(Win().m_richGenerated));
}

// The panes are coloured one character at a time through a selection; none of it is left behind.
// A pane that the user reaches with the Tab key shows no selected character, after a display, a
// click on an item and either view switch.
TEST_F(SyntaxTreeTest, PaneReachedByTabShowsNoSelectionLeftByTheColouring) {
  // Moves the focus with the Tab key until the control has it; false when it never does.
  auto TabTo = [](CWnd& control) {
    for (int i = 0; i < 16; ++i) {
      if (QApplication::focusWidget() == control.m_hWnd) return true;
      test_driver::PressKeyAtFocus(test_driver::kTab);
      test_driver::PumpEvents();
    }
    return QApplication::focusWidget() == control.m_hWnd;
  };
  struct Step {
    const char* what;
    std::function<void()> act;
  };
  const Step steps[] = {
      {"display", [] {}},
      {"click on an item", [this] { test_driver::ClickTreeItem(Tree(), ItemAt({0}), false); }},
      {"whole tree", [this] { test_driver::ChooseComboItem(Win(), IDC_TREE_MODE, 1); }},
      {"conflict subtree", [this] { test_driver::ChooseComboItem(Win(), IDC_TREE_MODE, 0); }},
  };
  // Both panes hold text: the expression and "The language of the expression is not
  // deterministic!".
  Show(L"(a+b)*a(a+b)[2,2]");
  test_driver::PumpEvents();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    test_driver::PumpEvents();
    for (CRichEditCtrl* pane : {&Win().m_richExpr, &Win().m_richGenerated}) {
      SCOPED_TRACE(pane == &Win().m_richExpr ? "expression pane" : "generated pane");
      ASSERT_TRUE(TabTo(*pane));
      EXPECT_FALSE(test_driver::ShowsSelection(*pane));
      long nStart = -1, nEnd = -1;
      pane->GetSel(nStart, nEnd);
      EXPECT_EQ(nStart, nEnd);
    }
    Tree().SetFocus();
  }
  // What the user selects is shown: the pane draws a selection while it has the focus.
  Win().m_richExpr.SetSel(0, 3);
  ASSERT_TRUE(TabTo(Win().m_richExpr));
  EXPECT_TRUE(test_driver::ShowsSelection(Win().m_richExpr));
}

// A text longer than the parser takes is told so, not taken for an incorrect one: the typed text
// of a display, and the text a sub-expression prints to for "Diagnosis".
TEST_F(SyntaxTreeTest, ATextTooLongToParseIsToldSo) {
  const std::wstring tooLong(kMaxExpressionLength + 1, L'a');
  test_driver::PasteText(*m_dlg, IDC_EXPRESSION, tooLong.c_str());
  testing::internal::CaptureStdout();
  test_driver::PressButton(*m_dlg, IDC_SHOW_SYNTAX_TREE);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(Boxes(),
            (std::vector<std::wstring>{L"The expression is too large to show its syntax "
                                       L"tree: its text is longer than 149999 characters."}));
  EXPECT_FALSE(Win().IsWindowVisible());

  // a, 50000 stars, a: shown, and printed (a*)* ... with 150000 characters; its root's
  // sub-expression is that text, one character too long to parse again.
  test_driver::PressButton(*m_dlg, IDC_CLEAR);
  test_driver::PasteText(*m_dlg, IDC_EXPRESSION, (L"a" + std::wstring(50000, L'*') + L"a").c_str());
  testing::internal::CaptureStdout();
  m_responder->Clear();
  test_driver::PressButton(*m_dlg, IDC_SHOW_SYNTAX_TREE);
  ASSERT_TRUE(Win().IsWindowVisible());
  EXPECT_EQ(Win().m_strExpr.GetLength(), 150000);
  test_driver::ChooseComboItem(Win(), IDC_TREE_MODE, 1);
  const std::wstring diagnosis = Command(Tree().GetRootItem(), ID_DIAGNOSIS);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(diagnosis,
            L"The expression is too large to diagnose: its text is longer than 149999 characters.");
  // Its left operand prints within the limit and is diagnosed.
  EXPECT_EQ(Command(ItemAt({0}), ID_DIAGNOSIS), L"The regular expression is deterministic!");
}

// A title is left without the conflict text from 70 characters on.
TEST_F(SyntaxTreeTest, LongConflictTextIsLeftOutOfTheTitle) {
  std::wstring exactly69(34, L'a');  // a...a+a...a: 34 + 1 + 34 characters
  exactly69 = exactly69 + L"+" + exactly69;
  Show(exactly69.c_str());
  EXPECT_EQ(Text(IDC_TREE_TITLE), TitleOf(exactly69.c_str()));

  const std::wstring seventy = L"a" + exactly69;
  Show(seventy.c_str());
  EXPECT_EQ(Text(IDC_TREE_TITLE), std::wstring(L"SyntaxTree of:") + kLegend);
}

// ---------------------------------------------------------------------------------------------
// Clicks

TEST_F(SyntaxTreeTest, LeftClickEnlargesTheClickedSubExpression) {
  struct Click_Case {
    const wchar_t* expr;
    int nView;  // 0 first view, 1 the whole tree
    std::vector<int> path;
    const char* formats;
  };
  const Click_Case cases[] = {
      // In the whole tree: a leaf inside the conflict part turns large red, outside large black.
      {L"ca*b?a", 1, {0, 0, 0}, "SNNNNN"},
      {L"ca*b?a", 1, {1}, "PNNNNR"},
      // c@a* lies outside the marked part: its symbols grow, its operators do not.
      {L"ca*b?a", 1, {0, 0}, "SRRNNN"},
      {L"x*(a+a)", 1, {0}, "SPPNNNP"},
      // A marked operator joins the highlight with its own characters.
      {L"ca*b?a", 0, {0, 0}, "PRRNNN"},
      {L"ca*b?a", 0, {}, "PRRRRR"},
      // A counter's characters need no mark; a star's do.
      {L"x(a[2,3])", 0, {1}, "PSSSSSS"},
      {L"xa*", 0, {1}, "PSP"},
      {L"a+a", 0, {1}, "NNR"},
      // An empty word is found by its number.
      {L"~+~", 0, {1}, "PPS"},
      {L"x(~+a+a)", 1, {1, 0, 0}, "PPSPNPNP"},
  };
  for (const Click_Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "expression " << Ascii(c.expr) << " view " << c.nView);
    Show(c.expr);
    if (c.nView == 1) test_driver::ChooseComboItem(Win(), IDC_TREE_MODE, 1);
    HTREEITEM hItem = ItemAt(c.path);
    ASSERT_NE(hItem, nullptr);
    test_driver::ClickTreeItem(Tree(), hItem, false);
    EXPECT_EQ(Tree().GetSelectedItem(), hItem);
    EXPECT_EQ(PaneFormats(), c.formats);
    EXPECT_EQ(Win().m_nVisited, 0);
  }
}

TEST_F(SyntaxTreeTest, ClickThatHitsNoItemDoesNothing) {
  Show(L"a+a");
  HTREEITEM hRoot = Tree().GetRootItem();
  ASSERT_NE(hRoot, nullptr);
  m_responder->Clear();
  m_responder->AnswerMenu(ID_SHOW_SUBEXPRESSION);
  // Below the last item of the tree view, with either button.
  auto* view = static_cast<QAbstractScrollArea*>(Tree().m_hWnd)->viewport();
  const QPoint below(view->width() / 2, view->height() - 3);
  QTest::mouseClick(view, Qt::RightButton, Qt::NoModifier, below);
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, below);
  test_driver::PumpEvents();
  EXPECT_TRUE(m_responder->History().empty());
  EXPECT_EQ(Tree().GetSelectedItem(), hRoot);
  EXPECT_EQ(PaneFormats(), "RRR");
}

// ---------------------------------------------------------------------------------------------
// The right-click menu

TEST_F(SyntaxTreeTest, MenuOffersSetsInTheConflictViewAndDiagnosisInTheWholeTree) {
  Show(L"a*b+a");
  EXPECT_EQ(Menu(Tree().GetRootItem(), 0),
            L"Show Sub-expression\nCompute First-Set\nCompute FollowLast-set");
  test_driver::ChooseComboItem(Win(), IDC_TREE_MODE, 1);
  EXPECT_EQ(Menu(Tree().GetRootItem(), 0), L"Show Sub-expression\nDiagnosis");
  test_driver::ChooseComboItem(Win(), IDC_TREE_MODE, 0);
  EXPECT_EQ(Menu(Tree().GetRootItem(), 0),
            L"Show Sub-expression\nCompute First-Set\nCompute FollowLast-set");
  // A deterministic expression is shown in the first view too: sets, no diagnosis.
  Show(L"ab");
  EXPECT_EQ(Menu(Tree().GetRootItem(), 0),
            L"Show Sub-expression\nCompute First-Set\nCompute FollowLast-set");
  // The right click selects the item it hits.
  HTREEITEM hLeaf = ItemAt({1});
  Menu(hLeaf, 0);
  EXPECT_EQ(Tree().GetSelectedItem(), hLeaf);
}

TEST_F(SyntaxTreeTest, ShowSubExpressionRebuildsTheTextFromTheItems) {
  struct Sub_Case {
    const wchar_t* expr;
    int nView;
    std::vector<int> path;
    const wchar_t* text;
  };
  const Sub_Case cases[] = {
      {L"a*b+a", 0, {}, L"a*b+a"},
      {L"a*b+a", 0, {0}, L"a*b"},
      {L"a*b+a", 0, {0, 0}, L"a*"},
      {L"a*b+a", 0, {1}, L"a"},
      {L"xa?", 0, {1}, L"a?"},
      {L"x(a+b)[2,3]", 0, {1}, L"(a+b)[2,3]"},
      {L"x(a+b)[2,3]", 0, {}, L"x(a+b)[2,3]"},
      {L"x(a+a)[2,3]", 1, {1}, L"(a+a)[2,3]"},
      {L"(a+b)(c+d)", 0, {}, L"(a+b)(c+d)"},
      {L"(ab)*c", 0, {}, L"(ab)*c"},
      {L"((a+b)c)?", 0, {}, L"((a+b)c)?"},
      {L"~#", 0, {}, L"~#"},
      {L"(ab)!", 0, {}, L"(ab)!"},
      {L"a!", 0, {}, L"a!"},
      // The conflict subtree hands the operands of an unshown node up: only the first two
      // children count.
      {L"ca*b?a", 0, {0}, L"a*b?"},
  };
  for (const Sub_Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "expression " << Ascii(c.expr));
    Show(c.expr);
    if (c.nView == 1) test_driver::ChooseComboItem(Win(), IDC_TREE_MODE, 1);
    HTREEITEM hItem = ItemAt(c.path);
    ASSERT_NE(hItem, nullptr);
    EXPECT_EQ(Command(hItem, ID_SHOW_SUBEXPRESSION), c.text);
  }
}

TEST_F(SyntaxTreeTest, ComputeSetsListTheSlotsTheTestLeft) {
  struct Set_Case {
    const wchar_t* expr;
    std::vector<int> path;
    UINT nCommand;
    const wchar_t* text;
  };
  const Set_Case cases[] = {
      // The test stopped at the union before building its sets.
      {L"a*b+a", {}, ID_COMPUTE_FIRST_SET, L"Set Elem is empty! "},
      // Only symbols that occur more than once enter the sets of the test.
      {L"a*b+a", {0}, ID_COMPUTE_FIRST_SET, L"Set Elem :  a(1)  \r\n"},
      {L"a*b+a", {1}, ID_COMPUTE_FIRST_SET, L"Set Elem :  a(3)  \r\n"},
      {L"a*b+a", {0}, ID_COMPUTE_FOLLOWLAST_SET, L"Set Elem is empty! "},
      // (1,0) at the concatenation of a* and a: the FollowLast set of a* was compared.
      {L"a*a", {0}, ID_COMPUTE_FOLLOWLAST_SET, L"Set Elem :  a(1)  \r\n"},
      {L"a*a", {0, 0}, ID_COMPUTE_FIRST_SET, L"Set Elem is empty! "},
      // A deterministic expression: only the root keeps its sets.
      {L"ab+ba", {}, ID_COMPUTE_FIRST_SET, L"Set Elem :  a(1)  b(3)  \r\n"},
      {L"ab+ba", {0}, ID_COMPUTE_FIRST_SET, L"Set Elem is empty! "},
      // A selection with an option or a counter finds its node like any other.
      {L"(a?b)[2,3]a", {0}, ID_COMPUTE_FIRST_SET, L"Set Elem :  a(1)  \r\n"},
      {L"a!a", {0}, ID_COMPUTE_FIRST_SET, L"Set Elem :  a(1)  \r\n"},
      // An item whose sub-expression is no node of the syntax tree.
      {L"ca*b?a", {0}, ID_COMPUTE_FIRST_SET, kErrorSelect},
      {L"ca*b?a", {0}, ID_COMPUTE_FOLLOWLAST_SET, kErrorSelect},
  };
  for (const Set_Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "expression " << Ascii(c.expr));
    Show(c.expr);
    HTREEITEM hItem = ItemAt(c.path);
    ASSERT_NE(hItem, nullptr);
    const std::string formats = PaneFormats();
    EXPECT_EQ(Command(hItem, c.nCommand), c.text);
    // These commands leave the pane as it was.
    EXPECT_EQ(PaneFormats(), formats);
  }
}

TEST_F(SyntaxTreeTest, DiagnosisTestsTheSubExpressionOnItsOwn) {
  Show(L"c(a*+a)*");
  test_driver::ChooseComboItem(Win(), IDC_TREE_MODE, 1);
  const std::string formats = PaneFormats();
  // The whole tree: @( c, *( +( *(a), a ) ) ).
  EXPECT_EQ(Command(ItemAt({0}), ID_DIAGNOSIS), L"The regular expression is deterministic!");
  const std::wstring reason = Command(ItemAt({}), ID_DIAGNOSIS);
  EXPECT_EQ(reason.rfind(L" { a* } and { a } have common first Set Elem!!\r\n", 0), 0u) << reason;
  EXPECT_NE(reason.find(L"Set Elem :  a(2)"), std::wstring::npos) << reason;
  // The diagnosis does not touch the window's checker or colours.
  EXPECT_EQ(PaneFormats(), formats);
  EXPECT_EQ(Text(IDC_VERDICT), kNonDetVerdict);

  // A conflict that only the repetition makes: (aa?)* is reported at the concatenation.
  Show(L"(aa?)*");
  test_driver::ChooseComboItem(Win(), IDC_TREE_MODE, 1);
  const std::wstring star = Command(ItemAt({}), ID_DIAGNOSIS);
  EXPECT_EQ(star.rfind(L"For the part  aa? of the star expression  , { a } and { a? } have common "
                       L"first Set Elem!!\r\n",
                       0),
            0u)
      << star;
}

TEST_F(SyntaxTreeTest, HintExplainsTheRightClickWhateverTheState) {
  const wchar_t kHint[] =
      L"Clicking the right mouse button on the node of the Syntax tree can do more detail "
      L"analysis on the expression!";
  Show(L"a+a");
  test_driver::PressButton(Win(), IDC_HINT);
  Show(L"(a");
  m_responder->Clear();
  test_driver::PressButton(Win(), IDC_HINT);
  EXPECT_EQ(Boxes(), (std::vector<std::wstring>{kHint}));
}

// ---------------------------------------------------------------------------------------------
// The view switch

TEST_F(SyntaxTreeTest, ViewSwitchRebuildsTheTreeAndKeepsEmptyWordNumbers) {
  Show(L"x~+(~+~a)+a");
  const std::wstring first = TreeDump();
  const std::string formats = PaneFormats();
  const std::wstring title = Text(IDC_TREE_TITLE);

  test_driver::ChooseComboItem(Win(), IDC_TREE_MODE, 1);
  EXPECT_EQ(Win().m_bNonDetView, 0);
  CString whole;
  Win().m_richExpr.GetWindowText(whole);
  EXPECT_EQ(Text(IDC_TREE_TITLE), TitleOf(whole));
  const std::wstring dumpWhole = TreeDump();
  EXPECT_EQ(PaneFormats(), formats);

  test_driver::ChooseComboItem(Win(), IDC_TREE_MODE, 0);
  EXPECT_EQ(Win().m_bNonDetView, 1);
  EXPECT_EQ(TreeDump(), first);
  EXPECT_EQ(Text(IDC_TREE_TITLE), title);
  EXPECT_EQ(PaneFormats(), formats);
  test_driver::ChooseComboItem(Win(), IDC_TREE_MODE, 1);
  EXPECT_EQ(TreeDump(), dumpWhole);
  EXPECT_EQ(Text(IDC_VERDICT), kNonDetVerdict);
}

TEST_F(SyntaxTreeTest, TitleIsDrawnInTenPointArial) {
  Show(L"a+a");
  // Arial is drawn with an installed face; the size tells the title's font from the dialog's.
  EXPECT_EQ(Win().GetDlgItem(IDC_TREE_TITLE)->m_hWnd->font().pointSizeF(), 10.0);
  EXPECT_EQ(Win().GetDlgItem(IDC_VERDICT)->m_hWnd->font().pointSizeF(), 8.0);
}

// ---------------------------------------------------------------------------------------------
// The deepest trees the parser accepts
//
// Every walk of the window runs over them: the display (tree view, '~' numbers, masks, colours),
// the sub-expression of the root item, the selection of an item and the node it covers. The
// window is not shown here: drawing and clicking the deepest chain is the window layer's test.

struct Deep_Case {
  std::wstring expr;
  UINT nItems;  // items of the whole tree
  long nLarge;  // characters a selection of the whole tree enlarges
};

TEST(SyntaxTreeDeepTest, EveryWalkSurvivesTheDeepestTrees) {
  AfxEnsureWindowSystem();
  RecordingResponder responder;
  std::wstring symbols;
  for (int i = 0; i < 149999; ++i) symbols += wchar_t(L'a' + i % 26);
  const Deep_Case cases[] = {
      // Symbols grow; operators only where they carry a display mark.
      {L"a" + std::wstring(149998, L'*'), 149999, 1},
      {symbols, 299997, 149999},
      // A conflict at the bottom: the first view holds three items, the whole tree all of them.
      {L"(a+a)" + std::wstring(149994, L'*'), 149997, 3},
  };
  for (const Deep_Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "length " << c.expr.size());
    Show_SyntaxTree win;
    win.m_strExpr = c.expr.c_str();
    ASSERT_EQ(win.DisplayExpression(), 1);
    if (win.m_comboMode.GetCount() == 2) {
      EXPECT_EQ(win.m_tree.GetCount(), 3u);
      win.m_comboMode.SetCurSel(1);
      win.OnSelchangeTreeMode();
    }
    EXPECT_EQ(win.m_tree.GetCount(), c.nItems);
    HTREEITEM hRoot = win.m_tree.GetRootItem();
    EXPECT_EQ(win.GetSubExpression(hRoot), win.m_strExpr);

    // The whole tree selected from its root item covers the root node.
    win.ClearSelection();
    win.MarkItemPositions(hRoot);
    EXPECT_EQ(win.m_nVisited, int(c.nItems));
    int nRoot = -1;
    unsigned char bMarked = 0;
    int count = 0;
    win.SelectionMask(win.m_pChecker->m_pRoot, &nRoot, &bMarked, &count);
    EXPECT_EQ(nRoot, win.m_pChecker->m_pRoot->pInfo->nNodeNum);
    char* mask = win.ExpressionMask(win.m_pChecker->m_pRoot, 0);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(std::strlen(mask), size_t(win.m_strExpr.GetLength()));
    win.ColorByMask(mask);
    std::free(mask);
    long nLarge = 0;
    for (long i = 0; i < win.m_richExpr.GetTextLength(); ++i)
      nLarge += win.m_richExpr.GetCharFormatAt(i).yHeight == 900;
    EXPECT_EQ(nLarge, c.nLarge);
  }
}

}  // namespace
