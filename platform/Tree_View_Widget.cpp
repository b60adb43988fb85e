// Tree_View_Widget.cpp: the tree view's own item store, and the widget that shows it.
//
// The store links each item to its parent, its first and last child and its two siblings, so
// inserting at any place, a sibling step and unlinking cost constant time. The widget lays the
// shown items out in one pass (a list of rows, each item knowing its row) after the handler that
// changed the tree, and paints only the rows and columns inside the clip. The lines of a row
// depend on its ancestors (a line runs down the column of every ancestor that has a next sibling);
// they are found by one walk up from the first painted row to the leftmost painted column, then
// kept up to date row by row, so a paint costs at most the depth of that row plus the rows
// painted, never the rows times the depth (and only the columns in view when the view is scrolled
// along a deep chain, as it is after a click there).
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/Qt_Widgets.h"

// ---- the store --------------------------------------------------------------------------------

TreeItems::TreeItems() {
  m_top.depth = -1;
  m_top.expanded = true;
}

TreeItems::~TreeItems() { RemoveAll(); }

TreeItemRecord* TreeItems::Insert(std::wstring label, TreeItemRecord* parent,
                                  TreeItemRecord* after) {
  auto* item = new TreeItemRecord;
  item->label = std::move(label);
  item->parent = parent;
  item->depth = parent->depth + 1;
  item->prev = after;
  item->next = after ? after->next : parent->firstChild;
  if (item->prev)
    item->prev->next = item;
  else
    parent->firstChild = item;
  if (item->next)
    item->next->prev = item;
  else
    parent->lastChild = item;
  ++m_count;
  return item;
}

void TreeItems::Remove(TreeItemRecord* item) {
  TreeItemRecord* parent = item->parent;
  if (item->prev)
    item->prev->next = item->next;
  else
    parent->firstChild = item->next;
  if (item->next)
    item->next->prev = item->prev;
  else
    parent->lastChild = item->prev;
  std::vector<TreeItemRecord*> stack{item};
  while (!stack.empty()) {
    TreeItemRecord* i = stack.back();
    stack.pop_back();
    for (TreeItemRecord* c = i->firstChild; c; c = c->next) stack.push_back(c);
    delete i;
    --m_count;
  }
}

void TreeItems::RemoveAll() {
  while (m_top.firstChild) Remove(m_top.firstChild);
}

// ---- the widget -------------------------------------------------------------------------------

namespace {
const int kMargin = 2;    // left of the first column
const int kLabelPad = 2;  // inside the label's box, left and right
const int kButton = 4;    // half the side of an expand button

bool IsWithin(const TreeItemRecord* item, const TreeItemRecord* top) {
  for (; item; item = item->parent)
    if (item == top) return true;
  return false;
}
}  // namespace

TreeWidget::TreeWidget(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setContextMenuPolicy(Qt::PreventContextMenu);
  viewport()->setAutoFillBackground(false);
  for (qreal& a : m_ascii) a = -1;
}

TreeWidget::~TreeWidget() = default;

void TreeWidget::ApplyStyle() { Changed(); }

void TreeWidget::Changed() {
  m_dirty = true;
  ScheduleFlush();
}

void TreeWidget::ScheduleFlush() {
  if (m_scheduled) return;
  m_scheduled = true;
  QTimer::singleShot(0, this, [this]() {
    m_scheduled = false;
    Flush();
  });
}

int TreeWidget::ColumnOf(const TreeItemRecord* item) const {
  return item->depth - ((m_style & TVS_LINESATROOT) ? 0 : 1);
}

int TreeWidget::LabelLeft(const TreeItemRecord* item) const {
  return kMargin + (ColumnOf(item) + 1) * m_indent + kLabelPad;
}

int TreeWidget::LabelWidth(const TreeItemRecord* item) {
  qreal w = 0;
  for (wchar_t c : item->label) {
    const uint32_t u = uint32_t(c);
    if (u < 128) {
      if (m_ascii[u] < 0) m_ascii[u] = QFontMetricsF(font()).horizontalAdvance(QChar(char16_t(u)));
      w += m_ascii[u];
    } else {
      w += QFontMetricsF(font()).horizontalAdvance(QString::fromWCharArray(&c, 1));
    }
  }
  return int(std::ceil(w));
}

