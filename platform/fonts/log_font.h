// The logical font record: what a program asks for (face, size, weight, style, charset), as
// the canvas, the metafile records and the font layer exchange it. Heights are in logical
// units: negative means character (em) height, positive means cell height, 0 the default.
#pragma once

#include <cstdint>
#include <string>

namespace quillamy {

constexpr int LF_FACESIZE = 32;

enum : int32_t {
  FW_DONTCARE = 0,
  FW_THIN = 100,
  FW_EXTRALIGHT = 200,
  FW_LIGHT = 300,
  FW_NORMAL = 400,
  FW_MEDIUM = 500,
  FW_SEMIBOLD = 600,
  FW_BOLD = 700,
  FW_EXTRABOLD = 800,
  FW_HEAVY = 900
};

enum : uint8_t {
  ANSI_CHARSET = 0,
  DEFAULT_CHARSET = 1,
  SYMBOL_CHARSET = 2,
  MAC_CHARSET = 77,
  SHIFTJIS_CHARSET = 128,
  HANGEUL_CHARSET = 129,
  JOHAB_CHARSET = 130,
  GB2312_CHARSET = 134,
  CHINESEBIG5_CHARSET = 136,
  GREEK_CHARSET = 161,
  TURKISH_CHARSET = 162,
  VIETNAMESE_CHARSET = 163,
  HEBREW_CHARSET = 177,
  ARABIC_CHARSET = 178,
  BALTIC_CHARSET = 186,
  RUSSIAN_CHARSET = 204,
  THAI_CHARSET = 222,
  EASTEUROPE_CHARSET = 238,
  OEM_CHARSET = 255
};

// lfPitchAndFamily: pitch in the low two bits, family in the high nibble.
enum : uint8_t {
  DEFAULT_PITCH = 0,
  FIXED_PITCH = 1,
  VARIABLE_PITCH = 2,
  FF_DONTCARE = 0x00,
  FF_ROMAN = 0x10,
  FF_SWISS = 0x20,
  FF_MODERN = 0x30,
  FF_SCRIPT = 0x40,
  FF_DECORATIVE = 0x50
};

struct TLogFont {
  int32_t lfHeight = 0;
  int32_t lfWidth = 0;       // average character width; 0 keeps the face's own proportions
  int32_t lfEscapement = 0;  // tenths of a degree, counter-clockwise
  int32_t lfOrientation = 0;
  int32_t lfWeight = FW_NORMAL;
  uint8_t lfItalic = 0;
  uint8_t lfUnderline = 0;
  uint8_t lfStrikeOut = 0;
  uint8_t lfCharSet = DEFAULT_CHARSET;
  uint8_t lfOutPrecision = 0;
  uint8_t lfClipPrecision = 0;
  uint8_t lfQuality = 0;
  uint8_t lfPitchAndFamily = 0;
  std::u16string lfFaceName;  // at most LF_FACESIZE - 1 units; longer names are cut when recorded

  friend bool operator==(const TLogFont&, const TLogFont&) = default;
};

// Bold as the font layer and the PDF writer decide it.
constexpr bool IsBoldWeight(int32_t Weight) { return Weight >= 600; }

}  // namespace quillamy
