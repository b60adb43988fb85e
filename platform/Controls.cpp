// Controls.cpp: static, edit, combo box and tab control operations.
#include "platform/Controls.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "platform/Qt_Widgets.h"

// ---- static -----------------------------------------------------------------------------------

HICON CStatic::SetIcon(HICON hIcon) {
  // Always returns null, not the previous icon; a window that is not a label is left unchanged.
  if (auto* l = dynamic_cast<QLabel*>(m_hWnd)) l->setPixmap(IconPixmap(hIcon));
  return nullptr;
}

// ---- edit -------------------------------------------------------------------------------------
// The edit counts "\r\n" between lines as two characters; the widget counts one. The helpers map
// between the two over the lines of the document.

namespace {
// For an edit widget exactly one pointer is set; for other widgets both stay null, and the
// single-line paths would then dereference a null line.
struct EditView {
  LineEditWidget* line = nullptr;
  PlainEditWidget* multi = nullptr;
  explicit EditView(QWidget* w)
      : line(dynamic_cast<LineEditWidget*>(w)), multi(dynamic_cast<PlainEditWidget*>(w)) {}
  int LineCount() const { return multi ? multi->document()->blockCount() : 1; }
  // Edit index of the first character of line n, or -1.
  int LineStart(int n) const {
    if (n < 0 || n >= LineCount()) return -1;
    if (!multi) return 0;
    int index = 0;
    QTextBlock b = multi->document()->firstBlock();
    // Each earlier block adds its text length (length() counts the block separator, hence the -1)
    // plus 2 for "\r\n". For lines "ab" and "cde", LineStart(1) is 2 + 2 = 4.
    for (int i = 0; i < n; ++i, b = b.next()) index += b.length() - 1 + 2;
    return index;
  }
  int LineLen(int n) const {
    if (n < 0 || n >= LineCount()) return 0;
    if (!multi) return int(line->text().size());
    return multi->document()->findBlockByNumber(n).length() - 1;
  }
  QString LineText(int n) const {
    if (n < 0 || n >= LineCount()) return QString();
    if (!multi) return line->text();
    return multi->document()->findBlockByNumber(n).text();
  }
  // Line holding edit index i (an index inside a line end belongs to that line).
  int LineOf(int i) const {
    if (!multi) return 0;
    int start = 0, n = 0;
    for (QTextBlock b = multi->document()->firstBlock(); b.isValid(); b = b.next(), ++n) {
      int next = start + b.length() - 1 + 2;
      if (i < next || !b.next().isValid()) return n;
      start = next;
    }
    return 0;
  }
  int ToWidget(int i) const {
    // A single-line edit clamps the index to its text.
    if (!multi) return std::clamp(i, 0, int(line->text().size()));
    if (i < 0) return 0;
    int n = LineOf(i);
    int start = LineStart(n);
    // An index inside a line end is clamped to the end of its line. In "ab\r\ncde", edit index 3
    // becomes widget position 2, and index 4 becomes position 3, the start of the second block.
    return multi->document()->findBlockByNumber(n).position() + std::min(i - start, LineLen(n));
  }
  int FromWidget(int p) const {
    if (!multi) return p;
    QTextBlock b = multi->document()->findBlock(p);
    // The reverse of ToWidget: widget position 3 (the start of "cde") gives edit index 4.
    return LineStart(b.blockNumber()) + (p - b.position());
  }
  int CaretLine() const { return multi ? multi->textCursor().blockNumber() : 0; }
};
}  // namespace

int CEdit::GetLineCount() const { return EditView(m_hWnd).LineCount(); }

int CEdit::LineIndex(int nLine) const {
  EditView v(m_hWnd);
  // A negative line means the caret's line; a line out of range gives -1.
  if (nLine < 0) nLine = v.CaretLine();
  return v.LineStart(nLine);
}

int CEdit::LineLength(int nIndex) const {
  EditView v(m_hWnd);
  if (!v.line && !v.multi) return 0;
  // The argument is a character index, not a line number; a negative index means the caret's line.
  return v.LineLen(nIndex < 0 ? v.CaretLine() : v.LineOf(nIndex));
}

int CEdit::LineFromChar(int nIndex) const {
  EditView v(m_hWnd);
  return nIndex < 0 ? v.CaretLine() : v.LineOf(nIndex);
}

