// The rich edit: paragraphs as lines, addressing, insertion at the caret, per-character formats
// (kept and shown), and link notifications.
#include <gtest/gtest.h>

#include <cwchar>

#include "tests/platform/Layer_Test_Dialog.h"

namespace {

CHARFORMATW Format(LONG height, COLORREF color, const wchar_t* face) {
  CHARFORMATW cf;
  cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_SIZE | CFM_COLOR | CFM_FACE;
  cf.yHeight = height;
  cf.crTextColor = color;
  std::wcsncpy(cf.szFaceName, face, LF_FACESIZE - 1);
  return cf;
}

class RichEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureLayerTestSetup();
    ASSERT_TRUE(dlg.Create(kTestDialogId));
    dlg.ShowWindow(SW_SHOW);
  }
  void SetFormat(long first, long last, CHARFORMATW cf) {
    dlg.m_rich.SetSel(first, last);
    dlg.m_rich.SetSelectionCharFormat(cf);
  }
  RecordingResponder responder;
  LayerTestDialog dlg;
  CRichEditCtrl& rich = dlg.m_rich;
};

TEST_F(RichEditTest, CrLfAndLfEachEndOneLineAndColumnsCountFromTheLineStart) {
  rich.SetWindowText(L"ab\r\ncde\nf\r\n");
  struct Row {
    int line;
    int index;
    int length;
    const wchar_t* text;
  } const rows[] = {{0, 0, 2, L"ab"}, {1, 3, 3, L"cde"}, {2, 7, 1, L"f"}, {3, 9, 0, L""}};
  EXPECT_EQ(rich.GetLineCount(), 4);
  EXPECT_EQ(rich.GetTextLength(), 9);  // each line end is one position
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    EXPECT_EQ(rich.LineIndex(r.line), r.index);
    EXPECT_EQ(rich.LineLength(r.index), r.length);
    EXPECT_EQ(rich.LineFromChar(r.index), r.line);
    EXPECT_EQ(rich.GetLine(r.line), r.text);
  }
  EXPECT_EQ(rich.LineIndex(4), -1);
  // The bounded copy: no more than asked for, terminated when there is room.
  wchar_t buf[8];
  std::wmemset(buf, L'#', 8);
  EXPECT_EQ(rich.GetLine(1, buf, 2), 2);
  EXPECT_EQ(buf[0], L'c');
  EXPECT_EQ(buf[2], L'#');
  EXPECT_EQ(rich.GetLine(1, buf, 8), 3);
  EXPECT_STREQ(buf, L"cde");
  CString all;
  rich.GetWindowText(all);
  EXPECT_EQ(all, L"ab\r\ncde\r\nf\r\n");
  EXPECT_EQ(test_driver::ShownText(rich), L"ab\ncde\nf\n");
}

TEST_F(RichEditTest, ReplaceSelInsertsAtTheCaretAndLeavesTheCaretAfterTheText) {
  rich.SetWindowText(L"line0\r\n");
  rich.SetSel(-1, -1);
  rich.ReplaceSel(L"line1\r\nWhy?");
  rich.SetSel(rich.GetTextLength(), rich.GetTextLength());
  rich.ReplaceSel(L"\n");
  EXPECT_EQ(rich.GetLineCount(), 4);
  EXPECT_EQ(rich.GetLine(1), L"line1");
  EXPECT_EQ(rich.GetLine(2), L"Why?");
  long s = 0, e = 0;
  rich.GetSel(s, e);
  EXPECT_EQ(s, rich.GetTextLength());
  EXPECT_EQ(e, s);
  // Replacing a selection of one character by one keeps every column in place.
  rich.SetWindowText(L"First{ a } x First{ b }");
  for (long i = 0; i < rich.GetTextLength(); ++i) {
    CString c = rich.GetTextRange(i, i + 1);
    if (c == L"{" || c == L"}") {
      rich.SetSel(i, i + 1);
      rich.ReplaceSel(c == L"{" ? L"(" : L")");
    }
  }
  EXPECT_EQ(rich.GetLine(0), L"First( a ) x First( b )");
}

