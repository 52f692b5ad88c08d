// TBitmap: a picture of pixels (1, 4, 8, 24 or 32 bits per pixel) with scan lines, its own
// canvas, transparency by colour, and the BMP file as its stream format.
#pragma once

#include <memory>
#include <string>

#include "platform/base/colors.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/codecs/pixel_buffer.h"
#include "platform/graphics/graphic.h"

namespace quillamy {

class TBitmapCanvas;

enum TTransparentMode { tmAuto = 0, tmFixed = 1 };

class TBitmap : public TGraphic {
 public:
  TBitmap();
  TBitmap(int32_t Width, int32_t Height, TPixelFormat Format = pf24bit);
  ~TBitmap() override;
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;
  std::string ClassName() const override { return "TBitmap"; }

  int32_t GetWidth() const override { return Pixels_.Width(); }
  int32_t GetHeight() const override { return Pixels_.Height(); }
  bool GetEmpty() const override { return Pixels_.Empty(); }
  // New size; the pixels that still fit are kept, new ones are black (zero).
  void SetWidth(int32_t Value) { SetSize(Value, GetHeight()); }
  void SetHeight(int32_t Value) { SetSize(GetWidth(), Value); }
  void SetSize(int32_t Width, int32_t Height);

  TPixelFormat GetPixelFormat() const { return Pixels_.PixelFormat(); }
  // Converts the pixels; pfDevice, pf15bit and pf16bit become 24 bits.
  void SetPixelFormat(TPixelFormat Value);
  // Kept for the palette handling of documents; pixels here are never palette-relative.
  // Test seam: the tests read state that the program keeps for its own use.
  bool GetIgnorePalette() const { return IgnorePalette_; }
  void SetIgnorePalette(bool Value) { IgnorePalette_ = Value; }

  // Row Row of the pixels, top row first (EInvalidGraphic "Scan line index out of range").
  uint8_t* ScanLine(int32_t Row);
  const uint8_t* ScanLine(int32_t Row) const;
  // The pixels, brought up to date with what the canvas drew.
  const TPixelBuffer& Pixels() const;
  TPixelBuffer& Pixels();
  void SetPixels(TPixelBuffer Pixels);
  TColor GetPixel(int32_t X, int32_t Y) const;

  // A raster canvas on the pixels (96 dpi).
  TCanvas& Canvas();

  // Transparency: in tmAuto the colour is that of the bottom-left pixel; setting a colour
  // switches to tmFixed.
  TTransparentMode GetTransparentMode() const { return TransparentMode_; }
  void SetTransparentMode(TTransparentMode Value) { TransparentMode_ = Value; }
  TColor GetTransparentColor() const;
  void SetTransparentColor(TColor Value);
  // Pixels of Color become white, all others black (the format stays).
  void Mask(TColor Color);

  // The BMP file (with its 14-byte file header); the stream's position moves past it.
  void LoadFromStream(TStream& Stream) override;
  void SaveToStream(TStream& Stream) const override;
  // A packed DIB (as pictures in RTF and the clipboard carry them).
  void LoadFromDIB(const std::string& Dib);

  void Assign(const TPersistent* Source) override;
  void Draw(TCanvas& Canvas, const TRect& Rect) const override;

 private:
  friend class TBitmapCanvas;
  void CanvasChanged();

  mutable TPixelBuffer Pixels_;
  mutable std::unique_ptr<TBitmapCanvas> Canvas_;
  // Which side holds the newer pixels while a canvas exists.
  mutable bool CanvasAhead_ = false;
  bool PixelsAhead_ = false;
  TTransparentMode TransparentMode_ = tmAuto;
  TColor TransparentColor_ = clDefault;
  bool IgnorePalette_ = false;
};

}  // namespace quillamy
