// The editor's menu opens where the right click was: under a misspelt word, inside a table cell
// as in the text around it. The colour popup stays open over the colour dialog it opens.
#include <gtest/gtest.h>

#include <QMenu>
#include <QToolButton>

#include "commands/color_palette.h"
#include "commands/qt/qt_color_controls.h"
#include "model/rv_font_info.h"
#include "model/rv_style.h"
#include "tests/app/qt/journey_driver.h"

namespace quillamy::test {
namespace {

class PopupJourney : public TJourney {};

// A table below a line of text; a misspelt word in the second cell of its first row; a right
// click on the word opens the menu at the word, not at the cell's place in the window's corner.
TEST_F(PopupJourney, ARightClickOnAMisspeltWordInACellOpensTheMenuAtTheWord) {
  Start();
  Type(u"Intro");
  Key(Qt::Key_Return);
  InsertTable(2, 2);
  Key(Qt::Key_Tab);
  Type(u"helo");
  WaitForSpelling();

  QWidget* View = Editor().viewport();
  const QRect Cell = CellRect(0, 1);
  ASSERT_GT(Cell.left(), 40) << "the second column stands away from the window's edge";
  const QPoint At(Cell.left() + 8, Cell.center().y());
  QWidget* Target = View->childAt(At);
  ASSERT_NE(Target, nullptr) << "the cell's editor is open under the word";
  QTest::mouseClick(Target, Qt::RightButton, {}, Target->mapFrom(View, At));
  QtSettle();
  auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(Menu, nullptr) << "no menu";
  EXPECT_EQ(Menu->objectName().toStdString(), "RichPopup");
  const QPoint Clicked = View->mapToGlobal(At);
  EXPECT_NEAR(Menu->pos().x(), Clicked.x(), 2);
  // Just under the word: below the point clicked, inside the cell.
  EXPECT_GE(Menu->pos().y(), Clicked.y());
  EXPECT_LE(Menu->pos().y(), View->mapToGlobal(Cell.bottomLeft()).y());
  QTest::keyClick(Menu, Qt::Key_Escape);
  QtSettle();
}

// Format > Font..., its colour box's popup, "More Colors...", Cancel in the colour dialog: the
// popup is still open with nothing chosen; a palette cell then chosen in it is the colour the
// word gets with OK.
TEST_F(PopupJourney, CancellingMoreColorsKeepsThePopupOpen) {
  Start();
  Type(u"plain coloured");
  Key(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
  bool Asked = false, StillOpen = false;
  WhenModal([&](QWidget& Dialog) {
    auto* Color = Dialog.findChild<TQtColorCombo*>("Color");
    ASSERT_NE(Color, nullptr) << "the font dialog has a colour box";
    QTest::mouseClick(Color, Qt::LeftButton, {}, Color->rect().center());
    QtSettle();
    const QPointer<QWidget> Popup = QApplication::activePopupWidget();
    ASSERT_FALSE(Popup.isNull()) << "the colour box drops its popup";
    QToolButton* More = nullptr;
    for (QToolButton* B : Popup->findChildren<QToolButton*>())
      if (B->text() == "More Colors...") More = B;
    ASSERT_NE(More, nullptr) << "no More Colors button";
    WhenModal([&Asked](QWidget& Colors) {
      Asked = true;
      ClickButton(Colors, "Cancel");
    });
    QTest::mouseClick(More, Qt::LeftButton, {}, More->rect().center());
    QtSettle();
    StillOpen = !Popup.isNull() && Popup->isVisible() && QApplication::activePopupWidget() == Popup.data();
    if (StillOpen) {
      // The red cell: the automatic button first, then the palette.
      size_t RedCell = 0;
      for (size_t I = 0; I < RVPalette().size(); ++I)
        if (RVPalette()[I].Color == static_cast<TColor>(0x0000FF)) RedCell = I;
      const QList<QToolButton*> Cells = Popup->findChildren<QToolButton*>();
      QTest::mouseClick(Cells[static_cast<qsizetype>(RedCell + 1)], Qt::LeftButton);
      QtSettle();
    } else if (Popup) {
      Popup->close();
    }
    ClickButton(Dialog, "OK");
  });
  Command("rvActionFonts1", MenuByMouse);
  if (!QApplication::activeWindow()) QApplication::setActiveWindow(&Main());
  EXPECT_TRUE(Asked) << "no colour dialog";
  EXPECT_TRUE(StillOpen) << "the popup went with the colour dialog";
  const auto Saved = SaveAndLoad();
  TCustomRVData& D = Saved->Document();
  ASSERT_EQ(Text(D), "plain coloured");
  const TFontInfo& Word = *Saved->Style().TextStyles().Items(D.GetItemStyle(D.GetItemCount() - 1));
  if (StillOpen) {
    EXPECT_EQ(Word.Color, static_cast<TColor>(0x0000FF));
  }
}

}  // namespace
}  // namespace quillamy::test
