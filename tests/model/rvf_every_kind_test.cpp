// One document with every item kind, every style kind and every document-level record: RVF
// carries it whole in both modes, every prefix of it reads calmly, and the RTF, HTML and text
// written from it are read back by programs we did not write.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "model/rv_background.h"
#include "model/rv_bullet_item.h"
#include "model/rv_control_item.h"
#include "model/rv_graphic_item.h"
#include "model/rv_layout_info.h"
#include "model/rv_marker_item.h"
#include "model/rv_tab_item.h"
#include "platform/base/streams.h"
#include "platform/base/unicode_strings.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/graphic_class.h"
#include "platform/graphics/image_list.h"
#include "platform/graphics/png_image.h"
#include "platform/host/headless_control.h"
#include "tests/model/rvf_test_data.h"
#include "tests/model/style_sheet_data.h"

namespace quillamy::test {
namespace {

using namespace std::string_literals;

// rvfoSaveBinary is left out on purpose of this set, because the tests add it themselves to choose
// the mode. Saving and loading flags stand together so that one value serves both the writing and
// the reading document.
constexpr TRVFOptions EveryRecord = rvfoSavePicturesBody | rvfoSaveControlsBody | rvfoSaveBack | rvfoLoadBack |
                                    rvfoSaveTextStyles | rvfoSaveParaStyles | rvfoSaveLayout | rvfoLoadLayout |
                                    rvfoSaveDocProperties | rvfoLoadDocProperties;

std::unique_ptr<TBitmap> Solid(int W, int H, TColor C) {
  auto B = std::make_unique<TBitmap>(W, H);
  B->Canvas().Brush().SetColor(C);
  B->Canvas().FillRect(TRect{0, 0, W, H});
  return B;
}

// The application's image list (tag 7): a red and a green 4x4 image.
TCustomImageList& SharedList() {
  // A single static list, so that the sheet's levels, the bullets and the reading document share
  // one address; the round trip compares against that pointer.
  static TCustomImageList List = [] {
    TCustomImageList L(4, 4);
    L.Tag = 7;
    // The strip is twice as wide as one image, so Add takes it apart into two: columns 0 to 3 are
    // index 0 and columns 4 to 7 index 1. Red is in the low byte of the colour.
    TBitmap Strip(8, 4);
    for (int Y = 0; Y < 4; ++Y)
      for (int X = 0; X < 8; ++X) Strip.Pixels().SetPixel(X, Y, X < 4 ? 0x0000FF : 0x00FF00);
    L.Add(Strip);
    return L;
  }();
  return List;
}

// What an application supplies: the image list of bullets, hotspots and list levels, a window
// for controls.
class TEveryKindData : public TRVFTestData {
 public:
  explicit TEveryKindData(TRVStyle* Style) : TRVFTestData(Style) {}
  // Reading gets only the tag back and asks here for the list. Any tag other than 7 is answered
  // with null. The list stays owned by SharedList.
  TCustomImageList* DoRVFImageListNeeded(int Tag) override { return Tag == List.Tag ? &List : nullptr; }
  TControl* GetParentWindow() override { return &Window; }
  void DoSaveComponentToFile(const std::string&, TPersistent* SaveMe, TRVSaveFormat, std::string& Out) override {
    Out = "[" + static_cast<THeadlessControl*>(SaveMe)->Caption + "]";
  }

