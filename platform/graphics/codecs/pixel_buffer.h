// The pixels a bitmap holds: device-independent rows, top row first, each row padded to a
// multiple of four bytes, colours in blue, green, red order (as a DIB section). Every codec
// decodes into this and encodes from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/colors.h"

namespace quillamy {

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

struct TRGBQuad {
  uint8_t rgbBlue = 0;
  uint8_t rgbGreen = 0;
  uint8_t rgbRed = 0;
  uint8_t rgbReserved = 0;
  bool operator==(const TRGBQuad&) const = default;
};

// Limits checked before any pixel memory is allocated, whatever a file claims.
inline constexpr int MaxGraphicDimension = 32767;
inline constexpr int64_t MaxGraphicPixels = int64_t(1) << 26;

// Bits per pixel of the formats a buffer can hold (1, 4, 8, 24, 32); 0 for the others.
int BitsPerPixel(TPixelFormat Format);
// Bytes in one padded row, or -1 when the size is not sane.
int64_t BytesPerScanLine(int64_t Width, int BitsPerPixel);
// Raises EInvalidGraphic Message when Width x Height is outside the limits above (zero
// sizes are allowed: an empty picture).
void CheckGraphicSize(int64_t Width, int64_t Height, const char* Message);

class TPixelBuffer {
 public:
  TPixelBuffer() = default;
  // A buffer of zeros; palette formats get a grey ramp (black first, white last).
  TPixelBuffer(int Width, int Height, TPixelFormat Format);

  int Width() const { return Width_; }
  int Height() const { return Height_; }
  bool Empty() const { return Width_ == 0 || Height_ == 0; }
  TPixelFormat PixelFormat() const { return Format_; }
  int Stride() const { return Stride_; }

  uint8_t* ScanLine(int Row) { return Bits_.data() + static_cast<size_t>(Row) * Stride_; }
  const uint8_t* ScanLine(int Row) const { return Bits_.data() + static_cast<size_t>(Row) * Stride_; }
  std::vector<uint8_t>& Bits() { return Bits_; }
  const std::vector<uint8_t>& Bits() const { return Bits_; }

  // Colour table of the 1, 4 and 8 bit formats (at most 2^bpp entries).
  std::vector<TRGBQuad> Palette;
  // 32-bit pixels carry alpha in their fourth byte (straight, not premultiplied); otherwise
  // that byte is unused and the pixel is opaque.
  bool HasAlpha = false;

  // The colour of a pixel as $00BBGGRR, and its alpha (255 when opaque).
  TColorRef GetPixel(int X, int Y) const;
  uint8_t GetAlpha(int X, int Y) const;
  // Sets a pixel; palette formats take the nearest palette entry.
  void SetPixel(int X, int Y, TColorRef Color);
  int PaletteIndex(int X, int Y) const;
  void SetPaletteIndex(int X, int Y, int Index);
  int NearestPaletteIndex(TColorRef Color) const;

  // A copy in another format: down to palette formats by nearest colour (a grey ramp for
  // 8 bits, black and white for 1 bit, the 16 standard colours for 4 bits, unless the source
  // palette fits); alpha is dropped on the way to the formats without it.
  TPixelBuffer Converted(TPixelFormat Format) const;

  bool operator==(const TPixelBuffer&) const = default;

 private:
  int Width_ = 0;
  int Height_ = 0;
  TPixelFormat Format_ = pf24bit;
  int Stride_ = 0;
  std::vector<uint8_t> Bits_;
};

// The 16 colours of the standard VGA palette, black first and white last.
const std::vector<TRGBQuad>& StandardPalette16();

}  // namespace quillamy
