// Ui_Test_Util.h: the fixture the front-end tests share: the main dialog created and shown
// offscreen, with a responder that records every message box and answers the file dialogs.
#ifndef ZELKORA_TESTS_UI_UI_TEST_UTIL_H
#define ZELKORA_TESTS_UI_UI_TEST_UTIL_H

#include <gtest/gtest.h>

#include <memory>

#include "platform/Platform.h"
#include "ui/ZelkoraDlg.h"

// The responder is installed before the dialog is made and outlives it.
template <typename Responder = RecordingResponder>
class Main_Dialog_Test : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { AfxEnsureWindowSystem(); }

  void SetUp() override {
    m_responder = std::make_unique<Responder>();
    m_dlg = std::make_unique<CMyZelkoraDlg>();
    ASSERT_TRUE(m_dlg->Create(IDD_MYZELKORA_DIALOG));
    m_dlg->ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    m_dlg->DestroyWindow();
    m_dlg.reset();
    m_responder.reset();
  }

  std::unique_ptr<Responder> m_responder;
  std::unique_ptr<CMyZelkoraDlg> m_dlg;
};

#endif
