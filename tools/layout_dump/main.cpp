// layout-dump: lays an RVF document out for a given width and prints the draw items.
//   layout-dump IN.rvf --width N [--dpi D]
// N is the client width in device pixels of a measuring canvas of D dots per inch (96 by
// default); margins and text-width limits come from the document's layout when it has one.
#include <iostream>
#include <string>

#include "app/engine_registration.h"
#include "layout/rv_fixed_width_data.h"
#include "model/rv_style.h"
#include "model/rvf_options.h"
#include "platform/graphics/measuring_canvas.h"
#include "tables/rv_table_item.h"
#include "tools/fixed_width_document.h"
#include "tools/tool_help.h"

namespace quillamy {
namespace {

int Fail(const std::string& Message) {
  std::cerr << "layout-dump: " << Message << "\n";
  return 1;
}

int Main(int Argc, char** Argv) {
  RegisterEngine();
  const std::string Usage = "usage: layout-dump IN.rvf --width N [--dpi D]";
  if (Argc != 4 && Argc != 6) return Fail(Usage);
  int Width = -1, Dpi = 96;
  if (const std::string Error = ParseWidthAndDpi(Argc, Argv, 2, Width, Dpi); !Error.empty())
    return Fail(Error == "usage" ? Usage : Error);
  if (Width < 0) return Fail(Usage);
  if (Dpi < 24 || Dpi > 4800) return Fail("the resolution must be 24 to 4800 dpi");
  TRVStyle Style;
  TMeasuringCanvas Canvas(TDeviceCaps::ForResolution(Dpi));
  TRVFixedWidthData Data(&Style, &Canvas);
  Data.RVFOptions = rvfoLoadLayout | rvfoConvUnknownStylesToZero | rvfoIgnoreUnknownPicFmt | rvfoIgnoreUnknownCtrls;
  TRVBackground Back(false);
  TColor Color = clNone;
  if (const std::string Error = LoadFixedWidthDocument(Data, Argv[1], Width, Color, Back); !Error.empty())
    return Fail(Error);
  std::cout << "document width " << Data.DocumentWidth << " text width " << Data.TextWidth << " height "
            << Data.DocumentHeight << " draw items " << Data.DrawItems.Count() << "\n";
  std::cout << "draw item: item offset length left top width height new-line space-before\n";
  for (int I = 0; I < Data.DrawItems.Count(); ++I) {
    const TRVDrawLineInfo* D = Data.DrawItems[I];
    std::cout << I << ": " << D->ItemNo << " " << D->Offs << " " << D->Length << " " << D->Left << " " << D->Top << " "
              << D->Width << " " << D->Height << " " << (D->FromNewLine ? 1 : 0) << " " << D->SpaceBefore << "\n";
  }
  return 0;
}

}  // namespace
}  // namespace quillamy

int main(int Argc, char** Argv) {
  if (quillamy::AnswersHelp(Argc, Argv, "usage: layout-dump IN.rvf --width N [--dpi D]")) return 0;
  return quillamy::Main(Argc, Argv);
}
