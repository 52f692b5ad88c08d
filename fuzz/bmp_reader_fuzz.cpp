// BMP files and packed DIBs (the same bytes read both ways).
#include <cstddef>
#include <cstdint>

#include "platform/base/exceptions.h"
#include "platform/graphics/codecs/bmp_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace quillamy;
  try {
    TPixelBuffer Pixels = ReadBitmapFile(Data, Size);
    WriteBitmapFile(Pixels);
  } catch (const EInputError&) {
  }
  try {
    ReadPackedDIB(Data, Size, false);
  } catch (const EInputError&) {
  }
  try {
    ReadPackedDIB(Data, Size, true);
  } catch (const EInputError&) {
  }
  return 0;
}
