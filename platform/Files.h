// Files.h: the open-file dialog, line-by-line text files, and file exceptions.
#ifndef ZELKORA_PLATFORM_FILES_H
#define ZELKORA_PLATFORM_FILES_H

#include <cstdio>

#include "platform/CWnd.h"

enum : DWORD {
  OFN_READONLY = 0x1,
  OFN_OVERWRITEPROMPT = 0x2,
  OFN_HIDEREADONLY = 0x4,
  OFN_FILEMUSTEXIST = 0x1000
};

// The file dialog. The filter is the class library's form: pairs "label|pattern" separated by '|',
// ending with "||"; patterns separated by ';'. DoModal goes through the responder and returns IDOK
// or IDCANCEL.
class CFileDialog {
 public:
  CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
              DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
              CWnd* pParentWnd = nullptr, DWORD dwSize = 0, BOOL bVistaStyle = TRUE);
  virtual ~CFileDialog() = default;
  virtual INT_PTR DoModal();
  CString GetPathName() const { return m_strPath; }
  CString GetFileName() const;

  BOOL IsOpenDialog() const { return m_bOpen; }
  const CString& GetFilter() const { return m_strFilter; }
  const CString& GetDefExt() const { return m_strDefExt; }
  const CString& GetInitialName() const { return m_strInitial; }
  CWnd* GetParentWnd() const { return m_pParent; }

 private:
  BOOL m_bOpen;
  CString m_strDefExt, m_strInitial, m_strFilter, m_strPath;
  DWORD m_dwFlags;
  CWnd* m_pParent;
};

// Base of the layer's exceptions; thrown as pointers and freed with Delete().
class CException {
 public:
  virtual ~CException() = default;
  // Shows the error in a message box; returns the box's result.
  virtual int ReportError(UINT nType = MB_OK | MB_ICONERROR, UINT nMessageID = 0);
  virtual BOOL GetErrorMessage(CString& message) const;
  void Delete() { delete this; }
};

class CFileException : public CException {
 public:
  enum { none = 0, genericException = 1, fileNotFound = 2, badPath = 3, accessDenied = 5 };
  CFileException(int cause, int osError, LPCTSTR fileName)
      : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}
  BOOL GetErrorMessage(CString& message) const override;
  int m_cause;
  int m_lOsError;
  CString m_strFileName;
};

class CFile {
 public:
  enum : UINT {
    modeRead = 0x0,
    modeWrite = 0x1,
    modeReadWrite = 0x2,
    shareDenyNone = 0x40,
    modeCreate = 0x1000,
    typeText = 0x4000,
    typeBinary = 0x8000
  };
};

// A text file read line by line. The constructor opens it and throws a CFileException* when it
// cannot. Each byte is one character (the character of the same value); a line ends at "\n", and a
// "\r" right before it is dropped.
class CStdioFile : public CFile {
 public:
  CStdioFile() = default;
  CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags);
  ~CStdioFile();
  CStdioFile(const CStdioFile&) = delete;
  CStdioFile& operator=(const CStdioFile&) = delete;
  // Opens; false (and *pError filled when given) when it cannot.
  BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
  // The next line without its end; false when the file is at its end with nothing read.
  BOOL ReadString(CString& rString);
  void Close();

 private:
  std::FILE* m_pFile = nullptr;
};

#endif
