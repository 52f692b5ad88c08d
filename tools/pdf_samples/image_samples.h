// A sample page with an image of every encoding the writer makes: deflated RGB, JPEG from
// pixels and from a JPEG file, CCITT fax (G3, G3 2-D, G4) of a 1-bit picture, and a picture
// drawn through a stencil mask.
#pragma once

namespace quillamy {

class TPDFDocument;

void ImagesPage(TPDFDocument& Document);

}  // namespace quillamy
