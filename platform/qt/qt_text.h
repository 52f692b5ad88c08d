// Text between the toolkit and our strings, one pair of helpers per encoding, so that a call says
// which one it means: UTF-8 (file names, the toolbars' texts, what the user typed) and the 8-bit
// text of a code page (the language tables'; commands/qt/qt_language_text.h gives the pair for
// the current language).
#pragma once

#include <QString>
#include <string>

namespace quillamy {

QString Utf8ToQString(const std::string& Utf8);
std::string QStringToUtf8(const QString& Text);

// A byte the code page does not define, and a character it cannot hold, become "?".
QString CodePageToQString(const std::string& Bytes, unsigned CodePage);
std::string QStringToCodePage(const QString& Text, unsigned CodePage);

}  // namespace quillamy
