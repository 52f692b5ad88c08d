// Image objects as other readers see them: pdfimages lists and extracts what we wrote.
#include "pdf/pdf_image.h"

#include <gtest/gtest.h>

#include <sstream>

#include "pdf/pdf_document.h"
#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/codecs/jpeg_codec.h"
#include "platform/graphics/codecs/pixel_buffer.h"
#include "platform/graphics/icon.h"
#include "platform/graphics/jpeg_image.h"
#include "tests/pdf/pdf_test_support.h"

namespace quillamy {
namespace {

using testing::Inflate;
using testing::Quote;
using testing::RawStream;
using testing::RunTool;

// Red grows by 40 per column and green by 30 per row over a fixed blue of 0x80, so pixel (1, 2) is
// 0x803C28. Because blue is never 0, pure green (0x00FF00) does not occur and a test can plant it
// as a transparent colour.
TPixelBuffer Colours(int Width, int Height) {
  TPixelBuffer P(Width, Height, pf24bit);
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X) P.SetPixel(X, Y, static_cast<TColorRef>((X * 40) | (Y * 30) << 8 | 0x800000));
  return P;
}

// A 1-bit picture with a pattern that exercises every coding mode; palette black then white.
TPixelBuffer Pattern(int Width, int Height) {
  TPixelBuffer P(Width, Height, pf1bit);
  P.Palette = {TRGBQuad{0, 0, 0, 0}, TRGBQuad{255, 255, 255, 0}};
  // A fixed seed with arithmetic that wraps at 32 bits gives the same noise on every run, so a
  // failure can be repeated.
  uint32_t Seed = 12345;
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X) {
      Seed = Seed * 1103515245 + 12345;
      // Blocks of 7 by 5 pixels take turns: where the block sum is not a multiple of 3 about ten
      // pixels in eleven are white, elsewhere about one in five. This mixes long runs with broken
      // ones.
      const bool White = (X / 7 + Y / 5) % 3 != 0 ? ((Seed >> 16) % 11 != 0) : ((Seed >> 16) % 5 == 0);
      // The leftmost pixel is the highest bit: X = 10 sets 0x20 in byte 1. Black pixels are not
      // written and keep what a new buffer holds.
      if (White) P.ScanLine(Y)[X / 8] |= static_cast<uint8_t>(0x80 >> (X % 8));
    }
  return P;
}

// Runs a document through its whole life and reads the result back with outside tools. Generate
// must come before List, which works on the finished file.
class PdfImage : public testing::TPdfTest {
 protected:
  // One page showing every image added by Add (masks through the images that name them).
  std::string Generate(const std::string& Name, const std::function<void(TPDFDocument&)>& Add) {
    D.SetFileName(Name);
    D.BeginDoc();
    Add(D);
    // pdfimages reports pictures as it goes through the pages, so an image that is not shown would
    // be absent from its list. A mask comes along with the image that names it. Steps of 40 leave
    // gaps of 10 between pictures 30 wide.
    for (int I = 0; I < D.ImageCount(); ++I)
      if (!static_cast<TPDFImageXObject*>(D.Image(I))->IsMask())
        D.CurrentPage()->ShowImage(I, 10 + 40 * I, 10, 30, 30, 0);
    // The file is read only after EndDoc has completed it, and qpdf checks its structure before a
    // test looks at details.
    D.EndDoc();
    ExpectQpdfClean(Path(Name));
    return ReadFileBytes(Path(Name));
  }
  // pdfimages -list lines after the two header lines, as whitespace-separated fields.
  std::vector<std::vector<std::string>> List(const std::string& Name) {
    const testing::TToolResult R = RunTool("pdfimages -list " + Quote(Path(Name)));
    EXPECT_EQ(R.Status, 0) << R.Output;
    std::vector<std::vector<std::string>> Lines;
    std::istringstream In(R.Output);
    std::string Line;
    for (int N = 0; std::getline(In, Line); ++N) {
      if (N < 2) continue;
      std::istringstream F(Line);
      std::vector<std::string> Fields;
      for (std::string W; F >> W;) Fields.push_back(W);
      Lines.push_back(Fields);
    }
    return Lines;
  }
  // Generate hands this same document to Add, so the parameter D in the lambdas hides the member
  // without changing which document is meant.
  TPDFDocument D;
};

