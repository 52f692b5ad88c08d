// The 19 command languages the program is built with. Their tables are generated at build time
// from the translation catalogues under commands/po (one per language, English from the
// template), each in its language's code page.
#pragma once

#include <cstdint>

#include "commands/language_registry.h"

namespace quillamy {

// Registers the 19 languages in their fixed order (the order the settings dialog lists them)
// and makes English (US) current, as the English table does when it registers last.
void RegisterBuiltInLanguages();

// One built-in language as the registration sees it.
struct TBuiltInLanguage {
  const char* Name;  // in the system code page
  uint8_t Charset;
  const char* const* Messages;
  const unsigned* CodePage;
  const char* Catalogue;  // the catalogue's file name under commands/po; empty for English
};
// The 19, in registration order.
const TBuiltInLanguage* BuiltInLanguages();
constexpr int BuiltInLanguageCount = 19;

// The generated tables.
#define QUILLAMY_LANGUAGE_TABLE(Symbol)                  \
  extern const char* const Symbol[LanguageMessageCount]; \
  extern const unsigned Symbol##CodePage;
QUILLAMY_LANGUAGE_TABLE(HungarianMessages)
QUILLAMY_LANGUAGE_TABLE(ChineseSimplifiedMessages)
QUILLAMY_LANGUAGE_TABLE(ByelorussianMessages)
QUILLAMY_LANGUAGE_TABLE(TurkishMessages)
QUILLAMY_LANGUAGE_TABLE(UkrainianMessages)
QUILLAMY_LANGUAGE_TABLE(SpanishMessages)
QUILLAMY_LANGUAGE_TABLE(LithuanianMessages)
QUILLAMY_LANGUAGE_TABLE(PersianMessages)
QUILLAMY_LANGUAGE_TABLE(SlovakMessages)
QUILLAMY_LANGUAGE_TABLE(DutchMessages)
QUILLAMY_LANGUAGE_TABLE(CzechMessages)
QUILLAMY_LANGUAGE_TABLE(PortugueseBrazilianMessages)
QUILLAMY_LANGUAGE_TABLE(FrenchMessages)
QUILLAMY_LANGUAGE_TABLE(ItalianMessages)
QUILLAMY_LANGUAGE_TABLE(GermanMessages)
QUILLAMY_LANGUAGE_TABLE(NorwegianMessages)
QUILLAMY_LANGUAGE_TABLE(SwedishMessages)
QUILLAMY_LANGUAGE_TABLE(RussianMessages)
QUILLAMY_LANGUAGE_TABLE(EnglishMessages)
#undef QUILLAMY_LANGUAGE_TABLE

}  // namespace quillamy
