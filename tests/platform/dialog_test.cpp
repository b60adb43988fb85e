// Dialogs and controls: keys, modal runs, data exchange, notifications, popup menus, message boxes
// and errors out of handlers, all through the responder.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTest>
#include <algorithm>
#include <cmath>

#include "tests/platform/Layer_Test_Dialog.h"

namespace {

using Log = std::vector<std::string>;

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureLayerTestSetup(); }
  RecordingResponder responder;
};

TEST_F(DialogTest, ModalRunEndsWithEscapeOrTheCloseBoxAndEnterPressesTheDefaultButton) {
  struct Row {
    const char* name;
    void (*act)(LayerTestDialog&);
    Log log;
    INT_PTR result;
  } const rows[] = {
      {"escape",
       [](LayerTestDialog& d) { test_driver::PressKey(d, test_driver::kEscape); },
       {"cancel"},
       IDCANCEL},
      {"close box", [](LayerTestDialog& d) { test_driver::CloseBox(d); }, {"cancel"}, IDCANCEL},
      // Without a window manager the key reaches the window (here through the focused edit).
      {"alt+f4",
       [](LayerTestDialog& d) {
         d.m_multi.SetFocus();
         QTest::keyClick(d.m_multi.m_hWnd, Qt::Key_F4, Qt::AltModifier);
       },
       {"cancel"},
       IDCANCEL},
      {"enter then escape",
       [](LayerTestDialog& d) {
         test_driver::PressKey(d, test_driver::kEnter);
         test_driver::PressKey(d, test_driver::kEscape);
       },
       {"ok", "cancel"},
       IDCANCEL},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    LayerTestDialog dlg;
    bool visible = false;
    responder.OnDialog([&](CDialog& d) {
      visible = d.IsWindowVisible() != 0;
      r.act(static_cast<LayerTestDialog&>(d));
      return INT_PTR(-5);
    });
    EXPECT_EQ(dlg.DoModal(), r.result);
    EXPECT_TRUE(visible);
    EXPECT_EQ(dlg.log, r.log);
    EXPECT_EQ(dlg.m_hWnd, nullptr);  // the window is gone after the run
    EXPECT_EQ(dlg.m_rich.m_hWnd, nullptr);
  }
  ASSERT_EQ(responder.History().size(), 4u);
  EXPECT_EQ(responder.History()[0].kind, RecordingResponder::kDialog);
  EXPECT_EQ(responder.History()[0].text, L"Layer test");
}

