// Rich_Edit_Widget.cpp: the rich edit's own text-and-format buffer, and the widget that shows it.
//
// The buffer holds the text with one '\r' per paragraph mark and one format index per character;
// formats are interned, so a character costs four bytes and setting the format of one character
// costs a hash look-up. The widget takes the buffer as it is after the handler
// that changed it (Changed() schedules it for the next turn of the event loop): one pass measures
// the lines, and painting draws the visible part in runs of equal format. So formatting n
// characters one at a time costs O(n) in total instead of n relayouts.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "platform/Qt_Widgets.h"

// ---- the buffer -------------------------------------------------------------------------------

std::wstring NormaliseParagraphs(const wchar_t* s) {
  // Each "\r\n" pair, lone '\r' and lone '\n' becomes a single '\r'; e.g. "a\r\nb\nc\rd" gives
  // "a\rb\rc\rd". Null gives an empty string.
  std::wstring out;
  if (!s) return out;
  for (const wchar_t* p = s; *p; ++p) {
    if (*p == L'\r') {
      out += L'\r';
      // Skipping the '\n' of a pair keeps "\r\n" as one paragraph mark, not two.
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
  // Every field of the format feeds the hash, so equal formats hash equally. The four flags are
  // packed into bits and shifted up by 7.
  size_t h = std::hash<std::wstring>()(f.face);
  h ^= size_t(f.height) * 0x9E3779B97F4A7C15ull;
  h ^= size_t(f.color) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
  h ^= (size_t(f.bold) | size_t(f.italic) << 1 | size_t(f.underline) << 2 | size_t(f.link) << 3)
       << 7;
  return h;
}

RichTextModel::RichTextModel() {
  RichFormat f;
  // The height is in twips: 200 / 20 is 10 points when measured. The default format is interned
  // first, so its index is 0.
  f.height = 200;
  f.face = L"MS Shell Dlg";
  defaultFmt = Intern(f);
}

// Each distinct format is stored once. Its index stays valid because formats only grows, so the
// per-character indexes never go stale.
uint32_t RichTextModel::Intern(const RichFormat& f) {
  auto it = index.find(f);
  if (it != index.end()) return it->second;
  uint32_t i = uint32_t(formats.size());
  formats.push_back(f);
  index.emplace(f, i);
  return i;
}

uint32_t RichTextModel::Merge(uint32_t i, const CHARFORMATW& cf) {
  // Copied by value because Intern below may grow formats and move its elements.
  RichFormat f = formats[i];
  // Only masked fields change; e.g. a mask of CFM_BOLD with effects 0 clears bold and keeps the
  // face, size and colour.
  const DWORD m = cf.dwMask, e = cf.dwEffects;
  if (m & CFM_SIZE) f.height = cf.yHeight;
  if (m & CFM_COLOR) f.color = (e & CFE_AUTOCOLOR) ? 0 : cf.crTextColor;
  if (m & CFM_FACE) {
    // The face array need not be terminated, so reading stops at LF_FACESIZE.
    size_t n = 0;
    while (n < LF_FACESIZE && cf.szFaceName[n]) ++n;
    f.face.assign(cf.szFaceName, n);
  }
  if (m & CFM_BOLD) f.bold = (e & CFE_BOLD) != 0;
  if (m & CFM_ITALIC) f.italic = (e & CFE_ITALIC) != 0;
  if (m & CFM_UNDERLINE) f.underline = (e & CFE_UNDERLINE) != 0;
  if (m & CFM_LINK) f.link = (e & CFE_LINK) != 0;
  // An unchanged format keeps its own index without a look-up.
  if (f == formats[i]) return i;
  return Intern(f);
}

uint32_t RichTextModel::InsertionFormat() const {
  // A pending format, set with no selection, applies to the next inserted text.
  if (hasPending) return pendingFmt;
  uint32_t f = defaultFmt;
  // With a selection, the text replacing it takes the format of the selection's first character.
  if (selStart != selEnd && size_t(selStart) < fmt.size()) return fmt[size_t(selStart)];
  // Otherwise the character before the caret gives the format (caret 5 uses fmt[4]), the first
  // character does at position 0, and empty text uses the default.
  if (selStart > 0 && size_t(selStart) <= fmt.size())
    f = fmt[size_t(selStart) - 1];
  else if (!fmt.empty())
    f = fmt[0];
  if (formats[f].link) {  // the link effect does not spread to new text
    RichFormat plain = formats[f];
    plain.link = false;
    auto it = index.find(plain);
    if (it != index.end()) return it->second;
    // Interning from this const method only appends to the tables, so existing indexes are
    // unaffected.
    return const_cast<RichTextModel*>(this)->Intern(plain);
  }
  return f;
}

void RichTextModel::SetText(const std::wstring& s) {
  text = s;
  // New text resets every character to the default format and drops the selection and any pending
  // format.
  fmt.assign(text.size(), defaultFmt);
  selStart = selEnd = 0;
  hasPending = false;
  linesDirty = true;
}

void RichTextModel::Replace(long from, long to, const std::wstring& s, uint32_t f) {
  const size_t a = size_t(from), b = size_t(to);
  // Adding or removing a paragraph mark forces a full line rescan; without one, line starts are
  // only shifted.
  bool marks =
      s.find(L'\r') != std::wstring::npos ||
      std::find(text.begin() + long(a), text.begin() + long(b), L'\r') != text.begin() + long(b);
  // A replacement of the same length overwrites in place, so line starts stay put unless marks
  // were involved.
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
        // Example: replacing 2 characters with 5 at from = 10 moves every line start beyond 10 by
        // +3. A start equal to from keeps its place, because the text goes into that line.
        long delta = long(s.size()) - long(b - a);
        for (long& start : lineStarts)
          if (start > from) start += delta;
      }
    }
  }
  if (marks) linesDirty = true;
  // The caret lands after the inserted text, with nothing selected.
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
const qreal kMargin = 2;

