// The keys a person presses most, in a long document and a short one: with the caret in the
// middle of the document (page 150 of about 300, or page 15 of about 30), 1,000 each of typed
// characters, Enter, Backspace and Delete, each followed by the partial reformat the key asks
// for and the repaint of the window area it invalidated on the headless window host. The
// time per key should stay under 1 ms and not grow with the document. The same keys without
// a window (no repaint) show the editing and layout part alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/bench_document.h"
#include "platform/host/headless_window_host.h"
#include "tools/edit_document.h"

namespace quillamy {
namespace {

constexpr int ParagraphsPerPage = 40;
constexpr int Keys = 1000;
// 80 characters.
const std::string Line = "Quillamy lays every paragraph out into lines for the width it is given, one by 1";

struct TKeysBenchDoc {
  TKeysBenchDoc(int Pages, bool Window) : Style(bench::MakeBenchStyle()), Doc(624, 900), Host(624, 900) {
    Doc.SetStyle(Style.get());
    for (int I = 0; I < Pages * ParagraphsPerPage; ++I) D().AddTextRaw(Line, 0, 0, 0);
    if (Window) Host.Attach(&Doc);
    Doc.Format();
    D().SetCaretAtItem(Pages * ParagraphsPerPage / 2, 41, true, false);
    Host.Update();
  }
  ~TKeysBenchDoc() { Host.Detach(); }
  TRVEditRVData& D() { return Doc.EditData(); }

  // A typed character as the text path records it, then its paragraph laid out again.
  void Type() {
    TRVEditRVData& Data = D();
    const int ItemNo = Data.GetCaretItemNo(), Offs = Data.GetCaretOffset();
    Data.BeginUndoGroup(rvugInsert, true);
    Data.InsertSubstringWithUndo(ItemNo, Offs, "x");
    int First = 0, Last = 0;
    Data.ExpandDrawItemsToParas(Data.CaretDrawItemNo, Data.CaretDrawItemNo, Last, First);
    Data.ReformatAfterEdit(false, First, Last, 0);
    Data.SetCaretAtItem(ItemNo, Offs + 1, true, false);
    Data.Change(true);
  }

  std::unique_ptr<TRVStyle> Style;
  TEditDocument Doc;
  THeadlessWindowHost Host;
};

template <typename TKey>
void RunKeys(benchmark::State& State, TKey Key, bool Window = true) {
  TKeysBenchDoc T(static_cast<int>(State.range(0)), Window);
  for (auto _ : State) {
    for (int I = 0; I < Keys; ++I) {
      Key(T);
      T.Host.Update();
    }
  }
}

void BM_TypeCharacter(benchmark::State& State) { RunKeys(State, [](TKeysBenchDoc& T) { T.Type(); }); }
void BM_Enter(benchmark::State& State) { RunKeys(State, [](TKeysBenchDoc& T) { T.Doc.Enter(false); }); }
void BM_Backspace(benchmark::State& State) { RunKeys(State, [](TKeysBenchDoc& T) { T.Doc.Backspace(false); }); }
void BM_Delete(benchmark::State& State) { RunKeys(State, [](TKeysBenchDoc& T) { T.Doc.Delete(false); }); }
void BM_EnterWithoutWindow(benchmark::State& State) {
  RunKeys(State, [](TKeysBenchDoc& T) { T.Doc.Enter(false); }, false);
}

// One round of 1,000 keys per document (its time in ms is the time per key in µs); the
// argument is the page count.
BENCHMARK(BM_TypeCharacter)->Arg(300)->Arg(30)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Enter)->Arg(300)->Arg(30)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Backspace)->Arg(300)->Arg(30)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Delete)->Arg(300)->Arg(30)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnterWithoutWindow)->Arg(300)->Arg(30)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillamy

BENCHMARK_MAIN();
