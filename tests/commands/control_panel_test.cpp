// The shared command settings and events: start values, the language, custom file operations,
// component references that clear themselves, and the picture handler of loads.
#include "commands/control_panel.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "commands/color_dialog.h"
#include "commands/component_owner.h"
#include "commands/language_registry.h"
#include "editing/rv_spell_components.h"
#include "import/html_importer.h"
#include "layout/rv_print.h"
#include "layout/rv_viewer_data.h"
#include "model/rv_rtf_reader_properties.h"
#include "platform/base/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/picture.h"
#include "platform/host/recording_printer.h"
#include "tables/rv_table_item.h"
#include "tests/commands/command_test_doc.h"

namespace quillamy::test {
namespace {

using TControlPanelTest = TCommandTest;

// SetUp has already run Reset, so these are the values after a reset. RVTableGridStyleEditing lies
// outside the settings object and is checked beside TableGridStyle because the two must start out
// equal.
TEST_F(TControlPanelTest, StartValues) {
  const TRVASettings& S = RVASettings();
  EXPECT_TRUE(S.UseXPThemes);
  EXPECT_EQ(S.DialogFontName, "MS Sans Serif");
  EXPECT_EQ(S.DefaultControl.Get(), nullptr);
  EXPECT_EQ(S.ColorDialog.Get(), nullptr);
  EXPECT_EQ(S.TableGridStyle, psDot);
  EXPECT_EQ(RVTableGridStyleEditing, psDot);
  EXPECT_EQ(S.RVFFilter, "ViruZovi Files (*.rvf)|*.rvf");
  EXPECT_EQ(S.DefaultExt, "rvf");
  EXPECT_EQ(S.RVFormatTitle, "ViruZovi Format");
  EXPECT_EQ(S.DefaultFileName, "Untitled.rvf");
  EXPECT_TRUE(S.AutoDeleteUnusedStyles);
  EXPECT_EQ(S.RVAddictSpell3.Get(), nullptr);
  EXPECT_EQ(S.RVAddictThesaurus3.Get(), nullptr);
  EXPECT_EQ(S.RVHTMLImporter.Get(), nullptr);
  EXPECT_TRUE(S.ActionsEnabled);
  EXPECT_TRUE(S.UseHelpFiles);
  EXPECT_TRUE(S.AddColorNameToHints);
  EXPECT_EQ(S.DefaultMargin, 5);
  EXPECT_EQ(S.DefaultColor, clWindow);
  EXPECT_EQ(S.RVPrint.Get(), nullptr);
  EXPECT_TRUE(S.ShowSoftPageBreaks);
  EXPECT_EQ(CurrentLanguageName(), "English (US)");
  EXPECT_TRUE(S.RVFLocalizable);
  EXPECT_TRUE(S.XMLLocalizable);
  EXPECT_EQ(S.SearchScope, rvssAskUser);
  EXPECT_EQ(S.FirstPageNumber, 1);
}

TEST_F(TControlPanelTest, TheGridStyleReachesEditableTablesUnlessTheirGridIsHidden) {
  // With the grid showing, one call writes both places: the setting and the variable that editable
  // tables draw from.
  SetTableGridStyle(psSolid);
  EXPECT_EQ(RVASettings().TableGridStyle, psSolid);
  EXPECT_EQ(RVTableGridStyleEditing, psSolid);
  // psClear written straight into the variable stands for a grid the user has hidden. The next
  // call may change the setting to psDash but must not bring the grid back.
  RVTableGridStyleEditing = psClear;
  SetTableGridStyle(psDash);
  EXPECT_EQ(RVASettings().TableGridStyle, psDash);
  EXPECT_EQ(RVTableGridStyleEditing, psClear);
}

TEST_F(TControlPanelTest, AnUnknownLanguageRaisesAndKeepsTheCurrentOne) {
  // Starting from German, not from the English default, lets the last check tell "kept the current
  // language" from "fell back to the default".
  SwitchLanguage("German");
  EXPECT_EQ(CurrentLanguageName(), "German");
  try {
    SwitchLanguage("x");
    FAIL() << "no exception";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Invalid language: x");
  }
  EXPECT_EQ(CurrentLanguageName(), "German");
}

TEST_F(TControlPanelTest, CustomFileOperationsWriteBackOnlyForOpen) {
  // 7 and 1 differ from the 4 and 3 the handler writes, so each later check can tell an untouched
  // argument from one written back.
  int Index = 7;
  TrvFileSaveFilter Format = 1;
  EXPECT_FALSE(DoCustomFileOperation(nullptr, nullptr, Index, Format, rvafoOpen, "a.x")) << "no handler";
  std::string SeenName;
  // The handler captures SeenName by reference, so it must not be called once this test has
  // returned.
  RVASettings().Events.OnCustomFileOperation = [&](TrvAction*, TCustomViruZoviEdit*, const std::string& Name,
                                                   TRVAFileOperation Op, TrvFileSaveFilter& SaveFormat, int& Custom,
                                                   bool& Success) {
    SeenName = Name;
    if (Name == "throw") throw std::runtime_error("converter crashed");
    SaveFormat = 3;
    Custom = 4;
    // Insert alone reports failure, which shows that the function's result is the handler's
    // Success and not merely whether a handler exists.
    Success = Op != rvafoInsert;
  };
  struct TCase {
    TRVAFileOperation Op;
    const char* Name;
    bool Result;
    int Index;
    TrvFileSaveFilter Format;
  };
  // The handler writes 4 and 3 in all four rows, yet the caller sees them for open alone. Save and
  // export succeed and still leave 7 and 1, so the operation decides what is written back, not the
  // success.
  const TCase Cases[] = {
      {rvafoOpen, "a.x", true, 4, 3},
      {rvafoSave, "a.x", true, 7, 1},
      {rvafoExport, "a.x", true, 7, 1},
      {rvafoInsert, "a.x", false, 7, 1},
  };
  for (const TCase& C : Cases) {
    // Both are set again for each row, because the open row leaves 4 and 3 behind and the rows
    // after it expect 7 and 1.
    Index = 7;
    Format = 1;
    EXPECT_EQ(DoCustomFileOperation(nullptr, nullptr, Index, Format, C.Op, C.Name), C.Result) << C.Op << C.Name;
    EXPECT_EQ(SeenName, C.Name);
    EXPECT_EQ(Index, C.Index);
    EXPECT_EQ(Format, C.Format);
  }
  // The callback is the program's own: its failure is a fault that goes on to the program's
  // edge, not a failed operation, and writes nothing back.
  Index = 7;
  Format = 1;
  EXPECT_THROW(DoCustomFileOperation(nullptr, nullptr, Index, Format, rvafoOpen, "throw"), std::runtime_error);
  EXPECT_EQ(Index, 7);
  EXPECT_EQ(Format, 1);
}

// Form owns five of the components and Print has an owner of its own, so the references are tested
// against both ways of freeing. The settings own none of them.
TEST_F(TControlPanelTest, EveryComponentReferenceClearsWhenItsComponentIsFreed) {
  TRVASettings& S = RVASettings();
  TRVComponentOwner Form;
  auto* Editor = Form.AddComponent(std::make_unique<TEditDocument>());
  auto* Dialog = Form.AddComponent(std::make_unique<TRVColorDialog>());
  auto* Spell = Form.AddComponent(std::make_unique<TRVAddictSpell3>());
  auto* Thesaurus = Form.AddComponent(std::make_unique<TRVThesaurus3>());
  auto* Importer = Form.AddComponent(std::make_unique<TRvHtmlImporter>());
  // Print is given the printer's address, so the printer is declared first and outlives it.
  TRecordingPrinter Printer(TDeviceCaps::ForResolution(96));
  auto Print = std::make_unique<TRVPrint>(&Printer);
  S.DefaultControl = Editor;
  S.ColorDialog = Dialog;
  S.RVAddictSpell3 = Spell;
  S.RVAddictThesaurus3 = Thesaurus;
  S.RVHTMLImporter = Importer;
  S.RVPrint = Print.get();
  EXPECT_EQ(S.RVPrint.Get(), Print.get());
  // Print goes first, alone. ColorDialog still answering Dialog afterwards shows that freeing one
  // component clears its own reference and leaves another's be.
  Print.reset();
  EXPECT_EQ(S.RVPrint.Get(), nullptr);
  EXPECT_EQ(S.ColorDialog.Get(), Dialog);
  // From here Editor, Dialog, Spell, Thesaurus and Importer point to freed objects, so the checks
  // compare the references with null and no longer use those pointers.
  Form.FreeComponents();
  EXPECT_EQ(S.DefaultControl.Get(), nullptr);
  EXPECT_EQ(S.ColorDialog.Get(), nullptr);
  EXPECT_EQ(S.RVAddictSpell3.Get(), nullptr);
  EXPECT_EQ(S.RVAddictThesaurus3.Get(), nullptr);
  EXPECT_EQ(S.RVHTMLImporter.Get(), nullptr);
}

TEST_F(TControlPanelTest, AddStyleAndMarginsEventsFireWhenAssigned) {
  int Added = 0, Margins = 0;
  // The first pair of calls runs with no handler assigned and has to return quietly. The counts of
  // 1 come from the second pair.
  DoAddStyle(nullptr, nullptr);
  DoMarginsChanged(nullptr, nullptr);
  RVASettings().Events.OnAddStyle = [&](TrvAction*, TCustomRVInfo*) { ++Added; };
  RVASettings().Events.OnMarginsChanged = [&](TrvAction*, TCustomViruZoviEdit*) { ++Margins; };
  DoAddStyle(nullptr, nullptr);
  DoMarginsChanged(nullptr, nullptr);
  EXPECT_EQ(Added, 1);
  EXPECT_EQ(Margins, 1);
}

// A picture file beside a document, and the handler's answers for locations.
TEST_F(TControlPanelTest, PicturesOfADocumentAreLocalFilesBesideItOrTheFramedInvalidPicture) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running side by side from sharing, and deleting, one
  // another's directory.
  const fs::path Dir = fs::temp_directory_path() / ("quillamy-picture-" + std::to_string(::getpid()));
  fs::create_directories(Dir / "pics");
  {
    TPicture Pic;
    // 5 x 4 matches neither the 32 x 32 invalid picture nor the 40 x 30 request below, so the size
    // of a result tells where it came from.
    Pic.TakeGraphic(std::make_unique<TBitmap>(5, 4));
    Pic.SaveToFile(Dir / "pics" / "p.bmp");
  }
  TCommandDoc Doc;
  // The sheet's picture for pictures that cannot be shown is 32 x 32.
  ASSERT_EQ(Doc.Style.GetInvalidPicture().GetWidth(), 32);
  ASSERT_EQ(Doc.Style.GetInvalidPicture().GetHeight(), 32);
  TRVRTFReaderProperties* Props = Doc.D().GetRTFReadProperties();
  ASSERT_NE(Props, nullptr);
  // Relative locations are resolved against this path: "pics/p.bmp" is looked for as
  // Dir/pics/p.bmp.
  Props->BasePath = Dir;
  struct TCase {
    const char* Name;
    std::string Location;
    int W, H;
    int ExpectW, ExpectH;
    bool Failed;
  };
  // W and H of 0 mean that the document gave no size. A failed load still yields a graphic: 32 x
  // 32 without a size, the requested 40 x 30 with one. The file URL names a picture that exists
  // and is refused all the same.
  const TCase Cases[] = {
      {"relative, beside the document", "pics/p.bmp", 0, 0, 5, 4, false},
      {"absolute local file", (Dir / "pics" / "p.bmp").string(), 0, 0, 5, 4, false},
      {"backslashes are not separators", "pics\\p.bmp", 0, 0, 32, 32, true},
      {"a URL is never fetched", "http://example.com/p.bmp", 0, 0, 32, 32, true},
      {"a file URL neither", "file://" + (Dir / "pics" / "p.bmp").string(), 0, 0, 32, 32, true},
      {"missing, no size: the invalid picture", "pics/none.bmp", 0, 0, 32, 32, true},
      {"missing, with a size: a framed bitmap", "pics/none.bmp", 40, 30, 40, 30, true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Cleared for each row, since from the fourth row on a true could otherwise be left over from
    // the failure before it.
    Doc.Doc->PictureImportFlag = false;
    std::unique_ptr<TGraphic> G;
    ImportPictureHandler(Doc.Doc.get(), C.Location, C.W, C.H, G);
    ASSERT_NE(G, nullptr);
    EXPECT_EQ(G->GetWidth(), C.ExpectW);
    EXPECT_EQ(G->GetHeight(), C.ExpectH);
    EXPECT_EQ(Doc.Doc->PictureImportFlag, C.Failed);
  }
  // The framed bitmap: white inside, a grey edge.
  std::unique_ptr<TGraphic> G;
  ImportPictureHandler(Doc.Doc.get(), "pics/none.bmp", 40, 30, G);
  // The handler answers through the base type TGraphic; reading pixels needs the bitmap itself.
  auto* B = dynamic_cast<TBitmap*>(G.get());
  ASSERT_NE(B, nullptr);
  EXPECT_EQ(B->GetPixel(0, 0), ColorToRGB(clGray));
  // The last column and row of 40 x 30 are 39 and 29, so this and (0, 0) are opposite corners of
  // the edge.
  EXPECT_EQ(B->GetPixel(39, 29), ColorToRGB(clGray));
  EXPECT_EQ(B->GetPixel(36, 20), ColorToRGB(clWhite));  // right of the framed invalid picture
  Props->BasePath.clear();
  fs::remove_all(Dir);
}

}  // namespace
}  // namespace quillamy::test
