// The abstract picture: anything that has a size and can draw itself on a canvas. Bitmaps,
// metafiles and the compressed picture formats derive from it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/geometry.h"
#include "platform/base/object.h"

namespace quillamy {

class TCanvas;
class TStream;

class TGraphic : public TPersistent {
 public:
  std::string ClassName() const override { return "TGraphic"; }

  virtual int32_t GetWidth() const = 0;
  virtual int32_t GetHeight() const = 0;
  virtual bool GetEmpty() const = 0;
  virtual bool GetTransparent() const { return Transparent_; }
  virtual void SetTransparent(bool Value) { Transparent_ = Value; }

  // Draws the picture stretched into Rect (logical units of Canvas).
  virtual void Draw(TCanvas& Canvas, const TRect& Rect) const = 0;

  virtual void LoadFromStream(TStream& Stream) = 0;
  virtual void SaveToStream(TStream& Stream) const = 0;

 protected:
  bool Transparent_ = false;
};

}  // namespace quillamy
