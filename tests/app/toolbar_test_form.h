// A small window of toolbars for the customizer's tests: toolbars of named buttons on a top
// dock, one image list, a View menu with the status-bar item, and a host that counts layouts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/toolbar_layout.h"

namespace quillamy::test {

class TCountingHost : public TToolbarHost {
 public:
  void ToolbarLaidOut(TToolbar& T) override { LaidOut.push_back(T.Name); }
  void ItemCreated(TToolbar&, TToolbarItem& I) override { Created.push_back(I.Name); }
  void ItemDestroying(TToolbar&, TToolbarItem& I) override { Destroyed.push_back(I.Name); }
  void ToolbarCreated(TToolbar& T) override { Created.push_back(T.Name); }
  void ToolbarDestroying(TToolbar& T) override { Destroyed.push_back(T.Name); }
  void ToolbarVisibilityChanged(TToolbar& T) override { Shown.push_back(T.Name + (T.Visible ? "+" : "-")); }
  void ThemeChanged(const std::string& Name) override { Themes.push_back(Name); }
  std::vector<std::string> LaidOut, Created, Destroyed, Shown, Themes;
};

// Items: "Name" a button with an image, "-Name" a separator, "=Name" a control item, "#Name" an
// edit item.
inline TToolbar& AddTestToolbar(TToolbarForm& Form, const std::string& Name, const std::vector<std::string>& Items,
                                bool Visible = true) {
  auto T = std::make_unique<TToolbar>();
  T->Name = Name;
  T->Caption = Name.substr(2);
  T->Visible = Visible;
  T->Dock = "TopDock";
  T->Images = Form.FindImageList("MainImages");
  for (const std::string& Spec : Items) {
    auto I = std::make_unique<TToolbarItem>();
    I->Name = Spec;
    if (Spec[0] == '-') {
      I->Name = Spec.substr(1);
      I->Kind = tikSeparator;
    } else if (Spec[0] == '=') {
      I->Name = Spec.substr(1);
      I->Kind = tikControl;
      I->ControlName = I->Name + "Box";
    } else if (Spec[0] == '#') {
      I->Name = Spec.substr(1);
      I->Kind = tikEdit;
      I->Caption = I->Name;
    } else {
      I->Caption = Spec;
      I->Hint = Spec + " hint";
      I->ImageIndex = 0;
      I->ShortCut = "Ctrl+" + Spec.substr(0, 1);
    }
    T->Items.push_back(std::move(I));
  }
  return Form.AddToolbar(std::move(T));
}

struct TTestWindow {
  TTestWindow() {
    auto Images = std::make_unique<TImageList>();
    Images->Name = "MainImages";
    Form.ImageLists.push_back(std::move(Images));
    Form.Docks = {{"TopDock", true}, {"BottomDock", false}};
    Form.Themes = {"Aluminum", "Fusion", "Windows"};
    Form.CurrentTheme = "Aluminum";
    auto Menu = std::make_unique<TToolbar>();
    Menu->Name = "mView";
    Menu->IsMenu = true;
    for (const char* Name : {"vtiToolbars", "vtiStatusBar", "vtiCustomize"}) {
      auto I = std::make_unique<TToolbarItem>();
      I->Name = Name;
      I->Caption = Name;
      Menu->Items.push_back(std::move(I));
    }
    Form.Toolbars.push_back(std::move(Menu));
    Form.Host = &Host;
    State.Owner = &Form;
    State.RegistryPath = "Software\\Ostrabel\\Quillamy";
    State.NormalImages = Form.FindImageList("MainImages");
    State.GeneratedWidth = 24;
    State.GeneratedHeight = 24;
  }
  TToolbar& Menu() const { return *Form.Toolbars.front(); }
  TCountingHost Host;
  TToolbarForm Form;
  TToolbarCustomizerState State;
};

// The toolbar's items as "name" (visible) or "(name)" (hidden), in order.
inline std::vector<std::string> Layout(const TToolbar& T) {
  std::vector<std::string> Out;
  for (const auto& I : T.Items) Out.push_back(I->Visible ? I->Name : "(" + I->Name + ")");
  return Out;
}

}  // namespace quillamy::test
