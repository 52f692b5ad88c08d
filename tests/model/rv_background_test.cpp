#include "model/rv_background.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/graphics/bitmap.h"

namespace quillamy {
namespace {

TEST(Background, StyleMappingBothWays) {
  TRVBackground B(false);
  const struct {
    TBackgroundStyle Style;
    TRVItemBackgroundStyle Item;
  } ToItem[] = {{bsNoBitmap, rvbsColor},
                {bsStretched, rvbsStretched},
                {bsTiled, rvbsTiled},
                {bsTiledAndScrolled, rvbsTiled},
                {bsCentered, rvbsCentered}};
  for (const auto& C : ToItem) {
    B.Style = C.Style;
    EXPECT_EQ(B.GetItemBackStyle(), C.Item) << int{C.Style};
  }
  const struct {
    TRVItemBackgroundStyle Item;
    TBackgroundStyle Style;
  } FromItem[] = {
      {rvbsColor, bsNoBitmap}, {rvbsStretched, bsStretched}, {rvbsTiled, bsTiled}, {rvbsCentered, bsCentered}};
  for (const auto& C : FromItem) {
    B.SetItemBackStyle(C.Item);
    EXPECT_EQ(B.Style, C.Style) << int{C.Item};
  }
}

TEST(Background, EmptinessAndScrolling) {
  TRVBackground B(true);  // an empty bitmap
  EXPECT_TRUE(B.IsEmpty());
  EXPECT_FALSE(B.IsVisible());
  B.Style = bsTiled;
  EXPECT_FALSE(B.IsEmpty());  // colour-only, but not bsNoBitmap
  EXPECT_FALSE(B.NeedsFullRedrawOnScroll());
  B.AssignImage(std::make_unique<TBitmap>(4, 4), nullptr);
  EXPECT_TRUE(B.IsVisible());
  const struct {
    TBackgroundStyle Style;
    bool Full;
  } Cases[] = {
      {bsNoBitmap, false}, {bsStretched, true}, {bsTiled, true}, {bsTiledAndScrolled, false}, {bsCentered, true}};
  for (const auto& C : Cases) {
    B.Style = C.Style;
    EXPECT_EQ(B.NeedsFullRedrawOnScroll(), C.Full) << int{C.Style};
  }
  B.UpdatePaletteCopy(rvpaCreateCopies, 0, nullptr);
  EXPECT_EQ(B.ImageCopy, nullptr);
  B.FreeImages();
  EXPECT_EQ(B.GetImage(), nullptr);
}

TEST(Background, TilePositions) {
  const TRect R{10, 5, 30, 25};
  // Fixed grid: tiles stay in place whatever the scroll position.
  auto Fixed = BackgroundTilePositions(bsTiled, R, 16, 16, 100, 100, 7, 40);
  EXPECT_EQ(Fixed, (std::vector<TPoint>{{-10, -5}, {6, -5}, {-10, 11}, {6, 11}}));
  // Scrolled grid: anchored at the document's origin.
  auto Scrolled = BackgroundTilePositions(bsTiledAndScrolled, R, 16, 16, 100, 100, 7, 40);
  ASSERT_FALSE(Scrolled.empty());
  EXPECT_EQ(Scrolled.front(), (TPoint{-1, -13}));
  // Centred: a picture larger than the area is cropped equally on both sides.
  EXPECT_EQ(BackgroundTilePositions(bsCentered, TRect{0, 0, 100, 50}, 140, 90, 100, 50, 0, 0),
            (std::vector<TPoint>{{-20, -20}}));
  EXPECT_EQ(BackgroundTilePositions(bsCentered, TRect{0, 0, 100, 50}, 20, 10, 100, 50, 0, 0),
            (std::vector<TPoint>{{40, 20}}));
  EXPECT_TRUE(BackgroundTilePositions(bsStretched, R, 16, 16, 100, 100, 0, 0).empty());
  EXPECT_TRUE(BackgroundTilePositions(bsTiled, R, 0, 16, 100, 100, 0, 0).empty());
}

}  // namespace
}  // namespace quillamy

