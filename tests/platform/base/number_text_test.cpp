/*
 * Checks a strict number parser that yields a value only if the whole text is a number that fits
 * the requested type, and nullopt otherwise. Integers are tried in several widths and bases, and
 * decimals under several process locales.
 */
#include "platform/base/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>

namespace quillamy {
namespace {

// The whole text is the number: no blanks, no '+', nothing after it, nothing outside the type.
TEST(NumberText, IntegersAreTheWholeTextInTheirType) {
  const struct {
    const char* Text;
    std::optional<int32_t> Value;
  } Cases[] = {
      {"0", 0},
      {"-7", -7},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"007", 7},
      {"12abc", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+5", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"2147483648", std::nullopt},
      {"1.5", std::nullopt},
      {"0x10", std::nullopt},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text);
    EXPECT_EQ(TryParseNumber<int32_t>(C.Text), C.Value);
  }
  // An unsigned type refuses the minus sign instead of wrapping to 4294967295.
  EXPECT_EQ(TryParseNumber<uint32_t>("-1"), std::nullopt);
  EXPECT_EQ(TryParseNumber<uint64_t>("18446744073709551615"), UINT64_MAX);
  EXPECT_EQ(TryParseNumber<uint8_t>("256"), std::nullopt);
  // Digits of either case count in base 16: 15 * 16 + 15 = 255.
  EXPECT_EQ(TryParseNumber<int>("fF", 16), 255);
  EXPECT_EQ(TryParseNumber<int>("17", 8), 15);
  // 8 is not an octal digit, so nothing is parsed.
  EXPECT_EQ(TryParseNumber<int>("8", 8), std::nullopt);
}

// Decimals are read in the C locale's form whatever locale is in force; only finite numbers.
TEST(NumberText, DecimalsAreFiniteAndWrittenWithAPoint) {
  const struct {
    const char* Text;
    std::optional<double> Value;
  } Cases[] = {
      {"2.5", 2.5},          {"-0.75", -0.75},        {"1e3", 1000.0},         {"12", 12.0},
      {".5", 0.5},           {"12abc", std::nullopt}, {"2,5", std::nullopt},   {"", std::nullopt},
      {" 1", std::nullopt},  {"+1", std::nullopt},    {"1e999", std::nullopt}, {"inf", std::nullopt},
      {"nan", std::nullopt}, {"0x1p3", std::nullopt},
  };
  // A null locale only queries. The result is copied because later setlocale calls may overwrite
  // the string it points to.
  const std::string Before = std::setlocale(LC_NUMERIC, nullptr);
  // German and French write a decimal comma, which would make a locale-dependent parser stop at
  // the point in "2.5".
  for (const char* Locale : {"C", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
    if (!std::setlocale(LC_NUMERIC, Locale)) continue;  // not installed here
    for (const auto& C : Cases) {
      SCOPED_TRACE(std::string(Locale) + ": " + C.Text);
      EXPECT_EQ(TryParseNumber<double>(C.Text), C.Value);
    }
  }
  // The locale belongs to the whole process, so it is put back for later tests.
  std::setlocale(LC_NUMERIC, Before.c_str());
}

}  // namespace
}  // namespace quillamy
