/*
 * Fixes the rounding and overflow rules of the integer helpers with worked values. The two
 * rounding functions differ on purpose in what the tests expect: MulDiv sends halves away from
 * zero, Round sends them to the even neighbour. They also report failure differently, MulDiv by
 * returning -1 and the others by throwing.
 */
#include "platform/base/arith.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/base/exceptions.h"

using namespace quillamy;

// The product is formed in more than 32 bits before dividing: 100000 * 100000 is 10000000000, yet
// the quotient 100000000 fits. Since -1 also stands for failure, the result alone cannot
// distinguish it from a true quotient of -1.
TEST(MulDiv, RoundsHalvesAwayFromZeroAndAnswersMinusOneOnZeroDivisor) {
  struct Case {
    int32_t N, Num, Den, Want;
  } Cases[] = {
      {10, 1, 4, 3},                     // 2.5 -> 3
      {-10, 1, 4, -3},                   // -2.5 -> -3
      {10, -1, 4, -3},                   // sign from the numerator
      {-10, -1, 4, 3},                   // both negative
      {10, 1, -4, -3},                   // negative divisor
      {7, 1, 4, 2},                      // 1.75 -> 2
      {5, 1, 4, 1},                      // 1.25 -> 1
      {1, 1, 3, 0},                      // 0.33 -> 0
      {2, 1, 3, 1},                      // 0.67 -> 1
      {100000, 100000, 100, 100000000},  // 64-bit intermediate
      {2147483647, 2, 2, 2147483647},
      {96, 254, 127, 192},     // millimetre conversions stay exact
      {5, 7, 0, -1},           // zero divisor
      {2147483647, 2, 1, -1},  // does not fit 32 bits
      {0, 5, 3, 0},
  };
  for (const auto& C : Cases) EXPECT_EQ(MulDiv(C.N, C.Num, C.Den), C.Want) << C.N << "*" << C.Num << "/" << C.Den;
}

// 1e15 + 0.5 is exactly representable as a double, so that last row is a real tie.
TEST(Round, SendsHalvesToTheEvenNeighbour) {
  struct Case {
    double V;
    int64_t Want;
  } Cases[] = {{0.5, 0},
               {1.5, 2},
               {2.5, 2},
               {3.5, 4},
               {-0.5, 0},
               {-1.5, -2},
               {-2.5, -2},
               {2.4999, 2},
               {2.5001, 3},
               {-2.6, -3},
               {0.0, 0},
               {-0.0, 0},
               {1e15 + 0.5, 1000000000000000}};
  for (const auto& C : Cases) EXPECT_EQ(Round(C.V), C.Want) << C.V;
}

TEST(Round, RejectsValuesThatDoNotFit) {
  EXPECT_THROW(Round(std::nan("")), EIntOverflow);
  EXPECT_THROW(Round(1e300), EIntOverflow);
  EXPECT_THROW(Round(-std::numeric_limits<double>::infinity()), EIntOverflow);
  // 3e9 fits 64 bits but not 32, hence the range error rather than the overflow error.
  EXPECT_THROW(Round32(3e9), ERangeError);
  EXPECT_EQ(Round32(-2147483648.0), std::numeric_limits<int32_t>::min());
}

TEST(CheckedArithmetic, ThrowsInsteadOfWrapping) {
  EXPECT_EQ(CheckedAdd(2147483646, 1), 2147483647);
  EXPECT_THROW(CheckedAdd(2147483647, 1), EIntOverflow);
  EXPECT_THROW(CheckedAdd(int32_t(-2147483647 - 1), -1), EIntOverflow);
  EXPECT_THROW(CheckedMul(65536, 65536), EIntOverflow);
  // The product is exactly -2^31, the lowest 32-bit value, so it must pass. The limit is spelled
  // as a subtraction because 2147483648 does not fit an int literal.
  EXPECT_EQ(CheckedMul(-65536, 32768), -2147483647 - 1);
  // 2^70 exceeds even 64 bits, so the wide overload needs its own check.
  EXPECT_THROW(CheckedMul(int64_t(1) << 40, int64_t(1) << 30), EIntOverflow);
  EXPECT_THROW(CheckedSub(int32_t(-2147483647 - 1), 1), EIntOverflow);
  EXPECT_THROW(CheckedToInt32(int64_t(1) << 31), ERangeError);
}
