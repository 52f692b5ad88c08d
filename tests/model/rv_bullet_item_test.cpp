/*
 * Checks pictures taken from an image list and placed in a document, both plain bullets and
 * hotspots with a second image. The tests cover RVF reading and writing, HTML, RTF, drawing,
 * measuring and copying. Items borrow the list from a test document, which also answers the
 * reader's request for a list by tag and stands in for saving image files. Expected sizes and
 * colours rest on the list's two 4x4 images, red at index 0 and blue at index 1.
 */
#include "model/rv_bullet_item.h"

#include <gtest/gtest.h>

#include "model/rv_html_bullet_image.h"
#include "model/rv_html_bullet_info.h"
#include "model/rv_image_list_rtf.h"
#include "model/rvf_funcs.h"
#include "platform/base/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/emf_reader.h"
#include "platform/graphics/image_list.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"
#include "platform/graphics/wmf_converter.h"
#include "tests/model/rvf_test_data.h"

namespace quillamy::test {
namespace {

// Two 4x4 images: red, then blue.
std::unique_ptr<TCustomImageList> MakeList(int32_t Tag) {
  auto L = std::make_unique<TCustomImageList>(4, 4);
  // The tag is what RVF stores for a list, and the reader finds the list again by it.
  L->Tag = Tag;
  TBitmap B(8, 4);
  for (int Y = 0; Y < 4; ++Y)
    for (int X = 0; X < 8; ++X) B.Pixels().SetPixel(X, Y, X < 4 ? 0x0000FF : 0xFF0000);
  // The list cuts the 8 pixel wide strip into images of its own width, 4, so one Add makes two
  // images. Colours hold red in the low byte, so 0x0000FF is red.
  L->Add(B);
  return L;
}

// A document that supplies image list 7 and saves images under made-up names.
class TBulletData : public TRVFTestData {
 public:
  using TRVFTestData::TRVFTestData;
  // Null for other tags tells the reader that the list is unknown; the item then stays without a
  // list and is dropped.
  TCustomImageList* DoRVFImageListNeeded(int Tag) override { return Tag == List->Tag ? List.get() : nullptr; }
  // Writes no file. It notes the picture's width, so tests can count the saves, and raises the
  // counter before using it, so the first name ends in img1.
  std::string SaveImage(TRVSaveFormat, const std::string& Prefix, const std::string&, int& ImageSaveNo, bool, TColor,
                        TGraphic* Graphic) override {
    Saved.push_back(Graphic->GetWidth());
    return Prefix + "img" + std::to_string(++ImageSaveNo) + ".png";
  }
  void DoHTMLSaveImage(TCustomRVData*, int, const std::string&, TColor, std::string& Location,
                       bool& DoDefault) override {
    // With OwnLocation empty the default way stays on and SaveImage supplies the name. Otherwise
    // clearing DoDefault makes the given address the one that is used.
    if (!OwnLocation.empty()) {
      Location = OwnLocation;
      DoDefault = false;
    }
  }
  // Owned here while items hold plain pointers to it, so the document must live as long as they
  // are used.
  std::unique_ptr<TCustomImageList> List = MakeList(7);
  std::vector<int> Saved;
  std::string OwnLocation;
};

// The name is written as a line of its own after the header, and it counts in the header's line
// number.
std::string RVF(TCustomRVItemInfo& Item, TCustomRVData* Data, const std::string& Name = "pic") {
  TMemoryStream S;
  Item.WriteRVF(S, Data, 0, Item.ParaNo, Name, -1, false);
  return S.DataString();
}

class BulletTest : public ::testing::Test {
 protected:
  // Declared before D, which is built with a pointer to it, and so destroyed after D as well.
  std::unique_ptr<TRVStyle> Style = MakeStyle();
  TBulletData D{Style.get()};
};

TEST_F(BulletTest, KindsAreRegisteredAndMeasured) {
  auto B = CreateItemForStyleNo(rvsBullet, &D);
  auto H = CreateItemForStyleNo(rvsHotspot, &D);
  ASSERT_NE(dynamic_cast<TRVBulletItemInfo*>(B.get()), nullptr);
  ASSERT_NE(dynamic_cast<TRVHotspotItemInfo*>(H.get()), nullptr);
  auto& Bullet = static_cast<TRVBulletItemInfo&>(*B);
  EXPECT_FALSE(Bullet.TestTrait(itValid));  // no image list: the reader drops it
  Bullet.ImageList = D.List.get();
  Bullet.Spacing = 2;
  EXPECT_TRUE(Bullet.TestTrait(itValid));
  EXPECT_TRUE(Bullet.TestTrait(itObjectLike));
  // The image's 4 plus a spacing of 2 on both sides.
  EXPECT_EQ(Bullet.GetTotalWidth(), 8);
  EXPECT_EQ(Bullet.MeasureMinWidth(nullptr, nullptr, &D), 8);
  TRVScreenDeviceRes Res;
  // The width of 8 screen pixels at 96 ppi becomes 8 * 600 / 96 = 50 on the device.
  Res.DevicePpiX = 600;
  EXPECT_EQ(Bullet.MeasureMinWidth(&Res, nullptr, &D), 50);
  EXPECT_FALSE(Bullet.TestStyledTrait(stJump, Style.get()));
  EXPECT_TRUE(H->TestStyledTrait(stJump, Style.get()));
}

TEST_F(BulletTest, RVFTails) {
  TRVBulletItemInfo B(&D);
  B.ImageList = D.List.get();
  B.ImageIndex = 1;
  // The tail is the list's tag, 7, then the image index, 1. A spacing left at its default writes
  // no line.
  EXPECT_EQ(RVF(B, &D), "-6 1 0 0 0 0 7 1\r\npic\r\n");
  B.NoHTMLImageSize = true;
  B.Spacing = 3;
  // The count of 3 covers the name and the two property lines, which appear only for values that
  // differ from the default.
  EXPECT_EQ(RVF(B, &D), "-6 3 0 0 0 0 7 1\r\npic\r\nspacing=3\r\nnohtmlsize=1\r\n");

  TRVHotspotItemInfo H(&D);
  H.ImageList = D.List.get();
  H.HotImageIndex = 1;
  H.Hint = "go <there>";
  H.VShift = -20;
  H.Spacing = 0;
  H.Unremovable = true;
  // A hotspot's tail has a third number, the hot image index. Spacing 0 is written out because the
  // default is not 0, and the count of 5 is the name plus four properties.
  EXPECT_EQ(RVF(H, &D), "-4 5 0 0 0 0 7 0 1\r\npic\r\nhint=go <there>\r\nunremovable=1\r\nvshift=-20\r\nspacing=0\r\n");
}

// Header tails read as a table: tail, options, result, index, hot index, warning.
TEST_F(BulletTest, HostileTailsAndIndices) {
  // A number that parses but lies outside the list of two warns, then fails, or becomes 0 if the
  // option is set. A missing, non-numeric or too large number (99999999999 doesn't fit 32 bits)
  // fails without that warning. A hotspot whose tail has no third number uses its image index as
  // the hot one too.
  struct TCase {
    int32_t Kind;
    const char* Tail;
    TRVFOptions Options;
    bool Ok;
    int32_t Index, Hot;
    bool Warned;
  } Cases[] = {
      {rvsBullet, " 7 1", 0, true, 1, 0, false},
      {rvsBullet, " 7 2", 0, false, 0, 0, true},
      {rvsBullet, " 7 2", rvfoConvLargeImageIdxToZero, true, 0, 0, true},
      {rvsBullet, " 7 -1", 0, false, 0, 0, true},
      {rvsBullet, " 7 2147483647", rvfoConvLargeImageIdxToZero, true, 0, 0, true},
      {rvsBullet, " 7 99999999999", 0, false, 0, 0, false},
      {rvsBullet, " 7", 0, false, 0, 0, false},
      {rvsBullet, "", 0, false, 0, 0, false},
      {rvsBullet, " x 1", 0, false, 0, 0, false},
      {rvsBullet, " 8 500", 0, true, 500, 0, false},  // no list: kept, then dropped as invalid
      {rvsHotspot, " 7 1", 0, true, 1, 1, false},
      {rvsHotspot, " 7 0 1", 0, true, 0, 1, false},
      {rvsHotspot, " 7 0 5", 0, false, 0, 0, true},
      {rvsHotspot, " 7 0 -5", rvfoConvLargeImageIdxToZero, true, 0, 0, true},
      {rvsHotspot, " 7 0 one", 0, false, 0, 0, false},
  };
  for (const auto& C : Cases) {
    auto Item = CreateItemForStyleNo(C.Kind, &D);
    auto& B = static_cast<TRVBulletItemInfo&>(*Item);
    // Options and warnings live in the shared document, so each row sets them again; a warning
    // from the row before would otherwise carry over.
    D.RVFOptions = C.Options;
    D.Warnings = 0;
    size_t Cursor = 0;
    EXPECT_EQ(B.ParseRVFHeaderTail(C.Tail, Cursor, &D), C.Ok) << C.Tail;
    EXPECT_EQ(D.Warnings == rvfrwImageIndexTooLarge, C.Warned) << C.Tail;
    if (!C.Ok) continue;
    EXPECT_EQ(B.ImageIndex, C.Index) << C.Tail;
    if (auto* H = dynamic_cast<TRVHotspotItemInfo*>(&B)) {
      EXPECT_EQ(H->HotImageIndex, C.Hot) << C.Tail;
      // Hovering needs a redraw only if it changes the image, so equal indices must report false.
      EXPECT_EQ(H->TestStyledTrait(stHoverRedraw, nullptr), C.Index != C.Hot) << C.Tail;
    }
  }
}

// Adds the bullet fields to the common dump. A list is named by its tag, not its address, because
// the two documents compared own separate lists; -1 stands for no list. The first cast also
// matches hotspots, which then add their hot index.
std::string Dump(TCustomRVData& D) {
  std::string S = DumpDocument(D);
  for (int I = 0; I < D.GetItemCount(); ++I)
    if (auto* B = dynamic_cast<TRVBulletItemInfo*>(D.GetItem(I))) {
      S += "list=" + std::to_string(B->ImageList ? B->ImageList->Tag : -1) + " index=" + std::to_string(B->ImageIndex) +
           " nosize=" + std::to_string(B->NoHTMLImageSize) + " vshift=" + std::to_string(B->VShift) +
           " spacing=" + std::to_string(B->Spacing) + " unremovable=" + std::to_string(B->Unremovable);
      if (auto* H = dynamic_cast<TRVHotspotItemInfo*>(B)) S += " hot=" + std::to_string(H->HotImageIndex);
      S += "\n";
    }
  return S;
}

// Gives the hotspot values that differ from the defaults, so a property lost on the way shows up
// in the dump or in the bytes. The plain bullet after it starts a paragraph of its own and has an
// empty name.
TEST_F(BulletTest, HotspotKeepsEverythingThroughRVFInBothModes) {
  for (TRVFOptions Mode : {TRVFOptions{0}, rvfoSaveBinary}) {
    TBulletData Src(Style.get());
    Src.RVFOptions = Mode;
    Src.AddText("before", 0, 0);
    auto H = std::make_unique<TRVHotspotItemInfo>(&Src);
    H->ImageList = Src.List.get();
    H->ImageIndex = 1;
    H->HotImageIndex = 0;
    H->Hint = "tip";
    H->VShift = 50;
    H->VShiftAbs = true;
    H->Spacing = 4;
    H->Unremovable = true;
    H->NoHTMLImageSize = true;
    H->ParaNo = 0;
    // Keeps the hotspot in the paragraph that "before" opened. It is set before AddItem, since H
    // is empty once its item has been moved into the document.
    H->SetContinuesPara(true);
    Src.AddItem("hot", std::move(H));
    auto B = std::make_unique<TRVBulletItemInfo>(&Src);
    B->ImageList = Src.List.get();
    B->ImageIndex = 0;
    B->ParaNo = 1;
    Src.AddItem("", std::move(B));
    TMemoryStream Out;
    ASSERT_TRUE(Src.SaveRVFToStreamEx(Out, rvsrWhole, clNone, nullptr, nullptr));

    TBulletData Dst(Style.get());
    Dst.RVFOptions = Mode;
    // Saving left the position at the end, and loading reads from the current one.
    Out.SetPosition(0);
    TColor Color = clNone;
    ASSERT_TRUE(Dst.LoadRVFFromStream(Out, Color, nullptr, nullptr)) << Mode;
    EXPECT_EQ(Dst.Warnings, 0);
    EXPECT_EQ(Dump(Dst), Dump(Src)) << Mode;
    TMemoryStream Again;
    ASSERT_TRUE(Dst.SaveRVFToStreamEx(Again, rvsrWhole, clNone, nullptr, nullptr));
    // Saving the loaded copy must give the same bytes, which also covers properties that the dump
    // doesn't print.
    EXPECT_EQ(Again.DataString(), Out.DataString());
  }
}

TEST_F(BulletTest, ReadingAnIndexBeyondTheListWarnsAndFailsOrConverts) {
  // Index 9 in a list that has only 0 and 1.
  const std::string File = "-8 1 3\r\n-6 1 0 0 0 0 7 9\r\nb\r\n";
  for (bool Convert : {false, true}) {
    TBulletData E(Style.get());
    E.AddText("kept", 0, 0);
    E.RVFOptions = Convert ? rvfoConvLargeImageIdxToZero : 0;
    TMemoryStream M(File);
    TColor C = clNone;
    EXPECT_EQ(E.LoadRVFFromStream(M, C, nullptr, nullptr), Convert);
    EXPECT_EQ(E.Warnings, rvfrwImageIndexTooLarge);
    // Both ways leave one item, but not the same one: a failed load keeps the old text, while a
    // converted one replaces it with the bullet at index 0.
    ASSERT_EQ(E.GetItemCount(), 1);
    if (Convert)
      EXPECT_EQ(static_cast<TRVBulletItemInfo*>(E.GetItem(0))->ImageIndex, 0);
    else
      EXPECT_EQ(E.GetItemTextRaw(0), "kept");
  }
  // A list the application does not know: the bullet is dropped, the rest is read.
  TBulletData F(Style.get());
  // Tag 3 is not the document's 7, so the reader gets no list. The load still succeeds, and only
  // the text item after the bullet remains.
  TMemoryStream M("-8 1 3\r\n-6 1 0 0 0 0 3 0\r\nb\r\n0 1 0 0 0 0\r\ntext\r\n");
  TColor C = clNone;
  EXPECT_TRUE(F.LoadRVFFromStream(M, C, nullptr, nullptr));
  ASSERT_EQ(F.GetItemCount(), 1);
  EXPECT_EQ(F.GetItemTextRaw(0), "text");
}

// The image counter starts at 0 on each call, so the expected name is always preimg1.png. The
// folder "/out/" goes to the writer but doesn't show up in src.
std::string Html(TRVBulletItemInfo& B, TCustomRVData* D, TRVSaveOptions O, bool UseCSS,
                 TRVList<TRVHTMLBulletInfo>* Bullets = nullptr) {
  TMemoryStream S;
  int N = 0;
  B.WriteHTML(S, D, 0, "", "/out/", "pre", N, clWhite, O, UseCSS, Bullets);
  return S.DataString();
}

// One bullet is changed step by step, so each expectation builds on the settings made before it.
// The first shows the default spacing of 1 as hspace and vspace; at 0 both attributes go away.
TEST_F(BulletTest, HtmlForms) {
  TRVBulletItemInfo B(&D);
  B.ImageList = D.List.get();
  EXPECT_EQ(Html(B, &D, 0, false), "<img  hspace=1 vspace=1 src=\"preimg1.png\">");
  B.Spacing = 0;
  EXPECT_EQ(Html(B, &D, rvsoNoHypertextImageBorders | rvsoImageSizes, false),
            "<img border=0 width=4 height=4 src=\"preimg1.png\">");
  // Wins over rvsoImageSizes: the options below still ask for sizes, but width and height are
  // gone.
  B.NoHTMLImageSize = true;
  // In the title the double quotes become single ones, so they can't end the attribute; angle
  // brackets and the ampersand become entities.
  B.Hint = "a \"quoted\" <b>&</b>";
  // A percentage of the image's height: 50 % of 4 gives 2px. It stays 2px when the spacing grows
  // to 3 below, so spacing doesn't count towards the height.
  B.VShift = 50;
  EXPECT_EQ(Html(B, &D, rvsoImageSizes | rvsoXHTML, true),
            "<img  style=\"vertical-align: 2px\" alt=\"\" title=\"a 'quoted' &lt;b&gt;&amp;&lt;/b&gt;\" "
            "src=\"preimg1.png\" />");
  // XHTML has no hspace/vspace: the blank is the picture's CSS margin.
  B.Spacing = 3;
  EXPECT_EQ(Html(B, &D, rvsoXHTML, true),
            "<img  style=\"vertical-align: 2px; margin: 3px\" alt=\"\" title=\"a 'quoted' &lt;b&gt;&amp;&lt;/b&gt;\" "
            "src=\"preimg1.png\" />");
  EXPECT_EQ(Html(B, &D, 0, true),
            "<img  style=\"vertical-align: 2px\" alt=\"\" title=\"a 'quoted' &lt;b&gt;&amp;&lt;/b&gt;\" "
            "hspace=3 vspace=3 src=\"preimg1.png\">");
  B.Spacing = 0;
  // From here the document supplies the address, so no counter or prefix goes into src.
  D.OwnLocation = "http://example.com/b.png";
  EXPECT_EQ(Html(B, &D, 0, false),
            "<img  title=\"a 'quoted' &lt;b&gt;&amp;&lt;/b&gt;\" src=\"http://example.com/b.png\">");
  // A file name that holds markup stays inert.
  D.OwnLocation.clear();
  // Written without the helper because the prefix itself is under test. In src a double quote
  // becomes an entity, not a single quote as in the title.
  TMemoryStream S;
  int N = 0;
  B.WriteHTML(S, &D, 0, "", "", "a\"<", N, clWhite, 0, false, nullptr);
  EXPECT_EQ(S.DataString(), "<img  title=\"a 'quoted' &lt;b&gt;&amp;&lt;/b&gt;\" src=\"a&quot;&lt;img1.png\">");
}

// Three items share two images. Passing the same Bullets list to each WriteHTML call lets a later
// item find the location of an image already saved, so there are two saves and the counter stops
// at 2. With a null list, as in the other HTML tests, nothing is remembered between calls.
TEST_F(BulletTest, EachImageIsSavedOncePerPage) {
  TRVList<TRVHTMLBulletInfo> Bullets;
  TRVHotspotItemInfo H(&D);
  H.ImageList = D.List.get();
  H.HotImageIndex = 1;
  TRVBulletItemInfo Same(&D), Other(&D);
  Same.ImageList = Other.ImageList = D.List.get();
  Other.ImageIndex = 1;
  TMemoryStream S;
  int N = 0;
  for (TRVBulletItemInfo* B : {static_cast<TRVBulletItemInfo*>(&H), &Same, &Other})
    B->WriteHTML(S, &D, 0, "", "", "", N, clWhite, 0, false, &Bullets);
  EXPECT_EQ(D.Saved, (std::vector<int>{4, 4}));
  ASSERT_EQ(Bullets.Count(), 2);
  EXPECT_EQ(Bullets[1]->Location, "img2.png");
  EXPECT_EQ(N, 2);
  // Another background is another image.
  EXPECT_EQ(SaveHTMLBulletImage(D.List.get(), 0, nullptr, &Bullets, 0, clRed, "", "", N, &D), "img3.png");
  // Without an image list there is nothing to save, and the name comes back empty.
  EXPECT_EQ(SaveHTMLBulletImage(nullptr, 0, nullptr, nullptr, 0, clRed, "", "", N, &D), "");
}

// The STRETCHDIBITS records of a metafile as "x,y wxh rop".
std::vector<std::string> Blits(const TMetafile& M) {
  std::vector<std::string> Out;
  TEmfReader::Enumerate(M.Data().data(), M.Data().size(), [&](const TEmfRecord& R) {
    // In this record the target position is at bytes 24 and 28, the raster operation at 68 and the
    // target size at 72 and 76.
    if (R.Type == 81)
      Out.push_back(std::to_string(R.Int(24)) + "," + std::to_string(R.Int(28)) + " " + std::to_string(R.Int(72)) +
                    "x" + std::to_string(R.Int(76)) + " " + std::to_string(R.UInt(68)));
    return true;
  });
  return Out;
}

TEST_F(BulletTest, DrawsOnTheRecorder) {
  TRVHotspotItemInfo H(&D);
  H.ImageList = D.List.get();
  H.HotImageIndex = 1;
  H.Spacing = 2;
  Style->CurrentItemColor = clRed;
  TMetafile M;
  {
    TMetafileCanvas C(M, TDeviceCaps::ForResolution(96));
    H.DrawAt(10, 20, 0, C, ipsHover | ipsCurrent, Style.get(), nullptr);
    C.Finish();
  }
  // The image starts at the drawing point (10, 20) plus the spacing of 2.
  EXPECT_EQ(Blits(M), std::vector<std::string>{"12,22 4x4 13369376"});  // SRCCOPY: no mask
  int Frames = 0;
  TEmfReader::Enumerate(M.Data().data(), M.Data().size(), [&](const TEmfRecord& R) {
    // The frame begins at the drawing point itself and takes in the spacing on both sides: 10 + 4
    // + 2 * 2 = 18 across, 20 + 8 = 28 down.
    if (R.Type == 43 && R.Int(8) == 10 && R.Int(12) == 20 && R.Int(16) == 18 && R.Int(20) == 28) ++Frames;
    return true;
  });
  EXPECT_EQ(Frames, 1);  // EMR_RECTANGLE around image and spacing

  // Selected: the image blended with the selection colour; printing draws the normal image.
  Style->SelColor = 0xFFFFFF;
  TBitmap Sel(4, 4), Print(4, 4);
  H.Spacing = 0;
  H.DrawAt(0, 0, 0, Sel.Canvas(), ipsSelected | ipsControlFocused, Style.get(), nullptr);
  // Red blended half and half with white keeps red at 255, so only green and blue show the blend:
  // (0 + 255) / 2 is about 127, with 1 allowed for rounding.
  EXPECT_NEAR(GetGValue(Sel.GetPixel(1, 1)), 127, 1);
  EXPECT_TRUE(H.RenderToBitmap(Print, false, nullptr, nullptr, 0, rvcmColor));
  // Plain red: neither the selection blend nor the blue hot image gets into the rendered picture.
  EXPECT_EQ(Print.GetPixel(1, 1), TColor(0x0000FF));
}

// An index outside the list, or no list, must write nothing at all, as even an empty pict group
// would change the RTF.
TEST_F(BulletTest, RtfPictures) {
  TMemoryStream None;
  WriteImageListPictureRTF(None, D.List.get(), 2, rvrtfSaveBitmapDefault);
  WriteImageListPictureRTF(None, D.List.get(), -1, 0);
  WriteImageListPictureRTF(None, nullptr, 0, 0);
  EXPECT_EQ(None.GetSize(), 0);

  TMemoryStream S;
  WriteImageListPictureRTF(S, D.List.get(), 1, rvrtfSaveBitmapDefault);
  std::string R = S.DataString();
  // 4 pixels of 3 bytes make rows of 12, which need no padding to a multiple of 4. The goal sizes
  // are in twips: 4 pixels * 15 = 60.
  const std::string Head = "{\\pict\\dibitmap0\\wbmwidthbytes12\\picw4\\pich4\\picwgoal60\\pichgoal60 ";
  ASSERT_EQ(R.substr(0, Head.size()), Head);
  ASSERT_EQ(R.back(), '}');
  std::string Dib;
  // The hex digits run from the end of the head to the closing brace, which the - 1 leaves out.
  ASSERT_TRUE(RVFHexToString(R.substr(Head.size(), R.size() - Head.size() - 1), Dib));
  // With the 14-byte file header put back it is a BMP file.
  std::string Bmp = "BM";
  // The size includes the file header. Pixels start at 54, after 14 bytes of file header and 40 of
  // info header, as a 24-bit bitmap has no palette.
  const uint32_t Size = static_cast<uint32_t>(Dib.size() + 14), Offset = 54;
  for (int I = 0; I < 4; ++I) Bmp += static_cast<char>((Size >> (8 * I)) & 0xFF);
  // The two reserved 16-bit fields of the file header, between size and offset.
  Bmp += std::string(4, '\0');
  for (int I = 0; I < 4; ++I) Bmp += static_cast<char>((Offset >> (8 * I)) & 0xFF);
  TMemoryStream BS(Bmp + Dib);
  TBitmap Decoded;
  Decoded.LoadFromStream(BS);
  EXPECT_EQ(Decoded.GetPixel(3, 3), TColor(0xFF0000));

  TMemoryStream W;
  TRVBulletItemInfo B(&D);
  B.ImageList = D.List.get();
  TRVColorList Colors;
  // This time the item writes itself, and the picture comes out as a Windows metafile. The test
  // converts it to the enhanced form and plays it, so it checks the pixels instead of the record
  // bytes.
  B.WriteRTF(W, "", &D, 0, "", 15, 0, Colors, nullptr, nullptr, nullptr, nullptr);
  R = W.DataString();
  const std::string WHead = "{\\pict\\wmetafile1\\picw4\\pich4 ";
  ASSERT_EQ(R.substr(0, WHead.size()), WHead);
  std::string Wmf;
  ASSERT_TRUE(RVFHexToString(R.substr(WHead.size(), R.size() - WHead.size() - 1), Wmf));
  bool IsWmf = false;
  TMetafile Played;
  Played.SetData(ConvertWmfToEmf(Wmf, &IsWmf));
  EXPECT_TRUE(IsWmf);
  EXPECT_EQ(Played.GetWidth(), 4);
  TBitmap Shown(4, 4);
  Played.Draw(Shown.Canvas(), TRect{0, 0, 4, 4});
  // The item's index is still the default 0, so the red image is expected.
  EXPECT_EQ(Shown.GetPixel(2, 2), TColor(0x0000FF));
}

TEST_F(BulletTest, PlainTextIsEmptyAndCopiesKeepTheImage) {
  TRVHotspotItemInfo H(&D);
  H.ImageList = D.List.get();
  H.ImageIndex = 1;
  H.HotImageIndex = 0;
  H.NoHTMLImageSize = true;
  // Starts non-empty, so the call must clear the text and not merely leave it alone.
  std::string Text = "x";
  H.GetPlainText(0, &D, "", "", false, false, Text);
  EXPECT_EQ(Text, "");
  auto Copy = DuplicateItem(H, &D, false);
  auto& C = static_cast<TRVHotspotItemInfo&>(*Copy);
  // The copy points to the same list and doesn't clone it, so the list has to outlive both items.
  EXPECT_EQ(C.ImageList, D.List.get());
  EXPECT_EQ(C.ImageIndex, 1);
  EXPECT_EQ(C.HotImageIndex, 0);
  EXPECT_TRUE(C.NoHTMLImageSize);
  // The argument chooses the hot image. The two indices differ here, so a mix-up would show.
  EXPECT_EQ(C.GetImageIndex(true), 0);
  EXPECT_EQ(C.GetImageIndex(false), 1);
}

}  // namespace
}  // namespace quillamy::test
