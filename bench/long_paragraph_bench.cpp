// A text file as the publisher reads, lays out, paginates and draws it for the PDF: the same
// characters as one paragraph without a line break (a text file or a page saved without line
// breaks) and as paragraphs of about 80 characters. Range: characters, 3.2 and 6.4 million (and
// 0.2 million, small enough to count instructions under callgrind). Target: one paragraph within
// 1.5 times the time of the short paragraphs, and the time per character the same at all sizes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/bench_document.h"
#include "bench/bench_pages.h"
#include "layout/rv_report_helper.h"
#include "platform/graphics/measuring_canvas.h"

namespace quillamy {
namespace {

// UTF-8 text of Characters characters: words of one to twelve letters from a fixed sequence
// (some accented Latin and some Cyrillic, which no one code page holds: the text is read as
// Unicode), separated by spaces; Lines: a line break instead of the space that follows the 80th
// character of a line.
std::string Text(size_t Characters, bool Lines) {
  std::string Out;
  Out.reserve(Characters + Characters / 8);
  uint32_t Seed = 12345;
  size_t Count = 0, LineStart = 0;
  while (Count < Characters) {
    Seed = Seed * 1103515245u + 12345u;
    const size_t Word = 1 + (Seed >> 16) % 12;
    for (size_t K = 0; K < Word && Count < Characters; ++K, ++Count) {
      const uint32_t Letter = (Seed >> (K % 16)) % 28;
      if (Letter == 26)
        Out += "\xC3\xA9";  // e acute
      else if (Letter == 27)
        Out += "\xD0\xB6";  // Cyrillic zhe
      else
        Out += static_cast<char>('a' + Letter);
    }
    if (Count >= Characters) break;
    ++Count;
    if (Lines && Count - LineStart >= 80) {
      Out += '\n';
      LineStart = Count;
    } else {
      Out += ' ';
    }
  }
  return Out;
}

// The text read as the publisher reads a text file, laid out for an A4 page at 96 dpi (717 x
// 1047 units inside 10 mm margins), cut into pages, and every page drawn on a metafile canvas
// of its own, as the PDF export draws it.
void LayOutText(benchmark::State& State, bool Lines) {
  const size_t Characters = static_cast<size_t>(State.range(0));
  const std::string Bytes = Text(Characters, Lines);
  auto Style = bench::MakeBenchStyle();
  const TDeviceCaps Device = TDeviceCaps::ForResolution(96, 793, 1123);
  TMeasuringCanvas Canvas(Device);
  int64_t Pages = 0;
  for (auto _ : State) {
    TRVReportHelper Helper;
    Helper.GetViruZovi().Style = Style.get();
    if (!Helper.GetViruZovi().RVData().LoadTextBytes(Bytes, 0, 0, false)) {
      State.SkipWithError("the text was not read");
      break;
    }
    Helper.Init(Canvas, 717);
    while (Helper.FormatNextPage(1047)) {
    }
    const int Count = Helper.GetPagesCount();
    for (int I = 1; I <= Count; ++I) bench::DrawPageOnMetafile(Helper, I, Device);
    Pages = Count;
  }
  State.counters["pages"] = static_cast<double>(Pages);
  State.counters["us_per_1000_chars"] =
      benchmark::Counter(static_cast<double>(Characters) / 1000.0,
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_OneParagraph(benchmark::State& State) { LayOutText(State, false); }
void BM_ShortParagraphs(benchmark::State& State) { LayOutText(State, true); }

BENCHMARK(BM_OneParagraph)->Arg(200000)->Arg(3200000)->Arg(6400000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ShortParagraphs)->Arg(200000)->Arg(3200000)->Arg(6400000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace quillamy

BENCHMARK_MAIN();
