// CDialog.cpp: dialogs from templates, their modal and modeless lives, and data exchange.
#include "platform/CDialog.h"

#include <QApplication>

#include "platform/CMenu.h"
#include "platform/CRichEditCtrl.h"
#include "platform/CTreeCtrl.h"
#include "platform/CWinApp.h"
#include "platform/Controls.h"
#include "platform/Qt_Widgets.h"
#include "platform/Responder.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() {
  // Members bound by data exchange are gone already (they unbind themselves); forget them.
  m_bound.clear();
  // Runs after the clear above, so it writes no null into members already destroyed; it then
  // deletes the window and the control handles handed out by LookupControl.
  DestroyDialogWindow();
}

// A second call while a window exists returns TRUE and changes nothing; an unknown template id
// returns FALSE before anything is created.
BOOL CDialog::CreateFromTemplate(CWnd* pParentWnd, bool modal) {
  if (m_hWnd) return TRUE;
  const DialogTemplate* tmpl = AfxFindDialogTemplate(m_nIDTemplate);
  if (!tmpl) return FALSE;
  AfxEnsureWindowSystem();
  QWidget* parent = pParentWnd ? pParentWnd->m_hWnd : nullptr;
  // A modal dialog with no parent given is parented to the application's main window, unless this
  // dialog is that main window.
  if (!parent && modal && AfxGetApp() && AfxGetApp()->m_pMainWnd && AfxGetApp()->m_pMainWnd != this)
    parent = AfxGetApp()->m_pMainWnd->m_hWnd;
  auto* w = new DialogWindow(this, parent);
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (tmpl->style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (tmpl->style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
  if (tmpl->style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
  w->setWindowFlags(flags);
  w->m_id = int(m_nIDTemplate);
  w->m_style = tmpl->style;
  w->setWindowTitle(ToQt(tmpl->caption));
  w->setFont(MakeFont(ToQt(tmpl->fontFace), tmpl->fontPoints));
  int bx = 6, by = 13;
  AfxDialogBaseUnits(*tmpl, &bx, &by);
  // Dialog units become pixels with rounding to nearest: with base units 6 and 13, a 200 by 100
  // template gives (1200+2)/4 = 300 by (1300+4)/8 = 163.
  const int cw = (tmpl->cx * bx + 2) / 4, ch = (tmpl->cy * by + 4) / 8;
  if (tmpl->style & (WS_THICKFRAME | WS_MAXIMIZEBOX))
    w->resize(cw, ch);  // a window that may grow
  else
    w->setFixedSize(cw, ch);
  m_hWnd = w;

  std::vector<QWidget*> frames;
  for (const ControlTemplate& ct : tmpl->controls) {
    QWidget* c = CreateControlWidget(ct, w, *tmpl);
    if (ct.kind == ControlKind::GroupBox || ct.kind == ControlKind::TabControl) frames.push_back(c);
  }
  // Frames lie under the controls they surround; the tab control lowest.
  for (QWidget* f : frames)
    if (dynamic_cast<GroupWidget*>(f)) f->lower();
  // Lowered after the group boxes because each lower() puts the widget beneath all its siblings,
  // so the last lowered ends at the bottom.
  for (QWidget* f : frames)
    if (dynamic_cast<TabWidget*>(f)) f->lower();
  m_bEnding = false;
  return TRUE;
}

// Bound members keep their entry in m_bound but lose their widget pointer, so a later
// CreateFromTemplate and DDX_Control can attach them again.
void CDialog::DestroyDialogWindow() {
  for (auto& entry : m_bound) entry.second->m_hWnd = nullptr;
  m_handles.clear();
  m_pSystemMenu.reset();
  QWidget* w = m_hWnd;
  // The dialog and the window forget each other (m_hWnd, m_owner) before the hide and delete.
  m_hWnd = nullptr;
  if (w) {
    auto* d = static_cast<DialogWindow*>(w);
    d->m_owner = nullptr;
    d->hide();
    delete d;
  }
}

// Returns -1 when the template cannot be found, without calling OnInitDialog.
INT_PTR CDialog::DoModal() {
  if (!CreateFromTemplate(m_pParentWnd, true)) return -1;
  m_bModal = true;
  m_nEndResult = 0;
  m_bEnded = false;
  OnInitDialog();
  // OnInitDialog may already have called EndDialog; then the responder's loop is never run.
  INT_PTR result = m_bEnded ? m_nEndResult : AfxGetResponder()->RunModalDialog(*this);
  // After the loop, the value passed to EndDialog wins over whatever the responder returned.
  if (m_bEnded) result = m_nEndResult;
  DestroyDialogWindow();
  m_bModal = false;
  return result;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  m_nIDTemplate = nIDTemplate;
  if (!CreateFromTemplate(pParentWnd, false)) return FALSE;
  m_bModal = false;
  OnInitDialog();
  const DialogTemplate* tmpl = AfxFindDialogTemplate(nIDTemplate);
  if (m_hWnd && tmpl && (tmpl->style & WS_VISIBLE)) m_hWnd->show();
  return TRUE;
}

// The result is stored before the window check, so DoModal and IsEnded see it even with no window;
// m_bEnding is true only while QDialog::done runs.
void CDialog::EndDialog(int nResult) {
  m_nEndResult = nResult;
  m_bEnded = true;
  if (!m_hWnd) return;
  m_bEnding = true;
  static_cast<QDialog*>(m_hWnd)->done(nResult);
  m_bEnding = false;
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

// When validation fails, the dialog stays open.
void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// IDOK and IDCANCEL go through the virtual OnOK and OnCancel so that overrides apply; other ids
// are reported as not handled.
BOOL CDialog::OnUnhandledCommand(UINT nID) {
  if (nID == UINT(IDOK)) {
    OnOK();
    return TRUE;
  }
  if (nID == UINT(IDCANCEL)) {
    OnCancel();
    return TRUE;
  }
  return FALSE;
}

// A later binding under the same id replaces the earlier entry.
void CDialog::BindControl(int nID, CWnd* pCtrl) {
  m_bound[nID] = pCtrl;
  pCtrl->m_pBoundDialog = this;
}

// Removes every entry that points at the control, under any id.
void CDialog::UnbindControl(CWnd* pCtrl) {
  for (auto it = m_bound.begin(); it != m_bound.end();) {
    if (it->second == pCtrl)
      it = m_bound.erase(it);
    else
      ++it;
  }
}

// Looks only at direct children that are not windows of their own, and returns the first whose id
// matches.
static QWidget* FindControlWidget(QWidget* dlg, int nID) {
  if (!dlg) return nullptr;
  for (QObject* o : dlg->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (w && !w->isWindow() && ControlId(w) == nID) return w;
  }
  return nullptr;
}

// Order: a bound member whose widget is alive, then a handle made earlier, then a new handle that
// is cached so that repeated lookups return the same object. It returns nullptr when no child has
// the id.
CWnd* CDialog::LookupControl(int nID) const {
  auto b = m_bound.find(nID);
  if (b != m_bound.end() && b->second->m_hWnd) return b->second;
  auto h = m_handles.find(nID);
  if (h != m_handles.end()) return h->second.get();
  QWidget* w = FindControlWidget(m_hWnd, nID);
  if (!w) return nullptr;
  // A handle of the control's own class, so that a cast to it is sound.
  std::unique_ptr<CWnd> handle;
  if (dynamic_cast<RichEditWidget*>(w))
    handle.reset(new CRichEditCtrl);
  else if (dynamic_cast<LineEditWidget*>(w) || dynamic_cast<PlainEditWidget*>(w))
    handle.reset(new CEdit);
  else if (dynamic_cast<TreeWidget*>(w))
    handle.reset(new CTreeCtrl);
  else if (dynamic_cast<ComboWidget*>(w))
    handle.reset(new CComboBox);
  else if (dynamic_cast<TabWidget*>(w))
    handle.reset(new CTabCtrl);
  else if (dynamic_cast<ButtonWidget*>(w))
    handle.reset(new CButton);
  else
    handle.reset(new CStatic);
  handle->m_hWnd = w;
  CWnd* result = handle.get();
  m_handles[nID] = std::move(handle);
  return result;
}

// Made once per window, with a single Close entry; DestroyDialogWindow drops it.
CMenu* CDialog::SystemMenu() {
  if (!m_hWnd) return nullptr;
  if (!m_pSystemMenu) {
    m_pSystemMenu.reset(new CMenu);
    m_pSystemMenu->CreatePopupMenu();
    m_pSystemMenu->SetSystemMenu(true);
    m_pSystemMenu->AppendMenu(MF_STRING, SC_CLOSE, L"Close\tAlt+F4");
  }
  return m_pSystemMenu.get();
}

int CDialog::DefaultButtonId() const {
  const DialogTemplate* tmpl = AfxFindDialogTemplate(m_nIDTemplate);
  if (tmpl)
    for (const ControlTemplate& ct : tmpl->controls)
      if (ct.kind == ControlKind::PushButton && (ct.style & 0xF) == BS_DEFPUSHBUTTON) return ct.id;
  return IDOK;
}

void CDialog::ApplyControlColors() {
  if (!m_hWnd) return;
  // Only a dialog whose map handles WM_CTLCOLOR is asked.
  bool handles = false;
  // Walks the dialog's map and each base map; every entry list ends at an entry whose message is
  // 0.
  for (const AFX_MSGMAP* map = GetMessageMap(); map && !handles;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nMessage; ++e)
      if (e->nMessage == WM_CTLCOLOR) handles = true;
  if (!handles) return;
  for (QObject* o : m_hWnd->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->isWindow() || !Layer(w)) continue;
    UINT kind = CTLCOLOR_STATIC;
    if (dynamic_cast<LineEditWidget*>(w) || dynamic_cast<PlainEditWidget*>(w))
      kind = CTLCOLOR_EDIT;
    else if (dynamic_cast<ButtonWidget*>(w))
      kind = CTLCOLOR_BTN;
    else if (dynamic_cast<TreeWidget*>(w) || dynamic_cast<ComboWidget*>(w))
      kind = CTLCOLOR_LISTBOX;
    CDC dc(w);
    MessageArgs args;
    args.pDC = &dc;
    args.pWnd = CWnd::FromHandle(w);
    args.nCtlColor = kind;
    // Each qualifying control is offered to the handler once per call, with a device context made
    // on that control.
    OnCmdMsg(WM_CTLCOLOR, 0, 0, args);
  }
}

// ---- data exchange ----------------------------------------------------------------------------

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  CWnd* c = pDX->m_pDlgWnd->GetDlgItem(nIDC);
  // With no control of that id, the value is left as it was.
  if (!c) return;
  if (pDX->m_bSaveAndValidate)
    c->GetWindowText(value);
  else
    c->SetWindowText(value);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  // A member that already has a widget is left alone, so only the first exchange binds it.
  if (rControl.m_hWnd) return;
  auto* dlg = dynamic_cast<CDialog*>(pDX->m_pDlgWnd);
  if (!dlg) return;
  QWidget* w = FindControlWidget(dlg->m_hWnd, nIDC);
  if (!w) return;
  rControl.Attach(w);
  dlg->BindControl(nIDC, &rControl);
}
