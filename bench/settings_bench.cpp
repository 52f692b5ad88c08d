// A settings file with many values under one key, as a damaged or hand-made file may have: the
// store reading it (the first open of a key) and every value read back by name, as the program
// reads a list. Range: the number of values, 10,000 to 200,000. The time per value stays the
// same from the smallest to the largest file (linear growth).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/settings/registry.h"

namespace quillamy {
namespace {

namespace fs = std::filesystem;

struct TFolder {
  fs::path Path = fs::temp_directory_path() / ("quillamy_settings_bench_" + std::to_string(::getpid()));
  TFolder() {
    fs::create_directories(Path);
    SetSettingsFolder(Path);
  }
  ~TFolder() {
    SetSettingsFolder(std::nullopt);
    fs::remove_all(Path);
  }
};

void WriteFile(const fs::path& File, int Values) {
  std::ofstream Out(File, std::ios::binary | std::ios::trunc);
  Out << "[Software\\Ostrabel\\Quillamy\\MRUFiles]\n";
  for (int I = 0; I < Values; ++I) Out << "\"MRU" << I << "\"=string:\"/home/user/document " << I << ".qlp\"\n";
}

void BM_ManyValuesUnderOneKey(benchmark::State& State) {
  const TFolder Folder;
  const int Values = static_cast<int>(State.range(0));
  WriteFile(Folder.Path / "Software.reg", Values);
  size_t Read = 0;
  for (auto _ : State) {
    TRegistry R;
    if (!R.OpenKeyReadOnly("Software\\Ostrabel\\Quillamy\\MRUFiles")) State.SkipWithError("the key is missing");
    for (const std::string& Name : R.GetValueNames()) Read += R.ReadString(Name).size();
  }
  benchmark::DoNotOptimize(Read);
  State.counters["time_per_value"] = benchmark::Counter(
      static_cast<double>(Values), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ManyValuesUnderOneKey)->Arg(10000)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillamy

BENCHMARK_MAIN();
