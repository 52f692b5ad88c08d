// Converting text-heavy metafile pages into page content: 1,000 pages of 60 lines each in
// three faces (as the layout draws them: one EXTTEXTOUTW with advances per line), then the
// file written with Flate. Reports pages per second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pdf/emw_parser.h"
#include "pdf/pdf_document.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"

using namespace quillamy;

namespace {

constexpr int PageCount = 1000;
constexpr int Resolution = 96;

// A few different pages, recorded once; conversion is what is measured.
std::vector<std::string> RecordPages() {
  std::vector<std::string> Pages;
  const char* Faces[] = {"Arial", "Times New Roman", "Courier New"};
  for (int P = 0; P < 4; ++P) {
    TMetafile M;
    M.SetReferenceDpi(Resolution);
    M.SetWidth(794);
    M.SetHeight(1123);
    {
      TMetafileCanvas C(M, TDeviceCaps::ForResolution(Resolution, 794, 1123));
      C.Brush().SetStyle(bsClear);
      for (int L = 0; L < 60; ++L) {
        C.Font().SetName(Faces[(L / 7 + P) % 3]);
        C.Font().SetSize(10);
        C.Font().SetStyle(L % 11 == 0 ? TFontStyles(fsBold) : TFontStyles());
        std::string Line = "Line " + std::to_string(L) + " of page " + std::to_string(P) +
                           ": the quick brown fox jumps over the lazy dog, again and again";
        C.TextOut(60, 40 + L * 17, Line);
      }
      C.Pen().SetColor(0x808080);
      C.MoveTo(60, 1070);
      C.LineTo(730, 1070);
    }
    Pages.push_back(M.Data());
  }
  return Pages;
}

void BM_ConvertTextPages(benchmark::State& State) {
  const std::vector<std::string> Pages = RecordPages();
  const auto File = std::filesystem::temp_directory_path() / "quillamy-convert-bench.pdf";
  for (auto _ : State) {
    TPDFDocument D;
    D.SetResolution(Resolution);
    D.Compression = ctFlate;
    D.SetFileName(File);
    D.BeginDoc();
    for (int I = 0; I < PageCount; ++I) {
      if (I > 0) D.NewPage();
      TEMWParser P(*D.CurrentPage());
      P.LoadData(Pages[static_cast<size_t>(I) % Pages.size()], Resolution);
      P.Execute();
    }
    D.EndDoc();
  }
  State.counters["pages/s"] =
      benchmark::Counter(static_cast<double>(PageCount) * State.iterations(), benchmark::Counter::kIsRate);
  std::filesystem::remove(File);
}
BENCHMARK(BM_ConvertTextPages)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
