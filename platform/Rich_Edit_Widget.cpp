// Rich_Edit_Widget.cpp: the rich edit's own text-and-format buffer, and the widget that shows it.
//
// The buffer holds the text with one '\r' per paragraph mark and one format index per character;
// formats are interned, so a character costs four bytes and setting the format of one character
// costs a hash look-up. The widget is rebuilt from the buffer in one edit block after the handler
// that changed it (Changed() schedules it for the next turn of the event loop), in runs of equal
// format, so formatting n characters one at a time costs O(n) in total instead of n relayouts.
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <set>

#include "platform/Qt_Widgets.h"

// ---- the buffer -------------------------------------------------------------------------------

std::wstring NormaliseParagraphs(const wchar_t* s) {
  std::wstring out;
  if (!s) return out;
  for (const wchar_t* p = s; *p; ++p) {
    if (*p == L'\r') {
      out += L'\r';
      if (p[1] == L'\n') ++p;
    } else if (*p == L'\n') {
      out += L'\r';
    } else {
      out += *p;
    }
  }
  return out;
}

size_t RichTextModel::Hash::operator()(const RichFormat& f) const {
  size_t h = std::hash<std::wstring>()(f.face);
  h ^= size_t(f.height) * 0x9E3779B97F4A7C15ull;
  h ^= size_t(f.color) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
  h ^= (size_t(f.bold) | size_t(f.italic) << 1 | size_t(f.underline) << 2 | size_t(f.link) << 3) << 7;
  return h;
}

RichTextModel::RichTextModel() {
  RichFormat f;
  f.height = 200;
  f.face = L"MS Shell Dlg";
  defaultFmt = Intern(f);
}

uint32_t RichTextModel::Intern(const RichFormat& f) {
  auto it = index.find(f);
  if (it != index.end()) return it->second;
  uint32_t i = uint32_t(formats.size());
  formats.push_back(f);
  index.emplace(f, i);
  return i;
}

uint32_t RichTextModel::Merge(uint32_t i, const CHARFORMATW& cf) {
  RichFormat f = formats[i];
  const DWORD m = cf.dwMask, e = cf.dwEffects;
  if (m & CFM_SIZE) f.height = cf.yHeight;
  if (m & CFM_COLOR) f.color = (e & CFE_AUTOCOLOR) ? 0 : cf.crTextColor;
  if (m & CFM_FACE) {
    size_t n = 0;
    while (n < LF_FACESIZE && cf.szFaceName[n]) ++n;
    f.face.assign(cf.szFaceName, n);
  }
  if (m & CFM_BOLD) f.bold = (e & CFE_BOLD) != 0;
  if (m & CFM_ITALIC) f.italic = (e & CFE_ITALIC) != 0;
  if (m & CFM_UNDERLINE) f.underline = (e & CFE_UNDERLINE) != 0;
  if (m & CFM_LINK) f.link = (e & CFE_LINK) != 0;
  if (f == formats[i]) return i;
  return Intern(f);
}

uint32_t RichTextModel::InsertionFormat() const {
  if (hasPending) return pendingFmt;
  uint32_t f = defaultFmt;
  if (selStart != selEnd && size_t(selStart) < fmt.size()) return fmt[size_t(selStart)];
  if (selStart > 0 && size_t(selStart) <= fmt.size()) f = fmt[size_t(selStart) - 1];
  else if (!fmt.empty()) f = fmt[0];
  if (formats[f].link) {  // the link effect does not spread to new text
    RichFormat plain = formats[f];
    plain.link = false;
    auto it = index.find(plain);
    if (it != index.end()) return it->second;
    return const_cast<RichTextModel*>(this)->Intern(plain);
  }
  return f;
}

void RichTextModel::SetText(const std::wstring& s) {
  text = s;
  fmt.assign(text.size(), defaultFmt);
  selStart = selEnd = 0;
  hasPending = false;
  linesDirty = true;
}

