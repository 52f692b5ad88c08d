// Small stateless routines shared by every part of the PDF writer: the one number format of
// the file, hexadecimal digits, the WinAnsi character set of the simple fonts and the test for
// TrueType faces by their 8-bit names.
#pragma once

#include <cstdint>
#include <string>

namespace quillamy {

// [A B 0; C D 0; E F 1], row vectors: the PDF order of a transformation matrix.
struct TPDFMatrix {
  double A = 1, B = 0, C = 0, D = 1, E = 0, F = 0;
};

struct TExtPoint {
  double X = 0, Y = 0;
};

// "0.####": at most four decimals, "." whatever the locale, no exponent, no grouping, no
// trailing zeros. A value that rounds to zero is "0" (never "-0"); a value that is not finite
// is written as 0, which is the only thing a PDF reader could make of it.
std::string FormatNumber(double Value);
// Appends FormatNumber(Value) to Out.
void AppendNumber(std::string& Out, double Value);

// Upper-case digits, high nibble first.
std::string ByteToHex(uint8_t Value);
std::string WordToHex(uint16_t Value);

// Windows-1252 with its five undefined bytes mapped to the code units of the same value.
// Asked for every character a page shows: ASCII and Latin-1, nearly all text, are answered
// here, the rest by the table of the bytes 0x80..0x9F (WinAnsiHighByte, 0 when none).
uint8_t WinAnsiHighByte(uint16_t C);
inline uint8_t UnicodeToWinAnsi(uint16_t C) {  // 0 outside WinAnsi
  if (C < 0x80 || (C >= 0xA0 && C <= 0xFF)) return static_cast<uint8_t>(C);
  return WinAnsiHighByte(C);
}
inline bool IsWinAnsiChar(uint16_t C) { return UnicodeToWinAnsi(C) != 0 || C == 0; }
uint16_t WinAnsiToUnicode(uint8_t B);

// Whether the installed family of that face name (8-bit, system code page; at most 31
// characters count, as in a LOGFONT) has TrueType outlines. Empty names are not.
bool IsTrueTypeFont(const std::string& FaceName);

}  // namespace quillamy
