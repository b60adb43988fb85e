// The wait cursor of the long handlers, observed from inside: the recording responder is told when
// a handler's wait cursor has come up and when it is about to go, and the test reads, at each of
// those moments, the program's cursor and how far the handler's work has come. Message boxes shown
// during the work are recorded with the cursor that was up.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "tests/support/Test_Driver.h"
#include "tests/ui/Ui_Test_Util.h"
#include "ui/Show_SyntaxTree.h"
#include "ui/ZelkoraDlg.h"

namespace {

// What the test sees when the responder is told of the wait cursor.
struct Moment {
  bool bShown;       // the cursor has come up (true) or is about to go (false)
  bool bWaitCursor;  // the program's cursor is the wait cursor
  bool bDone;        // the handler's result is already there
};

bool WaitCursorUp() {
  const QCursor* cursor = QApplication::overrideCursor();
  return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
}

class WaitCursorTest : public Main_Dialog_Test<> {
 protected:
  void TearDown() override {
    Main_Dialog_Test::TearDown();
    std::error_code ec;
    if (!m_file.empty()) std::filesystem::remove(m_file, ec);
  }

  Show_SyntaxTree& Win() { return *m_dlg->m_pSyntaxTreeDlg; }
  CString Text(CWnd& wnd, int id) {
    CString s;
    wnd.GetDlgItemText(id, s);
    return s;
  }
  // Shows ca*b?a in the syntax-tree window, with the whole tree (bWhole) or the conflict subtree.
  void ShowTree(bool bWhole) {
    m_dlg->m_editExpr.SetWindowText(L"ca*b?a");
    test_driver::PressButton(*m_dlg, IDC_SHOW_SYNTAX_TREE);
    test_driver::PumpEvents();
    if (bWhole) test_driver::ChooseComboItem(Win(), IDC_TREE_MODE, 1);
  }
  // Right-clicks the tree's top item and chooses the command, which runs as a queued message.
  void Command(UINT nCommand) {
    m_responder->AnswerMenu(nCommand);
    test_driver::ClickTreeItem(Win().m_tree, Win().m_tree.GetRootItem(), true);
    test_driver::PumpEvents();
  }
  bool BoxShown() { return !m_responder->MessageTexts().empty(); }

  std::string m_file;
};

// Every handler whose work grows with the expression shows the wait cursor over the program's
// windows from before its work starts until its result is there; a message box it shows meanwhile
// is shown while the wait lasts.
TEST_F(WaitCursorTest, EveryLongHandlerWaitsUnderTheWaitCursorUntilItsResultIsThere) {
  struct Wait_Case {
    const char* name;
    std::function<void()> setUp;
    std::function<void()> start;
    std::function<bool()> done;  // the handler's result is there
  };
  const Wait_Case cases[] = {
      {"Check Determinism",
       [this] {
         m_dlg->m_editExpr.SetWindowText(L"(a+b)*a(a+b)");
         m_dlg->m_richResult.SetWindowText(L"");
       },
       [this] { test_driver::PressButton(*m_dlg, IDOK); },
       [this] { return m_dlg->m_richResult.GetTextLength() > 0; }},
      {"Show Syntax Tree", [this] { m_dlg->m_editExpr.SetWindowText(L"a+a"); },
       [this] { test_driver::PressButton(*m_dlg, IDC_SHOW_SYNTAX_TREE); },
       [this] {
         return m_dlg->m_pSyntaxTreeDlg != nullptr &&
                Text(Win(), IDC_VERDICT) == L"The regular expression is non-deterministic! ";
       }},
      {"Test Language",
       [this] {
         test_driver::ClickTab(*m_dlg, IDC_TAB, 2);
         m_dlg->m_editLang1.SetWindowText(L"(a+b)*");
         m_dlg->m_editLang2.SetWindowText(L"(a*b*)*");
       },
       [this] { test_driver::PressButton(*m_dlg, IDC_TEST_LANGUAGE); },
       [this] { return BoxShown(); }},
      {"Test Batch Expressions",
       [this] {
         m_file = (std::filesystem::temp_directory_path() /
                   ("zelkora-wait-" + std::to_string(::getpid()) + ".txt"))
                      .string();
         std::ofstream(m_file) << "a+a\nab\n(a+b)*a\n";
         test_driver::ClickTab(*m_dlg, IDC_TAB, 1);
         m_responder->AnswerFileDialog(CString(m_file.c_str()));
         test_driver::PressButton(*m_dlg, IDC_BROWSE);
       },
       [this] { test_driver::PressButton(*m_dlg, IDC_TEST_BATCH); },
       [this] { return !Text(*m_dlg, IDC_RESULT_DETERM_PL).IsEmpty(); }},
      // The syntax-tree window: the whole tree has more items than the conflict subtree; a click
      // on the leaf a[4] makes only that symbol large.
      {"view switch", [this] { ShowTree(false); },
       [this] { test_driver::ChooseComboItem(Win(), IDC_TREE_MODE, 1); },
       [this] { return Win().m_tree.GetCount() == 9; }},
      {"click on an item", [this] { ShowTree(true); },
       [this] {
         HTREEITEM hLeaf =
             Win().m_tree.GetNextSiblingItem(Win().m_tree.GetChildItem(Win().m_tree.GetRootItem()));
         test_driver::ClickTreeItem(Win().m_tree, hLeaf, false);
       },
       [this] { return Win().m_richExpr.GetCharFormatAt(1).yHeight == 400; }},
      {"Show Sub-expression", [this] { ShowTree(false); },
       [this] { Command(ID_SHOW_SUBEXPRESSION); }, [this] { return BoxShown(); }},
      {"Compute First-Set", [this] { ShowTree(false); }, [this] { Command(ID_COMPUTE_FIRST_SET); },
       [this] { return BoxShown(); }},
      {"Compute FollowLast-set", [this] { ShowTree(false); },
       [this] { Command(ID_COMPUTE_FOLLOWLAST_SET); }, [this] { return BoxShown(); }},
      {"Diagnosis", [this] { ShowTree(true); }, [this] { Command(ID_DIAGNOSIS); },
       [this] { return BoxShown(); }},
  };
  for (const Wait_Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.setUp();
    std::vector<Moment> moments;
    m_responder->OnWaitCursor([&moments, &c](bool bShown) {
      moments.push_back(Moment{bShown, WaitCursorUp(), c.done()});
    });
    m_responder->Clear();
    c.start();
    m_responder->OnWaitCursor(nullptr);

    if (moments.size() != 2u) {
      ADD_FAILURE() << "told of the wait cursor " << moments.size() << " times, not twice";
      continue;
    }
    EXPECT_TRUE(moments[0].bShown);
    EXPECT_TRUE(moments[0].bWaitCursor);
    EXPECT_FALSE(moments[0].bDone) << "the cursor came up after the work";
    EXPECT_FALSE(moments[1].bShown);
    EXPECT_TRUE(moments[1].bWaitCursor);
    EXPECT_TRUE(moments[1].bDone) << "the cursor went before the result was there";
    for (const RecordingResponder::Shown& s : m_responder->History()) {
      if (s.kind == RecordingResponder::kMessageBox) {
        EXPECT_TRUE(s.bWaitCursor);
      }
    }
    // Afterwards the normal cursor is back.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    test_driver::ClickTab(*m_dlg, IDC_TAB, 0);
  }
}

}  // namespace
