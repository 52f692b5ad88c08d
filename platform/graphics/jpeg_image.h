// TJPEGImage: a picture kept as its JFIF data. It decodes when drawn or converted, and encodes
// (with its quality, grayscale and progressive settings) when it was assigned pixels and is
// saved.
#pragma once

#include <memory>
#include <string>

#include "platform/graphics/codecs/pixel_buffer.h"
#include "platform/graphics/graphic.h"

namespace quillamy {

class TBitmap;

enum TJPEGPixelFormat { jf24Bit, jf8Bit };
enum TJPEGPerformance { jpBestQuality, jpBestSpeed };

class TJPEGImage : public TGraphic {
 public:
  TJPEGImage();
  ~TJPEGImage() override;
  std::string ClassName() const override { return "TJPEGImage"; }

  int32_t GetWidth() const override;
  int32_t GetHeight() const override;
  bool GetEmpty() const override;

  // 1..100 (ERangeError otherwise); used when pixels are encoded.
  void SetCompressionQuality(int Value);
  // True for a grey picture; setting it makes the next encoding grey.
  bool GetGrayscale() const;
  void SetGrayscale(bool Value);
  // Output format and speed: kept for the callers that set them; decoding is always full.
  TJPEGPixelFormat GetPixelFormat() const { return PixelFormat_; }
  void SetPixelFormat(TJPEGPixelFormat Value) { PixelFormat_ = Value; }

  // The JFIF data (encoding pending pixels first).
  const std::string& Data() const;
  // The decoded pixels.
  const TPixelBuffer& Pixels() const;
  // Encodes pending pixels now.
  void Compress();

  void LoadFromStream(TStream& Stream) override;
  void SaveToStream(TStream& Stream) const override;
  void Assign(const TPersistent* Source) override;
  void Draw(TCanvas& Canvas, const TRect& Rect) const override;

 protected:
  void AssignTo(TPersistent* Dest) const override;

 private:
  void SetData(std::string Data);

  mutable std::string Data_;
  mutable std::unique_ptr<TPixelBuffer> Pixels_;
  // Pixels assigned but not encoded yet.
  mutable bool Pending_ = false;
  int Width_ = 0;
  int Height_ = 0;
  bool Grayscale_ = false;
  int Quality_ = 90;
  bool Progressive_ = false;
  TJPEGPixelFormat PixelFormat_ = jf24Bit;
  TJPEGPerformance Performance_ = jpBestQuality;
};

}  // namespace quillamy
