// The texts of the spelling, thesaurus and spelling-options dialogs, by the spell checker's
// dialog language (UTF-8 here; shown in the command language's code page). A language that is
// not listed speaks English.
#include <array>

#include "commands/language_hooks.h"
#include "commands/language_registry.h"
#include "commands/spell_dialogs.h"
#include "platform/base/code_pages.h"
#include "platform/base/unicode_strings.h"

namespace quillamy {

namespace {

using TTexts = std::array<const char*, rvstSpellTextCount>;

constexpr TTexts English = {
    "Spelling",        "Not in dictionary:", "Suggestio&ns:",     "&Ignore",          "I&gnore All",
    "&Add",            "&Change",            "C&hange All",       "&Options...",      "Cancel",
    "Thesaurus",       "&Looked up:",        "&Meanings:",        "&Synonyms:",       "Replace &with:",
    "&Replace",        "Spelling Options",   "&Dictionary:",      "&Custom dictionary file:", "OK",
};

constexpr TTexts German = {
    "Rechtschreibung", "Nicht im Wörterbuch:", "&Vorschläge:",    "&Ignorieren",      "&Alle ignorieren",
    "&Hinzufügen",     "Ä&ndern",              "Alle ä&ndern",    "&Optionen...",     "Abbrechen",
    "Thesaurus",       "&Nachgeschlagen:",     "&Bedeutungen:",   "&Synonyme:",       "&Ersetzen durch:",
    "&Ersetzen",       "Rechtschreiboptionen", "&Wörterbuch:",    "&Benutzerwörterbuch:", "OK",
};

constexpr TTexts French = {
    "Orthographe",     "Absent du dictionnaire :", "Su&ggestions :", "&Ignorer",       "I&gnorer tout",
    "&Ajouter",        "&Remplacer",               "Remplacer &tout", "&Options...",   "Annuler",
    "Dictionnaire des synonymes", "&Mot recherché :", "&Sens :",    "&Synonymes :",    "Remplacer &par :",
    "&Remplacer",      "Options d'orthographe",    "&Dictionnaire :", "Dictionnaire &personnel :", "OK",
};

const TTexts& TextsOf(TSpellLanguageType Language) {
  switch (Language) {
    case TSpellLanguageType::ltGerman:
      return German;
    case TSpellLanguageType::ltFrench:
      return French;
    default:
      return English;
  }
}

}  // namespace

std::string SpellDialogTextUtf8(TSpellLanguageType Language, TRVSpellText Text) {
  return TextsOf(Language)[static_cast<size_t>(Text)];
}

std::string SpellDialogText(TRVSpellText Text) {
  const std::string Utf8 = SpellDialogTextUtf8(SpellDialogLanguageOf(CurrentLanguageName()), Text);
  return UnicodeToCodePage(Utf8ToUtf16(Utf8), LanguageCodePage());
}

}  // namespace quillamy
