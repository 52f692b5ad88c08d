#include "platform/base/arith.h"

#include <cmath>
#include <limits>

#include "platform/base/exceptions.h"

namespace quillamy {

int32_t MulDiv(int32_t Number, int32_t Numerator, int32_t Denominator) {
  if (Denominator == 0) return -1;
  const int64_t Product = static_cast<int64_t>(Number) * Numerator;
  const int64_t Den = Denominator;
  // Work on magnitudes so that halves round away from zero whatever the signs.
  const bool Negative = (Product < 0) != (Den < 0);
  const uint64_t P = Product < 0 ? 0 - static_cast<uint64_t>(Product) : static_cast<uint64_t>(Product);
  const uint64_t D = Den < 0 ? 0 - static_cast<uint64_t>(Den) : static_cast<uint64_t>(Den);
  uint64_t Q = P / D;
  const uint64_t R = P % D;
  if (R * 2 >= D) ++Q;
  if (Negative) {
    if (Q > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) + 1) return -1;
    return static_cast<int32_t>(-static_cast<int64_t>(Q));
  }
  if (Q > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return -1;
  return static_cast<int32_t>(Q);
}

int64_t Round(double Value) {
  // 2^63 exactly; anything at or beyond it does not fit.
  constexpr double Limit = 9223372036854775808.0;
  if (!std::isfinite(Value) || Value >= Limit || Value < -Limit) throw EIntOverflow(SIntOverflow);
  return static_cast<int64_t>(std::nearbyint(Value));  // default rounding mode: ties to even
}

int32_t Round32(double Value) { return CheckedToInt32(Round(Value)); }

void RaiseIntOverflow() { throw EIntOverflow(SIntOverflow); }

void RaiseRangeError() { throw ERangeError(SRangeError); }

}  // namespace quillamy
