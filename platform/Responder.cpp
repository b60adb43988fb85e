// Responder.cpp: the desktop responder (real dialogs, menus and modal loops) and the recording
// responder of the tests.
#include "platform/Responder.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <utility>

#include "platform/CDialog.h"
#include "platform/Files.h"
#include "platform/Qt_Widgets.h"

namespace {
// Null means no responder is installed, and AfxGetResponder then falls back to the desktop one;
// only AfxSetResponder changes it.
Responder* g_responder = nullptr;

// The class library's filter "label|patterns|label|patterns||" as the widget's "label
// (patterns);;...".
QString QtFilter(const CString& filter) {
  // Example: "Txt file(*.txt)|*.txt;*.log|All files|*.*||" splits into six parts; the pairs give
  // "Txt file(*.txt) (*.txt *.log)" and "All files (*)", and the empty label at index 4 ends the
  // loop.
  QStringList parts = ToQt(filter.GetString()).split(QChar('|'));
  QStringList out;
  // Stepping in pairs while i + 1 is in range drops a trailing label that has no patterns.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    QStringList patterns = parts[i + 1].split(QChar(';'), Qt::SkipEmptyParts);
    for (QString& p : patterns)
      if (p == QStringLiteral("*.*")) p = QStringLiteral("*");
    out << parts[i] + QStringLiteral(" (") + patterns.join(QChar(' ')) + QChar(')');
  }
  return out.join(QStringLiteral(";;"));
}
}  // namespace

// The desktop responder is a function-local static: it is built on first use, and installing null
// makes it current again.
Responder* AfxGetResponder() {
  static DesktopResponder desktop;
  return g_responder ? g_responder : &desktop;
}

// No ownership passes: the caller keeps r alive while it is installed and puts the returned one
// back afterwards, as RecordingResponder does in its constructor and destructor.
Responder* AfxSetResponder(Responder* r) {
  Responder* previous = g_responder;
  g_responder = r;
  return previous;
}

// ---- desktop ----------------------------------------------------------------------------------

namespace {
// A modal window opened during a handler's long work (under CWaitCursor) shows the normal cursor
// while it is up.
class NormalCursorWhileModal {
 public:
  // Acts only when an override cursor is already up. It pushes an arrow onto the override stack,
  // and the destructor pops exactly that one, so the wait cursor comes back when the modal window
  // closes.
  NormalCursorWhileModal() : m_bWaiting(QApplication::overrideCursor() != nullptr) {
    if (m_bWaiting) QApplication::setOverrideCursor(Qt::ArrowCursor);
  }
  ~NormalCursorWhileModal() {
    if (m_bWaiting) QApplication::restoreOverrideCursor();
  }

 private:
  bool m_bWaiting;
};
}  // namespace

int DesktopResponder::MessageBox(HWND hOwner, const CString& text, const CString& caption,
                                 UINT nType) {
  NormalCursorWhileModal normalCursor;
  // The box is parented to the owner's top-level window so that it blocks that window; a null
  // owner gives a parentless box.
  QMessageBox box(hOwner ? hOwner->window() : nullptr);
  box.setWindowTitle(ToQt(caption.GetString()));
  // Plain text, so a '<' in a message is not read as markup.
  box.setTextFormat(Qt::PlainText);
  // A very long text (a long expression of a batch file) is shown cut, whole in the details, so
  // that the box stays on the screen.
  const QString full = ToQt(text.GetString());
  // Example: a 5000-character text shows its first 2000 characters plus "...", and the whole 5000
  // in the details.
  const int kShown = 2000;
  if (full.size() > kShown) {
    box.setText(full.left(kShown) + QStringLiteral("..."));
    box.setDetailedText(full);
  } else {
    box.setText(full);
  }
  switch (nType & MB_ICONMASK) {
    case MB_ICONERROR:
      box.setIcon(QMessageBox::Critical);
      break;
    case MB_ICONQUESTION:
      box.setIcon(QMessageBox::Question);
      break;
    case MB_ICONWARNING:
      box.setIcon(QMessageBox::Warning);
      break;
    case MB_ICONINFORMATION:
      box.setIcon(QMessageBox::Information);
      break;
    default:
      break;
  }
  switch (nType & MB_TYPEMASK) {
    case MB_OKCANCEL:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      break;
    case MB_YESNO:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
    case MB_YESNOCANCEL:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
    default:
      box.setStandardButtons(QMessageBox::Ok);
      break;
  }
  // Any result not listed, Ok included, comes back as IDOK.
  switch (box.exec()) {
    case QMessageBox::Cancel:
      return IDCANCEL;
    case QMessageBox::Yes:
      return IDYES;
    case QMessageBox::No:
      return IDNO;
    default:
      return (nType & MB_TYPEMASK) == MB_OK ? IDOK : IDOK;
  }
}

