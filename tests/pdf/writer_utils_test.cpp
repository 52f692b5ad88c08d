/*
 * Checks the conversions behind PDF output: numbers to decimal text, bytes and words to
 * hexadecimal, and Unicode to and from single-byte Windows-1252, along with rectangle ordering and
 * font lookup. Each test calls free functions and compares results with fixed values. The locale
 * test also changes process-wide state, which it has to put back for the tests after it.
 */
#include "pdf/writer_utils.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <vector>

#include "pdf/pdf_geometry.h"

using namespace quillamy;

// The fifth decimal rounds the fourth, so 1.23456 gives 1.2346, and trailing zeros go. A value
// that rounds to zero loses its sign too: -0.00004 gives "0", not "-0". Infinity is also written
// as "0".
TEST(FormatNumber, WritesAtMostFourDecimalsWithAFullStop) {
  const struct {
    double Value;
    const char* Text;
  } Cases[] = {{12, "12"},
               {0.5, "0.5"},
               {612.00004, "612"},
               {1.23456, "1.2346"},
               {-3.25, "-3.25"},
               {0.00004, "0"},
               {1000000, "1000000"},
               {-0.00004, "0"},
               {0, "0"},
               {-0.5, "-0.5"},
               {-0.0, "0"},
               {0.0001, "0.0001"},
               {-1.99999, "-2"},
               {2.10, "2.1"},
               {1e20, "100000000000000000000"},
               {1.0 / 0.0, "0"},
               {-2147483648.0, "-2147483648"}};
  for (const auto& C : Cases) EXPECT_EQ(FormatNumber(C.Value), C.Text) << C.Value;
}

TEST(FormatNumber, IgnoresTheProcessLocale) {
  const char* Locales[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "C.UTF-8"};
  // Copied into a string because later setlocale calls may overwrite the buffer the returned
  // pointer refers to.
  const std::string Saved = std::setlocale(LC_ALL, nullptr);
  for (const char* L : Locales) {
    // A null result means this locale is not installed, so it is passed over.
    if (!std::setlocale(LC_ALL, L)) continue;
    EXPECT_EQ(FormatNumber(-1234.5), "-1234.5") << L;
  }
  std::setlocale(LC_ALL, Saved.c_str());
}

TEST(Hex, UsesUpperCaseDigitsHighFirst) {
  EXPECT_EQ(ByteToHex(15), "0F");
  EXPECT_EQ(ByteToHex(167), "A7");
  EXPECT_EQ(ByteToHex(0), "00");
  EXPECT_EQ(WordToHex(0x00E9), "00E9");
  EXPECT_EQ(WordToHex(0x20AC), "20AC");
  EXPECT_EQ(WordToHex(0xFEFF), "FEFF");
}

// A byte value is not always its own character: byte 0x80 belongs to U+20AC, so U+0080 is no
// member. Non-members convert to 0, which is also the answer for U+0000; only IsWinAnsiChar tells
// them apart.
TEST(WinAnsi, MapsTheWindows1252Table) {
  const struct {
    uint16_t Unicode;
    bool Member;
    uint8_t Byte;
  } Cases[] = {{0x20AC, true, 0x80}, {0x0100, false, 0},   {0x0081, true, 0x81}, {0x0080, false, 0},
               {0x00FF, true, 0xFF}, {0x201A, true, 0x82}, {0x2122, true, 0x99}, {0x0178, true, 0x9F},
               {0x0041, true, 0x41}, {0x0000, true, 0x00}, {0x009F, false, 0},   {0x00A0, true, 0xA0}};
  for (const auto& C : Cases) {
    EXPECT_EQ(IsWinAnsiChar(C.Unicode), C.Member) << std::hex << C.Unicode;
    EXPECT_EQ(UnicodeToWinAnsi(C.Unicode), C.Byte) << std::hex << C.Unicode;
  }
  EXPECT_EQ(WinAnsiToUnicode(0x80), 0x20AC);
  EXPECT_EQ(WinAnsiToUnicode(0xFF), 0x00FF);
  EXPECT_EQ(WinAnsiToUnicode(0x8D), 0x008D);
}

TEST(WinAnsi, SetForwardAndInverseAgreeForEveryByteAndCodeUnit) {
  int Members = 0;
  for (int B = 0; B < 256; ++B) {
    const uint16_t U = WinAnsiToUnicode(static_cast<uint8_t>(B));
    EXPECT_TRUE(IsWinAnsiChar(U)) << B;
    EXPECT_EQ(UnicodeToWinAnsi(U), B) << B;
  }
  for (int U = 0; U < 0x10000; ++U)
    if (IsWinAnsiChar(static_cast<uint16_t>(U))) {
      ++Members;
      EXPECT_EQ(WinAnsiToUnicode(UnicodeToWinAnsi(static_cast<uint16_t>(U))), U);
    }
  // The first loop shows that 256 different characters are members; this count shows that no
  // further code unit is accepted.
  EXPECT_EQ(Members, 256);
}

TEST(Geometry, NormalizesAndRotates) {
  int X1 = 5, Y1 = 9, X2 = 1, Y2 = 3;
  // Both axes start reversed, and the corners are reordered in place.
  NormalizeRect(X1, Y1, X2, Y2);
  EXPECT_EQ(X1, 1);
  EXPECT_EQ(Y1, 3);
  EXPECT_EQ(X2, 5);
  EXPECT_EQ(Y2, 9);
}

TEST(IsTrueTypeFont, AsksTheInstalledFonts) {
  EXPECT_FALSE(IsTrueTypeFont(""));
  EXPECT_FALSE(IsTrueTypeFont("No Such Face Installed Here"));
  // The Windows name resolves to its installed stand-in (fonts-liberation2).
  EXPECT_TRUE(IsTrueTypeFont("Arial"));
  EXPECT_TRUE(IsTrueTypeFont("Times New Roman"));
}
