#include "platform/graphics/image_list.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/base/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/raster_canvas.h"

namespace quillamy {
namespace {

// Two 4x4 images side by side: red with a magenta (transparent) top-left pixel, then blue.
std::unique_ptr<TBitmap> Strip() {
  auto B = std::make_unique<TBitmap>(8, 4);
  for (int Y = 0; Y < 4; ++Y)
    for (int X = 0; X < 8; ++X) B->Pixels().SetPixel(X, Y, X < 4 ? 0x0000FF : 0xFF0000);
  B->Pixels().SetPixel(0, 0, 0xFF00FF);
  return B;
}

// The strip's mask: white where the strip is transparent (its fuchsia pixel).
std::unique_ptr<TBitmap> StripMask() {
  auto M = std::make_unique<TBitmap>(8, 4, pf24bit);
  M->Pixels().SetPixel(0, 0, 0xFFFFFF);
  return M;
}

TEST(ImageList, AddCutsTheStripAndMasksByColour) {
  TCustomImageList L(4, 4);
  EXPECT_EQ(L.Add(*Strip(), StripMask().get()), 0);
  EXPECT_EQ(L.Count(), 2);
  TBitmap B;
  ASSERT_TRUE(L.GetBitmap(1, B));
  EXPECT_EQ(B.GetWidth(), 4);
  EXPECT_EQ(B.Pixels().GetPixel(2, 2), 0xFF0000u);
  ASSERT_TRUE(L.GetBitmap(0, B));
  EXPECT_EQ(B.Pixels().GetPixel(0, 0), 0u);  // transparent pixels are black in the image
  for (int Bad : {-1, 2, 1 << 30}) EXPECT_FALSE(L.GetBitmap(Bad, B)) << Bad;
  EXPECT_THROW(L.Delete(2), EListError);
  L.Delete(0);
  EXPECT_EQ(L.Count(), 1);
  L.SetSize(8, 8);
  EXPECT_EQ(L.Count(), 0);
}

TEST(ImageList, DrawKeepsTheBackgroundUnderTheMaskAndBlends) {
  TCustomImageList L(4, 4);
  L.Add(*Strip(), StripMask().get());
  TRasterCanvas C(10, 10, ScreenDeviceCaps(), 0x00FF00);
  L.Draw(C, 2, 3, 0);
  EXPECT_EQ(C.GetDevicePixel(2, 3), 0x00FF00u);  // masked pixel
  EXPECT_EQ(C.GetDevicePixel(3, 3), 0x0000FFu);
  EXPECT_EQ(C.GetDevicePixel(6, 3), 0x00FF00u);  // outside the image
  L.Draw(C, 0, 0, 7);                            // no such image: nothing happens
  L.Draw(C, 0, 0, -3);
  L.DrawEx(C, 5, 5, 1, ILD_TRANSPARENT | ILD_BLEND50, 0xFFFFFF);
  const TColorRef P = C.GetDevicePixel(6, 6);
  EXPECT_NEAR(GetRValue(P), 127, 1);
  EXPECT_NEAR(GetBValue(P), 255, 1);
}

}  // namespace
}  // namespace quillamy
