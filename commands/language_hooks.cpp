/*
 * Fits the ruler and the dialogs of the spell checker and the thesaurus to the command language.
 * The ruler's texts come out of the current language's message table, so a language must be
 * current, and a later switch reaches the ruler only through another call. The two name lookups
 * depend on their argument alone and read nothing from the registry.
 */
#include "commands/language_hooks.h"

#include "commands/language_registry.h"

namespace quillamy {

namespace {
// "Norsk (Bokmål)" in the system code page, as the language registers.
const char* const NorwegianName = "Norsk (Bokm\xE5l)";
}  // namespace

void LocalizeRulerTexts(TRulerTexts& R) {
  R.HintColumnMove = LanguageMessage(614);
  R.HintIndentFirst = LanguageMessage(616);
  R.HintIndentLeft = LanguageMessage(617);
  R.HintIndentHanging = LanguageMessage(618);
  R.HintIndentRight = LanguageMessage(619);
  R.HintTabLeft = LanguageMessage(620);
  // Message 622 is the centre text and 621 the right one, so the numbers do not follow the field
  // order here or in the menu texts below.
  R.HintTabCenter = LanguageMessage(622);
  R.HintTabRight = LanguageMessage(621);
  R.MenuTabLeft = LanguageMessage(620);
  R.MenuTabCenter = LanguageMessage(622);
  R.MenuTabRight = LanguageMessage(621);
}

TSpellLanguageType SpellDialogLanguageOf(const std::string& Name) {
  using enum TSpellLanguageType;
  if (Name == "Russian") return ltRussian;
  // The German table registers as "German"; "Deutsch" never matched a registered language.
  if (Name == "Deutsch" || Name == "German") return ltGerman;
  if (Name == "Francais") return ltFrench;
  if (Name == NorwegianName) return ltNorwegianBok;
  if (Name == "Svenska") return ltSwedish;
  if (Name == "Portuguese (Brazilian)") return ltBrPort;
  if (Name == "Czech") return ltCzech;
  if (Name == "Dutch (NL)") return ltDutch;
  if (Name == "Spanish") return ltSpanish;
  return ltEnglish;
}

// French, Dutch, Spanish and Brazilian Portuguese have a spelling value but none here, so they
// answer ltEnglish.
TThesaurusLanguageType ThesaurusLanguageOf(const std::string& Name) {
  using enum TThesaurusLanguageType;
  if (Name == "Russian") return ltRussian;
  if (Name == "Deutsch" || Name == "German") return ltGerman;
  if (Name == NorwegianName) return ltNorwegianBok;
  if (Name == "Svenska") return ltSwedish;
  if (Name == "Czech") return ltCzech;
  return ltEnglish;
}

}  // namespace quillamy
