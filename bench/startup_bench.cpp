// The desktop program on Qt's offscreen platform, with an empty settings store of its own:
// start-up to the first paint of the main window (target: under 500 ms), and a project of about
// 300 pages (13,500 paragraphs of 80 characters, about 45 to an A4 page) opened and its window
// painted (target: under 1 s).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QMdiArea>
#include <filesystem>
#include <memory>
#include <string>

#include "app/document_session.h"
#include "app/qt/editor_form.h"
#include "app/qt/main_form.h"
#include "app/qt/startup.h"
#include "bench/bench_program.h"

namespace quillamy {
namespace {

namespace fs = std::filesystem;

QApplication& App() { return bench::BenchApplication("startup_bench", RegisterProgramParts); }

// A scratch folder for the settings store and the documents, removed at the end.
struct TScratchFolder {
  fs::path Dir = fs::temp_directory_path() / ("quillamy_startup_bench_" + std::to_string(::getpid()));
  TScratchFolder() { bench::UseProgramFolder(Dir); }
  ~TScratchFolder() { fs::remove_all(Dir); }
  void EmptyStore() const {
    fs::remove_all(Dir / "config");
    fs::create_directories(Dir / "config");
  }
};

TMainFormSetup Setup(const TScratchFolder& S) { return bench::ProgramSetup(S.Dir); }

void BM_StartUpToFirstPaint(benchmark::State& State) {
  App();
  TScratchFolder S;
  for (auto _ : State) {
    State.PauseTiming();
    S.EmptyStore();
    State.ResumeTiming();
    auto Form = std::make_unique<TMainForm>(Setup(S));
    Form->show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(Form->grab());
    // Shut-down (saving the store) is not part of the start.
    State.PauseTiming();
    Form.reset();
    State.ResumeTiming();
  }
}
BENCHMARK(BM_StartUpToFirstPaint)->Unit(benchmark::kMillisecond);

void BM_Open300PagesAndPaint(benchmark::State& State) {
  App();
  TScratchFolder S;
  const fs::path File = S.Dir / "docs" / "long.qlp";
  {
    TDocumentSession Doc;
    const std::string Line(80, 'x');
    for (int I = 0; I < 13500; ++I) Doc.Rich().AddAnsiTextTag(Line, 0, 0, 0);
    Doc.SaveProjectFile(File);
  }
  TMainForm Form(Setup(S));
  Form.resize(800, 600);
  Form.show();
  QApplication::processEvents();
  for (auto _ : State) {
    TEditorForm* Opened = Form.OpenProjectFile(File);
    benchmark::DoNotOptimize(Form.grab());
    State.PauseTiming();
    if (!Opened) State.SkipWithError("the project did not open");
    for (TEditorForm* F : Form.EditorForms()) F->SkipCloseQuery = true;
    Form.Mdi().closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    State.ResumeTiming();
  }
}
BENCHMARK(BM_Open300PagesAndPaint)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillamy

BENCHMARK_MAIN();
