// The keys a person presses most, in a long document and a short one: with the caret in the
// middle of the document (page 150 of about 300, or page 15 of about 30), 1,000 each of typed
// characters, Enter, Backspace and Delete, each followed by the partial reformat the key asks
// for and the repaint of the window area it invalidated on the headless window host. The
// time per key should stay under 1 ms and not grow with the document. The same keys without
// a window (no repaint) show the editing and layout part alone.
//
// The corpus: the LibreOffice-written RTF of about 30, 300 and 1000 pages (chapters with
// headings, justified paragraphs in several faces, lists, tables and a hyperlink in every
// chapter; bench/libreoffice_rtf.h) in an editor on the headless window host. A letter, Enter,
// Backspace and Delete at the start, the middle and the end of the document, each delivered as
// the window delivers a key: the key's editing, its partial reformat and the repaint of what it
// invalidated (one paint, after the key). Every key is undone outside the measured time, so
// each one meets the same document. Targets: a key within 1 ms; the time at 1000 pages within
// 15 % of the time at 30.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "bench/bench_document.h"
#include "bench/corpus_keys.h"
#include "bench/libreoffice_rtf.h"
#include "import/rtf_reader_properties.h"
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
    Data.ReformatAfterChange(TRVItemsChange::DrawItems(First, Last, 0));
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

void BM_TypeCharacter(benchmark::State& State) {
  RunKeys(State, [](TKeysBenchDoc& T) { T.Type(); });
}
void BM_Enter(benchmark::State& State) {
  RunKeys(State, [](TKeysBenchDoc& T) { T.Doc.Enter(false); });
}
void BM_Backspace(benchmark::State& State) {
  RunKeys(State, [](TKeysBenchDoc& T) { T.Doc.Backspace(false); });
}
void BM_Delete(benchmark::State& State) {
  RunKeys(State, [](TKeysBenchDoc& T) { T.Doc.Delete(false); });
}
void BM_EnterWithoutWindow(benchmark::State& State) {
  RunKeys(
      State, [](TKeysBenchDoc& T) { T.Doc.Enter(false); }, false);
}

// One round of 1,000 keys per document (its time in ms is the time per key in µs); the
// argument is the page count.
BENCHMARK(BM_TypeCharacter)->Arg(300)->Arg(30)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Enter)->Arg(300)->Arg(30)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Backspace)->Arg(300)->Arg(30)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Delete)->Arg(300)->Arg(30)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnterWithoutWindow)->Arg(300)->Arg(30)->Iterations(1)->Unit(benchmark::kMillisecond);

// A corpus document of about Pages pages in an editor of 800 by 600 pixels on the headless
// host, read once and shared by the benchmarks of that length.
struct TCorpusDoc {
  explicit TCorpusDoc(int Pages) : Pages(Pages), Style(bench::MakeBenchStyle()), Doc(800, 600), Host(800, 600) {
    RegisterRTFReader();
    const auto File =
        std::filesystem::temp_directory_path() / ("quillamy_edit_keys_bench_" + std::to_string(Pages) + ".rtf");
    std::ofstream(File, std::ios::binary) << bench::LibreOfficeRtf(Pages);
    Doc.SetStyle(Style.get());
    const int Result = Doc.EditData().LoadRTF(File);
    std::filesystem::remove(File);
    if (Result != 0) throw std::runtime_error("the corpus RTF was not read");
    Host.Attach(&Doc);
    Doc.Format();
    Host.Update();
  }
  ~TCorpusDoc() { Host.Detach(); }
  void PlaceCaret(int Where) {
    bench::PlaceCorpusCaret(Doc.EditData(), Where, Pages);
    Host.Update();
  }
  int Pages;
  std::unique_ptr<TRVStyle> Style;
  TEditDocument Doc;
  THeadlessWindowHost Host;
};

TCorpusDoc& CorpusDoc(int Pages) {
  static std::map<int, std::unique_ptr<TCorpusDoc>> Docs;
  auto& D = Docs[Pages];
  if (!D) D = std::make_unique<TCorpusDoc>(Pages);
  return *D;
}

struct TKey {
  uint16_t Code;
  std::u16string Text;
};

// Arguments: pages, and where the caret stands (0 start, 1 middle, 2 end).
void RunCorpusKey(benchmark::State& State, const TKey& Key) {
  TCorpusDoc& T = CorpusDoc(static_cast<int>(State.range(0)));
  const int Where = static_cast<int>(State.range(1));
  int Paints = 0;
  for (auto _ : State) {
    State.PauseTiming();
    T.PlaceCaret(Where);
    const int Before = T.Host.PaintCount;
    State.ResumeTiming();
    T.Host.PressKey(Key.Code, 0, Key.Text);
    State.PauseTiming();
    Paints += T.Host.PaintCount - Before;
    T.Host.PressKey('Z', ssCtrl, u"\x1A");
    State.ResumeTiming();
  }
  State.counters["paints_per_key"] = benchmark::Counter(Paints, benchmark::Counter::kAvgIterations);
  State.counters["items"] = T.Doc.EditData().GetItemCount();
}

void BM_CorpusLetter(benchmark::State& State) { RunCorpusKey(State, {0, u"x"}); }
void BM_CorpusEnter(benchmark::State& State) { RunCorpusKey(State, {VK_RETURN, u"\r"}); }
void BM_CorpusBackspace(benchmark::State& State) { RunCorpusKey(State, {VK_BACK, u"\b"}); }
void BM_CorpusDelete(benchmark::State& State) { RunCorpusKey(State, {VK_DELETE, u""}); }

void CorpusArgs(benchmark::internal::Benchmark* B) { bench::CorpusKeyArgs(B, 300); }
BENCHMARK(BM_CorpusLetter)->Apply(CorpusArgs);
BENCHMARK(BM_CorpusEnter)->Apply(CorpusArgs);
BENCHMARK(BM_CorpusBackspace)->Apply(CorpusArgs);
BENCHMARK(BM_CorpusDelete)->Apply(CorpusArgs);

}  // namespace
}  // namespace quillamy

BENCHMARK_MAIN();