// A disabled edit (the batch page's result boxes) draws its text readably: the text colour of its
// disabled state stands out from its disabled background as a normal text does (contrast 4.5).
TEST_F(DialogTest, DisabledEditTextIsReadable) {
  LayerTestDialog dlg;
  ASSERT_TRUE(dlg.Create(kTestDialogId));
  dlg.m_multi.EnableWindow(FALSE);
  const QPalette palette = dlg.m_multi.m_hWnd->palette();
  auto luminance = [](const QColor& c) {
    auto channel = [](double v) {
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double text = luminance(palette.color(QPalette::Disabled, QPalette::Text));
  const double base = luminance(palette.color(QPalette::Disabled, QPalette::Base));
  const double contrast = (std::max(text, base) + 0.05) / (std::min(text, base) + 0.05);
  EXPECT_GE(contrast, 4.5);
}

TEST_F(DialogTest, DataExchangeCopiesBetweenMembersAndControls) {
  LayerTestDialog dlg;
  dlg.m_strLine = L"from member";
  ASSERT_TRUE(dlg.Create(kTestDialogId));  // the first exchange writes members into controls
  CString shown;
  dlg.GetDlgItemText(kLineEditId, shown);
  EXPECT_EQ(shown, L"from member");
  dlg.SetDlgItemText(kLineEditId, L"typed");
  EXPECT_EQ(dlg.m_strLine, L"from member");
  dlg.UpdateData(TRUE);
  EXPECT_EQ(dlg.m_strLine, L"typed");
  // GetDlgItem hands out an object of the control's own class, on the same window as the member.
  auto* rich = static_cast<CRichEditCtrl*>(dlg.GetDlgItem(kRichId));
  EXPECT_EQ(rich, &dlg.m_rich);
  auto* label = dlg.GetDlgItem(kStaticId);
  ASSERT_NE(label, nullptr);
  CString text;
  label->GetWindowText(text);
  EXPECT_EQ(text, L"label");
  EXPECT_EQ(dlg.GetDlgItem(4242), nullptr);
}

TEST_F(DialogTest, ControlNotificationsReachTheMapOnlyForTheUsersActions) {
  LayerTestDialog dlg;
  ASSERT_TRUE(dlg.Create(kTestDialogId));
  dlg.ShowWindow(SW_SHOW);
  dlg.log.clear();

  // Edits: a multi-line edit reports typing but not text set by the program; a single-line edit
  // reports both.
  dlg.m_multi.SetWindowText(L"set");
  test_driver::TypeText(dlg, kMultiEditId, L"x");
  dlg.m_line.SetWindowText(L"set");
  EXPECT_EQ(dlg.log, (Log{"multi change", "line change"}));
  dlg.log.clear();

  // Tabs: SetCurSel is silent, a click notifies with the new selection.
  dlg.m_tab.InsertItem(0, L"One");
  dlg.m_tab.InsertItem(1, L"Two");
  dlg.m_tab.SetCurSel(1);
  test_driver::ClickTab(dlg, kTabId, 0);
  EXPECT_EQ(dlg.log, (Log{"tab 0"}));
  wchar_t buf[16];
  TCITEM item;
  item.mask = TCIF_TEXT;
  item.pszText = buf;
  item.cchTextMax = 16;
  ASSERT_TRUE(dlg.m_tab.GetItem(1, &item));
  EXPECT_STREQ(buf, L"Two");
  dlg.log.clear();

  // Combo box: a sorted list, nothing selected until asked, the user's choice notifies.
  struct Row {
    const wchar_t* text;
    int index;
  } const rows[] = {
      {L"The whole tree", 0}, {L"Non-deterministic subtree", 0}, {L"x", 2}, {L"a", 0}};
  for (const Row& r : rows) EXPECT_EQ(dlg.m_combo.AddString(r.text), r.index) << Ascii(r.text);
  EXPECT_EQ(dlg.m_combo.GetCurSel(), -1);
  EXPECT_EQ(dlg.m_combo.SetCurSel(1), 1);
  test_driver::ChooseComboItem(dlg, kComboId, 2);
  CString chosen;
  dlg.m_combo.GetLBText(2, chosen);
  EXPECT_EQ(chosen, L"The whole tree");
  EXPECT_EQ(dlg.log, (Log{"combo 2"}));
  dlg.m_combo.ResetContent();
  EXPECT_EQ(dlg.m_combo.GetCount(), 0);
}

TEST_F(DialogTest, EditIndexesCountTheLineEndAsTwoCharacters) {
  LayerTestDialog dlg;
  ASSERT_TRUE(dlg.Create(kTestDialogId));
  dlg.m_multi.SetWindowText(L"ab\r\ncde\r\n\r\nf");
  struct Row {
    int index;       // a character index of the edit
    int line;        // the line that holds it
    int lineLength;  // that line's length
  } const rows[] = {{0, 0, 2}, {1, 0, 2}, {3, 0, 2}, {4, 1, 3}, {8, 1, 3}, {9, 2, 0}, {11, 3, 1}};
  EXPECT_EQ(dlg.m_multi.GetLineCount(), 4);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.index);
    EXPECT_EQ(dlg.m_multi.LineFromChar(r.index), r.line);
    EXPECT_EQ(dlg.m_multi.LineLength(r.index), r.lineLength);
  }
  EXPECT_EQ(dlg.m_multi.LineIndex(1), 4);
  EXPECT_EQ(dlg.m_multi.LineIndex(3), 11);
  EXPECT_EQ(dlg.m_multi.LineIndex(4), -1);
  EXPECT_EQ(dlg.m_multi.GetLine(1), L"cde");
  dlg.m_multi.SetSel(5, 7);
  int s = 0, e = 0;
  dlg.m_multi.GetSel(s, e);
  EXPECT_EQ(s, 5);
  EXPECT_EQ(e, 7);
  dlg.m_multi.ReplaceSel(L"X\r\nY");
  CString text;
  dlg.m_multi.GetWindowText(text);
  EXPECT_EQ(text, L"ab\r\ncX\r\nY\r\n\r\nf");
}

