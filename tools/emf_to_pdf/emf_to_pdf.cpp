// emf-to-pdf IN.emf|IN.wmf OUT.pdf [--resolution N]: converts one metafile into a one-page PDF
// through the page converter (a developer tool). The page is A4, turned to landscape for a
// wide picture. The metafile's device pixels are taken as N per inch (by default the
// resolution its header records), which sets the size the picture is drawn at.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "pdf/emw_parser.h"
#include "pdf/pdf_document.h"
#include "platform/base/exceptions.h"
#include "platform/base/number_text.h"
#include "platform/base/streams.h"
#include "platform/graphics/metafile.h"
#include "tools/tool_help.h"

int main(int argc, char** argv) {
  if (quillamy::AnswersHelp(argc, argv, "usage: emf-to-pdf IN.emf OUT.pdf [--resolution N]")) return 0;

  using namespace quillamy;
  std::string In, Out;
  int Resolution = 0;  // from the metafile's header
  for (int I = 1; I < argc; ++I) {
    const std::string A = argv[I];
    if (A == "--resolution" && I + 1 < argc) {
      Resolution = TryParseNumber<int>(argv[++I]).value_or(0);
      if (Resolution <= 0) {
        In.clear();  // not a resolution: show the usage
        break;
      }
    } else if (In.empty()) {
      In = A;
    } else if (Out.empty()) {
      Out = A;
    } else {
      In.clear();
      break;
    }
  }
  if (In.empty() || Out.empty()) {
    std::fprintf(stderr, "usage: emf-to-pdf IN.emf OUT.pdf [--resolution N]\n");
    return 2;
  }
  try {
    TMetafile Metafile;
    {
      TFileStream Stream(In, fmOpenRead);
      Metafile.LoadFromStream(Stream);
    }
    TPDFDocument D;
    // Drawing units and metafile pixels are then one thing.
    if (Resolution != 0) D.SetResolution(Resolution);
    D.SetFileName(Out);
    D.Compression = ctFlate;
    D.BeginDoc();
    try {
      TPDFPage& Page = *D.CurrentPage();
      if (Metafile.GetWidth() > Metafile.GetHeight()) Page.SetOrientation(1);
      TEMWParser Parser(Page);
      Parser.LoadData(Metafile.Data(), Resolution);
      if (Parser.Width() >= 1 && Parser.Height() >= 1) Parser.Execute();
      D.EndDoc();
    } catch (...) {
      // EndDoc aborts by itself when writing fails; aborting again would replace the cause
      // (an unwritable target, a full disk) with "not activated".
      if (D.Generating()) D.Abort();
      throw;
    }
  } catch (const std::exception& E) {
    std::fprintf(stderr, "emf-to-pdf: %s\n", E.what());
    return 1;
  }
  return 0;
}
