// The dialog view and the colour popup window on Qt's offscreen platform: the view writes the
// answers back into the model's records when a button ends it; the popup answers its caller
// once and deletes itself when it closes, however it closes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <memory>

#include "commands/color_popup.h"
#include "commands/qt/qt_dialog_view.h"
#include "tests/commands/command_test_doc.h"
#include "tests/support/qt_test_app.h"

namespace quillamy::test {
namespace {

using TQtDialogViewTest = TCommandTest;

TEST_F(TQtDialogViewTest, TheViewWritesTheAnswersBackWhenOkEndsIt) {
  QtTestApp();
  TfrmRVBase Form;
  Form.ClientWidth = 200;
  Form.ClientHeight = 100;
  Form.AddControl(ckCheckBox, "cb", nullptr, TRect{10, 10, 150, 30}, "Check");
  TRVDlgControl& Ok = Form.AddControl(ckButton, "btnOk", nullptr, TRect{100, 60, 190, 85}, "OK");
  Ok.ModalResult = mrOk;
  Form.FormCreate();
  TQtDialogView View(Form);
  View.open();
  QtSettle();
  View.findChild<QCheckBox*>("cb")->setChecked(true);
  View.findChild<QPushButton*>("btnOk")->click();
  EXPECT_EQ(View.result(), mrOk);
  EXPECT_TRUE(Form.CtlGetChecked(*Form.FindControl("cb")));
}

// A toggle button clicked in the window is pressed in the model, and its click handler ran.
TEST_F(TQtDialogViewTest, ASideButtonClickedKeepsItsStateInTheModel) {
  QtTestApp();
  TfrmRVBase Form;
  Form.ClientWidth = 200;
  Form.ClientHeight = 100;
  TRVDlgControl& Side = Form.AddControl(ckSpeedButton, "btnTop", nullptr, TRect{10, 10, 34, 34});
  Side.GroupIndex = 1;
  Side.Flat = true;
  Side.OnClick = [&Side] { Side.Flat = false; };
  Form.FormCreate();
  TQtDialogView View(Form);
  View.open();
  QtSettle();
  auto* Button = View.findChild<QToolButton*>("btnTop");
  ASSERT_NE(Button, nullptr);
  Button->click();
  EXPECT_TRUE(Side.Down);
  EXPECT_FALSE(Side.Flat);
  Button->click();
  EXPECT_FALSE(Side.Down);
  EXPECT_FALSE(Button->isChecked());
  View.reject();
}

std::unique_ptr<TfrmColor> Model(TColor Current, int& Results, bool& Chosen, TColor& Color) {
  auto M = std::make_unique<TfrmColor>();
  M->FormCreate();
  M->Init(clWindowText, nullptr, Current);
  M->OnResult = [&](TfrmColor& S) {
    ++Results;
    Chosen = S.Chosen;
    Color = S.ChosenColor;
  };
  return M;
}

void Key(QWidget& W, int K) {
  QKeyEvent Press(QEvent::KeyPress, K, Qt::NoModifier);
  QCoreApplication::sendEvent(&W, &Press);
}

// The window's close button and Escape ask the form; a refusal keeps the window open.
TEST_F(TQtDialogViewTest, ClosingTheWindowAsksTheFormsCloseQuery) {
  QtTestApp();
  TfrmRVBase Form;
  Form.ClientWidth = 200;
  Form.ClientHeight = 100;
  TRVDlgControl& Edit = Form.AddControl(ckEdit, "ed", nullptr, TRect{10, 10, 150, 30});
  Form.FormCreate();
  bool Allow = false;
  int Asked = 0;
  std::string Seen;
  Form.OnCloseQuery = [&] {
    ++Asked;
    Seen = Edit.Text;
    return Allow;
  };
  TQtDialogView View(Form);
  View.show();
  QtSettle();
  View.findChild<QLineEdit*>("ed")->setText("typed");
  View.close();
  QtSettle();
  EXPECT_TRUE(View.isVisible());
  EXPECT_EQ(Asked, 1);
  EXPECT_EQ(Seen, "typed") << "the query sees what the window shows";
  Key(View, Qt::Key_Escape);
  QtSettle();
  EXPECT_TRUE(View.isVisible());
  EXPECT_EQ(Asked, 2);
  Allow = true;
  View.close();
  QtSettle();
  EXPECT_FALSE(View.isVisible());
  EXPECT_EQ(View.result(), QDialog::Rejected);
}

TEST_F(TQtDialogViewTest, ThePopupAnswersOnceAndDeletesItselfHoweverItCloses) {
  QtTestApp();
  struct TCase {
    const char* Name;
    std::vector<int> Keys;
    bool Hide;
    bool Chosen;
    TColor Color;
  };
  const TCase Cases[] = {
      {"Right then Enter", {Qt::Key_Right, Qt::Key_Return}, false, true, 0x996666},
      {"Enter at once", {Qt::Key_Return}, false, true, 0xFF0000},
      {"Esc", {Qt::Key_Escape}, false, false, 0xFF0000},
      {"a click elsewhere", {}, true, false, 0xFF0000},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    int Results = 0;
    bool Chosen = false;
    TColor Color = 0;
    QPointer<TQtColorPopup> Popup = new TQtColorPopup(Model(0xFF0000, Results, Chosen, Color));
    QWidget Anchor;
    Anchor.resize(40, 20);
    Anchor.show();
    Popup->PopupUnder(Anchor);
    QtSettle();
    for (int K : C.Keys) Key(*Popup, K);
    if (C.Hide) Popup->hide();
    QtSettle();
    EXPECT_TRUE(Popup.isNull());
    EXPECT_EQ(Results, 1);
    EXPECT_EQ(Chosen, C.Chosen);
    if (C.Chosen) {
      EXPECT_EQ(Color, C.Color);
    }
  }
}

}  // namespace
}  // namespace quillamy::test
