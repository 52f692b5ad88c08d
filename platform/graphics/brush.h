// The canvas brush: colour and style (solid, clear or a hatch).
#pragma once

#include <cstdint>
#include <functional>

#include "platform/base/colors.h"

namespace quillamy {

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

class TBrush {
 public:
  TColor GetColor() const { return Color_; }
  void SetColor(TColor Value) { Set(Color_, Value); }
  TBrushStyle GetStyle() const { return Style_; }
  void SetStyle(TBrushStyle Value) { Set(Style_, Value); }

  // The platform's BS_* style and, for hatches, the HS_* hatch.
  uint32_t PlatformStyle() const;
  uint32_t PlatformHatch() const;

  void Assign(const TBrush& Source);
  friend bool operator==(const TBrush& A, const TBrush& B) { return A.Color_ == B.Color_ && A.Style_ == B.Style_; }

  std::function<void()> OnChange;

 private:
  template <class T>
  void Set(T& Field, T Value) {
    if (Field == Value) return;
    Field = Value;
    if (OnChange) OnChange();
  }
  TColor Color_ = clWhite;
  TBrushStyle Style_ = bsSolid;
};

}  // namespace quillamy
