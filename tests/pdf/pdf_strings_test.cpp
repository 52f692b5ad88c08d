#include "pdf/pdf_strings.h"

#include <gtest/gtest.h>

#include "platform/base/code_pages.h"

using namespace quillamy;

// The PDF's text converts 8-bit runs through the one charset table the fonts measure with:
// Hebrew, Arabic, Thai, Vietnamese and Johab fonts among them.
TEST(PdfStrings, CharsetsConvertThroughThePlatformsTable) {
  const struct {
    int Charset;
    unsigned CodePage;
    const char* Byte;
    const char* Hex;
  } Cases[] = {{177, 1255, "\xE0", "FEFF05D0"},  // HEBREW_CHARSET: alef
               {178, 1256, "\xC7", "FEFF0627"},  // ARABIC_CHARSET: alef
               {222, 874, "\xA1", "FEFF0E01"},   // THAI_CHARSET: ko kai
               {163, 1258, "\xD0", "FEFF0110"},  // VIETNAMESE_CHARSET: D with stroke
               {130, 1361, "A", "FEFF0041"},     // JOHAB_CHARSET
               {204, 1251, "\xC0", "FEFF0410"},  // RUSSIAN_CHARSET, as before
               {0, 1252, "\x80", "FEFF20AC"}};
  for (const auto& C : Cases) {
    EXPECT_EQ(CharsetCodePage(C.Charset), C.CodePage) << C.Charset;
    EXPECT_EQ(StrToUnicodeHex(C.Byte, C.Charset), C.Hex) << C.Charset;
  }
  for (int Charset = 0; Charset < 256; ++Charset)
    EXPECT_EQ(CharsetCodePage(Charset), ResolveCodePage(CharsetToCodePage(Charset))) << Charset;
}

// DEFAULT_CHARSET stands for the system's code page, also when that is not 1252.
TEST(PdfStrings, DefaultCharsetIsTheSystemCodePage) {
  for (unsigned CodePage : {1255u, 1256u, 874u}) {
    SetACP(CodePage);
    EXPECT_EQ(CharsetCodePage(1), CodePage);
  }
  SetACP(1252);
  EXPECT_EQ(CharsetCodePage(1), 1252u);
}
