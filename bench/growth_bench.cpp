// Growth series: quillamy-publish as a whole process on inputs of one shape at doubling sizes,
// each run with one job, its processor time (user and system) and peak resident size taken.
// Each series reports the time and memory at every size, the largest ratio of time per
// doubling of the size between neighbours (a ratio r over a step of k doublings counts as
// r^(1/k)) and the ratio per doubling from the first size to the last. Targets: every series
// linear, at most about 2.3 per doubling; the pictures cost what the picture holds, not the
// area shown (time about 1 per doubling, memory flat).
//
// - Pictures: an HTML page of a 5 x 3 PNG shown 1,000 to 10,000 pixels wide (opaque, and with
//   an alpha channel: arg 1).
// - Links: an HTML page of 16,000 to 128,000 links.
// - Table grids: an RVF document whose table record asks for 2 rows of 2,000 to 200,000 slots
//   and lists one cell, so the reader refuses it at the second slot ("Wrong end of cells
//   list"): the time is that of making the empty grid. With arg 1 the one cell covers a grid
//   of 2 x 2,000 to 2 x 32,000 slots and the document is published.
// - Merged cells paginated: an RVF document whose table is one cell over 2 x 25,000 to
//   2 x 200,000 slots, published (the pagination finds the rows its cells bind together); with
//   arg 1, 256 cells side by side over 1,000 to 8,000 rows (each page draws the cells that go
//   on from the page before).
// - Merged cells laid out: an RVF document whose table is one cell over 8,000 to 64,000 rows
//   of one column (whether the columns decide the table's width); with arg 1, 8,000 to 64,000
//   cells side by side over 2 rows (which rows each merged cell may make taller).
// - Dates in headers: 1,000 to 8,000 pages of text with "&d" in the header, against the same
//   pages without a header (the header's cost a page).
//
// The peak is read by GNU time when it is installed. QUILLAMY_GROWTH_PUBLISHER names another
// build's publisher to measure instead of this build's (to compare before and after a change).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_process.h"

