// The Edit menu's long commands on a document of about 300 pages (12,000 paragraphs of 80
// characters): Replace All of a word that occurs in every paragraph (target: under 1 s) and
// Change Case of the whole document (target: under 200 ms). Each run starts from a freshly
// built, laid-out document; building it is not timed.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/bench_document.h"
#include "commands/built_in_languages.h"
#include "commands/char_case.h"
#include "commands/control_panel.h"
#include "commands/search_actions.h"
#include "commands/search_dialogs.h"
#include "tools/edit_document.h"

namespace quillamy {
namespace {

// 80 characters, "the" once.
const std::string Line = "Quillamy lays every paragraph out into lines for the width it is given, one by 1";

struct TCommandBenchDoc {
  TCommandBenchDoc() : Style(bench::MakeBenchStyle()), Doc(std::make_unique<TEditDocument>(624, 900)) {
    Doc->SetStyle(Style.get());
    for (int I = 0; I < 12000; ++I) Doc->EditData().AddTextRaw(Line, 0, 0, 0);
    Doc->Format();
    Doc->EditData().SetSelectionBounds(0, 1, 0, 1);
  }
  std::unique_ptr<TRVStyle> Style;
  std::unique_ptr<TEditDocument> Doc;
};

void BM_ReplaceAllFrequentWord(benchmark::State& State) {
  RegisterBuiltInLanguages();
  RVASettings().SearchScope = rvssGlobal;
  int64_t Replaced = 0;
  for (auto _ : State) {
    State.PauseTiming();
    auto B = std::make_unique<TCommandBenchDoc>();
    TrvActionReplace Replace;
    Replace.ShowReplaceAllSummary = false;
    Replace.Execute(B->Doc.get());
    Replace.Dialog()->SetFindText("the");
    Replace.Dialog()->SetReplaceText("that");
    Replace.Dialog()->CtlSetChecked(*Replace.Dialog()->cbWholeWord, true);
    State.ResumeTiming();
    Replace.Dialog()->ClickButton(*Replace.Dialog()->btnReplaceAll);
    State.PauseTiming();
    Replaced = B->Doc->EditData().GetItemTextA(11999).find("that") != std::string::npos ? 12000 : 0;
    B.reset();
    State.ResumeTiming();
  }
  State.counters["replaced"] = static_cast<double>(Replaced);
  ResetRVASettings();
}
BENCHMARK(BM_ReplaceAllFrequentWord)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ChangeCaseWholeDocument(benchmark::State& State) {
  for (auto _ : State) {
    State.PauseTiming();
    auto B = std::make_unique<TCommandBenchDoc>();
    B->Doc->EditData().SelectAll();
    State.ResumeTiming();
    ChangeSelectionCase(B->Doc.get(), rvccUpper);
    State.PauseTiming();
    B.reset();
    State.ResumeTiming();
  }
}
BENCHMARK(BM_ChangeCaseWholeDocument)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace quillamy

BENCHMARK_MAIN();
