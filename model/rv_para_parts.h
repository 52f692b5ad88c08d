// The value parts of a paragraph style, also used on their own by tables and dialogs: a
// rectangle of four integers, a rectangle of four Booleans, a border with its drawing and a
// background rectangle with its drawing; and the names of the paragraph style's properties.
#pragma once

#include <cstdint>
#include <string>

#include "model/rv_types.h"
#include "platform/base/colors.h"
#include "platform/base/enum_set.h"
#include "platform/base/geometry.h"
#include "platform/base/object.h"

namespace quillamy {

class TCanvas;
class TCustomIniFile;

// The ordinals double as bit positions: the sets below are built from 64-bit masks in which bit n
// stands for the property with value n. Renumbering or inserting an entry shifts the meaning of
// the masks in RVAllParaInfoProperties and its two halves, so they have to change together.
enum TRVParaInfoProperty : uint8_t {
  rvpiFirstIndent = 0,
  rvpiLeftIndent = 1,
  rvpiRightIndent = 2,
  rvpiSpaceBefore = 3,
  rvpiSpaceAfter = 4,
  rvpiAlignment = 5,
  rvpiNextParaNo = 6,
  rvpiDefStyleNo = 7,
  rvpiLineSpacing = 8,
  rvpiLineSpacingType = 9,
  rvpiBackground_Color = 10,
  rvpiBackground_BO_Left = 11,
  rvpiBackground_BO_Top = 12,
  rvpiBackground_BO_Right = 13,
  rvpiBackground_BO_Bottom = 14,
  rvpiBorder_Color = 15,
  rvpiBorder_Style = 16,
  rvpiBorder_Width = 17,
  rvpiBorder_InternalWidth = 18,
  rvpiBorder_BO_Left = 19,
  rvpiBorder_BO_Top = 20,
  rvpiBorder_BO_Right = 21,
  rvpiBorder_BO_Bottom = 22,
  rvpiBorder_Vis_Left = 23,
  rvpiBorder_Vis_Top = 24,
  rvpiBorder_Vis_Right = 25,
  rvpiBorder_Vis_Bottom = 26,
  rvpiNoWrap = 27,
  rvpiReadOnly = 28,
  rvpiStyleProtect = 29,
  rvpiDoNotWantReturns = 30,
  rvpiKeepLinesTogether = 31,
  rvpiKeepWithNext = 32,
  rvpiTabs = 33,
  rvpiBiDiMode = 34,
  rvpiCustom = 35
};
// One set type serves the whole set and both halves the stream form splits it into (ordinals 0-26
// and 27-34); the halves only matter to the stream form.
using TRVParaInfoProperties = TEnumSet<TRVParaInfoProperty>;
using TRVParaInfoProperties1 = TRVParaInfoProperties;
using TRVParaInfoProperties2 = TRVParaInfoProperties;
// Bits 0 to 35, which takes in rvpiCustom, the highest ordinal. A property added after it needs a
// wider shift here.
constexpr TRVParaInfoProperties RVAllParaInfoProperties = TRVParaInfoProperties::FromBits((uint64_t(1) << 36) - 1);
// Bits 0 to 26, that is rvpiFirstIndent up to and including rvpiBorder_Vis_Bottom.
constexpr TRVParaInfoProperties RVAllParaInfoProperties1 = TRVParaInfoProperties::FromBits((uint64_t(1) << 27) - 1);
// Bits 27 to 34: the mask of the low 35 bits with the first half's 27 bits taken out, so the
// halves share no property. It runs from rvpiNoWrap to rvpiBiDiMode. rvpiCustom (35) lies in
// neither half, so joining the halves does not give RVAllParaInfoProperties.
constexpr TRVParaInfoProperties RVAllParaInfoProperties2 =
    TRVParaInfoProperties::FromBits(((uint64_t(1) << 35) - 1) & ~((uint64_t(1) << 27) - 1));

// Four independent integers, one for each side, all zero at first. The fields are declared top
// first, while the methods that take one flag per side list left, top, right, bottom; the flags
// are plain Booleans, so a call in the wrong order still compiles.
class TRVRect : public TPersistent {
 public:
  std::string ClassName() const override { return "TRVRect"; }
  void Assign(const TPersistent* Source) override;
  void AssignValidProperties(const TRVRect& Source, bool ValidLeft, bool ValidTop, bool ValidRight, bool ValidBottom);
  void SetAll(int32_t Value) { Top = Left = Right = Bottom = Value; }
  // Replaces R completely. TRect is filled in the order left, top, right, bottom, which is not the
  // order in which this class declares its fields, so the values are named one by one.
  void AssignToRect(TRect& R) const { R = {Left, Top, Right, Bottom}; }
  void AssignToRectIfGreater(TRect& R) const;
  void InflateRect(TRect& R) const;
  // Only R is changed. The method is const, so the stored sides keep their unscaled values and the
  // same object can serve devices of different resolution.
  void InflateRectScaled(TRect& R, const TRVScreenDeviceRes& Res) const;
  bool IsEqual(const TRVRect& Value) const;
  bool IsSameExcept(const TRVRect& Value, bool IgnoreLeft, bool IgnoreTop, bool IgnoreRight, bool IgnoreBottom) const;
  int32_t SimilarityValue(const TRVRect& Value, int32_t Weight) const;
  void SaveToINI(TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat) const;
  void LoadFromINI(const TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat);

