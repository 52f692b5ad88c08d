// Drawing pixels on any canvas through StretchDIBits, so that the recorder keeps them as
// bitmap records and the raster canvas paints them. Transparent pixels are drawn the
// platform's way: the mask ANDed in, then the picture (black where transparent) ORed over.
#pragma once

#include <functional>

#include "platform/graphics/canvas.h"
#include "platform/graphics/codecs/pixel_buffer.h"

namespace quillamy {

// The DIB of pixels as bitmap records carry it (header and colour table, then the rows).
TDibData DibDataOf(const TPixelBuffer& Pixels);

// Stretches Pixels into Dest (logical units). IsTransparent, when given, tells which pixels
// let the destination show through.
void DrawPixels(TCanvas& Canvas, const TRect& Dest, const TPixelBuffer& Pixels,
                const std::function<bool(int X, int Y)>& IsTransparent = {});

// Pixels whose alpha is below one half count as transparent.
void DrawPixelsWithAlpha(TCanvas& Canvas, const TRect& Dest, const TPixelBuffer& Pixels);

}  // namespace quillamy
