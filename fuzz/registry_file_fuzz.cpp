// Settings files as a user may have edited (or damaged) them: the reader must skip what it
// cannot read and never crash; what it keeps must read back with its own type.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/exceptions.h"
#include "platform/settings/registry.h"

namespace {

void Walk(quillamy::TRegistry& Reg, int Depth) {
  using namespace quillamy;
  for (const std::string& Name : Reg.GetValueNames()) {
    TRegDataInfo Info;
    if (!Reg.GetDataInfo(Name, Info)) __builtin_trap();
    if (Info.RegData == rdInteger)
      Reg.ReadInteger(Name);
    else if (Info.RegData == rdBinary)
      Reg.ReadBinaryData(Name);
    else
      Reg.ReadString(Name);
  }
  if (Depth > 8) return;
  for (const std::string& Key : Reg.GetKeyNames()) {
    const std::string Back = "\\" + Reg.CurrentPath();
    if (Reg.OpenKeyReadOnly(Key)) Walk(Reg, Depth + 1);
    Reg.OpenKeyReadOnly(Back);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace quillamy;
  // The settings folder of this run, removed again at exit.
  struct TFolder {
    std::filesystem::path Path;
    TFolder() {
      // Memory-backed when possible: rewriting a file on a disk costs a writeback per run.
      const std::filesystem::path Shm = "/dev/shm";
      const auto Base = std::filesystem::is_directory(Shm) ? Shm : std::filesystem::temp_directory_path();
      Path = Base / ("quillamy-registry-fuzz-" + std::to_string(::getpid()));
      std::filesystem::create_directories(Path);
      SetSettingsFolder(Path);
    }
    ~TFolder() {
      std::error_code Ec;
      std::filesystem::remove_all(Path, Ec);
    }
  };
  static const TFolder Scratch;
  const std::filesystem::path& Folder = Scratch.Path;
  {
    // A plain write: the atomic writer's fsync would slow the fuzzer down.
    std::ofstream Out(Folder / "Software.reg", std::ios::binary | std::ios::trunc);
    Out.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
  }
  TRegistry Reg;
  if (Reg.OpenKeyReadOnly("Software")) Walk(Reg, 0);
  return 0;
}
