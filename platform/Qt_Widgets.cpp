// Qt_Widgets.cpp: the widgets behind windows and controls, face-name mapping, and the routing of
// widget signals to the dialogs' message maps.
#include "platform/Qt_Widgets.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QStyleOptionButton>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <functional>

#include "platform/CMenu.h"
#include "platform/CWinApp.h"

// ---- text and fonts ---------------------------------------------------------------------------

QString ToQt(const wchar_t* s) { return s ? QString::fromWCharArray(s) : QString(); }
QString ToQt(const std::wstring& s) {
  return QString::fromWCharArray(s.data(), qsizetype(s.size()));
}
std::wstring FromQt(const QString& s) { return s.toStdWString(); }

namespace {
const char* const kKai = "AR PL UKai CN";
const char* const kSans = "DejaVu Sans";
const char* const kSerif = "DejaVu Serif";
const char* const kMono = "DejaVu Sans Mono";

bool FaceIn(const QString& face, std::initializer_list<const char16_t*> names) {
  for (const char16_t* n : names)
    if (face.compare(QString::fromUtf16(n), Qt::CaseInsensitive) == 0) return true;
  return false;
}
}  // namespace

QStringList MapFaceName(const QString& face) {
  // Chinese brush, clerical, Song and Hei faces of Windows: the installed Kai face draws them all.
  if (FaceIn(face, {u"楷书", u"楷体", u"楷体_GB2312", u"KaiTi", u"KaiTi_GB2312", u"STKaiti",
                    u"华文楷体", u"隶书", u"LiSu", u"STLiti", u"华文隶书", u"黑体", u"SimHei",
                    u"仿宋", u"FangSong", u"微软雅黑", u"Microsoft YaHei"}))
    return {kKai};
  // Song is the dialogs' face: Latin text in a plain sans face, Chinese in the Kai face.
  if (FaceIn(face, {u"宋体", u"新宋体", u"SimSun", u"NSimSun"})) return {kSans, kKai};
  if (FaceIn(face, {u"Times New Roman", u"Times", u"Georgia"})) return {kSerif, kKai};
  if (FaceIn(face, {u"Courier New", u"Courier", u"Consolas", u"Lucida Console", u"Fixedsys"}))
    return {kMono, kKai};
  if (face.isEmpty() ||
      FaceIn(face, {u"Arial", u"Helvetica", u"MS Shell Dlg", u"MS Shell Dlg 2", u"MS Sans Serif",
                    u"Microsoft Sans Serif", u"Tahoma", u"Segoe UI", u"Verdana", u"System"}))
    return {kSans, kKai};
  return {face, kSans, kKai};
}

QFont MakeFont(const QString& face, double points) {
  QFont f;
  f.setFamilies(MapFaceName(face));
  if (points > 0) f.setPointSizeF(points);
  return f;
}

// ---- window records and routing ---------------------------------------------------------------

LayerWindow* Layer(QWidget* w) { return dynamic_cast<LayerWindow*>(w); }

int ControlId(QWidget* w) {
  LayerWindow* l = Layer(w);
  return l ? l->m_id : -1;
}

CDialog* OwnerDialog(QWidget* w) {
  for (; w; w = w->parentWidget())
    if (auto* d = dynamic_cast<DialogWindow*>(w)) return d->m_owner;
  return nullptr;
}

void SendCommandFrom(QWidget* control, UINT code) {
  CDialog* dlg = OwnerDialog(control);
  if (!dlg) return;
  MessageArgs args;
  args.wParam = WPARAM((code << 16) | (UINT(ControlId(control)) & 0xFFFF));
  dlg->OnCmdMsg(WM_COMMAND, code, UINT(ControlId(control)), args);
}

LRESULT SendNotifyFrom(QWidget* control, NMHDR* hdr) {
  CDialog* dlg = OwnerDialog(control);
  if (!dlg) return 0;
  MessageArgs args;
  args.pNMHDR = hdr;
  args.lParam = LPARAM(hdr);
  dlg->OnCmdMsg(WM_NOTIFY, hdr->code, hdr->idFrom, args);
  return args.lResult;
}

