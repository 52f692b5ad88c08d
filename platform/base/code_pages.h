// 8-bit text in Windows code pages, converted through ICU. Every code page the program names
// is supported: 874, 932, 936, 949, 950, 1250-1258, 1361 (Johab), 10000 (Mac Roman), 437 (OEM),
// plus CP_UTF8 (65001) and the placeholders CP_ACP (0, the system code page), CP_OEMCP (1, 437)
// and CP_MACCP (2, 10000).
//
// Bytes 0x00-0x1F and 0x7F are the same control characters in every code page.
// Conversions from Unicode never substitute a look-alike ("best fit"): a character the code
// page cannot hold becomes "?". Every character that converts decodes back to itself, except
// six JIS characters that 932 takes under the code points other systems give them (U+301C,
// U+2212, U+2016, U+00A2, U+00A3, U+00AC read back as U+FF5E, U+FF0D, U+2225, U+FFE0, U+FFE1,
// U+FFE2).
#pragma once

#include <cstdint>
#include <string>

namespace quillamy {

constexpr unsigned CP_ACP = 0;
constexpr unsigned CP_OEMCP = 1;
constexpr unsigned CP_MACCP = 2;
constexpr unsigned CP_UTF8 = 65001;

// The system ("ANSI") code page: a setting, 1252 unless the application sets another.
// SetACP raises EConvertError for a code page that cannot be converted here and for CP_UTF8
// (8-bit item text holds at most two bytes per character).
unsigned GetACP();
// Test seam: the tests pin what the system would answer.
void SetACP(unsigned CodePage);
// The OEM code page (437) and the Macintosh code page (10000).
unsigned GetOEMCP();
unsigned GetMACCP();
// The real code page behind CP_ACP, CP_OEMCP and CP_MACCP; any other value unchanged.
unsigned ResolveCodePage(unsigned CodePage);

// True when the code page can be converted here.
bool IsValidCodePage(unsigned CodePage);

// 8-bit -> UTF-16. A byte (or byte sequence) the code page does not define becomes "?"
// (U+003F), one per undefined character; UsedDefault (when given) tells whether that happened.
// An unknown code page raises EConvertError.
std::u16string CodePageToUnicode(const std::string& Bytes, unsigned CodePage, bool* UsedDefault = nullptr);

// UTF-16 -> 8-bit. A character the code page cannot hold becomes "?" (one per character,
// surrogate pairs count as one, an unpaired surrogate is one); UsedDefault (when given) tells
// whether that happened. An unknown code page raises EConvertError.
std::string UnicodeToCodePage(const std::u16string& Text, unsigned CodePage, bool* UsedDefault = nullptr);

// Whether Bytes are well-formed UTF-8 (ASCII is).
bool IsUtf8(const std::string& Bytes);

// The Windows charset number -> code page table: ANSI_CHARSET 0 -> 1252,
// MAC_CHARSET 77 -> CP_MACCP (2), SHIFTJIS 128 -> 932, HANGEUL 129 -> 949, JOHAB 130 -> 1361,
// GB2312 134 -> 936, CHINESEBIG5 136 -> 950, GREEK 161 -> 1253, TURKISH 162 -> 1254,
// VIETNAMESE 163 -> 1258, HEBREW 177 -> 1255, ARABIC 178 -> 1256, BALTIC 186 -> 1257,
// RUSSIAN 204 -> 1251, THAI 222 -> 874, EASTEUROPE 238 -> 1250, OEM 255 -> CP_OEMCP (1);
// every other charset, DEFAULT_CHARSET 1 and SYMBOL_CHARSET 2 among them, -> CP_ACP (0).
// The placeholders are valid arguments of the conversions above.
unsigned CharsetToCodePage(int Charset);
// The other way round, for the code pages of that table (the placeholders resolve first; 437 is
// OEM_CHARSET 255, 10000 MAC_CHARSET 77); DEFAULT_CHARSET (1) for every other code page.
int CodePageToCharset(unsigned CodePage);

// True for the double-byte code pages (932, 936, 949, 950, 1361) and IsDBCSLeadByte for them
// (the placeholders resolve first).
bool IsDBCSCodePage(unsigned CodePage);
bool IsDBCSLeadByteEx(unsigned CodePage, uint8_t Byte);

// How many bytes (1 or 2; 0 at or past the end) the character at Pos takes, as the conversion
// reads it: a lead byte followed by a byte that cannot be its trail is a character of its own.
size_t CharByteLength(unsigned CodePage, const std::string& Bytes, size_t Pos);

}  // namespace quillamy
