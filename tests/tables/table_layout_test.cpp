/*
 * Formats small tables in documents of known width and compares the pixel numbers with sums that
 * can be done by hand. The first test runs a list of builder functions, each on a new document;
 * the others look at cell rectangles, at a layout kept between two formats, at a table within a
 * cell and at measuring for another resolution. Except when only measuring, a test builds the
 * table, calls Format and then reads the formatting info. The sums rest on two defaults: 2 pixels
 * of spacing between and around the columns, and 1 pixel of padding on each side of a cell.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/tables/table_layout_support.h"

namespace quillamy::test {
namespace {

// Puts single blanks between the numbers, so {3, 3, 4} becomes "3 3 4" and one comparison shows
// the whole list when it fails; an empty vector gives an empty string.
std::string Join(const std::vector<int32_t>& V) {
  std::string S;
  for (int32_t X : V) S += (S.empty() ? "" : " ") + std::to_string(X);
  return S;
}

// Each case builds one table in a document of the given width; cells hold words of known
// widths (12 pixels a character) or wished sizes, and the layout numbers are exact.
struct TLayoutCase {
  const char* What;
  int32_t DocWidth;
  std::function<void(TFixedTableDoc&)> Build;
  int32_t Width;
  const char* ColumnWidths;  // null: not checked
  const char* RowHeights;    // null: not checked
};

TEST(TableLayout, WidthsAndHeightsOfTheLayoutCases) {
  // The two widths sit in different rows, so each column takes its width from the one cell that
  // names it. Three spacings and two paddings of 2 add 10: 100 + 50 + 10 = 160.
  const auto PixelColumns = [](TFixedTableDoc& D) {
    TRVTableItemInfo* T = D.Table(2, 2);
    T->GetCell(0, 0)->BestWidth = 100;
    T->GetCell(1, 1)->BestWidth = 50;
  };
  // Positive sizes are pixels, negative ones percent, so -50 in 500 gives 250. One column costs 4
  // of spacing and 2 of padding, hence 494 = 500 - 6; three columns cost 14, which leaves 10 of
  // 24.
  const TLayoutCase Cases[] = {
      {"an automatic 1x1 table fills the width", 500, [](TFixedTableDoc& D) { D.Table(1, 1); }, 500, "494", nullptr},
      {"a pixel-wide table", 500, [](TFixedTableDoc& D) { D.Table(1, 1)->BestWidth = 200; }, 200, "194", nullptr},
      {"a percent-wide table", 500, [](TFixedTableDoc& D) { D.Table(1, 1)->BestWidth = -50; }, 250, "244", nullptr},
      {"three free columns share 10 spare pixels as 3, 3 and 4", 500,
       [](TFixedTableDoc& D) { D.Table(1, 3)->BestWidth = 24; }, 24, "3 3 4", nullptr},
      {"columns with pixel widths take exactly their sum and the extras", 500, PixelColumns, 160, "100 50", nullptr},
      {"... whatever the available width", 1000, PixelColumns, 160, "100 50", nullptr},
      {"a percent column, the free column takes the rest", 500,
       [](TFixedTableDoc& D) { D.Table(1, 2)->GetCell(0, 0)->BestWidth = -25; }, 500, "121 369", nullptr},
      {"content that does not fit makes the table wider than wished", 500,
       [](TFixedTableDoc& D) {
         TRVTableItemInfo* T = D.Table(1, 1);
         T->BestWidth = 50;
         // Ten characters need 120 pixels, and 120 + 6 wins over the wished 50.
         D.Text(T, 0, 0, "AAAAAAAAAA");
       },
       126, "120", nullptr},
      {"a merged cell widens its columns by fair shares", 246,
       [](TFixedTableDoc& D) {
         TRVTableItemInfo* T = D.Table(2, 2);
         D.Text(T, 1, 0, "AAAAA");
         D.Text(T, 1, 1, "A");
         // The span is given as columns, then rows. The merged text needs 240, of which the
         // spacing and padding between the two columns cover 4, so they share 236.
         T->Rows().MergeCells(0, 0, 2, 1, true, false);
         D.Text(T, 0, 0, "AAAAAAAAAAAAAAAAAAAA");
       },
       246, "118 118", nullptr},
      {"a column already wider than the share keeps its width", 246,
       [](TFixedTableDoc& D) {
         TRVTableItemInfo* T = D.Table(2, 2);
         // 16 characters need 192, more than an even 118, so the other column is left with 236 -
         // 192 = 44.
         D.Text(T, 1, 0, "AAAAAAAAAAAAAAAA");
         D.Text(T, 1, 1, "A");
         T->Rows().MergeCells(0, 0, 2, 1, true, false);
         D.Text(T, 0, 0, "AAAAAAAAAAAAAAAAAAAA");
       },
       246, "192 44", nullptr},
      {"empty rows are 10 pixels high", 500,
       [](TFixedTableDoc& D) {
         TRVTableItemInfo* T = D.Table(2, 1);
         D.Empty(T, 0, 0);
         D.Empty(T, 1, 0);
       },
       500, nullptr, "10 10"},
      {"a merged cell spreads its height over rows that have cells of their own", 500,
       [](TFixedTableDoc& D) {
         TRVTableItemInfo* T = D.Table(2, 2);
         for (int R = 0; R < 2; ++R)
           for (int C = 0; C < 2; ++C) D.Empty(T, R, C);
         T->Rows().MergeCells(0, 0, 1, 2, true, false);
         // Spacing and padding between the rows cover 4 of the 100, so each row gets 48.
         T->GetCell(0, 0)->BestHeight = 100;
       },
       500, nullptr, "48 48"},
      {"a lower row without a cell of its own takes all the extra", 500,
       [](TFixedTableDoc& D) {
         TRVTableItemInfo* T = D.Table(2, 1);
         D.Empty(T, 0, 0);
         D.Empty(T, 1, 0);
         T->Rows().MergeCells(0, 0, 1, 2, true, false);
         // Again 96 remain: the upper row stays at 10 and the lower one gets 86.
         T->GetCell(0, 0)->BestHeight = 100;
       },
       500, nullptr, "10 86"},
      {"wished heights win with content heights ignored", 500,
       [](TFixedTableDoc& D) {
         TRVTableItemInfo* T = D.Table(2, 1);
         T->Options |= rvtoIgnoreContentHeight;
         T->GetCell(0, 0)->BestHeight = 7;
         T->GetCell(1, 0)->BestHeight = 33;
       },
       500, nullptr, "7 33"},
  };
  for (const TLayoutCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TFixedTableDoc D(C.DocWidth);
    C.Build(D);
    D.Format();
    const TRVTableItemInfo& T = *D.Last;
    EXPECT_EQ(T.GetTotalWidth(), C.Width);
    if (C.ColumnWidths) {
      EXPECT_EQ(Join(T.FormattingInfo().ColumnWidths), C.ColumnWidths);
    }
    if (C.RowHeights) {
      EXPECT_EQ(Join(T.FormattingInfo().RowContentHeights), C.RowHeights);
    }
    // Each builder adds its table to an empty document, so draw item 0 is that table.
    EXPECT_EQ(D.Data->DrawItems[0]->Width, T.GetTotalWidth());
    EXPECT_EQ(D.Data->DrawItems[0]->Height, T.GetTotalHeight());
  }
}

TEST(TableLayout, CellsGetTheirRectanglesAndDocumentsTheirWidths) {
  TFixedTableDoc D(500);
  TRVTableItemInfo* T = D.Table(2, 2);
  T->BorderWidth = 1;
  T->CellBorderWidth = 1;
  D.Text(T, 0, 0, "AB");
  T->Rows().MergeCells(0, 1, 1, 2, true, false);
  D.Format();
  const TRVTableItemFormattingInfo& F = T->FormattingInfo();
  // Columns start after the border, the spacing and the cell border; 2 + 2 * (1 + 1) + 2
  // per column on top of the content.
  EXPECT_EQ(Join(F.ColumnLefts), "4 264");
  // The extras are 16: 2 of table border, 6 of spacing, 8 of padding and cell borders; 254 + 230
  // fills the other 484.
  EXPECT_EQ(Join(F.ColumnWidths), "254 230");
  const int32_t LineH = T->GetCell(0, 0)->DocumentHeight;
  ASSERT_GT(LineH, 0);
  EXPECT_EQ(F.RowTops[0], 4);
  // 6 is the padding of 2, two cell borders and the spacing of 2.
  EXPECT_EQ(F.RowTops[1], 4 + LineH + 6);
  const TRVTableCellData& Merged = *T->GetCell(0, 1);
  EXPECT_EQ(Merged.Left, 264);
  // A cell's rectangle includes its padding: 230 + 2.
  EXPECT_EQ(Merged.Width, 232);
  EXPECT_EQ(Merged.Top, 4);
  EXPECT_EQ(Merged.Height, 2 * LineH + 2 + 6);
  // The cell documents are laid out inside the padding.
  EXPECT_EQ(T->GetCell(0, 0)->TextWidth, 254);
  EXPECT_EQ(T->GetTotalHeight(), F.RowTops[1] + LineH + 2 + 1 + 2 + 1);
}

TEST(TableLayout, AnUnchangedWidthKeepsTheLayoutUntilTheTableChanges) {
  TFixedTableDoc D(300);
  TRVTableItemInfo* T = D.Table(1, 1);
  D.Format();
  EXPECT_EQ(T->GetTotalWidth(), 300);
  // Setting the field does not drop the layout by itself, so the next Format at the same width
  // still gives 294.
  T->BorderHSpacing = 10;
  D.Format();
  EXPECT_EQ(T->FormattingInfo().ColumnWidths[0], 294);
  T->Changed();
  D.Format();
  // The new spacing counts at last: 300 - 2 * 10 - 2 = 278.
  EXPECT_EQ(T->FormattingInfo().ColumnWidths[0], 278);
}

TEST(TableLayout, ANestedTableIsLaidOutInsideItsCell) {
  TFixedTableDoc D(400);
  TRVTableItemInfo* Outer = D.Table(1, 2);
  TRVTableCellData* Cell = Outer->GetCell(0, 1);
  Cell->Clear();
  auto Inner = TRVTableItemInfo::CreateSized(2, 1, Cell);
  TRVTableItemInfo* InnerRaw = Inner.get();
  Inner->ParaNo = 0;
  Cell->AddItem(std::string(), std::move(Inner));
  D.Text(InnerRaw, 1, 0, "AAAAAAAAAAAAAAAA");
  D.Format();
  EXPECT_EQ(InnerRaw->GetTotalWidth(), Cell->TextWidth);
  // The inner text needs 16 * 12 = 192, and the inner table adds its own 6.
  EXPECT_GE(Outer->FormattingInfo().ColumnWidths[1], 198);
  EXPECT_EQ(Cell->DocumentHeight, InnerRaw->GetTotalHeight());
}

TEST(TableLayout, AMinimalWidthIsMeasuredForTheDeviceResolution) {
  TFixedTableDoc D(500);
  TRVTableItemInfo* T = D.Table(1, 2);
  T->GetCell(0, 0)->BestWidth = 100;
  T->GetCell(0, 1)->BestWidth = 50;
  TCustomRVItemInfo* Item = T;
  EXPECT_EQ(Item->MeasureMinWidth(nullptr, D.Canvas.get(), D.Data.get()), 160);
  TRVScreenDeviceRes Res;
  Res.DevicePpiX = Res.DevicePpiY = 192;
  // 192 is twice the canvas's 96 dpi; spacing and padding double together with the wished widths.
  EXPECT_EQ(Item->MeasureMinWidth(&Res, D.Canvas.get(), D.Data.get()), 320);
  // The device resolution is used only during the call.
  EXPECT_EQ(Item->MeasureMinWidth(nullptr, D.Canvas.get(), D.Data.get()), 160);
}

}  // namespace
}  // namespace quillamy::test
