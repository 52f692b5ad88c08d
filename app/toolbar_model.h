// The main window's toolbars as the customizer sees them, without a window: toolbars and menus
// holding items with names, kinds, captions, hints and visibility in order, the docks, the image
// lists and the themes. A host (the desktop's Qt adapter) shows the model: it lays a toolbar out
// again when an update of it ends and makes the widgets of the items the customizer creates.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/colors.h"

namespace quillamy {

enum TToolbarItemKind : uint8_t {
  tikItem,  // a button
  tikSeparator,
  tikControl,  // a control hosted by the toolbar
  tikSubmenu,
  tikComboBox,
  tikDropDown,
  tikSpinEdit,
  tikEdit,
  tikLabel,
  tikColor,
  tikVisibilityToggle,  // shows and hides a toolbar
  tikMRUList,           // the recent files
  tikMDIWindow,         // the open windows
  tikGroup,
  tikOther,
};

class TToolbar;

struct TToolbarItem {
  std::string Name;
  TToolbarItemKind Kind = tikItem;
  std::string Caption;
  std::string Hint;
  bool Visible = true;
  int ImageIndex = -1;
  // The host's name for the item's picture (a themed icon), shown by the customisation dialog.
  std::string IconName;
  // The key shown in the hint; a copy carries none of its own.
  std::string ShortCut;
  bool Checkable = false;
  bool Checked = false;
  int32_t Tag = 0;
  // Separators: drawn blank.
  bool Blank = false;
  // Percent of the normal caption size and the caption colour; the edit box's of edit kinds.
  int CaptionFontSize = 100;
  TColor CaptionFontColor = 0;
  int EditFontSize = 100;
  TColor EditFontColor = 0;
  // Control items: the hosted control's name and hint.
  std::string ControlName;
  std::string ControlHint;
  // A copy: the item it copies (the copy triggers it).
  const TToolbarItem* Source = nullptr;
  // Visibility toggles: the toolbar they show and hide.
  TToolbar* Controls = nullptr;
  // The host's own data (its action), untouched by the customizer.
  void* HostData = nullptr;
};

struct TImageList {
  std::string Name;
  int Width = 16;
  int Height = 16;
};

struct TToolbarDock {
  std::string Name;
  bool Top = true;
};

class TToolbarHost;

class TToolbar {
 public:
  std::string Name;
  std::string Caption;
  bool Visible = true;
  // Buttons go onto further rows instead of behind a chevron.
  bool Wrap = false;
  // Captions stand under the images (caption mode "text and images").
  bool ImageAboveCaption = false;
  TImageList* Images = nullptr;
  // A menu (the View menu holds the visibility toggles): never customised itself.
  bool IsMenu = false;
  std::string Dock;
  bool Floating = false;
  std::vector<std::unique_ptr<TToolbarItem>> Items;
  // How often an update ended: each end lays the toolbar out once.
  int Layouts = 0;

  int ItemCount() const { return static_cast<int>(Items.size()); }
  TToolbarItem& Item(int Index) const { return *Items[static_cast<size_t>(Index)]; }
  int IndexOf(const TToolbarItem& Item) const;
  // Takes an item in at Index (clamped), or at the end.
  TToolbarItem& Insert(int Index, std::unique_ptr<TToolbarItem> Item);
  TToolbarItem& Append(std::unique_ptr<TToolbarItem> Item) { return Insert(ItemCount(), std::move(Item)); }
  std::unique_ptr<TToolbarItem> Remove(int Index);
  void Move(int From, int To);
};

// The window whose toolbars are customised: its toolbars and menus in component order, its
// docks, image lists and the themes of the platform.
class TToolbarForm {
 public:
  std::string Name = "MainForm";
  std::vector<std::unique_ptr<TToolbar>> Toolbars;
  std::vector<TToolbarDock> Docks;
  std::vector<std::unique_ptr<TImageList>> ImageLists;
  std::vector<std::string> Themes;
  std::string CurrentTheme;
  TToolbarHost* Host = nullptr;

  TToolbar* FindToolbar(const std::string& Name) const;  // toolbars only, not menus
  TImageList* FindImageList(const std::string& Name) const;
  // The item of that exact name on any toolbar or menu, and where it stands.
  TToolbarItem* FindItem(const std::string& Name, TToolbar** Holder = nullptr) const;
  // Every component name (toolbars, menus, items, hosted controls, image lists) in order.
  std::vector<std::string> ComponentNames() const;
  bool ThemeAvailable(const std::string& Name) const;
  // Makes an available theme current (the host shows it); others change nothing.
  bool SetTheme(const std::string& Name);
  TToolbar& AddToolbar(std::unique_ptr<TToolbar> Toolbar);
  void DestroyToolbar(TToolbar& Toolbar);
  // Frees an item of a toolbar (the host lets its widgets go first).
  void DestroyItem(TToolbar& Toolbar, int Index);
  void SetToolbarVisible(TToolbar& Toolbar, bool Visible);
  // The visibility toggles of the form that control Toolbar.
  std::vector<TToolbarItem*> TogglesOf(const TToolbar& Toolbar) const;
};

// What the window does when the customizer changes the model.
class TToolbarHost {
 public:
  virtual ~TToolbarHost() = default;
  // An update of the toolbar ended: show its visible items in order with its options.
  virtual void ToolbarLaidOut(TToolbar& Toolbar) = 0;
  // The customizer made an item (a copy, a separator, a toggle) on a toolbar or menu.
  virtual void ItemCreated(TToolbar& Holder, TToolbarItem& Item) = 0;
  virtual void ItemDestroying(TToolbar& Holder, TToolbarItem& Item) = 0;
  virtual void ToolbarCreated(TToolbar& Toolbar) = 0;
  virtual void ToolbarDestroying(TToolbar& Toolbar) = 0;
  virtual void ToolbarVisibilityChanged(TToolbar& Toolbar) = 0;
  virtual void ThemeChanged(const std::string& Name) = 0;
};

}  // namespace quillamy