INT_PTR DesktopResponder::FileDialog(const CFileDialog& dlg, CString& rPath) {
  NormalCursorWhileModal normalCursor;
  // The owner's m_hWnd is itself the parent widget.
  QWidget* parent = dlg.GetParentWnd() ? dlg.GetParentWnd()->m_hWnd : nullptr;
  QString filter = QtFilter(dlg.GetFilter());
  QString initial = ToQt(dlg.GetInitialName().GetString());
  QString path;
  // The list of types shows each label as written ("Txt file(*.txt)"); the patterns appended for
  // the widget stay out of sight.
  const QFileDialog::Options options = QFileDialog::HideNameFilterDetails;
  if (dlg.IsOpenDialog()) {
    path = QFileDialog::getOpenFileName(parent, QString(), initial, filter, nullptr, options);
  } else {
    path = QFileDialog::getSaveFileName(parent, QString(), initial, filter, nullptr, options);
    // The default extension is added only when the chosen name has no dot, so "report" becomes
    // "report.txt" for either "txt" or ".txt", and "my.report" stays as it is.
    if (!path.isEmpty() && !dlg.GetDefExt().IsEmpty() && !path.contains(QChar('.'))) {
      QString ext = ToQt(dlg.GetDefExt().GetString());
      path += ext.startsWith(QChar('.')) ? ext : QChar('.') + ext;
    }
  }
  // A cancelled widget returns an empty path, which maps to IDCANCEL and leaves rPath untouched.
  if (path.isEmpty()) return IDCANCEL;
  rPath = CString(FromQt(path));
  return IDOK;
}

UINT DesktopResponder::PopupMenu(const CMenu& menu, int x, int y, HWND hOwner) {
  NormalCursorWhileModal normalCursor;
  QMenu popup(hOwner ? hOwner->window() : nullptr);
  for (const MenuItem& item : menu.Items()) {
    if (item.nFlags & MF_SEPARATOR) {
      popup.addSeparator();
      continue;
    }
    QString text = ToQt(item.text.GetString());
    text.replace(QChar('\t'), QStringLiteral("\t"));
    QAction* a = popup.addAction(text);
    // The command id rides on the action, so the chosen action maps back to it.
    a->setData(item.nID);
    a->setEnabled(!(item.nFlags & (MF_GRAYED | MF_DISABLED)));
  }
  QAction* chosen = popup.exec(QPoint(x, y));
  // A dismissed menu returns null, which is reported as 0.
  return chosen ? chosen->data().toUInt() : 0;
}

INT_PTR DesktopResponder::RunModalDialog(CDialog& dlg) {
  NormalCursorWhileModal normalCursor;
  // QPointer turns null if the window is destroyed, so the check below sees a window that is gone.
  QPointer<QWidget> w = dlg.m_hWnd;
  // A dialog without a window cannot run, and its result is -1.
  if (!w) return -1;
  auto* d = static_cast<QDialog*>(w.data());
  // A dialog with an owner blocks its owner; one without blocks nothing (a modeless window made
  // by it stays usable).
  d->setWindowModality(d->parentWidget() ? Qt::WindowModal : Qt::NonModal);
  QEventLoop loop;
  // Either signal ends the local loop: finished when the dialog ends, destroyed when its window
  // goes away first.
  QObject::connect(d, &QDialog::finished, &loop, [&loop](int) { loop.quit(); });
  QObject::connect(d, &QObject::destroyed, &loop, [&loop]() { loop.quit(); });
  if (!d->isVisible()) d->show();
  loop.exec(QEventLoop::DialogExec);
  // Whichever signal ended the loop, the result is what EndDialog stored.
  return dlg.GetEndResult();
}

