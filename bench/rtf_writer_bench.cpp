// RTF export of the benchmark document of about 1,000 pages, with a style change in every
// paragraph.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/bench_document.h"
#include "platform/base/streams.h"

namespace quillamy {
namespace {

void BM_SaveRTF(benchmark::State& State) {
  auto Style = bench::MakeBenchStyle();
  bench::TBenchData D(Style.get());
  bench::FillBenchDocument(D, true);
  int64_t Bytes = 0;
  // One output buffer for all runs: the writer is measured, not the growth of fresh memory.
  TMemoryStream M;
  for (auto _ : State) {
    M.Clear();
    if (!D.SaveRTFToStream(M, "", false, 0, clWindow, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0))
      State.SkipWithError("export failed");
    Bytes += M.GetSize();
  }
  State.SetBytesProcessed(Bytes);
}

BENCHMARK(BM_SaveRTF)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillamy

BENCHMARK_MAIN();
