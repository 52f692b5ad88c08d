// The main job as a user runs it: quillamy-publish turning a generated document of about 300
// A4 pages (headings, justified paragraphs in several faces, lists, hyperlinks, Cyrillic, Greek
// and Polish text) from RVF into a PDF, as a whole process pinned to one core. Reports the wall
// time and the publisher's own CPU time, its peak resident size, the pages and the bytes per
// page.
// Targets: under 0.25 s for about 175 pages, under 60 MB, under 2 KB a page. A second
// benchmark publishes one large HTML table (see below).
//
// The ladder: LibreOffice-written RTF of about 100, 500 and 2000 pages (bench/libreoffice_rtf.h)
// published the same way. Targets: the time per page at 2000 pages within 15 % of that at 500,
// under 45 MB at 500 pages, under 2.1 KB a page at 500 pages. The same at 500 pages with one
// and with four threads finishing pages (not pinned to a core): four at least 1.4 times as
// fast as one, in wall time. Eight copies of the LibreOffice RTF of about 172 pages in one call
// with one job and with eight (see below). The same RTF at about 172 and 2,000 pages against
// LibreOffice and AbiWord, when they are installed.
//
// A one-line RTF document published to PDF, against pdftotext reading that PDF back: 20 pairs,
// one run each in turn, with the fonts cache off, cold (removed before each run) and warm.
// Target: the publisher's processor time (user and system) no more than pdftotext's, at the
// minimum and the median of the pairs.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_process.h"
#include "bench/bench_stats.h"
#include "bench/libreoffice_rtf.h"

namespace {

namespace fs = std::filesystem;
using quillamy::bench::CpuSecondsOf;
using quillamy::bench::Median;
using quillamy::bench::OnPath;

constexpr int GeneratedPages = 300;

rusage Run(const std::vector<std::string>& Args) { return quillamy::bench::RunProgram(Args); }

class TWorkFolder {
 public:
  TWorkFolder() : Dir(quillamy::bench::MakeTemporaryFolder("quillamy-publish-bench-")) {
    Run({Tool("make-samples"), "--long", std::to_string(GeneratedPages), (Dir / "long.rvf").string()});
  }
  ~TWorkFolder() {
    std::error_code Ec;
    fs::remove_all(Dir, Ec);
  }
  static std::string Tool(const char* Name) { return (fs::path(QUILLAMY_TOOLS_DIR) / Name).string(); }
  fs::path Dir;
};

// The lines pdfinfo prints for a PDF with the given option ("" or "-url").
std::vector<std::string> PdfInfoLines(const fs::path& Pdf, const std::string& Option) {
  const std::string Command = "pdfinfo " + Option + " '" + Pdf.string() + "' 2>/dev/null";
  std::vector<std::string> Lines;
  FILE* Info = popen(Command.c_str(), "r");
  if (!Info) return Lines;
  char Line[4096];
  while (fgets(Line, sizeof Line, Info)) Lines.emplace_back(Line);
  pclose(Info);
  return Lines;
}

// Pages as pdfinfo reads them: the page objects of a compressed file sit in object streams.
int CountPages(const fs::path& Pdf) {
  int Pages = 0;
  for (const std::string& Line : PdfInfoLines(Pdf, ""))
    if (Line.starts_with("Pages:")) Pages = std::atoi(Line.c_str() + 6);
  return Pages;
}

// The number of link annotations pdfinfo finds in a PDF.
int CountLinks(const fs::path& Pdf) {
  const std::vector<std::string> Lines = PdfInfoLines(Pdf, "-url");
  return static_cast<int>(std::count_if(
      Lines.begin(), Lines.end(), [](const std::string& L) { return L.find("Annotation") != std::string::npos; }));
}

// Publishes In to Out once per iteration: the wall time as the iteration's time, the largest
// peak resident size and the sum of the publisher's own CPU time.
void PublishEachIteration(benchmark::State& State, const fs::path& In, const fs::path& Out, long& PeakKb,
                          double& CpuSeconds, int Jobs = 1) {
  for (auto _ : State) {
    const auto Start = std::chrono::steady_clock::now();
    const rusage Usage =
        Run({TWorkFolder::Tool("quillamy-publish"), "--jobs", std::to_string(Jobs), In.string(), "-o", Out.string()});
    State.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count());
    PeakKb = std::max(PeakKb, Usage.ru_maxrss);
    // On a shared machine the wall time waits for the core; the publisher's own CPU time does not.
    CpuSeconds += static_cast<double>(Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec) +
                  static_cast<double>(Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) / 1e6;
  }
}

