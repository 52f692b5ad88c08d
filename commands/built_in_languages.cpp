/*
 * Holds one constant row per built-in language and feeds the rows in order to the language
 * registry. The rows refer to the generated message tables and code pages by address, so no text
 * is copied here.
 */
#include "commands/built_in_languages.h"

#include "platform/fonts/log_font.h"

namespace quillamy {

namespace {

// Hungarian registers with charset 0 although its texts are in code page 1250, as the table
// always did; its code page comes from its catalogue like every other.
const TBuiltInLanguage Languages[BuiltInLanguageCount] = {
    {"Hungarian", ANSI_CHARSET, HungarianMessages, &HungarianMessagesCodePage, "hu.po"},
    {"Chinese (Simplified)", GB2312_CHARSET, ChineseSimplifiedMessages, &ChineseSimplifiedMessagesCodePage, "zh_CN.po"},
    {"Byelorussian", RUSSIAN_CHARSET, ByelorussianMessages, &ByelorussianMessagesCodePage, "be.po"},
    {"Turkish", TURKISH_CHARSET, TurkishMessages, &TurkishMessagesCodePage, "tr.po"},
    {"Ukrainian", RUSSIAN_CHARSET, UkrainianMessages, &UkrainianMessagesCodePage, "uk.po"},
    {"Spanish", ANSI_CHARSET, SpanishMessages, &SpanishMessagesCodePage, "es.po"},
    {"Lithuanian", BALTIC_CHARSET, LithuanianMessages, &LithuanianMessagesCodePage, "lt.po"},
    {"Persian", ARABIC_CHARSET, PersianMessages, &PersianMessagesCodePage, "fa.po"},
    {"Slovak", EASTEUROPE_CHARSET, SlovakMessages, &SlovakMessagesCodePage, "sk.po"},
    {"Dutch (NL)", ANSI_CHARSET, DutchMessages, &DutchMessagesCodePage, "nl.po"},
    {"Czech", EASTEUROPE_CHARSET, CzechMessages, &CzechMessagesCodePage, "cs.po"},
    {"Portuguese (Brazilian)", ANSI_CHARSET, PortugueseBrazilianMessages, &PortugueseBrazilianMessagesCodePage,
     "pt_BR.po"},
    {"Francais", ANSI_CHARSET, FrenchMessages, &FrenchMessagesCodePage, "fr.po"},
    {"Italian", ANSI_CHARSET, ItalianMessages, &ItalianMessagesCodePage, "it.po"},
    {"German", ANSI_CHARSET, GermanMessages, &GermanMessagesCodePage, "de.po"},
    // "Norsk (Bokmål)" in the system code page.
    {"Norsk (Bokm\xE5l)", ANSI_CHARSET, NorwegianMessages, &NorwegianMessagesCodePage, "nb.po"},
    {"Svenska", ANSI_CHARSET, SwedishMessages, &SwedishMessagesCodePage, "sv.po"},
    {"Russian", RUSSIAN_CHARSET, RussianMessages, &RussianMessagesCodePage, "ru.po"},
    {"English (US)", ANSI_CHARSET, EnglishMessages, &EnglishMessagesCodePage, ""},
};

}  // namespace

// The array has no end marker; loops must stop at BuiltInLanguageCount. A row too many does not
// compile, but a row too few leaves a zeroed one at the end, with null pointers.
const TBuiltInLanguage* BuiltInLanguages() { return Languages; }

void RegisterBuiltInLanguages() {
  // The code page is read through its pointer only now, so the constant table needs just the
  // address of a value defined in another unit.
  for (const TBuiltInLanguage& L : Languages) RegisterLanguage(L.Name, L.Charset, L.Messages, "", *L.CodePage);
  // Comes after the loop because the language is looked up by name; the text must match the name
  // in its row exactly.
  SwitchLanguage("English (US)");
}

}  // namespace quillamy