// Every live widget, so that FlushAll can reach it; the constructor inserts and the destructor
// erases.
std::set<RichEditWidget*>& LivePanes() {
  static std::set<RichEditWidget*> panes;
  return panes;
}
}  // namespace

RichEditWidget::RichEditWidget(QWidget* parent) : QAbstractScrollArea(parent) {
  LivePanes().insert(this);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->installEventFilter(this);
  viewport()->setMouseTracking(true);
  viewport()->setCursor(Qt::IBeamCursor);
  // paintEvent fills the background itself.
  viewport()->setAutoFillBackground(false);
}

RichEditWidget::~RichEditWidget() { LivePanes().erase(this); }

// Changes made in one handler coalesce into a single zero-delay Flush. m_dirty still records
// pending work if a paint flushes before the timer fires.
void RichEditWidget::Changed() {
  m_dirty = true;
  if (m_scheduled) return;
  m_scheduled = true;
  // With this as the timer's context, the call is dropped if the widget is destroyed first.
  QTimer::singleShot(0, this, [this]() {
    m_scheduled = false;
    Flush();
  });
}

void RichEditWidget::FlushAll() {
  for (RichEditWidget* p : LivePanes()) p->Flush();
}

// Metrics are built on first use per format index, and the table grows to the model's format count
// when a new index appears. unique_ptr keeps each Metrics in place across resizes, so the returned
// reference stays valid.
RichEditWidget::Metrics& RichEditWidget::MetricsOf(uint32_t f) {
  if (f >= m_metrics.size()) m_metrics.resize(m_model.FormatCount());
  std::unique_ptr<Metrics>& m = m_metrics[f];
  if (!m) {
    const RichFormat& rf = m_model.Format(f);
    m.reset(new Metrics);
    // Twips divided by 20 give points; a zero or negative height falls back to 10 points.
    m->font = MakeFont(ToQt(rf.face), rf.height > 0 ? rf.height / 20.0 : 10.0);
    m->font.setBold(rf.bold);
    m->font.setItalic(rf.italic);
    m->font.setUnderline(rf.underline || rf.link);
    m->link = rf.link;
    // A link is drawn blue and underlined; its format keeps its own colour.
    m->color = rf.link ? QColor(0, 0, 255)
                       : QColor(GetRValue(rf.color), GetGValue(rf.color), GetBValue(rf.color));
    m->fm.reset(new QFontMetricsF(m->font));
    m->ascent = m->fm->ascent();
    m->descent = m->fm->descent();
    // -1 marks an ASCII advance that has not been measured yet.
    for (qreal& a : m->ascii) a = -1;
  }
  return *m;
}

