// Tables printed through the report helper: the device layout, the parts a table is split into
// between rows, heading rows repeated on every part, and what each page draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/engine_registration.h"
#include "layout/rv_print.h"
#include "layout/rv_report_helper.h"
#include "model/rv_control_item.h"
#include "model/rv_graphic_item.h"
#include "platform/base/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/metafile_player.h"
#include "platform/host/headless_control.h"
#include "platform/host/recording_printer.h"
#include "tables/rv_table_print.h"
#include "tests/tables/table_draw_support.h"
#include "tests/tables/table_layout_support.h"
#include "tests/tables/table_test_support.h"

namespace quillamy::test {
namespace {

constexpr int32_t PageWidth = 200;

struct TTableReport {
  explicit TTableReport(int Dpi = 96) : Canvas{TDeviceCaps::ForResolution(Dpi)} {
    RegisterEngine();
    TReportViruZovi& V = Helper.GetViruZovi();
    V.Style = Style.get();
    V.LeftMargin = V.RightMargin = V.TopMargin = V.BottomMargin = 0;
  }
  TReportRVData& Data() { return Helper.GetViruZovi().RVData(); }
  // A table of Rows x Cols, every cell "<row><letter>" and every row RowHeight pixels high.
  TRVTableItemInfo* Table(int Rows, int Cols, int32_t RowHeight = 10) {
    auto T = TRVTableItemInfo::CreateSized(Rows, Cols, &Data());
    TRVTableItemInfo* Raw = T.get();
    T->ParaNo = 0;
    T->Options |= rvtoIgnoreContentHeight;
    for (int R = 0; R < Rows; ++R)
      for (int C = 0; C < Cols; ++C) {
        TFixedTableDoc::Text(Raw, R, C, std::to_string(R) + static_cast<char>('a' + C));
        Raw->GetCell(R, C)->BestHeight = RowHeight;
      }
    Data().AddItem(std::string(), std::move(T));
    return Raw;
  }
  void Line(const std::string& S) { Data().AddText(S, 0, 0); }
  int Paginate(int32_t PageHeight) {
    Height = PageHeight;
    Helper.Init(Canvas, PageWidth);
    while (Helper.FormatNextPage(PageHeight)) {
    }
    return Helper.GetPagesCount();
  }
  // The texts of a page in drawing order, "text@y".
  std::string Page(int No) {
    TMetafile M;
    M.SetWidth(PageWidth);
    M.SetHeight(Height);
    {
      TMetafileCanvas C(M, TDeviceCaps::ForResolution(96, PageWidth, Height));
      Helper.DrawPage(No, C, false, Height);
      C.Finish();
    }
    std::string S;
    for (const auto& [Text, Y] : DrawnTexts(M)) S += (S.empty() ? "" : " ") + Text + "@" + std::to_string(Y);
    return S;
  }
  std::string Pages() {
    std::string S;
    for (int P = 1; P <= Helper.GetPagesCount(); ++P) S += (P > 1 ? " / " : "") + Words(Page(P));
    return S;
  }
  // Page 1 drawn on white paper.
  void DrawOnPaper(TBitmap& Page) {
    Page.Canvas().Brush().SetColor(clWhite);
    Page.Canvas().FillRect(TRect{0, 0, Page.GetWidth(), Page.GetHeight()});
    Helper.DrawPage(1, Page.Canvas(), false, Height);
  }
  // The page's texts without their positions.
  static std::string Words(const std::string& Page) {
    std::string S;
    bool Skip = false;
    for (char C : Page) {
      if (C == '@') Skip = true;
      if (C == ' ') Skip = false;
      if (!Skip) S += C;
    }
    return S;
  }
  std::unique_ptr<TRVStyle> Style = MakeTableStyle();
  TMeasuringCanvas Canvas;
  TRVReportHelper Helper;
  int32_t Height = 0;
};

TEST(TablePrinting, HeadingRowsRepeatOnEveryPage) {
  TTableReport R;
  TRVTableItemInfo* T = R.Table(10, 2);
  T->HeadingRowCount = 2;
  // Rows 14 pixels apart, the body from 30, 4 pixels below the last row: two body rows a page.
  EXPECT_EQ(R.Paginate(60), 4);
  EXPECT_EQ(R.Pages(),
            "0a 0b 1a 1b 2a 2b 3a 3b / 0a 0b 1a 1b 4a 4b 5a 5b / 0a 0b 1a 1b 6a 6b 7a 7b / 0a 0b 1a 1b 8a 8b 9a 9b");
  // A part's body rows follow the heading rows where the first part's body rows stood.
  const std::string P1 = R.Page(1), P3 = R.Page(3);
  auto Y = [](const std::string& Page, const std::string& Text) {
    return std::stoi(Page.substr(Page.find(Text + "@") + Text.size() + 1));
  };
  EXPECT_EQ(Y(P3, "6a"), Y(P1, "2a"));
  EXPECT_EQ(Y(P3, "7b"), Y(P1, "3b"));
  EXPECT_EQ(Y(P3, "1a"), Y(P1, "1a"));
  EXPECT_EQ(Y(P1, "2a") - Y(P1, "1a"), 14);
}

TEST(TablePrinting, CanRepeatHeadingRowsOnlyForWholeHeadingRows) {
  struct TCase {
    const char* What;
    int Headings;
    bool Merge;  // row 1's first cell reaches into row 2
    bool Repeat;
  } Cases[] = {{"no heading rows", 0, false, false},
               {"two heading rows", 2, false, true},
               {"a heading cell spans below the heading rows", 2, true, false},
               {"more heading rows than rows", 12, false, true}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TTableReport R;
    TRVTableItemInfo* T = R.Table(10, 2);
    T->HeadingRowCount = C.Headings;
    if (C.Merge) T->Rows().MergeCells(1, 0, 1, 2, true, false);
    EXPECT_EQ(T->CanRepeatHeadingRows(), C.Repeat);
  }
  // Not repeated: the first part starts at row 0 and later pages show no heading rows.
  TTableReport R;
  TRVTableItemInfo* T = R.Table(10, 2);
  T->HeadingRowCount = 2;
  T->Rows().MergeCells(1, 0, 1, 2, true, false);
  R.Paginate(60);
  const std::string Pages = R.Pages();
  EXPECT_EQ(Pages.substr(0, 5), "0a 0b");
  EXPECT_EQ(Pages.find("0a", 5), std::string::npos);
}

TEST(TablePrinting, ARowGroupIsNeverSeparated) {
  TTableReport R;
  TRVTableItemInfo* T = R.Table(10, 2);
  // Rows 3, 4 and 5 are bound by a cell three rows high (it took the texts of the cells it
  // covers): row 3 would still fit on the first page, but not without 4 and 5.
  T->Rows().MergeCells(3, 0, 1, 3, true, false);
  EXPECT_EQ(R.Paginate(60), 3);
  EXPECT_EQ(R.Pages(), "0a 0b 1a 1b 2a 2b / 3a 4a 5a 3b 4b 5b 6a 6b / 7a 7b 8a 8b 9a 9b");
}

TEST(TablePrinting, ARowGroupTallerThanAPageShowsEachLineOnce) {
  TTableReport R;
  TRVTableItemInfo* T = R.Table(10, 2);
  // Rows 2 to 7 are bound by a cell six rows high, and no page holds six rows: each page
  // shows a window of them, the merged cell's document broken at its own line ends beside
  // its neighbours, so that each of its lines is drawn once. The rows keep their set height
  // whatever their content: the merged cell's last lines (6a, 7a) lie past its end, clipped
  // away as in the table printed whole.
  T->Rows().MergeCells(2, 0, 1, 6, true, false);
  R.Line("after");
  EXPECT_EQ(R.Paginate(60), 4);
  EXPECT_EQ(R.Pages(), "0a 0b 1a 1b / 2a 3a 2b 3b 4b / 4a 5a 5b 6b 7b 8a 8b / 9a 9b after");
}

TEST(TablePrinting, TallRowsAndUnsplitTables) {
  struct TCase {
    const char* What;
    std::function<void(TRVTableItemInfo&)> Change;
    int Pages;
    const char* Texts;
  } Cases[] = {
      // The tall row stands alone on its page (drawn past its end, clipped by the page);
      // nothing is lost before or after it.
      {"a row taller than a page is cut at the page end",
       [](TRVTableItemInfo& T) { T.GetCell(1, 0)->BestHeight = 200; }, 3, "0a / 1a / 2a 3a after"},
      {"without row splitting a table is never split", [](TRVTableItemInfo& T) { T.PrintOptions &= ~rvtoRowsSplit; }, 2,
       "0a 1a 2a 3a 4a 5a 6a 7a 8a 9a / after"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TTableReport R;
    C.Change(*R.Table(C.Pages == 3 ? 4 : 10, 1));
    R.Line("after");
    EXPECT_EQ(R.Paginate(60), C.Pages);
    EXPECT_EQ(R.Pages(), C.Texts);
  }
}

TEST(TablePrinting, ThePartsOfATableAndTheirSoftPageBreaks) {
  TTableReport R;
  TRVTableItemInfo* T = R.Table(10, 1);
  T->HeadingRowCount = 1;
  R.Paginate(60);
  auto* Info = dynamic_cast<TRVTablePrintInfo*>(R.Data().DrawItems[0]);
  ASSERT_NE(Info, nullptr);
  std::string Parts;
  for (int I = 0; I < Info->PartCount(); ++I)
    Parts += std::to_string(Info->Part(I).StartRow) + "+" + std::to_string(Info->Part(I).RowsInPart) + " ";
  EXPECT_EQ(Parts, "1+3 4+3 7+3 ");
  EXPECT_EQ(Info->Parts[1]->GetSoftPageBreakInfo(), 4);
  EXPECT_FALSE(Info->BreakAtHeight(1000));
  TRVTablePrintInfo Empty(T, Info->Res);
  EXPECT_THROW(Empty.BreakAtHeight(10), EViruZoviError);
}

TEST(TablePrinting, HeadingRowsCoveringTheWholeTableMakeNoPart) {
  struct TCase {
    int Headings;
    int Parts;
  } Cases[] = {{0, 2}, {1, 1}, {2, 0}, {3, 0}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Headings);
    TTableReport R;
    TRVTableItemInfo* T = R.Table(2, 1, 40);
    T->HeadingRowCount = C.Headings;
    R.Paginate(60);
    auto* Info = dynamic_cast<TRVTablePrintInfo*>(R.Data().DrawItems[0]);
    ASSERT_NE(Info, nullptr);
    EXPECT_EQ(Info->PartCount(), C.Parts);
  }
}

TEST(TablePrinting, OnlyCellsWithDataGetAPrintableCopy) {
  TTableReport R;
  TRVTableItemInfo* T = R.Table(2, 3);
  // (0, 0) an empty single cell; (0, 1)-(0, 2) an empty merged cell; row 1 keeps its texts.
  for (int C = 0; C < 3; ++C) {
    T->GetCell(0, C)->Clear();
    T->GetCell(0, C)->AddText("", 0, 0);
  }
  T->Rows().MergeCells(0, 1, 2, 1, true, false);
  R.Paginate(200);
  auto* Info = dynamic_cast<TRVTablePrintInfo*>(R.Data().DrawItems[0]);
  ASSERT_NE(Info, nullptr);
  std::string Copies;
  for (const auto& P : Info->Fmt.Rows) Copies += P ? '+' : '-';
  EXPECT_EQ(Copies, "-+-+++");
}

TEST(TablePrinting, CellsAreDrawnWithThePagesDrawingFlags) {
  struct TCase {
    bool Preview, Correction;
  } Cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Preview) + std::to_string(C.Correction));
    TTableReport R;
    R.Table(1, 1);
    R.Paginate(100);
    R.Helper.PreviewCorrection = C.Correction;
    std::vector<std::string> Seen;
    R.Style->OnDrawStyleText = [&](TRVStyle* Sender, const std::string& Text, TCanvas&, int32_t, int32_t, int32_t,
                                   int32_t, int32_t, int32_t, TRVTextDrawStates, bool&) {
      const auto* Cell = dynamic_cast<const TCellPtblRVData*>(Sender->DrawnRVData);
      if (Cell)
        Seen.push_back(Text + " " + std::to_string(Cell->DrawingPreview()) +
                       std::to_string(Cell->DrawingPreviewCorrection()));
    };
    TMetafile M;
    M.SetWidth(PageWidth);
    M.SetHeight(100);
    TMetafileCanvas Canvas(M, TDeviceCaps::ForResolution(96, PageWidth, 100));
    R.Helper.DrawPage(1, Canvas, C.Preview, 100);
    Canvas.Finish();
    EXPECT_EQ(Seen, std::vector<std::string>{"0a " + std::to_string(C.Preview) + std::to_string(C.Correction)});
  }
}

