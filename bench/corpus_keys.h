// What the key benchmarks on the corpus documents share: where the caret stands for a key at
// the start, the middle or the end of a document, and the ladder of lengths and places.
#pragma once

#include <benchmark/benchmark.h>

#include <stdexcept>

#include "editing/rv_edit_data.h"

namespace quillamy::bench {

// The caret inside a text item of some length near the start (0), middle (1) or end (2).
inline void PlaceCorpusCaret(TRVEditRVData& D, int Where) {
  const int Count = D.GetItemCount();
  const auto Fits = [&](int I) { return D.GetItemStyle(I) >= 0 && D.GetItemLength(I) >= 6; };
  int I = Where == 0 ? 0 : Where == 1 ? Count / 2 : Count - 1;
  const int Step = Where == 2 ? -1 : 1;
  while (I >= 0 && I < Count && !Fits(I)) I += Step;
  if (I < 0 || I >= Count) throw std::runtime_error("no text item to type in");
  D.SetCaretAtItem(I, D.GetItemLength(I) / 2 + 1, true, false);
}

// Arguments: about 30, 300 and 1000 pages, each with the caret at the start, middle and end.
inline void CorpusKeyArgs(benchmark::internal::Benchmark* B, int Iterations) {
  for (int Pages : {30, 300, 1000})
    for (int Where : {0, 1, 2}) B->Args({Pages, Where});
  B->ArgNames({"pages", "at"})->Iterations(Iterations)->Unit(benchmark::kMicrosecond);
}

}  // namespace quillamy::bench
