// Text measurement over 1 MB (UTF-8) of mixed text: Latin, Greek, Cyrillic, Hebrew, digits
// and punctuation, measured line by line as layout does (extent, then fitting).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/base/unicode_strings.h"
#include "platform/fonts/sized_font.h"

namespace {

using namespace quillamy;

// The byte total is checked between lines, so the text ends with the first line that reaches 1
// MiB. A line stops growing once it holds 90 UTF-16 units, and so can pass 90 by part of a word
// and its space.
std::vector<std::u16string> MixedLines(size_t& Utf8Bytes) {
  const char16_t* Words[] = {u"Quillamy",
                             u"publishes",
                             u"documents",
                             u"\u0391\u03BB\u03C6\u03B1",
                             u"\u0431\u0443\u043A\u0432\u0430",
                             u"\u05E9\u05DC\u05D5\u05DD",
                             u"2026,",
                             u"(PDF)",
                             u"\u00E9t\u00E9",
                             u"na\u00EFve",
                             u"\u20AC12.50",
                             u"\u2014"};
  std::vector<std::u16string> Lines;
  Utf8Bytes = 0;
  size_t I = 0;
  while (Utf8Bytes < (1u << 20)) {
    std::u16string Line;
    while (Line.size() < 90) {
      // The pick depends on the word count and the line's length, which mixes the scripts yet
      // gives the same text in each run. The first word is index 0; then I = 1 and size 9 give (7
      // + 9) % 12 = 4, the Cyrillic word.
      Line += Words[(I * 7 + Line.size()) % std::size(Words)];
      Line += u' ';
      ++I;
    }
    Utf8Bytes += Utf16ToUtf8(Line).size();
    Lines.push_back(std::move(Line));
  }
  return Lines;
}

void BM_MeasureMixedText(benchmark::State& State) {
  size_t Bytes = 0;
  const auto Lines = MixedLines(Bytes);
  TLogFont F;
  F.lfFaceName = u"DejaVu Sans";
  F.lfHeight = -16;
  // The font is fetched before the timed loop, so the loop holds measuring alone.
  auto Font = TSizedFont::Get(F);
  for (auto _ : State) {
    int64_t Total = 0;
    for (const auto& L : Lines) Total += Font->TextExtent(L).cx;
    // Without a use of the sum the compiler could drop the measuring.
    benchmark::DoNotOptimize(Total);
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Bytes));
}
BENCHMARK(BM_MeasureMixedText)->Unit(benchmark::kMillisecond);

void BM_FitMixedText(benchmark::State& State) {
  size_t Bytes = 0;
  const auto Lines = MixedLines(Bytes);
  TLogFont F;
  F.lfFaceName = u"Arial";
  F.lfHeight = -13;
  auto Font = TSizedFont::Get(F);
  // Declared outside the loop so that its storage can serve line after line.
  std::vector<int32_t> Dx;
  for (auto _ : State) {
    int64_t Fits = 0;
    for (const auto& L : Lines) {
      int Fit = 0;
      Font->TextExtentEx(L, 400, &Fit, &Dx);
      Fits += Fit;
    }
    benchmark::DoNotOptimize(Fits);
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Bytes));
}
BENCHMARK(BM_FitMixedText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
