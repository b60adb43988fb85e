// CRichEditCtrl.cpp: addressing, selection, insertion and formats of the rich edit's buffer.
#include "platform/CRichEditCtrl.h"

#include <algorithm>
#include <unordered_map>

#include "platform/Qt_Widgets.h"

namespace {
// Null when the handle is not a rich edit; each method then returns a neutral value.
RichEditWidget* Pane(HWND h) { return dynamic_cast<RichEditWidget*>(h); }

void FillRecord(const RichFormat& f, CHARFORMATW& cf) {
  cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_LINK;
  cf.dwEffects = (f.bold ? DWORD(CFE_BOLD) : 0u) | (f.italic ? DWORD(CFE_ITALIC) : 0u) |
                 (f.underline ? DWORD(CFE_UNDERLINE) : 0u) | (f.link ? DWORD(CFE_LINK) : 0u);
  cf.yHeight = f.height;
  cf.yOffset = 0;
  cf.crTextColor = f.color;
  // The face name is cut to LF_FACESIZE-1 characters so that the terminator always fits.
  size_t n = std::min<size_t>(f.face.size(), LF_FACESIZE - 1);
  std::copy(f.face.begin(), f.face.begin() + long(n), cf.szFaceName);
  cf.szFaceName[n] = L'\0';
}
}  // namespace

long CRichEditCtrl::GetTextLength() const {
  RichEditWidget* p = Pane(m_hWnd);
  return p ? long(p->m_model.text.size()) : 0;
}

int CRichEditCtrl::GetLineCount() const {
  RichEditWidget* p = Pane(m_hWnd);
  return p ? int(p->m_model.LineStarts().size()) : 0;
}

int CRichEditCtrl::LineIndex(int nLine) const {
  RichEditWidget* p = Pane(m_hWnd);
  if (!p) return -1;
  // A negative line means the line holding the selection start; a line past the end gives -1.
  if (nLine < 0) nLine = p->m_model.LineOf(p->m_model.selStart);
  const std::vector<long>& starts = p->m_model.LineStarts();
  return size_t(nLine) < starts.size() ? int(starts[size_t(nLine)]) : -1;
}

int CRichEditCtrl::LineLength(int nIndex) const {
  RichEditWidget* p = Pane(m_hWnd);
  if (!p) return 0;
  const RichTextModel& m = p->m_model;
  long at = nIndex < 0 ? m.selStart : std::min<long>(nIndex, long(m.text.size()));
  int line = m.LineOf(at);
  const std::vector<long>& starts = m.LineStarts();
  long start = starts[size_t(line)];
  long end = size_t(line) + 1 < starts.size() ? starts[size_t(line) + 1] - 1 : long(m.text.size());
  return int(end - start);
}

long CRichEditCtrl::LineFromChar(long nIndex) const {
  RichEditWidget* p = Pane(m_hWnd);
  if (!p) return 0;
  // A negative index means the selection start; a larger index is clamped to the text length.
  return p->m_model.LineOf(nIndex < 0 ? p->m_model.selStart
                                      : std::min<long>(nIndex, long(p->m_model.text.size())));
}

CString CRichEditCtrl::GetLine(int nIndex) const {
  RichEditWidget* p = Pane(m_hWnd);
  if (!p) return CString();
  const RichTextModel& m = p->m_model;
  const std::vector<long>& starts = m.LineStarts();
  if (nIndex < 0 || size_t(nIndex) >= starts.size()) return CString();
  long start = starts[size_t(nIndex)];
  long end =
      size_t(nIndex) + 1 < starts.size() ? starts[size_t(nIndex) + 1] - 1 : long(m.text.size());
  return CString(m.text.data() + start, int(end - start));
}

int CRichEditCtrl::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const {
  if (!lpszBuffer || nMaxLength <= 0) return 0;
  CString s = GetLine(nIndex);
  int n = std::min(s.GetLength(), nMaxLength);
  std::copy(s.GetString(), s.GetString() + n, lpszBuffer);
  // At most nMaxLength characters are copied, and the terminator is written only when there is
  // room for it.
  if (n < nMaxLength) lpszBuffer[n] = L'\0';
  return n;
}

CString CRichEditCtrl::GetTextRange(long nFirst, long nLast) const {
  RichEditWidget* p = Pane(m_hWnd);
  if (!p) return CString();
  long n = long(p->m_model.text.size());
  // Both ends are clamped, and nLast is never below nFirst.
  nFirst = std::clamp(nFirst, 0L, n);
  nLast = std::clamp(nLast, nFirst, n);
  std::wstring s;
  for (long i = nFirst; i < nLast; ++i) {
    wchar_t c = p->m_model.text[size_t(i)];
    // Each stored '\r' comes out as "\r\n", so the result can be longer than the range: "a\rb"
    // gives four characters.
    if (c == L'\r')
      s += L"\r\n";
    else
      s += c;
  }
  return CString(s);
}

void CRichEditCtrl::SetSel(long nStartChar, long nEndChar) {
  RichEditWidget* p = Pane(m_hWnd);
  if (!p) return;
  RichTextModel& m = p->m_model;
  const long n = long(m.text.size());
  long s, e;
  // A negative start puts the caret at the end and a negative end selects to the end; a reversed
  // range is swapped, so SetSel(5, 2) selects 2 to 5.
  if (nStartChar < 0) {
    s = e = n;
  } else {
    s = std::min(nStartChar, n);
    e = nEndChar < 0 ? n : std::min(nEndChar, n);
    if (e < s) std::swap(s, e);
  }
  if (s != m.selStart || e != m.selEnd)
    m.hasPending = false;  // a moved caret forgets its pending format
  m.selStart = s;
  m.selEnd = e;
}

