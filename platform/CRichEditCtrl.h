// CRichEditCtrl.h: a text pane whose characters each carry a format (height, colour, face, bold,
// italic, underline, link).
//
// Text model. The pane holds paragraphs. "\r\n", "\n" and a lone "\r" in inserted text each end a
// paragraph and are kept as one paragraph mark, one character position. Lines are paragraphs
// (the pane does not wrap a line into several), counted from 0; a column is the offset from the
// line's first character. GetTextLength counts every character position, paragraph marks
// included, so SetSel(GetTextLength(), GetTextLength()) is the end. GetWindowText gives the marks
// back as "\r\n".
//
// Formats. Every character has a format; SetSelectionCharFormat changes the fields named by the
// record's mask over the selection, or, on an empty selection, the format of the next insertion.
// Inserted text takes that pending format if one was set at the caret, else the format of the
// character before the caret (of the first replaced character when a selection is replaced), else
// the default format; the link effect never spreads to inserted text this way. SetWindowText
// resets all text to the default format.
//
// Cost. The pane keeps its text and formats in its own buffer and draws itself from it: once the
// handler that changed them returns (or when the window is updated, or a modal interaction is
// shown), one pass measures the lines, and painting draws only the visible part. So each operation
// here costs time independent of the text's length, apart from insertions that add or remove
// paragraph marks (linear) and GetSelectionCharFormat over a long selection (linear in the
// selection). The user can select with the mouse and copy (Ctrl+C); a writable pane takes typed
// characters at the selection.
//
// Links. While the event mask holds ENM_LINK, mouse messages over characters with the link effect
// go to the parent dialog as WM_NOTIFY EN_LINK with an ENLINK record: the message
// (WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MOUSEMOVE, WM_LBUTTONDBLCLK) and
// the range of the link.
#ifndef ZELKORA_PLATFORM_CRICHEDITCTRL_H
#define ZELKORA_PLATFORM_CRICHEDITCTRL_H

#include "platform/CWnd.h"

class CRichEditCtrl : public CWnd {
 public:
  // ---- text and addressing ----
  long GetTextLength() const;
  int GetLineCount() const;
  // Character index of the first character of line nLine (-1: the caret's line); -1 past the end.
  int LineIndex(int nLine = -1) const;
  // Length of the line holding character nIndex (-1: the caret's line), paragraph mark excluded.
  int LineLength(int nIndex = -1) const;
  long LineFromChar(long nIndex) const;
  // Copies line nIndex without its paragraph mark, at most nMaxLength characters, and a
  // terminating zero when there is room; returns the number of characters copied.
  int GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const;
  CString GetLine(int nIndex) const;
  // Text of the range [nFirst, nLast).
  CString GetTextRange(long nFirst, long nLast) const;

  // ---- selection and insertion ----
  // -1 as start: the caret goes to the end; -1 as end (start 0): all text. Clamped to the text.
  void SetSel(long nStartChar, long nEndChar);
  void SetSel(CHARRANGE& cr) { SetSel(cr.cpMin, cr.cpMax); }
  void GetSel(long& nStartChar, long& nEndChar) const;
  void GetSel(CHARRANGE& cr) const {
    long s = 0, e = 0;
    GetSel(s, e);
    cr.cpMin = LONG(s);
    cr.cpMax = LONG(e);
  }
  // Replaces the selection; the caret ends after the new text. No undo is kept.
  void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
  BOOL SetReadOnly(BOOL bReadOnly = TRUE);
  DWORD SetEventMask(DWORD dwEventMask);
  DWORD GetEventMask() const;

  // ---- formats ----
  BOOL SetDefaultCharFormat(CHARFORMATW& cf);
  DWORD GetDefaultCharFormat(CHARFORMATW& cf) const;
  BOOL SetSelectionCharFormat(CHARFORMATW& cf);
  // Fills cf with the format of the selection (the insertion format when it is empty); the
  // returned mask lacks the bits of fields that differ across the selection.
  DWORD GetSelectionCharFormat(CHARFORMATW& cf) const;
  // The format of the character at nIndex, every field valid (layer extension for readers).
  CHARFORMAT2W GetCharFormatAt(long nIndex) const;

  // Client coordinates of character nIndex's top-left corner (after pushing pending text).
  POINT PosFromChar(long nIndex) const;
  // Character under a point in client coordinates, or -1.
  long CharFromPos(POINT pt) const;
};

#endif