// pdfimages -list columns: page num type width height color comp bpc enc interp object ...
enum { cType = 2, cWidth, cHeight, cColor, cComp, cBpc, cEnc, cInterp, cObject };

TEST_F(PdfImage, EncodingsAsAnotherReaderListsThem) {
  TPixelBuffer RedBlue(2, 1, pf24bit);
  RedBlue.SetPixel(0, 0, 0x0000FF);
  RedBlue.SetPixel(1, 0, 0xFF0000);
  TPixelBuffer Grey(8, 8, pf8bit);
  TJpegWriteOptions GreyOptions;
  GreyOptions.Grayscale = true;
  // This picture goes in as finished JPEG data, not as pixels, and must still be listed as gray
  // with 8 bits.
  const std::string GreyJpeg = WriteJpegImage(Grey, GreyOptions);
  const TPixelBuffer Photo = Colours(16, 8);
  const TPixelBuffer Bw = Pattern(37, 23);
  // Set before the images are added, because Photo is encoded from pixels and has to pick this
  // quality up.
  D.JPEGQuality = 35;
  const std::string File = Generate("kinds.pdf", [&](TPDFDocument& D) {
    EXPECT_EQ(D.AddImage({&RedBlue}, icFlate, -1, false, -1), 0);
    D.AddImage({nullptr, &GreyJpeg}, icJPEG, -1, false, -1);
    D.AddImage({&Photo}, icJPEG, -1, false, -1);
    D.AddImage({&Bw}, icFaxG4, -1, false, -1);
    TPixelBuffer Masked = Colours(16, 8);
    Masked.SetPixel(0, 0, 0x00FF00);
    // The mask is added first because the picture refers to it by index. It gets 4 and the picture
    // 5, yet pdfimages lists a picture before its mask, so the last two expected rows are the
    // other way round. The mask is asked for with icFlate and is still expected as ccitt.
    const int Mask = D.AddImage({&Masked}, icFlate, -1, true, 0x00FF00);
    D.AddImage({&Masked}, icFlate, Mask, false, -1);
  });
  const auto L = List("kinds.pdf");
  // Stops here on a wrong count, since the rows below are reached by fixed index.
  ASSERT_EQ(L.size(), 6u);
  struct TRow {
    const char* Type;
    const char* Width;
    const char* Color;
    const char* Bpc;
    const char* Enc;
  } Expected[] = {{"image", "2", "rgb", "8", "image"},  {"image", "8", "gray", "8", "jpeg"},
                  {"image", "16", "rgb", "8", "jpeg"},  {"image", "37", "gray", "1", "ccitt"},
                  {"image", "16", "rgb", "8", "image"}, {"mask", "16", "-", "1", "ccitt"}};
  for (size_t I = 0; I < 6; ++I) {
    EXPECT_EQ(L[I][cType], Expected[I].Type) << I;
    EXPECT_EQ(L[I][cWidth], Expected[I].Width) << I;
    EXPECT_EQ(L[I][cColor], Expected[I].Color) << I;
    EXPECT_EQ(L[I][cBpc], Expected[I].Bpc) << I;
    EXPECT_EQ(L[I][cEnc], Expected[I].Enc) << I;
  }
  // One red and one blue pixel give six bytes in RGB order, with no padding at the end of the row.
  // The length is passed because the literal contains zero bytes, at the first of which a plain
  // conversion would stop.
  EXPECT_EQ(Inflate(RawStream(File, std::stoi(L[0][cObject]))), std::string("\xFF\0\0\0\0\xFF", 6));
  // The picture is encoded at the document's quality.
  TJpegWriteOptions At35;
  At35.Quality = 35;
  EXPECT_EQ(RawStream(File, std::stoi(L[2][cObject])), WriteJpegImage(Photo, At35));
  EXPECT_NE(File.find("/ImageMask true"), std::string::npos);
}

