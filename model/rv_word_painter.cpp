/*
 * Builds the points of the misspelling zig-zag, then strokes them in one call with the canvas's
 * shared pen, whose colour and width are put back afterwards.
 */
#include "model/rv_word_painter.h"

#include <vector>

#include "model/rv_data.h"
#include "model/rv_style.h"
#include "platform/graphics/canvas.h"

namespace quillamy {

void TRVWordMisspellPainter::Draw(TCanvas& Canvas, TRVDrawLineInfo* DrawItem, int PainterIndex, const TRect& Rect,
                                  TCustomRVData* RVData) {
  (void)DrawItem;
  (void)PainterIndex;
  // A zig-zag of 2-pixel steps under the word, at most 1024 points however wide the word is.
  constexpr size_t MaxPoints = 1024;
  std::vector<TPoint> Points;
  bool Up = true;
  for (int32_t X = Rect.Left; X < Rect.Right && Points.size() < MaxPoints; X += 2) {
    Points.push_back({X, Up ? Rect.Bottom - 2 : Rect.Bottom});
    Up = !Up;
  }
  // A box 1 or 2 pixels wide gives a single point, which makes no line.
  if (Points.size() < 2) return;
  // Steps of 2 can stop short of the edge: Left 0 and Right 7 give 0, 2, 4, 6, and the 6 becomes
  // 7.
  Points.back().X = Rect.Right;
  const TRVStyle* Style = RVData ? RVData->GetRVStyle() : nullptr;
  TPen& Pen = Canvas.Pen();
  const TColor OldColor = Pen.GetColor();
  const int32_t OldWidth = Pen.GetWidth();
  Pen.SetColor(Style ? Style->LiveSpellingColor : clRed);
  Pen.SetWidth(1);
  Canvas.Polyline(Points);
  Pen.SetWidth(OldWidth);
  Pen.SetColor(OldColor);
}

}  // namespace quillamy
