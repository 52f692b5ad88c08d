#include "model/rv_word_painter.h"

#include "model/rv_data.h"
#include "model/rv_style.h"
#include "platform/graphics/canvas.h"

namespace quillamy {

void TRVWordMisspellPainter::Draw(TCanvas& Canvas, TRVDrawLineInfo* DrawItem, int PainterIndex, const TRect& Rect,
                                  TCustomRVData* RVData) {
  (void)DrawItem;
  (void)PainterIndex;
  const TRVStyle* Style = RVData ? RVData->GetRVStyle() : nullptr;
  const TColor Old = Canvas.Pen().GetColor();
  Canvas.Pen().SetColor(Style ? Style->LiveSpellingColor : clRed);
  // A zig-zag of 2-pixel steps along the bottom of the word.
  const int32_t Low = Rect.Bottom - 1;
  const int32_t High = Rect.Bottom - 3;
  bool Up = false;
  Canvas.MoveTo(Rect.Left, Low);
  for (int32_t X = Rect.Left + 2; X <= Rect.Right; X += 2) {
    Up = !Up;
    Canvas.LineTo(X, Up ? High : Low);
  }
  Canvas.Pen().SetColor(Old);
}

}  // namespace quillamy
