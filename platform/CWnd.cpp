// CWnd.cpp: windows as handles on widgets, message dispatch, fonts and drawing contexts, and the
// system functions (tick count, cursor position, window messages, style words).
#include "platform/CWnd.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QMetaObject>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <chrono>

#include "platform/CDialog.h"
#include "platform/CMenu.h"
#include "platform/CRichEditCtrl.h"
#include "platform/CWinApp.h"
#include "platform/Files.h"
#include "platform/Qt_Widgets.h"
#include "platform/Responder.h"

// The root of the runtime-class chain: its base is null, so a walk up the class chain from CWnd
// ends at CCmdTarget.
const CRuntimeClass CCmdTarget::classCCmdTarget = {"CCmdTarget", nullptr};
IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

// ---- message maps -----------------------------------------------------------------------------

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  // An empty map whose only entry has message 0, so the scan in DispatchToMap stops at once, and
  // whose null base-map function ends the walk up the chain.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

// Walks from the most derived class's map to its bases through pfnGetBaseMap and calls the first
// entry that matches, so a derived class's entry wins over a base's entry for the same message.
// WM_COMMAND and WM_NOTIFY entries must also match the notification code and control ID; other
// messages match by message alone. Returns FALSE when no map in the chain has a matching entry.
BOOL CCmdTarget::DispatchToMap(UINT nMessage, UINT nCode, UINT nID, MessageArgs& args) {
  for (const AFX_MSGMAP* map = GetMessageMap(); map;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    // Each entry list ends at an entry whose message is 0, so every map needs that last entry or
    // the scan runs past it.
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nMessage; ++e) {
      if (e->nMessage != nMessage) continue;
      if ((nMessage == WM_COMMAND || nMessage == WM_NOTIFY) && (e->nCode != nCode || e->nID != nID))
        continue;
      e->pfn(this, args);
      return TRUE;
    }
  }
  return FALSE;
}

// ---- fonts and drawing contexts ---------------------------------------------------------------

struct FontRecord {
  QString face;
  double points = 0;
};

CFont::~CFont() { DeleteObject(); }

// The size is in tenths of a point: 120 becomes 12.0 points. Any earlier record is freed first, so
// a second call replaces the font. The context argument is ignored.
BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC*) {
  DeleteObject();
  m_pRecord = new FontRecord;
  m_pRecord->face = ToQt(lpszFaceName);
  m_pRecord->points = nPointSize / 10.0;
  return TRUE;
}

// Deleting a null record does nothing, so a repeated call, and the destructor after it, only reset
// the pointer.
BOOL CFont::DeleteObject() {
  delete m_pRecord;
  m_pRecord = nullptr;
  return TRUE;
}

// A null font, or one never created, gives a default QFont.
static QFont QtFontOf(const CFont* f) {
  const FontRecord* r = f ? f->Record() : nullptr;
  return r ? MakeFont(r->face, r->points) : QFont();
}

// The font is remembered even without a widget, so the next call can hand it back. Only a created
// font is applied, and only when it differs from the widget's current font, so selecting the same
// font on every colour request does not set it again.
CFont* CDC::SelectObject(CFont* pFont) {
  CFont* previous = m_pFont;
  m_pFont = pFont;
  if (m_hWnd && pFont && pFont->Record()) {
    QFont f = QtFontOf(pFont);
    if (m_hWnd->font() != f) m_hWnd->setFont(f);
  }
  return previous;
}

// Only the palette's window-text colour changes. The result is always 0, not the previous colour.
COLORREF CDC::SetTextColor(COLORREF crColor) {
  if (m_hWnd) {
    QPalette p = m_hWnd->palette();
    p.setColor(QPalette::WindowText,
               QColor(GetRValue(crColor), GetGValue(crColor), GetBValue(crColor)));
    m_hWnd->setPalette(p);
  }
  return 0;
}

int CDC::SetBkMode(int) { return 0; }

// Draws only while a painter is current, that is, inside a paint. Otherwise, or with a null icon,
// it returns FALSE.
BOOL CDC::DrawIcon(int x, int y, HICON hIcon) {
  QPainter* p = CurrentPainter();
  if (!p || !hIcon) return FALSE;
  p->drawPixmap(x, y, IconPixmap(hIcon));
  return TRUE;
}

