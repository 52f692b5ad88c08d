// Text forms of the file writer: literal-string escaping, UTF-16 hexadecimal strings, dates
// and small string helpers.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/date_time.h"

namespace quillamy {

// LF -> \n, CR -> \r, ( ) \ get a backslash; every other byte unchanged.
std::string EscapeString(const std::string& S);
// The text of a PDF name (without its "/"): anything outside the regular printable characters
// as #xx.
std::string EscapeName(const std::string& S);
// Appends S escaped as EscapeString does.
void AppendEscaped(std::string& Out, std::string_view S);

// "FEFF" and four upper-case hexadecimal digits per UTF-16 code unit of the 8-bit text
// converted from the code page of Charset; empty when the conversion yields nothing.
std::string StrToUnicodeHex(const std::string& S, int Charset);
// The same for text already in UTF-16.
std::string UnicodeToHex(const std::u16string& S);
// The code page of a font charset: the platform's table (CharsetToCodePage), with the system's
// code page (GetACP, 1252 by default) for DEFAULT_CHARSET and every charset the table lacks.
unsigned CharsetCodePage(int Charset);

// Decimal, left-padded with "0" to Width; a longer number stays as it is.
std::string ZeroPad(int64_t Value, int Width);

// "D:yyyymmddhhnnss" of a local time, without the brackets of a literal string.
std::string PdfDate(TDateTime Value);

}  // namespace quillamy
