// ui_rich_edit_format: formatting the result pane one character at a time.
//
// A report colours a printed expression character by character: SetSel(i, i + 1) and
// SetSelectionCharFormat for each i. The pane keeps its formats in its own buffer and pushes them
// into the widget once the handler returns, so the cost per call is constant and the whole stays
// linear. This program writes lines of growing length into the main dialog's pane, formats every
// character with one of three formats in turn, then lets the widget show the result, and prints
// the time of each part and the time per character. The longest line is the longest expression
// the checker accepts (149999 characters).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "checker/Deep_Stack.h"
#include "platform/Platform.h"
#include "tests/support/Test_Driver.h"
#include "ui/ZelkoraDlg.h"

namespace {
double Ms(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}
}  // namespace

int main(int argc, char** argv) {
  EnsureDeepStack(argc, argv);
  if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  AfxEnsureWindowSystem(argc, argv);
  RecordingResponder quiet;
  CMyZelkoraDlg dlg;
  if (!dlg.Create(IDD_MYZELKORA_DIALOG)) {
    std::printf("the main dialog could not be created\n");
    return 1;
  }
  CHARFORMATW* formats[] = {&dlg.m_cfColor0, &dlg.m_cfDefault, &dlg.m_cfColor1};
  std::printf("%10s %12s %12s %12s %14s\n", "chars", "format ms", "show ms", "total ms",
              "ns per char");
  std::printf("(format: the handler's calls; show: measuring and painting the pane afterwards)\n");
  const long sizes[] = {1000, 10000, 50000, 100000, 149999};
  for (long n : sizes) {
    std::wstring line(size_t(n), L'a');
    for (long i = 1; i < n; i += 2) line[size_t(i)] = L'*';
    dlg.m_richResult.SetWindowText(
        (L"The regular expression is non-deterministic!\r\n" + line + L"\r\n").c_str());
    test_driver::PumpEvents();

    auto t0 = std::chrono::steady_clock::now();
    const long first = dlg.m_richResult.LineIndex(1);
    const int length = dlg.m_richResult.LineLength(first);
    for (int i = 0; i < length; ++i) {
      dlg.m_richResult.SetSel(first + i, first + i + 1);
      dlg.m_richResult.SetSelectionCharFormat(*formats[i % 3]);
    }
    auto t1 = std::chrono::steady_clock::now();
    dlg.m_richResult.UpdateWindow();  // the widget measures the lines once, then paints
    test_driver::PumpEvents();
    auto t2 = std::chrono::steady_clock::now();

    const double format = Ms(t1 - t0), show = Ms(t2 - t1);
    std::printf("%10ld %12.1f %12.1f %12.1f %14.1f\n", n, format, show, format + show,
                (format + show) * 1e6 / double(n));
  }
  return 0;
}
