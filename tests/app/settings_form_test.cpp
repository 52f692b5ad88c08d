// The settings dialog without a window: the options it edits, the copy of the document's PDF
// settings on its PDF tab (the document changes on OK only), the named sets in the settings
// folder, the fonts tab, and "Save as PDF" with its reminder over scripted dialogs.
#include "app/settings_form.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/document_session.h"
#include "app/pdf_export.h"
#include "app/pdf_report_adapter.h"
#include "app/program_options.h"
#include "app/save_pdf_command.h"
#include "app_test_support.h"
#include "commands/built_in_languages.h"
#include "commands/scripted_dialog_runner.h"
#include "model/rv_font_info.h"
#include "model/rv_style.h"
#include "platform/base/streams.h"
#include "tests/support/run_tool.h"

namespace quillamy::test {
namespace {

namespace fs = std::filesystem;
using testing::Quote;
using testing::RunTool;

// Drives the settings dialog by setting its controls and clicking its buttons in code. A form is
// made over the shared Options and, if given, a document session; its edits stay in the controls
// until OK carries them over, and Cancel drops them. Runner stands in for the screen: it collects
// the messages and answers the forms that commands open. The SavePdf fixture further down builds
// on this one and runs whole exports, with a second scripted object for the file dialog.
class SettingsForm : public TScratch {
 protected:
  // The language and the dialog runner are set outside the fixture's own members, so they are set
  // afresh for each test. The author is cleared so that an empty author later proves that nothing
  // reached the document.
  void SetUp() override {
    TScratch::SetUp();
    RegisterBuiltInLanguages();
    SwitchLanguage("English (US)");
    SetDialogRunner(&Runner);
    Options.PdfSettingsFolder = (Dir / "My PDF settings").string();
    Options.ExeDir = (Dir / "exe").string();
    Doc.PDF().DocumentInfo().Author.clear();
  }
  // Runner is a member of the fixture, so the pointer to it must be withdrawn before the fixture
  // is destroyed.
  void TearDown() override {
    SetDialogRunner(nullptr);
    TScratch::TearDown();
  }
  // The form takes its values from Options and the session while it is made, so a test has to set
  // both before calling Make. Active may be null, which stands for no open document.
  std::unique_ptr<TSettingsForm> Make(TDocumentSession* Active) {
    auto F = std::make_unique<TSettingsForm>(Options, Active);
    F->FormCreate();
    return F;
  }
  // A set file written by the built writer from a session whose author is Author.
  void WriteSet(const std::string& Name, const std::string& Author, TPDFVersion Version = v14) {
    // A session of its own keeps Doc untouched. The quality 55 differs from the 80 a new form
    // shows, so a test can tell that the set was really loaded.
    TDocumentSession S;
    S.PDF().DocumentInfo().Author = Author;
    S.PDF().SetVersion(Version);
    S.PDF().JPEGQuality = 55;
    SavePdfSettingsSet(S, Options.PdfSettingsFolder, Name);
  }
  static void Click(TSettingsForm& F, TRVDlgControl* Button) { F.ClickButton(*Button); }

