// Journeys found by trying the program by hand on a person's desktop: what the window shows
// between two commands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <string>

#include "tests/app/qt/journey_driver.h"

namespace quillamy::test {
namespace {

class HandJourney : public TJourney {
 protected:
  // The document's first table and where its cell's middle lies in the editor's viewport.
  TRVTableItemInfo* Table(QPoint* Middle = nullptr, int Row = 0, int Col = 0) {
    auto& Data = static_cast<TCustomRVFormattedData&>(*Engine().GetRVData());
    for (int I = 0; I < Data.GetItemCount(); ++I) {
      auto* T = dynamic_cast<TRVTableItemInfo*>(Data.GetItem(I));
      int32_t Left = 0, Top = 0;
      if (!T || !Data.GetItemClientCoords(I, Left, Top)) continue;
      const TRVTableCellData* Cell = T->Rows().GetCell(Row, Col);
      if (Middle && Cell) *Middle = QPoint(Left + Cell->Left + Cell->Width / 2, Top + Cell->Top + Cell->Height / 2);
      return T;
    }
    return nullptr;
  }
  // The colour the window shows in the middle of the cell, as #rrggbb.
  std::string Shown(int Row, int Col) {
    QPoint P;
    if (!Table(&P, Row, Col)) return {};
    return Editor().viewport()->grab().toImage().pixelColor(P).name().toStdString();
  }
  void PopupKey(Qt::Key K) {
    QWidget* Popup = QApplication::activePopupWidget();
    ASSERT_NE(Popup, nullptr) << "no menu is open";
    QTest::keyClick(Popup, K);
    QtSettle();
  }
};

// Table > Add > Insert Column Right from the keyboard: the new column is the selection, and
// the window shows it so (its empty cells in the selection colour, the old column's empty cell
// not); a click into the new column ends the selection and takes the typing there.
TEST_F(HandJourney, AnInsertedColumnShowsAsSelected) {
  Start();
  InsertTable(2, 2);
  Type(u"alpha");
  WaitForSpelling();
  const std::string Plain = Shown(1, 0);
  ASSERT_FALSE(Plain.empty());
  OpenMenu("mTable", TOpen::ByKeyboard);
  PopupKey(Qt::Key_Right);  // Add
  PopupKey(Qt::Key_R);      // Insert Column Right
  ASSERT_EQ(Table()->ColCount(), 3);
  EXPECT_NE(Shown(1, 1), Plain) << "the new column's empty cell does not show as selected";
  EXPECT_EQ(Shown(1, 2), Plain) << "a cell outside the selection shows as selected";
  QPoint P;
  Table(&P, 0, 1);
  Click(P);
  Type(u"beta");
  WaitForSpelling();
  EXPECT_EQ(Shown(1, 1), Plain) << "the selection stays painted after a click";
  auto Saved = SaveAndLoad();
  TRVTableItemInfo* T = nullptr;
  for (int I = 0; I < Saved->Document().GetItemCount() && !T; ++I)
    T = dynamic_cast<TRVTableItemInfo*>(Saved->Document().GetItem(I));
  ASSERT_NE(T, nullptr);
  EXPECT_EQ(Text(*T->Rows().GetCell(0, 0)), "alpha");
  EXPECT_EQ(Text(*T->Rows().GetCell(0, 1)), "beta");
}

}  // namespace
}  // namespace quillamy::test