void BM_PublishGeneratedDocument(benchmark::State& State) {
  // One core, as the targets are stated; the child inherits the mask.
  cpu_set_t One;
  CPU_ZERO(&One);
  CPU_SET(std::max(sched_getcpu(), 0), &One);
  sched_setaffinity(0, sizeof One, &One);
  static TWorkFolder Work;
  const fs::path In = Work.Dir / "long.rvf", Out = Work.Dir / "long.pdf";
  long PeakKb = 0;
  double CpuSeconds = 0;
  PublishEachIteration(State, In, Out, PeakKb, CpuSeconds);
  const int Pages = CountPages(Out);
  const double Bytes = static_cast<double>(fs::file_size(Out));
  State.counters["pages"] = Pages;
  State.counters["peak_rss_MB"] = static_cast<double>(PeakKb) / 1024.0;
  State.counters["bytes_per_page"] = Pages > 0 ? Bytes / Pages : 0;
  State.counters["pdf_MB"] = Bytes / 1e6;
  const double Cpu = CpuSeconds / static_cast<double>(std::max<int64_t>(State.iterations(), 1));
  State.counters["cpu_s"] = Cpu;
  State.counters["cpu_s_per_175_pages"] = Pages > 0 ? Cpu * 175 / Pages : 0;
  State.SetItemsProcessed(State.iterations() * Pages);
}

BENCHMARK(BM_PublishGeneratedDocument)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// A plain HTML page that is one large table of Rows x 100 short cells, published to PDF.
// Target: time and memory linear in the cells, under 200 MB at 2000 x 100.
void BM_PublishLargeHtmlTable(benchmark::State& State) {
  static TWorkFolder Work;
  const int Rows = static_cast<int>(State.range(0));
  const fs::path In = Work.Dir / ("table" + std::to_string(Rows) + ".html"), Out = Work.Dir / "table.pdf";
  if (!fs::exists(In)) {
    std::string Page = "<html><body><table border=1>\n";
    for (int R = 0; R < Rows; ++R) {
      Page += "<tr>";
      for (int C = 0; C < 100; ++C) Page += "<td>" + std::to_string(R) + "." + std::to_string(C) + "</td>";
      Page += "</tr>\n";
    }
    Page += "</table></body></html>\n";
    FILE* F = std::fopen(In.c_str(), "wb");
    if (!F || std::fwrite(Page.data(), 1, Page.size(), F) != Page.size() || std::fclose(F) != 0)
      throw std::runtime_error("cannot write " + In.string());
  }
  long PeakKb = 0;
  double CpuSeconds = 0;
  PublishEachIteration(State, In, Out, PeakKb, CpuSeconds);
  const double Cpu = CpuSeconds / static_cast<double>(std::max<int64_t>(State.iterations(), 1));
  State.counters["cells"] = Rows * 100.0;
  State.counters["pages"] = CountPages(Out);
  State.counters["peak_rss_MB"] = static_cast<double>(PeakKb) / 1024.0;
  State.counters["cpu_s"] = Cpu;
  State.counters["cpu_us_per_cell"] = Cpu * 1e6 / (Rows * 100.0);
}

