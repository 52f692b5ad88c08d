#include "model/rv_word_painter.h"

namespace quillamy {

void TRVWordMisspellPainter::Draw(TCanvas& Canvas, TRVDrawLineInfo* DrawItem, int PainterIndex, const TRect& Rect,
                                  TCustomRVData* RVData) {
  (void)Canvas;
  (void)DrawItem;
  (void)PainterIndex;
  (void)Rect;
  (void)RVData;
}

}  // namespace quillamy
