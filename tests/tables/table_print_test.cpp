// Tables printed through the report helper: the device layout, the parts a table is split into
// between rows, heading rows repeated on every part, and what each page draws.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "layout/rv_report_helper.h"
#include "platform/base/exceptions.h"
#include "tables/rv_table_print.h"
#include "tests/tables/table_draw_support.h"
#include "tests/tables/table_layout_support.h"

namespace quillamy::test {
namespace {

constexpr int32_t PageWidth = 200;

struct TTableReport {
  TTableReport() {
    RegisterTableItemKind();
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
  TMeasuringCanvas Canvas{TDeviceCaps::ForResolution(96)};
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
  EXPECT_EQ(Info->Parts[1]->GetSoftPageBreakValue(), 4);
  EXPECT_FALSE(Info->BreakAtHeight(1000));
  TRVTablePrintInfo Empty(T, Info->Res);
  EXPECT_THROW(Empty.BreakAtHeight(10), EViruZoviError);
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

}  // namespace
}  // namespace quillamy::test
