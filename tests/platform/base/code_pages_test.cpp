#include "platform/base/code_pages.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "tests/support/run_tool.h"

using namespace quillamy;

namespace {
struct TRoundTrip {
  unsigned CodePage;
  std::u16string Text;
  std::string Bytes;
};
}  // namespace

TEST(CodePages, RoundTripEveryCodePage) {
  const TRoundTrip Cases[] = {
      {1251, u"Привет", "\xCF\xF0\xE8\xE2\xE5\xF2"},
      {1252, u"€ café", "\x80 caf\xE9"},
      {1252, u"\u0081", "\x81"},  // Windows keeps the five holes of 1252 as C1 controls
      {932, u"日本語ｱ", "\x93\xFA\x96\x7B\x8C\xEA\xB1"},
      {932, u"\\~", "\\~"},
      {936, u"中文€", "\xD6\xD0\xCE\xC4\x80"},
      {949, u"한국", "\xC7\xD1\xB1\xB9"},
      {950, u"中文", "\xA4\xA4\xA4\xE5"},
      {1361, u"가한", "\x88\x61\xD0\x65"},
      {1361, u"\u3000伽ㄱㅏ", "\xD9\x31\xE0\x31\x88\x41\x84\x61"},
      {874, u"ก", "\xA1"},
      {1250, u"Łódź", "\xA3\xF3\x64\x9F"},
      {1253, u"Ω", "\xD9"},
      {1254, u"ğ", "\xF0"},
      {1255, u"א", "\xE0"},
      {1256, u"ع", "\xDA"},
      {1257, u"ā", "\xE2"},
      {1258, u"₫", "\xFE"},
      {10000, u"é•", "\x8E\xA5"},
      {437, u"é░", "\x82\xB0"},
      {437, u"\x1A\x1C\x7F", "\x1A\x1C\x7F"},  // controls stay themselves
      {932, u"\t\x1A\x7F日", "\t\x1A\x7F\x93\xFA"},
      {CP_UTF8, u"é😀", "\xC3\xA9\xF0\x9F\x98\x80"},
      {CP_OEMCP, u"é", "\x82"},
      {CP_MACCP, u"é", "\x8E"},
      {1252, u"", ""},
      {1252, std::u16string(1, u'\0') + u"a", std::string(1, '\0') + "a"},
  };
  for (const auto& C : Cases) {
    bool UsedToBytes = true, UsedToText = true;
    EXPECT_EQ(UnicodeToCodePage(C.Text, C.CodePage, &UsedToBytes), C.Bytes) << C.CodePage;
    EXPECT_EQ(CodePageToUnicode(C.Bytes, C.CodePage, &UsedToText), C.Text) << C.CodePage;
    EXPECT_FALSE(UsedToBytes) << C.CodePage;
    EXPECT_FALSE(UsedToText) << C.CodePage;
  }
}

TEST(CodePages, UnmappableCharactersBecomeOneQuestionMarkEach) {
  const TRoundTrip ToBytes[] = {
      {1252, u"a日b", "a?b"},   {1252, u"ő", "?"},  // no look-alike substitution
      {1252, u"x😀y", "x?y"},                        // a surrogate pair is one character
      {1252, u"\xD800z", "?z"},                     // an unpaired surrogate
      {1251, u"é", "?"},        {932, u"한", "?"}, {1361, u"é😀", "??"},
  };
  for (const auto& C : ToBytes) {
    bool Used = false;
    EXPECT_EQ(UnicodeToCodePage(C.Text, C.CodePage, &Used), C.Bytes) << C.CodePage;
    EXPECT_TRUE(Used) << C.CodePage;
  }
  const TRoundTrip ToText[] = {
      {1253, u"?", "\xFF"},   // a byte the code page leaves undefined
      {932, u"a?", "a\x93"},  // a lead byte cut off at the end
      {932, u"? ", "\x81 "},  // a lead byte without its trail: the trail is kept
      {CP_UTF8, u"?a",
       "\xC3"
       "a"},
      {1361, u"??", "\x88\x44\xD8"},  // initial and final without a vowel; a reserved lead byte
  };
  for (const auto& C : ToText) {
    bool Used = false;
    EXPECT_EQ(CodePageToUnicode(C.Bytes, C.CodePage, &Used), C.Text) << C.CodePage;
    EXPECT_TRUE(Used) << C.CodePage;
  }
}