// A null window gives a context with no widget, in which font and colour calls change nothing.
CPaintDC::CPaintDC(CWnd* pWnd) : CDC(pWnd ? pWnd->m_hWnd : nullptr) {}
CPaintDC::~CPaintDC() = default;

// ---- windows ----------------------------------------------------------------------------------

CWnd::~CWnd() {
  // Removes this object from the dialog that bound it by data exchange, so that dialog no longer
  // lists a destroyed control.
  if (m_pBoundDialog) m_pBoundDialog->UnbindControl(this);
}

// Refuses a null handle and refuses to replace one already held; Detach must come first.
BOOL CWnd::Attach(HWND hWnd) {
  if (m_hWnd || !hWnd) return FALSE;
  m_hWnd = hWnd;
  return TRUE;
}

// Hands back the widget without destroying it and leaves this object without a window.
HWND CWnd::Detach() {
  HWND h = m_hWnd;
  m_hWnd = nullptr;
  return h;
}

// A dialog's own window maps to its CDialog. Any other widget maps to the control that its owning
// dialog holds under the widget's control ID. A widget outside any dialog gives null.
CWnd* CWnd::FromHandle(HWND hWnd) {
  if (!hWnd) return nullptr;
  if (auto* d = dynamic_cast<DialogWindow*>(hWnd)) return d->m_owner;
  CDialog* dlg = OwnerDialog(hWnd);
  if (!dlg) return nullptr;
  return dlg->GetDlgItem(ControlId(hWnd));
}

// Both edit kinds report line breaks as "\r\n": a rich edit's model keeps a lone '\r' at each
// paragraph end, and a plain edit's widget keeps '\n'. For example, "a\rb" comes back as "a\r\nb",
// 4 characters. Widgets of no listed kind fall back to their window title.
static QString TextOf(QWidget* w) {
  if (auto* r = dynamic_cast<RichEditWidget*>(w)) {
    std::wstring s;
    for (wchar_t c : r->m_model.text) {
      if (c == L'\r')
        s += L"\r\n";
      else
        s += c;
    }
    return ToQt(s);
  }
  if (auto* e = dynamic_cast<PlainEditWidget*>(w))
    return e->toPlainText().replace(QChar('\n'), QStringLiteral("\r\n"));
  if (auto* e = dynamic_cast<QLineEdit*>(w)) return e->text();
  if (auto* b = dynamic_cast<QAbstractButton*>(w)) return b->text();
  if (auto* g = dynamic_cast<QGroupBox*>(w)) return g->title();
  if (auto* l = dynamic_cast<QLabel*>(w)) return l->text();
  if (auto* c = dynamic_cast<QComboBox*>(w)) return c->currentText();
  return w->windowTitle();
}

void CWnd::SetWindowText(LPCTSTR lpszString) {
  QWidget* w = m_hWnd;
  if (!w) return;
  // A null string sets empty text.
  const wchar_t* s = lpszString ? lpszString : L"";
  if (auto* r = dynamic_cast<RichEditWidget*>(w)) {
    r->m_model.SetText(NormaliseParagraphs(s));
    r->Changed();
  } else if (auto* e = dynamic_cast<PlainEditWidget*>(w)) {
    // A multi-line edit does not report text set by the program as a change.
    QString t = ToQt(s);
    // Turns "\r\n" into the widget's '\n', the reverse of the conversion in TextOf.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The flag is cleared right after, so it covers only this one setPlainText.
    e->setProperty("zk_silent", true);
    e->setPlainText(t);
    e->setProperty("zk_silent", false);
  } else if (auto* l = dynamic_cast<QLineEdit*>(w)) {
    l->setText(ToQt(s));
  } else if (auto* b = dynamic_cast<QAbstractButton*>(w)) {
    b->setText(ToQt(s));
  } else if (auto* g = dynamic_cast<QGroupBox*>(w)) {
    g->setTitle(ToQt(s));
  } else if (auto* lab = dynamic_cast<QLabel*>(w)) {
    lab->setText(ToQt(s));
  } else {
    w->setWindowTitle(ToQt(s));
  }
}