void RichTextModel::Replace(long from, long to, const std::wstring& s, uint32_t f) {
  const size_t a = size_t(from), b = size_t(to);
  bool marks = s.find(L'\r') != std::wstring::npos ||
               std::find(text.begin() + long(a), text.begin() + long(b), L'\r') != text.begin() + long(b);
  if (b - a == s.size()) {
    std::copy(s.begin(), s.end(), text.begin() + long(a));
    std::fill(fmt.begin() + long(a), fmt.begin() + long(b), f);
  } else {
    text.replace(a, b - a, s);
    fmt.erase(fmt.begin() + long(a), fmt.begin() + long(b));
    fmt.insert(fmt.begin() + long(a), s.size(), f);
    if (!marks) {
      // Line starts after the change move by the difference.
      if (!linesDirty) {
        long delta = long(s.size()) - long(b - a);
        for (long& start : lineStarts)
          if (start > from) start += delta;
      }
    }
  }
  if (marks) linesDirty = true;
  selStart = selEnd = from + long(s.size());
  hasPending = false;
}

const std::vector<long>& RichTextModel::LineStarts() const {
  if (linesDirty) {
    lineStarts.assign(1, 0);
    for (size_t i = 0; i < text.size(); ++i)
      if (text[i] == L'\r') lineStarts.push_back(long(i + 1));
    linesDirty = false;
  }
  return lineStarts;
}

int RichTextModel::LineOf(long index) const {
  const std::vector<long>& starts = LineStarts();
  auto it = std::upper_bound(starts.begin(), starts.end(), index);
  return int(it - starts.begin()) - 1;
}

// ---- the widget -------------------------------------------------------------------------------

namespace {
std::set<RichEditWidget*>& LivePanes() {
  static std::set<RichEditWidget*> panes;
  return panes;
}
}  // namespace

RichEditWidget::RichEditWidget(QWidget* parent) : QTextEdit(parent) {
  LivePanes().insert(this);
  document()->setUndoRedoEnabled(false);
  setAcceptRichText(false);
  viewport()->installEventFilter(this);
  viewport()->setMouseTracking(true);
  QObject::connect(document(), &QTextDocument::contentsChange, this,
                   [this](int from, int removed, int added) { SyncFromUser(from, removed, added); });
}

RichEditWidget::~RichEditWidget() { LivePanes().erase(this); }

void RichEditWidget::Changed() {
  m_dirty = true;
  if (m_scheduled) return;
  m_scheduled = true;
  QTimer::singleShot(0, this, [this]() {
    m_scheduled = false;
    Flush();
  });
}

void RichEditWidget::FlushAll() {
  for (RichEditWidget* p : LivePanes()) p->Flush();
}

QTextCharFormat RichEditWidget::QtFormat(uint32_t i) {
  if (i >= m_qtFormats.size()) {
    m_qtFormats.resize(m_model.FormatCount());
    m_qtFormatReady.resize(m_model.FormatCount(), false);
  }
  if (!m_qtFormatReady[i]) {
    const RichFormat& f = m_model.Format(i);
    QTextCharFormat q;
    q.setFontFamilies(MapFaceName(ToQt(f.face)));
    q.setFontPointSize(f.height > 0 ? f.height / 20.0 : 10.0);
    q.setForeground(QColor(GetRValue(f.color), GetGValue(f.color), GetBValue(f.color)));
    q.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
    q.setFontItalic(f.italic);
    q.setFontUnderline(f.underline || f.link);
    if (f.link) {
      q.setAnchor(true);
      q.setAnchorHref(QStringLiteral("link"));
      q.setForeground(QColor(0, 0, 255));
    }
    m_qtFormats[i] = q;
    m_qtFormatReady[i] = true;
  }
  return m_qtFormats[i];
}

void RichEditWidget::Flush() {
  if (!m_dirty) return;
  m_dirty = false;
  m_flushing = true;
  const std::wstring& text = m_model.text;
  const std::vector<uint32_t>& fmt = m_model.fmt;
  QTextDocument* doc = document();
  QTextCursor c(doc);
  c.beginEditBlock();
  c.select(QTextCursor::Document);
  c.removeSelectedText();
  c.setBlockCharFormat(QtFormat(m_model.defaultFmt));
  c.setCharFormat(QtFormat(m_model.defaultFmt));
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    if (text[i] == L'\r') {
      c.insertBlock(QTextBlockFormat(), QtFormat(fmt[i]));
      ++i;
      continue;
    }
    size_t j = i;
    const uint32_t f = fmt[i];
    while (j < n && text[j] != L'\r' && fmt[j] == f) ++j;
    c.insertText(QString::fromWCharArray(text.data() + i, qsizetype(j - i)), QtFormat(f));
    i = j;
  }
  c.endEditBlock();
  QTextCursor caret(doc);
  caret.setPosition(std::min<int>(int(m_model.selEnd), doc->characterCount() - 1));
  setTextCursor(caret);
  m_flushing = false;
}