LRESULT SendNotifyFrom(QWidget* control, UINT code) {
  NMHDR hdr;
  hdr.hwndFrom = control;
  hdr.idFrom = UINT(ControlId(control));
  hdr.code = code;
  return SendNotifyFrom(control, &hdr);
}

// ---- dialog -----------------------------------------------------------------------------------

DialogWindow::DialogWindow(CDialog* owner, QWidget* parent) : QDialog(parent), m_owner(owner) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  // Alt+Space opens the window menu whichever control has the focus.
  auto* menuKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
  menuKey->setContext(Qt::WindowShortcut);
  QObject::connect(menuKey, &QShortcut::activated, this,
                   [this]() { OpenSystemMenu(mapToGlobal(QPoint(0, 0))); });
}

void DialogWindow::reject() {
  if (!m_owner) return;
  MessageArgs args;
  m_owner->OnCmdMsg(WM_COMMAND, BN_CLICKED, IDCANCEL, args);
}

void DialogWindow::accept() {
  if (!m_owner) return;
  MessageArgs args;
  m_owner->OnCmdMsg(WM_COMMAND, BN_CLICKED, IDOK, args);
}

void DialogWindow::OpenSystemMenu(const QPoint& global) {
  if (!m_owner) return;
  CMenu* menu = m_owner->SystemMenu();
  if (menu) menu->TrackPopupMenu(TPM_LEFTALIGN, global.x(), global.y(), m_owner);
}

void DialogWindow::keyPressEvent(QKeyEvent* e) {
  if (!m_owner) return;
  MessageArgs args;
  const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  if (e->key() == Qt::Key_Escape && plain) {
    m_owner->OnCmdMsg(WM_COMMAND, BN_CLICKED, IDCANCEL, args);
    return;
  }
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && plain) {
    if (auto* b = dynamic_cast<ButtonWidget*>(QApplication::focusWidget())) {
      if (b->window() == this && b->isEnabled()) {
        b->click();
        return;
      }
    }
    int id = m_owner->DefaultButtonId();
    QWidget* target = nullptr;
    for (QWidget* c : findChildren<QWidget*>())
      if (ControlId(c) == id) target = c;
    if (!target || target->isEnabled()) m_owner->OnCmdMsg(WM_COMMAND, BN_CLICKED, UINT(id), args);
    return;
  }
  if (e->key() == Qt::Key_F1 && plain) {
    m_owner->OnCmdMsg(WM_COMMAND, BN_CLICKED, ID_HELP, args);
    return;
  }
  if (e->key() == Qt::Key_Space && (e->modifiers() & Qt::AltModifier)) {
    OpenSystemMenu(mapToGlobal(QPoint(0, 0)));
    return;
  }
  // Alt+F4 acts as the close box: a window manager would turn it into a close request, and
  // without one the key arrives here.
  if (e->key() == Qt::Key_F4 && e->modifiers() == Qt::AltModifier) {
    args.wParam = SC_CLOSE;
    m_owner->OnCmdMsg(WM_SYSCOMMAND, 0, 0, args);
    return;
  }
  QWidget::keyPressEvent(e);
}

void DialogWindow::closeEvent(QCloseEvent* e) {
  if (!m_owner || !isVisible() || m_owner->m_bEnding) {
    QDialog::closeEvent(e);
    return;
  }
  e->ignore();
  MessageArgs args;
  args.wParam = SC_CLOSE;
  m_owner->OnCmdMsg(WM_SYSCOMMAND, 0, 0, args);
}

void DialogWindow::contextMenuEvent(QContextMenuEvent* e) {
  NoteMousePosition(e->globalPos());
  OpenSystemMenu(e->globalPos());
}

namespace {
QPainter* g_currentPainter = nullptr;
}
QPainter* CurrentPainter() { return g_currentPainter; }
void DefaultPaint(DialogWindow*) {}

