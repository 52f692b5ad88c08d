// One picture already saved during an HTML export: bullets, hotspots and list markers look
// here first so that each image is written once per page.
#pragma once

#include <string>

#include "platform/base/colors.h"
#include "platform/base/object.h"

namespace quillamy {

class TCustomImageList;
class TGraphic;

class TRVHTMLBulletInfo : public TObject {
 public:
  std::string ClassName() const override { return "TRVHTMLBulletInfo"; }
  std::string Location;
  // Identity only: the export never owns these.
  const TCustomImageList* ImageList = nullptr;
  int ImageIndex = 0;
  const TGraphic* Graphic = nullptr;
  TColor BackColor = clNone;
};

}  // namespace quillamy
