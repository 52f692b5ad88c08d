// TIcon: an icon file kept as it was read; it shows its largest image (with the deepest
// colours), transparent where the image is.
#pragma once

#include <memory>
#include <string>

#include "platform/graphics/codecs/pixel_buffer.h"
#include "platform/graphics/graphic.h"

namespace quillamy {

class TIcon : public TGraphic {
 public:
  TIcon();
  ~TIcon() override;
  std::string ClassName() const override { return "TIcon"; }

  int32_t GetWidth() const override { return Image_.Width(); }
  int32_t GetHeight() const override { return Image_.Height(); }
  bool GetEmpty() const override { return Data_.empty(); }
  bool GetTransparent() const override { return true; }

  // The image shown, 32 bits with alpha.
  const TPixelBuffer& Pixels() const { return Image_; }
  // An icon of one image made from pixels (alpha kept).
  void SetPixels(const TPixelBuffer& Pixels);

  void LoadFromStream(TStream& Stream) override;
  void SaveToStream(TStream& Stream) const override;
  void Assign(const TPersistent* Source) override;
  void Draw(TCanvas& Canvas, const TRect& Rect) const override;

 private:
  void SetData(std::string Data);

  std::string Data_;
  TPixelBuffer Image_;
};

}  // namespace quillamy
