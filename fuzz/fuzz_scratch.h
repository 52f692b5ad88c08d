// Scratch files and folders of a harness's process: in memory where the system has /dev/shm (a
// file rewritten on a disk costs a writeback per run), named after the process, removed when it
// ends. Each harness writes its input there with a plain write (the atomic writer's fsync would
// slow the fuzzer down).
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace quillamy {

// Name made unique to this process, in the scratch place.
inline std::filesystem::path FuzzScratchPath(const std::string& Name) {
  const std::filesystem::path Shm = "/dev/shm";
  const auto Base = std::filesystem::is_directory(Shm) ? Shm : std::filesystem::temp_directory_path();
  return Base / ("quillamy-" + Name + "-" + std::to_string(::getpid()));
}

// A file or folder at FuzzScratchPath(Name) for the life of the object (a folder is created).
struct TFuzzScratch {
  TFuzzScratch(const std::string& Name, bool Folder) : Path(FuzzScratchPath(Name)) {
    if (Folder) std::filesystem::create_directories(Path);
  }
  ~TFuzzScratch() {
    std::error_code Ec;
    std::filesystem::remove_all(Path, Ec);
  }
  TFuzzScratch(const TFuzzScratch&) = delete;
  TFuzzScratch& operator=(const TFuzzScratch&) = delete;
  std::filesystem::path Path;
};

inline void FuzzWriteFile(const std::filesystem::path& File, const uint8_t* Data, size_t Size) {
  std::ofstream Out(File, std::ios::binary | std::ios::trunc);
  Out.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
}

}  // namespace quillamy
