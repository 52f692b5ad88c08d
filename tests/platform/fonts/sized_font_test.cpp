#include "platform/fonts/sized_font.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/base/arith.h"

namespace quillamy {
namespace {

TLogFont Font(const char16_t* Face, int32_t Height, int32_t Weight = FW_NORMAL) {
  TLogFont F;
  F.lfFaceName = Face;
  F.lfHeight = Height;
  F.lfWeight = Weight;
  F.lfCharSet = ANSI_CHARSET;
  return F;
}

uint16_t BE16(const std::string& T, size_t Off) {
  return static_cast<uint16_t>((static_cast<uint8_t>(T[Off]) << 8) | static_cast<uint8_t>(T[Off + 1]));
}

// Unscaled advance of a glyph read straight from the hmtx table.
int HmtxAdvance(const TFontFace& Face, uint32_t Glyph) {
  std::string Hhea, Hmtx;
  EXPECT_TRUE(Face.GetTable(MakeTableTag('h', 'h', 'e', 'a'), Hhea));
  EXPECT_TRUE(Face.GetTable(MakeTableTag('h', 'm', 't', 'x'), Hmtx));
  uint16_t Metrics = BE16(Hhea, 34);
  uint32_t Index = Glyph < Metrics ? Glyph : Metrics - 1u;
  return BE16(Hmtx, Index * 4);
}

// A font asked for just before answers only a request equal in every part, the face name
// included (one of the same length too).
TEST(SizedFont, ARecentFontAnswersOnlyTheVeryRequest) {
  const TLogFont Base = Font(u"Arial", -16);
  const struct {
    const char* Part;
    void (*Change)(TLogFont&);
  } Cases[] = {
      {"height", [](TLogFont& F) { F.lfHeight = -17; }},
      {"width", [](TLogFont& F) { F.lfWidth = 5; }},
      {"escapement", [](TLogFont& F) { F.lfEscapement = 900; }},
      {"orientation", [](TLogFont& F) { F.lfOrientation = 900; }},
      {"weight", [](TLogFont& F) { F.lfWeight = FW_BOLD; }},
      {"italic", [](TLogFont& F) { F.lfItalic = 1; }},
      {"underline", [](TLogFont& F) { F.lfUnderline = 1; }},
      {"strike-out", [](TLogFont& F) { F.lfStrikeOut = 1; }},
      {"charset", [](TLogFont& F) { F.lfCharSet = RUSSIAN_CHARSET; }},
      {"pitch and family", [](TLogFont& F) { F.lfPitchAndFamily = 1; }},
      {"face of the same length", [](TLogFont& F) { F.lfFaceName = u"Arimo"; }},
      {"longer face", [](TLogFont& F) { F.lfFaceName = u"Arial Black"; }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Part);
    TLogFont Other = Base;
    C.Change(Other);
    EXPECT_EQ(TSizedFont::Get(Base)->LogFont(), Base);
    EXPECT_EQ(TSizedFont::Get(Other)->LogFont(), Other);
    EXPECT_EQ(TSizedFont::Get(Base)->LogFont(), Base);
  }
}

TEST(SizedFont, ExtentIsTheSumOfAdvancesPlusCharacterExtra) {
  auto F = TSizedFont::Get(Font(u"Arial", -16));
  const std::u16string Text = u"Quillamy measures Text, 123!";
  for (int32_t Extra : {0, 3, -1}) {
    int64_t Sum = 0;
    for (char16_t C : Text) Sum += F->CharAdvance(C) + Extra;
    EXPECT_EQ(F->TextExtent(Text, Extra).cx, Sum) << "extra " << Extra;
  }
  EXPECT_EQ(F->TextExtent(u"").cx, 0);
  EXPECT_EQ(F->TextExtent(Text).cy, F->GetTextMetrics().tmHeight);
}

TEST(SizedFont, ExtentExFitsAtTheBoundaries) {
  auto F = TSizedFont::Get(Font(u"Arial", -20));
  const std::u16string Text = u"abcdef";
  std::vector<int32_t> Dx;
  int Fit = -1;
  TSize All = F->TextExtentEx(Text, -1, &Fit, &Dx);
  ASSERT_EQ(Dx.size(), Text.size());
  EXPECT_EQ(Fit, 6);
  EXPECT_EQ(Dx.back(), All.cx);
  struct {
    int32_t Max;
    int Fit;
  } Cases[] = {{0, 0}, {Dx[0] - 1, 0}, {Dx[0], 1}, {Dx[2], 3}, {Dx[2] + 1, 3}, {Dx[5] - 1, 5}, {Dx[5], 6}, {1000, 6}};
  for (auto C : Cases) {
    F->TextExtentEx(Text, C.Max, &Fit, nullptr);
    EXPECT_EQ(Fit, C.Fit) << "max " << C.Max;
  }
}

TEST(SizedFont, AdvancesAreUnhintedScaledAndRounded) {
  auto F = TSizedFont::Get(Font(u"Arial", -13));
  const TFontFace& Face = F->Face();
  for (char16_t C : {u'A', u' ', u'i', u'W'}) {
    int Units = HmtxAdvance(Face, Face.GlyphIndex(C));
    EXPECT_EQ(F->CharAdvance(C), Round(Units * 13.0 / Face.UnitsPerEm())) << static_cast<char>(C);
  }
}

TEST(SizedFont, MetricsScaleWithResolution) {
  // 12 points at 96 and at 192 dpi.
  auto Low = TSizedFont::Get(Font(u"Times New Roman", -MulDiv(12, 96, 72)));
  auto High = TSizedFont::Get(Font(u"Times New Roman", -MulDiv(12, 192, 72)));
  TTextMetric L = Low->GetTextMetrics(), H = High->GetTextMetrics();
  EXPECT_NEAR(H.tmHeight, 2 * L.tmHeight, 2);
  EXPECT_NEAR(H.tmAscent, 2 * L.tmAscent, 2);
  EXPECT_NEAR(H.tmDescent, 2 * L.tmDescent, 2);
  EXPECT_NEAR(H.tmAveCharWidth, 2 * L.tmAveCharWidth, 2);
  const std::u16string Text = u"The quick brown fox";
  EXPECT_NEAR(High->TextExtent(Text).cx, 2 * Low->TextExtent(Text).cx, static_cast<double>(Text.size()));
  EXPECT_EQ(L.tmHeight, L.tmAscent + L.tmDescent);
  EXPECT_EQ(L.tmInternalLeading, L.tmHeight - 16);
}

TEST(SizedFont, PitchFlagKeepsThePlatformMeaning) {
  auto Mono = TSizedFont::Get(Font(u"Courier New", -16));
  auto Prop = TSizedFont::Get(Font(u"Arial", -16));
  EXPECT_TRUE(Mono->GetTextMetrics().IsFixedPitch());
  EXPECT_EQ(Mono->GetTextMetrics().tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
  EXPECT_FALSE(Prop->GetTextMetrics().IsFixedPitch());
  EXPECT_NE(Prop->GetTextMetrics().tmPitchAndFamily & TMPF_TRUETYPE, 0);
  EXPECT_EQ(Mono->CharAdvance(u'i'), Mono->CharAdvance(u'W'));
}

TEST(SizedFont, WidthHalvesTheAverageCharacterWidth) {
  TLogFont Normal = Font(u"Arial", -32);
  auto Full = TSizedFont::Get(Normal);
  TLogFont Narrow = Normal;
  Narrow.lfWidth = Full->GetTextMetrics().tmAveCharWidth / 2;
  auto Half = TSizedFont::Get(Narrow);
  EXPECT_NEAR(Half->GetTextMetrics().tmAveCharWidth, Full->GetTextMetrics().tmAveCharWidth / 2, 1);
  EXPECT_EQ(Half->GetTextMetrics().tmHeight, Full->GetTextMetrics().tmHeight);
}

TEST(SizedFont, OutlineMetricsAtEm1000) {
  auto F = TSizedFont::Get(Font(u"Arial", -1000));
  TOutlineTextMetric O = F->GetOutlineTextMetrics();
  EXPECT_EQ(O.otmEMSquare, 1000u);
  EXPECT_GT(O.otmAscent, 700);
  EXPECT_LT(O.otmDescent, -150);
  EXPECT_LT(O.otmsUnderscorePosition, 0);
  EXPECT_GT(O.otmsUnderscoreSize, 0);
  EXPECT_GT(O.otmsCapEmHeight, 600);
  EXPECT_LT(O.otmrcFontBox.Left, 0);
  EXPECT_EQ(O.otmItalicAngle, 0);
  auto Italic = TLogFont(Font(u"Arial", -1000));
  Italic.lfItalic = 1;
  EXPECT_LT(TSizedFont::Get(Italic)->GetOutlineTextMetrics().otmItalicAngle, 0);
}

TEST(SizedFont, RawTablesAndGlyphIndexes) {
  auto F = TSizedFont::Get(Font(u"Arial", -16));
  std::string Head, Whole;
  ASSERT_TRUE(F->Face().GetTable(MakeTableTag('h', 'e', 'a', 'd'), Head));
  ASSERT_EQ(Head.size(), 54u);
  EXPECT_EQ(BE16(Head, 12), 0x5F0F);  // magic number high half
  ASSERT_TRUE(F->Face().GetTable(0, Whole));
  EXPECT_GT(Whole.size(), Head.size());
  std::string None;
  EXPECT_FALSE(F->Face().GetTable(MakeTableTag('z', 'z', 'z', 'z'), None));
  EXPECT_NE(F->GlyphIndex(U'A'), 0u);
  EXPECT_EQ(F->GlyphIndex(0xE0FF0), 0u);
}

// A table seen in place is byte for byte the table GetTable copies, for every table the
// directory lists; glyf of an ordinary font file is seen in place, a missing table never.
TEST(SizedFont, TablesInPlaceAreTheCopiedTables) {
  for (const char16_t* Name : {u"Times New Roman", u"Arial", u"DejaVu Sans"}) {
    SCOPED_TRACE(std::string(Name, Name + std::char_traits<char16_t>::length(Name)));
    const TFontFace& Face = TSizedFont::Get(Font(Name, -16))->Face();
    std::string Whole;
    ASSERT_TRUE(Face.GetTable(0, Whole));
    const int Count = BE16(Whole, 4);
    for (int I = 0; I < Count; ++I) {
      const size_t Record = 12 + 16 * static_cast<size_t>(I);
      const uint32_t Tag = MakeTableTag(Whole[Record], Whole[Record + 1], Whole[Record + 2], Whole[Record + 3]);
      std::string Copy;
      ASSERT_TRUE(Face.GetTable(Tag, Copy));
      if (auto View = Face.TableInPlace(Tag)) {
        EXPECT_EQ(*View, Copy) << Whole.substr(Record, 4);
      }
    }
    const auto Glyf = Face.TableInPlace(MakeTableTag('g', 'l', 'y', 'f'));
    ASSERT_TRUE(Glyf.has_value());
    EXPECT_GT(Glyf->size(), 1000u);
    EXPECT_FALSE(Face.TableInPlace(MakeTableTag('z', 'z', 'z', 'z')).has_value());
    EXPECT_FALSE(Face.TableInPlace(0).has_value());
  }
}

TEST(SizedFont, EightBitTextGoesThroughTheCharsetCodePage) {
  TLogFont Greek = Font(u"Arial", -16);
  Greek.lfCharSet = GREEK_CHARSET;
  auto F = TSizedFont::Get(Greek);
  EXPECT_EQ(F->DecodeBytes("\xE1"), u"\u03B1");
  EXPECT_EQ(F->TextExtentA("\xE1").cx, F->CharAdvance(0x03B1));
  auto Latin = TSizedFont::Get(Font(u"Arial", -16));
  EXPECT_EQ(Latin->DecodeBytes("\xE9"), u"\u00E9");
  // The default charset reads the system code page's own characters, not their byte values.
  TLogFont Default = Font(u"Arial", -16);
  Default.lfCharSet = DEFAULT_CHARSET;
  auto System = TSizedFont::Get(Default);
  EXPECT_EQ(System->DecodeBytes("\x95\x96\x97\x91\x92\x93\x94"), u"\u2022\u2013\u2014\u2018\u2019\u201C\u201D");
  EXPECT_EQ(System->TextExtentA("\x95").cx, System->CharAdvance(0x2022));
}

TEST(SizedFont, SymbolFontsMeasureAndDrawTheCharactersTheirCodesStandFor) {
  struct TCase {
    const char16_t* Face;
    std::string Bytes;
    char32_t Shown;  // the character the face draws for the first byte
  } Cases[] = {
      {u"Symbol", "a", 0x03B1},    {u"symbol", "\xA5", 0x221E},  {u"Symbol", "W", 0x03A9},
      {u"Wingdings", "Q", 0x2708}, {u"Wingdings", "0", 0x1F4C1}, {u"WINGDINGS", "\xFC", 0x2714},
      {u"Symbol", "\x80", 0x0080},  // no character: the code itself
  };
  for (const TCase& C : Cases) {
    TLogFont L = Font(C.Face, -16);
    L.lfCharSet = SYMBOL_CHARSET;
    auto F = TSizedFont::Get(L);
    if (F->Face().HasSymbolCmap()) continue;  // a face with its own symbol map reads the codes itself
    ASSERT_NE(F->SymbolSet(), TSymbolSet::None);
    const std::u16string Units = F->DecodeBytes(C.Bytes);
    // The byte itself travels in the text; its private-use form reads the same.
    ASSERT_EQ(Units, std::u16string(1, static_cast<char16_t>(static_cast<uint8_t>(C.Bytes[0]))));
    const uint32_t Glyph = F->Face().GlyphIndex(C.Shown);
    EXPECT_EQ(F->GlyphIndex(Units[0]), Glyph) << int(C.Shown);
    EXPECT_EQ(F->GlyphIndex(0xF000 + Units[0]), Glyph) << int(C.Shown);
    EXPECT_EQ(F->CharAdvance(Units[0]), F->GlyphAdvance(Glyph)) << int(C.Shown);
    if (C.Shown > 0xFF) {
      EXPECT_NE(Glyph, 0u) << "the covering face lacks " << int(C.Shown);
    }
  }
  // Text faces read their codes as text, whatever the charset.
  TLogFont Text = Font(u"Arial", -16);
  Text.lfCharSet = SYMBOL_CHARSET;
  auto Arial = TSizedFont::Get(Text);
  EXPECT_EQ(Arial->SymbolSet(), TSymbolSet::None);
  EXPECT_EQ(Arial->GlyphIndex('a'), Arial->Face().GlyphIndex('a'));
}

TEST(SizedFont, CellAscentDescentAndInternalLeadingAgree) {
  // The text metrics keep the platform's identities: the cell is ascent plus descent, the
  // internal leading is the cell less the em, and a font asked for by its cell height (a
  // positive height) has that cell height.
  int Checked = 0;
  for (const char16_t* Face : {u"Arial", u"Times New Roman", u"Courier New", u"DejaVu Sans", u"Symbol"}) {
    for (int Dpi : {96, 120, 144, 300}) {
      for (int Points = 6; Points <= 36; Points += 1) {
        const int32_t Em = MulDiv(Points, Dpi, 72);
        const TTextMetric M = TSizedFont::Get(Font(Face, -Em))->GetTextMetrics();
        ASSERT_EQ(M.tmHeight, M.tmAscent + M.tmDescent);
        ASSERT_EQ(M.tmInternalLeading, M.tmHeight - Em);
        const TTextMetric Cell = TSizedFont::Get(Font(Face, M.tmHeight))->GetTextMetrics();
        EXPECT_EQ(Cell.tmHeight, M.tmHeight) << std::string(Face, Face + 3) << " " << Points << " pt at " << Dpi;
        ++Checked;
      }
    }
  }
  EXPECT_GT(Checked, 500);
  // Ascent and descent come from the face's Windows metrics: Liberation Serif (the Times New
  // Roman stand-in) at 10 pt and 96 dpi, an em of 13 pixels: cell 14, descent 3, ascent 11.
  const TTextMetric T = TSizedFont::Get(Font(u"Times New Roman", -13))->GetTextMetrics();
  EXPECT_EQ(T.tmHeight, 14);
  EXPECT_EQ(T.tmDescent, 3);
  EXPECT_EQ(T.tmAscent, 11);
  EXPECT_EQ(T.tmInternalLeading, 1);
}

TEST(SizedFont, CharactersTheFaceLacksComeFromAFaceThatHasThem) {
  struct TCase {
    const char16_t* Face;
    char32_t Code;
    bool FallsBack;
  } Cases[] = {
      {u"Droid Sans Fallback", U'C', true},  // a CJK face without Latin letters
      {u"Arial", 0x6F22, true},              // a Latin face without CJK
      {u"Arial", U'A', false},
      {u"Arial", 0x0007, false},    // control codes never fall back
      {u"Arial", 0x10FFFD, false},  // no face has it: the face's own missing glyph
  };
  for (const TCase& C : Cases) {
    auto F = TSizedFont::Get(Font(C.Face, -20));
    const TSizedFont::TGlyphRef R = F->GlyphFor(C.Code);
    EXPECT_EQ(R.Face != F->SharedFace(), C.FallsBack) << int(C.Code);
    EXPECT_EQ(R.Glyph, R.Face->GlyphIndex(C.Code)) << int(C.Code);
    if (C.FallsBack) {
      EXPECT_NE(R.Glyph, 0u) << int(C.Code);
      // Measured with the face that draws it, at this font's em.
      EXPECT_EQ(F->CharAdvance(C.Code), Round32(R.Face->GlyphAdvance(R.Glyph) * 20.0 / R.Face->UnitsPerEm()));
    }
  }
}

}  // namespace
}  // namespace quillamy
