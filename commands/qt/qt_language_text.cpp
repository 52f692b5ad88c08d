/*
 * Converts through the code page looked up on each call, so a text converted after a language
 * switch uses the new language's page.
 */
#include "commands/qt/qt_language_text.h"

#include "commands/language_registry.h"
#include "platform/qt/qt_text.h"

namespace quillamy {

QString LanguageToQString(const std::string& Text) { return CodePageToQString(Text, LanguageCodePage()); }

std::string QStringToLanguage(const QString& Text) { return QStringToCodePage(Text, LanguageCodePage()); }

}  // namespace quillamy
