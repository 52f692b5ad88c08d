// report-pdf: draws every page of an RVF document through the report helper onto the pages
// of a PDF file, with nothing of the application between them (no settings, no project file):
// A4 portrait pages with 10 mm margins at 96 drawing units per inch, compressed, hyperlinks
// as link annotations. The user's road to a PDF is quillamy-publish; this tool shows what
// the layout and the PDF writer make of a document on their own.
//   report-pdf IN.rvf OUT.pdf
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/engine_registration.h"
#include "layout/rv_report_helper.h"
#include "model/rv_style.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_page.h"
#include "platform/base/arith.h"
#include "platform/graphics/metafile_canvas.h"
#include "tables/rv_table_item.h"
#include "tools/report_document.h"
#include "tools/tool_help.h"

namespace quillamy {
namespace {

namespace fs = std::filesystem;

constexpr int Resolution = 96;
constexpr int MarginMM = 10;

int Fail(const std::string& Message) {
  std::cerr << "report-pdf: " << Message << "\n";
  return 1;
}

int A4Kind() {
  for (int Kind = 1; Kind < PageSizeKindCount; ++Kind)
    if (std::strcmp(PageSizeInfo(Kind).Name, "A4") == 0) return Kind;
  return 1;
}

int Main(int Argc, char** Argv) {
  RegisterEngine();
  if (Argc != 3) return Fail("usage: report-pdf IN.rvf OUT.pdf");
  const fs::path In = Argv[1], Out = Argv[2];
  std::error_code E;
  if (fs::exists(Out, E) && fs::equivalent(In, Out, E)) return Fail("the output would replace the input");
  TRVStyle Style;
  TRVReportHelper Helper;
  if (const std::string Error = LoadReportDocument(Helper, Style, In); !Error.empty()) return Fail(Error);

  TPDFDocument PDF;
  try {
    PDF.SetResolution(Resolution);
    PDF.Compression = ctFlate;
    PDF.SetFileName(Out);
    PDF.BeginDoc();
    const int Kind = A4Kind();
    PDF.CurrentPage()->SetSize(Kind);
    const int Margin = MulDiv(MarginMM, Resolution * 5, 127);
    const int Width = PDF.CurrentPage()->Width() - 2 * Margin;
    const int Height = PDF.CurrentPage()->Height() - 2 * Margin;
    TPDFPage* Page = nullptr;
    Helper.OnDrawHyperlink = [&](TRVReportHelper*, TCustomRVData* RVData, int ItemNo, const TRect& R) {
      // An item without a target has no link (the page refuses an empty one); any other failure
      // to add one fails the file.
      const TRVTag& Tag = RVData->GetItemTag(ItemNo);
      if (!Tag.IsString() || Tag.AsString().empty()) return;
      TRect Moved = R;
      OffsetRect(Moved, Margin, Margin);
      Page->AddURLLink(Moved, Tag.AsString());
    };
    Helper.Init(*PDF.GetCanvas(), Width);
    while (Helper.FormatNextPage(Height)) {
    }
    for (int I = 1; I <= Helper.GetPagesCount(); ++I) {
      if (I > 1) {
        PDF.NewPage();
        PDF.CurrentPage()->SetSize(Kind);
      }
      Page = PDF.CurrentPage();
      TMetafileCanvas& Canvas = *PDF.GetCanvas();
      Canvas.SetViewportOrgEx(Margin, Margin);
      Helper.DrawPage(I, Canvas, false, Height);
    }
    PDF.EndDoc();
  } catch (const std::exception& X) {
    // Nothing half written stays behind.
    if (PDF.Generating()) PDF.Abort();
    return Fail("cannot write " + Out.string() + ": " + X.what());
  }
  std::cout << Helper.GetPagesCount() << " pages\n";
  return 0;
}

}  // namespace
}  // namespace quillamy

int main(int Argc, char** Argv) {
  if (quillamy::AnswersHelp(Argc, Argv, "usage: report-pdf IN.rvf OUT.pdf")) return 0;
  return quillamy::Main(Argc, Argv);
}
