// Face names between 8-bit strings (system code page) and the UTF-16 of the
// logical font record.
#pragma once

#include <string>

namespace quillamy {

std::u16string FaceNameToUnicode(const std::string& Name);
std::string FaceNameToBytes(const std::u16string& Name);
// Case-insensitive comparison of face names (ASCII letters fold; others compare exactly).
bool SameFaceName(const std::u16string& A, const std::u16string& B);

}  // namespace quillamy

namespace quillamy {

// 8-bit text of a code page as UTF-16 (bytes the code page does not define become "?").
std::u16string DecodeCodePageText(const std::string& Bytes, unsigned CodePage);
// The same into Out (its memory kept for the next text).
void DecodeCodePageText(const std::string& Bytes, unsigned CodePage, std::u16string& Out);
std::string EncodeCodePageText(const std::u16string& Text, unsigned CodePage);
// The code page of a font charset (0 for the symbol charset).
unsigned CodePageOfCharset(int Charset);

}  // namespace quillamy
