// The idle update of the main window's 95 commands with the caret in a table of a long document
// (about 300 pages): every command resolves its target and tests its conditions, as the
// toolkit's idle pass runs them after each event. Target: under 1 ms per update of all 95.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/engine_registration.h"
#include "bench/bench_document.h"
#include "commands/action.h"
#include "commands/control_panel.h"
#include "editing/rv_editor.h"
#include "tables/rv_table_item.h"
#include "tools/edit_document.h"

namespace quillamy {
namespace {

// A command whose condition looks at the selection of the editor it works on, as the
// formatting and table commands do.
class TBenchCommand : public TrvAction {
 public:
  void UpdateTarget(TControl* Target) override {
    TrvAction::UpdateTarget(Target);
    if (!Enabled) return;
    TCustomViruZoviEdit* E = GetControl(Target);
    TCustomViruZoviEdit* Inner = E ? E->GetInnermostEditor() : nullptr;
    int First = -1, Last = -1;
    if (Inner) GetSelectedItemRange(Inner, First, Last);
    Enabled = Inner && First >= 0 && !Inner->GetReadOnly();
    Checked = Enabled && Inner->GetCurTextStyleNo() == 2;
  }
};

void BM_UpdateAllCommandsInATable(benchmark::State& State) {
  RegisterEngine();
  auto Style = bench::MakeBenchStyle();
  TEditDocument Doc(600, 800);
  Doc.SetStyle(Style.get());
  TRVEditRVData& D = Doc.EditData();
  const std::string Line(80, 'x');
  for (int I = 0; I < 6000; ++I) D.AddTextRaw(Line, 0, 0, 0);
  auto T = TRVTableItemInfo::CreateSized(4, 4, &D);
  T->ParaNo = 0;
  TRVTableItemInfo& Table = *T;
  D.AddItem(std::string(), std::move(T));
  for (int I = 0; I < 6000; ++I) D.AddTextRaw(Line, 0, 0, 0);
  Doc.Format();
  Table.ChooseCell(1, 1);
  std::vector<std::unique_ptr<TBenchCommand>> Commands;
  for (int I = 0; I < 95; ++I) Commands.push_back(std::make_unique<TBenchCommand>());
  int Enabled = 0;
  for (auto _ : State) {
    for (auto& C : Commands) C->Update(&Doc);
    Enabled += Commands.front()->Enabled;
  }
  benchmark::DoNotOptimize(Enabled);
}
BENCHMARK(BM_UpdateAllCommandsInATable)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quillamy

BENCHMARK_MAIN();
