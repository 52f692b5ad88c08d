// Reading a 1.5 MB RTF (about 300 pages) written by our writer: the reader alone with a
// counting text handler, and the whole import into a document as the editor does it. The same
// for LibreOffice-written RTF of about 300 pages, whose many short runs and list paragraphs the
// import joins and numbers.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "bench/bench_document.h"
#include "bench/libreoffice_rtf.h"
#include "bench/rtf_import_loop.h"
#include "import/rtf_reader.h"
#include "import/rtf_reader_properties.h"
#include "platform/base/streams.h"

namespace quillamy {
namespace {

// About 300 pages: 12,000 paragraphs of prose, every fifth one Cyrillic, each with a bold run.
const std::string& BenchRtf() {
  static const std::string Rtf = [] {
    auto Style = bench::MakeBenchStyle();
    bench::TBenchData D(Style.get());
    const std::string Line = "The quick brown fox jumps over the lazy dog, then rests a while by the river. ";
    const std::string Wide = Utf16ToRawLE(std::u16string(40, u'\u0436'));
    for (int I = 0; I < 7200; ++I) {
      if (I % 5 == 4)
        D.AddTextRaw(Wide, 1, 0, 0);
      else
        D.AddTextRaw(Line, 0, 0, 0);
      D.AddTextRaw("bold {text}", 2, -1, 0);
    }
    TMemoryStream M;
    if (!D.SaveRTFToStream(M, "", false, 0, clWindow, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0))
      throw std::runtime_error("the benchmark's RTF could not be written");
    return M.DataString();
  }();
  return Rtf;
}

const std::string& LibreOfficeRtf() {
  static const std::string Rtf = bench::LibreOfficeRtf(300);
  return Rtf;
}

void ReadRTFEvents(benchmark::State& State, const std::string& Rtf) {
  int64_t Bytes = 0;
  for (auto _ : State) {
    TRVRTFReader R;
    size_t Chars = 0;
    R.OnNewText = [&](TRVRTFReader&, const std::string& T, TRVRTFPosition) { Chars += T.size(); };
    R.OnNewUnicodeText = [&](TRVRTFReader&, const std::u16string& T, TRVRTFPosition) { Chars += T.size(); };
    TReadOnlyMemoryStream M(Rtf.data(), static_cast<int64_t>(Rtf.size()));
    if (R.ReadFromStream(M) != rtf_rr_Ok) State.SkipWithError("reading failed");
    benchmark::DoNotOptimize(Chars);
    Bytes += static_cast<int64_t>(Rtf.size());
  }
  State.SetBytesProcessed(Bytes);
  State.counters["rtf_bytes"] = static_cast<double>(Rtf.size());
}

void BM_ReadRTFEvents(benchmark::State& State) { ReadRTFEvents(State, BenchRtf()); }
void BM_ReadLibreOfficeRTFEvents(benchmark::State& State) { ReadRTFEvents(State, LibreOfficeRtf()); }
void BM_ImportRTF(benchmark::State& State) { bench::ImportRTFEachIteration(State, BenchRtf()); }
void BM_ImportLibreOfficeRTF(benchmark::State& State) { bench::ImportRTFEachIteration(State, LibreOfficeRtf()); }

BENCHMARK(BM_ReadRTFEvents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLibreOfficeRTFEvents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportRTF)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportLibreOfficeRTF)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillamy

BENCHMARK_MAIN();
