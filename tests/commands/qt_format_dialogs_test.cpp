// The desktop runner's colour popup for the colour commands on Qt's offscreen platform: it drops
// down under the toolbar button's rectangle, and a click on a palette cell colours the selection.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

#include "commands/color_actions.h"
#include "commands/font_dialog.h"
#include "commands/qt/qt_dialog_view.h"
#include "platform/fonts/font_lists.h"
#include "platform/qt/qt_dialog_controls.h"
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

// The font dialog's font and size boxes keep their lists open under the typing box: the lists
// show the families and sizes before anything is chosen; a click on a family fills the box and
// refills the scripts for that face; a typed name chooses its item without regard to case.
TEST_F(TQtFormatDialogsTest, TheFontDialogsFontAndSizeListsAreOpen) {
  QtTestApp();
  TfrmRVFont F;
  F.FormActivate();
  TQtDialogView View(F);
  View.show();
  QtSettle();
  auto* Font = dynamic_cast<TQtSimpleCombo*>(View.WidgetOf(*F.cmbFont));
  auto* Size = dynamic_cast<TQtSimpleCombo*>(View.WidgetOf(*F.cmbSize));
  ASSERT_NE(Font, nullptr);
  ASSERT_NE(Size, nullptr);
  EXPECT_EQ(Font->List()->count(), static_cast<int>(FontFamilyList().size()));
  EXPECT_GT(Font->List()->height(), 3 * Font->Edit()->height());
  EXPECT_TRUE(Font->List()->isVisible());
  EXPECT_EQ(Size->List()->count(), static_cast<int>(StandardFontSizes().size()));
  const std::vector<std::string>& Families = F.cmbFont->Items;
  const auto Garuda = std::find(Families.begin(), Families.end(), "Garuda");
  ASSERT_NE(Garuda, Families.end());
  Font->List()->setCurrentRow(static_cast<int>(Garuda - Families.begin()));
  EXPECT_EQ(Font->Text(), QStringLiteral("Garuda"));
  EXPECT_EQ(F.cmbFont->Text, "Garuda");
  EXPECT_EQ(F.cmbCharset->Items.size(), FaceScripts("Garuda").size() + 1) << "the scripts of the face";
  Font->Edit()->setText(QString());
  Font->Edit()->insert(QStringLiteral("liberation sans"));
  EXPECT_EQ(F.cmbFont->Items[static_cast<size_t>(F.cmbFont->ItemIndex)], "Liberation Sans");
  EXPECT_EQ(Font->List()->currentItem()->text(), QStringLiteral("Liberation Sans"));
  // The spacing and offset radio buttons show their pictures.
  for (const char* Name : {"rbExp", "rbCond", "rbDown", "rbUp"})
    EXPECT_FALSE(static_cast<QAbstractButton*>(View.WidgetOf(Name))->icon().isNull()) << Name;
  View.reject();
}

}  // namespace
}  // namespace quillamy::test
