/*
 * Decodes PNG fixtures with and without alpha, writes them at the lowest and highest compression
 * levels, and expects identical pixels back. Transparent colours, cut files and bad options are
 * covered too.
 */
#include "platform/graphics/codecs/png_codec.h"

#include <gtest/gtest.h>

#include "platform/base/exceptions.h"
#include "tests/platform/graphics/codecs/picture_fixtures.h"

namespace quillamy {
namespace {

using namespace quillamy::test;

TEST(PngCodec, DecodesRgbAndRgbaAndRoundTrips) {
  for (const char* File : {"png_rgb.png", "png_rgba.png"}) {
    std::string Data = FixtureBytes(File);
    TPixelBuffer Pixels = ReadPngImage(Bytes(Data), Data.size());
    bool Alpha = std::string(File) == "png_rgba.png";
    EXPECT_EQ(Pixels.PixelFormat(), Alpha ? pf32bit : pf24bit);
    for (int Y = 0; Y < FixtureHeight; ++Y)
      for (int X = 0; X < FixtureWidth; ++X) {
        EXPECT_EQ(Pixels.GetPixel(X, Y), FixturePattern(X, Y));
        // The RGBA fixture's alpha depends on X alone, from 10 to 170; the RGB one must read as
        // opaque.
        EXPECT_EQ(Pixels.GetAlpha(X, Y), Alpha ? 40 * X + 10 : 255);
      }
    // The level may change the file's size but never the pixels, so both ends of the range must
    // give an equal picture.
    for (int Level : {0, 9}) {
      std::string Saved = WritePngImage(Pixels, {Level, clNone});
      EXPECT_EQ(ReadPngImage(Bytes(Saved), Saved.size()), Pixels) << File << " level " << Level;
    }
  }
}

TEST(PngCodec, ATransparentColourBecomesAlpha) {
  std::string Data = FixtureBytes("png_rgb.png");
  TPixelBuffer Pixels = ReadPngImage(Bytes(Data), Data.size());
  // The colour at (2, 1) is RGB(100, 120, 127). Pixels of that colour get alpha 0, while its
  // neighbour at (1, 1), RGB(50, 120, 97), stays opaque.
  std::string Saved = WritePngImage(Pixels, {6, static_cast<TColor>(FixturePattern(2, 1))});
  TPixelBuffer Again = ReadPngImage(Bytes(Saved), Saved.size());
  ASSERT_TRUE(Again.HasAlpha);
  EXPECT_EQ(Again.GetAlpha(2, 1), 0);
  EXPECT_EQ(Again.GetAlpha(1, 1), 255);
}

TEST(PngCodec, TruncatedFilesAndBadLevelsAreErrors) {
  std::string Data = FixtureBytes("png_rgba.png");
  // The closing IEND chunk is not needed for the pixels.
  for (size_t N : TruncationPoints(Data.size() - 12))
    EXPECT_THROW(ReadPngImage(Bytes(Data), N), EInvalidGraphic) << "cut at " << N;
  std::string Huge = Data;
  // Byte 16 follows the 8-byte signature and the chunk's length and type. It is the highest byte
  // of the big-endian width, which was 5.
  Huge[16] = 0x7F;  // width 0x7F000005
  EXPECT_THROW(ReadPngImage(Bytes(Huge), Huge.size()), EInvalidGraphic);
  TPixelBuffer Pixels(1, 1, pf24bit);
  // Levels end at 9, so 10 is the first value refused.
  EXPECT_THROW(WritePngImage(Pixels, {10, clNone}), ERangeError);
}

}  // namespace
}  // namespace quillamy
