/*
 * Checks the canvas state model against numbers worked out by hand: font scaling, text
 * measurement, mapping, clipping, saved states and reading order. A measuring canvas is driven
 * through the drawing calls and then asked for its state, so no pixels are compared. Each test
 * builds its own canvases, which keeps their state apart. The screen resolution is the exception:
 * it is shared by the process, and the test that changes it has to put it back.
 */
#include "platform/graphics/canvas.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/base/arith.h"
#include "platform/fonts/font_face.h"
#include "platform/graphics/measuring_canvas.h"

namespace quillamy {
namespace {

TEST(Canvas, FontSizeFollowsTheDeviceResolution) {
  TMeasuringCanvas Screen;
  TMeasuringCanvas Printer(TDeviceCaps::ForResolution(600));
  // Height is minus the point size times the resolution over 72: 12 * 96 / 72 gives -16, and 12 *
  // 600 / 72 gives -100. The size in points stays 12 on both devices.
  Screen.Font().SetSize(12);
  Printer.Font().SetSize(12);
  EXPECT_EQ(Screen.Font().GetHeight(), -16);
  EXPECT_EQ(Printer.Font().GetHeight(), -100);
  EXPECT_EQ(Printer.Font().GetSize(), 12);
  EXPECT_EQ(Printer.GetDeviceCaps(LOGPIXELSY), 600);
}

TEST(Canvas, MeasuresWithCharacterExtra) {
  TMeasuringCanvas C;
  C.Font().SetName("Arial");
  C.Font().SetSize(10);
  int32_t Plain = C.TextWidth("Hello");
  C.SetTextCharacterExtra(2);
  // The extra of 2 is added after each of the five characters, the last one included, hence 10.
  EXPECT_EQ(C.TextWidth("Hello"), Plain + 10);
  TSize S;
  int Fit = 0;
  std::vector<int32_t> Dx;
  // The limit is the width without the extras, so the whole word cannot fit. The extent and the
  // five running widths still cover the full text; only Fit obeys the limit.
  ASSERT_TRUE(C.GetTextExtentExPointW(u"Hello", Plain, &Fit, &Dx, S));
  EXPECT_EQ(S.cx, Plain + 10);
  EXPECT_EQ(Dx.size(), 5u);
  // Fit must equal the number of leading running widths within the limit, counted here
  // independently.
  int Expected = 0;
  while (Expected < 5 && Dx[Expected] <= Plain) ++Expected;
  EXPECT_EQ(Fit, Expected);
  EXPECT_LT(Fit, 5);
  TTextMetric M;
  ASSERT_TRUE(C.GetTextMetrics(M));
  EXPECT_EQ(C.TextHeight("x"), M.tmHeight);
}

TEST(Canvas, BrushAndFontSetTheDeviceColoursWhenUsed) {
  TMeasuringCanvas C;
  C.Brush().SetStyle(bsClear);
  C.Font().SetColor(clRed);
  // Brush and font changes reach the device state when something is drawn, so a drawing call has
  // to come before the getters.
  C.Rectangle(0, 0, 1, 1);
  EXPECT_EQ(C.GetBkMode(), TRANSPARENT);
  EXPECT_EQ(C.GetTextColor(), static_cast<TColorRef>(clRed));
  C.SetBkMode(OPAQUE);
  C.Rectangle(0, 0, 1, 1);
  EXPECT_EQ(C.GetBkMode(), OPAQUE);  // unchanged brush: the explicit mode stays
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(clBlue);
  C.Rectangle(0, 0, 1, 1);
  EXPECT_EQ(C.GetBkColor(), static_cast<TColorRef>(clBlue));
}

TEST(Canvas, SaveAndRestoreBringBackTheState) {
  TMeasuringCanvas C;
  C.SetTextAlign(TA_BASELINE);
  int Level = C.SaveDC();
  EXPECT_EQ(Level, 1);
  C.SetTextAlign(TA_RIGHT);
  C.SetViewportOrgEx(10, 10);
  C.IntersectClipRect(0, 0, 50, 50);
  // This second save is level 2. Restoring level 1 below drops both, which is why the later
  // RestoreDC(-1) finds nothing left to restore.
  C.SaveDC();
  C.SetMapMode(MM_ANISOTROPIC);
  EXPECT_TRUE(C.RestoreDC(1));
  EXPECT_EQ(C.GetTextAlign(), static_cast<uint32_t>(TA_BASELINE));
  EXPECT_EQ(C.GetViewportOrg(), Point(0, 0));
  TRegion R;
  EXPECT_FALSE(C.GetClipRegion(R));
  EXPECT_FALSE(C.RestoreDC(-1));
  EXPECT_FALSE(C.RestoreDC(0));
}

TEST(Canvas, ClippingInDevicePixels) {
  TMeasuringCanvas C;
  // The clip region is kept in device pixels while the clip box is given in logical units, so the
  // origin of 100 shows in the first and not in the second.
  C.SetViewportOrgEx(100, 0);
  C.IntersectClipRect(0, 0, 50, 40);
  TRegion R;
  ASSERT_TRUE(C.GetClipRegion(R));
  EXPECT_EQ(R.Bounds(), Rect(100, 0, 150, 40));
  EXPECT_EQ(C.GetClipBox(), Rect(0, 0, 50, 40));
  // The excluded strip spans the full width, so what remains is still one rectangle, with its top
  // moved from 0 to 10.
  C.ExcludeClipRect(0, 0, 50, 10);
  ASSERT_TRUE(C.GetClipRegion(R));
  EXPECT_EQ(R.Bounds(), Rect(100, 10, 150, 40));
  C.SelectClipRgn(nullptr);
  EXPECT_FALSE(C.GetClipRegion(R));
}

TEST(Canvas, MappingAndWorldTransform) {
  TMeasuringCanvas C;
  C.SetWindowOrgEx(10, 10);
  EXPECT_EQ(C.LPtoDP({10, 10}), Point(0, 0));
  C.SetWindowOrgEx(0, 0);
  C.SetMapMode(MM_ANISOTROPIC);
  C.SetWindowExtEx(1000, 1000);
  C.SetViewportExtEx(500, 500);
  EXPECT_EQ(C.LPtoDP({200, 400}), Point(100, 200));
  EXPECT_EQ(C.DPtoLP({100, 200}), Point(200, 400));
  C.SetMapMode(MM_TEXT);
  // A world transform is refused until the graphics mode is advanced.
  EXPECT_FALSE(C.SetWorldTransform({2, 0, 0, 2, 5, 5}));
  C.SetGraphicsMode(GM_ADVANCED);
  ASSERT_TRUE(C.SetWorldTransform({2, 0, 0, 2, 5, 5}));
  EXPECT_EQ(C.LPtoDP({10, 10}), Point(25, 25));
  // Left multiplication applies the new shift before the existing scale and offset: 10 * 2 + 5 =
  // 25 and 20 * 2 + 5 = 45.
  ASSERT_TRUE(C.ModifyWorldTransform({1, 0, 0, 1, 10, 20}, MWT_LEFTMULTIPLY));
  EXPECT_EQ(C.GetWorldTransform().eDx, 25);
  EXPECT_EQ(C.GetWorldTransform().eDy, 45);
  C.SetMapMode(MM_LOMETRIC);
  EXPECT_LT(C.ScaleY(), 0);
}

// Device coordinates round halves away from zero on either side of the origin, and stay
// within 32 bits however far the mapping takes them.
TEST(Canvas, MappingRoundsHalvesAwayFromZero) {
  TMeasuringCanvas C;
  C.SetMapMode(MM_ANISOTROPIC);
  C.SetWindowExtEx(4, 4);
  C.SetViewportExtEx(1, 1);
  // The range crosses zero and hits halves on both sides: 2 / 4 becomes 1, and -2 / 4 becomes -1.
  for (int32_t V = -21; V <= 21; ++V) {
    const TPoint Expected{static_cast<int32_t>(std::lround(V / 4.0)), static_cast<int32_t>(std::lround(-V / 4.0))};
    EXPECT_EQ(C.LPtoDP({V, -V}), Expected) << V;
  }
  C.SetWindowExtEx(1, 1);
  C.SetViewportExtEx(1000000, 1000000);
  // The exact result would be 10^12, so the limit of 2000000000 applies on either side.
  EXPECT_EQ(C.LPtoDP({1000000, -1000000}), Point(2000000000, -2000000000));
  // A mapping that only moves (a page's) is clamped alike, however far its origins lie.
  C.SetViewportExtEx(1, 1);
  C.SetViewportOrgEx(2000000000, -2000000000);
  EXPECT_EQ(C.LPtoDP({-5, 7}), Point(1999999995, -1999999993));
  EXPECT_EQ(C.LPtoDP({1000000000, -1000000000}), Point(2000000000, -2000000000));
  // Here the subtraction of the window origin alone, INT32_MAX - INT32_MIN, no longer fits 32
  // bits.
  C.SetWindowOrgEx(INT32_MIN, INT32_MAX);
  EXPECT_EQ(C.LPtoDP({INT32_MAX, INT32_MIN}), Point(2000000000, -2000000000));
}

// The pen goes on by the text's extent, for plain text and for text the canvas shapes
// (Hebrew, and plain text read right to left).
TEST(Canvas, TextOutMovesThePenByTheTextExtent) {
  struct TCase {
    uint8_t Charset;
    bool RightToLeft;
    const char* Text;
  };
  const TCase Cases[] = {
      {0, false, "Abc de"}, {0, false, ""}, {177, false, "\xF9\xEC\xE5\xED abc"}, {0, true, "Abc de"}};
  for (const TCase& T : Cases) {
    TMeasuringCanvas C;
    C.Font().SetName("Arial");
    C.Font().SetCharset(T.Charset);
    C.SetTextCharacterExtra(2);
    if (T.RightToLeft) C.SetTextAlign(TA_RTLREADING);
    C.TextOut(10, 5, T.Text);
    EXPECT_EQ(C.GetPenPos(), Point(10 + C.TextWidth(T.Text), 5)) << T.Text;
  }
}

TEST(Canvas, CharacterPlacementUsesTheReadingOrder) {
  TMeasuringCanvas C;
  C.Font().SetName("DejaVu Sans");
  TGCPResults R;
  EXPECT_NE(C.GetCharacterPlacementW(u"ab\u05D0\u05D1", GCP_REORDER, R), 0u);
  // Order[I] is the display position of character I. Left to right the Hebrew pair swaps places
  // after "ab"; right to left the pair comes first on the line and "ab" takes positions 2 and 3.
  EXPECT_EQ(R.Order, (std::vector<uint32_t>{0, 1, 3, 2}));
  C.SetTextAlign(TA_RTLREADING);
  EXPECT_NE(C.GetCharacterPlacementW(u"ab\u05D0\u05D1", GCP_REORDER, R), 0u);
  EXPECT_EQ(R.Order, (std::vector<uint32_t>{2, 3, 1, 0}));
  EXPECT_NE(C.GetCharacterPlacementW(u"ab", GCP_REORDER, R), 0u);
  EXPECT_EQ(R.Dx[0] + R.Dx[1], C.TextWidth("ab"));
}

TEST(Canvas, ScreenResolutionSetting) {
  EXPECT_EQ(GetScreenResolution(), 96);
  SetScreenResolution(120);
  EXPECT_EQ(ScreenDeviceCaps().LogPixelsY, 120);
  EXPECT_EQ(TMeasuringCanvas().GetDeviceCaps(LOGPIXELSX), 120);
  // Zero brings back the default of 96. Other tests in this process, such as the one expecting a
  // font height of -16, depend on that.
  SetScreenResolution(0);
  EXPECT_EQ(GetScreenResolution(), 96);
}

}  // namespace
}  // namespace quillamy