TEST(CodePages, JohabCoversAllHangulSyllables) {
  for (char16_t C = 0xAC00; C <= 0xD7A3; ++C) {
    const std::u16string Text(1, C);
    bool Used = true;
    const std::string Bytes = UnicodeToCodePage(Text, 1361, &Used);
    ASSERT_EQ(Bytes.size(), 2u);
    ASSERT_FALSE(Used);
    ASSERT_EQ(CodePageToUnicode(Bytes, 1361), Text) << int(C);
  }
}

TEST(CodePages, UnknownCodePagesRaise) {
  EXPECT_FALSE(IsValidCodePage(12345));
  EXPECT_TRUE(IsValidCodePage(1361));
  EXPECT_TRUE(IsValidCodePage(CP_ACP));
  EXPECT_THROW(CodePageToUnicode("a", 12345), EConvertError);
  EXPECT_THROW(UnicodeToCodePage(u"a", 12345), EConvertError);
  EXPECT_THROW(SetACP(12345), EConvertError);
}

TEST(CodePages, SystemCodePageIsASetting) {
  EXPECT_EQ(GetACP(), 1252u);
  EXPECT_EQ(CodePageToUnicode("\xE9", CP_ACP), u"é");
  SetACP(1251);
  EXPECT_EQ(CodePageToUnicode("\xE9", CP_ACP), u"й");
  EXPECT_EQ(ResolveCodePage(CP_ACP), 1251u);
  SetACP(1252);
  EXPECT_EQ(ResolveCodePage(CP_OEMCP), 437u);
  EXPECT_EQ(ResolveCodePage(CP_MACCP), 10000u);
}

TEST(CodePages, CharsetTable) {
  const std::pair<int, unsigned> Cases[] = {{0, 1252},   {1, CP_ACP}, {2, CP_ACP}, {77, CP_MACCP},  {128, 932},
                                            {129, 949},  {130, 1361}, {134, 936},  {136, 950},      {161, 1253},
                                            {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256},     {186, 1257},
                                            {204, 1251}, {222, 874},  {238, 1250}, {255, CP_OEMCP}, {3, CP_ACP}};
  for (const auto& [Charset, CodePage] : Cases) EXPECT_EQ(CharsetToCodePage(Charset), CodePage) << Charset;
}

TEST(CodePages, LeadBytes) {
  struct Case {
    unsigned CodePage;
    uint8_t Byte;
    bool Lead;
  } Cases[] = {{932, 0x81, true},  {932, 0xA0, false},  {932, 0xE0, true},  {932, 0xFD, false}, {936, 0x80, false},
               {936, 0xFE, true},  {949, 0x81, true},   {950, 0x7F, false}, {1361, 0x84, true}, {1361, 0xD4, false},
               {1361, 0xD9, true}, {1361, 0xDF, false}, {1252, 0x81, false}};
  for (const auto& C : Cases)
    EXPECT_EQ(IsDBCSLeadByteEx(C.CodePage, C.Byte), C.Lead) << C.CodePage << " " << int(C.Byte);
  EXPECT_TRUE(IsDBCSCodePage(1361));
  EXPECT_FALSE(IsDBCSCodePage(CP_ACP));
}

namespace {
constexpr unsigned EveryCodePage[] = {437,  874,  932,  936,  949,  950,  1250, 1251, 1252,
                                      1253, 1254, 1255, 1256, 1257, 1258, 1361, 10000};
}  // namespace

