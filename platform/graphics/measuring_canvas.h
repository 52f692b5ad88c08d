// A canvas that draws nothing: state, mapping and text measurement only, on a device of a
// given resolution (the screen unless told otherwise). Layout measures on it.
#pragma once

#include "platform/graphics/canvas.h"

namespace quillamy {

class TMeasuringCanvas : public TCanvas {
 public:
  TMeasuringCanvas() : TCanvas(ScreenDeviceCaps()) {}
  explicit TMeasuringCanvas(const TDeviceCaps& Device) : TCanvas(Device) {}
  std::string ClassName() const override { return "TMeasuringCanvas"; }
};

}  // namespace quillamy
