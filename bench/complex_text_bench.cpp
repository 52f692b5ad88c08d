// Measuring with shaping in place: plain Latin text keeps its unshaped path (measure and fit
// line by line, as layout does), and Arabic text is shaped and measured line by line. Bytes
// are UTF-8.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/base/unicode_strings.h"
#include "platform/fonts/sized_font.h"

namespace {

using namespace quillamy;

std::vector<std::u16string> Lines(const std::vector<const char16_t*>& Words, size_t& Utf8Bytes) {
  std::vector<std::u16string> Out;
  Utf8Bytes = 0;
  size_t I = 0;
  while (Utf8Bytes < (1u << 20)) {
    std::u16string Line;
    while (Line.size() < 90) {
      Line += Words[(I * 7 + Line.size()) % Words.size()];
      Line += u' ';
      ++I;
    }
    Utf8Bytes += Utf16ToUtf8(Line).size();
    Out.push_back(std::move(Line));
  }
  return Out;
}

std::vector<std::u16string> LatinLines(size_t& Bytes) {
  return Lines({u"Quillamy", u"publishes", u"documents", u"as", u"PDF,", u"the", u"quick", u"brown", u"fox",
                u"jumps", u"over", u"2026", u"(lazy)", u"dogs."},
               Bytes);
}

std::vector<std::u16string> ArabicLines(size_t& Bytes) {
  return Lines({u"\u0645\u0631\u062D\u0628\u0627", u"\u0628\u0627\u0644\u0639\u0627\u0644\u0645",
                u"\u0647\u0630\u0647", u"\u0641\u0642\u0631\u0629", u"\u0639\u0631\u0628\u064A\u0629",
                u"\u0642\u0635\u064A\u0631\u0629.", u"\u0643\u062A\u0627\u0628", u"\u0644\u0627",
                u"\u0627\u0644\u0633\u0644\u0627\u0645", u"\u0639\u0644\u064A\u0643\u0645"},
               Bytes);
}

std::shared_ptr<const TSizedFont> Font(const char16_t* Name, int32_t Height) {
  TLogFont F;
  F.lfFaceName = Name;
  F.lfHeight = Height;
  return TSizedFont::Get(F);
}

// Every line measured once per iteration.
void MeasureLines(benchmark::State& State, std::vector<std::u16string> (*Make)(size_t&)) {
  size_t Bytes = 0;
  const auto L = Make(Bytes);
  auto F = Font(u"DejaVu Sans", -16);
  for (auto _ : State) {
    int64_t Total = 0;
    for (const auto& Line : L) Total += F->TextExtent(Line).cx;
    benchmark::DoNotOptimize(Total);
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Bytes));
}

void BM_MeasureLatin(benchmark::State& State) { MeasureLines(State, LatinLines); }
BENCHMARK(BM_MeasureLatin)->Unit(benchmark::kMillisecond);

void BM_FitLatin(benchmark::State& State) {
  size_t Bytes = 0;
  const auto L = LatinLines(Bytes);
  auto F = Font(u"Arial", -13);
  std::vector<int32_t> Dx;
  for (auto _ : State) {
    int64_t Fits = 0;
    for (const auto& Line : L) {
      int Fit = 0;
      F->TextExtentEx(Line, 400, &Fit, &Dx);
      Fits += Fit;
    }
    benchmark::DoNotOptimize(Fits);
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Bytes));
}
BENCHMARK(BM_FitLatin)->Unit(benchmark::kMillisecond);

void BM_MeasureArabic(benchmark::State& State) { MeasureLines(State, ArabicLines); }
BENCHMARK(BM_MeasureArabic)->Unit(benchmark::kMillisecond);

// The same with a font that has measured nothing yet, so that every word is shaped.
void BM_MeasureArabicFirstTime(benchmark::State& State) {
  size_t Bytes = 0;
  const auto L = ArabicLines(Bytes);
  TLogFont LF;
  LF.lfFaceName = u"DejaVu Sans";
  LF.lfHeight = -16;
  for (auto _ : State) {
    const TSizedFont F(LF, 96);
    int64_t Total = 0;
    for (const auto& Line : L) Total += F.TextExtent(Line).cx;
    benchmark::DoNotOptimize(Total);
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Bytes));
}
BENCHMARK(BM_MeasureArabicFirstTime)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