TEST(TablePrinting, CellsAreAlignedVertically) {
  TTableReport R;
  TRVTableItemInfo* T = R.Table(1, 4);
  T->Options &= ~rvtoIgnoreContentHeight;
  T->GetCell(0, 0)->BestHeight = 60;
  T->GetCell(0, 1)->VAlign = rvcTop;
  T->GetCell(0, 2)->VAlign = rvcMiddle;
  T->GetCell(0, 3)->VAlign = rvcBottom;
  R.Paginate(200);
  const std::string P = R.Page(1);
  auto Y = [&](const std::string& Text) { return std::stoi(P.substr(P.find(Text + "@") + Text.size() + 1)); };
  auto* Info = dynamic_cast<TRVTablePrintInfo*>(R.Data().DrawItems[0]);
  ASSERT_NE(Info, nullptr);
  const int32_t Line = Info->Fmt.PrintCell(0, 1, 4)->DocumentHeight;
  ASSERT_GT(Line, 0);
  // The row is 60 high; the padded cell starts at 3 and its content at 4.
  EXPECT_EQ(Info->Fmt.RowContentHeights[0], 60);
  EXPECT_EQ(Y("0b") - Y("0a"), 0);
  EXPECT_EQ(Y("0c") - Y("0b"), (60 - Line) / 2);
  EXPECT_EQ(Y("0d") - Y("0b"), 60 - Line);
}

