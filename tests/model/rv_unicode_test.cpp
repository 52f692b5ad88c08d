/*
 * Checks the text layer under the items: cutting and editing item text, converting between code
 * pages and Unicode, recognising text files, preparing text for display and HTML, and finding line
 * breaks and clusters. Item text is a byte string whose meaning depends on a flag or font beside
 * it, and Raw builds the Unicode form of it from a UTF-16 literal. Most tests run a table of
 * inputs and expected results through one function, so a new case is usually one more row.
 */
#include "model/rv_unicode.h"

#include <gtest/gtest.h>

#include "model/rv_line_break.h"
#include "model/rv_style.h"
#include "platform/base/code_pages.h"
#include "platform/base/exceptions.h"
#include "test_rv_data.h"

namespace quillamy {
namespace {

using test::Raw;

TEST(ItemText, CharactersOfBothForms) {
  const std::string U = Raw(u"abc");
  EXPECT_EQ(GetItemTextLength(U, rvifUnicodeText), 3);
  // The same six bytes count as 3 characters with the flag and as 6 without it; nothing in the
  // string itself tells the two forms apart.
  EXPECT_EQ(GetItemTextLength(U, 0), 6);
  // Positions start at 1. A count that runs past the end is cut to what is there, and a start past
  // the end gives an empty string.
  EXPECT_EQ(CopyItemText(U, 2, 1, rvifUnicodeText), Raw(u"b"));
  EXPECT_EQ(CopyItemText(U, 2, 9, rvifUnicodeText), Raw(u"bc"));
  EXPECT_EQ(CopyItemText("abc", 4, 1, 0), "");
  std::string T = Raw(u"xy");
  InsertItemText(Raw(u"n"), T, 1, rvifUnicodeText);
  EXPECT_EQ(T, Raw(u"nxy"));
  // A position beyond the end appends instead of failing.
  InsertItemText(Raw(u"e"), T, 99, rvifUnicodeText);
  EXPECT_EQ(T, Raw(u"nxye"));
  // Counted in characters: from "nxye" the two at position 2, "xy", go, which removes four bytes.
  DeleteItemText(T, 2, 2, rvifUnicodeText);
  EXPECT_EQ(T, Raw(u"ne"));
  std::string A = "abc";
  DeleteItemText(A, 3, 5, 0);
  EXPECT_EQ(A, "ab");
}

TEST(ItemText, IsItemCharSpaceStaysInsideTheText) {
  // These bytes are the single unit 0x0120. Its low byte equals a space, so both bytes have to be
  // compared.
  EXPECT_FALSE(IsItemCharSpace(std::string("\x20\x01", 2), 1, rvifUnicodeText));
  EXPECT_TRUE(IsItemCharSpace(std::string("\x20\x00", 2), 1, rvifUnicodeText));
  // The text holds one character, so only position 1 is valid. Anything else must answer false
  // without reading outside the string.
  for (int Outside : {0, 2, -5, 1000})
    EXPECT_FALSE(IsItemCharSpace(std::string("\x20\x00", 2), Outside, rvifUnicodeText));
  EXPECT_TRUE(IsItemCharSpace("a b", 2, 0));
  EXPECT_FALSE(IsItemCharSpace("", 1, 0));
}

TEST(Conversions, CodePagesAndFallbacks) {
  EXPECT_EQ(AnsiToRawUnicode(1251, "\xc6"), Raw(u"\u0416"));
  // An unknown code page converts with the system code page (1252).
  EXPECT_EQ(AnsiToRawUnicode(12345, "\x80"), Raw(u"\u20ac"));
  EXPECT_EQ(AnsiToRawUnicode(CharsetToCodePage(MAC_CHARSET), "\x8e"), Raw(u"\u00e9"));
  EXPECT_EQ(AnsiToRawUnicode(0, ""), "");
  // A character the code page lacks turns into "?". CanConvertRawUnicodeToAnsi tells beforehand
  // whether that loss would happen.
  EXPECT_EQ(RawUnicodeToAnsi(1252, Raw(u"a\u0416")), "a?");
  EXPECT_FALSE(CanConvertRawUnicodeToAnsi(1252, Raw(u"a\u0416")));
  EXPECT_TRUE(CanConvertRawUnicodeToAnsi(1251, Raw(u"a\u0416")));
  EXPECT_TRUE(CanConvertRawUnicodeToAnsi(1251, ""));
  EXPECT_EQ(AnsiToUTF8(1252, "\xe9"), "\xc3\xa9");
  // Three bytes cannot be a whole number of 16-bit units, so raw Unicode of odd length is rejected
  // with an exception.
  EXPECT_THROW(RawUnicodeToAnsi(1252, "abc"), EViruZoviError);
  EXPECT_THROW(RawUnicodeToWideString("abc"), EViruZoviError);
  try {
    CheckUnicodeTextLength(3);
  } catch (const EViruZoviError& E) {
    EXPECT_EQ(E.Message(), "Can't perform Unicode operation");
  }
}

TEST(Conversions, ByteOrderMarks) {
  // 0xFFFE is a byte order mark read in the wrong byte order. The call steps P past it, lowers
  // Count and swaps the remaining units in place, so 0x4100 becomes 0x0041.
  char16_t Units[] = {0xFFFE, 0x4100};
  char16_t* P = Units;
  size_t Count = 2;
  SkipUnicodeBOM(P, Count);
  EXPECT_EQ(P, Units + 1);
  EXPECT_EQ(Count, 1u);
  EXPECT_EQ(P[0], 0x0041);
  // With the mark in the right order it is only skipped, and the text keeps its bytes.
  char16_t Plain[] = {0xFEFF, 0x0041};
  P = Plain;
  Count = 2;
  SkipUnicodeBOM(P, Count);
  EXPECT_EQ(P[0], 0x0041);
}

TEST(Charsets, LanguagesAndLocales) {
  struct {
    uint8_t Charset;
    uint16_t Lang;
  } Cases[] = {{0, 1033},   {128, 1041}, {130, 2066}, {134, 2052}, {163, 1066}, {204, 1049},
               {222, 1054}, {1, 0},      {178, 0},    {186, 0},    {2, 1024},   {238, 1024}};
  // The cast makes a failure print a number; a uint8_t would be streamed as a character.
  for (const auto& C : Cases) EXPECT_EQ(CharsetToLangID(C.Charset), C.Lang) << int(C.Charset);
  EXPECT_EQ(CharsetToCodePage(238), 1250u);
  EXPECT_EQ(CharsetToCodePage(1), 0u);
  EXPECT_EQ(CharsetToCodePage(2), 0u);
  // 77 is MAC_CHARSET, so this is the code page that turned 0x8E into U+00E9 in the conversion
  // test.
  EXPECT_EQ(CharsetToCodePage(77), 2u);
}

TEST(TextFileKind, RealFiles) {
  const std::string Dir = std::string(QUILLAMY_TEST_DATA) + "/model/text_kinds/";
  // Going by the file names, the kind is not simply the encoding: the 1252 file of odd length
  // gives 0, but the even one gives 2, just like the UTF-8 files. UTF-16 gives 1 with a mark in
  // either byte order and also without one in little-endian order. An empty file gives 3, an
  // unreadable path 4.
  struct {
    const char* File;
    uint8_t Kind;
  } Cases[] = {{"empty.txt", 3},       {"ansi_1252_odd.txt", 0},  {"ansi_1252_even.txt", 2},
               {"utf8_no_bom.txt", 2}, {"utf8_bom.txt", 2},       {"utf16le_bom.txt", 1},
               {"utf16be_bom.txt", 1}, {"utf16le_no_bom.txt", 1}, {"missing.txt", 4}};
  for (const auto& C : Cases) EXPECT_EQ(GetTextFileKind(Dir + C.File), C.Kind) << C.File;
  EXPECT_EQ(GetTextFileKind(Dir), 4);  // a folder cannot be read as a file
}

TEST(DisplayText, CapitalsAndSoftHyphens) {
  TFontInfo U;
  U.Unicode = true;
  U.StyleEx = rvfsAllCaps;
  // One soft hyphen stands inside the text and one at its end, since only the last can be affected
  // by AtLineEnd.
  const std::string Text = Raw(u"ab\u00adc\u00ad");
  struct {
    // A hidden soft hyphen becomes U+200B, which keeps the character count at 5. RemoveZW drops it
    // instead, leaving 3 characters, and Show turns both hyphens into the visible U+00AC.
    bool AtLineEnd, RemoveZW, Show;
    std::u16string Expected;
  } Cases[] = {
      {true, false, false, u"AB\u200bC\u00ad"},  // a soft hyphen ending a line stays visible
      {false, false, false, u"AB\u200bC\u200b"},
      {false, true, false, u"ABC"},
      {true, false, true, u"AB\u00acC\u00ac"},
  };
  for (const auto& C : Cases) EXPECT_EQ(PrepareDisplayText(Text, U, C.AtLineEnd, C.RemoveZW, C.Show), Raw(C.Expected));
  TFontInfo A;
  A.Charset = ANSI_CHARSET;
  A.StyleEx = rvfsAllCaps;
  // For 8-bit text the capitals follow the font's charset, so 0xE9 becomes 0xC9 and not just the
  // ASCII letters change.
  EXPECT_EQ(PrepareDisplayText("caf\xe9", A, false, false, false), "CAF\xc9");
  A.StyleEx = 0;
  EXPECT_EQ(PrepareDisplayText("caf\xe9", A, false, false, false), "caf\xe9");
}

TEST(HTMLEncoding, RawUnicode) {
  struct {
    // HTML collapses runs of spaces, so "a  b" keeps its first space and the second becomes a
    // non-breaking one, while spaces at the start are all replaced. Outside ASCII the two outputs
    // differ: U+20AC is the reference 8364 in one and three UTF-8 bytes in the other.
    std::u16string In;
    const char* Html;
    const char* Utf8;
  } Cases[] = {
      {u"  ", "&nbsp;&nbsp;", "&nbsp;&nbsp;"},
      {u"a  b", "a &nbsp;b", "a &nbsp;b"},
      {u"<&>", "&lt;&amp;&gt;", "&lt;&amp;&gt;"},
      {u"x\u00a0\u20ac", "x&nbsp;&#8364;", "x&nbsp;\xe2\x82\xac"},
      {u"\U0001D11E.", "&#119070;.", "\xf0\x9d\x84\x9e."},                   // one reference per code point
      {u"\xD834x\xDD1E", "&#65533;x&#65533;", "\xef\xbf\xbdx\xef\xbf\xbd"},  // lone surrogates
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(RawUnicodeToHTML(Raw(C.In), false), C.Html);
    EXPECT_EQ(RawUnicodeToUTF8HTML(Raw(C.In), false), C.Utf8);
  }
  // With true the text is taken as ready markup: the brackets pass unescaped, though characters
  // outside ASCII are still encoded.
  EXPECT_EQ(RawUnicodeToHTML(Raw(u"<b>"), true), "<b>");
  EXPECT_EQ(RawUnicodeToUTF8HTML(Raw(u"<\u00e9>"), true), "<\xc3\xa9>");
}

TEST(LineBreaks, ClassesOfTheTellingRows) {
  // A space and the line ends get rvbcAL, the same class as a letter, so the class alone does not
  // reveal a break at a space. Thai consonants are rvbcAL too, in line with the wrap test that
  // keeps Thai words whole.
  struct {
    char16_t Ch;
    TRVBreakClass Class;
  } Cases[] = {
      {0x0001, rvbcCM}, {0x000B, rvbcCM}, {0x0085, rvbcCM}, {0x0009, rvbcBA}, {u'|', rvbcBA},   {0x00AD, rvbcBA},
      {u'!', rvbcEX},   {u'?', rvbcEX},   {u'"', rvbcQU},   {u'\'', rvbcQU},  {0x00AB, rvbcQU}, {u'$', rvbcPR},
      {u'\\', rvbcPR},  {0x00B1, rvbcPR}, {u'%', rvbcPO},   {0x00B0, rvbcPO}, {u'(', rvbcOP},   {u'{', rvbcOP},
      {u']', rvbcCL},   {u'}', rvbcCL},   {u',', rvbcIS},   {u'.', rvbcIS},   {u':', rvbcIS},   {u'-', rvbcHY},
      {u'/', rvbcSY},   {u'7', rvbcNU},   {0x0663, rvbcNU}, {0x0E53, rvbcNU}, {0x00A0, rvbcGL}, {0x2011, rvbcGL},
      {0xFEFF, rvbcGL}, {0x00B4, rvbcBB}, {0x1806, rvbcBB}, {0x200B, rvbcZW}, {0x2014, rvbcB2}, {0x2026, rvbcIN},
      {0x2003, rvbcBA}, {0x2013, rvbcBA}, {0x65E5, rvbcID}, {0x3042, rvbcID}, {0xAC00, rvbcID}, {0x3041, rvbcNS},
      {0x3005, rvbcNS}, {0x30FB, rvbcNS}, {0x0301, rvbcCM}, {0x0E34, rvbcCM}, {0x200D, rvbcCM}, {0x202A, rvbcCM},
      {u' ', rvbcAL},   {u'\n', rvbcAL},  {u'\r', rvbcAL},  {0x000C, rvbcAL}, {u'a', rvbcAL},   {0x0E01, rvbcAL},
      {0x05D0, rvbcAL},
  };
  for (const auto& C : Cases) EXPECT_EQ(GetBreakClassW(C.Ch), C.Class) << std::hex << unsigned(C.Ch);
}

TEST(LineBreaks, WrapPointsInMixedText) {
  struct {
    std::u16string Text;
    // The result is the zero-based index of the last unit that stays on the line, or -1 when there
    // is no place. It lies before Pos: "abc def" searched from 5 gives 3, the space. Units are
    // counted, not characters, so between two supplementary ideographs the answer is 1, the low
    // surrogate of the first.
    int Pos;
    bool Skip;
    int Expected;
  } Cases[] = {
      {u"abc def", 5, false, 3},                    // the line ends "abc "
      {u"abcdef", 4, false, -1},                    // no break inside a word
      {u"\u65e5\u672c\u8a9e", 2, false, 1},         // between any two ideographs
      {u"abc\u65e5\u672c", 3, false, 2},            // Latin then CJK
      {u"\u65e5abc", 2, false, 0},                  // CJK then Latin
      {u"\u0e01\u0e34\u0e19 \u0e02", 4, false, 3},  // Thai: at the space only
      {u"\u0e01\u0e34\u0e19\u0e02", 3, false, -1},  // Thai words without spaces stay whole
      {u"word  next", 6, true, 5},                  // a space at Pos is skipped
      {u"a b", 1, true, -1},
      {u"(abc", 1, false, -1},                  // never after an opening bracket
      {u"50%", 2, false, -1},                   // a number keeps its postfix
      {u"\U00020000\U00020000", 2, false, 1},   // between two supplementary ideographs
      {u"\U00020000\U00020000", 1, false, -1},  // never inside a surrogate pair
  };
  for (const auto& C : Cases) EXPECT_EQ(FindWrapPointW(C.Text, C.Pos, C.Skip), C.Expected) << C.Pos;
}

// The cluster around a place: its start, and the end of the cluster that holds Pos. The text
// is a view into a longer one, read no further than its end.
TEST(Clusters, StartAndEndAroundAPlace) {
  const std::u16string Whole = u"xe\u0301\u0302y\U0001F600\U0001F1E9\U0001F1EA\r\n\u0436\u0301|\u0301";
  const std::u16string_view Text(Whole.data(), Whole.size() - 2);  // "|" and its mark left out
  // Offsets count UTF-16 units. The letter with two marks is 1 to 4, the emoji's surrogate pair 5
  // to 7, the two regional indicators form one flag from 7 to 11, and CR LF is a single cluster
  // from 11 to 13.
  struct TCase {
    int Pos, Start, End;
  } Cases[] = {
      {0, 0, 1},  {1, 1, 4},  {2, 1, 4},   {3, 1, 4},    {4, 4, 5},    {5, 5, 7},    {6, 5, 7},
      {7, 7, 11}, {9, 7, 11}, {10, 7, 11}, {11, 11, 13}, {12, 11, 13}, {13, 13, 15}, {14, 13, 15},
  };
  // The offsets in the table hold only for this length, so a change to the literal stops the test
  // here.
  ASSERT_EQ(Text.size(), 15u);
  for (const TCase& C : Cases) {
    EXPECT_EQ(ClusterStartAt(Text, C.Pos), C.Start) << C.Pos;
    EXPECT_EQ(ClusterEndAfter(Text, C.Start), C.End) << C.Pos;
  }
  // The end of the text is a valid place and is its own start. Asked from inside the last cluster,
  // the end is still 15.
  EXPECT_EQ(ClusterStartAt(Text, 15), 15);
  EXPECT_EQ(ClusterEndAfter(Text, 14), 15);
}

}  // namespace
}  // namespace quillamy
