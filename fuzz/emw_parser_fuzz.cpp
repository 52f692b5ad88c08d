// Windows and enhanced metafiles converted onto a PDF page: loaded (WMF converted to EMF
// records) and handed to the page converter, so every record it reads is reached. The
// document is abandoned afterwards; nothing is written.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "pdf/emw_parser.h"
#include "pdf/pdf_document.h"
#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/graphics/metafile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace quillamy;
  try {
    TMetafile Metafile;
    TMemoryStream Stream(std::string(reinterpret_cast<const char*>(Data), Size));
    Metafile.LoadFromStream(Stream);
    TPDFDocument D;
    D.SetResolution(96);
    D.SetFileName(std::filesystem::temp_directory_path() / ("emw-parser-fuzz-" + std::to_string(::getpid()) + ".pdf"));
    D.BeginDoc();
    try {
      TEMWParser Parser(*D.CurrentPage());
      Parser.LoadMetafile(Metafile);
      if (Parser.Width() >= 1 && Parser.Height() >= 1) Parser.Execute();
    } catch (const EInputError&) {
    }
    D.Abort();
  } catch (const EInputError&) {
  }
  return 0;
}