void DialogWindow::paintEvent(QPaintEvent*) {
  if (!m_owner) return;
  QPainter painter(this);
  QPainter* previous = g_currentPainter;
  g_currentPainter = &painter;
  MessageArgs args;
  m_owner->OnCmdMsg(WM_PAINT, 0, 0, args);
  g_currentPainter = previous;
}

void DialogWindow::setVisible(bool visible) {
  const bool wasActive = !visible && isWindow() && isVisible() && isActiveWindow();
  QDialog::setVisible(visible);
  // The active window hidden hands the keyboard to another shown window of the program, as a
  // window manager would; without one the keyboard would go nowhere.
  if (!wasActive) return;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != this && w->isVisible() && !w->isMinimized() && dynamic_cast<DialogWindow*>(w)) {
      w->activateWindow();
      break;
    }
}

void ApplyOuterRect(QWidget* w) {
  LayerWindow* l = Layer(w);
  if (!l || !l->m_hasOuter) return;
  QRect frame = w->frameGeometry(), inner = w->geometry();
  int cw = std::max(1, l->m_outer.width() - (frame.width() - inner.width()));
  int ch = std::max(1, l->m_outer.height() - (frame.height() - inner.height()));
  if (w->size() != QSize(cw, ch)) {
    if (!(l->m_style & (WS_THICKFRAME | WS_MAXIMIZEBOX)))
      w->setFixedSize(cw, ch);
    else
      w->resize(cw, ch);
  }
  if (frame.topLeft() != l->m_outer.topLeft()) w->move(l->m_outer.topLeft());
}

bool DialogWindow::event(QEvent* e) {
  bool r = QDialog::event(e);
  // The frame's size is known once the window is shown and placed by the window system; a window
  // manager that insists on its own placement is followed after a few tries.
  const QEvent::Type t = e->type();
  if (m_hasOuter && m_outerTries > 0 && isVisible() &&
      (t == QEvent::Show || t == QEvent::Move || t == QEvent::Resize)) {
    QRect frame = frameGeometry(), inner = geometry();
    if (frame.size() != inner.size() && frame != m_outer) {
      --m_outerTries;
      ApplyOuterRect(this);
    }
  }
  if (e->type() == QEvent::Show && m_owner) m_owner->ApplyControlColors();
  return r;
}

// ---- buttons ----------------------------------------------------------------------------------

// The substitute faces are wider than the ones the layouts were made for: a button's wrapped
// label that would reach the borders is drawn a little smaller until it fits inside (never below
// 6 points).
static QFont FontThatFits(QFont f, const std::function<bool(const QFontMetrics&)>& fits) {
  while (!fits(QFontMetrics(f)) && f.pointSizeF() > 6.0) f.setPointSizeF(f.pointSizeF() - 0.5);
  return f;
}

void ButtonWidget::paintEvent(QPaintEvent* e) {
  if (!(m_style & BS_MULTILINE)) {
    QPushButton::paintEvent(e);
    return;
  }
  // A multi-line label wraps at word boundaries inside the button, centred.
  QStylePainter p(this);
  QStyleOptionButton opt;
  initStyleOption(&opt);
  const QString label = opt.text;
  opt.text.clear();
  p.drawControl(QStyle::CE_PushButtonBevel, opt);
  QRect r = style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this);
  p.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  const int flags = int(Qt::AlignCenter | Qt::TextWordWrap);
  p.setFont(FontThatFits(font(), [&](const QFontMetrics& m) {
    QRect need = m.boundingRect(r, flags, label);
    return need.height() <= r.height() && need.width() <= r.width();
  }));
  p.drawText(r, flags, label);
}

// ---- multi-line edit --------------------------------------------------------------------------

PlainEditWidget::PlainEditWidget(QWidget* parent) : QPlainTextEdit(parent) {
  setTabChangesFocus(true);
  setUndoRedoEnabled(true);
}

