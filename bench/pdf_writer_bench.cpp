// Writing a long document of vector pages with Flate, against plain zlib deflate of the same
// content bytes: the writer's own cost is the difference.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pdf/pdf_document.h"
#include "pdf/pdf_page.h"

using namespace quillamy;

namespace {

constexpr int PageCount = 1000;

// About 200 operators of mixed vector content that change from page to page.
void DrawPage(TPDFPage& P, int Page) {
  P.SetLineWidth(1 + Page % 3);
  for (int I = 0; I < 12; ++I) {
    const int X = 20 + I * 40, Y = 30 + (Page * 7 + I * 13) % 600;
    P.SetRGBColor((I * 20 % 255) / 255.0, (Page % 255) / 255.0, 0.5);
    P.Rectangle(X, Y, X + 30, Y + 25);
    P.FillAndStroke();
    P.Ellipse(X, Y + 40, X + 35, Y + 70);
    P.Stroke();
    P.ArcByAngles(X, Y + 80, X + 35, Y + 115, I * 15, 200 + Page % 90);
    P.Stroke();
    P.SetDash(I % 2 ? "[4 2] 0" : "[] 0");
    P.MoveTo(X, Y + 120);
    P.LineTo(X + 30, Y + 150 + Page % 11);
    P.Stroke();
  }
}

void BM_PdfWriterFlatePages(benchmark::State& State) {
  const auto File = std::filesystem::temp_directory_path() / "quillamy-pdf-bench.pdf";
  for (auto _ : State) {
    TPDFDocument D;
    D.Compression = ctFlate;
    D.SetFileName(File);
    D.BeginDoc();
    for (int Page = 0; Page < PageCount; ++Page) {
      if (Page > 0) D.NewPage();
      DrawPage(*D.CurrentPage(), Page);
    }
    D.EndDoc();
  }
  State.counters["pages/s"] = benchmark::Counter(double(PageCount) * State.iterations(), benchmark::Counter::kIsRate);
  std::filesystem::remove(File);
}
BENCHMARK(BM_PdfWriterFlatePages)->Unit(benchmark::kMillisecond);

// The same content streams, built once, deflated page by page at the default level.
void BM_ZlibDeflateSameBytes(benchmark::State& State) {
  TPDFDocument D;
  std::vector<std::string> Streams;
  for (int Page = 0; Page < PageCount; ++Page) {
    TPDFPage P(&D);
    DrawPage(P, Page);
    P.AppendOperator("Q");
    Streams.push_back(P.ContentText());
  }
  int64_t Bytes = 0;
  std::vector<Bytef> Out;
  for (auto _ : State) {
    for (const std::string& S : Streams) {
      uLongf Len = compressBound(S.size());
      Out.resize(Len);
      compress2(Out.data(), &Len, reinterpret_cast<const Bytef*>(S.data()), S.size(), Z_DEFAULT_COMPRESSION);
      benchmark::DoNotOptimize(Out.data());
      Bytes += static_cast<int64_t>(S.size());
    }
  }
  State.SetBytesProcessed(Bytes);
  State.counters["pages/s"] = benchmark::Counter(double(PageCount) * State.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ZlibDeflateSameBytes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