namespace {

namespace fs = std::filesystem;

struct TCost {
  double CpuSeconds = 0;
  double PeakMB = 0;
};

fs::path WorkDir();

// Runs a program of the build with its output and errors to /dev/null; its cost. It must end
// with status Expected. A child started from this process begins on this process's memory,
// whose peak the system would count as the child's, so the program runs under GNU time, whose
// child begins on time's own small memory; without it, the peak is at least this process's.
TCost Run(const std::vector<std::string>& Args, int Expected = 0) {
  if (::access("/usr/bin/time", X_OK) != 0) {
    const rusage Usage = quillamy::bench::RunProgram(Args, Expected, true);
    return TCost{quillamy::bench::CpuSecondsOf(Usage), static_cast<double>(Usage.ru_maxrss) / 1024.0};
  }
  const fs::path Report = WorkDir() / "time.txt";
  std::vector<std::string> Timed = {"/usr/bin/time", "-o", Report.string(), "-f", "%M"};
  Timed.insert(Timed.end(), Args.begin(), Args.end());
  // The processor time of time and the program it waited for, to the microsecond.
  const rusage Usage = quillamy::bench::RunProgram(Timed, Expected, true);
  // The last line is the format's (time writes the exit status before it).
  FILE* In = std::fopen(Report.c_str(), "r");
  if (!In) throw std::runtime_error("no report from time");
  char Line[256];
  double PeakKb = 0;
  while (std::fgets(Line, sizeof Line, In)) (void)std::sscanf(Line, "%lf", &PeakKb);
  std::fclose(In);
  return TCost{quillamy::bench::CpuSecondsOf(Usage), PeakKb / 1024.0};
}

class TWorkFolder {
 public:
  TWorkFolder() : Dir(quillamy::bench::MakeTemporaryFolder("quillamy-growth-bench-")) {}
  ~TWorkFolder() {
    std::error_code Ec;
    fs::remove_all(Dir, Ec);
  }
  fs::path Dir;
};

TWorkFolder& Work() {
  static TWorkFolder W;
  return W;
}

fs::path WorkDir() { return Work().Dir; }

void WriteFile(const fs::path& F, const std::string& Bytes) {
  FILE* Out = std::fopen(F.c_str(), "wb");
  if (!Out || std::fwrite(Bytes.data(), 1, Bytes.size(), Out) != Bytes.size() || std::fclose(Out) != 0)
    throw std::runtime_error("cannot write " + F.string());
}

// This build's publisher, or the one QUILLAMY_GROWTH_PUBLISHER names (another build's, to compare).
std::string Publisher() {
  const char* Other = std::getenv("QUILLAMY_GROWTH_PUBLISHER");
  return Other && *Other ? std::string(Other) : (fs::path(QUILLAMY_TOOLS_DIR) / "quillamy-publish").string();
}

fs::path OutputPdf() { return Work().Dir / "out.pdf"; }

// The cheapest of three runs of the publisher on In (the others of the machine only add); one
// run when it takes seconds.
TCost Publish(const fs::path& In, const std::vector<std::string>& Options = {}, int Expected = 0) {
  std::vector<std::string> Args = {Publisher(), "--jobs", "1", In.string(), "-o", OutputPdf().string()};
  Args.insert(Args.end(), Options.begin(), Options.end());
  TCost Best = Run(Args, Expected);
  for (int Round = 1; Round < 3 && Best.CpuSeconds < 2; ++Round) {
    const TCost C = Run(Args, Expected);
    Best.CpuSeconds = std::min(Best.CpuSeconds, C.CpuSeconds);
    Best.PeakMB = std::min(Best.PeakMB, C.PeakMB);
  }
  return Best;
}

// The pages of a PDF as pdfinfo reads them; 0 without pdfinfo.
int CountPages(const fs::path& Pdf) {
  FILE* Info = popen(("pdfinfo '" + Pdf.string() + "' 2>/dev/null").c_str(), "r");
  if (!Info) return 0;
  int Pages = 0;
  char Line[4096];
  while (fgets(Line, sizeof Line, Info))
    if (std::string(Line).starts_with("Pages:")) Pages = std::atoi(Line + 6);
  pclose(Info);
  return Pages;
}

// Measures Cost at each size and reports the series on State.
void Series(benchmark::State& State, const std::vector<int>& Sizes, const std::function<TCost(int Size)>& Cost) {
  std::vector<TCost> Costs;
  for (auto _ : State) {
    Costs.clear();
    for (const int N : Sizes) Costs.push_back(Cost(N));
  }
  double WorstPerDoubling = 0;
  for (size_t I = 0; I < Sizes.size(); ++I) {
    const std::string At = std::to_string(Sizes[I]);
    State.counters["s_" + At] = Costs[I].CpuSeconds;
    State.counters["MB_" + At] = Costs[I].PeakMB;
    if (I == 0) continue;
    const double Doublings = std::log2(static_cast<double>(Sizes[I]) / Sizes[I - 1]);
    const double Ratio = Costs[I].CpuSeconds / std::max(Costs[I - 1].CpuSeconds, 1e-6);
    WorstPerDoubling = std::max(WorstPerDoubling, std::pow(Ratio, 1.0 / Doublings));
  }
  State.counters["worst_ratio_per_doubling"] = WorstPerDoubling;
  // From the first size to the last: what noise at one size does not move.
  State.counters["ratio_per_doubling_overall"] =
      std::pow(Costs.back().CpuSeconds / std::max(Costs.front().CpuSeconds, 1e-6),
               1.0 / std::log2(static_cast<double>(Sizes.back()) / Sizes.front()));
  State.counters["memory_ratio_last_to_first"] = Costs.back().PeakMB / std::max(Costs.front().PeakMB, 1e-6);
}

// 5 x 3 pixels, opaque RGB and RGBA with every other pixel transparent.
const std::string OpaquePng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x05\x00\x00\x00\x03\x08\x02\x00\x00"
    "\x00\xd4\x54\x52\xaf\x00\x00\x00\x2a\x49\x44\x41\x54\x78\xda\x0d\xc7\x41\x01\x00\x30\x10\xc2\xb0\xca\x41\x0e\x72"
    "\x4e\x0e\x72\x2a\x6b\xcb\x2f\x80\xc1\xe2\xe1\x10\x6a\x6a\xeb\xd5\xf5\x7f\x66\x76\xde\xdc\x7c\xb3\x67\x15\x19\x9f"
    "\x0f\xbd\xd8\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    99);
const std::string AlphaPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x05\x00\x00\x00\x03\x08\x06\x00\x00"
    "\x00\x5b\x36\xc5\xf8\x00\x00\x00\x2e\x49\x44\x41\x54\x78\xda\x0d\xca\x31\x01\x00\x30\x0c\xc3\x30\xc3\x29\x9c\xc2"
    "\x29\x9c\xc0\x09\xab\xcd\x97\x1e\x01\x7d\x43\x59\x3d\x8d\xc2\x96\xd9\xbe\xd5\xd3\x28\xc4\x19\xa7\x9e\x46\x3f\x37"
    "\x14\x1d\x11\xf9\x7e\x84\x0c\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    103);

void BM_GrowthPictureShownWide(benchmark::State& State) {
  const bool Alpha = State.range(0) != 0;
  const fs::path Png = Work().Dir / (Alpha ? "alpha.png" : "opaque.png");
  WriteFile(Png, Alpha ? AlphaPng : OpaquePng);
  Series(State, {1000, 2000, 4000, 8000, 10000}, [&](int Width) {
    const fs::path In = Work().Dir / ("picture-" + std::to_string(Width) + ".html");
    WriteFile(In, "<html><body><p>A picture:</p><img src=\"" + Png.filename().string() + "\" width=\"" +
                      std::to_string(Width) + "\"></body></html>\n");
    return Publish(In);
  });
}

BENCHMARK(BM_GrowthPictureShownWide)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GrowthLinks(benchmark::State& State) {
  Series(State, {16000, 32000, 64000, 128000}, [](int Links) {
    const fs::path In = Work().Dir / ("links-" + std::to_string(Links) + ".html");
    std::string Page = "<html><body><p>\n";
    for (int I = 0; I < Links; ++I)
      Page += "<a href=\"https://example.org/" + std::to_string(I) + "\">link " + std::to_string(I) + "</a>\n";
    WriteFile(In, Page + "</p></body></html>\n");
    return Publish(In);
  });
}

BENCHMARK(BM_GrowthLinks)->Iterations(1)->Unit(benchmark::kMillisecond);

// A cell listed in a table's record: the slots it spans.
struct TSpan {
  int32_t Cols = 1, Rows = 1;
};

// The table's component stream as the RVF record carries it, in hexadecimal: a grid of Rows x
// Cols slots with Cells listed (each at the first slot no earlier cell covers, row by row).
std::string GridRecordHex(int32_t Rows, int32_t Cols, const std::vector<TSpan>& Cells) {
  std::string B = "TPF0";
  const auto Short = [&](const std::string& S) {
    B += static_cast<char>(S.size());
    B += S;
  };
  const auto Int = [&](int32_t V) {
    B += '\x03';
    for (int I = 0; I < 4; ++I) B += static_cast<char>((static_cast<uint32_t>(V) >> (8 * I)) & 0xFF);
  };
  Short("TRVTableSW");
  Short("");
  Short("C");
  Int(Rows);
  Int(Cols);
  B += '\x01';  // the list of cells
  for (const TSpan& Cell : Cells) {
    Int(Cell.Cols);
    Int(Cell.Rows);
    B += '\x10';  // the cell's own component, with no properties
    Short("TD");
    Short("");
    B += '\0';
  }
  B += '\0';  // the list ends
  B += '\0';  // the wrapper's properties end
  std::string Hex;
  for (const unsigned char C : B) {
    static const char Digits[] = "0123456789ABCDEF";
    Hex += Digits[C >> 4];
    Hex += Digits[C & 15];
  }
  return Hex;
}

// An RVF document of a paragraph, the table of Rows x Cols slots with Cells, and a paragraph.
std::string TableDocument(int32_t Rows, int32_t Cols, const std::vector<TSpan>& Cells) {
  return "-8 1 3\r\n0 1 0 0 0 0\r\nBefore the table\r\n-60 3 0 0 0 0 \r\n\r\n1\r\n" + GridRecordHex(Rows, Cols, Cells) +
         "\r\n0 1 0 0 0 0\r\nAfter the table\r\n";
}

// Arg 0: one 1 x 1 cell listed, refused at the second slot. Arg 1: one cell merged over the
// whole grid, read and published (the table's layout too).
void BM_GrowthRvfTableGrid(benchmark::State& State) {
  const bool Merged = State.range(0) != 0;
  const std::vector<int> Sizes =
      Merged ? std::vector<int>{2000, 4000, 8000, 16000, 32000} : std::vector<int>{2000, 20000, 50000, 100000, 200000};
  Series(State, Sizes, [Merged](int Slots) {
    const fs::path In = Work().Dir / ("grid-" + std::to_string(Slots) + (Merged ? "-merged" : "") + ".rvf");
    WriteFile(In, TableDocument(2, Slots, {Merged ? TSpan{Slots, 2} : TSpan{}}));
    // Refused unless merged: the cells listed do not fill the grid.
    return Publish(In, {}, Merged ? 0 : 1);
  });
}

BENCHMARK(BM_GrowthRvfTableGrid)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// Merged cells paginated. Arg 0: one cell over 2 x 25,000 to 2 x 200,000 slots, whose table
// the pagination asks which rows its cells bind together. Arg 1: 256 cells side by side, each
// over all of 1,000 to 8,000 rows, shown a window of rows a page: each part draws the cells
// continued into it from above.
void BM_GrowthMergedCellPagination(benchmark::State& State) {
  const bool Tall = State.range(0) != 0;
  const std::vector<int> Sizes =
      Tall ? std::vector<int>{1000, 2000, 4000, 8000} : std::vector<int>{25000, 50000, 100000, 200000};
  Series(State, Sizes, [Tall](int N) {
    const fs::path In = Work().Dir / ((Tall ? "merged-rows-" : "merged-") + std::to_string(N) + ".rvf");
    WriteFile(In,
              Tall ? TableDocument(N, 256, std::vector<TSpan>(256, TSpan{1, N})) : TableDocument(2, N, {TSpan{N, 2}}));
    return Publish(In);
  });
}

BENCHMARK(BM_GrowthMergedCellPagination)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// Merged cells laid out. Arg 0: one cell over N rows of one column, every slot of the column
// covered by it. Arg 1: N cells side by side, each over both of 2 rows.
void BM_GrowthMergedCellLayout(benchmark::State& State) {
  const bool Wide = State.range(0) != 0;
  Series(State, {8000, 16000, 32000, 64000}, [Wide](int N) {
    const fs::path In = Work().Dir / ((Wide ? "side-by-side-" : "one-column-") + std::to_string(N) + ".rvf");
    WriteFile(In, Wide ? TableDocument(2, N, std::vector<TSpan>(static_cast<size_t>(N), TSpan{1, 2}))
                       : TableDocument(N, 1, {TSpan{1, N}}));
    return Publish(In);
  });
}

BENCHMARK(BM_GrowthMergedCellLayout)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// Text of about Pages pages (60 lines for each), published with Options.
TCost PublishTextPages(int Pages, const std::vector<std::string>& Options) {
  const fs::path In = Work().Dir / ("pages-" + std::to_string(Pages) + ".txt");
  if (!fs::exists(In)) {
    std::string Text;
    for (int I = 0; I < Pages * 60; ++I) Text += "Line " + std::to_string(I) + " of the text.\n";
    WriteFile(In, Text);
  }
  return Publish(In, Options);
}

void BM_GrowthDateInHeader(benchmark::State& State) {
  const std::vector<int> Sizes = {1000, 2000, 4000, 8000};
  Series(State, Sizes, [](int Pages) { return PublishTextPages(Pages, {"--header", "&d"}); });
  // The header's own cost a page, at the largest size.
  const double Plain = PublishTextPages(Sizes.back(), {}).CpuSeconds;
  const int Pages = CountPages(OutputPdf());
  State.counters["pages_" + std::to_string(Sizes.back())] = Pages;
  State.counters["header_ms_per_page"] =
      Pages > 0 ? (State.counters["s_" + std::to_string(Sizes.back())] - Plain) * 1000 / Pages : 0;
}

BENCHMARK(BM_GrowthDateInHeader)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
