// TPNGObject: a PNG picture held as pixels (32 bits when it has alpha), written with its
// compression level and, when set, a transparent colour.
#pragma once

#include <string>

#include "platform/base/colors.h"
#include "platform/graphics/codecs/pixel_buffer.h"
#include "platform/graphics/graphic.h"

namespace quillamy {

class TPNGObject : public TGraphic {
 public:
  TPNGObject();
  std::string ClassName() const override { return "TPNGObject"; }

  int32_t GetWidth() const override { return Pixels_.Width(); }
  int32_t GetHeight() const override { return Pixels_.Height(); }
  bool GetEmpty() const override { return Pixels_.Empty(); }
  bool GetTransparent() const override;

  // zlib level 0..9 (ERangeError otherwise).
  void SetCompressionLevel(int Value);
  // A colour written as transparent (clNone: none). It applies to the pixels the picture
  // holds when it is saved.
  TColor GetTransparentColor() const { return TransparentColor_; }
  void SetTransparentColor(TColor Value) { TransparentColor_ = Value; }

  const TPixelBuffer& Pixels() const { return Pixels_; }
  void SetPixels(TPixelBuffer Pixels) { Pixels_ = std::move(Pixels); }

  void LoadFromStream(TStream& Stream) override;
  void SaveToStream(TStream& Stream) const override;
  void Assign(const TPersistent* Source) override;
  void Draw(TCanvas& Canvas, const TRect& Rect) const override;

 protected:
  void AssignTo(TPersistent* Dest) const override;

 private:
  TPixelBuffer Pixels_;
  int CompressionLevel_ = 7;
  TColor TransparentColor_ = clNone;
};

}  // namespace quillamy
