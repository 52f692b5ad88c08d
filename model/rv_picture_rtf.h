// A picture as an RTF \pict group: bitmaps as DIBs, metafiles as EMF or WMF, JPEG and PNG
// pictures as they are (by option and class), anything else converted.
#pragma once

#include <cstdint>

#include "model/rv_types.h"

namespace quillamy {

class TGraphic;
class TStream;

// Nothing for a null Graphic. ImageWidth and ImageHeight (screen pixels, 0 or less for the
// picture's own size) become \picscalex and \picscaley.
void WritePictureRTF(TStream& Stream, const TGraphic* Graphic, int32_t ImageWidth, int32_t ImageHeight,
                     TRVRTFOptions RTFOptions, double TwipsPerPixel);

}  // namespace quillamy
