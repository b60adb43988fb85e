// CString.cpp: the wide string and its formatting with the class library's wide rules.
#include "platform/CString.h"

#include <cwchar>
#include <cwctype>
#include <vector>

#include "platform/Resources.h"

// Widens byte for byte through unsigned char, so byte 0xE9 becomes character 0xE9 and not a
// negative value. A null pointer leaves the string empty.
CString::CString(const char* s) {
  if (!s) return;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p)
    m_str += wchar_t(*p);
}

// Lowers both sides one character at a time. The loop also compares the terminating zeros, so a
// prefix sorts first: "ab" against "abc" meets 0 against 'c' and returns -1. A null o compares as
// the empty text.
int CString::CompareNoCase(const wchar_t* o) const {
  const wchar_t* a = m_str.c_str();
  const wchar_t* b = o ? o : L"";
  for (;; ++a, ++b) {
    wint_t ca = std::towlower(wint_t(*a)), cb = std::towlower(wint_t(*b));
    if (ca != cb) return ca < cb ? -1 : 1;
    if (!*a) return 0;
  }
}

CString CString::Left(int n) const {
  if (n <= 0) return CString();
  return CString(m_str.substr(0, size_t(n)));
}
// A count at or beyond the length returns a copy of the whole text. For "hello".Right(3) the code
// takes substr(2), which is "llo".
CString CString::Right(int n) const {
  if (n <= 0) return CString();
  if (size_t(n) >= m_str.size()) return *this;
  return CString(m_str.substr(m_str.size() - size_t(n)));
}
CString CString::Mid(int first) const {
  if (first < 0) first = 0;
  if (size_t(first) >= m_str.size()) return CString();
  return CString(m_str.substr(size_t(first)));
}
// A negative start counts from 0. substr clamps a count that runs past the end, so "hello".Mid(3,
// 10) gives "lo".
CString CString::Mid(int first, int count) const {
  if (first < 0) first = 0;
  if (count <= 0 || size_t(first) >= m_str.size()) return CString();
  return CString(m_str.substr(size_t(first), size_t(count)));
}
// A start equal to the length is allowed and finds nothing. A negative start, or one beyond the
// length, returns -1 instead of reaching std::wstring with a bad position.
int CString::Find(wchar_t ch, int start) const {
  if (start < 0 || size_t(start) > m_str.size()) return -1;
  size_t p = m_str.find(ch, size_t(start));
  return p == std::wstring::npos ? -1 : int(p);
}
int CString::Find(const wchar_t* sub, int start) const {
  if (!sub || start < 0 || size_t(start) > m_str.size()) return -1;
  size_t p = m_str.find(sub, size_t(start));
  return p == std::wstring::npos ? -1 : int(p);
}
int CString::ReverseFind(wchar_t ch) const {
  size_t p = m_str.rfind(ch);
  return p == std::wstring::npos ? -1 : int(p);
}
int CString::Replace(wchar_t oldCh, wchar_t newCh) {
  int n = 0;
  for (wchar_t& c : m_str)
    if (c == oldCh) {
      c = newCh;
      ++n;
    }
  return n;
}
// Builds the result in a new string and scans left to right for matches that do not overlap: "aaa"
// with "aa" replaced by "b" gives "ba" and returns 1. An empty pattern is refused because it would
// match at every position. A null newText deletes the matches. The text changes only when
// something matched.
int CString::Replace(const wchar_t* oldText, const wchar_t* newText) {
  if (!oldText || !*oldText) return 0;
  std::wstring from(oldText), to(newText ? newText : L"");
  int n = 0;
  std::wstring out;
  size_t pos = 0;
  for (;;) {
    size_t hit = m_str.find(from, pos);
    if (hit == std::wstring::npos) break;
    out.append(m_str, pos, hit - pos);
    out += to;
    pos = hit + from.size();
    ++n;
  }
  if (n) {
    out.append(m_str, pos, std::wstring::npos);
    m_str.swap(out);
  }
  return n;
}
// Clamps the index into [0, length], so out-of-range positions insert at an end. Returns the new
// length.
int CString::Insert(int index, wchar_t ch) {
  if (index < 0) index = 0;
  if (size_t(index) > m_str.size()) index = int(m_str.size());
  m_str.insert(size_t(index), 1, ch);
  return GetLength();
}
int CString::Insert(int index, const wchar_t* s) {
  if (index < 0) index = 0;
  if (size_t(index) > m_str.size()) index = int(m_str.size());
  if (s) m_str.insert(size_t(index), s);
  return GetLength();
}
// erase clamps a count that runs past the end. A bad index or a non-positive count leaves the text
// as it is.
int CString::Delete(int index, int count) {
  if (index >= 0 && count > 0 && size_t(index) < m_str.size())
    m_str.erase(size_t(index), size_t(count));
  return GetLength();
}
CString& CString::TrimLeft() {
  size_t i = 0;
  while (i < m_str.size() && std::iswspace(wint_t(m_str[i]))) ++i;
  m_str.erase(0, i);
  return *this;
}
CString& CString::TrimRight() {
  size_t n = m_str.size();
  while (n > 0 && std::iswspace(wint_t(m_str[n - 1]))) --n;
  m_str.resize(n);
  return *this;
}
CString& CString::Trim() { return TrimRight().TrimLeft(); }
void CString::MakeUpper() {
  for (wchar_t& c : m_str) c = wchar_t(std::towupper(wint_t(c)));
}
void CString::MakeLower() {
  for (wchar_t& c : m_str) c = wchar_t(std::towlower(wint_t(c)));
}

