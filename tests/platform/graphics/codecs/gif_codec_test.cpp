/*
 * Decodes a 16-colour GIF with a transparent index, writes it back, and checks that cut, oversized
 * or unsuitable input raises EInvalidGraphic.
 */
#include "platform/graphics/codecs/gif_codec.h"

#include <gtest/gtest.h>

#include "platform/base/exceptions.h"
#include "tests/platform/graphics/codecs/picture_fixtures.h"

namespace quillamy {
namespace {

using namespace quillamy::test;

TEST(GifCodec, DecodesPaletteAndTransparencyAndRoundTrips) {
  std::string Data = FixtureBytes("gif_16_colors_transparent.gif");
  TGifImage Gif = ReadGifImage(Bytes(Data), Data.size());
  EXPECT_EQ(Gif.TransparentIndex, 2);
  ASSERT_EQ(Gif.Pixels.PixelFormat(), pf8bit);
  // Transparency is reported as an index beside the pixels. Pixels of the transparent index must
  // still return their palette colour.
  for (int Y = 0; Y < FixtureHeight; ++Y)
    for (int X = 0; X < FixtureWidth; ++X) EXPECT_EQ(Gif.Pixels.GetPixel(X, Y), FixtureIndexed(X, Y, 16));

  std::string Saved = WriteGifImage(Gif.Pixels, Gif.TransparentIndex);
  TGifImage Again = ReadGifImage(Bytes(Saved), Saved.size());
  EXPECT_EQ(Again.TransparentIndex, 2);
  EXPECT_EQ(Again.Pixels, Gif.Pixels);
}

TEST(GifCodec, TruncatedFilesAreErrors) {
  std::string Data = FixtureBytes("gif_16_colors_transparent.gif");
  // The trailer byte is not needed to show the image.
  for (size_t N : TruncationPoints(Data.size() - 1))
    EXPECT_THROW(ReadGifImage(Bytes(Data), N), EInvalidGraphic) << "cut at " << N;
}

TEST(GifCodec, HugeScreensAreRefused) {
  std::string Data = FixtureBytes("gif_16_colors_transparent.gif");
  // Bytes 6 to 9 hold the screen's width and height as 16-bit values, so this claims 65535 x 65535
  // pixels.
  Data[6] = Data[7] = Data[8] = Data[9] = static_cast<char>(0xFF);
  EXPECT_THROW(ReadGifImage(Bytes(Data), Data.size()), EInvalidGraphic);
}

TEST(GifCodec, OnlyEightBitPicturesAreWritten) {
  // The writer does not reduce colours itself; a true-colour picture has to be brought to pf8bit
  // before it is passed in.
  EXPECT_THROW(WriteGifImage(TPixelBuffer(2, 2, pf24bit), -1), EInvalidGraphic);
}

}  // namespace
}  // namespace quillamy