  int32_t Top = 0, Left = 0, Right = 0, Bottom = 0;
};

// The Boolean counterpart of TRVRect, with the same left, top, right, bottom order in its
// parameter lists.
class TRVBooleanRect : public TPersistent {
 public:
  // SetAll runs after the field initialisers, so DefValue decides the state: TRVBooleanRect(false)
  // starts with all four sides false although the fields are declared with true. The constructor
  // is explicit, so a bare bool is not silently turned into a rectangle.
  explicit TRVBooleanRect(bool DefValue = true) { SetAll(DefValue); }
  std::string ClassName() const override { return "TRVBooleanRect"; }
  void Assign(const TPersistent* Source) override;
  void SetAll(bool Value) { Top = Left = Right = Bottom = Value; }
  void SetValues(bool ALeft, bool ATop, bool ARight, bool ABottom);
  void AssignValidProperties(const TRVBooleanRect& Source, bool ValidLeft, bool ValidTop, bool ValidRight,
                             bool ValidBottom);
  bool IsEqual(const TRVBooleanRect& Value) const;
  bool IsEqualToValues(bool ALeft, bool ATop, bool ARight, bool ABottom) const;
  // IsAllEqual(false) is not the opposite of IsAllEqual(true). With Top true and the other three
  // false, both calls answer false.
  bool IsAllEqual(bool Value) const { return Top == Value && Left == Value && Right == Value && Bottom == Value; }
  bool IsSameExcept(const TRVBooleanRect& Value, bool IgnoreLeft, bool IgnoreTop, bool IgnoreRight,
                    bool IgnoreBottom) const;
  void SaveToINI(TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat) const;
  void LoadFromINI(const TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat);

  bool Top = true, Left = true, Right = true, Bottom = true;
};

enum TRVBorderStyle : uint8_t {
  rvbNone = 0,
  rvbSingle = 1,
  rvbDouble = 2,
  rvbTriple = 3,
  rvbThickInside = 4,
  rvbThickOutside = 5
};

// The line style, widths, colour, visible sides and offsets of a border. Both rectangles are held
// by value, so they live and die with the border and are never null.
class TRVBorder : public TPersistent {
 public:
  std::string ClassName() const override { return "TRVBorder"; }
  void Assign(const TPersistent* Source) override;
  // Takes the set that spans the whole paragraph style rather than one flag per side, so a caller
  // can pass the same set here and to TRVBackgroundRect.
  void AssignValidProperties(const TRVBorder& Source, TRVParaInfoProperties Valid);
  // Hands out the member itself, not a copy: a change made through the reference changes this
  // border at once, and the reference must not outlive the border.
  TRVBooleanRect& VisibleBorders() { return VisibleBorders_; }
  const TRVBooleanRect& VisibleBorders() const { return VisibleBorders_; }
  TRVRect& BorderOffsets() { return BorderOffsets_; }
  const TRVRect& BorderOffsets() const { return BorderOffsets_; }
  // Assigns into the existing member, so references obtained earlier from BorderOffsets() stay
  // valid and see the new values.
  void SetBorderOffsets(const TRVRect& Value) { BorderOffsets_.Assign(&Value); }

  bool IsEqual(const TRVBorder& Value) const;
  bool IsSameExcept(const TRVBorder& Value, TRVParaInfoProperties IgnoreList) const;
  int32_t GetTotalWidth() const;
  int32_t SimilarityValue(const TRVBorder& Value) const;
  // Around Rect (the text box) widened by the offsets, on the screen in rvcmColor.
  void Draw(const TRect& Rect, TCanvas& Canvas) const;
  // Rect in device units; offsets, widths and the one-pixel step scaled.
  void DrawScaled(const TRect& Rect, TCanvas& Canvas, const TRVScreenDeviceRes& Res, TRVColorMode ColorMode) const;
  void SaveToINI(TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat) const;
  void LoadFromINI(const TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat);

  TColor Color = clWindowText;
  // A new border has no line style, yet its widths are already 1 and its four sides are switched
  // on. Those fields therefore say nothing about whether a border is wanted; Style has to be
  // looked at.
  TRVBorderStyle Style = rvbNone;
  int32_t Width = 1;
  int32_t InternalWidth = 1;

 private:
  // R arrives by value, so the drawing can adjust its own copy without disturbing the caller's
  // rectangle.
  void DoDraw(TRect R, TCanvas& Canvas, int32_t W, int32_t IW, int32_t P, TRVColorMode ColorMode) const;
  TRVBooleanRect VisibleBorders_{true};
  TRVRect BorderOffsets_;
};

// A fill colour with its own offsets, separate from those of TRVBorder, so the two can reach out
// from the text by different amounts.
class TRVBackgroundRect : public TPersistent {
 public:
  std::string ClassName() const override { return "TRVBackgroundRect"; }
  void Assign(const TPersistent* Source) override;
  void AssignValidProperties(const TRVBackgroundRect& Source, TRVParaInfoProperties Valid);
  TRVRect& BorderOffsets() { return BorderOffsets_; }
  const TRVRect& BorderOffsets() const { return BorderOffsets_; }
  void SetBorderOffsets(const TRVRect& Value) { BorderOffsets_.Assign(&Value); }
  // Applies the offsets to R in place. Draw is given no device resolution, so any scaling has to
  // be in the rectangle before it is passed there.
  void PrepareDrawScaled(TRect& R, const TRVScreenDeviceRes& Res) const { BorderOffsets_.InflateRectScaled(R, Res); }
  void Draw(const TRect& Rect, TCanvas& Canvas, bool Printing, TRVColorMode ColorMode) const;
  bool IsEqual(const TRVBackgroundRect& Value) const;
  bool IsSameExcept(const TRVBackgroundRect& Value, TRVParaInfoProperties IgnoreList) const;
  int32_t SimilarityValue(const TRVBackgroundRect& Value) const;
  void SaveToINI(TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat) const;
  void LoadFromINI(const TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat);

  TColor Color = clNone;

 private:
  TRVRect BorderOffsets_;
};

}  // namespace quillamy
