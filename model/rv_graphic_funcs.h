// Pictures as the engine draws them on printers and reports, the hook the RTF reader calls
// for every picture it reads, and the resolution record of a canvas.
#pragma once

#include <cstdint>
#include <functional>

#include "model/rv_types.h"
#include "platform/base/geometry.h"

namespace quillamy {

class TCanvas;
class TGraphic;

// Draws Graphic at (X, Y) in Width x Height screen pixels (negative: the picture's own size),
// converted to device pixels with Res. Every kind of picture is drawn, stretched or not.
void PrintGraphic(TCanvas& Canvas, int32_t X, int32_t Y, bool Stretch, const TGraphic& Graphic,
                  const TRVScreenDeviceRes& Res, int32_t Height, int32_t Width);

// Called with each picture the RTF reader has read; the default does nothing.
using TAfterGraphicImportHook = std::function<void(TGraphic& Graphic)>;
// Test seam: the tests put classes and hooks of their own in.
void SetAfterGraphicImportHook(TAfterGraphicImportHook Hook);
void AfterGraphicImport(TGraphic& Graphic);

}  // namespace quillamy