void TreeWidget::Flush() {
  if (m_dirty) {
    m_dirty = false;
    if (++m_stamp == 0) ++m_stamp;  // 0 is the stamp of an item never laid out
    m_rowHeight = std::max(16, QFontMetrics(font()).height() + 2);
    m_rows.clear();
    long long widest = 0;
    // Pre-order over the shown items: into the children of an expanded item, else to the next
    // sibling of the item or of its nearest ancestor that has one.
    TreeItemRecord* top = m_items.Top();
    TreeItemRecord* i = top->firstChild;
    while (i) {
      i->row = int(m_rows.size());
      i->stamp = m_stamp;
      m_rows.push_back(i);
      widest = std::max<long long>(widest, LabelLeft(i) + LabelWidth(i) + kLabelPad);
      if (i->expanded && i->firstChild) {
        i = i->firstChild;
        continue;
      }
      while (i != top && !i->next) i = i->parent;
      i = i == top ? nullptr : i->next;
    }
    m_width = int(std::min<long long>(widest + kMargin, INT_MAX / 2));
    UpdateScrollBars();
    viewport()->update();
  }
  if (m_scrollTarget && isVisible()) {
    ScrollTo(m_scrollTarget);
    m_scrollTarget = nullptr;
  }
}

void TreeWidget::UpdateScrollBars() {
  const QSize v = viewport()->size();
  const long long height = (long long)m_rows.size() * m_rowHeight;
  horizontalScrollBar()->setRange(0, std::max(0, m_width - v.width()));
  horizontalScrollBar()->setPageStep(v.width());
  horizontalScrollBar()->setSingleStep(m_indent);
  verticalScrollBar()->setRange(0, int(std::clamp<long long>(height - v.height(), 0, INT_MAX / 2)));
  verticalScrollBar()->setPageStep(v.height());
  verticalScrollBar()->setSingleStep(m_rowHeight);
}

void TreeWidget::ScrollTo(const TreeItemRecord* item) {
  if (item->stamp != m_stamp) return;
  const QSize v = viewport()->size();
  const int top = item->row * m_rowHeight;
  QScrollBar* vb = verticalScrollBar();
  if (top < vb->value())
    vb->setValue(top);
  else if (top + m_rowHeight > vb->value() + v.height())
    vb->setValue(top + m_rowHeight - v.height());
  // A label not wholly in view comes into it, with the button left of it.
  const int left = LabelLeft(item) - kLabelPad;
  const int right = LabelLeft(item) + LabelWidth(item) + kLabelPad;
  QScrollBar* hb = horizontalScrollBar();
  if (left < hb->value() || right > hb->value() + v.width())
    hb->setValue(std::max(0, left - m_indent - kMargin));
}

void TreeWidget::Select(TreeItemRecord* item, bool bShow) {
  m_selected = item;
  if (item && bShow) EnsureShown(item);
  viewport()->update();
}

void TreeWidget::SetExpanded(TreeItemRecord* item, bool expanded) {
  if (item->expanded == expanded) return;
  item->expanded = expanded;
  // A selection inside a collapsed item moves to the item.
  if (!expanded && m_selected && m_selected != item && IsWithin(m_selected, item))
    m_selected = item;
  if (item->firstChild) Changed();
}

void TreeWidget::EnsureShown(TreeItemRecord* item) {
  for (TreeItemRecord* a = item->parent; a && a != m_items.Top(); a = a->parent)
    if (!a->expanded) {
      a->expanded = true;
      m_dirty = true;
    }
  m_scrollTarget = item;
  ScheduleFlush();
}

void TreeWidget::RemoveItems(TreeItemRecord* item) {
  if (!item) {
    m_items.RemoveAll();
    m_selected = m_scrollTarget = nullptr;
  } else {
    if (IsWithin(m_selected, item)) m_selected = nullptr;
    if (IsWithin(m_scrollTarget, item)) m_scrollTarget = nullptr;
    m_items.Remove(item);
  }
  Changed();
}

TreeItemRecord* TreeWidget::ItemAt(const QPoint& viewportPos) {
  Flush();
  const long long y = (long long)viewportPos.y() + verticalScrollBar()->value();
  if (viewportPos.y() < 0 || y < 0) return nullptr;
  const long long row = y / m_rowHeight;
  return row < (long long)m_rows.size() ? m_rows[size_t(row)] : nullptr;
}

QRect TreeWidget::ItemRect(TreeItemRecord* item, bool labelOnly) {
  Flush();
  if (!item || item->stamp != m_stamp) return QRect();
  const int top = item->row * m_rowHeight - verticalScrollBar()->value();
  if (!labelOnly) return QRect(0, top, viewport()->width(), m_rowHeight);
  const int left = LabelLeft(item) - kLabelPad - horizontalScrollBar()->value();
  return QRect(left, top, LabelWidth(item) + 2 * kLabelPad, m_rowHeight);
}

