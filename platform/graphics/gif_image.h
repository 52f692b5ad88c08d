// TGIFImage: a GIF picture (its first image) held as 8-bit pixels with an optional transparent
// palette entry. Pictures of more colours are reduced when assigned, with the colour
// reduction and dither mode set beforehand.
#pragma once

#include <string>

#include "platform/graphics/codecs/color_reduction.h"
#include "platform/graphics/codecs/pixel_buffer.h"
#include "platform/graphics/graphic.h"

namespace quillamy {

class TGIFImage : public TGraphic {
 public:
  TGIFImage();
  std::string ClassName() const override { return "TGIFImage"; }

  int32_t GetWidth() const override { return Pixels_.Width(); }
  int32_t GetHeight() const override { return Pixels_.Height(); }
  bool GetEmpty() const override { return Pixels_.Empty(); }
  bool GetTransparent() const override { return TransparentIndex_ >= 0; }

  void SetColorReduction(TColorReduction Value) { ColorReduction_ = Value; }
  void SetDitherMode(TDitherMode Value) { DitherMode_ = Value; }

  const TPixelBuffer& Pixels() const { return Pixels_; }
  // Test seam: the tests read state that the program keeps for its own use.
  int GetTransparentIndex() const { return TransparentIndex_; }

  void LoadFromStream(TStream& Stream) override;
  void SaveToStream(TStream& Stream) const override;
  void Assign(const TPersistent* Source) override;
  void Draw(TCanvas& Canvas, const TRect& Rect) const override;

 protected:
  void AssignTo(TPersistent* Dest) const override;

 private:
  void AssignPixels(const TPixelBuffer& Source, bool Transparent, TColorRef TransparentColor);

  TPixelBuffer Pixels_;
  int TransparentIndex_ = -1;
  TColorReduction ColorReduction_ = rmQuantizeWindows;
  TDitherMode DitherMode_ = dmFloydSteinberg;
};

}  // namespace quillamy
