/*
 * Keeps a picture as a pixel buffer and, once a canvas is asked for, a second copy on that
 * canvas's surface. Two flags tell which copy is newer. A paint sets CanvasAhead_, and the next
 * Pixels() call reads the drawing back in the buffer's own format; writing access and SetPixels
 * set PixelsAhead_, and the canvas loads the buffer before its next paint. Code that works on the
 * pixels must therefore go through Pixels() and not straight to Pixels_. Changes of size, format
 * or content build a new buffer and end in SetPixels.
 */
#include "platform/graphics/bitmap.h"

#include <cstring>
#include <unordered_map>

#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/graphics/bitmap_canvas.h"
#include "platform/graphics/codecs/bmp_codec.h"
#include "platform/graphics/codecs/little_endian.h"
#include "platform/graphics/pixel_drawing.h"

namespace quillamy {

TBitmap::TBitmap() : Pixels_(0, 0, pf24bit) {}

TBitmap::TBitmap(int32_t Width, int32_t Height, TPixelFormat Format) : Pixels_(Width, Height, Format) {}

TBitmap::~TBitmap() = default;

void TBitmap::CanvasChanged() { CanvasAhead_ = true; }

const TPixelBuffer& TBitmap::Pixels() const {
  if (Canvas_ && CanvasAhead_) {
    CanvasAhead_ = false;
    TPixelBuffer Drawn = Canvas_->Snapshot();
    if (Pixels_.PixelFormat() == pf24bit) {
      // The snapshot replaces the whole buffer, so row pointers taken before the paint must be
      // fetched again.
      Pixels_ = std::move(Drawn);
    } else if (Pixels_.PixelFormat() == pf32bit) {
      // The canvas paints colours; the alpha bytes stay.
      for (int Y = 0; Y < Pixels_.Height(); ++Y)
        for (int X = 0; X < Pixels_.Width(); ++X)
          std::memcpy(Pixels_.ScanLine(Y) + X * 4, Drawn.ScanLine(Y) + X * 3, 3);
    } else {
      // Remembers the palette entry found for a colour, so that the search runs once for each
      // colour and not for each pixel.
      std::unordered_map<TColorRef, int> Nearest;
      for (int Y = 0; Y < Pixels_.Height(); ++Y)
        for (int X = 0; X < Pixels_.Width(); ++X) {
          TColorRef C = Drawn.GetPixel(X, Y);
          auto It = Nearest.find(C);
          int Index = It != Nearest.end() ? It->second : Nearest[C] = Pixels_.NearestPaletteIndex(C);
          Pixels_.SetPaletteIndex(X, Y, Index);
        }
    }
  }
  return Pixels_;
}

TPixelBuffer& TBitmap::Pixels() {
  // Pending drawing is read back first; otherwise the caller would change old pixels and the
  // drawing would later overwrite the change.
  static_cast<const TBitmap*>(this)->Pixels();
  if (Canvas_) PixelsAhead_ = true;
  return Pixels_;
}

void TBitmap::SetPixels(TPixelBuffer Pixels) {
  Pixels_ = std::move(Pixels);
  // Drawing that was not yet read back is dropped, as the new pixels take its place.
  CanvasAhead_ = false;
  if (Canvas_) {
    Canvas_->Resize(Pixels_.Width(), Pixels_.Height());
    PixelsAhead_ = true;
  }
}

void TBitmap::SetSize(int32_t Width, int32_t Height) {
  if (Width == GetWidth() && Height == GetHeight()) return;
  const TPixelBuffer& Old = Pixels();
  TPixelBuffer New(std::max(Width, 0), std::max(Height, 0), Old.PixelFormat());
  if (BitsPerPixel(Old.PixelFormat()) <= 8) New.Palette = Old.Palette;
  New.HasAlpha = Old.HasAlpha;
  int Bpp = BitsPerPixel(Old.PixelFormat());
  for (int Y = 0; Y < std::min(Old.Height(), New.Height()); ++Y) {
    // Rows of 8 bits and more are copied as bytes, 10 pixels of 24 bits being 30 bytes; below that
    // several pixels share a byte and go one by one.
    if (Bpp >= 8) {
      std::memcpy(New.ScanLine(Y), Old.ScanLine(Y), static_cast<size_t>(std::min(Old.Width(), New.Width())) * Bpp / 8);
    } else {
      for (int X = 0; X < std::min(Old.Width(), New.Width()); ++X) New.SetPaletteIndex(X, Y, Old.PaletteIndex(X, Y));
    }
  }
  SetPixels(std::move(New));
}

void TBitmap::SetPixelFormat(TPixelFormat Value) {
  if (Value == pfDevice || Value == pf15bit || Value == pf16bit || Value == pfCustom) Value = pf24bit;
  if (Value == GetPixelFormat()) return;
  SetPixels(Pixels().Converted(Value));
}

uint8_t* TBitmap::ScanLine(int32_t Row) {
  if (Row < 0 || Row >= GetHeight()) throw EInvalidGraphic("Scan line index out of range");
  return Pixels().ScanLine(Row);
}

const uint8_t* TBitmap::ScanLine(int32_t Row) const {
  if (Row < 0 || Row >= GetHeight()) throw EInvalidGraphic("Scan line index out of range");
  return Pixels().ScanLine(Row);
}

TColor TBitmap::GetPixel(int32_t X, int32_t Y) const {
  if (X < 0 || Y < 0 || X >= GetWidth() || Y >= GetHeight()) return clNone;
  return static_cast<TColor>(Pixels().GetPixel(X, Y));
}

TCanvas& TBitmap::Canvas() {
  if (!Canvas_) Canvas_ = std::make_unique<TBitmapCanvas>(*this);
  return *Canvas_;
}

TColor TBitmap::GetTransparentColor() const {
  // Fixed mode with clDefault falls through to the corner pixel as well.
  if (TransparentMode_ == tmFixed && TransparentColor_ != clDefault) return TransparentColor_;
  if (GetEmpty()) return clDefault;
  return GetPixel(0, GetHeight() - 1);
}

void TBitmap::SetTransparentColor(TColor Value) {
  TransparentColor_ = Value;
  TransparentMode_ = Value == clDefault ? tmAuto : tmFixed;
}

void TBitmap::Mask(TColor Color) {
  TColorRef Key = ColorToRGB(Color) & 0xFFFFFF;
  TPixelBuffer& P = Pixels();
  TPixelBuffer Out(P.Width(), P.Height(), P.PixelFormat());
  if (BitsPerPixel(P.PixelFormat()) <= 8) {
    // The mask needs black and white, so a palette shorter than two entries grows to two; a longer
    // one keeps its length.
    Out.Palette.assign(P.Palette.size() < 2 ? 2 : P.Palette.size(), TRGBQuad{});
    Out.Palette[0] = {0, 0, 0, 0};
    Out.Palette[1] = {255, 255, 255, 0};
  }
  for (int Y = 0; Y < P.Height(); ++Y)
    for (int X = 0; X < P.Width(); ++X) Out.SetPixel(X, Y, P.GetPixel(X, Y) == Key ? 0xFFFFFF : 0);
  SetPixels(std::move(Out));
}

void TBitmap::LoadFromStream(TStream& Stream) {
  uint8_t Header[14];
  int64_t Start = Stream.GetPosition();
  if (Stream.Read(Header, 14) != 14 || Header[0] != 'B' || Header[1] != 'M') throw EInvalidGraphic(SInvalidBitmap);
  // The file header's size, unless it is not sane; then the rest of the stream.
  int64_t Available = Stream.GetSize() - Start;
  int64_t Size = GetU32LE(Header + 2);
  // With 1000 bytes left in the stream, a stated size of 5000 or of 20 becomes 1000.
  if (Size < 14 + 12 || Size > Available) Size = Available;
  std::string Bytes(reinterpret_cast<const char*>(Header), 14);
  Bytes += Stream.ReadString(Size - 14);
  SetPixels(ReadBitmapFile(reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size()));
}

void TBitmap::SaveToStream(TStream& Stream) const {
  if (GetEmpty()) return;
  Stream.WriteString(WriteBitmapFile(Pixels()));
}

void TBitmap::LoadFromDIB(const std::string& Dib) {
  SetPixels(ReadPackedDIB(reinterpret_cast<const uint8_t*>(Dib.data()), Dib.size()).Pixels);
}

void TBitmap::Assign(const TPersistent* Source) {
  if (Source == this) return;
  // No source empties the picture but leaves the transparency settings as they are.
  if (!Source) {
    SetPixels(TPixelBuffer(0, 0, pf24bit));
    return;
  }
  if (auto* B = dynamic_cast<const TBitmap*>(Source)) {
    // Asking B for its pixels also brings in what its canvas drew; the canvas itself stays with B.
    SetPixels(B->Pixels());
    TransparentMode_ = B->TransparentMode_;
    TransparentColor_ = B->TransparentColor_;
    Transparent_ = B->Transparent_;
    IgnorePalette_ = B->IgnorePalette_;
    return;
  }
  TGraphic::Assign(Source);
}

void TBitmap::Draw(TCanvas& Canvas, const TRect& Rect) const {
  const TPixelBuffer& P = Pixels();
  if (P.Empty()) return;
  if (!GetTransparent()) {
    DrawPixels(Canvas, Rect, P);
    return;
  }
  TColorRef Key = ColorToRGB(GetTransparentColor()) & 0xFFFFFF;
  DrawPixels(Canvas, Rect, P, [&](int X, int Y) { return P.GetPixel(X, Y) == Key; });
}

}  // namespace quillamy
