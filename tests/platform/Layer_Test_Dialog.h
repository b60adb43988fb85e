// Layer_Test_Dialog.h: a small dialog with one control of each kind, whose handlers write what
// they receive into a log, for the window layer's tests.
#ifndef ZELKORA_TESTS_PLATFORM_LAYER_TEST_DIALOG_H
#define ZELKORA_TESTS_PLATFORM_LAYER_TEST_DIALOG_H

#include <ostream>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "tests/support/Test_Driver.h"

enum {
  kTestDialogId = 9001,
  kRichId = 100,
  kTreeId = 101,
  kComboId = 102,
  kTabId = 103,
  kThrowId = 104,
  kMultiEditId = 105,
  kLineEditId = 106,
  kStaticId = 107,
  kMenuCommandA = 5001,
  kMenuCommandB = 5002
};

class LayerTestDialog : public CDialog {
 public:
  LayerTestDialog();
  std::vector<std::string> log;
  CRichEditCtrl m_rich;
  CTreeCtrl m_tree;
  CComboBox m_combo;
  CTabCtrl m_tab;
  CEdit m_multi;
  CEdit m_line;
  CString m_strLine;
  ENLINK lastLink;

  afx_msg void OnOkClicked();
  afx_msg void OnCancelClicked();
  afx_msg void OnThrow();
  afx_msg void OnMultiChange();
  afx_msg void OnLineChange();
  afx_msg void OnComboChange();
  afx_msg void OnTabChange(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnTreeClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnTreeRightClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnLink(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnCommandA();
  afx_msg void OnCommandB();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  DECLARE_MESSAGE_MAP()
};

// ASCII view of a text for logs ('?' for other characters).
inline std::string Ascii(const CString& s) {
  std::string r;
  for (int i = 0; i < s.GetLength(); ++i) r += s[i] < 128 ? char(s[i]) : '?';
  return r;
}
// Lets test failures print texts.
inline void PrintTo(const CString& s, std::ostream* os) {
  *os << '"';
  for (int i = 0; i < s.GetLength(); ++i) {
    wchar_t c = s[i];
    if (c == L'\r')
      *os << "\\r";
    else if (c == L'\n')
      *os << "\\n";
    else if (c < 128)
      *os << char(c);
    else
      *os << "\\u{" << std::hex << unsigned(c) << std::dec << '}';
  }
  *os << '"';
}

// Starts the window system once and registers the test template.
void EnsureLayerTestSetup();

#endif
