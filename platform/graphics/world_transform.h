// The 2-D affine world transform (x' = x*eM11 + y*eM21 + eDx, y' = x*eM12 + y*eM22 + eDy),
// 32-bit floats as metafile records carry it.
#pragma once

namespace quillamy {

struct TXForm {
  float eM11 = 1, eM12 = 0, eM21 = 0, eM22 = 1, eDx = 0, eDy = 0;
  friend bool operator==(const TXForm&, const TXForm&) = default;
};

// A then B.
TXForm MultiplyTransform(const TXForm& A, const TXForm& B);

// Applies a MODIFYWORLDTRANSFORM to World: MWT_IDENTITY resets it, MWT_LEFTMULTIPLY puts X
// before it, MWT_RIGHTMULTIPLY after it, MWT_SET replaces it; other modes change nothing.
void ModifyWorldTransform(TXForm& World, const TXForm& X, unsigned Mode);

}  // namespace quillamy
