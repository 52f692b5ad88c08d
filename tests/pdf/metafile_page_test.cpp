// A page drawn on the platform's metafile canvas, converted and checked with outside tools.
#include <gtest/gtest.h>

#include "pdf/emw_parser.h"
#include "pdf/pdf_document.h"
#include "platform/graphics/gdi_consts.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"
#include "tests/pdf/pdf_test_support.h"

namespace quillamy {
namespace {

void DrawPage(TCanvas& C) {
  C.Pen().SetColor(clBlue);
  C.Pen().SetWidth(2);
  C.MoveTo(40, 40);
  C.LineTo(500, 40);
  C.Brush().SetColor(clYellow);
  C.Rectangle(40, 60, 200, 120);
  C.Ellipse(220, 60, 380, 120);
  C.RoundRect(400, 60, 540, 120, 20, 20);
  C.SaveDC();
  C.IntersectClipRect(40, 130, 120, 170);
  C.Brush().SetColor(clRed);
  C.Rectangle(20, 120, 200, 200);
  C.RestoreDC(-1);
  C.Brush().SetStyle(bsClear);
  struct TLine {
    const char* Face;
    TFontStyles Style;
    const char* Text;
  };
  const TLine Lines[] = {{"Arial", {}, "Plain Arial text"},
                         {"Times New Roman", {}, "Times New Roman text"},
                         {"Courier New", {}, "Courier New text"},
                         {"Arial", fsBold, "Bold Arial"},
                         {"Times New Roman", fsItalic, "Italic Times"},
                         {"Arial", fsUnderline | fsStrikeOut, "Underlined and struck"}};
  int Y = 220;
  for (const TLine& L : Lines) {
    C.Font().SetName(L.Face);
    C.Font().SetSize(14);
    C.Font().SetStyle(L.Style);
    C.TextOut(40, Y, L.Text);
    Y += 30;
  }
  TLogFont Rotated = C.Font().GetLogFont();
  Rotated.lfEscapement = Rotated.lfOrientation = 900;
  Rotated.lfUnderline = Rotated.lfStrikeOut = 0;
  C.Font().SetLogFont(Rotated);
  C.TextOut(520, 500, "Rotated");
}

class MetafilePage : public testing::TPdfTest {
 protected:
  std::string Make(bool Emulate) {
    TPDFDocument D;
    D.SetFileName("page.pdf");
    D.SetResolution(96);
    D.SetEmulateStandardFont(Emulate);
    D.BeginDoc();
    TPDFPage& Page = *D.CurrentPage();
    TMetafile M;
    M.SetReferenceDpi(96);
    M.SetWidth(Page.Width());
    M.SetHeight(Page.Height());
    {
      TMetafileCanvas C(M, TDeviceCaps::ForResolution(96, Page.Width(), Page.Height()));
      DrawPage(C);
    }
    TEMWParser P(Page);
    P.LoadMetafile(M);
    EXPECT_GT(P.Width(), 1);
    P.Execute();
    D.EndDoc();
    ExpectQpdfClean(Path("page.pdf"));
    return testing::RunTool("pdftotext -layout " + testing::Quote(Path("page.pdf")) + " -").Output;
  }
};

TEST_F(MetafilePage, TrueTypeFacesConvert) {
  const std::string Text = Make(false);
  for (const char* Want : {"Plain Arial text", "Times New Roman text", "Courier New text", "Bold Arial", "Italic Times",
                           "Underlined and struck"})
    EXPECT_NE(Text.find(Want), std::string::npos) << Want << "\n" << Text;
  const std::string Fonts = testing::RunTool("pdffonts " + testing::Quote(Path("page.pdf"))).Output;
  for (const char* Want :
       {"LiberationSans ", "LiberationSerif ", "LiberationMono ", "LiberationSans-Bold", "LiberationSerif-Italic"})
    EXPECT_NE(Fonts.find(Want), std::string::npos) << Want << "\n" << Fonts;
  const std::string Raw = testing::RunTool("pdftotext -raw " + testing::Quote(Path("page.pdf")) + " -").Output;
  EXPECT_NE(Raw.find("Rotated"), std::string::npos) << Raw;
}

TEST_F(MetafilePage, EmulatedStandardFaces) {
  const std::string Text = Make(true);
  EXPECT_NE(Text.find("Plain Arial text"), std::string::npos) << Text;
  const std::string Fonts = testing::RunTool("pdffonts " + testing::Quote(Path("page.pdf"))).Output;
  for (const char* Want : {"Helvetica", "Times-Roman", "Courier", "Helvetica-Bold", "Times-Italic"})
    EXPECT_NE(Fonts.find(Want), std::string::npos) << Want << "\n" << Fonts;
  EXPECT_EQ(Fonts.find("Liberation"), std::string::npos) << Fonts;
}

}  // namespace
}  // namespace quillamy
