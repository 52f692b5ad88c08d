/*
 * Saves toolbar layouts and the theme name to the registry and brings them back. The restore walks
 * the subkeys of the form's key, finds or recreates the toolbar for each, and hands the stored
 * lists to ApplyToolbarLayout. Loading, saving and deleting one layout take the key from
 * CurrentToolbarKey in the shared state, not from the toolbar, so it must be set first. Caption
 * size and colour also travel through that state.
 */
#include "app/toolbar_store.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/base/exceptions.h"
#include "platform/settings/registry.h"

namespace quillamy {

namespace {

std::string FormKey(const TToolbarCustomizerState& State) {
  return "\\" + State.RegistryPath + "\\" + (State.Owner ? State.Owner->Name : std::string());
}

// Pads to at least two digits: 7 with "Button" gives "Button07", 123 gives "Button123".
std::string Indexed(const char* Prefix, int Index) {
  char Digits[16];
  std::snprintf(Digits, sizeof Digits, "%.2d", Index);
  return Prefix + std::string(Digits);
}

bool StartsWith(const std::string& S, const std::string& Prefix) { return S.rfind(Prefix, 0) == 0; }

// The subkey's string values in the order they were written; missing: empty.
std::vector<std::string> ReadList(TRegistry& R, const std::string& Key) {
  std::vector<std::string> Result;
  if (!R.OpenKeyReadOnly(Key)) return Result;
  for (const std::string& Name : R.GetValueNames()) Result.push_back(R.ReadString(Name));
  R.CloseKey();
  return Result;
}

// Deletes and recreates the subkey so that its values enumerate in the order written now.
template <class Value>
void WriteList(TRegistry& R, const std::string& ToolbarKeyPath, const char* SubKey, const char* Prefix,
               const TToolbar& Toolbar, Value ValueOf) {
  R.OpenKeyForWriting(ToolbarKeyPath);
  R.DeleteKey(SubKey);
  R.CloseKey();
  R.OpenKeyForWriting(ToolbarKeyPath + "\\" + SubKey);
  // The number is the item's position among all items, so hidden ones leave gaps: with items 0 and
  // 2 visible, Button00 and Button02 are written. Each list skips the same items, which keeps its
  // n-th value matched to the n-th button entry.
  for (int I = 0; I < Toolbar.ItemCount(); ++I)
    if (Toolbar.Item(I).Visible) R.WriteString(Indexed(Prefix, I), ValueOf(Toolbar.Item(I)));
  R.CloseKey();
}

// The unreadable value keeps what was there.
template <class Read>
void TryRead(Read Do) {
  // Only registry exceptions are swallowed; others pass through to the caller.
  try {
    Do();
  } catch (const ERegistryException&) {
  }
}

}  // namespace

std::string ToolbarKey(const TToolbarCustomizerState& State, const std::string& ToolbarName) {
  return FormKey(State) + "\\" + ToolbarName;
}

std::string ButtonEntry(const TToolbarItem& Item) {
  // Turns a copy's own name into an entry that names its source by the text after the last
  // underscore: "TB2KItem3_Open" becomes "TBXItem_Open". The copy can then be made again at the
  // next start.
  if (StartsWith(Item.Name, CopyNamePrefix)) return CopyEntryPrefix + Item.Name.substr(Item.Name.rfind('_') + 1);
  if (StartsWith(Item.Name, NewSeparatorPrefix)) return NewSeparatorEntry;
  return Item.Name;
}

const TToolbarDock* DockForNewToolbar(const TToolbarForm& Form) {
  for (const TToolbarDock& D : Form.Docks)
    if (D.Top) return &D;
  return Form.Docks.empty() ? nullptr : &Form.Docks.back();
}

void AddVisibilityToggle(TToolbarCustomizerState& State, TToolbarItem& Anchor, TToolbar& Toolbar) {
  TToolbarForm& Owner = *State.Owner;
  TToolbar* Container = nullptr;
  // The anchor may sit on a toolbar or a menu, so its holder is looked up by name. An anchor that
  // is not on the form gets no toggle.
  if (!Owner.FindItem(Anchor.Name, &Container) || !Container) return;
  auto Toggle = std::make_unique<TToolbarItem>();
  Toggle->Kind = tikVisibilityToggle;
  Toggle->Caption = Toolbar.Caption;
  Toggle->Hint = "Toggle visibility of " + Toolbar.Caption + " toolbar";
  Toggle->Controls = &Toolbar;
  Toggle->Name = "TTBXToggle_" + Toolbar.Name + Anchor.Name;
  // The host is told after the insertion, when the toggle already has its place in the holder.
  TToolbarItem& Made = Container->Insert(Container->IndexOf(Anchor) + 1, std::move(Toggle));
  if (Owner.Host) Owner.Host->ItemCreated(*Container, Made);
}

void SaveToolbarLayout(TToolbarCustomizerState& State, const TToolbar& Toolbar) {
  const std::string K = ToolbarKey(State, State.CurrentToolbarKey);
  TRegistry R;
  R.OpenKeyForWriting(K + "\\Options");
  R.WriteInteger("Captions", CaptionModeOf(Toolbar));
  R.WriteBool("Wrap", Toolbar.Wrap);
  bool Large = false;
  if (Toolbar.Images) {
    const int Reference = State.NormalImages ? State.NormalImages->Width : State.GeneratedWidth;
    Large = Toolbar.Images->Height > Reference;
  }
  R.WriteBool("Large Icons", Large);
  R.WriteString("Caption", Toolbar.Caption);
  R.CloseKey();
  R.OpenKeyForWriting(K + "\\Font");
  R.WriteInteger("Size", State.CaptionFontSize);
  R.WriteInteger("Color", State.CaptionFontColor);
  R.CloseKey();
  WriteList(R, K, "Buttons", "Button", Toolbar, [](const TToolbarItem& I) { return ButtonEntry(I); });
  // With the flag off the list is not touched, so captions stored earlier stay in the registry.
  // The hints below follow the same rule.
  if (State.SaveCaptions)
    WriteList(R, K, "Captions", "Caption", Toolbar, [](const TToolbarItem& I) { return I.Caption; });
  if (State.SaveHints)
    WriteList(R, K, "Hints", "Hint", Toolbar,
              [](const TToolbarItem& I) { return I.Kind == tikControl ? I.ControlHint : I.Hint; });
  R.Flush();
}

void LoadToolbarLayout(TToolbarCustomizerState& State, TToolbar& Toolbar) {
  const std::string K = ToolbarKey(State, State.CurrentToolbarKey);
  // The toolbar's present settings are the defaults for options that are not stored or cannot be
  // read.
  int Mode = CaptionModeOf(Toolbar);
  bool Wrap = Toolbar.Wrap;
  bool Large = ShowsLargeImages(State, Toolbar);
  std::vector<std::string> Buttons, Captions, Hints;
  {
    TRegistry R;
    // Without an Options key there is no saved layout, and the toolbar stays as it is.
    if (!R.OpenKeyReadOnly(K + "\\Options")) return;
    // "Captions" gates all three options: without it, Wrap and Large keep the toolbar's values
    // too. When it exists but is unreadable or outside 0 to 255, the mode is 1; a stored 300 gives
    // 1, for example.
    if (R.ValueExists("Captions")) {
      Mode = 1;
      TryRead([&] {
        const int32_t Value = R.ReadInteger("Captions");
        if (Value >= 0 && Value <= 255) Mode = Value;
      });
      TryRead([&] { Wrap = R.ReadBool("Wrap"); });
      TryRead([&] { Large = R.ReadBool("Large Icons"); });
    }
    R.CloseKey();
    if (R.OpenKeyReadOnly(K + "\\Font")) {
      if (R.ValueExists("Color")) TryRead([&] { State.CaptionFontColor = R.ReadInteger("Color"); });
      // The range is not checked here. ApplyToolbarLayout raises ECaptionFontSize for a size such
      // as 10, before it changes the toolbar.
      if (R.ValueExists("Size")) TryRead([&] { State.CaptionFontSize = R.ReadInteger("Size"); });
      R.CloseKey();
    }
    Buttons = ReadList(R, K + "\\Buttons");
    // The saved captions and hints come back whenever they were saved: the dialog saves both.
    Captions = ReadList(R, K + "\\Captions");
    Hints = ReadList(R, K + "\\Hints");
  }
  const bool SaveCaptions = State.SaveCaptions;
  const bool SaveHints = State.SaveHints;
  State.SaveCaptions = true;
  State.SaveHints = true;
  // The destructor puts both flags back even when ApplyToolbarLayout throws, so the forced values
  // don't leak into later saves.
  struct TRestore {
    TToolbarCustomizerState& S;
    bool C, H;
    ~TRestore() {
      S.SaveCaptions = C;
      S.SaveHints = H;
    }
  } Restore{State, SaveCaptions, SaveHints};
  ApplyToolbarLayout(State, Toolbar, Buttons, Captions, Hints, Mode, Wrap, Large, State.GeneratedWidth,
                     State.GeneratedHeight);
}

void LoadToolbarLayouts(TToolbarCustomizerState& State, TToolbarForm& Form, const std::string& RegistryPath,
                        TImageList* NormalImages, TImageList* LargeImages, int GeneratedWidth, int GeneratedHeight) {
  // The shared state is filled before the first early return, so the dialog has the owner, path
  // and image lists even when nothing was saved.
  State.Owner = &Form;
  State.RegistryPath = RegistryPath;
  State.NormalImages = NormalImages;
  State.LargeImages = LargeImages;
  State.GeneratedWidth = GeneratedWidth;
  State.GeneratedHeight = GeneratedHeight;
  std::vector<std::string> Keys;
  {
    TRegistry R;
    if (!R.OpenKeyReadOnly(FormKey(State))) return;
    Keys = R.GetKeyNames();
  }
  for (const std::string& N : Keys) {
    TToolbar* Toolbar = Form.FindToolbar(N);
    std::string Caption;
    {
      TRegistry R;
      // Subkeys without Options are skipped, so no toolbar is created for them.
      if (!R.OpenKeyReadOnly(ToolbarKey(State, N) + "\\Options")) continue;
      if (R.ValueExists("Caption")) Caption = R.ReadString("Caption");
    }
    if (Toolbar) {
      if (Caption.empty()) Caption = Toolbar->Caption;
    } else {
      // A key named as a menu or another component of the window is no toolbar of the user's.
      const auto& Names = Form.ComponentNames();
      if (std::find(Names.begin(), Names.end(), N) != Names.end()) continue;
      const TToolbarDock* Dock = DockForNewToolbar(Form);
      if (!Dock) continue;
      if (Caption.empty()) Caption = "User Toolbar";
      auto Made = std::make_unique<TToolbar>();
      Made->Name = N;
      Made->Caption = Caption;
      Made->Dock = Dock->Name;
      // The form takes ownership before the toggles are made, because each toggle keeps a pointer
      // to the toolbar.
      Toolbar = &Form.AddToolbar(std::move(Made));
      // Recreated with its toggles, as the dialog made it.
      for (TToolbarItem* Anchor : State.ToggleAnchors) AddVisibilityToggle(State, *Anchor, *Toolbar);
    }
    // LoadToolbarLayout builds its key from this field, so it must be set before the call.
    State.CurrentToolbarKey = N;
    State.CurrentCaption = Caption;
    LoadToolbarLayout(State, *Toolbar);
  }
}

// Removes stored data only; the toolbar itself stays on the form. The listed subkeys go first,
// then the toolbar's key is deleted from its parent.
void DeleteToolbarLayout(TToolbarCustomizerState& State) {
  TRegistry R;
  if (R.OpenKey(ToolbarKey(State, State.CurrentToolbarKey), false)) {
    for (const char* Sub : {"Buttons", "Captions", "Hints", "Options"}) R.DeleteKey(Sub);
    R.CloseKey();
  }
  if (R.OpenKey(FormKey(State), false)) {
    R.DeleteKey(State.CurrentToolbarKey);
    R.CloseKey();
  }
  R.Flush();
}

// Does nothing when no theme was stored. A stored name that is no longer available leaves the
// current theme in place, since SetTheme refuses it.
void LoadToolbarTheme(TToolbarCustomizerState& State) {
  std::string Name;
  {
    TRegistry R;
    if (!R.OpenKeyReadOnly("\\" + State.RegistryPath + "\\Theme") || !R.ValueExists("Theme")) return;
    Name = R.ReadString("Theme");
  }
  if (State.Owner) State.Owner->SetTheme(Name);
}

void SaveToolbarTheme(TToolbarCustomizerState& State, const std::string& ThemeName) {
  TRegistry R;
  R.OpenKeyForWriting("\\" + State.RegistryPath + "\\Theme");
  // The name is stored only once the form has accepted the theme; a refused one leaves the earlier
  // value.
  if (State.Owner && State.Owner->SetTheme(ThemeName)) R.WriteString("Theme", ThemeName);
  R.CloseKey();
  R.Flush();
}

}  // namespace quillamy
