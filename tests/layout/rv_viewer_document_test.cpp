// The viewer's document API: loading and saving RVF, RTF, HTML and plain text with the
// control's colour, background and layout.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "layout/rv_viewer.h"
#include "layout_test_doc.h"
#include "model/rv_graphic_item.h"
#include "model/rvf_options.h"
#include "platform/base/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/graphic_class.h"
#include "test_viewer.h"
#include "tests/support/run_tool.h"

namespace fs = std::filesystem;

namespace quillamy::test {
namespace {

using quillamy::testing::Quote;
using quillamy::testing::RunTool;

// Binary mode keeps the bytes as written, so the tests can compare CR LF pairs and byte order
// marks exactly. A file that can't be opened gives an empty string, not an error.
std::string ReadFile(const fs::path& P) {
  std::ifstream F(P, std::ios::binary);
  std::ostringstream S;
  S << F.rdbuf();
  return S.str();
}

// Gives each test a style sheet, a viewer that uses it and an empty scratch folder of its own,
// which is deleted again when the test ends.
class ViewerDocument : public ::testing::Test {
 protected:
  ViewerDocument() : Style(MakeLayoutStyle()), V(Style.get()) {
    RegisterGraphicClass(BitmapClass());
    // The process id keeps test programs running at the same time apart, and the test name does so
    // for tests within one process. A folder left behind under the same name is removed first, so
    // checks that a file does not exist start from an empty folder.
    Dir = fs::temp_directory_path() / ("quillamy_viewer_doc_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }
  ~ViewerDocument() override {
    std::error_code Ec;
    // The error_code overload reports a failed removal instead of throwing; an exception leaving a
    // destructor would end the whole test program.
    fs::remove_all(Dir, Ec);
  }
  // Appends a 4 by 3 bitmap as a picture item. The item is built for the data of the viewer that
  // receives it, so To must be that same viewer, and its ownership then passes to the viewer.
  void AddPicture(TTestViewer& To) {
    auto Pic = std::make_unique<TRVGraphicItemInfo>(To.Data.get());
    Pic->StyleNo = rvsPicture;
    Pic->Image = std::make_unique<TBitmap>(4, 3);
    To.AddItem("pic", std::move(Pic));
  }
  // Style is declared before V because V is built from its pointer. Members are destroyed in
  // reverse order, so the style sheet also outlives the viewer that points to it.
  std::unique_ptr<TRVStyle> Style;
  TTestViewer V;
  fs::path Dir;
};

TEST_F(ViewerDocument, RVFCarriesColourAndLayout) {
  V.AddText("first", 0, 0);
  V.AddText("second", 0, 0);
  V.Color = clYellow;
  // Four different margins, so that two sides swapped in writing or reading would show up below.
  V.SetMargins(11, 12, 13, 14);
  V.MinTextWidth = 50;
  V.MaxTextWidth = 500;
  V.BiDiMode = rvbdLeftToRight;
  // Saving and loading have separate option bits: the writer needs the rvfoSave pair here, the
  // reader the rvfoLoad pair below.
  V.RVFOptions |= rvfoSaveLayout | rvfoSaveBack;
  TMemoryStream Stream;
  ASSERT_TRUE(V.SaveRVFToStream(Stream, false));

  TTestViewer W(Style.get());
  W.RVFOptions |= rvfoLoadLayout | rvfoLoadBack;
  W.AddText("replaced", 0, 0);
  // Saving leaves the stream positioned after the data it wrote, so it has to be rewound before it
  // can be read.
  Stream.SetPosition(0);
  ASSERT_TRUE(W.LoadRVFFromStream(Stream));
  // Loading replaces the content: two items, not three, as "replaced" is gone.
  ASSERT_EQ(W.GetItemCount(), 2);
  EXPECT_EQ(W.GetItemText(1), "second");
  EXPECT_EQ(W.Color, clYellow);
  EXPECT_EQ(W.Left, 11);
  EXPECT_EQ(W.Top, 12);
  EXPECT_EQ(W.Right, 13);
  EXPECT_EQ(W.Bottom, 14);
  EXPECT_EQ(W.MinTextWidth, 50);
  EXPECT_EQ(W.MaxTextWidth, 500);
  EXPECT_EQ(W.BiDiMode, rvbdLeftToRight);
  // A file without layout and colour keeps the control's.
  TTestViewer Plain(Style.get());
  Plain.AddText("x", 0, 0);
  // The complement is computed as an int, hence the cast back to the option type.
  Plain.RVFOptions &= static_cast<TRVFOptions>(~(rvfoSaveLayout | rvfoSaveBack));
  const fs::path F = Dir / "plain.rvf";
  ASSERT_TRUE(Plain.SaveRVF(F, false));
  // W still has its load options on and holds the yellow and the margin of 11 from the first load.
  // Their survival therefore shows that absent data leaves the control alone rather than resetting
  // it.
  ASSERT_TRUE(W.LoadRVF(F));
  EXPECT_EQ(W.GetItemCount(), 1);
  EXPECT_EQ(W.Color, clYellow);
  EXPECT_EQ(W.Left, 11);
  // A broken file answers False.
  TMemoryStream Bad(std::string("-8 1 3\r\n0 1 0 0 0 0\r\n"));
  EXPECT_FALSE(W.LoadRVFFromStream(Bad));
  EXPECT_FALSE(W.LoadRVF(Dir / "missing.rvf"));
}

TEST_F(ViewerDocument, RVFKeepsTheColorPropertyNotThePaintedColour) {
  // A viewer painting with its style sheet's colour (Color clNone) stores and restores clNone.
  Style->Color = clYellow;
  // Each row is one round trip. In the first, clNone is stored and replaces the loader's clRed; in
  // the last, nothing is stored and clRed stays.
  struct TCase {
    TColor Saved;    // Color of the saving viewer
    bool SaveBack;   // the file stores the colour
    TColor Loading;  // Color of the loading viewer before
    TColor After;
  } Cases[] = {{clNone, true, clRed, clNone},
               {clBlue, true, clNone, clBlue},
               {clBlue, false, clNone, clNone},
               {clBlue, false, clRed, clRed}};
  for (const TCase& C : Cases) {
    TViruZovi From, To;
    From.SetStyle(Style.get());
    To.SetStyle(Style.get());
    From.AddText("text", 0, 0);
    From.SetColor(C.Saved);
    // The bit is set or cleared explicitly, so a row does not depend on the default options.
    From.SetRVFOptions(C.SaveBack ? From.GetRVFOptions() | rvfoSaveBack : From.GetRVFOptions() & ~rvfoSaveBack);
    To.SetRVFOptions(To.GetRVFOptions() | rvfoLoadBack);
    To.SetColor(C.Loading);
    TMemoryStream Stream;
    ASSERT_TRUE(From.SaveRVFToStream(Stream, false));
    Stream.SetPosition(0);
    ASSERT_TRUE(To.LoadRVFFromStream(Stream));
    // The property is the stored value, while GetColor resolves it for painting: clNone stays
    // clNone here but is painted with the style sheet's clYellow.
    EXPECT_EQ(To.GetColorProperty(), C.After) << C.Saved << " " << C.SaveBack << " " << C.Loading;
    EXPECT_EQ(To.GetColor(), C.After == clNone ? clYellow : C.After);
  }
}

// A background read from a file decides, as one set through the control, whether a scroll
// paints the window anew (a picture fixed to the window) or moves its pixels.
TEST_F(ViewerDocument, ABackgroundReadFromAFileDecidesHowScrollsRepaint) {
  // The loop variable hides the fixture's Style, which is why the style sheet is reached through
  // this->Style below.
  for (const TBackgroundStyle Style : {bsNoBitmap, bsStretched, bsTiled, bsTiledAndScrolled, bsCentered}) {
    TViruZovi From, To;
    From.SetStyle(this->Style.get());
    To.SetStyle(this->Style.get());
    From.AddText("text", 0, 0);
    From.SetRVFOptions(From.GetRVFOptions() | rvfoSaveBack);
    const TBitmap Picture(8, 6);
    From.SetBackgroundBitmap(&Picture);
    From.SetBackgroundStyle(Style);
    To.SetRVFOptions(To.GetRVFOptions() | rvfoLoadBack);
    TMemoryStream Stream;
    ASSERT_TRUE(From.SaveRVFToStream(Stream, false));
    Stream.SetPosition(0);
    ASSERT_TRUE(To.LoadRVFFromStream(Stream));
    ASSERT_EQ(To.GetBackground()->Style, Style);
    // Comparing with From ties loading to the setters. The next check fixes the value itself, so
    // both being wrong in the same way would still fail: true for stretched, tiled and centered,
    // false for no bitmap and for tiled and scrolled.
    EXPECT_EQ(To.RepaintOnScroll, From.RepaintOnScroll) << int{Style};
    EXPECT_EQ(To.RepaintOnScroll, Style != bsNoBitmap && Style != bsTiledAndScrolled) << int{Style};
  }
}

TEST_F(ViewerDocument, RTFThatAnotherReaderReads) {
  V.AddText("Hello from the viewer", 0, 0);
  V.AddText("Second paragraph", 0, 0);
  const fs::path F = Dir / "doc.rtf";
  ASSERT_TRUE(V.SaveRTF(F, false));
  TMemoryStream Stream;
  ASSERT_TRUE(V.SaveRTFToStream(Stream, false));
  // The file and the stream must hold the same bytes, so reading the file with an outside tool
  // checks both ways of saving.
  EXPECT_EQ(std::string(Stream.Bytes().begin(), Stream.Bytes().end()), ReadFile(F));
  const auto R = RunTool("unrtf --text " + Quote(F) + " 2>/dev/null");
  // 127 is the shell's status for a command it can't find. The skip returns from the test body, so
  // nothing below it runs on such a machine.
  if (R.Status == 127) GTEST_SKIP() << "unrtf is not installed";
  EXPECT_NE(R.Output.find("Hello from the viewer"), std::string::npos) << R.Output;
  EXPECT_NE(R.Output.find("Second paragraph"), std::string::npos) << R.Output;
  // No RTF reader is registered in this test program: LoadRTF fails and adds nothing.
  EXPECT_FALSE(V.LoadRTF(F));
  EXPECT_EQ(V.GetItemCount(), 2);
}

TEST_F(ViewerDocument, EachHTMLExportNumbersItsImagesFromOne) {
  V.AddText("A picture:", 0, 0);
  AddPicture(V);
  fs::create_directories(Dir / "a");
  fs::create_directories(Dir / "b");
  ASSERT_TRUE(V.SaveHTML(Dir / "a" / "page.html", "Title", "img", 0));
  EXPECT_EQ(V.ImageCounter, 1);
  ASSERT_TRUE(V.SaveHTML(Dir / "b" / "page.html", "Title", "img", 0));
  // Had the counter run on from the first export, it would be 2 here and the picture in folder b
  // would be img2.jpg.
  EXPECT_EQ(V.ImageCounter, 1);
  EXPECT_TRUE(fs::exists(Dir / "a" / "img1.jpg"));
  EXPECT_TRUE(fs::exists(Dir / "b" / "img1.jpg"));
  EXPECT_FALSE(fs::exists(Dir / "b" / "img2.jpg"));
  EXPECT_NE(ReadFile(Dir / "b" / "page.html").find("img1.jpg"), std::string::npos);
  // The CSS export restarts too, and with rvsoOverrideImages it reuses the same names.
  ASSERT_TRUE(V.SaveHTMLEx(Dir / "a" / "page.html", "Title", "img", "", "", "", rvsoOverrideImages));
  ASSERT_TRUE(V.SaveHTMLEx(Dir / "a" / "page.html", "Title", "img", "", "", "", rvsoOverrideImages));
  EXPECT_EQ(V.ImageCounter, 1);
  EXPECT_FALSE(fs::exists(Dir / "a" / "img2.jpg"));
  // With --noout the tool prints only its complaints, and 2>&1 brings them into Output, so empty
  // output means it found nothing to report. Without the tool only this check is left out.
  const auto R = RunTool("xmllint --html --noout " + Quote(Dir / "a" / "page.html") + " 2>&1");
  if (R.Status != 127) {
    EXPECT_EQ(R.Output, "");
  }
}

TEST_F(ViewerDocument, PicturesOfAnExportGoThroughOnSaveImage2AndTheControlsSaveImageFile) {
  AddPicture(V);
  AddPicture(V);
  fs::create_directories(Dir / "a");
  std::vector<std::string> Seen;
  V.OnSaveImage2 = [&](TCustomViruZovi*, TGraphic* Graphic, TRVSaveFormat Format, const std::string& Path,
                       const std::string& Prefix, int& ImageSaveNo, std::string& Location, bool& DoDefault) {
    EXPECT_TRUE(DoDefault);
    EXPECT_NE(Graphic, nullptr);
    EXPECT_EQ(Format, rvsfHTML);
    // The number the handler sees is the counter before this picture is saved: 0 for the one that
    // becomes img1.jpg, 1 for the next.
    Seen.push_back(Path + "|" + Prefix + "|" + std::to_string(ImageSaveNo));
    // The second picture is the handler's own.
    if (Seen.size() == 2) {
      Location = "elsewhere/pic.png";
      // With DoDefault off the export writes no file and puts Location into the page as the
      // image's address.
      DoDefault = false;
    }
  };
  ASSERT_TRUE(V.SaveHTML(Dir / "a" / "page.html", "Title", "img", 0));
  const std::string Folder = (Dir / "a").string() + "/";
  EXPECT_EQ(Seen, (std::vector<std::string>{Folder + "|img|0", Folder + "|img|1"}));
  const std::string Html = ReadFile(Dir / "a" / "page.html");
  EXPECT_NE(Html.find("img1.jpg"), std::string::npos);
  EXPECT_NE(Html.find("elsewhere/pic.png"), std::string::npos);
  EXPECT_FALSE(fs::exists(Dir / "a" / "img2.jpg"));
  // The control's own saving continues the export's numbering with its prefix.
  TBitmap Extra(2, 2);
  // The handler's picture used up no number, so the counter still stands at 1 after the export and
  // this picture becomes img2.jpg.
  EXPECT_EQ(V.SaveImageFile(Folder, &Extra), "img2.jpg");
  EXPECT_TRUE(fs::exists(Dir / "a" / "img2.jpg"));
  EXPECT_EQ(V.ImageCounter, 2);
}

TEST_F(ViewerDocument, PlainTextInAndOut) {
  V.AddText("line one", 0, 0);
  V.AddText("line two", 0, 0);
  const fs::path A = Dir / "a.txt", W = Dir / "w.txt";
  ASSERT_TRUE(V.SaveText(A, 80));
  // The line break stands between paragraphs only; none follows the last one.
  EXPECT_EQ(ReadFile(A), "line one\r\nline two");
  ASSERT_TRUE(V.SaveTextW(W, 80));
  const std::string Wide = ReadFile(W);
  ASSERT_GE(Wide.size(), 2u);
  EXPECT_EQ(Wide.substr(0, 2), std::string("\xFF\xFE", 2)) << "UTF-16 begins with a byte order mark";
  TMemoryStream S;
  ASSERT_TRUE(V.Data->SaveTextToStream("", S, 80, false, false, true, false));
  EXPECT_NE(std::string(S.Bytes().begin(), S.Bytes().begin() + 2), std::string("\xFF\xFE", 2))
      << "never a byte order mark in a stream";
  TTestViewer Back(Style.get());
  ASSERT_TRUE(Back.LoadText(A, 0, 0, false));
  ASSERT_EQ(Back.GetItemCount(), 2);
  EXPECT_EQ(Back.GetItemText(1), "line two");
  // Loading text appends, unlike loading RVF: two items from the first file and two from this one
  // make four.
  ASSERT_TRUE(Back.LoadTextW(W, 0, 0, false));
  EXPECT_EQ(Back.GetItemCount(), 4);
  EXPECT_FALSE(Back.LoadText(Dir / "missing.txt", 0, 0, false));
}

TEST_F(ViewerDocument, AppendingAndSelecting) {
  V.AddTextTag("tagged", 0, 0, 7);
  // Paragraph -1 continues the paragraph of the item before, so this item does not start a new
  // line.
  V.AddTextTag(" more", 0, -1, 0);
  V.SetAddAsParagraphs(true);
  EXPECT_EQ(V.GetItemCount(), 2);
  EXPECT_FALSE(V.IsFromNewLine(1));
  EXPECT_EQ(V.GetItemTag(0), TRVTag(7));
  V.Format();
  EXPECT_FALSE(V.SelectionExists());
  V.SelectAll();
  EXPECT_TRUE(V.SelectionExists());
  int S = -1, SO = -1, E = -1, EO = -1;
  V.GetSelectionBounds(S, SO, E, EO, true);
  EXPECT_EQ(S, 0);
  EXPECT_EQ(SO, 1);
  EXPECT_EQ(E, 1);
  // Text offsets count from 1 and name the place before a character, so the end of the five
  // characters of " more" is 6.
  EXPECT_EQ(EO, 6);
  int Selects = 0;
  // Attached after SelectAll, so the count covers Deselect alone.
  V.OnSelect = [&](TCustomViruZovi*) { ++Selects; };
  V.Deselect();
  EXPECT_FALSE(V.SelectionExists());
  EXPECT_EQ(Selects, 1);
}

TEST_F(ViewerDocument, TheSelectionAsTextAsAPictureAndAsASaveRange) {
  V.AddText("alpha beta", 0, 0);
  AddPicture(V);  // item 1, its own paragraph
  V.AddText("gamma", 0, 0);
  V.Format();
  EXPECT_EQ(V.GetSelectedText(), "");
  // In "alpha beta" the b is character 7, and 11 is the place after the tenth and last character.
  V.SetSelectionBounds(0, 7, 0, 11);
  EXPECT_EQ(V.GetSelectedText(), "beta");
  EXPECT_EQ(V.GetSelectedImage(), nullptr);
  // Selection-only saves write the selected part only.
  TMemoryStream S;
  ASSERT_TRUE(V.SaveTextToStream("", S, 80, true, false));
  EXPECT_EQ(std::string(S.Bytes().begin(), S.Bytes().end()), "beta");
  TMemoryStream Rvf;
  ASSERT_TRUE(V.SaveRVFToStream(Rvf, true));
  TTestViewer W(Style.get());
  Rvf.SetPosition(0);
  ASSERT_TRUE(W.LoadRVFFromStream(Rvf));
  ASSERT_EQ(W.GetItemCount(), 1);
  EXPECT_EQ(W.GetItemText(0), "beta");
  // The picture alone, however its bounds are put.
  TGraphic* Picture = V.GetItem(1)->GetGraphic();
  ASSERT_NE(Picture, nullptr);
  // A picture has offset 0 before it and 1 after it. A bound at the end of item 0 (11) or the
  // start of item 2 (1) takes in no text, so the picture still counts as alone. Moving to 10 adds
  // the last "a", and 2:2 adds the "g"; 1:1 to 1:1 is empty.
  struct TCase {
    int S, SO, E, EO;
    bool Picture;
  } Cases[] = {{1, 0, 1, 1, true},   {0, 11, 1, 1, true}, {1, 0, 2, 1, true},  {0, 11, 2, 1, true},
               {0, 10, 1, 1, false}, {1, 0, 2, 2, false}, {1, 1, 1, 1, false}, {0, 1, 2, 6, false}};
  for (const TCase& C : Cases) {
    V.SetSelectionBounds(C.S, C.SO, C.E, C.EO);
    EXPECT_EQ(V.GetSelectedImage(), C.Picture ? Picture : nullptr) << C.S << ":" << C.SO << "-" << C.E << ":" << C.EO;
  }
}

TEST_F(ViewerDocument, AssignedEventsAreTheSourcesHandlers) {
  // The copy made for printing or a command gets every callback of the editor's control.
  TViruZovi Source;
  // Hides the fixture's viewer with a fresh one, so what fires below came through AssignEvents.
  TViruZovi V;
  std::vector<std::string> Fired;
  // Makes a handler that takes whatever arguments it is given and notes its event's name, so one
  // helper fits callbacks of different signatures. It keeps the name as a pointer, which is fine
  // for string literals, and Fired by reference.
  auto Records = [&Fired](const char* Name) { return [&Fired, Name](auto&&...) { Fired.push_back(Name); }; };
  Source.OnSaveComponentToFile = Records("SaveComponentToFile");
  Source.OnSaveItemToFile = Records("SaveItemToFile");
  // Not a recorder: it answers through its reference argument, so it is left out of the table and
  // checked by itself after the loop.
  Source.OnURLNeeded = [](TCustomViruZovi*, int, std::string& U) { U = "u"; };
  Source.OnSelect = Records("Select");
  Source.OnImportPicture = Records("ImportPicture");
  Source.OnRVRightClick = Records("RVRightClick");
  Source.OnRVFPictureNeeded = Records("RVFPictureNeeded");
  Source.OnRVFImageListNeeded = Records("RVFImageListNeeded");
  Source.OnRVFControlNeeded = Records("RVFControlNeeded");
  Source.OnRVDblClick = Records("RVDblClick");
  Source.OnJump = Records("Jump");
  Source.OnRVMouseMove = Records("RVMouseMove");
  Source.OnCopy = Records("Copy");
  Source.OnRVMouseDown = Records("RVMouseDown");
  Source.OnRVMouseUp = Records("RVMouseUp");
  Source.OnControlAction = Records("ControlAction");
  Source.OnItemAction = Records("ItemAction");
  Source.OnClick = Records("Click");
  Source.OnKeyDown = Records("KeyDown");
  Source.OnKeyUp = Records("KeyUp");
  Source.OnKeyPress = Records("KeyPress");
  Source.OnHTMLSaveImage = Records("HTMLSaveImage");
  Source.OnSaveImage2 = Records("SaveImage2");
  Source.OnDblClick = Records("DblClick");
  Source.OnItemHint = Records("ItemHint");
  Source.OnHTMLParagraphHook = Records("HTMLParagraphHook");
  V.AssignEvents(Source);

  std::string Str;
  bool Flag = false;
  int Number = 0;
  uint16_t Key = 0;
  char16_t Ch = u'a';
  TControl* Control = nullptr;
  TCustomImageList* Images = nullptr;
  std::unique_ptr<TGraphic> Graphic;
  std::unique_ptr<TControl> NewControl;
  TCustomViruZovi* S = &V;
  // Pairs each recorded name with a call of the copy's callback. A new event needs a handler on
  // Source above and a row here.
  const std::vector<std::pair<std::string, std::function<void()>>> Calls = {
      {"SaveComponentToFile", [&] { V.OnSaveComponentToFile(S, "", nullptr, rvsfHTML, Str); }},
      {"SaveItemToFile", [&] { V.OnSaveItemToFile(S, "", nullptr, 0, rvsfHTML, false, Str, Flag); }},
      {"Select", [&] { V.OnSelect(S); }},
      {"ImportPicture", [&] { V.OnImportPicture(S, "", 0, 0, Graphic); }},
      {"RVRightClick", [&] { V.OnRVRightClick(S, "", 0, 0, 0); }},
      {"RVFPictureNeeded", [&] { V.OnRVFPictureNeeded(S, "", TRVTag(), Graphic); }},
      {"RVFImageListNeeded", [&] { V.OnRVFImageListNeeded(S, 0, Images); }},
      {"RVFControlNeeded", [&] { V.OnRVFControlNeeded(S, "", TRVTag(), NewControl); }},
      {"RVDblClick", [&] { V.OnRVDblClick(S, "", 0); }},
      {"Jump", [&] { V.OnJump(S, 1); }},
      {"RVMouseMove", [&] { V.OnRVMouseMove(S, 0); }},
      {"Copy", [&] { V.OnCopy(S); }},
      {"RVMouseDown", [&] { V.OnRVMouseDown(S, mbLeft, 0, 0, 0, 0); }},
      {"RVMouseUp", [&] { V.OnRVMouseUp(S, mbLeft, 0, 0, 0, 0); }},
      {"ControlAction", [&] { V.OnControlAction(S, TRVControlAction{}, 0, Control); }},
      {"ItemAction", [&] { V.OnItemAction(S, TRVItemAction{}, nullptr, Str, nullptr); }},
      {"Click", [&] { V.OnClick(S); }},
      {"KeyDown", [&] { V.OnKeyDown(S, Key, 0); }},
      {"KeyUp", [&] { V.OnKeyUp(S, Key, 0); }},
      {"KeyPress", [&] { V.OnKeyPress(S, Ch); }},
      {"HTMLSaveImage", [&] { V.OnHTMLSaveImage(S, nullptr, 0, "", clNone, Str, Flag); }},
      {"SaveImage2", [&] { V.OnSaveImage2(S, nullptr, rvsfHTML, "", "", Number, Str, Flag); }},
      {"DblClick", [&] { V.OnDblClick(S); }},
      {"ItemHint", [&] { V.OnItemHint(S, nullptr, 0, Str); }},
      {"HTMLParagraphHook", [&] { V.OnHTMLParagraphHook(S, nullptr, 0, true, false, Str); }},
  };
  for (const auto& [Name, Call] : Calls) {
    Fired.clear();
    Call();
    // Exactly one entry with the expected name: a handler copied to the wrong event would leave
    // another name.
    EXPECT_EQ(Fired, std::vector<std::string>{Name}) << Name;
  }
  std::string U;
  V.OnURLNeeded(S, 0, U);
  EXPECT_EQ(U, "u");
  // Handlers the editor lacks are cleared on the copy too, so no stale callback survives.
  TViruZovi Bare;
  V.AssignEvents(Bare);
  EXPECT_FALSE(V.OnClick);
  EXPECT_FALSE(V.OnKeyDown);
  EXPECT_FALSE(V.OnJump);
}

}  // namespace
}  // namespace quillamy::test
