// Typing with undo recording into a document of about 300 pages (12,000 paragraphs of 80
// characters), then undoing every keystroke: 10,000 characters typed as 100 runs of 100 into
// paragraphs spread over the document (each run is one typing group), the way the typed-
// character path records them. The recording is timed without the reformat; each undo is
// timed whole (it reformats its paragraph). The history's memory per typed character is
// the heap the typing takes with recording on, less what it takes with the limit at 0; the
// redo history's is counted from its records.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <string>

#include "bench/bench_document.h"
#include "model/rv_unicode.h"
#include "tools/edit_document.h"

namespace quillamy {
namespace {

constexpr int Runs = 100;
constexpr int RunLength = 100;
constexpr int Typed = Runs * RunLength;
// 80 characters.
const std::string Line = "Quillamy lays every paragraph out into lines for the width it is given, one by 1";

struct TEditBenchDoc {
  TEditBenchDoc() : Style(bench::MakeBenchStyle()), Doc(624, 900) {
    Doc.SetStyle(Style.get());
    for (int I = 0; I < 12000; ++I) D().AddTextRaw(Line, 0, 0, 0);
    Doc.Format();
  }
  TRVEditRVData& D() { return Doc.EditData(); }
  int RunItem(int Run) const { return 60 + Run * 119; }
  // What the typed-character path does but the reformat: record, then change the text.
  void TypeAll() {
    TRVEditRVData& Data = D();
    for (int R = 0; R < Runs; ++R) {
      const int ItemNo = RunItem(R);
      for (int C = 0; C < RunLength; ++C) {
        std::string Text = Data.GetItemTextRaw(ItemNo);
        const int Offs = static_cast<int>(Text.size()) + 1;
        Data.UndoList->AddTyping(ItemNo, Offs, false);
        Text.push_back(static_cast<char>('a' + C % 26));
        Data.Items().SetText(ItemNo, std::move(Text));
      }
    }
  }
  // Back to the document as built, histories empty, laid out.
  void Restore() {
    TRVEditRVData& Data = D();
    for (int R = 0; R < Runs; ++R) {
      const int ItemNo = RunItem(R);
      Data.Items().SetText(ItemNo, Data.GetItemTextRaw(ItemNo).substr(0, Line.size()));
    }
    Data.UndoList->Clear();
    Data.RedoList->Clear();
    Doc.Format();
  }
  std::unique_ptr<TRVStyle> Style;
  TEditDocument Doc;
};

size_t HeapInUse() { return mallinfo2().uordblks; }

// What the redo typing groups hold, counted from their fields: undoing text changes the heap
// by the texts too, so the heap cannot tell the history apart there.
size_t RedoTypingBytes(const TRVUndoList& List) {
  size_t N = 0;
  for (int G = 0; G < List.Count(); ++G) {
    const TRVUndoInfos* Group = List.Items(G);
    N += sizeof(TRVUndoInfos) + Group->GroupCaption.capacity() + sizeof(void*);
    for (int R = 0; R < Group->Count(); ++R)
      if (auto* T = dynamic_cast<const TRVRedoTypingInfo*>(Group->Items(R)))
        N += sizeof(TRVRedoTypingInfo) + T->s.capacity() + sizeof(void*);
  }
  return N;
}

double HistoryBytesPerChar(TEditBenchDoc& T) {
  T.Restore();
  T.D().UndoList->SetGroupLimit(0);
  size_t Before = HeapInUse();
  T.TypeAll();
  const size_t Without = HeapInUse() - Before;
  T.Restore();
  T.D().UndoList->SetGroupLimit(-1);
  Before = HeapInUse();
  T.TypeAll();
  const size_t With = HeapInUse() - Before;
  T.Restore();
  return (static_cast<double>(With) - static_cast<double>(Without)) / Typed;
}

void BM_TypeWithUndoRecording(benchmark::State& State) {
  TEditBenchDoc T;
  const double Bytes = HistoryBytesPerChar(T);
  for (auto _ : State) {
    T.TypeAll();
    State.PauseTiming();
    T.Restore();
    State.ResumeTiming();
  }
  State.counters["per_keystroke"] = benchmark::Counter(static_cast<double>(State.iterations()) * Typed,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  State.counters["history_bytes_per_char"] = Bytes;
  State.counters["groups"] = Runs;
}
BENCHMARK(BM_TypeWithUndoRecording)->Unit(benchmark::kMillisecond);

void BM_UndoEveryKeystroke(benchmark::State& State) {
  TEditBenchDoc T;
  size_t RedoBytes = 0;
  for (auto _ : State) {
    State.PauseTiming();
    T.TypeAll();
    T.Doc.Format();
    State.ResumeTiming();
    TRVEditRVData& D = T.D();
    while (D.UndoList->Count() > 0) D.UndoList->Undo(D);
    State.PauseTiming();
    RedoBytes = RedoTypingBytes(*D.RedoList);
    T.Restore();
    State.ResumeTiming();
  }
  State.counters["per_undo"] = benchmark::Counter(static_cast<double>(State.iterations()) * Typed,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  State.counters["redo_history_bytes_per_char"] = static_cast<double>(RedoBytes) / Typed;
}
BENCHMARK(BM_UndoEveryKeystroke)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace quillamy

BENCHMARK_MAIN();
