// The editor's menu opens where the right click was: under a misspelt word, inside a table cell
// as in the text around it.
#include <gtest/gtest.h>

#include <QMenu>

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

}  // namespace
}  // namespace quillamy::test