void CWnd::GetWindowText(CString& rString) const {
  // A CWnd with no widget yields an empty string.
  rString = m_hWnd ? CString(FromQt(TextOf(m_hWnd))) : CString();
}

// The length comes from the converted text, so each line break in an edit counts as two
// characters.
int CWnd::GetWindowTextLength() const {
  CString s;
  GetWindowText(s);
  return s.GetLength();
}

void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString) {
  if (CWnd* w = GetDlgItem(nID)) w->SetWindowText(lpszString);
}

int CWnd::GetDlgItemText(int nID, CString& rString) const {
  // Emptied first, so a missing control gives "" and 0.
  rString.Empty();
  if (CWnd* w = GetDlgItem(nID)) w->GetWindowText(rString);
  return rString.GetLength();
}

// The result tells whether the widget was not hidden before the call, whatever the command. Any
// command other than hide, minimize and restore shows the window; a minimized top-level window is
// restored instead.
BOOL CWnd::ShowWindow(int nCmdShow) {
  QWidget* w = m_hWnd;
  if (!w) return FALSE;
  BOOL was = !w->isHidden();
  switch (nCmdShow) {
    case SW_HIDE:
      w->hide();
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
      w->showMinimized();
      break;
    case SW_RESTORE:
      w->showNormal();
      break;
    default:
      if (w->isWindow() && w->isMinimized())
        w->showNormal();
      else
        w->show();
      // A window shown comes to the front and takes the keyboard, with or without a window
      // manager (the window system alone gives a new window no focus; it maps it on top).
      if (w->isWindow()) {
        // Only a window that was already shown is raised explicitly.
        if (was) w->raise();
        w->activateWindow();
      }
      break;
  }
  return was;
}

BOOL CWnd::IsWindowVisible() const { return m_hWnd && m_hWnd->isVisible(); }

