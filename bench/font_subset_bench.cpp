// Writing a 100-page text document in three faces with the fonts embedded as subsets, against
// the same pages with the faces only named (the writer has no switch to embed whole fonts).
// Reports the time and the file size; WholeFonts is what embedding the three full font files
// would add instead of the subsets.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "pdf/pdf_document.h"
#include "platform/fonts/font_face.h"
#include "platform/graphics/metafile_canvas.h"

using namespace quillamy;

namespace {

constexpr int PageCount = 100;
constexpr int Resolution = 96;
const char* const Faces[] = {"Arial", "Times New Roman", "Courier New"};

void DrawPage(TCanvas& C, int Page) {
  C.Brush().SetStyle(bsClear);
  for (int L = 0; L < 60; ++L) {
    C.Font().SetName(Faces[(L / 7 + Page) % 3]);
    C.Font().SetSize(10);
    C.Font().SetStyle(L % 11 == 0 ? TFontStyles(fsBold) : TFontStyles());
    C.TextOut(60, 40 + L * 17,
              "Line " + std::to_string(L) + " of page " + std::to_string(Page) +
                  ": The quick brown fox jumps over the lazy dog; Sphinx of black quartz, judge my vow!");
  }
}

void WriteDocument(benchmark::State& State, bool Embed) {
  const auto File = std::filesystem::temp_directory_path() / "quillamy-font-subset-bench.pdf";
  for (auto _ : State) {
    TPDFDocument D;
    D.SetResolution(Resolution);
    D.Compression = ctFlate;
    if (!Embed)
      for (const char* Face : Faces) D.NonEmbeddedFont().Add(Face);
    D.SetFileName(File);
    D.BeginDoc();
    for (int I = 0; I < PageCount; ++I) {
      if (I > 0) D.NewPage();
      DrawPage(*D.GetCanvas(), I);
    }
    D.EndDoc();
  }
  State.counters["FileBytes"] = static_cast<double>(std::filesystem::file_size(File));
  double Whole = 0;
  for (const char* Face : Faces)
    for (int Weight : {400, 700}) {
      std::u16string Name(Face, Face + std::char_traits<char>::length(Face));
      Whole += static_cast<double>(std::filesystem::file_size(TFontFace::ForRequest(Name, Weight, false)->FileName()));
    }
  State.counters["WholeFonts"] = Whole;
  std::filesystem::remove(File);
}

void BM_EmbeddedSubsets(benchmark::State& State) { WriteDocument(State, true); }
void BM_NotEmbedded(benchmark::State& State) { WriteDocument(State, false); }
BENCHMARK(BM_EmbeddedSubsets)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_NotEmbedded)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
