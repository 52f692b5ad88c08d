/*
 * Converts between QString and byte strings, directly for UTF-8 and by way of UTF-16 for code
 * pages.
 */
#include "platform/qt/qt_text.h"

#include "platform/base/code_pages.h"

namespace quillamy {

QString Utf8ToQString(const std::string& Utf8) {
  // The explicit size keeps text that follows a zero byte.
  return QString::fromUtf8(Utf8.data(), static_cast<qsizetype>(Utf8.size()));
}

std::string QStringToUtf8(const QString& Text) { return Text.toUtf8().toStdString(); }

QString CodePageToQString(const std::string& Bytes, unsigned CodePage) {
  return QString::fromStdU16String(CodePageToUnicode(Bytes, CodePage));
}

std::string QStringToCodePage(const QString& Text, unsigned CodePage) {
  return UnicodeToCodePage(Text.toStdU16String(), CodePage);
}

}  // namespace quillamy
