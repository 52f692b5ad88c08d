/*
 * Checks the table of registered languages: which one is current, what it reports and how its
 * messages are read. Tests start with the built-in languages registered and English current; those
 * that need other contents empty the table with FreeLanguages or add to it with RegisterLanguage.
 * The current language is shared state, so SwitchLanguage decides what later message, charset,
 * code page and help file queries return.
 */
#include "commands/language_registry.h"

#include <gtest/gtest.h>

#include "commands/built_in_languages.h"
#include "platform/base/exceptions.h"
#include "platform/base/string_list.h"
#include "tests/commands/built_in_languages_fixture.h"

namespace quillamy {
namespace {

using LanguageRegistry = test::TBuiltInLanguagesTest;

TEST_F(LanguageRegistry, StartUpMakesEnglishCurrentAndListsTheNineteenInOrder) {
  EXPECT_EQ(CurrentLanguageName(), "English (US)");
  EXPECT_EQ(CurrentLanguageHelpFile(), "");
  EXPECT_EQ(LanguageCharset(), 0);
  EXPECT_EQ(LanguageCodePage(), 1252u);
  TStringList L;
  // Shows that ListLanguages empties the list it is given: with this entry kept, the count would
  // be 20, not 19.
  L.Add("left over");
  ListLanguages(L);
  // English stands last here yet is current at start-up, so list position does not tell which
  // language is current.
  const std::vector<std::string> Expected = {"Hungarian",    "Chinese (Simplified)",
                                             "Byelorussian", "Turkish",
                                             "Ukrainian",    "Spanish",
                                             "Lithuanian",   "Persian",
                                             "Slovak",       "Dutch (NL)",
                                             "Czech",        "Portuguese (Brazilian)",
                                             "Francais",     "Italian",
                                             "German",       "Norsk (Bokm\xE5l)",
                                             "Svenska",      "Russian",
                                             "English (US)"};
  ASSERT_EQ(L.Count(), 19);
  for (int i = 0; i < L.Count(); ++i) EXPECT_EQ(L.Strings(i), Expected[i]) << i;
}

TEST_F(LanguageRegistry, FirstRegistrationIsCurrentUntilASwitch) {
  // Without this, English would stay current and the two languages below would be duplicates
  // behind the built-in ones.
  FreeLanguages();
  EXPECT_EQ(CurrentLanguageName(), "");
  EXPECT_EQ(LanguageCharset(), 1);
  const char* const* Hu = BuiltInLanguages()[0].Messages;
  RegisterLanguage("Hungarian", 0, Hu, "hu.hlp", 1250);
  RegisterLanguage("Russian", 204, RussianMessages, "");
  EXPECT_EQ(CurrentLanguageName(), "Hungarian");
  EXPECT_EQ(CurrentLanguageHelpFile(), "hu.hlp");
  EXPECT_EQ(LanguageCodePage(), 1250u);
  SwitchLanguage("Russian");
  EXPECT_EQ(LanguageCodePage(), 1251u);  // from the charset
}

TEST_F(LanguageRegistry, UnknownNameRaisesAndChangesNothing) {
  SwitchLanguage("German");
  // Different case, a trailing space and the native name each fail to match, though the spell
  // checker lookup does accept "Deutsch".
  for (const char* Name : {"english (us)", "", "German ", "Deutsch"}) {
    try {
      SwitchLanguage(Name);
      // Reached only when nothing was thrown; it records the failure and lets the loop go on to
      // the next name.
      ADD_FAILURE() << Name;
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), std::string("Invalid language: ") + Name);
    }
    EXPECT_EQ(CurrentLanguageName(), "German");
  }
}

TEST_F(LanguageRegistry, EnglishInLowerCaseIsNotEnglish) {
  EXPECT_THROW(SwitchLanguage("english (us)"), Exception);
  EXPECT_EQ(CurrentLanguageName(), "English (US)");
}

TEST_F(LanguageRegistry, CharsetsAndCodePagesOfTheLanguages) {
  // Hungarian has charset 0 like English but code page 1250, so the code page cannot be worked out
  // from the charset alone.
  const std::vector<std::tuple<std::string, int, unsigned>> Cases = {
      {"Hungarian", 0, 1250},      {"Chinese (Simplified)", 134, 936},
      {"Byelorussian", 204, 1251}, {"Turkish", 162, 1254},
      {"Ukrainian", 204, 1251},    {"Spanish", 0, 1252},
      {"Lithuanian", 186, 1257},   {"Persian", 178, 1256},
      {"Slovak", 238, 1250},       {"Dutch (NL)", 0, 1252},
      {"Czech", 238, 1250},        {"Portuguese (Brazilian)", 0, 1252},
      {"Francais", 0, 1252},       {"Italian", 0, 1252},
      {"German", 0, 1252},         {"Norsk (Bokm\xE5l)", 0, 1252},
      {"Svenska", 0, 1252},        {"Russian", 204, 1251},
      {"English (US)", 0, 1252}};
  for (const auto& [Name, Charset, CodePage] : Cases) {
    SwitchLanguage(Name);
    EXPECT_EQ(CurrentLanguageName(), Name);
    EXPECT_EQ(LanguageCharset(), Charset) << Name;
    EXPECT_EQ(LanguageCodePage(), CodePage) << Name;
    EXPECT_EQ(CurrentLanguageHelpFile(), "") << Name;
  }
}

