// The batch page driven through the real dialog, offscreen: the file is chosen through the file
// dialog ("..."), "Test Batch Expressions" is pressed, and the count label, the result edit and the
// message boxes shown (in order) are read back. Each test writes its own small batch file.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "checker/Deep_Stack.h"
#include "checker/RegExp_Checker.h"
#include "platform/Platform.h"
#include "tests/support/Low_Stack_Run.h"
#include "tests/support/Test_Driver.h"
#include "tests/ui/Ui_Test_Util.h"
#include "ui/ZelkoraDlg.h"

namespace {

// The text with every character outside printable ASCII written as \xNN.
std::string Printable(const CString& s) {
  std::string out;
  for (int i = 0; i < s.GetLength(); ++i) {
    if (s[i] >= 32 && s[i] < 127)
      out += char(s[i]);
    else {
      char buf[16];
      std::snprintf(buf, sizeof buf, "\\x%02x", unsigned(s[i]));
      out += buf;
    }
  }
  return out;
}

const wchar_t kInitialTotal[] = L"Number of Total Expressions: 0";

class BatchTest : public Main_Dialog_Test<RecordingResponder> {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zelkora-batch-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    m_dir = tmpl;
    ASSERT_NO_FATAL_FAILURE(Main_Dialog_Test::SetUp());
    test_driver::ClickTab(*m_dlg, IDC_TAB, 1);
  }
  void TearDown() override {
    Main_Dialog_Test::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
  }

  // Writes the bytes into a new file of the test's directory; returns its path.
  std::string WriteFile(const std::string& name, const std::string& bytes) {
    std::string path = (m_dir / name).string();
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return path;
  }
  // Chooses the file through "..." and the file dialog.
  void Choose(const std::string& path) {
    m_responder->AnswerFileDialog(CString(path.c_str()));
    test_driver::PressButton(*m_dlg, IDC_BROWSE);
  }
  void RunBatch() {
    m_responder->Clear();
    test_driver::PressButton(*m_dlg, IDC_TEST_BATCH);
  }
  CString Text(int id) {
    CString s;
    m_dlg->GetDlgItemText(id, s);
    return s;
  }
  std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const CString& s : m_responder->MessageTexts()) out.push_back(Printable(s));
    return out;
  }
  // The counts of the result edit: the lines that do not parse, then those not tested as too
  // long (0 when the result has no such line); {-1, -1} when the edit does not hold the result
  // text, or holds a line on lines too deep for the stack.
  std::pair<int, int> ResultCounts() {
    static const std::regex kResult(
        "^ Get non-deterministic regular expression:(\\d+) \r\n span time:\\d+ "
        "(\r\n not tested, longer than 149999 characters:([1-9]\\d*) )?$");
    const CString text = Text(IDC_RESULT_DETERM_PL);
    std::string narrow;
    for (int i = 0; i < text.GetLength(); ++i) narrow += text[i] < 128 ? char(text[i]) : '?';
    std::smatch m;
    if (!std::regex_match(narrow, m, kResult)) return {-1, -1};
    return {std::stoi(m[1]), m[3].matched ? std::stoi(m[3]) : 0};
  }
  // The parse-failure count of the result edit, -1 when the edit does not hold the result text.
  int FailureCount() { return ResultCounts().first; }
  CString Total(int n) {
    CString s;
    s.Format(L"Number of Total Expressions: %d ", n);
    return s;
  }

  std::filesystem::path m_dir;
};

TEST_F(BatchTest, ChoosingAFileShowsItsPathAndCancellingKeepsIt) {
  std::string path = WriteFile("exprs.txt", "ab\n");
  Choose(path);
  ASSERT_EQ(m_responder->History().size(), 1u);
  const RecordingResponder::Shown& shown = m_responder->History()[0];
  EXPECT_EQ(shown.kind, RecordingResponder::kFileDialog);
  EXPECT_EQ(shown.text, L"Txt file(*.txt)|*.txt|all file(*.*)|*.*||");
  EXPECT_EQ(shown.caption, L".txt");
  EXPECT_EQ(Text(IDC_FILE_PATH), CString(path.c_str()));
  EXPECT_EQ(m_dlg->m_strFile, CString(path.c_str()));

  m_responder->CancelFileDialog();
  test_driver::PressButton(*m_dlg, IDC_BROWSE);
  EXPECT_EQ(Text(IDC_FILE_PATH), CString(path.c_str()));
  EXPECT_EQ(m_dlg->m_strFile, CString(path.c_str()));
}

