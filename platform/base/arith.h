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

// What the checked operations below raise, out of line so that the checks stay small enough
// to be inlined where layout does its arithmetic line by line.
[[noreturn]] void RaiseIntOverflow();
[[noreturn]] void RaiseRangeError();

// Overflow-checked arithmetic: raise EIntOverflow instead of wrapping.
inline int32_t CheckedAdd(int32_t A, int32_t B) {
  int32_t R;
  if (__builtin_add_overflow(A, B, &R)) RaiseIntOverflow();
  return R;
}
inline int64_t CheckedAdd(int64_t A, int64_t B) {
  int64_t R;
  if (__builtin_add_overflow(A, B, &R)) RaiseIntOverflow();
  return R;
}
inline int32_t CheckedMul(int32_t A, int32_t B) {
  int32_t R;
  if (__builtin_mul_overflow(A, B, &R)) RaiseIntOverflow();
  return R;
}
inline int64_t CheckedMul(int64_t A, int64_t B) {
  int64_t R;
  if (__builtin_mul_overflow(A, B, &R)) RaiseIntOverflow();
  return R;
}
inline int32_t CheckedSub(int32_t A, int32_t B) {
  int32_t R;
  if (__builtin_sub_overflow(A, B, &R)) RaiseIntOverflow();
  return R;
}
// Narrowing with a range check (ERangeError).
inline int32_t CheckedToInt32(int64_t A) {
  if (A < INT32_MIN || A > INT32_MAX) RaiseRangeError();
  return static_cast<int32_t>(A);
}

}  // namespace quillamy
