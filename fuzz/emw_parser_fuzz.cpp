// Windows and enhanced metafiles converted onto a PDF page: loaded (WMF converted to EMF
// records) and handed to the page converter, so every record it reads is reached; then drawn
// on a page that is converted as the page workers convert it. The documents are abandoned
// afterwards; nothing is written.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "pdf/emw_parser.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_page.h"
#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"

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
    // The picture drawn on a page of a document whose pages are finished on workers, and
    // converted as the workers do: ahead of its turn (a failure there leaves the page as it
    // was), then in its turn.
    TPDFDocument W;
    W.SetResolution(96);
    W.SetJobs(2);
    W.SetFileName(std::filesystem::temp_directory_path() / ("emw-parser-fuzz-w" + std::to_string(::getpid()) + ".pdf"));
    W.BeginDoc();
    try {
      TPDFPage Page(&W);
      Page.CreateCanvas();
      Page.HandOutCanvas()->Draw(0, 0, Metafile);
      Page.FinishDrawing();
      Page.ConvertAhead();
      Page.SettleAhead();
      Page.TakeTurn();
      Page.ConvertDrawing();
    } catch (const EInputError&) {
    }
    W.Abort();
  } catch (const EInputError&) {
  }
  return 0;
}
