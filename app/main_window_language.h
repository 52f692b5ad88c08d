// The main window's language: ApplyLanguage makes the option Language the current command
// language and gives the main window its texts, from the command language's table and from the
// language file. This is the window-free core; the Qt main window copies the texts to its
// menus, toolbars and actions after each call. Every text here is UTF-8.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "commands/language_hooks.h"

namespace quillamy {

class TBVpdfoptions;

struct TActionTexts {
  std::string Caption;
  std::string Hint;
};

struct TMainWindowTexts {
  // The charset of the main window's, the status bar's, the hint and the menu fonts.
  uint8_t Charset = 1;

  // From the command language.
  std::string FileMenu, EditMenu, ViewMenu, InsertMenu, FormatMenu, TableMenu, OptionsMenu, WindowMenu, HelpMenu;
  // The toolbars' visibility toggles and their captions (captions without "&").
  std::string FileToggle, EditToggle, InsertToggle, FontToggle, FormatToggle, TableToggle, ServiceToggle;
  std::string FileToolbar, EditToolbar, InsertToolbar, FontToolbar, FormatToolbar, TableToolbar, ServiceToolbar;
  std::string FontBox, FontSizeBox, FontCharsetBox;  // cmbFont, cmbFontSize, FontCharsetComboTB
  std::string FontColorBoxHint, BackColorBoxHint;
  std::string ColorAutoItem, MoreColorsItem;  // of both colour drop-downs
  std::string LineSpacingMenu, TableDeleteMenu, TableSelectMenu;
  std::string DocumentTableItem;  // the document windows' Table item
  TActionTexts ExitAction, CustomizeAction, ProgramSettingsAction, NewAction, OpenAction, SaveAction, SavePDFAction,
      SaveHTMLAction, SaveAsAction;
  // The insert-file command (rvActionInsertFile1): message 6, then [Menu] Import.
  std::string InsertFileAction;

  // [Menu] of the language file; the design's texts until a file gives others.
  std::string ToolbarsMenu = "Toolbars";
  std::string StatusBarItem = "Status bar";
  std::string MainOptionsItem = "Main...";
  std::string ThemesMenu = "Themes";
  std::string UseXPThemeItem = "Use XP style";
  std::string TableAddMenu = "Add";
  // [Help]: action captions.
  std::string ContentsAction = "Contents";
  std::string FirstStepAction = "Your first step";
  std::string WWWAction = "Quillamy on the WEB";
  std::string EMailAction = "Send E-mail to developers";
  std::string SupportAction = "Get technical support";
  std::string AboutAction = "About";
  // [Messages]: the PDF export's messages.
  std::string MsgHMarginTooBig = "Horizontal margins are too large";
  std::string MsgVMarginTooBig = "Vertical margins are too large";
  std::string MsgOpenCreatedDocument = "Would do you like open created document to view it?";
  // Shown under that question: the answer is kept in an option, and where to change it.
  std::string MsgOpenCreatedDocumentNote =
      "Your answer is kept: \"Auto launch created document\" in Program settings changes it.";
  // The box that reports an internal error a mandated handler kept from going on (shown once
  // per run, the error's own text under it).
  std::string MsgProgramFailed =
      "The program has failed: an internal error happened that it could not report where it happened.";
  std::string MsgProgramFailedAdvice =
      "Your documents are kept as they are. Save them under new names, so that the files they came from "
      "stay as they were, and start the program again.";
  // The question before a changed document's window closes.
  std::string MsgFileChanged = "File was changed. Save it?";
  // What a click on a link that is not opened (%s: its target) tells the user.
  std::string MsgLinkNotOpened =
      "The link to \"%s\" is not opened: a link in a document opens web pages and e-mail only, never a file "
      "or a program on this computer. Open the file from its folder if you trust it.";

  // The spell checker's and the thesaurus's dialog languages.
  TSpellLanguageType SpellUILanguage = TSpellLanguageType::ltEnglish;
  TThesaurusLanguageType ThesaurusUILanguage = TThesaurusLanguageType::ltEnglish;
};

class TMainWindowLanguage {
 public:
  TMainWindowTexts Texts;
  // Gives every editor command of the main window its caption and hint from the command
  // language.
  std::function<void()> OnLocalizeFormActions;
  // Localises every document window (ruler texts, Table item), in window order.
  std::function<void()> OnLocalizeEditorForms;

  // Switches to Options.Language (an unknown name keeps the current language), sets
  // Options.LanguageFile and fills Texts. A missing language file keeps the [Menu] and [Help]
  // texts as they were and resets the [Messages] texts to their defaults.
  void ApplyLanguage(TBVpdfoptions& Options);
};

}  // namespace quillamy