void PlainEditWidget::keyPressEvent(QKeyEvent* e) {
  const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  if ((enter && !(m_style & ES_WANTRETURN)) || e->key() == Qt::Key_Escape) {
    e->ignore();  // the dialog presses its default button or cancels
    return;
  }
  QPlainTextEdit::keyPressEvent(e);
}

// A paste reads the clipboard through the clipboard itself, once, as plain text, and inserts it.
// The text control's own paste asks the data object it was handed for several formats in turn;
// when another program takes the clipboard meanwhile, that object is replaced and the later
// questions reach a deleted object. Asking the clipboard for its text takes the current owner's
// data in one request. A drop's data object lives until the drop ends, so it is read directly.
bool PlainEditWidget::canInsertFromMimeData(const QMimeData* source) const {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (source == clipboard->mimeData(QClipboard::Clipboard)) return true;
  if (clipboard->supportsSelection() && source == clipboard->mimeData(QClipboard::Selection))
    return true;
  return source != nullptr && source->hasText();
}

void PlainEditWidget::insertFromMimeData(const QMimeData* source) {
  if (isReadOnly() || source == nullptr) return;
  QClipboard* clipboard = QGuiApplication::clipboard();
  QString text;
  if (source == clipboard->mimeData(QClipboard::Clipboard))
    text = clipboard->text(QClipboard::Clipboard);
  else if (clipboard->supportsSelection() && source == clipboard->mimeData(QClipboard::Selection))
    text = clipboard->text(QClipboard::Selection);
  else
    text = source->text();
  if (!text.isEmpty()) insertPlainText(text);
}

// ---- tab control ------------------------------------------------------------------------------

TabWidget::TabWidget(QWidget* parent) : QWidget(parent), m_bar(new QTabBar(this)) {
  m_bar->setDrawBase(false);
  m_bar->setExpanding(false);
  m_bar->setUsesScrollButtons(true);
  QObject::connect(m_bar, &QTabBar::currentChanged, this, [this](int) {
    if (m_silent) return;
    SendNotifyFrom(this, TCN_SELCHANGE);
  });
}

void TabWidget::resizeEvent(QResizeEvent*) {
  m_bar->setGeometry(0, 0, width(), m_bar->sizeHint().height());
}

void TabWidget::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  QStyleOptionTabWidgetFrame opt;
  opt.initFrom(this);
  const int top = m_bar->sizeHint().height() - 1;
  opt.rect = QRect(0, top, width(), height() - top);
  opt.tabBarSize = m_bar->sizeHint();
  opt.shape = QTabBar::RoundedNorth;
  p.drawPrimitive(QStyle::PE_FrameTabWidget, opt);
}

// ---- creation from a template -----------------------------------------------------------------

namespace {
int MulDivRound(int v, int num, int den) {
  long long p = (long long)v * num;
  return int(p >= 0 ? (p + den / 2) / den : -((-p + den / 2) / den));
}

void ApplyScrollPolicies(QAbstractScrollArea* a, DWORD style) {
  a->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded
                                                       : Qt::ScrollBarAlwaysOff);
  a->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                     : Qt::ScrollBarAlwaysOff);
}
}  // namespace

