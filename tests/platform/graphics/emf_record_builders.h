// Single EMF records built for tests of the readers: the few shapes most tests need.
#pragma once

#include <cstdint>
#include <string>

#include "platform/graphics/emf_writer.h"

namespace quillamy {

inline TEmfRecordBuilder Rec(uint32_t Type) { return TEmfRecordBuilder(Type); }
// A record of one 32-bit value, or of two (a point or a size).
inline std::string R1(uint32_t Type, uint32_t V) { return Rec(Type).U32(V).Finish(); }
inline std::string R2(uint32_t Type, int32_t A, int32_t B) { return Rec(Type).I32(A).I32(B).Finish(); }
inline std::string Pen(uint32_t Slot, uint32_t Style, int32_t Width, uint32_t Color) {
  return Rec(EMR_CREATEPEN).U32(Slot).U32(Style).I32(Width).I32(0).U32(Color).Finish();
}
inline std::string Brush(uint32_t Slot, uint32_t Style, uint32_t Color) {
  return Rec(EMR_CREATEBRUSHINDIRECT).U32(Slot).U32(Style).U32(Color).U32(0).Finish();
}

}  // namespace quillamy
