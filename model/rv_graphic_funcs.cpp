#include "model/rv_graphic_funcs.h"

#include "model/rv_str_funcs.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphic.h"

namespace quillamy {

void PrintGraphic(TCanvas& Canvas, int32_t X, int32_t Y, bool Stretch, const TGraphic& Graphic,
                  const TRVScreenDeviceRes& Res, int32_t Height, int32_t Width) {
  (void)Stretch;
  if (Width < 0) Width = Graphic.GetWidth();
  if (Height < 0) Height = Graphic.GetHeight();
  Width = ScreenToDeviceX(Width, Res);
  Height = ScreenToDeviceY(Height, Res);
  // A bitmap copied through a device-independent bitmap is stretched to the same rectangle,
  // so one path serves both; pictures that are not bitmaps are drawn too.
  Canvas.StretchDraw(Bounds(X, Y, Width, Height), Graphic);
}

namespace {
TAfterGraphicImportHook& Hook() {
  static TAfterGraphicImportHook H;
  return H;
}
}  // namespace

void SetAfterGraphicImportHook(TAfterGraphicImportHook H) { Hook() = std::move(H); }

void AfterGraphicImport(TGraphic& Graphic) {
  if (Hook()) Hook()(Graphic);
}

}  // namespace quillamy