BENCHMARK(BM_PublishLargeHtmlTable)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Publishes the ladder's document of State.range(0) pages with Jobs threads finishing pages.
void PublishLibreOfficeRtf(benchmark::State& State, int Jobs) {
  static TWorkFolder Work;
  const int Asked = static_cast<int>(State.range(0));
  const fs::path In = Work.Dir / ("libreoffice-" + std::to_string(Asked) + ".rtf");
  const fs::path Out = Work.Dir / ("libreoffice-" + std::to_string(Asked) + ".pdf");
  if (!fs::exists(In)) {
    const std::string Rtf = quillamy::bench::LibreOfficeRtf(Asked);
    FILE* F = std::fopen(In.c_str(), "wb");
    if (!F || std::fwrite(Rtf.data(), 1, Rtf.size(), F) != Rtf.size())
      throw std::runtime_error("cannot write " + In.string());
    std::fclose(F);
  }
  long PeakKb = 0;
  double CpuSeconds = 0;
  PublishEachIteration(State, In, Out, PeakKb, CpuSeconds, Jobs);
  const int Pages = CountPages(Out);
  const double Bytes = static_cast<double>(fs::file_size(Out));
  const double Cpu = CpuSeconds / static_cast<double>(std::max<int64_t>(State.iterations(), 1));
  State.counters["pages"] = Pages;
  State.counters["peak_rss_MB"] = static_cast<double>(PeakKb) / 1024.0;
  State.counters["bytes_per_page"] = Pages > 0 ? Bytes / Pages : 0;
  State.counters["cpu_s"] = Cpu;
  State.counters["cpu_ms_per_page"] = Pages > 0 ? Cpu * 1000 / Pages : 0;
  State.SetItemsProcessed(State.iterations() * Pages);
}

void BM_PublishLibreOfficeRtf(benchmark::State& State) {
  cpu_set_t One;
  CPU_ZERO(&One);
  CPU_SET(std::max(sched_getcpu(), 0), &One);
  sched_setaffinity(0, sizeof One, &One);
  PublishLibreOfficeRtf(State, 1);
}

BENCHMARK(BM_PublishLibreOfficeRtf)
    ->Arg(100)
    ->Arg(500)
    ->Arg(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

// Every core the machine lets us have: the threads must be free to run side by side.
void BM_PublishLibreOfficeRtfJobs(benchmark::State& State) {
  cpu_set_t All;
  CPU_ZERO(&All);
  for (int C = 0; C < CPU_SETSIZE; ++C) CPU_SET(C, &All);
  sched_setaffinity(0, sizeof All, &All);
  PublishLibreOfficeRtf(State, static_cast<int>(State.range(1)));
}

BENCHMARK(BM_PublishLibreOfficeRtfJobs)
    ->Args({500, 1})
    ->Args({500, 4})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

// Eight copies of the ladder's document of State.range(0) pages in one call, with State.range(1)
// jobs and every core the machine lets us have. Target: eight jobs on eight cores at least 4.8
// times as fast as one (0.6 a core), in wall time; the peak is that of the largest process.
void BM_PublishEightDocuments(benchmark::State& State) {
  cpu_set_t All;
  CPU_ZERO(&All);
  for (int C = 0; C < CPU_SETSIZE; ++C) CPU_SET(C, &All);
  sched_setaffinity(0, sizeof All, &All);
  static TWorkFolder Work;
  const int Asked = static_cast<int>(State.range(0)), Jobs = static_cast<int>(State.range(1));
  const fs::path In = Work.Dir / ("eight-" + std::to_string(Asked)), Out = Work.Dir / "eight-out";
  std::vector<std::string> Args = {TWorkFolder::Tool("quillamy-publish"), "--jobs", std::to_string(Jobs), "--outdir",
                                   Out.string()};
  if (!fs::exists(In)) fs::create_directories(In);
  const std::string Rtf = quillamy::bench::LibreOfficeRtf(Asked);
  for (int D = 1; D <= 8; ++D) {
    const fs::path F = In / ("document-" + std::to_string(D) + ".rtf");
    Args.push_back(F.string());
    if (fs::exists(F)) continue;
    FILE* File = std::fopen(F.c_str(), "wb");
    if (!File || std::fwrite(Rtf.data(), 1, Rtf.size(), File) != Rtf.size() || std::fclose(File) != 0)
      throw std::runtime_error("cannot write " + F.string());
  }
  long PeakKb = 0;
  double CpuSeconds = 0;
  for (auto _ : State) {
    const auto Start = std::chrono::steady_clock::now();
    const rusage Usage = Run(Args);
    State.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count());
    PeakKb = std::max(PeakKb, Usage.ru_maxrss);
    CpuSeconds += static_cast<double>(Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec) +
                  static_cast<double>(Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) / 1e6;
  }
  const int Pages = CountPages(Out / "document-1.pdf");
  State.counters["pages_each"] = Pages;
  State.counters["peak_rss_MB"] = static_cast<double>(PeakKb) / 1024.0;
  State.counters["cpu_s"] = CpuSeconds / static_cast<double>(std::max<int64_t>(State.iterations(), 1));
  State.SetItemsProcessed(State.iterations() * Pages * 8);
}

