// ui_report.cpp: how long "Check Determinism" takes to put its report on the screen for the
// longest expressions the parser accepts (149999 characters), and how that time grows with the
// length.
//
// For each family of non-deterministic expressions the program fills the expression box of a real
// main dialog, presses "Check Determinism" and waits until the pane's widget shows the result;
// it prints the expression's length, the number of pane lines and characters, the time, and the
// ratio to the time at half the length. A ratio near 2 means the report is linear in the length.
//
// Families:
//   union      a+a+...+a                the conflict at the first union; the word automaton holds
//                                       every position
//   indexed    a+aa...a                 every right-hand occurrence numbered: the longest pane
//   tail       bb...b(a+a)              the conflict at the end of a long concatenation
//   counter    bb...b(a+a)[2,3]         with a counter: no counter example
//   stars      (a+a)**...*              the deepest tree; the printed expression is three times
//                                       longer than the text
//   options    (a?...a?aa?...a?)*       the counter example's automaton has 2k^2 transitions for
//                                       k options on each side: past the language tester's budget
//                                       its line says that the search was refused
//
// Runs offscreen unless a display is given (QT_QPA_PLATFORM decides). An argument names one
// family to run alone.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "checker/Deep_Stack.h"
#include "platform/Platform.h"
#include "tests/support/Test_Driver.h"
#include "ui/ZelkoraDlg.h"

namespace {

struct Family {
  const char* name;
  std::function<std::wstring(std::size_t)> make;  // an expression of exactly n characters
};

std::wstring Union(std::size_t n) {  // n odd
  std::wstring s = L"a";
  while (s.size() + 2 <= n) s += L"+a";
  return s;
}
std::wstring Indexed(std::size_t n) { return L"a+" + std::wstring(n - 2, L'a'); }
std::wstring Tail(std::size_t n) { return std::wstring(n - 5, L'b') + L"(a+a)"; }
std::wstring Counter(std::size_t n) { return std::wstring(n - 10, L'b') + L"(a+a)[2,3]"; }
std::wstring Stars(std::size_t n) { return L"(a+a)" + std::wstring(n - 5, L'*'); }
std::wstring Options(std::size_t n) {  // k options on each side, n = 4k + 4 or a little less
  std::wstring side;
  for (std::size_t k = (n - 4) / 4; k > 0; --k) side += L"a?";
  return L"(" + side + L"a" + side + L")*";
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
  EnsureDeepStack(argc, argv);
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  AfxEnsureWindowSystem(argc, argv);
  RecordingResponder responder;
  CMyZelkoraDlg dlg;
  dlg.Create(IDD_MYZELKORA_DIALOG);
  dlg.ShowWindow(SW_SHOW);

  const Family families[] = {
      {"union", Union},     {"indexed", Indexed}, {"tail", Tail},
      {"counter", Counter}, {"stars", Stars},     {"options", Options},
  };
  // From about 1000 alternatives of the union family up to the longest accepted text, doubling.
  const std::size_t sizes[] = {2343, 4687, 9374, 18749, 37499, 74999, 149999};

  std::printf("%-8s %8s %6s %9s %10s %7s\n", "family", "length", "lines", "pane", "seconds",
              "ratio");
  // An optional argument picks one family.
  const char* only = argc > 1 ? argv[1] : nullptr;
  for (const Family& family : families) {
    if (only != nullptr && std::string(only) != family.name) continue;
    double previous = 0;
    for (std::size_t n : sizes) {
      std::wstring expr = family.make(n);
      dlg.m_editExpr.SetWindowText(expr.c_str());
      test_driver::PumpEvents();
      auto start = std::chrono::steady_clock::now();
      test_driver::PressButton(dlg, IDOK);
      test_driver::PumpEvents();  // the pane's widget now shows the report
      double seconds = Seconds(std::chrono::steady_clock::now() - start);
      std::printf("%-8s %8zu %6d %9ld %10.3f", family.name, expr.size(),
                  dlg.m_richResult.GetLineCount(), dlg.m_richResult.GetTextLength(), seconds);
      if (previous > 0)
        std::printf(" %7.2f\n", seconds / previous);
      else
        std::printf(" %7s\n", "-");
      previous = seconds;
    }
  }
  if (!responder.MessageTexts().empty()) {
    std::printf("unexpected message: %ls\n", responder.MessageTexts()[0].GetString());
    return 1;
  }
  dlg.DestroyWindow();
  return 0;
}
