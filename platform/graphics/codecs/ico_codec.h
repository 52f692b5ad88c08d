// ICO files: the directory and each image (a packed DIB of twice the icon's height holding
// colours and the 1-bit AND mask, or a PNG). Images decode to 32-bit pixels with alpha.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/codecs/pixel_buffer.h"

namespace quillamy {

inline constexpr const char* SInvalidIcon = "Icon image is not valid";

struct TIconEntry {
  int Width = 0;
  int Height = 0;
  int BitCount = 0;
  size_t Offset = 0;
  size_t Size = 0;
};

// The directory of an icon file (type 1) or cursor file (type 2); every entry is checked to
// lie inside the data.
std::vector<TIconEntry> ReadIconDirectory(const uint8_t* Data, size_t Size);
TPixelBuffer ReadIconImage(const uint8_t* Data, size_t Size, const TIconEntry& Entry);
// The entry a picture shows: the largest, then the deepest colour.
size_t BestIconEntry(const std::vector<TIconEntry>& Entries);
// An icon file with one 32-bit image (alpha kept, AND mask from alpha 0).
std::string WriteIconFile(const TPixelBuffer& Pixels);

}  // namespace quillamy
