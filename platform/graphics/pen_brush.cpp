/*
 * Translates pens and brushes into the platform's constants and copies one pen or brush onto
 * another. The pen looks its values up in tables by enumerator, while the brush chooses them by a
 * switch.
 */
#include "platform/graphics/brush.h"
#include "platform/graphics/gdi_consts.h"
#include "platform/graphics/pen.h"

namespace quillamy {

uint32_t TPen::PlatformStyle() const {
  static constexpr uint32_t Styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
  return Styles[Style_];
}

uint32_t TPen::PlatformMode() const {
  static constexpr uint32_t Modes[] = {R2_BLACK,       R2_WHITE,      R2_NOP,         R2_NOT,
                                       R2_COPYPEN,     R2_NOTCOPYPEN, R2_MERGEPENNOT, R2_MASKPENNOT,
                                       R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN,    R2_NOTMERGEPEN,
                                       R2_MASKPEN,     R2_NOTMASKPEN, R2_XORPEN,      R2_NOTXORPEN};
  return Modes[Mode_];
}

// The event comes once, after all four fields are in place, so a handler sees a complete pen.
// Unlike the setters it fires even when nothing differed; the target keeps its own handler.
void TPen::Assign(const TPen& Source) {
  Color_ = Source.Color_;
  Width_ = Source.Width_;
  Style_ = Source.Style_;
  Mode_ = Source.Mode_;
  if (OnChange) OnChange();
}

uint32_t TBrush::PlatformStyle() const {
  switch (Style_) {
    case bsSolid:
      return BS_SOLID;
    case bsClear:
      return BS_NULL;
    default:
      return BS_HATCHED;
  }
}

// The 0 for unhatched styles is also the platform's HS_HORIZONTAL, so a caller has to check the
// style first.
uint32_t TBrush::PlatformHatch() const {
  switch (Style_) {
    case bsHorizontal:
      return HS_HORIZONTAL;
    case bsVertical:
      return HS_VERTICAL;
    case bsFDiagonal:
      return HS_FDIAGONAL;
    case bsBDiagonal:
      return HS_BDIAGONAL;
    case bsCross:
      return HS_CROSS;
    case bsDiagCross:
      return HS_DIAGCROSS;
    default:
      return 0;
  }
}

void TBrush::Assign(const TBrush& Source) {
  Color_ = Source.Color_;
  Style_ = Source.Style_;
  if (OnChange) OnChange();
}

}  // namespace quillamy
