// Metafiles as documents carry them: EMF checked record by record, WMF converted to EMF, and
// the result played into a recording canvas, which reads every record again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/graphics/emf_reader.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace quillamy;
  try {
    TEmfReader::Enumerate(Data, Size, [](const TEmfRecord& R) {
      (void)R.UInt(R.Size > 4 ? R.Size - 4 : 0);
      return true;
    });
  } catch (const EInputError&) {
  }
  try {
    TReadOnlyMemoryStream In(Data, static_cast<int64_t>(Size));
    TMetafile Picture;
    Picture.LoadFromStream(In);
    TMetafile Page;
    TMetafileCanvas Canvas(Page, TDeviceCaps::ForResolution(96, 200, 200));
    Canvas.StretchDraw(Rect(0, 0, 200, 200), Picture);
  } catch (const EInputError&) {
  }
  return 0;
}
