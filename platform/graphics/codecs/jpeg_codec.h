// JPEG (JFIF) through libjpeg-turbo. Colour images decode to 24 bits, grey ones to 8 bits
// with a grey palette; CMYK and YCCK files are converted to RGB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/graphics/codecs/pixel_buffer.h"

namespace quillamy {

inline constexpr const char* SInvalidJPEG = "JPEG image is not valid";

struct TJpegInfo {
  int Width = 0;
  int Height = 0;
  bool Grayscale = false;
  bool Progressive = false;
  // Four components (CMYK or YCCK), which readers of the data as it is may take for RGB.
  bool Cmyk = false;
};

// The header alone (size, components); raises EInvalidGraphic for anything not a JPEG.
TJpegInfo ReadJpegInfo(const uint8_t* Data, size_t Size);
// A file that ends before its last scan is an error, not a grey-filled picture.
TPixelBuffer ReadJpegImage(const uint8_t* Data, size_t Size, TJpegInfo* Info = nullptr);

struct TJpegWriteOptions {
  int Quality = 90;  // 1..100
  bool Grayscale = false;
  bool Progressive = false;
  // Four components (CMYK or YCCK), which readers of the data as it is may take for RGB.
  bool Cmyk = false;
};
std::string WriteJpegImage(const TPixelBuffer& Pixels, const TJpegWriteOptions& Options);

}  // namespace quillamy
