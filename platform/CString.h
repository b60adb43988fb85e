// CString.h: the dialogs' text type, a wide string with the operations the front end uses.
//
// Format follows the class library's wide rules, not the C library's: in a wide format "%s" takes
// a wide text, "%c" a wide character, and "%S" a narrow text. A narrow text given to a constructor
// or to operator= is widened byte for byte (each byte the character of the same value).
#ifndef ZELKORA_PLATFORM_CSTRING_H
#define ZELKORA_PLATFORM_CSTRING_H

#include <cstdarg>
#include <string>

#include "platform/Win_Types.h"

class CString {
 public:
  CString() = default;
  CString(const wchar_t* s) : m_str(s ? s : L"") {}
  CString(const wchar_t* s, int nLength)
      : m_str(s ? std::wstring(s, size_t(nLength)) : std::wstring()) {}
  CString(const char* s);
  CString(wchar_t ch, int nRepeat = 1) : m_str(size_t(nRepeat > 0 ? nRepeat : 0), ch) {}
  CString(const std::wstring& s) : m_str(s) {}

  CString& operator=(const wchar_t* s) {
    m_str = s ? s : L"";
    return *this;
  }
  CString& operator=(const char* s) {
    *this = CString(s);
    return *this;
  }
  CString& operator=(wchar_t ch) {
    m_str.assign(1, ch);
    return *this;
  }

  int GetLength() const { return int(m_str.size()); }
  bool IsEmpty() const { return m_str.empty(); }
  void Empty() { m_str.clear(); }
  const wchar_t* GetString() const { return m_str.c_str(); }
  operator const wchar_t*() const { return m_str.c_str(); }
  wchar_t GetAt(int i) const { return m_str[size_t(i)]; }
  void SetAt(int i, wchar_t ch) { m_str[size_t(i)] = ch; }
  wchar_t operator[](int i) const { return m_str[size_t(i)]; }

  CString& operator+=(const CString& s) {
    m_str += s.m_str;
    return *this;
  }
  CString& operator+=(const wchar_t* s) {
    if (s) m_str += s;
    return *this;
  }
  CString& operator+=(wchar_t ch) {
    m_str += ch;
    return *this;
  }
  friend CString operator+(const CString& a, const CString& b) {
    return CString(a.m_str + b.m_str);
  }
  friend CString operator+(const CString& a, const wchar_t* b) {
    CString r(a);
    r += b;
    return r;
  }
  friend CString operator+(const wchar_t* a, const CString& b) {
    CString r(a);
    r += b;
    return r;
  }
  friend CString operator+(const CString& a, wchar_t b) {
    CString r(a);
    r += b;
    return r;
  }
  bool operator==(const CString& o) const { return m_str == o.m_str; }
  bool operator!=(const CString& o) const { return m_str != o.m_str; }
  bool operator==(const wchar_t* o) const { return m_str == (o ? o : L""); }
  bool operator!=(const wchar_t* o) const { return !(*this == o); }
  bool operator<(const CString& o) const { return m_str < o.m_str; }
  int Compare(const wchar_t* o) const { return m_str.compare(o ? o : L""); }
  int CompareNoCase(const wchar_t* o) const;

  CString Left(int n) const;
  CString Right(int n) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  int Find(wchar_t ch, int start = 0) const;
  int Find(const wchar_t* sub, int start = 0) const;
  int ReverseFind(wchar_t ch) const;
  int Replace(wchar_t oldCh, wchar_t newCh);
  int Replace(const wchar_t* oldText, const wchar_t* newText);
  int Insert(int index, wchar_t ch);
  int Insert(int index, const wchar_t* s);
  int Delete(int index, int count = 1);
  CString& Trim();
  CString& TrimLeft();
  CString& TrimRight();
  void MakeUpper();
  void MakeLower();

  // Formats into this string with the wide rules described at the top.
  void Format(const wchar_t* format, ...);
  void FormatV(const wchar_t* format, va_list args);
  void AppendFormat(const wchar_t* format, ...);
  // Replaces the text with string resource nID; false (text unchanged) when there is none.
  BOOL LoadString(UINT nID);

  // A writable buffer of at least nMinLength characters; ReleaseBuffer takes the text up to its
  // first zero (or nNewLength characters).
  wchar_t* GetBuffer(int nMinLength = 0);
  void ReleaseBuffer(int nNewLength = -1);

  const std::wstring& Std() const { return m_str; }

 private:
  std::wstring m_str;
};

#endif