void CRichEditCtrl::GetSel(long& nStartChar, long& nEndChar) const {
  RichEditWidget* p = Pane(m_hWnd);
  nStartChar = p ? p->m_model.selStart : 0;
  nEndChar = p ? p->m_model.selEnd : 0;
}

void CRichEditCtrl::ReplaceSel(LPCTSTR lpszNewText, BOOL) {
  RichEditWidget* p = Pane(m_hWnd);
  if (!p) return;
  RichTextModel& m = p->m_model;
  uint32_t f = m.InsertionFormat();
  // The inserted text has its paragraph breaks normalised and takes the insertion format.
  m.Replace(m.selStart, m.selEnd, NormaliseParagraphs(lpszNewText), f);
  p->Changed();
}

BOOL CRichEditCtrl::SetReadOnly(BOOL bReadOnly) {
  RichEditWidget* p = Pane(m_hWnd);
  if (!p) return FALSE;
  p->setReadOnly(bReadOnly != 0);
  return TRUE;
}

DWORD CRichEditCtrl::SetEventMask(DWORD dwEventMask) {
  RichEditWidget* p = Pane(m_hWnd);
  if (!p) return 0;
  DWORD previous = p->m_eventMask;
  p->m_eventMask = dwEventMask;
  return previous;
}

DWORD CRichEditCtrl::GetEventMask() const {
  RichEditWidget* p = Pane(m_hWnd);
  return p ? p->m_eventMask : 0;
}

BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMATW& cf) {
  RichEditWidget* p = Pane(m_hWnd);
  if (!p) return FALSE;
  RichTextModel& m = p->m_model;
  const uint32_t old = m.defaultFmt;
  m.defaultFmt = m.Merge(old, cf);
  // Text in the old default format takes the new one.
  for (uint32_t& f : m.fmt)
    if (f == old) f = m.defaultFmt;
  p->Changed();
  return TRUE;
}

DWORD CRichEditCtrl::GetDefaultCharFormat(CHARFORMATW& cf) const {
  RichEditWidget* p = Pane(m_hWnd);
  if (!p) return 0;
  FillRecord(p->m_model.Format(p->m_model.defaultFmt), cf);
  return cf.dwMask;
}

BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMATW& cf) {
  RichEditWidget* p = Pane(m_hWnd);
  if (!p) return FALSE;
  RichTextModel& m = p->m_model;
  // With an empty selection the merged format is kept as pending, for the next insertion at the
  // caret.
  if (m.selStart == m.selEnd) {
    m.pendingFmt = m.Merge(m.InsertionFormat(), cf);
    m.hasPending = true;
    return TRUE;
  }
  if (m.selEnd - m.selStart == 1) {
    uint32_t& f = m.fmt[size_t(m.selStart)];
    f = m.Merge(f, cf);
  } else {
    // Each distinct format in the selection is merged once, and later characters with the same
    // format reuse that result.
    std::unordered_map<uint32_t, uint32_t> merged;
    for (long i = m.selStart; i < m.selEnd; ++i) {
      uint32_t& f = m.fmt[size_t(i)];
      auto it = merged.find(f);
      if (it == merged.end()) it = merged.emplace(f, m.Merge(f, cf)).first;
      f = it->second;
    }
  }
  p->Changed();
  return TRUE;
}

DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMATW& cf) const {
  RichEditWidget* p = Pane(m_hWnd);
  if (!p) return 0;
  const RichTextModel& m = p->m_model;
  if (m.selStart == m.selEnd) {
    FillRecord(m.Format(m.InsertionFormat()), cf);
    return cf.dwMask;
  }
  const RichFormat& first = m.Format(m.fmt[size_t(m.selStart)]);
  FillRecord(first, cf);
  DWORD mask = cf.dwMask;
  // A mask bit is cleared for each attribute that differs anywhere from the first character; the
  // values filled in are those of the first character.
  for (long i = m.selStart + 1; i < m.selEnd; ++i) {
    const RichFormat& f = m.Format(m.fmt[size_t(i)]);
    if (f.height != first.height) mask &= ~CFM_SIZE;
    if (f.color != first.color) mask &= ~CFM_COLOR;
    if (f.face != first.face) mask &= ~CFM_FACE;
    if (f.bold != first.bold) mask &= ~CFM_BOLD;
    if (f.italic != first.italic) mask &= ~CFM_ITALIC;
    if (f.underline != first.underline) mask &= ~CFM_UNDERLINE;
    if (f.link != first.link) mask &= ~CFM_LINK;
  }
  cf.dwMask = mask;
  return mask;
}

CHARFORMAT2W CRichEditCtrl::GetCharFormatAt(long nIndex) const {
  CHARFORMAT2W cf;
  RichEditWidget* p = Pane(m_hWnd);
  // An index outside the text gives a default-constructed record.
  if (!p || nIndex < 0 || size_t(nIndex) >= p->m_model.fmt.size()) return cf;
  FillRecord(p->m_model.Format(p->m_model.fmt[size_t(nIndex)]), cf);
  return cf;
}

POINT CRichEditCtrl::PosFromChar(long nIndex) const {
  POINT pt;
  RichEditWidget* p = Pane(m_hWnd);
  if (!p) return pt;
  // The point is the top-left corner of the character's rectangle.
  QRect r = p->CharRect(nIndex);
  pt.x = r.left();
  pt.y = r.top();
  return pt;
}

long CRichEditCtrl::CharFromPos(POINT pt) const {
  RichEditWidget* p = Pane(m_hWnd);
  return p ? p->CharAt(QPoint(pt.x, pt.y)) : -1;
}
