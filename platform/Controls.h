// Controls.h: the standard controls: static, button, edit, combo box, tab control.
//
// Each class is a CWnd handle with the operations of its kind. Indexes of an edit count "\r\n" as
// two characters, as the edit control does.
#ifndef ZELKORA_PLATFORM_CONTROLS_H
#define ZELKORA_PLATFORM_CONTROLS_H

#include "platform/CWnd.h"

class CStatic : public CWnd {
 public:
  HICON SetIcon(HICON hIcon);
};

class CButton : public CWnd {};

class CEdit : public CWnd {
 public:
  // Number of lines (at least 1).
  int GetLineCount() const;
  // Index of the first character of line nLine (-1: the caret's line); -1 past the last line.
  int LineIndex(int nLine = -1) const;
  // Length of the line that holds character nIndex (-1: the caret's line), without its line end.
  int LineLength(int nIndex = -1) const;
  int LineFromChar(int nIndex = -1) const;
  // Copies line nIndex into the buffer, at most nMaxLength characters; adds a terminating zero when
  // there is room. Returns the number of characters copied.
  int GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const;
  CString GetLine(int nIndex) const;
  void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
  void GetSel(int& nStartChar, int& nEndChar) const;
  void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
  BOOL SetReadOnly(BOOL bReadOnly = TRUE);
  // Most characters a one-line edit takes; 0 lifts the limit (an edit has none until set).
  void LimitText(int nChars = 0);
};

class CComboBox : public CWnd {
 public:
  // Adds at the end, or at its sorted place in a CBS_SORT list (case-insensitive); returns the
  // index.
  int AddString(LPCTSTR lpszString);
  int InsertString(int nIndex, LPCTSTR lpszString);
  int DeleteString(UINT nIndex);
  void ResetContent();
  int GetCount() const;
  // -1 when nothing is selected.
  int GetCurSel() const;
  // Selects without notifying; -1 clears. Returns the index, or -1 (CB_ERR) when out of range.
  int SetCurSel(int nSelect);
  void GetLBText(int nIndex, CString& rString) const;
};

class CTabCtrl : public CWnd {
 public:
  // Inserts a tab with the text at nItem; returns its index.
  LONG InsertItem(int nItem, LPCTSTR lpszItem);
  BOOL GetItem(int nItem, TCITEM* pTabCtrlItem) const;
  BOOL DeleteAllItems();
  int GetItemCount() const;
  int GetCurSel() const;
  // Selects without sending TCN_SELCHANGE; returns the previous selection.
  int SetCurSel(int nItem);
};

#endif
