/*
 * Checks text measuring, bidirectional caret and drawing code, the misspelling mark and picture
 * printing without a real output device. Expected widths are not fixed pixel counts: Extent asks
 * the same canvas and font as the code under test, so WithFont has to run before any width is
 * taken. Drawing is checked through TRecordingCanvas, which overrides the protected drawing hooks
 * and keeps what arrives there for the test to compare.
 */
#include "model/rv_text_measure.h"

#include <gtest/gtest.h>

#include "model/rv_data.h"
#include "model/rv_graphic_funcs.h"
#include "model/rv_word_painter.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/measuring_canvas.h"
#include "test_rv_data.h"

namespace quillamy {
namespace {

using test::Raw;

// Records the text calls and lines a drawing makes.
class TRecordingCanvas : public TMeasuringCanvas {
 public:
  // A call without a clip rectangle is stored with a value-initialized TRect, so Texts has an
  // entry for it as well.
  struct TText {
    TRect Clip;
    std::u16string Text;
  };
  std::vector<TText> Texts;
  std::vector<TPoint> Lines;
  std::vector<TColor> LineColors;
  struct TPolyline {
    std::vector<TPoint> Points;
    TColor Color;
    int32_t Width;
  };
  std::vector<TPolyline> Polylines;

 protected:
  void DoTextOut(TPoint, uint32_t, const TRect* R, const std::u16string& T, const std::vector<int32_t>&) override {
    Texts.push_back({R ? *R : TRect{}, T});
  }
  void DoLineTo(TPoint P) override {
    Lines.push_back(P);
    // The pen is read at the moment of the call because drawing code may restore it afterwards.
    // LineColors[i] belongs to Lines[i].
    LineColors.push_back(Pen().GetColor());
  }
  void DoPolyline(const std::vector<TPoint>& Points, bool) override {
    Polylines.push_back({Points, Pen().GetColor(), Pen().GetWidth()});
  }
};

TCanvas& WithFont(TCanvas& C) {
  C.Font().SetName("Arial");
  C.Font().SetSize(12);
  return C;
}

int32_t Extent(const TCanvas& C, const std::u16string& S) {
  TSize Size;
  C.GetTextExtentPoint32W(S, Size);
  return Size.cx;
}

TEST(MeasureText, ZeroWidthSpacesTakeNoRoom) {
  TMeasuringCanvas C;
  WithFont(C);
  const int32_t ZW = GetZeroWidthSpaceWidth(C);
  TSize S;
  MeasureTextW(C, u"a\u200bb", S);
  // The plain extent counts the advance the font gives U+200B, and MeasureTextW must take it off
  // once for the one such character in the text.
  EXPECT_EQ(S.cx, Extent(C, u"a\u200bb") - ZW);
  EXPECT_GT(S.cy, 0);
  // The flag decides how the bytes are read: with rvifUnicodeText they are 16-bit units, with 0
  // one byte is one character.
  EXPECT_EQ(GetItemTextWidth(Raw(u"a\u200bb"), C, rvifUnicodeText), S.cx);
  EXPECT_EQ(GetItemTextWidth("ab", C, 0), Extent(C, u"ab"));
}

TEST(MeasureText, Fitting) {
  TMeasuringCanvas C;
  WithFont(C);
  // The odd starting values show which outputs are written. With a count of 0 only Fit changes,
  // from 5 to 0; the size and the positions must stay as they were.
  TSize Untouched{7, 7};
  std::vector<int32_t> Positions{42};
  int Fit = 5;
  MeasureTextFit(C, "abc", 0, Untouched, 0, &Positions, Fit, 100);
  EXPECT_EQ(Fit, 0);
  EXPECT_EQ(Untouched, (TSize{7, 7}));
  EXPECT_EQ(Positions, std::vector<int32_t>{42});

  MeasureItemTextFit(C, "abc", 10000, 0, &Positions, Fit);
  EXPECT_EQ(Fit, 3);
  ASSERT_EQ(Positions.size(), 3u);
  // Positions hold running widths, each measured from the start of the text, so the last one
  // equals the whole extent.
  EXPECT_EQ(Positions[2], Extent(C, u"abc"));

  // The zero-width space after "ab" fits whenever "ab" does.
  const std::string Text = Raw(u"ab\u200bcd");
  const int32_t AB = Extent(C, u"ab");
  // One spare pixel is too little for "c", so the fit ends at 3: "a", "b" and the zero-width
  // space.
  MeasureItemTextFit(C, Text, AB + 1, rvifUnicodeText, &Positions, Fit);
  EXPECT_EQ(Fit, 3);
  EXPECT_EQ(Positions[2], Positions[1]);
  // The positions are optional; passing null must not change the count.
  MeasureItemTextFit(C, Text, AB + 1, rvifUnicodeText, nullptr, Fit);
  EXPECT_EQ(Fit, 3);
}

TEST(BiDi, CaretPositionsInVisualOrder) {
  TMeasuringCanvas C;
  WithFont(C);
  std::vector<int32_t> P;
  const int32_t AB = Extent(C, u"ab");
  ASSERT_TRUE(GetBiDiCharPositions(C, "ab", P, 0, AB));
  // There is one more caret place than characters. In left-to-right text the places after the
  // first lie one pixel past the character's edge, hence the + 1.
  EXPECT_EQ(P, (std::vector<int32_t>{0, Extent(C, u"a") + 1, AB + 1}));
  // The width passed in must match the measured one; 5 pixels too many makes the call refuse, as
  // does an empty text.
  EXPECT_FALSE(GetBiDiCharPositions(C, "ab", P, 0, AB + 5));
  EXPECT_FALSE(GetBiDiCharPositions(C, "", P, 0, 0));

  const std::u16string Hebrew = u"\u05d0\u05d1";
  const int32_t W = Extent(C, Hebrew);
  ASSERT_TRUE(GetBiDiCharPositions(C, Raw(Hebrew), P, rvifUnicodeText, W));
  ASSERT_EQ(P.size(), 3u);
  EXPECT_EQ(P[0], W);  // the first character is the rightmost
  EXPECT_EQ(P[2], 0);
  int32_t X1 = 0, X2 = 0;
  // The first Hebrew letter lies between carets P[1] and P[0], which is W. The range comes back
  // with the smaller x first although the carets run downwards.
  ASSERT_TRUE(GetBiDiCharRange(C, Raw(Hebrew), 1, 1, rvifUnicodeText, W, X1, X2));
  EXPECT_EQ(X1, P[1]);
  EXPECT_EQ(X2, W);
}

TEST(BiDi, DrawsVisuallyContiguousStretches) {
  TRecordingCanvas C;
  WithFont(C);
  const std::u16string Mixed = u"ab\u05d0\u05d1";
  const int32_t W = Extent(C, Mixed);
  ASSERT_TRUE(DrawBiDiText(10, 20, W, 15, Raw(Mixed), C, 1, 4, rvifUnicodeText));
  // "ab" is one stretch; the Hebrew letters run right to left, one stretch each.
  ASSERT_EQ(C.Texts.size(), 3u);
  // The clip selects the stretch: it starts at the left edge 10, is as wide as "ab" and runs from
  // 20 to 20 + 15 = 35.
  EXPECT_EQ(C.Texts[0].Clip, Rect(10, 20, 10 + Extent(C, u"ab"), 35));
  // The whole run is drawn each time, shaped and in visual order: glyphs, left to right.
  TGCPResults Placement;
  ASSERT_NE(C.GetCharacterPlacementW(Mixed, GCP_REORDER, Placement), 0u);
  EXPECT_EQ(C.Texts[0].Text, std::u16string(Placement.Glyphs.begin(), Placement.Glyphs.end()));
  EXPECT_EQ(C.Texts[0].Text.substr(0, 2), (std::u16string{static_cast<char16_t>(C.CurrentFont().GlyphIndex(u'a')),
                                                          static_cast<char16_t>(C.CurrentFont().GlyphIndex(u'b'))}));
  // In visual order the second Hebrew letter comes right after "ab", so its glyph is at index 2.
  EXPECT_EQ(C.Texts[0].Text[2], static_cast<char16_t>(C.CurrentFont().GlyphIndex(0x05D1)));
  EXPECT_EQ(C.Texts[2].Clip.Right, 10 + W);
  // Cleared first, so that the empty list below proves that neither refused call drew anything
  // before returning false.
  C.Texts.clear();
  EXPECT_FALSE(TryDrawBiDiText(10, 20, W, 15, Raw(Mixed), C, 1, 4, rvifUnicodeText, false));
  EXPECT_FALSE(DrawBiDiText(10, 20, W + 9, 15, Raw(Mixed), C, 1, 4, rvifUnicodeText));
  EXPECT_TRUE(C.Texts.empty());
}

TEST(WordPainters, MisspellMarkIsAZigZagPolylineInTheSheetsColour) {
  struct TCase {
    TRect Rect;
    std::vector<TPoint> Expected;  // empty: nothing drawn
  };
  // The line swings between Bottom - 2 and Bottom in steps of 2 pixels. For a width of 8 the
  // points are at 0, 2 and 4, and the fourth is put at Right, 8, instead of 6.
  const TCase Cases[] = {
      {Rect(0, 0, 8, 10), {{0, 8}, {2, 10}, {4, 8}, {8, 10}}},
      {Rect(10, 5, 13, 20), {{10, 18}, {13, 20}}},  // 3 pixels: two points, the last at Right
      {Rect(10, 5, 11, 20), {}},                    // 1 pixel: nothing
      {Rect(10, 5, 10, 20), {}},
  };
  auto Style = test::MakeStyle();
  Style->LiveSpellingColor = clBlue;
  test::TTestRVData D(Style.get());
  for (const TCase& Case : Cases) {
    TRecordingCanvas C;
    // A colour and width the painter does not use, so the checks at the end of the loop show that
    // it puts the pen back, also when nothing is drawn.
    C.Pen().SetColor(clGreen);
    C.Pen().SetWidth(4);
    TRVWordMisspellPainter P(1, 3);
    P.Draw(C, nullptr, 0, Case.Rect, &D);
    if (Case.Expected.empty()) {
      EXPECT_TRUE(C.Polylines.empty());
    } else {
      ASSERT_EQ(C.Polylines.size(), 1u);
      EXPECT_EQ(C.Polylines[0].Points, Case.Expected);
      EXPECT_EQ(C.Polylines[0].Color, clBlue);
      EXPECT_EQ(C.Polylines[0].Width, 1);
    }
    EXPECT_TRUE(C.Lines.empty());
    EXPECT_EQ(C.Pen().GetColor(), clGreen);
    EXPECT_EQ(C.Pen().GetWidth(), 4);
  }
}

TEST(WordPainters, AVeryWideMisspellMarkStopsAt1024PointsAndReachesTheRightEdge) {
  auto Style = test::MakeStyle();
  test::TTestRVData D(Style.get());
  TRecordingCanvas C;
  TRVWordMisspellPainter P(1, 3);
  P.Draw(C, nullptr, 0, Rect(0, 0, 5000, 10), &D);
  ASSERT_EQ(C.Polylines.size(), 1u);
  const std::vector<TPoint>& Pts = C.Polylines[0].Points;
  ASSERT_EQ(Pts.size(), 1024u);
  // Point 1022 is at x = 2 * 1022 = 2044, and its even index puts it on the upper row. The last
  // point then jumps straight to Right.
  EXPECT_EQ(Pts[1022], (TPoint{2044, 8}));
  EXPECT_EQ(Pts[1023], (TPoint{5000, 10}));
}

// A picture that is not a bitmap.
class TTestGraphic : public TGraphic {
 public:
  int32_t GetWidth() const override { return 96; }
  int32_t GetHeight() const override { return 48; }
  bool GetEmpty() const override { return false; }
  void Draw(TCanvas&, const TRect& R) const override { Drawn.push_back(R); }
  void LoadFromStream(TStream&) override {}
  void SaveToStream(TStream&) const override {}
  // Mutable because Draw is const but has to record its rectangle.
  mutable std::vector<TRect> Drawn;
};

TEST(PrintGraphic, EveryPictureIsDrawnInDevicePixels) {
  TMeasuringCanvas C;
  TTestGraphic G;
  TRVScreenDeviceRes Res;
  // 192 dots per inch is twice 96, so the 96 by 48 picture covers 192 by 96 device pixels.
  Res.DevicePpiX = Res.DevicePpiY = 192;
  PrintGraphic(C, 5, 6, false, G, Res, -1, -1);
  // The last two arguments are the height and then the width: 10 and 20 double to a rectangle 40
  // wide and 20 high. Passing -1 for both keeps the picture's own size.
  PrintGraphic(C, 5, 6, true, G, Res, 10, 20);
  ASSERT_EQ(G.Drawn.size(), 2u);
  EXPECT_EQ(G.Drawn[0], Rect(5, 6, 5 + 192, 6 + 96));
  EXPECT_EQ(G.Drawn[1], Rect(5, 6, 5 + 40, 6 + 20));
  int Calls = 0;
  SetAfterGraphicImportHook([&](TGraphic&) { ++Calls; });
  AfterGraphicImport(G);
  // The hook outlives this test and refers to the local Calls, so it must be removed before the
  // test returns. The import after that is not counted.
  SetAfterGraphicImportHook(nullptr);
  AfterGraphicImport(G);
  EXPECT_EQ(Calls, 1);
}

}  // namespace
}  // namespace quillamy
