// Page breaks of a pagination shown on the screen: a page that starts inside a table keeps the
// row it starts at, which is where the dotted line goes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/engine_registration.h"
#include "layout/rv_report_helper.h"
#include "tables/rv_table_item.h"
#include "tests/tables/table_layout_support.h"

namespace quillamy::test {
namespace {

TEST(TableSoftPageBreaks, APageStartingInsideATableKeepsItsRow) {
  RegisterEngine();
  std::unique_ptr<TRVStyle> Style = MakeTableStyle();
  TMeasuringCanvas Canvas{TDeviceCaps::ForResolution(96)};
  TRVReportHelper Helper;
  TReportViruZovi& V = Helper.GetViruZovi();
  V.Style = Style.get();
  V.LeftMargin = V.RightMargin = V.TopMargin = V.BottomMargin = 0;
  TReportRVData& Data = V.RVData();
  // Ten rows of 10 pixels under a heading row, on pages 60 pixels high: parts start at rows
  // 1, 4 and 7.
  auto T = TRVTableItemInfo::CreateSized(10, 1, &Data);
  T->ParaNo = 0;
  T->Options |= rvtoIgnoreContentHeight;
  T->HeadingRowCount = 1;
  for (int R = 0; R < 10; ++R) {
    TFixedTableDoc::Text(T.get(), R, 0, std::to_string(R));
    T->GetCell(R, 0)->BestHeight = 10;
  }
  Data.AddItem(std::string(), std::move(T));
  Helper.Init(Canvas, 200);
  while (Helper.FormatNextPage(60)) {
  }
  ASSERT_EQ(Helper.GetPagesCount(), 3);
  Data.AssignSoftPageBreaks(Helper);
  const auto* Breaks = Data.GetSoftPageBreaks();
  ASSERT_NE(Breaks, nullptr);
  ASSERT_EQ(Breaks->size(), 3u);
  std::string Got;
  for (const TRVSoftPageBreakInfo& B : *Breaks)
    Got += std::to_string(B.ItemNo) + ":" + std::to_string(B.ExtraData) + " ";
  // Page 1 starts at the table itself; pages 2 and 3 at rows 4 and 7 (not at parts 2 and 3).
  EXPECT_EQ(Got, "0:-1 0:4 0:7 ");
  Data.Clear();
}

}  // namespace
}  // namespace quillamy::test
