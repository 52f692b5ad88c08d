// The resizing handles of a selected picture or control: the resizer is bound to the item's
// first draw item and keeps the size being shown. The editing data owns at most one and makes
// it anew whenever the selection or the layout changes.
#pragma once

#include <cstdint>
#include <string>

#include "model/rv_draw_lines.h"
#include "platform/base/object.h"

namespace quillamy {

class TCustomRVItemInfo;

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

  int32_t Width = 0;
  int32_t Height = 0;
  TRVDrawLineInfo* DrawItem = nullptr;
  int DrawItemNo = -1;
  int ItemNo = -1;
  bool Dragging = false;
  bool Cancelled = false;
  TCustomRVItemInfo* Item = nullptr;
  // 0: handles inside the item's rectangle, 1: outside it, other values: on its border.
  uint8_t HandleMode = 0;
};

}  // namespace quillamy
