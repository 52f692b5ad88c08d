// A page drawn on the platform's metafile canvas, converted and checked with outside tools,
// and compared with the same metafile played onto the raster canvas.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "pdf/emw_parser.h"
#include "pdf/pdf_document.h"
#include "platform/graphics/gdi_consts.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"
#include "platform/graphics/raster_canvas.h"
#include "tests/pdf/pdf_test_support.h"
#include "tools/pdf_samples/metafile_samples.h"

namespace quillamy {
namespace {

using testing::Distance;
using testing::ReadPpm;
using testing::TImage;

class MetafilePage : public testing::TPdfTest {
 protected:
  // Draws, converts and writes "page.pdf"; answers the metafile.
  // Begins "page.pdf" at 96 dpi and sizes the metafile to its first page.
  TPDFPage& BeginPage(TPDFDocument& D) {
    D.SetFileName("page.pdf");
    D.SetResolution(96);
    D.BeginDoc();
    TPDFPage& Page = *D.CurrentPage();
    Metafile.SetReferenceDpi(96);
    Metafile.SetWidth(Page.Width());
    Metafile.SetHeight(Page.Height());
    return Page;
  }

  void Make(bool Emulate, bool WithText) {
    TPDFDocument D;
    D.SetEmulateStandardFont(Emulate);
    TPDFPage& Page = BeginPage(D);
    {
      TMetafileCanvas C(Metafile, TDeviceCaps::ForResolution(96, Page.Width(), Page.Height()));
      DrawMetafileShapes(C);
      if (WithText) DrawMetafileText(C);
    }
    TEMWParser P(Page);
    P.LoadMetafile(Metafile);
    EXPECT_GT(P.Width(), 1);
    P.Execute();
    D.EndDoc();
    ExpectQpdfClean(Path("page.pdf"));
  }
  std::string Text(const char* Mode = "-layout") {
    return testing::RunTool(std::string("pdftotext ") + Mode + " " + testing::Quote(Path("page.pdf")) + " -").Output;
  }
  std::string Fonts() { return testing::RunTool("pdffonts " + testing::Quote(Path("page.pdf"))).Output; }
  TMetafile Metafile;
};

TEST_F(MetafilePage, TrueTypeFacesConvert) {
  Make(false, true);
  const std::string T = Text();
  for (const char* Want : {"Plain Arial text", "Times New Roman text", "Courier New text", "Bold Arial", "Italic Times",
                           "Underlined and struck", "Cyrillic: \xD0\x96\xD1\x83\xD1\x80\xD0\xBD\xD0\xB0\xD0\xBB"})
    EXPECT_NE(T.find(Want), std::string::npos) << Want << "\n" << T;
  const std::string F = Fonts();
  for (const char* Want : {"LiberationSans ", "LiberationSerif ", "LiberationMono ", "LiberationSans-Bold",
                           "LiberationSerif-Italic", "CID TrueType"})
    EXPECT_NE(F.find(Want), std::string::npos) << Want << "\n" << F;
  EXPECT_NE(Text("-raw").find("Rotated"), std::string::npos);
}

TEST_F(MetafilePage, EmulatedStandardFaces) {
  Make(true, true);
  EXPECT_NE(Text().find("Plain Arial text"), std::string::npos);
  const std::string F = Fonts();
  for (const char* Want : {"Helvetica ", "Times-Roman", "Courier ", "Helvetica-Bold", "Times-Italic"})
    EXPECT_NE(F.find(Want), std::string::npos) << Want << "\n" << F;
  // Only the Cyrillic run needs a TrueType face.
  EXPECT_NE(F.find("Identity-H"), std::string::npos) << F;
}

// The PDF rendered by pdftoppm against the metafile played onto the raster canvas: probe
// points in every shape and clipping area, and a coarse difference of 16-pixel blocks.
TEST_F(MetafilePage, RendersLikeTheRasterCanvas) {
  Make(false, false);
  ASSERT_EQ(testing::RunTool("pdftoppm -r 96 -singlefile " + testing::Quote(Path("page.pdf")) + " " +
                             testing::Quote(Path("page")))
                .Status,
            0);
  const TImage Pdf = ReadPpm(Path("page.ppm"));
  const int W = Metafile.GetWidth(), H = Metafile.GetHeight();
  // The page is 793.3 pixels wide: the rasteriser rounds up.
  ASSERT_GE(Pdf.Width, W);
  ASSERT_GE(Pdf.Height, H);
  TRasterCanvas Raster(W, H, TDeviceCaps::ForResolution(96, W, H));
  Raster.Draw(0, 0, Metafile);
  struct TProbe {
    const char* Name;
    int X, Y;
    TColorRef Want;
  };
  const TProbe Probes[] = {{"rectangle", 100, 90, clYellow},
                           {"ellipse", 300, 90, clYellow},
                           {"round rectangle", 470, 90, clYellow},
                           {"polygon", 60, 190, clYellow},
                           {"inside the clipping", 270, 140, clRed},
                           {"the excluded hole", 300, 170, clWhite},
                           {"outside the clipping", 500, 200, clWhite},
                           {"after the restore", 390, 170, clLime},
                           {"line", 300, 40, clBlue},
                           {"background", 700, 700, clWhite}};
  for (const TProbe& P : Probes) {
    EXPECT_LE(Distance(Pdf.At(P.X, P.Y), P.Want), 40) << P.Name << " in the PDF";
    EXPECT_LE(Distance(Raster.GetDevicePixel(P.X, P.Y), P.Want), 40) << P.Name << " on the raster canvas";
  }
  int Blocks = 0, Differ = 0;
  for (int BY = 0; BY + 16 <= 240; BY += 16)
    for (int BX = 0; BX + 16 <= 560; BX += 16) {
      long Sum[2] = {0, 0};
      for (int Y = BY; Y < BY + 16; ++Y)
        for (int X = BX; X < BX + 16; ++X) {
          const TColorRef A = Pdf.At(X, Y), B = Raster.GetDevicePixel(X, Y);
          Sum[0] += (A & 0xFF) + ((A >> 8) & 0xFF) + ((A >> 16) & 0xFF);
          Sum[1] += (B & 0xFF) + ((B >> 8) & 0xFF) + ((B >> 16) & 0xFF);
        }
      ++Blocks;
      if (std::abs(Sum[0] - Sum[1]) / (16 * 16 * 3) > 24) ++Differ;
    }
  EXPECT_LE(Differ, Blocks / 50) << Differ << " of " << Blocks << " blocks differ";
}

// A font narrowed or widened by an average character width of its own: the PDF draws its
// glyphs scaled as the raster canvas does, so each line's ink covers the same span with
// about the same amount of ink (unscaled glyphs pile up or leave gaps).
TEST_F(MetafilePage, ScaledGlyphWidthsDrawLikeTheRasterCanvas) {
  const int Scales[] = {50, 100, 200};
  TPDFDocument D;
  TPDFPage& Page = BeginPage(D);
  {
    TMetafileCanvas C(Metafile, TDeviceCaps::ForResolution(96, Page.Width(), Page.Height()));
    C.Brush().SetStyle(bsClear);
    C.Font().SetColor(clBlack);
    C.Font().SetName("Arial");
    C.Font().SetSize(30);
    const TLogFont Plain = C.Font().GetLogFont();
    int Y = 40;
    for (int Scale : Scales) {
      TLogFont F = Plain;
      F.lfWidth = 17 * Scale / 100;  // the face's average width at 40 pixels is about 17.6
      C.Font().SetLogFont(F);
      C.TextOut(40, Y, "condensed wide");
      Y += 80;
    }
  }
  TEMWParser P(Page);
  P.LoadMetafile(Metafile);
  P.Execute();
  D.EndDoc();
  ExpectQpdfClean(Path("page.pdf"));
  EXPECT_NE(Text("-raw").find("condensed wide"), std::string::npos) << Text("-raw");
  ASSERT_EQ(testing::RunTool("pdftoppm -r 96 -singlefile " + testing::Quote(Path("page.pdf")) + " " +
                             testing::Quote(Path("page")))
                .Status,
            0);
  const TImage Pdf = ReadPpm(Path("page.ppm"));
  const int W = Metafile.GetWidth(), H = Metafile.GetHeight();
  ASSERT_GE(Pdf.Width, W);
  TRasterCanvas Raster(W, H, TDeviceCaps::ForResolution(96, W, H));
  Raster.Draw(0, 0, Metafile);
  struct TInk {
    int Left = 1 << 30, Right = -1;
    long Dots = 0;
  };
  auto Ink = [&](auto&& Pixel, int Top) {
    TInk I;
    for (int Y = Top; Y < Top + 60; ++Y)
      for (int X = 0; X < W; ++X)
        if (Distance(Pixel(X, Y), clWhite) > 128) {
          I.Left = std::min(I.Left, X);
          I.Right = std::max(I.Right, X);
          ++I.Dots;
        }
    return I;
  };
  int Top = 30;
  for (int Scale : Scales) {
    const TInk A = Ink([&](int X, int Y) { return Pdf.At(X, Y); }, Top);
    const TInk B = Ink([&](int X, int Y) { return Raster.GetDevicePixel(X, Y); }, Top);
    ASSERT_GT(B.Dots, 0) << Scale;
    EXPECT_NEAR(A.Left, B.Left, 3) << "at " << Scale << " %";
    EXPECT_NEAR(A.Right, B.Right, 3) << "at " << Scale << " %";
    EXPECT_NEAR(static_cast<double>(A.Dots) / B.Dots, 1.0, 0.2) << "at " << Scale << " %";
    Top += 80;
  }
}

}  // namespace
}  // namespace quillamy
