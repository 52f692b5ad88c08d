/*
 * Checks the in-memory picture that the codecs share: row padding, size limits, format conversion
 * and the packing of palette indexes into bytes.
 */
#include "platform/graphics/codecs/pixel_buffer.h"

#include <gtest/gtest.h>

#include "platform/base/exceptions.h"

namespace quillamy {
namespace {

TEST(PixelBuffer, RowsArePaddedToFourBytes) {
  struct {
    int Width;
    TPixelFormat Format;
    // Bytes per row, rounded up to a multiple of four: 33 pixels of 1 bit need 5 bytes and take 8,
    // and 5 pixels of 24 bits need 15 and take 16.
    int Stride;
  } Cases[] = {{1, pf1bit, 4}, {33, pf1bit, 8}, {9, pf4bit, 8}, {5, pf8bit, 8}, {5, pf24bit, 16}, {3, pf32bit, 12}};
  for (auto& Case : Cases) EXPECT_EQ(TPixelBuffer(Case.Width, 2, Case.Format).Stride(), Case.Stride);
}

TEST(PixelBuffer, SizesBeyondTheLimitsAreRefused) {
  EXPECT_THROW(TPixelBuffer(MaxGraphicDimension + 1, 1, pf24bit), EInvalidGraphic);
  // At one bit per pixel this would be just 50000000 bytes, and it is refused all the same.
  EXPECT_THROW(TPixelBuffer(20000, 20000, pf1bit), EInvalidGraphic);
  EXPECT_THROW(TPixelBuffer(-1, 1, pf24bit), EInvalidGraphic);
  // An empty picture is valid, unlike one with a negative size.
  EXPECT_NO_THROW(TPixelBuffer(0, 0, pf24bit));
}

TEST(PixelBuffer, ConversionsKeepColoursTheTargetCanHold) {
  TPixelBuffer Rgb(4, 1, pf24bit);
  Rgb.SetPixel(0, 0, RGB(0, 0, 0));
  Rgb.SetPixel(1, 0, RGB(255, 255, 255));
  Rgb.SetPixel(2, 0, RGB(255, 0, 0));
  Rgb.SetPixel(3, 0, RGB(10, 10, 10));
  TPixelBuffer Mono = Rgb.Converted(pf1bit);
  EXPECT_EQ(Mono.GetPixel(0, 0), 0u);
  EXPECT_EQ(Mono.GetPixel(1, 0), 0xFFFFFFu);
  // The dark grey has no entry in a two-colour palette and goes to the nearer one, black.
  EXPECT_EQ(Mono.GetPixel(3, 0), 0u);
  TPixelBuffer Sixteen = Rgb.Converted(pf4bit);
  EXPECT_EQ(Sixteen.GetPixel(2, 0), static_cast<TColorRef>(RGB(255, 0, 0)));
  TPixelBuffer Back = Sixteen.Converted(pf32bit).Converted(pf24bit);
  EXPECT_EQ(Back.GetPixel(1, 0), 0xFFFFFFu);
  // A format without alpha reports its pixels as opaque.
  EXPECT_EQ(Back.GetAlpha(1, 0), 255);
}

TEST(PixelBuffer, PaletteIndexesPackHighBitsFirst) {
  TPixelBuffer Mono(9, 1, pf1bit);
  Mono.SetPaletteIndex(0, 0, 1);
  // Pixel 8 is the first of the second byte, so it sets that byte's highest bit.
  Mono.SetPaletteIndex(8, 0, 1);
  EXPECT_EQ(Mono.ScanLine(0)[0], 0x80);
  EXPECT_EQ(Mono.ScanLine(0)[1], 0x80);
  TPixelBuffer Nibbles(2, 1, pf4bit);
  Nibbles.SetPaletteIndex(0, 0, 0xA);
  Nibbles.SetPaletteIndex(1, 0, 0x5);
  // The left pixel takes the high half of the byte.
  EXPECT_EQ(Nibbles.ScanLine(0)[0], 0xA5);
}

}  // namespace
}  // namespace quillamy
