// The formatting commands on a whole long document (make-samples --long 300, about 300 pages):
// Select All, then Bold, size 12 through the font command, Align Center, and the Undo of each.
// Target: each step under 200 ms including the reformat; the style sheet grows by at most the
// number of distinct styles converted. The time is the command's; "undo_ms" the Undo's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

#include "app/engine_registration.h"
#include "commands/para_actions.h"
#include "commands/text_actions.h"
#include "model/rv_style.h"
#include "model/rvf_options.h"
#include "tools/edit_document.h"

namespace quillamy {
namespace {

namespace fs = std::filesystem;

// Builds the sample by running make-samples into a temporary file, loads that file, deletes it and
// lays the document out once. Any failure throws, so no benchmark measures an empty or half-loaded
// document.
struct TLongDocument {
  TLongDocument() {
    RegisterEngine();
    // The process id keeps two runs at the same time from writing and deleting each other's
    // sample.
    const fs::path File = fs::temp_directory_path() / ("quillamy-format-bench-" + std::to_string(::getpid()) + ".rvf");
    const std::string Command = "'" + (fs::path(QUILLAMY_TOOLS_DIR) / "make-samples").string() + "' --long 300 '" +
                                File.string() + "' > /dev/null";
    if (std::system(Command.c_str()) != 0) throw std::runtime_error("make-samples failed");
    Doc = std::make_unique<TEditDocument>(800, 1000);
    Doc->SetStyle(&Style);
    // The long sample's items carry text tags.
    Doc->SetOptions(Doc->GetOptions() | rvoTagsArePChars);
    Doc->SetRVFOptions(rvfoLoadBack | rvfoLoadLayout | rvfoConvUnknownStylesToZero | rvfoIgnoreUnknownPicFmt |
                       rvfoIgnoreUnknownCtrls | rvfoSaveTextStyles | rvfoSaveParaStyles | rvfoSaveBinary);
    // The result is kept rather than tested at once, so that the temporary file is removed on
    // failure too.
    const bool Loaded = Doc->LoadRVF(File);
    fs::remove(File);
    if (!Loaded) throw std::runtime_error("the long document does not load: " + Doc->GetRVData()->GetLastFileError());
    Doc->Format();
  }
  // Doc holds a pointer to Style. Members are destroyed in reverse order, so Style must stay
  // declared before Doc to outlive it.
  TRVStyle Style;
  std::unique_ptr<TEditDocument> Doc;
};

// Built on the first call and shared by all the benchmarks, so each of them must leave the
// document as it found it; RunCommand does this with Undo.
TLongDocument& Long() {
  static TLongDocument D;
  return D;
}

// The command, counting the distinct styles it is asked to convert.
template <class TCommand, class TInfo>
class TCounting : public TCommand {
 public:
  void ConvertStyle(TCustomViruZoviEdit* Editor, TInfo& StyleInfo, int32_t StyleNo, int UserData) override {
    Converted.insert(StyleNo);
    TCommand::ConvertStyle(Editor, StyleInfo, StyleNo, UserData);
  }
  // A set, because a style converted again in a later iteration must not count twice. It is not
  // cleared between iterations.
  std::set<int32_t> Converted;
};

template <class TCommand>
void RunCommand(benchmark::State& State, TCommand& Command, bool Paragraphs) {
  // Fetched before the loop, so that making and loading the document falls outside the measured
  // time.
  TEditDocument& Doc = *Long().Doc;
  double UndoSeconds = 0;
  int Grown = 0, Distinct = 0;
  for (auto _ : State) {
    Doc.EditData().SelectAll();
    const int Before = Paragraphs ? Doc.GetStyle()->ParaStyles().Count() : Doc.GetStyle()->TextStyles().Count();
    const auto Start = std::chrono::steady_clock::now();
    Command.Execute(&Doc);
    const auto Applied = std::chrono::steady_clock::now();
    Doc.Undo();
    const auto Undone = std::chrono::steady_clock::now();
    // The benchmarks are registered with UseManualTime, so this value, in seconds, is the time
    // reported; selecting, counting and the Undo stay out of it.
    State.SetIterationTime(std::chrono::duration<double>(Applied - Start).count());
    UndoSeconds += std::chrono::duration<double>(Undone - Applied).count();
    // Counted after the Undo, so the growth is what the Undo leaves in the style sheet. A later
    // iteration may find those styles already there, hence the maximum over iterations.
    const int After = Paragraphs ? Doc.GetStyle()->ParaStyles().Count() : Doc.GetStyle()->TextStyles().Count();
    Grown = std::max(Grown, After - Before);
    Distinct = static_cast<int>(Command.Converted.size());
  }
  // The mean per iteration: 0.5 s of Undo over 5 iterations gives 0.5 * 1000 / 5 = 100 ms.
  State.counters["undo_ms"] = benchmark::Counter(UndoSeconds * 1000 / static_cast<double>(State.iterations()));
  State.counters["styles_added"] = Grown;
  State.counters["styles_converted"] = Distinct;
}

void BM_BoldWholeDocument(benchmark::State& State) {
  TCounting<TrvActionFontBold, TFontInfo> Bold;
  RunCommand(State, Bold, false);
}
BENCHMARK(BM_BoldWholeDocument)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FontSize12WholeDocument(benchmark::State& State) {
  TCounting<TrvActionFontEx, TFontInfo> Font;
  Font.UserInterface = false;
  Font.ValidFontProperties = RVFontFlag(rvfdpSize);
  Font.Font.SetSize(12);
  RunCommand(State, Font, false);
}
BENCHMARK(BM_FontSize12WholeDocument)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_AlignCenterWholeDocument(benchmark::State& State) {
  TCounting<TrvActionAlignCenter, TParaInfo> Center;
  RunCommand(State, Center, true);
}
BENCHMARK(BM_AlignCenterWholeDocument)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace quillamy

BENCHMARK_MAIN();
