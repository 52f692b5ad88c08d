// An image of an image list as an RTF picture (bullets, hotspots and image-list markers).
#pragma once

#include "model/rv_rtf_font_table.h"

namespace quillamy {

class TCustomImageList;
class TStream;

// "{\pict ...}" of image ImageIndex: with rvrtfSaveBitmapDefault as a device-independent
// bitmap, otherwise as a Windows metafile of the list's image size. Nothing without a list
// or for an index outside it.
void WriteImageListPictureRTF(TStream& Stream, const TCustomImageList* ImageList, int ImageIndex,
                              TRVRTFOptions RTFOptions);

}  // namespace quillamy
