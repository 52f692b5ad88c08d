// GIF, PNG and JPEG pictures as documents and pasted data carry them: every reader gets the
// same bytes and must read them or raise an error, nothing else.
#include <cstddef>
#include <cstdint>

#include "platform/base/exceptions.h"
#include "platform/graphics/codecs/gif_codec.h"
#include "platform/graphics/codecs/jpeg_codec.h"
#include "platform/graphics/codecs/png_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace quillamy;
  try {
    ReadGifImage(Data, Size);
  } catch (const EInputError&) {
  }
  try {
    ReadPngImage(Data, Size);
  } catch (const EInputError&) {
  }
  try {
    ReadJpegInfo(Data, Size);
    ReadJpegImage(Data, Size);
  } catch (const EInputError&) {
  }
  return 0;
}
