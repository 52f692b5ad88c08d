// The window-to-viewport scale of a device context's mapping, in one place for every canvas
// and every reader of metafile records, so that a picture maps the same way wherever it is
// drawn.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/base/geometry.h"
#include "platform/graphics/gdi_consts.h"

namespace quillamy {

struct TWindowScale {
  double X = 1, Y = 1;
};

// Device units per logical unit along each axis: the viewport extent over the window extent
// (1 where a window extent is zero, which no device context accepts but a file may carry).
// MM_ISOTROPIC keeps the smaller of the two sizes on both axes, each with its own sign, as
// the device does when either extent is set.
inline TWindowScale WindowToViewportScale(uint32_t MapMode, TSize WindowExt, TSize ViewportExt) {
  TWindowScale S;
  S.X = WindowExt.cx ? static_cast<double>(ViewportExt.cx) / WindowExt.cx : 1;
  S.Y = WindowExt.cy ? static_cast<double>(ViewportExt.cy) / WindowExt.cy : 1;
  if (MapMode == MM_ISOTROPIC) {
    const double M = std::min(std::fabs(S.X), std::fabs(S.Y));
    S.X = S.X < 0 ? -M : M;
    S.Y = S.Y < 0 ? -M : M;
  }
  return S;
}

}  // namespace quillamy
