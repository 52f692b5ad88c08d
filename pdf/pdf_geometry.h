// Rectangle helpers of the page operations and the annotations.
#pragma once

#include "pdf/writer_utils.h"

namespace quillamy {

// Swaps the coordinates so that x1 <= x2 and y1 <= y2.
void NormalizeRect(int& X1, int& Y1, int& X2, int& Y2);
void NormalizeRectPt(double& X1, double& Y1, double& X2, double& Y2);

}  // namespace quillamy
