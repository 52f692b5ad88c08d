// The images of bullets, hotspots and list markers in an HTML export: each distinct image
// (list and index, or graphic, on one background colour) is saved once per page.
#pragma once

#include <string>

#include "model/rv_lists.h"
#include "model/rv_types.h"
#include "platform/base/colors.h"

namespace quillamy {

class TCustomImageList;
class TCustomRVData;
class TGraphic;
class TRVHTMLBulletInfo;

// The location of image ImageIndex of ImageList (or of Graphic, when given) drawn on
// BackColor: a record of BulletList when one matches, else a new file saved through RVData's
// SaveImage and remembered in BulletList (which may be null). Empty when nothing was saved.
std::string SaveHTMLBulletImage(const TCustomImageList* ImageList, int ImageIndex, const TGraphic* Graphic,
                                TRVList<TRVHTMLBulletInfo>* BulletList, TRVSaveOptions SaveOptions, TColor BackColor,
                                const std::string& ImagesPrefix, const std::string& Path, int& ImageSaveNo,
                                TCustomRVData* RVData);

// " border=0 " (or " ") and, with rvsoImageSizes and without NoHTMLImageSize, the size; the
// values are quoted where the page is XHTML (UseCSS: the CSS writer, the one that writes it).
std::string GetHTMLBorderAndSize(TRVSaveOptions SaveOptions, int Width, int Height, bool NoHTMLImageSize, bool UseCSS);

}  // namespace quillamy