int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const {
  if (!lpszBuffer || nMaxLength <= 0) return 0;
  std::wstring s = FromQt(EditView(m_hWnd).LineText(nIndex));
  // Copies at most nMaxLength characters and adds a terminator only when there is room. A line out
  // of range copies nothing and returns 0.
  int n = std::min(int(s.size()), nMaxLength);
  std::copy(s.begin(), s.begin() + n, lpszBuffer);
  if (n < nMaxLength) lpszBuffer[n] = L'\0';
  return n;
}

CString CEdit::GetLine(int nIndex) const {
  return CString(FromQt(EditView(m_hWnd).LineText(nIndex)));
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL) {
  EditView v(m_hWnd);
  if (v.line) {
    int len = int(v.line->text().size());
    // A negative start clears the selection, and a negative end selects to the end of the text.
    if (nStartChar < 0) {
      v.line->deselect();
      return;
    }
    int e = nEndChar < 0 ? len : std::min(nEndChar, len);
    int s = std::min(nStartChar, len);
    v.line->setSelection(s, e - s);
  } else if (v.multi) {
    QTextCursor c = v.multi->textCursor();
    if (nStartChar < 0) {
      c.clearSelection();
    } else {
      // characterCount() - 1 leaves out the document's final separator, so the end is the last
      // real position.
      int end = nEndChar < 0 ? v.multi->document()->characterCount() - 1 : v.ToWidget(nEndChar);
      c.setPosition(v.ToWidget(nStartChar));
      c.setPosition(end, QTextCursor::KeepAnchor);
    }
    v.multi->setTextCursor(c);
  }
}

void CEdit::GetSel(int& nStartChar, int& nEndChar) const {
  EditView v(m_hWnd);
  nStartChar = nEndChar = 0;
  if (v.line) {
    int s = v.line->selectionStart();
    // With no selection, both ends report the cursor position.
    nStartChar = s < 0 ? v.line->cursorPosition() : s;
    nEndChar = s < 0 ? nStartChar : s + int(v.line->selectedText().size());
  } else if (v.multi) {
    QTextCursor c = v.multi->textCursor();
    nStartChar = v.FromWidget(c.selectionStart());
    nEndChar = v.FromWidget(c.selectionEnd());
  }
}

void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL) {
  EditView v(m_hWnd);
  QString t = ToQt(lpszNewText);
  if (v.line) {
    // The text replaces the selection. A single-line edit takes it as given; a multi-line edit
    // gets '\n' line breaks.
    v.line->insert(t);
  } else if (v.multi) {
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    v.multi->textCursor().insertText(t);
  }
}

BOOL CEdit::SetReadOnly(BOOL bReadOnly) {
  EditView v(m_hWnd);
  if (v.line)
    v.line->setReadOnly(bReadOnly != 0);
  else if (v.multi)
    v.multi->setReadOnly(bReadOnly != 0);
  else
    return FALSE;
  return TRUE;
}

// 0 lifts the limit, as the edit control's largest limit does.
void CEdit::LimitText(int nChars) {
  // Only single-line edits take a limit; any other widget is unchanged.
  if (auto* l = dynamic_cast<LineEditWidget*>(m_hWnd))
    l->setMaxLength(nChars > 0 ? nChars : LineEditWidget::kNoTextLimit);
}

// ---- combo box --------------------------------------------------------------------------------

int CComboBox::AddString(LPCTSTR lpszString) {
  auto* c = dynamic_cast<ComboWidget*>(m_hWnd);
  if (!c) return -1;
  const int before = c->currentIndex();
  QString s = ToQt(lpszString);
  int at = c->count();
  // A sorted combo inserts before the first item that is greater when case is ignored, so equal
  // items go after the ones already there. For example, adding "banana" to "apple", "Cherry" puts
  // it at index 1.
  if (c->m_style & CBS_SORT) {
    for (int i = 0; i < c->count(); ++i)
      if (c->itemText(i).compare(s, Qt::CaseInsensitive) > 0) {
        at = i;
        break;
      }
  }
  c->insertItem(at, s);
  // Adding selects nothing.
  if (before < 0) c->setCurrentIndex(-1);
  return at;
}

