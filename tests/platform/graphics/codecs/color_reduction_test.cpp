/*
 * Reduces true-colour pictures to 8-bit palettes and checks what must hold whatever the palette:
 * format, size, colour count and average tone. Exact colours are compared only where the source
 * has few enough to keep.
 */
#include "platform/graphics/codecs/color_reduction.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/platform/graphics/codecs/picture_fixtures.h"

namespace quillamy {
namespace {

using namespace quillamy::test;

// A gradient with far more than 256 colours.
TPixelBuffer Gradient() {
  // Red and green are different for each X and Y, so the 64 * 64 pixels hold 4096 distinct
  // colours.
  TPixelBuffer P(64, 64, pf24bit);
  for (int Y = 0; Y < 64; ++Y)
    for (int X = 0; X < 64; ++X) P.SetPixel(X, Y, RGB(X * 4, Y * 4, (X + Y) * 2));
  return P;
}

TEST(ColorReduction, EveryModeGivesAnEightBitPictureWithAtMost256Colours) {
  TPixelBuffer Source = Gradient();
  // Every reduction once, and every dither mode once (the two choices are independent).
  for (int I = 0; I <= rmPalette; ++I) {
    TColorReduction R = TColorReduction(I);
    // The modulo wraps the dither mode when there are more reductions than dither modes.
    TDitherMode D = TDitherMode(I % (dmBurkes + 1));
    TPixelBuffer Out = ReduceColors(Source, R, D);
    ASSERT_EQ(Out.PixelFormat(), pf8bit);
    EXPECT_LE(Out.Palette.size(), 256u);
    EXPECT_EQ(Out.Width(), 64);
    // An empty result means the reduction has no fixed palette, so there is nothing to compare
    // with.
    std::vector<TRGBQuad> Fixed = FixedReductionPalette(R);
    if (!Fixed.empty()) {
      EXPECT_EQ(Out.Palette, Fixed) << R;
    }
  }
}

TEST(ColorReduction, FewColoursAreKeptExactly) {
  TPixelBuffer Source(FixtureWidth, FixtureHeight, pf24bit);
  // X + 2 * Y runs from 0 to 8 here, so the picture has nine colours and dithering has no error to
  // spread.
  for (int Y = 0; Y < FixtureHeight; ++Y)
    for (int X = 0; X < FixtureWidth; ++X) Source.SetPixel(X, Y, FixtureIndexed(X, Y, 16));
  TPixelBuffer Out = ReduceColors(Source, rmNone, dmFloydSteinberg);
  EXPECT_EQ(MaxPixelDistance(Out, Source), 0);
}

TEST(ColorReduction, DitheringKeepsTheAverageTone) {
  // A flat mid grey in black and white: nearest gives one colour, diffusion mixes both.
  TPixelBuffer Grey(32, 32, pf24bit);
  for (int Y = 0; Y < 32; ++Y)
    for (int X = 0; X < 32; ++X) Grey.SetPixel(X, Y, RGB(128, 128, 128));
  auto WhiteShare = [](const TPixelBuffer& P) {
    int White = 0;
    for (int Y = 0; Y < P.Height(); ++Y)
      for (int X = 0; X < P.Width(); ++X) White += P.GetPixel(X, Y) == 0xFFFFFFu;
    return White * 100 / (P.Width() * P.Height());
  };
  // 128 is 127 away from white and 128 away from black, so nearest turns the whole picture white.
  EXPECT_EQ(WhiteShare(ReduceColors(Grey, rmMonochrome, dmNearest)), 100);
  for (int D = dmFloydSteinberg; D <= dmBurkes; ++D) {
    // Diffusion should turn about half the pixels white, as 128 / 255 is just over 50 percent. The
    // margins leave room for each mode's own pattern.
    int Share = WhiteShare(ReduceColors(Grey, rmMonochrome, TDitherMode(D)));
    EXPECT_GT(Share, 40) << D;
    EXPECT_LT(Share, 60) << D;
  }
}

}  // namespace
}  // namespace quillamy
