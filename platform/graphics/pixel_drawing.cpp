/*
 * Packs pixel buffers as DIBs and draws them with StretchDIBits. DrawPixelsWithAlpha supplies an
 * alpha test to DrawPixels, which turns the test into a mask and needs two blits when a pixel is
 * transparent, one when none is.
 */
#include "platform/graphics/pixel_drawing.h"

#include "platform/graphics/codecs/bmp_codec.h"

namespace quillamy {

TDibData DibDataOf(const TPixelBuffer& Pixels) {
  // The header and colour table from the packed-DIB writer of a one-row picture of the same
  // format, then the rows written once, bottom-up.
  TPixelBuffer Row(Pixels.Width(), 1, Pixels.PixelFormat());
  Row.Palette = Pixels.Palette;
  std::string Head = WritePackedDIB(Row);
  // A 40-byte header plus four bytes per palette entry up to 8 bits: two colours give 48, a 24-bit
  // picture gives 40.
  size_t InfoSize = 40 + (BitsPerPixel(Pixels.PixelFormat()) <= 8 ? Pixels.Palette.size() * 4 : 0);
  TDibData Dib{Head.substr(0, InfoSize), std::string()};
  // Height and image size of the real picture.
  uint32_t H = static_cast<uint32_t>(Pixels.Height()), Size = static_cast<uint32_t>(Pixels.Stride()) * H;
  // The header came from a one-row picture, so its height (offset 8) and image size (offset 20)
  // are overwritten, low byte first.
  for (int I = 0; I < 4; ++I) {
    Dib.Info[8 + I] = static_cast<char>((H >> (8 * I)) & 0xFF);
    Dib.Info[20 + I] = static_cast<char>((Size >> (8 * I)) & 0xFF);
  }
  Dib.Bits.reserve(Size);
  for (int Y = Pixels.Height() - 1; Y >= 0; --Y)
    Dib.Bits.append(reinterpret_cast<const char*>(Pixels.ScanLine(Y)), static_cast<size_t>(Pixels.Stride()));
  return Dib;
}

void DrawPixels(TCanvas& Canvas, const TRect& Dest, const TPixelBuffer& Pixels,
                const std::function<bool(int X, int Y)>& IsTransparent) {
  if (Pixels.Empty()) return;
  const int W = Pixels.Width(), H = Pixels.Height();
  auto Blit = [&](const TPixelBuffer& P, uint32_t Rop) {
    Canvas.StretchDIBits(Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), 0, 0, W, H, DibDataOf(P), DIB_RGB_COLORS,
                         Rop);
  };
  bool Any = false;
  TPixelBuffer Mask;
  if (IsTransparent) {
    Mask = TPixelBuffer(W, H, pf1bit);
    // ANDing with white keeps the destination where the picture is transparent; black clears it
    // for the picture.
    Mask.Palette = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < W; ++X)
        if (IsTransparent(X, Y)) {
          Mask.SetPaletteIndex(X, Y, 1);
          Any = true;
        }
  }
  if (!Any) {
    Blit(Pixels.PixelFormat() == pf32bit ? Pixels.Converted(pf24bit) : Pixels, SRCCOPY);
    return;
  }
  TPixelBuffer Picture = Pixels.Converted(pf24bit);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      if (Mask.PaletteIndex(X, Y)) Picture.SetPixel(X, Y, 0);
  // The mask must go first: it blackens the opaque area, and ORing the picture into black then
  // gives its exact colours.
  Blit(Mask, SRCAND);
  Blit(Picture, SRCPAINT);
}

void DrawPixelsWithAlpha(TCanvas& Canvas, const TRect& Dest, const TPixelBuffer& Pixels) {
  // Alpha 127 is dropped and 128 is drawn fully; nothing is blended.
  if (Pixels.PixelFormat() == pf32bit && Pixels.HasAlpha)
    DrawPixels(Canvas, Dest, Pixels, [&](int X, int Y) { return Pixels.GetAlpha(X, Y) < 128; });
  else
    DrawPixels(Canvas, Dest, Pixels);
}

}  // namespace quillamy
