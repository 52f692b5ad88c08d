#include "platform/fonts/text_shaper.h"

#include <gtest/gtest.h>
#include <unicode/ubidi.h>
#include <unicode/ustring.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "platform/base/arith.h"
#include "platform/base/unicode_strings.h"
#include "platform/fonts/char_placement.h"
#include "platform/fonts/font_face.h"
#include "platform/fonts/sized_font.h"
#include "tests/support/run_tool.h"

namespace quillamy {
namespace {

using testing::Quote;
using testing::RunTool;

std::shared_ptr<const TSizedFont> FontOf(const std::u16string& Face, int32_t Height = -32) {
  TLogFont F;
  F.lfFaceName = Face;
  F.lfHeight = Height;
  return TSizedFont::Get(F);
}

struct TRefGlyph {
  uint32_t Glyph;
  int32_t Advance, XOffset, YOffset;
  bool operator==(const TRefGlyph&) const = default;
};

std::ostream& operator<<(std::ostream& S, const TRefGlyph& G) {
  return S << "{" << G.Glyph << " +" << G.Advance << " @" << G.XOffset << "," << G.YOffset << "}";
}

// What hb-shape prints for Text (font units) in the direction given.
std::vector<TRefGlyph> Reference(const TFontFace& Face, const std::u16string& Text, bool RightToLeft) {
  const testing::TToolResult R =
      RunTool("hb-shape --no-glyph-names --output-format=json --direction=" + std::string(RightToLeft ? "rtl" : "ltr") +
              " --face-index=" + std::to_string(Face.FaceIndex()) + " " + Quote(Face.FileName()) + " " +
              Quote(Utf16ToUtf8(Text)));
  EXPECT_EQ(R.Status, 0) << R.Output;
  std::vector<TRefGlyph> Out;
  const nlohmann::json J = nlohmann::json::parse(R.Output.substr(0, R.Output.rfind(']') + 1));
  for (const auto& G : J)
    Out.push_back({G["g"].get<uint32_t>(), G["ax"].get<int32_t>(), G["dx"].get<int32_t>(), G["dy"].get<int32_t>()});
  return Out;
}

// The visual runs of Text by ICU, left to right: (start, length, right to left).
struct TVisualRun {
  int32_t Start, Length;
  bool RightToLeft;
};
std::vector<TVisualRun> VisualRuns(const std::u16string& Text, bool RightToLeft) {
  UErrorCode Err = U_ZERO_ERROR;
  std::unique_ptr<UBiDi, void (*)(UBiDi*)> B(ubidi_open(), ubidi_close);
  ubidi_setPara(B.get(), reinterpret_cast<const UChar*>(Text.data()), static_cast<int32_t>(Text.size()),
                RightToLeft ? UBIDI_RTL : UBIDI_LTR, nullptr, &Err);
  std::vector<TVisualRun> Runs;
  const int32_t N = ubidi_countRuns(B.get(), &Err);
  for (int32_t I = 0; I < N; ++I) {
    TVisualRun R{};
    R.RightToLeft = ubidi_getVisualRun(B.get(), I, &R.Start, &R.Length) == UBIDI_RTL;
    Runs.push_back(R);
  }
  EXPECT_TRUE(U_SUCCESS(Err));
  return Runs;
}

struct TShapeCase {
  const char* Name;
  const char16_t* Face;
  const char16_t* Text;
  bool RightToLeft;
};

// Arabic, Hebrew with points, a right-to-left sentence with English words and numbers, an
// English sentence with Arabic words, Devanagari conjuncts and Thai.
const TShapeCase ShapeCases[] = {
    {"ArabicJoined", u"DejaVu Sans", u"\u0628\u0646\u062F", true},
    {"ArabicSentence", u"DejaVu Sans", u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645",
     true},
    {"ArabicLamAlef", u"DejaVu Sans", u"\u0644\u0627 \u0633\u0644\u0627\u0645", true},
    {"HebrewPoints", u"DejaVu Sans", u"\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD \u05E2\u05D5\u05B9\u05DC\u05B8\u05DD",
     true},
    {"HebrewWithEnglishAndNumbers", u"DejaVu Sans",
     u"\u05D4\u05E1\u05E4\u05E8 Quillamy \u05E2\u05D5\u05DC\u05D4 25 \u05E9\u05E7\u05DC\u05D9\u05DD.", true},
    {"EnglishWithArabic", u"DejaVu Sans", u"The word \u0643\u062A\u0627\u0628 means book.", false},
    {"DevanagariConjuncts", u"Lohit Devanagari",
     u"\u0915\u094D\u0937\u0924\u094D\u0930\u093F\u092F \u0939\u093F\u0928\u094D\u0926\u0940", false},
    {"Thai", u"Garuda", u"\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22 \u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35", false},
};

void PrintTo(const TShapeCase& C, std::ostream* Os) { *Os << C.Name; }

class ShapeAgainstReference : public ::testing::TestWithParam<TShapeCase> {};

// Each visual run shaped alone by hb-shape, in the run's direction, and the runs put side by
// side from the left, is what the shaper answers, glyph for glyph.
TEST_P(ShapeAgainstReference, GlyphsAndAdvancesInVisualOrder) {
  const TShapeCase& C = GetParam();
  auto Font = FontOf(C.Face);
  ASSERT_EQ(Font->Face().FamilyName(), C.Face);
  const std::u16string Text = C.Text;
  TShapedText Shaped;
  ShapeText(*Font, Text, C.RightToLeft, 0, Shaped);
  ASSERT_EQ(Shaped.Faces.size(), 1u);
  std::vector<TRefGlyph> Expected, Got;
  for (const TVisualRun& R : VisualRuns(Text, C.RightToLeft)) {
    const auto Part = Reference(Font->Face(), Text.substr(R.Start, R.Length), R.RightToLeft);
    Expected.insert(Expected.end(), Part.begin(), Part.end());
  }
  for (const TShapedGlyph& G : Shaped.Glyphs) Got.push_back({G.Glyph, G.AdvanceUnits, G.XOffsetUnits, G.YOffsetUnits});
  EXPECT_EQ(Got, Expected);
  // Pixel advances are the font-unit advances scaled to the em and rounded; every unit's
  // share adds up to the glyphs' advances.
  int64_t Sum = 0;
  for (const TShapedGlyph& G : Shaped.Glyphs) {
    EXPECT_EQ(G.Advance, Round32(G.AdvanceUnits * Font->EmX() / Font->Face().UnitsPerEm()));
    Sum += G.Advance;
  }
  EXPECT_EQ(Shaped.Width, Sum);
  // Measuring gives the shaped widths.
  EXPECT_EQ(Font->TextExtent(Text).cx, Sum);
}

INSTANTIATE_TEST_SUITE_P(Scripts, ShapeAgainstReference, ::testing::ValuesIn(ShapeCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(TextShaper, ArabicLettersJoin) {
  // beh, noon, dal: initial, medial and final forms, drawn from the right.
  auto Font = FontOf(u"DejaVu Sans");
  TShapedText Shaped;
  ShapeText(*Font, u"\u0628\u0646\u062F", false, 0, Shaped);
  std::vector<uint32_t> Glyphs;
  for (const TShapedGlyph& G : Shaped.Glyphs) Glyphs.push_back(G.Glyph);
  const TFontFace& F = Font->Face();
  EXPECT_EQ(Glyphs, (std::vector<uint32_t>{F.GlyphIndex(0xFEAA), F.GlyphIndex(0xFEE8), F.GlyphIndex(0xFE91)}));
  EXPECT_NE(F.GlyphIndex(0xFEAA), F.GlyphIndex(0x062F));
  EXPECT_EQ(Shaped.Order, (std::vector<uint32_t>{2, 1, 0}));
}

TEST(TextShaper, MarksRideOnTheirBase) {
  // Shin with shin dot and qamats: one cluster; the marks take no advance of their own.
  auto Font = FontOf(u"DejaVu Sans");
  TShapedText Shaped;
  ShapeText(*Font, u"\u05E9\u05C1\u05B8\u05DC", true, 0, Shaped);
  EXPECT_GT(Shaped.CharAdvances[0], 0);
  EXPECT_EQ(Shaped.CharAdvances[1], 0);
  EXPECT_EQ(Shaped.CharAdvances[2], 0);
  EXPECT_GT(Shaped.CharAdvances[3], 0);
  // A ligature's advance is shared among its letters: lam-alef.
  ShapeText(*Font, u"\u0644\u0627", true, 0, Shaped);
  ASSERT_EQ(Shaped.Glyphs.size(), 1u);
  EXPECT_EQ(Shaped.CharAdvances[0] + Shaped.CharAdvances[1], Shaped.Glyphs[0].Advance);
  EXPECT_GT(Shaped.CharAdvances[1], 0);
}

TEST(TextShaper, PlainTextTakesTheFastPath) {
  const std::u16string Latin = u"Plain text, caf\u00E9 \u0434\u0430 \u03B1\u03B2 \u2014 20 %";
  EXPECT_FALSE(NeedsShaping(Latin.data(), Latin.size()));
  EXPECT_TRUE(NeedsShaping(Latin.data(), Latin.size(), true));
  for (const char16_t* S : {u"e\u0301", u"\u05D0", u"\u0628", u"\u0915", u"\u0E01", u"a\u200Db", u"\u202Eab"})
    EXPECT_TRUE(NeedsShaping(S, std::char_traits<char16_t>::length(S))) << Utf16ToUtf8(S);
  // The first unit that needs shaping, past blocks of eight plain units and in the last few.
  struct TCase {
    std::u16string Text;
    size_t First;
  } Cases[] = {{Latin, Latin.size()},
               {u"", 0},
               {u"\u0628", 0},
               {u"abcdefghijklmnopqrs\u0301t", 19},
               {u"abcdefgh\u0434\u0430\u05D0xyz", 10},
               {u"abcdefghijklmnopqrstuvwxyz\u200D", 26},
               // Greek and Cyrillic letters beside the marks below the Hebrew block, and its edge.
               {u"\u03B1\u0370\u0482\u048A\u0590\u0489", 5},
               {u"\u0434\u036F", 1},
               {u"\u03C9\u0483", 1},
               {u"\u0440\u0591", 1}};
  for (const TCase& C : Cases) {
    EXPECT_EQ(FirstShapedUnit(C.Text.data(), C.Text.size()), C.First) << Utf16ToUtf8(C.Text);
    for (size_t N = 0; N <= C.Text.size(); ++N) EXPECT_EQ(NeedsShaping(C.Text.data(), N), C.First < N) << N;
  }
}

TEST(TextShaper, MissingScriptComesFromAnotherFace) {
  // Liberation Sans has no Arabic: the Arabic word is shaped, joined, with a face that has it.
  auto Font = FontOf(u"Liberation Sans");
  TShapedText Shaped;
  ShapeText(*Font, u"ab \u0628\u0646\u062F", false, 0, Shaped);
  ASSERT_EQ(Shaped.Faces.size(), 2u);
  const TFontFace& Other = *Shaped.Faces[1];
  ASSERT_EQ(Shaped.Glyphs.size(), 6u);
  EXPECT_EQ(Shaped.Glyphs[3].Face, 1u);
  EXPECT_EQ(Shaped.Glyphs[3].Glyph, Other.GlyphIndex(0xFEAA));
  EXPECT_EQ(Shaped.Glyphs[5].Glyph, Other.GlyphIndex(0xFE91));
}

// The visual order of mixed runs: ours against ICU's own reordering of the same text.
struct TOrderCase {
  const char16_t* Text;
  bool RightToLeft;
  const char16_t* Visual;  // the characters left to right
};
const TOrderCase OrderCases[] = {
    {u"\u05D0\u05D1\u05D2 abc", true, u"abc \u05D2\u05D1\u05D0"},
    {u"abc \u05D0\u05D1\u05D2", false, u"abc \u05D2\u05D1\u05D0"},
    {u"\u05D0\u05D1 12 \u05D2", true, u"\u05D2 12 \u05D1\u05D0"},
    {u"\u0628\u0646\u062F 2024.", true, u".2024 \u062F\u0646\u0628"},
    {u"The word \u0643\u062A\u0627\u0628 means book.", false, u"The word \u0628\u0627\u062A\u0643 means book."},
    {u"Hello!", true, u"!Hello"},
    {u"\u05D0 (\u05D1) \u05D2", true, u"\u05D2 )\u05D1( \u05D0"},
};

TEST(TextShaper, VisualOrderMatchesIcuReference) {
  auto Font = FontOf(u"DejaVu Sans");
  for (const TOrderCase& C : OrderCases) {
    const std::u16string Text = C.Text;
    TGCPResults R;
    ASSERT_TRUE(GetCharacterPlacement(*Font, Text, GCP_REORDER, C.RightToLeft, 0, R));
    std::u16string Visual(Text.size(), u'\0');
    for (size_t I = 0; I < Text.size(); ++I) Visual[R.Order[I]] = Text[I];
    // ICU's reference: the text written in visual order (mirroring left out, as the
    // placement reports characters, not glyphs).
    UErrorCode Err = U_ZERO_ERROR;
    std::unique_ptr<UBiDi, void (*)(UBiDi*)> B(ubidi_open(), ubidi_close);
    ubidi_setPara(B.get(), reinterpret_cast<const UChar*>(Text.data()), static_cast<int32_t>(Text.size()),
                  C.RightToLeft ? UBIDI_RTL : UBIDI_LTR, nullptr, &Err);
    std::u16string Icu(Text.size(), u'\0');
    ubidi_writeReordered(B.get(), reinterpret_cast<UChar*>(Icu.data()), static_cast<int32_t>(Icu.size()), 0, &Err);
    ASSERT_TRUE(U_SUCCESS(Err));
    EXPECT_EQ(Utf16ToUtf8(Visual), Utf16ToUtf8(Icu));
    EXPECT_EQ(Utf16ToUtf8(Visual), Utf16ToUtf8(C.Visual));
    // Levels: odd for right-to-left characters.
    for (size_t I = 0; I < Text.size(); ++I) {
      const bool RightToLeftLetter = Text[I] >= 0x0590 && Text[I] < 0x0700;
      EXPECT_TRUE(!RightToLeftLetter || R.Levels[I] % 2 == 1) << I;
    }
  }
}

}  // namespace
}  // namespace quillamy
