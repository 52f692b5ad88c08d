// Inserting the LibreOffice-written RTF of about 100 pages at the caret of a 100-page document
// (the middle of a paragraph) and undoing it, against reading the same RTF into an empty
// document and laying it out. Target: the insertion within 1.5 times the reading. Counters:
// the undo's own time and the memory the insertion keeps (the document's growth plus its
// undo record), next to the memory the read document holds.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/bench_document.h"
#include "bench/libreoffice_rtf.h"
#include "import/rtf_reader_properties.h"
#include "platform/base/streams.h"
#include "tools/edit_document.h"

namespace quillamy {
namespace {

const std::string& Rtf100() {
  static const std::string Rtf = bench::LibreOfficeRtf(100);
  return Rtf;
}

const std::filesystem::path& RtfFile() {
  static const std::filesystem::path File = [] {
    auto P = std::filesystem::temp_directory_path() / "quillamy_rtf_insert_bench.rtf";
    std::ofstream(P, std::ios::binary) << Rtf100();
    return P;
  }();
  return File;
}

size_t HeapInUse() { return mallinfo2().uordblks; }

std::unique_ptr<TEditDocument> ReadDocument(TRVStyle* Style) {
  auto Doc = std::make_unique<TEditDocument>(600, 800);
  Doc->SetStyle(Style);
  Doc->EditData().LoadRTF(RtfFile());
  Doc->Format();
  return Doc;
}

void BM_ReadIntoEmptyDocument(benchmark::State& State) {
  RegisterRTFReader();
  auto Style = bench::MakeBenchStyle();
  double Held = 0;
  for (auto _ : State) {
    State.PauseTiming();
    const size_t Before = HeapInUse();
    State.ResumeTiming();
    auto Doc = ReadDocument(Style.get());
    State.PauseTiming();
    Held = static_cast<double>(HeapInUse() - Before);
    Doc.reset();
    State.ResumeTiming();
  }
  State.counters["held_bytes"] = Held;
}
BENCHMARK(BM_ReadIntoEmptyDocument)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_InsertAtCaretAndUndo(benchmark::State& State) {
  RegisterRTFReader();
  auto Style = bench::MakeBenchStyle();
  double Held = 0, UndoMs = 0;
  for (auto _ : State) {
    State.PauseTiming();
    auto Doc = ReadDocument(Style.get());
    TRVEditRVData& D = Doc->EditData();
    int Middle = D.GetItemCount() / 2;
    while (Middle < D.GetItemCount() && (D.GetItemStyle(Middle) < 0 || D.GetItemLength(Middle) < 3)) ++Middle;
    D.SetCaretAtItem(Middle, 2, false, false);
    const size_t Before = HeapInUse();
    TReadOnlyMemoryStream M(Rtf100().data(), static_cast<int64_t>(Rtf100().size()));
    State.ResumeTiming();
    if (!Doc->InsertRTFFromStream(M)) State.SkipWithError("the insertion failed");
    State.PauseTiming();
    Held = static_cast<double>(HeapInUse() - Before);
    const auto T0 = std::chrono::steady_clock::now();
    State.ResumeTiming();
    D.UndoList->Undo(D);
    State.PauseTiming();
    UndoMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - T0).count();
    Doc.reset();
    State.ResumeTiming();
  }
  State.counters["insert_held_bytes"] = Held;
  State.counters["undo_ms"] = UndoMs;
}
BENCHMARK(BM_InsertAtCaretAndUndo)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace quillamy

BENCHMARK_MAIN();
