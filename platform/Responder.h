// Responder.h: the one door of every modal interaction.
//
// Message boxes, file dialogs, popup-menu choices and modal dialogs do not run a loop of their own:
// the layer hands each to the current responder and uses its answer. The desktop responder (the
// default) shows the real thing and waits for the user. Tests install a RecordingResponder, which
// writes down what was shown, in order, and answers from a script, so the program runs headless.
// Before a responder is asked, every pending pane update is pushed to its widget, so what the user
// sees behind a message box is up to date.
#ifndef ZELKORA_PLATFORM_RESPONDER_H
#define ZELKORA_PLATFORM_RESPONDER_H

#include <deque>
#include <functional>
#include <vector>

#include "platform/CMenu.h"
#include "platform/CString.h"

class CDialog;
class CFileDialog;

class Responder {
 public:
  virtual ~Responder() = default;
  // Returns the button pressed (IDOK, IDCANCEL, IDYES, IDNO ...).
  virtual int MessageBox(HWND hOwner, const CString& text, const CString& caption, UINT nType) = 0;
  // Returns IDOK with the chosen path in rPath, or IDCANCEL.
  virtual INT_PTR FileDialog(const CFileDialog& dlg, CString& rPath) = 0;
  // Returns the chosen command id, 0 when the menu was dismissed. x, y in screen coordinates.
  virtual UINT PopupMenu(const CMenu& menu, int x, int y, HWND hOwner) = 0;
  // Runs a modal dialog whose window exists and whose OnInitDialog has run, until EndDialog;
  // returns the dialog's result.
  virtual INT_PTR RunModalDialog(CDialog& dlg) = 0;
  // Told when a handler's wait cursor has come up (bShown) and when it is about to go; the cursor
  // itself is CWaitCursor's work.
  virtual void WaitCursor(bool bShown) { (void)bShown; }
};

// Shows real message boxes, file dialogs and menus, and runs modal loops.
class DesktopResponder : public Responder {
 public:
  int MessageBox(HWND hOwner, const CString& text, const CString& caption, UINT nType) override;
  INT_PTR FileDialog(const CFileDialog& dlg, CString& rPath) override;
  UINT PopupMenu(const CMenu& menu, int x, int y, HWND hOwner) override;
  INT_PTR RunModalDialog(CDialog& dlg) override;
};

// The responder in force (the desktop one unless replaced).
Responder* AfxGetResponder();
// Installs r (null: the desktop one again); returns the one it replaces.
Responder* AfxSetResponder(Responder* r);

// For tests: records every interaction and answers from a script.
class RecordingResponder : public Responder {
 public:
  enum Kind { kMessageBox, kFileDialog, kPopupMenu, kDialog };
  struct Shown {
    Kind kind;
    bool bWaitCursor = false;  // shown while the program's wait cursor was up
    CString text;     // message text; file filter; menu entries joined by '\n'; dialog caption
    CString caption;  // message-box caption; for a dialog its template id in decimal
    UINT nType = 0;   // message-box type
    std::vector<MenuItem> items;  // popup menus
  };

  // Installs itself; the destructor puts the previous responder back.
  RecordingResponder();
  ~RecordingResponder() override;

  // Scripted answers, used in order; without one: IDOK, a cancelled file dialog, a dismissed menu,
  // and a dialog ended with IDCANCEL.
  void AnswerMessageBox(int result) { m_boxAnswers.push_back(result); }
  void AnswerFileDialog(const CString& path) { m_fileAnswers.push_back(path); }
  void CancelFileDialog() { m_fileAnswers.push_back(CString(L"\x1")); }
  void AnswerMenu(UINT nID) { m_menuAnswers.push_back(nID); }
  // Called with a modal dialog while it runs (its window exists and is shown); may press its
  // buttons. The dialog's result is what EndDialog set, else the callback's return value.
  void OnDialog(std::function<INT_PTR(CDialog&)> fn) { m_dialogHandlers.push_back(std::move(fn)); }
  // Called when a handler's wait cursor has come up (true) and when it is about to go (false), so
  // that a test sees what the handler had done by then.
  void OnWaitCursor(std::function<void(bool)> fn) { m_onWaitCursor = std::move(fn); }

  const std::vector<Shown>& History() const { return m_shown; }
  // The texts of the message boxes shown so far, in order.
  std::vector<CString> MessageTexts() const;
  void Clear() { m_shown.clear(); }

  int MessageBox(HWND hOwner, const CString& text, const CString& caption, UINT nType) override;
  INT_PTR FileDialog(const CFileDialog& dlg, CString& rPath) override;
  UINT PopupMenu(const CMenu& menu, int x, int y, HWND hOwner) override;
  INT_PTR RunModalDialog(CDialog& dlg) override;
  void WaitCursor(bool bShown) override;

 private:
  // Records an interaction, noting whether the wait cursor was up.
  void Record(Shown s);
  Responder* m_pPrevious;
  std::function<void(bool)> m_onWaitCursor;
  std::vector<Shown> m_shown;
  std::deque<int> m_boxAnswers;
  std::deque<CString> m_fileAnswers;
  std::deque<UINT> m_menuAnswers;
  std::deque<std::function<INT_PTR(CDialog&)>> m_dialogHandlers;
};

#endif
