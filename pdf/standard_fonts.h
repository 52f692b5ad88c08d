// The 14 standard PDF fonts: base-font names, ascents and advance widths by byte code
// (WinAnsiEncoding order; Symbol and ZapfDingbats in their own encodings), all in
// thousandths of the font size.
#pragma once

#include <cstdint>

namespace quillamy {

constexpr int StandardFontCount = 14;
constexpr int StandardSymbolIndex = 12;
constexpr int StandardZapfDingbatsIndex = 13;

extern const char* const StandardFontNames[StandardFontCount];
extern const int16_t StandardFontAscents[StandardFontCount];
// Generated from the fonts' metrics by scripts/gen_std14_widths.py.
extern const int16_t StandardFontWidths[StandardFontCount][256];

}  // namespace quillamy
