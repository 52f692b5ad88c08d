// The toolbar customisation dialog without a window: toolbars, button lists, Apply and Reset.
#include "app/toolbar_edit_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/language_file.h"
#include "app/program_options.h"
#include "app/toolbar_store.h"
#include "app_test_support.h"
#include "commands/scripted_dialog_runner.h"
#include "platform/base/code_pages.h"
#include "platform/base/unicode_strings.h"
#include "tests/commands/built_in_languages_fixture.h"
#include "toolbar_test_form.h"

namespace quillamy::test {
namespace {

using Strings = std::vector<std::string>;

// Drives the customisation dialog by setting a list's ItemIndex and calling the handler a click
// would reach, since assigning the index alone does not stand for the click. Edits gather in the
// form's Selected entries, and ApplyClick carries them to the toolbars in W and to the registry.
// The tests compare these stages, and so show what must wait for Apply and what takes effect at
// once. Questions and input boxes are answered by Runner, whose answers have to be pushed, in the
// order they are asked, before the call that asks.
class ToolbarEditForm : public TScratch {
 protected:
  void SetUp() override {
    TScratch::SetUp();
    ResetBuiltInLanguages();
    SetDialogRunner(&Runner);
    File = &AddTestToolbar(W.Form, "tbFile", {"Open", "Save", "Print"});
    // The last argument leaves this toolbar hidden, hence its empty tick box; the leading "-"
    // makes EditSep a separator.
    Edit = &AddTestToolbar(W.Form, "tbEdit", {"Cut", "-EditSep", "Paste"}, false);
    W.State.Toolbars = {File, Edit};
    // Toggles of new toolbars go into the menu right after this item, that is at index 2.
    W.State.ToggleAnchors = {&W.Menu().Item(1)};
    W.State.SaveCaptions = W.State.SaveHints = W.State.AllowRename = true;
  }
  void TearDown() override {
    // Runner is a member of the fixture, so the registered pointer must be dropped before it dies.
    SetDialogRunner(nullptr);
    TScratch::TearDown();
  }
  // FormShow fills the lists, so anything they depend on, such as tags, icons or docks, has to be
  // set before this call. The form works on W.State and must not outlive the fixture.
  std::unique_ptr<TToolbarEditForm> Open() {
    auto Form = std::make_unique<TToolbarEditForm>(W.State);
    Form->FormShow();
    return Form;
  }
  static Strings Names(const TToolbarEditForm& F) {
    Strings Out;
    for (const auto& E : F.Selected()) Out.push_back(E.Rec ? E.Rec->ItemName : "<none>");
    return Out;
  }
  static int AvailableIndex(const TToolbarEditForm& F, const std::string& Caption) {
    for (size_t I = 0; I < F.Available().size(); ++I)
      if (F.Available()[I].Caption == Caption) return static_cast<int>(I);
    return -1;
  }
  // Repeats what a user does: choose the entry, let the form react to the choice, then press Add.
  // The new entry lands at the end of the current list.
  static void Add(TToolbarEditForm& F, const std::string& Caption) {
    F.lstAvailable->ItemIndex = AvailableIndex(F, Caption);
    F.AvailableSelect(F.lstAvailable->ItemIndex);
    F.AddClick();
  }
  TRVScriptedDialogRunner Runner;
  TTestWindow W;
  TToolbar* File = nullptr;
  TToolbar* Edit = nullptr;
};

TEST_F(ToolbarEditForm, ShowsTheFirstToolbar) {
  auto F = Open();
  EXPECT_EQ(F->CheckListBox1->Items, (Strings{"File", "Edit"}));
  EXPECT_EQ(F->CheckListBox1->ItemChecked, (std::vector<bool>{true, false}));
  EXPECT_EQ(F->Caption, "Customizing File TBX Toolbar");
  EXPECT_EQ(Names(*F), (Strings{"Open", "Save", "Print"}));
  // Buttons of all toolbars are offered in toolbar order, while EditSep gets no entry of its own:
  // the one "Separator" at the front serves for any.
  EXPECT_EQ(F->lstAvailable->Items, (Strings{"Separator", "Open", "Save", "Print", "Cut", "Paste"}));
  EXPECT_TRUE(F->tbImageOnly->Checked);
  EXPECT_FALSE(F->ApplyEnabled());
  EXPECT_FALSE(F->TBXButton2->Enabled) << "only user toolbars are deleted";
}

TEST_F(ToolbarEditForm, DropRules) {
  auto F = Open();
  // Save is hidden and the toolbar chosen again, so the list starts as Open, Print and Save is
  // free to be added as itself.
  File->Item(1).Visible = false;
  F->CheckListBox1Click(0);
  Add(*F, "Save");       // of the chosen toolbar, not listed yet: the item itself
  Add(*F, "Open");       // listed already: a copy
  Add(*F, "Cut");        // another toolbar's: a copy
  Add(*F, "Separator");  // a new separator
  EXPECT_EQ(Names(*F), (Strings{"Open", "Print", "Save", "TBXItem_Open", "TBXItem_Cut", "TTBXSeparatorItem:NewItem"}));
  EXPECT_EQ(F->Selected().back().Caption, "Separator");
  EXPECT_TRUE(F->ApplyEnabled());
  // Dragging within the list makes a copy of the dragged button.
  F->lstSelected->ItemIndex = 1;
  // Print at index 1 leaves the list and its copy enters at 0, so the count stays at six.
  F->DropOnSelected(false, 0);
  EXPECT_EQ(Names(*F)[0], "TBXItem_Print");
  EXPECT_EQ(F->Selected().size(), 6u);
  // The available list refuses its own entries.
  F->lstAvailable->ItemIndex = 1;
  F->DropOnAvailable(true);
  EXPECT_EQ(F->Available().size(), 6u);
  F->ApplyClick();
  // Apply turns the copy entries into real items with generated names. Print, no longer listed
  // itself, is not deleted from the toolbar: it comes last, in parentheses.
  EXPECT_EQ(Layout(*File), (Strings{"TB2KItemtbFile1_Print", "Open", "Save", "TB2KItemtbFile1_Open",
                                    "TB2KItemtbFile1_Cut", "NewSep2", "(Print)"}));
}

TEST_F(ToolbarEditForm, MovesAndRemovals) {
  auto F = Open();
  F->lstSelected->ItemIndex = 0;
  // Moving the first entry up, or the last one down, changes nothing and must not count as an
  // edit, so Apply stays disabled.
  F->MoveUpClick();
  EXPECT_EQ(Names(*F), (Strings{"Open", "Save", "Print"}));
  F->lstSelected->ItemIndex = 2;
  F->MoveDownClick();
  EXPECT_EQ(Names(*F), (Strings{"Open", "Save", "Print"}));
  EXPECT_FALSE(F->ApplyEnabled());
  // The index is still 2, so this moves Print above Save.
  F->MoveUpClick();
  EXPECT_EQ(Names(*F), (Strings{"Open", "Print", "Save"}));
  for (int I = 0; I < 3; ++I) {
    // The entries behind a removed one move up, so index 0 names the next one each time.
    F->lstSelected->ItemIndex = 0;
    F->SelectedSelect(0);
    F->RemoveClick();
  }
  EXPECT_TRUE(F->Selected().empty());
  // A double click in the available list adds, one in the current list removes.
  F->lstAvailable->ItemIndex = AvailableIndex(*F, "Cut");
  F->AvailableSelect(F->lstAvailable->ItemIndex);
  F->lstAvailable->OnDblClick();
  EXPECT_EQ(Names(*F), (Strings{"TBXItem_Cut"}));
  F->lstSelected->ItemIndex = 0;
  F->SelectedSelect(0);
  F->lstSelected->OnDblClick();
  EXPECT_TRUE(F->Selected().empty());
  EXPECT_FALSE(F->BtnMoveUp->Enabled);
  EXPECT_FALSE(F->BtnMoveDn->Enabled);
  EXPECT_FALSE(F->btnDeselect->Enabled);
}

TEST_F(ToolbarEditForm, HiddenTaggedItemsAreNotOffered) {
  // Index 2 is Paste, after Cut and EditSep. The tag only keeps it out of the available list; its
  // own toolbar still lists it.
  Edit->Item(2).Tag = 1;
  W.State.HideTaggedItems = true;
  auto F = Open();
  EXPECT_EQ(AvailableIndex(*F, "Paste"), -1);
  F->CheckListBox1Click(1);
  EXPECT_EQ(Names(*F), (Strings{"Cut", "EditSep", "Paste"}));
}

TEST_F(ToolbarEditForm, CaptionsAndHintsAreSaved) {
  auto F = Open();
  F->lstSelected->ItemIndex = 1;
  F->SelectedSelect(1);
  EXPECT_EQ(F->eCaption->Text, "Save");
  EXPECT_EQ(F->eHint->Text, "Save hint");
  F->CaptionTyped("Keep");
  F->HintTyped("Keep it");
  F->ApplyClick();
  EXPECT_EQ(File->Item(1).Caption, "Keep");
  EXPECT_EQ(File->Item(1).Hint, "Keep it");
  TRegistry R;
  ASSERT_TRUE(R.OpenKeyReadOnly("\\Software\\Ostrabel\\Quillamy\\MainForm\\tbFile\\Captions"));
  // Save is the item at index 1, and its caption is stored under that number.
  EXPECT_EQ(R.ReadString("Caption01"), "Keep");
}

TEST_F(ToolbarEditForm, NewDeleteAndRename) {
  auto F = Open();
  // Names are compared without regard to case, so "file" clashes with the toolbar File.
  Runner.PushForm("TInputForm", {"Edit1=file"});
  Runner.PushMessage(mrOk);
  F->NewClick();
  // One entry for the name box and one for the refusal.
  ASSERT_EQ(Runner.Log().size(), 2u);
  EXPECT_NE(Runner.Log()[1].find("Cannot create toolbar \"file\""), std::string::npos);
  EXPECT_EQ(F->CheckListBox1->Items.size(), 2u);

  Runner.PushForm("TInputForm", {"Edit1=Mine"});
  F->NewClick();
  TToolbar* Mine = W.Form.FindToolbar("UserToolBar_1");
  ASSERT_NE(Mine, nullptr);
  EXPECT_EQ(Mine->Caption, "Mine");
  EXPECT_EQ(W.Menu().Item(2).Name, "TTBXToggle_UserToolBar_1vtiStatusBar");
  // The new toolbar is now the chosen one, and as a user toolbar it can be deleted.
  EXPECT_TRUE(F->TBXButton2->Enabled);
  // Mine is the chosen toolbar, so a change of case alone already counts as an existing name.
  Runner.PushForm("TInputForm", {"Edit1=MINE"});
  Runner.PushMessage(mrOk);
  F->RenameClick();
  EXPECT_NE(Runner.Messages().back().find("Toolbar already exists"), std::string::npos);
  EXPECT_EQ(F->CheckListBox1->Items[2], "Mine");

  Runner.PushMessage(mrYes);
  F->DeleteClick();
  EXPECT_EQ(W.Form.FindToolbar("UserToolBar_1"), nullptr);
  EXPECT_EQ(W.Menu().ItemCount(), 3) << "its toggle went with it";
  Runner.PushForm("TInputForm", {"Edit1=Again"});
  F->NewClick();
  // Deleting freed the number 1, so the next toolbar gets the same name again.
  EXPECT_NE(W.Form.FindToolbar("UserToolBar_1"), nullptr);
}

TEST_F(ToolbarEditForm, NewWithoutDocksIsRefused) {
  W.Form.Docks.clear();
  auto F = Open();
  Runner.PushForm("TInputForm", {"Edit1=Mine"});
  // The name is asked for first and the missing docks are reported afterwards, so two answers are
  // needed.
  Runner.PushMessage(mrOk);
  F->NewClick();
  EXPECT_EQ(Runner.Messages().back(), "Cannot create toolbar \"Mine\".  No dock sites present.");
  EXPECT_EQ(F->CheckListBox1->Items.size(), 2u);
}

TEST_F(ToolbarEditForm, ResetDeletesOnlyTheResetToolbarsLayout) {
  auto F = Open();
  F->CheckListBox1Click(1);
  F->ApplyClick();  // Edit saved
  F->CheckListBox1Click(0);
  F->ResetClick();
  // The flag stays up until Apply carries the reset out, or another toolbar is chosen.
  EXPECT_TRUE(F->ResetFlag());
  EXPECT_EQ(Names(*F), (Strings{"Open", "Save", "Print"}));
  F->ApplyClick();
  EXPECT_FALSE(F->ResetFlag());
  // A later Apply saves again.
  F->lstSelected->ItemIndex = 0;
  // Takes Open out of the list, which gives the next Apply an ordinary change to save.
  F->DropOnAvailable(false);
  F->ApplyClick();
  TRegistry R;
  EXPECT_TRUE(R.OpenKeyReadOnly("\\Software\\Ostrabel\\Quillamy\\MainForm\\tbFile\\Buttons"));
  // Choosing another toolbar ends a reset that was not applied.
  F->ResetClick();
  // Leaving a toolbar with a pending reset asks first.
  Runner.PushMessage(mrYes);
  F->CheckListBox1Click(1);
  EXPECT_FALSE(F->ResetFlag());
  F->ApplyClick();
  // Had the flag survived the switch, the Apply above would have reset Edit instead of saving it.
  EXPECT_TRUE(R.OpenKeyReadOnly("\\Software\\Ostrabel\\Quillamy\\MainForm\\tbEdit\\Buttons"));
}

TEST_F(ToolbarEditForm, FontSizeTakesEffectWhenTheGroupIsLeft) {
  auto F = Open();
  F->RadioGroupFontSize->ItemIndex = 1;
  // Choosing a line in the group is not enough; the size follows when the group is left.
  EXPECT_EQ(W.State.CaptionFontSize, 100);
  F->RadioGroupFontSizeExit();
  EXPECT_EQ(W.State.CaptionFontSize, 85);
  EXPECT_EQ(F->TBXSpinEditItemFontSize->Value, 85);
  // The third choice, "other", has no size of its own, so 85 remains.
  F->RadioGroupFontSize->ItemIndex = 2;
  F->RadioGroupFontSizeExit();
  EXPECT_EQ(W.State.CaptionFontSize, 85);
}

TEST_F(ToolbarEditForm, SizeOutOfRangeIsRefusedBeforeAnythingChanges) {
  auto F = Open();
  F->FontSizeTyped(2000);
  // A second, valid change is pending as well, to show that the bad size holds back the whole
  // Apply and not just itself.
  F->lstSelected->ItemIndex = 0;
  F->DropOnAvailable(false);
  Runner.PushMessage(mrOk);
  F->ApplyClick();
  EXPECT_EQ(Runner.Messages().back(), "The caption size must be from 25 to 1000 percent.");
  // Apply stays available, so the size can be corrected and applied without redoing the edits.
  EXPECT_TRUE(F->ApplyEnabled());
  EXPECT_EQ(Layout(*File), (Strings{"Open", "Save", "Print"}));
  TRegistry R;
  EXPECT_FALSE(R.OpenKeyReadOnly("\\Software\\Ostrabel\\Quillamy\\MainForm\\tbFile"));
}

TEST_F(ToolbarEditForm, TicksShowAndHideAtOnce) {
  auto F = Open();
  F->CheckListBox1->ItemChecked[1] = true;
  // Changing the tick in the list does not notify the form, so the event is raised by hand.
  // Visibility is no pending edit, hence Apply stays disabled.
  F->CheckListBox1->OnItemCheck(1);
  EXPECT_TRUE(Edit->Visible);
  EXPECT_EQ(W.Host.Shown, (Strings{"tbEdit+"}));
  EXPECT_FALSE(F->ApplyEnabled());
}

TEST_F(ToolbarEditForm, ClosingAsksOnlyWithChangesNotApplied) {
  auto F = Open();
  EXPECT_TRUE(F->FormCloseQuery());
  F->lstSelected->ItemIndex = 0;
  F->DropOnAvailable(false);
  // No means the dialog stays open, which the query reports as false.
  Runner.PushMessage(mrNo);
  EXPECT_FALSE(F->FormCloseQuery());
  EXPECT_EQ(Runner.Messages().back(),
            "Changes to File have not been applied.\n\rIf you close your changes will be lost.  Close?");
  // Each drop removes the first entry, so the loop ends when the list is empty. No further answer
  // is pushed, as no question may come.
  while (!F->Selected().empty()) {
    F->lstSelected->ItemIndex = 0;
    F->DropOnAvailable(false);
  }
  EXPECT_TRUE(F->FormCloseQuery()) << "an empty list closes without a question";
}

// Closing the window itself (answered "cancel" without a button) asks as Close does.
TEST_F(ToolbarEditForm, ClosingTheWindowAsksToo) {
  auto F = Open();
  F->lstSelected->ItemIndex = 0;
  F->DropOnAvailable(false);
  // The first cancel is answered with No, so the dialog is shown again and needs a second cancel,
  // which Yes then lets through.
  Runner.PushForm("TToolbarEditForm", {}, mrCancel);
  Runner.PushMessage(mrNo);
  Runner.PushForm("TToolbarEditForm", {}, mrCancel);
  Runner.PushMessage(mrYes);
  EXPECT_EQ(ShowModal(*F), mrCancel);
  EXPECT_EQ(Runner.Messages().size(), 2u);
  EXPECT_NE(Runner.Log()[1].find("stays open"), std::string::npos) << Runner.Log()[1];
  // All four scripted answers were used up, so the question really came twice.
  EXPECT_EQ(Runner.Pending(), 0);
}

// The dialog's texts come from the language file: captions, the lists' own entries, the caption
// it gives itself, the name box and the questions; a file without them keeps English.
TEST_F(ToolbarEditForm, TextsComeFromTheLanguageFile) {
  SwitchLanguage("German");
  // Open is not used here: the texts must be loaded before FormShow, which builds the caption and
  // the list entries from them.
  auto F = std::make_unique<TToolbarEditForm>(W.State);
  F->LocalizeTexts(TLanguageFile(std::filesystem::path(QUILLAMY_LANGS_DIR) / "German.lng"));
  F->FormShow();
  EXPECT_EQ(F->Caption, "Symbolleiste File anpassen");
  // Dialog texts are bytes in the language's code page, where "\xF6" is the o with two dots.
  EXPECT_EQ(F->TBXButton2->Caption, "L\xF6schen");
  EXPECT_EQ(F->FindControl("tsCommands")->Caption, "Befehle");
  EXPECT_EQ(F->TBWrap->Caption, "Zeilen umbrechen");
  EXPECT_EQ(F->RadioGroupFontSize->Items, (Strings{"Gro\xDF (100%)", "Klein (85%)", "Andere"}));
  EXPECT_EQ(F->lstAvailable->Items.front(), "Trennlinie");
  // The literal is split because "c" is a hexadecimal digit and would otherwise be read as part of
  // the escape.
  EXPECT_EQ(F->BtnMoveUp->Hint,
            "Schaltfl\xE4"
            "che nach oben");
  EXPECT_EQ(F->Available().front().Caption, "Separator") << "what the entry stands for stays";
  TInputForm Box;
  F->PrepareNameBox(Box, true);
  EXPECT_EQ(Box.Caption, "Name der neuen Symbolleiste");
  EXPECT_EQ(Box.FindControl("btnCancel")->Caption, "Abbrechen");
  Runner.PushForm("TInputForm", {"Edit1=edit"});
  F->NewClick();
  EXPECT_EQ(Runner.Messages().back(), "Symbolleiste \"edit\" kann nicht erstellt werden");

  auto English = std::make_unique<TToolbarEditForm>(W.State);
  // This file has no dialog section, so each text falls back to its English default.
  English->LocalizeTexts(TLanguageFile::FromBytes("[Menu]\nThemes=Designs\n"));
  English->FormShow();
  EXPECT_EQ(English->TBXButton2->Caption, "Delete");
  EXPECT_EQ(English->Caption, "Customizing File TBX Toolbar");
}

// Every shipped language writes its dialog texts in letters its command language's code page
// has, so none turns into a question mark.
TEST_F(ToolbarEditForm, EveryLanguagesTextsFitItsCodePage) {
  for (int I = 0; I < BuiltInLanguageCount; ++I) {
    TBVpdfoptions Options;
    Options.Language = BuiltInLanguages()[I].Name;
    SwitchLanguage(Options.Language);
    const std::filesystem::path Path = std::filesystem::path(QUILLAMY_LANGS_DIR) / LanguageFilePath(Options).filename();
    const TLanguageFile File(Path);
    // The file is read a second time line by line, only to learn which keys the section holds.
    std::ifstream In(Path, std::ios::binary);
    std::string Line;
    bool Inside = false;
    int Keys = 0;
    while (std::getline(In, Line)) {
      // The stream is binary, so a carriage return before the line feed is still there.
      if (!Line.empty() && Line.back() == '\r') Line.pop_back();
      // Each section heading decides anew, so the next one after "[Customize]" ends the section.
      if (!Line.empty() && Line[0] == '[') Inside = Line == "[Customize]";
      const size_t Eq = Line.find('=');
      if (!Inside || Eq == std::string::npos) continue;
      ++Keys;
      const std::string Key = Line.substr(0, Eq);
      std::u16string Want = Utf8ToUtf16(File.ReadString("Customize", Key, ""));
      // Code page 1256 has no Farsi yeh, U+06CC; the Arabic yeh, U+064A, is accepted in its place.
      if (LanguageCodePage() == 1256) std::replace(Want.begin(), Want.end(), u'\u06CC', u'\u064A');
      const std::string Stored = File.ReadDialogText("Customize", Key, "");
      // Converting the stored bytes back shows any loss: a letter the code page lacks would not
      // return as itself.
      EXPECT_EQ(CodePageToUnicode(Stored, LanguageCodePage()), Want) << Path << " " << Key;
    }
    // The exact count catches a key missing from one language, and a section never found, where
    // the loop would check nothing. It has to change when a key is added.
    EXPECT_EQ(Keys, 61) << Path;
  }
  // The language is shared by the whole process, so it is put back for later tests.
  SwitchLanguage("English (US)");
}

// Both lists show pictures: a button's own icon, else its kind's; a drop on either list works as
// the list's drop rules say.
TEST_F(ToolbarEditForm, ListsShowPicturesAndTakeDrops) {
  File->Item(0).IconName = "document-open";
  auto F = Open();
  EXPECT_EQ(F->lstAvailable->ItemIcons.front(), "#4") << "the separator";
  EXPECT_EQ(F->lstAvailable->ItemIcons.size(), F->lstAvailable->Items.size());
  // Buttons without an icon still get an empty entry, which keeps pictures and entries in step.
  EXPECT_EQ(F->lstSelected->ItemIcons, (Strings{"document-open", "", ""}));
  EXPECT_TRUE(F->lstAvailable->DragItems && F->lstSelected->DragItems);

  // Dragging Cut of the Edit toolbar onto Save's entry inserts a copy entry there.
  F->lstAvailable->ItemIndex = AvailableIndex(*F, "Cut");
  // The first argument names the list the drag began in, and that list's ItemIndex tells which
  // entry is dragged; the second is the place of the drop.
  F->lstSelected->OnItemDrop("lstAvailable", 1);
  EXPECT_EQ(Names(*F), (Strings{"Open", "TBXItem_Cut", "Save", "Print"}));
  EXPECT_TRUE(F->ApplyEnabled());
  // Within the current list: Open below the last entry, as a copy entry (Open is listed).
  F->lstSelected->ItemIndex = 0;
  // A place of -1 means below the last entry. Open leaves index 0 and its copy is appended with
  // the same picture.
  F->lstSelected->OnItemDrop("lstSelected", -1);
  EXPECT_EQ(Names(*F), (Strings{"TBXItem_Cut", "Save", "Print", "TBXItem_Open"}));
  EXPECT_EQ(F->lstSelected->ItemIcons.back(), "document-open");
  // An available entry dropped on its own list stays; a current entry dropped there goes.
  const Strings Offered = F->lstAvailable->Items;
  F->lstAvailable->ItemIndex = 1;
  F->lstAvailable->OnItemDrop("lstAvailable", 3);
  EXPECT_EQ(F->lstAvailable->Items, Offered);
  F->lstSelected->ItemIndex = 1;
  // Takes out Save, at index 1. The place within the available list does not matter, as that list
  // takes in nothing.
  F->lstAvailable->OnItemDrop("lstSelected", 0);
  EXPECT_EQ(Names(*F), (Strings{"TBXItem_Cut", "Print", "TBXItem_Open"}));
  // A drag from elsewhere changes nothing.
  F->lstSelected->OnItemDrop("CheckListBox1", 0);
  EXPECT_EQ(Names(*F), (Strings{"TBXItem_Cut", "Print", "TBXItem_Open"}));
}

// Remove shows the entry that takes the removed one's place in the caption and hint boxes (or
// clears them when none does); a copy entry keeps its picture once applied and listed again.
TEST_F(ToolbarEditForm, RemoveShowsTheNextEntryAndCopiesKeepTheirPictures) {
  File->Item(0).IconName = "document-open";
  auto F = Open();
  F->lstSelected->ItemIndex = 1;
  F->SelectedSelect(1);
  EXPECT_EQ(F->eCaption->Text, "Save");
  F->RemoveClick();
  EXPECT_EQ(Names(*F), (Strings{"Open", "Print"}));
  // The index stays at 1, which is now Print, and the boxes follow it.
  EXPECT_EQ(F->lstSelected->ItemIndex, 1);
  EXPECT_EQ(F->eCaption->Text, "Print");
  EXPECT_EQ(F->eHint->Text, "Print hint");
  // From the end, so that the second index is still valid after the first removal.
  for (const int I : {1, 0}) {
    F->lstSelected->ItemIndex = I;
    F->SelectedSelect(I);
    F->RemoveClick();
  }
  EXPECT_TRUE(F->Selected().empty());
  EXPECT_EQ(F->eCaption->Text, "");
  EXPECT_EQ(F->eHint->Text, "");
  EXPECT_FALSE(F->eCaption->Enabled);
  // Dragging a listed entry back to the available list clears the boxes too.
  Add(*F, "Open");
  // The first Add lists Open itself, the second finds it listed and makes a copy.
  Add(*F, "Open");
  EXPECT_EQ(Names(*F), (Strings{"Open", "TBXItem_Open"}));
  F->ApplyClick();
  EXPECT_EQ(F->lstSelected->ItemIcons, (Strings{"document-open", "document-open"}));
  F->lstSelected->ItemIndex = 0;
  F->SelectedSelect(0);
  EXPECT_EQ(F->eCaption->Text, "Open");
  F->lstAvailable->OnItemDrop("lstSelected", 0);
  EXPECT_EQ(F->eCaption->Text, "");
  EXPECT_EQ(F->eHint->Text, "");
}

// The toolbar keeps the dialog's left edge and needs 45 pixels of height. With the dialog's bottom
// at 440 it fits below if the work area reaches 485; at 484 it goes above, to 50 - 45 = 5. In the
// last case 690 + 45 passes 700, which gives 300 - 45 = 255.
TEST(FloatingToolbarPlace, BelowTheDialogOrAboveItNearTheWorkAreasEnd) {
  struct TCase {
    TRect Dialog;
    int WorkAreaBottom;
    TPoint At;
  };
  const TCase Cases[] = {
      {{100, 50, 500, 440}, 768, {100, 440}},
      {{100, 50, 500, 440}, 485, {100, 440}},  // exactly 45 pixels of room
      {{100, 50, 500, 440}, 484, {100, 5}},
      {{0, 300, 401, 690}, 700, {0, 255}},
  };
  for (const TCase& C : Cases) EXPECT_EQ(FloatingToolbarPlace(C.Dialog, C.WorkAreaBottom), C.At) << C.WorkAreaBottom;
}

TEST_F(ToolbarEditForm, ThemeIsSavedWhenChosen) {
  auto F = Open();
  EXPECT_EQ(F->TBXComboBoxItem1->Items, W.Form.Themes);
  // A theme takes effect and is stored at once, without Apply.
  F->ThemeChosen("Windows");
  EXPECT_EQ(W.Form.CurrentTheme, "Windows");
  TRegistry R;
  ASSERT_TRUE(R.OpenKeyReadOnly("\\Software\\Ostrabel\\Quillamy\\Theme"));
  EXPECT_EQ(R.ReadString("Theme"), "Windows");
}

}  // namespace
}  // namespace quillamy::test
