// Integer helpers with fixed semantics. MulDiv and Round are deliberately different:
// MulDiv rounds halves away from zero (as the Windows function), Round sends halves to the
// even neighbour. Never substitute one for the other.
#pragma once

#include <cstdint>

namespace quillamy {

// Number * Numerator / Denominator with a 64-bit intermediate, rounded half away from zero.
// Answers -1 when Denominator is 0 or the result does not fit 32 bits.
int32_t MulDiv(int32_t Number, int32_t Numerator, int32_t Denominator);

// Nearest integer, halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). Raises EIntOverflow
// when the value is not finite or out of the 64-bit range.
int64_t Round(double Value);
// The same, checked into 32 bits.
int32_t Round32(double Value);

// Overflow-checked arithmetic: raise EIntOverflow instead of wrapping.
int32_t CheckedAdd(int32_t A, int32_t B);
int64_t CheckedAdd(int64_t A, int64_t B);
int32_t CheckedMul(int32_t A, int32_t B);
int64_t CheckedMul(int64_t A, int64_t B);
int32_t CheckedSub(int32_t A, int32_t B);
// Narrowing with a range check (ERangeError).
int32_t CheckedToInt32(int64_t A);

}  // namespace quillamy
