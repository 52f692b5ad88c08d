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
    const int First = T.D.FirstDrawItemOf(ItemNo);
    const int Last = T.D.FirstDrawItemOf(ItemNo + 1) - 1;
    T.D.FormatParas(First, Last, 0);
    Insert = !Insert;
  }
  State.counters["draw_items"] = T.D.DrawItems.Count();
}

BENCHMARK(BM_TypeOneCharacter)->Unit(benchmark::kMicrosecond);

// Each iteration removes a paragraph from the middle or puts it back: every later draw item
// moves and takes a new item number (the cost of a change in the number of items or lines).
void BM_RemoveOrRestoreParagraph(benchmark::State& State) {
  TTypingDoc T;
  const int ItemNo = T.D.GetItemCount() / 2;  // a paragraph of two items starts here
  const std::string Text0 = T.D.GetItemTextRaw(ItemNo), Text1 = T.D.GetItemTextRaw(ItemNo + 1);
  std::unique_ptr<TCustomRVItemInfo> Kept0, Kept1;
  for (auto _ : State) {
    const int Before = T.D.FirstDrawItemOf(ItemNo - 1);
    if (!Kept0) {
      const int Last = T.D.FirstDrawItemOf(ItemNo + 2) - 1;
      Kept0 = T.D.Items().ReleaseItem(ItemNo);
      Kept1 = T.D.Items().ReleaseItem(ItemNo + 1);
      T.D.Items().Delete(ItemNo, 2);
      T.D.FormatParas(Before, Last, -2);
    } else {
      const int Last = T.D.FirstDrawItemOf(ItemNo) - 1;
      T.D.Items().Insert(ItemNo, Text0, std::move(Kept0));
      T.D.Items().Insert(ItemNo + 1, Text1, std::move(Kept1));
      T.D.FormatParas(Before, Last, 2);
    }
  }
  State.counters["draw_items"] = T.D.DrawItems.Count();
}

BENCHMARK(BM_RemoveOrRestoreParagraph)->Unit(benchmark::kMicrosecond);

// The whole document laid out again, for the ratio.
void BM_FormatWholeForTyping(benchmark::State& State) {
  TTypingDoc T;
  for (auto _ : State) T.D.FormatAll();
}

BENCHMARK(BM_FormatWholeForTyping)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quillamy

BENCHMARK_MAIN();
