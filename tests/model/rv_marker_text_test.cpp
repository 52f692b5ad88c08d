/*
 * Pins down how list marker text is made: numbers turned into letters and Roman numerals, the
 * choice between them by list type, the filling of level patterns, and symbol-font codes replaced
 * by plain characters. The tests call free functions and share no state, so each expected string
 * is the contract for its input. Unusable numbers and patterns must give a fallback text instead
 * of an exception.
 */
#include "model/rv_marker_text.h"

#include <gtest/gtest.h>

namespace quillamy {
namespace {

// Letters count without a zero digit: after z comes aa, and 26 x 26 + 26 = 702 is zz, the last
// value with two letters.
TEST(MarkerText, Letters) {
  const struct {
    int32_t N;
    const char* Text;
  } Cases[] = {{1, "a"}, {26, "z"}, {27, "aa"}, {52, "az"}, {53, "ba"}, {702, "zz"}, {703, "aaa"}, {0, ""}, {-5, ""}};
  for (const auto& C : Cases) EXPECT_EQ(NumberToLetters(C.N, false), C.Text) << C.N;
  EXPECT_EQ(NumberToLetters(28, true), "AB");
  // Six letters reach 321,272,406, so the largest 32-bit value needs a seventh.
  EXPECT_EQ(NumberToLetters(INT32_MAX, false).size(), 7u);
}

TEST(MarkerText, Roman) {
  EXPECT_EQ(NumberToRoman(3999), "MMMCMXCIX");
  EXPECT_EQ(NumberToRoman(4000), "MMMM");
  EXPECT_EQ(NumberToRoman(0), "?");
  EXPECT_EQ(NumberToRoman(-1), "?");
  EXPECT_EQ(NumberToRoman(4, true), "iv");
  EXPECT_EQ(NumberToRoman(1994), "MCMXCIV");
}

TEST(MarkerText, ByListType) {
  EXPECT_EQ(MarkerNumberToText(-3, rvlstDecimal), "-3");
  EXPECT_EQ(MarkerNumberToText(12, rvlstImageListCounter), "12");
  EXPECT_EQ(MarkerNumberToText(27, rvlstUpperAlpha), "AA");
  EXPECT_EQ(MarkerNumberToText(4, rvlstLowerRoman), "iv");
  EXPECT_EQ(MarkerNumberToText(4, rvlstUpperRoman), "IV");
  EXPECT_EQ(MarkerNumberToText(4, rvlstBullet), "");
}

TEST(MarkerText, PatternIsDataNotAFormat) {
  std::vector<std::string> Args(256);
  Args[0] = "3";
  Args[1] = "1";
  EXPECT_EQ(FormatMarkerPattern("%0:s.%1:s.", Args), "3.1.");
  EXPECT_EQ(FormatMarkerPattern("%s-%s %%", Args), "3-1 %");
  EXPECT_EQ(FormatMarkerPattern("%d%n%p", Args), "");
  EXPECT_EQ(FormatMarkerPattern("%300:s", Args), "");
  EXPECT_EQ(FormatMarkerPattern("%0:2000s", Args), "");
  // Levels named past the first ones, by index or in turn after one, are there (and empty).
  EXPECT_EQ(FormatMarkerPattern("%255:s|%0:s%s%s)", Args), "|31)");
  // After index 254 the plain %s take 255 and then 256, which is past the end, and that empties
  // the whole result.
  EXPECT_EQ(FormatMarkerPattern("%254:s%s%s", Args), "");
  EXPECT_EQ(FormatMarkerPattern("%1:s", std::vector<std::string>(Args.begin(), Args.begin() + 1)), "");
}

// The expected figures equal the highest index named plus the number of placeholders plus one,
// capped by the second argument: 1 + 2 + 1 = 4 for two levels.
TEST(MarkerText, LevelsAPatternNames) {
  const struct {
    std::string Pattern;
    size_t Named;
  } Cases[] = {{"%0:s.", 2}, {"%0:s.%1:s.", 4}, {"%s)", 2}, {"%9:s", 11}, {"%300:s", 256}, {"", 1}};
  for (const auto& C : Cases) EXPECT_EQ(MarkerLevelsNamed(C.Pattern, 256), C.Named) << C.Pattern;
  EXPECT_EQ(MarkerLevelsNamed("%0:s", 0), 0u);
}

TEST(MarkerText, SymbolBulletsAsPlainText) {
  const struct {
    std::string In, Out;
  } Cases[] = {{"\xB7", "*"},   {"\xA7\xAA\xD7\xE0", "****"},
               {"\xDB", "<=>"}, {"\xDC", "<="},
               {"\xDE", "=>"},  {"\xAB", "<->"},
               {"\xAC", "<-"},  {"\xAE", "->"},
               {"ab", "ab"}};
  for (const auto& C : Cases) EXPECT_EQ(SymbolBulletToPlainText(C.In), C.Out);
}

TEST(MarkerText, Wingdings) {
  const struct {
    uint8_t Code;
    char32_t U;
  } Cases[] = {{40, 0x260E},  {108, 0x25CF}, {110, 0x25A0}, {128, 0x30},   {138, 0x3A},   {139, 0x30}, {158, 0xB7},
               {170, 0x2605}, {216, 0x25BA}, {242, 0x25BC}, {250, 0x25AB}, {255, 0x25A1}, {1, 0x2022}};
  for (const auto& C : Cases) EXPECT_EQ(WingdingsToUnicode(C.Code), C.U) << int{C.Code};
}

}  // namespace
}  // namespace quillamy
