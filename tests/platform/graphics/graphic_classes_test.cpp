/*
 * Runs the picture classes through their common TGraphic interface and their own settings:
 * loading, saving, copying, drawing, transparency and conversion. LoadAs makes a picture from
 * bytes, Saved turns it back into bytes, and PixelsOf draws it on a white bitmap so that pictures
 * of different classes compare as 24-bit pixels. The class registry and the creation hook outlive
 * a single test, so the tests that change them put them back before they end.
 */
#include <gtest/gtest.h>

#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/gif_image.h"
#include "platform/graphics/graphic_class.h"
#include "platform/graphics/icon.h"
#include "platform/graphics/jpeg_image.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"
#include "platform/graphics/picture.h"
#include "platform/graphics/png_image.h"
#include "tests/platform/graphics/codecs/picture_fixtures.h"

namespace quillamy {
namespace {

using namespace quillamy::test;

// A load error leaves as an exception and the half-loaded picture is freed on the way, which the
// truncation test relies on.
std::unique_ptr<TGraphic> LoadAs(const TGraphicClass& Class, const std::string& Bytes) {
  std::unique_ptr<TGraphic> G = CreateGraphicOfClass(Class);
  TMemoryStream S(Bytes);
  G->LoadFromStream(S);
  return G;
}

std::string Saved(const TGraphic& G) {
  TMemoryStream S;
  G.SaveToStream(S);
  return S.DataString();
}

// The pixels of any picture class, through a bitmap drawn at natural size.
TPixelBuffer PixelsOf(const TGraphic& G) {
  TBitmap B(G.GetWidth(), G.GetHeight());
  // Pixels that the picture leaves transparent or unpainted come out white; the icon and metafile
  // tests rely on that.
  B.Canvas().Brush().SetColor(clWhite);
  B.Canvas().FillRect(Rect(0, 0, G.GetWidth(), G.GetHeight()));
  B.Canvas().Draw(0, 0, G);
  return B.Pixels().Converted(pf24bit);
}

struct TRoundTrip {
  const char* File;
  // A function, called when the test runs, so the parameter list needs no class object while it is
  // being built.
  TGraphicClass (*Class)();
  int Tolerance;
};

// GoogleTest finds this by argument lookup; without it a failure would show the parameter as raw
// bytes.
void PrintTo(const TRoundTrip& Case, std::ostream* Out) { *Out << Case.File; }

class GraphicRoundTrip : public testing::TestWithParam<TRoundTrip> {};

TEST_P(GraphicRoundTrip, LoadSaveLoadKeepsThePixels) {
  const TRoundTrip& Case = GetParam();
  std::unique_ptr<TGraphic> First = LoadAs(Case.Class(), FixtureBytes(Case.File));
  EXPECT_EQ(First->GetWidth(), FixtureWidth);
  EXPECT_EQ(First->GetHeight(), FixtureHeight);
  std::unique_ptr<TGraphic> Second = LoadAs(Case.Class(), Saved(*First));
  EXPECT_EQ(Second->ClassName(), First->ClassName());
  // The tolerance is 0 for JPEG as well: loading and saving without a change may not alter a
  // pixel.
  EXPECT_LE(MaxPixelDistance(PixelsOf(*Second), PixelsOf(*First)), Case.Tolerance);
  // Assign is a deep copy of the same class.
  std::unique_ptr<TGraphic> Copy = CopyGraphic(*First);
  EXPECT_NE(Copy.get(), First.get());
  EXPECT_EQ(Saved(*Copy), Saved(*First));
}

INSTANTIATE_TEST_SUITE_P(
    Classes, GraphicRoundTrip,
    testing::Values(TRoundTrip{"bmp_1bit.bmp", BitmapClass, 0}, TRoundTrip{"bmp_4bit.bmp", BitmapClass, 0},
                    TRoundTrip{"bmp_8bit.bmp", BitmapClass, 0}, TRoundTrip{"bmp_24bit.bmp", BitmapClass, 0},
                    TRoundTrip{"bmp_32bit.bmp", BitmapClass, 0}, TRoundTrip{"jpeg_rgb.jpg", JPEGImageClass, 0},
                    TRoundTrip{"png_rgb.png", PNGObjectClass, 0}, TRoundTrip{"png_rgba.png", PNGObjectClass, 0},
                    TRoundTrip{"gif_16_colors_transparent.gif", GIFImageClass, 0},
                    TRoundTrip{"icon_two_images.ico", IconClass, 0}),
    [](const testing::TestParamInfo<TRoundTrip>& Info) {
      // GoogleTest takes no dot in a test name, so "bmp_1bit.bmp" becomes bmp_1bit. File names
      // must therefore differ before their extension.
      std::string Name = Info.param.File;
      return Name.substr(0, Name.find('.'));
    });

TEST(GraphicClasses, RegistryAnswersTheFileFormatNames) {
  // Starts from the standard set, whatever was registered earlier; the reset at the end drops GIF
  // and PNG again.
  ResetGraphicClasses();
  for (const char* Name : {"TBitmap", "TIcon", "TMetafile", "TJPEGImage"}) {
    TGraphicClass C = FindGraphicClass(Name);
    ASSERT_TRUE(C) << Name;
    EXPECT_EQ(C.Create()->ClassName(), Name);
  }
  // GIF and PNG are known once the program registers them.
  EXPECT_FALSE(FindGraphicClass("TGIFImage"));
  EXPECT_FALSE(FindGraphicClass("TPNGObject"));
  RegisterGraphicClass(GIFImageClass());
  RegisterGraphicClass(PNGObjectClass());
  EXPECT_EQ(FindGraphicClass("TGIFImage").Create()->ClassName(), "TGIFImage");
  EXPECT_EQ(FindGraphicClass("TPNGObject").Create()->ClassName(), "TPNGObject");
  // Names are matched with their case, and the common base class is not an answer.
  EXPECT_FALSE(FindGraphicClass("tbitmap"));
  EXPECT_FALSE(FindGraphicClass("TGraphic"));
  ResetGraphicClasses();
  EXPECT_FALSE(FindGraphicClass("TPNGObject"));
}

TEST(GraphicClasses, TheCreationHookMakesEveryPicture) {
  std::vector<std::string> Asked;
  // The hook holds a reference to Asked, so it has to be removed before the test returns. The
  // second copy, made after the removal, must leave the list at one name.
  SetCreateGraphicHook([&](const TGraphicClass& C) {
    Asked.push_back(C.Name);
    return C.Create();
  });
  TBitmap Source(2, 2);
  std::unique_ptr<TGraphic> Copy = CopyGraphic(Source);
  EXPECT_EQ(Copy->ClassName(), "TBitmap");
  SetCreateGraphicHook(nullptr);
  CopyGraphic(Source);
  EXPECT_EQ(Asked, std::vector<std::string>{"TBitmap"});
}

TEST(GraphicClasses, TruncatedDataRaisesInvalidGraphicForEveryClass) {
  struct {
    const char* File;
    TGraphicClass (*Class)();
    // Bytes at the end of the file that are left out of the test; the cuts are made in the part
    // before them.
    size_t OptionalTail;
  } Cases[] = {{"jpeg_rgb.jpg", JPEGImageClass, 2},
               {"png_rgba.png", PNGObjectClass, 12},
               {"gif_16_colors_transparent.gif", GIFImageClass, 1},
               {"icon_two_images.ico", IconClass, 0},
               {"bmp_8bit.bmp", BitmapClass, 0}};
  for (auto& Case : Cases) {
    std::string Data = FixtureBytes(Case.File);
    for (size_t N : TruncationPoints(Data.size() - Case.OptionalTail))
      EXPECT_THROW(LoadAs(Case.Class(), Data.substr(0, N)), EInvalidGraphic) << Case.File << " cut at " << N;
  }
}

TEST(Bitmap, CanvasDrawingReachesTheScanLinesAndBack) {
  TBitmap B(10, 4, pf24bit);
  B.Canvas().Brush().SetColor(clRed);
  B.Canvas().FillRect(Rect(0, 0, 5, 4));
  // A pixel takes three bytes, so Row[5 * 3 + 2] is the red of pixel 5, the first one to the right
  // of the filled rectangle.
  const uint8_t* Row = B.ScanLine(2);
  EXPECT_EQ(Row[0], 0);
  EXPECT_EQ(Row[2], 255);  // blue, green, red
  EXPECT_EQ(Row[5 * 3 + 2], 0);
  // This goes straight into the pixel memory and must survive the canvas drawing that follows it.
  B.ScanLine(0)[9 * 3] = 255;  // blue pixel at the right end of the top row
  B.Canvas().Brush().SetColor(clLime);
  B.Canvas().FillRect(Rect(0, 3, 1, 4));
  EXPECT_EQ(B.GetPixel(9, 0), clBlue);
  EXPECT_EQ(B.GetPixel(0, 3), clLime);
  EXPECT_EQ(B.GetPixel(0, 0), clRed);
  EXPECT_THROW(B.ScanLine(4), EInvalidGraphic);
}

TEST(Bitmap, PaletteFormatsKeepTheirPaletteWhenDrawnOn) {
  TBitmap B(8, 2, pf4bit);
  // clNavy is one of the 16 standard colours, so it can be stored exactly without leaving the
  // 4-bit format.
  B.Pixels().Palette = StandardPalette16();
  B.Canvas().Brush().SetColor(clNavy);
  B.Canvas().FillRect(Rect(0, 0, 8, 2));
  EXPECT_EQ(B.GetPixelFormat(), pf4bit);
  EXPECT_EQ(B.GetPixel(3, 1), clNavy);
}

TEST(Bitmap, TransparencyModesAndMask) {
  TBitmap B(3, 2);
  B.Canvas().Brush().SetColor(clWhite);
  B.Canvas().FillRect(Rect(0, 0, 3, 2));
  B.Canvas().Brush().SetColor(clFuchsia);
  B.Canvas().FillRect(Rect(0, 1, 1, 2));
  EXPECT_EQ(B.GetTransparentMode(), tmAuto);
  EXPECT_EQ(B.GetTransparentColor(), clFuchsia);  // the bottom-left pixel
  // Setting a colour also switches the mode from tmAuto to tmFixed, so the bottom-left pixel no
  // longer decides.
  B.SetTransparentColor(clWhite);
  EXPECT_EQ(B.GetTransparentMode(), tmFixed);
  EXPECT_EQ(B.GetTransparentColor(), clWhite);

  // Drawn transparent, white lets the destination show.
  B.SetTransparent(true);
  TBitmap Target(3, 2);
  Target.Canvas().Brush().SetColor(clGreen);
  Target.Canvas().FillRect(Rect(0, 0, 3, 2));
  Target.Canvas().Draw(0, 0, B);
  EXPECT_EQ(Target.GetPixel(1, 0), clGreen);
  EXPECT_EQ(Target.GetPixel(0, 1), clFuchsia);

  // Mask turns the pixels of the given colour white and the others black.
  B.Mask(clFuchsia);
  EXPECT_EQ(B.GetPixel(0, 1), clWhite);
  EXPECT_EQ(B.GetPixel(2, 0), clBlack);
}

TEST(Bitmap, SizeChangesKeepThePixelsThatFit) {
  TBitmap B(2, 2);
  B.Canvas().Brush().SetColor(clYellow);
  B.Canvas().FillRect(Rect(0, 0, 2, 2));
  // The two pixels of the top row stay and the two new ones are black. The later fill at x = 3
  // shows that the canvas reaches the resized picture.
  B.SetSize(4, 1);
  EXPECT_EQ(B.GetPixel(1, 0), clYellow);
  EXPECT_EQ(B.GetPixel(3, 0), clBlack);
  B.Canvas().Brush().SetColor(clBlue);
  B.Canvas().FillRect(Rect(3, 0, 4, 1));
  EXPECT_EQ(B.GetPixel(3, 0), clBlue);
}

TEST(JPEGImage, EncodesAssignedPixelsWithItsSettings) {
  TBitmap B(16, 8);
  for (int X = 0; X < 16; ++X) {
    B.Canvas().Brush().SetColor(RGB(X * 16, 128, 255 - X * 16));
    B.Canvas().FillRect(Rect(X, 0, X + 1, 8));
  }
  TJPEGImage J;
  J.Assign(&B);
  J.SetCompressionQuality(95);
  EXPECT_EQ(J.GetWidth(), 16);
  std::unique_ptr<TGraphic> Again = LoadAs(JPEGImageClass(), Saved(J));
  // JPEG is lossy, so assigned pixels come back only nearly the same, here within a distance of
  // 40.
  EXPECT_LE(MaxPixelDistance(PixelsOf(*Again), B.Pixels()), 40);
  J.SetGrayscale(true);
  std::unique_ptr<TGraphic> Gray = LoadAs(JPEGImageClass(), Saved(J));
  EXPECT_TRUE(static_cast<TJPEGImage&>(*Gray).GetGrayscale());
  EXPECT_THROW(J.SetCompressionQuality(0), ERangeError);
}

TEST(GIFImage, AssignedTrueColourIsReducedAndKeepsTransparency) {
  TBitmap B(32, 32);
  // The 32 by 32 pairs of red and green give 1024 colours, four times what a GIF palette can hold,
  // so assigning has to reduce them.
  for (int Y = 0; Y < 32; ++Y)
    for (int X = 0; X < 32; ++X) B.Pixels().SetPixel(X, Y, RGB(X * 8, Y * 8, 100));
  // No other pixel has this colour. Reduction must keep it apart from its neighbours, since its
  // palette index has to be the transparent one.
  B.Pixels().SetPixel(0, 0, 0xFF00FF);
  B.SetTransparent(true);
  B.SetTransparentColor(clFuchsia);
  for (int Mode = rmNone; Mode <= rmPalette; ++Mode) {
    TGIFImage G;
    G.SetColorReduction(TColorReduction(Mode));
    G.Assign(&B);
    ASSERT_LE(G.Pixels().Palette.size(), 256u);
    ASSERT_TRUE(G.GetTransparent()) << Mode;
    EXPECT_EQ(G.Pixels().PaletteIndex(0, 0), G.GetTransparentIndex());
    std::unique_ptr<TGraphic> Again = LoadAs(GIFImageClass(), Saved(G));
    EXPECT_TRUE(Again->GetTransparent());
  }
}

TEST(PNGObject, TransparentColourAndCompressionLevel) {
  TBitmap B(4, 4);
  B.Canvas().Brush().SetColor(clWhite);
  B.Canvas().FillRect(Rect(0, 0, 4, 4));
  B.Canvas().Brush().SetColor(clRed);
  B.Canvas().FillRect(Rect(0, 0, 2, 2));
  TPNGObject P;
  P.SetCompressionLevel(9);
  P.Assign(&B);
  // The colour marked here comes back from the saved file as alpha: 0 for the white pixels, 255
  // for the red ones.
  P.SetTransparentColor(clWhite);
  std::unique_ptr<TGraphic> Again = LoadAs(PNGObjectClass(), Saved(P));
  const TPixelBuffer& Px = static_cast<TPNGObject&>(*Again).Pixels();
  EXPECT_EQ(Px.GetAlpha(3, 3), 0);
  EXPECT_EQ(Px.GetAlpha(0, 0), 255);
  EXPECT_THROW(P.SetCompressionLevel(10), ERangeError);
}

TEST(Picture, LoadsByExtensionAndConvertsToBitmap) {
  TPicture Picture;
  int Changes = 0;
  Picture.OnChange = [&](TPicture&) { ++Changes; };
  Picture.LoadFromFile(std::filesystem::path(QUILLAMY_TEST_DATA) / "graphics" / "png_rgb.png");
  ASSERT_NE(Picture.GetGraphic(), nullptr);
  EXPECT_EQ(Picture.GetGraphic()->ClassName(), "TPNGObject");
  // GetBitmap replaces the graphic held, so a pointer from an earlier GetGraphic no longer shows
  // the picture's content. Loading and this conversion are the two changes counted below.
  TBitmap& B = Picture.GetBitmap();
  EXPECT_EQ(B.GetPixel(4, 2), static_cast<TColor>(FixturePattern(4, 2)));
  EXPECT_EQ(Picture.GetGraphic()->ClassName(), "TBitmap");
  EXPECT_EQ(Changes, 2);
  EXPECT_THROW(Picture.LoadFromFile("picture.xyz"), EInvalidGraphic);
  TPicture Copy;
  Copy.Assign(&Picture);
  EXPECT_NE(Copy.GetGraphic(), Picture.GetGraphic());
  EXPECT_EQ(Copy.GetWidth(), FixtureWidth);
}

TEST(GraphicClasses, MetafilesCopyDeeply) {
  TMetafile M;
  M.SetWidth(40);
  M.SetHeight(20);
  {
    // The canvas lives in a block of its own so that the drawing is over before the metafile is
    // copied.
    TMetafileCanvas C(M, TDeviceCaps::ForResolution(96, 40, 20));
    C.Brush().SetColor(clRed);
    C.FillRect(Rect(0, 0, 20, 20));
  }
  std::unique_ptr<TGraphic> Copy = CopyGraphic(M);
  EXPECT_EQ(Copy->ClassName(), "TMetafile");
  EXPECT_EQ(Saved(*Copy), Saved(M));
  EXPECT_EQ(Copy->GetWidth(), 40);
  EXPECT_EQ(PixelsOf(*Copy).GetPixel(5, 5), static_cast<TColorRef>(clRed));
  // The fill covers x from 0 to 19; at 30 the white ground laid by PixelsOf shows through.
  EXPECT_EQ(PixelsOf(*Copy).GetPixel(30, 5), 0xFFFFFFu);
}

TEST(Icon, IconsAndMetafilesDoNotTurnIntoBitmapsByAssignment) {
  std::unique_ptr<TGraphic> Icon = LoadAs(IconClass(), FixtureBytes("icon_two_images.ico"));
  TBitmap B;
  EXPECT_THROW(B.Assign(Icon.get()), EConvertError);
  // Drawn, the transparent pixel keeps the background.
  TPixelBuffer P = PixelsOf(*Icon);
  EXPECT_EQ(P.GetPixel(0, 0), 0xFFFFFFu);
  EXPECT_EQ(P.GetPixel(2, 0), FixtureIndexed(2, 0, 16));
}

}  // namespace
}  // namespace quillamy