void RichEditWidget::SyncFromUser(int from, int removed, int added) {
  if (m_flushing) return;
  // The user typed or pasted into a writable pane: the buffer follows the document.
  QTextCursor c(document());
  c.setPosition(from);
  c.setPosition(from + added, QTextCursor::KeepAnchor);
  std::wstring s = FromQt(c.selectedText());
  for (wchar_t& ch : s)
    if (ch == 0x2029) ch = L'\r';
  long to = std::min<long>(long(m_model.text.size()), long(from + removed));
  m_model.selStart = from;
  m_model.selEnd = to;
  uint32_t f = m_model.InsertionFormat();
  m_model.Replace(from, to, s, f);
  if (m_eventMask & ENM_CHANGE) SendCommandFrom(this, EN_CHANGE);
}

long RichEditWidget::CharAt(const QPoint& viewportPos) {
  Flush();
  QTextDocument* doc = document();
  QPointF p(viewportPos.x() + horizontalScrollBar()->value(), viewportPos.y() + verticalScrollBar()->value());
  int hit = doc->documentLayout()->hitTest(p, Qt::FuzzyHit);
  if (hit < 0) return -1;
  QTextBlock block = doc->findBlock(hit);
  if (!block.isValid() || !block.layout()) return -1;
  QRectF br = doc->documentLayout()->blockBoundingRect(block);
  QPointF local = p - br.topLeft();
  QTextLayout* layout = block.layout();
  for (int k = 0; k < layout->lineCount(); ++k) {
    QTextLine line = layout->lineAt(k);
    if (local.y() < line.y() || local.y() >= line.y() + line.height()) continue;
    if (local.x() < line.x() || local.x() >= line.x() + line.naturalTextWidth()) return -1;
    int col = line.xToCursor(local.x(), QTextLine::CursorOnCharacter);
    if (col >= block.length() - 1) return -1;
    return block.position() + col;
  }
  return -1;
}

bool RichEditWidget::eventFilter(QObject* obj, QEvent* e) {
  if (obj != viewport()) return false;
  UINT msg = 0;
  auto* me = static_cast<QMouseEvent*>(e);
  switch (e->type()) {
    case QEvent::MouseMove: msg = WM_MOUSEMOVE; break;
    case QEvent::MouseButtonPress:
      msg = me->button() == Qt::LeftButton ? UINT(WM_LBUTTONDOWN) : me->button() == Qt::RightButton ? UINT(WM_RBUTTONDOWN) : 0u;
      break;
    case QEvent::MouseButtonRelease:
      msg = me->button() == Qt::LeftButton ? UINT(WM_LBUTTONUP) : me->button() == Qt::RightButton ? UINT(WM_RBUTTONUP) : 0u;
      break;
    case QEvent::MouseButtonDblClick: msg = me->button() == Qt::LeftButton ? UINT(WM_LBUTTONDBLCLK) : 0u; break;
    default: return false;
  }
  NoteMousePosition(me->globalPosition().toPoint());
  long at = CharAt(me->position().toPoint());
  bool onLink = at >= 0 && size_t(at) < m_model.fmt.size() && m_model.Format(m_model.fmt[size_t(at)]).link;
  if (e->type() == QEvent::MouseMove) viewport()->setCursor(onLink ? Qt::PointingHandCursor : Qt::IBeamCursor);
  if (!onLink || !msg || !(m_eventMask & ENM_LINK)) return false;
  // The range of the link: the run of link characters around the one hit.
  long first = at, last = at + 1;
  while (first > 0 && m_model.Format(m_model.fmt[size_t(first - 1)]).link) --first;
  while (size_t(last) < m_model.fmt.size() && m_model.Format(m_model.fmt[size_t(last)]).link) ++last;
  ENLINK link;
  link.nmhdr.hwndFrom = this;
  link.nmhdr.idFrom = UINT(m_id);
  link.nmhdr.code = EN_LINK;
  link.msg = msg;
  link.chrg.cpMin = LONG(first);
  link.chrg.cpMax = LONG(last);
  return SendNotifyFrom(this, &link.nmhdr) != 0;
}

void RichEditWidget::keyPressEvent(QKeyEvent* e) {
  const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  if ((enter && (isReadOnly() || !(m_style & ES_WANTRETURN))) || e->key() == Qt::Key_Escape) {
    e->ignore();
    return;
  }
  QTextEdit::keyPressEvent(e);
}
