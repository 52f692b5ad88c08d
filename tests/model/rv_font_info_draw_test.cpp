// Text styles on a canvas: fonts, colours and runs drawn on the metafile recorder.
#include <gtest/gtest.h>

#include <numeric>

#include "model/rv_str_funcs.h"
#include "model/rv_style.h"
#include "model/rv_unicode.h"
#include "platform/graphics/measuring_canvas.h"
#include "tests/platform/graphics/emf_test_util.h"

namespace quillamy {
namespace {

// One text output record of a metafile. Text and Dx run in parallel: Dx[I] is the advance after
// the UTF-16 unit Text[I], so both have the same length.
struct TTextRecord {
  TPoint Ref;
  std::u16string Text;
  std::vector<int32_t> Dx;
};

// Keeps the text records in the order they were drawn and skips every other record type, so a test
// can tell the run itself (index 0) from symbols drawn after it.
std::vector<TTextRecord> Texts(const std::string& Emf) {
  std::vector<TTextRecord> R;
  for (const TEmfRecord& Rec : ReadRecords(Emf)) {
    if (Rec.Type != EMR_EXTTEXTOUTW) continue;
    TTextRecord T;
    T.Ref = Rec.PointL(36);
    // String and advances are found through offsets counted from the start of the record. A UTF-16
    // unit takes 2 bytes and an advance takes 4, hence the different steps below.
    const uint32_t N = Rec.UInt(44), OffString = Rec.UInt(48), OffDx = Rec.UInt(72);
    for (uint32_t I = 0; I < N; ++I) {
      T.Text.push_back(Rec.UShort(OffString + 2 * I));
      T.Dx.push_back(Rec.Int(OffDx + 4 * I));
    }
    R.push_back(T);
  }
  return R;
}

// Advances of Text in the style's font, as the canvas measures them.
std::vector<int32_t> NaturalAdvances(TCanvas& C, const std::u16string& Text) {
  std::vector<int32_t> Dx;
  TSize Size;
  // The INT32_MAX limit keeps the measurement from stopping early, so Dx gets an entry for the
  // whole text.
  C.GetTextExtentExPointW(Text, INT32_MAX, nullptr, &Dx, Size);
  // The canvas gives running totals, and this turns them into single advances. It goes from the
  // end backwards because Dx[I - 1] must still be a total when it is subtracted: 5, 12, 18 becomes
  // 5, 7, 6. Entry 0 is already an advance, and an empty or one-character list is left as it is.
  for (size_t I = Dx.size(); I-- > 1;) Dx[I] -= Dx[I - 1];
  return Dx;
}

class DrawTest : public ::testing::Test {
 protected:
  TRVStyle Sheet;
  // Style 0 is the one DrawRun applies, so a test must change it before calling DrawRun.
  TFontInfo& Style() { return *Sheet.TextStyles().Items(0); }
  // Draws Text in style 0 after applying it; Natural receives the advances without extra.
  std::vector<TTextRecord> DrawRun(const std::string& Text, int32_t ExtraWidth, bool Printing, bool Fit,
                                   TRVTextDrawStates State = 0, std::vector<int32_t>* Natural = nullptr,
                                   int32_t SpaceBefore = 0) {
    const std::string Emf = Record(96, [&](TCanvas& C) {
      // The font has to be on the canvas before the advances are measured below, or they would
      // belong to another font.
      Sheet.ApplyStyle(C, 0, rvbdUnspecified, false);
      Sheet.ApplyStyleColor(C, 0, State, Printing, rvcmColor);
      std::u16string W;
      // Going through unsigned char keeps bytes from 0x80 up in range: with a signed char, 0xA0
      // would widen to U+FFA0 instead of U+00A0.
      for (unsigned char Ch : Text) W += char16_t(Ch);  // the test texts are Latin-1
      // The character extra is set to zero while measuring and then put back. Otherwise Natural
      // would already contain the style's spacing, and drawing would go on without it.
      const int32_t Extra = C.GetTextCharacterExtra();
      C.SetTextCharacterExtra(0);
      std::vector<int32_t> Adv = NaturalAdvances(C, W);
      C.SetTextCharacterExtra(Extra);
      if (Natural) *Natural = Adv;
      const int32_t Total = std::accumulate(Adv.begin(), Adv.end(), 0);
      // The width handed over is the natural width plus ExtraWidth, so a positive value leaves
      // room to spread and a negative one forces the run to shrink. SpaceBefore is added on top
      // and takes nothing from the text.
      Sheet.DrawStyleText(Text, C, 0, 1, 0, nullptr, SpaceBefore, 10, 20, Total + ExtraWidth + SpaceBefore, 16, State,
                          Printing, Fit, rvcmColor, rvbdUnspecified);
    });
    return Texts(Emf);
  }
};

TEST_F(DrawTest, FittedPrintingSpreadsTheDifferenceFromTheFirstCharacter) {
  std::vector<int32_t> Natural;
  auto T = DrawRun("abcd", 7, true, true, 0, &Natural);
  ASSERT_EQ(T.size(), 1u);
  ASSERT_EQ(T[0].Dx.size(), 4u);
  // The 7 extra units over 4 characters have running shares of 1, 3, 5 and 7 when rounded down,
  // which gives steps of 1, 2, 2, 2. The whole difference is used, and the start point stays where
  // it was.
  const int32_t Added[] = {1, 2, 2, 2};
  for (int I = 0; I < 4; ++I) EXPECT_EQ(T[0].Dx[I] - Natural[I], Added[I]) << I;
  EXPECT_EQ(T[0].Ref, (TPoint{10, 20}));
}

TEST_F(DrawTest, FittedPrintingCanShrinkBelowHalfTheWidth) {
  // The reserved width is far less than the text: every character still gets its extent.
  std::vector<int32_t> Natural;
  auto T = DrawRun("abcdefghij", -60, true, true, 0, &Natural);
  ASSERT_EQ(T.size(), 1u);
  const int32_t Total = std::accumulate(Natural.begin(), Natural.end(), 0);
  // Only the sum is checked: ten characters together lose exactly 60 units, however the loss is
  // shared among them.
  EXPECT_EQ(std::accumulate(T[0].Dx.begin(), T[0].Dx.end(), 0), Total - 60);
}

TEST_F(DrawTest, OneCharacterIsNeverFitted) {
  std::vector<int32_t> Natural;
  auto T = DrawRun("W", 5, true, true, 0, &Natural);
  ASSERT_EQ(T.size(), 1u);
  // The 5 spare units are not used: a single character keeps its measured advance even though
  // fitting is on.
  EXPECT_EQ(T[0].Dx, Natural);
}

TEST_F(DrawTest, CharacterSpacingWithEveryReadingOrder) {
  // The spacing is added after each character, the last one included, so three letters widen by 9.
  // That must hold for all six pairs of reading order and printing.
  Style().CharSpacing = 3;
  for (TRVBiDiMode Mode : {rvbdUnspecified, rvbdLeftToRight, rvbdRightToLeft}) {
    SCOPED_TRACE(Mode);
    Style().BiDiMode = Mode;
    for (bool Printing : {false, true}) {
      // Printing without fitting draws with explicit advances carrying the same extra.
      std::vector<int32_t> Natural;
      auto T = DrawRun("abc", 0, Printing, false, 0, &Natural);
      // The run must stay in one record in every mode. Splitting it would make the advances below
      // refer to only part of the text.
      ASSERT_EQ(T.size(), 1u);
      ASSERT_EQ(T[0].Dx.size(), 3u);
      // Right to left the letters go out as shaped glyphs, in their own order (Latin keeps it).
      for (size_t I = 0; I < 3; ++I) EXPECT_EQ(T[0].Dx[I], Natural[I] + 3) << Printing << " " << I;
    }
  }
}

TEST_F(DrawTest, SpecialCharacterSymbols) {
  std::vector<int32_t> Natural;
  // The literal is in two pieces because a hex escape takes every hex digit that follows: written
  // together, \xA0c would be read as one escape.
  auto T = DrawRun(
      "a b\xA0"
      "c",
      0, false, false, rvtsSpecialCharacters, &Natural);
  // The text goes out once, unchanged, followed by one record for each special character: a middle
  // dot for the space and a degree sign for the no-break space.
  ASSERT_EQ(T.size(), 3u);
  EXPECT_EQ(T[0].Text, u"a b\u00A0c");
  EXPECT_EQ(T[1].Text, u"\u00B7");
  EXPECT_EQ(T[2].Text, u"\u00B0");
  // The dot is centred over the space.
  const int32_t SpaceX = 10 + Natural[0];
  // The centre of the symbol is its start plus half its own advance, compared with the centre of
  // the space's cell. The tolerance of 1 allows for rounding to whole units.
  EXPECT_NEAR(T[1].Ref.X + T[1].Dx[0] / 2.0, SpaceX + Natural[1] / 2.0, 1.0);
  const int32_t NbspX = SpaceX + Natural[1] + Natural[2];
  EXPECT_NEAR(T[2].Ref.X + T[2].Dx[0] / 2.0, NbspX + Natural[3] / 2.0, 1.0);
  // Not when printing.
  EXPECT_EQ(DrawRun("a b", 0, true, false, rvtsSpecialCharacters).size(), 1u);
}

TEST_F(DrawTest, UnicodeRunsAndOverline) {
  Style().Unicode = true;
  Style().StyleEx = rvfsOverline;
  // The bytes are UTF-16 here, so this test draws directly: DrawRun would measure each byte as a
  // character of its own.
  const std::string Raw = WideToRawUnicode(u"\u0416x");
  const std::string Emf = Record(96, [&](TCanvas& C) {
    Sheet.ApplyStyle(C, 0, rvbdUnspecified, false);
    Sheet.DrawStyleText(Raw, C, 0, 1, 0, nullptr, 0, 10, 20, 40, 16, 0, false, false, rvcmColor, rvbdUnspecified);
  });
  auto T = Texts(Emf);
  ASSERT_EQ(T.size(), 1u);
  EXPECT_EQ(T[0].Text, u"\u0416x");
  std::vector<TPoint> Moves, Lines;
  for (const TEmfRecord& R : ReadRecords(Emf)) {
    // In both record types the point follows the 8-byte record header.
    if (R.Type == EMR_MOVETOEX) Moves.push_back(R.PointL(8));
    if (R.Type == EMR_LINETO) Lines.push_back(R.PointL(8));
  }
  // (Text output moves the pen to the end of the text first.)
  ASSERT_FALSE(Moves.empty());
  EXPECT_EQ(Moves.back(), (TPoint{10, 20}));
  // The overline runs along the top of the run over the width passed in, from x = 10 to 10 + 40 =
  // 50, not over the measured text width. Comparing the whole list also rules out a second line.
  EXPECT_EQ(Lines, (std::vector<TPoint>{{50, 20}}));
}

TEST_F(DrawTest, HandlerThatLeavesDoDefaultFalseDrawsInstead) {
  int Calls = 0;
  Sheet.OnDrawStyleText = [&](TRVStyle*, const std::string& s, TCanvas&, int32_t StyleNo, int32_t, int32_t, int32_t,
                              int32_t, int32_t, TRVTextDrawStates, bool& DoDefault) {
    ++Calls;
    EXPECT_EQ(s, "abc");
    EXPECT_EQ(StyleNo, 0);
    // The offset that DrawRun passes to DrawStyleText is not a handler argument; the handler reads
    // it from the sheet during the call.
    EXPECT_EQ(Sheet.DrawnOffsetInItem, 1);
    DoDefault = false;
  };
  // With DoDefault cleared, no text record may appear, because the handler itself draws nothing.
  EXPECT_TRUE(DrawRun("abc", 0, false, false).empty());
  EXPECT_EQ(Calls, 1);
}

TEST(ApplyStyle, FontPropertiesScaleAndPPI) {
  TRVStyle S;
  TMeasuringCanvas C;
  TFontInfo& F = *S.TextStyles().Items(1);
  F.Size = 12;
  S.ApplyStyle(C, 1, rvbdUnspecified, false);
  EXPECT_EQ(C.Font().GetName(), "Arial");
  // 12 points at 96 pixels per inch are 12 * 96 / 72 = 16 pixels. The negative sign asks for
  // character height rather than cell height.
  EXPECT_EQ(C.Font().GetHeight(), -16);
  EXPECT_TRUE(C.Font().GetStyle().Contains(fsBold));
  TTextMetric TM;
  // The metrics must be read while the scale is still 100, since the scaled width below is worked
  // out from this unscaled average.
  ASSERT_TRUE(C.GetTextMetrics(TM));
  F.CharScale = 50;
  S.ApplyStyle(C, 1, rvbdUnspecified, false);
  EXPECT_EQ(C.Font().GetLogFont().lfWidth, TM.tmAveCharWidth * 50 / 100);
  EXPECT_EQ(C.Font().GetLogFont().lfWeight, FW_BOLD);
  F.CharScale = 100;
  S.TextStyles().PixelsPerInch = 300;
  // The last argument makes the sheet's PixelsPerInch count: 12 * 300 / 72 = 50. GetLogFont with
  // false below still gives 16 although the sheet stays at 300.
  S.ApplyStyle(C, 1, rvbdUnspecified, true);
  EXPECT_EQ(C.Font().GetHeight(), -50);
  // A width of 0 lets the font choose its natural width, so the halved width from the earlier call
  // must not remain on the canvas.
  EXPECT_EQ(C.Font().GetLogFont().lfWidth, 0);
  TLogFont LF;
  F.GetLogFont(LF, C, false);
  EXPECT_EQ(LF.lfHeight, -16);
  EXPECT_EQ(LF.lfFaceName, u"Arial");
}

// The reading order follows the style, the paragraph or, with neither, nothing: right-to-left
// text applied earlier on the same canvas (the layout measures every paragraph on the canvas
// it draws with) must not turn the next left-to-right paragraph around.
TEST(ApplyStyle, ReadingOrderIsTheStylesOrTheParagraphsOnly) {
  TRVStyle S;
  TMeasuringCanvas C;
  struct TCase {
    TRVBiDiMode Style, Paragraph;
    bool RightToLeft;
  };
  // The order of the rows matters because they share one canvas: each neutral pair comes right
  // after a right-to-left one and must clear it. The fifth row shows that the style wins over the
  // paragraph.
  const TCase Cases[] = {{rvbdRightToLeft, rvbdUnspecified, true},  {rvbdUnspecified, rvbdUnspecified, false},
                         {rvbdUnspecified, rvbdRightToLeft, true},  {rvbdUnspecified, rvbdUnspecified, false},
                         {rvbdLeftToRight, rvbdRightToLeft, false}, {rvbdUnspecified, rvbdRightToLeft, true}};
  for (const TCase& K : Cases) {
    S.TextStyles().Items(0)->BiDiMode = K.Style;
    S.ApplyStyle(C, 0, K.Paragraph, false);
    EXPECT_EQ((C.GetTextAlign() & TA_RTLREADING) != 0, K.RightToLeft) << K.Style << " " << K.Paragraph;
  }
}

TEST(ApplyColor, PrecedenceAndColourModes) {
  TRVStyle S;
  S.HoverColor = clFuchsia;
  TFontInfo& F = *S.TextStyles().Items(0);
  F.Color = clRed;
  F.BackColor = clYellow;
  // Selection wins over hover, and hover over the style's own colours. The colour mode has an
  // effect only when printing: the same black-on-white mode keeps red on yellow on screen. A Brush
  // of clNone stands for no background.
  struct {
    TRVTextDrawStates State;
    bool Printing;
    TRVColorMode Mode;
    TColor Text, Brush;
  } const Cases[] = {
      {rvtsSelected | rvtsControlFocused, false, rvcmColor, clHighlightText, clHighlight},
      {rvtsSelected | rvtsHover, true, rvcmBlackOnWhite, clHighlightText, clHighlight},
      {rvtsHover, false, rvcmColor, clFuchsia, clNone},
      {0, false, rvcmBlackOnWhite, clRed, clYellow},
      {0, true, rvcmBlackOnWhite, clBlack, clNone},
      {0, true, rvcmBlackAndWhite, clBlack, clWhite},  // red is darker than yellow
      {0, true, rvcmGrayScale, ColorToGray(clRed), ColorToGray(clYellow)},
  };
  for (const auto& C : Cases) {
    // Each case gets a new canvas, so a colour or brush left by the previous row cannot make it
    // pass.
    TMeasuringCanvas Canvas;
    S.ApplyStyleColor(Canvas, 0, C.State, C.Printing, C.Mode);
    EXPECT_EQ(Canvas.Font().GetColor(), C.Text) << int(C.State) << " " << int(C.Mode);
    if (C.Brush == clNone) {
      EXPECT_EQ(Canvas.Brush().GetStyle(), bsClear);
    } else {
      EXPECT_EQ(Canvas.Brush().GetStyle(), bsSolid);
      EXPECT_EQ(Canvas.Brush().GetColor(), C.Brush);
    }
  }
  S.InactiveSelTextColor = clNone;  // keeps the style's colour
  TMeasuringCanvas Canvas;
  // Without rvtsControlFocused the selection counts as inactive, which is why InactiveSelTextColor
  // is the property that decides here.
  S.ApplyStyleColor(Canvas, 0, rvtsSelected, false, rvcmColor);
  EXPECT_EQ(Canvas.Font().GetColor(), clRed);
}

}  // namespace
}  // namespace quillamy
