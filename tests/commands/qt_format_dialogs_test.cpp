// The desktop runner's colour popup for the colour commands on Qt's offscreen platform: it drops
// down under the toolbar button's rectangle, and a click on a palette cell colours the selection.
#include <gtest/gtest.h>

#include <QApplication>
#include <QToolButton>

#include "commands/color_actions.h"
#include "commands/qt/qt_dialog_view.h"
#include "tests/commands/command_test_doc.h"
#include "tests/support/qt_test_app.h"

namespace quillamy::test {
namespace {

using TQtFormatDialogsTest = TCommandTest;

TEST_F(TQtFormatDialogsTest, ThePopupDropsUnderTheButtonAndColoursTheSelection) {
  QtTestApp();
  TQtDialogRunner Runner;
  SetDialogRunner(&Runner);
  TCommandDoc Doc;
  Doc.Text({"abcdef"});
  Doc.D().SetSelectionBounds(0, 1, 0, 4);
  TrvActionFontColor Color;
  Color.CallerRect = TRect{100, 50, 123, 72};
  Color.Execute(Doc.Doc.get());
  ASSERT_NE(Color.Popup(), nullptr);
  QWidget* Window = nullptr;
  for (QWidget* W : QApplication::topLevelWidgets())
    if (dynamic_cast<TQtColorPopup*>(W) && W->isVisible()) Window = W;
  ASSERT_NE(Window, nullptr);
  // Under the button, left-aligned with it (the offscreen platform may add a small frame).
  EXPECT_NEAR(Window->frameGeometry().left(), 100, 2);
  EXPECT_NEAR(Window->frameGeometry().top(), 72, 2);
  // The first palette cell (black) after the automatic button.
  const QList<QToolButton*> Buttons = Window->findChildren<QToolButton*>();
  ASSERT_GT(Buttons.size(), 2);
  Buttons[1]->click();
  QtSettle();
  EXPECT_EQ(Color.Popup(), nullptr);
  EXPECT_EQ(Doc.Style.TextStyles().Items(Doc.D().GetItemStyle(0))->Color, Color.GetColor());
  EXPECT_EQ(Color.GetColor(), RVPalette()[0].Color);
  SetDialogRunner(nullptr);
}

}  // namespace
}  // namespace quillamy::test
