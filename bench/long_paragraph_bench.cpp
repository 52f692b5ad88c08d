// A text file published to PDF as the publisher does it (read, laid out, paginated, written),
// in one process: the same characters as one paragraph without a line break (a text file or a
// page saved without line breaks) and as paragraphs of about 80 characters. Range: characters,
// 3.2 and 6.4 million. Target: one paragraph within 1.5 times the time of the short
// paragraphs, and the time per character the same at both sizes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/engine_registration.h"
#include "app/publish_job.h"

namespace quillamy {
namespace {

namespace fs = std::filesystem;

// Words of one to twelve letters from a fixed sequence, separated by spaces; Lines: a line
// break instead of the space that follows the 80th character of a line.
std::string Text(size_t Characters, bool Lines) {
  std::string Out;
  Out.reserve(Characters);
  uint32_t Seed = 12345;
  size_t LineStart = 0;
  while (Out.size() < Characters) {
    Seed = Seed * 1103515245u + 12345u;
    const size_t Word = 1 + (Seed >> 16) % 12;
    for (size_t K = 0; K < Word && Out.size() < Characters; ++K)
      Out += static_cast<char>('a' + (Seed >> (K % 16)) % 26);
    if (Out.size() >= Characters) break;
    if (Lines && Out.size() - LineStart >= 80) {
      Out += '\n';
      LineStart = Out.size();
    } else {
      Out += ' ';
    }
  }
  return Out;
}

class TWorkFolder {
 public:
  TWorkFolder() {
    std::string Pattern = (fs::temp_directory_path() / "quillamy-paragraph-bench-XXXXXX").string();
    if (!mkdtemp(Pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    Dir = Pattern;
  }
  ~TWorkFolder() {
    std::error_code Ec;
    fs::remove_all(Dir, Ec);
  }
  fs::path Dir;
};

void BM_PublishText(benchmark::State& State, bool Lines) {
  RegisterEngine();
  static TWorkFolder Work;
  const size_t Characters = static_cast<size_t>(State.range(0));
  const fs::path In = Work.Dir / ((Lines ? "lines-" : "paragraph-") + std::to_string(Characters) + ".txt");
  const fs::path Out = Work.Dir / "out.pdf";
  if (!fs::exists(In)) {
    const std::string Bytes = Text(Characters, Lines);
    FILE* F = std::fopen(In.c_str(), "wb");
    if (!F || std::fwrite(Bytes.data(), 1, Bytes.size(), F) != Bytes.size() || std::fclose(F) != 0)
      throw std::runtime_error("cannot write " + In.string());
  }
  for (auto _ : State) {
    std::ostringstream Said, Err;
    if (RunPublisher({"--jobs", "1", In.string(), "-o", Out.string()}, Said, Err) != 0) {
      State.SkipWithError(Err.str().c_str());
      break;
    }
  }
  State.counters["us_per_1000_chars"] =
      benchmark::Counter(static_cast<double>(Characters) / 1000.0,
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  State.counters["pdf_MB"] = fs::exists(Out) ? static_cast<double>(fs::file_size(Out)) / 1e6 : 0;
}

void BM_PublishOneParagraph(benchmark::State& State) { BM_PublishText(State, false); }
void BM_PublishShortParagraphs(benchmark::State& State) { BM_PublishText(State, true); }

BENCHMARK(BM_PublishOneParagraph)->Arg(3200000)->Arg(6400000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PublishShortParagraphs)->Arg(3200000)->Arg(6400000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace quillamy

BENCHMARK_MAIN();
