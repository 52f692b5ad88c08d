// The picture shown in place of a picture that is missing or cannot be drawn: a 32 x 32
// white square with a grey frame and a red cross, drawn by us as a metafile.
#pragma once

#include <memory>

namespace quillamy {

class TGraphic;

std::unique_ptr<TGraphic> CreateBadPicture();

}  // namespace quillamy