TEST_F(RichEditTest, FormatsSetOnASelectionAreKeptPerCharacterAndShownByTheWidget) {
  CHARFORMATW kai = Format(324, RGB(0, 0, 0), L"\u6977\u4E66");
  CHARFORMATW li = Format(400, RGB(0, 100, 255), L"\u96B6\u4E66");
  rich.SetDefaultCharFormat(kai);
  rich.SetWindowText(L"x\r\na+a");
  const long line2 = rich.LineIndex(1);
  SetFormat(line2, line2 + 1, li);
  CHARFORMATW purple = Format(400, RGB(200, 0, 255), L"\u96B6\u4E66");
  SetFormat(line2 + 2, line2 + 3, purple);

  struct Row {
    long index;
    LONG height;
    COLORREF color;
    const wchar_t* face;
  } const rows[] = {{line2, 400, RGB(0, 100, 255), L"\u96B6\u4E66"},
                    {line2 + 1, 324, RGB(0, 0, 0), L"\u6977\u4E66"},
                    {line2 + 2, 400, RGB(200, 0, 255), L"\u96B6\u4E66"},
                    {0, 324, RGB(0, 0, 0), L"\u6977\u4E66"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.index);
    CHARFORMAT2W cf = rich.GetCharFormatAt(r.index);
    EXPECT_EQ(cf.yHeight, r.height);
    EXPECT_EQ(cf.crTextColor, r.color);
    EXPECT_STREQ(cf.szFaceName, r.face);
    EXPECT_EQ(cf.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_LINK), 0u);
    // The widget draws the same: size in points, colour, and an installed Kai face for both names.
    test_driver::ShownFormat shown = test_driver::ShownFormatAt(rich, r.index);
    EXPECT_DOUBLE_EQ(shown.points, r.height / 20.0);
    EXPECT_EQ(shown.color, r.color);
    EXPECT_EQ(shown.family, L"AR PL UKai CN");
  }

  // A selection over differing characters reports only the fields they share.
  CHARFORMATW read;
  rich.SetSel(line2, line2 + 3);
  rich.GetSelectionCharFormat(read);
  EXPECT_EQ(read.dwMask & (CFM_SIZE | CFM_COLOR | CFM_FACE), 0u);
  EXPECT_EQ(read.dwMask & CFM_BOLD, DWORD(CFM_BOLD));
  rich.SetSel(line2, line2 + 1);
  rich.GetSelectionCharFormat(read);
  EXPECT_EQ(read.dwMask & (CFM_SIZE | CFM_COLOR | CFM_FACE),
            DWORD(CFM_SIZE | CFM_COLOR | CFM_FACE));
  EXPECT_EQ(read.crTextColor, RGB(0, 100, 255));

  // Setting the text again returns every character to the default format.
  rich.SetWindowText(L"a+a");
  EXPECT_EQ(rich.GetCharFormatAt(0).crTextColor, RGB(0, 0, 0));
  EXPECT_EQ(rich.GetCharFormatAt(0).yHeight, 324);
}

