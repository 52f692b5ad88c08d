#include "platform/fonts/font_matcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/fonts/font_face.h"
#include "platform/fonts/symbol_encodings.h"

namespace quillamy {
namespace {

struct TStandInCase {
  const char16_t* Windows;
  const char16_t* Family;
};

TEST(FontMatcher, WindowsNamesResolveToTheirStandIns) {
  const TStandInCase Cases[] = {
      {u"Arial", u"Liberation Sans"}, {u"times new roman", u"Liberation Serif"}, {u"Courier New", u"Liberation Mono"}};
  for (const auto& C : Cases) {
    TFontMatch M = TFontMatcher::Match(C.Windows, 400, false);
    ASSERT_TRUE(M.Found);
    EXPECT_EQ(M.FamilyName, C.Family);
    EXPECT_TRUE(M.IsTrueType);
    EXPECT_TRUE(M.ExactName);
    EXPECT_TRUE(TFontMatcher::IsTrueTypeFont(C.Windows));
  }
}

TEST(FontMatcher, BoldStartsAtWeight600) {
  EXPECT_FALSE(TFontMatcher::Match(u"Arial", 599, false).Bold);
  EXPECT_TRUE(TFontMatcher::Match(u"Arial", 600, false).Bold);
  EXPECT_TRUE(TFontMatcher::Match(u"Arial", 400, true).Italic);
}

TEST(FontMatcher, UnknownAndNonTrueTypeNamesAreNotTrueType) {
  EXPECT_FALSE(TFontMatcher::IsTrueTypeFont(u"No Such Face 12345"));
  EXPECT_FALSE(TFontMatcher::IsTrueTypeFont(u""));
  // The classic names count only through a real TrueType face of that name.
  EXPECT_FALSE(TFontMatcher::IsTrueTypeFont(u"Helvetica"));
}

// Faces in Type 1 or CFF are measured in their own metrics but the PDF cannot embed them: the
// matcher passes over them to fontconfig's next choice with TrueType outlines.
TEST(FontMatcher, OffersOnlyFacesWithTrueTypeOutlines) {
  auto Face = [](const char16_t* Family, bool TrueType) {
    TFontMatch M;
    M.Found = true;
    M.FamilyName = Family;
    M.IsTrueType = TrueType;
    return M;
  };
  struct TCase {
    std::vector<TFontMatch> Candidates;
    size_t Expected;
  };
  const TCase Cases[] = {
      {{Face(u"URW Bookman", false), Face(u"Z003", false), Face(u"Liberation Serif", true)}, 2},
      {{Face(u"Liberation Sans", true), Face(u"DejaVu Sans", true)}, 0},
      {{Face(u"URW Bookman", false)}, 1},
      {{TFontMatch(), Face(u"DejaVu Sans", true)}, 1},
      {{}, 0},
  };
  for (const auto& C : Cases) EXPECT_EQ(TFontMatcher::FirstEmbeddable(C.Candidates), C.Expected);
  // Whatever this machine has installed, every family it lists is answered by a TrueType face.
  for (const char16_t* Name : {u"URW Bookman", u"Z003", u"Nimbus Roman", u"DejaVu Sans", u"No Such Face 12345"}) {
    const TFontMatch M = TFontMatcher::Match(Name, 400, false);
    if (M.Found) {
      EXPECT_TRUE(M.IsTrueType) << std::string(M.FileName);
    }
  }
}

TEST(FontMatcher, SymbolFacesCoverTheirCharactersOrSaySo) {
  for (const char16_t* Name : {u"Symbol", u"Wingdings"}) {
    TFontMatch M = TFontMatcher::Match(Name, 400, false);
    EXPECT_FALSE(M.Note.empty());
    if (M.Found) {
      EXPECT_TRUE(M.IsTrueType);
      auto Face = TFontFace::FromFile(M.FileName, M.FaceIndex);
      EXPECT_NE(Face->GlyphIndex(Name[0] == u'S' ? 0x03B1 : 0x2708), 0u);
      // The face chosen covers the whole table where one installed face does (Symbola does).
      size_t Missing = 0;
      for (char32_t C : SymbolSetCharacters(SymbolSetOfFace(Name))) Missing += Face->GlyphIndex(C) == 0 ? 1 : 0;
      if (M.FamilyName == u"Symbola") {
        EXPECT_LE(Missing, 2u) << std::string(M.FileName);
      }
    }
  }
}

// A character the face lacks comes from a face of the asked style where one has it: text is
// drawn from the fallback's family in that style. Mathematical bold A is in a regular face
// (FreeSerif, Symbola) and in DejaVu Serif Bold, which a serif face sorts first.
TEST(FontMatcher, FallbackFacesHaveTheAskedStyleWhereOneHasTheCharacter) {
  struct TCase {
    const char16_t* Face;
    int Weight;
  } Cases[] = {{u"Liberation Serif", 400}, {u"Liberation Serif", 700}, {u"Liberation Sans", 400}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Weight));
    const TFontMatch M = TFontMatcher::FallbackFor(C.Face, C.Weight, false, 0x1D400);
    ASSERT_TRUE(M.Found);
    EXPECT_EQ(M.Bold, C.Weight >= 600) << M.FileName;
    EXPECT_FALSE(M.Italic) << M.FileName;
  }
}

TEST(FontMatcher, EnumerationListsTrueTypeFamiliesAndWindowsNames) {
  auto Names = TFontMatcher::TrueTypeFamilies();
  auto Has = [&](const std::u16string& N) { return std::find(Names.begin(), Names.end(), N) != Names.end(); };
  EXPECT_TRUE(Has(u"Liberation Sans"));
  EXPECT_TRUE(Has(u"DejaVu Sans"));
  EXPECT_TRUE(Has(u"Arial"));
  EXPECT_FALSE(Has(u"Helvetica"));
  EXPECT_TRUE(std::is_sorted(Names.begin(), Names.end()));
}

}  // namespace
}  // namespace quillamy
