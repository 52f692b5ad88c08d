// A table of 2,000 rows and 4 columns (about 100 A4 pages at 96 dpi): laid out for the screen,
// and laid out for the page and cut into pages through the report helper as the PDF export
// runs it. Every cell holds a few words; every row is at least 40 pixels high.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/engine_registration.h"
#include "bench/bench_document.h"
#include "layout/rv_fixed_width_data.h"
#include "layout/rv_report_helper.h"
#include "platform/graphics/measuring_canvas.h"
#include "tables/rv_table_item.h"

namespace quillamy {
namespace {

constexpr int Rows = 2000, Cols = 4;

TRVTableItemInfo* AddBenchTable(TCustomRVData& D) {
  RegisterEngine();
  auto T = TRVTableItemInfo::CreateSized(Rows, Cols, &D);
  TRVTableItemInfo* Raw = T.get();
  T->ParaNo = 0;
  T->HeadingRowCount = 1;
  T->BorderWidth = 1;
  T->CellBorderWidth = 1;
  T->CellPadding = 3;
  for (int R = 0; R < Rows; ++R)
    for (int C = 0; C < Cols; ++C) {
      TRVTableCellData* Cell = Raw->GetCell(R, C);
      Cell->Clear();
      Cell->AddText("Row " + std::to_string(R) + ", column " + std::to_string(C) + " of the table", 0, 0);
      Cell->BestHeight = 40;
    }
  D.AddItem(std::string(), std::move(T));
  return Raw;
}

void BM_FormatTable(benchmark::State& State) {
  auto Style = bench::MakeBenchStyle();
  TMeasuringCanvas Canvas(TDeviceCaps::ForResolution(96));
  TRVFixedWidthData D(Style.get(), &Canvas);
  TRVTableItemInfo* T = AddBenchTable(D);
  D.ClientWidth = 624;
  D.ClientHeight = 1 << 28;
  D.LeftMargin = D.RightMargin = D.TopMargin = D.BottomMargin = 0;
  for (auto _ : State) {
    T->Changed();
    D.FormatAll();
  }
  State.SetItemsProcessed(State.iterations() * Rows);
  State.counters["rows/s"] =
      benchmark::Counter(static_cast<double>(State.iterations() * Rows), benchmark::Counter::kIsRate);
  State.counters["height"] = T->GetTotalHeight();
}

BENCHMARK(BM_FormatTable)->Unit(benchmark::kMillisecond);

void BM_PaginateTable(benchmark::State& State) {
  auto Style = bench::MakeBenchStyle();
  TMeasuringCanvas Canvas(TDeviceCaps::ForResolution(96));
  TRVReportHelper Helper;
  Helper.GetViruZovi().Style = Style.get();
  AddBenchTable(Helper.GetViruZovi().RVData());
  int64_t Pages = 0;
  for (auto _ : State) {
    Helper.Init(Canvas, 717);
    while (Helper.FormatNextPage(1047)) {
    }
    Pages += Helper.GetPagesCount();
  }
  State.SetItemsProcessed(State.iterations() * Rows);
  State.counters["rows/s"] =
      benchmark::Counter(static_cast<double>(State.iterations() * Rows), benchmark::Counter::kIsRate);
  State.counters["pages"] = static_cast<double>(Pages) / static_cast<double>(State.iterations());
}

BENCHMARK(BM_PaginateTable)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillamy

BENCHMARK_MAIN();