// The C library's wide printf reads "%s" as a narrow text and "%c" as a narrow character; the
// class library reads them as wide. Rewrites a format so that the C library reads it the wide way:
// %s -> %ls, %c -> %lc, %S -> %s, %C -> %c; other conversions pass unchanged.
static std::wstring ToLibraryFormat(const wchar_t* format) {
  std::wstring out;
  for (const wchar_t* p = format; *p; ++p) {
    out += *p;
    if (*p != L'%') continue;
    ++p;
    if (*p == L'%') {
      out += *p;
      continue;
    }
    // flags, width, precision
    while (*p && std::wcschr(L"-+ #0123456789.*", *p)) out += *p++;
    // length modifiers
    bool hasLength = false;
    // When a length modifier is present, the conversion is copied unchanged: "%ls" stays wide and
    // "%hs" stays narrow.
    while (*p && std::wcschr(L"hlLqjzt", *p)) {
      out += *p++;
      hasLength = true;
    }
    // A format that ends inside a conversion keeps the part copied so far.
    if (!*p) break;
    wchar_t conv = *p;
    // For example "%5s" becomes "%5ls" and "%c" becomes "%lc".
    if (!hasLength && (conv == L's' || conv == L'c')) out += L'l';
    // "%S" becomes "%s", which the C library's wide printf reads as a narrow text.
    if (!hasLength && (conv == L'S' || conv == L'C')) conv = wchar_t(conv - L'A' + L'a');
    out += conv;
  }
  return out;
}

void CString::FormatV(const wchar_t* format, va_list args) {
  if (!format) {
    m_str.clear();
    return;
  }
  std::wstring fmt = ToLibraryFormat(format);
  // vswprintf returns a negative value when the output does not fit, without giving the needed
  // size. So the call is retried in buffers of 256, 1024 and so on, four times larger each time,
  // up to 1<<24 characters.
  std::vector<wchar_t> buf(256);
  for (;;) {
    va_list copy;
    // Each attempt reads the arguments, so it works on a fresh copy; args itself is never read
    // directly.
    va_copy(copy, args);
    int n = std::vswprintf(buf.data(), buf.size(), fmt.c_str(), copy);
    va_end(copy);
    if (n >= 0 && size_t(n) < buf.size()) {
      m_str.assign(buf.data(), size_t(n));
      return;
    }
    // vswprintf also fails, whatever the room, on an argument it cannot convert: stop growing
    // well before the buffer takes real memory (no text of this program comes near 16M).
    if (buf.size() >= (size_t(1) << 24)) {
      m_str.clear();
      return;
    }
    buf.resize(buf.size() * 4);
  }
}

void CString::Format(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

// Formats into a temporary and appends only at the end. Arguments that point into this string's
// own text therefore stay valid while formatting, and a failed format adds nothing.
void CString::AppendFormat(const wchar_t* format, ...) {
  CString more;
  va_list args;
  va_start(args, format);
  more.FormatV(format, args);
  va_end(args);
  m_str += more.m_str;
}

BOOL CString::LoadString(UINT nID) {
  const wchar_t* s = AfxFindStringResource(nID);
  if (!s) return FALSE;
  m_str = s;
  return TRUE;
}

// Grows the text with zeros to at least nMinLength characters and never shrinks it. The pointer is
// valid until the text next changes.
wchar_t* CString::GetBuffer(int nMinLength) {
  if (nMinLength > 0 && size_t(nMinLength) > m_str.size()) m_str.resize(size_t(nMinLength), L'\0');
  return &m_str[0];
}

// With -1 the text ends at its first zero: after GetBuffer(10) and writing "abc" with a
// terminating zero, the length becomes 3. A length larger than the buffer leaves the size
// unchanged.
void CString::ReleaseBuffer(int nNewLength) {
  if (nNewLength < 0) nNewLength = int(std::wcslen(m_str.c_str()));
  if (size_t(nNewLength) < m_str.size()) m_str.resize(size_t(nNewLength));
}