TEST_F(DialogTest, PopupCommandsArriveAfterTheMenuHasClosed) {
  LayerTestDialog dlg;
  ASSERT_TRUE(dlg.Create(kTestDialogId));
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, kMenuCommandA, L"Show Sub-expression");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, kMenuCommandB, L"Diagnosis");

  responder.AnswerMenu(kMenuCommandB);
  EXPECT_TRUE(menu.TrackPopupMenu(TPM_LEFTALIGN, 10, 10, &dlg));
  EXPECT_TRUE(dlg.log.empty());  // not yet: the command is queued
  test_driver::PumpEvents();
  EXPECT_EQ(dlg.log, (Log{"command B"}));

  // Dismissed: no command. With TPM_RETURNCMD the choice is returned and nothing is queued.
  EXPECT_FALSE(menu.TrackPopupMenu(TPM_LEFTALIGN, 10, 10, &dlg));
  responder.AnswerMenu(kMenuCommandA);
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &dlg), BOOL(kMenuCommandA));
  test_driver::PumpEvents();
  EXPECT_EQ(dlg.log, (Log{"command B"}));

  ASSERT_EQ(responder.History().size(), 3u);
  EXPECT_EQ(responder.History()[0].kind, RecordingResponder::kPopupMenu);
  EXPECT_EQ(responder.History()[0].text, L"Show Sub-expression\n-\nDiagnosis");
}

TEST_F(DialogTest, WindowMenuOpensOnRightClickAndSendsItsCommandAsSystemCommand) {
  LayerTestDialog dlg;
  ASSERT_TRUE(dlg.Create(kTestDialogId));
  CMenu* sys = dlg.GetSystemMenu(FALSE);
  ASSERT_NE(sys, nullptr);
  sys->AppendMenu(MF_SEPARATOR);
  sys->AppendMenu(MF_STRING, 0x10, L"\u3001");
  // The default system command handling: Close ends the dialog through IDCANCEL.
  responder.AnswerMenu(SC_CLOSE);
  test_driver::RightClickBackground(dlg);
  test_driver::PumpEvents();
  EXPECT_EQ(dlg.log, (Log{"cancel"}));
  ASSERT_EQ(responder.History().size(), 1u);
  EXPECT_EQ(responder.History()[0].items.back().text, L"\u3001");
  EXPECT_EQ(responder.History()[0].items.back().nID, 0x10u);
}

TEST_F(DialogTest, MessageBoxesCarryTheApplicationNameAndAHandlersErrorIsReported) {
  LayerTestDialog dlg;
  ASSERT_TRUE(dlg.Create(kTestDialogId));
  responder.AnswerMessageBox(IDCANCEL);
  EXPECT_EQ(dlg.MessageBox(L"first", nullptr, MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(dlg.MessageBox(L"second"), IDOK);
  // A file that cannot be opened ends the handler with a message; the dialog goes on.
  test_driver::PressButton(dlg, kThrowId);
  test_driver::PressKey(dlg, test_driver::kEnter);
  EXPECT_EQ(dlg.log, (Log{"throw", "ok"}));
  std::vector<CString> texts = responder.MessageTexts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], L"first");
  EXPECT_EQ(texts[1], L"second");
  EXPECT_NE(texts[2].Find(L"/nonexistent/zelkora/batch.txt"), -1);
  EXPECT_NE(texts[2].Find(L"not found"), -1);
  for (const auto& shown : responder.History()) EXPECT_EQ(shown.caption, AfxGetAppName());
  EXPECT_EQ(CString(AfxGetAppName()), L"platform_tests");
}

}  // namespace
