// A sample page with an image of every encoding the writer makes: deflated RGB, JPEG from
// pixels and from a JPEG file, CCITT fax (G3, G3 2-D, G4) of a 1-bit picture, and a picture
// drawn through a stencil mask.
#pragma once

#include "platform/graphics/codecs/pixel_buffer.h"

namespace quillamy {

class TPDFDocument;

void ImagesPage(TPDFDocument& Document);

// The 1-bit picture of the fax-coded images: checkers with a diagonal, 61 x 47, palette black
// then white, so that the coder meets runs of every length.
TPixelBuffer FaxSamplePicture();

}  // namespace quillamy