// A hyperlink in a cell is reported with the cell's own document, its index there and the
// rectangle its text is drawn in on the page (the table here on the second page).
TEST(TablePrinting, AHyperlinkInACellIsReportedWithTheCellsData) {
  TTableReport R;
  TFontInfo* Link = R.Style->TextStyles().Add();
  Link->FontName = "Courier New";
  Link->Size = 15;
  Link->Jump = true;
  const int LinkStyle = R.Style->TextStyles().Count() - 1;
  R.Line("one");
  R.Line("two");
  TRVTableItemInfo* T = R.Table(1, 2);
  TRVTableCellData* Cell = T->GetCell(0, 1);
  Cell->Clear();
  Cell->AddText("x", 0, 1);
  Cell->AddText("go", LinkStyle, -1);
  ASSERT_EQ(R.Paginate(50), 2);
  std::vector<std::string> Reported;
  R.Helper.OnDrawHyperlink = [&](TRVReportHelper*, TCustomRVData* Data, int ItemNo, const TRect& Rect) {
    EXPECT_EQ(Data, Cell);
    Reported.push_back(std::to_string(ItemNo) + "@" + std::to_string(Rect.Left) + "," + std::to_string(Rect.Top) + "," +
                       std::to_string(Rect.Right) + "," + std::to_string(Rect.Bottom));
  };
  std::vector<std::string> Drawn;
  R.Style->OnDrawStyleText = [&](TRVStyle*, const std::string& Text, TCanvas&, int32_t, int32_t, int32_t Left,
                                 int32_t Top, int32_t Width, int32_t Height, TRVTextDrawStates, bool&) {
    if (Text == "go")
      Drawn.push_back("1@" + std::to_string(Left) + "," + std::to_string(Top) + "," + std::to_string(Left + Width) +
                      "," + std::to_string(Top + Height));
  };
  R.Page(1);
  EXPECT_TRUE(Reported.empty());
  R.Page(2);
  ASSERT_EQ(Reported.size(), 1u);
  EXPECT_EQ(Reported, Drawn);
  // In the second column.
  EXPECT_GT(std::stoi(Reported[0].substr(2)), PageWidth / 2);
}

TEST(TablePrinting, TheReportHelperPaginatesTextAndTablesInOrder) {
  TTableReport R;
  R.Line("before");
  TRVTableItemInfo* T = R.Table(6, 2);
  T->HeadingRowCount = 1;
  R.Line("after");
  const int Pages = R.Paginate(80);
  EXPECT_GE(Pages, 2);
  const std::string All = R.Pages();
  EXPECT_EQ(All.substr(0, 6), "before");
  EXPECT_EQ(All.substr(All.size() - 5), "after");
  for (const char* Cell : {"1a", "2a", "3a", "4a", "5a"}) EXPECT_NE(All.find(Cell), std::string::npos) << Cell;
}

// Random grids (merged blocks, wished widths and heights, heading rows) laid out and printed
// on short pages: the layout stays ordered and every cell's text reaches a page.
TEST(TablePrinting, RandomTablesAreLaidOutAndPrintedWhole) {
  uint32_t Seed = 2024;
  const auto Next = [&](int N) {
    Seed = Seed * 1103515245u + 12345u;
    return static_cast<int>((Seed >> 8) % static_cast<uint32_t>(N));
  };
  for (int Round = 0; Round < 40; ++Round) {
    SCOPED_TRACE(Round);
    TTableReport R;
    const int Rows = 1 + Next(7), Cols = 1 + Next(5);
    TRVTableItemInfo* T = R.Table(Rows, Cols, 0);
    T->Options &= ~rvtoIgnoreContentHeight;
    T->HeadingRowCount = Next(3);
    T->BestWidth = std::vector<int32_t>{0, 150, -80}[static_cast<size_t>(Next(3))];
    for (int K = Next(4); K > 0; --K)
      T->Rows().MergeCells(Next(Rows), Next(Cols), 1 + Next(3), 1 + Next(3), true, true);
    T->Rows().ForEachCell([&](int, int, TRVTableCellData& C) {
      C.BestWidth = std::vector<int32_t>{0, 0, 30, -20}[static_cast<size_t>(Next(4))];
      C.BestHeight = std::vector<int32_t>{0, 0, 15, 80}[static_cast<size_t>(Next(4))];
    });
    ASSERT_EQ(T->Rows().CheckGrid(), "");
    R.Paginate(60 + Next(60));
    auto* Info = dynamic_cast<TRVTablePrintInfo*>(R.Data().DrawItems[0]);
    ASSERT_NE(Info, nullptr);
    for (size_t I = 1; I < Info->Fmt.RowTops.size(); ++I) EXPECT_GT(Info->Fmt.RowTops[I], Info->Fmt.RowTops[I - 1]);
    for (int32_t W : Info->Fmt.ColumnWidths) EXPECT_GE(W, 0);
    const std::string All = R.Pages();
    T->Rows().ForEachCell([&](int Row, int Col, TRVTableCellData&) {
      const std::string Text = std::to_string(Row) + static_cast<char>('a' + Col);
      EXPECT_NE(All.find(Text), std::string::npos) << Text << " in " << All;
    });
  }
}

// A control of W x H pixels at the end of a cell's document.
TControl* AddControl(TCustomRVData& Cell, int32_t W = 10, int32_t H = 6) {
  auto Item = std::make_unique<TRVControlItemInfo>(&Cell);
  Item->Control = std::make_unique<THeadlessControl>();
  Item->Control->SetBounds(0, 0, W, H);
  Item->Spacing = 0;
  Item->ParaNo = 0;
  TControl* Control = Item->Control.get();
  Cell.AddItem("c", std::move(Item));
  return Control;
}

// The picture a print component's handler gives for a control.
std::unique_ptr<TBitmap> RedPicture() {
  auto B = std::make_unique<TBitmap>(10, 6);
  B->Canvas().Brush().SetColor(clRed);
  B->Canvas().FillRect(TRect{0, 0, 10, 6});
  return B;
}

// The pages are drawn side by side unless something on them cannot be shared: a control after
// a text of many lines is found, in the document as in a cell of a table after it.
TEST(TablePrinting, PagesDrawApartUntilAControlComes) {
  for (const char* Where : {"nowhere", "document", "cell"}) {
    SCOPED_TRACE(Where);
    TTableReport R;
    R.Line("many words that wrap into several lines of the narrow page, one text item drawn in pieces");
    TRVTableItemInfo* T = R.Table(1, 1);
    if (std::string(Where) == "document") AddControl(R.Data());
    if (std::string(Where) == "cell") AddControl(*T->GetCell(0, 0));
    ASSERT_EQ(R.Paginate(400), 1);
    ASSERT_GT(R.Helper.PrintableData().DrawItems.Count(), 3);
    EXPECT_EQ(PagesDrawApart(R.Helper.PrintableData()), std::string(Where) == "nowhere");
  }
}

// Controls in cells, and in the cell of a table nested in a cell, ask the print component for
// their picture as controls of the page's own document do; without a handler they print their
// own picture.
TEST(TablePrinting, ControlsInCellsAskThePrintComponentForTheirPicture) {
  for (const bool Assigned : {true, false}) {
    SCOPED_TRACE(Assigned ? "handler" : "no handler");
    TTableReport R;
    TRVTableItemInfo* T = R.Table(1, 2, 0);
    T->Options &= ~rvtoIgnoreContentHeight;
    TControl* Outer = AddControl(*T->GetCell(0, 0));
    auto Nested = TRVTableItemInfo::CreateSized(1, 1, T->GetCell(0, 1));
    Nested->ParaNo = 0;
    TControl* Inner = AddControl(*Nested->GetCell(0, 0));
    T->GetCell(0, 1)->AddItem(std::string(), std::move(Nested));
    std::vector<TControl*> Asked;
    if (Assigned)
      R.Helper.OnPrintComponent = [&](TCustomRVPrint* Sender, TControl* PrintMe, std::unique_ptr<TBitmap>& Image) {
        EXPECT_EQ(Sender, &R.Helper);
        EXPECT_EQ(Image, nullptr);
        Asked.push_back(PrintMe);
        Image = RedPicture();
      };
    ASSERT_EQ(R.Paginate(200), 1);
    TBitmap Page(PageWidth, 200);
    R.DrawOnPaper(Page);
    int Red = 0, Black = 0;
    for (int32_t Y = 0; Y < 200; ++Y)
      for (int32_t X = 0; X < PageWidth; ++X) {
        const TColorRef C = ColorToRGB(Page.GetPixel(X, Y));
        Red += C == ColorToRGB(clRed) ? 1 : 0;
        Black += C == ColorToRGB(clBlack) ? 1 : 0;
      }
    if (Assigned) {
      EXPECT_EQ(Asked, (std::vector<TControl*>{Outer, Inner}));
      EXPECT_EQ(Red, 2 * 10 * 6);
    } else {
      EXPECT_EQ(Red, 0);
      EXPECT_GT(Black, 0);
    }
  }
}