BOOL CWnd::EnableWindow(BOOL bEnable) {
  if (!m_hWnd) return FALSE;
  // Returns TRUE when the window was disabled before the call.
  BOOL wasDisabled = !m_hWnd->isEnabled();
  m_hWnd->setEnabled(bEnable != 0);
  return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const { return m_hWnd && m_hWnd->isEnabled(); }

// Starts from the stored style word and overwrites the bits the widget itself knows: visible,
// disabled, the scroll bars and read-only. The result therefore follows the live widget; for
// example, a stored WS_VISIBLE on a hidden widget is dropped. Without a layer record the word
// starts at 0.
DWORD CWnd::GetStyle() const {
  if (!m_hWnd) return 0;
  LayerWindow* l = Layer(m_hWnd);
  DWORD s = l ? l->m_style : 0;
  s &= ~(WS_VISIBLE | WS_DISABLED);
  if (!m_hWnd->isHidden()) s |= WS_VISIBLE;
  if (!m_hWnd->isEnabled()) s |= WS_DISABLED;
  if (auto* a = dynamic_cast<QAbstractScrollArea*>(m_hWnd)) {
    s &= ~(WS_HSCROLL | WS_VSCROLL);
    // An edit's bar shown as needed (see ShowScrollBar) counts while its line is wider than it.
    const bool bAsNeededEdit = dynamic_cast<PlainEditWidget*>(a) != nullptr &&
                               a->horizontalScrollBarPolicy() == Qt::ScrollBarAsNeeded;
    // Another scroll area counts its horizontal bar unless the bar is always off. An as-needed
    // edit counts it only while its range is above 0, that is, while a line overflows.
    if (bAsNeededEdit ? a->horizontalScrollBar()->maximum() > 0
                      : a->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
      s |= WS_HSCROLL;
    if (a->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) s |= WS_VSCROLL;
  }
  if (auto* e = dynamic_cast<QLineEdit*>(m_hWnd))
    s = e->isReadOnly() ? (s | ES_READONLY) : (s & ~ES_READONLY);
  if (auto* e = dynamic_cast<QPlainTextEdit*>(m_hWnd))
    s = e->isReadOnly() ? (s | ES_READONLY) : (s & ~ES_READONLY);
  if (auto* e = dynamic_cast<RichEditWidget*>(m_hWnd))
    s = e->isReadOnly() ? (s | ES_READONLY) : (s & ~ES_READONLY);
  return s;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT) {
  if (!m_hWnd) return FALSE;
  // Works from the live style word, and SetWindowLongW applies the visible, disabled and scroll
  // bits to the widget; for example, removing WS_VISIBLE hides the window.
  SetWindowLongW(m_hWnd, GWL_STYLE, LONG((GetStyle() & ~dwRemove) | dwAdd));
  return TRUE;
}

BOOL CWnd::IsIconic() const { return m_hWnd && m_hWnd->isMinimized(); }

void CWnd::UpdateWindow() {
  if (!m_hWnd) return;
  // Pending changes of every rich edit are flushed first. update() only schedules a paint.
  RichEditWidget::FlushAll();
  m_hWnd->update();
}

void CWnd::Invalidate(BOOL) {
  // The erase flag is ignored; the call only schedules a repaint.
  if (m_hWnd) m_hWnd->update();
}

CWnd* CWnd::SetFocus() {
  // The result is the object for the widget that had focus before. It is null when no CWnd stands
  // for that widget, and it is returned even when this object has no window.
  CWnd* previous = GetFocus();
  if (!m_hWnd) return previous;
  m_hWnd->setFocus(Qt::OtherFocusReason);
  // The keyboard follows the focus: a shown window that is not the active one becomes it. (A
  // hidden window keeps the control as its focus and takes the keyboard when it is shown.)
  QWidget* top = m_hWnd->window();
  if (top->isVisible() && !top->isActiveWindow()) {
    top->raise();
    top->activateWindow();
  }
  return previous;
}

CWnd* CWnd::GetFocus() { return FromHandle(QApplication::focusWidget()); }

BOOL CWnd::SetForegroundWindow() {
  if (!m_hWnd) return FALSE;
  QWidget* top = m_hWnd->window();
  top->raise();
  top->activateWindow();
  return TRUE;
}

BOOL CWnd::DestroyWindow() {
  // A dialog is torn down through DestroyDialogWindow. Any other window deletes its widget and
  // forgets the handle.
  if (auto* d = dynamic_cast<CDialog*>(this)) {
    d->DestroyDialogWindow();
    return TRUE;
  }
  delete m_hWnd;
  m_hWnd = nullptr;
  return TRUE;
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
  QWidget* w = m_hWnd;
  if (!w) return;
  // A top-level window with a layer record keeps the requested outer rectangle and applies it
  // through ApplyOuterRect. A control is placed in its parent's client coordinates.
  if (w->isWindow()) {
    if (LayerWindow* l = Layer(w)) {
      l->m_hasOuter = true;
      l->m_outer = QRect(x, y, nWidth, nHeight);
      l->m_outerTries = 3;
      ApplyOuterRect(w);
    } else {
      w->setGeometry(x, y, nWidth, nHeight);
    }
  } else {
    // A label is never lower than one line of its font: the substitute faces are taller than the
    // faces the layouts were made for, and a lower label clips its text.
    if (dynamic_cast<StaticWidget*>(w) && nHeight > 0 && nHeight < w->fontMetrics().height())
      nHeight = w->fontMetrics().height();
    w->setGeometry(x, y, nWidth, nHeight);
  }
  if (bRepaint) w->update();
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint) {
  // A rectangle {10, 20, 110, 70} becomes x 10, y 20, width 100 and height 50.
  MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
             bRepaint);
}

// The client area: the viewport of a scrolling control, else the whole widget.
static QRect ClientArea(QWidget* w) {
  if (auto* a = dynamic_cast<QAbstractScrollArea*>(w)) {
    QRect r = a->contentsRect();
    // The bar's extent is taken off each side that has a bar shown or always on, and neither size
    // drops below 0. For example, contents of 200 by 100 with an always-on vertical bar of extent
    // 16 give 184 by 100.
    const int sb = a->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, a);
    int width = r.width(), height = r.height();
    if (a->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ||
        (a->verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded &&
         a->verticalScrollBar()->isVisible()))
      width -= sb;
    if (a->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ||
        (a->horizontalScrollBarPolicy() == Qt::ScrollBarAsNeeded &&
         a->horizontalScrollBar()->isVisible()))
      height -= sb;
    return QRect(r.topLeft(), QSize(std::max(0, width), std::max(0, height)));
  }
  return w->rect();
}

