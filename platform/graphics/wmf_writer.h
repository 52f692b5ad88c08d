// Windows metafiles written by us, for the RTF writer's \wmetafile pictures: a placeable WMF
// (its 22-byte header first) whose one drawing record shows a picture's pixels stretched over
// the picture's frame.
#pragma once

#include <cstdint>
#include <string>

namespace quillamy {

class TMetafile;
class TPixelBuffer;

// Pixels stretched over Width x Height logical units, Inch units to the inch.
std::string WritePlaceableWmf(const TPixelBuffer& Pixels, int32_t Width, int32_t Height, int Inch);
// The metafile drawn at its own size on white, as a placeable WMF at its reference resolution.
std::string MetafileToPlaceableWmf(const TMetafile& Metafile);

}  // namespace quillamy
