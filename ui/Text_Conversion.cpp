// Text_Conversion.cpp: byte-for-byte conversion between wide and 8-bit text.
//
// The runtime's own multibyte conversion depends on the locale (in the C locale of this system it
// refuses every byte above 127); the dialogs need the fixed rule "character code up to 255 <->
// byte", so the conversion is written out here. A character above 255 has no byte of its own: it
// becomes kNoByteChar, which no expression may hold, so the engines see the whole text and refuse
// it as they refuse any other character outside the syntax.
#include "ui/Text_Conversion.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

size_t WideSizeOfText(const char* s) { return sizeof(wchar_t) * std::strlen(s); }

char* WideToNarrowText(const wchar_t* s) {
  if (!s) return nullptr;
  const size_t n = std::wcslen(s);
  const size_t size = 2 * n + 4;
  char* out = static_cast<char*>(std::calloc(size, 1));
  if (!out) {
    std::printf("malloc fail");
    return nullptr;
  }
  for (size_t i = 0; i < n; ++i) {
    const unsigned long code = static_cast<unsigned long>(s[i]);
    out[i] = code > 255 ? kNoByteChar : static_cast<char>(static_cast<unsigned char>(code));
  }
  return out;
}

wchar_t* NarrowToWideText(const char* s) {
  if (!s) return nullptr;
  const size_t n = std::strlen(s);
  // Two characters more than the text: its terminating zero and one spare, as the block of
  // WideSizeOf(s) + 4 bytes holds on a platform of 2-byte wide characters.
  wchar_t* out = static_cast<wchar_t*>(std::calloc(n + 2, sizeof(wchar_t)));
  if (!out) {
    std::printf("malloc fail");
    return nullptr;
  }
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<wchar_t>(static_cast<unsigned char>(s[i]));
  return out;
}