// A control printed as a picture in a transparent cell lies on what the table has under it:
// the table's background picture shows around the control's own smaller picture. A coloured
// cell gives its colour.
TEST(TablePrinting, UnderAControlInATransparentCellLiesTheTableBackground) {
  for (const bool Coloured : {false, true}) {
    SCOPED_TRACE(Coloured ? "coloured cell" : "transparent cell");
    TTableReport R;
    TRVTableItemInfo* T = R.Table(1, 1, 0);
    T->Options &= ~rvtoIgnoreContentHeight;
    auto Tiles = std::make_unique<TBitmap>(4, 4);
    for (int32_t Y = 0; Y < 4; ++Y)
      for (int32_t X = 0; X < 4; ++X) Tiles->Canvas().SetPixel(X, Y, X < 2 ? clBlue : clLime);
    T->AdoptBackgroundImage(std::move(Tiles));
    T->SetBackgroundStyle(rvbsTiled);
    if (Coloured) T->GetCell(0, 0)->Color = clYellow;
    AddControl(*T->GetCell(0, 0), 40, 20);
    R.Helper.OnPrintComponent = [](TCustomRVPrint*, TControl*, std::unique_ptr<TBitmap>& Image) {
      Image = RedPicture();
    };
    ASSERT_EQ(R.Paginate(200), 1);
    TBitmap Page(PageWidth, 200);
    R.DrawOnPaper(Page);
    // The red picture is centred in the 40 x 20 box: 15 pixels to its left are the box's.
    int32_t Left = -1, Top = -1;
    for (int32_t Y = 0; Y < 200 && Left < 0; ++Y)
      for (int32_t X = 0; X < PageWidth && Left < 0; ++X)
        if (ColorToRGB(Page.GetPixel(X, Y)) == ColorToRGB(clRed)) Left = X, Top = Y;
    ASSERT_GE(Left, 15);
    for (int32_t X = Left - 15; X < Left; ++X) {
      const TColorRef C = ColorToRGB(Page.GetPixel(X, Top + 2));
      if (Coloured)
        EXPECT_EQ(C, ColorToRGB(clYellow)) << X;
      else
        EXPECT_TRUE(C == ColorToRGB(clBlue) || C == ColorToRGB(clLime)) << X;
    }
  }
}

// Background pictures of tables and cells keep their size on paper: at 192 dpi every picture
// pixel takes two device pixels, tiles start at the table's (or the cell's) corner.
TEST(TablePrinting, BackgroundPicturesKeepTheirSizeOnPaper) {
  // Two red columns, then two green ones.
  const auto Picture = [] {
    auto Pic = std::make_unique<TBitmap>(4, 4);
    for (int32_t Y = 0; Y < 4; ++Y)
      for (int32_t X = 0; X < 4; ++X) Pic->Canvas().SetPixel(X, Y, X < 2 ? clRed : clLime);
    return Pic;
  };
  for (const int Dpi : {96, 192}) {
    for (const bool OfCell : {false, true}) {
      SCOPED_TRACE(testing::Message() << Dpi << (OfCell ? " dpi, cell" : " dpi, table"));
      TTableReport R(Dpi);
      TRVTableItemInfo* T = R.Table(1, 1, 60);
      if (OfCell) {
        T->GetCell(0, 0)->AdoptBackgroundImage(Picture());
        T->GetCell(0, 0)->SetBackgroundStyle(rvbsTiled);
      } else {
        T->AdoptBackgroundImage(Picture());
        T->SetBackgroundStyle(rvbsTiled);
      }
      ASSERT_EQ(R.Paginate(PageWidth * Dpi / 96), 1);
      const TRVDrawLineInfo& D = *R.Data().DrawItems[0];
      const int32_t W = D.Left + D.Width + 10, H = D.Top + D.Height + 10;
      TMetafile M;
      M.SetWidth(W);
      M.SetHeight(H);
      {
        TMetafileCanvas C(M, TDeviceCaps::ForResolution(Dpi, W, H));
        R.Helper.DrawPage(1, C, false, PageWidth * Dpi / 96);
        C.Finish();
      }
      TBitmap Page(W, H);
      PlayMetafile(M, Page.Canvas(), TRect{0, 0, W, H});
      // Red and green runs along a line near the bottom of the table, away from the text.
      const int32_t Y = D.Top + D.Height - 8 * Dpi / 96;
      std::vector<int> Runs;
      TColorRef Last = 0;
      for (int32_t X = D.Left + 12 * Dpi / 96; X < D.Left + D.Width - 12 * Dpi / 96; ++X) {
        const TColorRef C = ColorToRGB(Page.GetPixel(X, Y));
        ASSERT_TRUE(C == ColorToRGB(clRed) || C == ColorToRGB(clLime)) << X;
        if (Runs.empty() || C != Last) Runs.push_back(0);
        ++Runs.back();
        Last = C;
      }
      ASSERT_GE(Runs.size(), 4u);
      for (size_t I = 1; I + 1 < Runs.size(); ++I) EXPECT_EQ(Runs[I], 2 * Dpi / 96) << I;
    }
  }
}

// ---- a table split over pages ----

// A table split over pages: every page shows the heading row, then its own rows; together the
// pages show every body row once, in order, rows bound by a merged cell together, and the
// nested table once, with its cell.
TEST(TablePrinting, EveryPageOfASplitTableShowsTheHeadingRowThenItsOwnRows) {
  TTableReport R;
  TRVTableItemInfo* T = R.Table(12, 2);
  T->HeadingRowCount = 1;
  T->Rows().MergeCells(5, 0, 1, 3, true, false);
  T->Rows().MergeCells(9, 0, 2, 1, true, false);
  auto Nested = TRVTableItemInfo::CreateSized(1, 1, T->GetCell(2, 1));
  Nested->ParaNo = 0;
  TFixedTableDoc::Text(Nested.get(), 0, 0, "in");
  T->GetCell(2, 1)->AddItem(std::string(), std::move(Nested));
  const int Pages = R.Paginate(60);
  ASSERT_GE(Pages, 3);
  std::string Body;
  std::vector<std::string> PageWords;
  for (int P = 1; P <= Pages; ++P) {
    const std::string Words = TTableReport::Words(R.Page(P));
    SCOPED_TRACE(Words);
    ASSERT_EQ(Words.substr(0, 6), "0a 0b ");
    Body += Words.substr(5);
    PageWords.push_back(Words + " ");
  }
  EXPECT_EQ(Body, " 1a 1b 2a 2b in 3a 3b 4a 4b 5a 6a 7a 5b 6b 7b 8a 8b 9a 9b 10a 10b 11a 11b");
  const auto PageOf = [&](const std::string& Word) {
    for (size_t P = 0; P < PageWords.size(); ++P)
      if (PageWords[P].find(" " + Word + " ") != std::string::npos) return static_cast<int>(P);
    return -1;
  };
  EXPECT_EQ(PageOf("5a"), PageOf("7b"));
  EXPECT_EQ(PageOf("9a"), PageOf("10b"));
  EXPECT_LT(PageOf("1a"), PageOf("11b"));
}

