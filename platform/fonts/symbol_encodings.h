// The two symbol faces of the original platform address their glyphs by byte (0x20..0xFF,
// or the private-use form 0xF020..0xF0FF). Where no face with such a symbol character map is
// installed, the bytes stand for the Unicode characters below, which a covering face draws.
#pragma once

#include <string>
#include <vector>

namespace quillamy {

enum class TSymbolSet { None, Symbol, Wingdings };

// By face name ("Symbol", "Wingdings", any letter case).
TSymbolSet SymbolSetOfFace(const std::u16string& FaceName);
// The character a symbol code stands for: Code in 0x20..0xFF or 0xF020..0xF0FF through the
// set's table; any other code, an undefined one or TSymbolSet::None gives Code unchanged.
char32_t SymbolToUnicode(TSymbolSet Set, char32_t Code);
// Every character the set's table names (the coverage a face needs to draw it).
std::vector<char32_t> SymbolSetCharacters(TSymbolSet Set);

}  // namespace quillamy
