// Complex text drawn on the metafile canvas and converted: other programs read the PDF back
// in logical order, render it as the raster canvas plays the metafile, and find Arabic letters
// in their joining forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

#include "pdf/emw_parser.h"
#include "pdf/pdf_document.h"
#include "pdf/writer_utils.h"
#include "platform/base/unicode_strings.h"
#include "platform/graphics/gdi_consts.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"
#include "platform/graphics/raster_canvas.h"
#include "tests/pdf/pdf_test_support.h"

namespace quillamy {
namespace {

using testing::ReadPpm;
using testing::TImage;

struct TSample {
  const char* Font;
  const char16_t* Text;
  bool RightToLeft;
};

// A paragraph of each kind, one line each, in the face that writes it.
const TSample Samples[] = {
    {"DejaVu Sans",
     u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 \u0628\u0646\u062F \u0644\u0627",
     true},
    {"DejaVu Sans",
     u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD \u05D6\u05D5\u05D4\u05D9 \u05E4\u05E1\u05E7\u05D4", true},
    // With points: marks over and under their letters.
    {"DejaVu Sans",
     u"\u05D1\u05B0\u05BC\u05E8\u05B5\u05D0\u05E9\u05C1\u05B4\u05D9\u05EA \u05D1\u05B8\u05BC\u05E8\u05B8\u05D0 "
     u"\u05D0\u05B1\u05DC\u05B9\u05D4\u05B4\u05D9\u05DD",
     true},
    {"Lohit Devanagari", u"\u0915\u094D\u0937\u0924\u094D\u0930\u093F\u092F \u0939\u093F\u0928\u094D\u0926\u0940",
     false},
    {"Garuda",
     u"\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22 \u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35\u0E04\u0E23\u0E31\u0E1A", false},
};

class ComplexTextPage : public testing::TPdfTest {
 protected:
  void Make() {
    TPDFDocument D;
    D.SetFileName("page.pdf");
    D.SetResolution(96);
    D.BeginDoc();
    TPDFPage& Page = *D.CurrentPage();
    Metafile.SetReferenceDpi(96);
    Metafile.SetWidth(Page.Width());
    Metafile.SetHeight(Page.Height());
    {
      TMetafileCanvas C(Metafile, TDeviceCaps::ForResolution(96, Page.Width(), Page.Height()));
      C.Brush().SetStyle(bsClear);
      int32_t Y = 20;
      for (const TSample& S : Samples) {
        C.Font().SetName(S.Font);
        C.Font().SetSize(20);
        C.SetTextAlign(S.RightToLeft ? TA_RTLREADING : TA_LEFT);
        C.TextOutW(20, Y, S.Text);
        Y += 60;
      }
    }
    TEMWParser P(Page);
    P.LoadMetafile(Metafile);
    P.Execute();
    D.EndDoc();
    ExpectQpdfClean(Path("page.pdf"));
  }
  TMetafile Metafile;
};

// pdftotext marks right-to-left lines with direction controls; the words are what count.
std::u16string WithoutControls(const std::string& Utf8) {
  std::u16string S = Utf8ToUtf16(Utf8);
  std::erase_if(S, [](char16_t C) { return (C >= 0x202A && C <= 0x202E) || C == 0xFEFF || C == u'\f'; });
  return S;
}

TEST_F(ComplexTextPage, ExtractedInLogicalOrder) {
  Make();
  const std::u16string Text =
      WithoutControls(testing::RunTool("pdftotext " + testing::Quote(Path("page.pdf")) + " -").Output);
  for (const TSample& S : Samples)
    EXPECT_NE(Text.find(S.Text), std::u16string::npos) << Utf16ToUtf8(S.Text) << "\n" << Utf16ToUtf8(Text);
}

TEST_F(ComplexTextPage, ArabicLettersAreJoined) {
  Make();
  ASSERT_EQ(testing::RunTool("qpdf --qdf --object-streams=disable " + testing::Quote(Path("page.pdf")) + " " +
                             testing::Quote(Path("qdf.pdf")))
                .Status,
            0);
  std::ifstream In(Path("qdf.pdf"), std::ios::binary);
  std::stringstream Buffer;
  Buffer << In.rdbuf();
  std::string Pdf = Buffer.str();
  std::transform(Pdf.begin(), Pdf.end(), Pdf.begin(),
                 [](unsigned char C) { return static_cast<char>(std::toupper(C)); });
  TLogFont LF;
  LF.lfFaceName = u"DejaVu Sans";
  const TFontFace& Face = TSizedFont::Get(LF)->Face();
  // "bnd" is shown as final dal, medial noon, initial beh from the left, one glyph after another.
  // (Adjustments to the glyphs' places may stand between them.)
  const std::string Gap = "(-?[0-9.]+)?";
  const std::string Shown = "<" + WordToHex(static_cast<uint16_t>(Face.GlyphIndex(0xFEAA))) + ">" + Gap + "<" +
                            WordToHex(static_cast<uint16_t>(Face.GlyphIndex(0xFEE8))) + ">" + Gap + "<" +
                            WordToHex(static_cast<uint16_t>(Face.GlyphIndex(0xFE91))) + ">";
  EXPECT_TRUE(std::regex_search(Pdf, std::regex(Shown))) << Shown;
  // Each joining form maps back to its letter; the lam-alef ligature to both letters.
  for (const auto& [Form, Letters] :
       {std::pair<char16_t, std::string>{0xFEAA, "062F"}, {0xFEE8, "0646"}, {0xFE91, "0628"}, {0xFEFB, "06270644"}})
    EXPECT_NE(Pdf.find("<" + WordToHex(static_cast<uint16_t>(Face.GlyphIndex(Form))) + "> <" + Letters + ">"),
              std::string::npos)
        << Letters;
}

// pdftoppm's page against the metafile played on the raster canvas, block by block.
TEST_F(ComplexTextPage, RendersLikeTheRasterCanvas) {
  Make();
  ASSERT_EQ(testing::RunTool("pdftoppm -r 96 -singlefile " + testing::Quote(Path("page.pdf")) + " " +
                             testing::Quote(Path("page")))
                .Status,
            0);
  const TImage Pdf = ReadPpm(Path("page.ppm"));
  const int W = Metafile.GetWidth(), H = Metafile.GetHeight();
  ASSERT_GE(Pdf.Width, W);
  TRasterCanvas Raster(W, H, TDeviceCaps::ForResolution(96, W, H));
  Raster.Draw(0, 0, Metafile);
  int Blocks = 0, Differ = 0, Inked = 0;
  for (int BY = 0; BY + 16 <= 256; BY += 16)
    for (int BX = 0; BX + 16 <= 400; BX += 16) {
      long Sum[2] = {0, 0};
      for (int Y = BY; Y < BY + 16; ++Y)
        for (int X = BX; X < BX + 16; ++X) {
          const TColorRef A = Pdf.At(X, Y), B = Raster.GetDevicePixel(X, Y);
          Sum[0] += (A & 0xFF) + ((A >> 8) & 0xFF) + ((A >> 16) & 0xFF);
          Sum[1] += (B & 0xFF) + ((B >> 8) & 0xFF) + ((B >> 16) & 0xFF);
        }
      ++Blocks;
      Inked += Sum[1] < 16 * 16 * 3 * 250;
      if (std::abs(Sum[0] - Sum[1]) / (16 * 16 * 3) > 24) ++Differ;
    }
  // Glyph edges are smoothed a little differently by the two rasterisers; a glyph out of
  // place or missing changes its blocks by far more.
  EXPECT_GT(Inked, 40);
  EXPECT_LE(Differ, Blocks / 50) << Differ << " of " << Blocks << " blocks differ";
}

}  // namespace
}  // namespace quillamy
