// The texts of the spelling, thesaurus and spelling-options dialogs, by the spell checker's
// dialog language (UTF-8 here; shown in the command language's code page). English, German and
// French have all the texts; another language takes from its command-language table what that
// table has (the captions of the spelling and thesaurus commands, Ignore All, Add to Dictionary,
// Synonyms, OK and Cancel) and speaks English for the rest.
#include <algorithm>
#include <array>
#include <iterator>

#include "commands/built_in_languages.h"
#include "commands/language_hooks.h"
#include "commands/language_registry.h"
#include "commands/spell_dialogs.h"
#include "platform/base/code_pages.h"
#include "platform/base/unicode_strings.h"

namespace quillamy {

namespace {

using TTexts = std::array<const char*, rvstSpellTextCount>;

constexpr TTexts English = {
    "Spelling",
    "Not in dictionary:",
    "Suggestio&ns:",
    "&Ignore",
    "I&gnore All",
    "&Add",
    "&Change",
    "C&hange All",
    "&Options...",
    "Cancel",
    "Thesaurus",
    "&Looked up:",
    "&Meanings:",
    "&Synonyms:",
    "Replace &with:",
    "&Replace",
    "Spelling Options",
    "&Dictionary:",
    "&Custom dictionary file:",
    "OK",
    "The spelling check is complete.",
};

constexpr TTexts German = {
    "Rechtschreibung",
    "Nicht im Wörterbuch:",
    "&Vorschläge:",
    "&Ignorieren",
    "&Alle ignorieren",
    "&Hinzufügen",
    "Ä&ndern",
    "Alle ä&ndern",
    "&Optionen...",
    "Abbrechen",
    "Thesaurus",
    "&Nachgeschlagen:",
    "&Bedeutungen:",
    "&Synonyme:",
    "&Ersetzen durch:",
    "&Ersetzen",
    "Rechtschreiboptionen",
    "&Wörterbuch:",
    "&Benutzerwörterbuch:",
    "OK",
    "Die Rechtschreibprüfung ist abgeschlossen.",
};

constexpr TTexts French = {
    "Orthographe",
    "Absent du dictionnaire :",
    "Su&ggestions :",
    "&Ignorer",
    "I&gnorer tout",
    "&Ajouter",
    "&Remplacer",
    "Remplacer &tout",
    "&Options...",
    "Annuler",
    "Dictionnaire des synonymes",
    "&Mot recherché :",
    "&Sens :",
    "&Synonymes :",
    "Remplacer &par :",
    "&Remplacer",
    "Options d'orthographe",
    "&Dictionnaire :",
    "Dictionnaire &personnel :",
    "OK",
    "La vérification orthographique est terminée.",
};

const TTexts* TextsOf(TSpellLanguageType Language) {
  switch (Language) {
    case TSpellLanguageType::ltGerman:
      return &German;
    case TSpellLanguageType::ltFrench:
      return &French;
    case TSpellLanguageType::ltEnglish:
      return &English;
    default:
      return nullptr;
  }
}

// The command-language messages that say what a dialog text says.
enum TTableForm { tfAsIs, tfCaption, tfLabel };
struct TTableText {
  TRVSpellText Text;
  TRVAMessageID Id;
  TTableForm Form;  // a window caption drops the key mark; a label gets its colon
};
constexpr TTableText TableTexts[] = {
    {rvstSpellCaption, 188, tfCaption}, {rvstThesaurusCaption, 190, tfCaption},
    {rvstIgnoreAll, 625, tfAsIs},       {rvstAdd, 626, tfAsIs},
    {rvstSynonyms, 624, tfLabel},       {rvstOk, 204, tfAsIs},
    {rvstCancel, 205, tfAsIs},
};

std::string WithoutKeyMark(const std::string& S) {
  std::string R;
  for (size_t I = 0; I < S.size(); ++I) {
    if (S[I] == '&' && I + 1 < S.size())
      ++I;
    else if (S[I] == '&')
      continue;
    R += S[I];
  }
  return R;
}

// Text from the table of the built-in command language whose spelling dialogs speak Language;
// empty when no such table has the message.
std::string TableTextUtf8(TSpellLanguageType Language, TRVSpellText Text) {
  const auto Entry = std::find_if(std::begin(TableTexts), std::end(TableTexts),
                                  [Text](const TTableText& T) { return T.Text == Text; });
  if (Entry == std::end(TableTexts)) return {};
  const TBuiltInLanguage* Languages = BuiltInLanguages();
  for (int I = 0; I < BuiltInLanguageCount; ++I) {
    const TBuiltInLanguage& L = Languages[I];
    if (SpellDialogLanguageOf(L.Name) != Language) continue;
    const char* Message = L.Messages[Entry->Id];
    if (!Message || !*Message) return {};
    std::string Utf8 = Utf16ToUtf8(CodePageToUnicode(Message, *L.CodePage));
    if (Entry->Form == tfCaption) Utf8 = WithoutKeyMark(Utf8);
    if (Entry->Form == tfLabel) Utf8 += ":";
    return Utf8;
  }
  return {};
}

}  // namespace

std::string SpellDialogTextUtf8(TSpellLanguageType Language, TRVSpellText Text) {
  if (const TTexts* Own = TextsOf(Language)) return (*Own)[static_cast<size_t>(Text)];
  const std::string FromTable = TableTextUtf8(Language, Text);
  return FromTable.empty() ? English[static_cast<size_t>(Text)] : FromTable;
}

std::string SpellDialogText(TRVSpellText Text) {
  const std::string Utf8 = SpellDialogTextUtf8(SpellDialogLanguageOf(CurrentLanguageName()), Text);
  return Utf8ToLanguage(Utf8);
}

}  // namespace quillamy
