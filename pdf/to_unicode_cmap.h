// The ToUnicode character map of a font: which characters each code a content stream shows
// stands for, so that viewers can search and copy the text. Simple fonts show one-byte codes,
// composite fonts two-byte glyph numbers.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quillamy {

// Codes: (code, character) pairs in the order they are to be written; characters beyond the
// BMP are written as their UTF-16 surrogate pair.
std::string ToUnicodeCMap(const std::string& CMapName, int CodeBytes,
                          const std::vector<std::pair<uint32_t, char32_t>>& Codes);
// The same where a code may stand for several characters (a ligature, a conjunct): each code
// with its UTF-16 text.
std::string ToUnicodeCMap(const std::string& CMapName, int CodeBytes,
                          const std::vector<std::pair<uint32_t, std::u16string>>& Codes);

}  // namespace quillamy
