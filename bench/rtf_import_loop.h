// The timed loop the RTF import benchmarks share: each iteration imports the same RTF text into
// a fresh document (made and freed outside the timing), as the editor's open does.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "bench/bench_document.h"
#include "import/rtf_reader_properties.h"
#include "platform/base/streams.h"

namespace quillamy::bench {

inline void ImportRTFEachIteration(benchmark::State& State, const std::string& Rtf) {
  int64_t Bytes = 0;
  for (auto _ : State) {
    State.PauseTiming();
    auto Style = MakeBenchStyle();
    auto D = std::make_unique<TBenchData>(Style.get());
    State.ResumeTiming();
    TRVRTFReaderPropertiesImpl P;
    P.UnicodeMode = rvruMixed;
    P.TextStyleMode = P.ParaStyleMode = rvrsAddIfNeeded;
    TReadOnlyMemoryStream M(Rtf.data(), static_cast<int64_t>(Rtf.size()));
    int Index = 0;
    if (P.InsertFromStream(M, D.get(), Index) != rtf_rr_Ok) State.SkipWithError("import failed");
    Bytes += static_cast<int64_t>(Rtf.size());
    State.PauseTiming();
    D.reset();
    State.ResumeTiming();
  }
  State.SetBytesProcessed(Bytes);
}

}  // namespace quillamy::bench
