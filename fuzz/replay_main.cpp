// Replays files through a fuzz target's entry point, so the test run builds every harness
// (under the sanitizers of the test build) and checks that its seeds and every crash kept
// after a fix still pass. Arguments: folders or files; a folder given after --kept may be
// missing (a target with no crash so far has none).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* Argc, char*** Argv);

namespace {

std::vector<std::filesystem::path> FilesOf(const std::filesystem::path& Path) {
  std::vector<std::filesystem::path> Files;
  if (std::filesystem::is_directory(Path)) {
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(Path))
      if (Entry.is_regular_file()) Files.push_back(Entry.path());
    std::sort(Files.begin(), Files.end());
  } else if (std::filesystem::is_regular_file(Path)) {
    Files.push_back(Path);
  }
  return Files;
}

}  // namespace

int main(int Argc, char** Argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&Argc, &Argv);
  bool Kept = false;
  size_t Count = 0;
  for (int I = 1; I < Argc; ++I) {
    if (std::strcmp(Argv[I], "--kept") == 0) {
      Kept = true;
      continue;
    }
    const std::filesystem::path Path = Argv[I];
    const std::vector<std::filesystem::path> Files = FilesOf(Path);
    // A seed folder that is gone or empty would make the replay pass without testing anything.
    if (Files.empty() && !Kept) {
      std::fprintf(stderr, "no input files in %s\n", Path.c_str());
      return 2;
    }
    for (const std::filesystem::path& File : Files) {
      std::ifstream In(File, std::ios::binary);
      const std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
      if (!In.eof() && In.fail()) {
        std::fprintf(stderr, "cannot read %s\n", File.c_str());
        return 2;
      }
      std::fprintf(stderr, "%s\n", File.c_str());
      // A heap copy of exactly the file's size, so reading one byte past the end is a finding.
      auto Data = std::make_unique<uint8_t[]>(std::max<size_t>(Bytes.size(), 1));
      std::copy(Bytes.begin(), Bytes.end(), Data.get());
      LLVMFuzzerTestOneInput(Data.get(), Bytes.size());
      ++Count;
    }
  }
  std::printf("%zu inputs replayed\n", Count);
  return 0;
}
