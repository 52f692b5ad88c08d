// The table commands in a long document (about 300 pages): Insert Table of 50 rows by 20
// columns from its dialog, then, with every cell selected, a cell colour and All Borders; each
// step and its Undo timed on its own, reformatting included. Target: each under 100 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/engine_registration.h"
#include "bench/bench_document.h"
#include "commands/action.h"
#include "commands/scripted_dialog_runner.h"
#include "commands/table_actions.h"
#include "editing/rv_editor.h"
#include "tables/rv_table_item.h"
#include "tools/edit_document.h"

namespace quillamy {
namespace {

struct TLongDocument {
  TLongDocument() : Style(bench::MakeBenchStyle()), Doc(600, 800) {
    RegisterEngine();
    Doc.SetStyle(Style.get());
    const std::string Line(80, 'x');
    for (int I = 0; I < 12000; ++I) Doc.EditData().AddTextRaw(Line, 0, 0, 0);
    Doc.Format();
    // The caret in the middle of the document.
    Doc.EditData().SetCaretAtItem(6000, 1, false, false);
    SetDialogRunner(&Runner);
  }
  ~TLongDocument() { SetDialogRunner(nullptr); }
  TRVTableItemInfo* Table() {
    for (int I = 5990; I < 6010 && I < Doc.EditData().GetItemCount(); ++I)
      if (auto* T = dynamic_cast<TRVTableItemInfo*>(Doc.EditData().GetItem(I))) return T;
    return nullptr;
  }
  std::unique_ptr<TRVStyle> Style;
  TEditDocument Doc;
  TRVScriptedDialogRunner Runner;
};

template <class F>
double Millis(F&& Fn) {
  const auto Start = std::chrono::steady_clock::now();
  Fn();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count();
}

void BM_TableCommandsInALongDocument(benchmark::State& State) {
  TLongDocument L;
  TrvActionInsertTable Insert;
  TrvActionTableSelectTable SelectAll;
  TrvActionTableCellAllBorders Borders;
  double InsertMs = 0, InsertUndoMs = 0, ColorMs = 0, ColorUndoMs = 0, BordersMs = 0, BordersUndoMs = 0;
  for (auto _ : State) {
    L.Runner.PushForm("TfrmInsTable", {"seColumns=20", "seRows=50"});
    InsertMs += Millis([&] { Insert.Execute(&L.Doc); });
    TRVTableItemInfo* T = L.Table();
    if (!T) {
      State.SkipWithError("no table went in");
      break;
    }
    SelectAll.Execute(&L.Doc);
    ColorMs += Millis([&] { SetSelectedCellsColor(&L.Doc, T, clYellow); });
    BordersMs += Millis([&] { Borders.Execute(&L.Doc); });
    BordersUndoMs += Millis([&] { L.Doc.Undo(); });
    ColorUndoMs += Millis([&] { L.Doc.Undo(); });
    InsertUndoMs += Millis([&] { L.Doc.Undo(); });
  }
  const double N = static_cast<double>(State.iterations());
  State.counters["insert_ms"] = InsertMs / N;
  State.counters["insert_undo_ms"] = InsertUndoMs / N;
  State.counters["color_ms"] = ColorMs / N;
  State.counters["color_undo_ms"] = ColorUndoMs / N;
  State.counters["borders_ms"] = BordersMs / N;
  State.counters["borders_undo_ms"] = BordersUndoMs / N;
}
BENCHMARK(BM_TableCommandsInALongDocument)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace quillamy

BENCHMARK_MAIN();