TEST_F(PdfImage, FaxKindsDecodeToTheSameBits) {
  // 75 columns are nine full bytes and three bits, so a coder that took the row's unused bits for
  // pixels would be caught.
  const TPixelBuffer Bw = Pattern(75, 31);
  TPixelBuffer Inverted = Bw;  // black stored as 1
  // The bits stay as they are and only the palette is swapped, so every pixel changes colour. That
  // is what makes the writer add BlackIs1 for the fourth image.
  Inverted.Palette = {TRGBQuad{255, 255, 255, 0}, TRGBQuad{0, 0, 0, 0}};
  Generate("fax.pdf", [&](TPDFDocument& D) {
    for (TImageCompression C : {icFaxG3, icFaxG3TwoDim, icFaxG4}) D.AddImage({&Bw}, C, -1, false, -1);
    D.AddImage({&Inverted}, icFaxG4, -1, false, -1);
  });
  // pdfimages writes its files relative to the current directory and numbers them from img-000 in
  // page order, which here is the order of adding.
  const testing::TToolResult R = RunTool("cd " + Quote(Dir) + " && pdfimages fax.pdf img");
  ASSERT_EQ(R.Status, 0) << R.Output;
  for (int I = 0; I < 4; ++I) {
    const std::string Name = "img-00" + std::to_string(I) + ".pbm";
    EXPECT_EQ(testing::ReadPbm(ReadFileBytes(Path(Name))), testing::PixelRows(I == 3 ? Inverted : Bw)) << Name;
  }
  // Group 3 data stops after its last row, with no end-of-block pattern to look for.
  const std::string File = ReadFileBytes(Path("fax.pdf"));
  // The parameters are matched as text, spacing included, in the order the images were added: G3,
  // two-dimensional G3, G4, and G4 with the palette swapped.
  for (const char* Parms :
       {"<</K 0 /Columns 75 /Rows 31 /EndOfBlock false>>", "<</K 1 /Columns 75 /Rows 31 /EndOfBlock false>>",
        "<</K -1 /Columns 75 /Rows 31>>", "<</K -1 /Columns 75 /Rows 31/BlackIs1 true>>"})
    EXPECT_NE(File.find(std::string("/DecodeParms [") + Parms + "]"), std::string::npos) << Parms;
}

TEST_F(PdfImage, AnEqualPictureIsWrittenOnce) {
  const TPixelBuffer Tile = Colours(4, 4);
  Generate("tiles.pdf", [&](TPDFDocument& D) {
    // Every repeat answers index 0, the image already there, so callers can add the same tile
    // again without counting.
    for (int I = 0; I < 5; ++I) EXPECT_EQ(D.AddImage({&Tile}, icFlate, -1, false, -1), 0);
    // Same pixels in another encoding are another image.
    EXPECT_EQ(D.AddImage({&Tile}, icJPEG, -1, false, -1), 1);
  });
  // Generate shows every index up to ImageCount, so two lines mean that only two images exist.
  EXPECT_EQ(List("tiles.pdf").size(), 2u);
}

