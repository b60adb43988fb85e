// About_Dlg.h: the about box (template 100), opened from the main dialog's window menu.
#ifndef ZELKORA_UI_ABOUT_DLG_H
#define ZELKORA_UI_ABOUT_DLG_H

#include "platform/Platform.h"
#include "ui/Resource.h"

class CAboutDlg : public CDialog {
 public:
  CAboutDlg();
  ~CAboutDlg() override;
  enum { IDD = IDD_ABOUTBOX };

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  DECLARE_MESSAGE_MAP()
};

#endif
