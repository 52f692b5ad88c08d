// The canvas pen: colour, width, style and mix mode.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/base/colors.h"

namespace quillamy {

// The order is fixed: PlatformStyle uses the value as a table index, and the raster canvas treats
// the range psDash to psDashDotDot as the dashed styles.
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
// These values index the R2_* table in PlatformMode, so both must keep the same order.
enum TPenMode {
  pmBlack,
  pmWhite,
  pmNop,
  pmNot,
  pmCopy,
  pmNotCopy,
  pmMergePenNot,
  pmMaskPenNot,
  pmMergeNotPen,
  pmMaskNotPen,
  pmMerge,
  pmNotMerge,
  pmMask,
  pmNotMask,
  pmXor,
  pmNotXor
};

class TPen {
 public:
  TColor GetColor() const { return Color_; }
  void SetColor(TColor Value) { Set(Color_, Value); }
  int32_t GetWidth() const { return Width_; }
  // A negative width is stored as 0, which the raster canvas still strokes one pixel wide.
  void SetWidth(int32_t Value) { Set(Width_, Value < 0 ? 0 : Value); }
  TPenStyle GetStyle() const { return Style_; }
  void SetStyle(TPenStyle Value) { Set(Style_, Value); }
  TPenMode GetMode() const { return Mode_; }
  void SetMode(TPenMode Value) { Set(Mode_, Value); }

  // The platform's PS_* style and R2_* mix values.
  uint32_t PlatformStyle() const;
  uint32_t PlatformMode() const;

  void Assign(const TPen& Source);
  friend bool operator==(const TPen& A, const TPen& B) {
    return A.Color_ == B.Color_ && A.Width_ == B.Width_ && A.Style_ == B.Style_ && A.Mode_ == B.Mode_;
  }

  std::function<void()> OnChange;

 private:
  template <class T>
  void Set(T& Field, T Value) {
    // Setting the value already held raises no event; otherwise the field is changed before the
    // handler runs.
    if (Field == Value) return;
    Field = Value;
    if (OnChange) OnChange();
  }
  TColor Color_ = clBlack;
  int32_t Width_ = 1;
  TPenStyle Style_ = psSolid;
  TPenMode Mode_ = pmCopy;
};

}  // namespace quillamy
