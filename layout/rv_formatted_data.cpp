/*
 * Turns a document's items into draw items placed on lines, and keeps in step what depends on
 * them: hyperlink areas, selection, focus and document size. Format fixes the widths, has the
 * items placed one after another through a shared TRVFormatState, closes the last line, hands the
 * new size to the control and may run itself once more. Draw item numbers do not outlive a full
 * pass, so a kept selection and scroll position cross it as item positions. Clear and DeleteItems
 * drop the selection while the items it refers to still exist.
 */
#include "layout/rv_formatted_data.h"

#include <algorithm>

#include "layout/rv_scroller.h"
#include "model/rv_style.h"
#include "model/rv_unicode.h"
#include "platform/base/arith.h"
#include "platform/base/scope_guard.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/device_caps.h"

namespace quillamy {

TCustomRVFormattedData::TCustomRVFormattedData() = default;

TCustomRVFormattedData::~TCustomRVFormattedData() {
  Jumps.clear();
  DrawItems.Clear();
}

// Converts screen pixels to device units: with a 96 ppi screen and a 600 ppi device, 12 becomes 12
// * 600 / 96 = 75. Equal resolutions return V untouched.
int32_t TCustomRVFormattedData::ScaleX(const TRVScreenDeviceRes& Res, int32_t V) {
  return Res.DevicePpiX == Res.ScreenPpiX ? V : MulDiv(V, Res.DevicePpiX, Res.ScreenPpiX);
}

int32_t TCustomRVFormattedData::ScaleY(const TRVScreenDeviceRes& Res, int32_t V) {
  return Res.DevicePpiY == Res.ScreenPpiY ? V : MulDiv(V, Res.DevicePpiY, Res.ScreenPpiY);
}

void TCustomRVFormattedData::GetScreenAndDeviceInfo(TCanvas& Canvas, TRVScreenDeviceRes& Res) {
  const TDeviceCaps Screen = ScreenDeviceCaps();
  Res.ScreenPpiX = Screen.LogPixelsX;
  Res.ScreenPpiY = Screen.LogPixelsY;
  Res.DevicePpiX = Canvas.GetDeviceCaps(LOGPIXELSX);
  Res.DevicePpiY = Canvas.GetDeviceCaps(LOGPIXELSY);
}

bool TCustomRVFormattedData::GetFirstParaListLevel(int32_t& ListNo, int32_t& Level) {
  ListNo = -1;
  Level = -1;
  return false;
}

void TCustomRVFormattedData::GetOrigin(int32_t& X, int32_t& Y) {
  X = 0;
  Y = 0;
}

// Passes the request to the absolute root, whose override may answer it. The test against this
// ends the recursion at the root itself, where NewStyleNo stays as the caller set it.
void TCustomRVFormattedData::DoItemStyleConversion(int32_t StyleNo, int UserData, int32_t& NewStyleNo) {
  auto* Root = dynamic_cast<TCustomRVFormattedData*>(GetAbsoluteRootData());
  if (Root && Root != this) Root->DoItemStyleConversion(StyleNo, UserData, NewStyleNo);
}

void TCustomRVFormattedData::ClearJumps() {
  Jumps.clear();
  // A hovered hyperlink of a nested document (a table cell) went with the list; that document
  // may be gone too, so it is only forgotten (its mouse-move event does nothing anyway).
  const bool HoveredHere = LastJumpData == this && LastJumpMovedAbove >= 0;
  // Reset only after HoveredHere has read both fields, and before the mouse-move event, so a
  // handler already sees that no link is hovered.
  LastJumpData = nullptr;
  LastJumpMovedAbove = -1;
  PressedJumpId = -1;
  StateFlags &= ~rvstJumpHighlighted;
  // The mouse is over no hyperlink any more.
  if (HoveredHere) DoRVMouseMove(-1);
}

void TCustomRVFormattedData::ClearDrawItems() {
  DrawItems.Clear();
  ClearJumps();
  JumpCount = 0;
  JumpItems_.clear();
  JumpItemsWhole_ = true;
  CaptureMouseItem = nullptr;
  CurrentItem = nullptr;
  PressedJumpId = -1;
  SelectingInfo.reset();
  StateFlags &= ~(rvstMouseSelecting | rvstLineSelecting | rvstJumpHighlighted);
  LastRaisedCP = nullptr;
  // With -1 here, a tail-only pass starts at item 0.
  LastFormattedItemNo = -1;
  // The height of an empty layout. A tail-only pass subtracts the bottom margin from it and so
  // starts its first line at the top margin.
  DocumentHeight = GetTopMargin() + GetBottomMargin();
}

void TCustomRVFormattedData::DeselectPartialSelectedItem(TCustomRVItemInfo* NewPartiallySelected) {
  if (PartialSelectedItem && PartialSelectedItem != NewPartiallySelected) {
    PartialSelectedItem->ClearPartialSelection();
    PartialSelectedItem = nullptr;
  }
  // The item whose document the control works in (a chosen table cell) lets it go, unless it
  // is the item keeping the selection; a control being destroyed releases nothing.
  TCustomRVItemInfo* Sub = GetActiveSubItem();
  if (Sub && Sub != NewPartiallySelected && !TRVScroller::IsScrollerDestroying(GetParentWindow()))
    UnassignActiveSubData(GetActiveSubData());
}

void TCustomRVFormattedData::SetPartialSelectedItem(TCustomRVItemInfo* Item) {
  if (Item == PartialSelectedItem) return;
  // Must run before the assignment: it compares the old item with Item to decide whose partial
  // selection to clear. Were Item stored first, the old item would keep its selection.
  Deselect(Item, true);
  PartialSelectedItem = Item;
  DoSelect();
}

void TCustomRVFormattedData::DeleteItems(int FirstItemNo, int Count) {
  Deselect(nullptr, true);
  TCustomRVData::DeleteItems(FirstItemNo, Count);
}

void TCustomRVFormattedData::Deselect(TCustomRVItemInfo* NewPartiallySelected, bool FireSelect) {
  // Dropping the focus or firing the select event may lead back here; the flag turns such a nested
  // call into a no-op, and the guard clears it even when a handler throws.
  if (StateFlags & rvstDeselecting) return;
  StateFlags |= rvstDeselecting;
  TScopeGuard Restore([&] { StateFlags &= ~rvstDeselecting; });
  StateFlags &= ~(rvstMouseSelecting | rvstLineSelecting);
  StartDrawItemNo = EndDrawItemNo = -1;
  StartDrawItemOffs = EndDrawItemOffs = 0;
  // The stored number may lie beyond the current items, hence the range check before GetItem.
  if (FocusedItemNo >= 0 && FocusedItemNo < GetItemCount()) GetItem(FocusedItemNo)->DropFocus();
  FocusedItemNo = -1;
  DeselectPartialSelectedItem(NewPartiallySelected);
  if (FireSelect) DoSelect();
}

void TCustomRVFormattedData::Clear() {
  // Remembers whether an outer call was already clearing, so that a nested Clear leaves the flag
  // set for it.
  const uint32_t WasClearing = StateFlags & rvstClearing;
  StateFlags |= rvstClearing;
  Deselect(nullptr, true);
  ClearSoftPageBreaks();
  // Forgotten before ClearDrawItems reaches ClearJumps, which then finds no hovered link of this
  // document and fires no mouse-move event during a clear.
  LastJumpData = nullptr;
  MouseDrawItemNo = ClickedDrawItemNo = PressedJumpId = -1;
  ClearDrawItems();
  TCustomRVData::Clear();
  StateFlags = (StateFlags & ~rvstClearing) | WasClearing;
}

void TCustomRVFormattedData::SelectAll() {
  if (GetItemCount() == 0 || DrawItems.Count() == 0) return;
  LiveSpellingCheckCurrentWord();
  DestroyInplaceEditor();
  DeselectPartialSelectedItem(nullptr);
  StartDrawItemNo = 0;
  StartDrawItemOffs = GetOffsBeforeDrawItem(0);
  EndDrawItemNo = DrawItems.Count() - 1;
  EndDrawItemOffs = GetOffsAfterDrawItem(EndDrawItemNo);
  AfterSelectionChanged(false);
  DoSelect();
}

// Text (StyleNo 0 or more) counts caret positions from 1, other items from 0. A text piece of 5
// characters spans 1 to 6, a picture 0 to 1.
int TCustomRVFormattedData::GetOffsBeforeDrawItem(int DrawItemNo) const {
  return GetItem(DrawItems[DrawItemNo]->ItemNo)->StyleNo >= 0 ? 1 : 0;
}

int TCustomRVFormattedData::GetOffsAfterDrawItem(int DrawItemNo) const {
  const TRVDrawLineInfo* D = DrawItems[DrawItemNo];
  return GetItem(D->ItemNo)->StyleNo >= 0 ? D->Length + 1 : 1;
}

void TCustomRVFormattedData::ReformatAll(bool NestedFlag) {
  Format({.Force = true, .Canvas = GetCanvas(), .NestedFlag = NestedFlag});
}

void TCustomRVFormattedData::Format(const TRVFormatRequest& Request) {
  const bool KeepSelection = Request.KeepSelection, Force = Request.Force, NoScrollRestore = Request.NoScrollRestore;
  const int Depth = Request.Depth;
  const bool NestedFlag = Request.NestedFlag;
  TCanvas* Canvas = Request.Canvas;
  bool OnlyTail = Request.OnlyTail;
  // SetDocumentAreaSize can call back into Format while the flag is up. That call is swallowed and
  // uses up the flag; the outer pass compares the sizes itself and decides on a second layout.
  if (InAreaResize) {
    InAreaResize = false;
    return;
  }
  TRVStyle* Style = GetRVStyle();
  // Depth stops at 1, so a scroll bar that comes and goes with each layout cannot cause endless
  // passes.
  if (Depth > 1 || !Style || IsFormatting()) return;
  if (!Canvas) Canvas = GetCanvas();
  if (!Canvas) return;
  // After a pass that failed, the draw items no longer end where the items do.
  if (OnlyTail && FullReformatNeeded_) OnlyTail = false;
  // Raised only after the early returns above, which would otherwise leave the document marked as
  // formatting. The pass at depth 0 owns the flag.
  if (Depth == 0) StartFormatting();
  ++WholePasses_;

  TRVFormatState State;
  State.NestedFlag = NestedFlag;
  TFormatPassScope PassScope(Pass_);
  Pass_->Style = Style;
  Pass_->Flags = GetFlags();
  Pass_->Options = GetOptions();

  int SelStartNo = -1, SelStartOffs = 0, SelEndNo = -1, SelEndOffs = 0;
  int TopItemNo = -1;
  int32_t TopDistance = 0, TailVOffs = 0;
  try {
    if (Depth == 0) {
      if (KeepSelection) {
        // Taken as item positions, because the draw items are about to be replaced;
        // StoreSelectionBounds converts them back at the end.
        GetItemSelBounds(SelStartNo, SelStartOffs, false, SelEndNo, SelEndOffs);
        if (!NoScrollRestore && DrawItems.Count() > 0) {
          const int D = std::min(FindDrawItemByY(GetVOffs(), 1), DrawItems.Count() - 1);
          TopItemNo = DrawItems[D]->ItemNo;
          // How far the view starts below that draw item's top. With the view at 130 and the top
          // at 120 this is 10; if the item's first draw item then lands at 200, the view scrolls
          // to 210.
          TopDistance = GetVOffs() - DrawItems[D]->Top;
        }
      }
      if (OnlyTail) TailVOffs = GetVOffs();
    }

    const int32_t OldTextWidth = TextWidth, OldDocumentWidth = DocumentWidth;
    TRVScreenDeviceRes Res;
    GetScreenAndDeviceInfo(*Canvas, Res);
    Res.LeftMarginDev = MulDiv(GetLeftMargin(), Res.DevicePpiX, Res.ScreenPpiX);
    Res.RightMarginDev = MulDiv(GetRightMargin(), Res.DevicePpiX, Res.ScreenPpiX);
    Pass_->Res = Res;

    // Content that cannot wrap widens the document beyond the window: a width of 500 with margins
    // of 10 leaves 480, but a minimum of 620 gives 620.
    DocumentWidth = std::max(CheckedSub(CheckedSub(GetWidth(), Res.LeftMarginDev), Res.RightMarginDev),
                             CalculateMinDocWidth(&Res, Canvas));
    const int32_t MinWidth = MulDiv(GetMinTextWidth(), Res.DevicePpiX, Res.ScreenPpiX);
    const int32_t MaxWidth = MulDiv(GetMaxTextWidth(), Res.DevicePpiX, Res.ScreenPpiX);
    DocumentWidth = std::max(DocumentWidth, MinWidth);
    // With this option text wraps at the window (480 in that case) even when the document is
    // wider. Otherwise it takes the document width, capped by the maximum text width, where 0
    // means no cap.
    if (Pass_->Options & rvoClientTextWidth)
      TextWidth = std::max(CheckedSub(CheckedSub(GetWidth(), Res.LeftMarginDev), Res.RightMarginDev), MinWidth);
    else
      TextWidth = DocumentWidth > MaxWidth && GetMaxTextWidth() > 0 ? MaxWidth : DocumentWidth;

    // Line breaks depend on these widths, so a selection-keeping pass with both unchanged keeps
    // its draw items unless forced.
    if (!(KeepSelection && OldTextWidth == TextWidth && OldDocumentWidth == DocumentWidth && !Force)) {
      int FirstItemNo = 0;
      if (OnlyTail) {
        FirstItemNo = LastFormattedItemNo + 1;
        // Takes off what the last pass added below its final line, the bottom margin and the last
        // paragraph's space after. A height of 300 with 5 and 10 continues at 285.
        State.BaseLine = DocumentHeight - GetBottomMargin();
        if (LastFormattedItemNo >= 0)
          State.BaseLine -= ScaleY(Res, Style->ParaStyles().GetItem(GetItem(LastFormattedItemNo)->ParaNo)->SpaceAfter);
      } else {
        State.BaseLine = GetTopMargin();
        ClearDrawItems();
      }
      State.DrawItemCount = DrawItems.Count();
      PassFirstDrawItem_ = State.DrawItemCount;
      State.LastCompleteItemNo = FirstItemNo - 1;
      LastCompleteItemNo_ = State.LastCompleteItemNo;
      const int Count = GetItemCount();
      std::string Display;
      for (int I = FirstItemNo; I < Count; ++I) FormatWholeItem(I, *Canvas, Res, State, Display);
      // A tab may still wait for its width when the items run out. It is settled before LineWidth
      // is read for the last line.
      FinishPendingTab(State);
      int32_t ExtraSpace = 0;
      // No further item comes to close the last line, so it is finished here, as the end of a
      // paragraph unless that paragraph was aborted.
      FinishScreenLine(Res, CheckedAdd(State.LineWidth, State.LineLeft), *Canvas, State.SkipFinish, ExtraSpace,
                       !(StateFlags & rvstLastParaAborted), State.DrawItemCount);
      DocumentHeight = CheckedAdd(CheckedAdd(CheckedAdd(GetBottomMargin(), State.BaseLine), State.Descent), ExtraSpace);
      if (Count > 0)
        DocumentHeight = CheckedAdd(DocumentHeight,
                                    ScaleY(Res, Style->ParaStyles().GetItem(GetItem(Count - 1)->ParaNo)->SpaceAfter));
      FullReformatNeeded_ = false;
      DrawItems.ReleaseSpare();
      if (KeepsPaintKeys()) SetPaintKeys(PassFirstDrawItem_, State.DrawItemCount - 1);
      AdjustVScrollUnits();
      if (!RebuildNestedJumps()) AdjustJumpsCoords();
    }

    const int32_t OldWidth = GetWidth(), OldHeight = GetHeight();
    InAreaResize = true;
    {
      TScopeGuard Restore([&] { InAreaResize = false; });
      SetDocumentAreaSize(CheckedAdd(CheckedAdd(GetLeftMargin(), DocumentWidth), GetRightMargin()), DocumentHeight,
                          true);
    }
    if (GetWidth() != OldWidth || GetHeight() != OldHeight) {
      // A scroll bar appeared or vanished: lay out once more for the new client size.
      EndFormatting();
      TScopeGuard Reformat([&] { StartFormatting(); });
      // OnlyTail is not passed on: earlier lines were broken for the old client width too, so the
      // second pass starts from the first item.
      Format({.KeepSelection = KeepSelection,
              .Force = Force,
              .Depth = Depth + 1,
              .Canvas = Canvas,
              .NestedFlag = NestedFlag});
    }

    if (Depth == 0) {
      if (KeepSelection && !NoScrollRestore) {
        const int D = TopItemNo >= 0 ? FindFirstDrawItemOfItem(TopItemNo) : -1;
        ScrollTo(D >= 0 ? DrawItems[D]->Top + TopDistance : 0, false);
      }
      AdjustControlsCoords();
      if (OnlyTail) ScrollTo((Pass_->Options & rvoScrollToEnd) ? DocumentHeight : TailVOffs, false);
      if (KeepSelection) StoreSelectionBounds(SelStartNo, SelStartOffs, SelEndNo, SelEndOffs);
    }
  } catch (...) {
    // A failing second pass only rethrows; the outer pass then restores the state and notifies
    // once.
    if (Depth == 0) {
      EndFormatting();
      // Only what was really laid out counts; the next tail-only pass starts over.
      LastFormattedItemNo = LastCompleteItemNo_;
      FullReformatNeeded_ = true;
      DoAfterFormat(0, GetItemCount() - 1, false);
    }
    throw;
  }
  if (Depth == 0) {
    // Ended before the notification, so that a handler of DoAfterFormat may start a new Format.
    EndFormatting();
    LastFormattedItemNo = GetItemCount() - 1;
    DoAfterFormat(0, GetItemCount() - 1, false);
  }
}

// The result points at Raw or at Buffer, so it is valid only while both live unchanged. It reads
// Pass_ and can be called only during a pass.
const std::string* TCustomRVFormattedData::MakeDisplayText(int ItemNo, const std::string& Raw, std::string& Buffer) {
  const TCustomRVItemInfo* Item = GetItem(ItemNo);
  const TFontInfo& Font = *Pass_->Style->TextStyles().GetItem(Item->ResolveStyleNo(Pass_->Style));
  bool Change = (Font.StyleEx & rvfsAllCaps) != 0;
  // Looks for a soft hyphen, bytes AD 00 in UTF-16LE. Stepping by two keeps to whole units: in 12
  // AD 00 4E the pair in the middle straddles two characters and must not match.
  if (!Change && Font.Unicode)
    for (size_t I = 0; I + 1 < Raw.size(); I += 2)
      if (Raw[I] == '\xAD' && Raw[I + 1] == 0) {
        Change = true;
        break;
      }
  if (!Change) return &Raw;
  Buffer = PrepareDisplayText(Raw, Font, false, false, (Pass_->Options & rvoShowSpecialCharacters) != 0);
  return &Buffer;
}

}  // namespace quillamy

