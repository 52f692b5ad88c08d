#include "layout/rv_fixed_width_data.h"

#include <algorithm>

#include "platform/graphics/measuring_canvas.h"

namespace quillamy {

TRVFixedWidthData::TRVFixedWidthData(TRVStyle* AStyle, TCanvas* Canvas) : Style(AStyle), Canvas_(Canvas) {
  if (!Canvas_) {
    OwnCanvas_ = std::make_unique<TMeasuringCanvas>();
    Canvas_ = OwnCanvas_.get();
  }
}

TRVFixedWidthData::~TRVFixedWidthData() {
  // The items go before the canvas and the markers they may reach.
  TCustomRVFormattedData::Clear();
}

void TRVFixedWidthData::SetDocumentAreaSize(int32_t Width, int32_t Height, bool UpdateScrollBars) {
  AreaWidth = Width;
  AreaHeight = Height;
  if (UpdateScrollBars && VScrollBarWidth > 0) VScrollBarVisible = Height > ClientHeight;
  // A shorter document pulls the window up, as a scroll bar would.
  VOffs = std::max(0, std::min(VOffs, std::max(0, AreaHeight - ClientHeight)));
}

void TRVFixedWidthData::ScrollTo(int32_t Y, bool Redraw) {
  (void)Redraw;
  VOffs = std::max(0, std::min(Y, std::max(0, AreaHeight - ClientHeight)));
}

}  // namespace quillamy