// Positions where the Windows tables differ from the tables the conversion starts from.
TEST(CodePages, WindowsTablesWhereOthersDiffer) {
  struct Case {
    unsigned CodePage;
    std::string Bytes;
    std::u16string Decoded;  // what Bytes reads as
    std::u16string Text;     // what encodes to Bytes
  } Cases[] = {
      {437, "\xE6", u"\u00B5", u"\u00B5"},      // micro sign, not the Greek mu
      {932, "\x81\x60", u"\uFF5E", u"\u301C"},  // wave dash as other systems write it
      {932, "\x81\x7C", u"\uFF0D", u"\u2212"},
      {932, "\x81\x61", u"\u2225", u"\u2016"},
      {932, "\x81\x91", u"\uFFE0", u"\u00A2"},
      {932, "\x81\x92", u"\uFFE1", u"\u00A3"},
      {932, "\x81\xCA", u"\uFFE2", u"\u00AC"},
      {932, "\x81\x60\x81\x7C", u"\uFF5E\uFF0D", u"\uFF5E\uFF0D"},  // the Windows code points themselves
  };
  for (const auto& C : Cases) {
    bool Used = true;
    EXPECT_EQ(CodePageToUnicode(C.Bytes, C.CodePage, &Used), C.Decoded) << C.CodePage;
    EXPECT_FALSE(Used);
    EXPECT_EQ(UnicodeToCodePage(C.Text, C.CodePage, &Used), C.Bytes) << C.CodePage;
    EXPECT_FALSE(Used);
  }
  const TRoundTrip Refused[] = {
      {437, u"\u03BC", "?"},  // the mu would come back as the micro sign
      {932, u"\uF86F", "?"},  // private use; its old bytes read as U+2116
  };
  for (const auto& C : Refused) {
    bool Used = false;
    EXPECT_EQ(UnicodeToCodePage(C.Text, C.CodePage, &Used), C.Bytes) << C.CodePage;
    EXPECT_TRUE(Used) << C.CodePage;
  }
}

// A lead byte is followed by its trail, or it is a character of its own and the next byte is
// read again; an empty or reserved row is one unknown character of two bytes.
TEST(CodePages, LeadBytesAndTheDecoderAgree) {
  const TRoundTrip Cases[] = {
      {949, u"?{a", "\xB0\x7B\x61"},
      {949, u"?\\n", "\x81\x5C\x6E"},
      {949, u"\uAC00", "\xB0\xA1"},
      {932, u"?a", "\x85\x40\x61"},
      {932, u"?a", "\xEB\x40\x61"},
      {932, u"?a", "\xEF\x9F\x61"},
      {932, u"? ", "\x81\x20"},
      {936, u"?\x7F", "\x81\x7F"},
      {950,
       u"?\x7F"
       u"a",
       "\xA1\x7F\x61"},
      {950, u"\uEEB8", "\x81\x40"},
      {1361, u"?a", "\xD8\x31\x61"},
      {1361, u"?\x30", "\xD8\x30"},
      {949, u"?", "\xC9"},
      {950, u"?", "\xFE"},
  };
  for (const auto& C : Cases) EXPECT_EQ(CodePageToUnicode(C.Bytes, C.CodePage), C.Text) << C.CodePage << " " << C.Bytes;
  // Every lead byte with every second byte, followed by "a": the decoder reads exactly the
  // characters that CharByteLength and IsDBCSLeadByteEx announce.
  for (unsigned CodePage : EveryCodePage) {
    for (unsigned Lead = 0x80; Lead < 0x100; ++Lead) {
      for (unsigned Second = 0; Second < 0x100; ++Second) {
        const std::string Bytes{char(Lead), char(Second), 'a'};
        size_t Characters = 0;
        for (size_t Pos = 0; Pos < Bytes.size(); Pos += CharByteLength(CodePage, Bytes, Pos)) ++Characters;
        if (CharByteLength(CodePage, Bytes, 0) == 2) {
          ASSERT_TRUE(IsDBCSLeadByteEx(CodePage, uint8_t(Lead)));
        }
        const std::u16string Text = CodePageToUnicode(Bytes, CodePage);
        ASSERT_EQ(Text.size(), Characters) << CodePage << " " << Lead << " " << Second;
      }
    }
  }
}

