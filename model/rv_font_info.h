// Text styles: the record every text run refers to by index, its properties as a set for
// masked equality and selective copies, equality, closeness, the INI form, and (in
// rv_font_info_draw.cpp) what the style does on a canvas and in CSS.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/rv_custom_info.h"
#include "model/rv_types.h"
#include "platform/base/colors.h"
#include "platform/base/enum_set.h"
#include "platform/graphics/font.h"

namespace quillamy {

class TCanvas;
class TStream;
class TRVStyle;

// TRVFontStyles (StyleEx).
using TRVFontStyles = uint8_t;
constexpr TRVFontStyles rvfsOverline = 0x01;
constexpr TRVFontStyles rvfsAllCaps = 0x02;

// TRVProtectOptions: one bit per option, by ordinal.
using TRVProtectOptions = uint16_t;
constexpr TRVProtectOptions rvprStyleProtect = 1u << 0;
constexpr TRVProtectOptions rvprModifyProtect = 1u << 1;
constexpr TRVProtectOptions rvprDeleteProtect = 1u << 2;
constexpr TRVProtectOptions rvprConcateProtect = 1u << 3;
constexpr TRVProtectOptions rvprRVFInsertProtect = 1u << 4;
constexpr TRVProtectOptions rvprDoNotAutoSwitch = 1u << 5;
constexpr TRVProtectOptions rvprParaStartProtect = 1u << 6;
constexpr TRVProtectOptions rvprSticking = 1u << 7;
constexpr TRVProtectOptions rvprStickToTop = 1u << 8;
constexpr TRVProtectOptions rvprStickToBottom = 1u << 9;
constexpr TRVProtectOptions rvprAllProtection = 0x3FF;

// TRVTextOptions.
using TRVTextOptions = uint8_t;
constexpr TRVTextOptions rvteoHTMLCode = 0x01;
constexpr TRVTextOptions rvteoRTFCode = 0x02;

enum TRVFontInfoProperty : uint8_t {
  rvfiFontName = 0,
  rvfiSize = 1,
  rvfiCharset = 2,
  rvfiUnicode = 3,
  rvfiBold = 4,
  rvfiItalic = 5,
  rvfiUnderline = 6,
  rvfiStrikeout = 7,
  rvfiOverline = 8,
  rvfiAllCaps = 9,
  rvfiVShift = 10,
  rvfiColor = 11,
  rvfiBackColor = 12,
  rvfiJump = 13,
  rvfiHoverBackColor = 14,
  rvfiHoverColor = 15,
  rvfiJumpCursor = 16,
  rvfiNextStyleNo = 17,
  rvfiProtection = 18,
  rvfiCharScale = 19,
  rvfiBaseStyleNo = 20,
  rvfiBiDiMode = 21,
  rvfiCharSpacing = 22,
  rvfiHTMLCode = 23,
  rvfiRTFCode = 24,
  rvfiCustom = 25
};
using TRVFontInfoProperties = TEnumSet<TRVFontInfoProperty>;
constexpr TRVFontInfoProperties RVAllFontInfoProperties = TRVFontInfoProperties::FromBits((uint64_t(1) << 26) - 1);

// Drawing states of a text run (TRVTextDrawStates), by ordinal.
using TRVTextDrawStates = uint8_t;
constexpr TRVTextDrawStates rvtsSelected = 1u << 0;
constexpr TRVTextDrawStates rvtsHover = 1u << 1;
constexpr TRVTextDrawStates rvtsItemStart = 1u << 2;
constexpr TRVTextDrawStates rvtsItemEnd = 1u << 3;
constexpr TRVTextDrawStates rvtsDrawItemStart = 1u << 4;
constexpr TRVTextDrawStates rvtsDrawItemEnd = 1u << 5;
constexpr TRVTextDrawStates rvtsControlFocused = 1u << 6;
constexpr TRVTextDrawStates rvtsSpecialCharacters = 1u << 7;

class TCustomRVFontInfo : public TCustomRVInfo {
 public:
  TCustomRVFontInfo() { StyleName_ = "Font Style"; }
  std::string ClassName() const override { return "TCustomRVFontInfo"; }
  // From a text style every property; from a TFont name, size, colour, style and charset.
  void Assign(const TPersistent* Source) override;

  bool IsEqualStyle(const TCustomRVInfo& Value, bool IgnoreReferences, bool IgnoreID) const override;
  bool IsEqualStyleMapped(const TCustomRVInfo& Value, const TRVIntegerList& Mapping,
                          const TRVIntegerList* TextStyleMapping) override;
  int32_t GetSimilarity(const TCustomRVInfo& Value) const override;
  virtual bool IsEqualIgnoring(const TCustomRVFontInfo& Value, TRVFontInfoProperties IgnoreList) const;

  virtual void SaveToINI(TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat) const;
  virtual void LoadFromINI(const TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat,
                           bool DefJump, TCursor DefJumpCursor);