TEST_F(LanguageRegistry, MessagesOfTheCurrentLanguage) {
  EXPECT_EQ(LanguageMessage(0), "");
  EXPECT_EQ(LanguageMessagePadded(0), "  ");
  EXPECT_EQ(LanguageMessagePadded(509), " Spacing ");
  EXPECT_EQ(LanguageMessage(19), "New|Creates a new blank document");
  EXPECT_EQ(LanguageMessage(626), "&Add to Dictionary");
  // The stored text itself, not a copy.
  EXPECT_EQ(LanguageMessageText(204), EnglishMessages[204]);
  SwitchLanguage("German");
  EXPECT_EQ(LanguageMessage(1), "&Datei");
  EXPECT_EQ(LanguageMessageText(205), GermanMessages[205]);
  // Searching backwards from position 0 can match only at the start, so this is a prefix check.
  EXPECT_EQ(LanguageMessage(627).rfind("\"%s\" ist ein Name", 0), 0u);
  // 627 above still reads; 628 is the first index past the end.
  EXPECT_THROW(LanguageMessage(628), ERangeError);
  FreeLanguages();
  // With no language left there is no table to read, so even a low index raises.
  EXPECT_THROW(LanguageMessageText(1), ERangeError);
}

TEST_F(LanguageRegistry, PaddedCaptionKeepsAtMost255BytesAndWholeCharacters) {
  std::string Long(300, 'x');
  // A double-byte table whose text would be cut inside a character at byte 255.
  std::string Dbcs = std::string(253, 'a') + "\xD6\xD0\xCE\xC4";  // two GB2312 characters
  // The entries not set below are null. The registry hands out the stored pointers, so Long and
  // Dbcs must outlive the reads.
  const char* Texts[LanguageMessageCount] = {};
  Texts[0] = "";
  Texts[1] = Long.c_str();
  Texts[2] = Dbcs.c_str();
  RegisterLanguage("Test", 134, Texts, "");
  SwitchLanguage("Test");
  // The limit applies before the spaces are added: 300 bytes become 255, or 257 with both spaces.
  // The second text has 253 + 4 = 257 bytes and keeps 253 + 2 = 255, ending after its first
  // two-byte character.
  EXPECT_EQ(LanguageMessagePadded(1), " " + std::string(255, 'x') + " ");
  EXPECT_EQ(LanguageMessagePadded(2), " " + std::string(253, 'a') + "\xD6\xD0 ");
  EXPECT_EQ(LanguageMessage(3), "");  // an absent text reads as empty
}

TEST_F(LanguageRegistry, DuplicateNameIsListedTwiceAndTheFirstWins) {
  RegisterLanguage("German", 0, RussianMessages, "other.hlp");
  TStringList L;
  ListLanguages(L);
  ASSERT_EQ(L.Count(), 20);
  // The new entry is appended at 19 and does not replace the built-in one at 14.
  EXPECT_EQ(L.Strings(14), "German");
  EXPECT_EQ(L.Strings(19), "German");
  SwitchLanguage("German");
  // Together with the empty help file below, this shows that both texts and help file come from
  // the first entry, not from the Russian table and "other.hlp".
  EXPECT_EQ(LanguageMessageText(1), GermanMessages[1]);
  EXPECT_EQ(CurrentLanguageHelpFile(), "");
}

TEST_F(LanguageRegistry, ShutDownLeavesNoLanguage) {
  FreeLanguages();
  EXPECT_EQ(LanguageCount(), 0);
  EXPECT_EQ(CurrentLanguageName(), "");
  EXPECT_EQ(CurrentLanguageHelpFile(), "");
  EXPECT_EQ(LanguageCharset(), 1);
  TStringList L;
  L.Add("x");
  // The list is emptied even when there is no language to put in it.
  ListLanguages(L);
  EXPECT_EQ(L.Count(), 0);
}

}  // namespace
}  // namespace quillamy
