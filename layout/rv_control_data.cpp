/*
 * Keeps the keyboard focus in three fields that change together: the item of this document, and
 * the data and item index inside it that hold the focus, which differ when the focus is in a
 * nested document. Tab navigation, clicks and deselection drop the old focus through these fields
 * before overwriting them. The focus frame and the drag caret erase themselves when drawn twice,
 * so navigation and painting call them in pairs around a change. Painting composes the document
 * off screen or straight on the surface behind the canvas.
 */
#include "layout/rv_control_data.h"

#include <memory>
#include <string>

#include "layout/rv_scroller.h"
#include "model/rv_item.h"
#include "model/rv_style.h"
#include "platform/base/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/host/control.h"

namespace quillamy {

namespace {

// Rejects -1, the value for no focus, and an index left past the end after items were removed, so
// callers need no test of their own.
bool ValidItem(const TCustomRVData* Data, int ItemNo) { return Data && ItemNo >= 0 && ItemNo < Data->GetItemCount(); }

// Control is Ancestor or inside it.
bool IsInside(const TControl* Control, const TControl* Ancestor) {
  // The walk begins at Control itself, so a control counts as inside itself; a null Control or
  // Ancestor gives false.
  for (const TControl* C = Control; C; C = C->GetParent())
    if (C == Ancestor) return true;
  return false;
}

TControl* TopParent(TControl* Control) {
  while (Control && Control->GetParent()) Control = Control->GetParent();
  return Control;
}

// Logical units are the device's pixels, unmoved.
bool InDevicePixels(const TCanvas& Canvas) {
  // Equal origins cancel out: with both at 5, x = 20 lands on pixel 20 - 5 + 5 = 20.
  const TCanvasState& S = Canvas.State();
  return S.MapMode == MM_TEXT && S.WindowOrg == S.ViewportOrg && S.World == TXForm{};
}

}  // namespace

void TRVControlData::SetFocusedItem(int ItemNo, TCustomRVData* Data, int DataItemNo) {
  // Must come before the fields change, as they are the only way back to the old item. The new
  // item is not told here that it has the focus.
  if (ValidItem(FocusedData, FocusedDataItemNo)) FocusedData->GetItem(FocusedDataItemNo)->DropFocus();
  FocusedItemNo = ItemNo;
  FocusedDataItemNo = DataItemNo;
  FocusedData = Data;
}

void TRVControlData::ClearDrawItems() {
  // FocusedItemNo is kept, so Tab navigation can go on from the same item after a new layout.
  if (DrawItems.Count() > 0) {
    FocusedDataItemNo = -1;
    FocusedData = nullptr;
  }
  TCustomRVFormattedData::ClearDrawItems();
}

void TRVControlData::ClearFocusOfFocusedData() {
  if (ValidItem(FocusedData, FocusedDataItemNo)) FocusedData->GetItem(FocusedDataItemNo)->DropFocus();
}

void TRVControlData::Deselect(TCustomRVItemInfo* NewPartiallySelected, bool FireSelect) {
  // A call made while a deselection is running changes neither the focus nor the selection.
  if (StateFlags & rvstDeselecting) return;
  const bool HadFocus = FocusedItemNo != -1;
  ClearFocusOfFocusedData();
  // A repaint is needed to remove the frame, as the fields it is drawn from are reset below.
  if (HadFocus)
    if (auto* Control = dynamic_cast<TRVScroller*>(GetParentWindow())) Control->Invalidate();
  FocusedItemNo = -1;
  FocusedDataItemNo = -1;
  FocusedData = nullptr;
  TCustomRVFormattedData::Deselect(NewPartiallySelected, FireSelect);
}

void TRVControlData::DrawFocusRect(TCanvas& Canvas) {
  auto* Data = dynamic_cast<TCustomRVFormattedData*>(FocusedData);
  if (!Data || !ValidItem(Data, FocusedDataItemNo)) return;
  TCustomRVItemInfo* Item = Data->GetItem(FocusedDataItemNo);
  if (!Item->TestStyledTrait(stFocusFrame, GetRVStyle())) return;
  int32_t DataX = 0, DataY = 0, OwnX = 0, OwnY = 0;
  Data->GetOrigin(DataX, DataY);
  GetOrigin(OwnX, OwnY);
  Canvas.Font().SetColor(clBlack);
  Canvas.Brush().SetStyle(bsSolid);
  // An item wrapped over several lines gets one frame for each of its pieces.
  for (int I = 0; I < Data->DrawItems.Count(); ++I) {
    const TRVDrawLineInfo& D = *Data->DrawItems[I];
    if (D.ItemNo != FocusedDataItemNo) continue;
    // The frame lies one unit outside the piece. For this document itself the two origins cancel:
    // Left 40, Width 60 and a scroll offset of 10 give X = 29 and a frame 62 wide.
    const int32_t X = DataX + D.Left - Data->GetHOffs() - 1 - OwnX;
    const int32_t Y = DataY + D.Top - Data->GetVOffs() - 1 - OwnY;
    Canvas.DrawFocusRect(Bounds(X, Y, D.Width + 2, D.Height + 2));
  }
}

void TRVControlData::ExecuteFocusedItem() {
  if (ValidItem(FocusedData, FocusedDataItemNo)) FocusedData->GetItem(FocusedDataItemNo)->FollowJump(FocusedData);
}

void TRVControlData::PaintBuffered(TCanvas& Canvas) {
  const TRect R = Canvas.GetClipBox();
  // Toggles the marks once before the document is painted and once after; with an empty clip
  // nothing lies between and the two calls cancel out.
  DrawFocusRect(Canvas);
  DrawDragDropCaret(Canvas);
  std::string ErrorMessage;
  bool Failed = false;
  // The background is drawn in client coordinates, the document relative to R's corner.
  auto Paint = [&](TCanvas& Off) {
    // With R.Left = 40, client x 40 falls on the buffer's first column during the background, and
    // document x 0 falls there after the move back.
    Off.MoveWindowOrg(-R.Left, -R.Top);
    DrawBackground(Off, R);
    Off.MoveWindowOrg(R.Left, R.Top);
    try {
      PaintTo(Off, R);
    } catch (const Exception& E) {
      ErrorMessage = E.Message();
      Failed = true;
    }
  };
  if (!R.IsEmpty()) {
    // A window's backing picture is already off screen: a fresh canvas paints on its pixels
    // inside the invalid area, with no picture of its own to fill and copy.
    std::unique_ptr<TRasterCanvas> Direct;
    if (auto* Raster = dynamic_cast<TRasterCanvas*>(&Canvas); Raster && InDevicePixels(Canvas)) {
      TRegion Clip;
      // Without a clip region of its own, the canvas is limited to the clip box.
      if (!Canvas.GetClipRegion(Clip)) Clip.Rects.push_back(R);
      Direct = Raster->CanvasOnSurface(Clip);
    }
    if (Direct) {
      // Its first pixel is the client area's: R's corner becomes the origin.
      Direct->MoveWindowOrg(R.Left, R.Top);
      Paint(*Direct);
    } else {
      // The bitmap's first pixel is R's corner.
      TBitmap Buffer(R.Width(), R.Height());
      Paint(Buffer.Canvas());
      Buffer.Draw(Canvas, R);
    }
  }
  // Written only after the buffer has been copied, which would otherwise cover the text.
  if (Failed) {
    TFont& F = Canvas.Font();
    F.SetName("Arial");
    F.SetSize(10);
    F.SetColor(static_cast<TColor>(0x0000FF));
    F.SetStyle(TFontStyles());
    Canvas.Brush().SetColor(static_cast<TColor>(0xFFFFFF));
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.TextOut(0, 0, "Error:" + ErrorMessage);
  }
  DrawDragDropCaret(Canvas);
  DrawFocusRect(Canvas);
}

int TRVControlData::FindNextFocusableItem(int ItemNo, bool GoForward) {
  return TCustomRVFormattedData::FindNextFocusableItem(ItemNo, GoForward, FocusedData, FocusedDataItemNo);
}

void TRVControlData::DoTabNavigation(bool Backward, TControl* Control) {
  // The flag works once: it swallows this call and the next one navigates again.
  if (StateFlags & rvstSkipNextTabFocus) {
    StateFlags &= ~rvstSkipNextTabFocus;
    return;
  }
  TControl* Parent = GetParentWindow();
  // Focus arriving from another top-level window leaves the focused item as it was.
  if (Control && Parent && TopParent(Control) != TopParent(Parent)) return;
  if (FocusedItemNo != -1 && !Control) return;
  TCanvas* Canvas = GetCanvas();
  if (Control && Control != Parent) {
    int ItemNo = -1;
    // The focused item is tried first, which spares a search when the focus stays within it.
    if (FocusedItemNo >= 0 && FocusedItemNo < GetItemCount() && GetItem(FocusedItemNo)->ContainsControl(Control))
      ItemNo = FocusedItemNo;
    else
      ItemNo = FindControlItemNo(Control);
    if (ItemNo >= 0) {
      if (Canvas) DrawFocusRect(*Canvas);
      ClearFocusOfFocusedData();
      FocusedItemNo = ItemNo;
      TCustomRVItemInfo* Item = GetItem(ItemNo);
      Item->FocusOnControl(Control, FocusedData, FocusedDataItemNo);
      // Here the item itself is the focus holder; otherwise the fields stay as FocusOnControl left
      // them.
      if (Item->TestTrait(itOwnsFocusControl)) {
        FocusedDataItemNo = ItemNo;
        FocusedData = this;
      }
      if (Canvas) DrawFocusRect(*Canvas);
    }
  }
  // The second round runs only after the search ran off the end with an item focused and no other
  // control could take over. FocusedItemNo is -1 by then, so the search starts afresh.
  for (int Round = 0; Round < 2; ++Round) {
    if (Canvas) DrawFocusRect(*Canvas);
    ClearFocusOfFocusedData();
    const bool WasFocused = FocusedItemNo != -1;
    const int Found = FindNextFocusableItem(FocusedItemNo, !Backward);
    if (Found < 0) {
      FocusedDataItemNo = -1;
      FocusedData = nullptr;
    }
    // Nothing to focus inside, and the focus did not come from the viewer: the viewer takes it
    // itself.
    if (Control != Parent && Found < 0 && !WasFocused) {
      if (Parent) Parent->SetFocus();
      return;
    }
    FocusedItemNo = Found;
    if (Found >= 0) {
      if (ValidItem(FocusedData, FocusedDataItemNo)) FocusedData->GetItem(FocusedDataItemNo)->GiveFocus();
      if (Canvas) DrawFocusRect(*Canvas);
      if (auto* Data = dynamic_cast<TCustomRVFormattedData*>(FocusedData)) {
        const int D = Data->FindFirstDrawItemOfItem(FocusedDataItemNo);
        // Scrolls only when the item is not in view; an item inside a cell scrolls the root.
        if (D >= 0 && D < Data->DrawItems.Count()) {
          const TRVDrawLineInfo& Di = *Data->DrawItems[D];
          Data->ShowRectangle(Di.Left, Di.Top, Di.Width, Di.Height);
        }
      }
      return;
    }
    // Past the last item: the next control of the form, or round to the first item again.
    TControl* Form = Parent ? TopParent(Parent) : nullptr;
    if (TControl* Next = FindNextTabControl(Form, Parent, !Backward)) {
      Next->SetFocus();
      return;
    }
    // The search already started from no item, so another round would only repeat it.
    if (!WasFocused) return;
    // Keeps the second round from handing the focus to the viewer if it finds nothing either.
    Control = Parent;
  }
}

void TRVControlData::GetTabOrderList(TControl* Form, std::vector<TControl*>& List) {
  if (Form) Form->GetTabOrderList(List);
}

TControl* TRVControlData::FindNextTabControl(TControl* Form, TControl* Current, bool Forward) {
  std::vector<TControl*> List;
  GetTabOrderList(Form, List);
  if (List.empty()) return nullptr;
  const int Count = static_cast<int>(List.size());
  int Start = -1;
  for (int I = 0; I < Count; ++I)
    if (List[I] == Current) Start = I;
  // When Current is not listed, the first step lands on an end of the list: with 4 controls,
  // forward goes from 3 to 0 and backward from 0 to 3.
  if (Start < 0) Start = Forward ? Count - 1 : 0;
  int I = Start;
  for (int N = 0; N < Count; ++N) {
    I = Forward ? (I + 1) % Count : (I - 1 + Count) % Count;
    TControl* C = List[I];
    if (C == Current || IsInside(C, Current)) continue;
    if (C->CanFocus() && C->GetTabStop()) return C;
  }
  return nullptr;
}

}  // namespace quillamy