int CComboBox::InsertString(int nIndex, LPCTSTR lpszString) {
  auto* c = dynamic_cast<ComboWidget*>(m_hWnd);
  if (!c) return -1;
  const int before = c->currentIndex();
  // An index that is negative or past the end appends the item.
  int at = (nIndex < 0 || nIndex > c->count()) ? c->count() : nIndex;
  c->insertItem(at, ToQt(lpszString));
  if (before < 0) c->setCurrentIndex(-1);
  return at;
}

int CComboBox::DeleteString(UINT nIndex) {
  auto* c = dynamic_cast<ComboWidget*>(m_hWnd);
  // Returns the number of items left, or -1 for an index out of range.
  if (!c || int(nIndex) >= c->count()) return -1;
  c->removeItem(int(nIndex));
  return c->count();
}

void CComboBox::ResetContent() {
  if (auto* c = dynamic_cast<ComboWidget*>(m_hWnd)) c->clear();
}

int CComboBox::GetCount() const {
  auto* c = dynamic_cast<ComboWidget*>(m_hWnd);
  return c ? c->count() : 0;
}

int CComboBox::GetCurSel() const {
  auto* c = dynamic_cast<ComboWidget*>(m_hWnd);
  return c ? c->currentIndex() : -1;
}

int CComboBox::SetCurSel(int nSelect) {
  auto* c = dynamic_cast<ComboWidget*>(m_hWnd);
  if (!c) return -1;
  // Any value out of range clears the selection and returns -1; -1 itself takes this path.
  if (nSelect < -1 || nSelect >= c->count()) {
    c->setCurrentIndex(-1);
    return -1;
  }
  c->setCurrentIndex(nSelect);
  return nSelect;
}

void CComboBox::GetLBText(int nIndex, CString& rString) const {
  auto* c = dynamic_cast<ComboWidget*>(m_hWnd);
  // An index out of range gives an empty string.
  rString =
      (c && nIndex >= 0 && nIndex < c->count()) ? CString(FromQt(c->itemText(nIndex))) : CString();
}

// ---- tab control ------------------------------------------------------------------------------

LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
  auto* t = dynamic_cast<TabWidget*>(m_hWnd);
  if (!t) return -1;
  // The insert runs with m_silent set, like the other tab changes the program makes in this file,
  // and the flag is cleared right after.
  t->m_silent = true;
  int at = t->m_bar->insertTab(nItem, ToQt(lpszItem));
  t->m_silent = false;
  t->update();
  return at;
}

BOOL CTabCtrl::GetItem(int nItem, TCITEM* pItem) const {
  auto* t = dynamic_cast<TabWidget*>(m_hWnd);
  if (!t || !pItem || nItem < 0 || nItem >= t->m_bar->count()) return FALSE;
  if ((pItem->mask & TCIF_TEXT) && pItem->pszText && pItem->cchTextMax > 0) {
    std::wstring s = FromQt(t->m_bar->tabText(nItem));
    // Keeps at most cchTextMax - 1 characters and always adds a terminator: "Settings" in a buffer
    // of 5 becomes "Sett".
    int n = std::min(int(s.size()), pItem->cchTextMax - 1);
    std::copy(s.begin(), s.begin() + n, pItem->pszText);
    pItem->pszText[n] = L'\0';
  }
  return TRUE;
}

BOOL CTabCtrl::DeleteAllItems() {
  auto* t = dynamic_cast<TabWidget*>(m_hWnd);
  if (!t) return FALSE;
  t->m_silent = true;
  while (t->m_bar->count()) t->m_bar->removeTab(0);
  t->m_silent = false;
  return TRUE;
}

int CTabCtrl::GetItemCount() const {
  auto* t = dynamic_cast<TabWidget*>(m_hWnd);
  return t ? t->m_bar->count() : 0;
}

int CTabCtrl::GetCurSel() const {
  auto* t = dynamic_cast<TabWidget*>(m_hWnd);
  return t ? t->m_bar->currentIndex() : -1;
}

int CTabCtrl::SetCurSel(int nItem) {
  auto* t = dynamic_cast<TabWidget*>(m_hWnd);
  // Returns the previous selection. An index out of range returns -1 and changes nothing.
  if (!t || nItem < 0 || nItem >= t->m_bar->count()) return -1;
  int previous = t->m_bar->currentIndex();
  t->m_silent = true;
  t->m_bar->setCurrentIndex(nItem);
  t->m_silent = false;
  return previous;
}
