// The Font toolbar's boxes following the caret: 1,000 paragraphs, each in one of 24 text styles
// (four fonts, three sizes, plain and bold, two charsets), the caret moved down a line at a time
// through all of them with the boxes bound (Qt offscreen). Reported: the whole move, and the
// boxes' update alone per move (the "box_update_us" counter; target: under 100 microseconds).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <memory>
#include <string>

#include "app/engine_registration.h"
#include "app/qt/font_toolbar.h"
#include "bench/bench_program.h"
#include "model/rv_style.h"
#include "platform/host/window_host.h"
#include "tools/edit_document.h"

namespace quillamy {
namespace {

QApplication& App() { return bench::BenchApplication("font_toolbar_bench", RegisterEngine); }

constexpr int Paragraphs = 1000;

std::unique_ptr<TRVStyle> VariedStyles() {
  auto Style = std::make_unique<TRVStyle>();
  const char* Fonts[] = {"Arial", "Times New Roman", "Courier New", "DejaVu Sans"};
  const int Sizes[] = {10, 12, 16};
  Style->TextStyles().Clear();
  for (const char* Font : Fonts)
    for (int Size : Sizes)
      for (int Variant = 0; Variant < 2; ++Variant) {
        TFontInfo& F = *Style->TextStyles().Add();
        F.FontName = Font;
        F.Size = Size;
        if (Variant) {
          F.Style = fsBold;
          F.Charset = 204;
        }
      }
  return Style;
}

void MoveThroughTheDocument(benchmark::State& State, bool Bound) {
  App();
  auto Style = VariedStyles();
  TEditDocument Doc(600, 800);
  Doc.SetStyle(Style.get());
  TRVEditRVData& D = Doc.EditData();
  const int Styles = Style->TextStyles().Count();
  for (int I = 0; I < Paragraphs; ++I)
    D.AddTextTag("Paragraph " + std::to_string(I) + " of varied styles", (I * 7) % Styles, 0, 0);
  Doc.Format();
  D.SetSelectionBounds(0, 1, 0, 1);
  TFontToolbar Bar([&Doc]() -> TCustomViruZoviEdit* { return &Doc; });
  if (Bound) Bar.BindEditor(Doc);
  // The boxes' own time, measured around the update the editor asks for.
  std::chrono::nanoseconds InBoxes{0};
  int64_t Updates = 0;
  if (Bound)
    Doc.OnCurTextStyleChanged = [&](TCustomViruZoviEdit* Sender) {
      const auto Start = std::chrono::steady_clock::now();
      Bar.RichCurTextStyleChanged(*Sender);
      InBoxes += std::chrono::steady_clock::now() - Start;
      ++Updates;
    };
  int64_t Moves = 0;
  int Line = 0;
  for (auto _ : State) {
    if (Line == Paragraphs - 1) {
      State.PauseTiming();
      Doc.MoveCaret(VK_HOME, ssCtrl);
      Line = 0;
      State.ResumeTiming();
    }
    Doc.MoveCaret(VK_DOWN);
    ++Line;
    ++Moves;
  }
  Doc.OnCurTextStyleChanged = nullptr;
  State.counters["box_updates_per_move"] = Moves ? static_cast<double>(Updates) / Moves : 0;
  State.counters["box_update_us"] = Moves ? std::chrono::duration<double, std::micro>(InBoxes).count() / Moves : 0;
}

void BM_CaretMoveWithTheBoxesBound(benchmark::State& State) { MoveThroughTheDocument(State, true); }
void BM_CaretMoveWithoutTheBoxes(benchmark::State& State) { MoveThroughTheDocument(State, false); }

BENCHMARK(BM_CaretMoveWithTheBoxesBound)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CaretMoveWithoutTheBoxes)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quillamy

BENCHMARK_MAIN();
