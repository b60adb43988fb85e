// Zelkora.h: the application object. Its start-up runs the main dialog modally and ends the
// program when the dialog ends.
#ifndef ZELKORA_UI_ZELKORA_H
#define ZELKORA_UI_ZELKORA_H

#include "platform/Platform.h"

class CMyZelkoraApp : public CWinApp {
 public:
  CMyZelkoraApp();
  ~CMyZelkoraApp() override;
  // Runs the whole program: the main dialog, modally; returns FALSE (no message loop follows).
  BOOL InitInstance() override;

 protected:
  DECLARE_MESSAGE_MAP()
};

extern CMyZelkoraApp theApp;

#endif
