// The editing data's item resizer protocol (a pressed handle drags the item's frame; the
// mouse-up applies the size with undo), the drop caret's use count, and the editor's side of a
// drag out: a writable editor lets the drag move the selection and deletes it after a move.
#include <algorithm>

#include "editing/rv_edit_data.h"
#include "model/rv_control_item.h"
#include "model/rv_state_bits.h"
#include "platform/base/scope_guard.h"
#include "platform/graphics/canvas.h"

namespace quillamy {

// The index is checked against the list before it is used, and the stored pointer must still match
// the draw item there. After a reformat the same number may name a different draw item, and the
// handles would otherwise be painted around the wrong one.
void TRVEditRVData::DrawResizer(TCanvas& Canvas, int32_t X0, int LastDrawItemNo, int FirstDrawItemNo, int32_t Y0) {
  (void)LastDrawItemNo, (void)FirstDrawItemNo;
  // A paint in the middle of a reformat may come before the resizer is bound anew.
  if (!ItemResizer) return;
  const int D = ItemResizer->DrawItemNo;
  if (D >= 0 && D < DrawItems.Count() && DrawItems[D] == ItemResizer->DrawItem) ItemResizer->Draw(Canvas, X0, Y0);
}

bool TRVEditRVData::ResizerHitTest(int32_t X, int32_t Y, int& Index) {
  return ItemResizer && ItemResizer->HitTest(X, Y, GetVOffs(), GetHOffs(), Index);
}

// During a drag each call flips ResizerFrameShown, so one call shows the frame and the next takes
// it away. Callers that want it gone must test the flag first; an unpaired call would leave a
// frame on the window.
void TRVEditRVData::XorDraw() {
  if (!ItemResizer || !ItemResizer->Dragging) {
    TViruZoviRVData::XorDraw();
    return;
  }
  const TRVItemResizer& R = *ItemResizer;
  const int32_t HOffs = GetHOffs(), VOffs = GetVOffs();
  DrawOnWindow([&R, HOffs, VOffs](TCanvas& C) { R.DrawFrame(C, HOffs, VOffs); });
  ResizerFrameShown = !ResizerFrameShown;
}

void TRVEditRVData::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  if (ItemResizer && ItemResizer->Dragging) {
    // The frame is taken away at its old place before DragTo changes the geometry, then drawn at
    // the new one. With the order reversed the old frame could not be matched and would stay on
    // screen.
    if (ResizerFrameShown) XorDraw();
    ItemResizer->DragTo(Shift, X, Y, GetVOffs(), GetHOffs());
    XorDraw();
    return;
  }
  int Index = 0;
  if (ResizerHitTest(X, Y, Index)) {
    SetControlCursor(TRVItemResizer::GetHandleCursor(Index));
    return;
  }
  TViruZoviRVData::MouseMove(Shift, X, Y);
}

void TRVEditRVData::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (ItemResizer && Button == mbLeft && ItemResizer->StartResize(X, Y, GetVOffs(), GetHOffs())) {
    // The flag is reset before the first XorDraw, so that it reads true once the drag's first
    // frame is drawn.
    ResizerFrameShown = false;
    XorDraw();
    SetControlCursor(crCross);
    return;
  }
  TViruZoviRVData::MouseDown(Button, Shift, X, Y);
}

void TRVEditRVData::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // The release after a cancelled drag is also taken here, so the base class gets no mouse-up for
  // a press it never saw.
  if (!ItemResizer || (!ItemResizer->Dragging && !ItemResizer->Cancelled)) {
    TViruZoviRVData::MouseUp(Button, Shift, X, Y);
    return;
  }
  // Read before FinishResize ends the drag, since it decides below whether a size is applied.
  const bool Dragged = ItemResizer->Dragging;
  if (Dragged && ResizerFrameShown) XorDraw();
  ItemResizer->FinishResize();
  if (!Dragged) return;
  SetControlCursor(GetNormalCursor());
  // The values are passed by copy, so the reformat this call runs may replace the resizer without
  // affecting them.
  ResizeItemByMouse(ItemResizer->ItemNo, ItemResizer->Width, ItemResizer->Height);
}

bool TRVEditRVData::CancelItemResize() {
  if (!ItemResizer || !ItemResizer->Dragging) return false;
  if (ResizerFrameShown) XorDraw();
  ItemResizer->CancelResize();
  SetControlCursor(GetNormalCursor());
  return true;
}

