/*
 * Tests that applying a language fills the main window's texts from two sources: the commands'
 * built-in messages, and an optional .lng file in the Langs folder beside the program. Each test
 * puts a language name in the options, calls ApplyLanguage and reads the window's Texts back as
 * UTF-8. The fixture points the program folder at a scratch directory, so a test sees only the
 * language files it wrote or copied there. The current language is shared by the whole process and
 * is reset around each test. The last two tests also read the shipped files directly and compare
 * their keys and messages with the English ones.
 */
#include "app/main_window_language.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/language_file.h"
#include "app/program_options.h"
#include "commands/built_in_languages.h"
#include "platform/base/code_pages.h"
#include "platform/base/unicode_strings.h"
#include "tests/app/app_test_support.h"
#include "tests/commands/built_in_languages_fixture.h"

namespace quillamy {
namespace {

// Source folder of the real language files. Tests copy from it into the scratch folder or read it
// in place, and write nothing to it.
const std::filesystem::path ShippedLangs = QUILLAMY_LANGS_DIR;

class MainWindowLanguage : public test::TScratch {
 protected:
  // The base class runs first because Dir is used below it. The language reset keeps a choice made
  // by an earlier test in the same process from deciding what an unknown or unset name falls back
  // to.
  void SetUp() override {
    TScratch::SetUp();
    test::ResetBuiltInLanguages();
    Options.SetExeDir(Dir.string());
    std::filesystem::create_directories(Dir / "Langs");
  }
  void TearDown() override {
    test::ResetBuiltInLanguages();
    TScratch::TearDown();
  }
  // Bytes go out in binary mode so that line ends, byte-order marks and NULs reach the reader
  // unchanged. The stream is a temporary that closes at the end of the statement, so the file is
  // complete before ApplyLanguage opens it, and a second call with the same name replaces the
  // content.
  void WriteLng(const std::string& Name, const std::string& Bytes) {
    std::ofstream(Dir / "Langs" / (Name + ".lng"), std::ios::binary) << Bytes;
  }
  TBVpdfoptions Options;
  TMainWindowLanguage Window;
};

// Without a file, two groups of texts behave differently: menu captions that only a file supplies
// keep what they held, while the messages go back to their built-in defaults. The "before" values
// are there to tell the two apart.
TEST_F(MainWindowLanguage, MissingFileGivesCommandTextsAndKeepsTheDesignTexts) {
  std::vector<std::string> Calls;
  // Both callbacks read FileMenu at the moment they are called, so the recorded string shows how
  // far ApplyLanguage has come. An empty tail means the window's own texts were not yet set.
  Window.OnLocalizeFormActions = [&] { Calls.push_back("actions " + Window.Texts.FileMenu); };
  Window.OnLocalizeEditorForms = [&] { Calls.push_back("editors " + Window.Texts.FileMenu); };
  Window.Texts.ThemesMenu = "Themes of before";
  Window.Texts.MsgHMarginTooBig = "of before";
  Window.Texts.MsgOpenCreatedDocument = "of before";
  Options.Language = "German";
  Window.ApplyLanguage(Options);

  const TMainWindowTexts& T = Window.Texts;
  EXPECT_EQ(CurrentLanguageName(), "German");
  // ApplyLanguage writes the path it looked for back into the options, even though no such file
  // exists.
  EXPECT_EQ(Options.LanguageFile, Dir.string() + "/Langs/German.lng");
  EXPECT_EQ(T.Charset, 0);
  EXPECT_EQ(T.FileMenu, "&Datei");
  EXPECT_EQ(T.FileToggle, "&Datei");
  // One command text serves both places: the menu keeps the accelerator mark of "&Datei", the
  // toolbar title drops it.
  EXPECT_EQ(T.FileToolbar, "Datei");
  EXPECT_EQ(T.InsertFileAction, T.InsertMenu);
  EXPECT_EQ(T.SpellUILanguage, TSpellLanguageType::ltGerman);
  EXPECT_EQ(T.ThesaurusUILanguage, TThesaurusLanguageType::ltGerman);
  EXPECT_EQ(T.ThemesMenu, "Themes of before");
  EXPECT_EQ(T.MsgHMarginTooBig, "Horizontal margins are too large");
  EXPECT_EQ(T.MsgOpenCreatedDocument, "Would do you like open created document to view it?");
  // The commands are localised before the window's own texts are set, the document windows after.
  EXPECT_EQ(Calls, (std::vector<std::string>{"actions ", "editors &Datei"}));
}

TEST_F(MainWindowLanguage, EnglishTextsOfTheMainWindow) {
  Options.Language = "English (US)";
  Window.ApplyLanguage(Options);
  const TMainWindowTexts& T = Window.Texts;
  // The pairs copy the strings out of Texts, so the table has to be built after ApplyLanguage. No
  // file exists here, so these are the built-in command texts.
  const std::vector<std::pair<std::string, std::string>> Cases = {
      {T.FileMenu, "&File"},
      {T.FileToolbar, "File"},
      {T.EditMenu, "&Edit"},
      {T.EditToolbar, "Edit"},
      {T.ViewMenu, "&View"},
      {T.InsertMenu, "&Insert"},
      {T.InsertToolbar, "Insert"},
      {T.FontToolbar, "Font"},
      {T.FontToggle, "Fo&nt"},
      {T.FontBox, "Fo&nt"},
      {T.FormatMenu, "F&ormat"},
      {T.FormatToolbar, "Format"},
      {T.TableMenu, "&Table"},
      {T.TableToolbar, "Table"},
      {T.DocumentTableItem, "&Table"},
      {T.OptionsMenu, "Settings"},
      {T.WindowMenu, "&Window"},
      {T.HelpMenu, "&Help"},
      {T.ServiceToggle, "Too&ls"},
      {T.ServiceToolbar, "Tools"},
      {T.ColorAutoItem, "Auto"},
      {T.MoreColorsItem, "&More Colors..."},
      {T.LineSpacingMenu, "Spacing"},
      {T.TableDeleteMenu, "&Delete"},
      {T.TableSelectMenu, "Selec&t"},
      {T.FontSizeBox, "Size"},
      {T.FontCharsetBox, "&Character set:"},
      {T.FontColorBoxHint, "Text Color|Changes color of the selected text"},
      {T.BackColorBoxHint, "Fill Color|Changes background color of  text, paragraph, cell, table or document"},
      {T.ExitAction.Caption, "E&xit"},
      {T.CustomizeAction.Caption, "&Customize..."},
      {T.ProgramSettingsAction.Caption, "Settings..."},
      {T.NewAction.Caption, "&New"},
      {T.NewAction.Hint, "New|Creates a new blank document"},
      {T.OpenAction.Caption, "&Open..."},
      {T.SaveAction.Caption, "&Save"},
      {T.SaveAsAction.Caption, "Save &As..."},
      {T.SaveAsAction.Hint, "Save As...|Saves the document to disk with a new name"},
      {T.SavePDFAction.Caption, "&Save PDF..."},
      {T.SavePDFAction.Hint, "Save PDF"},
      {T.SaveHTMLAction.Caption, "&Save HTML..."},
      {T.SaveHTMLAction.Hint, "Save HTML"},
      {T.InsertFileAction, "&Insert"}};
  // The index is printed because several expected texts occur more than once, such as "&Table",
  // and the text alone would not tell which entry failed.
  for (size_t i = 0; i < Cases.size(); ++i) EXPECT_EQ(Cases[i].first, Cases[i].second) << i;
  EXPECT_EQ(T.SpellUILanguage, TSpellLanguageType::ltEnglish);
}

TEST_F(MainWindowLanguage, CommandTextsOfOtherCodePagesArriveAsUtf8) {
  for (const char* Name : {"Russian", "Chinese (Simplified)", "Persian", "Hungarian"}) {
    Options.Language = Name;
    Window.ApplyLanguage(Options);
    // The expected hint is worked out from the language now current: message 19 in that language's
    // code page, turned into UTF-16 and then UTF-8. It has to be read after ApplyLanguage, and the
    // result differs for each name in the loop.
    EXPECT_EQ(Window.Texts.NewAction.Hint, Utf16ToUtf8(CodePageToUnicode(LanguageMessageText(19), LanguageCodePage())))
        << Name;
    // Only a leading accelerator mark is ruled out; a title without any mark gives npos and
    // passes.
    EXPECT_NE(Window.Texts.FileToolbar.find_first_of('&'), 0u);
  }
  EXPECT_EQ(Window.Texts.Charset, 0);  // Hungarian, last
}

// Names are matched exactly, including case, so "english (us)" is as unknown as "Klingon" or an
// empty name. None of them falls back to English.
TEST_F(MainWindowLanguage, UnknownLanguageKeepsTheCurrentOne) {
  Options.Language = "Francais";
  Window.ApplyLanguage(Options);
  // A copy, since the later calls may write to Texts again.
  const std::string French = Window.Texts.FileMenu;
  for (const char* Name : {"Klingon", "english (us)", ""}) {
    Options.Language = Name;
    Window.ApplyLanguage(Options);
    EXPECT_EQ(CurrentLanguageName(), "Francais") << Name;
    EXPECT_EQ(Window.Texts.FileMenu, French) << Name;
  }
  EXPECT_EQ(French, "&Fichier");
}

// Once a file exists, a key missing from it gives the default and not the earlier value, unlike
// the case of no file at all. The language is left unset here, so the test also relies on fresh
// options naming "English (US)".
TEST_F(MainWindowLanguage, FileWithOnlyThemesRenamesThemesAndLeavesTheRestAtDefaults) {
  WriteLng("English (US)", "[Menu]\r\nThemes=Looks\r\n");
  Window.Texts.ToolbarsMenu = "of before";
  Window.Texts.AboutAction = "of before";
  Window.Texts.MsgVMarginTooBig = "of before";
  Window.ApplyLanguage(Options);
  const TMainWindowTexts& T = Window.Texts;
  const TMainWindowTexts D;
  EXPECT_EQ(T.ThemesMenu, "Looks");
  EXPECT_EQ(T.ToolbarsMenu, D.ToolbarsMenu);
  EXPECT_EQ(T.AboutAction, D.AboutAction);
  EXPECT_EQ(T.MsgVMarginTooBig, D.MsgVMarginTooBig);
  EXPECT_EQ(T.InsertFileAction, "Import");  // [Menu] Import's default replaces message 6
}

TEST_F(MainWindowLanguage, ReadsTheSystemCodePageAndUtf8WithAByteOrderMark) {
  // With no byte-order mark the bytes are taken in the system code page: E8 becomes C3 A8 and DC
  // becomes C3 9C in UTF-8. Blanks around the key and after the value are dropped. The literal is
  // split after \xDC because "be" would otherwise be read as further hex digits of the escape.
  WriteLng("German",
           "[Menu]\r\nThemes=Th\xE8mes\r\n[Help]\r\nAbout = \xDC"
           "ber \r\n");
  Options.Language = "German";
  Window.ApplyLanguage(Options);
  EXPECT_EQ(Window.Texts.ThemesMenu, "Th\xC3\xA8mes");
  EXPECT_EQ(Window.Texts.AboutAction,
            "\xC3\x9C"
            "ber");

  // The mark switches the reader to UTF-8 and is not part of the first section's name. Section and
  // key names match whatever their case, and bare line feeds end lines as well as CR LF does.
  WriteLng("Russian",
           "\xEF\xBB\xBF[menu]\nTHEMES=\xD0\xA2\xD0\xB5\xD0\xBC\xD1\x8B\n[Messages]\nhmargin_too_big=A\nhmargin_too_"
           "big=B\n");
  Options.Language = "Russian";
  Window.ApplyLanguage(Options);
  EXPECT_EQ(Window.Texts.ThemesMenu, "\xD0\xA2\xD0\xB5\xD0\xBC\xD1\x8B");
  EXPECT_EQ(Window.Texts.MsgHMarginTooBig, "A");  // the first of two equal keys
}

// The language is registered under its code page bytes, with E5 for the fifth letter of the word
// in brackets, while the file on disk carries the UTF-8 form C3 A5. The lookup has to convert the
// name, yet the current name stays in its original bytes.
TEST_F(MainWindowLanguage, NorwegianFileNameIsUtf8) {
  WriteLng("Norsk (Bokm\xC3\xA5l)", "[Menu]\nThemes=Temaer\n");
  Options.Language = "Norsk (Bokm\xE5l)";
  Window.ApplyLanguage(Options);
  EXPECT_EQ(CurrentLanguageName(), "Norsk (Bokm\xE5l)");
  EXPECT_EQ(Window.Texts.ThemesMenu, "Temaer");
}

TEST_F(MainWindowLanguage, NameThatIsAPathReadsNoFile) {
  // The file really exists, one folder above Langs, so "../evil" would reach it if the name were
  // simply joined to the path. Themes would then read "Evil".
  std::ofstream(Dir / "evil.lng") << "[Menu]\nThemes=Evil\n";
  for (const char* Name : {"../evil", "..", "a/../../evil", "..\\evil"}) {
    Options.Language = Name;
    EXPECT_TRUE(LanguageFilePath(Options).empty()) << Name;
    Window.ApplyLanguage(Options);
    EXPECT_EQ(Window.Texts.ThemesMenu, "Themes") << Name;
  }
}

TEST_F(MainWindowLanguage, DamagedOrHostileFilesReadWhatTheyCan) {
  // Ten bytes more than the reader takes in, so every case built on it runs into the size limit.
  const std::string Huge(TLanguageFile::MaxFileSize + 10, 'A');
  std::string ManyKeys = "[Menu]\n";
  while (ManyKeys.size() < TLanguageFile::MaxFileSize) ManyKeys += "k" + std::to_string(ManyKeys.size()) + "=v\n";
  // The loop stops only when the text has reached MaxFileSize, so this line starts at or after the
  // limit and must not be seen.
  ManyKeys += "Themes=beyond the end\n";
  // The binary case passes its length because it starts with a NUL, which would otherwise end the
  // string at once. In the bad UTF-8 case About stands under [Menu], while the window reads it
  // from [Help], so its default is expected there too.
  const std::vector<std::pair<std::string, std::string>> Cases = {
      {"over-long line", "[Menu]\nThemes=" + Huge + "\n"},
      {"no newline at all", Huge},
      {"bad UTF-8", "\xEF\xBB\xBF[Menu]\nThemes=T\xC3\x28\xFF\xFEx\nAbout=ok\n"},
      {"binary", std::string("\0\x01[Menu\0]\n=\n==\n[\n]\nThemes\n\xFF\xFE\x00", 30)},
      {"keys and sections without end", ManyKeys},
      {"only a byte-order mark", "\xEF\xBB\xBF"},
  };
  for (const auto& [What, Bytes] : Cases) {
    WriteLng("English (US)", Bytes);
    // Starts each case from fresh texts, so that nothing read from the previous file can satisfy
    // or spoil the checks.
    Window.Texts = TMainWindowTexts();
    Window.ApplyLanguage(Options);
    EXPECT_EQ(Window.Texts.FileMenu, "&File") << What;
    EXPECT_EQ(Window.Texts.AboutAction, "About") << What;
  }
  // What a damaged file still gives.
  WriteLng("English (US)", "\xEF\xBB\xBF[Menu]\nThemes=T\xC3\x28x\n[Help]\nAbout=ok\n");
  Window.ApplyLanguage(Options);
  // C3 announces a second byte that 28 cannot be, so C3 alone becomes the replacement character EF
  // BF BD, and 28 stays as the bracket it is.
  EXPECT_EQ(Window.Texts.ThemesMenu, "T\xEF\xBF\xBD(x");
  WriteLng("English (US)", "[Menu]\nThemes=" + Huge);
  Window.ApplyLanguage(Options);
  // "[Menu]" with its line feed takes 7 bytes and "Themes=" another 7, so 14 of the MaxFileSize
  // bytes read are gone before the value starts. The rest of the value is cut, not refused.
  EXPECT_EQ(Window.Texts.ThemesMenu.size(), TLanguageFile::MaxFileSize - 14);
  WriteLng("English (US)", ManyKeys);
  Window.ApplyLanguage(Options);
  EXPECT_EQ(Window.Texts.ThemesMenu, "Themes");
  // A folder in the file's place is no file.
  std::filesystem::remove(Dir / "Langs" / "English (US).lng");
  // The file has to be removed first, as a folder cannot be created over it. The message returning
  // to its default shows the same result as for a missing file.
  std::filesystem::create_directory(Dir / "Langs" / "English (US).lng");
  Window.Texts.MsgHMarginTooBig = "x";
  Window.ApplyLanguage(Options);
  EXPECT_EQ(Window.Texts.MsgHMarginTooBig, "Horizontal margins are too large");
}

// Every shipped language file is UTF-8 with a byte-order mark and gives every key the English
// file gives; the English file gives exactly the design's defaults.
TEST_F(MainWindowLanguage, ShippedFilesAreCompleteAndEnglishGivesTheDefaults) {
  std::filesystem::copy_file(ShippedLangs / "English (US).lng", Dir / "Langs" / "English (US).lng");
  Window.ApplyLanguage(Options);
  const TMainWindowTexts D;
  const TMainWindowTexts& T = Window.Texts;
  EXPECT_EQ(T.ThemesMenu, D.ThemesMenu);
  EXPECT_EQ(T.WWWAction, D.WWWAction);
  EXPECT_EQ(T.MsgOpenCreatedDocument, D.MsgOpenCreatedDocument);
  EXPECT_EQ(T.MsgOpenCreatedDocumentNote, D.MsgOpenCreatedDocumentNote);
  EXPECT_EQ(T.MsgProgramFailed, D.MsgProgramFailed);
  EXPECT_EQ(T.MsgProgramFailedAdvice, D.MsgProgramFailedAdvice);
  EXPECT_EQ(T.MsgFileChanged, D.MsgFileChanged);
  EXPECT_EQ(T.MsgLinkNotOpened, D.MsgLinkNotOpened);
  EXPECT_EQ(T.InsertFileAction, "Import");

  TLanguageFile English(ShippedLangs / "English (US).lng");
  std::vector<std::pair<std::string, std::string>> Keys;
  // The keys are gathered by a small parser of its own, so a key that TLanguageFile fails to read
  // cannot drop out of the list unnoticed.
  std::ifstream F(ShippedLangs / "English (US).lng", std::ios::binary);
  std::string Line, Section;
  while (std::getline(F, Line)) {
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    // This has to come before the section test: the first line starts with the mark, and its '['
    // would otherwise not be at position 0.
    if (Line.rfind("\xEF\xBB\xBF", 0) == 0) Line.erase(0, 3);
    // The brackets are cut off, "[Menu]" giving "Menu". Lines starting with ';' are skipped as
    // comments, and the search for '=' comes first so that an empty line is never indexed.
    if (Line.size() > 2 && Line[0] == '[')
      Section = Line.substr(1, Line.size() - 2);
    else if (Line.find('=') != std::string::npos && Line[0] != ';')
      Keys.push_back({Section, Line.substr(0, Line.find('='))});
  }
  // Guards the loop below, which would check nothing if the list came out empty. The number has to
  // be changed along with the keys of the English file.
  EXPECT_EQ(Keys.size(), 172u);
  for (const auto& Entry : std::filesystem::directory_iterator(ShippedLangs)) {
    std::ifstream In(Entry.path(), std::ios::binary);
    // Zeroed, so a file shorter than three bytes fails the comparison instead of comparing stray
    // memory.
    char Bom[3] = {};
    In.read(Bom, 3);
    EXPECT_EQ(std::string(Bom, 3), "\xEF\xBB\xBF") << Entry.path();
    TLanguageFile File(Entry.path());
    // The default \x01 serves as a marker: getting it back means the file lacks the key.
    for (const auto& [S, K] : Keys)
      EXPECT_NE(File.ReadString(S, K, "\x01"), "\x01") << Entry.path() << " " << S << "/" << K;
  }
  // One file for each of the 19 languages, found under its registered name.
  for (int i = 0; i < BuiltInLanguageCount; ++i) {
    Options.Language = BuiltInLanguages()[i].Name;
    // LanguageFilePath points into the scratch folder, so only its file name is used. An empty
    // result would leave the folder itself, which is not a regular file and fails the check.
    std::filesystem::path Shipped = ShippedLangs / LanguageFilePath(Options).filename();
    EXPECT_TRUE(std::filesystem::is_regular_file(Shipped)) << Shipped;
  }
}

// The messages added after the first translations (the box of an internal error a handler kept
// from going on, the PDF settings' warning about permissions that cannot hold, the question
// before a changed document closes, why a link to a file is not opened) are translated in
// every shipped file, not left in English, and keep the place of the link's target.
TEST_F(MainWindowLanguage, LaterMessagesAreTranslatedInEveryLanguage) {
  const TLanguageFile English(ShippedLangs / "English (US).lng");
  for (const auto& Entry : std::filesystem::directory_iterator(ShippedLangs)) {
    // English would be compared with itself below and fail.
    if (Entry.path().filename() == "English (US).lng") continue;
    const TLanguageFile File(Entry.path());
    for (const auto& [Section, Key] :
         {std::pair{"Messages", "ProgramFailed"}, std::pair{"Messages", "ProgramFailedAdvice"},
          std::pair{"Messages", "FileChanged"}, std::pair{"Messages", "LinkNotOpened"},
          std::pair{"PDF", "PermissionsCannotHold"}}) {
      const std::string Text = File.ReadString(Section, Key, "");
      EXPECT_FALSE(Text.empty()) << Entry.path() << " " << Key;
      EXPECT_NE(Text, English.ReadString(Section, Key, "")) << Entry.path() << " " << Key;
    }
    const std::string Link = File.ReadString("Messages", "LinkNotOpened", "");
    // First and last position agree when "%s" occurs exactly once, but also when it is absent, as
    // both are then npos. The next check rules that out.
    EXPECT_EQ(Link.find("%s"), Link.rfind("%s")) << Entry.path();
    EXPECT_NE(Link.find("%s"), std::string::npos) << Entry.path();
  }
  // The same message is followed through ApplyLanguage into the window's texts, which the direct
  // reads above do not cover.
  std::filesystem::copy_file(ShippedLangs / "German.lng", Dir / "Langs" / "German.lng");
  Options.Language = "German";
  Window.ApplyLanguage(Options);
  EXPECT_EQ(Window.Texts.MsgProgramFailed.rfind("Das Programm ist fehlgeschlagen", 0), 0u)
      << Window.Texts.MsgProgramFailed;
}

}  // namespace
}  // namespace quillamy
