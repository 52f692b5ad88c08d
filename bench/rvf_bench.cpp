// Saving and loading a document of about 1,000 pages (40,000 paragraphs of 80 characters,
// every fifth one Unicode, a checkpoint every 100) as hexadecimal and as binary RVF.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/bench_document.h"
#include "model/rvf_options.h"
#include "platform/base/streams.h"

namespace quillamy {
namespace {

using bench::FillBenchDocument;
using bench::MakeBenchStyle;
using bench::TBenchData;

// Both benchmarks fill their document here, so saving and loading are measured on the same
// content.
void Fill(TBenchData& D) { FillBenchDocument(D, false); }

void BM_Save(benchmark::State& State) {
  auto Style = MakeBenchStyle();
  TBenchData D(Style.get());
  Fill(D);
  // Argument 1 sets the binary option; 0 clears every option, which leaves the hexadecimal form.
  D.Options = State.range(0) ? rvfoSaveBinary : 0;
  int64_t Bytes = 0;
  for (auto _ : State) {
    // A new stream each time, so the growth of its memory counts in the save time.
    TMemoryStream M;
    if (!D.SaveRVFToStream(M, false, clNone, nullptr, nullptr)) State.SkipWithError("save failed");
    Bytes += M.GetSize();
  }
  // Each format is rated by its own output size, so compare the two by time rather than by bytes
  // per second.
  State.SetBytesProcessed(Bytes);
}

void BM_Load(benchmark::State& State) {
  auto Style = MakeBenchStyle();
  TBenchData D(Style.get());
  Fill(D);
  D.Options = State.range(0) ? rvfoSaveBinary : 0;
  TMemoryStream M;
  // Saved once, outside the timing; a failure here keeps the loop below from running.
  if (!D.SaveRVFToStream(M, false, clNone, nullptr, nullptr)) State.SkipWithError("save failed");
  const std::string Data = M.DataString();
  int64_t Bytes = 0;
  for (auto _ : State) {
    // Making and freeing the target document is timed along with the load.
    TBenchData E(Style.get());
    TMemoryStream In(Data);
    TColor C = clNone;
    if (!E.LoadRVFFromStream(In, C, nullptr, nullptr)) State.SkipWithError("load failed");
    Bytes += static_cast<int64_t>(Data.size());
  }
  State.SetBytesProcessed(Bytes);
}

BENCHMARK(BM_Save)->Arg(0)->Arg(1)->ArgNames({"binary"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Arg(0)->Arg(1)->ArgNames({"binary"})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillamy

BENCHMARK_MAIN();
