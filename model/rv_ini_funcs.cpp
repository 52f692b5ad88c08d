/*
 * Stores numbers, flags, long strings, fonts and colours as text in an ini file and reads them
 * back. Values equal to their default are left out, so writer and reader have to agree on the
 * defaults. Long strings are spread over numbered keys, and a font becomes one comma-separated
 * line built from the style and colour conversions here. Each writer has a reader that depends on
 * its exact format, so the two must be changed together.
 */
#include "model/rv_ini_funcs.h"

#include <utility>
#include <vector>

#include "platform/base/exceptions.h"
#include "platform/base/int_text.h"
#include "platform/base/safe_format.h"
#include "platform/base/string_list.h"

namespace quillamy {

namespace {

// Length of a piece in bytes, not characters, so a multi-byte character may be split between two
// keys; joining the pieces restores it. Reading does not depend on this number.
constexpr size_t LongStringPiece = 500;

// Key "Text" and piece 2 give "Text_2". Numbering starts at 0.
std::string PieceKey(const std::string& Key, size_t N) { return Key + "_" + std::to_string(N); }

// Built once, on first use, and searched from the top in both directions. Were two constants to
// have the same value, ColorToString would give the name listed first, while StringToColor would
// accept both.
const std::vector<std::pair<TColor, const char*>>& ColorNames() {
  static const std::vector<std::pair<TColor, const char*>> Names = {{clBlack, "clBlack"},
                                                                    {clMaroon, "clMaroon"},
                                                                    {clGreen, "clGreen"},
                                                                    {clOlive, "clOlive"},
                                                                    {clNavy, "clNavy"},
                                                                    {clPurple, "clPurple"},
                                                                    {clTeal, "clTeal"},
                                                                    {clGray, "clGray"},
                                                                    {clSilver, "clSilver"},
                                                                    {clRed, "clRed"},
                                                                    {clLime, "clLime"},
                                                                    {clYellow, "clYellow"},
                                                                    {clBlue, "clBlue"},
                                                                    {clFuchsia, "clFuchsia"},
                                                                    {clAqua, "clAqua"},
                                                                    {clWhite, "clWhite"},
                                                                    {clMoneyGreen, "clMoneyGreen"},
                                                                    {clSkyBlue, "clSkyBlue"},
                                                                    {clCream, "clCream"},
                                                                    {clMedGray, "clMedGray"},
                                                                    {clNone, "clNone"},
                                                                    {clDefault, "clDefault"},
                                                                    {clScrollBar, "clScrollBar"},
                                                                    {clBackground, "clBackground"},
                                                                    {clActiveCaption, "clActiveCaption"},
                                                                    {clInactiveCaption, "clInactiveCaption"},
                                                                    {clMenu, "clMenu"},
                                                                    {clWindow, "clWindow"},
                                                                    {clWindowFrame, "clWindowFrame"},
                                                                    {clMenuText, "clMenuText"},
                                                                    {clWindowText, "clWindowText"},
                                                                    {clCaptionText, "clCaptionText"},
                                                                    {clActiveBorder, "clActiveBorder"},
                                                                    {clInactiveBorder, "clInactiveBorder"},
                                                                    {clAppWorkSpace, "clAppWorkSpace"},
                                                                    {clHighlight, "clHighlight"},
                                                                    {clHighlightText, "clHighlightText"},
                                                                    {clBtnFace, "clBtnFace"},
                                                                    {clBtnShadow, "clBtnShadow"},
                                                                    {clGrayText, "clGrayText"},
                                                                    {clBtnText, "clBtnText"},
                                                                    {clInactiveCaptionText, "clInactiveCaptionText"},
                                                                    {clBtnHighlight, "clBtnHighlight"},
                                                                    {cl3DDkShadow, "cl3DDkShadow"},
                                                                    {cl3DLight, "cl3DLight"},
                                                                    {clInfoText, "clInfoText"},
                                                                    {clInfoBk, "clInfoBk"}};
  return Names;
}

}  // namespace

// A value equal to Default is not written, and a key already in the file is left as it is. Whoever
// reads the key must supply the same default.
void IniWriteInteger(TCustomIniFile& Ini, const std::string& Section, const std::string& Key, int32_t Value,
                     int32_t Default) {
  if (Value != Default) Ini.WriteInteger(Section, Key, Value);
}

void IniWriteBool(TCustomIniFile& Ini, const std::string& Section, const std::string& Key, bool Value, bool Default) {
  if (Value != Default) Ini.WriteString(Section, Key, Value ? "Yes" : "No");
}

// Default is turned into text so that a missing key yields it. A key that is present counts as
// true only if it says "yes" in some mix of case; other text gives false even when Default is
// true.
bool IniReadBool(const TCustomIniFile& Ini, const std::string& Section, const std::string& Key, bool Default) {
  std::string S = Ini.ReadString(Section, Key, Default ? "Yes" : "No");
  return SameText(S, "YES");
}

// A value of 1200 bytes becomes pieces of 500, 500 and 200 under the numbers 0, 1 and 2, and N
// ends at 3. The clean-up then deletes from number 3 upwards until a number is missing. An empty
// value writes nothing and clears the pieces from 0 on.
void IniWriteLongString(TCustomIniFile& Ini, const std::string& Section, const std::string& Key,
                        const std::string& Value) {
  size_t N = 0;
  for (size_t Pos = 0; Pos < Value.size(); Pos += LongStringPiece, ++N)
    Ini.WriteString(Section, PieceKey(Key, N), Value.substr(Pos, LongStringPiece));
  // Pieces of an older, longer value would be read back after the new ones.
  while (Ini.ValueExists(Section, PieceKey(Key, N))) Ini.DeleteKey(Section, PieceKey(Key, N++));
}

// The pieces carry no count, so reading ends at the first key that is missing or empty. The
// numbers must therefore run without gaps, and a piece must not be empty; IniWriteLongString
// writes them that way.
std::string IniReadLongString(const TCustomIniFile& Ini, const std::string& Section, const std::string& Key) {
  std::string Result;
  for (size_t N = 0;; ++N) {
    std::string Piece = Ini.ReadString(Section, PieceKey(Key, N), "");
    if (Piece.empty()) break;
    Result += Piece;
  }
  return Result;
}

// The letters come in a fixed order, so bold and underline give "BU". A plain style gives an empty
// field.
std::string FontStyleToIniStr(TFontStyles Style) {
  std::string S;
  if (Style.Contains(fsBold)) S += 'B';
  if (Style.Contains(fsItalic)) S += 'I';
  if (Style.Contains(fsUnderline)) S += 'U';
  if (Style.Contains(fsStrikeOut)) S += 'S';
  return S;
}

// Order, case and repeated letters do not matter, and unknown letters are skipped, so "ub" gives
// the same set as "BU".
TFontStyles IniStrToFontStyle(const std::string& Text) {
  TFontStyles R;
  for (char C : Text) switch (C) {
      case 'B':
      case 'b':
        R.Include(fsBold);
        break;
      case 'I':
      case 'i':
        R.Include(fsItalic);
        break;
      case 'U':
      case 'u':
        R.Include(fsUnderline);
        break;
      case 'S':
      case 's':
        R.Include(fsStrikeOut);
        break;
      default:
        break;
    }
  return R;
}

// The order of the six fields is the format itself: name, height, style letters, pitch, colour,
// charset. IniStringToFont finds them by position alone.
std::string FontToIniString(const TFont& Font) {
  return Format("%s,%d,%s,%d,%s,%d",
                {Font.GetName(), int64_t(Font.GetHeight()), FontStyleToIniStr(Font.GetStyle()),
                 int64_t(Font.GetPitch()), ColorToString(Font.GetColor()), int64_t(Font.GetCharset())});
}

// Fields are applied from left to right as far as they go. A text with two fields sets the name
// and height and leaves the font's other properties as they were; fields after the sixth are
// ignored.
void IniStringToFont(const std::string& Text, TFont& Font) {
  std::vector<std::string> Fields;
  size_t Pos = 0;
  for (;;) {
    size_t C = Text.find(',', Pos);
    // Without a further comma the rest of the text is the last field. Empty fields are kept,
    // because dropping one would shift those after it to the wrong property.
    Fields.push_back(Text.substr(Pos, C == std::string::npos ? std::string::npos : C - Pos));
    if (C == std::string::npos) break;
    Pos = C + 1;
  }
  for (size_t I = 0; I < Fields.size() && I < 6; ++I) {
    const std::string& F = Fields[I];
    switch (I) {
      case 0:
        Font.SetName(F);
        break;
      case 1:
        Font.SetHeight(StrToInt(F));
        break;
      case 2:
        Font.SetStyle(IniStrToFontStyle(F));
        break;
      case 3: {
        int32_t P = StrToInt(F);
        // A number that is neither of the two named pitches falls back to the default, so a stray
        // value never reaches the font.
        Font.SetPitch(P == fpVariable ? fpVariable : P == fpFixed ? fpFixed : fpDefault);
        break;
      }
      case 4:
        Font.SetColor(StringToColor(F));
        break;
      case 5:
        // Just the low 8 bits are kept, so 257 would become 1.
        Font.SetCharset(static_cast<uint8_t>(StrToInt(F)));
        break;
    }
  }
}

std::string ColorToString(TColor Color) {
  for (const auto& [C, Name] : ColorNames())
    if (C == Color) return Name;
  // The cast to unsigned writes the bit pattern, so a negative colour value has no minus sign. An
  // unnamed colour with the value 0x123456 gives "$00123456", padded to eight digits.
  return "$" + IntToHex(static_cast<uint32_t>(Color), 8);
}

// Names are tried first and in any case, so "clred" finds clRed. Text that matches none is taken
// as a number, the form ColorToString uses for unnamed colours.
TColor StringToColor(const std::string& Text) {
  for (const auto& [C, Name] : ColorNames())
    if (SameText(Name, Text)) return C;
  return StrToInt(Text);
}

}  // namespace quillamy
