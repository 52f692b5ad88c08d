// Journeys through the dialogs' smaller promises: the symbol dialog grows with its window and
// picks its font from a list, Format > Font... gives the text a colour and a script, and the
// table properties' side keys work from any page.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QScrollBar>
#include <QToolButton>

#include "commands/color_palette.h"
#include "commands/qt/qt_color_controls.h"
#include "commands/symbol_dialog.h"
#include "tests/app/qt/journey_driver.h"

namespace quillamy::test {
namespace {

class DialogGapsJourney : public TJourney {};

// Closes a dialog an answer leaves open (an assertion ended it early), so a journey never hangs.
struct TClosesLeftOpen {
  QWidget& Dialog;
  ~TClosesLeftOpen() {
    if (Dialog.isVisible()) Dialog.close();
  }
};

// A cell of the symbol grid, in the grid's coordinates.
QRect SymbolCell(QWidget& Grid, int Col, int Row) {
  auto* Bar = Grid.findChild<QScrollBar*>();
  const int W = (Grid.width() - (Bar && Bar->isVisible() ? Bar->width() : 0)) / TfrmRVInsertSymbol::GridColumns;
  const int H = Grid.height() / TfrmRVInsertSymbol::VisibleRows;
  return QRect(Col * W, Row * H, W, H);
}

// Insert > Symbol: the font box is a list to choose from; the window is made smaller (it stays
// at its designed size) and larger (the grid grows, the buttons keep to the corner, the
// magnifier follows the chosen cell); a click on a cell of the grown grid and Enter insert that
// character.
TEST_F(DialogGapsJourney, TheSymbolDialogGrowsWithItsWindow) {
  Start();
  Type(u"ab");
  Key(Qt::Key_Left);
  bool Shown = false;
  WhenModal([&](QWidget& Dialog) {
    const TClosesLeftOpen Closes{Dialog};
    Shown = true;
    auto* Font = Dialog.findChild<QComboBox*>("cmbFont");
    auto* Charset = Dialog.findChild<QComboBox*>("cmbCharset");
    QWidget* Grid = Dialog.findChild<QWidget*>("dg");
    QWidget* Zoom = Dialog.findChild<QWidget*>("ZoomPanel");
    QWidget* Insert = Dialog.findChild<QWidget*>("btnOk");
    ASSERT_TRUE(Font && Charset && Grid && Zoom && Insert);
    EXPECT_FALSE(Font->isEditable()) << "the font box takes no typed name";
    EXPECT_EQ(Font->maxVisibleItems(), 20) << "the font list shows 20 rows";
    ChooseFromList(*Font, "Liberation Serif");
    ChooseFromList(*Charset, "Unicode");
    const QSize Designed = Dialog.size();
    const QSize GridBefore = Grid->size();
    const QPoint InsertBefore = Insert->pos();
    Dialog.resize(Designed - QSize(100, 100));
    QtSettle();
    EXPECT_EQ(Dialog.size(), Designed) << "not smaller than designed";
    Dialog.resize(Designed + QSize(280, 160));
    QtSettle();
    EXPECT_EQ(Grid->size(), GridBefore + QSize(280, 160));
    EXPECT_EQ(Insert->pos(), InsertBefore + QPoint(280, 160));
    // Row 1, column 5 of the page that starts at the space: "A".
    QTest::mouseClick(Grid, Qt::LeftButton, {}, SymbolCell(*Grid, 5, 1).center());
    QtSettle();
    const auto Magnified = [&] {
      return QRect(Grid->mapTo(&Dialog, SymbolCell(*Grid, 5, 1).topLeft()), SymbolCell(*Grid, 5, 1).size())
          .adjusted(-10, -10, 10, 10);
    };
    EXPECT_EQ(Zoom->geometry(), Magnified());
    Dialog.resize(Designed + QSize(420, 240));
    QtSettle();
    EXPECT_EQ(Zoom->geometry(), Magnified()) << "the magnifier follows the cell when the window grows";
    QTest::keyClick(Grid, Qt::Key_Return);
  });
  Command("rvActionInsertSymbol1", MenuByMouse);
  EXPECT_TRUE(Shown);
  if (!QApplication::activeWindow()) QApplication::setActiveWindow(&Main());
  EXPECT_EQ(SavedText(), "aAb");
}

// Format > Font... on a word: a colour from the colour box's list and a script from the script
// box; OK gives the word that colour and that character set, and leaves the rest as it was.
TEST_F(DialogGapsJourney, TheFontDialogGivesColourAndScript) {
  Start();
  Type(u"plain coloured");
  Key(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
  int Charset = -1;
  const TColor Red = static_cast<TColor>(0x0000FF);
  WhenModal([&](QWidget& Dialog) {
    const TClosesLeftOpen Closes{Dialog};
    auto* Color = Dialog.findChild<TQtColorCombo*>("Color");
    auto* Script = Dialog.findChild<QComboBox*>("Script");
    ASSERT_TRUE(Color && Script) << "the font dialog has a colour and a script box";
    ChoosePaletteColour(*Color, Red);
    // A script of the face other than the default entry.
    ASSERT_GT(Script->count(), 1);
    const int Chosen = Script->count() - 1;
    Charset = Script->itemData(Chosen).toInt();
    ChooseFromList(*Script, Script->itemText(Chosen));
    ClickButton(Dialog, "OK");
  });
  Command("rvActionFonts1", MenuByMouse);
  if (!QApplication::activeWindow()) QApplication::setActiveWindow(&Main());
  const auto Saved = SaveAndLoad();
  TCustomRVData& D = Saved->Document();
  ASSERT_EQ(Text(D), "plain coloured");
  const TFontInfo& Word = *Saved->Style().TextStyles().Items(D.GetItemStyle(D.GetItemCount() - 1));
  const TFontInfo& Plain = *Saved->Style().TextStyles().Items(D.GetItemStyle(0));
  EXPECT_EQ(Word.Color, Red);
  EXPECT_EQ(static_cast<int>(Word.Charset), Charset);
  EXPECT_NE(Plain.Color, Red);
  EXPECT_EQ(Word.FontName, Plain.FontName);
  EXPECT_EQ(Word.Size, Plain.Size);
}

// Table Properties twice with the caret in a cell: Ctrl+T, pressed while the Table page shows,
// hides the cell's top side; the second time it shows it again, and on the Cells page Ctrl+L
// hides the left side and Ctrl+T the top one. OK writes them into the cell; each dialog is one
// Undo step.
TEST_F(DialogGapsJourney, CellSideKeysWorkFromEveryPage) {
  Start();
  InsertTable(2, 2);
  const std::string Before = EditorRVF();
  struct TStep {
    bool CellsPage;
    Qt::Key Key;
    bool Top, Left;  // the cell's sides after the step
  };
  const std::vector<std::vector<TStep>> Openings = {
      {{false, Qt::Key_T, false, true}},
      {{false, Qt::Key_T, true, true}, {true, Qt::Key_L, true, false}, {true, Qt::Key_T, false, false}},
  };
  for (const std::vector<TStep>& Steps : Openings) {
    SCOPED_TRACE(Steps.size());
    WhenModal([&](QWidget& Dialog) {
      const TClosesLeftOpen Closes{Dialog};
      auto* Pages = Dialog.findChild<QTabWidget*>("pc");
      QWidget* Cells = Dialog.findChild<QWidget*>("tsCells");
      auto* Top = Dialog.findChild<QAbstractButton*>("btnTop");
      auto* Left = Dialog.findChild<QAbstractButton*>("btnLeft");
      ASSERT_TRUE(Pages && Cells && Top && Left);
      ASSERT_TRUE(Pages->isTabVisible(Pages->indexOf(Cells)));
      ASSERT_NE(Pages->currentWidget(), Cells) << "the dialog opens on the Table page";
      for (const TStep& S : Steps) {
        if (S.CellsPage && Pages->currentWidget() != Cells) {
          QTest::mouseClick(Pages->tabBar(), Qt::LeftButton, {},
                            Pages->tabBar()->tabRect(Pages->indexOf(Cells)).center());
          QtSettle();
          ASSERT_EQ(Pages->currentWidget(), Cells);
        }
        QWidget* Focus = QApplication::focusWidget();
        QTest::keyClick(Focus && Focus->window() == &Dialog ? Focus : &Dialog, S.Key, Qt::ControlModifier);
        QtSettle();
        EXPECT_EQ(Top->isChecked(), S.Top);
        EXPECT_EQ(Left->isChecked(), S.Left);
      }
      ClickButton(Dialog, "OK");
    });
    Command("rvActionTableProperties1", MenuByMouse);
    if (!QApplication::activeWindow()) QApplication::setActiveWindow(&Main());
    const auto Saved = SaveAndLoad();
    TCustomRVData& D = Saved->Document();
    TRVTableItemInfo* Table = nullptr;
    for (int I = 0; I < D.GetItemCount() && !Table; ++I) Table = dynamic_cast<TRVTableItemInfo*>(D.GetItem(I));
    ASSERT_NE(Table, nullptr);
    const TRVBooleanRect& Sides = Table->Rows().GetCell(0, 0)->VisibleBorders;
    EXPECT_EQ(Sides.Top, Steps.back().Top);
    EXPECT_EQ(Sides.Left, Steps.back().Left);
    EXPECT_TRUE(Sides.Right && Sides.Bottom);
    EXPECT_TRUE(Table->Rows().GetCell(1, 1)->VisibleBorders.Top) << "only the edited cell";
  }
  EXPECT_EQ(UndoUntil(Before), 2);
}

}  // namespace
}  // namespace quillamy::test
