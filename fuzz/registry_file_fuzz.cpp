// Settings files as a user may have edited (or damaged) them: the reader must skip what it
// cannot read and never crash; what it keeps must read back with its own type.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_scratch.h"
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
    if (!Reg.OpenKeyReadOnly(Back)) __builtin_trap();  // the key just walked from
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace quillamy;
  // The settings folder of this run, removed again at exit.
  static const TFuzzScratch Scratch("registry-fuzz", true);
  static const bool InFolder = (SetSettingsFolder(Scratch.Path), true);
  (void)InFolder;
  const std::filesystem::path& Folder = Scratch.Path;
  FuzzWriteFile(Folder / "Software.reg", Data, Size);
  TRegistry Reg;
  if (Reg.OpenKeyReadOnly("Software")) Walk(Reg, 0);
  return 0;
}
