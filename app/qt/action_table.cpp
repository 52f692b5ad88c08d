/*
 * Holds the main window's commands, menus and toolbars as static tables, and derives the category
 * of an editor command and a Markdown list of shortcuts from the command rows. The action table is
 * the base: menus and toolbars refer to its rows by their Name string, which the compiler can't
 * check, so a renamed row must be renamed in those lists too. A row is either a shell command,
 * carrying a command code, or an editor command, carrying a class name, and the derived functions
 * tell the two apart by whether the class name is null.
 */
#include "app/qt/action_table.h"

#include <initializer_list>

namespace quillamy {

namespace {

// Makes a row for a command of the shell. To give an icon, NeedsDocument must be spelled out
// before it: a string literal in that place would convert to bool and count as true, leaving the
// row without its icon. A checkable row without an icon passes "" first, as ViewStatusAction does.
constexpr TActionDef Shell(const char* Name, const char* Caption, const char* Shortcut, TShellCommand Command,
                           bool NeedsDocument = false, const char* Icon = "", bool Checkable = false) {
  // The values are matched to the fields by position, and here Checkable comes before Icon, the
  // reverse of the parameters. The null is the class name, which marks the row as a shell command.
  return {Name, Caption, Shortcut, nullptr, Command, NeedsDocument, Checkable, Icon};
}

// Makes a row for an editor command, which is identified by its class name and so carries scNone
// as its command. Shortcut and icon default to "" and not to null, so they can be read without a
// test.
constexpr TActionDef Editor(const char* Name, const char* ClassName, const char* Shortcut = "", const char* Icon = "") {
  // The caption is null here, so code that reads it must test it first, as ShortcutTableMarkdown
  // does. The two flags are false for all editor rows, whatever the command works on; they can't
  // be used to tell which editor commands need a document.
  return {Name, nullptr, Shortcut, ClassName, scNone, false, false, Icon};
}

}  // namespace

// Answers the same vector on each call, so references to its rows stay good while the program
// runs. An editor row is named after its class, without the leading "T" and with a "1" added:
// TrvActionLineSpacing100 gives rvActionLineSpacing1001, and TrvActionAddictSpell3 gives
// rvActionAddictSpell31. The final digit is thus not part of the spacing or the version.
const std::vector<TActionDef>& MainActionTable() {
  // No shortcut occurs twice among these rows, and a new row should keep it so: Qt treats a key
  // shared by two enabled actions of one window as ambiguous and runs neither. The order of the
  // rows is also the order of the list that ShortcutTableMarkdown writes.
  static const std::vector<TActionDef> Table = {
      // The shell's actions.
      Shell("NewAction", "New", "Ctrl+N", scNew, false, "document-new"),
      Shell("OpenAction", "Open...", "Ctrl+O", scOpen, false, "document-open"),
      Shell("SaveAction", "Save", "Ctrl+S", scSave, true, "document-save"),
      Shell("SaveAsAction", "Save as...", "Alt+S", scSaveAs, true, "document-save-as"),
      Shell("SavePDFAction", "Save as PDF...", "F9", scSavePDF, true, "application-pdf"),
      Shell("SaveHTMLAction", "Save as HTML...", "F10", scSaveHTML, true, "text-html"),
      // No handler and on no menu, as the design has it.
      Shell("SaveAllAction", "Save all", "", scNone),
      Shell("ProgramSettingsAction", "Program settings...", "F2", scProgramSettings, false, "preferences-system"),
      Shell("OptionsMainAction", "Main...", "", scOptionsMain),
      Shell("OptionsHTMLAction", "HTML...", "", scOptionsHTML),
      Shell("OptionsPDFAction", "PDF...", "", scOptionsPDF),
      Shell("CustomizeAction", "Customize...", "", scCustomize),
      Shell("ExitAction", "E&xit", "Alt+X", scExit, false, "application-exit"),
      Shell("ViewStatusAction", "Status bar", "", scViewStatus, true, "", true),
      Shell("ViewPDFAction", "PDF settings panel", "", scViewPDF, true, "", true),
      Shell("ContentsAction", "Contents", "F1", scContents, false, "help-contents"),
      Shell("FirstStepAction", "Your first step", "", scFirstStep),
      Shell("AboutAction", "About", "Ctrl+F1", scAbout, false, "help-about"),
      Shell("WWWAction", "Quillamy on the WEB", "", scWWW),
      Shell("SupportAction", "Tech support", "", scSupport),
      Shell("EMailAction", "Send E-mail", "", scEMail),
      // The window commands.
      Shell("WindowClose1", "&Close", "", scWindowClose, true, "window-close"),
      Shell("WindowCascade1", "&Cascade", "", scWindowCascade, true),
      Shell("WindowTileHorizontal1", "Tile &Horizontally", "", scWindowTileHorizontal, true),
      Shell("WindowTileVertical1", "&Tile Vertically", "", scWindowTileVertical, true),
      Shell("WindowMinimizeAll1", "&Minimize All", "", scWindowMinimizeAll, true),
      Shell("WindowArrange1", "&Arrange", "", scWindowArrange, true),
      // The editor commands. New, Open and Save keep no shortcut: the shell's own have them.
      Editor("rvActionNew1", "TrvActionNew"),
      Editor("rvActionOpen1", "TrvActionOpen"),
      Editor("rvActionSave1", "TrvActionSave"),
      Editor("rvActionExport1", "TrvActionExport", "F6", "document-export"),
      Editor("rvActionSaveAs1", "TrvActionSaveAs"),
      Editor("rvActionPrintPreview1", "TrvActionPrintPreview", "", "document-print-preview"),
      Editor("rvActionPrint1", "TrvActionPrint", "Ctrl+P", "document-print"),
      Editor("rvActionQuickPrint1", "TrvActionQuickPrint"),
      Editor("rvActionPageSetup1", "TrvActionPageSetup", "", "document-page-setup"),
      Editor("rvActionCut1", "TrvActionCut", "Ctrl+X", "edit-cut"),
      Editor("rvActionCopy1", "TrvActionCopy", "Ctrl+C", "edit-copy"),
      Editor("rvActionPaste1", "TrvActionPaste", "Ctrl+V", "edit-paste"),
      Editor("rvActionPasteSpecial1", "TrvActionPasteSpecial"),
      Editor("rvActionUndo1", "TrvActionUndo", "Ctrl+Z", "edit-undo"),
      Editor("rvActionRedo1", "TrvActionRedo", "Ctrl+Y", "edit-redo"),
      Editor("rvActionSelectAll1", "TrvActionSelectAll", "Ctrl+A", "edit-select-all"),
      Editor("rvActionFind1", "TrvActionFind", "Ctrl+F", "edit-find"),
      Editor("rvActionFindNext1", "TrvActionFindNext", "F3"),
      Editor("rvActionReplace1", "TrvActionReplace", "Ctrl+H", "edit-find-replace"),
      Editor("rvActionCharCase1", "TrvActionCharCase", "Shift+F3"),
      Editor("rvActionFonts1", "TrvActionFonts", "", "preferences-desktop-font"),
      Editor("rvActionFontEx1", "TrvActionFontEx"),
      Editor("rvActionFontBold1", "TrvActionFontBold", "Ctrl+B", "format-text-bold"),
      Editor("rvActionFontItalic1", "TrvActionFontItalic", "Ctrl+I", "format-text-italic"),
      Editor("rvActionFontUnderline1", "TrvActionFontUnderline", "Ctrl+U", "format-text-underline"),
      Editor("rvActionFontStrikeout1", "TrvActionFontStrikeout", "", "format-text-strikethrough"),
      Editor("rvActionFontGrow1", "TrvActionFontGrow"),
      Editor("rvActionFontShrink1", "TrvActionFontShrink"),
      Editor("rvActionFontGrowOnePoint1", "TrvActionFontGrowOnePoint"),
      Editor("rvActionFontShrinkOnePoint1", "TrvActionFontShrinkOnePoint"),
      Editor("rvActionFontAllCaps1", "TrvActionFontAllCaps"),
      Editor("rvActionFontOverline1", "TrvActionFontOverline"),
      Editor("rvActionFontColor1", "TrvActionFontColor"),
      Editor("rvActionFontBackColor1", "TrvActionFontBackColor"),
      Editor("rvActionParagraph1", "TrvActionParagraph"),
      Editor("rvActionParaBorder1", "TrvActionParaBorder"),
      Editor("rvActionWordWrap1", "TrvActionWordWrap"),
      Editor("rvActionAlignLeft1", "TrvActionAlignLeft", "", "format-justify-left"),
      Editor("rvActionAlignRight1", "TrvActionAlignRight", "", "format-justify-right"),
      Editor("rvActionAlignCenter1", "TrvActionAlignCenter", "", "format-justify-center"),
      Editor("rvActionAlignJustify1", "TrvActionAlignJustify", "", "format-justify-fill"),
      Editor("rvActionIndentInc1", "TrvActionIndentInc", "", "format-indent-more"),
      Editor("rvActionIndentDec1", "TrvActionIndentDec", "", "format-indent-less"),
      Editor("rvActionParaColor1", "TrvActionParaColor"),
      Editor("rvActionLineSpacing1001", "TrvActionLineSpacing100"),
      Editor("rvActionLineSpacing1501", "TrvActionLineSpacing150"),
      Editor("rvActionLineSpacing2001", "TrvActionLineSpacing200"),
      Editor("rvActionParaList1", "TrvActionParaList"),
      Editor("rvActionParaBullets1", "TrvActionParaBullets", "", "format-list-unordered"),
      Editor("rvActionParaNumbering1", "TrvActionParaNumbering", "", "format-list-ordered"),
      Editor("rvActionTextRTL1", "TrvActionTextRTL", "", "format-text-direction-rtl"),
      Editor("rvActionTextLTR1", "TrvActionTextLTR", "", "format-text-direction-ltr"),
      Editor("rvActionParaRTL1", "TrvActionParaRTL"),
      Editor("rvActionParaLTR1", "TrvActionParaLTR"),
      Editor("rvActionInsertFile1", "TrvActionInsertFile", "F5", "document-import"),
      Editor("rvActionInsertPicture1", "TrvActionInsertPicture", "Ctrl+Shift+P", "insert-image"),
      Editor("rvActionInsertHLine1", "TrvActionInsertHLine", "Ctrl+Shift+L"),
      Editor("rvActionInsertHyperlink1", "TrvActionInsertHyperlink", "Ctrl+Shift+H", "insert-link"),
      Editor("rvActionInsertSymbol1", "TrvActionInsertSymbol", "Ctrl+Shift+S", "insert-text"),
      Editor("rvActionInsertText1", "TrvActionInsertText"),
      Editor("rvActionColor1", "TrvActionColor"),
      Editor("rvActionBackground1", "TrvActionBackground"),
      Editor("rvActionFillColor1", "TrvActionFillColor"),
      Editor("rvActionInsertPageBreak1", "TrvActionInsertPageBreak", "Ctrl+Return"),
      Editor("rvActionRemovePageBreak1", "TrvActionRemovePageBreak"),
      Editor("rvActionItemProperties1", "TrvActionItemProperties", "Alt+Return", "document-properties"),
      Editor("rvActionShowSpecialCharacters1", "TrvActionShowSpecialCharacters"),
      Editor("rvActionInsertTable1", "TrvActionInsertTable", "Ctrl+Shift+T", "insert-table"),
      Editor("rvActionTableInsertRowsBelow1", "TrvActionTableInsertRowsBelow"),
      Editor("rvActionTableInsertRowsAbove1", "TrvActionTableInsertRowsAbove"),
      Editor("rvActionTableInsertColLeft1", "TrvActionTableInsertColLeft"),
      Editor("rvActionTableInsertColRight1", "TrvActionTableInsertColRight"),
      Editor("rvActionTableDeleteRows1", "TrvActionTableDeleteRows"),
      Editor("rvActionTableDeleteCols1", "TrvActionTableDeleteCols"),
      Editor("rvActionTableDeleteTable1", "TrvActionTableDeleteTable"),
      Editor("rvActionTableMergeCells1", "TrvActionTableMergeCells"),
      Editor("rvActionTableSplitCells1", "TrvActionTableSplitCells"),
      Editor("rvActionTableSelectTable1", "TrvActionTableSelectTable", "Alt+Clear"),
      Editor("rvActionTableSelectRows1", "TrvActionTableSelectRows"),
      Editor("rvActionTableSelectCols1", "TrvActionTableSelectCols"),
      Editor("rvActionTableSelectCell1", "TrvActionTableSelectCell"),
      Editor("rvActionTableCellVAlignTop1", "TrvActionTableCellVAlignTop"),
      Editor("rvActionTableCellVAlignMiddle1", "TrvActionTableCellVAlignMiddle"),
      Editor("rvActionTableCellVAlignBottom1", "TrvActionTableCellVAlignBottom"),
      Editor("rvActionTableCellVAlignDefault1", "TrvActionTableCellVAlignDefault"),
      Editor("rvActionTableCellLeftBorder1", "TrvActionTableCellLeftBorder"),
      Editor("rvActionTableCellRightBorder1", "TrvActionTableCellRightBorder"),
      Editor("rvActionTableCellTopBorder1", "TrvActionTableCellTopBorder"),
      Editor("rvActionTableCellBottomBorder1", "TrvActionTableCellBottomBorder"),
      Editor("rvActionTableCellAllBorders1", "TrvActionTableCellAllBorders"),
      Editor("rvActionTableCellNoBorders1", "TrvActionTableCellNoBorders"),
      Editor("rvActionTableProperties1", "TrvActionTableProperties"),
      Editor("rvActionTableGrid1", "TrvActionTableGrid"),
      Editor("rvActionAddictSpell31", "TrvActionAddictSpell3", "F7", "tools-check-spelling"),
      Editor("rvActionAddictThesaurus31", "TrvActionAddictThesaurus3", "Shift+F7"),
  };
  return Table;
}

// Finds the category from the class name alone, by a chain of tests in which the first match wins.
// Some tests take a whole name and others a prefix, so a new class may be caught by a prefix
// without being listed: any name that goes on with "Font" after "TrvAction" lands in "RVE Text".
std::string EditorCommandCategory(const TActionDef& Def) {
  // A shell command has no class name and gets an empty category.
  if (!Def.ClassName) return {};
  // The copy into a string makes the comparisons below compare text; comparing the bare pointers
  // would compare addresses.
  const std::string Class = Def.ClassName;
  // Matches the whole name after "TrvAction", so "Print" doesn't take in TrvActionPrintPreview and
  // "Find" doesn't take in TrvActionFindNext; each has to be listed.
  const auto Is = [&Class](std::initializer_list<const char*> Names) {
    for (const char* N : Names)
      if (Class == std::string("TrvAction") + N) return true;
    return false;
  };
  // Searching backwards from position 0 can only match at the very start, which makes rfind a
  // prefix test that doesn't scan the rest of the name.
  const auto Starts = [&Class](const char* Prefix) { return Class.rfind(std::string("TrvAction") + Prefix, 0) == 0; };
  if (Is({"New", "Open", "Save", "SaveAs", "Export", "PrintPreview", "Print", "QuickPrint", "PageSetup"}))
    return "RVE File";
  if (Is({"Cut", "Copy", "Paste", "PasteSpecial", "Undo", "Redo", "SelectAll", "Find", "FindNext", "Replace",
          "CharCase"}))
    return "RVE Edit";
  // The four direction commands are taken out by name, two for text and two for paragraphs, so the
  // paragraph ones don't count as "RVE Paragraph".
  if (Is({"TextRTL", "TextLTR", "ParaRTL", "ParaLTR"})) return "RVE BiDi";
  if (Is({"ParaList", "ParaBullets", "ParaNumbering"})) return "RVE List";
  if (Starts("Font")) return "RVE Text";
  // The names that begin with "Para" are listed one by one, since that prefix is shared with the
  // list and direction commands above. The three prefixes cover the families: "Indent" takes
  // IndentInc and IndentDec, and "LineSpacing" takes the 100, 150 and 200 variants.
  if (Is({"Paragraph", "ParaBorder", "WordWrap", "ParaColor"}) || Starts("Align") || Starts("Indent") ||
      Starts("LineSpacing"))
    return "RVE Paragraph";
  // TrvActionInsertTable begins with "Insert" and not with "Table", so the prefix alone would miss
  // it. TrvActionTableInsertRowsBelow and its like do match the prefix.
  if (Starts("Table") || Class == "TrvActionInsertTable") return "RVE Table";
  if (Starts("Addict")) return "RVE Spell Check";
  // The names are listed in full, so a new insert command has to be added here or it falls through
  // to the last category.
  if (Is({"InsertFile", "InsertPicture", "InsertHLine", "InsertHyperlink", "InsertSymbol", "InsertText",
          "InsertPageBreak"}))
    return "RVE Insert";
  // Whatever no test has claimed ends here. Of the present rows these are Color, Background,
  // FillColor, RemovePageBreak, ItemProperties and ShowSpecialCharacters.
  return "RVE Miscellaneous";
}

// Describes each menu by its name, its caption and a flat list of entries in display order.
// Nesting is written into the list itself: an entry that begins with "+" opens a group and a lone
// ")" closes it, so the two must stay balanced within one menu. A "-" separates, and the names
// behind a "*", such as "*Reopen", are not rows of the action table. The remaining entries must
// equal the Name of a row exactly.
const std::vector<TMenuDef>& MainMenuTable() {
  // The letters after "&" differ from menu to menu, so that each Alt key opens one menu: File has
  // F, which leaves O for Format, and that in turn leaves P for Options. A new menu needs a letter
  // still free. An action may stand in more than one place, as rvActionInsertTable1 does under
  // Insert and Table.
  static const std::vector<TMenuDef> Table = {
      {"mFile",
       "&File",
       {"NewAction", "OpenAction", "*Reopen", "-", "SaveAction", "SaveAsAction", "SavePDFAction", "SaveHTMLAction", "-",
        "rvActionInsertFile1", "rvActionExport1", "-", "rvActionPageSetup1", "rvActionPrintPreview1", "rvActionPrint1",
        "-", "ExitAction"}},
      {"mEdit",
       "&Edit",
       {"rvActionUndo1", "rvActionRedo1", "-", "rvActionCut1", "rvActionCopy1", "rvActionPaste1",
        "rvActionPasteSpecial1", "-", "rvActionSelectAll1", "-", "rvActionFind1", "rvActionFindNext1",
        "rvActionReplace1", "-", "rvActionAddictSpell31"}},
      {"mView", "&View", {"*Toolbars", "ViewStatusAction", "-", "CustomizeAction"}},
      {"mInsert",
       "&Insert",
       {"rvActionInsertPicture1", "rvActionInsertSymbol1", "rvActionInsertTable1", "rvActionInsertHLine1",
        "rvActionInsertHyperlink1", "rvActionInsertPageBreak1"}},
      {"mFormat",
       "F&ormat",
       {"rvActionFonts1", "rvActionParagraph1", "rvActionParaList1", "rvActionParaBorder1", "rvActionWordWrap1",
        "rvActionItemProperties1", "rvActionShowSpecialCharacters1", "+mLineSpacing", "rvActionLineSpacing1001",
        "rvActionLineSpacing1501", "rvActionLineSpacing2001", ")"}},
      {"mTable",
       "&Table",
       {"+mTableAdd",
        "rvActionInsertTable1",
        "-",
        "rvActionTableInsertColLeft1",
        "rvActionTableInsertColRight1",
        "-",
        "rvActionTableInsertRowsAbove1",
        "rvActionTableInsertRowsBelow1",
        ")",
        "+mTableDelete",
        "rvActionTableDeleteTable1",
        "rvActionTableDeleteCols1",
        "rvActionTableDeleteRows1",
        ")",
        "+mTableSelect",
        "rvActionTableSelectTable1",
        "rvActionTableSelectCols1",
        "rvActionTableSelectRows1",
        "rvActionTableSelectCell1",
        ")",
        "-",
        "rvActionTableMergeCells1",
        "rvActionTableSplitCells1",
        "-",
        "rvActionTableProperties1"}},
      {"mOptions",
       "O&ptions",
       {"OptionsMainAction", "OptionsPDFAction", "OptionsHTMLAction", "-", "ProgramSettingsAction", "*Themes"}},
      {"mWindow", "&Window", {"WindowClose1", "WindowArrange1", "WindowCascade1", "-", "*Windows"}},
      {"mHelp", "&Help", {"ContentsAction", "FirstStepAction", "-", "WWWAction", "SupportAction", "-", "AboutAction"}},
  };
  return Table;
}

// Describes the toolbars with the same action names as the menus, but without groups: the line
// spacing commands, nested in the Format menu, stand side by side in tbFormat. Some entries carry
// a leading "!", even before a separator as in "!-", so the mark has to be taken off before the
// rest is compared with "-" or looked up as an action.
const std::vector<TToolbarDef>& MainToolbarTable() {
  // Five entries of tbFont are not rows of the action table: cmbFont, cmbFontSize,
  // FontCharsetComboTB, FontColorBox and BackColorBox. A lookup of them among the actions finds
  // nothing, so code that walks the entries has to treat them apart.
  static const std::vector<TToolbarDef> Table = {
      {"tbFile",
       "File",
       true,
       0,
       {"NewAction", "OpenAction", "SaveAction", "-", "SavePDFAction", "SaveHTMLAction", "-", "rvActionInsertFile1",
        "rvActionExport1", "-", "rvActionPrintPreview1", "rvActionPrint1"}},
      {"tbEdit",
       "Edit",
       true,
       0,
       {"rvActionUndo1", "rvActionRedo1", "-", "rvActionCut1", "rvActionCopy1", "rvActionPaste1",
        "!rvActionPasteSpecial1", "-", "!rvActionSelectAll1", "!-", "rvActionFind1", "!rvActionFindNext1",
        "!rvActionReplace1"}},
      {"tbInsert",
       "Insert",
       true,
       0,
       {"rvActionInsertPicture1", "rvActionInsertTable1", "rvActionInsertHyperlink1", "rvActionInsertHLine1",
        "rvActionInsertSymbol1"}},
      {"tbFont",
       "Font",
       true,
       1,
       {"cmbFont",
        "cmbFontSize",
        "FontCharsetComboTB",
        "rvActionFontBold1",
        "rvActionFontItalic1",
        "rvActionFontUnderline1",
        "-",
        "rvActionAlignLeft1",
        "rvActionAlignCenter1",
        "rvActionAlignRight1",
        "rvActionAlignJustify1",
        "-",
        "rvActionParaBullets1",
        "rvActionParaNumbering1",
        "rvActionIndentInc1",
        "rvActionIndentDec1",
        "-",
        "FontColorBox",
        "BackColorBox",
        "-",
        "rvActionTextLTR1",
        "rvActionTextRTL1"}},
      {"tbTable",
       "Table",
       false,
       1,
       {"rvActionInsertTable1",
        "rvActionTableProperties1",
        "-",
        "rvActionTableInsertRowsAbove1",
        "rvActionTableInsertRowsBelow1",
        "-",
        "rvActionTableInsertColLeft1",
        "rvActionTableInsertColRight1",
        "-",
        "rvActionTableDeleteTable1",
        "rvActionTableDeleteCols1",
        "rvActionTableDeleteRows1",
        "-",
        "rvActionTableMergeCells1",
        "rvActionTableSplitCells1",
        "-",
        "rvActionTableSelectTable1",
        "rvActionTableSelectCols1",
        "rvActionTableSelectRows1",
        "rvActionTableSelectCell1"}},
      {"tbService", "Service", false, 1, {"rvActionAddictSpell31", "-", "CustomizeAction", "ProgramSettingsAction"}},
      {"tbFormat",
       "Format",
       false,
       1,
       {"rvActionFonts1", "rvActionParagraph1", "rvActionParaList1", "rvActionParaBorder1", "rvActionWordWrap1",
        "rvActionItemProperties1", "rvActionShowSpecialCharacters1", "rvActionLineSpacing1001",
        "rvActionLineSpacing1501", "rvActionLineSpacing2001"}},
  };
  return Table;
}

// Builds a Markdown table with one line for each action that has a shortcut, in the order of the
// action table. The NewAction row gives "| Ctrl+N | `NewAction` | New |", while an editor row
// shows its class instead of a caption: "| F6 | `rvActionExport1` | `TrvActionExport` |". With no
// shortcuts at all the two heading lines would still come out.
std::string ShortcutTableMarkdown() {
  std::string Out = "| Shortcut | Action | Command |\n|---|---|---|\n";
  for (const TActionDef& D : MainActionTable()) {
    // An empty shortcut is a string whose first character is the terminator. The test reads
    // through the pointer, so a row's Shortcut must never be null.
    if (!*D.Shortcut) continue;
    // Editor rows have a null caption, and a std::string must not be built from a null pointer.
    std::string Caption = D.Caption ? D.Caption : "";
    // Drops the access key marks of the menus, so "E&xit" is listed as "Exit". This works on the
    // copy; the table keeps its mark.
    std::erase(Caption, '&');
    // The texts go in as they are, so a "|" in a shortcut, name or caption would start a new
    // column.
    Out += std::string("| ") + D.Shortcut + " | `" + D.Name + "` | " +
           (D.ClassName ? std::string("`") + D.ClassName + "`" : Caption) + " |\n";
  }
  return Out;
}

}  // namespace quillamy
