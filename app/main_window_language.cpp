/*
 * Switches the command language and refills the main window's texts from two sources.
 * ApplyLanguage first makes the language current, because the message lookups, the charset and the
 * dialog languages after it all read that global choice. It then copies numbered messages into
 * Texts, and lastly lets the language file, through the FileTexts table, set the texts the command
 * language does not own. The two hooks run inside this sequence: the form actions once the charset
 * is set, the editor forms after Texts is complete.
 */
#include "app/main_window_language.h"

#include <string_view>

#include "app/language_file.h"
#include "app/program_options.h"
#include "app/shell_utils.h"
#include "commands/language_registry.h"
#include "platform/base/code_pages.h"
#include "platform/base/exceptions.h"
#include "platform/base/unicode_strings.h"

namespace quillamy {

namespace {

// A command-language message as UTF-8.
std::string Msg(TRVAMessageID Id) { return LanguageToUtf8(LanguageMessageText(Id)); }

std::string NoAmpersand(const std::string& S) { return RemoveChar(S, "&"); }

// The language file's texts of the main window, in the order they are read. Each defaults to
// the design's text; the insert-file command's caption, which the command language sets
// first, defaults to "Import".
struct TFileText {
  const char* Section;
  const char* Key;
  // A pointer to member lets one loop both write the field in Texts and read its initial value
  // from a fresh TMainWindowTexts.
  std::string TMainWindowTexts::*Target;
  // Null means the field's own initializer is the default. A row whose field has no initializer
  // needs a text here, or a file without the key would blank it.
  const char* Default = nullptr;
};
const TFileText FileTexts[] = {
    {"Messages", "hmargin_too_big", &TMainWindowTexts::MsgHMarginTooBig},
    {"Messages", "vmargin_too_big", &TMainWindowTexts::MsgVMarginTooBig},
    {"Messages", "OpenCreatedDocument", &TMainWindowTexts::MsgOpenCreatedDocument},
    {"Messages", "OpenCreatedDocumentNote", &TMainWindowTexts::MsgOpenCreatedDocumentNote},
    {"Messages", "ProgramFailed", &TMainWindowTexts::MsgProgramFailed},
    {"Messages", "ProgramFailedAdvice", &TMainWindowTexts::MsgProgramFailedAdvice},
    {"Messages", "FileChanged", &TMainWindowTexts::MsgFileChanged},
    {"Messages", "LinkNotOpened", &TMainWindowTexts::MsgLinkNotOpened},
    {"Menu", "Toolbars", &TMainWindowTexts::ToolbarsMenu},
    {"Menu", "StatusBar", &TMainWindowTexts::StatusBarItem},
    {"Menu", "MainOptions", &TMainWindowTexts::MainOptionsItem},
    {"Menu", "Themes", &TMainWindowTexts::ThemesMenu},
    {"Menu", "UseXPTheme", &TMainWindowTexts::UseXPThemeItem},
    {"Menu", "AddTable", &TMainWindowTexts::TableAddMenu},
    {"Menu", "Import", &TMainWindowTexts::InsertFileAction, "Import"},
    {"Help", "Contents", &TMainWindowTexts::ContentsAction},
    {"Help", "FirstStep", &TMainWindowTexts::FirstStepAction},
    {"Help", "WEB", &TMainWindowTexts::WWWAction},
    {"Help", "EMail", &TMainWindowTexts::EMailAction},
    {"Help", "GetSupport", &TMainWindowTexts::SupportAction},
    {"Help", "About", &TMainWindowTexts::AboutAction},
};

}  // namespace

void TMainWindowLanguage::ApplyLanguage(TBVpdfoptions& Options) {
  // 1. A stored name that matches no language keeps the current one.
  try {
    // Only a refusal is swallowed; another exception leaves before the options or Texts are
    // touched.
    SwitchLanguage(Options.Language);
  } catch (const ERefusal&) {
  }
  // 2.
  Options.SetLanguageFile();
  // 3.
  TMainWindowTexts& T = Texts;
  T.Charset = LanguageCharset();
  // 4.
  if (OnLocalizeFormActions) OnLocalizeFormActions();
  // 5. Texts from the command language.
  T.FileMenu = T.FileToggle = Msg(1);
  // The toolbar captions are plain titles, so the "&" that marks a menu's access key is taken out,
  // while the menu and toggle texts keep it.
  T.FileToolbar = NoAmpersand(Msg(1));
  T.EditMenu = T.EditToggle = Msg(2);
  T.EditToolbar = NoAmpersand(Msg(2));
  T.ViewMenu = Msg(11);
  // InsertFileAction holds message 6 only for now: step 7 replaces it with [Menu] Import, or with
  // "Import" if the file lacks that key. Without a language file message 6 stays, so this line
  // must come before that step.
  T.InsertMenu = T.InsertToggle = T.InsertFileAction = Msg(6);
  T.InsertToolbar = NoAmpersand(Msg(6));
  T.FontToolbar = NoAmpersand(Msg(4));
  T.FontToggle = T.FontBox = Msg(4);
  T.FormatMenu = T.FormatToggle = Msg(3);
  T.FormatToolbar = NoAmpersand(Msg(3));
  T.TableMenu = T.TableToggle = T.DocumentTableItem = Msg(7);
  T.TableToolbar = NoAmpersand(Msg(7));
  T.OptionsMenu = Msg(560);
  T.WindowMenu = Msg(8);
  T.HelpMenu = Msg(9);
  T.ServiceToggle = Msg(12);
  T.ServiceToolbar = NoAmpersand(Msg(12));
  T.FontColorBoxHint = Msg(185);
  T.ColorAutoItem = Msg(242);
  T.MoreColorsItem = Msg(300);
  T.BackColorBoxHint = Msg(75);
  T.LineSpacingMenu = Msg(509);
  T.TableDeleteMenu = Msg(531);
  T.ExitAction.Caption = Msg(10);
  T.CustomizeAction.Caption = Msg(442);
  T.ProgramSettingsAction.Caption = Msg(560) + "...";
  T.NewAction = {Msg(18), Msg(19)};
  T.OpenAction = {Msg(20), Msg(21)};
  T.SaveAction = {Msg(22), Msg(23)};
  // Caption and hint are built from the same message: if it read "&Save", they would be "&Save
  // PDF..." and "Save PDF".
  T.SavePDFAction = {Msg(22) + " PDF...", NoAmpersand(Msg(22)) + " PDF"};
  T.SaveHTMLAction = {Msg(22) + " HTML...", NoAmpersand(Msg(22)) + " HTML"};
  T.SaveAsAction = {Msg(24), Msg(25)};
  T.FontSizeBox = Msg(13);
  T.FontCharsetBox = Msg(358);
  T.TableSelectMenu = Msg(15);
  // 6.
  T.SpellUILanguage = SpellDialogLanguageOf(CurrentLanguageName());
  // Both dialog languages are derived from the language actually in force, not from
  // Options.Language, which may name one that was refused above.
  T.ThesaurusUILanguage = ThesaurusLanguageOf(CurrentLanguageName());
  // 7. The language file's own texts; without a file only the messages go back to their defaults.
  TLanguageFile File(LanguageFilePath(Options));
  // A fresh object supplies the design's texts; taking defaults from T instead would carry over
  // what an earlier language's file had set.
  const TMainWindowTexts Defaults;
  for (const TFileText& F : FileTexts) {
    // For "hmargin_too_big" this is the initializer "Horizontal margins are too large"; for
    // "Import" it is the table's own text, as that field starts out empty.
    const std::string Default = F.Default ? std::string(F.Default) : Defaults.*F.Target;
    if (File.Exists())
      T.*F.Target = File.ReadString(F.Section, F.Key, Default);
    else if (std::string_view(F.Section) == "Messages")
      T.*F.Target = Default;
  }
  // 8.
  if (OnLocalizeEditorForms) OnLocalizeEditorForms();
}

}  // namespace quillamy
