// Small stateless routines shared by every part of the PDF writer: the one number format of
// the file, hexadecimal digits, the WinAnsi character set of the simple fonts, substring search,
// sorting of character codes and the matrix product of text and page matrices.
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

// Upper-case digits, high nibble first.
std::string ByteToHex(uint8_t Value);
std::string WordToHex(uint16_t Value);

inline int IfThenInt(bool Flag, int WhenTrue, int WhenFalse) { return Flag ? WhenTrue : WhenFalse; }
inline std::string IfThenStr(bool Flag, const std::string& WhenTrue, const std::string& WhenFalse) {
  return Flag ? WhenTrue : WhenFalse;
}

// 1-based position of SubStr in S at or after Offset (1-based), 0 when absent.
int FindSubstring(const std::string& SubStr, const std::string& S, int Offset);

// Splits the next item off a comma-separated, zero-terminated buffer in place.
char* NextCommaItem(char*& Cursor);

// Windows-1252 with its five undefined bytes mapped to the code units of the same value.
bool IsWinAnsiChar(uint16_t C);
uint8_t UnicodeToWinAnsi(uint16_t C);  // 0 outside WinAnsi
uint16_t WinAnsiToUnicode(uint8_t B);

// Ascending sort of Values[0..High]; High below 1 leaves the array as it is.
void SortWords(uint16_t* Values, int High);

// Whether the installed family of that face name (8-bit, system code page; at most 31
// characters count, as in a LOGFONT) has TrueType outlines. Empty names are not.
bool IsTrueTypeFont(const std::string& FaceName);

// M := N x M (N applied first).
void MultiplyMatrix(TPDFMatrix& M, const TPDFMatrix& N);

inline void SwapInt(int& X, int& Y) {
  const int T = X;
  X = Y;
  Y = T;
}
inline void SwapExtended(double& X, double& Y) {
  const double T = X;
  X = Y;
  Y = T;
}

}  // namespace quillamy
