// Measuring with shaping in place: plain Latin text keeps its unshaped path (measure and fit
// line by line, as layout does), and Arabic text is shaped and measured line by line. Bytes
// are UTF-8.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/unicode_strings.h"
#include "platform/fonts/sized_font.h"
#include "platform/fonts/text_shaper.h"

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
  return Lines({u"Quillamy", u"publishes", u"documents", u"as", u"PDF,", u"the", u"quick", u"brown", u"fox", u"jumps",
                u"over", u"2026", u"(lazy)", u"dogs."},
               Bytes);
}

// Arabic as a text has it: thousands of distinct words (stems with the article, prefixes and
// endings), the commonest far more often than the rest (word frequencies fall as 1/rank), so
// a per-word cache meets new words about as often as in a real document.
std::vector<std::u16string> ArabicLines(size_t& Bytes) {
  static const char16_t Letters[] =
      u"\u0627\u0628\u062A\u062B\u062C\u062D\u062E\u062F\u0630\u0631"
      u"\u0632\u0633\u0634\u0635\u0636\u0637\u0638\u0639\u063A\u0641"
      u"\u0642\u0643\u0644\u0645\u0646\u0647\u0648\u064A";
  constexpr size_t LetterCount = std::size(Letters) - 1;
  static const char16_t* const Prefixes[] = {u"", u"", u"", u"\u0627\u0644", u"\u0648", u"\u0628\u0627\u0644"};
  static const char16_t* const Endings[] = {
      u"", u"", u"\u0629", u"\u0627\u062A", u"\u0648\u0646", u"\u064A\u0646", u"\u0647\u0627", u"."};
  uint32_t Seed = 20261213;
  auto Next = [&Seed] {
    Seed = Seed * 1664525u + 1013904223u;
    return Seed >> 8;
  };
  constexpr size_t VocabularySize = 20000;
  std::vector<std::u16string> Vocabulary;
  std::vector<double> Cumulative;
  double Sum = 0;
  for (size_t Rank = 1; Rank <= VocabularySize; ++Rank) {
    std::u16string W = Prefixes[Next() % std::size(Prefixes)];
    for (size_t L = 2 + Next() % 4; L > 0; --L) W += Letters[Next() % LetterCount];
    W += Endings[Next() % std::size(Endings)];
    Vocabulary.push_back(std::move(W));
    Sum += 1.0 / static_cast<double>(Rank);
    Cumulative.push_back(Sum);
  }
  std::vector<std::u16string> Out;
  Bytes = 0;
  while (Bytes < (1u << 20)) {
    std::u16string Line;
    while (Line.size() < 90) {
      const double U = static_cast<double>(Next() % 1000000) / 1000000.0 * Sum;
      Line += Vocabulary[static_cast<size_t>(std::lower_bound(Cumulative.begin(), Cumulative.end(), U) -
                                             Cumulative.begin())];
      Line += u' ';
    }
    Bytes += Utf16ToUtf8(Line).size();
    Out.push_back(std::move(Line));
  }
  return Out;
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

// Shaping alone, without any cache: every line shaped whole, in right-to-left order.
void BM_ShapeArabicLines(benchmark::State& State) {
  size_t Bytes = 0;
  const auto L = ArabicLines(Bytes);
  auto F = Font(u"DejaVu Sans", -16);
  TShapedText Shaped;
  for (auto _ : State) {
    int64_t Total = 0;
    for (const auto& Line : L) {
      ShapeText(*F, Line, true, 0, Shaped);
      Total += Shaped.Width;
    }
    benchmark::DoNotOptimize(Total);
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Bytes));
}
BENCHMARK(BM_ShapeArabicLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
