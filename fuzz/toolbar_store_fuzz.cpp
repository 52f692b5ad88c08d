// Toolbar layouts and the theme as the program restores them at start-up from a settings file
// the user may have edited (or damaged): every toolbar's options, font, buttons, captions and
// hints, toolbars the user added, the theme. A wrong value ends the restore with a registry
// error, as the program expects; never a crash, a hang or a toolbar left inconsistent (every
// item once, every toggle naming a toolbar that exists). Input: the settings file's bytes.
// Seeds: tests/data/toolbar_store_fuzz.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/toolbar_store.h"
#include "fuzz/fuzz_scratch.h"
#include "platform/base/exceptions.h"
#include "platform/settings/registry.h"

namespace {

using namespace quillamy;

class TNullHost : public TToolbarHost {
 public:
  void ToolbarLaidOut(TToolbar&) override {}
  void ItemCreated(TToolbar&, TToolbarItem&) override {}
  void ItemDestroying(TToolbar&, TToolbarItem&) override {}
  void ToolbarCreated(TToolbar&) override {}
  void ToolbarDestroying(TToolbar&) override {}
  void ToolbarVisibilityChanged(TToolbar&) override {}
  void ThemeChanged(const std::string&) override {}
};

std::unique_ptr<TToolbarItem> Item(const std::string& Name, TToolbarItemKind Kind = tikItem) {
  auto I = std::make_unique<TToolbarItem>();
  I->Name = Name;
  I->Kind = Kind;
  I->Caption = Name;
  I->Hint = Name + " hint";
  if (Kind == tikItem) I->ImageIndex = 0;
  if (Kind == tikControl) I->ControlName = Name + "Box";
  return I;
}

// The main window's shape in small: two toolbars of buttons, a separator and a control, and the
// View menu whose status-bar item anchors the toggles of the user's toolbars.
struct TWindow {
  TWindow() {
    auto Images = std::make_unique<TImageList>();
    Images->Name = "MainImages";
    Form.ImageLists.push_back(std::move(Images));
    Form.Docks = {{"TopDock", true}, {"BottomDock", false}};
    Form.Themes = {"Aluminum", "Fusion", "Windows"};
    Form.CurrentTheme = "Aluminum";
    Form.Host = &Host;
    auto Menu = std::make_unique<TToolbar>();
    Menu->Name = "mView";
    Menu->IsMenu = true;
    for (const char* Name : {"vtiToolbars", "vtiStatusBar"}) Menu->Items.push_back(Item(Name));
    Form.Toolbars.push_back(std::move(Menu));
    AddToolbar("tbFile", {"NewAction", "OpenAction", "-sep1", "SaveAction"});
    AddToolbar("tbFont", {"=cmbFont", "rvActionFontBold1", "rvActionFontItalic1"});
    State.Owner = &Form;
    State.RegistryPath = "Software\\Ostrabel\\Quillamy";
    State.NormalImages = Form.FindImageList("MainImages");
    State.GeneratedWidth = State.GeneratedHeight = 24;
    State.ToggleAnchors = {Form.Toolbars.front()->Items[1].get()};
  }
  void AddToolbar(const std::string& Name, const std::vector<std::string>& Items) {
    auto T = std::make_unique<TToolbar>();
    T->Name = Name;
    T->Caption = Name.substr(2);
    T->Dock = "TopDock";
    T->Images = Form.FindImageList("MainImages");
    for (const std::string& S : Items)
      T->Items.push_back(S[0] == '-'   ? Item(S.substr(1), tikSeparator)
                         : S[0] == '=' ? Item(S.substr(1), tikControl)
                                       : Item(S));
    Form.AddToolbar(std::move(T));
  }
  TNullHost Host;
  TToolbarForm Form;
  TToolbarCustomizerState State;
};

void Check(const TWindow& W) {
  std::set<const TToolbarItem*> Seen;
  std::set<std::string> Names;
  for (const auto& T : W.Form.Toolbars) {
    if (!Names.insert(T->Name).second) __builtin_trap();
    for (const auto& I : T->Items)
      if (!I || !Seen.insert(I.get()).second) __builtin_trap();
  }
  for (const auto& T : W.Form.Toolbars)
    for (const auto& I : T->Items)
      if (I->Kind == tikVisibilityToggle && (!I->Controls || W.Form.FindToolbar(I->Controls->Name) != I->Controls))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  // The settings folder of this run, removed again at exit.
  static const TFuzzScratch Scratch("toolbar-fuzz", true);
  static const bool InFolder = (SetSettingsFolder(Scratch.Path), true);
  (void)InFolder;
  FuzzWriteFile(Scratch.Path / "Software.reg", Data, Size);
  TWindow W;
  try {
    LoadToolbarLayouts(W.State, W.Form, W.State.RegistryPath, W.State.NormalImages, nullptr, 24, 24);
  } catch (const ERegistryException&) {
    // A value of the wrong type ends the restore; what was restored stays.
  } catch (const ECaptionFontSize&) {
    // So does a caption size out of range, before it changes anything.
  } catch (const std::exception& E) {
    if (!IsInputError(E)) throw;
  }
  Check(W);
  try {
    LoadToolbarTheme(W.State);
  } catch (const ERegistryException&) {
  } catch (const std::exception& E) {
    if (!IsInputError(E)) throw;
  }
  if (!W.Form.ThemeAvailable(W.Form.CurrentTheme)) __builtin_trap();
  return 0;
}
