// Text formatting with the class library's wide rules, and reading text files line by line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "tests/platform/Layer_Test_Dialog.h"

namespace {

TEST(CStringFormat, WideRulesForTextAndCharacterConversions) {
  struct Row {
    CString got;
    const wchar_t* want;
  };
  CString a, b, c, d;
  a.Format(L"%s%s\n                 ( x )", L"SyntaxTree of:", L"a+a");
  b.Format(L"This causes the occurrences %c%d and %c can match", L'a', 0, L'a');
  c.Format(L"Number of Total Expressions: %d ", 149999);
  d.Format(L"%S|%C|%%|%ls", "narrow", 'n', L"wide");
  const Row rows[] = {
      {a, L"SyntaxTree of:a+a\n                 ( x )"},
      {b, L"This causes the occurrences a0 and a can match"},
      {c, L"Number of Total Expressions: 149999 "},
      {d, L"narrow|n|%|wide"},
      {CString("\xE9\xFF"), L"\xE9\xFF"},  // narrow text widens byte for byte
  };
  for (const Row& r : rows) EXPECT_EQ(r.got, r.want);
  CString big;
  big.Format(L"%s", std::wstring(100000, L'x').c_str());  // longer than any first buffer
  EXPECT_EQ(big.GetLength(), 100000);
  CString sym(L"First{ a } $ First{ b }^&");
  sym.Replace(L'$', L'\x22C2');
  EXPECT_EQ(sym, L"First{ a } \x22C2 First{ b }^&");
}

class StdioFileTest : public ::testing::Test {
 protected:
  void Write(const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  void TearDown() override { std::remove(path.c_str()); }
  std::vector<CString> ReadAll() {
    CStdioFile file(CString(path.c_str()), CFile::modeRead | CFile::typeText);
    std::vector<CString> lines;
    CString line;
    while (file.ReadString(line)) lines.push_back(line);
    EXPECT_TRUE(line.IsEmpty());
    return lines;
  }
  std::string path = "/tmp/zelkora_stdio_" + std::to_string(getpid()) + ".txt";
};

TEST_F(StdioFileTest, LinesEndAtNewlineWithACarriageReturnBeforeItDropped) {
  std::string longLine(300000, 'a');
  Write("a+b\r\na*a\n\nlast\xE9\r\n" + longLine + "\nno end\r");
  std::vector<CString> lines = ReadAll();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], L"a+b");
  EXPECT_EQ(lines[1], L"a*a");
  EXPECT_EQ(lines[2], L"");          // an empty line reads as empty text, the reader goes on
  EXPECT_EQ(lines[3], L"last\xE9");  // each byte is the character of the same value
  EXPECT_EQ(lines[4].GetLength(), 300000);
  EXPECT_EQ(lines[5], L"no end\r");  // a carriage return not followed by a newline stays
}

TEST_F(StdioFileTest, AFileThatCannotBeOpenedThrowsAFileException) {
  EnsureLayerTestSetup();
  try {
    CStdioFile file(L"/nonexistent/dir/file.txt", CFile::modeRead | CFile::typeText);
    FAIL() << "no exception";
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
    CString message;
    e->GetErrorMessage(message);
    EXPECT_NE(message.Find(L"/nonexistent/dir/file.txt"), -1);
    e->Delete();
  }
  CStdioFile quiet;
  CFileException error(CFileException::none, 0, L"");
  EXPECT_FALSE(quiet.Open(L"/nonexistent/dir/file.txt", CFile::modeRead, &error));
  EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
}

TEST_F(StdioFileTest, AFolderIsRefusedLikeAFileThatCannotBeOpened) {
  CStdioFile file;
  CFileException error(CFileException::none, 0, L"");
  EXPECT_FALSE(file.Open(L"/tmp", CFile::modeRead | CFile::typeText, &error));
  EXPECT_EQ(error.m_cause, CFileException::accessDenied);
  EXPECT_EQ(error.m_lOsError, EISDIR);
}

// A narrow argument the C library cannot convert makes every formatting attempt fail, whatever
// the room: the text comes back empty, without growing the buffer to gigabytes first.
TEST(CStringFormat, AnArgumentThatCannotBeConvertedGivesEmptyText) {
  CString s;
  s.Format(L"%S", "caf\xE9");
  EXPECT_TRUE(s.IsEmpty());
}

TEST(TickCount, AdvancesInMilliseconds) {
  DWORD a = GetTickCount();
  usleep(20000);
  DWORD b = GetTickCount();
  EXPECT_GE(DWORD(b - a), 15u);
  EXPECT_LT(DWORD(b - a), 5000u);
}

}  // namespace
