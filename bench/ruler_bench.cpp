// The ruler following the caret: the caret moves down through 1,000 paragraphs of eight
// paragraph styles (different indents and tab stops) and two text styles, with the ruler bound
// to the editor and without it; the difference is the ruler's update per move. Target: the
// ruler's update under 100 us per caret move.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/engine_registration.h"
#include "bench/bench_document.h"
#include "commands/rv_ruler.h"
#include "model/rv_style.h"
#include "platform/host/headless_window_host.h"
#include "tools/edit_document.h"

namespace quillamy {
namespace {

struct TRulerBenchDoc {
  TRulerBenchDoc() : EditorHost(800, 600), RulerHost(800, 25) {
    RegisterEngine();
    Style = bench::MakeBenchStyle();
    for (int I = 1; I < 8; ++I) {
      TParaInfo* P = Style->ParaStyles().Add();
      P->LeftIndent = 12 * I;
      P->FirstIndent = (I % 3 - 1) * 18;
      P->RightIndent = 4 * I;
      for (int T = 0; T < I % 4; ++T) {
        TRVTabInfo* Tab = P->Tabs().Add();
        Tab->SetPosition(60 * (T + 1) + I);
        Tab->Align = static_cast<TRVTabAlign>(T % 3);
      }
    }
    Doc.SetStyle(Style.get());
    TRVEditRVData& D = Doc.EditData();
    for (int I = 0; I < 1000; ++I) {
      // Styles 0 and 2 (style 1 holds Unicode text).
      D.AddTextRaw("Paragraph " + std::to_string(I) + " with some text", (I % 2) * 2, I % 8, 0);
      D.AddTextRaw(" and a styled run", ((I + 1) % 2) * 2, -1, 0);
    }
    EditorHost.Attach(&Doc);
    RulerHost.Attach(&Ruler);
    Doc.Format();
    Doc.EditData().SetCaretAtItem(0, 0, false, false);
  }
  ~TRulerBenchDoc() {
    RulerHost.Attach(nullptr);
    EditorHost.Attach(nullptr);
  }
  // One caret move down; from the last paragraph back to the top.
  void Move() {
    if (Doc.GetCaretItemNo() >= Doc.EditData().GetItemCount() - 2)
      Doc.PressKey(VK_HOME, ssCtrl);
    else
      Doc.PressKey(VK_DOWN);
  }
  std::unique_ptr<TRVStyle> Style;
  TEditDocument Doc{800, 600};
  THeadlessWindowHost EditorHost;
  THeadlessWindowHost RulerHost;
  TRVRuler Ruler;
};

void BM_CaretMoveWithoutRuler(benchmark::State& State) {
  TRulerBenchDoc B;
  for (auto _ : State) B.Move();
  benchmark::DoNotOptimize(B.Doc.GetCaretItemNo());
}
BENCHMARK(BM_CaretMoveWithoutRuler)->Unit(benchmark::kMicrosecond);

void BM_CaretMoveWithRuler(benchmark::State& State) {
  TRulerBenchDoc B;
  B.Ruler.SetViruZoviEdit(&B.Doc);
  B.Ruler.UpdateAll();
  for (auto _ : State) B.Move();
  benchmark::DoNotOptimize(B.Ruler.FirstIndent);
}
BENCHMARK(BM_CaretMoveWithRuler)->Unit(benchmark::kMicrosecond);

// The ruler's own part of a move: what the editor's paragraph-style notification runs.
void BM_RulerUpdateAlone(benchmark::State& State) {
  TRulerBenchDoc B;
  B.Ruler.SetViruZoviEdit(&B.Doc);
  int I = 0;
  for (auto _ : State) {
    B.Doc.EditData().CurParaStyleNo = I++ % 8;
    B.Doc.OnCurParaStyleChanged(&B.Doc);
  }
  benchmark::DoNotOptimize(B.Ruler.FirstIndent);
}
BENCHMARK(BM_RulerUpdateAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quillamy

BENCHMARK_MAIN();