  TCustomImageList& List = SharedList();
  THeadlessControl Window;
};

// Lists of the sheet: RichSheet's list 0 (decimal, Unicode bullet, picture), a roman one and one
// that counts through the images of the image list.
void AddRomanList(TRVStyle& S) {
  // Becomes list 1, and the pictured one below list 2, because the sheet already has list 0. Build
  // refers to them by these numbers, so the order of the two matters.
  TRVListInfo* R = S.ListStyles().Add();
  R->SetStyleName("Roman");
  TRVListLevel* L = R->Levels().Add();
  L->ListType = rvlstUpperRoman;
  // The level's own number followed by a bracket; the second point of this list reads "II)".
  L->FormatString = "%0:s)";
  TRVListInfo* I = S.ListStyles().Add();
  I->SetStyleName("Pictured");
  TRVListLevel* P = I->Levels().Add();
  P->ListType = rvlstImageListCounter;
  P->ImageList = &SharedList();
}

// The sheet of D must already hold the lists from AddRomanList, since points are added to lists 1
// and 2. Line ends are placed in names, hints, properties and text to show that a format based on
// lines still carries them.
void Build(TEveryKindData& D) {
  D.Props.Add("Title=Every kind");
  D.Props.Add("Note=two\r\nlines");
  D.AddCheckpoint("top", true, 0);
  D.AddText("Heading ", 0, 0);
  // The s suffix makes a string with a known length. Without it the text would end at U+0000 and
  // the part after it would never be tested.
  D.AddTextTag(Raw(u"\u0416 bold \u2029 and \u0000 kept"s), 6, -1, 5);
  auto Tab = std::make_unique<TRVTabItemInfo>(&D);
  Tab->ParaNo = 0;
  // Keeps the tab in the heading's paragraph instead of starting a new one.
  Tab->SetContinuesPara(true);
  D.AddItem("", std::move(Tab));
  D.AddText("after tab\r\nline", 0, -1);
  D.GetItem(D.GetItemCount() - 1)->Hint = "two\r\nline hint";

  // Numbered lists with levels and restarts.
  auto Point = [&D](int ListNo, int Level, const std::string& Text, bool Reset = false, int Start = 0) {
    // The marker goes in at the end of the document and starts the paragraph. The text added next
    // has paragraph -1 and so continues it, which is why the marker has to come first.
    D.SetListMarker(D.GetItemCount(), ListNo, Level, Start, 2, Reset);
    D.AddText(Text, 0, -1);
  };
  Point(0, 0, "first point");
  Point(0, 1, "bulleted");
  Point(1, 0, "roman");
  Point(0, 0, "second point");
  // Restarts list 0 at 10, which the round trip looks for as "0/0/10 reset 10." in the dump.
  Point(0, 0, "restarted at ten", true, 10);
  // The roman list goes on counting across the points of list 0 in between, so this one is II and
  // not I.
  Point(1, 0, "roman again");
  Point(2, 0, "red image");
  Point(2, 0, "green image");

  D.AddBreakItem(2, 0, 0x00AA00, 0);
  D.GetItem(D.GetItemCount() - 1)->Hint = "rule";
  auto Pic = TRVGraphicItemInfo::CreateWithGraphic(&D, Solid(3, 2, clRed), rvvaMiddle);
  // Brackets and quotes need escaping both in HTML attributes and in other formats that use them
  // as signs.
  Pic->Alt = "a <red> \"box\"";
  Pic->ParaNo = 1;
  D.AddItem("pic\r\nture", std::move(Pic));  // names holding line ends too
  // A second picture class beside the bitmap, so reading has to create the right class by its
  // name.
  auto Png = std::make_unique<TPNGObject>();
  Png->Assign(Solid(2, 2, clBlue).get());
  auto Hot = TRVHotGraphicItemInfo::CreateWithGraphic(&D, std::move(Png), rvvaBaseline);
  Hot->ParaNo = 1;
  Hot->SetContinuesPara(true);
  Hot->Hint = "hot";
  D.AddItem("hot picture", std::move(Hot));

  auto Bullet = std::make_unique<TRVBulletItemInfo>(&D);
  Bullet->ImageList = &D.List;
  Bullet->ImageIndex = 1;
  Bullet->ParaNo = 0;
  D.AddItem("bul\nlet", std::move(Bullet));
  auto Spot = std::make_unique<TRVHotspotItemInfo>(&D);
  Spot->ImageList = &D.List;
  // The hotspot uses the two images the other way round from the bullet, so mixing up the normal
  // and the hot index would show in the dump.
  Spot->ImageIndex = 0;
  Spot->HotImageIndex = 1;
  Spot->Hint = "spot";
  Spot->ParaNo = 0;
  Spot->SetContinuesPara(true);
  D.AddItem("hotspot", std::move(Spot));

  auto Control = std::make_unique<TRVControlItemInfo>(&D);
  auto Button = std::make_unique<THeadlessControl>();
  Button->SetBounds(0, 0, 40, 12);
  Button->Caption = "Press";
  // The item takes over the button, so its bounds and caption are set before the move; Button is
  // empty afterwards.
  Control->Control = std::move(Button);
  Control->ParaNo = 0;
  D.AddItem("but\rton", std::move(Control));

  D.AddText("new page", 0, 0);
  // Applies to the item just added, so it has to stay directly behind its AddText.
  D.GetItem(D.GetItemCount() - 1)->SetPageBreakBefore(true);
  D.AddText("last", 0, -1);
  D.AddCheckpoint("end", false, 0);
}

// Everything an item of the kinds here keeps that the generic dump does not show.
std::string Dump(TCustomRVData& D) {
  std::string S = DumpDocument(D);
  for (int I = 0; I < D.GetItemCount(); ++I) {
    TCustomRVItemInfo* It = D.GetItem(I);
    S += std::to_string(I) + ":";
    // Independent checks rather than an else chain, so an item that passes more than one cast gets
    // a part for each. Plain text adds only its index here.
    if (auto* M = dynamic_cast<TRVMarkerItemInfo*>(It))
      S += " list " + std::to_string(M->ListNo) + "/" + std::to_string(M->Level) + "/" + std::to_string(M->StartFrom) +
           (M->Reset ? " reset" : "") + " " + M->DisplayString;
    if (auto* G = dynamic_cast<TRVGraphicItemInfo*>(It))
      S += " picture " + G->Alt + " " + (G->Image ? G->Image->ClassName() : "none") + " " +
           std::to_string(G->Image ? G->Image->GetWidth() : -1);
    if (auto* B = dynamic_cast<TRVBulletItemInfo*>(It))
      S += " bullet " + std::to_string(B->ImageIndex) + (B->ImageList ? " listed" : " unlisted");
    if (auto* H = dynamic_cast<TRVHotspotItemInfo*>(It)) S += " hot " + std::to_string(H->HotImageIndex);
    if (auto* C = dynamic_cast<TRVControlItemInfo*>(It))
      S += " control " + (C->Control ? static_cast<THeadlessControl*>(C->Control.get())->Caption : "none");
    S += "\n";
  }
  return S;
}

// Saves the whole document with the fixed page colour 0xF0F0F0, which the round trip expects back.
// A failed save is reported with EXPECT because ASSERT cannot be used in a function that returns a
// value.
std::string SaveOf(TCustomRVData& D, const TRVBackground* Back, const TRVLayoutInfo* Layout) {
  TMemoryStream M;
  EXPECT_TRUE(D.SaveRVFToStreamEx(M, rvsrWhole, 0xF0F0F0, Back, Layout));
  return M.DataString();
}

class EveryKindTest : public ::testing::Test {
 protected:
  EveryKindTest() {
    AddRomanList(*Sheet);
    // Both registries are global. Reading looks classes up there to create controls and pictures,
    // and the destructor resets them so that other tests are not affected.
    RegisterControlClass("THeadlessControl", [] { return std::make_unique<THeadlessControl>(); });
    RegisterGraphicClass(PNGObjectClass());
    Back.Style = bsTiled;
    Back.AssignImage(Solid(2, 3, clYellow), nullptr);
    Layout.TopMargin = 30;
    Layout.LeftMargin = 40;
  }
  ~EveryKindTest() override {
    ResetControlClasses();
    ResetGraphicClasses();
  }

