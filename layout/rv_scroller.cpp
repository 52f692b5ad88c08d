/*
 * Keeps a vertical and a horizontal scroll position, mirrors them in the scroll bars of an
 * attached host window and shifts the child controls along with the content. Vertical positions
 * count units of VSmallStep_ pixels, horizontal ones count pixels. Bar, key and wheel input
 * becomes a target position, and SetVPos and SetHPos settle on the position reached, move the
 * picture and children by the difference, then fire the scrolled events. Content sizes arrive
 * through UpdateScrollBars, and positions change only while a host is attached. The rest tracks
 * one active sub-document with its in-place editor, and refuses drops by default.
 */
#include "layout/rv_scroller.h"

#include <algorithm>
#include <limits>

#include "layout/rv_formatted_data.h"
#include "model/rv_data.h"
#include "model/rv_item.h"
#include "platform/base/arith.h"

namespace quillamy {

namespace {

// Wheel travel that makes up one whole notch.
constexpr int32_t WheelDelta = 120;

// Positions are added up in 64 bits and saturated here, so a step past the 32-bit range stops at
// its end instead of wrapping to the other sign.
int32_t Clamp32(int64_t V) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(V, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

TRVScroller::TRVScroller() {
  SetTabStop(true);
  SetBounds(0, 0, 100, 40);
}

TRVScroller::~TRVScroller() {
  // Set before detaching, so that whatever the detach sets off already finds IsScrollerDestroying
  // true and UnassignActiveSubData skips the deselect.
  Destroying_ = true;
  if (Host_) Host_->Detach();
}

void TRVScroller::SetFocus() {
  if (Host_) Host_->SetFocus();
}

void TRVScroller::Invalidate() {
  if (Host_) Host_->Invalidate();
}

void TRVScroller::InvalidateRect(const TRect& R) {
  if (Host_) Host_->InvalidateRect(R);
}

void TRVScroller::Update() {
  if (Host_) Host_->Update();
}

void TRVScroller::Refresh() {
  if (!Host_) return;
  Host_->Invalidate();
  Host_->Update();
}

// Window life.

void TRVScroller::HostAttached(TWindowHost& Host) {
  // Must come first: CreateWnd reaches CreateParams, which uses Host_ without a test.
  Host_ = &Host;
  CreateWnd();
}

void TRVScroller::HostDetached() {
  if (!Host_) return;
  // Runs while Host_ is still set, so window teardown can use the host.
  DestroyWnd();
  Host_ = nullptr;
}

void TRVScroller::CreateParams() {
  // The flag does not outlive the window: a change of border style or BiDi mode recreates the
  // window and clears it too.
  KeepVScrollBar = false;
  Host_->SetBorder(BorderStyle_ == bsSingle);
  Host_->SetScrollBarOnLeft(BiDiMode_ == rvbdRightToLeft);
}

void TRVScroller::CreateWnd() {
  CreateParams();
  // The unit has to be in place before AfterCreateWnd, which divides by it; the positions are
  // zeroed because they may have counted another unit.
  VSmallStep_ = GetDefSmallStep();
  ResetScrollPos();
  AfterCreateWnd();
}

void TRVScroller::DestroyWnd() {}

void TRVScroller::RecreateWnd() {
  if (!Host_) return;
  DestroyWnd();
  CreateWnd();
  Invalidate();
}

void TRVScroller::ResetScrollPos() {
  VPos_ = 0;
  HPos_ = 0;
}

// Content is taken to be exactly as large as the client area, so both positions are held at 0
// until real sizes are given.
void TRVScroller::AfterCreateWnd() { UpdateScrollBars(ClientWidth(), ClientHeight() / VSmallStep_, true, true); }

void TRVScroller::HostResized() { Resize(); }

void TRVScroller::Resize() {
  if (OnResize) OnResize(this);
}

// Settings.

void TRVScroller::SetBorderStyle(TBorderStyle Value) {
  if (Value == BorderStyle_) return;
  BorderStyle_ = Value;
  RecreateWnd();
}

void TRVScroller::SetBiDiMode(TRVBiDiMode Value) {
  if (Value == BiDiMode_) return;
  BiDiMode_ = Value;
  RecreateWnd();
}

void TRVScroller::SetVScrollVisible(bool Value) {
  // Taken before the field is overwritten, as only a change from hidden to visible needs the
  // second update below.
  const bool SwitchedOn = Value && !VScrollVisible_;
  VScrollVisible_ = Value;
  if (!Host_) return;
  UpdateScrollBars(ScrollWidth_, ScrollHeight_, true, false);
  // A bar that is to stay put is updated again with disabling allowed, so it shows greyed when the
  // document fits, and is then shown explicitly.
  if (SwitchedOn && KeepVScrollBar) {
    UpdateScrollBars(ScrollWidth_, ScrollHeight_, true, true);
    Host_->ShowScrollBar(sbVertical, true);
  }
}

void TRVScroller::SetHScrollVisible(bool Value) {
  HScrollVisible_ = Value;
  UpdateScrollBars(ScrollWidth_, ScrollHeight_, true, true);
}

void TRVScroller::SetVSmallStep(int32_t Value) { VSmallStep_ = Value; }

// Scroll bars and positions.

void TRVScroller::HideBar(TScrollBarKind Bar) {
  // A page of 2 over the range 0..1 leaves nothing to scroll, which by the Windows scroll bar
  // convention takes the bar away.
  TScrollInfo Hidden;
  Hidden.Min = 0;
  Hidden.Max = 1;
  Hidden.Page = 2;
  Hidden.Pos = 0;
  Host_->SetScrollInfo(Bar, Hidden);
}

// ScrollWidth is in pixels, ScrollHeight in units of VSmallStep_, which must not be 0. With
// UpdateH false the horizontal range and position stay as they are.
void TRVScroller::UpdateScrollBars(int32_t ScrollWidth, int32_t ScrollHeight, bool UpdateH, bool AllowDisable) {
  // Changing a bar can resize the client area and lead back here; the nested call is dropped while
  // the outer one runs.
  if (UpdatingScrollBars_ || !Host_) return;
  struct TGuard {
    bool& Flag;
    explicit TGuard(bool& F) : Flag(F) { Flag = true; }
    ~TGuard() { Flag = false; }
  } Guard(UpdatingScrollBars_);
  const int32_t CW = ClientWidth();
  const int32_t CH = ClientHeight();
  if (UpdateH) {
    ScrollWidth_ = ScrollWidth;
    HScrollPage_ = CW;
    HScrollMax_ = ScrollWidth - 1;
    if (HScrollVisible_) {
      // The last position shows the final full page: width 1000 in a client of 300 gives a maximum
      // of 999 and a limit of 999 - 299 = 700. Content narrower than the client gives a negative
      // limit, which the outer max turns into 0.
      HPos_ = std::max(std::min(HPos_, Clamp32(int64_t(HScrollMax_) - (CW - 1))), 0);
      TScrollInfo Info;
      Info.Min = 0;
      Info.Max = HScrollMax_;
      Info.Page = CW;
      Info.Pos = HPos_;
      // The position the host reports back is adopted, so the field and the bar agree.
      HPos_ = Host_->SetScrollInfo(sbHorizontal, Info);
    } else {
      HideBar(sbHorizontal);
    }
  }
  ScrollHeight_ = ScrollHeight;
  // Only whole units count: a client 205 pixels high with a unit of 10 has a page of 20.
  VScrollPage_ = CH / VSmallStep_;
  VScrollMax_ = ScrollHeight - 1;
  VPos_ = std::max(std::min(VPos_, Clamp32(int64_t(VScrollMax_) - (VScrollPage_ - 1))), 0);
  if (VScrollVisible_) {
    TScrollInfo Info;
    Info.Min = 0;
    Info.Max = VScrollMax_;
    Info.Page = VScrollPage_;
    Info.Pos = VPos_;
    Info.DisableNoScroll = AllowDisable && KeepVScrollBar;
    VPos_ = Host_->SetScrollInfo(sbVertical, Info);
  } else {
    HideBar(sbVertical);
  }
  // The guard is still held here, so a handler that calls UpdateScrollBars has no effect. The
  // event fires on every completed update, even if the window kept its size.
  if (OnResize) OnResize(this);
}

// Value is in units. With Redraw false the children still move with the document, but painting is
// left to the caller.
void TRVScroller::SetVPos(int32_t Value, bool Redraw) {
  if (!Host_) return;
  const int32_t Old = VPos_;
  VPos_ = Value;
  // A visible bar lets the host settle the position; a hidden one cannot, so the same limit as in
  // UpdateScrollBars is applied here.
  if (VScrollVisible_)
    VPos_ = Host_->SetScrollPos(sbVertical, VPos_);
  else
    VPos_ = std::max(std::min(VPos_, Clamp32(int64_t(VScrollMax_) - (VScrollPage_ - 1))), 0);
  if (VPos_ == Old) return;
  // Positive moves the picture down. Going from 12 to 15 with a unit of 10 gives (12 - 15) * 10 =
  // -30, so the content moves up 30 pixels.
  const int32_t D = Clamp32((int64_t(Old) - VPos_) * VSmallStep_);
  if (Redraw && RepaintOnScroll) {
    ScrollChildren(0, D);
    Refresh();
  } else if (Redraw) {
    // Shifts the pixels already drawn, so that Update has only the uncovered strip to paint.
    const TRect Client = ClientRect();
    Host_->ScrollWindow(0, D, &Client);
    ScrollChildren(0, D);
    Update();
  } else {
    ScrollChildren(0, D);
  }
  DoVScrolled();
}

// Works as SetVPos does, but in pixels, so the difference needs no multiplying by the unit.
void TRVScroller::SetHPos(int32_t Value) {
  if (!Host_) return;
  const int32_t Old = HPos_;
  HPos_ = Value;
  if (HScrollVisible_)
    HPos_ = Host_->SetScrollPos(sbHorizontal, HPos_);
  else
    HPos_ = std::max(std::min(HPos_, Clamp32(int64_t(HScrollMax_) - (HScrollPage_ - 1))), 0);
  if (HPos_ == Old) return;
  const int32_t D = Clamp32(int64_t(Old) - HPos_);
  if (RepaintOnScroll) {
    ScrollChildren(D, 0);
    Refresh();
  } else {
    const TRect Client = ClientRect();
    Host_->ScrollWindow(D, 0, &Client);
    ScrollChildren(D, 0);
    Update();
  }
  DoHScrolled();
}

void TRVScroller::DoVScrolled() {
  if (OnVScrolled) OnVScrolled(this);
}

void TRVScroller::DoHScrolled() {
  if (OnHScrolled) OnHScrolled(this);
}

// Picks a unit coarse enough for the bar's range and goes back to a finer one when the document
// shrinks. VPos_ is not converted, so the same value stands for another pixel offset after a
// change.
void TRVScroller::AdjustVScrollUnitsFor(int32_t DocumentHeight) {
  const int32_t H = std::max(DocumentHeight, 0);
  // The smallest unit that keeps the document within the positions.
  auto Needed = [H] {
    // Used only when H exceeds RVMaxScrollUnits, so S is at least 1 and the next division is
    // sound. With a limit of 1000, say, H = 2500 gives S = 2, but 2500 / 2 = 1250 is too many, so
    // S becomes 3.
    int32_t S = H / RVMaxScrollUnits;
    if (H / S > RVMaxScrollUnits) ++S;
    return S;
  };
  if (VScrollVisible_ && VSmallStep_ > 0 && H / VSmallStep_ > RVMaxScrollUnits) {
    SetVSmallStep(Needed());
  } else if (VSmallStep_ > RVDefaultSmallStep) {
    if (H / RVDefaultSmallStep <= RVMaxScrollUnits)
      SetVSmallStep(RVDefaultSmallStep);
    else if (VScrollVisible_ && Needed() < VSmallStep_)
      SetVSmallStep(Needed());  // a unit left from a taller document would scroll too coarsely
  }
}

int32_t TRVScroller::HeightInUnits(int32_t DocumentHeight) const {
  // Rounds up so that a partly filled last unit can be reached: 101 pixels with a unit of 10 make
  // 11 units.
  return DocumentHeight / VSmallStep_ + (DocumentHeight % VSmallStep_ != 0 ? 1 : 0);
}

int32_t TRVScroller::GetTopFromTag(int32_t Tag) { return TControl::TopFromTag(Tag); }

void TRVScroller::ScrollChildren(int32_t DX, int32_t DY) {
  if (DX == 0 && DY == 0) return;
  // A child may leave the list while being moved; walk a copy.
  const std::vector<TControl*> Children = GetChildren();
  for (TControl* Child : Children) {
    if (DY != 0) {
      // Tag carries the child's vertical position and its top is derived from it, so Tag must be
      // right before a child is scrolled. Horizontally the left edge is moved directly.
      Child->Tag = Clamp32(int64_t(Child->Tag) + DY);
      SetTopFromTag(*Child);
    }
    if (DX != 0) Child->SetLeft(Clamp32(int64_t(Child->GetLeft()) + DX));
  }
}

// Pos counts only for the two thumb codes. Targets may lie outside the range, as limiting them is
// not done here.
void TRVScroller::WMVScroll(TScrollCode Code, int32_t Pos) {
  int64_t NewPos;
  switch (Code) {
    case scLineUp:
      NewPos = int64_t(VPos_) - LineStep;
      break;
    case scLineDown:
      NewPos = int64_t(VPos_) + LineStep;
      break;
    case scPageUp:
      NewPos = int64_t(VPos_) - ClientHeight() / VSmallStep_;
      break;
    case scPageDown:
      NewPos = int64_t(VPos_) + ClientHeight() / VSmallStep_;
      break;
    case scThumbPosition:
      NewPos = Pos;
      break;
    case scThumbTrack:
      // Without Tracking the content stays still during a drag and moves when scThumbPosition
      // arrives.
      if (!Tracking) return;
      NewPos = Pos;
      break;
    case scTop:
      NewPos = 0;
      break;
    case scBottom:
      NewPos = ScrollHeight_;
      break;
    default:
      return;
  }
  ScrollTo(Clamp32(NewPos));
}

void TRVScroller::WMHScroll(TScrollCode Code, int32_t Pos) {
  int64_t NewPos;
  switch (Code) {
    case scLineUp:
      // VSmallStep_ turns the line step into pixels, so a horizontal arrow covers the same
      // distance as a vertical one.
      NewPos = int64_t(HPos_) - int64_t(VSmallStep_) * LineStep;
      break;
    case scLineDown:
      NewPos = int64_t(HPos_) + int64_t(VSmallStep_) * LineStep;
      break;
    case scPageUp:
      NewPos = int64_t(HPos_) - ClientWidth();
      break;
    case scPageDown:
      NewPos = int64_t(HPos_) + ClientWidth();
      break;
    case scThumbPosition:
      NewPos = Pos;
      break;
    case scThumbTrack:
      if (!Tracking) return;
      NewPos = Pos;
      break;
    case scTop:
      NewPos = 0;
      break;
    case scBottom:
      // Lies past the last position; bringing it back to the final page is left to SetHPos.
      NewPos = ScrollWidth_;
      break;
    default:
      return;
  }
  SetHPos(Clamp32(NewPos));
}

void TRVScroller::HostScroll(TScrollBarKind Bar, TScrollCode Code, int32_t Pos) {
  if (Bar == sbVertical)
    WMVScroll(Code, Pos);
  else
    WMHScroll(Code, Pos);
}

// Input.

void TRVScroller::KeyDown(uint16_t& Key, TShiftState Shift) {
  // The handler comes first and gets Key by reference, so it can cancel or redirect the scrolling
  // by changing it.
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
  if (!ScrollByKeys) return;
  switch (Key) {
    case VK_PRIOR:
      WMVScroll(scPageUp, 0);
      break;
    case VK_NEXT:
      WMVScroll(scPageDown, 0);
      break;
    case VK_END:
      WMVScroll(scBottom, 0);
      break;
    case VK_HOME:
      WMVScroll(scTop, 0);
      break;
    case VK_LEFT:
      WMHScroll(scLineUp, 0);
      break;
    case VK_UP:
      WMVScroll(scLineUp, 0);
      break;
    case VK_RIGHT:
      WMHScroll(scLineDown, 0);
      break;
    case VK_DOWN:
      WMVScroll(scLineDown, 0);
      break;
    default:
      break;
  }
}

void TRVScroller::KeyUp(uint16_t& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TRVScroller::KeyPress(char16_t& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

void TRVScroller::MouseDown(TMouseButton, TShiftState, int32_t, int32_t) {}
void TRVScroller::MouseMove(TShiftState, int32_t, int32_t) {}
void TRVScroller::MouseUp(TMouseButton, TShiftState, int32_t, int32_t) {}

bool TRVScroller::DoMouseWheelDown(TShiftState, TPoint) { return WheelNotch(1); }

bool TRVScroller::DoMouseWheelUp(TShiftState, TPoint) { return WheelNotch(-1); }

bool TRVScroller::WheelNotch(int Direction) {
  // Without a host, or when the host has no setting, 3 lines per notch are assumed. A negative
  // count means a page per notch.
  const int Lines = Host_ ? Host_->GetWheelScrollLines().value_or(3) : 3;
  // WheelStep is the number of units for a 3-line notch: a step of 2 with 6 lines gives 2 * 6 / 3
  // = 4 units.
  const int64_t Units = Lines < 0 ? ClientHeight() / VSmallStep_ : Round(double(WheelStep) * Lines / 3);
  ScrollTo(Clamp32(int64_t(VPos_) + Direction * Units));
  return WheelStep != 0;
}

bool TRVScroller::HostMouseWheel(TShiftState Shift, int32_t Delta, int32_t X, int32_t Y) {
  // Fine-grained wheels report fractions of a notch; a notch is acted on once it is whole.
  WheelAccumulator_ = Clamp32(int64_t(WheelAccumulator_) + Delta);
  bool Handled = false;
  // The remainder is kept for the next event: three deltas of 50 add up to 150, which makes one
  // notch up and leaves 30.
  while (WheelAccumulator_ >= WheelDelta || WheelAccumulator_ <= -WheelDelta) {
    if (WheelAccumulator_ > 0) {
      WheelAccumulator_ -= WheelDelta;
      Handled = DoMouseWheelUp(Shift, {X, Y});
    } else {
      WheelAccumulator_ += WheelDelta;
      Handled = DoMouseWheelDown(Shift, {X, Y});
    }
  }
  // Part of a notch counts as handled too when the wheel is in use here, even though nothing has
  // moved yet.
  return Handled || WheelStep != 0;
}

void TRVScroller::HostFocusIn(TFocusReason Reason) { WMSetFocus(Reason); }

void TRVScroller::WMSetFocus(TFocusReason) {
  if (IsScrollerDestroying(this)) return;
  // Focus is handed on to the in-place editor, if there is one, so that keys reach the
  // sub-document being edited.
  if (TRVScroller* Editor = GetInplaceEditor(this)) Editor->SetFocus();
}

// The active sub-document.

void TRVScroller::AssignActiveSubData(TCustomRVData* RVData, TCustomRVItemInfo* Item) {
  if (RVData != ActiveSubData) {
    // The editor has to go while ActiveSubData is still set: GetInplaceEditor answers null without
    // it, and the old editor would be left behind.
    DestroyInplaceEditor();
    UnassignActiveSubData(ActiveSubData);
    ActiveSubData = RVData;
    ActiveSubItem = Item;
  }
  // ScrollChildren works from Tag, so it is matched to the editor's present top before the next
  // scroll.
  if (TRVScroller* Editor = GetInplaceEditor(this)) Editor->Tag = Editor->GetTop();
}

void TRVScroller::SilentReplaceActiveSubData(TCustomRVData* RVData) {
  // Swaps the pointer alone: nothing is deselected, the item is not told and the editor stays. The
  // item is kept unless RVData is null.
  ActiveSubData = RVData;
  if (!RVData) ActiveSubItem = nullptr;
}

void TRVScroller::UnassignActiveSubData(TCustomRVData* RVData) {
  if (!ActiveSubData || !RVData) return;
  // Accepts either the active sub-document or the data being edited within it; a request for other
  // data changes nothing.
  if (RVData != ActiveSubData && RVData != ActiveSubData->GetEditingRVData()) return;
  if (!Destroying_)
    if (auto* Editing = dynamic_cast<TCustomRVFormattedData*>(ActiveSubData->GetEditingRVData()))
      Editing->Deselect(nullptr, false);
  // Cleared before the item is told, so a call that comes back here from UnchooseSubRVData returns
  // at the first test.
  ActiveSubData = nullptr;
  if (ActiveSubItem) ActiveSubItem->UnchooseSubRVData();
  ActiveSubItem = nullptr;
}

TCustomRVData* TRVScroller::GetActiveSubEditingData() const {
  return ActiveSubData ? ActiveSubData->GetEditingRVData() : nullptr;
}

TRVScroller* TRVScroller::GetInplaceEditor(const TRVScroller* Control) {
  return Control && Control->ActiveSubData ? Control->InplaceEditor : nullptr;
}

void TRVScroller::DestroyInplaceEditor() {
  TRVScroller* Editor = GetInplaceEditor(this);
  if (!Editor) return;
  // Cleared before the handler runs, so code called from it no longer finds the editor. The object
  // is not deleted here, only passed to the handler.
  InplaceEditor = nullptr;
  if (OnDestroyInplaceEditor) OnDestroyInplaceEditor(Editor);
}

bool TRVScroller::ControlOrEditorFocused(const TRVScroller* Control) {
  // A chain of editors inside editors ends; the count guards against a loop all the same.
  for (int Depth = 0; Control && Depth < 1000; ++Depth) {
    if (Control->Focused()) return true;
    Control = GetInplaceEditor(Control);
  }
  return false;
}

bool TRVScroller::IsScrollerDestroying(const TControl* Control) {
  for (const TControl* C = Control; C; C = C->GetParent()) {
    const auto* S = dynamic_cast<const TRVScroller*>(C);
    // Only an unbroken chain of scrollers is followed; a parent of another kind ends the search,
    // even if a scroller being destroyed lies above it.
    if (!S) break;
    if (S->Destroying_) return true;
  }
  return false;
}

void TRVScroller::ActivateControl(TControl* Control) {
  if (!Control || !Control->GetParent() || !Control->CanFocus()) return;
  Control->SetFocus();
}

// Drops: none accepted here.

bool TRVScroller::OleStartDropping(int32_t, int32_t) { return false; }
void TRVScroller::OleDragEnter(const TDataObject&, TShiftState, TPoint, uint32_t, uint32_t&) {}
bool TRVScroller::OleSetDropPos(int32_t, int32_t) { return false; }
void TRVScroller::OleDragOver(TShiftState, TPoint, uint32_t, uint32_t&) {}
uint32_t TRVScroller::OleDrop(const TDataObject&, bool, TShiftState, TPoint, uint32_t) { return DROPEFFECT_NONE; }
bool TRVScroller::OleCanAcceptFormat(uint32_t) { return false; }

void TRVScroller::HostDragEnter(const TDataObject& Data, TShiftState Shift, TPoint P, uint32_t& Effect) {
  // Effect comes in as what the source allows and goes out as what is accepted. Starting the
  // answer at none means an OleDragEnter that does nothing refuses the drop.
  const uint32_t Possible = Effect;
  Effect = DROPEFFECT_NONE;
  OleDragEnter(Data, Shift, P, Possible, Effect);
}

void TRVScroller::HostDragOver(TShiftState Shift, TPoint P, uint32_t& Effect) {
  const uint32_t Possible = Effect;
  Effect = DROPEFFECT_NONE;
  OleDragOver(Shift, P, Possible, Effect);
}

uint32_t TRVScroller::HostDrop(const TDataObject& Data, TShiftState Shift, TPoint P, uint32_t Effects) {
  // The flag says that moving is permitted, which also holds when copying is permitted as well;
  // the full set goes along as the last argument.
  return OleDrop(Data, (Effects & DROPEFFECT_MOVE) != 0, Shift, P, Effects);
}

}  // namespace quillamy