static QWidget* ClientWidget(QWidget* w) {
  // Scrolling controls draw into their viewport, so client coordinates map through it rather than
  // through the frame.
  if (auto* a = dynamic_cast<QAbstractScrollArea*>(w)) return a->viewport();
  return w;
}

void CWnd::GetClientRect(LPRECT lpRect) const {
  *lpRect = RECT();
  if (!m_hWnd) return;
  QRect r = ClientArea(m_hWnd);
  lpRect->right = r.width();
  lpRect->bottom = r.height();
}

void CWnd::GetWindowRect(LPRECT lpRect) const {
  *lpRect = RECT();
  if (!m_hWnd) return;
  // A top-level window reports its frame, decoration included; a control reports its widget's
  // screen origin and size. The right and bottom edges are exclusive.
  QRect r = m_hWnd->isWindow() ? m_hWnd->frameGeometry()
                               : QRect(m_hWnd->mapToGlobal(QPoint(0, 0)), m_hWnd->size());
  lpRect->left = r.left();
  lpRect->top = r.top();
  lpRect->right = r.left() + r.width();
  lpRect->bottom = r.top() + r.height();
}

// Maps a point between the screen and the client area of w: bToClient from the screen, else to
// it. Without a window the point stays.
static void MapClientPoint(HWND w, LPPOINT p, bool bToClient) {
  if (!w) return;
  QPoint q(p->x, p->y);
  // Maps through the viewport for scrolling controls, so points match GetClientRect.
  q = bToClient ? ClientWidget(w)->mapFromGlobal(q) : ClientWidget(w)->mapToGlobal(q);
  p->x = q.x();
  p->y = q.y();
}

// The same for both corners of a rectangle.
static void MapClientRect(HWND w, LPRECT r, bool bToClient) {
  // Each corner is mapped on its own.
  POINT a{r->left, r->top}, b{r->right, r->bottom};
  MapClientPoint(w, &a, bToClient);
  MapClientPoint(w, &b, bToClient);
  *r = RECT{a.x, a.y, b.x, b.y};
}

void CWnd::ScreenToClient(LPPOINT p) const { MapClientPoint(m_hWnd, p, true); }

void CWnd::ScreenToClient(LPRECT r) const { MapClientRect(m_hWnd, r, true); }

void CWnd::ClientToScreen(LPPOINT p) const { MapClientPoint(m_hWnd, p, false); }

void CWnd::ClientToScreen(LPRECT r) const { MapClientRect(m_hWnd, r, false); }

void CWnd::ShowScrollBar(UINT nBar, BOOL bShow) {
  auto* a = dynamic_cast<QAbstractScrollArea*>(m_hWnd);
  if (!a) return;
  // Showing a bar sets it always on; hiding sets it always off, except for the horizontal bar
  // handled below.
  const Qt::ScrollBarPolicy policy = bShow ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
  // An edit that scrolls its line sideways keeps a way to reach the start of a line wider than
  // the box: the substitute faces are wider than the ones the program counts characters in, so
  // its line can outgrow the box before the program shows the bar.
  Qt::ScrollBarPolicy horizontal = policy;
  if (!bShow && dynamic_cast<PlainEditWidget*>(a) && (Layer(a)->m_style & ES_AUTOHSCROLL))
    horizontal = Qt::ScrollBarAsNeeded;
  // SB_BOTH sets both bars.
  if (nBar == UINT(SB_HORZ) || nBar == UINT(SB_BOTH)) a->setHorizontalScrollBarPolicy(horizontal);
  if (nBar == UINT(SB_VERT) || nBar == UINT(SB_BOTH)) a->setVerticalScrollBarPolicy(policy);
}

void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL) {
  LayerWindow* l = Layer(m_hWnd);
  // Only bars 0 and 1 are kept; any other bar, or a window without a layer record, is ignored. The
  // range is only stored; the widget does not use it.
  if (!l || nBar < 0 || nBar > 1) return;
  l->m_rangeMin[nBar] = nMinPos;
  l->m_rangeMax[nBar] = nMaxPos;
}

