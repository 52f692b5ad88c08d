// The user's converters.ini as the program reads it: the converter lists, their filters and the
// look-up of a converter by a file's extension. Nothing is run. Never a crash or a hang; every
// listed converter has a name, a program and extensions, and a file of a listed extension finds
// that converter or one before it. Input: the file's bytes. Seeds: tests/data/converters_ini_fuzz.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>

#include "fuzz/fuzz_scratch.h"
#include "import/text_converters.h"
#include "platform/settings/ini_file.h"

namespace {

using namespace quillamy;

void CheckList(TRVOfficeConverter& C, const std::vector<TRVOfficeConverterInfo>& List, bool Import) {
  for (size_t I = 0; I < List.size(); ++I) {
    const TRVOfficeConverterInfo& Info = List[I];
    if (Info.Name.empty() || Info.Program.empty() || Info.Extensions.empty()) __builtin_trap();
    if ((Import ? Info.ImportArgs : Info.ExportArgs).empty()) __builtin_trap();
    std::istringstream In(Info.Extensions);
    for (std::string P; std::getline(In, P, ';');) {
      if (P.size() < 3 || P.compare(0, 2, "*.") != 0) __builtin_trap();
      std::string Lower = P.substr(1);
      for (char& Ch : Lower) Ch = static_cast<char>(std::tolower(static_cast<unsigned char>(Ch)));
      // A name made only of the extension: a pattern with a separator in it finds nothing.
      if (Lower.find('/') != std::string::npos || Lower.find('.', 1) != std::string::npos) continue;
      const std::filesystem::path Name = "document" + P.substr(1);
      const int Found = Import ? C.FindImportConverter(Name) : C.FindExportConverter(Name);
      if (Lower == P.substr(1) && (Found < 0 || Found > static_cast<int>(I))) __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const TFuzzScratch Scratch("converters-fuzz.ini", false);
  const std::filesystem::path& File = Scratch.Path;
  FuzzWriteFile(File, Data, Size);
  TRVOfficeConverter C;
  C.SettingsFile = File;
  C.AddBuiltInConverters = false;
  CheckList(C, C.ImportConverters(), true);
  CheckList(C, C.ExportConverters(), false);
  (void)C.GetImportFilter();
  (void)C.GetExportFilter();
  for (const char* Name : {"a.doc", "a.DOCX", "a.", "a", ".odt", "a.b.c"}) {
    (void)C.FindImportConverter(Name);
    (void)C.FindExportConverter(Name);
  }
  for (const auto& Info : C.ImportConverters()) (void)IsHTMLConverter(Info);
  // The store the list comes from reads back what it wrote.
  TMemIniFile Ini;
  Ini.SetText(std::string(reinterpret_cast<const char*>(Data), Size));
  const std::string Text = Ini.GetText();
  TMemIniFile Again;
  Again.SetText(Text);
  if (Again.GetText() != Text) __builtin_trap();
  return 0;
}
