// Text_Conversion.h: the dialogs' wide text to the engines' 8-bit text and back.
//
// Each character up to 255 becomes the byte of the same value and back; a character above 255
// becomes kNoByteChar, so the engines see a text of the same length that does not parse. Both
// dialog classes offer these as their members WideSizeOf, WideToNarrow and NarrowToWide.
#ifndef ZELKORA_UI_TEXT_CONVERSION_H
#define ZELKORA_UI_TEXT_CONVERSION_H

#include <cstddef>

// The byte that stands for a character above 255: the control character SUB, "substitute", which
// lies outside the expression syntax.
constexpr char kNoByteChar = '\x1A';

// Bytes of the wide characters of a wide copy of s: sizeof(wchar_t) x strlen(s).
size_t WideSizeOfText(const char* s);
// A new 8-bit copy of s in a zero-filled block of 2 x wcslen(s) + 4 bytes; null for a null s or
// when memory runs out ("malloc fail" then goes to standard output). The caller frees it.
char* WideToNarrowText(const wchar_t* s);
// A new wide copy of s in a zero-filled block of strlen(s) + 2 characters; null for a null s or
// when memory runs out ("malloc fail" then goes to standard output). The caller frees it.
wchar_t* NarrowToWideText(const char* s);

#endif
