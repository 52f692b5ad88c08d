// The current command language's texts (8-bit, in its table's code page) as the toolkit's text,
// and typed text back into that code page. The language tables keep the code page of their
// texts, which only the commands layer knows; the encoding-neutral helpers are in
// platform/qt/qt_text.h.
#pragma once

#include <QString>
#include <string>

namespace quillamy {

QString LanguageToQString(const std::string& Text);
// A character the code page cannot hold becomes "?": for the interface's texts only, never for
// what the user owns.
std::string QStringToLanguage(const QString& Text);

}  // namespace quillamy
