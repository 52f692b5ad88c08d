// The table border dialog's mapping between its four types and the border styles, its labels
// and automatic choices, and the table background dialog's picture, position and OK rule.
#include "commands/table_border_dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "commands/item_dialogs.h"
#include "commands/scripted_dialog_runner.h"
#include "commands/table_dialogs.h"
#include "platform/base/string_list.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/picture.h"
#include "platform/graphics/raster_canvas.h"
#include "tests/commands/command_test_doc.h"
#include "tests/support/test_folder.h"

namespace quillamy::test {
namespace {

using TTableBorderDialogTest = TCommandTest;

// The width list draws each width as nested frames in the colours the chosen type gives its
// top-left and bottom-right edges.
TEST_F(TTableBorderDialogTest, TheWidthListDrawsFramesInTheTypesColours) {
  // Two clearly different colours, so that a mix-up of the edges shows in the pixels.
  const TColor Color = RGB(0, 0, 128), Light = RGB(200, 200, 0);
  // A sunken border has the main colour at the top and left and the light one at the bottom and
  // right; a raised border swaps them. Flat and None use the main colour on every side.
  struct TCase {
    int Type;
    TColor TopLeft, BottomRight;
  } const Cases[] = {{TfrmRVTableBrdr::btSunken, Color, Light},
                     {TfrmRVTableBrdr::btRaised, Light, Color},
                     {TfrmRVTableBrdr::btFlat, Color, Color},
                     {TfrmRVTableBrdr::btNone, Color, Color}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Type);
    // FormCreate is not called: the drawing handler must be in place as soon as the form is
    // constructed.
    TfrmRVTableBrdr F;
    F.cmbBorderColor->Color = Color;
    F.cmbBorderLightColor->Color = Light;
    F.rgBorderType->ItemIndex = C.Type;
    ASSERT_TRUE(F.cmbBorderWidth->OnDrawItem);
    TRasterCanvas Canvas(40, 40, ScreenDeviceCaps(), 0x000000);
    // Calls the handler as the list would. Item 1 stands for width 2, hence the two frames.
    F.cmbBorderWidth->OnDrawItem(Canvas, TRect{0, 0, 40, 40}, 1, false);
    // Item 1: two frames from 4 pixels in, then the window colour.
    for (const int At : {4, 5}) {
      EXPECT_EQ(Canvas.GetDevicePixel(At, 20), ColorToRGB(C.TopLeft));
      EXPECT_EQ(Canvas.GetDevicePixel(20, At), ColorToRGB(C.TopLeft));
      // Mirrors the position to the opposite edge: 4 becomes 36 and 5 becomes 35.
      EXPECT_EQ(Canvas.GetDevicePixel(40 - At, 20), ColorToRGB(C.BottomRight));
    }
    EXPECT_EQ(Canvas.GetDevicePixel(6, 20), ColorToRGB(clWindow));
  }
}

TEST_F(TTableBorderDialogTest, NoWidthShowsNoneAndGivesWidthZero) {
  TfrmRVTableBrdr F;
  F.FormCreate();
  // The light colour comes before the main one in SetBorder and GetBorder. Width 0 decides the
  // type: None is shown although the style given is raised.
  F.SetBorder(rvtbRaised, clRed, clBlue, 0);
  EXPECT_EQ(F.rgBorderType->ItemIndex, TfrmRVTableBrdr::btNone);
  EXPECT_EQ(F.cmbBorderWidth->ItemIndex, -1);
  // Width starts at 5 so that the 0 must come from the dialog, while Style and Color have to come
  // back as they went in.
  TRVTableBorderStyle Style = rvtbRaised;
  TColor Light = clRed, Color = clBlue;
  int Width = 5;
  F.GetBorder(Style, Light, Color, Width);
  EXPECT_EQ(Width, 0);
  EXPECT_EQ(Style, rvtbRaised);
  EXPECT_EQ(Color, clBlue);
}

TEST_F(TTableBorderDialogTest, SunkenWithColoursAndBackToAutomatic) {
  TfrmRVTableBrdr F;
  F.FormCreate();
  F.SetBorder(rvtbLoweredColor, clYellow, clMaroon, 3);
  EXPECT_EQ(F.rgBorderType->ItemIndex, TfrmRVTableBrdr::btSunken);
  // The list starts at width 1, so width 3 is index 2.
  EXPECT_EQ(F.cmbBorderWidth->ItemIndex, 2);
  EXPECT_EQ(F.cmbBorderColor->Color, clMaroon);
  EXPECT_EQ(F.cmbBorderLightColor->Color, clYellow);
  TRVTableBorderStyle Style = rvtbColor;
  TColor Light = clNone, Color = clNone;
  int Width = 0;
  F.GetBorder(Style, Light, Color, Width);
  EXPECT_EQ(Style, rvtbLoweredColor);
  EXPECT_EQ(Width, 3);
  EXPECT_EQ(Color, clMaroon);
  EXPECT_EQ(Light, clYellow);
  // These two system colours count as automatic. With both chosen the style loses its colour
  // variant, rvtbLoweredColor becoming rvtbLowered.
  TRVScriptedDialogRunner::SetControlValue(F, "cmbBorderColor", std::to_string(clWindowText));
  TRVScriptedDialogRunner::SetControlValue(F, "cmbBorderLightColor", std::to_string(clBtnFace));
  // Reset so that a colour written by GetBorder would be noticed.
  Color = Light = clNone;
  F.GetBorder(Style, Light, Color, Width);
  EXPECT_EQ(Style, rvtbLowered);
  EXPECT_EQ(Color, clNone) << "no colour is written for an automatic border";
}

TEST_F(TTableBorderDialogTest, FlatHidesTheLightColourAndWideBordersKeepTheList) {
  TfrmRVTableBrdr F;
  F.FormCreate();
  F.SetBorder(rvtbColor, clRed, clBlue, 2);
  EXPECT_EQ(F.rgBorderType->ItemIndex, TfrmRVTableBrdr::btFlat);
  EXPECT_FALSE(F.cmbBorderLightColor->Visible);
  EXPECT_EQ(F.lblTableBorderColor->Caption, "&Color:");
  // A value with # picks an item by its index and runs the group's handler, which brings the light
  // colour back and renames the other label.
  TRVScriptedDialogRunner::SetControlValue(F, "rgBorderType", "#2");
  EXPECT_TRUE(F.cmbBorderLightColor->Visible);
  EXPECT_TRUE(F.lblTableBorderLightColor->Visible);
  EXPECT_EQ(F.lblTableBorderColor->Caption, "Shadow &color:");
  // A width beyond the list leaves its choice as it was.
  F.SetBorder(rvtbRaised, clRed, clBlue, 12);
  // Index 1 is left over from the width of 2 set at the beginning; 12 has no item of its own.
  EXPECT_EQ(F.cmbBorderWidth->ItemIndex, 1);
  // None clears the width; another type then chooses width 1.
  TRVScriptedDialogRunner::SetControlValue(F, "rgBorderType", "#0");
  EXPECT_EQ(F.cmbBorderWidth->ItemIndex, -1);
  TRVScriptedDialogRunner::SetControlValue(F, "rgBorderType", "#3");
  EXPECT_EQ(F.cmbBorderWidth->ItemIndex, 0);
}

TEST_F(TTableBorderDialogTest, AColourOrAWidthChosenWithNoneSwitchesToSunken) {
  for (const char* Control : {"cmbBorderColor", "cmbBorderWidth"}) {
    TfrmRVTableBrdr F;
    F.FormCreate();
    // Width 0 puts the dialog at None with no width chosen, the state both controls start from.
    F.SetBorder(rvtbColor, clRed, clBlue, 0);
    // The width list takes an index, the colour box a colour value, so the two controls need
    // different text.
    TRVScriptedDialogRunner::SetControlValue(F, Control, std::string(Control) == "cmbBorderWidth" ? "#4" : "$0000FF");
    EXPECT_EQ(F.rgBorderType->ItemIndex, TfrmRVTableBrdr::btSunken) << Control;
  }
}

TEST_F(TTableBorderDialogTest, TheBackgroundDialogNeedsAPictureForAPosition) {
  TRVScriptedDialogRunner Runner;
  SetDialogRunner(&Runner);
  TfrmRVTableBack F;
  F.FormCreate();
  // Tiles are asked for without a picture, a choice the dialog shows but does not let through: OK
  // stays disabled until a picture is loaded or None is chosen.
  F.SetBackground(clRed, rvbsTiled, nullptr);
  EXPECT_EQ(F.panImg->Color, clRed);
  EXPECT_EQ(F.rg->ItemIndex, 1);
  EXPECT_FALSE(F.btnOk->Enabled);
  EXPECT_FALSE(F.btnSave->Enabled);
  TRVScriptedDialogRunner::SetControlValue(F, "rg", "#0");
  EXPECT_TRUE(F.btnOk->Enabled);
  // A picture loaded while None is chosen: tiles.
  const testing::TTestFolder Temp;
  const std::filesystem::path File = Temp / "quillamy_table_back.bmp";
  {
    // The size 5 x 4 differs from the 1 x 1 working picture used later, so the width tells which
    // of the two came back. The block ends the picture's life before the dialog opens the file.
    TPicture P;
    P.TakeGraphic(std::make_unique<TBitmap>(5, 4));
    P.SaveToFile(File);
  }
  // Queues the file name that the open button's file dialog will return, so it has to come before
  // the click.
  Runner.PushFile(File.string());
  F.ClickButton(*F.btnOpen);
  EXPECT_EQ(F.rg->ItemIndex, 1);
  EXPECT_TRUE(F.btnOk->Enabled);
  EXPECT_TRUE(F.btnClear->Enabled);
  // The caller's working picture is replaced by a copy of the dialog's.
  std::unique_ptr<TGraphic> Working = std::make_unique<TBitmap>(1, 1);
  TRVItemBackgroundStyle Style = rvbsColor;
  F.GetBackground(Style, Working);
  ASSERT_NE(Working, nullptr);
  EXPECT_EQ(Working->GetWidth(), 5);
  EXPECT_EQ(Style, rvbsTiled);
  F.ClickButton(*F.btnClear);
  EXPECT_EQ(F.rg->ItemIndex, 0);
  // With no picture left, the caller's pointer is emptied rather than kept, and the style falls
  // back to the plain colour.
  F.GetBackground(Style, Working);
  EXPECT_EQ(Working, nullptr);
  EXPECT_EQ(Style, rvbsColor);
  // No item chosen is a state of its own and reads as centered.
  F.rg->ItemIndex = -1;
  F.GetBackground(Style, Working);
  EXPECT_EQ(Style, rvbsCentered);
  std::filesystem::remove(File);
  // The runner is a local object, so the global pointer is cleared before it goes out of scope.
  SetDialogRunner(nullptr);
}

// The position groups of both background dialogs show a picture per item, each different, and
// the same picture for the same position in both.
TEST_F(TTableBorderDialogTest, ThePositionGroupsShowPictures) {
  using TPicture = std::vector<TColorRef>;
  // Draws one item on a white 16 x 16 canvas and returns its 256 pixels row by row. Inside this
  // test TPicture is that list of pixels, not the graphics class. Without a handler the
  // expectation fails and an empty list is returned, since calling an empty function would throw.
  const auto Picture = [](const TRVDlgControl& Group, int Item) {
    EXPECT_TRUE(Group.OnDrawItem) << Group.Name;
    TPicture Pixels;
    if (!Group.OnDrawItem) return Pixels;
    TRasterCanvas Canvas(16, 16, ScreenDeviceCaps(), 0xFFFFFF);
    Group.OnDrawItem(Canvas, TRect{0, 0, 16, 16}, Item, false);
    for (int Y = 0; Y < 16; ++Y)
      for (int X = 0; X < 16; ++X) Pixels.push_back(Canvas.GetDevicePixel(X, Y));
    return Pixels;
  };
  TfrmRVTableBack Table;
  TfrmRVBack Document;
  std::vector<TPicture> Seen;
  for (int Item = 0; Item < 5; ++Item) {
    const TPicture P = Picture(*Document.rg, Item);
    // Two blank pictures would be equal too, so a minimum of 12 pixels in the text colour makes
    // sure that something was drawn.
    EXPECT_GE(std::count(P.begin(), P.end(), ColorToRGB(clWindowText)), 12) << Item;
    EXPECT_EQ(std::find(Seen.begin(), Seen.end(), P), Seen.end()) << Item;
    Seen.push_back(P);
  }
  // The table's items: None, Tiles, Center, Stretched.
  const int Same[] = {bsNoBitmap, bsTiledAndScrolled, bsCentered, bsStretched};
  // Seen is in the order of the document dialog's items, so Same translates a table item to its
  // index there. One of the five document pictures has no counterpart in the table's four items.
  for (int Item = 0; Item < 4; ++Item)
    EXPECT_EQ(Picture(*Table.rg, Item), Seen[static_cast<size_t>(Same[Item])]) << Item;
}

// Every dialog of the table and object commands is made without arguments and localized in
// every language, its captions all filled in.
TEST_F(TTableBorderDialogTest, EveryDialogLocalizesInEveryLanguage) {
  TStringList Names;
  ListLanguages(Names);
  // With a single language the loop would never really switch.
  ASSERT_GT(Names.Count(), 1);
  for (int I = 0; I < Names.Count(); ++I) {
    // Comes before the forms are made, because FormCreate fills in the captions from the current
    // language.
    SwitchLanguage(Names.Strings(I));
    std::vector<std::unique_ptr<TfrmRVBase>> Forms;
    Forms.push_back(std::make_unique<TfrmInsTable>());
    Forms.push_back(std::make_unique<TfrmInteger>());
    Forms.push_back(std::make_unique<TfrmRVSplit>());
    Forms.push_back(std::make_unique<TfrmRVItemProp>());
    Forms.push_back(std::make_unique<TfrmRVBack>());
    Forms.push_back(std::make_unique<TfrmRVTableBrdr>());
    Forms.push_back(std::make_unique<TfrmRVTableBack>());
    for (auto& F : Forms) {
      F->FormCreate();
      EXPECT_FALSE(F->FindOkButton()->Caption.empty()) << F->ClassName() << " " << Names.Strings(I);
      // TfrmInteger is exempt because its caption is given by the caller, as the arguments of
      // AskInteger show.
      if (F->ClassName() != "TfrmInteger") {
        EXPECT_FALSE(F->Caption.empty()) << F->ClassName();
      }
    }
  }
}

}  // namespace
}  // namespace quillamy::test