  TBVpdfoptions Options;
  TRVScriptedDialogRunner Runner;
  TDocumentSession Doc;
};

TEST_F(SettingsForm, WithoutADocumentThePdfTabIsDisabledAndOnlyOptionsChange) {
  auto F = Make(nullptr);
  EXPECT_FALSE(F->tbPDF->Enabled);
  EXPECT_FALSE(F->btnSavePDFSettings->Enabled);
  EXPECT_TRUE(F->cbPDFSettings->Items.empty());
  F->CtlSetChecked(*F->cbAutoLaunch, true);
  F->cbCharset->Text = "KOI8-R";
  F->seJPGQuality->Value = 42;
  // OK has to work without a session: the general and HTML options are stored although there is no
  // document to receive the PDF values.
  Click(*F, F->btnOK);
  EXPECT_EQ(F->ModalResult, mrOk);
  EXPECT_TRUE(Options.AutoLaunch);
  EXPECT_EQ(Options.HTMLCharset, "KOI8-R");
  EXPECT_EQ(Options.HTMLJpegQuality, 42);
}

TEST_F(SettingsForm, TheControlsShowTheOptionsAndTheDocument) {
  Options.Language = "German";
  Options.HTMLImgSaveAs = 2;
  Options.HTMLGIFDithering = 3;
  Doc.PDF().DocumentInfo().Title = "Report";
  Doc.PageSizeKind = 1;
  Doc.PageOrientation = 1;
  Doc.TopMarginMM = 25;
  Doc.PDF().NonEmbeddedFont().Add("Courier New");
  auto F = Make(&Doc);
  EXPECT_EQ(F->cmbLangs->Items[static_cast<size_t>(F->cmbLangs->ItemIndex)], "German");
  // The stored number is the position in the list: 2 selects the third entry, and 3 below the
  // fourth. Inserting an entry in the middle of such a list would change the meaning of saved
  // options.
  EXPECT_EQ(F->cbImgSaveAs->ItemIndex, 2);
  EXPECT_EQ(F->cbGIFDither->ItemIndex, 3);
  EXPECT_EQ(F->pdfTitle->Text, "Report");
  EXPECT_EQ(F->pdfPageSize->ItemIndex, 1);
  EXPECT_EQ(F->pdfPageOrientation->ItemIndex, 1);
  EXPECT_EQ(F->pdfMarginTop->Value, 25);
  // The test does not set the resolution; 96 is what a new session brings along.
  EXPECT_EQ(F->pdfResolution->Value, 96);
  EXPECT_EQ(F->pdfFonts->Items, std::vector<std::string>{"Courier New"});
  // An unregistered language selects nothing.
  Options.Language = "Klingon";
  EXPECT_EQ(Make(&Doc)->cmbLangs->ItemIndex, -1);
}

TEST_F(SettingsForm, EachWayOfOpeningShowsItsTabs) {
  struct TCase {
    TSettingsForm::TPages Pages;
    bool Main, HTML, PDF;
    // The index counts hidden tabs too: with spPDF the PDF tab is the one shown, yet its index
    // stays 2.
    int Active;
  };
  for (const TCase& C : {TCase{TSettingsForm::spAll, true, true, true, 0},
                         {TSettingsForm::spMain, true, false, false, 0},
                         {TSettingsForm::spHTML, false, true, false, 1},
                         {TSettingsForm::spPDF, false, false, true, 2}}) {
    auto F = Make(&Doc);
    F->ShowPages(C.Pages);
    EXPECT_EQ(F->tsMain->TabVisible, C.Main);
    EXPECT_EQ(F->tsHTML->TabVisible, C.HTML);
    EXPECT_EQ(F->tsPDF->TabVisible, C.PDF);
    EXPECT_EQ(F->pc->ItemIndex, C.Active);
    // The reminder's check box belongs to ShowAsReminder; the ordinary ways of opening keep it
    // hidden.
    EXPECT_FALSE(F->cbPDFReminder->Visible);
  }
  auto R = Make(&Doc);
  R->ShowAsReminder();
  EXPECT_FALSE(R->tsMain->TabVisible);
  EXPECT_FALSE(R->tsHTML->TabVisible);
  EXPECT_TRUE(R->tsPDF->TabVisible);
  EXPECT_TRUE(R->cbPDFReminder->Visible);
  EXPECT_EQ(R->ActiveControl, "pdfAuthor");
}

TEST_F(SettingsForm, OkWithoutALanguageKeepsTheLanguageAndAppliesTheRest) {
  Options.Language = "German";
  auto F = Make(&Doc);
  // With -1 there is no entry to read a name from, so OK must skip the language and still go on to
  // the other options.
  F->cmbLangs->ItemIndex = -1;
  F->CtlSetChecked(*F->cbSpell, false);
  Click(*F, F->btnOK);
  EXPECT_EQ(Options.Language, "German");
  EXPECT_FALSE(Options.LiveSpell);
}

TEST_F(SettingsForm, TheDefaultSetFillsTheDialogAndReachesTheDocumentOnlyOnOk) {
  // WriteSet uses PDF 1.4 by default while Doc starts with 1.3, so the version shows as well as
  // the author whether the set has arrived.
  WriteSet("Print", "Default author");
  Options.DefaultPDFSetting = "Print";
  {
    auto F = Make(&Doc);
    EXPECT_EQ(F->cbPDFSettings->Text, "Print");
    EXPECT_EQ(F->pdfAuthor->Text, "Default author");
    EXPECT_EQ(F->pdfVersion->ItemIndex, 1);
    // The set is loaded into the form as it is made, so Cancel must leave author, version and the
    // modified flag of the document alone.
    Click(*F, F->btnCancel);
  }
  EXPECT_EQ(Doc.PDF().DocumentInfo().Author, "");
  EXPECT_EQ(Doc.PDF().Version(), v13);
  EXPECT_FALSE(Doc.Modified);
  auto F = Make(&Doc);
  // Nothing was edited by hand here: the values of the default set alone count as a change and
  // mark the document modified.
  Click(*F, F->btnOK);
  EXPECT_EQ(Doc.PDF().DocumentInfo().Author, "Default author");
  EXPECT_EQ(Doc.PDF().Version(), v14);
  EXPECT_EQ(Doc.PDF().JPEGQuality, 55);
  EXPECT_TRUE(Doc.Modified);
}

TEST_F(SettingsForm, OkWithoutChangesLeavesTheDocumentUnmodified) {
  auto F = Make(&Doc);
  Click(*F, F->btnOK);
  EXPECT_FALSE(Doc.Modified);
  // One margin that differs is enough to set the flag that the unchanged OK above left off.
  auto G = Make(&Doc);
  G->pdfMarginBottom->Value = 30;
  Click(*G, G->btnOK);
  EXPECT_EQ(Doc.BottomMarginMM, 30);
  EXPECT_TRUE(Doc.Modified);
}

// The stronger protection chosen wins over the version: 128-bit keys with PDF 1.3 give PDF 1.4.
TEST_F(SettingsForm, KeyLengthAndVersionAsChosenAndTheStrongerKeyWins) {
  struct TCase {
    int Key, Version;
    TPDFKeyLength KeyLength;
    TPDFVersion Gives;
  };
  // Doc is kept from one case to the next. The last case repeats the first after the 128-bit ones,
  // to show that a version raised to 1.4 for the key goes back to 1.3 when 40 bits are chosen
  // again.
  for (const TCase& C : {TCase{0, 0, kl40, v13}, TCase{0, 1, kl40, v14}, TCase{1, 0, kl128, v14},
                         TCase{1, 1, kl128, v14}, TCase{0, 0, kl40, v13}}) {
    SCOPED_TRACE("key " + std::to_string(C.Key) + ", version " + std::to_string(C.Version));
    auto F = Make(&Doc);
    F->CtlSetChecked(*F->pdfProtectEnabled, true);
    F->pdfProtectOwnerPassword->Text = "owner";
    F->pdfProtectKey->ItemIndex = C.Key;
    F->pdfVersion->ItemIndex = C.Version;
    Click(*F, F->btnOK);
    EXPECT_EQ(Doc.PDF().ProtectionKeyLength(), C.KeyLength);
    EXPECT_EQ(Doc.PDF().Version(), C.Gives);
    EXPECT_TRUE(Doc.PDF().ProtectionEnabled());
    // A form opened again shows the result, not the request: key 1 with version 0 comes back as
    // key 1 with version 1.
    auto G = Make(&Doc);
    EXPECT_EQ(G->pdfProtectKey->ItemIndex, C.Key);
    EXPECT_EQ(G->pdfVersion->ItemIndex, C.Gives == v14 ? 1 : 0);
  }
}

TEST_F(SettingsForm, PermissionsAndViewerPreferencesReachTheDocument) {
  auto F = Make(&Doc);
  // A ticked box grants its permission. With all of them cleared first, the one ticked next must
  // be the one that arrives.
  for (TRVDlgControl* C : F->pdfPermissions) F->CtlSetChecked(*C, false);
  F->CtlSetChecked(*F->FindControl("pdfProtectAssemble"), true);
  F->CtlSetChecked(*F->FindControl("pdfViewerFitWindow"), true);
  Click(*F, F->btnOK);
  const TPDFCtiptoOptions P = Doc.PDF().ProtectionOptions();
  EXPECT_TRUE(P.Contains(coAssemble));
  EXPECT_FALSE(P.Contains(coPrint));
  EXPECT_FALSE(P.Contains(coExtractInfo));
  EXPECT_TRUE(Doc.PDF().ViewerPreferences.Contains(vpFitWindow));
  EXPECT_FALSE(Doc.PDF().ViewerPreferences.Contains(vpHideToolBar));
}

// OK warns, as the publisher does, when restricted permissions have no owner password of their
// own to hold them.
TEST_F(SettingsForm, PermissionsWithoutAnOwnerPasswordAreWarnedOf) {
  // An owner password equal to the user password counts as none of its own, hence the warning in
  // the second case. The fourth has no owner password but restricts nothing, so there is nothing
  // to hold and no warning.
  const struct {
    const char *User, *Owner;
    bool Print, Warned;
  } Cases[] = {{"secret", "", false, true},
               {"secret", "secret", false, true},
               {"secret", "owner", false, false},
               {"secret", "", true, false},
               {"", "owner", false, false}};
  for (const auto& C : Cases) {
    // A new session for each case keeps passwords and permissions from carrying over into the
    // next.
    TDocumentSession Session;
    auto F = Make(&Session);
    F->CtlSetChecked(*F->pdfProtectEnabled, true);
    F->pdfProtectUserPassword->Text = C.User;
    F->pdfProtectOwnerPassword->Text = C.Owner;
    // Every permission is granted first, so printing is the one thing a case can restrict.
    for (TRVDlgControl* P : F->pdfPermissions) F->CtlSetChecked(*P, true);
    F->CtlSetChecked(*F->FindControl("pdfProtectPrint"), C.Print);
    // Runner keeps the messages of earlier cases, so a case is judged by how many it adds: one or
    // none.
    const size_t Before = Runner.Messages().size();
    Click(*F, F->btnOK);
    ASSERT_EQ(Runner.Messages().size(), Before + (C.Warned ? 1 : 0)) << C.User << "/" << C.Owner;
    if (C.Warned) {
      EXPECT_NE(Runner.Messages().back().find("cannot hold without an owner password"), std::string::npos)
          << Runner.Messages().back();
    }
  }
}

TEST_F(SettingsForm, TypingASetNameLoadsNothingChoosingItLoadsIt) {
  WriteSet("Web", "Web author");
  auto F = Make(&Doc);
  ASSERT_EQ(F->cbPDFSettings->Items, std::vector<std::string>{"Web"});
  F->pdfAuthor->Text = "Mine";
  // Setting the value changes the text as typing does; the OnClick below stands for picking the
  // entry from the list, and that is what loads the set.
  TRVScriptedDialogRunner::SetControlValue(*F, "cbPDFSettings", "Web");
  EXPECT_EQ(F->pdfAuthor->Text, "Mine");
  F->cbPDFSettings->OnClick();
  EXPECT_EQ(F->pdfAuthor->Text, "Web author");
  EXPECT_EQ(Doc.PDF().DocumentInfo().Author, "");
  // A name with no file behind it changes nothing.
  F->pdfAuthor->Text = "Mine";
  F->cbPDFSettings->Text = "Nothing";
  F->cbPDFSettingsSelect();
  EXPECT_EQ(F->pdfAuthor->Text, "Mine");
  EXPECT_TRUE(Runner.Messages().empty());
}

TEST_F(SettingsForm, SaveWritesWhatTheDialogShowsAndTheBuiltReaderReadsItBack) {
  auto F = Make(&Doc);
  F->cbPDFSettings->Text = "Draft";
  // The file size is checked below, and text fields add their length to it, so they start out
  // empty.
  for (TRVDlgControl* T : {F->pdfAuthor, F->pdfKeywords, F->pdfSubject, F->pdfTitle}) T->Text.clear();
  Click(*F, F->btnSavePDFSettings);
  const fs::path File = fs::path(Options.PdfSettingsFolder) / "Draft.pdfset";
  ASSERT_TRUE(fs::exists(File));
  EXPECT_EQ(fs::file_size(File), 59u);
  EXPECT_EQ(F->cbPDFSettings->Items, std::vector<std::string>{"Draft"});

  F->pdfAuthor->Text = "Shown author";
  F->pdfJPEGQuality->Value = 33;
  F->CtlSetChecked(*F->pdfOnePass, true);
  Click(*F, F->btnSavePDFSettings);
  // Saving under a name already in the list overwrites the file and must not list the name twice.
  EXPECT_EQ(F->cbPDFSettings->Items.size(), 1u);
  // The author "Shown author" adds its 12 characters, 59 + 12 = 71 bytes. The new quality and the
  // one-pass flag add nothing, so they take the same room whatever their value.
  EXPECT_EQ(fs::file_size(File), 59u + 12u);
  // The document itself has not changed.
  EXPECT_EQ(Doc.PDF().DocumentInfo().Author, "");
  TDocumentSession Other;
  Other.LoadPdfSettingsFile(File);
  EXPECT_EQ(Other.PDF().DocumentInfo().Author, "Shown author");
  EXPECT_EQ(Other.PDF().JPEGQuality, 33);
  EXPECT_TRUE(Other.PDF().OnePass());
}

TEST_F(SettingsForm, SetNamesThatCannotBeFilesAreRefusedWithAMessage) {
  auto F = Make(&Doc);
  size_t Shown = 0;
  // An empty name, a path separator, a parent folder and a control character: each click must give
  // exactly one message and add no entry to the list.
  for (const std::string Name : {"", "a/b", "..", "tab\there"}) {
    F->cbPDFSettings->Text = Name;
    Click(*F, F->btnSavePDFSettings);
    EXPECT_EQ(Runner.Messages().size(), ++Shown) << Name;
    EXPECT_TRUE(F->cbPDFSettings->Items.empty()) << Name;
  }
  EXPECT_FALSE(fs::exists(fs::path(Options.PdfSettingsFolder) / ".pdfset"));
  EXPECT_FALSE(fs::exists(Dir / "b.pdfset"));
}

TEST_F(SettingsForm, ADamagedSetShowsTheFileErrorAndChangesNothing) {
  fs::create_directories(Options.PdfSettingsFolder);
  // Twenty bytes of value 1 do not make a readable set. The set is the default one, so the error
  // already comes while the form is made.
  WriteFileAtomically(fs::path(Options.PdfSettingsFolder) / "Broken.pdfset", std::string(20, '\1'));
  Options.DefaultPDFSetting = "Broken";
  auto F = Make(&Doc);
  ASSERT_EQ(Runner.Messages().size(), 1u);
  EXPECT_EQ(Runner.Messages()[0], "Stream read error");
  // The values of a new session are shown, with nothing kept from the part that was read, and so
  // the OK below finds no change.
  EXPECT_EQ(F->pdfJPEGQuality->Value, 80);
  EXPECT_EQ(F->pdfResolution->Value, 96);
  Click(*F, F->btnOK);
  EXPECT_FALSE(Doc.Modified);
}

TEST_F(SettingsForm, FontsScanOnceDeleteByNameAndReachTheDocumentOnOk) {
  TRVStyle& Style = Doc.Style();
  // Arial is used by two styles and the scan runs twice, yet it is listed once. Symbol comes first
  // because it was in the document's list before, and scanned names are appended in the order of
  // the styles.
  Style.TextStyles().Items(0)->FontName = "Arial";
  Style.TextStyles().Add()->FontName = "Courier New";
  Style.TextStyles().Add()->FontName = "Arial";
  Doc.PDF().NonEmbeddedFont().Add("Symbol");
  auto F = Make(&Doc);
  Click(*F, F->btnScan);
  Click(*F, F->btnScan);
  EXPECT_EQ(F->pdfFonts->Items, (std::vector<std::string>{"Symbol", "Arial", "Courier New"}));
  // Delete works on the selected entry, here Symbol.
  F->pdfFonts->ItemIndex = 0;
  Click(*F, F->btnDelete);
  EXPECT_EQ(F->pdfFonts->Items, (std::vector<std::string>{"Arial", "Courier New"}));
  // The document still has its one old name, Symbol, until OK replaces its list with the two
  // shown.
  EXPECT_EQ(Doc.PDF().NonEmbeddedFont().Count(), 1);
  Click(*F, F->btnOK);
  ASSERT_EQ(Doc.PDF().NonEmbeddedFont().Count(), 2);
  EXPECT_EQ(Doc.PDF().NonEmbeddedFont().Strings(0), "Arial");
  // Opened again, the list is the document's: Scan adds nothing twice.
  auto G = Make(&Doc);
  Click(*G, G->btnScan);
  EXPECT_EQ(G->pdfFonts->Items, (std::vector<std::string>{"Arial", "Courier New"}));
}

TEST_F(SettingsForm, SetAsDefaultStoresTheShownName) {
  auto F = Make(&Doc);
  F->cbPDFSettings->Text = "Later";
  // The name is stored at the click, without OK, and no set called Later has to exist.
  Click(*F, F->btnSetAsDefault);
  EXPECT_EQ(Options.DefaultPDFSetting, "Later");
}

TEST_F(SettingsForm, TheLanguageFileGivesTheCaptions) {
  fs::create_directories(Dir / "exe" / "Langs");
  // The form looks for language files in Langs below Options.ExeDir, which SetUp points into the
  // scratch folder; without this copy it would find none there.
  fs::copy_file(fs::path(QUILLAMY_LANGS_DIR) / "German.lng", Dir / "exe" / "Langs" / "German.lng");
  Options.Language = "German";
  auto F = Make(&Doc);
  EXPECT_EQ(F->Caption, "Programmeinstellungen");
  EXPECT_EQ(F->btnSavePDFSettings->Caption, "Speichern");
  EXPECT_EQ(F->pdfPageOrientation->Items[1], "Querformat");
  // Captions are single-byte text, not UTF-8: the byte E4 is the a-umlaut. The escape ends before
  // the t because t is no hexadecimal digit.
  EXPECT_EQ(F->pdfPermissions[1]->Caption, "Drucken in hoher Qualit\xE4t");
  // The warning about permissions without an owner password of their own, in German too.
  F->CtlSetChecked(*F->pdfProtectEnabled, true);
  F->pdfProtectUserPassword->Text = "secret";
  for (TRVDlgControl* P : F->pdfPermissions) F->CtlSetChecked(*P, false);
  Click(*F, F->btnOK);
  ASSERT_FALSE(Runner.Messages().empty());
  EXPECT_NE(Runner.Messages().back().find("Besitzerkennwort"), std::string::npos) << Runner.Messages().back();
  // Without a file the design's texts stay.
  Options.Language = "English (US)";
  auto E = Make(&Doc);
  EXPECT_EQ(E->Caption, "Program settings");
  EXPECT_EQ(E->cbSpell->Caption, "Live &spell checking");
  EXPECT_EQ(E->PDFPageLayout->Items[0], "Single page");
}

// ---------------------------------------------------------------------------------------------
// Save as PDF.

class TAnsweringDialogs : public TScriptedMessages {
 public:
  // The filter and the proposed name are noted before the answer is looked at, so cancelled
  // dialogs are recorded too. An empty Answer means Cancel; a set one is given again on later
  // calls until a test changes it.
  bool ExecuteFileDialog(TRVFileDialog& D) override {
    Filters.push_back(Utf16ToUtf8(D.Filter));
    Proposed.push_back(D.FileName);
    if (!Answer) return false;
    D.FileName = Answer->string();
    return true;
  }
  std::optional<fs::path> Answer;
  std::vector<std::string> Filters;
  std::vector<fs::path> Proposed;
};

class SavePdf : public SettingsForm {
 protected:
  // The base has to come first, as it prepares Runner and Doc. The helper factory registered here
  // is what Run draws on, and TearDown takes it back; the text gives the export something to
  // publish.
  void SetUp() override {
    SettingsForm::SetUp();
    RegisterLayoutReportHelper();
    Doc.Rich().AddAnsiTextTag("Published text", 0, 0, 0);
  }
  void TearDown() override {
    SetPdfReportHelperFactory(nullptr);
    SettingsForm::TearDown();
  }
  // Each export gets a new report helper, so that nothing is carried from one run to the next
  // through it.
  bool Run(TSavePdfCommand& C) {
    auto Helper = CreatePdfReportHelper();
    return C.SavePDFActionExecute(Doc, *Helper);
  }
  TAnsweringDialogs Dialogs;
  TNullProgressHost Progress;
};

TEST_F(SavePdf, TheReminderShowsThePdfTabAndThePdfIsWrittenAfterOkAndAfterCancel) {
  TSavePdfCommand C(Options, Dialogs, Progress, nullptr);
  Dialogs.Answer = Dir / "out.pdf";
  bool Seen = false;
  // The function runs while the command has the form open, the one moment its tabs can be looked
  // at. It notes the result in Seen for the check after the run, edits the author and then answers
  // Cancel.
  Runner.PushForm([&](TfrmRVBase& Form) {
    auto& F = static_cast<TSettingsForm&>(Form);
    Seen = F.cbPDFReminder->Visible && !F.tsMain->TabVisible && !F.tsHTML->TabVisible && F.tsPDF->TabVisible &&
           F.ActiveControl == "pdfAuthor";
    F.pdfAuthor->Text = "Reminded";
    return static_cast<int>(mrCancel);
  });
  ASSERT_TRUE(Run(C));
  EXPECT_TRUE(Seen);
  EXPECT_TRUE(fs::exists(Dir / "out.pdf"));
  // Cancel drops the edited author and leaves the reminder on, but does not stop the export.
  EXPECT_EQ(Doc.PDF().DocumentInfo().Author, "");
  EXPECT_TRUE(Options.ShowPDFReminder);
  EXPECT_EQ(Dialogs.Filters[0], "PDF files (*.pdf)|*.pdf");

  // The first file has to go, or the check after the second run would pass without a new export.
  fs::remove(Dir / "out.pdf");
  // Here the form is answered by class name, with controls set from name=value texts. The ticked
  // reminder box takes effect through OK and turns the option off.
  Runner.PushForm("TSettingsForm", {"pdfAuthor=Reminded", "cbPDFReminder=1"}, mrOk);
  ASSERT_TRUE(Run(C));
  EXPECT_TRUE(fs::exists(Dir / "out.pdf"));
  EXPECT_EQ(Doc.PDF().DocumentInfo().Author, "Reminded");
  EXPECT_FALSE(Options.ShowPDFReminder);
  // The reminder is over: the next export asks nothing.
  const size_t Asked = Runner.Log().size();
  // No answer is queued for a form this time; the unchanged log proves that none was opened.
  ASSERT_TRUE(Run(C));
  EXPECT_EQ(Runner.Log().size(), Asked);
}

TEST_F(SavePdf, TheProposedNameIsTheLastOneElseTheTitleWithoutExtension) {
  // With the reminder off the command goes straight to the file dialog, so no form has to be
  // scripted.
  Options.ShowPDFReminder = false;
  TSavePdfCommand C(Options, Dialogs, Progress, nullptr);
  Doc.PDF().DocumentInfo().Title = "Annual report.v2";
  Dialogs.Answer = std::nullopt;
  EXPECT_FALSE(Run(C));
  Dialogs.Answer = Dir / "chosen.pdf";
  ASSERT_TRUE(Run(C));
  Dialogs.Answer = std::nullopt;
  EXPECT_FALSE(Run(C));
  ASSERT_EQ(Dialogs.Proposed.size(), 3u);
  // What follows the last dot of the title is cut like an extension: "Annual report.v2" is
  // proposed as "Annual report". After chosen.pdf was written, that path without .pdf is proposed
  // instead of the title.
  EXPECT_EQ(Dialogs.Proposed[0], fs::path("Annual report"));
  EXPECT_EQ(Dialogs.Proposed[2], Dir / "chosen");
}

// A relative file link names a file beside the saved project, wherever the PDF goes; a document
// never saved keeps the name as written.
TEST_F(SavePdf, ARelativeFileLinkOfASavedProjectLeadsToTheFileBesideIt) {
  Options.ShowPDFReminder = false;
  TSavePdfCommand C(Options, Dialogs, Progress, nullptr);
  Doc.Rich().AddTextTag("notes", 4, 0, TRVTag(std::string("notes.txt")));
  fs::create_directories(Dir / "project");
  fs::create_directories(Dir / "out");
  // The file notes.txt itself is not created; the link is worked out from the paths alone.
  const std::string Beside = (Dir / "project" / "notes.txt").string();
  // The link becomes a full file address when the PDF lands in another folder than the saved
  // project. In the third case the PDF lies beside notes.txt, so the short name already leads
  // there.
  const struct {
    bool Saved;
    fs::path Pdf;
    std::string Uri;
  } Cases[] = {{false, Dir / "out" / "a.pdf", "notes.txt"},
               {true, Dir / "out" / "b.pdf", "file://" + Beside},
               {true, Dir / "project" / "c.pdf", "notes.txt"}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Pdf.string());
    // The project name is set in each case; OwnsProjectFile alone tells the saved project from the
    // unsaved one.
    Doc.ProjectFileName = Dir / "project" / "report.qlp";
    Doc.OwnsProjectFile = Case.Saved;
    Dialogs.Answer = Case.Pdf;
    ASSERT_TRUE(Run(C));
    // qpdf rewrites the PDF with its objects as plain text, so grep can find the link; -a keeps
    // grep from treating the output as binary. The exact comparison also fails if a second link
    // appears.
    const auto R = RunTool("qpdf --qdf --object-streams=disable " + Quote(Case.Pdf) + " - | grep -a '/URI ('");
    EXPECT_EQ(R.Output, "  /URI (" + Case.Uri + ")\n") << R.Output;
  }
}

}  // namespace
}  // namespace quillamy::test
