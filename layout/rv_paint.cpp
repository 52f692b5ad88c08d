// Painting of a formatted document onto a canvas: paragraph backgrounds and borders, text
// backgrounds, soft and hard page breaks, items with their selection, paragraph marks,
// checkpoints and word painters.
#include "layout/rv_formatted_data.h"
#include "layout/rv_soft_page_breaks.h"
#include "model/rv_background.h"
#include "platform/base/geometry.h"
#include "platform/graphics/canvas.h"

namespace quillamy {

void TCustomRVFormattedData::DrawBackground(TCanvas& Canvas, const TRect& Rect) {
  (void)Canvas, (void)Rect;
}

void TCustomRVFormattedData::PaintTo(TCanvas& Canvas, const TRect& Rect) {
  (void)Canvas, (void)Rect;
}

}  // namespace quillamy
