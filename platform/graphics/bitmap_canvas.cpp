/*
 * Moves pixels between bitmap and surface only when needed, by the bitmap's two flags.
 */
#include "platform/graphics/bitmap_canvas.h"

#include "platform/graphics/bitmap.h"

namespace quillamy {

TBitmapCanvas::TBitmapCanvas(TBitmap& Bitmap)
    : TRasterCanvas(std::max(Bitmap.GetWidth(), 0), std::max(Bitmap.GetHeight(), 0), ScreenDeviceCaps(), 0),
      Bitmap_(Bitmap) {
  // The first paint must load the pixels the bitmap already has.
  Bitmap_.PixelsAhead_ = true;
}

void TBitmapCanvas::BeforePaint() {
  if (Bitmap_.PixelsAhead_) {
    if (!Bitmap_.Pixels_.Empty()) LoadPixels(Bitmap_.Pixels_);
    Bitmap_.PixelsAhead_ = false;
  }
}

void TBitmapCanvas::AfterPaint() { Bitmap_.CanvasChanged(); }

}  // namespace quillamy