namespace quillamy {
namespace {

TEST(Background, DrawsColourAndCentredPicture) {
  TBitmap Target(20, 20);
  TRVBackground B(false);
  auto Pic = std::make_unique<TBitmap>(4, 4);
  Pic->Canvas().Brush().SetColor(clRed);
  Pic->Canvas().FillRect(TRect{0, 0, 4, 4});
  B.AssignImage(std::move(Pic), nullptr);
  B.Style = bsCentered;
  B.Draw(Target.Canvas(), TRect{0, 0, 20, 20}, false, clBlue, 20, 20, 0, 0, 0, 0);
  EXPECT_EQ(Target.GetPixel(0, 0), clBlue);
  EXPECT_EQ(Target.GetPixel(8, 8), clRed);
  EXPECT_EQ(Target.GetPixel(11, 11), clRed);
  EXPECT_EQ(Target.GetPixel(12, 12), clBlue);
}

// On paper a picture keeps the size it has on the screen: at twice the screen's resolution
// every picture pixel is two device pixels, tiles and the centred copy sit on the whole area,
// and only Rect is painted.
TEST(Background, PrintsPicturesAtTheirScreenSize) {
  // Left half red, right half green.
  const auto Picture = [] {
    auto Pic = std::make_unique<TBitmap>(4, 4);
    Pic->Canvas().Brush().SetColor(clRed);
    Pic->Canvas().FillRect(TRect{0, 0, 2, 4});
    Pic->Canvas().Brush().SetColor(clLime);
    Pic->Canvas().FillRect(TRect{2, 0, 4, 4});
    return Pic;
  };
  TRVScreenDeviceRes Twice;
  Twice.DevicePpiX = Twice.DevicePpiY = 192;
  struct TCase {
    const char* What;
    TBackgroundStyle Style;
    // "x,y" and the colour there: r red, g green, b blue (the colour), w white (not painted).
    const char* Expect;
  } Cases[] = {
      // Tiles of 8 device pixels from the area's corner (0, 0): x 8..11 red, 12..15 green.
      {"tiled", bsTiled, "10,10r 11,20r 12,10g 15,49g 16,30r 49,49r 9,10w 10,9w 50,50w"},
      {"tiled and scrolled tiles like tiled", bsTiledAndScrolled, "10,10r 12,10g 16,30r"},
      // One copy at ((100 - 8) / 2, 46): red 46..49, green 50..53; the colour around it.
      {"centred", bsCentered, "46,46r 49,53r 50,46g 53,49g 45,46b 54,46b 46,45b 10,10b 9,10w"},
      // The picture over the whole area: 25 device pixels a picture pixel, red up to 49.
      {"stretched", bsStretched, "10,10r 49,49r 9,9w 50,50w"},
      {"no picture style: the colour only", bsNoBitmap, "10,10b 49,49b 50,50w"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TBitmap Page(120, 120);
    Page.Canvas().Brush().SetColor(clWhite);
    Page.Canvas().FillRect(TRect{0, 0, 120, 120});
    TRVBackground B(false);
    B.AssignImage(Picture(), nullptr);
    B.Style = C.Style;
    const TRect Rect = C.Style == bsCentered ? TRect{10, 10, 60, 60} : TRect{10, 10, 50, 50};
    B.Print(Page.Canvas(), Rect, clBlue, Twice, TRect{0, 0, 100, 100});
    std::istringstream Points(C.Expect);
    int X = 0, Y = 0;
    char Comma = 0, What = 0;
    while (Points >> X >> Comma >> Y >> What) {
      SCOPED_TRACE(testing::Message() << X << "," << Y);
      const TColor Want = What == 'r' ? clRed : What == 'g' ? clLime : What == 'b' ? clBlue : clWhite;
      EXPECT_EQ(ColorToRGB(Page.GetPixel(X, Y)), ColorToRGB(Want));
    }
  }
}

// A transparent picture over no colour shows what lies beneath it: on the screen the canvas's
// pixels, on paper what was drawn there first (the page background). The picture is red with
// a white, transparent middle.
TEST(Background, ATransparentPictureOverNoColourShowsWhatLiesBeneath) {
  for (bool OnPaper : {false, true}) {
    for (TBackgroundStyle Style : {bsTiled, bsStretched, bsCentered}) {
      SCOPED_TRACE(testing::Message() << OnPaper << " " << int{Style});
      auto Pic = std::make_unique<TBitmap>(8, 8);
      Pic->Canvas().Brush().SetColor(clRed);
      Pic->Canvas().FillRect(TRect{0, 0, 8, 8});
      Pic->Canvas().Brush().SetColor(clWhite);
      Pic->Canvas().FillRect(TRect{2, 2, 6, 6});
      Pic->SetTransparentColor(clWhite);
      Pic->SetTransparent(true);
      TRVBackground B(false);
      B.AssignImage(std::move(Pic), nullptr);
      B.Style = Style;
      TBitmap Target(8, 8);
      Target.Canvas().Brush().SetColor(clBlue);
      Target.Canvas().FillRect(TRect{0, 0, 8, 8});
      if (OnPaper)
        B.Print(Target.Canvas(), TRect{0, 0, 8, 8}, clNone, TRVScreenDeviceRes{}, TRect{0, 0, 8, 8});
      else
        B.Draw(Target.Canvas(), TRect{0, 0, 8, 8}, false, clNone, 8, 8, 0, 0, 0, 0);
      EXPECT_EQ(ColorToRGB(Target.GetPixel(0, 0)), ColorToRGB(clRed));
      EXPECT_EQ(ColorToRGB(Target.GetPixel(4, 4)), ColorToRGB(clBlue));
    }
  }
}

}  // namespace
}  // namespace quillamy
