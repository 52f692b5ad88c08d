/*
 * Builds a made-up window with three toolbars and opens the toolbar customising dialog, or its
 * name box, over it. The window fills a form and a customiser state that points back into it, and
 * the dialog is constructed on that state. Both makers load the current language's file and
 * localise the dialog before doing anything else with it.
 */
#include "tools/ui_shots/toolbar_shots.h"

#include <filesystem>

#include "app/language_file.h"
#include "app/program_options.h"
#include "app/toolbar_edit_form.h"
#include "commands/language_registry.h"

namespace quillamy {

namespace {

// The window the dialog customises; it lives as long as the dialog.
struct TShotWindow {
  TShotWindow() {
    auto Images = std::make_unique<TImageList>();
    Images->Name = "MainImages";
    Images_ = Images.get();
    Form.ImageLists.push_back(std::move(Images));
    Form.Docks = {{"TopDock", true}};
    Form.Themes = {"Aluminum", "Fusion", "Windows"};
    Form.CurrentTheme = "Aluminum";
    Add("tbFile", "File", {"New", "Open", "Save", "-", "Save as PDF", "Print"});
    Add("tbEdit", "Edit", {"Undo", "Redo", "-", "Cut", "Copy", "Paste"});
    Add("tbFont", "Font", {"Bold", "Italic", "Underline"});
    State.Owner = &Form;
    // These are raw pointers to toolbars that Form.Toolbars owns, so this runs after the last Add.
    for (const auto& T : Form.Toolbars) State.Toolbars.push_back(T.get());
    State.RegistryPath = "Software\\Ostrabel\\Quillamy\\Screenshots";
    State.SaveCaptions = State.SaveHints = State.AllowRename = true;
    State.NormalImages = Images_;
    State.GeneratedWidth = State.GeneratedHeight = 24;
  }
  void Add(const std::string& Name, const std::string& Caption, const std::vector<std::string>& Items) {
    auto T = std::make_unique<TToolbar>();
    T->Name = Name;
    T->Caption = Caption;
    T->Images = Images_;
    int N = 0;
    for (const std::string& Text : Items) {
      auto I = std::make_unique<TToolbarItem>();
      // Separators take a number too: in tbFile the "-" is tbFile4 and "Save as PDF" is tbFile5.
      I->Name = Name + std::to_string(++N);
      I->Kind = Text == "-" ? tikSeparator : tikItem;
      I->Caption = Text;
      I->Hint = Text;
      I->ImageIndex = 0;
      T->Items.push_back(std::move(I));
    }
    Form.Toolbars.push_back(std::move(T));
  }
  TImageList* Images_ = nullptr;
  TToolbarForm Form;
  TToolbarCustomizerState State;
};

// Base order matters: TShotWindow is constructed first and destroyed last, so the State handed to
// TToolbarEditForm is filled beforehand and outlives the form.
class TToolbarEditShot : private TShotWindow, public TToolbarEditForm {
 public:
  TToolbarEditShot() : TShotWindow(), TToolbarEditForm(TShotWindow::State) {}
};

// The language file of the current language, in the Langs folder beside this program.
TLanguageFile CurrentLanguageFile() {
  TBVpdfoptions Options;
  Options.Language = CurrentLanguageName();
  std::error_code Ec;
  // If the link cannot be read, Ec takes the error instead of an exception, and the directory
  // becomes an empty string.
  Options.SetExeDir(std::filesystem::read_symlink("/proc/self/exe", Ec).parent_path().string());
  return TLanguageFile(LanguageFilePath(Options));
}

}  // namespace

std::unique_ptr<TfrmRVBase> MakeToolbarEditShot(int Page) {
  auto Form = std::make_unique<TToolbarEditShot>();
  Form->LocalizeTexts(CurrentLanguageFile());
  Form->FormShow();
  Form->PageControl1->ItemIndex = Page;
  if (Page == 1) {
    Form->lstSelected->ItemIndex = 1;
    // The selection handler is called by hand with the same index, 1, the second entry.
    Form->SelectedSelect(1);
  }
  return Form;
}

// Dialog only prepares the box and is destroyed on return, so the returned form must not depend on
// it.
std::unique_ptr<TfrmRVBase> MakeToolbarNameShot() {
  TToolbarEditShot Dialog;
  Dialog.LocalizeTexts(CurrentLanguageFile());
  auto Form = std::make_unique<TInputForm>();
  Dialog.PrepareNameBox(*Form, true);
  return Form;
}

}  // namespace quillamy
