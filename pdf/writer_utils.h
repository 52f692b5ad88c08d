// Small stateless routines shared by every part of the PDF writer: the one number format of
// the file, hexadecimal digits, the WinAnsi character set of the simple fonts and the test for
// TrueType faces by their 8-bit names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace quillamy {

// [A B 0; C D 0; E F 1], row vectors: the PDF order of a transformation matrix.
struct TPDFMatrix {
  double A = 1, B = 0, C = 0, D = 1, E = 0, F = 0;
};

struct TExtPoint {
  double X = 0, Y = 0;
};

// The buffers a page's conversion reuses for its texts, handed on to the next page that the
// same thread converts (Kept: the thread's own). TakeRoom moves the kept room into Room (none
// kept: Room stays empty); KeepRoom gives Room back emptied, unless it grew past Limit
// elements, so that one huge page does not hold its memory for the rest of the run.
template <typename TRoom>
void TakeRoom(TRoom& Kept, TRoom& Room) {
  Room = std::move(Kept);
  Kept = TRoom();
  Room.clear();
}
template <typename TRoom>
void KeepRoom(TRoom& Kept, TRoom& Room, size_t Limit = size_t{1} << 16) {
  if (Room.capacity() > Limit) return;
  Room.clear();
  Kept = std::move(Room);
}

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
// A character as UTF-16: one unit, or a surrogate pair beyond the Basic Multilingual Plane.
std::u16string CharToUtf16(char32_t C);

// Whether the installed family of that face name (8-bit, system code page; at most 31
// characters count, as in a LOGFONT) has TrueType outlines. Empty names are not.
bool IsTrueTypeFont(const std::string& FaceName);

}  // namespace quillamy
