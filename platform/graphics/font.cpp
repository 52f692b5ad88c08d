/*
 * Keeps a font's properties as views over one logical font record, with the 8-bit name, colour and
 * resolution held beside it. The property setters return early when nothing would change and
 * otherwise end in Changed, which calls OnChange if set. SetLogFont and Assign notify even when
 * the values are equal.
 */
#include "platform/graphics/font.h"

#include "platform/base/arith.h"
#include "platform/fonts/face_names.h"

namespace quillamy {

TFont::TFont() {
  LogFont_.lfFaceName = u"Arial";
  LogFont_.lfHeight = -MulDiv(8, PixelsPerInch_, 72);
  Name_ = "Arial";
}

void TFont::Changed() {
  if (OnChange) OnChange();
}

void TFont::SetName(const std::string& Value) {
  if (Value == Name_) return;
  Name_ = Value;
  LogFont_.lfFaceName = FaceNameToUnicode(Value);
  Changed();
}

// Only the height is stored: 8 points at 96 pixels per inch become -11, which reads back as 8
// there but as 4 at 192.
int32_t TFont::GetSize() const { return -MulDiv(LogFont_.lfHeight, 72, PixelsPerInch_); }

void TFont::SetSize(int32_t Value) { SetHeight(-MulDiv(Value, PixelsPerInch_, 72)); }

void TFont::SetHeight(int32_t Value) {
  if (Value == LogFont_.lfHeight) return;
  LogFont_.lfHeight = Value;
  Changed();
}

TFontStyles TFont::GetStyle() const {
  TFontStyles S;
  if (IsBoldWeight(LogFont_.lfWeight)) S.Include(fsBold);
  if (LogFont_.lfItalic) S.Include(fsItalic);
  if (LogFont_.lfUnderline) S.Include(fsUnderline);
  if (LogFont_.lfStrikeOut) S.Include(fsStrikeOut);
  return S;
}

void TFont::SetStyle(TFontStyles Value) {
  if (Value == GetStyle()) return;
  // A change of any style rewrites the weight as one of these two values, replacing a finer weight
  // that came with the record.
  LogFont_.lfWeight = Value.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  LogFont_.lfItalic = Value.Contains(fsItalic);
  LogFont_.lfUnderline = Value.Contains(fsUnderline);
  LogFont_.lfStrikeOut = Value.Contains(fsStrikeOut);
  Changed();
}

void TFont::SetColor(TColor Value) {
  if (Value == Color_) return;
  Color_ = Value;
  Changed();
}

void TFont::SetCharset(uint8_t Value) {
  if (Value == LogFont_.lfCharSet) return;
  LogFont_.lfCharSet = Value;
  Changed();
}

TFontPitch TFont::GetPitch() const {
  switch (LogFont_.lfPitchAndFamily & 3) {
    case FIXED_PITCH:
      return fpFixed;
    case VARIABLE_PITCH:
      return fpVariable;
    default:
      return fpDefault;
  }
}

void TFont::SetPitch(TFontPitch Value) {
  uint8_t P = Value == fpFixed ? FIXED_PITCH : Value == fpVariable ? VARIABLE_PITCH : DEFAULT_PITCH;
  // The family in the upper bits must survive: 0x22 set to fixed becomes 0x21.
  uint8_t New = static_cast<uint8_t>((LogFont_.lfPitchAndFamily & ~3) | P);
  if (New == LogFont_.lfPitchAndFamily) return;
  LogFont_.lfPitchAndFamily = New;
  Changed();
}

void TFont::SetLogFont(const TLogFont& Value) {
  LogFont_ = Value;
  Name_ = FaceNameToBytes(Value.lfFaceName);
  Changed();
}

// OnChange is not copied: this font keeps its own handler and calls it.
void TFont::Assign(const TFont& Source) {
  Name_ = Source.Name_;
  LogFont_ = Source.LogFont_;
  Color_ = Source.Color_;
  PixelsPerInch_ = Source.PixelsPerInch_;
  Changed();
}

}  // namespace quillamy
