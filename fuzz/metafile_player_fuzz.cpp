// Windows and enhanced metafiles: loaded (WMF converted to EMF records) and played onto a
// small raster canvas, so every record the player reads is reached.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/raster_canvas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace quillamy;
  try {
    TMetafile Metafile;
    TMemoryStream Stream(std::string(reinterpret_cast<const char*>(Data), Size));
    Metafile.LoadFromStream(Stream);
    TRasterCanvas Canvas(64, 64);
    Canvas.StretchDraw(Rect(0, 0, 64, 64), Metafile);
  } catch (const EInputError&) {
  }
  return 0;
}
