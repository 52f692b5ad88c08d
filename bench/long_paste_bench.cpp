// Pasting text of one long line as RTF at the caret of a short document, as a program that
// copies a log or a data line offers it; and an HTML page of one long list (flat, or nested
// under one item) read and shown in an editor as edit-window shows it. Range: characters or
// list items, 10,000 to 200,000. Both grow linearly: the time per character or item stays the
// same from the smallest to the largest.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/document_session.h"
#include "app/engine_registration.h"
#include "app/publish_job.h"
#include "bench/bench_document.h"
#include "import/rtf_reader_properties.h"
#include "platform/base/streams.h"
#include "tools/edit_document.h"

namespace quillamy {
namespace {

namespace fs = std::filesystem;

std::string OneLineRtf(size_t Characters) {
  std::string Rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
  static const char Words[] = "value;12.5;north;ok;";
  for (size_t I = 0; I < Characters; ++I) Rtf += Words[I % (sizeof Words - 1)];
  return Rtf + "\\par}";
}

void PerUnit(benchmark::State& State, const char* Name) {
  State.counters[Name] = benchmark::Counter(
      static_cast<double>(State.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PasteOneLineRtf(benchmark::State& State) {
  RegisterEngine();
  auto Style = bench::MakeBenchStyle();
  const std::string Rtf = OneLineRtf(static_cast<size_t>(State.range(0)));
  for (auto _ : State) {
    State.PauseTiming();
    auto Doc = std::make_unique<TEditDocument>(600, 800);
    Doc->SetStyle(Style.get());
    Doc->EditData().AddTextTag("before and after", 0, 0, 0);
    Doc->Format();
    Doc->EditData().SetCaretAtItem(0, 7, false, false);
    TReadOnlyMemoryStream M(Rtf.data(), static_cast<int64_t>(Rtf.size()));
    State.ResumeTiming();
    if (!Doc->InsertRTFFromStream(M)) State.SkipWithError("the insertion failed");
    State.PauseTiming();
    Doc.reset();
    State.ResumeTiming();
  }
  PerUnit(State, "time_per_character");
}
BENCHMARK(BM_PasteOneLineRtf)->Arg(10000)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

std::string ListPage(int Items, bool Nested) {
  std::string P = "<html><body><ul>";
  if (Nested) P += "<li>outer<ul>";
  for (int I = 0; I < Items; ++I) P += "<li>item " + std::to_string(I) + "</li>";
  if (Nested) P += "</ul></li>";
  return P + "</ul></body></html>";
}

// Range 1: 0 flat, 1 nested.
void BM_ShowHtmlList(benchmark::State& State) {
  RegisterEngine();
  const fs::path File = fs::temp_directory_path() / ("quillamy_list_bench_" + std::to_string(::getpid()) + ".html");
  std::ofstream(File, std::ios::binary) << ListPage(static_cast<int>(State.range(0)), State.range(1) != 0);
  for (auto _ : State) {
    TDocumentSession Session;
    LoadPublishInput(Session, File);
    TMemoryStream M;
    Session.SaveRVFToStream(M);
    M.SetPosition(0);
    TRVStyle Style;
    TEditDocument Doc(800, 600);
    Doc.SetStyle(&Style);
    Doc.SetRVFOptions(TDocumentSession::EditorRVFOptions);
    if (!Doc.LoadRVFFromStream(M)) State.SkipWithError("the document could not be shown");
    Doc.Format();
  }
  fs::remove(File);
  PerUnit(State, "time_per_item");
}
BENCHMARK(BM_ShowHtmlList)
    ->ArgsProduct({{10000, 50000, 100000, 200000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace quillamy

BENCHMARK_MAIN();
