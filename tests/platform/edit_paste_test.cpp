// Pasting into the layer's edit controls: the clipboard's text is taken once, as plain text,
// whatever its owner does meanwhile and whatever it holds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QTest>

#include "tests/platform/Layer_Test_Dialog.h"

namespace {

// The clipboard of another program that hands the clipboard on to a third one as soon as it is
// asked anything (its formats or its data), then answers with what it held: the data object the
// edit was handed is deleted at that moment, as the window system's is when the owner changes.
class OwnerChangingData : public QMimeData {
 public:
  QStringList formats() const override {
    HandOver();
    return {QStringLiteral("text/plain")};
  }

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
    (void)mimeType;
    (void)type;
    HandOver();
    return QStringLiteral("ab");
  }

 private:
  static void HandOver() {
    static bool bHanding = false;
    if (bHanding) return;
    bHanding = true;
    QApplication::clipboard()->setText(QStringLiteral("third"));  // deletes this object
    bHanding = false;
  }
};

CString EditText(CEdit& edit) {
  CString text;
  edit.GetWindowText(text);
  return text;
}

class EditPasteTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureLayerTestSetup(); }
  RecordingResponder responder;
};

TEST_F(EditPasteTest, PasteTakesTheClipboardTextOnceWhateverItsOwnerDoes) {
  const std::wstring longText(200000, L'a');
  struct Row {
    const char* name;
    void (*fill)(QClipboard*);
    std::wstring expected;  // the edit's text after "x" and the paste
  } const rows[] = {
      {"plain text", [](QClipboard* c) { c->setText(QStringLiteral("a+b")); }, L"xa+b"},
      {"owner changes during the paste",
       [](QClipboard* c) { c->setMimeData(new OwnerChangingData); }, L"xab"},
      {"an image only", [](QClipboard* c) { c->setImage(QImage(4, 4, QImage::Format_RGB32)); },
       L"x"},
      {"empty", [](QClipboard* c) { c->clear(); }, L"x"},
      {"text longer than any expression",
       [](QClipboard* c) { c->setText(QString(200000, QChar('a'))); }, L"x" + longText},
  };
  for (int key : {0, 1}) {
    for (const Row& r : rows) {
      SCOPED_TRACE(r.name);
      LayerTestDialog dlg;
      ASSERT_TRUE(dlg.Create(kTestDialogId));
      dlg.ShowWindow(SW_SHOW);
      test_driver::TypeText(dlg, kMultiEditId, L"x");
      r.fill(QApplication::clipboard());
      QWidget* edit = dlg.m_multi.m_hWnd;
      if (key == 0)
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
      else
        QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
      EXPECT_EQ(std::wstring(EditText(dlg.m_multi).GetString()), r.expected);
    }
  }
}

// A one-line edit cuts no text short, however it arrives: its widget alone would keep 32767
// characters of it. A limit applies only where the program sets one, and 0 lifts it.
TEST_F(EditPasteTest, OneLineEditTakesATextOfAnyLength) {
  const std::wstring longText = std::wstring(149999, L'a') + L"b";
  struct Row {
    const char* name;
    void (*enter)(LayerTestDialog&, const std::wstring&);
  } const rows[] = {
      {"pasted with Ctrl+V",
       [](LayerTestDialog& d, const std::wstring& t) {
         test_driver::PasteText(d, kLineEditId, t.c_str());
       }},
      {"typed as one input",
       [](LayerTestDialog& d, const std::wstring& t) {
         test_driver::TypeText(d, kLineEditId, t.c_str());
       }},
      {"set by the program",
       [](LayerTestDialog& d, const std::wstring& t) { d.m_line.SetWindowText(t.c_str()); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    LayerTestDialog dlg;
    ASSERT_TRUE(dlg.Create(kTestDialogId));
    dlg.ShowWindow(SW_SHOW);
    r.enter(dlg, longText);
    const std::wstring shown = EditText(dlg.m_line).Std();
    EXPECT_EQ(shown.size(), longText.size());
    EXPECT_TRUE(shown == longText);
    dlg.UpdateData(TRUE);
    EXPECT_EQ(dlg.m_strLine.GetLength(), int(longText.size()));
  }

  LayerTestDialog dlg;
  ASSERT_TRUE(dlg.Create(kTestDialogId));
  dlg.ShowWindow(SW_SHOW);
  dlg.m_line.LimitText(3);
  test_driver::PasteText(dlg, kLineEditId, L"abcd");
  EXPECT_EQ(EditText(dlg.m_line).Std(), L"abc");
  dlg.m_line.LimitText(0);
  test_driver::PasteText(dlg, kLineEditId, longText.c_str());
  EXPECT_EQ(EditText(dlg.m_line).GetLength(), int(longText.size()) + 3);
}

}  // namespace
