// ui_syntax_tree.cpp: how long "Show Syntax Tree" takes to put the tree of a deep expression on
// the screen, and how long a click on one of its items takes to answer, as the depth grows.
//
// For each family the program fills the expression box of a real main dialog, presses "Show
// Syntax Tree" and waits until the window is shown and painted (show), then clicks the root item
// and the deepest item of the tree with the left button, each as the user would (the view
// scrolls to the item first; the click's time starts after the scroll). It prints the length, the
// number of tree items, the three times and the ratio of each to its time at half the length. A
// ratio near 2 means linear in the depth; a click's own work (marking the positions under the
// item, colouring the expression pane) is linear in the size of the clicked sub-expression.
//
// Families:
//   stars      a**...*        a symbol and n - 1 stars: n items, each the only child of the last
//   symbols    abc...         n symbols side by side: 2n - 1 items, the concatenations n - 1 deep
//   conflict   (a+a)**...*    the conflict at the bottom; the window first shows its 3 items, the
//                             view selector then switches to the whole tree (timed as show)
//
// Runs offscreen unless a display is given (QT_QPA_PLATFORM decides). An argument names one
// family to run alone.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "checker/Deep_Stack.h"
#include "platform/Platform.h"
#include "tests/support/Test_Driver.h"
#include "ui/Show_SyntaxTree.h"
#include "ui/ZelkoraDlg.h"

namespace {

struct Family {
  const char* name;
  std::function<std::wstring(std::size_t)> make;  // an expression of exactly n characters
  bool bWholeTree;                                // switch to the whole tree after the display
};

std::wstring Stars(std::size_t n) { return L"a" + std::wstring(n - 1, L'*'); }
std::wstring Symbols(std::size_t n) {
  std::wstring s;
  for (std::size_t i = 0; i < n; ++i) s += wchar_t(L'a' + i % 26);
  return s;
}
std::wstring Conflict(std::size_t n) { return L"(a+a)" + std::wstring(n - 5, L'*'); }

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// The last item of a depth-first walk that always takes the last child: the deepest item the
// window's trees have.
HTREEITEM DeepestItem(CTreeCtrl& tree) {
  HTREEITEM h = tree.GetRootItem();
  for (HTREEITEM c = h; c != nullptr; c = tree.GetChildItem(h)) {
    h = c;
    while (HTREEITEM next = tree.GetNextSiblingItem(h)) h = next;
  }
  return h;
}

// Seconds a left click on the item takes, after the view was scrolled to it.
double TimeClick(CTreeCtrl& tree, HTREEITEM hItem) {
  tree.EnsureVisible(hItem);
  test_driver::PumpEvents();
  auto start = std::chrono::steady_clock::now();
  test_driver::ClickTreeItem(tree, hItem, false);
  test_driver::PumpEvents();  // the expression pane now shows the new colours
  return Seconds(std::chrono::steady_clock::now() - start);
}

void PrintRatio(double now, double previous) {
  if (previous > 0)
    std::printf(" %6.2f", now / previous);
  else
    std::printf(" %6s", "-");
}

}  // namespace

int main(int argc, char** argv) {
  EnsureDeepStack(argc, argv);
  if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr)
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  AfxEnsureWindowSystem(argc, argv);
  RecordingResponder responder;
  CMyZelkoraDlg dlg;
  dlg.Create(IDD_MYZELKORA_DIALOG);
  dlg.ShowWindow(SW_SHOW);

  const Family families[] = {
      {"stars", Stars, false}, {"symbols", Symbols, false}, {"conflict", Conflict, true}};
  const std::size_t sizes[] = {18749, 37499, 74999, 149999};

  std::printf("%-8s %7s %7s %9s %6s %9s %6s %9s %6s\n", "family", "length", "items", "show s",
              "ratio", "root s", "ratio", "deep s", "ratio");
  const char* only = argc > 1 ? argv[1] : nullptr;
  for (const Family& family : families) {
    if (only != nullptr && std::string(only) != family.name) continue;
    double previous[3] = {0, 0, 0};
    for (std::size_t n : sizes) {
      const std::wstring expr = family.make(n);
      dlg.m_editExpr.SetWindowText(expr.c_str());
      test_driver::PumpEvents();
      auto start = std::chrono::steady_clock::now();
      test_driver::PressButton(dlg, IDC_SHOW_SYNTAX_TREE);
      Show_SyntaxTree& win = *dlg.m_pSyntaxTreeDlg;
      if (family.bWholeTree) test_driver::ChooseComboItem(win, IDC_TREE_MODE, 1);
      test_driver::PumpEvents();  // the window is shown and painted
      const double times[3] = {Seconds(std::chrono::steady_clock::now() - start),
                               TimeClick(win.m_tree, win.m_tree.GetRootItem()),
                               TimeClick(win.m_tree, DeepestItem(win.m_tree))};
      std::printf("%-8s %7zu %7u", family.name, expr.size(), win.m_tree.GetCount());
      for (int i = 0; i < 3; ++i) {
        std::printf(" %9.3f", times[i]);
        PrintRatio(times[i], previous[i]);
        previous[i] = times[i];
      }
      std::printf("\n");
      std::fflush(stdout);
      test_driver::PressKey(win, test_driver::kEscape);
    }
  }
  if (!responder.MessageTexts().empty()) {
    std::printf("unexpected message: %ls\n", responder.MessageTexts()[0].GetString());
    return 1;
  }
  dlg.DestroyWindow();
  return 0;
}
