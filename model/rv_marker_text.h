// The texts of list markers: numbers as letters and roman numerals, the marker pattern over
// the numbers of the levels, and the conversions of symbol-font bullets for plain text and
// HTML.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/rv_list_info.h"

namespace quillamy {

// Bijective base 26: 1 a, 26 z, 27 aa; empty for N <= 0.
std::string NumberToLetters(int32_t N, bool Upper);
// Greedy numerals without an upper limit (4000 MMMM); "?" for N <= 0.
std::string NumberToRoman(int32_t N, bool Lower = false);
// The number as a list of ListType counts it: decimal (also the image-list counter), letters,
// roman; empty for the other types.
std::string MarkerNumberToText(int32_t N, TRVListType ListType);
// The marker pattern (document data) over the level texts: %n:s, %s and %% only. A pattern
// the formatter refuses gives an empty text, never an error.
std::string FormatMarkerPattern(const std::string& Pattern, const std::vector<std::string>& LevelTexts);
// How many of the first Limit levels a marker pattern can name (at least every level it names
// of those): the level texts past them are never formatted.
size_t MarkerLevelsNamed(const std::string& Pattern, size_t Limit);
// Symbol-font bullets as plain text ($B7 -> "*", $DE -> "=>", ...).
std::string SymbolBulletToPlainText(const std::string& S);
// The Unicode code point of a Wingdings character code.
char32_t WingdingsToUnicode(uint8_t Code);

}  // namespace quillamy
