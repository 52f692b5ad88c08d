// Picture and hot-picture items: sizes and traits, RVF records and round trips, hostile
// records, HTML <img> and RTF \pict output, printing splits and drawing.
#include "model/rv_graphic_item.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "model/rv_draw_lines.h"
#include "model/rv_graphic_classes.h"
#include "model/rv_item_kinds.h"
#include "model/rv_picture_rtf.h"
#include "model/rv_rtf_font_table.h"
#include "model/rvf_funcs.h"
#include "model/rvf_picture_io.h"
#include "platform/base/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/icon.h"
#include "platform/graphics/jpeg_image.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"
#include "platform/graphics/png_image.h"
#include "platform/graphics/wmf_converter.h"
#include "rvf_test_data.h"
#include "tests/support/test_folder.h"

namespace quillamy {
namespace {

using test::LoadWholeRVF;
using test::MakeStyle;
using test::SaveWholeRVF;
using test::TRVFTestData;

std::filesystem::path Fixture(const char* Name) {
  return std::filesystem::path(QUILLAMY_TEST_DATA) / "graphics" / Name;
}

// The fill rectangle runs to the full width and height, so the last row and column get the colour
// too. RoundTripHexAndBinary relies on that when it probes pixel (4, 3), the far corner of a 5 x 4
// picture.
std::unique_ptr<TBitmap> Solid(int W, int H, TColor C) {
  auto B = std::make_unique<TBitmap>(W, H);
  B->Canvas().Brush().SetColor(C);
  B->Canvas().FillRect(TRect{0, 0, W, H});
  return B;
}

// Decodes a fixture through the class's own LoadFromStream, so T has to match the file's format.
// The file goes through memory first, and the position is set back to 0 so that decoding starts at
// the first byte.
template <class T>
std::unique_ptr<T> LoadGraphic(const char* Name) {
  auto G = std::make_unique<T>();
  TMemoryStream M;
  M.LoadFromFile(Fixture(Name));
  M.SetPosition(0);
  G->LoadFromStream(M);
  return G;
}

// A container that supplies pictures by name and records image requests.
class TPictureData : public TRVFTestData {
 public:
  using TRVFTestData::TRVFTestData;
  // Every request is recorded, but only the name "known" gets a picture. For other names Graphic
  // is left as it came, which is how the loader learns that the application has nothing to offer.
  void DoRVFPictureNeeded(const std::string& Name, const TRVTag&, std::unique_ptr<TGraphic>& Graphic) override {
    Asked.push_back(Name);
    if (Name == "known") Graphic = Solid(3, 2, clBlue);
  }
  // An empty HtmlLocation leaves DoDefault alone, so the writer saves the picture file itself. A
  // non-empty one becomes the src and suppresses that save. HTMLImage switches between the two by
  // setting and clearing the field.
  void DoHTMLSaveImage(TCustomRVData*, int, const std::string&, TColor, std::string& Location,
                       bool& DoDefault) override {
    if (!HtmlLocation.empty()) {
      Location = HtmlLocation;
      DoDefault = false;
    }
  }
  std::vector<std::string> Asked;
  std::string HtmlLocation;
};

// Writes the record of one item and nothing around it, so the text starts at the item's own header
// line (-3 for a plain picture) and not at the version record that a whole document begins with.
std::string WriteItem(TCustomRVItemInfo& Item, TCustomRVData& D, const std::string& Name) {
  TMemoryStream S;
  Item.WriteRVF(S, &D, 0, 0, Name, -1, false);
  return S.DataString();
}

TEST(GraphicItem, SizesTraitsAndFactory) {
  auto P = TRVGraphicItemInfo::CreateWithGraphic(nullptr, Solid(40, 30, clRed), rvvaMiddle);
  EXPECT_EQ(P->StyleNo, rvsPicture);
  EXPECT_EQ(P->VAlign, rvvaMiddle);
  // Only the height is overridden, so the content width stays at the picture's natural 40 while
  // the content height becomes 50.
  P->ImageHeight = 50;
  EXPECT_EQ(P->GetContentWidth(nullptr), 40);
  EXPECT_EQ(P->GetContentHeight(nullptr), 50);
  // The default spacing of 1 lies on both sides of the picture: 40 + 2 x 1 = 42.
  EXPECT_EQ(P->GetTotalWidth(), 42);
  EXPECT_EQ(P->GetBelowBaseline(), 1);
  TRVScreenDeviceRes Res{96, 96, 192, 192, 0, 0};
  // Spacing is scaled to the device together with the picture: (40 + 2) x 192 / 96 = 84.
  EXPECT_EQ(P->MeasureMinWidth(&Res, nullptr, nullptr), 84);
  EXPECT_TRUE(P->TestTrait(itValid) && P->TestTrait(itResizable) && P->TestTrait(itChangesFont));
  EXPECT_TRUE(P->TestStyledTrait(stPrintAsBitmap, nullptr));
  EXPECT_FALSE(P->TestStyledTrait(stJump, nullptr));

  // The traits follow the class of the current image, not the item type. Swapping the image in the
  // same item is therefore enough to change the answers: a metafile is not printed as a bitmap, an
  // icon cannot be resized, and an item with no image is not valid.
  P->Image = std::make_unique<TMetafile>();
  EXPECT_FALSE(P->TestStyledTrait(stPrintAsBitmap, nullptr));
  P->Image = std::make_unique<TIcon>();
  EXPECT_FALSE(P->TestTrait(itResizable));
  P->Image.reset();
  EXPECT_FALSE(P->TestTrait(itValid));

  // The factory must pick the derived class for the hot style number. The picture in it is still
  // missing here, and the traits that make it a link hold without one.
  auto Hot = CreateItemForStyleNo(rvsHotPicture, nullptr);
  ASSERT_NE(dynamic_cast<TRVHotGraphicItemInfo*>(Hot.get()), nullptr);
  for (auto T : {stJump, stTabStop, stFocusFrame}) EXPECT_TRUE(Hot->TestStyledTrait(T, nullptr));
  EXPECT_FALSE(Hot->TestStyledTrait(stHoverRedraw, nullptr));
  EXPECT_NE(dynamic_cast<TRVGraphicItemInfo*>(CreateItemForStyleNo(rvsPicture, nullptr).get()), nullptr);
}

TEST(GraphicItem, RVFLinesInOrder) {
  auto Style = MakeStyle();
  TRVFTestData D(Style.get());
  D.RVFOptions = rvfoSavePicturesBody;
  auto B = Solid(2, 1, clRed);
  B->SetTransparent(true);
  B->SetTransparentColor(clRed);  // fixed mode
  // The expected body is taken before the bitmap is moved into the item, because B is empty
  // afterwards.
  const std::string Hex = RVFSavePicture(*B);
  TRVGraphicItemInfo P(&D);
  P.Image = std::move(B);
  P.Hint = "h";
  P.Spacing = 2;
  P.ImageWidth = 10;
  P.ImageHeight = 20;
  P.MinHeightOnPage = 5;
  P.NoHTMLImageSize = true;
  P.ImageFileName = "a.bmp";
  P.Alt = "x";
  // One line each for hint, spacing, width, height, minheightonpage, nohtmlsize, transparent,
  // tmode, tcolor, filename and alt makes 11.
  EXPECT_EQ(P.CountRVFPropLines(), 11);
  // The second number of the header counts the lines that follow: the name, the class, 11
  // properties and the hexadecimal body give 14. A reader needs it to know where the record ends.
  // The colour line holds 255 because red is the lowest byte of a colour value.
  EXPECT_EQ(WriteItem(P, D, "pic"),
            "-3 14 0 0 0 0 0\r\npic\r\nTBitmap\r\nhint=h\r\nspacing=2\r\nwidth=10\r\nheight=20\r\n"
            "minheightonpage=5\r\nnohtmlsize=1\r\ntransparent=1\r\ntmode=1\r\ntcolor=255\r\nfilename=a.bmp\r\n"
            "alt=x\r\n" +
                Hex + "\r\n");

  // Automatic transparency: no colour line. Without bodies: the name and the property lines.
  static_cast<TBitmap&>(*P.Image).SetTransparentMode(tmAuto);
  // Properties at their default value get no line, so resetting them leaves just the transparency
  // pair. Spacing goes back to 1 rather than 0, since 1 is its default and 0 would be written.
  P.Hint.clear();
  P.ImageWidth = P.ImageHeight = P.MinHeightOnPage = 0;
  P.NoHTMLImageSize = false;
  P.ImageFileName.clear();
  P.Alt.clear();
  P.Spacing = 1;
  D.RVFOptions = 0;
  P.VAlign = rvvaMiddle;
  // Now 3 lines follow: the name and two properties. The fifth number turns from 0 to 1 because
  // there is no body, so the class line is gone as well, and the last number is 1 for the middle
  // alignment.
  EXPECT_EQ(WriteItem(P, D, "pic"), "-3 3 0 0 1 0 1\r\npic\r\ntransparent=1\r\ntmode=0\r\n");
}

TEST(GraphicItem, RoundTripHexAndBinary) {
  // Both encodings of the picture body run through the same checks: mode 0 writes hexadecimal
  // lines, rvfoSaveBinary writes raw bytes.
  for (TRVFOptions Mode : {TRVFOptions{0}, rvfoSaveBinary}) {
    SCOPED_TRACE(Mode);
    auto Style = MakeStyle();
    TRVFTestData D(Style.get());
    D.RVFOptions = rvfoSavePicturesBody | Mode;
    D.AddText("before", 0, 0);
    auto P = TRVGraphicItemInfo::CreateWithGraphic(&D, Solid(5, 4, clRed), rvvaMiddle);
    // A record is made of lines, so the quotes and above all the line break in this text must be
    // encoded on writing and decoded on reading. Written raw, the break would split the property
    // line and upset the record's line count.
    P->Alt = "a \"b\"\r\nc";
    P->ImageWidth = 7;
    P->Hint = "tip";
    P->ParaNo = -1;  // continues the text's paragraph
    D.AddItem("first", std::move(P));
    auto H = TRVHotGraphicItemInfo::CreateWithGraphic(&D, LoadGraphic<TJPEGImage>("jpeg_rgb.jpg"), rvvaBaseline);
    // Zero differs from the default spacing of 1, so it has to be written explicitly. If it were
    // taken for "not set", the loaded item would come back with 1.
    H->Spacing = 0;
    H->MinHeightOnPage = 3;
    D.AddItem("second", std::move(H));
    const std::string Bytes = SaveWholeRVF(D);

    TRVFTestData R(Style.get());
    R.RVFOptions = D.RVFOptions;
    ASSERT_TRUE(LoadWholeRVF(R, Bytes));
    EXPECT_EQ(R.Warnings, 0);
    ASSERT_EQ(R.GetItemCount(), 3);
    auto* P2 = dynamic_cast<TRVGraphicItemInfo*>(R.GetItem(1));
    ASSERT_NE(P2, nullptr);
    EXPECT_EQ(R.GetItemTextRaw(1), "first");
    EXPECT_EQ(P2->Alt, "a \"b\"\r\nc");
    EXPECT_EQ(P2->ImageWidth, 7);
    EXPECT_EQ(P2->Hint, "tip");
    EXPECT_EQ(P2->VAlign, rvvaMiddle);
    // The first picture was saved with ParaNo -1, and the loaded one must still join the paragraph
    // of the text before it.
    EXPECT_TRUE(P2->GetContinuesPara());
    auto* PB = dynamic_cast<TBitmap*>(P2->Image.get());
    ASSERT_NE(PB, nullptr);
    EXPECT_EQ(PB->GetWidth(), 5);
    EXPECT_EQ(ColorToRGB(PB->GetPixel(4, 3)), ColorToRGB(clRed));
    auto* H2 = dynamic_cast<TRVHotGraphicItemInfo*>(R.GetItem(2));
    ASSERT_NE(H2, nullptr);
    EXPECT_EQ(H2->StyleNo, rvsHotPicture);
    EXPECT_EQ(H2->Spacing, 0);
    EXPECT_EQ(H2->MinHeightOnPage, 3);
    ASSERT_NE(dynamic_cast<TJPEGImage*>(H2->Image.get()), nullptr);
    EXPECT_EQ(H2->Image->GetWidth(), LoadGraphic<TJPEGImage>("jpeg_rgb.jpg")->GetWidth());
    // The same document again, byte for byte.
    R.RVFOptions = D.RVFOptions;
    // Saving what was loaded must give the same bytes, which catches a property that is lost,
    // reordered or changed by the load even when no check above looks at it.
    EXPECT_EQ(SaveWholeRVF(R), Bytes);
  }
}

TEST(GraphicItem, WithoutBodyTheApplicationSuppliesPictures) {
  auto Style = MakeStyle();
  TPictureData D(Style.get());
  D.AddItem("known", TRVGraphicItemInfo::CreateWithGraphic(&D, Solid(3, 2, clBlue), rvvaBaseline));
  D.AddItem("unknown", TRVGraphicItemInfo::CreateWithGraphic(&D, Solid(3, 2, clBlue), rvvaBaseline));
  // The options stay at the helper's default, which stores no picture bodies. The names are then
  // all that identifies the pictures, and the missing class line shows that no body was written.
  const std::string Bytes = SaveWholeRVF(D);
  EXPECT_EQ(Bytes.find("TBitmap"), std::string::npos);
  TPictureData R(Style.get());
  ASSERT_TRUE(LoadWholeRVF(R, Bytes));
  // Each picture without a body leads to one request, in document order.
  EXPECT_EQ(R.Asked, (std::vector<std::string>{"known", "unknown"}));
  // The picture nobody supplied is dropped.
  ASSERT_EQ(R.GetItemCount(), 1);
  EXPECT_EQ(R.GetItem(0)->GetGraphic()->GetWidth(), 3);
}

TEST(GraphicItem, HostileRecordsFailCleanly) {
  auto Style = MakeStyle();
  const std::string Bmp = RVFSavePicture(*Solid(4, 4, clRed));
  // A BMP whose header claims 100000 x 100000 pixels.
  std::string Huge;
  RVFHexToString(Bmp, Huge);
  // In a BMP file the width is at byte 18 and the height at byte 22, both little-endian. The bytes
  // A0 86 01 make 0x0186A0 = 100000. The fourth byte stays 0, because the original size of 4 fits
  // in the first.
  for (int I : {18, 22}) {
    Huge[I] = static_cast<char>(0xA0);
    Huge[I + 1] = static_cast<char>(0x86);
    Huge[I + 2] = 0x01;
  }
  const std::string V = "-8 1 3\r\n";  // the version record
  // Two kinds of damage are told apart. If the record's lines are in order but the picture data is
  // bad (cut to 40 bytes, or claiming an absurd size), loading succeeds with a warning and the
  // item shows a substitute image. If the record itself cannot be followed, such as a binary
  // length of 65535 with far fewer bytes behind it, loading fails and leaves no item.
  struct TCase {
    const char* Name;
    std::string Rvf;
    TRVFOptions Options;
    bool Ok;
    // An unknown class is reported in both cases that name one. rvfoIgnoreUnknownPicFmt changes
    // only the outcome of the load, which then succeeds without the item.
    TRVFWarnings Warnings;
    int Items;
  } Cases[] = {
      {"unknown class", V + "-3 3 0 0 0 0 0\r\np\r\nTNoSuchPicture\r\n" + Bmp + "\r\n", 0, false,
       rvfrwPictureClassUnknown, 0},
      {"unknown class ignored", V + "-3 3 0 0 0 0 0\r\np\r\nTNoSuchPicture\r\n" + Bmp + "\r\n", rvfoIgnoreUnknownPicFmt,
       true, rvfrwPictureClassUnknown, 0},
      {"truncated data", V + "-3 3 0 0 0 0 0\r\np\r\nTBitmap\r\n" + Bmp.substr(0, 80) + "\r\n", 0, true,
       rvfrwPictureDataInvalid, 1},
      {"absurd size", V + "-3 3 0 0 0 0 0\r\np\r\nTBitmap\r\n" + RVFStringToHex(Huge) + "\r\n", 0, true,
       rvfrwPictureDataInvalid, 1},
      {"not hexadecimal", V + "-3 3 0 0 0 0 0\r\np\r\nTBitmap\r\nXYZ\r\n", 0, false, 0, 0},
      {"record cut short", V + "-3 3 0 0 0 0 0\r\np\r\nTBitmap\r\n", 0, false, 0, 0},
      {"binary block past the end", V + "-3 3 0 0 2 0 0\r\np\r\nTBitmap\r\n" + std::string("\xff\xff\x00\x00", 4) + Bmp,
       0, false, 0, 0},
      {"empty class line", V + "-3 3 0 0 0 0 0\r\np\r\n\r\n00\r\n", 0, false, rvfrwPictureClassUnknown, 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TRVFTestData D(Style.get());
    D.RVFOptions = C.Options;
    EXPECT_EQ(LoadWholeRVF(D, C.Rvf), C.Ok);
    EXPECT_EQ(D.Warnings, C.Warnings);
    ASSERT_EQ(D.GetItemCount(), C.Items);
    if (C.Items) {
      EXPECT_TRUE(dynamic_cast<TMetafile*>(D.GetItem(0)->GetGraphic()));  // the invalid-picture image
    }
  }
}

// A Windows metafile that gives no units to the inch is read from RVF in twips: the plain
// fixture's window of 200 x 100 units is 13 x 7 pixels at 96 per inch. A placeable one keeps
// the units its header states, and an enhanced one its frame.
TEST(GraphicItem, RVFMetafilesWithoutUnitsAreInTwips) {
  auto Style = MakeStyle();
  const std::string Plain = ReadFileBytes(Fixture("plain_lines.wmf"));
  const std::string Placeable = ReadFileBytes(Fixture("placeable_shapes.wmf"));
  const std::string Emf = ReadFileBytes(Fixture("sample_page.emf"));
  // Placeable and enhanced metafiles carry their own size, so reading them from RVF must give the
  // same result as reading the file directly. These two supply the expected sizes.
  const auto PlaceableAlone = LoadGraphic<TMetafile>("placeable_shapes.wmf");
  const auto EmfAlone = LoadGraphic<TMetafile>("sample_page.emf");
  struct TCase {
    const char* Name;
    std::string Bytes;
    // For the plain file, 200 twips are 200 x 96 / 1440 = 13.3 pixels and 100 twips are 6.7, which
    // round to 13 and 7.
    int32_t Width, Height;
    bool Enhanced;
  } Cases[] = {
      {"plain", Plain, 13, 7, false},
      {"placeable", Placeable, PlaceableAlone->GetWidth(), PlaceableAlone->GetHeight(), false},
      {"enhanced", Emf, EmfAlone->GetWidth(), EmfAlone->GetHeight(), true},
  };
  // Read on its own (not from RVF), a plain metafile keeps one unit a pixel.
  EXPECT_EQ(LoadGraphic<TMetafile>("plain_lines.wmf")->GetWidth(), 200);
  for (const auto& C : Cases) {
    for (bool Binary : {false, true}) {
      SCOPED_TRACE(std::string(C.Name) + (Binary ? " binary" : " hex"));
      // The fifth number of the header says how the body is stored: 2 for binary, 0 for
      // hexadecimal text.
      std::string Rvf = "-8 1 3\r\n-3 3 0 0 " + std::string(Binary ? "2" : "0") + " 0 0\r\np\r\nTMetafile\r\n";
      if (Binary) {
        // A binary body is a 32-bit length, low byte first, followed directly by that many bytes.
        // It has no closing line break, unlike the hexadecimal form.
        const uint32_t N = static_cast<uint32_t>(C.Bytes.size());
        Rvf += std::string{char(N & 0xFF), char((N >> 8) & 0xFF), char((N >> 16) & 0xFF), char(N >> 24)} + C.Bytes;
      } else {
        Rvf += RVFStringToHex(C.Bytes) + "\r\n";
      }
      TRVFTestData D(Style.get());
      ASSERT_TRUE(LoadWholeRVF(D, Rvf));
      EXPECT_EQ(D.Warnings, 0);
      ASSERT_EQ(D.GetItemCount(), 1);
      auto* M = dynamic_cast<TMetafile*>(D.GetItem(0)->GetGraphic());
      ASSERT_NE(M, nullptr);
      EXPECT_EQ(M->GetWidth(), C.Width);
      EXPECT_EQ(M->GetHeight(), C.Height);
      EXPECT_EQ(M->GetEnhanced(), C.Enhanced);
    }
  }
}

TEST(GraphicItem, HTMLImage) {
  auto Style = MakeStyle();
  TPictureData D(Style.get());
  TRVGraphicItemInfo P(&D);
  P.Image = Solid(8, 6, clRed);
  P.Spacing = 0;
  const testing::TTestFolder Temp;
  const auto Dir = Temp / "quillamy_picture_html";
  std::filesystem::remove_all(Dir);
  std::filesystem::create_directories(Dir);
  // The trailing slash is needed because file names are appended to the path as they are.
  const std::string Path = Dir.string() + "/";
  // The picture counter starts again at 0 on each call, so a saved file is img1 every time. P and
  // D are captured by reference, so the changes made between calls show in the next output.
  auto Html = [&](TRVSaveOptions O, bool CSS) {
    TMemoryStream S;
    int No = 0;
    P.WriteHTML(S, &D, 0, "", Path, "img", No, clNone, O, CSS, nullptr);
    return S.DataString();
  };
  // By default the picture is saved as a file beside the page.
  EXPECT_EQ(Html(0, false), "<img src=\"img1.jpg\">");
  EXPECT_TRUE(std::filesystem::exists(Dir / "img1.jpg"));
  // A location from the application is cleaned up on its way into the attribute: the backslash
  // becomes a slash, and the ampersand and the quote become entities.
  D.HtmlLocation = "pics\\a&b\".png";
  EXPECT_EQ(Html(0, false), "<img src=\"pics/a&amp;b&quot;.png\">");
  // The CSS writer always has an alt attribute.
  EXPECT_EQ(Html(0, true), "<img alt=\"\" src=\"pics/a&amp;b&quot;.png\">");
  P.Alt = "1 < 2 & \"q\"";
  P.Spacing = 2;
  P.ImageWidth = 16;
  P.Hint = "tip";
  P.VAlign = rvvaMiddle;
  // Only the width was overridden, yet both sizes are written, the height with its natural value
  // of 6. This form puts the spacing in hspace and vspace.
  EXPECT_EQ(Html(rvsoNoHypertextImageBorders, false),
            "<img align=middle border=0 width=16 height=6 alt=\"1 &lt; 2 &amp; &quot;q&quot;\" hspace=2 vspace=2 "
            "title=\"tip\" src=\"pics/a&amp;b&quot;.png\">");
  EXPECT_EQ(Html(rvsoXHTML, true),
            "<img align=\"middle\" width=\"16\" height=\"6\" alt=\"1 &lt; 2 &amp; &quot;q&quot;\" "
            "title=\"tip\" style=\"margin: 2px\" src=\"pics/a&amp;b&quot;.png\" />");
  // The CSS writer's HTML keeps the attributes; a vertical shift and XHTML's margin share one
  // style attribute.
  EXPECT_EQ(Html(0, true),
            "<img align=middle width=16 height=6 alt=\"1 &lt; 2 &amp; &quot;q&quot;\" hspace=2 vspace=2 "
            "title=\"tip\" src=\"pics/a&amp;b&quot;.png\">");
  P.VAlign = rvvaBaseline;
  // The shift is a percentage of the picture's height without its spacing: -50 % of 6 pixels gives
  // -3px.
  P.VShift = -50;
  EXPECT_EQ(Html(rvsoXHTML, true),
            "<img width=\"16\" height=\"6\" alt=\"1 &lt; 2 &amp; &quot;q&quot;\" title=\"tip\" "
            "style=\"vertical-align: -3px; margin: 2px\" src=\"pics/a&amp;b&quot;.png\" />");
  P.VShift = 0;
  // The item's own file, relative to the page, when the options ask for it.
  D.HtmlLocation.clear();
  // The page's own path is cut from the front, leaving a name relative to the page. Nothing here
  // creates that file; the name is used without looking for it.
  P.ImageFileName = Path + "pics/x y.png";
  P.Alt.clear();
  P.Hint.clear();
  P.Spacing = 0;
  P.ImageWidth = 0;
  P.VAlign = rvvaBaseline;
  P.NoHTMLImageSize = true;
  // rvsoImageSizes asks for sizes even on an unscaled picture, but NoHTMLImageSize on the item
  // overrides it. With that flag off, the natural 8 x 6 appears.
  EXPECT_EQ(Html(rvsoUseItemImageFileNames | rvsoImageSizes, false), "<img src=\"pics/x y.png\">");
  P.NoHTMLImageSize = false;
  EXPECT_EQ(Html(rvsoUseItemImageFileNames | rvsoImageSizes, false), "<img width=8 height=6 src=\"pics/x y.png\">");
  std::filesystem::remove_all(Dir);
}

// The last argument is the number of twips in a pixel: 1440 / 96 = 15. A zero W or H leaves that
// direction unscaled.
std::string Rtf(const TGraphic* G, int W, int H, TRVRTFOptions O) {
  TMemoryStream S;
  WritePictureRTF(S, G, W, H, O, 15);
  return S.DataString();
}

// The hexadecimal body after the control words (the text after the last blank, before "}").
std::string BodyHex(const std::string& Rtf) {
  const size_t Blank = Rtf.rfind(' ');
  // The length leaves out the blank itself and the closing brace.
  return Rtf.substr(Blank + 1, Rtf.size() - Blank - 2);
}

TEST(GraphicItem, RTFBitmapIsAValidBMPOnceItsFileHeaderIsBack) {
  auto B = Solid(3, 2, clRed);  // 3 pixels of 24 bits: 9 bytes padded to 12
  // A target width of 6 for a 3-pixel picture gives a scale of 200 %, and the zero height adds no
  // scale word. The goal sizes describe the unscaled picture: 3 x 15 = 45 and 2 x 15 = 30.
  const std::string R = Rtf(B.get(), 6, 0, 0);
  ASSERT_EQ(R.rfind("{\\pict\\picscalex200\\dibitmap0\\wbmwidthbytes12\\picw3\\pich2\\picwgoal45\\pichgoal30 ", 0), 0u)
      << R;
  EXPECT_EQ(R.back(), '}');
  std::string Dib;
  ASSERT_TRUE(RVFHexToString(BodyHex(R), Dib));
  // The 14-byte file header: "BM", the file size, two reserved words, the offset of the bits.
  const uint32_t Size = static_cast<uint32_t>(Dib.size() + 14);
  // The pixel data starts right after the 14-byte file header and the 40-byte information header,
  // since a 24-bit bitmap has no colour table between them.
  const uint32_t BitsAt = 14 + 40;
  std::string File = "BM";
  // The two reserved 16-bit words go out together as the single zero, and each value is written
  // low byte first.
  for (uint32_t V : {Size, 0u, BitsAt})
    for (int I = 0; I < 4; ++I) File.push_back(static_cast<char>((V >> (8 * I)) & 0xFF));
  File += Dib;
  const auto Path = std::filesystem::temp_directory_path() / ("quillamy_rtf_dib_" + std::to_string(getpid()) + ".bmp");
  // The stream is a temporary that is closed at the end of this statement, so the whole file is on
  // disk before the other programs open it.
  std::ofstream(Path, std::ios::binary) << File;
  // Another program reads the header back.
  const std::string Cmd =
      "python3 -c \"import struct,sys; d=open(sys.argv[1],'rb').read(); "
      "assert d[:2]==b'BM' and struct.unpack('<I',d[2:6])[0]==len(d); "
      "w,h,p,b=struct.unpack('<iiHH',d[18:30]); assert (w,h,p,b)==(3,2,1,24); "
      "assert struct.unpack('<I',d[10:14])[0]+((w*b+31)//32*4)*abs(h)<=len(d)\" " +
      Path.string();
  // A failed assertion makes Python exit with a non-zero status. Its last check is that the rows
  // fit: each takes 12 bytes, so the file must hold at least 54 + 2 x 12 = 78.
  EXPECT_EQ(std::system(Cmd.c_str()), 0);
  FILE* F = popen(("file -b " + Path.string()).c_str(), "r");
  ASSERT_NE(F, nullptr);
  char Line[256] = {};
  ASSERT_NE(fgets(Line, sizeof Line, F), nullptr);
  pclose(F);
  EXPECT_NE(std::string(Line).find("PC bitmap"), std::string::npos) << Line;
  EXPECT_NE(std::string(Line).find("3 x 2 x 24"), std::string::npos) << Line;
  std::filesystem::remove(Path);
}

TEST(GraphicItem, RTFPictureKinds) {
  auto Jpeg = LoadGraphic<TJPEGImage>("jpeg_rgb.jpg");
  const std::string J = Rtf(Jpeg.get(), 0, 0, rvrtfSaveJpegAsJpeg);
  EXPECT_EQ(J.rfind("{\\pict\\jpegblip\\picw" + std::to_string(Jpeg->GetWidth()), 0), 0u);
  EXPECT_EQ(BodyHex(J), RVFSavePicture(*Jpeg));
  // FFD8 is the marker that opens a JPEG stream, so the picture was stored as it is and not
  // converted.
  EXPECT_EQ(BodyHex(J).substr(0, 4), "FFD8");

  auto Png = LoadGraphic<TPNGObject>("png_rgb.png");
  const std::string P = Rtf(Png.get(), 0, 0, 0);
  EXPECT_EQ(P.rfind("{\\pict\\pngblip\\picw", 0), 0u);
  EXPECT_EQ(BodyHex(P).substr(0, 8), "89504E47");

  auto Emf = LoadGraphic<TMetafile>("sample_page.emf");
  const std::string E = Rtf(Emf.get(), 0, 0, 0);
  // For metafiles picw and pich hold GetMMWidth and GetMMHeight instead of a size in pixels.
  EXPECT_EQ(E.rfind("{\\pict\\emfblip\\picw" + std::to_string(Emf->GetMMWidth()) + "\\pich" +
                        std::to_string(Emf->GetMMHeight()) + " ",
                    0),
            0u);
  EXPECT_EQ(BodyHex(E), RVFSavePicture(*Emf));

  // A WMF picture, and an EMF asked for as WMF: the WMF without its placeable header.
  auto Wmf = LoadGraphic<TMetafile>("placeable_shapes.wmf");
  ASSERT_FALSE(Wmf->GetEnhanced());
  for (const TMetafile* M : {Wmf.get(), Emf.get()}) {
    const std::string W = Rtf(M, 0, 0, rvrtfSaveEMFAsWMF);
    // Both sources must end up as the same kind of picture, with the size still taken from the
    // metafile that was passed in.
    EXPECT_EQ(W.rfind("{\\pict\\wmetafile8\\picw" + std::to_string(M->GetMMWidth()), 0), 0u);
    std::string Body;
    ASSERT_TRUE(RVFHexToString(BodyHex(W), Body));
    // A standard memory metafile header: type 1, 9 words, version 3.0.
    EXPECT_EQ(Body.substr(0, 6), std::string("\x01\x00\x09\x00\x00\x03", 6));
    // The body must also work as a WMF without its placeable header: the converter has to
    // recognise it and get through it without throwing.
    bool IsWmf = false;
    EXPECT_NO_THROW(ConvertWmfToEmf(Body, &IsWmf));
    EXPECT_TRUE(IsWmf);
  }

  // Other pictures: as a bitmap, as an EMF or as a WMF, as the options say.
  TPNGObject* NoPngClass = Png.get();
  // With no PNG class registered, a PNG is treated like any other picture and the option decides
  // its form. The registration is shared state, so it has to be put back below. The checks in
  // between are EXPECT and not ASSERT, so a failure cannot skip that step.
  SetPngGraphicClass(TGraphicClass{});
  EXPECT_EQ(Rtf(NoPngClass, 0, 0, rvrtfSaveBitmapDefault).rfind("{\\pict\\dibitmap0", 0), 0u);
  EXPECT_EQ(Rtf(NoPngClass, 0, 0, rvrtfSaveEMFDefault).rfind("{\\pict\\emfblip", 0), 0u);
  EXPECT_EQ(Rtf(NoPngClass, 0, 0, 0).rfind("{\\pict\\wmetafile1\\picw" + std::to_string(Png->GetWidth()), 0), 0u);
  SetPngGraphicClass(PNGObjectClass());
  EXPECT_EQ(Rtf(nullptr, 0, 0, 0), "");
}

TEST(GraphicItem, PrintSplitting) {
  // Equal screen and device resolutions make one image pixel one device unit, so the heights below
  // can be read as pixels.
  TRVScreenDeviceRes Res{96, 96, 96, 96, 0, 0};
  TRVGraphicItemInfo P(nullptr);
  P.Image = std::make_unique<TBitmap>(10, 1000);
  P.Spacing = 0;
  std::unique_ptr<TRVDrawLineInfo> Info;
  P.CreatePrintLineInfo(nullptr, Res, Info);
  EXPECT_EQ(Info, nullptr);  // MinHeightOnPage 0: never split
  P.MinHeightOnPage = 100;
  P.CreatePrintLineInfo(nullptr, Res, Info);
  auto* Multi = dynamic_cast<TRVMultiImagePrintInfo*>(Info.get());
  ASSERT_NE(Multi, nullptr);
  EXPECT_EQ(Multi->Height, 1000);
  ASSERT_TRUE(Multi->StartPageSplit());
  // A break may not leave less than MinHeightOnPage on the next page. At 950 only 50 of the 1000
  // pixels would remain, so it is refused; at 900 exactly 100 remain, which is enough.
  EXPECT_FALSE(Multi->BreakAtHeight(950));
  ASSERT_TRUE(Multi->BreakAtHeight(900));
  ASSERT_EQ(Multi->Parts.size(), 2u);
  EXPECT_EQ(Multi->ImagePart(1)->ImgTop, 900);
  EXPECT_EQ(Multi->ImagePart(1)->ImgHeight, 100);

  // Part 1 of the picture drawn into a bitmap starts 900 pixels down.
  auto& Img = static_cast<TBitmap&>(*P.Image);
  Img.Canvas().Brush().SetColor(clRed);
  Img.Canvas().FillRect(TRect{0, 0, 10, 900});
  Img.Canvas().Brush().SetColor(clBlue);
  Img.Canvas().FillRect(TRect{0, 900, 10, 1000});
  TBitmap Part(10, 100);
  // Row 50 of part 1 is row 950 of the whole picture, which is in the blue band. Red here would
  // mean that the part's offset was ignored.
  ASSERT_TRUE(P.RenderToBitmap(Part, false, nullptr, Multi, 1, rvcmColor));
  EXPECT_EQ(ColorToRGB(Part.GetPixel(5, 50)), ColorToRGB(clBlue));

  // A vertically scaled picture is printed whole.
  P.ImageHeight = 500;
  // Info still holds the split made above, so it is emptied before it can show what this call
  // produces.
  Info.reset();
  P.CreatePrintLineInfo(nullptr, Res, Info);
  EXPECT_EQ(Info, nullptr);
}

TEST(GraphicItem, DrawsStretchedWithFrames) {
  auto Style = MakeStyle();
  Style->CurrentItemColor = clLime;
  TRVGraphicItemInfo P(nullptr);
  P.Image = Solid(2, 2, clRed);
  P.ImageWidth = 6;
  P.ImageHeight = 6;
  P.Spacing = 2;
  TBitmap Target(20, 20);
  Target.Canvas().Brush().SetColor(clWhite);
  Target.Canvas().FillRect(TRect{0, 0, 20, 20});
  // The item is placed at 5 and its spacing of 2 puts the picture at 7 to 12. With spacing the
  // item covers 5 to 14, so the frame falls on 4 and 15, while pixel 13 is blank spacing and must
  // stay white.
  P.DrawAt(5, 5, 0, Target.Canvas(), ipsCurrent, Style.get(), nullptr);
  // The picture at (7, 7) stretched to 6 x 6; the current-item frame one pixel outside the spacing.
  EXPECT_EQ(ColorToRGB(Target.GetPixel(12, 12)), ColorToRGB(clRed));
  EXPECT_EQ(ColorToRGB(Target.GetPixel(13, 13)), ColorToRGB(clWhite));
  EXPECT_EQ(ColorToRGB(Target.GetPixel(4, 9)), ColorToRGB(clLime));
  EXPECT_EQ(ColorToRGB(Target.GetPixel(15, 9)), ColorToRGB(clLime));
}

TEST(GraphicItem, PaletteCopiesAndCopying) {
  TRVGraphicItemInfo P(nullptr);
  P.Image = LoadGraphic<TJPEGImage>("jpeg_rgb.jpg");
  const TLogPalette* SomePalette = reinterpret_cast<const TLogPalette*>(&P);
  P.ApplyPalette(rvpaCreateCopiesEx, false, 1, SomePalette);
  // The JPEG itself is kept, and the copy made for the palette is a separate bitmap of the same
  // size.
  auto* Copy = dynamic_cast<TBitmap*>(P.ImageCopy.get());
  ASSERT_NE(Copy, nullptr);
  EXPECT_TRUE(Copy->GetIgnorePalette());
  EXPECT_EQ(Copy->GetWidth(), P.Image->GetWidth());
  P.Alt = "alt";
  TRVGraphicItemInfo Q(nullptr);
  // Copying the properties also duplicates the pictures. Q gets an image and a palette copy of its
  // own, so neither item depends on how long the other lives.
  Q.CopyPropertiesFrom(P);
  EXPECT_EQ(Q.Alt, "alt");
  ASSERT_NE(Q.Image, nullptr);
  EXPECT_NE(Q.Image.get(), P.Image.get());
  EXPECT_NE(Q.ImageCopy, nullptr);
  // Switching to rvpaDoNothing drops the copy made earlier.
  P.ApplyPalette(rvpaDoNothing, false, 1, SomePalette);
  EXPECT_EQ(P.ImageCopy, nullptr);
}

}  // namespace
}  // namespace quillamy