// Every draw item of a formatted document and of its tables' cells, and each table's own
// layout: what a layout made elsewhere must leave as it is.
std::string LayoutOf(TCustomRVFormattedData& D) {
  std::string S;
  for (int I = 0; I < D.DrawItems.Count(); ++I) {
    const TRVDrawLineInfo* L = D.DrawItems[I];
    S += std::to_string(L->ItemNo) + ":" + std::to_string(L->Left) + "," + std::to_string(L->Top) + "," +
         std::to_string(L->Width) + "x" + std::to_string(L->Height) + " ";
  }
  for (int I = 0; I < D.GetItemCount(); ++I) {
    S += "first" + std::to_string(D.GetItem(I)->FirstDrawLineNo) + " ";
    auto* T = dynamic_cast<TRVTableItemInfo*>(D.GetItem(I));
    if (!T) continue;
    S += "table " + std::to_string(T->FormattingInfo().Width) + "x" + std::to_string(T->FormattingInfo().Height) + " [";
    for (int32_t W : T->FormattingInfo().ColumnWidths) S += std::to_string(W) + " ";
    S += "] ";
    for (int R = 0; R < T->RowCount(); ++R)
      for (int C = 0; C < T->ColCount(); ++C)
        if (TRVTableCellData* Cell = T->GetCell(R, C)) S += "{" + LayoutOf(*Cell) + "}";
  }
  return S;
}

TEST(ReportHelperSharing, LaysOutTheSourcesItemsAndLeavesItsLayoutAlone) {
  TFixedTableDoc Doc(400);
  Doc.AddText("before the table");
  TRVTableItemInfo* T = Doc.Table(2, 2);
  TFixedTableDoc::Text(T, 0, 0, "one");
  TFixedTableDoc::Text(T, 0, 1, "two");
  TFixedTableDoc::Text(T, 1, 0, "three");
  TFixedTableDoc::Text(T, 1, 1, "four");
  Doc.AddText("after the table");
  Doc.Format();
  const std::string Before = LayoutOf(*Doc.Data);
  const uint64_t Version = Doc.Data->Items().Version();
  ASSERT_NE(Before.find("table"), std::string::npos);

  // Another width and another resolution than the document's own layout.
  TRVReportHelper Helper;
  TReportViruZovi& V = Helper.GetViruZovi();
  V.ShareDocument(*Doc.Data, *Doc.Style);
  V.LeftMargin = V.RightMargin = V.TopMargin = V.BottomMargin = 0;
  EXPECT_TRUE(V.RVData().SharesItems());
  EXPECT_EQ(V.RVData().GetItemCount(), Doc.Data->GetItemCount());
  TMeasuringCanvas Canvas(TDeviceCaps::ForResolution(144));
  Helper.Init(Canvas, 150);
  while (Helper.FormatNextPage(2000)) {
  }
  ASSERT_EQ(Helper.GetPagesCount(), 1);
  TMetafile M;
  M.SetWidth(150);
  M.SetHeight(2000);
  {
    TMetafileCanvas C(M, TDeviceCaps::ForResolution(144, 150, 2000));
    Helper.DrawPage(1, C, false, 2000);
    C.Finish();
  }
  std::string Drawn;
  for (const auto& [Text, Y] : DrawnTexts(M)) Drawn += Text + " ";
  for (const char* Word : {"before", "three", "four", "after"}) EXPECT_NE(Drawn.find(Word), std::string::npos) << Drawn;

  EXPECT_EQ(LayoutOf(*Doc.Data), Before);
  EXPECT_EQ(Doc.Data->Items().Version(), Version);
  // Letting go leaves the source's items where they are.
  V.StopSharing();
  EXPECT_FALSE(V.RVData().SharesItems());
  EXPECT_EQ(V.RVData().GetItemCount(), 0);
  EXPECT_EQ(Doc.Data->GetItemCount(), 3);
  EXPECT_EQ(LayoutOf(*Doc.Data), Before);
}

// A cell of N lines "L00", "L01", ..., each a paragraph of its own.
void Lines(TRVTableCellData& Cell, int N) {
  Cell.Clear();
  for (int I = 0; I < N; ++I) Cell.AddText((I < 10 ? "L0" : "L") + std::to_string(I), 0, 0);
}

// A table whose rows are as tall as their cells' documents.
TRVTableItemInfo* Grown(TTableReport& R, int Rows, int Cols) {
  TRVTableItemInfo* T = R.Table(Rows, Cols, 0);
  T->Options &= ~rvtoIgnoreContentHeight;
  return T;
}

// "L00 L01 ..." for the N lines of Lines.
std::string LineList(int N) {
  std::string S;
  for (int I = 0; I < N; ++I) S += (I > 0 ? " L" : "L") + std::string(I < 10 ? "0" : "") + std::to_string(I);
  return S;
}

// The texts of the pages that begin with Prefix, in drawing order.
std::string Only(const std::string& Pages, char Prefix) {
  std::string S;
  size_t Pos = 0;
  while (Pos < Pages.size()) {
    const size_t End = std::min(Pages.find(' ', Pos), Pages.size());
    if (Pages[Pos] == Prefix) S += (S.empty() ? "" : " ") + Pages.substr(Pos, End - Pos);
    Pos = End + 1;
  }
  return S;
}

