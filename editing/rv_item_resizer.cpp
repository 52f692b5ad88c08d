/*
 * Lets the user resize an item by dragging one of eight handles around it. StartResize finds the
 * handle under the mouse and remembers where it was grabbed, DragTo rebuilds the new rectangle
 * from that on each move, and FinishResize or CancelResize ends the drag. NewRect is relative to
 * the item's top left corner, while mouse and canvas positions are converted with the draw item's
 * place and the scroll offsets. Handles 0 to 3 are the corners, clockwise from the top left, and 4
 * to 7 are the top, right, bottom and left sides.
 */
#include "editing/rv_item_resizer.h"

#include <cstdlib>

#include "model/rv_item.h"
#include "platform/base/arith.h"
#include "platform/graphics/canvas.h"

namespace quillamy {

namespace {

constexpr int32_t HandleReach = 3;  // how far from a handle's centre a click still takes it
constexpr int32_t MinSize = 2;

}  // namespace

void TRVItemResizer::GetHandleOffset(int Index, int32_t& DX, int32_t& DY) const {
  // Mode 0 moves the handles 3 pixels inwards, mode 1 moves them 3 outwards, and other modes
  // centre them on the edge. An item under 12 pixels in either direction uses mode 1, because its
  // handles would crowd each other inside.
  const int Mode = Width < 12 || Height < 12 ? 1 : HandleMode;
  const int32_t D = Mode == 0 ? 3 : Mode == 1 ? -3 : 0;
  DX = DY = 0;
  if (Index == 0 || Index == 3 || Index == 7) DX = D;
  if (Index == 1 || Index == 2 || Index == 5) DX = -D;
  if (Index == 0 || Index == 1 || Index == 4) DY = D;
  if (Index == 2 || Index == 3 || Index == 6) DY = -D;
}

void TRVItemResizer::GetHandlePosition(int Index, bool Shifted, int32_t& X, int32_t& Y) const {
  static constexpr int XPart[8] = {0, 2, 2, 0, 1, 2, 1, 0};  // 0: left, 1: middle, 2: right
  static constexpr int YPart[8] = {0, 0, 2, 2, 0, 1, 2, 1};
  // For a width of 80 the three parts give 0, 40 and 80.
  const auto At = [](int Part, int32_t Size) { return Part == 0 ? 0 : Part == 1 ? Size / 2 : Size; };
  X = At(XPart[Index], Width);
  Y = At(YPart[Index], Height);
  if (!Shifted) return;
  int32_t DX = 0, DY = 0;
  GetHandleOffset(Index, DX, DY);
  X += DX;
  Y += DY;
}

void TRVItemResizer::DrawHandle(TCanvas& Canvas, int32_t X, int32_t Y) {
  Canvas.Pen().SetMode(pmCopy);
  Canvas.Rectangle(X - 3, Y - 3, X + 3, Y + 3);
  // The inside is inverted over whatever lies beneath.
  Canvas.Pen().SetMode(pmNot);
  // The two outlines are nested and together cover the inside. The pen mode stays at pmNot on
  // return, so Draw sets it back after its loop.
  Canvas.Rectangle(X - 2, Y - 2, X + 2, Y + 2);
  Canvas.Rectangle(X - 1, Y - 1, X + 1, Y + 1);
}

void TRVItemResizer::Draw(TCanvas& Canvas, int32_t HOffs, int32_t VOffs) const {
  Canvas.Pen().SetWidth(1);
  Canvas.Pen().SetColor(clBlack);
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Brush().SetStyle(bsClear);
  for (int I = 0; I < 8; ++I) {
    int32_t X = 0, Y = 0;
    GetHandlePosition(I, true, X, Y);
    DrawHandle(Canvas, DrawItem->Left + X - HOffs, DrawItem->Top + Y - VOffs);
  }
  Canvas.Pen().SetMode(pmCopy);
}

bool TRVItemResizer::HitTest(int32_t X, int32_t Y, int32_t VOffs, int32_t HOffs, int& Index) const {
  // Adding the scroll offsets and subtracting the item's place gives a point relative to the item.
  // Note the order of the parameters: VOffs comes before HOffs here, but after it in the drawing
  // methods.
  const int32_t PX = X - DrawItem->Left + HOffs, PY = Y - DrawItem->Top + VOffs;
  for (int I = 0; I < 8; ++I) {
    int32_t HX = 0, HY = 0;
    GetHandlePosition(I, true, HX, HY);
    if (std::abs(PX - HX) <= HandleReach && std::abs(PY - HY) <= HandleReach) {
      // The first match wins, so a corner is preferred to a side where handles overlap. Index is
      // left unchanged when nothing is hit.
      Index = I;
      return true;
    }
  }
  return false;
}

TCursor TRVItemResizer::GetHandleCursor(int Index) {
  static constexpr TCursor Cursors[8] = {crSizeNWSE, crSizeNESW, crSizeNWSE, crSizeNESW,
                                         crSizeNS,   crSizeWE,   crSizeNS,   crSizeWE};
  return Index >= 0 && Index < 8 ? Cursors[Index] : crDefault;
}

bool TRVItemResizer::StartResize(int32_t X, int32_t Y, int32_t VOffs, int32_t HOffs) {
  int Index = 0;
  if (!HitTest(X, Y, VOffs, HOffs, Index)) return false;
  Dragging = true;
  DraggedHandle = static_cast<uint8_t>(Index);
  int32_t HX = 0, HY = 0;
  // The grab offset is measured from the unshifted position, the edge itself, so the edge does not
  // jump when the drag begins. With the item at 100, a width of 80 and a click at 178 on the right
  // handle, the offset is 78 - 80 = -2. Moving to 198 gives 198 + 2 - 100 = 100, so 20 pixels of
  // movement add 20 of width.
  GetHandlePosition(Index, false, HX, HY);
  GrabOffsetX = X - DrawItem->Left + HOffs - HX;
  GrabOffsetY = Y - DrawItem->Top + VOffs - HY;
  NewRect = TRect{0, 0, DrawItem->Width, DrawItem->Height};
  Cancelled = false;
  return true;
}

void TRVItemResizer::DragTo(TShiftState Shift, int32_t X, int32_t Y, int32_t VOffs, int32_t HOffs) {
  const int32_t HX = X + HOffs - GrabOffsetX - DrawItem->Left;
  const int32_t HY = Y + VOffs - GrabOffsetY - DrawItem->Top;
  // Each move starts again from the item's full size, so rounding does not add up and releasing
  // Shift or Ctrl takes effect at the next move.
  NewRect = TRect{0, 0, DrawItem->Width, DrawItem->Height};
  const int H = DraggedHandle;
  const bool L = H == 0 || H == 3 || H == 7, R = H == 1 || H == 2 || H == 5;
  const bool T = H == 0 || H == 1 || H == 4, B = H == 2 || H == 3 || H == 6;
  if (L) NewRect.Left = HX;
  if (R) NewRect.Right = HX;
  if (T) NewRect.Top = HY;
  if (B) NewRect.Bottom = HY;
  KeepProportions(Shift, L, T, R, B);
}

void TRVItemResizer::KeepProportions(TShiftState Shift, bool LeftMoved, bool TopMoved, bool RightMoved,
                                     bool BottomMoved) {
  TRect& N = NewRect;
  // An edge dragged up to or past the opposite one is held 2 pixels away from it; only the edge
  // being dragged moves.
  if (N.Right - 1 <= N.Left) {
    if (LeftMoved) N.Left = N.Right - MinSize;
    if (RightMoved) N.Right = N.Left + MinSize;
  }
  if (N.Bottom - 1 <= N.Top) {
    if (TopMoved) N.Top = N.Bottom - MinSize;
    if (BottomMoved) N.Bottom = N.Top + MinSize;
  }
  const int32_t W = DrawItem->Width, H = DrawItem->Height;
  const bool Ctrl = (Shift & ssCtrl) != 0;
  if (Ctrl) {
    // Ctrl resizes around the centre by mirroring the dragged edge. With a width of 100, a left
    // edge at -10 puts the right one at 110.
    if (LeftMoved) N.Right = W - N.Left;
    if (TopMoved) N.Bottom = H - N.Top;
    if (RightMoved) N.Left = W - N.Right;
    if (BottomMoved) N.Top = H - N.Bottom;
  }
  if (!(Shift & ssShift) && !IsCornerHandle(DraggedHandle)) return;
  int32_t W0 = W, H0 = H;
  if (const auto* Rect = dynamic_cast<const TRVRectItemInfo*>(Item)) {
    W0 -= 2 * Rect->Spacing;
    H0 -= 2 * Rect->Spacing;
  }
  if (W0 <= 0 || H0 <= 0) return;
  const double KX = double(N.Right - N.Left) / W0, KY = double(N.Bottom - N.Top) / H0;
  // The larger scale wins and the other dimension follows it. A 100 by 50 item without spacing,
  // dragged to 150 by 60, has scales 1.5 and 1.2, so DH is 75 - 60 = 15 and the result is 150 by
  // 75. The edge opposite the dragged one stays in place, unless Ctrl splits the difference
  // between both.
  if (KX > KY) {
    const int32_t DH = static_cast<int32_t>(Round(H0 * KX)) - (N.Bottom - N.Top);
    if (Ctrl) {
      N.Top -= DH / 2;
      N.Bottom += DH / 2;
    } else if (TopMoved) {
      N.Top -= DH;
    } else {
      N.Bottom += DH;
    }
  } else {
    const int32_t DW = static_cast<int32_t>(Round(W0 * KY)) - (N.Right - N.Left);
    if (Ctrl) {
      N.Left -= DW / 2;
      N.Right += DW / 2;
    } else if (LeftMoved) {
      N.Left -= DW;
    } else {
      N.Right += DW;
    }
  }
}

void TRVItemResizer::DrawFrame(TCanvas& Canvas, int32_t HOffs, int32_t VOffs) const {
  // The frame inverts the pixels beneath it, so drawing the same frame a second time restores
  // them.
  Canvas.Pen().SetMode(pmNot);
  Canvas.Pen().SetWidth(1);
  Canvas.Pen().SetStyle(psDot);
  Canvas.Brush().SetStyle(bsClear);
  const int32_t DX = DrawItem->Left - HOffs, DY = DrawItem->Top - VOffs;
  Canvas.Rectangle(NewRect.Left + DX, NewRect.Top + DY, NewRect.Right + DX, NewRect.Bottom + DY);
  Canvas.Pen().SetMode(pmCopy);
  Canvas.Pen().SetStyle(psSolid);
}

void TRVItemResizer::FinishResize() {
  if (!Cancelled) {
    // The handles are placed from Width and Height, so they follow the new size from here on. The
    // item itself is not changed here.
    Width = NewRect.Right - NewRect.Left;
    Height = NewRect.Bottom - NewRect.Top;
  }
  Dragging = false;
  Cancelled = false;
}

void TRVItemResizer::CancelResize() {
  Dragging = false;
  // The flag makes a FinishResize that still follows keep the old size; that call, or the next
  // StartResize, clears it.
  Cancelled = true;
}

}  // namespace quillamy
