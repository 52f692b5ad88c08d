// Line formatting of the benchmark document of about 1,000 pages at 96 dpi on one core: the
// whole document laid out for a text width of 6.5 inches, as a page of the publisher would.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_document.h"
#include "layout/rv_fixed_width_data.h"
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

}  // namespace
}  // namespace quillamy

BENCHMARK_MAIN();
