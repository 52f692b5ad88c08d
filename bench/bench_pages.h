// A laid-out page drawn as the PDF export draws it: on an A4 metafile at 96 dpi, the text
// inside 10 mm margins.
#pragma once

#include <cstddef>

#include "layout/rv_report_helper.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"

namespace quillamy::bench {

// The size of the page's records in bytes.
inline size_t DrawPageOnMetafile(TRVReportHelper& Helper, int PageNo, const TDeviceCaps& Device) {
  TMetafile Page;
  Page.SetWidth(793);
  Page.SetHeight(1123);
  TMetafileCanvas PageCanvas(Page, Device);
  PageCanvas.SetViewportOrgEx(38, 38);
  Helper.DrawPage(PageNo, PageCanvas, false, 1047);
  PageCanvas.Finish();
  return Page.Data().size();
}

}  // namespace quillamy::bench
