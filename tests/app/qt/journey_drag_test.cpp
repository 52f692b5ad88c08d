// Dragging text inside the document with the mouse: a word selected by a double-click, pressed
// on, dragged into another paragraph and let go there. The press starts the window's own drag;
// the pointer's moves and release reach it inside the drag's event loop. On a desktop (X11)
// that loop is Qt's, which hands the window the drag events; off screen, where Qt runs none,
// the journey's stand-in does the same from the same mouse events.
#include <gtest/gtest.h>

#include <string>

#include "model/rv_word_painter.h"
#include "tests/app/qt/journey_driver.h"

namespace quillamy::test {
namespace {

class DragJourney : public TJourney {
 protected:
  // The words the live spell check marks, in document order (table cells too), separated by
  // spaces.
  std::string MarkedWords() const {
    std::string Marked;
    AddMarkedWords(*Engine().GetRVData(), Marked);
    return Marked;
  }
  static void AddMarkedWords(TCustomRVData& D, std::string& Marked) {
    for (int I = 0; I < D.GetItemCount(); ++I) {
      if (auto* Table = dynamic_cast<TRVTableItemInfo*>(D.GetItem(I))) {
        Table->Rows().ForEachCell(
            [&Marked](int, int, TRVTableCellData& Cell) { AddMarkedWords(*Cell.GetEditingRVData(), Marked); });
        continue;
      }
      const TCustomRVItemInfo* Item = D.GetItem(I);
      if (!Item->WordPainters) continue;
      const std::u16string Text = D.GetItemTextW(I);
      for (int K = 0; K < Item->WordPainters->Count(); ++K) {
        const TRVWordPainter* P = Item->WordPainters->GetItem(K);
        Marked += (Marked.empty() ? "" : " ") + Utf16ToUtf8(Text.substr(P->StartOffs - 1, P->Length));
      }
    }
  }
};

// The misspelt words beside a word dragged away keep their marks, and the word is marked where
// it lands; one Undo gives the document back.
TEST_F(DragJourney, MovingAWordKeepsTheMarksOfItsNeighbours) {
  Start();
  Type(u"Xxqq ");
  const QPoint InWord = CaretPoint() + QPoint(8, 0);
  Type(u"Yyqq Zzqq");
  Key(Qt::Key_Return);
  Type(u"Put it here ");
  const QPoint LineEnd = CaretPoint() + QPoint(4, 0);
  WaitForSpelling();
  ASSERT_EQ(MarkedWords(), "Xxqq Yyqq Zzqq");
  const std::string Before = EditorRVF();

  DoubleClick(InWord);
  ASSERT_EQ(Engine().EditData().GetSelectedText(false), "Yyqq");
  MouseDrag(InWord, LineEnd);
  WaitForSpelling();

  EXPECT_EQ(Text(*Engine().GetRVData()), "Xxqq  Zzqq\nPut it here Yyqq");
  EXPECT_EQ(MarkedWords(), "Xxqq Zzqq Yyqq");
  EXPECT_EQ(UndoUntil(Before), 1);
}

// A word dragged from a paragraph into a table cell below: the misspelt words left in the
// paragraph keep their marks, and the word is marked in the cell; one Undo gives the document
// back.
TEST_F(DragJourney, MovingAWordIntoATableCellKeepsTheMarksOfItsNeighbours) {
  Start();
  Type(u"Xxqq ");
  const QPoint InWord = CaretPoint() + QPoint(8, 0);
  Type(u"Yyqq Zzqq");
  Key(Qt::Key_Return);
  InsertTable(1, 1);
  Type(u"Put it here ");
  Click(InWord);
  WaitForSpelling();
  ASSERT_EQ(MarkedWords(), "Xxqq Yyqq Zzqq");
  const std::string Before = EditorRVF();
  const QRect Cell = CellRect(0, 0);

  DoubleClick(InWord);
  ASSERT_EQ(Engine().EditData().GetSelectedText(false), "Yyqq");
  MouseDrag(InWord, QPoint(Cell.right() - 6, Cell.center().y()));
  WaitForSpelling();

  EXPECT_EQ(Text(*Engine().GetRVData()), "Xxqq  Zzqq\nPut it here Yyqq\n");
  EXPECT_EQ(MarkedWords(), "Xxqq Zzqq Yyqq");
  EXPECT_EQ(UndoUntil(Before), 1);
}

}  // namespace
}  // namespace quillamy::test