BENCHMARK(BM_PublishEightDocuments)
    ->Args({170, 1})
    ->Args({170, 8})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

// State.range(0): 0 the fonts cache off, 1 cold, 2 warm.
void BM_PublishOneLineAgainstReadingItBack(benchmark::State& State) {
  static TWorkFolder Work;
  const int Cache = static_cast<int>(State.range(0));
  const fs::path In = Work.Dir / "line.rtf", Out = Work.Dir / "line.pdf", CacheHome = Work.Dir / "cache";
  if (FILE* F = std::fopen(In.c_str(), "wb")) {
    std::fputs("{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\f0 One line of text.\\par}\n", F);
    std::fclose(F);
  }
  ::setenv("XDG_CACHE_HOME", CacheHome.c_str(), 1);
  if (Cache == 0)
    ::setenv("QUILLAMY_FONT_CACHE", "off", 1);
  else
    ::unsetenv("QUILLAMY_FONT_CACHE");
  const std::vector<std::string> Publish = {TWorkFolder::Tool("quillamy-publish"), In.string(), "-o", Out.string()};
  const std::vector<std::string> Read = {"pdftotext", Out.string(), (Work.Dir / "line.txt").string()};
  Run(Publish);  // a warm cache, and the PDF to read
  std::vector<double> Ours, Theirs, Ratios;
  for (auto _ : State) {
    for (int Pair = 0; Pair < 20; ++Pair) {
      if (Cache == 1) fs::remove_all(CacheHome / "quillamy");
      const double Mine = CpuSecondsOf(Run(Publish)), Other = CpuSecondsOf(Run(Read));
      Ours.push_back(Mine);
      Theirs.push_back(Other);
      Ratios.push_back(Other > 0 ? Mine / Other : 0);
    }
  }
  ::unsetenv("QUILLAMY_FONT_CACHE");
  State.counters["publish_ms_min"] = *std::min_element(Ours.begin(), Ours.end()) * 1000;
  State.counters["publish_ms_median"] = Median(Ours) * 1000;
  State.counters["pdftotext_ms_min"] = *std::min_element(Theirs.begin(), Theirs.end()) * 1000;
  State.counters["pdftotext_ms_median"] = Median(Theirs) * 1000;
  State.counters["ratio_of_minima"] = State.counters["publish_ms_min"] / State.counters["pdftotext_ms_min"];
  State.counters["ratio_median"] = Median(Ratios);
}

BENCHMARK(BM_PublishOneLineAgainstReadingItBack)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

