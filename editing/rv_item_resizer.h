// The resizing handles of a selected picture or control: the resizer is bound to the item's
// first draw item and keeps the size being shown. The editing data owns at most one and makes
// it anew whenever the selection or the layout changes. It changes nothing in the document: it
// computes and shows the rectangle being dragged; the editing data applies the size.
//
// Handles by index, relative to the item's top-left corner (W, H: Width, Height): 0 (0, 0),
// 1 (W, 0), 2 (W, H), 3 (0, H) are the corners; 4 (W/2, 0), 5 (W, H/2), 6 (W/2, H),
// 7 (0, H/2) the sides.
#pragma once

#include <cstdint>
#include <string>

#include "model/rv_draw_lines.h"
#include "model/rv_types.h"
#include "platform/base/geometry.h"
#include "platform/base/object.h"
#include "platform/host/window_host.h"

namespace quillamy {

class TCanvas;
class TCustomRVItemInfo;

constexpr TCursor crCross = -3;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;

class TRVItemResizer : public TObject {
 public:
  TRVItemResizer(TRVDrawLineInfo* ADrawItem, int ADrawItemNo, TCustomRVItemInfo* AItem) {
    SetItem(ADrawItem, ADrawItemNo, AItem);
  }
  std::string ClassName() const override { return "TRVItemResizer"; }

  // Binds the resizer to a draw item (not owned) and its item (not owned).
  void SetItem(TRVDrawLineInfo* ADrawItem, int ADrawItemNo, TCustomRVItemInfo* AItem) {
    DrawItem = ADrawItem;
    DrawItemNo = ADrawItemNo;
    Width = ADrawItem->Width;
    Height = ADrawItem->Height;
    ItemNo = ADrawItem->ItemNo;
    Item = AItem;
  }

  // How far a handle is moved from its corner or side: 3 pixels into the item, or out of it
  // for items with outside handles and items smaller than 12 pixels.
  void GetHandleOffset(int Index, int32_t& DX, int32_t& DY) const;
  void GetHandlePosition(int Index, bool Shifted, int32_t& X, int32_t& Y) const;
  // The handles at client coordinates (HOffs, VOffs: the scroll offsets).
  void Draw(TCanvas& Canvas, int32_t HOffs, int32_t VOffs) const;
  static void DrawHandle(TCanvas& Canvas, int32_t X, int32_t Y);
  // The first handle, in index order, within 3 pixels of a client point in both directions.
  bool HitTest(int32_t X, int32_t Y, int32_t VOffs, int32_t HOffs, int& Index) const;
  static TCursor GetHandleCursor(int Index);
  static bool IsCornerHandle(int Index) { return Index < 4; }
  // Starts dragging the handle under the point; false when there is none.
  bool StartResize(int32_t X, int32_t Y, int32_t VOffs, int32_t HOffs);
  // Moves the dragged edge or corner to the mouse: never thinner than 2 pixels, Ctrl mirrors
  // the opposite edge about the centre, a corner (or Shift) keeps the proportions.
  void DragTo(TShiftState Shift, int32_t X, int32_t Y, int32_t VOffs, int32_t HOffs);
  // The dragged rectangle, dotted and inverted (drawing it twice erases it).
  void DrawFrame(TCanvas& Canvas, int32_t HOffs, int32_t VOffs) const;
  void FinishResize();
  void CancelResize();

  int32_t Width = 0;
  int32_t Height = 0;
  TRVDrawLineInfo* DrawItem = nullptr;
  int DrawItemNo = -1;
  int ItemNo = -1;
  bool Dragging = false;
  bool Cancelled = false;
  // Where inside the handle the mouse took hold.
  int32_t GrabOffsetX = 0;
  int32_t GrabOffsetY = 0;
  // The size being dragged, in item coordinates.
  TRect NewRect;
  uint8_t DraggedHandle = 0;
  TCustomRVItemInfo* Item = nullptr;
  // 0: handles inside the item's rectangle, 1: outside it, other values: on its border.
  uint8_t HandleMode = 0;

 private:
  void KeepProportions(TShiftState Shift, bool LeftMoved, bool TopMoved, bool RightMoved, bool BottomMoved);
};

}  // namespace quillamy
