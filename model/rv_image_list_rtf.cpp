/*
 * Writes one image of an image list as an RTF picture group, either through a bitmap handed to
 * WritePictureRTF or by drawing it into a metafile whose bytes go out as hex.
 */
#include "model/rv_image_list_rtf.h"

#include "model/rv_picture_rtf.h"
#include "model/rvf_funcs.h"
#include "model/rvf_lines.h"
#include "platform/base/safe_format.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/device_caps.h"
#include "platform/graphics/image_list.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"
#include "platform/graphics/wmf_writer.h"

namespace quillamy {

void WriteImageListPictureRTF(TStream& Stream, const TCustomImageList* ImageList, int ImageIndex,
                              TRVRTFOptions RTFOptions) {
  if (!ImageList || ImageIndex < 0 || ImageIndex >= ImageList->Count()) return;
  if (RTFOptions & rvrtfSaveBitmapDefault) {
    TBitmap Bmp;
    ImageList->GetBitmap(ImageIndex, Bmp);
    // A bitmap picture at its own size: no scaling words.
    WritePictureRTF(Stream, &Bmp, 0, 0, RTFOptions, 15);
    return;
  }
  TMetafile M;
  M.SetEnhanced(false);
  M.SetWidth(ImageList->GetWidth());
  M.SetHeight(ImageList->GetHeight());
  {
    // The inner block destroys the canvas before M is converted, so that the recording is finished
    // by then.
    TMetafileCanvas C(M, ScreenDeviceCaps());
    ImageList->Draw(C, 0, 0, ImageIndex);
  }
  // The placeable header's 22 bytes are not part of RTF's metafile data.
  const std::string Wmf = MetafileToPlaceableWmf(M).substr(22);
  // Mapping mode 1 counts in pixels, so the sizes are the image's own: a 16 by 16 image gives
  // picw16 and pich16.
  RVFWriteString(Stream,
                 Format("{\\pict\\wmetafile1\\picw%d\\pich%d ", {int64_t{M.GetWidth()}, int64_t{M.GetHeight()}}) +
                     RVFStringToHex(Wmf) + "}");
}

}  // namespace quillamy