  std::unique_ptr<TRVStyle> Sheet = RichSheet();
  TRVBackground Back{false};
  TRVLayoutInfo Layout;
};

TEST_F(EveryKindTest, RoundTripsIntoAnEmptySheetInBothModes) {
  // 0 is the text mode of RVF, in which pictures are not written as raw binary.
  for (TRVFOptions Mode : {TRVFOptions{0}, rvfoSaveBinary}) {
    SCOPED_TRACE(Mode);
    TEveryKindData D(Sheet.get());
    D.RVFOptions = EveryRecord | Mode;
    Build(D);
    const std::string Bytes = SaveOf(D, &Back, &Layout);
    const std::string Before = Dump(D);
    EXPECT_NE(Before.find(" list 0/0/10 reset 10."), std::string::npos) << Before;
    EXPECT_NE(Before.find(" list 1/0/0 II)"), std::string::npos) << Before;

    // Starts without the document's styles, so equal style sheets at the end can only come from
    // the stream.
    TRVStyle Empty;
    TEveryKindData E(&Empty);
    E.RVFOptions = D.RVFOptions;
    TRVBackground Back2(false);
    TRVLayoutInfo Layout2;
    TMemoryStream M(Bytes);
    // Differs from the saved colour, so the check below proves that reading has set it.
    TColor Color = clNone;
    ASSERT_TRUE(E.LoadRVFFromStream(M, Color, &Back2, &Layout2));
    EXPECT_EQ(E.Warnings, 0);
    EXPECT_EQ(Dump(E), Before);
    // Compares the address: the level must be linked to the application's list again through its
    // tag, not to a copy.
    EXPECT_EQ(Empty.ListStyles().Items(2)->Levels().Items(0)->ImageList, &SharedList());
    ExpectSameStyles(Sheet->TextStyles(), Empty.TextStyles());
    ExpectSameStyles(Sheet->ParaStyles(), Empty.ParaStyles());
    ExpectSameStyles(Sheet->ListStyles(), Empty.ListStyles());
    EXPECT_EQ(E.Props.Text(), D.Props.Text());
    EXPECT_EQ(Color, TColor(0xF0F0F0));
    EXPECT_EQ(Back2.Style, bsTiled);
    ASSERT_NE(Back2.GetImage(), nullptr);
    EXPECT_EQ(Back2.GetImage()->GetHeight(), 3);
    EXPECT_EQ(Layout2.TopMargin, 30);
    EXPECT_EQ(Layout2.LeftMargin, 40);
    // Saving the loaded document must give the same bytes, which also catches losses that the dump
    // and the style checks do not show.
    EXPECT_EQ(SaveOf(E, &Back2, &Layout2), Bytes);
  }
}

TEST_F(EveryKindTest, EveryPrefixReadsCalmlyAndLeavesTheDocumentAlone) {
  TEveryKindData D(Sheet.get());
  D.RVFOptions = EveryRecord | rvfoSaveBinary;
  Build(D);
  const std::string Bytes = SaveOf(D, &Back, &Layout);

  auto Target = RichSheet();
  AddRomanList(*Target);
  TEveryKindData E(Target.get());
  E.RVFOptions = D.RVFOptions;
  // The known content that a failed read must leave untouched.
  E.AddText("kept", 0, 0);
  const std::string Kept = Dump(E);
  int Failed = 0;
  // Every cut inside the first records, then a cut every few bytes through the pictures.
  for (size_t N = 1; N < Bytes.size(); N += N < 600 ? 1 : 7) {
    TMemoryStream M(Bytes.substr(0, N));
    TColor C = clNone;
    TRVBackground B(false);
    TRVLayoutInfo L;
    // A cut may fall where the data so far is a valid document, and then reading may succeed. The
    // document is set back to the known content in that case, so that the next failure is compared
    // with the same state.
    if (!E.LoadRVFFromStream(M, C, &B, &L)) {
      ++Failed;
      EXPECT_EQ(Dump(E), Kept) << N;
    } else {
      E.Clear();
      E.AddText("kept", 0, 0);
    }
  }
  // Without a single failure the comparison above would never have run.
  EXPECT_GT(Failed, 0);
}

// Runs Command and answers its standard output; empty when it failed.
std::string RunCommand(const std::string& Command) {
  std::string Out;
  // The command goes through the shell, which is what makes redirections and "&&" in the callers
  // work.
  FILE* P = popen(Command.c_str(), "r");
  if (!P) return Out;
  char Buf[4096];
  for (size_t N; (N = fread(Buf, 1, sizeof Buf, P)) > 0;) Out.append(Buf, N);
  // pclose waits for the command and gives its exit status. Output read before a failure is thrown
  // away, so callers can take an empty string as failure.
  return pclose(P) == 0 ? Out : std::string();
}

class EveryKindExport : public EveryKindTest {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder,
    // which TearDown deletes whole.
    Dir = std::filesystem::temp_directory_path() / ("quillamy-every-kind-" + std::to_string(getpid()));
    std::filesystem::create_directories(Dir);
    D.RVFOptions = EveryRecord;
    Build(D);
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }

