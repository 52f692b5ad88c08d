/*
 * Keeps the toolbars of a form in memory and reports form-level changes to the host when one is
 * attached. The list operations on a toolbar are silent, so a caller that inserts or moves items
 * tells the host itself. The form reports additions after the object is in its list and removals
 * before it is freed, so the host sees a live object both times.
 */
#include "app/toolbar_model.h"

#include <algorithm>

namespace quillamy {

// Compares addresses, so another item with the same name is not mistaken for this one.
int TToolbar::IndexOf(const TToolbarItem& Item) const {
  for (int I = 0; I < ItemCount(); ++I)
    if (Items[static_cast<size_t>(I)].get() == &Item) return I;
  return -1;
}

// Item must not be null. The returned reference stays valid when items are moved later, since only
// the owning pointers shift.
TToolbarItem& TToolbar::Insert(int Index, std::unique_ptr<TToolbarItem> Item) {
  Index = std::clamp(Index, 0, ItemCount());
  TToolbarItem& Result = *Item;
  Items.insert(Items.begin() + Index, std::move(Item));
  return Result;
}

// Index is not checked. Dropping the returned pointer destroys the item.
std::unique_ptr<TToolbarItem> TToolbar::Remove(int Index) {
  std::unique_ptr<TToolbarItem> Item = std::move(Items[static_cast<size_t>(Index)]);
  Items.erase(Items.begin() + Index);
  return Item;
}

// To counts positions after the removal: moving 0 to 2 in A B C D gives B C A D.
void TToolbar::Move(int From, int To) {
  if (From == To) return;
  std::unique_ptr<TToolbarItem> Item = Remove(From);
  Insert(To, std::move(Item));
}

TToolbar* TToolbarForm::FindToolbar(const std::string& ToolbarName) const {
  for (const auto& T : Toolbars)
    if (!T->IsMenu && T->Name == ToolbarName) return T.get();
  return nullptr;
}

TImageList* TToolbarForm::FindImageList(const std::string& ListName) const {
  for (const auto& L : ImageLists)
    if (L->Name == ListName) return L.get();
  return nullptr;
}

// The first match in toolbar order wins. Holder is written on success only, so callers preset it.
TToolbarItem* TToolbarForm::FindItem(const std::string& ItemName, TToolbar** Holder) const {
  for (const auto& T : Toolbars)
    for (const auto& I : T->Items)
      if (I->Name == ItemName) {
        if (Holder) *Holder = T.get();
        return I.get();
      }
  return nullptr;
}

std::vector<std::string> TToolbarForm::ComponentNames() const {
  std::vector<std::string> Names;
  for (const auto& L : ImageLists) Names.push_back(L->Name);
  for (const auto& T : Toolbars) {
    Names.push_back(T->Name);
    for (const auto& I : T->Items) {
      Names.push_back(I->Name);
      if (!I->ControlName.empty()) Names.push_back(I->ControlName);
    }
  }
  return Names;
}

bool TToolbarForm::ThemeAvailable(const std::string& ThemeName) const {
  return std::find(Themes.begin(), Themes.end(), ThemeName) != Themes.end();
}

bool TToolbarForm::SetTheme(const std::string& ThemeName) {
  if (!ThemeAvailable(ThemeName)) return false;
  CurrentTheme = ThemeName;
  if (Host) Host->ThemeChanged(ThemeName);
  return true;
}

TToolbar& TToolbarForm::AddToolbar(std::unique_ptr<TToolbar> Toolbar) {
  TToolbar& Result = *Toolbar;
  Toolbars.push_back(std::move(Toolbar));
  if (Host) Host->ToolbarCreated(Result);
  return Result;
}

void TToolbarForm::DestroyToolbar(TToolbar& Toolbar) {
  if (Host) Host->ToolbarDestroying(Toolbar);
  std::erase_if(Toolbars, [&](const std::unique_ptr<TToolbar>& T) { return T.get() == &Toolbar; });
}

void TToolbarForm::DestroyItem(TToolbar& Toolbar, int Index) {
  if (Host) Host->ItemDestroying(Toolbar, Toolbar.Item(Index));
  Toolbar.Remove(Index);
}

void TToolbarForm::SetToolbarVisible(TToolbar& Toolbar, bool Visible) {
  Toolbar.Visible = Visible;
  if (Host) Host->ToolbarVisibilityChanged(Toolbar);
}

std::vector<TToolbarItem*> TToolbarForm::TogglesOf(const TToolbar& Toolbar) const {
  std::vector<TToolbarItem*> Result;
  for (const auto& T : Toolbars)
    for (const auto& I : T->Items)
      if (I->Kind == tikVisibilityToggle && I->Controls == &Toolbar) Result.push_back(I.get());
  return Result;
}

}  // namespace quillamy
