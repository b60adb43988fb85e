// Pane_Format.h: the character formats of the dialogs' rich-edit panes.
#ifndef ZELKORA_UI_PANE_FORMAT_H
#define ZELKORA_UI_PANE_FORMAT_H

#include <cwchar>

#include "platform/Platform.h"

// Face names of the panes' formats: 隶书 (clerical script) and 楷书 (regular script).
inline constexpr wchar_t kLiShu[] = L"\u96B6\u4E66";
inline constexpr wchar_t kKaiShu[] = L"\u6977\u4E66";

// A format that sets size, colour and face and switches bold, italic and underline off.
inline void FillFormat(CHARFORMATW& cf, LONG height, COLORREF color, const wchar_t* face) {
  cf = CHARFORMATW();
  cf.cbSize = sizeof(CHARFORMATW);
  cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_SIZE | CFM_COLOR | CFM_FACE;
  cf.dwEffects = 0;
  cf.yHeight = height;
  cf.crTextColor = color;
  std::wcsncpy(cf.szFaceName, face, LF_FACESIZE - 1);
}

#endif
