// The keys a person presses, in the real main window on Qt's offscreen platform: the
// LibreOffice-written RTF of about 30, 300 and 1000 pages (bench/libreoffice_rtf.h, with a
// hyperlink in every chapter) opened as a project in a document window of the program, the
// caret at the start, the middle or the end of the document, and a letter, Enter, Backspace or
// Delete delivered to the document window as the window system delivers a key (the shortcut
// check, the press, the release); and Backspace, Delete and a letter typed over a selection in
// the middle paragraph: a word, or two lines' worth (Shift+Down twice). Measured: the key's
// events and the event loop after each (the key's editing and reformat, the window's paint and
// the commands' update pass). The selection is made and every key is undone outside the
// measured time. Targets: a key within 1 ms at 300 pages; the time at 1000 pages within 15 % of
// the time at 30.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/document_session.h"
#include "app/qt/editor_form.h"
#include "app/qt/main_form.h"
#include "app/qt/startup.h"
#include "app/qt/welcome_form.h"
#include "bench/bench_program.h"
#include "bench/corpus_keys.h"
#include "bench/libreoffice_rtf.h"
#include "editing/rv_editor.h"
#include "editing/rv_undo_list.h"
#include "platform/qt/qt_window_host.h"
#include "platform/settings/registry.h"

namespace quillamy {
namespace {

namespace fs = std::filesystem;

QApplication& App() { return bench::BenchApplication("edit_keys_window_bench", RegisterProgramParts); }

void Settle() {
  for (int I = 0; I < 3; ++I) QApplication::processEvents();
}

// The program with a settings store and a documents folder of its own, and the corpus
// documents opened in its windows, each once.
class TProgram {
 public:
  TProgram() {
    App();
    bench::UseProgramFolder(Dir_);
    Form_ = std::make_unique<TMainForm>(bench::ProgramSetup(Dir_));
    Form_->resize(1024, 768);
    Form_->show();
    Form_->activateWindow();
    Settle();
  }
  ~TProgram() {
    for (TEditorForm* F : Form_->EditorForms()) F->SkipCloseQuery = true;
    Form_.reset();
    fs::remove_all(Dir_);
  }

  // The window of the corpus document of about Pages pages, active and focused.
  TEditorForm& Window(int Pages) {
    TEditorForm*& F = Windows_[Pages];
    if (!F) {
      const fs::path Rtf = Dir_ / ("corpus" + std::to_string(Pages) + ".rtf");
      const fs::path Project = Dir_ / "docs" / ("corpus" + std::to_string(Pages) + ".qlp");
      std::ofstream(Rtf, std::ios::binary) << bench::LibreOfficeRtf(Pages);
      {
        TDocumentSession Doc;
        if (Doc.Rich().LoadRTF(Rtf) != 0) throw std::runtime_error("the corpus RTF was not read");
        Doc.SaveProjectFile(Project);
      }
      F = Form_->OpenProjectFile(Project);
      if (!F) throw std::runtime_error("the corpus project did not open");
    }
    if (auto* Sub = dynamic_cast<QMdiSubWindow*>(F->parentWidget())) {
      Form_->Mdi().setActiveSubWindow(Sub);
      Sub->showMaximized();
    }
    F->Host().setFocus();
    Settle();
    return *F;
  }

