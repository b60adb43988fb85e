// CDialog.h: dialogs made from templates, modal or modeless, and data exchange.
//
// A dialog names its template by id (Resources.h). DoModal creates the window from the template,
// calls OnInitDialog, and hands the dialog to the responder (Responder.h), which runs it until
// EndDialog; then the window is destroyed and DoModal returns EndDialog's result. Create makes a
// modeless dialog: the window is created, OnInitDialog runs, and the dialog stays until it is
// destroyed; its OK and Cancel only hide it.
//
// Keys: Escape sends IDCANCEL, Enter presses the default button (the template's BS_DEFPUSHBUTTON,
// else IDOK; a focused push button presses itself), the close box sends IDCANCEL, F1 sends ID_HELP.
#ifndef ZELKORA_PLATFORM_CDIALOG_H
#define ZELKORA_PLATFORM_CDIALOG_H

#include <map>
#include <memory>

#include "platform/CWnd.h"
#include "platform/Resources.h"

class CMenu;

class CDialog : public CWnd {
  DECLARE_MESSAGE_MAP()
  DECLARE_DYNAMIC(CDialog)
 public:
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  ~CDialog() override;

  virtual INT_PTR DoModal();
  // Creates the window as a modeless dialog (hidden unless the template says WS_VISIBLE).
  virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  void EndDialog(int nResult);
  virtual BOOL OnInitDialog();

  UINT GetTemplateId() const { return m_nIDTemplate; }
  // The result of the last EndDialog (0 before any).
  int GetEndResult() const { return m_nEndResult; }
  BOOL IsModal() const { return m_bModal; }
  // Whether EndDialog ran since the dialog was last created.
  BOOL IsEnded() const { return m_bEnded; }

  // Layer bookkeeping: the controls that data exchange bound to members, and the window menu.
  void BindControl(int nID, CWnd* pCtrl);
  void UnbindControl(CWnd* pCtrl);
  CWnd* LookupControl(int nID) const;
  CMenu* SystemMenu();
  // The id that Enter presses.
  int DefaultButtonId() const;
  // Lets a WM_CTLCOLOR handler choose fonts for the controls (when the window is shown).
  void ApplyControlColors();
  bool m_bEnding = false;  // inside EndDialog

 protected:
  virtual void OnOK();
  virtual void OnCancel();
  BOOL OnUnhandledCommand(UINT nID) override;

 private:
  BOOL CreateFromTemplate(CWnd* pParentWnd, bool modal);
  void DestroyDialogWindow();

  UINT m_nIDTemplate;
  CWnd* m_pParentWnd;
  int m_nEndResult = 0;
  bool m_bModal = false;
  bool m_bEnded = false;
  std::map<int, CWnd*> m_bound;                            // DDX_Control members
  mutable std::map<int, std::unique_ptr<CWnd>> m_handles;  // objects GetDlgItem handed out
  std::unique_ptr<CMenu> m_pSystemMenu;

  friend class CWnd;
};

// One pass of data exchange: m_bSaveAndValidate TRUE reads controls into members.
class CDataExchange {
 public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
      : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}
  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
};

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// Binds the member to the control of the id (the first exchange only; later ones do nothing).
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

#endif