bool TreeWidget::OnButton(const TreeItemRecord* item, const QPoint& viewportPos) const {
  if (!(m_style & TVS_HASBUTTONS) || !item->firstChild || ColumnOf(item) < 0) return false;
  const int centre = kMargin + ColumnOf(item) * m_indent + m_indent / 2;
  const int x = viewportPos.x() + horizontalScrollBar()->value();
  return std::abs(x - centre) <= kButton + 1;
}

void TreeWidget::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  Flush();
  UpdateScrollBars();
}

void TreeWidget::scrollContentsBy(int, int) { viewport()->update(); }

void TreeWidget::changeEvent(QEvent* e) {
  if (e->type() == QEvent::FontChange) {
    for (qreal& a : m_ascii) a = -1;
    Changed();
  }
  QAbstractScrollArea::changeEvent(e);
}

void TreeWidget::paintEvent(QPaintEvent* e) {
  Flush();
  QPainter p(viewport());
  const QRect clip = e->rect();
  p.fillRect(clip, palette().color(QPalette::Base));
  if (m_rows.empty()) return;
  const int dx = horizontalScrollBar()->value(), dy = verticalScrollBar()->value();
  const int first = std::max(0, (clip.top() + dy) / m_rowHeight);
  const int last = std::min(int(m_rows.size()) - 1, (clip.bottom() + dy) / m_rowHeight);
  if (first > last) return;
  const bool lines = (m_style & TVS_HASLINES) != 0, buttons = (m_style & TVS_HASBUTTONS) != 0;
  const int shift = (m_style & TVS_LINESATROOT) ? 0 : 1;  // column = depth - shift
  // Columns that reach into the clip.
  const int colLo = (clip.left() + dx - kMargin) / m_indent - 1;
  const int colHi = (clip.right() + dx - kMargin) / m_indent + 1;
  auto centreOf = [&](int column) { return kMargin + column * m_indent + m_indent / 2 - dx; };

  // chain[k]: the ancestor at depth k of the row being painted (the row's item at its own depth),
  // needed only from the depth of the clip's first column on. In pre-order a row's parent is the
  // row above or one of that row's ancestors, so the entries above the row's depth stay right from
  // one row to the next.
  const int depthLo = std::max(0, colLo + shift);
  std::vector<TreeItemRecord*> chain(size_t(m_rows[size_t(first)]->depth) + 1);
  for (TreeItemRecord* a = m_rows[size_t(first)]; a != m_items.Top() && a->depth >= depthLo;
       a = a->parent)
    chain[size_t(a->depth)] = a;

  const QFontMetrics fm(font());
  const QPen linePen(palette().color(QPalette::Mid), 1, Qt::DotLine);
  const QPen buttonPen(palette().color(QPalette::Dark));
  const bool showSelection = hasFocus() || (m_style & TVS_SHOWSELALWAYS);
  p.setFont(font());
  for (int r = first; r <= last; ++r) {
    TreeItemRecord* item = m_rows[size_t(r)];
    chain.resize(size_t(item->depth) + 1);
    chain[size_t(item->depth)] = item;
    const int top = r * m_rowHeight - dy, mid = top + m_rowHeight / 2,
              bottom = top + m_rowHeight - 1;
    const int column = item->depth - shift;
    const bool ownColumn = column >= 0 && column >= colLo && column <= colHi;
    if (lines) {
      p.setPen(linePen);
      const int kHi = std::min(item->depth - 1, colHi + shift);
      for (int k = depthLo; k <= kHi; ++k) {
        if (k - shift < 0 || !chain[size_t(k)]->next) continue;
        const int x = centreOf(k - shift);
        p.drawLine(x, top, x, bottom);
      }
      if (ownColumn) {
        const int x = centreOf(column);
        p.drawLine(x, mid, x + m_indent / 2, mid);
        if (item->prev || item->parent != m_items.Top()) p.drawLine(x, top, x, mid);
        if (item->next) p.drawLine(x, mid, x, bottom);
      }
    }
    if (buttons && ownColumn && item->firstChild) {
      const int x = centreOf(column);
      p.setPen(buttonPen);
      p.setBrush(palette().color(QPalette::Base));
      p.drawRect(x - kButton, mid - kButton, 2 * kButton, 2 * kButton);
      p.setPen(palette().color(QPalette::Text));
      p.drawLine(x - kButton + 2, mid, x + kButton - 2, mid);
      if (!item->expanded) p.drawLine(x, mid - kButton + 2, x, mid + kButton - 2);
      p.setBrush(Qt::NoBrush);
    }
    const int left = LabelLeft(item) - dx;
    if (left > clip.right()) continue;
    const int width = LabelWidth(item);
    if (left + width + kLabelPad < clip.left()) continue;
    const QRect box(left - kLabelPad, top, width + 2 * kLabelPad, m_rowHeight);
    if (item == m_selected && showSelection) {
      // Without the focus a selection shown always is drawn in the face colour.
      const bool focused = hasFocus();
      p.fillRect(box, palette().color(focused ? QPalette::Highlight : QPalette::Button));
      p.setPen(palette().color(focused ? QPalette::HighlightedText : QPalette::ButtonText));
    } else {
      p.setPen(
          palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    }
    p.drawText(QPoint(left, top + (m_rowHeight - fm.height()) / 2 + fm.ascent()),
               ToQt(item->label));
  }
}

// ---- mouse and keys ---------------------------------------------------------------------------

void TreeWidget::mousePressEvent(QMouseEvent* e) {
  NoteMousePosition(e->globalPosition().toPoint());
  if (e->button() != Qt::LeftButton) return;  // a right click selects nothing by itself
  setFocus(Qt::MouseFocusReason);
  const QPoint pos = e->position().toPoint();
  TreeItemRecord* item = ItemAt(pos);
  if (!item) return;
  if (OnButton(item, pos))
    SetExpanded(item, !item->expanded);
  else
    Select(item, false);  // no scrolling: the release must find the same item under the cursor
}

void TreeWidget::mouseReleaseEvent(QMouseEvent* e) {
  NoteMousePosition(e->globalPosition().toPoint());
  if (e->button() == Qt::LeftButton)
    SendNotifyFrom(this, NM_CLICK);
  else if (e->button() == Qt::RightButton)
    SendNotifyFrom(this, NM_RCLICK);
}

void TreeWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  NoteMousePosition(e->globalPosition().toPoint());
  if (e->button() != Qt::LeftButton) return;
  TreeItemRecord* item = ItemAt(e->position().toPoint());
  if (item && item->firstChild) SetExpanded(item, !item->expanded);
}

