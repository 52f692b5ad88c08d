// The main window's toolbars as the customizer's model: one model item per action of each
// toolbar (buttons, separators, the controls other parts placed there), the design's hidden
// items after them, and the View menu's status-bar item as the place of the visibility toggles.
// A toolbar laid out by the customizer gets the model's visible actions in order, its caption
// mode as tool-button style, 16- or 24-pixel icons, its caption font and colour; a wrapping
// toolbar shows them in rows (columns at a side); a new one floats beside the dialog. Copies are
// actions of their own that look like their source and trigger it; they never take its
// shortcut. Themes are the machine's Qt styles plus "Aluminum" (our palette over Fusion).
#pragma once

#include <QActionGroup>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "app/qt/toolbar_state_filter.h"
#include "app/toolbar_layout.h"

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;
class QWidgetAction;

namespace quillamy {

class TQtToolbarAdapter : public QObject, public TToolbarHost {
 public:
  // Toolbars: the customisable toolbars' names in the dialog's order; StatusItem: the View
  // menu's status-bar action (toggles of new toolbars go right after it).
  TQtToolbarAdapter(QMainWindow& Window, const std::vector<std::string>& Toolbars, QAction* StatusItem,
                    const std::string& RegistryPath);
  ~TQtToolbarAdapter() override;

  TToolbarForm& Model() { return Form_; }
  TToolbarCustomizerState& State() { return State_; }
  // The start-up restore: every saved layout, then the saved theme; a damaged value ends it
  // without a message.
  void RestoreLayouts();
  // The customisation dialog, modally, after the setup below, with the texts of LanguageFile
  // (the program's language file; none: English).
  void CustomizeActionExecute(const std::filesystem::path& LanguageFile = {});
  // The dialog's settings: the window's toolbars, captions and hints saved, renaming allowed.
  void SetupToolbarCustomizer();
  // Use XP Style: the theme's own look when on, the plain "Windows" style when off.
  void UseXPThemeItemClick(bool Checked);
  // A theme item of the switcher: that theme becomes current (saved at shut-down).
  void ThemeItemClick(const std::string& Name);
  // At shut-down: the current theme's name stays for the next start.
  void SaveTheme();
  QToolBar* Bar(const std::string& Name) const;
  QAction* ActionOf(const TToolbarItem& Item) const;

  // TToolbarHost.
  void ToolbarLaidOut(TToolbar& Toolbar) override;
  void ItemCreated(TToolbar& Holder, TToolbarItem& Item) override;
  void ItemDestroying(TToolbar& Holder, TToolbarItem& Item) override;
  void ToolbarCreated(TToolbar& Toolbar) override;
  void ToolbarDestroying(TToolbar& Toolbar) override;
  void ToolbarVisibilityChanged(TToolbar& Toolbar) override;
  void ThemeChanged(const std::string& Name) override;

 private:
  void ModelToolbar(QToolBar& Bar, bool Customisable);
  // The model's toolbar and button texts from what the window shows now, in the current
  // language; captions and hints the user gave a button stay.
  void RefreshTexts();
  void ApplyStyle();
  QAction* MakeCopy(const TToolbarItem& Item, QToolBar& Bar);
  // A new toolbar floats beside the dialog that made it.
  void Float(QToolBar& Bar);
  // The toolbar and its buttons are laid out again only when an action changes room.
  void WatchStates(QToolBar& Bar);

  QMainWindow& Window_;
  TToolbarForm Form_;
  TToolbarCustomizerState State_;
  // The size of large pictures, drawn from the normal ones.
  int LargeIconSize_ = 24;
  std::map<const TToolbarItem*, QPointer<QAction>> Actions_;
  // The caption and hint of each action as the model last took them from it.
  std::map<const TToolbarItem*, std::pair<std::string, std::string>> ActionTexts_;
  // The actions this adapter made (copies, separators, toggles), deleted with their items.
  std::map<const TToolbarItem*, QAction*> Owned_;
  std::map<const TToolbar*, QPointer<QToolBar>> Bars_;
  // The row panels of wrapping toolbars.
  std::map<const TToolbar*, QPointer<QWidgetAction>> Flows_;
  std::vector<QPointer<QAction>> Images_;
  bool UseXPStyle_ = true;
  // The theme items of the switcher (owned by the Themes menu).
  QPointer<QActionGroup> ThemeItems_;
  QAction* StatusItem_ = nullptr;
  TToolbarStateFilter StateFilter_;
};

}  // namespace quillamy
