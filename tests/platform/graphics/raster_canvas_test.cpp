#include "platform/graphics/raster_canvas.h"

#include <gtest/gtest.h>

#include "platform/graphics/bitmap.h"

namespace quillamy {
namespace {

// Columns and rows where any pixel differs from white.
TRect InkedBox(const TRasterCanvas& C) {
  TRect Box{C.SurfaceWidth(), C.SurfaceHeight(), -1, -1};
  for (int Y = 0; Y < C.SurfaceHeight(); ++Y)
    for (int X = 0; X < C.SurfaceWidth(); ++X)
      if (C.GetDevicePixel(X, Y) != 0xFFFFFFu) {
        Box.Left = std::min(Box.Left, X), Box.Top = std::min(Box.Top, Y);
        Box.Right = std::max(Box.Right, X + 1), Box.Bottom = std::max(Box.Bottom, Y + 1);
      }
  return Box;
}

TEST(RasterCanvas, RectanglesFollowThePlatformsEdges) {
  TRasterCanvas C(40, 30);
  C.Brush().SetColor(clRed);
  C.FillRect(Rect(2, 3, 12, 8));
  EXPECT_EQ(InkedBox(C), Rect(2, 3, 12, 8));
  TRasterCanvas R(40, 30);
  R.Pen().SetColor(clBlue);
  R.Brush().SetColor(clYellow);
  R.Rectangle(5, 5, 15, 10);
  EXPECT_EQ(InkedBox(R), Rect(5, 5, 15, 10));
  EXPECT_EQ(R.GetDevicePixel(5, 5), static_cast<TColorRef>(clBlue));
  EXPECT_EQ(R.GetDevicePixel(14, 9), static_cast<TColorRef>(clBlue));
  EXPECT_EQ(R.GetDevicePixel(8, 7), static_cast<TColorRef>(clYellow));
}

TEST(RasterCanvas, MappingAndClippingApply) {
  TRasterCanvas C(40, 30);
  C.SetViewportOrgEx(10, 5);
  C.IntersectClipRect(0, 0, 4, 4);
  C.Brush().SetColor(clBlack);
  C.FillRect(Rect(-5, -5, 20, 20));
  EXPECT_EQ(InkedBox(C), Rect(10, 5, 14, 9));
  TRasterCanvas S(40, 30);
  S.SetMapMode(MM_ANISOTROPIC);
  S.SetWindowExtEx(10, 10);
  S.SetViewportExtEx(20, 30);
  S.Brush().SetColor(clBlack);
  S.FillRect(Rect(1, 1, 2, 2));
  EXPECT_EQ(InkedBox(S), Rect(2, 3, 4, 6));
}

TEST(RasterCanvas, XorPenAndFocusRectangleUndoThemselves) {
  TRasterCanvas C(40, 30);
  C.Brush().SetColor(clTeal);
  C.FillRect(Rect(0, 0, 20, 30));
  TPixelBuffer Before = C.Snapshot();
  C.Pen().SetMode(pmXor);
  C.Pen().SetColor(clWhite);
  C.MoveTo(0, 10);
  C.LineTo(40, 10);
  EXPECT_EQ(C.GetDevicePixel(5, 10), static_cast<TColorRef>(clTeal ^ 0xFFFFFF));
  EXPECT_EQ(C.GetDevicePixel(30, 10), 0u);
  C.MoveTo(0, 10);
  C.LineTo(40, 10);
  EXPECT_EQ(C.Snapshot(), Before);
  C.Pen().SetMode(pmNot);
  C.MoveTo(3, 0);
  C.LineTo(3, 30);
  EXPECT_EQ(C.GetDevicePixel(3, 25), static_cast<TColorRef>(clTeal ^ 0xFFFFFF));
  C.MoveTo(3, 0);
  C.LineTo(3, 30);
  EXPECT_EQ(C.Snapshot(), Before);
  C.Pen().SetMode(pmCopy);
  C.DrawFocusRect(Rect(2, 2, 30, 20));
  EXPECT_NE(C.Snapshot(), Before);
  C.DrawFocusRect(Rect(2, 2, 30, 20));
  EXPECT_EQ(C.Snapshot(), Before);
}

// Pixels covered at least half by black text on white (antialiased edges lighter than that
// are not ink).
TRect DarkBox(const TRasterCanvas& C) {
  TRect Box{C.SurfaceWidth(), C.SurfaceHeight(), -1, -1};
  for (int Y = 0; Y < C.SurfaceHeight(); ++Y)
    for (int X = 0; X < C.SurfaceWidth(); ++X)
      if (GetGValue(C.GetDevicePixel(X, Y)) < 128) {
        Box.Left = std::min(Box.Left, X), Box.Top = std::min(Box.Top, Y);
        Box.Right = std::max(Box.Right, X + 1), Box.Bottom = std::max(Box.Bottom, Y + 1);
      }
  return Box;
}

TEST(RasterCanvas, TextInksWithinItsMeasuredExtent) {
  for (const char* Face : {"Arial", "Times New Roman", "Courier New"})
    for (int Size : {9, 12, 20}) {
      TRasterCanvas C(400, 80);
      C.Brush().SetStyle(bsClear);
      C.Font().SetName(Face);
      C.Font().SetSize(Size);
      const std::string Text = "Hamburg minimum";
      C.TextOut(10, 10, Text);
      TSize Extent = C.TextExtent(Text);
      TRect Ink = DarkBox(C);
      ASSERT_LT(Ink.Left, Ink.Right) << Face;
      EXPECT_GE(Ink.Left, 10) << Face << " " << Size;
      EXPECT_LE(Ink.Right, 10 + Extent.cx) << Face << " " << Size;
      // The run fills its measured width: its last glyph ends near the measured end.
      EXPECT_GE(Ink.Right, 10 + Extent.cx - Size) << Face << " " << Size;
      EXPECT_GE(Ink.Top, 10);
      EXPECT_LE(Ink.Bottom, 10 + Extent.cy);
    }
}

TEST(RasterCanvas, AdvancesPlaceEveryCharacter) {
  // With explicit advances, the n-th glyph starts n steps along.
  TRasterCanvas C(400, 60);
  C.Brush().SetStyle(bsClear);
  C.Font().SetName("Courier New");
  C.Font().SetSize(12);
  std::vector<int32_t> Dx(4, 50);
  C.ExtTextOutW(0, 0, 0, nullptr, u"IIII", Dx.data());
  TRect Ink = InkedBox(C);
  EXPECT_GE(Ink.Right - Ink.Left, 150);
  EXPECT_LE(Ink.Right - Ink.Left, 165);
}

TEST(RasterCanvas, OpaqueTextFillsItsCell) {
  TRasterCanvas C(200, 60);
  C.Brush().SetColor(clYellow);
  C.Font().SetName("Arial");
  C.Font().SetSize(12);
  C.TextOut(5, 5, "Ab");
  TSize E = C.TextExtent("Ab");
  EXPECT_EQ(InkedBox(C), Bounds(5, 5, E.cx, E.cy));
}

}  // namespace
}  // namespace quillamy
