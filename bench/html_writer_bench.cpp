// HTML export of the benchmark document of about 1,000 pages (a style change in every
// paragraph): the classic writer with font tags, and the CSS writer (style block, classes).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/bench_document.h"
#include "platform/base/streams.h"

namespace quillamy {
namespace {

void BM_SaveHTML(benchmark::State& State, bool UseCSS, TRVSaveOptions Options) {
  auto Style = bench::MakeBenchStyle();
  bench::TBenchData D(Style.get());
  bench::FillBenchDocument(D, true);
  int64_t Bytes = 0;
  // One output buffer for all runs: the writer is measured, not the growth of fresh memory.
  TMemoryStream M;
  for (auto _ : State) {
    M.Clear();
    int ImageSaveNo = 0;
    TColor FileColor = clNone;
    const bool Ok = UseCSS ? D.SaveHTMLToStreamEx(M, "", "Benchmark", "img", "", "", "", Options, clNone, FileColor,
                                                  ImageSaveNo, 5, 5, 5, 5, nullptr, nullptr)
                           : D.SaveHTMLToStream(M, "", "Benchmark", "img", Options, clNone, ImageSaveNo, 5, 5, 5, 5,
                                                nullptr, nullptr);
    if (!Ok) State.SkipWithError("export failed");
    Bytes += M.GetSize();
  }
  State.SetBytesProcessed(Bytes);
}

BENCHMARK_CAPTURE(BM_SaveHTML, Classic, false, TRVSaveOptions{0})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveHTML, ClassicUTF8, false, TRVSaveOptions{rvsoUTF8})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveHTML, CSS, true, TRVSaveOptions{0})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveHTML, CSSXHTMLUTF8, true, TRVSaveOptions{rvsoXHTML | rvsoUTF8})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillamy

BENCHMARK_MAIN();
