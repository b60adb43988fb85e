// Test_Driver.cpp: synthetic mouse and key input delivered to the widgets, and read-back of what
// the widgets show.
#include "tests/support/Test_Driver.h"

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRawFont>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

#include "platform/CDialog.h"
#include "platform/CRichEditCtrl.h"
#include "platform/CTreeCtrl.h"
#include "platform/Qt_Widgets.h"

namespace test_driver {
namespace {

// Returns the widget behind the control with the id, or null when the dialog has no such item;
// every caller then does nothing.
QWidget* Control(CWnd& dlg, int nID) {
  CWnd* c = dlg.GetDlgItem(nID);
  return c ? c->m_hWnd : nullptr;
}

void Click(QWidget* w, const QPoint& at, Qt::MouseButton button) {
  if (!w) return;
  // The press carries the button both as the changed button and as held; the release holds no
  // button, as after a real click.
  const QPointF local(at), global(w->mapToGlobal(at));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

// sendEvent delivers synchronously, so the widget's key handlers have run when this returns; a
// null widget gets nothing.
void SendKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
             const QString& text = QString()) {
  if (!w) return;
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(w, &release);
}

QWidget* FocusTarget(CWnd& dlg) {
  QWidget* f = QApplication::focusWidget();
  // The application focus counts only when it is the dialog or inside it; focus in another window
  // would send the key elsewhere.
  if (f && dlg.m_hWnd && (f == dlg.m_hWnd || dlg.m_hWnd->isAncestorOf(f))) return f;
  // Offscreen windows are not always active: fall back to the dialog's own focus child.
  QWidget* inner = dlg.m_hWnd ? dlg.m_hWnd->focusWidget() : nullptr;
  return inner ? inner : dlg.m_hWnd;
}

void SendKeyTo(QWidget* target, Key key) {
  switch (key) {
    case kEnter:
      SendKey(target, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
      break;
    case kEscape:
      SendKey(target, Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
      break;
    case kF1:
      SendKey(target, Qt::Key_F1);
      break;
    case kTab:
      SendKey(target, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
      break;
    case kAltSpace:
      // Alt+Space goes to the top-level window holding the target, not to the focused control;
      // with no target nothing is sent.
      SendKey(target ? target->window() : nullptr, Qt::Key_Space, Qt::AltModifier,
              QStringLiteral(" "));
      break;
  }
}
}  // namespace

void PressButton(CWnd& dlg, int nID) {
  QWidget* b = Control(dlg, nID);
  if (b) Click(b, b->rect().center(), Qt::LeftButton);
}

void PressKey(CWnd& dlg, Key key) { SendKeyTo(FocusTarget(dlg), key); }

void PressKeyAtFocus(Key key) {
  QWidget* target = QApplication::focusWidget();
  // With neither a focus widget nor an active window the target is null and SendKey sends nothing.
  SendKeyTo(target ? target : QApplication::activeWindow(), key);
}

void TypeText(CWnd& dlg, int nID, LPCTSTR text) {
  QWidget* w = Control(dlg, nID);
  if (!w) return;
  w->setFocus(Qt::OtherFocusReason);
  QString t = ToQt(text);
  // Typed as one input (as a paste arrives): the widget inserts at its caret and reports a change.
  if (auto* e = dynamic_cast<QPlainTextEdit*>(w)) {
    // Each CR LF pair becomes a single LF, so one line break is inserted for each pair.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    e->insertPlainText(t);
  } else if (auto* l = dynamic_cast<QLineEdit*>(w)) {
    l->insert(t);
  } else if (auto* r = dynamic_cast<RichEditWidget*>(w)) {
    r->InsertTyped(t);
  }
}

void TypeKeys(CWnd& dlg, int nID, LPCTSTR text) {
  QWidget* w = Control(dlg, nID);
  if (!w) return;
  w->setFocus(Qt::OtherFocusReason);
  // toUcs4 joins surrogate pairs, so a character outside the basic plane is sent as one key
  // carrying one code point.
  for (char32_t code : ToQt(text).toUcs4()) {
    // Letters and digits carry their own key (Qt's key codes are their upper-case codes); any
    // other character arrives as text alone.
    const bool bLetter = (code >= U'a' && code <= U'z') || (code >= U'A' && code <= U'Z');
    const bool bDigit = code >= U'0' && code <= U'9';
    // Clearing bit 0x20 upper-cases a letter: 'b' (0x62) becomes 0x42, Qt::Key_B, and 'B' stays
    // 0x42; '7' is 0x37, Qt::Key_7; '-' goes as Key_unknown with text "-".
    const int key = bLetter ? int(code & ~char32_t(0x20)) : bDigit ? int(code) : Qt::Key_unknown;
    SendKey(w, key, Qt::NoModifier, QString::fromUcs4(&code, 1));
  }
}

void PasteText(CWnd& dlg, int nID, LPCTSTR text) {
  QWidget* w = Control(dlg, nID);
  if (!w) return;
  w->setFocus(Qt::OtherFocusReason);
  // The clipboard's previous contents are replaced; the control's own Ctrl+V handling reads the
  // text back, since the key carries no text.
  QApplication::clipboard()->setText(ToQt(text));
  SendKey(w, Qt::Key_V, Qt::ControlModifier);
}

void ClickTab(CWnd& dlg, int nID, int nItem) {
  auto* t = dynamic_cast<TabWidget*>(Control(dlg, nID));
  // Clicks the tab's centre on the bar; a control that is not a TabWidget or an index out of range
  // does nothing.
  if (!t || nItem < 0 || nItem >= t->m_bar->count()) return;
  Click(t->m_bar, t->m_bar->tabRect(nItem).center(), Qt::LeftButton);
}

void ChooseComboItem(CWnd& dlg, int nID, int nIndex) {
  auto* c = dynamic_cast<QComboBox*>(Control(dlg, nID));
  if (!c || nIndex < 0 || nIndex >= c->count()) return;
  // The choice of the drop-down list: the index changes, then the combo box reports it.
  c->setCurrentIndex(nIndex);
  emit c->activated(nIndex);
}

void ClickTreeItem(CTreeCtrl& tree, HTREEITEM hItem, bool bRight) {
  auto* t = dynamic_cast<TreeWidget*>(tree.m_hWnd);
  if (!t || !hItem) return;
  // The item is scrolled into view and layout pushed before its rectangle is read, so the click
  // lands on it.
  t->EnsureShown(hItem);
  t->Flush();
  QRect r = t->ItemRect(hItem, true);
  // The click goes a little inside the item's left edge: width 40 gives left+8, width 6 gives
  // left+3, width 0 gives left+1.
  QPoint at(r.left() + std::min(8, std::max(1, r.width() / 2)), r.center().y());
  Click(t->viewport(), at, bRight ? Qt::RightButton : Qt::LeftButton);
}

void MouseOnChar(CRichEditCtrl& edit, long nIndex, UINT msg) {
  auto* r = dynamic_cast<RichEditWidget*>(edit.m_hWnd);
  if (!r) return;
  // The point is the centre of the character's box in viewport coordinates, and the events go to
  // the viewport; any other message value sends nothing.
  const QRect box = r->CharRect(nIndex);
  const QPoint at = box.center();
  QWidget* v = r->viewport();
  const QPointF local(at), global(v->mapToGlobal(at));
  switch (msg) {
    case WM_MOUSEMOVE: {
      QMouseEvent e(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(v, &e);
      break;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      Qt::MouseButton b2 = msg == WM_LBUTTONDOWN ? Qt::LeftButton : Qt::RightButton;
      QMouseEvent e(QEvent::MouseButtonPress, local, global, b2, b2, Qt::NoModifier);
      QApplication::sendEvent(v, &e);
      break;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
      Qt::MouseButton b2 = msg == WM_LBUTTONUP ? Qt::LeftButton : Qt::RightButton;
      QMouseEvent e(QEvent::MouseButtonRelease, local, global, b2, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(v, &e);
      break;
    }
    default:
      break;
  }
}

void RightClickBackground(CWnd& dlg) {
  auto* d = dynamic_cast<DialogWindow*>(dlg.m_hWnd);
  if (!d) return;
  // A point just inside the top-left corner, where a control is unlikely to sit; only a
  // DialogWindow gets the event.
  QPoint at(2, 2);
  QContextMenuEvent e(QContextMenuEvent::Mouse, at, d->mapToGlobal(at));
  QApplication::sendEvent(d, &e);
}

void CloseBox(CWnd& dlg) {
  // close() passes through the widget's close event, as the close box does.
  if (dlg.m_hWnd) dlg.m_hWnd->close();
}

void PumpEvents() {
  // Three rounds let events posted by handlers in one round run in the next; anything posted
  // deeper stays queued.
  for (int i = 0; i < 3; ++i) {
    QApplication::sendPostedEvents();
    QApplication::processEvents(QEventLoop::AllEvents);
  }
}

ShownFormat ShownFormatAt(CRichEditCtrl& edit, long nIndex) {
  ShownFormat s;
  auto* r = dynamic_cast<RichEditWidget*>(edit.m_hWnd);
  // An index outside the text returns the defaults: empty family, zero size and colour, every flag
  // false.
  if (!r || nIndex < 0 || nIndex >= edit.GetTextLength()) return s;
  r->Flush();
  const QFont font = r->FontAt(nIndex);
  // QFontInfo gives the face actually resolved, not the requested family.
  s.family = CString(FromQt(QFontInfo(font).family()));
  s.points = font.pointSizeF();
  const QColor c = r->ColorAt(nIndex);
  s.color = RGB(c.red(), c.green(), c.blue());
  s.link = r->LinkAt(nIndex);
  s.bold = font.bold();
  s.italic = font.italic();
  s.underline = font.underline();
  return s;
}

CString ShownText(CRichEditCtrl& edit) {
  auto* r = dynamic_cast<RichEditWidget*>(edit.m_hWnd);
  if (!r) return CString();
  r->Flush();
  std::wstring s = r->m_model.text;
  // Paragraph breaks are stored as CR: "a\rb" becomes "a\nb".
  for (wchar_t& c : s)
    if (c == L'\r') c = L'\n';
  return CString(s);
}

bool ShowsSelection(CRichEditCtrl& edit) {
  auto* r = dynamic_cast<RichEditWidget*>(edit.m_hWnd);
  if (!r) return false;
  r->Flush();
  // Converted to RGB32 so each scan line reads as QRgb values; a pixel must equal the highlight
  // colour exactly.
  const QImage shown = r->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRgb highlight = r->palette().color(QPalette::Highlight).rgb();
  for (int y = 0; y < shown.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
    for (int x = 0; x < shown.width(); ++x)
      if (row[x] == highlight) return true;
  }
  return false;
}

bool ShowsAllWithoutScrolling(CRichEditCtrl& edit) {
  auto* r = dynamic_cast<RichEditWidget*>(edit.m_hWnd);
  if (!r) return false;
  r->Flush();
  // A maximum of 0 on both bars means neither has any range to scroll.
  return r->horizontalScrollBar()->maximum() == 0 && r->verticalScrollBar()->maximum() == 0;
}

ShownScrollBar ShownHorizontalScrollBar(CWnd& wnd) {
  ShownScrollBar shown;
  auto* area = dynamic_cast<QAbstractScrollArea*>(wnd.m_hWnd);
  if (!area) return shown;
  if (auto* r = dynamic_cast<RichEditWidget*>(area)) r->Flush();
  QScrollBar* bar = area->horizontalScrollBar();
  // A hidden bar or one with no range keeps both values at -1.
  if (!bar->isVisible() || bar->maximum() <= bar->minimum()) return shown;
  QStyleOptionSlider opt;
  opt.initFrom(bar);
  opt.subControls = QStyle::SC_All;
  opt.orientation = Qt::Horizontal;
  opt.state |= QStyle::State_Horizontal;
  opt.minimum = bar->minimum();
  opt.maximum = bar->maximum();
  opt.sliderPosition = bar->sliderPosition();
  opt.sliderValue = bar->value();
  opt.singleStep = bar->singleStep();
  opt.pageStep = bar->pageStep();
  const QRect thumb =
      bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);
  const QRect groove =
      bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarGroove, bar);
  const QImage image = bar->grab().toImage();
  // The middle of the thumb, and the middle of the wider stretch of trough beside it.
  const int y = groove.center().y();
  // Samples the wider gap: groove 0..99 with thumb 10..29 leaves 10 pixels left and 70 right, so
  // the trough is read at (29+99)/2 = 64.
  const int trough = thumb.left() - groove.left() > groove.right() - thumb.right()
                         ? (groove.left() + thumb.left()) / 2
                         : (thumb.right() + groove.right()) / 2;
  // HSL lightness of the grabbed pixel, 0 to 255, along the groove's middle row.
  auto Lightness = [&](int x) { return QColor(image.pixel(x, y)).lightness(); };
  shown.thumb = Lightness(thumb.center().x());
  shown.trough = Lightness(trough);
  return shown;
}

bool CanRender(CWnd& wnd, LPCTSTR text) {
  if (!wnd.m_hWnd) return false;
  QFont font = wnd.m_hWnd->font();
  QStringList families = font.families();
  if (families.isEmpty()) families << font.family();
  for (QChar ch : ToQt(text)) {
    if (ch.isSpace()) continue;
    bool found = false;
    for (const QString& family : families) {
      QFont f(font);
      f.setFamilies({family});
      // Both tests are needed: the face must have the glyph and the family must really resolve to
      // itself, so a substituted fallback face does not count; empty text returns true.
      if (QFontMetrics(f).inFontUcs4(ch.unicode()) && QFontInfo(f).family() == family) {
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return true;
}

bool SaveScreenshot(CWnd& wnd, const char* path) {
  if (!wnd.m_hWnd) return false;
  // Pending rich-edit updates and redraws are pushed first so the grab shows them; the whole
  // top-level window is saved, and save reports failure as false.
  RichEditWidget::FlushAll();
  QApplication::processEvents();
  return wnd.m_hWnd->window()->grab().save(QString::fromLocal8Bit(path), "PNG");
}

}  // namespace test_driver
