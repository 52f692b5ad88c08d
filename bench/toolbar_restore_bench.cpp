// The start-up restore of the user's toolbar layouts: the main window's seven toolbars, each
// with a saved layout (reordered buttons, a copy from another toolbar, a new separator, own
// captions and hints), rebuilt on Qt's offscreen platform and the saved theme applied. Each
// toolbar is laid out once (counted). Target: under 20 ms for the whole restore.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/program_options.h"
#include "app/qt/action_table.h"
#include "app/qt/toolbar_adapter.h"
#include "app/toolbar_store.h"
#include "platform/qt/qt_application.h"
#include "platform/settings/registry.h"

namespace quillamy {
namespace {

const std::vector<std::string> ToolbarNames = {"tbFile",   "tbEdit",    "tbInsert", "tbFont",
                                               "tbFormat", "tbService", "tbTable"};

QApplication& BenchApp() {
  static int Argc = 1;
  static char Name[] = "toolbar_restore_bench";
  static char* Argv[] = {Name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* App = new TQtApplication(Argc, Argv);
  return *App;
}

// The window as the desktop builds it from its tables (every action a plain one).
struct TBenchWindow {
  TBenchWindow() {
    Window.setObjectName("MainForm");
    QMenu* View = Window.menuBar()->addMenu("&View");
    Status = View->addAction("Status bar");
    Status->setObjectName("ViewStatusAction");
    for (const TToolbarDef& T : MainToolbarTable()) {
      auto* Bar = Window.addToolBar(T.Caption);
      Bar->setObjectName(T.Name);
      for (const char* Item : T.Items) {
        const std::string I = Item[0] == '!' ? Item + 1 : Item;
        if (I == "-") {
          Bar->addSeparator();
          continue;
        }
        QAction* A = Window.findChild<QAction*>(QString::fromStdString(I));
        if (!A) {
          A = new QAction(QString::fromStdString(I), &Window);
          A->setObjectName(QString::fromStdString(I));
          A->setShortcut(QKeySequence("Ctrl+F12"));
        }
        if (Item[0] != '!') Bar->addAction(A);
      }
    }
    Window.show();
    QApplication::processEvents();
  }
  QMainWindow Window;
  QAction* Status = nullptr;
};

// Each toolbar's design turned round, a copy of the File toolbar's first button and a new
// separator in front, every button with a caption and hint of its own.
void SaveLayouts() {
  TBenchWindow W;
  TQtToolbarAdapter Adapter(W.Window, ToolbarNames, W.Status, ProgramRegistryKey);
  TToolbarCustomizerState& State = Adapter.State();
  Adapter.SetupToolbarCustomizer();
  for (TToolbar* T : State.Toolbars) {
    std::vector<std::string> Names = {"TBXItem_tbFileNewAction", "TTBXSeparatorItem:NewItem"};
    std::vector<std::string> Captions = {"New", ""}, Hints = {"New document", ""};
    for (int I = T->ItemCount() - 1; I >= 0; --I) {
      Names.push_back(T->Item(I).Name);
      Captions.push_back("Button " + std::to_string(I));
      Hints.push_back("What button " + std::to_string(I) + " does");
    }
    State.CurrentToolbarKey = T->Name;
    State.CurrentCaption = T->Caption + " (mine)";
    ApplyToolbarLayout(State, *T, Names, Captions, Hints, 3, false, false, 24, 24);
    SaveToolbarLayout(State, *T);
  }
  SaveToolbarTheme(State, "Fusion");
}

void BM_RestoreSevenToolbars(benchmark::State& State) {
  BenchApp();
  const std::filesystem::path Dir = std::filesystem::temp_directory_path() / "quillamy_toolbar_restore_bench";
  std::filesystem::remove_all(Dir);
  SetSettingsFolder(Dir);
  SaveLayouts();
  int Layouts = 0, Toolbars = 0;
  for (auto _ : State) {
    State.PauseTiming();
    auto W = std::make_unique<TBenchWindow>();
    State.ResumeTiming();
    TQtToolbarAdapter Adapter(W->Window, ToolbarNames, W->Status, ProgramRegistryKey);
    Adapter.RestoreLayouts();
    QApplication::processEvents();
    State.PauseTiming();
    Layouts = Toolbars = 0;
    for (const std::string& Name : ToolbarNames) {
      const TToolbar* T = Adapter.Model().FindToolbar(Name);
      Layouts += T ? T->Layouts : 0;
      Toolbars += T && T->Layouts == 1;
    }
    W.reset();
    State.ResumeTiming();
  }
  State.counters["toolbars_laid_out_once"] = Toolbars;
  State.counters["layouts"] = Layouts;
  SetSettingsFolder(std::nullopt);
  std::filesystem::remove_all(Dir);
}
BENCHMARK(BM_RestoreSevenToolbars)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillamy

BENCHMARK_MAIN();
