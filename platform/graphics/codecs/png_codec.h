// PNG through libpng. Decoding gives 24-bit pixels, or 32-bit with alpha when the file has
// transparency (an alpha channel, or a tRNS chunk).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/graphics/codecs/pixel_buffer.h"

namespace quillamy {

inline constexpr const char* SInvalidPNG = "PNG image is not valid";

bool IsPngSignature(const uint8_t* Data, size_t Size);
TPixelBuffer ReadPngImage(const uint8_t* Data, size_t Size);

struct TPngWriteOptions {
  int CompressionLevel = 6;          // zlib level 0..9
  TColor TransparentColor = clNone;  // written as a tRNS colour key when set
};
// 32-bit pixels with alpha become RGBA, everything else RGB.
std::string WritePngImage(const TPixelBuffer& Pixels, const TPngWriteOptions& Options);

}  // namespace quillamy
