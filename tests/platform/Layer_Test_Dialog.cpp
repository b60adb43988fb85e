// Layer_Test_Dialog.cpp: the test dialog's template and logging handlers.
#include "tests/platform/Layer_Test_Dialog.h"

#include <stdexcept>

namespace {
// Each control's ID here ties it to the message map and to DoDataExchange below. Positions and
// sizes are in dialog units within the 300 by 200 frame. The combo box sorts its items, so
// selection indexes refer to the sorted order.
const DialogTemplate kTemplate = {
    kTestDialogId,
    L"Layer test",
    300,
    200,
    L"MS Shell Dlg",
    8,
    WS_SYSMENU | WS_CAPTION,
    {
        {ControlKind::TabControl, kTabId, L"", 0, 0, 300, 20, WS_VISIBLE},
        {ControlKind::RichEdit, kRichId, L"", 5, 25, 140, 80,
         WS_VISIBLE | WS_BORDER | ES_MULTILINE | WS_HSCROLL | WS_VSCROLL},
        {ControlKind::TreeView, kTreeId, L"", 150, 25, 140, 80, WS_VISIBLE | WS_BORDER},
        {ControlKind::ComboBox, kComboId, L"", 5, 110, 80, 60,
         WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT},
        {ControlKind::Edit, kMultiEditId, L"", 90, 110, 100, 14,
         WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_AUTOHSCROLL},
        {ControlKind::Edit, kLineEditId, L"", 195, 110, 100, 14,
         WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL},
        {ControlKind::Static, kStaticId, L"label", 5, 130, 100, 10, WS_VISIBLE},
        {ControlKind::PushButton, IDOK, L"OK", 190, 180, 50, 14, WS_VISIBLE | BS_DEFPUSHBUTTON},
        {ControlKind::PushButton, kThrowId, L"Throw", 245, 180, 50, 14, WS_VISIBLE},
    }};
}  // namespace

// The window system must exist before the template is registered. The constructor calls this so
// that the template is known before CDialog looks up kTestDialogId.
void EnsureLayerTestSetup() {
  AfxEnsureWindowSystem();
  AfxRegisterDialogTemplate(&kTemplate);
}

// Every handler appends one line to log, so a test can read back which events arrived and in what
// order.
BEGIN_MESSAGE_MAP(LayerTestDialog, CDialog)
ON_BN_CLICKED(IDOK, &LayerTestDialog::OnOkClicked)
ON_BN_CLICKED(IDCANCEL, &LayerTestDialog::OnCancelClicked)
ON_BN_CLICKED(kThrowId, &LayerTestDialog::OnThrow)
ON_EN_CHANGE(kMultiEditId, &LayerTestDialog::OnMultiChange)
ON_EN_CHANGE(kLineEditId, &LayerTestDialog::OnLineChange)
ON_CBN_SELCHANGE(kComboId, &LayerTestDialog::OnComboChange)
ON_NOTIFY(TCN_SELCHANGE, kTabId, &LayerTestDialog::OnTabChange)
ON_NOTIFY(NM_CLICK, kTreeId, &LayerTestDialog::OnTreeClick)
ON_NOTIFY(NM_RCLICK, kTreeId, &LayerTestDialog::OnTreeRightClick)
ON_NOTIFY(EN_LINK, kRichId, &LayerTestDialog::OnLink)
ON_COMMAND(kMenuCommandA, &LayerTestDialog::OnCommandA)
ON_COMMAND(kMenuCommandB, &LayerTestDialog::OnCommandB)
END_MESSAGE_MAP()

LayerTestDialog::LayerTestDialog() : CDialog(kTestDialogId) { EnsureLayerTestSetup(); }

// The base call runs first. DDX_Control attaches each member wrapper to the control with that ID.
// DDX_Text moves the single-line edit's text to or from m_strLine, depending on pDX's direction.
void LayerTestDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kRichId, m_rich);
  DDX_Control(pDX, kTreeId, m_tree);
  DDX_Control(pDX, kComboId, m_combo);
  DDX_Control(pDX, kTabId, m_tab);
  DDX_Control(pDX, kMultiEditId, m_multi);
  DDX_Control(pDX, kLineEditId, m_line);
  DDX_Text(pDX, kLineEditId, m_strLine);
}

void LayerTestDialog::OnOkClicked() { log.push_back("ok"); }
// The entry is logged before CDialog::OnCancel closes the dialog, so it is always recorded.
void LayerTestDialog::OnCancelClicked() {
  log.push_back("cancel");
  CDialog::OnCancel();
}
// "after open" is logged only if the CStdioFile constructor returns. When that constructor fails
// to open the file it raises an exception, which leaves log ending at "throw".
void LayerTestDialog::OnThrow() {
  log.push_back("throw");
  CStdioFile file(L"/nonexistent/zelkora/batch.txt", CFile::modeRead | CFile::typeText);
  log.push_back("after open");
}
void LayerTestDialog::OnMultiChange() { log.push_back("multi change"); }
void LayerTestDialog::OnLineChange() { log.push_back("line change"); }
void LayerTestDialog::OnComboChange() {
  // GetCurSel gives -1 when nothing is selected, which is logged as "combo -1".
  log.push_back("combo " + std::to_string(m_combo.GetCurSel()));
}
void LayerTestDialog::OnTabChange(NMHDR*, LRESULT* pResult) {
  log.push_back("tab " + std::to_string(m_tab.GetCurSel()));
  *pResult = 0;
}
// Logs a click on the tree with the label of the item under the pointer.
static void LogTreeClick(std::vector<std::string>& log, CTreeCtrl& tree, const char* what) {
  // The pointer is read when the handler runs, not taken from the notification. It is converted to
  // tree client coordinates before HitTest, and "none" is logged when no item is hit.
  POINT pt;
  GetCursorPos(&pt);
  tree.ScreenToClient(&pt);
  HTREEITEM hit = tree.HitTest(CPoint(pt.x, pt.y));
  log.push_back(std::string(what) + " " +
                (hit ? Ascii(tree.GetItemText(hit)) : std::string("none")));
}
void LayerTestDialog::OnTreeClick(NMHDR*, LRESULT* pResult) {
  LogTreeClick(log, m_tree, "click");
  *pResult = 0;
}
void LayerTestDialog::OnTreeRightClick(NMHDR*, LRESULT* pResult) {
  LogTreeClick(log, m_tree, "rclick");
  *pResult = 0;
}
void LayerTestDialog::OnLink(NMHDR* pNMHDR, LRESULT* pResult) {
  // For EN_LINK, pNMHDR points to an ENLINK. The whole struct is copied so that tests can inspect
  // it after the notification.
  lastLink = *reinterpret_cast<ENLINK*>(pNMHDR);
  log.push_back("link " + std::to_string(lastLink.msg));
  *pResult = 0;
}
void LayerTestDialog::OnCommandA() { log.push_back("command A"); }
void LayerTestDialog::OnCommandB() { log.push_back("command B"); }