// Every character that encodes without the default character decodes back to itself; the
// only exceptions are 932's one-way characters.
TEST(CodePages, EveryCharacterThatEncodesRoundTrips) {
  const std::u16string OneWay = u"\u301C\u2212\u2016\u00A2\u00A3\u00AC";
  for (unsigned CodePage : EveryCodePage) {
    size_t Encoded = 0;
    for (unsigned C = 0; C < 0x10000; ++C) {
      if (C >= 0xD800 && C <= 0xDFFF) continue;
      const std::u16string Text(1, static_cast<char16_t>(C));
      bool Used = false;
      const std::string Bytes = UnicodeToCodePage(Text, CodePage, &Used);
      if (Used) continue;
      ++Encoded;
      if (CodePage == 932 && OneWay.find(static_cast<char16_t>(C)) != std::u16string::npos) continue;
      ASSERT_EQ(CodePageToUnicode(Bytes, CodePage, &Used), Text) << CodePage << " U+" << std::hex << C;
      ASSERT_FALSE(Used);
    }
    EXPECT_GE(Encoded, 200u) << CodePage;
  }
}

// Every byte, byte pair and BMP character of every code page against Python's codecs, which
// were written apart from ours (differences of known kinds are listed in the script).
TEST(CodePages, AgreeWithAnotherImplementation) {
  if (quillamy::testing::RunTool("python3 --version").Status != 0) GTEST_SKIP() << "python3 is not installed";
  std::string Dump;
  char Line[64];
  for (unsigned CodePage : EveryCodePage) {
    for (unsigned First = 0x20; First < 0x100; ++First) {
      for (unsigned Second = 0; Second < (IsDBCSLeadByteEx(CodePage, uint8_t(First)) ? 0x100u : 1u); ++Second) {
        std::string Bytes(1, char(First));
        if (IsDBCSLeadByteEx(CodePage, uint8_t(First))) Bytes += char(Second);
        if (Bytes.size() == 2 && CharByteLength(CodePage, Bytes, 0) != 2) continue;
        bool Used = false;
        const std::u16string Text = CodePageToUnicode(Bytes, CodePage, &Used);
        std::snprintf(Line, sizeof Line, Bytes.size() == 2 ? "D %u %02x%02x " : "D %u %02x%.0x ", CodePage, First,
                      Second);
        Dump += Line;
        if (Used || Text.size() != 1) {
          Dump += "-\n";
        } else {
          std::snprintf(Line, sizeof Line, "%04x\n", unsigned(Text[0]));
          Dump += Line;
        }
      }
    }
    for (unsigned C = 0x20; C < 0x10000; ++C) {
      if (C >= 0xD800 && C <= 0xDFFF) continue;
      bool Used = false;
      const std::string Bytes = UnicodeToCodePage(std::u16string(1, char16_t(C)), CodePage, &Used);
      if (Used) continue;
      std::snprintf(Line, sizeof Line, "E %u %04x ", CodePage, C);
      Dump += Line;
      for (unsigned char B : Bytes) {
        std::snprintf(Line, sizeof Line, "%02x", B);
        Dump += Line;
      }
      Dump += "\n";
    }
  }
  const auto File = std::filesystem::temp_directory_path() / ("quillamy_code_pages_" + std::to_string(::getpid()));
  WriteFileAtomically(File, Dump);
  const auto R = quillamy::testing::RunTool(
      "python3 " +
      quillamy::testing::Quote(std::filesystem::path(QUILLAMY_TEST_DATA) / ".." / "support" / "code_page_check.py") +
      " " + quillamy::testing::Quote(File));
  std::filesystem::remove(File);
  EXPECT_EQ(R.Status, 0) << R.Output;
}