void CWnd::GetScrollRange(int nBar, int* lpMinPos, int* lpMaxPos) const {
  LayerWindow* l = Layer(m_hWnd);
  // An unknown bar or a missing record reads as 0 to 0. Null output pointers are skipped.
  int lo = 0, hi = 0;
  if (l && nBar >= 0 && nBar <= 1) {
    lo = l->m_rangeMin[nBar];
    hi = l->m_rangeMax[nBar];
  }
  if (lpMinPos) *lpMinPos = lo;
  if (lpMaxPos) *lpMaxPos = hi;
}

CWnd* CWnd::GetDlgItem(int nID) const {
  // A dialog searches its own controls; any other window searches the dialog that owns its widget,
  // so a control can find its siblings by ID.
  if (auto* self = dynamic_cast<const CDialog*>(this)) return self->LookupControl(nID);
  CDialog* dlg = m_hWnd ? OwnerDialog(m_hWnd) : nullptr;
  return dlg ? dlg->LookupControl(nID) : nullptr;
}

int CWnd::GetDlgCtrlID() const { return m_hWnd ? ControlId(m_hWnd) : 0; }

CWnd* CWnd::GetParent() const {
  if (!m_hWnd) return nullptr;
  // A top-level window's parent is its parent widget's object. A control's parent is its top-level
  // window, which FromHandle resolves to the owning dialog.
  if (m_hWnd->isWindow()) return FromHandle(m_hWnd->parentWidget());
  return FromHandle(m_hWnd->window());
}

void CWnd::SetFont(CFont* pFont, BOOL) {
  if (m_hWnd && pFont) m_hWnd->setFont(QtFontOf(pFont));
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
  // Only dialog windows keep icons: slot 1 holds the big one, slot 0 the small one. A null icon is
  // stored but leaves the shown icon unchanged.
  auto* d = dynamic_cast<DialogWindow*>(m_hWnd);
  if (!d) return nullptr;
  HICON previous = d->m_icons[bBigIcon ? 1 : 0];
  d->m_icons[bBigIcon ? 1 : 0] = hIcon;
  if (hIcon) d->setWindowIcon(QIcon(IconPixmap(hIcon)));
  return previous;
}