// A row taller than a page goes on over the next pages: each page shows the lines of the cells
// that fit on it, every line once and in order, with the heading rows above; the rest of the
// table and the text after it follow.
TEST(TablePrinting, ARowTallerThanAPageGoesOnOverPages) {
  struct TCase {
    const char* What;
    std::function<void(TTableReport&)> Make;
    // The texts other than the lines: on the first page, on each page between, on the last.
    const char *First, *Between, *Last;
  } Cases[] = {
      {"one cell", [](TTableReport& R) { Lines(*Grown(R, 1, 1)->GetCell(0, 0), 12); }, "", "", "after"},
      {"below a row that fits", [](TTableReport& R) { Lines(*Grown(R, 3, 1)->GetCell(1, 0), 12); }, "0a", "",
       "2a after"},
      {"under a heading row",
       [](TTableReport& R) {
         TRVTableItemInfo* T = Grown(R, 3, 1);
         T->HeadingRowCount = 1;
         Lines(*T->GetCell(1, 0), 12);
       },
       "0a", "0a", "2a after"},
      {"beside a short cell aligned to the middle",
       [](TTableReport& R) {
         TRVTableItemInfo* T = Grown(R, 1, 2);
         T->GetCell(0, 1)->VAlign = rvcMiddle;
         Lines(*T->GetCell(0, 0), 12);
       },
       "0b", "", "after"},
      {"in a table nested in a cell",
       [](TTableReport& R) {
         TRVTableItemInfo* T = Grown(R, 1, 1);
         auto Nested = TRVTableItemInfo::CreateSized(1, 1, T->GetCell(0, 0));
         Nested->ParaNo = 0;
         Lines(*Nested->GetCell(0, 0), 12);
         T->GetCell(0, 0)->AddItem(std::string(), std::move(Nested));
       },
       "0a", "", "after"},
      {"with a line taller than the page, cut at the page",
       [](TTableReport& R) {
         TRVTableCellData& Cell = *Grown(R, 1, 1)->GetCell(0, 0);
         Lines(Cell, 6);
         AddControl(Cell, 10, 200);
         for (int I = 6; I < 12; ++I) Cell.AddText((I < 10 ? "L0" : "L") + std::to_string(I), 0, 0);
       },
       "", "", "after"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TTableReport R;
    C.Make(R);
    R.Line("after");
    const int Pages = R.Paginate(100);
    ASSERT_GE(Pages, 3);
    const std::string All = R.Pages();
    EXPECT_EQ(Only(All, 'L'), "L00 L01 L02 L03 L04 L05 L06 L07 L08 L09 L10 L11") << All;
    // Page 1 shows First, each later page with lines Between (the heading rows) and nothing
    // else until the last line; what follows the lines, heading rows aside, is Last.
    const std::string Between = C.Between;
    std::string Tail;
    for (int P = 1, LastWithLines = 0; P <= Pages; ++P) {
      const std::string Page = TTableReport::Words(R.Page(P));
      std::string Others;
      for (const std::string& W : {Only(Page, '0'), Only(Page, '2'), Only(Page, 'a')})
        if (!W.empty()) Others += (Others.empty() ? "" : " ") + W;
      const bool HasLines = !Only(Page, 'L').empty();
      if (HasLines) LastWithLines = P;
      const bool AfterLines = LastWithLines > 0 && (!HasLines || Page.find("L11") != std::string::npos);
      if (P == 1) {
        EXPECT_EQ(Others, C.First) << All;
        if (!AfterLines) continue;
      }
      if (!AfterLines) {
        EXPECT_EQ(Others, Between) << "page " << P << ": " << All;
        continue;
      }
      // The heading rows above the rest of the table.
      std::string Rest = Others;
      if (!Between.empty() && Rest.rfind(Between, 0) == 0)
        Rest.erase(0, std::min(Rest.size(), Between.size() + 1));
      else
        EXPECT_FALSE(HasLines && !Between.empty()) << "page " << P << ": " << All;
      if (!Rest.empty()) Tail += (Tail.empty() ? "" : " ") + Rest;
    }
    EXPECT_EQ(Tail, C.Last) << All;
  }
}

// What follows a nested table taller than a page in its cell follows the table's last part on
// the page that part is on, and the rows and text after the outer table follow.
TEST(TablePrinting, WhatFollowsATallNestedTableInItsCellIsOnThePage) {
  // Pages of three lines: the nested table's last piece and the line after it fit on a page.
  for (int Rows : {1, 3}) {
    SCOPED_TRACE(Rows);
    TTableReport R;
    TRVTableItemInfo* T = Grown(R, Rows, 1);
    TRVTableCellData& Cell = *T->GetCell(0, 0);
    Cell.Clear();
    auto Nested = TRVTableItemInfo::CreateSized(1, 1, &Cell);
    Nested->ParaNo = 0;
    Lines(*Nested->GetCell(0, 0), 10);
    Cell.AddItem(std::string(), std::move(Nested));
    Cell.AddText("Zouter", 0, 0);
    R.Line("after");
    const int Pages = R.Paginate(100);
    ASSERT_GE(Pages, 3);
    // The page of each text, each within its page: the line after the nested table on the
    // page of the table's last line, the text after the outer table on the last page.
    std::string Found;
    int LastLinePage = 0;
    for (int P = 1; P <= Pages; ++P) {
      const std::string Page = R.Page(P);
      for (const char* Text : {"L09@", "Zouter@", "after@"})
        for (size_t At = Page.find(Text); At != std::string::npos; At = Page.find(Text, At + 1)) {
          const int Y = std::stoi(Page.substr(At + std::strlen(Text)));
          EXPECT_TRUE(Y >= 0 && Y < 100) << Text << " at " << Y << " on page " << P << ": " << Page;
          Found += std::string(Found.empty() ? "" : " ") + Text + std::to_string(P);
          if (Text[0] == 'L') LastLinePage = P;
        }
    }
    const std::string L = std::to_string(LastLinePage);
    EXPECT_EQ(Found, "L09@" + L + " Zouter@" + L + " after@" + std::to_string(Pages)) << R.Pages();
    EXPECT_EQ(Only(R.Pages(), 'L'), "L00 L01 L02 L03 L04 L05 L06 L07 L08 L09") << R.Pages();
  }
}

// Rows that a merged cell binds together and that are taller than a page go on over pages:
// each page shows a window of them, the merged cell's document and its neighbours' broken at
// their line ends, so every line is drawn once and in order; the rows and text after follow.
TEST(TablePrinting, RowsBoundByAMergedCellGoOnOverPages) {
  struct TCase {
    const char* What;
    // A table of Rows rows and two columns whose first cell, merged over Merged rows, holds
    // 24 lines; the cell below-right of it holds Neighbour lines "N10" ...
    int Rows, Merged, NeighbourLines;
    // Every text of the pages but the lines and the neighbour's lines, in drawing order.
    const char* Others;
    const char* Neighbour;
  } Cases[] = {
      {"a cell merged over two rows beside two short cells", 2, 2, 0, "0b 1b after", ""},
      {"a cell merged over three rows, rows after it", 5, 3, 0, "0b 1b 2b 3a 3b 4a 4b after", ""},
      {"beside a tall neighbour", 2, 2, 12, "0b after", "N10 N11 N12 N13 N14 N15 N16 N17 N18 N19 N20 N21"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TTableReport R;
    TRVTableItemInfo* T = Grown(R, C.Rows, 2);
    T->Rows().MergeCells(0, 0, 1, C.Merged, true, false);
    Lines(*T->GetCell(0, 0), 24);
    if (C.NeighbourLines > 0) {
      TRVTableCellData& Neighbour = *T->GetCell(C.Merged - 1, 1);
      Neighbour.Clear();
      for (int I = 0; I < C.NeighbourLines; ++I) Neighbour.AddText("N" + std::to_string(I + 10), 0, 0);
    }
    R.Line("after");
    const int Pages = R.Paginate(100);
    ASSERT_GE(Pages, 3);
    const std::string All = R.Pages();
    EXPECT_EQ(Only(All, 'L'), LineList(24)) << All;
    std::string Others;
    for (const std::string& W : {Only(All, '0'), Only(All, '1'), Only(All, '2'), Only(All, '3'), Only(All, '4')})
      if (!W.empty()) Others += (Others.empty() ? "" : " ") + W;
    if (const std::string A = Only(All, 'a'); !A.empty()) Others += " " + A;
    EXPECT_EQ(Others, C.Others) << All;
    EXPECT_EQ(Only(All, 'N'), C.Neighbour) << All;
    // The text after the table is on the last page.
    EXPECT_NE(TTableReport::Words(R.Page(Pages)).find("after"), std::string::npos) << All;
  }
}

// Under a heading row, every window of the merged rows has the heading row above it.
TEST(TablePrinting, MergedRowsGoingOnOverPagesKeepTheHeadingRowAbove) {
  TTableReport R;
  TRVTableItemInfo* T = Grown(R, 3, 2);
  T->HeadingRowCount = 1;
  T->Rows().MergeCells(1, 0, 1, 2, true, false);
  Lines(*T->GetCell(1, 0), 24);
  R.Line("after");
  const int Pages = R.Paginate(100);
  ASSERT_GE(Pages, 3);
  const std::string All = R.Pages();
  EXPECT_EQ(Only(All, 'L'), LineList(24)) << All;
  // Each page with lines shows the heading row's texts above them.
  for (int P = 1; P <= Pages; ++P) {
    const std::string Page = R.Page(P);
    if (Page.find("L") == std::string::npos) continue;
    const size_t Head = Page.find("0a@");
    ASSERT_NE(Head, std::string::npos) << "page " << P << ": " << Page;
    EXPECT_NE(Page.find("0b@"), std::string::npos) << "page " << P << ": " << Page;
    const int HeadY = std::stoi(Page.substr(Head + 3));
    for (size_t At = Page.find('L'); At != std::string::npos; At = Page.find('L', At + 1))
      EXPECT_LT(HeadY, std::stoi(Page.substr(Page.find('@', At) + 1))) << "page " << P << ": " << Page;
  }
}

// ---- a table made wider than the page by a picture ----

// A 1 x 2 table in Into: "ab" (never wrapping) beside a red picture of 40 x 30 pixels shown
// 400 x 300, twice as wide as the page.
void PictureBesideText(TCustomRVData& Into) {
  auto T = TRVTableItemInfo::CreateSized(1, 2, &Into);
  T->ParaNo = 0;
  TFixedTableDoc::Text(T.get(), 0, 0, "ab");
  TRVTableCellData* Cell = T->GetCell(0, 1);
  Cell->Clear();
  auto Image = std::make_unique<TBitmap>(40, 30);
  Image->Canvas().Brush().SetColor(clRed);
  Image->Canvas().FillRect(TRect{0, 0, 40, 30});
  auto Picture = TRVGraphicItemInfo::CreateWithGraphic(Cell, std::move(Image), rvvaBaseline);
  Picture->ImageWidth = 400;
  Picture->ImageHeight = 300;
  Cell->AddItem(std::string(), std::move(Picture));
  Into.AddItem(std::string(), std::move(T));
}

// The red pixels' bounds on Page, and that the picture is drawn whole within the page: inside
// its width (past it, the picture is cut at the edge) and 4:3.
void ExpectWholeRedPicture(const TBitmap& Page) {
  TRect Red{Page.GetWidth(), Page.GetHeight(), -1, -1};
  for (int32_t Y = 0; Y < Page.GetHeight(); ++Y)
    for (int32_t X = 0; X < Page.GetWidth(); ++X)
      if (ColorToRGB(Page.GetPixel(X, Y)) == ColorToRGB(clRed)) {
        Red.Left = std::min(Red.Left, X);
        Red.Top = std::min(Red.Top, Y);
        Red.Right = std::max(Red.Right, X + 1);
        Red.Bottom = std::max(Red.Bottom, Y + 1);
      }
  const int32_t W = Red.Right - Red.Left, H = Red.Bottom - Red.Top;
  SCOPED_TRACE(testing::Message() << "red " << W << " x " << H << " at " << Red.Left << ", " << Red.Top);
  ASSERT_GT(W, 50);
  EXPECT_LT(Red.Right, Page.GetWidth());
  EXPECT_LE(Red.Bottom, Page.GetHeight());
  EXPECT_LE(std::abs(W * 3 - H * 4), 8);
}

// When the caller fits tables and pictures to the page (the PDF pass), the table is fitted to
// the page's width, "ab" keeps its line and the picture takes the rest of the width.
TEST(TablePrinting, APictureWiderThanThePageInACellIsFittedWithItsTable) {
  TTableReport R;
  R.Data().TableRoom = 0;
  R.Data().PictureHeight = 400;
  PictureBesideText(R.Data());
  ASSERT_EQ(R.Paginate(400), 1);
  EXPECT_EQ(TTableReport::Words(R.Page(1)), "ab");
  TBitmap Page(PageWidth, 400);
  R.DrawOnPaper(Page);
  ExpectWholeRedPicture(Page);
}

// What the print component (Print and Print Preview) prints of the document Fill makes: pages
// PageWidth x 400 without margins.
struct TPrintedDocument {
  explicit TPrintedDocument(const std::function<void(TCustomRVData&)>& Fill) {
    Fill(*D.Data);
    D.Format();
    Print.LeftMarginMM = Print.RightMarginMM = Print.TopMarginMM = Print.BottomMarginMM = 0;
    Print.AssignSource(*D.Data, *D.Style, 0, 0, 0, 0);
    Pages = Print.FormatPages();
    Print.Print("Doc", 1, true);
  }
  TFixedTableDoc D{PageWidth};
  TRecordingPrinter Printer{TDeviceCaps::ForResolution(96, PageWidth, 400)};
  TRVPrint Print{&Printer};
  int Pages = 0;
};

// The print component (Print and Print Preview) fits such a table to its pages alike.
TEST(TablePrinting, ThePrintComponentFitsATableWiderThanThePage) {
  TPrintedDocument P([](TCustomRVData& Into) { PictureBesideText(Into); });
  ASSERT_EQ(P.Pages, 1);
  ASSERT_EQ(P.Printer.Pages().size(), 1u);
  TBitmap Page(PageWidth, 400);
  Page.Canvas().Brush().SetColor(clWhite);
  Page.Canvas().FillRect(TRect{0, 0, PageWidth, 400});
  PlayMetafile(*P.Printer.Pages()[0], Page.Canvas(), TRect{0, 0, PageWidth, 400});
  ExpectWholeRedPicture(Page);
  std::string Texts;
  for (const auto& [Text, Y] : DrawnTexts(*P.Printer.Pages()[0])) Texts += (Texts.empty() ? "" : " ") + Text;
  EXPECT_EQ(Texts, "ab");
}

// ---- a table wider than the page even at its narrowest ----

// A table of Rows x Cols at the end of Into, cell (R, C) holding "r<R>c<C>" (never wrapping):
// forty columns are far wider than the page at their narrowest.
TRVTableItemInfo* WideTable(TCustomRVData& Into, int Rows, int Cols) {
  auto T = TRVTableItemInfo::CreateSized(Rows, Cols, &Into);
  TRVTableItemInfo* Raw = T.get();
  T->ParaNo = 0;
  for (int R = 0; R < Rows; ++R)
    for (int C = 0; C < Cols; ++C) TFixedTableDoc::Text(Raw, R, C, "r" + std::to_string(R) + "c" + std::to_string(C));
  Into.AddItem(std::string(), std::move(T));
  return Raw;
}

// A text drawn on a page: its device box.
struct TShownText {
  std::string Text;
  TRect Box;
};

std::vector<TShownText> ShownTexts(const TMetafile& M) {
  std::vector<TShownText> Out;
  TEmfReader::Enumerate(M.Data().data(), M.Data().size(), [&](const TEmfRecord& R) {
    if (R.Type != 84) return true;  // EMR_EXTTEXTOUTW, its bounds inclusive
    const uint32_t N = R.UInt(44), Off = R.UInt(48);
    std::string S;
    for (uint32_t I = 0; I < N && Off; ++I) S += static_cast<char>(R.Byte(Off + 2 * I));
    if (!S.empty()) Out.push_back({S, TRect{R.Int(8), R.Int(12), R.Int(16) + 1, R.Int(20) + 1}});
    return true;
  });
  return Out;
}

// Every cell's text of a Rows x Cols WideTable on the pages once, in the order of its rows, and
// every text within its page (Width x Height).
void ExpectEveryCellWithinThePages(const std::vector<std::vector<TShownText>>& Pages, int Rows, int Cols, int32_t Width,
                                   int32_t Height) {
  std::map<std::string, int> Cells;
  for (int R = 0; R < Rows; ++R)
    for (int C = 0; C < Cols; ++C) Cells["r" + std::to_string(R) + "c" + std::to_string(C)] = R * Cols + C;
  std::vector<int> Seen(static_cast<size_t>(Rows * Cols), 0);
  int LastRow = 0;
  for (size_t P = 0; P < Pages.size(); ++P)
    for (const TShownText& T : Pages[P]) {
      SCOPED_TRACE(testing::Message() << "page " << P + 1 << ": \"" << T.Text << "\" at " << T.Box.Left << ", "
                                      << T.Box.Top << " - " << T.Box.Right << ", " << T.Box.Bottom);
      EXPECT_GE(T.Box.Left, 0);
      EXPECT_LE(T.Box.Right, Width);
      EXPECT_GE(T.Box.Top, 0);
      EXPECT_LE(T.Box.Bottom, Height);
      const auto Cell = Cells.find(T.Text);
      if (Cell == Cells.end()) continue;
      ++Seen[static_cast<size_t>(Cell->second)];
      EXPECT_GE(Cell->second / Cols, LastRow);
      LastRow = Cell->second / Cols;
    }
  for (int I = 0; I < Rows * Cols; ++I)
    EXPECT_EQ(Seen[static_cast<size_t>(I)], 1) << "r" << I / Cols << "c" << I % Cols;
}

// The report helper (as the PDF pass uses it) draws such a table whole, scaled down to the page's
// width like a picture larger than the page; the text after it follows it. Before, the table
// kept its narrowest width and its columns past the page's edge were cut off.
TEST(TablePrinting, ATableWiderThanThePageAtItsNarrowestIsDrawnScaledDown) {
  TTableReport R;
  R.Data().TableRoom = 0;
  WideTable(R.Data(), 2, 40);
  R.Line("after");
  ASSERT_EQ(R.Paginate(400), 1);
  TMetafile M;
  M.SetWidth(PageWidth);
  M.SetHeight(400);
  {
    TMetafileCanvas C(M, TDeviceCaps::ForResolution(96, PageWidth, 400));
    C.CountHiddenLetters();
    R.Helper.DrawPage(1, C, false, 400);
    EXPECT_EQ(C.HiddenLetters(), 0);
    C.Finish();
  }
  const std::vector<TShownText> Shown = ShownTexts(M);
  ExpectEveryCellWithinThePages({Shown}, 2, 40, PageWidth, 400);
  ASSERT_FALSE(Shown.empty());
  EXPECT_EQ(Shown.back().Text, "after");
  // Below the table's last row, where a line of the page's own text starts.
  EXPECT_GT(Shown.back().Box.Top, Shown[Shown.size() - 2].Box.Top);
  const std::vector<TRVShrunkTable> Shrunk = FindShrunkTables(R.Data());
  ASSERT_EQ(Shrunk.size(), 1u);
  EXPECT_EQ(Shrunk[0].Page, 1);
  EXPECT_GT(Shrunk[0].Scale, 0.05);
  EXPECT_LT(Shrunk[0].Scale, 0.25);
  EXPECT_EQ(Shrunk[0].SmallestText, 15);
}

// Print and Print Preview draw it alike.
TEST(TablePrinting, ThePrintComponentDrawsATableTooWideForThePageScaledDown) {
  TPrintedDocument P([](TCustomRVData& Into) { WideTable(Into, 2, 40); });
  ASSERT_EQ(P.Pages, 1);
  ASSERT_EQ(P.Printer.Pages().size(), 1u);
  ExpectEveryCellWithinThePages({ShownTexts(*P.Printer.Pages()[0])}, 2, 40, PageWidth, 400);
}

// Scaled down, a table taller than a page still goes on over pages between rows, each row once
// and whole within its page.
TEST(TablePrinting, AScaledDownTableGoesOnOverPages) {
  TTableReport R;
  R.Data().TableRoom = 0;
  WideTable(R.Data(), 60, 40);
  const int Pages = R.Paginate(60);
  ASSERT_GE(Pages, 2);
  std::vector<std::vector<TShownText>> Shown;
  for (int P = 1; P <= Pages; ++P) {
    TMetafile M;
    M.SetWidth(PageWidth);
    M.SetHeight(60);
    {
      TMetafileCanvas C(M, TDeviceCaps::ForResolution(96, PageWidth, 60));
      C.CountHiddenLetters();
      R.Helper.DrawPage(P, C, false, 60);
      EXPECT_EQ(C.HiddenLetters(), 0) << "page " << P;
      C.Finish();
    }
    Shown.push_back(ShownTexts(M));
  }
  ExpectEveryCellWithinThePages(Shown, 60, 40, PageWidth, 60);
}

// A link in a cell of such a table is reported where its scaled text is drawn.
TEST(TablePrinting, ALinkInAScaledDownTableIsReportedWhereItsTextIs) {
  TTableReport R;
  R.Data().TableRoom = 0;
  TFontInfo* Link = R.Style->TextStyles().Add();
  Link->FontName = "Courier New";
  Link->Size = 15;
  Link->Jump = true;
  TRVTableItemInfo* T = WideTable(R.Data(), 1, 40);
  TRVTableCellData* Cell = T->GetCell(0, 39);
  Cell->Clear();
  Cell->AddText("go", R.Style->TextStyles().Count() - 1, 1);
  ASSERT_EQ(R.Paginate(400), 1);
  std::vector<TRect> Reported;
  R.Helper.OnDrawHyperlink = [&](TRVReportHelper*, TCustomRVData*, int, const TRect& Rect) {
    Reported.push_back(Rect);
  };
  TMetafile M;
  M.SetWidth(PageWidth);
  M.SetHeight(400);
  {
    TMetafileCanvas C(M, TDeviceCaps::ForResolution(96, PageWidth, 400));
    R.Helper.DrawPage(1, C, false, 400);
    C.Finish();
  }
  ASSERT_EQ(Reported.size(), 1u);
  const std::vector<TShownText> Shown = ShownTexts(M);
  const auto Go = std::find_if(Shown.begin(), Shown.end(), [](const TShownText& S) { return S.Text == "go"; });
  ASSERT_NE(Go, Shown.end());
  const TRect& L = Reported[0];
  SCOPED_TRACE(testing::Message() << "link " << L.Left << ", " << L.Top << " - " << L.Right << ", " << L.Bottom
                                  << "; text " << Go->Box.Left << ", " << Go->Box.Top << " - " << Go->Box.Right << ", "
                                  << Go->Box.Bottom);
  EXPECT_LE(L.Right, PageWidth);
  EXPECT_NEAR(L.Left, Go->Box.Left, 1);
  EXPECT_NEAR(L.Right, Go->Box.Right, 1);
  EXPECT_NEAR(L.Top, Go->Box.Top, 1);
  EXPECT_NEAR(L.Bottom, Go->Box.Bottom, 1);
}

}  // namespace
}  // namespace quillamy::test
