// What the key benchmarks on the corpus documents share: where the caret stands for a key at
// the start, the middle or the end of a document, and the ladder of lengths and places.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <stdexcept>

#include "bench/libreoffice_rtf.h"
#include "editing/rv_edit_data.h"

namespace quillamy::bench {

// The caret inside a text item of some length near the start (0), middle (1) or end (2) of the
// corpus document of about Pages pages. The document repeats one body (bench/libreoffice_rtf.h),
// so the middle is the middle of the middle copy: every size types into the same paragraph (a
// body paragraph of several lines) and only the document's size differs.
inline void PlaceCorpusCaret(TRVEditRVData& D, int Where, int Pages) {
  const int Count = D.GetItemCount();
  const auto Fits = [&](int I) { return D.GetItemStyle(I) >= 0 && D.GetItemLength(I) >= 6; };
  const auto FirstFrom = [&](int I, int Step) {
    while (I >= 0 && I < Count && !Fits(I)) I += Step;
    if (I < 0 || I >= Count) throw std::runtime_error("no text item to type in");
    return I;
  };
  const int Copies = std::max(1, Pages / LibreOfficeFixturePages);
  int I = 0;
  if (Where == 0) {
    I = FirstFrom(0, 1);
  } else if (Where == 2) {
    I = FirstFrom(Count - 1, -1);
  } else if (Count % Copies == 0) {
    const int Period = Count / Copies;
    I = FirstFrom(Copies / 2 * Period + Period / 2, 1);
  } else {
    I = FirstFrom(Count / 2, 1);
  }
  D.SetCaretAtItem(I, D.GetItemLength(I) / 2 + 1, true, false);
}

// Arguments: about 30, 300 and 1000 pages, each with the caret at the start, middle and end.
inline void CorpusKeyArgs(benchmark::internal::Benchmark* B, int Iterations) {
  for (int Pages : {30, 300, 1000})
    for (int Where : {0, 1, 2}) B->Args({Pages, Where});
  B->ArgNames({"pages", "at"})->Iterations(Iterations)->Unit(benchmark::kMicrosecond);
}

}  // namespace quillamy::bench