// The LibreOffice-written RTF of about State.range(0) pages (170 gives about 172, 2000 about
// 2,038) published by us, by LibreOffice headless and by AbiWord, one run each in turn for
// State.range(1) rounds after one unmeasured run of each (LibreOffice's profile, the caches).
// Peers that are not installed are left out, and AbiWord beyond 500 pages. Reports the minimum
// and median wall and processor time of each, our speed-up over each (the ratio of their
// minimum to ours, and of the medians), the size of each PDF and the links each kept. Targets
// at 172 pages: 50x LibreOffice and 30x AbiWord; at 2,000 pages: 80x LibreOffice; no larger
// file and every link kept.
void BM_PublishAgainstPeers(benchmark::State& State) {
  cpu_set_t All;
  CPU_ZERO(&All);
  for (int C = 0; C < CPU_SETSIZE; ++C) CPU_SET(C, &All);
  sched_setaffinity(0, sizeof All, &All);
  static TWorkFolder Work;
  const int Asked = static_cast<int>(State.range(0)), Rounds = static_cast<int>(State.range(1));
  const fs::path Dir = Work.Dir / ("peers-" + std::to_string(Asked));
  fs::create_directories(Dir / "libreoffice");
  fs::create_directories(Dir / "abiword");
  const fs::path In = Dir / "chapters.rtf";
  {
    const std::string Rtf = quillamy::bench::LibreOfficeRtf(Asked);
    FILE* F = std::fopen(In.c_str(), "wb");
    if (!F || std::fwrite(Rtf.data(), 1, Rtf.size(), F) != Rtf.size() || std::fclose(F) != 0)
      throw std::runtime_error("cannot write " + In.string());
  }
  struct TPeer {
    std::string Name;
    std::vector<std::string> Command;
    fs::path Out;
    std::vector<double> Wall, Cpu;
  };
  std::vector<TPeer> Peers;
  Peers.push_back({"quillamy",
                   {TWorkFolder::Tool("quillamy-publish"), In.string(), "-o", (Dir / "ours.pdf").string()},
                   Dir / "ours.pdf",
                   {},
                   {}});
  if (OnPath("soffice"))
    Peers.push_back({"libreoffice",
                     {"soffice", "-env:UserInstallation=file://" + (Work.Dir / "lo-profile").string(), "--headless",
                      "--convert-to", "pdf", "--outdir", (Dir / "libreoffice").string(), In.string()},
                     Dir / "libreoffice" / "chapters.pdf",
                     {},
                     {}});
  // AbiWord grows with the square of the pages (five minutes at 2,000): its target is at 172.
  if (OnPath("abiword") && Asked <= 500)
    Peers.push_back({"abiword",
                     {"abiword", "--to=pdf", "-o", (Dir / "abiword" / "chapters.pdf").string(), In.string()},
                     Dir / "abiword" / "chapters.pdf",
                     {},
                     {}});
  for (TPeer& P : Peers) (void)Run(P.Command);
  for (auto _ : State) {
    for (int Round = 0; Round < Rounds; ++Round)
      for (TPeer& P : Peers) {
        const auto Start = std::chrono::steady_clock::now();
        const rusage Usage = Run(P.Command);
        P.Wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count());
        P.Cpu.push_back(CpuSecondsOf(Usage));
      }
  }
  const TPeer& Ours = Peers.front();
  State.counters["pages"] = CountPages(Ours.Out);
  for (const TPeer& P : Peers) {
    const double WallMin = *std::min_element(P.Wall.begin(), P.Wall.end());
    const double CpuMin = *std::min_element(P.Cpu.begin(), P.Cpu.end());
    State.counters[P.Name + "_wall_ms_min"] = WallMin * 1000;
    State.counters[P.Name + "_wall_ms_median"] = Median(P.Wall) * 1000;
    State.counters[P.Name + "_cpu_ms_min"] = CpuMin * 1000;
    State.counters[P.Name + "_cpu_ms_median"] = Median(P.Cpu) * 1000;
    State.counters[P.Name + "_kB"] = static_cast<double>(fs::file_size(P.Out)) / 1000.0;
    State.counters[P.Name + "_links"] = CountLinks(P.Out);
    if (&P == &Ours) continue;
    State.counters[P.Name + "_x_wall_min"] = WallMin / *std::min_element(Ours.Wall.begin(), Ours.Wall.end());
    State.counters[P.Name + "_x_wall_median"] = Median(P.Wall) / Median(Ours.Wall);
    State.counters[P.Name + "_x_cpu_min"] = CpuMin / *std::min_element(Ours.Cpu.begin(), Ours.Cpu.end());
    State.counters[P.Name + "_x_cpu_median"] = Median(P.Cpu) / Median(Ours.Cpu);
  }
}

BENCHMARK(BM_PublishAgainstPeers)->Args({170, 7})->Args({2000, 2})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