// ---- recording --------------------------------------------------------------------------------

RecordingResponder::RecordingResponder() : m_pPrevious(AfxSetResponder(this)) {}

// Puts back whatever was in force at construction, so nested recorders unwind in reverse order.
RecordingResponder::~RecordingResponder() { AfxSetResponder(m_pPrevious); }

void RecordingResponder::Record(Shown s) {
  const QCursor* cursor = QApplication::overrideCursor();
  // Only a wait-shaped override counts; any other override cursor records false.
  s.bWaitCursor = cursor != nullptr && cursor->shape() == Qt::WaitCursor;
  m_shown.push_back(std::move(s));
}

void RecordingResponder::WaitCursor(bool bShown) {
  if (m_onWaitCursor) m_onWaitCursor(bShown);
}

std::vector<CString> RecordingResponder::MessageTexts() const {
  std::vector<CString> texts;
  for (const Shown& s : m_shown)
    if (s.kind == kMessageBox) texts.push_back(s.text);
  return texts;
}

int RecordingResponder::MessageBox(HWND, const CString& text, const CString& caption, UINT nType) {
  Shown s;
  s.kind = kMessageBox;
  s.text = text;
  s.caption = caption;
  s.nType = nType;
  Record(s);
  // Once the script runs out, every further box answers IDOK.
  if (m_boxAnswers.empty()) return IDOK;
  int r = m_boxAnswers.front();
  m_boxAnswers.pop_front();
  return r;
}

INT_PTR RecordingResponder::FileDialog(const CFileDialog& dlg, CString& rPath) {
  Shown s;
  s.kind = kFileDialog;
  // Filter and default extension are kept so that a test can tell which file dialog was asked for.
  s.text = dlg.GetFilter();
  s.caption = dlg.GetDefExt();
  Record(s);
  if (m_fileAnswers.empty()) return IDCANCEL;
  CString answer = m_fileAnswers.front();
  m_fileAnswers.pop_front();
  // The marker pushed by CancelFileDialog uses up a scripted slot but reports a cancel, so later
  // answers stay in order.
  if (answer == L"\x1") return IDCANCEL;
  rPath = answer;
  return IDOK;
}

UINT RecordingResponder::PopupMenu(const CMenu& menu, int, int, HWND) {
  Shown s;
  s.kind = kPopupMenu;
  s.items = menu.Items();
  for (const MenuItem& i : menu.Items()) {
    // Entries are joined by newlines, with a separator written as "-", e.g. "Copy\n-\nDelete".
    if (!s.text.IsEmpty()) s.text += L'\n';
    s.text += (i.nFlags & MF_SEPARATOR) ? CString(L"-") : i.text;
  }
  Record(s);
  if (m_menuAnswers.empty()) return 0;
  UINT id = m_menuAnswers.front();
  m_menuAnswers.pop_front();
  return id;
}

INT_PTR RecordingResponder::RunModalDialog(CDialog& dlg) {
  Shown s;
  s.kind = kDialog;
  dlg.GetWindowText(s.text);
  // The template id as decimal text, e.g. 102 gives "102".
  s.caption.Format(L"%u", dlg.GetTemplateId());
  Record(s);
  // The window is shown first so that a handler works on visible controls, as it would on the
  // desktop path.
  if (dlg.m_hWnd && !dlg.m_hWnd->isVisible()) dlg.m_hWnd->show();
  INT_PTR r = IDCANCEL;
  if (!m_dialogHandlers.empty()) {
    auto fn = std::move(m_dialogHandlers.front());
    m_dialogHandlers.pop_front();
    // Each modal run takes one handler, in the order OnDialog queued them.
    r = fn(dlg);
  }
  // EndDialog's result wins over the handler's return value; with neither, the result is IDCANCEL.
  return dlg.IsEnded() ? dlg.GetEndResult() : r;
}
