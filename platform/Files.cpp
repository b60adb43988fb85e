// Files.cpp: the file dialog, the line reader of text files, and file exceptions.
#include "platform/Files.h"

#include <sys/stat.h>

#include <QFile>
#include <cerrno>

#include "platform/CWinApp.h"
#include "platform/Qt_Widgets.h"
#include "platform/Responder.h"

// ---- file dialog ------------------------------------------------------------------------------

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName,
                         DWORD dwFlags, LPCTSTR lpszFilter, CWnd* pParentWnd, DWORD, BOOL)
    : m_bOpen(bOpenFileDialog),
      m_strDefExt(lpszDefExt),
      m_strInitial(lpszFileName),
      m_strFilter(lpszFilter),
      m_dwFlags(dwFlags),
      m_pParent(pParentWnd) {}

// The responder shows the dialog or answers it, and fills path only when it returns IDOK.
INT_PTR CFileDialog::DoModal() {
  RichEditWidget::FlushAll();
  CString path;
  INT_PTR r = AfxGetResponder()->FileDialog(*this, path);
  // On IDCANCEL m_strPath keeps its earlier value, so GetPathName still returns the last chosen
  // path, or an empty string if none was chosen.
  if (r == IDOK) m_strPath = path;
  return r;
}

CString CFileDialog::GetFileName() const {
  // Only '/' counts as a separator: "/home/a/b.txt" gives "b.txt", and a path with no slash is
  // returned whole.
  int slash = m_strPath.ReverseFind(L'/');
  return slash < 0 ? m_strPath : m_strPath.Mid(slash + 1);
}

// ---- exceptions -------------------------------------------------------------------------------

BOOL CException::GetErrorMessage(CString& message) const {
  message = L"An unexpected error occurred.";
  return TRUE;
}

int CException::ReportError(UINT nType, UINT) {
  CString message;
  // GetErrorMessage is virtual, so a CFileException shows its own text here; nMessageID is
  // ignored.
  GetErrorMessage(message);
  return AfxMessageBox(message, nType);
}

BOOL CFileException::GetErrorMessage(CString& message) const {
  // none and genericException both take the default text.
  switch (m_cause) {
    case fileNotFound:
      message.Format(L"The file %s was not found.", m_strFileName.GetString());
      break;
    case accessDenied:
      message.Format(L"The file %s could not be opened: access was denied.",
                     m_strFileName.GetString());
      break;
    case badPath:
      message.Format(L"The path %s is not valid.", m_strFileName.GetString());
      break;
    default:
      message.Format(L"The file %s could not be opened.", m_strFileName.GetString());
      break;
  }
  return TRUE;
}

// ---- text files -------------------------------------------------------------------------------

CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags) {
  // The local exception starts as none and collects Open's cause; a heap copy is thrown, which the
  // catcher frees with Delete().
  CFileException error(CFileException::none, 0, lpszFileName);
  if (!Open(lpszFileName, nOpenFlags, &error))
    throw new CFileException(error.m_cause, error.m_lOsError, lpszFileName);
}

CStdioFile::~CStdioFile() { Close(); }

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  // Closing first lets an object be reopened without leaking the previous stream.
  Close();
  // modeReadWrite outranks modeWrite, and modeRead (0) gives "rb". With modeCreate and either
  // write flag the mode becomes "w+b", which truncates, as "wb" does.
  const char* mode = (nOpenFlags & modeReadWrite) ? "r+b" : (nOpenFlags & modeWrite) ? "wb" : "rb";
  if ((nOpenFlags & modeCreate) && (nOpenFlags & (modeWrite | modeReadWrite))) mode = "w+b";
  QByteArray name = QFile::encodeName(ToQt(lpszFileName));
  if (name.isEmpty()) {
    if (pError) *pError = CFileException(CFileException::badPath, ENOENT, lpszFileName);
    return FALSE;
  }
  // A folder opens like an empty file on Linux; refuse it as the file it is not.
  struct stat st;
  bool isDir = ::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode);
  m_pFile = isDir ? nullptr : std::fopen(name.constData(), mode);
  if (!m_pFile) {
    // A folder is reported as EISDIR, which maps to accessDenied; errno is read before anything
    // else can change it.
    int err = isDir ? EISDIR : errno;
    int cause = err == ENOENT                                      ? CFileException::fileNotFound
                : (err == EACCES || err == EPERM || err == EISDIR) ? CFileException::accessDenied
                : err == ENAMETOOLONG || err == ENOTDIR            ? CFileException::badPath
                                                        : CFileException::genericException;
    if (pError) *pError = CFileException(cause, err, lpszFileName);
    return FALSE;
  }
  return TRUE;
}

BOOL CStdioFile::ReadString(CString& rString) {
  rString.Empty();
  if (!m_pFile) return FALSE;
  std::wstring line;
  int c = EOF;
  bool any = false;
  while ((c = getc(m_pFile)) != EOF) {
    any = true;
    if (c == '\n') break;
    // Each byte widens to one character of the same value (0–255), with no decoding.
    line += wchar_t(static_cast<unsigned char>(c));
  }
  // A last line without "\n" still returns TRUE, and "\n" alone gives an empty line.
  if (!any) return FALSE;
  // A "\r" is dropped only before "\n", so one at the end of the file stays.
  if (c == '\n' && !line.empty() && line.back() == L'\r') line.pop_back();
  rString = CString(line);
  return TRUE;
}

void CStdioFile::Close() {
  if (m_pFile) std::fclose(m_pFile);
  // Nulling the pointer lets Close and the destructor run again without closing twice.
  m_pFile = nullptr;
}
