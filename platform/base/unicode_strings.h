// UTF-8 / UTF-16 at the boundaries (file names, Qt) and raw UTF-16LE byte strings, the form
// in which Unicode item text is stored.
#pragma once

#include <string>

namespace quillamy {

// Ill-formed input is replaced by U+FFFD, never rejected.
std::u16string Utf8ToUtf16(const std::string& S);
std::string Utf16ToUtf8(const std::u16string& S);

// UTF-16 code units <-> little-endian bytes (two per unit; an odd last byte is dropped).
std::string Utf16ToRawLE(const std::u16string& S);
std::u16string RawLEToUtf16(const std::string& Bytes);

// A URI's bytes: every byte Keep refuses becomes %XX (upper-case hexadecimal), as UTF-8 text
// goes into an address.
std::string PercentEncode(const std::string& S, bool (*Keep)(unsigned char));

}  // namespace quillamy
