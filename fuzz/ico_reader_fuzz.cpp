// Icon files: the directory and every image in it.
#include <cstddef>
#include <cstdint>

#include "platform/base/exceptions.h"
#include "platform/graphics/codecs/ico_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace quillamy;
  try {
    for (const TIconEntry& Entry : ReadIconDirectory(Data, Size)) {
      try {
        ReadIconImage(Data, Size, Entry);
      } catch (const EInputError&) {
      }
    }
  } catch (const EInputError&) {
  }
  return 0;
}
