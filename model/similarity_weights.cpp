/*
 * Scores how alike two integers or two colours are: the closer they are, the higher the result,
 * which can drop below zero.
 */
#include "model/similarity_weights.h"

#include <cmath>
#include <cstdlib>

#include "platform/base/arith.h"

namespace quillamy {

int32_t IntSimilarityWeight(int32_t Old, int32_t New, int32_t Weight) {
  // Zero cannot be a divisor, so the distance counts as it is: New 0 gives Weight, 1 gives 0, 3
  // gives -2 * Weight.
  if (Old == 0) return static_cast<int32_t>((1 - std::llabs(static_cast<int64_t>(New))) * Weight);
  const double Rel = 1.0 - std::fabs(static_cast<double>(Old) - New) / std::fabs(static_cast<double>(Old));
  return static_cast<int32_t>(Round(Rel * Weight));
}

int32_t ColorSimilarityWeight(TColor Color1, TColor Color2, int32_t Weight, int32_t Bonus) {
  if (Color1 == clNone && Color2 == clNone) return 3 * Weight + Bonus;
  if (Color1 == clNone || Color2 == clNone) return 0;
  const TColorRef C1 = ColorToRGB(Color1), C2 = ColorToRGB(Color2);
  const uint8_t Ch1[3] = {GetRValue(C1), GetGValue(C1), GetBValue(C1)};
  const uint8_t Ch2[3] = {GetRValue(C2), GetGValue(C2), GetBValue(C2)};
  int32_t Result = 0;
  int Bright1 = 0, Bright2 = 0;
  for (int I = 0; I < 3; ++I) {
    if (Ch1[I] > 64) ++Bright1;
    if (Ch2[I] > 64) ++Bright2;
    Result -= std::abs(Ch1[I] - Ch2[I]) * Weight / 255;
  }
  // The bonus needs a channel above 64 in both colours, or in neither.
  if ((Bright1 > 0) == (Bright2 > 0)) Result += Bonus;
  return Result;
}

}  // namespace quillamy
