// Bitmap records of a page's metafile become images that pdfimages lists.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "pdf/emw_parser.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_page.h"
#include "platform/base/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/codecs/bmp_codec.h"
#include "platform/graphics/codecs/pixel_buffer.h"
#include "platform/graphics/jpeg_image.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"
#include "tests/pdf/pdf_test_support.h"

namespace quillamy {
namespace {

// Each test records pictures on a metafile canvas, converts the metafile to a PDF and judges the
// result from outside, by the columns of the pdfimages listing, by extracted bytes or by rendered
// pixels. Draw makes the whole round trip and returns one line per listed image, so a test
// supplies only the painting, as a callback. Dib prepares input by cutting a packed bitmap in two,
// and Field picks the columns to compare. The PDF stays under one fixed name after Draw returns,
// which lets Probe and pdfimages open it again.
TDibData Dib(const TPixelBuffer& P) {
  const std::string Packed = WritePackedDIB(P);
  // The pixels start after the 40-byte header and four bytes per palette entry: at byte 40 for the
  // 24-bit tile, at 48 for a two-colour bitmap.
  const size_t Info = 40 + 4 * P.Palette.size();
  return {Packed.substr(0, Info), Packed.substr(Info)};
}

class MetafileBitmaps : public testing::TPdfTest {
 protected:
  // pdfimages -list lines after its two header lines.
  std::vector<std::string> Draw(bool AsJpeg, const std::function<void(TCanvas&)>& Paint, bool TakesJpeg = false) {
    TPDFDocument D;
    D.SetFileName("bitmaps.pdf");
    D.SetResolution(96);
    D.EMFImageAsJpeg = AsJpeg;
    D.BeginDoc();
    TPDFPage& Page = *D.CurrentPage();
    TMetafile Metafile;
    // Metafile, canvas and document share 96 dpi, so a coordinate given to the canvas is the same
    // pixel on the page when Probe renders it.
    Metafile.SetReferenceDpi(96);
    Metafile.SetWidth(Page.Width());
    Metafile.SetHeight(Page.Height());
    {
      // The inner block destroys the canvas, which completes the recording, before the parser
      // loads the metafile.
      TMetafileCanvas C(Metafile, TDeviceCaps::ForResolution(96, Page.Width(), Page.Height()));
      C.SetTakesJpeg(TakesJpeg);
      Paint(C);
    }
    TEMWParser P(Page);
    P.LoadMetafile(Metafile);
    P.Execute();
    D.EndDoc();
    ExpectQpdfClean(Path("bitmaps.pdf"));
    std::istringstream In(testing::RunTool("pdfimages -list " + testing::Quote(Path("bitmaps.pdf"))).Output);
    std::vector<std::string> Lines;
    int N = 0;
    for (std::string L; std::getline(In, L);)
      if (N++ >= 2) Lines.push_back(L);
    return Lines;
  }
};

TPixelBuffer Tile() {
  TPixelBuffer P(8, 6, pf24bit);
  // Red grows with X and green with Y, up to 210 and 200 in the last pixel, so neither spills into
  // the next channel and no two pixels are alike.
  for (int Y = 0; Y < 6; ++Y)
    for (int X = 0; X < 8; ++X) P.SetPixel(X, Y, static_cast<TColorRef>(X * 30 + (Y * 40 << 8)));
  return P;
}

// Field I (0-based) of a pdfimages -list line: 2 type, 5 color, 8 enc, 10 object.
std::string Field(const std::string& Line, size_t I) {
  std::istringstream F(Line);
  std::vector<std::string> W;
  for (std::string X; F >> X;) W.push_back(X);
  // A missing column gives an empty string, so a short line fails the comparison instead of
  // reading past the end.
  return I < W.size() ? W[I] : "";
}

TEST_F(MetafileBitmaps, ATiledBackgroundIsOneImage) {
  const TDibData T = Dib(Tile());
  const auto Lines = Draw(false, [&](TCanvas& C) {
    // Twenty abutting 16 by 12 tiles, each the 8 by 6 source doubled.
    for (int Y = 0; Y < 4; ++Y)
      for (int X = 0; X < 5; ++X) C.StretchDIBits(X * 16, Y * 12, 16, 12, 0, 0, 8, 6, T);
  });
  ASSERT_EQ(Lines.size(), 20u);  // shown twenty times, written once
  std::set<std::string> Objects;
  for (const std::string& L : Lines) {
    EXPECT_EQ(Field(L, 5) + " " + Field(L, 8), "rgb image") << L;
    Objects.insert(Field(L, 10));
  }
  EXPECT_EQ(Objects.size(), 1u);
}

TEST_F(MetafileBitmaps, KindsAndRasterOperations) {
  TPixelBuffer Bw(16, 4, pf1bit);
  Bw.Palette = {TRGBQuad{0, 0, 0, 0}, TRGBQuad{255, 255, 255, 0}};
  // The first four pixels of one row take palette entry 1, white, so the bitmap holds both
  // colours.
  Bw.ScanLine(1)[0] = 0xF0;
  // JPEG is requested for the whole document, yet the two-colour bitmap must still come out as
  // ccitt. The third call leaves no image, hence two lines.
  const auto Lines = Draw(true, [&](TCanvas& C) {
    C.StretchDIBits(0, 0, 32, 24, 0, 0, 8, 6, Dib(Tile()));
    C.StretchDIBits(40, 0, 32, 8, 0, 0, 16, 4, Dib(Bw));
    // Inverting the destination has no opaque picture to show.
    C.StretchDIBits(80, 0, 32, 24, 0, 0, 8, 6, Dib(Tile()), DIB_RGB_COLORS, 0x00660046u);
  });
  ASSERT_EQ(Lines.size(), 2u);
  EXPECT_EQ(Field(Lines[0], 5) + " " + Field(Lines[0], 8), "rgb jpeg");
  EXPECT_EQ(Field(Lines[1], 5) + " " + Field(Lines[1], 8), "gray ccitt");
}

TEST_F(MetafileBitmaps, AJpegPictureKeepsItsOwnDataWhereTheDeviceTakesIt) {
  const std::filesystem::path File = std::filesystem::path(QUILLAMY_TEST_DATA) / "graphics" / "jpeg_rgb.jpg";
  TJPEGImage Photo;
  const std::string Bytes = ReadFileBytes(File);
  TReadOnlyMemoryStream Stream(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  Photo.LoadFromStream(Stream);
  for (bool TakesJpeg : {true, false}) {
    SCOPED_TRACE(TakesJpeg);
    const auto Lines = Draw(
        false,
        [&](TCanvas& C) {
          C.StretchDraw(Bounds(0, 0, 50, 30), Photo);
          C.StretchDraw(Bounds(60, 0, 25, 15), Photo);
        },
        TakesJpeg);
    ASSERT_EQ(Lines.size(), 2u);
    EXPECT_EQ(Field(Lines[0], 8), TakesJpeg ? "jpeg" : "image");
    EXPECT_EQ(Field(Lines[0], 10), Field(Lines[1], 10));  // one image shown twice
    // Only the run whose canvas takes JPEG has the original bytes in the PDF to compare.
    if (!TakesJpeg) continue;
    const std::string Root = (Path("extracted")).string();
    testing::RunTool("pdfimages -j " + testing::Quote(Path("bitmaps.pdf")) + " " + testing::Quote(Root));
    // With -j, pdfimages writes JPEG data out as stored, so equal bytes show that the photo was
    // not decoded and compressed again.
    EXPECT_EQ(ReadFileBytes(Root + "-000.jpg"), Bytes);
  }
}

// The colour of one pixel of the page rendered at 96 dpi, as 0xRRGGBB.
uint32_t Probe(const std::filesystem::path& Pdf, int X, int Y) {
  const std::filesystem::path Root = Pdf.parent_path() / "probe";
  testing::RunTool("pdftoppm -r 96 -singlefile -x " + std::to_string(X) + " -y " + std::to_string(Y) + " -W 1 -H 1 " +
                   testing::Quote(Pdf) + " " + testing::Quote(Root));
  std::ifstream In(Root.string() + ".ppm", std::ios::binary);
  const std::string Ppm((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  // This value has bits above the 24 of a colour, so it equals no expected pixel and a failed
  // rendering fails the test.
  if (Ppm.size() < 3) return 0xFFFFFFFF;
  // The rendered picture is a single pixel, so its three channels are the last three bytes and the
  // PPM header need not be parsed.
  const auto B = [&](size_t I) { return static_cast<uint32_t>(static_cast<uint8_t>(Ppm[Ppm.size() - 3 + I])); };
  return B(0) << 16 | B(1) << 8 | B(2);
}

TEST_F(MetafileBitmaps, ATransparentPictureIsAnImageWithAMask) {
  // Left half in the transparent colour, right half blue.
  TBitmap Picture(4, 4);
  // Stretched from 4 to 80 pixels, each source pixel covers 20. The probe at x 120 falls in column
  // 1, which is lime, and the one at x 160 in column 3, which is blue.
  for (int Y = 0; Y < 4; ++Y)
    for (int X = 0; X < 4; ++X) Picture.Pixels().SetPixel(X, Y, X < 2 ? ColorToRGB(clLime) : ColorToRGB(clBlue));
  Picture.SetTransparentColor(clLime);
  Picture.SetTransparent(true);
  const auto Lines = Draw(false, [&](TCanvas& C) { C.StretchDraw(TRect{100, 100, 180, 180}, Picture); });
  // pdfimages lists the mask on a line of its own, so one picture gives two lines.
  ASSERT_EQ(Lines.size(), 2u);
  EXPECT_EQ(Field(Lines[0], 2) + " " + Field(Lines[0], 5), "image rgb");
  EXPECT_EQ(Field(Lines[1], 2), "mask");
  // The page shows through where the picture is transparent.
  EXPECT_EQ(Probe(Path("bitmaps.pdf"), 120, 140), 0xFFFFFFu);
  EXPECT_EQ(Probe(Path("bitmaps.pdf"), 160, 140), 0x0000FFu);
}

TEST_F(MetafileBitmaps, ALoneMaskOrPaintDrawsNothing) {
  const TDibData T = Dib(Tile());
  const auto Lines = Draw(false, [&](TCanvas& C) {
    // The two rectangles lie apart, x 0 to 16 and 20 to 36, so they cannot be taken for the mask
    // and paint halves of one transparent picture.
    C.StretchDIBits(0, 0, 16, 12, 0, 0, 8, 6, T, DIB_RGB_COLORS, SRCAND);
    C.StretchDIBits(20, 0, 16, 12, 0, 0, 8, 6, T, DIB_RGB_COLORS, SRCPAINT);
  });
  EXPECT_TRUE(Lines.empty());
}

}  // namespace
}  // namespace quillamy
