// The canvas font: the high-level properties (name, size or height, style, colour, charset,
// pitch) over a logical font record that can also be set whole.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/base/colors.h"
#include "platform/fonts/log_font.h"

namespace quillamy {

enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// A set of TFontStyle values.
class TFontStyles {
 public:
  constexpr TFontStyles() = default;
  constexpr TFontStyles(TFontStyle S) : Bits_(S) {}
  static constexpr TFontStyles FromBits(uint8_t Bits) {
    TFontStyles R;
    R.Bits_ = Bits & 0x0F;
    return R;
  }
  constexpr bool Contains(TFontStyle S) const { return (Bits_ & S) != 0; }
  constexpr TFontStyles& Include(TFontStyle S) {
    Bits_ |= S;
    return *this;
  }
  constexpr TFontStyles& Exclude(TFontStyle S) {
    Bits_ &= static_cast<uint8_t>(~S);
    return *this;
  }
  constexpr uint8_t Bits() const { return Bits_; }
  constexpr bool Empty() const { return Bits_ == 0; }
  friend constexpr TFontStyles operator|(TFontStyles A, TFontStyles B) { return FromBits(A.Bits_ | B.Bits_); }
  friend constexpr bool operator==(TFontStyles, TFontStyles) = default;

 private:
  uint8_t Bits_ = 0;
};
constexpr TFontStyles operator|(TFontStyle A, TFontStyle B) { return TFontStyles(A) | TFontStyles(B); }

enum TFontPitch { fpDefault, fpVariable, fpFixed };

class TFont {
 public:
  TFont();

  // Face name as 8-bit text in the system code page, as documents store it.
  const std::string& GetName() const { return Name_; }
  void SetName(const std::string& Value);
  // Size in points: -Height * 72 / PixelsPerInch (rounded); setting it sets Height.
  int32_t GetSize() const;
  void SetSize(int32_t Value);
  // Height in pixels; negative = character height.
  int32_t GetHeight() const { return LogFont_.lfHeight; }
  void SetHeight(int32_t Value);
  TFontStyles GetStyle() const;
  void SetStyle(TFontStyles Value);
  TColor GetColor() const { return Color_; }
  void SetColor(TColor Value);
  uint8_t GetCharset() const { return LogFont_.lfCharSet; }
  void SetCharset(uint8_t Value);
  TFontPitch GetPitch() const;
  void SetPitch(TFontPitch Value);
  // The resolution Size converts through (the device's, set by the canvas).
  int GetPixelsPerInch() const { return PixelsPerInch_; }
  void SetPixelsPerInch(int Value) { PixelsPerInch_ = Value > 0 ? Value : 96; }

  // The whole logical font, as metafiles record it. Setting it replaces every property
  // but the colour; the name follows the record's face.
  const TLogFont& GetLogFont() const { return LogFont_; }
  void SetLogFont(const TLogFont& Value);

  void Assign(const TFont& Source);
  std::function<void()> OnChange;

 private:
  void Changed();
  std::string Name_;
  TLogFont LogFont_;
  TColor Color_ = clWindowText;
  int PixelsPerInch_ = 96;
};

}  // namespace quillamy
