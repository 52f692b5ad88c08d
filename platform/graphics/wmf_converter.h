// Windows metafiles (placeable, with the 22-byte header, or plain) converted into EMF records,
// so that documents' WMF pictures go through the one EMF reader. Every WMF record's size and
// the counts inside the records read are checked; a bad file raises EInvalidGraphic.
#pragma once

#include <cstdint>
#include <string>

namespace quillamy {

// What the record carrying a plain WMF says of its size (a picture record's mapping mode and
// extents, as documents store them beside the bits): MapMode 1 to 6 gives the extents in that
// mode's fixed units; 7 (isotropic) and 8 (anisotropic) give them in 0.01 mm, and when they are
// not positive the picture keeps the size of its own window.
struct TWmfPictureSize {
  int32_t MapMode = 8;
  int32_t XExt = 0;
  int32_t YExt = 0;
};

// Converts Wmf to EMF bytes. IsWmf (when given) tells that the input was a WMF at all. Size
// (when given) sizes a WMF without a placeable header. A placeable header that names no units
// per inch counts in twips (1440 per inch). PlainInch is the number of logical units to the
// inch of a WMF without a placeable header; 0 takes one unit as one pixel.
std::string ConvertWmfToEmf(const std::string& Wmf, bool* IsWmf = nullptr, const TWmfPictureSize* Size = nullptr,
                            int PlainInch = 0);

}  // namespace quillamy
