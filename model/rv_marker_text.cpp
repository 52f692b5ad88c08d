/*
 * Turns marker counters into text and symbol-font bullets into ordinary characters.
 * MarkerNumberToText picks the decimal, letter or roman form of one number; FormatMarkerPattern
 * then puts the texts of the levels into a pattern, using MarkerLevelsNamed to limit how many it
 * hands to Format. The functions keep no state between calls.
 */
#include "model/rv_marker_text.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

#include "platform/base/exceptions.h"
#include "platform/base/safe_format.h"

namespace quillamy {

// Letters form a base-26 count without a zero digit, which is why 1 is taken off before each
// division: 28 gives 27 % 26 = 1, B, then 27 / 26 = 1, A, so AB. Zero and negative numbers give an
// empty string.
std::string NumberToLetters(int32_t N, bool Upper) {
  std::string R;
  int64_t V = N;
  while (V > 0) {
    R.insert(R.begin(), static_cast<char>((Upper ? 'A' : 'a') + (V - 1) % 26));
    V = (V - 1) / 26;
  }
  return R;
}

std::string NumberToRoman(int32_t N, bool Lower) {
  if (N <= 0) return "?";
  // The table must stay in descending order with the subtractive pairs included, as the largest
  // fitting value is taken each time: 1994 becomes M, CM, XC, IV. From 4000 on, M simply repeats.
  static const struct {
    int32_t Value;
    const char* Text;
  } Numerals[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
                  {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
  std::string R;
  for (const auto& E : Numerals)
    while (N >= E.Value) {
      R += E.Text;
      N -= E.Value;
    }
  if (Lower)
    for (char& C : R) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  return R;
}

std::string MarkerNumberToText(int32_t N, TRVListType ListType) {
  switch (ListType) {
    case rvlstDecimal:
    case rvlstImageListCounter:
      return IntToStr(N);
    case rvlstLowerAlpha:
    case rvlstUpperAlpha:
      return NumberToLetters(N, ListType == rvlstUpperAlpha);
    case rvlstLowerRoman:
    case rvlstUpperRoman:
      return NumberToRoman(N, ListType == rvlstLowerRoman);
    default:
      return std::string();
  }
}

size_t MarkerLevelsNamed(const std::string& Pattern, size_t Limit) {
  // No index a pattern gives is larger than a number written in it, and each further format
  // names the level after the one before.
  size_t Largest = 0, Formats = 0, Number = 0;
  for (const char C : Pattern) {
    if (C >= '0' && C <= '9') {
      // Capping at each digit keeps a long run of digits from overflowing.
      Number = std::min(Number * 10 + static_cast<size_t>(C - '0'), Limit);
      Largest = std::max(Largest, Number);
    } else {
      Number = 0;
      if (C == '%') ++Formats;
    }
  }
  // An upper bound, not an exact count: "%0:s.%1:s" has largest number 1 and two formats, giving 1
  // + 1 + 2 = 4. Digits in plain text can only raise it, up to Limit.
  return std::min(Limit, Largest + 1 + Formats);
}

std::string FormatMarkerPattern(const std::string& Pattern, const std::vector<std::string>& LevelTexts) {
  // A list has hundreds of levels and a pattern names one or two: only those are handed on.
  const size_t Named = MarkerLevelsNamed(Pattern, LevelTexts.size());
  std::vector<TFormatArg> Args(LevelTexts.begin(), LevelTexts.begin() + static_cast<std::ptrdiff_t>(Named));
  try {
    return Format(Pattern, Args);
  } catch (const EConvertError&) {
    // The pattern comes with the document: one that does not format numbers nothing.
    return std::string();
  }
}

std::string SymbolBulletToPlainText(const std::string& S) {
  std::string R;
  for (char C : S) {
    // Plain char may be signed, so the comparisons need the unsigned byte. A byte with no match is
    // copied unchanged.
    const auto B = static_cast<uint8_t>(C);
    if ((B >= 0xA7 && B <= 0xAA) || B == 0xB7 || B == 0xD7 || B == 0xE0)
      R += '*';
    else if (B == 0xDB)
      R += "<=>";
    else if (B == 0xDC)
      R += "<=";
    else if (B == 0xDE)
      R += "=>";
    else if (B == 0xAB)
      R += "<->";
    else if (B == 0xAC)
      R += "<-";
    else if (B == 0xAE)
      R += "->";
    else
      R += C;
  }
  return R;
}

// The first matching test wins. Several codes may share one character, and a code that no test
// covers becomes the bullet U+2022.
char32_t WingdingsToUnicode(uint8_t Code) {
  const int C = Code;
  auto In = [C](std::initializer_list<int> L) {
    for (int V : L)
      if (V == C) return true;
    return false;
  };
  if (C == 40) return 0x260E;
  if (C == 69) return 0x261C;
  if (C == 70) return 0x261E;
  if (C == 74) return 0x263A;
  if (C == 82) return 0x263C;
  if (C == 92) return 0x0950;
  if (C == 107) return 0x0026;
  if (C == 108) return 0x25CF;
  if (C == 109 || (C >= 161 && C <= 163) || C == 166) return 0x25CB;
  if (C == 110) return 0x25A0;
  if ((C >= 111 && C <= 114) || (C >= 120 && C <= 122) || C == 127 || C == 168 || C >= 253) return 0x25A1;
  if (In({115, 116, 119})) return 0x2666;
  if (In({117, 118})) return 0x25C6;
  if (C >= 128 && C <= 138) return 0x30 + (C - 128);
  if (C >= 139 && C <= 149) return 0x30 + (C - 139);
  if (C == 158) return 0x00B7;
  if (In({160, 167})) return 0x25AA;
  if (In({164, 165}) || (C >= 183 && C <= 194)) return 0x25CE;
  if (C >= 169 && C <= 182) return 0x2605;
  // These four tests sort codes by direction into solid triangles: 215 points left, 216 right, 217
  // up and 218 down.
  if (In({213, 215, 219, 223, 231, 239})) return 0x25C4;
  if (In({214, 216, 220, 224, 232, 240})) return 0x25BA;
  if (In({217, 221, 225, 233, 241})) return 0x25B2;
  if (In({218, 222, 226, 234, 242})) return 0x25BC;
  if (In({249, 250})) return 0x25AB;
  return 0x2022;
}

}  // namespace quillamy
