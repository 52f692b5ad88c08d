// The canvas of a TBitmap: a raster canvas whose surface follows the bitmap's pixels (loaded
// before it paints when the pixels changed, read back when the bitmap's pixels are asked for).
#pragma once

#include "platform/graphics/raster_canvas.h"

namespace quillamy {

class TBitmap;

class TBitmapCanvas : public TRasterCanvas {
 public:
  explicit TBitmapCanvas(TBitmap& Bitmap);
  std::string ClassName() const override { return "TBitmapCanvas"; }
  void Resize(int Width, int Height) { ResizeSurface(Width, Height, 0); }
  // The bitmap's pixels must hear of every paint.
  std::unique_ptr<TRasterCanvas> CanvasOnSurface(const TRegion& Clip) override {
    (void)Clip;
    return nullptr;
  }

 protected:
  void BeforePaint() override;
  void AfterPaint() override;

 private:
  TBitmap& Bitmap_;
};

}  // namespace quillamy
