// GIF through giflib: the first image of a file (what a still picture shows) composed on the
// logical screen, and single-image files written from 8-bit pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/graphics/codecs/pixel_buffer.h"

namespace quillamy {

inline constexpr const char* SInvalidGIF = "GIF image is not valid";

struct TGifImage {
  TPixelBuffer Pixels;        // 8 bits, the image's colour table as palette
  int TransparentIndex = -1;  // palette index shown as transparent, -1 for none
};

TGifImage ReadGifImage(const uint8_t* Data, size_t Size);
// Pixels must be 8-bit with at most 256 palette entries (see ReduceColors).
std::string WriteGifImage(const TPixelBuffer& Pixels, int TransparentIndex);

}  // namespace quillamy
