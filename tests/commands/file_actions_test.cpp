// The file commands: filters and their mapping back, the save command's document list as a
// user drives it through the dialogs, and export to every built-in format.
#include "commands/file_actions.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "commands/dialog_runner.h"
#include "commands/language_registry.h"
#include "commands/scripted_dialog_runner.h"
#include "import/html_importer.h"
#include "import/rtf_picture_data.h"
#include "platform/base/random.h"
#include "platform/graphics/graphic.h"
#include "tests/commands/command_test_doc.h"
#include "tests/support/run_tool.h"

namespace quillamy::test {
namespace {

namespace fs = std::filesystem;

// Bytes come back unchanged, so line ends and zero bytes can be compared. A file that can't be
// opened gives an empty string, which then fails the caller's search or comparison instead of
// throwing.
std::string ReadFile(const fs::path& P) {
  std::ifstream In(P, std::ios::binary);
  std::ostringstream S;
  S << In.rdbuf();
  return S.str();
}

// Replaces whatever the file held. The stream closes on return, so a command that opens the file
// next finds all the bytes.
void WriteFile(const fs::path& P, const std::string& Bytes) {
  std::ofstream Out(P, std::ios::binary);
  Out << Bytes;
}

class FileActionsTest : public TCommandTest {
 protected:
  void SetUp() override {
    TCommandTest::SetUp();
    // Process id and test name together keep tests that run at the same time in separate folders.
    // The removal below clears what an earlier process with the same id may have left.
    Dir = fs::temp_directory_path() / ("quillamy-filecmd-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    SetDialogRunner(&Runner);
    // Owner takes the command itself and hands back a plain pointer, so these members are valid
    // only as long as Owner and must not be deleted.
    Save = Owner.AddComponent(std::make_unique<TrvActionSave>());
    SaveAs = Owner.AddComponent(std::make_unique<TrvActionSaveAs>());
    Open = Owner.AddComponent(std::make_unique<TrvActionOpen>());
    New = Owner.AddComponent(std::make_unique<TrvActionNew>());
    Export = Owner.AddComponent(std::make_unique<TrvActionExport>());
    // The casts give the braced list a single element type; without them the five different
    // pointer types would not compile.
    for (TrvCustomAction* A : {static_cast<TrvCustomAction*>(Save), static_cast<TrvCustomAction*>(SaveAs),
                               static_cast<TrvCustomAction*>(Open), static_cast<TrvCustomAction*>(New),
                               static_cast<TrvCustomAction*>(Export)})
      A->Owner = &Owner;
  }
  void TearDown() override {
    // The global runner pointer refers to a member of this fixture, so it is cleared before the
    // fixture is destroyed.
    SetDialogRunner(nullptr);
    std::error_code Ec;
    // Restores rights on the test folder alone, not on folders inside it: a test that restricts a
    // subfolder has to restore it itself. The error code overloads keep a failed cleanup from
    // throwing.
    fs::permissions(Dir, fs::perms::owner_all, Ec);
    fs::remove_all(Dir, Ec);
    TCommandTest::TearDown();
  }
  std::string P(const std::string& Name) const { return (Dir / Name).string(); }

  fs::path Dir;
  TRVScriptedDialogRunner Runner;
  TRVComponentOwner Owner;
  TrvActionSave* Save = nullptr;
  TrvActionSaveAs* SaveAs = nullptr;
  TrvActionOpen* Open = nullptr;
  TrvActionNew* New = nullptr;
  TrvActionExport* Export = nullptr;
};

TEST_F(FileActionsTest, FiltersKeepTheirOrderAndTextsAndMapBack) {
  const std::string RVF = "ViruZovi Files (*.rvf)|*.rvf";
  const std::string RTF = "RTF Files (*.rtf)|*.rtf";
  const std::string Ansi = "Text Files (*.txt)|*.txt";
  const std::string Uni = "Text Files - Unicode (*.txt)|*.txt";
  const std::string Auto = "Text Files - Autodetect (*.txt)|*.txt";
  const std::string Html = "HTML Files (*.htm;*.html)|*.htm;*.html";
  const std::string Custom = "Mine (*.m)|*.m|Yours (*.y)|*.y";
  TRvHtmlImporter Importer;
  struct TCase {
    bool Import;
    uint8_t Set;
    bool WithImporter;
    std::string Custom;
    std::string Filter;
    // One code for each line of the filter, in the filter's order and not sorted: on import
    // autodetect (4) stands before the two plain text kinds (2, 3). Custom lines count down from
    // -1, so a custom string with two description and mask pairs adds -1 and -2.
    std::vector<int> Formats;
  };
  const TCase Cases[] = {
      {true, 63, false, "", RVF + "|" + RTF + "|" + Auto + "|" + Ansi + "|" + Uni, {0, 1, 4, 2, 3}},
      {true,
       255,
       true,
       Custom,
       RVF + "|" + RTF + "|" + Auto + "|" + Ansi + "|" + Uni + "|" + Html + "|" + Custom,
       {0, 1, 4, 2, 3, 6, -1, -2}},
      {true, FileFilterBit(ffiHTML), false, "", "", {}},
      {false,
       255,
       false,
       "",
       RVF + "|" + RTF + "|" + Ansi + "|" + Uni + "|HTML (*.htm;*.html)|*.htm;*.html|" +
           "HTML - Simplified (*.htm;*.html)|*.htm;*.html",
       {0, 1, 2, 3, 5, 6}},
      {false, 31, false, Custom, RVF + "|" + RTF + "|" + Ansi + "|" + Uni + "|" + Custom, {0, 1, 2, 3, -1, -2}},
  };
  for (const TCase& C : Cases) {
    // The importer decides whether an HTML import line appears: the case with the HTML bit alone
    // and no importer yields an empty filter and an empty list. The last case sets null, so the
    // settings don't keep a pointer to the local importer.
    RVASettings().RVHTMLImporter.Set(C.WithImporter ? &Importer : nullptr);
    std::vector<int> Formats;
    // A leftover value shows that the builder replaces the string, even when it has no line to
    // offer.
    std::string Filter = "stale";
    if (C.Import)
      BuildImportFilter(C.Set, Formats, RVASettings().RVFFilter, Filter, nullptr, C.Custom);
    else
      BuildExportFilter(C.Set, Formats, RVASettings().RVFFilter, Filter, nullptr, C.Custom);
    EXPECT_EQ(Filter, C.Filter);
    EXPECT_EQ(Formats, C.Formats);
  }
  // The panel's own RVF line when the RVF line is not localizable.
  RVASettings().RVFLocalizable = false;
  std::vector<int> Formats;
  std::string Filter;
  BuildExportFilter(FileFilterBit(ffeRVF), Formats, "Mine|*.mine", Filter, nullptr, "");
  EXPECT_EQ(Filter, "Mine|*.mine");

  // Indexes into this list start at 0, unlike the dialogs' filter lines, which start at 1. Index 2
  // holds 4, autodetect; index 6 holds -2, the second custom line. An index past the seven entries
  // means a converter, numbered by its distance from the end: 7 gives 0 and 9 gives 9 - 7 = 2.
  const std::vector<int> List = {0, 1, 4, 2, 3, -1, -2};
  struct TMap {
    int Index;
    TrvFileImportFilter Format;
    int Sub;
  };
  for (const TMap& M : {TMap{2, ffiTextAuto, 0}, TMap{6, ffiCustom, 2}, TMap{5, ffiCustom, 1},
                        TMap{7, ffiOfficeConverters, 0}, TMap{9, ffiOfficeConverters, 2}}) {
    TrvFileImportFilter F = ffiRVF;
    // A value no case expects, so an expected 0 must have been written by the call.
    int Sub = -7;
    GetImportFormat(List, M.Index, F, Sub);
    EXPECT_EQ(F, M.Format) << M.Index;
    EXPECT_EQ(Sub, M.Sub) << M.Index;
  }
  TrvFileExportFilter E = ffeRVF;
  int Sub = 0;
  GetExportFormat({0, 1, 2, 3, 5, 6, -1}, 6, E, Sub);
  EXPECT_EQ(E, ffeCustom);
  EXPECT_EQ(Sub, 1);
  // The same rule on export: six entries and index 8 give converter 8 - 6 = 2.
  GetExportFormat({0, 1, 2, 3, 5, 6}, 8, E, Sub);
  EXPECT_EQ(E, ffeOfficeConverters);
  EXPECT_EQ(Sub, 2);
}

// A save dialog's name whose extension another line of the filter offers, and not the line
// chosen, asks for another type of file: that line's description.
TEST(OtherTypeOfName, TheExtensionOfAnotherLine) {
  // The blank before the second HTML mask is deliberate: report.HTML is found only if the masks
  // are trimmed after splitting at the semicolon.
  const std::u16string Filter =
      u"RTF Files (*.rtf)|*.rtf|HTML Files (*.htm;*.html)|*.htm; *.HTML|Word 2007 (*.docx)|*.docx|All|*.*";
  const struct {
    // Counted from 1, as a dialog reports it, so 4 is the last line here, and 0 and 9 name no
    // line.
    int Line;
    const char* Name;
    std::u16string Other;
  } Cases[] = {
      {1, "/d/report.docx", u"Word 2007 (*.docx)"},
      {1, "/d/report.HTML", u"HTML Files (*.htm;*.html)"},
      {1, "/d/report.rtf", u""},    // the chosen type's own
      {1, "/d/report", u""},        // no extension: the dialog adds the type's
      {1, "/d/report.notes", u""},  // no type's name
      {2, "/d/page.htm", u""},
      {2, "/d/page.rtf", u"RTF Files (*.rtf)"},
      {4, "/d/report.rtf", u""},  // every name is one of all files
      {9, "/d/report.rtf", u""},  // no such line
      {0, "/d/report.rtf", u""},
  };
  for (const auto& C : Cases) EXPECT_EQ(OtherTypeOfName(Filter, C.Line, C.Name), C.Other) << C.Line << " " << C.Name;
}

TEST_F(FileActionsTest, SaveOfANewDocumentAsksForANameThenWritesAtOnce) {
  TCommandDoc C;
  C.Text({"one"});
  // New gives the document a record with a default name but no file, which is why the Save below
  // has to go through the Save As dialog.
  New->Execute(C.Doc.get());
  EXPECT_EQ(Save->Documents(0).FileName, "Untitled.rvf");
  EXPECT_FALSE(Save->Documents(0).HasFile);
  C.Doc->InsertText("typed");
  Runner.PushFile(P("a.rvf"));
  EXPECT_TRUE(Save->Execute(C.Doc.get()));
  EXPECT_EQ(Runner.LastFileDialog().Title, u"Save As");
  EXPECT_TRUE(Runner.LastFileDialog().Save && Runner.LastFileDialog().OverwritePrompt);
  EXPECT_EQ(Runner.LastFileDialog().FileName, "Untitled.rvf");
  ASSERT_TRUE(fs::exists(P("a.rvf")));
  EXPECT_FALSE(C.Doc->GetModified());
  // Saved again at once: no dialog, no question for RVF.
  C.Doc->InsertText("more");
  // The log grows with each dialog or question, so an unchanged size proves that the second save
  // asked nothing.
  const size_t Asked = Runner.Log().size();
  Save->Execute(C.Doc.get());
  EXPECT_EQ(Runner.Log().size(), Asked);
  EXPECT_EQ(ReadFile(P("a.rvf")), C.Doc->RVF());
}

TEST_F(FileActionsTest, FormatsThatLoseFeaturesAskBeforeSaving) {
  TCommandDoc C;
  C.Text({"plain"});
  struct TCase {
    int FilterLine;  // of the save-as filter
    const char* Name;
    bool Asks;
  };
  for (const TCase& K :
       {TCase{2, "r.rtf", true}, TCase{3, "t.txt", true}, TCase{4, "u.txt", true}, TCase{1, "v.rvf", false}}) {
    // Each lossy format runs twice: refused, which must leave no file, then accepted. The answers
    // follow the order of the questions, first the file name and then the warning.
    Runner.PushFile(P(K.Name), K.FilterLine);
    if (K.Asks) Runner.PushMessage(mrNo);  // refused: nothing written
    SaveAs->Execute(C.Doc.get());
    EXPECT_EQ(fs::exists(P(K.Name)), !K.Asks) << K.Name;
    if (!K.Asks) continue;
    Runner.PushFile(P(K.Name), K.FilterLine);
    Runner.PushMessage(mrYes);
    SaveAs->Execute(C.Doc.get());
    EXPECT_TRUE(fs::exists(P(K.Name))) << K.Name;
    // The warning shows the bare file name, although the dialog returned a full path.
    EXPECT_EQ(Runner.Messages().back(),
              std::string(K.Name) + " may contain features that are not compatible with the chosen saving format.\r" +
                  "Do you want to save the document in this format?");
    // Save asks again for the same format.
    Runner.PushMessage(mrYes);
    const size_t Count = Runner.Messages().size();
    Save->Execute(C.Doc.get());
    EXPECT_EQ(Runner.Messages().size(), Count + 1);
  }
  EXPECT_TRUE(fs::exists(P("v.rvf")));
  EXPECT_EQ(Runner.Pending(), 0);
}

// A name of another type than the one chosen asks in the interface's language, with the name and
// both types in their places; No writes nothing.
TEST_F(FileActionsTest, ANameOfAnotherTypeAsksInTheInterfacesLanguage) {
  TCommandDoc C;
  C.Text({"plain"});
  const struct {
    const char* Language;
    const char* Start;
    const char* Middle;
  } Cases[] = {{"English (US)", "\"r.rtf\" is a name for ", ", but the type chosen is "},
               {"German", "\"r.rtf\" ist ein Name f\xC3\xBCr ", ", gew\xC3\xA4hlt ist aber der Typ "}};
  for (const auto& K : Cases) {
    SwitchLanguage(K.Language);
    Runner.PushFile(P("r.rtf"), 1);
    Runner.PushMessage(mrNo);
    SaveAs->Execute(C.Doc.get());
    ASSERT_FALSE(Runner.Messages().empty()) << K.Language;
    const std::string Asked = Runner.Messages().back();
    // A search limited to position 0 works as a "starts with" test; the same form is used for log
    // entries and messages elsewhere in these tests.
    EXPECT_EQ(Asked.rfind(K.Start, 0), 0u) << Asked;
    EXPECT_NE(Asked.find(K.Middle), std::string::npos) << Asked;
    // A placeholder still in the text would mean that one of the names was not filled in.
    EXPECT_EQ(Asked.find("%s"), std::string::npos) << Asked;
    EXPECT_FALSE(fs::exists(P("r.rtf"))) << K.Language;
  }
}

TEST_F(FileActionsTest, NewOnAModifiedDocumentAsksYesNoCancel) {
  TCommandDoc C;
  C.Text({"keep me"});
  C.Doc->SetModified(true);
  // Cancel stops New itself, not just the saving, so the text must still be there.
  Runner.PushMessage(mrCancel);
  New->Execute(C.Doc.get());
  EXPECT_EQ(Runner.Messages().back(), "Save changes to Untitled.rvf?");
  EXPECT_EQ(C.Doc->GetItemText(0), "keep me");
  // Yes saves first (through Save As, the document has no file).
  Runner.PushMessage(mrYes);
  // Yes needs a second answer here: with no file on record, saving opens the file dialog.
  Runner.PushFile(P("kept.rvf"));
  New->Execute(C.Doc.get());
  EXPECT_TRUE(fs::exists(P("kept.rvf")));
  // A cleared document is not without items; it keeps one empty text item.
  EXPECT_EQ(C.Doc->GetItemCount(), 1);
  EXPECT_EQ(C.Doc->GetItemText(0), "");
  // No clears without saving.
  C.Doc->InsertText("again");
  Runner.PushMessage(mrNo);
  New->Execute(C.Doc.get());
  EXPECT_EQ(C.Doc->GetItemText(0), "");
  EXPECT_FALSE(fs::exists(P("Untitled.rvf")));
  EXPECT_EQ(Runner.Pending(), 0);
}

TEST_F(FileActionsTest, AnEditorFreedElsewhereTakesItsRecordAlong) {
  // Held by pointer so that the editor can be destroyed in the middle of the test, while the Save
  // command lives on.
  auto First = std::make_unique<TCommandDoc>();
  First->Text({"first"});
  Runner.PushFile(P("first.rvf"));
  Save->Execute(First->Doc.get());
  ASSERT_EQ(Save->DocumentCount(), 1);
  const std::string Before = ReadFile(P("first.rvf"));
  First.reset();
  EXPECT_EQ(Save->DocumentCount(), 0);
  // A new editor (possibly at the same address) has no file: Save asks for a name.
  TCommandDoc Second;
  Second.Text({"second"});
  // An empty name stands for a cancelled file dialog.
  Runner.PushFile("");
  Save->Execute(Second.Doc.get());
  // The log entry shows that a save dialog opened. Had the old record survived, Save could have
  // written the second document over first.rvf without asking.
  EXPECT_EQ(Runner.Log().back().rfind("save ", 0), 0u);
  EXPECT_EQ(ReadFile(P("first.rvf")), Before);
}

TEST_F(FileActionsTest, AFailedOpenLeavesTheEarlierFileAlone) {
  TCommandDoc C;
  C.Text({"good"});
  Runner.PushFile(P("good.rvf"));
  Save->Execute(C.Doc.get());
  const std::string Before = ReadFile(P("good.rvf"));
  WriteFile(P("bad.rvf"), "-8 1 0\nthis is no document");
  // Only a file name is queued: the document was just saved, so Open has no changes to ask about.
  Runner.PushFile(P("bad.rvf"), 1);
  Open->Execute(C.Doc.get());
  EXPECT_EQ(Runner.Messages().back().rfind("Error loading file.", 0), 0u);
  EXPECT_TRUE(C.Doc->GetModified());
  // Dropping the file from the record is what protects good.rvf: the next Save can't write to it
  // silently after the failed load.
  EXPECT_FALSE(Save->Documents(0).HasFile);
  // Save asks for a name; cancelled, nothing is written.
  Runner.PushFile("");
  Save->Execute(C.Doc.get());
  EXPECT_EQ(Runner.Log().back().rfind("save ", 0), 0u);
  EXPECT_EQ(ReadFile(P("good.rvf")), Before);
  // A good open records the file and its format.
  WriteFile(P("in.rtf"), "{\\rtf1\\ansi hello}");
  // The failed open left the document marked as modified, so this Open first asks about saving and
  // needs an answer before the file name.
  Runner.PushMessage(mrNo);  // the modified document is not saved
  Runner.PushFile(P("in.rtf"), 2);
  Open->Execute(C.Doc.get());
  EXPECT_TRUE(Save->Documents(0).HasFile);
  EXPECT_EQ(Save->Documents(0).FileFormat, ffeRTF);
  EXPECT_EQ(Runner.LastFileDialog().Title, u"Open");
  EXPECT_EQ(Open->FilterIndex, 2);
  EXPECT_EQ(Runner.Pending(), 0);
}

TEST_F(FileActionsTest, AFailedSaveShowsTheErrorAndKeepsTheEarlierFile) {
  TCommandDoc C;
  C.Text({"first"});
  Runner.PushFile(P("sub/kept.rvf"));
  // The folder may be made after its name was queued, because the path is used only when Save
  // runs.
  fs::create_directory(Dir / "sub");
  Save->Execute(C.Doc.get());
  const std::string Before = ReadFile(P("sub/kept.rvf"));
  C.Doc->InsertText("changed");
  // A read-only folder; root writes there anyway, so for root the folder goes (the file with it
  // kept aside) and the save has nowhere to write.
  const bool Root = ::geteuid() == 0;
  if (Root)
    fs::rename(Dir / "sub", Dir / "aside");
  else
    fs::permissions(Dir / "sub", fs::perms::owner_read | fs::perms::owner_exec);
  // Save has a file on record and asks for no name. A read-only folder refuses new entries but
  // would still let an existing file be written in place, so the expected error depends on the
  // save creating an entry in that folder.
  Save->Execute(C.Doc.get());
  // Undone before the checks, since the kept file has to be back at its path to be read, and the
  // folder writable again for TearDown to delete it.
  if (Root)
    fs::rename(Dir / "aside", Dir / "sub");
  else
    fs::permissions(Dir / "sub", fs::perms::owner_all);
  EXPECT_EQ(Runner.Messages().back().rfind("Error saving file.", 0), 0u);
  EXPECT_EQ(ReadFile(P("sub/kept.rvf")), Before);
  // After a failed save the record has no file, so a later Save asks for a name again.
  EXPECT_FALSE(Save->Documents(0).HasFile);
  EXPECT_TRUE(C.Doc->GetModified());
}

TEST_F(FileActionsTest, ExportWritesEveryFormatAndLeavesTheRecordAlone) {
  TCommandDoc C;
  C.Text({"alpha", "beta"});
  struct TCase {
    int Line;
    const char* Name;
    const char* Expect;
  };
  for (const TCase& K : {TCase{1, "e.rvf", "alpha"}, TCase{2, "e.rtf", "{\\rtf1"}, TCase{3, "e.txt", "alpha\r\nbeta"},
                         TCase{4, "w.txt", "a\0l"}, TCase{5, "c.html", "<html"}, TCase{6, "h.html", "<html"}}) {
    Runner.PushFile(P(K.Name), K.Line);
    Export->Execute(C.Doc.get());
    // The Unicode file stores a zero byte after each of these letters, so the expected bytes are
    // 'a', 0, 'l'. Their length is given as 3 because strlen would stop at the zero and compare
    // just "a".
    EXPECT_NE(ReadFile(P(K.Name)).find(std::string(K.Expect, K.Line == 4 ? 3 : std::strlen(K.Expect))),
              std::string::npos)
        << K.Name;
  }
  EXPECT_EQ(Export->LastFileName, P("h.html"));
  EXPECT_EQ(Export->FilterIndex, 6);
  EXPECT_EQ(Runner.LastFileDialog().Title, u"Export");
  // Export registers no document, so it can't change where a later Save writes.
  EXPECT_EQ(Save->DocumentCount(), 0);
  // No picture was written: the folder made for them is gone again.
  EXPECT_FALSE(fs::exists(P("h.files")));
}

TEST_F(FileActionsTest, HTMLWithPicturesGoesIntoTheFolderAndOtherProgramsReadIt) {
  TCommandDoc C;
  C.Text({"before the picture"});
  // Puts the caret behind the last character, so the picture follows the text instead of splitting
  // it.
  C.D().SetCaretAtItem(0, C.Doc->GetOffsAfterItem(0), false, true);
  ASSERT_TRUE(C.Doc->InsertPicture(
      "", LoadLocalPictureFile(std::string(QUILLAMY_TEST_DATA) + "/graphics/png_rgb.png", 1 << 20), rvvaBaseline));
  struct TCase {
    int Line;
    const char* Name;
    const char* Folder;
  };
  // This plain file takes the name the third case would use for its picture folder and forces a
  // different one.
  WriteFile(P("beside.files"), "a plain file of the folder's name");
  for (const TCase& K : {TCase{5, "report.html", "report.files"}, TCase{6, "simple.htm", "simple.files"},
                         TCase{5, "beside.html", "beside.files"}}) {
    Runner.PushFile(P(K.Name), K.Line);
    Export->Execute(C.Doc.get());
    const std::string Page = ReadFile(P(K.Name));
    const size_t Src = Page.find("src=\"");
    ASSERT_NE(Src, std::string::npos) << K.Name;
    // The 5 skips src=" itself, and the closing quote is searched from there on. For
    // src="a/img1.png" this gives a/img1.png.
    const std::string Location = Page.substr(Src + 5, Page.find('"', Src + 5) - Src - 5);
    // A relative URL: the folder, "/", the prefix and a number.
    EXPECT_EQ(Location.rfind(std::string(K.Folder), 0), 0u) << Location;
    EXPECT_NE(Location.find("/img"), std::string::npos) << Location;
    EXPECT_EQ(Location.find('\\'), std::string::npos) << Location;
    EXPECT_TRUE(fs::is_regular_file(Dir / Location)) << Location;
    if (std::string(K.Name) == "beside.html") {
      // The name still begins with beside.files, as checked above, but something must follow
      // before the slash, since the plain file can't hold pictures.
      EXPECT_NE(Location.rfind("beside.files/", 0), 0u) << Location;
    }
    // Needs xmllint, and pandoc below, on the machine; without them these checks fail.
    const auto Lint = testing::RunTool("xmllint --html --noout " + testing::Quote(P(K.Name)));
    EXPECT_EQ(Lint.Status, 0) << Lint.Output;
    const auto Plain = testing::RunTool("pandoc -f html -t plain " + testing::Quote(P(K.Name)));
    EXPECT_EQ(Plain.Status, 0);
    EXPECT_NE(Plain.Output.find("before the picture"), std::string::npos) << Plain.Output;
  }
  EXPECT_EQ(Export->ImagePrefix, "img");
  // Text exports read back by another program.
  Runner.PushFile(P("out.rtf"), 2);
  Export->Execute(C.Doc.get());
  const auto Rtf = testing::RunTool("pandoc -f rtf -t plain " + testing::Quote(P("out.rtf")));
  EXPECT_NE(Rtf.Output.find("before the picture"), std::string::npos) << Rtf.Output;
}

TEST_F(FileActionsTest, HTMLPictureFolderNamesAndSlashJoinedSources) {
  // A fixed seed makes the number in the fallback folder name repeatable; the generator is reset
  // at the end so other tests don't inherit it.
  SetRandomGenerator(std::make_unique<TSeededRandomGenerator>(7));
  bool Created = false;
  // With false as the second argument the function only looks: no folder exists yet, so the result
  // is empty.
  EXPECT_EQ(HTMLImageFolder(P("report.htm"), false, Created), "");
  EXPECT_EQ(HTMLImageFolder(P("report.htm"), true, Created), "report.files");
  EXPECT_TRUE(Created);
  // An existing folder is used again under the same name, and Created turns back to false, which
  // tells the caller that the folder was there before.
  EXPECT_EQ(HTMLImageFolder(P("report.htm"), true, Created), "report.files");
  EXPECT_FALSE(Created);
  WriteFile(P("other.files"), "a plain file");
  // The result is a name relative to the page's folder, so it is joined to Dir before the check on
  // disk.
  const std::string Numbered = HTMLImageFolder(P("other.htm"), true, Created);
  EXPECT_TRUE(Created);
  EXPECT_EQ(Numbered.rfind("other.files", 0), 0u);
  EXPECT_GT(Numbered.size(), std::string("other.files").size());
  EXPECT_TRUE(fs::is_directory(Dir / Numbered));
  SetRandomGenerator(nullptr);
}

}  // namespace
}  // namespace quillamy::test
