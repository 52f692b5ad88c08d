/*
 * Records a few pen and brush calls into a metafile and hands it over to the caller as its owner.
 */
#include "platform/graphics/bad_picture.h"

#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"

namespace quillamy {

std::unique_ptr<TGraphic> CreateBadPicture() {
  constexpr int Size = 32;
  auto M = std::make_unique<TMetafile>();
  M->SetWidth(Size);
  M->SetHeight(Size);
  {
    TMetafileCanvas C(*M, TDeviceCaps::ForResolution(96, Size, Size));
    C.Brush().SetColor(clWhite);
    C.Pen().SetColor(clGray);
    C.Rectangle(0, 0, Size, Size);
    C.Pen().SetColor(clRed);
    C.Pen().SetWidth(3);
    C.MoveTo(8, 8);
    C.LineTo(Size - 8, Size - 8);
    C.MoveTo(Size - 8, 8);
    C.LineTo(8, Size - 8);
    // The block ends the canvas before M is returned, since the canvas refers to M.
    C.Finish();
  }
  return M;
}

}  // namespace quillamy
