// Metric records of a sized font, in device pixels, with the meaning of the platform's
// TEXTMETRIC, OUTLINETEXTMETRIC and ABC records.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/geometry.h"

namespace quillamy {

// tmPitchAndFamily bits. TMPF_FIXED_PITCH is set for VARIABLE-pitch fonts (the platform's
// historical meaning); use TTextMetric::IsFixedPitch to ask the plain question.
enum : uint8_t { TMPF_FIXED_PITCH = 0x01, TMPF_VECTOR = 0x02, TMPF_DEVICE = 0x08, TMPF_TRUETYPE = 0x04 };

struct TTextMetric {
  int32_t tmHeight = 0;
  int32_t tmAscent = 0;
  int32_t tmDescent = 0;
  int32_t tmInternalLeading = 0;
  int32_t tmExternalLeading = 0;
  int32_t tmAveCharWidth = 0;
  int32_t tmMaxCharWidth = 0;
  int32_t tmWeight = 0;
  int32_t tmOverhang = 0;
  int32_t tmDigitizedAspectX = 0;
  int32_t tmDigitizedAspectY = 0;
  char16_t tmFirstChar = 0;
  char16_t tmLastChar = 0;
  char16_t tmDefaultChar = 0;
  char16_t tmBreakChar = 0;
  uint8_t tmItalic = 0;
  uint8_t tmUnderlined = 0;
  uint8_t tmStruckOut = 0;
  uint8_t tmPitchAndFamily = 0;
  uint8_t tmCharSet = 0;

  bool IsFixedPitch() const { return (tmPitchAndFamily & TMPF_FIXED_PITCH) == 0; }
};

// Outline metrics of a sized font. Lengths are device pixels at the font's em size
// (otmEMSquare is the em in pixels); ask for an em of 1000 pixels to get the values in
// thousandths of an em as font descriptors want them.
struct TOutlineTextMetric {
  TTextMetric otmTextMetrics;
  uint32_t otmEMSquare = 0;          // the em in the units of every other field
  uint32_t otmDesignUnitsPerEm = 0;  // the face's own units per em
  int32_t otmItalicAngle = 0;        // tenths of a degree, negative leans right
  double ItalicAngleDegrees = 0;     // the same, unrounded
  int32_t otmAscent = 0;             // typographic ascent (positive up)
  int32_t otmDescent = 0;            // typographic descent (negative below the base line)
  int32_t otmLineGap = 0;
  int32_t otmsCapEmHeight = 0;
  int32_t otmsXHeight = 0;
  TRect otmrcFontBox;  // xMin, yMax, xMax, yMin as Left, Top, Right, Bottom (y up)
  int32_t otmsStrikeoutSize = 0;
  int32_t otmsStrikeoutPosition = 0;
  int32_t otmsUnderscoreSize = 0;
  int32_t otmsUnderscorePosition = 0;  // negative below the base line
  uint16_t otmfsType = 0;              // embedding licence bits of the OS/2 table
  uint16_t MacStyle = 0;
  bool IsSerif = false;     // from the face's family class where the face says so
  bool IsSymbolic = false;  // the face has a symbol cmap
  std::u16string FamilyName;
  std::u16string StyleName;
  std::u16string FullName;
  std::string PostScriptName;
};

}  // namespace quillamy