HICON CWnd::GetIcon(BOOL bBigIcon) const {
  auto* d = dynamic_cast<DialogWindow*>(m_hWnd);
  return d ? d->m_icons[bBigIcon ? 1 : 0] : nullptr;
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) {
  auto* d = dynamic_cast<CDialog*>(this);
  if (!d) return nullptr;
  // Revert drops the dialog's menu and returns null. Windows that are not dialogs have no menu.
  if (bRevert) {
    d->m_pSystemMenu.reset();
    return nullptr;
  }
  return d->SystemMenu();
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
  // Pending rich-edit changes are flushed before the modal box takes over.
  RichEditWidget::FlushAll();
  CString caption = lpszCaption ? CString(lpszCaption) : CString(AfxGetAppName());
  return AfxGetResponder()->MessageBox(m_hWnd, CString(lpszText), caption, nType);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

// Queues a message for the dialog that receives the window's commands (the window itself when it
// is a dialog with bSelf, else the dialog that owns it); nothing happens when the window is gone
// by then. False without a window.
static BOOL PostToDialog(HWND hWnd, bool bSelf, UINT message, UINT nCode, UINT nID, WPARAM wParam) {
  if (!hWnd) return FALSE;
  // The QPointer turns null if the widget is deleted before the queued call runs. The dialog is
  // looked up only when the call runs, not when it is posted.
  QPointer<QWidget> target = hWnd;
  QMetaObject::invokeMethod(
      hWnd,
      [target, bSelf, message, nCode, nID, wParam]() {
        if (!target) return;
        CDialog* d = bSelf ? dynamic_cast<CDialog*>(CWnd::FromHandle(target)) : nullptr;
        if (!d) d = OwnerDialog(target);
        if (!d) return;
        MessageArgs args;
        args.wParam = wParam;
        d->OnCmdMsg(message, nCode, nID, args);
      },
      Qt::QueuedConnection);
  return TRUE;
}

BOOL CWnd::PostCommand(UINT nID) {
  // Posted as a BN_CLICKED command whose ID is also in wParam, so it reaches the same entries as a
  // click on that control.
  return PostToDialog(m_hWnd, true, WM_COMMAND, BN_CLICKED, nID, nID);
}

BOOL CWnd::PostSysCommand(UINT nID) {
  // System commands skip the window itself and go to the dialog that owns its widget.
  return PostToDialog(m_hWnd, false, WM_SYSCOMMAND, 0, 0, nID);
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  // Always returns TRUE; DoDataExchange reports no failure through it.
  CDataExchange dx(this, bSaveAndValidate);
  DoDataExchange(&dx);
  return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

BOOL CWnd::OnUnhandledCommand(UINT) { return FALSE; }

// The order is the window's own message map; then, for commands, OnUnhandledCommand (clicks only)
// and the application's map. WM_SYSCOMMAND and WM_QUERYDRAGICON have defaults here. After a caught
// exception the result is TRUE, so the message counts as handled.
BOOL CWnd::OnCmdMsg(UINT nMessage, UINT nCode, UINT nID, MessageArgs& args) {
  // An exception out of a handler ends the handler; the user is told, the program goes on.
  try {
    if (DispatchToMap(nMessage, nCode, nID, args)) return TRUE;
    switch (nMessage) {
      case WM_COMMAND:
        if (nCode == BN_CLICKED && OnUnhandledCommand(nID)) return TRUE;
        if (CWinApp* app = AfxGetApp()) return app->DispatchToMap(nMessage, nCode, nID, args);
        return FALSE;
      case WM_SYSCOMMAND:
        OnSysCommand(UINT(args.wParam), args.lParam);
        return TRUE;
      case WM_QUERYDRAGICON:
        args.lResult = LRESULT(OnQueryDragIcon());
        return TRUE;
      default:
        return FALSE;
    }
  } catch (CException* e) {
    // Exceptions of this kind are caught by pointer, reported, then released with Delete.
    e->ReportError();
    e->Delete();
  } catch (const std::bad_alloc&) {
    AfxMessageBox(L"Out of memory.", MB_ICONERROR);
  } catch (const std::exception& e) {
    CString text;
    // %S takes the narrow what() text inside the wide format.
    text.Format(L"An unexpected error occurred: %S", e.what());
    AfxMessageBox(text, MB_ICONERROR);
  }
  return TRUE;
}

void CWnd::OnSysCommand(UINT nID, LPARAM) {
  // The low four bits of a system command are masked off, so 0xF061 is handled as SC_CLOSE
  // (0xF060). Close is routed as a Cancel click, so the dialog ends the way Cancel ends it.
  switch (nID & 0xFFF0) {
    case SC_CLOSE: {
      MessageArgs args;
      OnCmdMsg(WM_COMMAND, BN_CLICKED, IDCANCEL, args);
      break;
    }
    case SC_MINIMIZE:
      ShowWindow(SW_MINIMIZE);
      break;
    case SC_RESTORE:
      ShowWindow(SW_RESTORE);
      break;
    default:
      break;
  }
}

void CWnd::OnPaint() {
  // Only dialog windows get the default paint.
  if (auto* d = dynamic_cast<DialogWindow*>(m_hWnd)) DefaultPaint(d);
}

HCURSOR CWnd::OnQueryDragIcon() { return nullptr; }

HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return nullptr; }

// ---- system functions -------------------------------------------------------------------------

DWORD GetTickCount() {
  using namespace std::chrono;
  // Milliseconds from a monotonic clock, cut to 32 bits, so the count wraps after about 49.7 days.
  return DWORD(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

namespace {
// Once a position has been noted, GetCursorPos reports the last noted point instead of the real
// cursor for the rest of the run.
bool g_haveMousePos = false;
QPoint g_mousePos;
}  // namespace

void NoteMousePosition(const QPoint& global) {
  g_haveMousePos = true;
  g_mousePos = global;
}

BOOL GetCursorPos(LPPOINT lpPoint) {
  QPoint p = g_haveMousePos ? g_mousePos : QCursor::pos();
  lpPoint->x = p.x();
  lpPoint->y = p.y();
  return TRUE;
}

int GetSystemMetrics(int nIndex) {
  switch (nIndex) {
    case SM_CXICON:
    case SM_CYICON:
      // Only the icon sizes are answered; every other metric reads as 0.
      return 32;
    default:
      return 0;
  }
}

LRESULT SendMessageW(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!hWnd) return 0;
  // A rich edit is served through a temporary CRichEditCtrl that borrows the handle. The handle is
  // cleared before the temporary is destroyed, so it ends without a widget.
  if (auto* r = dynamic_cast<RichEditWidget*>(hWnd)) {
    CRichEditCtrl pane;
    pane.m_hWnd = r;
    LRESULT result = 0;
    switch (msg) {
      case EM_SETCHARFORMAT: {
        auto* cf = reinterpret_cast<CHARFORMATW*>(lParam);
        if (!cf) break;
        // For SCF_ALL the whole text is selected, formatted, and then the earlier selection is put
        // back.
        if (wParam & SCF_ALL) {
          long s, e;
          pane.GetSel(s, e);
          pane.SetSel(0, -1);
          result = pane.SetSelectionCharFormat(*cf);
          pane.SetSel(s, e);
        } else if (wParam & SCF_SELECTION) {
          result = pane.SetSelectionCharFormat(*cf);
        } else {
          result = pane.SetDefaultCharFormat(*cf);
        }
        break;
      }
      case EM_GETCHARFORMAT: {
        auto* cf = reinterpret_cast<CHARFORMATW*>(lParam);
        if (!cf) break;
        result = LRESULT((wParam & SCF_SELECTION) ? pane.GetSelectionCharFormat(*cf)
                                                  : pane.GetDefaultCharFormat(*cf));
        break;
      }
      case EM_SETEVENTMASK:
        result = LRESULT(pane.SetEventMask(DWORD(lParam)));
        break;
      case WM_SETTEXT:
        pane.SetWindowText(reinterpret_cast<LPCTSTR>(lParam));
        result = TRUE;
        break;
      case WM_GETTEXTLENGTH:
        result = pane.GetWindowTextLength();
        break;
      default:
        break;
    }
    pane.m_hWnd = nullptr;
    return result;
  }
  CWnd* w = CWnd::FromHandle(hWnd);
  if (!w) return 0;
  switch (msg) {
    case WM_SETTEXT:
      w->SetWindowText(reinterpret_cast<LPCTSTR>(lParam));
      return TRUE;
    case WM_GETTEXTLENGTH:
      return w->GetWindowTextLength();
    case WM_COMMAND: {
      MessageArgs args;
      args.wParam = wParam;
      args.lParam = lParam;
      // The high word of wParam is the notification code and the low word the ID. For example,
      // wParam 0x00000001 gives code 0 (BN_CLICKED) and ID 1.
      return w->OnCmdMsg(WM_COMMAND, UINT(wParam >> 16) & 0xFFFF, UINT(wParam & 0xFFFF), args);
    }
    default:
      return 0;
  }
}

LONG GetWindowLongW(HWND hWnd, int nIndex) {
  // Only GWL_STYLE is answered. The word is read through a temporary CWnd so that GetStyle's live
  // bits are included, and the handle is cleared before the temporary is destroyed.
  if (!hWnd || nIndex != GWL_STYLE) return 0;
  CWnd h;
  h.m_hWnd = hWnd;
  LONG s = LONG(h.GetStyle());
  h.m_hWnd = nullptr;
  return s;
}

LONG SetWindowLongW(HWND hWnd, int nIndex, LONG dwNewLong) {
  if (!hWnd || nIndex != GWL_STYLE) return 0;
  // Returns the style word as it was before the change.
  LONG previous = GetWindowLongW(hWnd, nIndex);
  const DWORD s = DWORD(dwNewLong);
  if (LayerWindow* l = Layer(hWnd)) l->m_style = s;
  hWnd->setVisible((s & WS_VISIBLE) != 0);
  hWnd->setEnabled(!(s & WS_DISABLED));
  if (auto* a = dynamic_cast<QAbstractScrollArea*>(hWnd)) {
    // Turning WS_HSCROLL on sets the bar as needed only when it is currently off, so a bar that is
    // always on stays on. The vertical bar is not touched.
    if (!(s & WS_HSCROLL))
      a->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    else if (a->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
      a->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  }
  // Tree widgets reapply their own style bits from the new word.
  if (auto* t = dynamic_cast<TreeWidget*>(hWnd)) t->ApplyStyle();
  return previous;
}
