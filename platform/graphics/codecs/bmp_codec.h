// BMP files and packed DIBs (BITMAPINFO followed by the pixels): every header size from the
// 12-byte core header to the 124-byte one, 1/4/8/16/24/32 bits per pixel, BI_RGB, BI_RLE8,
// BI_RLE4, BI_BITFIELDS and BI_ALPHABITFIELDS, top-down and bottom-up rows, palettes; and
// BI_JPEG and BI_PNG, whose bits are a whole JPEG or PNG file.
// Every size, count and offset is checked against the data; bad data raises EInvalidGraphic
// "Bitmap image is not valid".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/graphics/codecs/pixel_buffer.h"

namespace quillamy {

inline constexpr const char* SInvalidBitmap = "Bitmap image is not valid";

// The header's compression kinds.
enum : uint32_t {
  BI_RGB = 0,
  BI_RLE8 = 1,
  BI_RLE4 = 2,
  BI_BITFIELDS = 3,
  BI_JPEG = 4,
  BI_PNG = 5,
  BI_ALPHABITFIELDS = 6
};

struct TDIBImage {
  TPixelBuffer Pixels;
  // Offset just past the pixel data, relative to the start of the data given.
  size_t BitsEnd = 0;
};

// A BMP file: the 14-byte file header ("BM", size, offset of the bits) and a packed DIB.
TPixelBuffer ReadBitmapFile(const uint8_t* Data, size_t Size);
// A packed DIB. An icon image stores twice its height in the header (colour rows, then the
// 1-bit AND mask); with IconImage the colour part alone is read.
TDIBImage ReadPackedDIB(const uint8_t* Data, size_t Size, bool IconImage = false);

// A BMP file with a 40-byte header and uncompressed bottom-up rows: 1, 4 and 8 bits with
// their palettes, 24 bits, 32 bits (BI_RGB, the fourth byte kept as it is).
std::string WriteBitmapFile(const TPixelBuffer& Pixels);
// The same without the 14-byte file header.
std::string WritePackedDIB(const TPixelBuffer& Pixels);

}  // namespace quillamy