TEST_F(RichEditTest, InsertedTextTakesThePendingOrPreviousFormatButNeverTheLink) {
  CHARFORMATW blue = Format(400, RGB(0, 0, 255), L"Arial");
  rich.SetWindowText(L"ab");
  SetFormat(1, 2, blue);
  rich.SetSel(-1, -1);
  rich.ReplaceSel(L"c");  // follows the blue 'b'
  EXPECT_EQ(rich.GetCharFormatAt(2).crTextColor, RGB(0, 0, 255));

  // A format set at the caret applies to the next insertion there.
  CHARFORMAT2W link;
  link.dwMask = CFM_LINK;
  link.dwEffects = CFE_LINK;
  rich.SetSel(-1, -1);
  ::SendMessageW(rich.GetSafeHwnd(), EM_SETCHARFORMAT, SCF_SELECTION, LPARAM(&link));
  rich.SetSel(-1, -1);
  rich.ReplaceSel(L"Why?");
  for (long i = 3; i < 7; ++i) EXPECT_TRUE(rich.GetCharFormatAt(i).dwEffects & CFE_LINK) << i;
  EXPECT_EQ(rich.GetCharFormatAt(3).crTextColor, RGB(0, 0, 255));  // link added, the rest kept
  rich.ReplaceSel(L"\n");
  EXPECT_FALSE(rich.GetCharFormatAt(7).dwEffects & CFE_LINK);

  // The format captured at the caret and set again stops an earlier colour from spreading.
  CHARFORMATW plain;
  rich.SetWindowText(L"x");
  rich.SetSel(-1, -1);
  rich.GetSelectionCharFormat(plain);
  SetFormat(0, 1, blue);
  rich.SetSel(-1, -1);
  rich.SetSelectionCharFormat(plain);
  rich.ReplaceSel(L"y");
  EXPECT_EQ(rich.GetCharFormatAt(1).crTextColor, RGB(0, 0, 0));
  // Moving the caret forgets a pending format.
  rich.SetSel(-1, -1);
  rich.SetSelectionCharFormat(blue);
  rich.SetSel(0, 0);
  rich.SetSel(-1, -1);
  rich.ReplaceSel(L"z");
  EXPECT_EQ(rich.GetCharFormatAt(2).crTextColor, RGB(0, 0, 0));
}

TEST_F(RichEditTest, LeftButtonOnALinkNotifiesTheDialogWithTheLinksRange) {
  rich.SetWindowText(L"See: ");
  CHARFORMAT2W link;
  link.dwMask = CFM_LINK;
  link.dwEffects = CFE_LINK;
  rich.SetSel(-1, -1);
  rich.SetSelectionCharFormat(link);
  rich.ReplaceSel(L"Why?");
  rich.SetSel(-1, -1);
  rich.ReplaceSel(L" more");

  // Without the event mask nothing is sent.
  test_driver::MouseOnChar(rich, 6, WM_LBUTTONDOWN);
  EXPECT_TRUE(dlg.log.empty());

  rich.SetEventMask(ENM_LINK);
  test_driver::MouseOnChar(rich, 6, WM_LBUTTONDOWN);
  ASSERT_EQ(dlg.log.size(), 1u);
  EXPECT_EQ(dlg.lastLink.msg, UINT(WM_LBUTTONDOWN));
  EXPECT_EQ(dlg.lastLink.chrg.cpMin, 5);
  EXPECT_EQ(dlg.lastLink.chrg.cpMax, 9);
  EXPECT_EQ(dlg.lastLink.nmhdr.idFrom, UINT(kRichId));

  // Other mouse messages over the link arrive with their own message; text beside it sends none.
  dlg.log.clear();
  test_driver::MouseOnChar(rich, 7, WM_RBUTTONDOWN);
  test_driver::MouseOnChar(rich, 7, WM_MOUSEMOVE);
  test_driver::MouseOnChar(rich, 1, WM_LBUTTONDOWN);
  test_driver::MouseOnChar(rich, 10, WM_LBUTTONDOWN);
  EXPECT_EQ(dlg.log, (std::vector<std::string>{"link " + std::to_string(WM_RBUTTONDOWN),
                                               "link " + std::to_string(WM_MOUSEMOVE)}));
  EXPECT_TRUE(test_driver::ShownFormatAt(rich, 6).link);
  EXPECT_FALSE(test_driver::ShownFormatAt(rich, 10).link);
}

TEST_F(RichEditTest, TextOfAnyScriptAndLengthIsKeptWhole) {
  std::wstring long_text(200000, L'a');
  long_text[150000] = L'\x4E2D';
  rich.SetWindowText(long_text.c_str());
  rich.SetSel(-1, -1);
  rich.ReplaceSel(L"\r\n\x1F600\x0627\x05D0");
  EXPECT_EQ(rich.GetLineCount(), 2);
  EXPECT_EQ(rich.LineLength(0), 200000);
  EXPECT_EQ(rich.GetLine(0)[150000], L'\x4E2D');
  EXPECT_EQ(rich.GetLine(1), L"\x1F600\x0627\x05D0");
  EXPECT_EQ(test_driver::ShownText(rich).GetLength(), 200004);
}

}  // namespace
