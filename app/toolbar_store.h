// Where the user's toolbar layouts and the theme are kept: one key per toolbar below the program
// key and the window's name (…\MainForm\tbFile) with the subkeys "Options" (integers "Captions",
// "Wrap", "Large Icons", string "Caption"), "Font" (integers "Size", "Color") and "Buttons",
// "Captions", "Hints" (strings "ButtonNN", "CaptionNN", "HintNN", read back in the order they
// were written), and the theme's name under …\Theme. The store never rearranges a toolbar
// itself: a loaded layout goes through ApplyToolbarLayout.
#pragma once

#include <string>
#include <vector>

#include "app/toolbar_layout.h"

namespace quillamy {

// Restores every saved layout of the form's toolbars, recreating the toolbars the user added
// (with their visibility toggles after the state's anchors). A value of the wrong type raises
// ERegistryException, which ends the restore; the caller decides whether start-up goes on.
void LoadToolbarLayouts(TToolbarCustomizerState& State, TToolbarForm& Form, const std::string& RegistryPath,
                        TImageList* NormalImages, TImageList* LargeImages, int GeneratedWidth, int GeneratedHeight);
void LoadToolbarLayout(TToolbarCustomizerState& State, TToolbar& Toolbar);
void SaveToolbarLayout(TToolbarCustomizerState& State, const TToolbar& Toolbar);
void DeleteToolbarLayout(TToolbarCustomizerState& State);
void LoadToolbarTheme(TToolbarCustomizerState& State);
void SaveToolbarTheme(TToolbarCustomizerState& State, const std::string& ThemeName);

// The toolbar key of a toolbar name.
std::string ToolbarKey(const TToolbarCustomizerState& State, const std::string& ToolbarName);
// The button entry a layout saves for an item.
std::string ButtonEntry(const TToolbarItem& Item);
// The dock the restore and the dialog put new toolbars on: the first top dock, else the last
// dock; null without docks.
const TToolbarDock* DockForNewToolbar(const TToolbarForm& Form);
// Inserts a visibility toggle of Toolbar right after Anchor, named "TTBXToggle_" + toolbar +
// anchor.
void AddVisibilityToggle(TToolbarCustomizerState& State, TToolbarItem& Anchor, TToolbar& Toolbar);

}  // namespace quillamy