  // Members of the base fixture are built first, so Sheet already has the extra lists when D
  // receives it.
  TEveryKindData D{Sheet.get()};
  std::filesystem::path Dir;
};

TEST_F(EveryKindExport, RTFReadsBackInAnotherReader) {
  const auto File = Dir / "every.rtf";
  ASSERT_TRUE(D.SaveRTF(File, false, clWindow, &Back));
  // Messages on the error stream are dropped, so only the converted text is searched.
  const std::string Text = RunCommand("unrtf --nopict --text " + File.string() + " 2>/dev/null");
  ASSERT_FALSE(Text.empty()) << "unrtf (package unrtf) must be installed and read the file";
  for (const char* Part : {"Heading", "first point", "restarted at ten", "roman again", "new page", "last"})
    EXPECT_NE(Text.find(Part), std::string::npos) << Part << "\n" << Text;
}

TEST_F(EveryKindExport, HTMLPagesAreWellFormedAndCarryTheText) {
  // Markers as text put the list images on the page; sizes and borders are attributes too.
  for (TRVSaveOptions Options : {rvsoXHTML | rvsoUTF8, rvsoXHTML | rvsoUTF8 | rvsoMarkersAsText | rvsoImageSizes |
                                                           rvsoNoHypertextImageBorders}) {
    SCOPED_TRACE(Options);
    const auto Css = Dir / "css.html";
    TColor FileColor = clNone;
    // Passed by reference and counted up as picture files are written. It is set back to 0 before
    // the second page.
    int ImageNo = 0;
    ASSERT_TRUE(
        D.SaveHTMLEx(Css, "Every <kind>", "img", "", "", "", Options, clWhite, FileColor, ImageNo, 5, 5, 5, 5, &Back));
    EXPECT_GE(ImageNo, 1);  // the pictures went to files beside the page
    // xmllint prints nothing for a well-formed page, so "echo ok" supplies the output that tells
    // success from the empty string of a failure. The DTD is loaded for named entities such as
    // nbsp, and --nonet forbids fetching it from the network.
    EXPECT_NE(RunCommand("xmllint --noout --nonet --loaddtd " + Css.string() + " 2>&1 && echo ok"), "");
    // The string value of the root element joins all text without tags, so the parts are found as
    // a reader would see them.
    const std::string Page = RunCommand("xmllint --xpath 'string(/*)' --nonet --loaddtd " + Css.string());
    for (const char* Part : {"Heading", "first point", "restarted at ten", "new page", "last"})
      EXPECT_NE(Page.find(Part), std::string::npos) << Part;
    const auto Classic = Dir / "classic.html";
    ImageNo = 0;
    ASSERT_TRUE(D.SaveHTML(Classic, "Every kind", "img", Options, clWhite, ImageNo, 5, 5, 5, 5, &Back));
    // Read with the parser for HTML, since this page comes from the other writer, SaveHTML, and is
    // not checked as XML.
    EXPECT_NE(RunCommand("xmllint --html --noout " + Classic.string() + " 2>&1 && echo ok"), "");
  }
}

TEST_F(EveryKindExport, PlainTextHasEveryParagraph) {
  const auto File = Dir / "every.txt";
  ASSERT_TRUE(D.SaveText(File, 80, false));
  TMemoryStream M;
  M.LoadFromFile(File);
  const std::string Text = M.DataString();
  // The parts are plain ASCII and are looked for in the raw bytes, so no decoding of the file is
  // needed.
  for (const char* Part : {"Heading", "after tab", "first point", "roman again", "new page", "last"})
    EXPECT_NE(Text.find(Part), std::string::npos) << Part << "\n" << Text;
}

}  // namespace
}  // namespace quillamy::test
