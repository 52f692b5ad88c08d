// A clipping region as a set of rectangles in device pixels (the form regions take inside
// metafile records).
#pragma once

#include <vector>

#include "platform/base/geometry.h"

namespace quillamy {

struct TRegion {
  std::vector<TRect> Rects;
  TRect Bounds() const;
  bool Empty() const { return Rects.empty(); }
};

}  // namespace quillamy