TEST_F(BatchTest, WithoutAFileOnlyAsksForOne) {
  RunBatch();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Please select file!"});
  EXPECT_EQ(Text(IDC_STATIC_TOTAL), kInitialTotal);
  EXPECT_EQ(Text(IDC_RESULT_DETERM_PL), L"");
}

TEST_F(BatchTest, AFileThatCannotBeOpenedIsReportedAndNothingElseHappens) {
  std::string path = (m_dir / "missing.txt").string();
  Choose(path);
  RunBatch();
  std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find(path), std::string::npos) << boxes[0];
  EXPECT_EQ(Text(IDC_STATIC_TOTAL), kInitialTotal);
  EXPECT_EQ(Text(IDC_RESULT_DETERM_PL), L"");

  // A directory is no batch file either.
  Choose(m_dir.string());
  RunBatch();
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Text(IDC_STATIC_TOTAL), kInitialTotal);
  EXPECT_EQ(Text(IDC_RESULT_DETERM_PL), L"");
}

// One file per row: the count shown, the lines that fail to parse in the counting pass, and the
// lines shown because the two tests disagree, in order.
struct Batch_Case {
  const char* name;
  std::string bytes;
  int total;
  int failed;
  std::vector<std::string> boxes;
  int tooLong = 0;  // lines longer than the parser takes: not tested, and counted apart
};

void PrintTo(const Batch_Case& c, std::ostream* os) { *os << c.name; }

const std::string kLine299999(299999, 'a');
const std::string kLine300000(300000, 'a');
const std::string kDeepStars = "a" + std::string(149998, '*');
const std::string kDeepSymbols(149999, 'a');

const Batch_Case kCases[] = {
    {"first line empty", "\na+a\nab\n", 0, 0, {}},
    {"stops at the first empty line", "a+b\na*a\n\na+a\nx y\n", 2, 0, {}},
    {"a line without end at the end of the file", "ab\na+a", 2, 0, {}},
    // A line that does not parse has the single-pass verdict 0 and no message; the lines after
    // it are compared with their own verdicts.
    {"lines that do not parse", "a b\nab\na-b\na+a\nab\n", 5, 2, {}},
    {"windows line ends", "a+b\r\na b\r\nab*\r\na[2,3]a\r\n\r\nx y\r\n", 4, 1, {}},
    {"a lone carriage return at the end of the file", "ab\n\r", 2, 1, {}},
    // A NUL byte is one of them: "a", NUL, "b" is not taken for "a".
    {"bytes outside the syntax",
     std::string("\x01\x02\n\xff\xfe\n\x80"
                 "a\n") +
         '\0' + "\na" + '\0' + "b\nab\n",
     6,
     5,
     {}},
    // 300000 characters: counted, tested by neither pass; 299999: refused by the parser. All
    // three are too long, which is no syntax error.
    {"lines too long to test",
     kLine300000 + "\n" + kLine299999 + "\na+a\nab\n" + kLine300000 + "\nab\n",
     6,
     0,
     {},
     3},
    {"one character more than the parser takes",
     std::string(kMaxExpressionLength + 1, 'a') + "\n" + std::string(kMaxExpressionLength, 'a') +
         "\n",
     2,
     0,
     {},
     1},
    {"the deepest accepted lines", kDeepStars + "\n" + kDeepSymbols + "\n", 2, 0, {}},
    // A body that cannot be empty but ends in an iteration ('!', [2,]), repeated a fixed number
    // of times: aa is one copy or two, so the final b clashes with the body's b. Both tests
    // refuse these lines and share the rule that decides it, so no line is shown.
    {"no disagreements", "a+a\n(b?a!)[2,2]b\nab\n(b?a[2,])[2,2]b\r\n", 4, 0, {}},
};

