// paint-page: lays an RVF document out and paints it into a PNG through the raster canvas,
// as the viewer paints its window.
//   paint-page IN.rvf OUT.png [--width N] [--dpi D]
// N is the image width in device pixels (640 by default) at D dots per inch (96 by default);
// the image is as tall as the document, cut at 16384 rows.
#include <algorithm>
#include <iostream>
#include <string>

#include "app/engine_registration.h"
#include "layout/rv_fixed_width_data.h"
#include "model/rv_style.h"
#include "model/rvf_options.h"
#include "platform/graphics/measuring_canvas.h"
#include "platform/graphics/png_snapshot.h"
#include "platform/graphics/raster_canvas.h"
#include "tables/rv_table_item.h"
#include "tools/fixed_width_document.h"
#include "tools/tool_help.h"

namespace quillamy {
namespace {

constexpr int MaxRows = 16384;

int Fail(const std::string& Message) {
  std::cerr << "paint-page: " << Message << "\n";
  return 1;
}

int Main(int Argc, char** Argv) {
  RegisterEngine();
  const std::string Usage = "usage: paint-page IN.rvf OUT.png [--width N] [--dpi D]";
  if (Argc < 3 || Argc % 2 == 0 || Argc > 7) return Fail(Usage);
  int Width = 640, Dpi = 96;
  if (const std::string Error = ParseWidthAndDpi(Argc, Argv, 3, Width, Dpi); !Error.empty())
    return Fail(Error == "usage" ? Usage : Error);
  if (Width > 20000) return Fail("the width must be 1 to 20000 pixels");
  if (Dpi < 24 || Dpi > 4800) return Fail("the resolution must be 24 to 4800 dpi");
  TRVStyle Style;
  TMeasuringCanvas Measure(TDeviceCaps::ForResolution(Dpi));
  TRVFixedWidthData Data(&Style, &Measure);
  Data.RVFOptions =
      rvfoLoadLayout | rvfoLoadBack | rvfoConvUnknownStylesToZero | rvfoIgnoreUnknownPicFmt | rvfoIgnoreUnknownCtrls;
  TRVBackground Back(false);
  TColor Color = clNone;
  if (const std::string Error = LoadFixedWidthDocument(Data, Argv[1], Width, Color, Back); !Error.empty())
    return Fail(Error);
  int Height = std::max(1, Data.DocumentHeight);
  if (Height > MaxRows) {
    std::cerr << "paint-page: the document is " << Height << " pixels tall; the image shows the first " << MaxRows
              << "\n";
    Height = MaxRows;
  }
  Data.ClientHeight = Height;
  TRasterCanvas Canvas(Width, Height, TDeviceCaps::ForResolution(Dpi));
  const TRect Rect{0, 0, Width, Height};
  try {
    const TColor Paper = Color == clNone ? Style.Color : Color;
    if (Back.IsVisible()) {
      Back.Draw(Canvas, Rect, false, Paper, Height, Width, 0, 0, 0, 0);
    } else {
      Canvas.Brush().SetStyle(bsSolid);
      Canvas.Brush().SetColor(Paper);
      Canvas.FillRect(Rect);
    }
    Data.PaintTo(Canvas, Rect);
    SaveCanvasAsPng(Canvas, Argv[2]);
  } catch (const std::exception& E) {
    return Fail(std::string("cannot paint ") + Argv[1] + ": " + E.what());
  }
  return 0;
}

}  // namespace
}  // namespace quillamy

int main(int Argc, char** Argv) {
  if (quillamy::AnswersHelp(Argc, Argv, "usage: paint-page IN.rvf OUT.png [--width N] [--dpi D]")) return 0;
  return quillamy::Main(Argc, Argv);
}
