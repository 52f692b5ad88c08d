// Every document of the RVF reader's fuzz corpus read with tables known, laid out for the
// screen and paginated on narrow and wide, short and long pages: hostile tables go through
// layout, page splitting and drawing, not only through reading.
#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <string>

#include "app/engine_registration.h"
#include "layout/rv_report_helper.h"
#include "model/rvf_options.h"
#include "platform/base/streams.h"
#include "platform/graphics/device_caps.h"
#include "platform/graphics/measuring_canvas.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"
#include "tables/rv_table_print.h"
#include "tests/tables/table_layout_support.h"

namespace quillamy::test {
namespace {

struct TSeed {
  std::string Name;
  std::string Bytes;  // an option byte, then RVF
  TRVOptions Options() const { return (Bytes[0] & 1) ? rvoTagsArePChars : 0; }
  TRVFOptions RVFOptions() const {
    return rvfoConvUnknownStylesToZero | rvfoIgnoreUnknownPicFmt | rvfoIgnoreUnknownCtrls |
           ((Bytes[0] & 8) ? rvfoUseStyleNames : 0);
  }
  std::string Rvf() const { return Bytes.substr(1); }
};

std::vector<TSeed> CorpusSeeds() {
  std::vector<TSeed> Seeds;
  const std::filesystem::path Dir = std::filesystem::path(QUILLAMY_TEST_DATA) / "rvf_reader_fuzz";
  for (const auto& Entry : std::filesystem::directory_iterator(Dir)) {
    TSeed S{Entry.path().filename().string(), ReadFileBytes(Entry.path())};
    if (S.Bytes.size() >= 2) Seeds.push_back(std::move(S));
  }
  return Seeds;
}

int CountTables(TCustomRVData& D) {
  int N = 0;
  for (int I = 0; I < D.GetItemCount(); ++I)
    if (auto* T = dynamic_cast<TRVTableItemInfo*>(D.GetItem(I))) {
      ++N;
      T->Rows().ForEachCell([&](int, int, TRVTableCellData& C) { N += CountTables(C); });
    }
  return N;
}

// The parts of a split table follow each other row by row from the first body row to the
// last row laid out; a row going on over pages is in parts one after another, each with the
// next page of the row's cell documents; rows bound by merged cells going on over pages are
// in parts one after another, each a window of them lower down.
void ExpectPartsCoverTheRows(const TRVTablePrintInfo& Info) {
  if (Info.PartCount() == 0) return;
  ASSERT_FALSE(Info.Fmt.RowTops.empty());
  int32_t Next = Info.HeadingCount(), Page = 0, Start = -1, WindowTop = 0;
  for (int I = 0; I < Info.PartCount(); ++I) {
    const TRVTablePrintPart& P = Info.Part(I);
    if (P.FirstRow.Page > 1) {
      EXPECT_EQ(P.StartRow, Next - 1) << "part " << I;
      EXPECT_EQ(P.FirstRow.Page, Page + 1) << "part " << I;
    } else if (P.FirstRow.Window && P.FirstRow.WindowTop > 0) {
      EXPECT_EQ(P.StartRow, Start) << "part " << I;
      EXPECT_GT(P.FirstRow.WindowTop, WindowTop) << "part " << I;
    } else {
      EXPECT_EQ(P.StartRow, Next) << "part " << I;
    }
    EXPECT_GE(P.RowsInPart, 1) << "part " << I;
    Next = P.StartRow + P.RowsInPart;
    Page = P.FirstRow.Page;
    Start = P.StartRow;
    WindowTop = P.FirstRow.WindowTop;
  }
  EXPECT_EQ(Next, static_cast<int32_t>(Info.Fmt.RowTops.size()));
}

TEST(TableSeeds, CorpusDocumentsWithTablesLayOutPaginateAndDraw) {
  RegisterEngine();
  int WithTables = 0, Paginated = 0, SplitTables = 0, MostPages = 0;
  for (const TSeed& Seed : CorpusSeeds()) {
    SCOPED_TRACE(Seed.Name);
    // The screen layout at a hair's width and a page's width.
    bool HasTables = false;
    for (int32_t Width : {1, 700}) {
      TFixedTableDoc Doc(Width);
      Doc.Data->Options = Seed.Options();
      Doc.Data->RVFOptions = Seed.RVFOptions();
      TMemoryStream M(Seed.Rvf());
      TColor Color = clNone;
      if (!Doc.Data->LoadRVFFromStream(M, Color, nullptr, nullptr)) break;
      HasTables = CountTables(*Doc.Data) > 0;
      EXPECT_NO_THROW(Doc.Format()) << Width;
      EXPECT_FALSE(Doc.Data->IsFormatting());
      EXPECT_EQ(Doc.Data->LastFormattedItemNo, Doc.Data->GetItemCount() - 1);
    }
    if (!HasTables) continue;
    ++WithTables;
    // Printed at 96 and 300 dpi on pages from a few lines to a sheet high.
    for (int Dpi : {96, 300})
      for (const auto& [PageWidth, PageHeight] : {std::pair{45, 20}, std::pair{400, 90}, std::pair{800, 1100}}) {
        SCOPED_TRACE(std::to_string(PageWidth) + "x" + std::to_string(PageHeight) + " at " + std::to_string(Dpi));
        std::unique_ptr<TRVStyle> Style = MakeTableStyle();
        TMeasuringCanvas Canvas(TDeviceCaps::ForResolution(Dpi));
        TRVReportHelper Helper;
        TReportViruZovi& V = Helper.GetViruZovi();
        V.Style = Style.get();
        V.Options = Seed.Options();
        V.RVFOptions = Seed.RVFOptions();
        TMemoryStream M(Seed.Rvf());
        ASSERT_TRUE(V.LoadRVFFromStream(M));
        try {
          Helper.Init(Canvas, PageWidth);
          for (int Guard = 0; Helper.FormatNextPage(PageHeight); ++Guard) ASSERT_LT(Guard, 100000);
        } catch (const std::exception& E) {
          ADD_FAILURE() << "pagination raised " << E.what();
          continue;
        }
        const int Pages = Helper.GetPagesCount();
        ASSERT_GE(Pages, 1);
        for (int I = 0; I < V.RVData().DrawItems.Count(); ++I)
          if (const auto* Info = dynamic_cast<const TRVTablePrintInfo*>(V.RVData().DrawItems[I])) {
            ExpectPartsCoverTheRows(*Info);
            SplitTables += Info->PartCount() > 1 ? 1 : 0;
          }
        MostPages = std::max(MostPages, Pages);
        // Every page draws (the first, a middle one and the last one).
        for (int Page : {1, (Pages + 1) / 2, Pages}) {
          TMetafile Meta;
          Meta.SetWidth(PageWidth);
          Meta.SetHeight(PageHeight);
          TMetafileCanvas C(Meta, TDeviceCaps::ForResolution(Dpi, PageWidth, PageHeight));
          EXPECT_NO_THROW(Helper.DrawPage(Page, C, false, PageHeight)) << "page " << Page;
          C.Finish();
        }
        ++Paginated;
      }
  }
  // Both plain table seeds and both extreme ones.
  EXPECT_GE(WithTables, 4);
  EXPECT_EQ(Paginated, WithTables * 6);
  // Short pages split tables, with their heading rows, over many pages.
  EXPECT_GT(SplitTables, 4);
  EXPECT_GT(MostPages, 30);
}

}  // namespace
}  // namespace quillamy::test