namespace quillamy {

int TCustomRVFormattedData::FindNextFocusableItem(int ItemNo, bool GoForward, TCustomRVData*& FocusedData,
                                                  int32_t& FocusedDataItemNo) {
  const int Count = GetItemCount();
  // Any number outside the items means no starting point, so the search begins at the first item
  // going forward or the last going back.
  if (ItemNo >= Count || ItemNo < -1) ItemNo = -1;
  // A focused tab stop is left; a focused container may hold more focusable items.
  auto IsTabStop = [this](int I) { return GetItem(I)->TestStyledTrait(stTabStop, GetRVStyle()); };
  int I;
  // With 5 items, going forward from tab stop 2 starts at 3, but from a container at 2 it starts
  // at 2 again; from -1 it starts at 0, or at 4 going back.
  if (GoForward)
    I = ItemNo < 0 || IsTabStop(ItemNo) ? ItemNo + 1 : ItemNo;
  else
    I = ItemNo < 0 ? Count - 1 : IsTabStop(ItemNo) ? ItemNo - 1 : ItemNo;
  for (const int Step = GoForward ? 1 : -1; I >= 0 && I < Count; I += Step) {
    if (IsTabStop(I)) {
      FocusedData = this;
      FocusedDataItemNo = I;
      return I;
    }
    TCustomRVData* Inner = nullptr;
    int InnerItemNo = -1;
    // The return value is the container's number in this document, while the two outputs name the
    // inner document and the item in it.
    if (GetItem(I)->MoveFocusInside(GoForward, Inner, InnerItemNo)) {
      FocusedData = Inner;
      FocusedDataItemNo = InnerItemNo;
      return I;
    }
  }
  FocusedData = nullptr;
  FocusedDataItemNo = -1;
  return -1;
}

}  // namespace quillamy
