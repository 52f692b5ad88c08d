#include "pdf/writer_utils.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/base/code_pages.h"
#include "platform/fonts/font_matcher.h"

namespace quillamy {

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

// The characters that Windows-1252 places at bytes 0x80 to 0x9F; an undefined byte maps to
// the code unit of its own value.
constexpr uint16_t Cp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

void AppendNumber(std::string& Out, double Value) {
  if (!std::isfinite(Value)) {
    Out += '0';
    return;
  }
  const double Scaled = std::round(std::fabs(Value) * 10000.0);
  if (Scaled == 0) {
    Out += '0';
    return;
  }
  if (Value < 0) Out += '-';
  if (Scaled < 9.0e18) {
    uint64_t N = static_cast<uint64_t>(Scaled);
    const unsigned Fraction = static_cast<unsigned>(N % 10000);
    N /= 10000;
    char Buf[32];
    const auto End = std::to_chars(Buf, Buf + sizeof Buf, N).ptr;
    Out.append(Buf, End);
    if (Fraction != 0) {
      char F[5] = {'.'};
      for (int K = 4, V = static_cast<int>(Fraction); K >= 1; --K, V /= 10) F[K] = static_cast<char>('0' + V % 10);
      size_t Len = 5;
      while (F[Len - 1] == '0') --Len;
      Out.append(F, Len);
    }
  } else {
    // Far beyond four decimals of precision: the integer digits are all there is. "%.0f"
    // has no decimal point and no grouping, so the locale cannot change it.
    char Buf[400];
    std::snprintf(Buf, sizeof Buf, "%.0f", std::fabs(Value));
    Out += Buf;
  }
}

std::string FormatNumber(double Value) {
  std::string S;
  AppendNumber(S, Value);
  return S;
}

std::string ByteToHex(uint8_t Value) {
  std::string S(2, '0');
  S[0] = HexDigits[Value >> 4];
  S[1] = HexDigits[Value & 15];
  return S;
}

std::string WordToHex(uint16_t Value) {
  return ByteToHex(static_cast<uint8_t>(Value >> 8)) + ByteToHex(static_cast<uint8_t>(Value & 0xFF));
}

namespace {
// Cp1252High ordered by character, with each one's byte: asked for every character of a page
// that WinAnsi lacks, a search of a few steps instead of a walk through all 32.
constexpr std::array<std::pair<uint16_t, uint8_t>, 32> Cp1252HighByCharacter = [] {
  std::array<std::pair<uint16_t, uint8_t>, 32> T{};
  for (size_t I = 0; I < T.size(); ++I) T[I] = {Cp1252High[I], static_cast<uint8_t>(0x80 + I)};
  std::sort(T.begin(), T.end());
  return T;
}();
}  // namespace

uint8_t WinAnsiHighByte(uint16_t C) {
  const auto It =
      std::lower_bound(Cp1252HighByCharacter.begin(), Cp1252HighByCharacter.end(), std::pair<uint16_t, uint8_t>{C, 0});
  return It != Cp1252HighByCharacter.end() && It->first == C ? It->second : 0;
}

uint16_t WinAnsiToUnicode(uint8_t B) { return B >= 0x80 && B <= 0x9F ? Cp1252High[B - 0x80] : B; }

std::u16string CharToUtf16(char32_t C) {
  if (C <= 0xFFFF) return std::u16string(1, static_cast<char16_t>(C));
  return {static_cast<char16_t>(0xD800 + ((C - 0x10000) >> 10)),
          static_cast<char16_t>(0xDC00 + ((C - 0x10000) & 0x3FF))};
}

bool IsTrueTypeFont(const std::string& FaceName) {
  if (FaceName.empty()) return false;
  return TFontMatcher::IsTrueTypeFont(CodePageToUnicode(FaceName.substr(0, 31), GetACP()));
}

}  // namespace quillamy
