// Line formatting, pagination and page drawing of the benchmark document of about 1,000 pages at 96 dpi
// (the PDF resolution of a new document window) on one core: the whole document laid out for a text
// width of 6.5 inches, as a page of the publisher would.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_document.h"
#include "bench/bench_pages.h"
#include "layout/rv_fixed_width_data.h"
#include "layout/rv_report_helper.h"
#include "platform/graphics/measuring_canvas.h"

namespace quillamy {
namespace {

void BM_FormatDocument(benchmark::State& State) {
  auto Style = bench::MakeBenchStyle();
  TMeasuringCanvas Canvas(TDeviceCaps::ForResolution(96));
  TRVFixedWidthData D(Style.get(), &Canvas);
  bench::FillBenchDocument(D, true);
  D.ClientWidth = 624;
  D.ClientHeight = 1 << 28;
  D.LeftMargin = D.RightMargin = D.TopMargin = D.BottomMargin = 0;
  int64_t Lines = 0;
  for (auto _ : State) {
    D.FormatAll();
    for (int I = 0; I < D.DrawItems.Count(); ++I) Lines += D.DrawItems[I]->FromNewLine ? 1 : 0;
  }
  State.SetItemsProcessed(Lines);
  State.counters["lines"] = static_cast<double>(Lines) / static_cast<double>(State.iterations());
  State.counters["draw_items"] = D.DrawItems.Count();
}

BENCHMARK(BM_FormatDocument)->Unit(benchmark::kMillisecond);

// The same document through the report helper as the PDF export runs it: laid out once for an
// A4 page at 96 dpi (717 x 1047 units inside 10 mm margins), then cut into pages.
void BM_PaginateDocument(benchmark::State& State) {
  auto Style = bench::MakeBenchStyle();
  TMeasuringCanvas Canvas(TDeviceCaps::ForResolution(96));
  TRVReportHelper Helper;
  Helper.GetViruZovi().Style = Style.get();
  bench::FillBenchDocument(Helper.GetViruZovi().RVData(), true);
  Helper.Init(Canvas, 717);
  int64_t Pages = 0;
  for (auto _ : State) {
    State.PauseTiming();
    Helper.Init(Canvas, 717);
    State.ResumeTiming();
    while (Helper.FormatNextPage(1047)) {
    }
    Pages += Helper.GetPagesCount();
  }
  State.SetItemsProcessed(Pages);
  State.counters["pages"] = static_cast<double>(Pages) / static_cast<double>(State.iterations());
}

BENCHMARK(BM_PaginateDocument)->Unit(benchmark::kMillisecond);

// Every page of the paginated document drawn on a metafile canvas of its own, as the PDF
// export draws its pages (the conversion to PDF is the pdf benchmarks' part).
void BM_DrawPages(benchmark::State& State) {
  auto Style = bench::MakeBenchStyle();
  const TDeviceCaps Device = TDeviceCaps::ForResolution(96, 793, 1123);
  TMeasuringCanvas Canvas(Device);
  TRVReportHelper Helper;
  Helper.GetViruZovi().Style = Style.get();
  bench::FillBenchDocument(Helper.GetViruZovi().RVData(), true);
  Helper.Init(Canvas, 717);
  while (Helper.FormatNextPage(1047)) {
  }
  const int Count = Helper.GetPagesCount();
  int64_t Pages = 0, Bytes = 0;
  for (auto _ : State) {
    for (int I = 1; I <= Count; ++I) Bytes += static_cast<int64_t>(bench::DrawPageOnMetafile(Helper, I, Device));
    Pages += Count;
  }
  State.SetItemsProcessed(Pages);
  State.counters["pages"] = Count;
  State.counters["emf_bytes_per_page"] = static_cast<double>(Bytes) / static_cast<double>(Pages);
}

BENCHMARK(BM_DrawPages)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillamy

BENCHMARK_MAIN();