// Widths are cached per format (ASCII in an array, other characters in a map), so each distinct
// character is measured once.
qreal RichEditWidget::Advance(uint32_t f, wchar_t c) {
  Metrics& m = MetricsOf(f);
  const uint32_t u = uint32_t(c);
  if (u < 128) {
    if (m.ascii[u] < 0) m.ascii[u] = m.fm->horizontalAdvance(QChar(char16_t(u)));
    return m.ascii[u];
  }
  auto it = m.other.find(u);
  if (it != m.other.end()) return it->second;
  const qreal a = m.fm->horizontalAdvance(QString::fromWCharArray(&c, 1));
  m.other.emplace(u, a);
  return a;
}

void RichEditWidget::Flush() {
  if (!m_dirty) return;
  m_dirty = false;
  const std::wstring& text = m_model.text;
  const std::vector<uint32_t>& fmt = m_model.fmt;
  const std::vector<long>& starts = m_model.LineStarts();
  m_lines.clear();
  m_lines.reserve(starts.size());
  qreal y = kMargin, widest = 0;
  for (size_t li = 0; li < starts.size(); ++li) {
    const long start = starts[li];
    // A line ends just before its '\r'; the last line runs to the end of the text.
    const long end = li + 1 < starts.size() ? starts[li + 1] - 1 : long(text.size());
    qreal ascent = 0, descent = 0, width = 0;
    uint32_t last = UINT32_MAX;
    for (long i = start; i < end; ++i) {
      const uint32_t f = fmt[size_t(i)];
      if (f != last) {
        Metrics& m = MetricsOf(f);
        ascent = std::max(ascent, m.ascent);
        descent = std::max(descent, m.descent);
        last = f;
      }
      width += Advance(f, text[size_t(i)]);
    }
    if (start == end) {  // an empty line is as high as its paragraph mark
      Metrics& m =
          MetricsOf(size_t(end) < fmt.size() ? fmt[size_t(end)] : m_model.InsertionFormat());
      ascent = m.ascent;
      descent = m.descent;
    }
    m_lines.push_back(LineBox{y, std::ceil(ascent + descent), ascent, width});
    // Heights are rounded up to whole pixels, so every line top stays a whole number.
    y += std::ceil(ascent + descent);
    widest = std::max(widest, width);
  }
  m_height = y + kMargin;
  m_width = widest + 2 * kMargin + 1;
  UpdateScrollBars();
  viewport()->update();
}

void RichEditWidget::UpdateScrollBars() {
  const QSize v = viewport()->size();
  // Each range covers only what lies beyond the viewport, so content smaller than the viewport
  // gives a range of 0.
  horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(m_width)) - v.width()));
  horizontalScrollBar()->setPageStep(v.width());
  horizontalScrollBar()->setSingleStep(20);
  verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(m_height)) - v.height()));
  verticalScrollBar()->setPageStep(v.height());
  verticalScrollBar()->setSingleStep(20);
}

void RichEditWidget::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  Flush();
  // Flush adjusts the scroll bars only when content changed, so a plain resize needs the explicit
  // update.
  UpdateScrollBars();
}