  // Canvas and CSS (rv_font_info_draw.cpp).
  void GetLogFont(TLogFont& LogFont, const TCanvas& Canvas, bool UseStylePPI) const;
  void Apply(TCanvas& Canvas, TRVBiDiMode DefBiDiMode, bool UseStylePPI) const;
  // Apply with the resolution the size is computed for already known (StylePPI's answer): a
  // style sheet knows it for its own styles.
  void ApplyAt(TCanvas& Canvas, TRVBiDiMode DefBiDiMode, int PPI) const;
  void ApplyColor(TCanvas& Canvas, const TRVStyle* RVStyle, TRVTextDrawStates DrawState, bool Printing,
                  TRVColorMode ColorMode) const;
  void SaveCSSToStream(TStream& Stream, const TCustomRVFontInfo* BaseStyle, bool Multiline, bool UTF8) const;

  TRVBiDiMode BiDiMode = rvbdUnspecified;
  bool Jump = false;
  TCursor JumpCursor = crJump;
  std::string FontName = "Arial";
  int32_t Size = 10;
  TColor Color = clWindowText;
  TColor BackColor = clNone;
  TColor HoverColor = clNone;
  TColor HoverBackColor = clNone;
  TFontStyles Style;
  TRVFontStyles StyleEx = 0;
  int32_t VShift = 0;
  uint8_t Charset = DEFAULT_CHARSET;
  TRVProtectOptions Protection = 0;
  TRVTextOptions Options = 0;
  int32_t CharScale = 100;
  int32_t CharSpacing = 0;

 protected:
  // The resolution the style's size is computed for: the collection's PixelsPerInch with
  // UseStylePPI, else 0.
  int StylePPI(bool UseStylePPI) const;

 private:
  // GetLogFont at the resolution PPI (0: the canvas font's).
  void GetLogFontAt(TLogFont& LogFont, const TCanvas& Canvas, int PPI) const;
};

class TFontInfo : public TCustomRVFontInfo {
 public:
  std::string ClassName() const override { return "TFontInfo"; }
  void Assign(const TPersistent* Source) override;
  bool IsEqualStyle(const TCustomRVInfo& Value, bool IgnoreReferences, bool IgnoreID) const override;
  bool IsEqualStyleMapped(const TCustomRVInfo& Value, const TRVIntegerList& Mapping,
                          const TRVIntegerList* TextStyleMapping) override;
  bool IsEqualIgnoring(const TCustomRVFontInfo& Value, TRVFontInfoProperties IgnoreList) const override;
  int MapPassCount() const override { return 3; }
  bool IsMapPassCandidate(const TCustomRVInfo& Candidate, int Pass) const override;
  void MergeFixUp(const TRVIntegerList& Mapping, const TRVIntegerList* TextStyleMapping) override;
  void SaveToINI(TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat) const override;
  void LoadFromINI(const TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat, bool DefJump,
                   TCursor DefJumpCursor) override;

  // Draws one run; the caller has applied the font and the colours (rv_font_info_draw.cpp).
  void Draw(const std::string& Text, TCanvas& Canvas, int32_t StyleNo, int32_t SpaceBefore, int32_t Left, int32_t Top,
            int32_t Width, int32_t Height, TRVStyle* RVStyle, TRVTextDrawStates DrawState, bool Printing,
            bool FitToWidth, TRVColorMode ColorMode, TRVBiDiMode DefBiDiMode) const;

  int32_t NextStyleNo = -1;
  bool Unicode = false;

 private:
  // Spaces shown as middle dots, no-break spaces as degree signs.
  void DrawSpecialCharacters(const std::string& Text, TCanvas& Canvas, int32_t X0, int32_t Top) const;

 public:
  TRVFontInfoProperties ModifiedProperties;
};

// Assign from and to the platform font: name, size, colour, style and charset.
void AssignFontToStyle(TCustomRVFontInfo& Style, const TFont& Font);
void AssignStyleToFont(const TCustomRVFontInfo& Style, TFont& Font);

class TFontInfos : public TCustomRVInfos {
 public:
  // Items are made by Factory (the sheet's text-style class); null makes TFontInfo.
  explicit TFontInfos(TPersistent* Owner, TItemFactory Factory = nullptr);
  ~TFontInfos() override;
  std::string ClassName() const override { return "TFontInfos"; }

  TFontInfo* Items(int Index) const { return static_cast<TFontInfo*>(TCollection::Items(Index)); }
  TFontInfo* Add() { return static_cast<TFontInfo*>(TCollection::Add()); }
  // The style at Index, or outside the collection the placeholder: a copy of style 0 made on
  // first need, white on red, kept as it was made.
  TFontInfo* GetItem(int Index) const { return IsValidIndex(Index) ? Items(Index) : Placeholder(); }
  void SetItem(int Index, const TFontInfo& Value);
  bool IsValidIndex(int Index) const { return Index >= 0 && Index < Count(); }

  int32_t FindMatchingStyle(int32_t BaseStyle, const TFontInfo& Style, TRVFontInfoProperties Mask) const;

  // A resolution font sizes may be computed for instead of the canvas's; 0 = the canvas's.
  int32_t PixelsPerInch = 0;

 private:
  // GetItem outside the collection.
  TFontInfo* Placeholder() const;
  mutable std::unique_ptr<TFontInfo> Invalid_;
};

}  // namespace quillamy
