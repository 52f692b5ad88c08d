#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tables/table_draw_support.h"
#include "tests/tables/table_layout_support.h"

namespace quillamy::test {
namespace {

// A 1x1 table 40 pixels wide whose row is 10 pixels high, drawn at (10, 20): the outer border
// is 40 x 18 (border 1, spacing 2, padding 1 on each side).
struct TSmallTable {
  TSmallTable() : D(40) {
    T = D.Table(1, 1);
    T->Options |= rvtoIgnoreContentHeight;
    T->GetCell(0, 0)->BestHeight = 10;
    T->Color = clNone;
    T->BorderWidth = 1;
    D.Format();
  }
  std::string Draw(uint32_t State = 0) {
    return JoinOps(Record([&](TCanvas& C) {
      T->Paint(10, 20, TRect{0, 0, 1000, 1000}, C, rvcmColor, State, T->FormattingInfo(), 0, T->RowCount(), false);
    }));
  }
  TFixedTableDoc D;
  TRVTableItemInfo* T;
};

TEST(TableDrawing, OuterBordersOfEveryStyle) {
  struct TCase {
    TRVTableBorderStyle Style;
    int Width;
    const char* Drawing;
  } Cases[] = {
      {rvtbColor, 1, "rect FF0000/inside 10,20,50,38"},
      {rvtbColor, 2, "rect FF0000/inside/w2 10,20,50,40"},
      // Three-dimensional styles: one-pixel lines, end points included, light top and left.
      {rvtbRaised, 1,
       "line F0F0F0 10,20-50,20 | line F0F0F0 10,20-10,38 | line A0A0A0 10,37-50,37 | line A0A0A0 49,20-49,38"},
      {rvtbLowered, 1,
       "line A0A0A0 10,20-50,20 | line A0A0A0 10,20-10,38 | line F0F0F0 10,37-50,37 | line F0F0F0 49,20-49,38"},
      {rvtbRaisedColor, 1,
       "line 00FF00 10,20-50,20 | line 00FF00 10,20-10,38 | line FF0000 10,37-50,37 | line FF0000 49,20-49,38"},
      {rvtbLoweredColor, 2,
       "line FF0000 10,20-50,20 | line FF0000 10,20-10,40 | line 00FF00 10,39-50,39 | line 00FF00 49,20-49,40 | "
       "line FF0000 11,21-49,21 | line FF0000 11,21-11,39 | line 00FF00 11,38-49,38 | line 00FF00 48,21-48,39"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(static_cast<int>(C.Style));
    TSmallTable S;
    S.T->BorderStyle = C.Style;
    S.T->BorderWidth = C.Width;
    S.T->BorderColor = 0x0000FF;
    S.T->BorderLightColor = 0x00FF00;
    S.T->Changed();
    S.D.Format();
    EXPECT_EQ(S.Draw(), C.Drawing);
  }
}

TEST(TableDrawing, BorderRulesForColoursSidesGridAndTheEvent) {
  TSmallTable S;
  TRVBooleanRect NoLeft;
  NoLeft.Left = false;
  auto Border = [&](TRVTableBorderStyle Style, TColor Color, TColor Back, const TRVBooleanRect* Visible, bool Printing,
                    int Width = 1) {
    return JoinOps(Record([&](TCanvas& C) {
      S.T->DrawBorder(C, 0, 0, 10, 10, Width, clBtnHighlight, Color, Back, Style, true, false, Printing,
                      TRect{0, 0, 100, 100}, Visible, 0, 0, rvcmColor);
    }));
  };
  // A colour border without a colour draws nothing.
  EXPECT_EQ(Border(rvtbColor, clNone, clWindow, nullptr, false), "");
  // On a background of the highlight colour the raised border's light side is the face colour.
  EXPECT_EQ(Border(rvtbRaised, clBlack, clBtnHighlight, nullptr, false).substr(0, 11), "line F0F0F0");
  EXPECT_EQ(Border(rvtbRaised, clBlack, clWindow, nullptr, false).substr(0, 11), "line F0F0F0");
  // Hidden sides: no line; the grid shows them only where its pen style is not clear.
  EXPECT_EQ(Border(rvtbColor, clBlack, clWindow, &NoLeft, false),
            "line 000000 0,0-10,0 | line 000000 0,9-10,9 | line 000000 9,0-9,10");
  const TPenStyle Saved = RVTableGridStyleReadOnly;
  RVTableGridStyleReadOnly = psDot;
  EXPECT_EQ(Border(rvtbColor, clBlack, clWindow, &NoLeft, false).substr(0, 25), "line F0F0F0/dot 0,0-0,10 ");
  EXPECT_EQ(Border(rvtbColor, clBlack, clWindow, nullptr, false, 0), "rect F0F0F0/dot 0,0,10,10");
  // Never on paper.
  EXPECT_EQ(Border(rvtbColor, clBlack, clWindow, nullptr, true, 0), "");
  RVTableGridStyleReadOnly = Saved;
  // The application may draw the border itself.
  int Calls = 0;
  S.T->OnDrawBorder = [&](TRVTableItemInfo*, TCanvas&, int L, int T, int R, int B, int W, TColor, TColor, TColor,
                          TRVTableBorderStyle, bool, const TRVBooleanRect&, int Row, int Col, bool& DoDefault) {
    ++Calls;
    EXPECT_EQ(std::vector<int>({L, T, R, B, W, Row, Col}), std::vector<int>({0, 0, 10, 10, 1, 0, 0}));
    DoDefault = false;
  };
  EXPECT_EQ(Border(rvtbColor, clBlack, clWindow, nullptr, false), "");
  EXPECT_EQ(Calls, 1);
}

TEST(TableDrawing, TableAndCellBackgroundsAndCellBorders) {
  TFixedTableDoc D(40);
  TRVTableItemInfo* T = D.Table(2, 1);
  T->Options |= rvtoIgnoreContentHeight;
  T->GetCell(0, 0)->BestHeight = 10;
  T->GetCell(1, 0)->BestHeight = 10;
  T->Color = 0x00FFFF;                 // yellow
  T->GetCell(0, 0)->Color = 0x0000FF;  // red
  T->CellBorderWidth = 1;
  T->CellBorderStyle = rvtbColor;
  T->CellBorderColor = 0x00FF00;
  T->GetCell(1, 0)->BorderColor = 0xFF0000;
  D.Format();
  auto Draw = [&](uint32_t State) {
    return JoinOps(Record([&](TCanvas& C) {
      T->Paint(0, 0, TRect{0, 0, 1000, 1000}, C, rvcmColor, State, T->FormattingInfo(), 0, 2, false);
    }));
  };
  // The table, the raised outer border of width 0 (nothing), then cell by cell: the red
  // background of the first, each cell's border around its padded rectangle.
  EXPECT_EQ(Draw(0),
            "fill FFFF00 0,0,40,34 | fill FF0000 3,3,37,15 | rect 00FF00/inside 2,2,38,16 | "
            "rect 0000FF/inside 2,18,38,32");
  // Printed with white backgrounds every coloured background is white.
  T->PrintOptions |= rvtoWhiteBackground;
  EXPECT_EQ(Draw(rvtdsPrinting).substr(0, 46), "fill FFFFFF 0,0,40,34 | fill FFFFFF 3,3,37,15 ");
  // A transparent table fills nothing under its cells.
  T->Color = clNone;
  T->GetCell(0, 0)->Color = clNone;
  EXPECT_EQ(Draw(0), "rect 00FF00/inside 2,2,38,16 | rect 0000FF/inside 2,18,38,32");
}

// A block of selected cells is filled with the selection colour on the screen (the inactive one
// while the document has not the keyboard), not on paper; the cells outside it keep their own.
TEST(TableDrawing, SelectedCellsAreFilledWithTheSelectionColour) {
  TFixedTableDoc D(40);
  D.Style->SelColor = 0x0000FF;          // red
  D.Style->InactiveSelColor = 0x00FF00;  // green
  TRVTableItemInfo* T = D.Table(2, 1);
  T->Options |= rvtoIgnoreContentHeight;
  T->GetCell(0, 0)->BestHeight = 10;
  T->GetCell(1, 0)->BestHeight = 10;
  T->Color = clNone;
  T->CellBorderWidth = 1;
  T->CellBorderStyle = rvtbColor;
  T->CellBorderColor = 0xFF0000;
  D.Format();
  T->CellsSelected = true;
  T->SelAnchorRow = 1;
  T->SelAnchorCol = 0;
  auto Draw = [&](uint32_t State) {
    return JoinOps(Record([&](TCanvas& C) {
      T->Paint(0, 0, TRect{0, 0, 1000, 1000}, C, rvcmColor, State, T->FormattingInfo(), 0, 2, false);
    }));
  };
  EXPECT_EQ(Draw(0), "rect 0000FF/inside 2,2,38,16 | fill 00FF00 3,19,37,31 | rect 0000FF/inside 2,18,38,32");
  EXPECT_EQ(Draw(rvtdsPrinting).find("fill"), std::string::npos);
}

// Lengths from a damaged or hostile file neither overflow the layout nor keep drawing busy.
TEST(TableDrawing, HostileLengthsAreLaidOutAndDrawnCalmly) {
  TFixedTableDoc D(300);
  TRVTableItemInfo* T = D.Table(3, 3);
  T->BorderWidth = T->CellBorderWidth = T->VRuleWidth = T->HRuleWidth = 2000000000;
  T->CellPadding = T->CellHSpacing = T->CellVSpacing = -2000000000;
  T->BorderHSpacing = T->BorderVSpacing = 2000000000;
  T->BorderStyle = rvtbRaised;
  T->CellBorderStyle = rvtbColor;
  T->GetCell(1, 1)->BestWidth = -2000000000;
  T->GetCell(2, 2)->BestHeight = 2000000000;
  T->HeadingRowCount = -7;
  D.Format();
  EXPECT_GT(T->GetTotalWidth(), 0);
  const std::vector<std::string> Ops = Record([&](TCanvas& C) {
    T->Paint(0, 0, TRect{0, 0, 1000, 1000}, C, rvcmColor, 0, T->FormattingInfo(), 0, T->RowCount(), false);
  });
  EXPECT_LT(Ops.size(), 200000u);
}

TEST(TableDrawing, RulesBetweenColumnsAndRows) {
  TFixedTableDoc D(40);
  TRVTableItemInfo* T = D.Table(2, 2);
  T->Options |= rvtoIgnoreContentHeight;
  for (int R = 0; R < 2; ++R)
    for (int C = 0; C < 2; ++C) T->GetCell(R, C)->BestHeight = 10;
  T->Color = clNone;
  T->VRuleWidth = 1;
  T->VRuleColor = 0x0000FF;
  T->HRuleWidth = 2;
  T->HRuleColor = 0xFF0000;
  D.Format();
  auto Draw = [&] {
    return JoinOps(Record([&](TCanvas& C) {
      T->Paint(0, 0, TRect{0, 0, 1000, 1000}, C, rvcmColor, 0, T->FormattingInfo(), 0, 2, false);
    }));
  };
  // Columns 15 wide from x 2 and 21: the rule in the middle of the 2-pixel gap; rows from y 2
  // and 16: a 2-pixel rule around 15.
  EXPECT_EQ(Draw(), "line FF0000 20,0-20,30 | line 0000FF 0,14-40,14 | line 0000FF 0,15-40,15");
  // Outermost rules inside the border spacing; each kind stops at the other's outermost rules.
  T->VOutermostRule = T->HOutermostRule = true;
  EXPECT_EQ(Draw(),
            "line FF0000 2,2-2,28 | line FF0000 37,2-37,28 | line FF0000 20,2-20,28 | line 0000FF 2,1-38,1 | "
            "line 0000FF 2,2-38,2 | line 0000FF 2,27-38,27 | line 0000FF 2,28-38,28 | line 0000FF 2,14-38,14 | "
            "line 0000FF 2,15-38,15");
}

// Only the rows in the clip rectangle are painted, and a merged cell that starts above them
// still is.
TEST(TableDrawing, RowsOutsideTheClipAreSkippedButMergedCellsAboveArePainted) {
  TFixedTableDoc D(40);
  TRVTableItemInfo* T = D.Table(4, 2);
  T->Options |= rvtoIgnoreContentHeight;
  T->Color = clNone;
  T->Rows().ForEachCell([](int, int, TRVTableCellData& C) { C.BestHeight = 10; });
  T->Rows().MergeCells(0, 0, 1, 3, true, false);
  T->GetCell(0, 0)->Color = 0x0000FF;
  T->GetCell(3, 1)->Color = 0x00FF00;
  T->GetCell(2, 1)->Color = 0xFF0000;
  D.Format();
  const int32_t Row2 = T->FormattingInfo().RowTops[2];
  const std::string Ops = JoinOps(Record([&](TCanvas& C) {
    T->Paint(0, 0, TRect{0, Row2 + 2, 1000, Row2 + 4}, C, rvcmColor, 0, T->FormattingInfo(), 0, 4, false);
  }));
  EXPECT_NE(Ops.find("fill FF0000"), std::string::npos) << Ops;  // the merged cell
  EXPECT_NE(Ops.find("fill 0000FF"), std::string::npos) << Ops;  // row 2
  EXPECT_EQ(Ops.find("fill 00FF00"), std::string::npos) << Ops;  // row 3 lies below the clip
}

}  // namespace
}  // namespace quillamy::test

namespace quillamy::test {
namespace {

// The texts a painting leaves with the left and top of each box: "text@x,y".
std::string PaintedTexts(TCustomRVFormattedData& Data, const TRect& Rect = TRect{0, 0, 1000, 1000}) {
  TMetafile M;
  M.SetWidth(1000);
  M.SetHeight(1000);
  {
    TMetafileCanvas C(M, TDeviceCaps::ForResolution(96, 1000, 1000));
    Data.PaintTo(C, Rect);
    C.Finish();
  }
  std::string S;
  TEmfReader::Enumerate(M.Data().data(), M.Data().size(), [&](const TEmfRecord& R) {
    if (R.Type != 84) return true;  // EMR_EXTTEXTOUTW
    const uint32_t N = R.UInt(44), Off = R.UInt(48);
    std::string T;
    for (uint32_t I = 0; I < N && Off; ++I) T += static_cast<char>(R.Byte(Off + 2 * I));
    if (!T.empty()) S += (S.empty() ? "" : " ") + T + "@" + std::to_string(R.Int(8)) + "," + std::to_string(R.Int(12));
    return true;
  });
  return S;
}

TEST(TableDrawing, CellsPaintTheirDocumentsAtTheirPlaces) {
  TFixedTableDoc D(400);
  D.AddText("Above");
  TRVTableItemInfo* T = D.Table(2, 2);
  TFixedTableDoc::Text(T, 0, 0, "a");
  TFixedTableDoc::Text(T, 0, 1, "bb");
  TFixedTableDoc::Text(T, 1, 0, "ccc");
  TFixedTableDoc::Text(T, 1, 1, "dddd");
  D.AddText("Below");
  D.Format();
  // The table lies below the 23-pixel first line; its cells' documents start inside the border
  // spacing (2) and padding (1): columns at 2 and 195, rows at 2 and 29 within the table.
  EXPECT_EQ(PaintedTexts(*D.Data), "Above@0,0 a@3,26 bb@196,26 ccc@3,53 dddd@196,53 Below@0,79");
  // Scrolled by 10 pixels: the cells move with the document.
  EXPECT_EQ(PaintedTexts(*D.Data, TRect{0, 10, 1000, 1000}),
            "Above@0,-10 a@3,16 bb@196,16 ccc@3,43 dddd@196,43 Below@0,69");
  // A row of 62 pixels for 23 of text: the middle cell goes down by (62 - 23) / 2 - 1, the
  // bottom one by 62 - 23 - 2.
  T->GetCell(1, 0)->BestHeight = 60;
  T->GetCell(1, 0)->VAlign = rvcMiddle;
  T->GetCell(1, 1)->VAlign = rvcBottom;
  T->Changed();
  D.Format();
  EXPECT_EQ(PaintedTexts(*D.Data), "Above@0,0 a@3,26 bb@196,26 ccc@3,71 dddd@196,90 Below@0,116");
  // A table inside a cell paints its own cells inside that cell (3 pixels in from its origin).
  TFixedTableDoc::Empty(T, 0, 1);
  TRVTableItemInfo* N = D.Table(1, 2, T->GetCell(0, 1));
  TFixedTableDoc::Text(N, 0, 0, "x");
  TFixedTableDoc::Text(N, 0, 1, "y");
  T->Changed();
  D.Format();
  EXPECT_EQ(PaintedTexts(*D.Data), "Above@0,0 a@3,26 x@199,29 y@298,29 ccc@3,77 dddd@196,96 Below@0,122");
  // Drawn as selected, a cell counts as wholly selected only while it paints.
  Record([&](TCanvas& C) {
    T->Paint(0, 0, TRect{0, 0, 1000, 1000}, C, rvcmColor, rvtdsSelected, T->FormattingInfo(), 0, 2, false);
  });
  EXPECT_EQ(T->GetCell(0, 0)->StateFlags & rvstCompletelySelected, 0u);
}

}  // namespace
}  // namespace quillamy::test
