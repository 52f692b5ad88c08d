// Documents inside items (table cells): where an item stands, and the hyperlink areas of the
// whole tree of documents, numbered in document order.
#include <memory>

#include "layout/rv_formatted_data.h"
#include "model/rv_style.h"

namespace quillamy {

bool TCustomRVFormattedData::GetItemCoords(int ItemNo, int32_t& Left, int32_t& Top) const {
  if (ItemNo < 0 || ItemNo >= GetItemCount()) return false;
  const int D = FindFirstDrawItemOfItem(ItemNo);
  if (D < 0 || D >= DrawItems.Count()) return false;
  Left = DrawItems[D]->Left;
  Top = DrawItems[D]->Top;
  return true;
}

bool TCustomRVFormattedData::GetItemClientCoords(int ItemNo, int32_t& Left, int32_t& Top) {
  if (!GetItemCoords(ItemNo, Left, Top)) return false;
  Left -= GetHOffs();
  Top -= GetVOffs();
  return true;
}

void TCustomRVFormattedData::BuildJumpList(int& FirstNo, TRVJumpList* List) {
  const TRVStyle* Style = GetRVStyle();
  if (!Style) return;
  if (!List) {
    ClearJumps();
    List = &Jumps;
  } else {
    // The areas go to the holding document's list; no hover is left over here.
    LastJumpMovedAbove = -1;
    StateFlags &= ~rvstJumpHighlighted;
  }
  JumpCount = 0;
  // Numbers across the nested documents are not this document's own sequence.
  JumpItemsWhole_ = false;
  int LastItem = -1;
  for (int I = 0; I < DrawItems.Count(); ++I) {
    const TRVDrawLineInfo* D = DrawItems[I];
    TCustomRVItemInfo* Item = GetItem(D->ItemNo);
    if (IsJumpItem(D->ItemNo)) {
      // Later pieces of one item share its number.
      Item->JumpIndex = FirstNo + JumpCount - (D->ItemNo == LastItem ? 1 : 0);
      AddJump(I, Item->JumpIndex, JumpCursorOf(*Item), List);
      List->back()->Left = D->Left;
      List->back()->Top = D->Top;
      if (D->ItemNo != LastItem) {
        ++JumpCount;
        LastItem = D->ItemNo;
      }
    } else if (Item->StyleNo < 0) {
      int N = FirstNo + JumpCount;
      Item->CollectJumps(D->Left, D->Top, *List, N);
      JumpCount = N - FirstNo;
    }
  }
  FirstNo += JumpCount;
}

bool TCustomRVFormattedData::RebuildNestedJumps() {
  if (!(GetFlags() & rvflUseJumps)) return false;
  bool Nested = false;
  for (int I = 0; I < GetItemCount() && !Nested; ++I) Nested = GetItem(I)->TestTrait(itHasSubRVData);
  if (!Nested) return false;
  int First = 0;
  BuildJumpList(First, nullptr);
  AdjustJumpsCoords();
  return true;
}

}  // namespace quillamy
