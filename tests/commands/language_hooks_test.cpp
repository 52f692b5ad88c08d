/*
 * Checks how the current language reaches a ruler's texts and how a language name chooses the
 * spell checker's and the thesaurus's language. The ruler test switches language, localises a set
 * of texts and compares them by message id with the German table, then repeats this with fresh
 * texts in English. The name test runs without the fixture, as it only passes plain names to two
 * lookup functions.
 */
#include "commands/language_hooks.h"

#include <gtest/gtest.h>

#include "commands/built_in_languages.h"
#include "tests/commands/built_in_languages_fixture.h"

namespace quillamy {
namespace {

using LanguageHooks = test::TBuiltInLanguagesTest;

TEST_F(LanguageHooks, RulerTakesItsHintsFromTheCurrentLanguage) {
  TRulerTexts R;
  R.HintTabDecimal = "own decimal";
  R.MenuTabWordBar = "own bar";
  SwitchLanguage("German");
  LocalizeRulerTexts(R);
  // The ids do not follow the usual left, centre, right order: 621 is right and 622 is centre. The
  // hint and the menu text of one tab kind share an id.
  const std::vector<std::pair<const std::string*, int>> Cases = {
      {&R.HintColumnMove, 614},  {&R.HintIndentFirst, 616}, {&R.HintIndentLeft, 617}, {&R.HintIndentHanging, 618},
      {&R.HintIndentRight, 619}, {&R.HintTabLeft, 620},     {&R.HintTabCenter, 622},  {&R.HintTabRight, 621},
      {&R.MenuTabLeft, 620},     {&R.MenuTabCenter, 622},   {&R.MenuTabRight, 621}};
  for (const auto& [Field, Id] : Cases) EXPECT_EQ(*Field, GermanMessages[Id]) << Id;
  // Decimal and word-bar texts do not come from the messages: values set beforehand stay, and
  // untouched fields keep their defaults.
  EXPECT_EQ(R.HintTabDecimal, "own decimal");
  EXPECT_EQ(R.MenuTabWordBar, "own bar");
  EXPECT_EQ(R.MenuTabDecimal, TRulerTexts().MenuTabDecimal);
  EXPECT_EQ(R.HintTabWordBar, TRulerTexts().HintTabWordBar);

  // A ruler localised after the next switch shows the new language.
  SwitchLanguage("English (US)");
  TRulerTexts Fresh;
  Fresh.HintIndentLeft = "";
  LocalizeRulerTexts(Fresh);
  EXPECT_EQ(Fresh.HintIndentLeft, "Left Indent");
  EXPECT_EQ(Fresh.HintTabRight, "Right Aligned Tab");
  EXPECT_EQ(Fresh.MenuTabCenter, "Center Aligned Tab");
  EXPECT_EQ(Fresh.HintColumnMove, "Resize Table Column");
}

TEST(LanguageHookNames, SpellCheckerAndThesaurusLanguages) {
  using S = TSpellLanguageType;
  using T = TThesaurusLanguageType;
  // Matching is case-sensitive, so "russian" falls back to English. The two lookups can differ:
  // "Francais" gives French spelling but an English thesaurus.
  const std::vector<std::tuple<std::string, S, T>> Cases = {
      {"Russian", S::ltRussian, T::ltRussian},
      {"Deutsch", S::ltGerman, T::ltGerman},
      {"German", S::ltGerman, T::ltGerman},
      {"Francais", S::ltFrench, T::ltEnglish},
      {"Norsk (Bokm\xE5l)", S::ltNorwegianBok, T::ltNorwegianBok},
      {"Svenska", S::ltSwedish, T::ltSwedish},
      {"Portuguese (Brazilian)", S::ltBrPort, T::ltEnglish},
      {"Czech", S::ltCzech, T::ltCzech},
      {"Dutch (NL)", S::ltDutch, T::ltEnglish},
      {"Spanish", S::ltSpanish, T::ltEnglish},
      {"Persian", S::ltEnglish, T::ltEnglish},
      {"Hungarian", S::ltEnglish, T::ltEnglish},
      {"English (US)", S::ltEnglish, T::ltEnglish},
      {"russian", S::ltEnglish, T::ltEnglish},
      {"", S::ltEnglish, T::ltEnglish},
  };
  for (const auto& [Name, Spell, Thes] : Cases) {
    EXPECT_EQ(SpellDialogLanguageOf(Name), Spell) << Name;
    EXPECT_EQ(ThesaurusLanguageOf(Name), Thes) << Name;
  }
  // Pins the enumerators' numbers, so reordering either enum fails here.
  EXPECT_EQ(static_cast<int>(S::ltFrench), 12);
  EXPECT_EQ(static_cast<int>(T::ltNorwegianBok), 6);
}

}  // namespace
}  // namespace quillamy