class BatchFileTest : public BatchTest, public ::testing::WithParamInterface<Batch_Case> {};

TEST_P(BatchFileTest, CountsFailuresAndDisagreements) {
  const Batch_Case& c = GetParam();
  Choose(WriteFile("batch.txt", c.bytes));
  RunBatch();
  EXPECT_EQ(Boxes(), c.boxes);
  EXPECT_EQ(Text(IDC_STATIC_TOTAL), Total(c.total));
  EXPECT_EQ(ResultCounts(), std::make_pair(c.failed, c.tooLong))
      << Printable(Text(IDC_RESULT_DETERM_PL));
  // The other result edits stay empty.
  EXPECT_EQ(Text(IDC_RESULT_DETERM), L"");
  EXPECT_EQ(Text(IDC_RESULT_DETERM_C), L"");
  EXPECT_EQ(Text(IDC_RESULT_SEMANTIC), L"");
}

INSTANTIATE_TEST_SUITE_P(Files, BatchFileTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Batch_Case>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

// A line refused as nested deeper than the stack allows is no syntax error: it is counted apart
// and named in the result, not added to the lines that do not parse. The refusal needs a program
// started under a low stack limit: the test below runs in such a child.
TEST(BatchUnderLowStack, LinesTooDeepForTheStackAreCountedApart) {
  int nExit = -1;
  const std::string out = test_support::RunUnderLowStack("BatchUnderLowLimit.*", &nExit);
  EXPECT_EQ(nExit, 0) << out;
  EXPECT_NE(out.find("[  PASSED  ] 1 test."), std::string::npos) << out;
  EXPECT_EQ(out.find("SKIPPED"), std::string::npos) << out;
}

const std::string kDeepLinesFile =
    "ab\na" + std::string(5000, '*') + "\na b\n" + std::string(5000, 'a') + "\na+a\n";

class BatchUnderLowLimit : public BatchTest {};

// Run by the test above in a process with a low stack; skipped in a normal run.
TEST_F(BatchUnderLowLimit, TooDeepLinesAreCountedApart) {
  if (DeepestWalkLevels() >= 5000) GTEST_SKIP() << "runs under a low stack limit only";
  Choose(WriteFile("batch.txt", kDeepLinesFile));
  testing::internal::CaptureStdout();  // the parser's failure lines
  RunBatch();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  EXPECT_EQ(Text(IDC_STATIC_TOTAL), Total(5));
  const std::string result = Printable(Text(IDC_RESULT_DETERM_PL));
  EXPECT_TRUE(std::regex_match(
      result,
      std::regex("^ Get non-deterministic regular expression:1 \\\\x0d\\\\x0a span time:\\d+ "
                 "\\\\x0d\\\\x0a not tested, nested deeper than the stack of this process "
                 "allows:2 $")))
      << result;
}

// Under the stack the program starts with, the same lines are tested, and the result has no
// third line.
TEST_F(BatchTest, DeepLinesAreTestedUnderTheProgramsStack) {
  Choose(WriteFile("batch.txt", kDeepLinesFile));
  RunBatch();
  EXPECT_EQ(FailureCount(), 1) << Printable(Text(IDC_RESULT_DETERM_PL));
}

TEST_F(BatchTest, ASecondRunOnThePageStartsAfresh) {
  Choose(WriteFile("batch.txt", "ab\n(b?a!)[2,2]b\na b\n(b?a[2,])[2,2]b\n"));
  RunBatch();
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  EXPECT_EQ(Text(IDC_STATIC_TOTAL), Total(4));
  EXPECT_EQ(FailureCount(), 1);

  RunBatch();
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  EXPECT_EQ(Text(IDC_STATIC_TOTAL), Total(4));
  EXPECT_EQ(FailureCount(), 1);
}

}  // namespace
