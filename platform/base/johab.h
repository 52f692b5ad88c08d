// Code page 1361 (Johab), which ICU's data does not carry. Hangul is composed from its 5-bit
// jamo fields; symbols and Hanja are the KS X 1001 rows of code page 949 rearranged, so they
// go through ICU's 949 table. Same "?" rules as the other code pages.
#pragma once

#include <string>

namespace quillamy {

std::u16string JohabToUnicode(const std::string& Bytes, bool* UsedDefault);
std::string UnicodeToJohab(const std::u16string& Text, bool* UsedDefault);

}  // namespace quillamy
