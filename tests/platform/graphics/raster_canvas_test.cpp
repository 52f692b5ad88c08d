/*
 * Checks the raster canvas by drawing on small surfaces and reading the pixels back. Simple
 * figures and text are judged by the box around their ink, compared with coordinates worked out
 * from the mapping, the clip or the measured extent. Drawing modes that undo themselves are judged
 * by whole snapshots before and after. The longest test sends a series of text pieces to one
 * canvas that keeps its state throughout, and compares it after each piece with a new canvas that
 * starts from the same pixels.
 */
#include "platform/graphics/raster_canvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/bitmap.h"

namespace quillamy {
namespace {

// Columns and rows where any pixel differs from white.
TRect InkedBox(const TRasterCanvas& C) {
  // The box starts inside out, so the first inked pixel sets all four sides. A blank surface
  // returns it unchanged, with Right and Bottom at -1.
  TRect Box{C.SurfaceWidth(), C.SurfaceHeight(), -1, -1};
  for (int Y = 0; Y < C.SurfaceHeight(); ++Y)
    for (int X = 0; X < C.SurfaceWidth(); ++X)
      if (C.GetDevicePixel(X, Y) != 0xFFFFFFu) {
        Box.Left = std::min(Box.Left, X), Box.Top = std::min(Box.Top, Y);
        // Right and Bottom are exclusive, like those of the rectangles passed to the drawing
        // calls: a lone pixel at (7, 3) gives (7, 3, 8, 4).
        Box.Right = std::max(Box.Right, X + 1), Box.Bottom = std::max(Box.Bottom, Y + 1);
      }
  return Box;
}

TEST(RasterCanvas, RectanglesFollowThePlatformsEdges) {
  TRasterCanvas C(40, 30);
  C.Brush().SetColor(clRed);
  C.FillRect(Rect(2, 3, 12, 8));
  // The right and bottom edges stay unpainted: the fill covers columns 2 to 11 and rows 3 to 7.
  EXPECT_EQ(InkedBox(C), Rect(2, 3, 12, 8));
  TRasterCanvas R(40, 30);
  R.Pen().SetColor(clBlue);
  R.Brush().SetColor(clYellow);
  R.Rectangle(5, 5, 15, 10);
  EXPECT_EQ(InkedBox(R), Rect(5, 5, 15, 10));
  EXPECT_EQ(R.GetDevicePixel(5, 5), static_cast<TColorRef>(clBlue));
  // The outline lies inside the rectangle too, so its last corner is (14, 9) and not (15, 10).
  EXPECT_EQ(R.GetDevicePixel(14, 9), static_cast<TColorRef>(clBlue));
  EXPECT_EQ(R.GetDevicePixel(8, 7), static_cast<TColorRef>(clYellow));
}

TEST(RasterCanvas, MappingAndClippingApply) {
  TRasterCanvas C(40, 30);
  C.SetViewportOrgEx(10, 5);
  // The clip is given in logical units after the origin has moved, so (0, 0, 4, 4) becomes (10, 5,
  // 14, 9) on the surface. The fill is larger on all sides, and only the clip bounds the ink.
  C.IntersectClipRect(0, 0, 4, 4);
  C.Brush().SetColor(clBlack);
  C.FillRect(Rect(-5, -5, 20, 20));
  EXPECT_EQ(InkedBox(C), Rect(10, 5, 14, 9));
  TRasterCanvas S(40, 30);
  // The mode comes before the extents, since in a fixed mode such as MM_TEXT the extents have no
  // effect. The scale is then 20 / 10 = 2 across and 30 / 10 = 3 down, which takes (1, 1, 2, 2) to
  // (2, 3, 4, 6).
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
  // This part of the line crosses untouched white, and white xor white is 0.
  EXPECT_EQ(C.GetDevicePixel(30, 10), 0u);
  // LineTo leaves the current position at its end, so the second pass has to go back to the start
  // to cover the same pixels.
  C.MoveTo(0, 10);
  C.LineTo(40, 10);
  EXPECT_EQ(C.Snapshot(), Before);
  // This mode inverts what is on the surface and takes no account of the pen's colour.
  C.Pen().SetMode(pmNot);
  C.MoveTo(3, 0);
  C.LineTo(3, 30);
  EXPECT_EQ(C.GetDevicePixel(3, 25), static_cast<TColorRef>(clTeal ^ 0xFFFFFF));
  C.MoveTo(3, 0);
  C.LineTo(3, 30);
  EXPECT_EQ(C.Snapshot(), Before);
  C.Pen().SetMode(pmCopy);
  C.DrawFocusRect(Rect(2, 2, 30, 20));
  // Shows that the first call left a mark; otherwise a call that draws nothing would pass as one
  // that undoes itself.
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
  // The fourth glyph starts 3 * 50 = 150 pixels after the first, and the ink adds at most one
  // narrow letter to that. The fourth advance moves nothing visible.
  EXPECT_GE(Ink.Right - Ink.Left, 150);
  EXPECT_LE(Ink.Right - Ink.Left, 165);
}

TEST(RasterCanvas, OpaqueTextFillsItsCell) {
  TRasterCanvas C(200, 60);
  // A solid brush makes the text opaque, and yellow differs from white, so the inked box is the
  // whole cell and not just the letters.
  C.Brush().SetColor(clYellow);
  C.Font().SetName("Arial");
  C.Font().SetSize(12);
  C.TextOut(5, 5, "Ab");
  TSize E = C.TextExtent("Ab");
  EXPECT_EQ(InkedBox(C), Bounds(5, 5, E.cx, E.cy));
}

// Text draws in a row keep cairo's clip and font between them; whatever comes between two
// draws must show as if each draw were the canvas's first. Each piece sets the state it
// draws with; the canvas that drew all pieces in turn must equal, after every piece, a fresh
// canvas that was given the pixels before it and drew that piece alone.
TEST(RasterCanvas, TextInARowDrawsAsEachTextAlone) {
  auto Reset = [](TCanvas& C, const char* Face, int Size) {
    C.SelectClipRgn(nullptr);
    C.SetMapMode(MM_TEXT);
    C.SetViewportOrgEx(0, 0);
    C.SetWindowOrgEx(0, 0);
    // World transforms are accepted only in the advanced graphics mode, so the mode is set before
    // the identity transform.
    C.SetGraphicsMode(GM_ADVANCED);
    C.SetWorldTransform(TXForm{});
    C.SetBkMode(TRANSPARENT);
    C.SetTextAlign(TA_LEFT | TA_TOP);
    C.Brush().SetStyle(bsClear);
    // The log font is a copy of the current one, turned upright. It goes back before the name,
    // size and style are set; written after them, it would bring the previous piece's face back.
    TLogFont LF = C.Font().GetLogFont();
    LF.lfEscapement = 0;
    LF.lfOrientation = 0;
    C.Font().SetLogFont(LF);
    C.Font().SetName(Face);
    C.Font().SetSize(Size);
    C.Font().SetStyle(TFontStyles());
    C.Font().SetColor(clBlack);
  };
  auto Clip = [](TCanvas& C, std::vector<TRect> Rects) {
    // An empty list makes a region that lets nothing through, unlike the null pointer in Reset,
    // which removes the clip.
    TRegion R;
    R.Rects = std::move(Rects);
    C.SelectClipRgn(&R);
  };
  const std::string Line = "Whitespace jumps over jagged quartz";
  struct TPiece {
    const char* What;
    // The pieces hold Reset, Clip and Line by reference, so they may run only while this test's
    // locals exist.
    std::function<void(TRasterCanvas&)> Draw;
  };
  const std::vector<TPiece> Pieces = {
      {"plain", [&](TRasterCanvas& C) { Reset(C, "Arial", 12), C.TextOut(4, 4, Line); }},
      {"left half clipped",
       [&](TRasterCanvas& C) { Reset(C, "Arial", 12), Clip(C, {Rect(0, 0, 120, 200)}), C.TextOut(4, 24, Line); }},
      {"right half clipped, same font",
       [&](TRasterCanvas& C) { Reset(C, "Arial", 12), Clip(C, {Rect(120, 0, 300, 200)}), C.TextOut(4, 24, Line); }},
      {"two stripes",
       [&](TRasterCanvas& C) {
         Reset(C, "Arial", 12), Clip(C, {Rect(0, 40, 300, 48), Rect(0, 52, 300, 60)}), C.TextOut(4, 42, Line);
       }},
      {"clip removed", [&](TRasterCanvas& C) { Reset(C, "Arial", 12), C.TextOut(4, 62, Line); }},
      {"empty clip", [&](TRasterCanvas& C) { Reset(C, "Arial", 12), Clip(C, {}), C.TextOut(4, 62, "hidden"); }},
      {"moved origin",
       [&](TRasterCanvas& C) { Reset(C, "Arial", 12), C.SetViewportOrgEx(7, 3), C.TextOut(4, 80, Line); }},
      {"moved window origin, other size",
       [&](TRasterCanvas& C) { Reset(C, "Arial", 20), C.SetWindowOrgEx(-2, -5), C.TextOut(4, 90, "Quartz"); }},
      {"scaled world",
       [&](TRasterCanvas& C) {
         Reset(C, "Times New Roman", 10);
         // The text point (100, 92) lands at x = 100 * 1.5 + 3 = 153 and y = 92 * 1.25 = 115.
         C.SetWorldTransform(TXForm{1.5f, 0, 0, 1.25f, 3, 0});
         C.TextOut(100, 92, "Scaled quartz");
       }},
      {"figures between",
       [&](TRasterCanvas& C) {
         Reset(C, "Arial", 12);
         C.Brush().SetColor(clYellow), C.Brush().SetStyle(bsSolid);
         C.FillRect(Rect(10, 112, 200, 130));
         C.Brush().SetStyle(bsClear);
         C.Pen().SetColor(clRed);
         C.Ellipse(150, 110, 190, 140);
         C.TextOut(12, 113, Line);
         C.MoveTo(0, 125), C.LineTo(290, 125);
         C.TextOut(40, 116, "over the line");
       }},
      {"saved and restored clip",
       [&](TRasterCanvas& C) {
         Reset(C, "Courier New", 11);
         const int Saved = C.SaveDC();
         C.IntersectClipRect(0, 0, 60, 300);
         // Drawn under the narrow clip first and then again after the restore, so a clip kept too
         // long would cut the second line at x = 60.
         C.TextOut(4, 135, Line);
         C.RestoreDC(Saved);
         C.TextOut(4, 150, Line);
       }},
      {"path clip",
       [&](TRasterCanvas& C) {
         Reset(C, "Arial", 14);
         const int Saved = C.SaveDC();
         C.BeginPath();
         C.Ellipse(20, 160, 160, 200);
         C.EndPath();
         C.SelectClipPath(RGN_COPY);
         C.TextOut(4, 168, Line);
         C.RestoreDC(Saved);
         // Starts to the right of the ellipse, which ends at x = 160, so it shows only if the path
         // clip is gone.
         C.TextOut(170, 168, "free");
       }},
      {"clipped, opaque, turned, underlined",
       [&](TRasterCanvas& C) {
         Reset(C, "Arial", 12);
         C.SetBkColor(0x00C0FF);
         const TRect Box = Rect(10, 200, 90, 212);
         // The text begins above and to the left of Box, so the clip must cut it on those sides as
         // well as at the right.
         C.ExtTextOutW(8, 198, ETO_CLIPPED | ETO_OPAQUE, &Box, u"Clipped and opaque text");
         C.TextOut(100, 200, "after the clipped one");
         TLogFont LF = C.Font().GetLogFont();
         // Escapement counts tenths of a degree: 300 turns the line by 30 degrees.
         LF.lfEscapement = 300;
         C.Font().SetLogFont(LF);
         C.TextOut(20, 260, "Turned");
         LF.lfEscapement = 0;
         LF.lfUnderline = 1;
         LF.lfStrikeOut = 1;
         C.Font().SetLogFont(LF);
         C.SetBkMode(OPAQUE);
         C.TextOut(120, 220, "Under and through");
       }},
      {"other faces in one text",
       [&](TRasterCanvas& C) {
         Reset(C, "Arial", 12);
         C.TextOutW(4, 270, u"Han \u97D3\u570B and Latin");
         // Follows a text that mixes Han and Latin characters, so a face chosen for the Han part
         // must not stay in use here.
         C.TextOutW(150, 270, u"Latin again");
       }},
      {"scrolled then text",
       [&](TRasterCanvas& C) {
         Reset(C, "Arial", 12);
         // Changes the surface between two texts without going through any text call.
         C.ScrollSurface(0, -10, Rect(0, 0, 300, 300));
         Clip(C, {Rect(0, 280, 300, 300)});
         C.TextOut(4, 282, Line);
       }},
  };
  TRasterCanvas All(300, 300);
  for (const TPiece& P : Pieces) {
    // Taken before either canvas draws, so both start the piece from equal pixels and only the
    // state kept in All can make them differ.
    const TPixelBuffer Before = All.Snapshot();
    TRasterCanvas Alone(300, 300);
    Alone.LoadPixels(Before);
    P.Draw(Alone);
    P.Draw(All);
    const TPixelBuffer After = All.Snapshot();
    EXPECT_TRUE(After == Alone.Snapshot()) << P.What;
    // Every piece but the one under an empty clip draws something.
    EXPECT_EQ(After == Before, std::string(P.What) == "empty clip") << P.What;
  }
}

}  // namespace
}  // namespace quillamy