// A click pressed and released on one resizable item, with nothing selected, selects that item
// whole: offsets 0 to 1 span a non-text item.
void TRVEditRVData::AdjustMouseUpSelection() {
  if (ClickedDrawItemNo < 0 || ClickedDrawItemNo != MouseDrawItemNo || ClickedDrawItemNo >= DrawItems.Count()) return;
  if (SelectionExists(false, false)) return;
  const TCustomRVItemInfo* Item = GetItem(DrawItems[ClickedDrawItemNo]->ItemNo);
  if (!Item->TestTrait(itResizable) && !Item->TestTrait(itReserved11)) return;
  StartDrawItemNo = EndDrawItemNo = ClickedDrawItemNo;
  StartDrawItemOffs = 0;
  EndDrawItemOffs = 1;
}

void TRVEditRVData::ResizeItemByMouse(int ItemNo, int32_t Width, int32_t Height) {
  TCustomRVItemInfo* Item = GetItem(ItemNo);
  if (const auto* Rect = dynamic_cast<const TRVRectItemInfo*>(Item)) {
    // The dragged frame includes the spacing on both sides, the item's own size does not: a frame
    // 120 wide with Spacing 5 gives 110, and one 8 wide gives -2, which is raised to 1 below.
    Width -= 2 * Rect->Spacing;
    Height -= 2 * Rect->Spacing;
  }
  Width = std::max(Width, 1);
  Height = std::max(Height, 1);
  TRVEditOwner* Ed = Editor();
  // Asked before the undo group is opened, so a refusal leaves neither a record nor a change.
  if (Ed && !Ed->BeforeChange(false)) return;
  const TRVChangeMark Mark(*this);
  BeginUndoGroup(rvugModifyItem, true);
  SetUndoGroupMode(true);
  {
    // Group mode keeps the height and width records in one group; the guard lowers it on every way
    // out of this block, exceptions included.
    TScopeGuard Lower([this] { SetUndoGroupMode(false); });
    if (dynamic_cast<TRVControlItemInfo*>(Item)) {
      ResizeControlWithUndo(ItemNo, Width, Height, true);
    } else {
      // W0 is taken before the properties change, because the reformat needs the value from before
      // the modification.
      const int32_t W0 = StartItemModification(ItemNo);
      if (dynamic_cast<TRVRectItemInfo*>(Item)) {
        SetExtraIntPropertyWithUndo(ItemNo, rvipHeight, Height);
        SetExtraIntPropertyWithUndo(ItemNo, rvipWidth, Width);
      }
      ReformatAfterChange(TRVItemsChange::Item(ItemNo, W0));
    }
  }
  // A size the item already had records nothing and changes nothing.
  if (Mark.Changed()) Change(true);
}

// ---------------------------------------------------------------------------------------------
// Drag and drop

void TRVEditRVData::AcquireDragDropCaret() {
  if (!DragDropCaret) DragDropCaret = std::make_unique<TRVDragDropCaretInfo>();
  ++DragDropCaretUseCount;
}

void TRVEditRVData::ReleaseDragDropCaret() {
  // A release without a matching acquire is ignored, so the count cannot go negative and a later
  // acquire still counts from zero.
  if (DragDropCaretUseCount <= 0) return;
  if (--DragDropCaretUseCount == 0) DragDropCaret.reset();
}

bool TRVEditRVData::InitDragging(std::shared_ptr<TObject>& ADropSource, int& OkEffects) {
  const bool Result = TViruZoviRVData::InitDragging(ADropSource, OkEffects);
  TRVEditOwner* Ed = Editor();
  if (Result && IsTopLevel() && Ed && !Ed->GetReadOnly() && CanDelete()) OkEffects |= DROPEFFECT_MOVE;
  return Result;
}

void TRVEditRVData::DoneDragging(bool DeleteSource) {
  TViruZoviRVData::DoneDragging(DeleteSource);
  if (!DeleteSource || !IsTopLevel()) return;
  // The source is deleted only after the base class has ended the drag, and BeforeChange can still
  // refuse, in which case the selection stays.
  if (TRVEditOwner* Ed = Editor(); Ed && Ed->BeforeChange(false)) DeleteSelection();
}

}  // namespace quillamy