void TreeWidget::MoveTo(TreeItemRecord* item) {
  if (item) Select(item, true);
}

void TreeWidget::keyPressEvent(QKeyEvent* e) {
  if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
    QAbstractScrollArea::keyPressEvent(e);
    return;
  }
  Flush();
  const int n = int(m_rows.size());
  TreeItemRecord* sel = m_selected && m_selected->stamp == m_stamp ? m_selected : nullptr;
  const int row = sel ? sel->row : -1;
  auto rowItem = [&](int r) { return n ? m_rows[size_t(std::clamp(r, 0, n - 1))] : nullptr; };
  const int page = std::max(1, viewport()->height() / m_rowHeight - 1);
  switch (e->key()) {
    case Qt::Key_Up:
      MoveTo(rowItem(sel ? row - 1 : 0));
      break;
    case Qt::Key_Down:
      MoveTo(rowItem(sel ? row + 1 : 0));
      break;
    case Qt::Key_PageUp:
      MoveTo(rowItem(row - page));
      break;
    case Qt::Key_PageDown:
      MoveTo(rowItem(sel ? row + page : 0));
      break;
    case Qt::Key_Home:
      MoveTo(rowItem(0));
      break;
    case Qt::Key_End:
      MoveTo(rowItem(n - 1));
      break;
    case Qt::Key_Left:
      // Collapses an expanded item, else goes to its parent.
      if (sel && sel->expanded && sel->firstChild)
        SetExpanded(sel, false);
      else if (sel && sel->parent != m_items.Top())
        MoveTo(sel->parent);
      break;
    case Qt::Key_Right:
      // Expands a collapsed item, else goes to its first child.
      if (sel && sel->firstChild && !sel->expanded)
        SetExpanded(sel, true);
      else if (sel && sel->firstChild)
        MoveTo(sel->firstChild);
      break;
    default:
      QAbstractScrollArea::keyPressEvent(e);  // Escape and Enter go on to the dialog
      return;
  }
  e->accept();
}

void TreeWidget::focusInEvent(QFocusEvent* e) {
  QAbstractScrollArea::focusInEvent(e);
  viewport()->update();
}

void TreeWidget::focusOutEvent(QFocusEvent* e) {
  QAbstractScrollArea::focusOutEvent(e);
  viewport()->update();
}
