#include "tools/ui_shots/toolbar_shots.h"

#include "app/toolbar_edit_form.h"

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

class TToolbarEditShot : private TShotWindow, public TToolbarEditForm {
 public:
  TToolbarEditShot() : TShotWindow(), TToolbarEditForm(TShotWindow::State) {}
};

}  // namespace

std::unique_ptr<TfrmRVBase> MakeToolbarEditShot(int Page) {
  auto Form = std::make_unique<TToolbarEditShot>();
  Form->FormShow();
  Form->PageControl1->ItemIndex = Page;
  if (Page == 1) {
    Form->lstSelected->ItemIndex = 1;
    Form->SelectedSelect(1);
  }
  return Form;
}

std::unique_ptr<TfrmRVBase> MakeToolbarNameShot() {
  auto Form = std::make_unique<TInputForm>();
  Form->FormCreate();
  Form->Caption = "New Toolbar Name";
  Form->Label1->Caption = "Enter a unique name for the new toolbar";
  return Form;
}

}  // namespace quillamy
