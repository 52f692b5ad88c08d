#include "pdf/font_registry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "pdf/pdf_document.h"
#include "pdf/pdf_font.h"
#include "pdf/pdf_page_text.h"
#include "pdf/standard_fonts.h"
#include "platform/base/code_pages.h"
#include "platform/fonts/font_face.h"
#include "tests/pdf/pdf_test_support.h"

namespace quillamy {
namespace {

class FontRegistry : public testing::TPdfTest {
 protected:
  void SetUp() override {
    TPdfTest::SetUp();
    Doc.SetFileName("fonts.pdf");
  }
  std::string Finish() {
    Doc.EndDoc();
    std::ifstream In(Path("fonts.pdf"), std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
  }
  TPDFDocument Doc;
  TPDFFonts Fonts{Doc};
};

TEST_F(FontRegistry, StandardAndEmulatedFaces) {
  struct TCase {
    const char* Name;
    TFontStyles Style;
    bool Emulate;
    const char* Resource;
  };
  const TCase Cases[] = {
      {"Arial", fsBold, true, "F1"},      {"Symbol", fsBold | fsItalic, false, "F12"},
      {"times", fsItalic, false, "F6"},   {"Courier New", fsItalic, true, "F10"},
      {"ZapfDingbats", {}, false, "F13"}, {"Not A Face At All", fsBold | fsItalic, false, "F3"},
  };
  for (const TCase& C : Cases) {
    Doc.SetEmulateStandardFont(C.Emulate);
    TPDFFont* F = Fonts.GetFont(C.Name, C.Style, false);
    EXPECT_TRUE(F->IsStandard) << C.Name;
    EXPECT_EQ(F->ResourceName(), C.Resource) << C.Name;
  }
}

TEST_F(FontRegistry, TrueTypeFaces) {
  TPDFFont* A = Fonts.GetFont("Arial", fsBold, false);
  EXPECT_FALSE(A->IsStandard);
  EXPECT_EQ(A->ResourceName(), "TT1");
  EXPECT_EQ(A->BaseFontName(), "LiberationSans-Bold");
  // Case, underline and strike-out do not make another font.
  EXPECT_EQ(Fonts.GetFont("ARIAL", fsBold | fsUnderline | fsStrikeOut, false), A);
  // Unicode requests ignore the emulation and get their own font.
  Doc.SetEmulateStandardFont(true);
  TPDFFont* U = Fonts.GetFont("Arial", fsBold, true);
  EXPECT_TRUE(U->IsUnicode);
  EXPECT_NE(U, A);
  EXPECT_EQ(U->ResourceName(), "TT2");
  // A face that is not installed still shows Unicode text through an installed face.
  TPDFFont* Missing = Fonts.GetFont("Not A Face At All", {}, true);
  EXPECT_TRUE(Missing->IsUnicode);
  EXPECT_FALSE(Missing->IsStandard);
  EXPECT_NE(Missing->GetGlyph(u'Ж'), 0);
  // The list of faces not to embed is read in any letter case.
  Doc.SetEmulateStandardFont(false);
  Doc.NonEmbeddedFont().Add("times new roman");
  EXPECT_FALSE(Fonts.GetFont("Times New Roman", {}, false)->Embedded);
  EXPECT_TRUE(Fonts.GetFont("Courier New", {}, false)->Embedded);
}

TEST_F(FontRegistry, InstalledLookupFallsBackToTheInstalledStyle) {
  std::string Name = "liberation sans";
  TFontStyles Style = fsBold | fsItalic;
  EXPECT_TRUE(FindInstalledFont(Name, Style));
  EXPECT_EQ(Style, fsBold | fsItalic);
  Name = "DejaVu Math TeX Gyre";  // one regular face
  Style = fsBold | fsItalic | fsUnderline;
  EXPECT_TRUE(FindInstalledFont(Name, Style));
  EXPECT_EQ(Style, TFontStyles(fsUnderline));
  Name = "Not A Face At All";
  Style = fsBold;
  EXPECT_FALSE(FindInstalledFont(Name, Style));
  EXPECT_EQ(Style, TFontStyles(fsBold));
  // Names are cut to the 31 characters the lookup holds.
  Name = "Liberation Sans" + std::string(40, 'x');
  EXPECT_FALSE(FindInstalledFont(Name, Style));
}

TEST_F(FontRegistry, InstalledLookupIsNotMisledByAnEarlierRequestForTheSameFile) {
  // An unknown face asked in bold first opens the fallback's bold file as a stand-in; the
  // installed face asked by its own name then still has its bold and italic.
  TFontFace::ResetCache();
  const auto StandIn = TFontFace::ForRequest(u"Not A Face At All", FW_BOLD, false);
  const auto Own = TFontFace::ForRequest(StandIn->FamilyName(), FW_BOLD, false);
  ASSERT_EQ(StandIn->FileName(), Own->FileName());
  std::string Name = UnicodeToCodePage(StandIn->FamilyName(), 1252);
  TFontStyles Style = fsBold;
  EXPECT_TRUE(FindInstalledFont(Name, Style));
  EXPECT_EQ(Style, TFontStyles(fsBold));
}

TEST_F(FontRegistry, StandardWidthTables) {
  struct TCase {
    int Font;
    uint8_t Code;
    int Width;
  };
  const TCase Cases[] = {{0, ' ', 278},  {0, 'A', 667},  {0, 'W', 944}, {0, 0, 278},   {0, 0x80, 558},
                         {0, 0x7F, 350}, {0, 5, 0},      {4, ' ', 250}, {4, 'A', 722}, {4, 0x80, 500},
                         {8, 0x81, 600}, {11, 'W', 600}, {12, 0x80, 0}, {12, 0, 250},  {13, 0, 278}};
  for (const TCase& C : Cases) EXPECT_EQ(StandardFontWidths[C.Font][C.Code], C.Width) << C.Font << " " << +C.Code;
  for (int F = 8; F < 12; ++F)
    for (int C = 32; C < 256; ++C) EXPECT_EQ(StandardFontWidths[F][C], 600);
}

TEST_F(FontRegistry, SavedFontObjects) {
  Doc.BeginDoc();
  TPDFPageText Text(*Doc.CurrentPage());
  Text.SetActiveFont("Arial", fsItalic, 10, 0);
  Text.TextOut("AC", 10, 10, 0);
  Text.SetActiveFont("Times New Roman", {}, 10, 0);
  Text.SelectFont(false);  // selected, never shown
  Text.SetActiveFont("Helvetica", {}, 10, 0);
  Text.TextOut("x", 10, 30, 0);
  Fonts.GetFont("Courier New", {}, false);  // never selected: not written
  const std::string F = Finish();
  ExpectQpdfClean(Path("fonts.pdf"));
  // Embedded subsets carry a subset tag before the face's name.
  EXPECT_NE(F.find("+LiberationSans-Italic\r\n"), std::string::npos);
  EXPECT_NE(F.find("/FirstChar 65\r\n/LastChar 67"), std::string::npos);
  EXPECT_NE(F.find("/ItalicAngle -12"), std::string::npos);
  EXPECT_EQ(F.find("/FirstChar 255"), std::string::npos);
  EXPECT_EQ(F.find("LiberationMono"), std::string::npos);
  EXPECT_NE(F.find("/BaseFont /Helvetica\r\n"), std::string::npos);
  const auto Fonts = testing::RunTool("pdffonts " + testing::Quote(Path("fonts.pdf")));
  EXPECT_NE(Fonts.Output.find("LiberationSans-Italic"), std::string::npos) << Fonts.Output;
  EXPECT_NE(Fonts.Output.find("Helvetica"), std::string::npos) << Fonts.Output;
}

}  // namespace
}  // namespace quillamy
