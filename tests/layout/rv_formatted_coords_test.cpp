// Positions in a laid-out document that a pass itself relies on: searches by height, item and
// draw-item positions, and the selection and window top kept across a new layout.
#include <gtest/gtest.h>

#include "layout_test_doc.h"

namespace quillamy::test {
namespace {

// Five lines 23 pixels apart: "aaaa" "bbbb" "cccc" "dddd" (one item) and "ee".
void FillLines(TLayoutDoc& D) {
  D.Data->AddTextRaw("aaaa bbbb cccc dddd", 0, 0, 0);
  D.Data->AddTextRaw("ee", 0, 0, 0);
  D.Data->FormatAll();
}

TEST(FormattedCoords, FindDrawItemByY) {
  TLayoutDoc D(96, 60);
  FillLines(D);
  ASSERT_EQ(D.Data->DrawItems.Count(), 5);
  struct {
    int32_t Y;
    int Mode;
    int Expected;
  } Cases[] = {
      {-5, 3, 0},
      {0, 3, 0},
      {1, 3, 1},
      {23, 3, 1},
      {24, 3, 2},
      {1000, 3, 4},
      // Mode 1 answers the last draw item of the line two lines above.
      {0, 1, 0},
      {24, 1, 0},
      {50, 1, 1},
      {92, 1, 2},
      {1000, 1, 2},
  };
  for (const auto& C : Cases) EXPECT_EQ(D.Data->FindDrawItemByY(C.Y, C.Mode), C.Expected) << C.Y << " mode " << C.Mode;
  TLayoutDoc Empty;
  Empty.Data->FormatAll();
  EXPECT_EQ(Empty.Data->FindDrawItemByY(10, 1), 0);
  EXPECT_EQ(Empty.Data->GetFirstVisibleItemNo(), -1);
}

TEST(FormattedCoords, ItemAndDrawItemPositions) {
  TLayoutDoc D(96, 60);
  FillLines(D);
  struct {
    int ItemNo, ItemOffs, DrawItemNo, DrawItemOffs;
  } Cases[] = {
      {0, 1, 0, 1}, {0, 5, 0, 5},  // before and after "aaaa"
      {0, 7, 1, 2}, {0, 20, 3, 5}, {1, 3, 4, 3},
  };
  for (const auto& C : Cases) {
    int DOffs = 0, DNo = 0, ItemNo = 0, ItemOffs = 0;
    D.Data->ItemToDrawItem(C.ItemNo, C.ItemOffs, DOffs, DNo);
    EXPECT_EQ(DNo, C.DrawItemNo) << C.ItemNo << ":" << C.ItemOffs;
    EXPECT_EQ(DOffs, C.DrawItemOffs) << C.ItemNo << ":" << C.ItemOffs;
    D.Data->DrawItemToItem(DNo, DOffs, ItemNo, ItemOffs);
    EXPECT_EQ(ItemNo, C.ItemNo);
    EXPECT_EQ(ItemOffs, C.ItemOffs);
  }
}

TEST(FormattedCoords, SelectionAndWindowTopSurviveANewWidth) {
  TLayoutDoc D(96, 60);
  FillLines(D);
  D.Data->StoreSelectionBounds(0, 12, 0, 7);
  D.Data->ClientHeight = 30;
  D.Data->VOffs = 50;
  D.Data->ClientWidth = 120;
  const int Passes = D.Data->LayoutPasses;
  D.Data->Format({.KeepSelection = true});
  EXPECT_EQ(D.Data->LayoutPasses, Passes + 1);
  int S = 0, SO = 0, E = 0, EO = 0;
  D.Data->GetItemSelBounds(S, SO, false, E, EO);
  EXPECT_EQ(S, 0);
  EXPECT_EQ(SO, 12);
  EXPECT_EQ(E, 0);
  EXPECT_EQ(EO, 7);
  // The top is remembered from two lines above it ("bbbb", item 0, 27 pixels above the top) and
  // restored from item 0's first draw item, now at 0.
  EXPECT_EQ(D.Data->VOffs, 27);
  // Same widths, kept selection and no force: no layout at all.
  D.Data->Format({.KeepSelection = true});
  EXPECT_EQ(D.Data->LayoutPasses, Passes + 1);
}

}  // namespace
}  // namespace quillamy::test
