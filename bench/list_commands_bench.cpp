// Numbering on Select All of a document of 10,000 paragraphs, then Undo; removing the lists
// and changing their level (target: each under 300 ms, the reformat included). Each run starts from a freshly built,
// laid-out document; building it is not timed. The argument is the paragraph count.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/bench_document.h"
#include "commands/list_actions.h"
#include "tools/edit_document.h"

namespace quillamy {
namespace {

const std::string Line = "Quillamy lays every paragraph out into lines for the width it is given, one by 1";

struct TListBenchDoc {
  explicit TListBenchDoc(int Paras) : Style(bench::MakeBenchStyle()), Doc(std::make_unique<TEditDocument>(624, 900)) {
    Doc->SetStyle(Style.get());
    for (int I = 0; I < Paras; ++I) Doc->EditData().AddTextRaw(Line, 0, 0, 0);
    Doc->Format();
    Doc->EditData().SelectAll();
  }
  std::unique_ptr<TRVStyle> Style;
  std::unique_ptr<TEditDocument> Doc;
};

void BM_NumberingSelectAll(benchmark::State& State) {
  for (auto _ : State) {
    State.PauseTiming();
    auto B = std::make_unique<TListBenchDoc>(static_cast<int>(State.range(0)));
    TrvActionParaNumbering Numbering;
    State.ResumeTiming();
    Numbering.Execute(B->Doc.get());
    State.PauseTiming();
    B.reset();
    State.ResumeTiming();
  }
}
BENCHMARK(BM_NumberingSelectAll)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_NumberingSelectAllUndo(benchmark::State& State) {
  for (auto _ : State) {
    State.PauseTiming();
    auto B = std::make_unique<TListBenchDoc>(static_cast<int>(State.range(0)));
    TrvActionParaNumbering Numbering;
    Numbering.Execute(B->Doc.get());
    State.ResumeTiming();
    B->Doc->Undo();
    State.PauseTiming();
    B.reset();
    State.ResumeTiming();
  }
}
BENCHMARK(BM_NumberingSelectAllUndo)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Removing the lists again and moving every item a level down, on a numbered document.
template <bool Remove>
void BM_ChangeNumberedSelectAll(benchmark::State& State) {
  for (auto _ : State) {
    State.PauseTiming();
    auto B = std::make_unique<TListBenchDoc>(static_cast<int>(State.range(0)));
    TrvActionParaNumbering Numbering;
    Numbering.Execute(B->Doc.get());
    B->Doc->EditData().SelectAll();
    State.ResumeTiming();
    if (Remove)
      B->Doc->RemoveLists(false);
    else
      B->Doc->ChangeListLevels(1);
    State.PauseTiming();
    B.reset();
    State.ResumeTiming();
  }
}
BENCHMARK_TEMPLATE(BM_ChangeNumberedSelectAll, true)
    ->Name("BM_RemoveListsSelectAll")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_TEMPLATE(BM_ChangeNumberedSelectAll, false)
    ->Name("BM_ListLevelDownSelectAll")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
}  // namespace quillamy

BENCHMARK_MAIN();
