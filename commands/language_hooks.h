// The current command language carried to components with texts of their own: the document
// window's ruler, and the dialogs of the spell checker and the thesaurus.
#pragma once

#include <string>

#include "platform/host/ruler_texts.h"

namespace quillamy {

// The languages of the spell checker's own dialogs (numbers as the component has them).
enum class TSpellLanguageType {
  ltEnglish = 0,
  ltSwedish = 1,
  ltBrPort = 2,
  ltGerman = 4,
  ltSpanish = 5,
  ltRussian = 6,
  ltCzech = 7,
  ltDutch = 8,
  ltNorwegianBok = 11,
  ltFrench = 12,
};

// The languages of the thesaurus dialog.
enum class TThesaurusLanguageType {
  ltEnglish = 0,
  ltSwedish = 1,
  ltGerman = 2,
  ltRussian = 3,
  ltCzech = 4,
  ltNorwegianBok = 6,
};

// Sets the ruler's hints and tab-menu texts from the current language; the decimal and bar tab
// texts keep the control's own.
void LocalizeRulerTexts(TRulerTexts& RulerTexts);

// By exact, case-sensitive comparison of a command-language name; ltEnglish for any other.
// German answers ltGerman under its registered name "German" as well as "Deutsch".
TSpellLanguageType SpellDialogLanguageOf(const std::string& LanguageName);
TThesaurusLanguageType ThesaurusLanguageOf(const std::string& LanguageName);

}  // namespace quillamy