QWidget* CreateControlWidget(const ControlTemplate& ct, DialogWindow* dlg,
                             const DialogTemplate& tmpl) {
  QWidget* w = nullptr;
  const DWORD style = ct.style;
  const QString text = ToQt(ct.text);
  switch (ct.kind) {
    case ControlKind::Static: {
      auto* s = new StaticWidget(dlg);
      s->setTextFormat(Qt::PlainText);
      s->setWordWrap(true);
      s->setAlignment(((style & 0x3) == SS_CENTER  ? Qt::AlignHCenter
                       : (style & 0x3) == SS_RIGHT ? Qt::AlignRight
                                                   : Qt::AlignLeft) |
                      Qt::AlignTop);
      s->setText(text);
      w = s;
      break;
    }
    case ControlKind::Icon: {
      auto* s = new StaticWidget(dlg);
      HICON icon = AfxFindIconResource(ct.iconId);
      if (icon) s->setPixmap(IconPixmap(icon));
      w = s;
      break;
    }
    case ControlKind::GroupBox: {
      auto* g = new GroupWidget(dlg);
      g->setTitle(text);
      w = g;
      break;
    }
    case ControlKind::PushButton: {
      auto* b = new ButtonWidget(dlg);
      b->setAutoDefault(false);
      b->setDefault(false);
      b->setText(text);
      QObject::connect(b, &QPushButton::clicked, b, [b]() { SendCommandFrom(b, BN_CLICKED); });
      w = b;
      break;
    }
    case ControlKind::Edit: {
      // A disabled edit shows its text in a grey that reads on the dialog's face, as the class
      // library's does; the style's own disabled text is too light to read there.
      auto readableWhenDisabled = [](QWidget* e) {
        QPalette p = e->palette();
        p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x60, 0x60, 0x60));
        e->setPalette(p);
      };
      if (style & ES_MULTILINE) {
        auto* e = new PlainEditWidget(dlg);
        e->setLineWrapMode((style & (WS_HSCROLL | ES_AUTOHSCROLL)) ? QPlainTextEdit::NoWrap
                                                                   : QPlainTextEdit::WidgetWidth);
        ApplyScrollPolicies(e, style);
        if (style & WS_HSCROLL) e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        e->setReadOnly((style & ES_READONLY) != 0);
        e->setPlainText(text);
        readableWhenDisabled(e);
        QObject::connect(e, &QPlainTextEdit::textChanged, e, [e]() {
          if (!e->property("zk_silent").toBool()) SendCommandFrom(e, EN_CHANGE);
        });
        w = e;
      } else {
        auto* e = new LineEditWidget(dlg);
        e->setReadOnly((style & ES_READONLY) != 0);
        e->setText(text);
        readableWhenDisabled(e);
        QObject::connect(e, &QLineEdit::textChanged, e, [e]() { SendCommandFrom(e, EN_CHANGE); });
        w = e;
      }
      break;
    }
    case ControlKind::RichEdit: {
      auto* r = new RichEditWidget(dlg);
      ApplyScrollPolicies(r, style);
      r->setReadOnly((style & ES_READONLY) != 0);
      if (ct.text && *ct.text) {
        r->m_model.SetText(NormaliseParagraphs(ct.text));
        r->Changed();
      }
      w = r;
      break;
    }
    case ControlKind::TabControl:
      w = new TabWidget(dlg);
      break;
    case ControlKind::TreeView: {
      auto* t = new TreeWidget(dlg);
      ApplyScrollPolicies(t, style);
      w = t;
      break;
    }
    case ControlKind::ComboBox: {
      auto* c = new ComboWidget(dlg);
      c->setMaxVisibleItems(10);
      QObject::connect(c, QOverload<int>::of(&QComboBox::activated), c,
                       [c](int) { SendCommandFrom(c, CBN_SELCHANGE); });
      w = c;
      break;
    }
  }
  LayerWindow* l = Layer(w);
  l->m_id = ct.id;
  l->m_style = style;
  if (auto* t = dynamic_cast<TreeWidget*>(w)) t->ApplyStyle();
  if (ct.kind == ControlKind::RichEdit) w->setContextMenuPolicy(Qt::PreventContextMenu);

  int bx = 6, by = 13;
  AfxDialogBaseUnits(tmpl, &bx, &by);
  int x = MulDivRound(ct.x, bx, 4), y = MulDivRound(ct.y, by, 8);
  int cx = MulDivRound(ct.cx, bx, 4), cy = MulDivRound(ct.cy, by, 8);
  if (ct.kind == ControlKind::ComboBox)
    cy = w->sizeHint().height();  // the drop-down's closed height
  w->setGeometry(x, y, cx, cy);
  w->setEnabled(!(style & WS_DISABLED));
  w->setVisible((style & WS_VISIBLE) != 0);
  return w;
}
