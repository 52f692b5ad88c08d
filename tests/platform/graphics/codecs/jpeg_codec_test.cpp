/*
 * Decodes and encodes JPEG pictures and compares them within a tolerance, since the format is
 * lossy. Options are checked by reading the header information back from the written data, and bad
 * quality values or cut files must throw.
 */
#include "platform/graphics/codecs/jpeg_codec.h"

#include <gtest/gtest.h>

#include "platform/base/exceptions.h"
#include "tests/platform/graphics/codecs/picture_fixtures.h"

namespace quillamy {
namespace {

using namespace quillamy::test;

TEST(JpegCodec, DecodesColourWithinTolerance) {
  std::string Data = FixtureBytes("jpeg_rgb.jpg");
  TJpegInfo Info;
  TPixelBuffer Pixels = ReadJpegImage(Bytes(Data), Data.size(), &Info);
  EXPECT_FALSE(Info.Grayscale);
  EXPECT_EQ(Pixels.PixelFormat(), pf24bit);
  TPixelBuffer Expected(FixtureWidth, FixtureHeight, pf24bit);
  for (int Y = 0; Y < FixtureHeight; ++Y)
    for (int X = 0; X < FixtureWidth; ++X) Expected.SetPixel(X, Y, FixturePattern(X, Y));
  // A size mismatch makes the distance 256, so this line also proves the dimensions.
  EXPECT_LE(MaxPixelDistance(Pixels, Expected), 24);
}

TEST(JpegCodec, EncodedPicturesDecodeWithinTolerance) {
  TPixelBuffer Smooth(40, 24, pf24bit);
  // The channels change slowly and never wrap: red reaches 234, green 230, and blue falls from 200
  // to 122. Smooth areas compress well, so the tolerance can be tighter than for the fixture.
  for (int Y = 0; Y < 24; ++Y)
    for (int X = 0; X < 40; ++X) Smooth.SetPixel(X, Y, RGB(X * 6, Y * 10, 200 - X * 2));
  std::string Saved = WriteJpegImage(Smooth, {90, false, false});
  TPixelBuffer Again = ReadJpegImage(Bytes(Saved), Saved.size());
  EXPECT_LE(MaxPixelDistance(Again, Smooth), 12);
  std::string Twice = WriteJpegImage(Again, {90, false, false});
  // The second generation is compared with the original, not with the first copy, so losses may
  // not add up past the same limit.
  EXPECT_LE(MaxPixelDistance(ReadJpegImage(Bytes(Twice), Twice.size()), Smooth), 12);
}

TEST(JpegCodec, GrayscaleAndProgressiveOptions) {
  std::string Data = FixtureBytes("jpeg_gray.jpg");
  TPixelBuffer Gray = ReadJpegImage(Bytes(Data), Data.size());
  EXPECT_EQ(Gray.PixelFormat(), pf8bit);
  EXPECT_TRUE(ReadJpegInfo(Bytes(Data), Data.size()).Grayscale);

  std::string Colour = FixtureBytes("jpeg_rgb.jpg");
  TPixelBuffer Pixels = ReadJpegImage(Bytes(Colour), Colour.size());
  // The options are quality, grayscale and progressive, in that order.
  std::string AsGray = WriteJpegImage(Pixels, {80, true, false});
  EXPECT_TRUE(ReadJpegInfo(Bytes(AsGray), AsGray.size()).Grayscale);
  std::string Progressive = WriteJpegImage(Pixels, {80, false, true});
  EXPECT_TRUE(ReadJpegInfo(Bytes(Progressive), Progressive.size()).Progressive);
  EXPECT_FALSE(ReadJpegInfo(Bytes(AsGray), AsGray.size()).Progressive);
  // 0 and 101 lie just outside the quality range of 1 to 100. They raise ERangeError, not the
  // exception used for bad files.
  EXPECT_THROW(WriteJpegImage(Pixels, {0, false, false}), ERangeError);
  EXPECT_THROW(WriteJpegImage(Pixels, {101, false, false}), ERangeError);
}

TEST(JpegCodec, TruncatedFilesAreErrors) {
  std::string Data = FixtureBytes("jpeg_rgb.jpg");
  // Cutting off only the end-of-image marker still leaves every scan.
  for (size_t N : TruncationPoints(Data.size() - 2))
    EXPECT_THROW(ReadJpegImage(Bytes(Data), N), EInvalidGraphic) << "cut at " << N;
}

}  // namespace
}  // namespace quillamy
