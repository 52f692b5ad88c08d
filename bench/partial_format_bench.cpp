// Typing into a long document: one character inserted into (or removed from) a paragraph in
// the middle of the benchmark document of about 1,000 pages and only that paragraph laid out
// again, against laying the whole document out (BM_FormatDocument of layout_bench).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/bench_document.h"
#include "layout/rv_fixed_width_data.h"
#include "platform/graphics/measuring_canvas.h"

namespace quillamy {
namespace {

struct TTypingDoc {
  TTypingDoc() : Style(bench::MakeBenchStyle()), Canvas(TDeviceCaps::ForResolution(96)), D(Style.get(), &Canvas) {
    bench::FillBenchDocument(D, true);
    D.ClientWidth = 624;
    D.ClientHeight = 1 << 28;
    D.LeftMargin = D.RightMargin = D.TopMargin = D.BottomMargin = 0;
    D.FormatAll();
  }
  std::unique_ptr<TRVStyle> Style;
  TMeasuringCanvas Canvas;
  TRVFixedWidthData D;
};

// Each iteration is one keystroke: a character typed, then (next time) deleted again.
void BM_TypeOneCharacter(benchmark::State& State) {
  TTypingDoc T;
  const int ItemNo = T.D.GetItemCount() / 2;
  const std::string Plain = T.D.GetItemTextRaw(ItemNo);
  std::string Typed = Plain;
  Typed.insert(Plain.size() / 2, 1, 'y');
  bool Insert = true;
  for (auto _ : State) {
    T.D.SetItemTextRaw(ItemNo, Insert ? Typed : Plain);
    const int First = T.D.GetItem(ItemNo)->FirstDrawLineNo;
    const int Last = T.D.GetItem(ItemNo + 1)->FirstDrawLineNo - 1;
    T.D.FormatParas(First, Last, 0);
    Insert = !Insert;
  }
  State.counters["draw_items"] = T.D.DrawItems.Count();
}

BENCHMARK(BM_TypeOneCharacter)->Unit(benchmark::kMicrosecond);

// The whole document laid out again, for the ratio.
void BM_FormatWholeForTyping(benchmark::State& State) {
  TTypingDoc T;
  for (auto _ : State) T.D.FormatAll();
}

BENCHMARK(BM_FormatWholeForTyping)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quillamy

BENCHMARK_MAIN();
