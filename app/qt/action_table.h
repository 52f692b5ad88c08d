// The main window's actions, menus and toolbars as data: one table of actions (the shell's own
// with their handlers, the editor commands by class name) from which the menus and toolbars
// are built, and the shortcut table of the README is generated.
#pragma once

#include <string>
#include <vector>

namespace quillamy {

// The shell's handlers.
enum TShellCommand {
  scNone,
  scNew,
  scOpen,
  scSave,
  scSaveAs,
  scSavePDF,
  scSaveHTML,
  scProgramSettings,
  scOptionsMain,
  scOptionsHTML,
  scOptionsPDF,
  scCustomize,
  scExit,
  scViewStatus,
  scViewPDF,
  scContents,
  scFirstStep,
  scAbout,
  scWWW,
  scSupport,
  scEMail,
  scWindowClose,
  scWindowCascade,
  scWindowTileHorizontal,
  scWindowTileVertical,
  scWindowMinimizeAll,
  scWindowArrange,
};

struct TActionDef {
  const char* Name;
  // A shell action's caption (an editor command's comes from the command language).
  const char* Caption;
  // Portable key text ("Ctrl+N"); empty: none.
  const char* Shortcut;
  // The editor command's class; null for a shell action.
  const char* ClassName;
  TShellCommand Command;
  // Enabled only while a document window is active.
  bool NeedsDocument;
  bool Checkable;
  // A freedesktop icon name; empty: none.
  const char* Icon;
};

// The category an editor command of the table belongs to ("RVE File", "RVE Edit", "RVE Text",
// "RVE Paragraph", "RVE List", "RVE Insert", "RVE Miscellaneous", "RVE Table", "RVE Spell Check",
// "RVE BiDi"); empty for a shell action.
std::string EditorCommandCategory(const TActionDef& Def);

// Every action in design order: the shell's, then the editor commands.
const std::vector<TActionDef>& MainActionTable();

// A menu or toolbar item: an action's name, "-" a separator, "+Name" a submenu that ends at
// ")", "*Name" an item list the window fills (Reopen, Toolbars, Themes, Windows).
struct TMenuDef {
  const char* Name;
  const char* Caption;
  std::vector<const char*> Items;
};
const std::vector<TMenuDef>& MainMenuTable();

struct TToolbarDef {
  const char* Name;
  const char* Caption;
  bool Visible;
  // Where it docks first: 0 the first top row, 1 the second.
  int Row;
  // "-" a separator; "!" before a name: an item hidden at first. The Font toolbar's boxes are
  // the main window's widget actions, named as these items.
  std::vector<const char*> Items;
};
const std::vector<TToolbarDef>& MainToolbarTable();

// The README's table of shortcuts (Markdown), generated from the action table: each action that
// has one, with its caption for the shell's and its class for the editor's.
std::string ShortcutTableMarkdown();

}  // namespace quillamy
