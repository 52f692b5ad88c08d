/*
 * Puts the corners of a rectangle in order, one axis at a time, leaving coordinates already in
 * order untouched.
 */
#include "pdf/pdf_geometry.h"

#include <utility>

namespace quillamy {

void NormalizeRect(int& X1, int& Y1, int& X2, int& Y2) {
  if (X2 < X1) std::swap(X1, X2);
  if (Y2 < Y1) std::swap(Y1, Y2);
}

void NormalizeRectPt(double& X1, double& Y1, double& X2, double& Y2) {
  if (X2 < X1) std::swap(X1, X2);
  if (Y2 < Y1) std::swap(Y1, Y2);
}

}  // namespace quillamy