int RichEditWidget::LineAtY(qreal y) const {
  // Finds the last line whose top is at or above y: a y above the first line gives 0 and one below
  // the last gives the last line. Without a layout it gives -1.
  if (m_lines.empty()) return -1;
  int lo = 0, hi = int(m_lines.size()) - 1;
  while (lo < hi) {
    // mid rounds up, so lo = mid always moves and the loop ends.
    int mid = (lo + hi + 1) / 2;
    if (m_lines[size_t(mid)].top <= y)
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

void RichEditWidget::paintEvent(QPaintEvent* e) {
  // A pending change is laid out before drawing, even if the timer has not fired yet.
  Flush();
  QPainter p(viewport());
  const QRect clip = e->rect();
  p.fillRect(clip, palette().color(QPalette::Base));
  if (m_lines.empty()) return;
  const qreal dx = horizontalScrollBar()->value(), dy = verticalScrollBar()->value();
  const std::wstring& text = m_model.text;
  const std::vector<uint32_t>& fmt = m_model.fmt;
  const std::vector<long>& starts = m_model.LineStarts();
  const bool showSelection = hasFocus() && m_model.selStart != m_model.selEnd;
  // Starts at the line under the clip's top in content coordinates, and stops at the first line
  // whose top lies below the clip.
  for (int li = std::max(0, LineAtY(clip.top() + dy)); li < int(m_lines.size()); ++li) {
    const LineBox& box = m_lines[size_t(li)];
    if (box.top - dy > clip.bottom()) break;
    const long start = starts[size_t(li)];
    const long end =
        size_t(li) + 1 < starts.size() ? starts[size_t(li) + 1] - 1 : long(text.size());
    const qreal baseline = box.top - dy + box.ascent;
    qreal x = kMargin - dx;
    long i = start;
    while (i < end) {  // skip what lies left of the clip
      const qreal a = Advance(fmt[size_t(i)], text[size_t(i)]);
      if (x + a >= clip.left()) break;
      x += a;
      ++i;
    }
    while (i < end && x <= clip.right()) {
      // A run: same format, same side of the selection's ends, up to the clip's right edge.
      const uint32_t f = fmt[size_t(i)];
      // The selection is drawn only while the pane has focus.
      const bool selected = showSelection && i >= m_model.selStart && i < m_model.selEnd;
      long j = i;
      qreal w = 0;
      // A run breaks on a format change, at a selection end, or past the clip's right edge.
      // Example: "abCD" with CD bold and selection 1..3 draws "a", "b", "C" and "D" separately.
      while (j < end && fmt[size_t(j)] == f && x + w <= clip.right() &&
             (showSelection ? ((j >= m_model.selStart && j < m_model.selEnd) == selected) : true)) {
        w += Advance(f, text[size_t(j)]);
        ++j;
      }
      Metrics& m = MetricsOf(f);
      if (selected) {
        p.fillRect(QRectF(x, box.top - dy, w, box.height), palette().color(QPalette::Highlight));
        p.setPen(palette().color(QPalette::HighlightedText));
      } else {
        p.setPen(m.color);
      }
      p.setFont(m.font);
      // Every run is drawn on the line's shared baseline, so mixed sizes line up.
      p.drawText(QPointF(x, baseline), QString::fromWCharArray(text.data() + i, qsizetype(j - i)));
      x += w;
      i = j;
    }
  }
}

QFont RichEditWidget::FontAt(long index) {
  // Outside the text, the widget's own font is returned (and an invalid colour below).
  if (index < 0 || size_t(index) >= m_model.fmt.size()) return font();
  return MetricsOf(m_model.fmt[size_t(index)]).font;
}

QColor RichEditWidget::ColorAt(long index) {
  if (index < 0 || size_t(index) >= m_model.fmt.size()) return QColor();
  return MetricsOf(m_model.fmt[size_t(index)]).color;
}

bool RichEditWidget::LinkAt(long index) const {
  return index >= 0 && size_t(index) < m_model.fmt.size() &&
         m_model.Format(m_model.fmt[size_t(index)]).link;
}

long RichEditWidget::CharAt(const QPoint& viewportPos) {
  Flush();
  const qreal x0 = viewportPos.x() + horizontalScrollBar()->value();
  const qreal y0 = viewportPos.y() + verticalScrollBar()->value();
  int li = LineAtY(y0);
  if (li < 0) return -1;
  const LineBox& box = m_lines[size_t(li)];
  // A point left of the margin, or below the last line's box, hits no character.
  if (y0 < box.top || y0 >= box.top + box.height || x0 < kMargin) return -1;
  const std::vector<long>& starts = m_model.LineStarts();
  const long start = starts[size_t(li)];
  const long end =
      size_t(li) + 1 < starts.size() ? starts[size_t(li) + 1] - 1 : long(m_model.text.size());
  qreal x = kMargin;
  for (long i = start; i < end; ++i) {
    x += Advance(m_model.fmt[size_t(i)], m_model.text[size_t(i)]);
    // Returns the character whose advance span contains x; a point past the line's end gives -1.
    if (x0 < x) return i;
  }
  return -1;
}

// Returns the nearest caret position: a point in a character's right half goes after it. Widths of
// 10 from x = 2 put x0 = 8 past 7, the first character's midpoint, so the result is start + 1.
long RichEditWidget::BoundaryAt(const QPoint& viewportPos) {
  Flush();
  const qreal x0 = viewportPos.x() + horizontalScrollBar()->value();
  const qreal y0 = viewportPos.y() + verticalScrollBar()->value();
  int li = LineAtY(y0);
  if (li < 0) return 0;
  const std::vector<long>& starts = m_model.LineStarts();
  const long start = starts[size_t(li)];
  const long end =
      size_t(li) + 1 < starts.size() ? starts[size_t(li) + 1] - 1 : long(m_model.text.size());
  qreal x = kMargin;
  for (long i = start; i < end; ++i) {
    const qreal a = Advance(m_model.fmt[size_t(i)], m_model.text[size_t(i)]);
    if (x0 < x + a / 2) return i;
    x += a;
  }
  return end;
}

QRect RichEditWidget::CharRect(long index) {
  Flush();
  if (m_lines.empty()) return QRect();
  // Clamping turns any index into a caret position within the text.
  index = std::clamp<long>(index, 0, long(m_model.text.size()));
  const int li = m_model.LineOf(index);
  const LineBox& box = m_lines[size_t(li)];
  const long start = m_model.LineStarts()[size_t(li)];
  qreal x = kMargin;
  for (long i = start; i < index; ++i)
    x += Advance(m_model.fmt[size_t(i)], m_model.text[size_t(i)]);
  // At a paragraph mark or at the end of the text, the rectangle is a caret 1 pixel wide.
  qreal w = size_t(index) < m_model.text.size() && m_model.text[size_t(index)] != L'\r'
                ? Advance(m_model.fmt[size_t(index)], m_model.text[size_t(index)])
                : 1;
  return QRect(int(x - horizontalScrollBar()->value()), int(box.top - verticalScrollBar()->value()),
               std::max(1, int(w)), int(box.height));
}

void RichEditWidget::InsertTyped(const QString& typed) {
  if (m_readOnly) return;
  std::wstring s = NormaliseParagraphs(FromQt(typed).c_str());
  uint32_t f = m_model.InsertionFormat();
  m_model.Replace(m_model.selStart, m_model.selEnd, s, f);
  Changed();
  // EN_CHANGE is sent only when the owner enabled it in the event mask.
  if (m_eventMask & ENM_CHANGE) SendCommandFrom(this, EN_CHANGE);
}

bool RichEditWidget::eventFilter(QObject* obj, QEvent* e) {
  // Only the viewport's four mouse events are translated; everything else passes through.
  if (obj != viewport()) return false;
  switch (e->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      break;
    default:
      return false;
  }
  auto* me = static_cast<QMouseEvent*>(e);
  UINT msg = 0;
  switch (e->type()) {
    case QEvent::MouseMove:
      msg = WM_MOUSEMOVE;
      break;
    case QEvent::MouseButtonPress:
      msg = me->button() == Qt::LeftButton    ? UINT(WM_LBUTTONDOWN)
            : me->button() == Qt::RightButton ? UINT(WM_RBUTTONDOWN)
                                              : 0u;
      break;
    case QEvent::MouseButtonRelease:
      msg = me->button() == Qt::LeftButton    ? UINT(WM_LBUTTONUP)
            : me->button() == Qt::RightButton ? UINT(WM_RBUTTONUP)
                                              : 0u;
      break;
    case QEvent::MouseButtonDblClick:
      msg = me->button() == Qt::LeftButton ? UINT(WM_LBUTTONDBLCLK) : 0u;
      break;
    default:
      return false;
  }
  NoteMousePosition(me->globalPosition().toPoint());
  const QPoint pos = me->position().toPoint();
  const long at = CharAt(pos);
  const bool onLink = LinkAt(at);
  if (e->type() == QEvent::MouseMove)
    viewport()->setCursor(onLink ? Qt::PointingHandCursor : Qt::IBeamCursor);
  if (onLink && msg && (m_eventMask & ENM_LINK)) {
    // The range of the link: the run of link characters around the one hit.
    long first = at, last = at + 1;
    while (first > 0 && LinkAt(first - 1)) --first;
    while (LinkAt(last)) ++last;
    ENLINK link;
    link.nmhdr.hwndFrom = this;
    link.nmhdr.idFrom = UINT(m_id);
    link.nmhdr.code = EN_LINK;
    link.msg = msg;
    link.chrg.cpMin = LONG(first);
    link.chrg.cpMax = LONG(last);
    // A nonzero reply from the owner consumes the event, so a handled link click starts no
    // selection.
    if (SendNotifyFrom(this, &link.nmhdr) != 0) return true;
  }
  // Selecting with the left button.
  if (e->type() == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
    setFocus(Qt::MouseFocusReason);
    // A press anchors at the nearest boundary and collapses the selection; a drag then extends it
    // from the anchor.
    m_anchor = BoundaryAt(pos);
    m_model.selStart = m_model.selEnd = m_anchor;
    m_model.hasPending = false;
    m_selecting = true;
    viewport()->update();
    return true;
  }
  if (e->type() == QEvent::MouseMove && m_selecting && (me->buttons() & Qt::LeftButton)) {
    const long b = BoundaryAt(pos);
    // min and max keep selStart no greater than selEnd, whichever way the drag goes.
    m_model.selStart = std::min(m_anchor, b);
    m_model.selEnd = std::max(m_anchor, b);
    viewport()->update();
    return true;
  }
  if (e->type() == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton)
    m_selecting = false;
  return false;
}

void RichEditWidget::keyPressEvent(QKeyEvent* e) {
  const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  // Enter reaches the text only in an editable pane with ES_WANTRETURN.
  if ((enter && (m_readOnly || !(m_style & ES_WANTRETURN))) || e->key() == Qt::Key_Escape) {
    e->ignore();  // the dialog presses its default button or cancels
    return;
  }
  if (e->matches(QKeySequence::Copy)) {
    if (m_model.selStart != m_model.selEnd) {
      std::wstring s;
      for (long i = m_model.selStart; i < m_model.selEnd; ++i) {
        wchar_t c = m_model.text[size_t(i)];
        // Paragraph marks go to the clipboard as '\n'.
        s += c == L'\r' ? L'\n' : c;
      }
      QApplication::clipboard()->setText(ToQt(s));
    }
    return;
  }
  if (e->matches(QKeySequence::SelectAll)) {
    m_model.selStart = 0;
    m_model.selEnd = long(m_model.text.size());
    viewport()->update();
    return;
  }
  // Only printable text is inserted; other keys, such as arrows, go to the scroll area.
  if (!m_readOnly && !e->text().isEmpty() && e->text()[0].isPrint()) {
    InsertTyped(e->text());
    return;
  }
  QAbstractScrollArea::keyPressEvent(e);
}

void RichEditWidget::focusInEvent(QFocusEvent* e) {
  QAbstractScrollArea::focusInEvent(e);
  // Repainted because whether the selection shows depends on focus.
  viewport()->update();
}

void RichEditWidget::focusOutEvent(QFocusEvent* e) {
  QAbstractScrollArea::focusOutEvent(e);
  viewport()->update();
}