 private:
  fs::path Dir_ = fs::temp_directory_path() / ("quillamy_edit_keys_window_bench_" + std::to_string(::getpid()));
  std::unique_ptr<TMainForm> Form_;
  std::map<int, TEditorForm*> Windows_;
};

// Made on first use and closed before the program ends, while Qt still stands.
std::unique_ptr<TProgram>& ProgramSlot() {
  static std::unique_ptr<TProgram> P;
  return P;
}

TProgram& Program() {
  if (!ProgramSlot()) ProgramSlot() = std::make_unique<TProgram>();
  return *ProgramSlot();
}

// A key as the window system delivers it to the focused window: the shortcut check and the
// press, the event loop, the release, the event loop.
void DeliverKey(QWidget& Target, int Key, Qt::KeyboardModifiers Modifiers, const QString& Text) {
  QKeyEvent Override(QEvent::ShortcutOverride, Key, Modifiers, Text);
  QKeyEvent Press(QEvent::KeyPress, Key, Modifiers, Text);
  QKeyEvent Release(QEvent::KeyRelease, Key, Modifiers, Text);
  Override.ignore();
  QApplication::sendEvent(&Target, &Override);
  QApplication::sendEvent(&Target, &Press);
  QApplication::processEvents();
  QApplication::sendEvent(&Target, &Release);
  QApplication::processEvents();
}

// The caret's paragraph a third of the way down the window at every size (the document's
// ends where it cannot be), so that each size repaints the same band.
void PlaceCaret(TEditorForm& F, int Where, int Pages) {
  TViruZoviEdit& E = F.Editor();
  TRVEditRVData& D = E.EditData();
  bench::PlaceCorpusCaret(D, Where, Pages);
  int Para = D.GetCaretItemNo();
  while (Para > 0 && !D.IsParaStart(Para)) --Para;
  int32_t Left = 0, Top = 0;
  if (E.GetItemCoords(Para, Left, Top)) E.ScrollToY(std::max(0, Top - E.GetClientHeight() / 3));
  Settle();
}

// Ctrl+Z until the history is as it was before the key (a letter typed over a selection is
// two steps: the selection's deletion and the typing). The event loop after Ctrl+Z runs its
// command update and repaint, so nothing of the undo is left to run inside the next measured
// key: the same events, and under callgrind the same instructions, as after calling Undo.
void UndoKey(TEditorForm& F, int Groups) {
  const TRVUndoList& History = *F.Editor().EditData().UndoList;
  while (History.Count() > Groups) {
    const int Before = History.Count();
    DeliverKey(F.Host(), Qt::Key_Z, Qt::ControlModifier, QString(QChar(0x1A)));
    if (History.Count() >= Before) throw std::runtime_error("Ctrl+Z did not undo the key");
  }
}

struct TKey {
  int Code;
  QString Text;
};

// The key once per iteration, in the place Prepare makes outside the measured time, and undone
// after it.
template <typename TPrepare>
void RunKey(benchmark::State& State, TEditorForm& F, const TKey& Key, TPrepare Prepare) {
  int Paints = 0;
  for (auto _ : State) {
    State.PauseTiming();
    Prepare();
    const int Groups = F.Editor().EditData().UndoList->Count();
    const int Before = F.Host().PaintCount();
    State.ResumeTiming();
    DeliverKey(F.Host(), Key.Code, Qt::NoModifier, Key.Text);
    State.PauseTiming();
    Paints += F.Host().PaintCount() - Before;
    UndoKey(F, Groups);
    State.ResumeTiming();
  }
  State.counters["paints_per_key"] = benchmark::Counter(Paints, benchmark::Counter::kAvgIterations);
  State.counters["items"] = F.Editor().EditData().GetItemCount();
}

// Arguments: pages, and where the caret stands.
void RunWindowKey(benchmark::State& State, const TKey& Key) {
  const int Pages = static_cast<int>(State.range(0));
  const int Where = static_cast<int>(State.range(1));
  TEditorForm& F = Program().Window(Pages);
  RunKey(State, F, Key, [&] { PlaceCaret(F, Where, Pages); });
}

// What is selected before the key, from where the middle caret stands: the word (Ctrl+Left to
// its start, Ctrl+Shift+Right), or two lines down (Shift+Down twice). Made by keys, as a person
// makes them.
enum TSelection { slWord, slLines };

void Select(TEditorForm& F, TSelection Selection, int Pages) {
  TViruZoviEdit& E = F.Editor();
  // The undo of a deletion gives its selection back.
  if (E.SelectionExists()) E.Deselect();
  PlaceCaret(F, 1, Pages);
  QWidget& Target = F.Host();
  if (Selection == slWord) {
    DeliverKey(Target, Qt::Key_Left, Qt::ControlModifier, QString());
    DeliverKey(Target, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, QString());
  } else {
    for (int I = 0; I < 2; ++I) DeliverKey(Target, Qt::Key_Down, Qt::ShiftModifier, QString());
  }
  Settle();
  if (!E.SelectionExists()) throw std::runtime_error("nothing was selected");
}

// Argument: pages.
void RunWindowKeyOnSelection(benchmark::State& State, TSelection Selection, const TKey& Key) {
  const int Pages = static_cast<int>(State.range(0));
  TEditorForm& F = Program().Window(Pages);
  size_t Selected = 0;
  RunKey(State, F, Key, [&] {
    Select(F, Selection, Pages);
    Selected += F.Editor().GetSelectedText().size();
  });
  State.counters["selected_chars"] =
      benchmark::Counter(static_cast<double>(Selected), benchmark::Counter::kAvgIterations);
}

const TKey Letter{Qt::Key_X, QStringLiteral("x")};
const TKey Backspace{Qt::Key_Backspace, QStringLiteral("\b")};
const TKey Delete{Qt::Key_Delete, QString(QChar(0x7F))};

void BM_WindowLetter(benchmark::State& State) { RunWindowKey(State, Letter); }
void BM_WindowEnter(benchmark::State& State) { RunWindowKey(State, {Qt::Key_Return, QStringLiteral("\r")}); }
void BM_WindowBackspace(benchmark::State& State) { RunWindowKey(State, Backspace); }
void BM_WindowDelete(benchmark::State& State) { RunWindowKey(State, Delete); }
void BM_WindowWordBackspace(benchmark::State& State) { RunWindowKeyOnSelection(State, slWord, Backspace); }
void BM_WindowWordDelete(benchmark::State& State) { RunWindowKeyOnSelection(State, slWord, Delete); }
void BM_WindowWordLetter(benchmark::State& State) { RunWindowKeyOnSelection(State, slWord, Letter); }
void BM_WindowLinesBackspace(benchmark::State& State) { RunWindowKeyOnSelection(State, slLines, Backspace); }
void BM_WindowLinesDelete(benchmark::State& State) { RunWindowKeyOnSelection(State, slLines, Delete); }
void BM_WindowLinesLetter(benchmark::State& State) { RunWindowKeyOnSelection(State, slLines, Letter); }

void WindowArgs(benchmark::internal::Benchmark* B) { bench::CorpusKeyArgs(B, 100); }
void SelectionArgs(benchmark::internal::Benchmark* B) {
  for (int Pages : {30, 300, 1000}) B->Arg(Pages);
  B->ArgName("pages")->Iterations(100)->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_WindowLetter)->Apply(WindowArgs);
BENCHMARK(BM_WindowEnter)->Apply(WindowArgs);
BENCHMARK(BM_WindowBackspace)->Apply(WindowArgs);
BENCHMARK(BM_WindowDelete)->Apply(WindowArgs);
BENCHMARK(BM_WindowWordBackspace)->Apply(SelectionArgs);
BENCHMARK(BM_WindowWordDelete)->Apply(SelectionArgs);
BENCHMARK(BM_WindowWordLetter)->Apply(SelectionArgs);
BENCHMARK(BM_WindowLinesBackspace)->Apply(SelectionArgs);
BENCHMARK(BM_WindowLinesDelete)->Apply(SelectionArgs);
BENCHMARK(BM_WindowLinesLetter)->Apply(SelectionArgs);

}  // namespace
}  // namespace quillamy

int main(int Argc, char** Argv) {
  benchmark::Initialize(&Argc, Argv);
  if (benchmark::ReportUnrecognizedArguments(Argc, Argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  quillamy::ProgramSlot().reset();
  benchmark::Shutdown();
  return 0;
}