TEST_F(PdfImage, Refusals) {
  const TPixelBuffer Colour = Colours(2, 2);
  const TPixelBuffer Bw = Pattern(8, 2);
  const std::string Jpeg = WriteJpegImage(Colour, {});
  D.SetFileName("refused.pdf");
  D.BeginDoc();
  const int Plain = D.AddImage({&Colour}, icFlate, -1, false, -1);
  // The same pixels and compression as Plain, but as a mask they are an image of their own: Plain
  // is 0 and Mask is 1.
  const int Mask = D.AddImage({&Colour}, icFlate, -1, true, -1);
  // For the mask index, -1 means none, so -2 is the first bad value below and ImageCount(), here
  // 2, the first one past the end. The calls are lambdas, so each runs inside the try block
  // further down.
  struct TCase {
    std::function<void()> Add;
    const char* Message;
  } Cases[] = {
      {[&] { D.AddImage({&Colour}, icFlate, -2, false, -1); }, "Unknow Mask Image. Out of bound."},
      {[&] { D.AddImage({&Colour}, icFlate, D.ImageCount(), false, -1); }, "Unknow Mask Image. Out of bound."},
      {[&] { D.AddImage({&Colour}, icFlate, Mask, true, -1); }, "Mask Image cannot have mask"},
      {[&] { D.AddImage({&Colour}, icFlate, Plain, false, -1); }, "Mask Image not marked as \"Mask Image\"."},
      {[&] {
         D.AddImage({nullptr, &Jpeg}, icFlate, -1, true, -1);
       },
       "Create Mask available only for bitmap images"},
      {[&] { D.AddImage(TImageSource{}, icFlate, -1, false, -1); }, "Not valid image."},
      {[&] {
         D.AddImage({nullptr, &Jpeg}, icFaxG3, -1, false, -1);
       },
       "CCITT compression work only for bitmap"},
      {[&] { D.AddImage({&Colour}, icFaxG4, -1, false, -1); }, "Not b/w image."},
  };
  for (const TCase& C : Cases) {
    try {
      C.Add();
      ADD_FAILURE() << C.Message;
    } catch (const Exception& E) {
      // Messages are compared letter by letter, so their unusual spelling is part of what is kept.
      EXPECT_STREQ(E.what(), C.Message);
    }
  }
  // Still the two images from before: a refused call adds nothing. The document also stays usable,
  // taking one more picture and ending normally.
  EXPECT_EQ(D.ImageCount(), 2);
  D.AddImage({&Bw}, icFaxG4, -1, false, -1);
  D.EndDoc();
}

TEST_F(PdfImage, PicturesGoInAsTheirOwnKind) {
  TBitmap Bitmap(4, 2);
  Bitmap.SetPixels(Colours(4, 2));
  // The colour of pixel (0, 0) is 0x800000, which no other pixel of this picture has. The mask
  // keeps the 24 colour bits and drops the byte above them.
  Bitmap.SetTransparentColor(static_cast<TColor>(Bitmap.Pixels().GetPixel(0, 0) & 0xFFFFFF));
  TJPEGImage Jpeg;
  TMemoryStream JpegData(WriteJpegImage(Colours(6, 3), {}));
  Jpeg.LoadFromStream(JpegData);
  TIcon Icon;
  const std::string File = Generate("pictures.pdf", [&](TPDFDocument& D) {
    const int Mask = D.AddImage(Bitmap, icFlate, -1, true, -1);
    EXPECT_EQ(D.AddImage(Bitmap, icFlate, Mask, false, -1), 1);
    EXPECT_EQ(D.AddImage(Jpeg, icJPEG, -1, false, -1), 2);
    // The refusal happens while the document is being generated, so the file is afterwards
    // finished and checked with the other pictures in it.
    try {
      D.AddImage(Icon, icFlate, -1, false, -1);
      ADD_FAILURE() << "an icon became an image";
    } catch (const TPDFException& E) {
      EXPECT_STREQ(E.what(), "Not valid image.");
    }
  });
  const auto Lines = List("pictures.pdf");
  // Three images were added and the icon left none. The mask has index 0 but is listed second,
  // after the picture that uses it.
  ASSERT_EQ(Lines.size(), 3u);
  EXPECT_EQ(Lines[0][cType], "image");
  EXPECT_EQ(Lines[0][cEnc], "image");
  EXPECT_EQ(Lines[1][cType], "mask");
  EXPECT_EQ(Lines[2][cEnc], "jpeg");
  EXPECT_EQ(Lines[2][cWidth], "6");
}

}  // namespace
}  // namespace quillamy
