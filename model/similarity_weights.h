// How close two integers or two colours are, for finding the closest existing style to an
// imported one. Higher is closer.
#pragma once

#include <cstdint>

#include "platform/base/colors.h"

namespace quillamy {

int32_t IntSimilarityWeight(int32_t Old, int32_t New, int32_t Weight);
int32_t ColorSimilarityWeight(TColor Color1, TColor Color2, int32_t Weight, int32_t Bonus);

}  // namespace quillamy
