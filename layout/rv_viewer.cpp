/*
 * Connects a scrolling window to the one document it shows: window events arrive here, update the
 * control's own state, run the application's handlers and go on to RVData_, which lays out, paints
 * and selects. Layout requests meet in LayoutRequest. Mouse moves set the auto-scroll steps, and a
 * timer started by a left press applies them and feeds the pointer back as a new move. Events put
 * off until later return as records to HostDeferredEvent, which picks the handler. A cell editor
 * is a viewer too, so menus are passed up to the top viewer, while copying and redrawing are
 * passed down to the editor.
 */
#include "layout/rv_viewer.h"

#include <algorithm>

#include "layout/rv_report_helper.h"
#include "layout/rv_viewer_data.h"
#include "model/rv_item.h"
#include "model/rv_style.h"
#include "platform/base/safe_format.h"
#include "platform/graphics/measuring_canvas.h"

namespace quillamy {

namespace {

constexpr int AutoScrollShortDelay = 100;
constexpr int AutoScrollLongDelay = 300;

// The auto-scroll step for a pointer at P of a window Size long: 10 units a tick when more
// than 20 pixels outside, 1 when just outside, 0 inside.
int32_t AutoScrollStep(int32_t P, int32_t Size) {
  // The far limits are tested first, since a pointer beyond them passes the near tests too. With
  // Size 300, a P of 300 gives 0, 301 to 320 give 1 and 321 gives 10; on the other side -20 gives
  // -1 and -21 gives -10.
  if (P < -20) return -10;
  if (P < 0) return -1;
  if (P > Size + 20) return 10;
  if (P > Size) return 1;
  return 0;
}

}  // namespace

// InitData runs inside this constructor, where a call reaches this class's CreateRVData even if a
// derived class overrides it.
TCustomViruZovi::TCustomViruZovi()
    : Background_(std::make_unique<TRVBackground>(true)), Canvas_(std::make_unique<TMeasuringCanvas>()) {
  SetBorderStyle(bsSingle);
  InitData();
}

// The order matters: the timer is killed through the host, so it stops before Detach, and the
// document is emptied and freed while Background_ still exists. ClearLayout asks for the timer to
// stop again, which does nothing by then.
TCustomViruZovi::~TCustomViruZovi() {
  Destroying_ = true;
  StopAutoScrollTimer();
  if (GetHost()) GetHost()->Detach();
  if (RVData_) {
    ClearLayout();
    RVData_->Clear();
  }
  RVData_.reset();
  Background_.reset();
}

void TCustomViruZovi::InitData() { RVData_ = CreateRVData(); }

std::unique_ptr<TViruZoviRVData> TCustomViruZovi::CreateRVData() { return std::make_unique<TViruZoviRVData>(this); }

TCanvas* TCustomViruZovi::GetCanvas() { return Canvas_.get(); }

// Layout.

void TCustomViruZovi::LayoutRequest(bool KeepSelection, bool Force) {
  // Format drops the selection and forces a layout; Reformat forces one but keeps the selection;
  // Resize and AfterCreateWnd keep it and do not force, so an unchanged text width costs no new
  // layout. With a zero scroll step or no document the request is dropped without a word.
  if (GetVSmallStep() == 0 || !RVData_) return;
  RVData_->Format({.KeepSelection = KeepSelection, .Force = Force, .Canvas = GetCanvas()});
}

void TCustomViruZovi::Format() {
  LayoutRequest(false, true);
  if (Options_ & rvoFormatInvalidate) Invalidate();
}

void TCustomViruZovi::Reformat() {
  LayoutRequest(true, true);
  if (Options_ & rvoFormatInvalidate) Invalidate();
}

// The timer goes first, because a tick would scroll and send a mouse move to a document that has
// no draw items left. The items themselves stay, so a later Format can lay them out again.
void TCustomViruZovi::ClearLayout() {
  StopAutoScrollTimer();
  RVData_->ClearDrawItems();
}

// Draw items name their items by number, so they are removed before the items they refer to.
void TCustomViruZovi::Clear() {
  ClearLayout();
  RVData_->Clear();
}

int32_t TCustomViruZovi::GetDocumentHeight() { return RVData_->DocumentHeight; }

bool TCustomViruZovi::GetItemCoords(int ItemNo, int32_t& Left, int32_t& Top) {
  return RVData_->GetItemCoords(ItemNo, Left, Top);
}

void TCustomViruZovi::GetJumpPointLocation(int Id, TCustomRVFormattedData*& RVData, int& ItemNo) {
  RVData_->GetJumpItemAndData(Id, RVData, ItemNo);
}

// The control's own colour wins unless it is clNone, which means not set; then the style's colour
// counts, and without a style the system window colour.
TColor TCustomViruZovi::GetColor() {
  if (Color_ != clNone) return Color_;
  if (Style_) return Style_->Color;
  return clWindow;
}

void TCustomViruZovi::AssignSoftPageBreaks(TCustomRVPrint& Print) { RVData_->AssignSoftPageBreaks(Print); }

void TCustomViruZovi::ClearSoftPageBreaks() {
  if (RVData_->ClearSoftPageBreaks()) Invalidate();
}

// The result is in screen coordinates, not client ones. With nothing selected it is the whole
// client area, so a caller cannot tell from the rectangle whether a selection exists.
TRect TCustomViruZovi::GetSelectionRect() { return RVData_->GetSelectionScreenRect(); }

// At most repaints: the layout made with the former style stays until Format or Reformat is
// called.
void TCustomViruZovi::SetStyle(TRVStyle* Value) {
  if (Value == Style_) return;
  Style_ = Value;
  if (Options_ & rvoFormatInvalidate) Invalidate();
}

void TCustomViruZovi::SetBiDiMode(TRVBiDiMode Value) {
  if (Value == TRVScroller::GetBiDiMode()) return;
  TRVScroller::SetBiDiMode(Value);
  RVData_->Deselect(nullptr, true);
  Format();
}

// Only stores the numbers, with neither a layout nor a repaint; call Format or Reformat
// afterwards.
void TCustomViruZovi::SetMargins(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
  LeftMargin = Left;
  TopMargin = Top;
  RightMargin = Right;
  BottomMargin = Bottom;
}

TRVTabNavigationType TCustomViruZovi::GetTabNavigation() { return RVData_->TabNavigation; }
void TCustomViruZovi::SetTabNavigation(TRVTabNavigationType Value) { RVData_->TabNavigation = Value; }

void TCustomViruZovi::SetBackgroundStyle(TBackgroundStyle Value) {
  Background_->Style = Value;
  BackgroundChanged();
}

void TCustomViruZovi::SetBackgroundBitmap(const TGraphic* Value) {
  if (Value)
    Background_->AssignImageCopy(*Value, RVData_.get());
  else
    Background_->FreeImages();
  BackgroundChanged();
}

// Both background setters end here, so that RepaintOnScroll, which AfterScroll reads, follows the
// background now in force.
void TCustomViruZovi::BackgroundChanged() {
  // A picture fixed to the window cannot be shifted with the content.
  RepaintOnScroll = Background_->NeedsFullRedrawOnScroll();
  Background_->UpdatePaletteCopy(GetDoInPaletteMode(), 0, nullptr);
  if (Options_ & rvoFormatInvalidate) Invalidate();
}

void TCustomViruZovi::SetVSmallStep(int32_t Value) {
  // Zero is turned away before it can be a divisor below.
  if (Value <= 0) return;
  // A smaller step makes more scroll units: a height of 100000 with a step of 10 needs 10000. A
  // step that would need more than RVMaxScrollUnits is ignored and the old one stays.
  if (GetVScrollVisible() && RVData_->DocumentHeight / Value > RVMaxScrollUnits) return;
  TRVScroller::SetVSmallStep(Value);
}

// Window life.

void TCustomViruZovi::ResetScrollPos() {
  if (RVData_->GetItemCount() == 0) TRVScroller::ResetScrollPos();
}

void TCustomViruZovi::AfterCreateWnd() {
  // The base handler runs only for an empty document; with items, the layout request takes its
  // place.
  if (RVData_->GetItemCount() > 0)
    LayoutRequest(true, false);
  else
    TRVScroller::AfterCreateWnd();
}

void TCustomViruZovi::DestroyWnd() {
  StopAutoScrollTimer();
  TRVScroller::DestroyWnd();
}

void TCustomViruZovi::Resize() {
  // Layout happens only when the text width changed (the data compares).
  if (RVData_->GetItemCount() > 0) LayoutRequest(true, false);
  TRVScroller::Resize();
}

// Painting.

void TCustomViruZovi::PaintMessage(TCanvas& Canvas, const TRect& Rect, const std::string& Text) {
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(GetColor());
  TFont& F = Canvas.Font();
  F.SetName("MS Sans Serif");
  F.SetSize(8);
  F.SetStyle(TFontStyles());
  F.SetColor(clWindowText);
  Canvas.FillRect(Rect);
  // Word-wrapped inside the client area, one line per "\r"-separated part.
  const int32_t Width = std::max(ClientWidth(), 1);
  int32_t Y = 0;
  size_t Start = 0;
  // The test is <= so that the last part is reached even when it is empty. For "A\rB" Start goes
  // 0, 2, 4 and the loop ends. An empty part adds no height, as Y grows only in the inner loop.
  while (Start <= Text.size()) {
    size_t End = Text.find('\r', Start);
    if (End == std::string::npos) End = Text.size();
    std::string Line = Text.substr(Start, End - Start);
    while (!Line.empty()) {
      size_t Fit = Line.size();
      // Falls back from space to space until the piece fits: "aaa bbb ccc" is tried at 11
      // characters, then 7, then 3. Without a usable space it drops one character at a time. Fit
      // stays at least 1, so each round erases something and the loop ends even in a very narrow
      // window.
      while (Fit > 1 && Canvas.TextWidth(Line.substr(0, Fit)) > Width) {
        const size_t Space = Line.rfind(' ', Fit - 1);
        Fit = Space != std::string::npos && Space > 0 ? Space : Fit - 1;
      }
      Canvas.TextOut(0, Y, Line.substr(0, Fit));
      Y += Canvas.TextHeight("Wg");
      Line.erase(0, Fit);
      // The space the line was broken at must not indent the next one.
      if (!Line.empty() && Line[0] == ' ') Line.erase(0, 1);
    }
    Start = End + 1;
  }
}

void TCustomViruZovi::HostPaint(TCanvas& Canvas, const TRect& Rect) {
  if (!Style_) {
    PaintMessage(Canvas, Rect,
                 quillamy::Format("Style is not defined\rCreate a TRVStyle object and assign it to %s.Style", {Name}));
    return;
  }
  // The inverted figure is taken off while painting and put back over the new picture.
  const bool Xor = RVData_->ClearXorDrawing();
  RVData_->PaintBuffered(Canvas);
  // The handler draws over the finished document, but before the inverted figure returns, so that
  // figure is laid over the handler's drawing as well.
  if (OnPaint) OnPaint(this, Canvas, false);
  if (Xor) RVData_->XorDraw();
}

// Scrolling hooks.

void TCustomViruZovi::DoVScrolled() {
  TRVScroller::DoVScrolled();
  // The content has moved under a pointer that may have stood still, so the document is given a
  // move for what now lies there.
  GenerateMouseMove();
  if (RVData_) RVData_->UpdateVisibleCheckpoint();
  AfterScroll(false);
}

void TCustomViruZovi::DoHScrolled() {
  TRVScroller::DoHScrolled();
  GenerateMouseMove();
  AfterScroll(false);
}

// The scroll hooks pass false for this viewer, but its in-place editor is refreshed in full when
// the background cannot be shifted. The editor's own RepaintOnScroll then decides whether the call
// goes deeper.
void TCustomViruZovi::AfterScroll(bool Redraw) {
  if (Redraw) Refresh();
  if (RepaintOnScroll)
    if (auto* Editor = dynamic_cast<TCustomViruZovi*>(TRVScroller::GetInplaceEditor(this))) Editor->AfterScroll(true);
}

// Auto-scrolling.

void TCustomViruZovi::StartAutoScrollTimer(bool LongDelay) {
  // A timer already running keeps its delay, whatever LongDelay says now.
  if (AutoScrollTimerRunning_ || !GetHost()) return;
  GetHost()->SetTimer(RVAutoScrollTimerId, LongDelay ? AutoScrollLongDelay : AutoScrollShortDelay);
  AutoScrollTimerRunning_ = true;
}

void TCustomViruZovi::StopAutoScrollTimer() {
  if (!AutoScrollTimerRunning_) return;
  if (GetHost()) GetHost()->KillTimer(RVAutoScrollTimerId);
  AutoScrollTimerRunning_ = false;
}

void TCustomViruZovi::HostTimer(int Id) {
  if (Id != RVAutoScrollTimerId) return;
  // The steps are those of the last MouseMove. A pointer 25 pixels below the window scrolls by 10
  // units a tick; with both steps zero the timer runs on but the tick does nothing.
  if (AutoScrollV_ != 0) SetVPos(GetVPos() + AutoScrollV_, true);
  if (AutoScrollH_ != 0) TRVScroller::SetHPos(GetHPos() + AutoScrollH_);
  if (AutoScrollV_ != 0 || AutoScrollH_ != 0) {
    GenerateMouseMove();
    RVData_->AfterAutoScroll();
  }
}

// Only a pointer inside the client area is passed on. Outside it the steps from the last real move
// stay in force, which keeps auto-scrolling going while the mouse is held still.
void TCustomViruZovi::GenerateMouseMove() {
  if (!GetHost()) return;
  const TPoint P = GetHost()->GetCursorPos();
  if (P.X >= 0 && P.X < ClientWidth() && P.Y >= 0 && P.Y < ClientHeight())
    MouseMove(GetHost()->GetShiftState(), P.X, P.Y);
}

// Input.

void TCustomViruZovi::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  AutoScrollV_ = AutoScrollStep(Y, ClientHeight());
  AutoScrollH_ = AutoScrollStep(X, ClientWidth());
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
  if (Style_) RVData_->MouseMove(Shift, X, Y);
}

void TCustomViruZovi::HostMouseLeave() {
  // Leaving the window leaves every hyperlink.
  if (!RVData_->LastJumpData) return;
  RVData_->UnhighlightLastJump();
  RVData_->DoRVMouseMove(-1);
}

void TCustomViruZovi::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // Set before SetFocus, because WMSetFocus calls DoTabNavigation and the flag has to be in place
  // by then.
  if (!TRVScroller::GetInplaceEditor(this)) RVData_->StateFlags |= rvstSkipNextTabFocus;
  if (CanFocus() && !Focused()) SetFocus();
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
  TRVScroller::MouseDown(Button, Shift, X, Y);
  if (Style_) RVData_->MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft) StartAutoScrollTimer(false);
}

void TCustomViruZovi::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
  if (Button == mbLeft) StopAutoScrollTimer();
  if (Style_) RVData_->MouseUp(Button, Shift, X, Y);
  if (!Style_ || Button != mbRight) return;
  TPoint P{X, Y};
  AdjustPopupPoint(P);
  // The document's top-level control decides about the menu, at the point in its own client
  // area: a cell editor lies in its parent's client area at its own left and top.
  TCustomViruZovi* Top = TopLevelViewer();
  TPoint InTop = P;
  const TControl* C = this;
  // Adds up the positions on the way to the top viewer: a click at (5, 7) in an editor placed at
  // (40, 60) becomes (45, 67).
  for (; C && C != Top; C = C->GetParent()) {
    InTop.X += C->GetLeft();
    InTop.Y += C->GetTop();
  }
  // If the parents ran out before Top was met, C is null and the sum means nothing, so the
  // unshifted point is used.
  Top->ContextPopup(C == Top ? InTop : P);
}

// Gives this viewer itself when the root document has no control, so callers need not test for
// null.
TCustomViruZovi* TCustomViruZovi::TopLevelViewer() {
  TCustomViruZovi* Root = RVData_->GetAbsoluteRootData()->GetParentControl();
  return Root ? Root : this;
}

void TCustomViruZovi::ContextPopup(TPoint P) {
  bool Handled = false;
  if (OnContextPopup) OnContextPopup(this, P, Handled);
  if (Handled) return;
  // The nearest control with a menu ends the search, even if its AutoPopup is off and nothing is
  // shown. The host's menu comes up only when no control in the chain has one.
  for (TControl* C = this; C; C = C->GetParent()) {
    if (!C->PopupMenu) continue;
    if (C->PopupMenu->AutoPopup) {
      // The menu takes over the mouse.
      StopAutoScrollTimer();
      if (GetHost() && GetHost()->HasCapture()) GetHost()->ReleaseCapture();
      C->PopupMenu->Popup(*this, P);
    }
    return;
  }
  if (GetHost()) GetHost()->PopupMenu(P.X, P.Y);
}

void TCustomViruZovi::HostContextMenu(int32_t X, int32_t Y) {
  if (X == -1 && Y == -1) {
    // The menu key: the top-level control's menu at its top-left corner.
    TCustomViruZovi* Top = TopLevelViewer();
    if (Top != this)
      Top->HostContextMenu(-1, -1);
    else
      ContextPopup({0, 0});
    return;
  }
  // A control without a window inside the document (a label) shows its own menu; the
  // viewer's own menu comes from the mouse release.
  TControl* Child = NonWindowedChildAt({X, Y});
  // A child sharing the viewer's menu is left out, since the mouse release already brings that
  // menu up.
  if (Child && Child->PopupMenu && Child->PopupMenu != PopupMenu)
    Child->PopupMenu->Popup(*Child, {X - Child->GetLeft(), Y - Child->GetTop()});
}

void TCustomViruZovi::Click() {
  if (OnClick) OnClick(this);
}

void TCustomViruZovi::DblClick() {
  if (OnDblClick) OnDblClick(this);
  if (Style_) RVData_->DblClick();
}

// Ctrl together with Alt is refused in the three shortcut tests because AltGr is reported as that
// pair on Windows, and typing a character with it must not trigger a command.
bool TCustomViruZovi::IsCopyShortcut(TShiftState Shift, uint16_t Key) {
  return (Shift & ssCtrl) && !(Shift & ssAlt) && (Key == 'C' || Key == VK_INSERT);
}

bool TCustomViruZovi::IsCutShortcut(TShiftState Shift, uint16_t Key) {
  return ((Shift & ssCtrl) && !(Shift & ssAlt) && Key == 'X') || ((Shift & ssShift) && Key == VK_DELETE);
}

bool TCustomViruZovi::IsPasteShortcut(TShiftState Shift, uint16_t Key) {
  return ((Shift & ssCtrl) && !(Shift & ssAlt) && Key == 'V') || ((Shift & ssShift) && Key == VK_INSERT);
}

// Hands the command down until a viewer without an in-place editor is reached; that one copies its
// own selection.
void TCustomViruZovi::WMCopy() {
  if (auto* Editor = dynamic_cast<TCustomViruZovi*>(TRVScroller::GetInplaceEditor(this))) {
    Editor->WMCopy();
    return;
  }
  CopyDefault();
}

// Empty handlers are copied too, so a handler set here earlier is lost if Source has none.
void TCustomViruZovi::AssignEvents(const TCustomViruZovi& Source) {
  AssignDocumentEvents(Source);
  OnClick = Source.OnClick;
  OnDblClick = Source.OnDblClick;
  OnKeyDown = Source.OnKeyDown;
  OnKeyUp = Source.OnKeyUp;
  OnKeyPress = Source.OnKeyPress;
  OnRVMouseDown = Source.OnRVMouseDown;
  OnRVMouseUp = Source.OnRVMouseUp;
  OnRVDblClick = Source.OnRVDblClick;
  OnRVRightClick = Source.OnRVRightClick;
}

bool TCustomViruZovi::CopyDefault() {
  if (!Style_) return false;
  return RVData_->CopyByOptions(GetColor(), Background_.get());
}

void TCustomViruZovi::GetTabOrderList(std::vector<TControl*>& List) {
  const size_t Start = List.size();
  TRVScroller::GetTabOrderList(List);
  // The size test also keeps List.size() - 1 below from going under Start.
  if (RVData_->TabNavigation == rvtnNone || List.size() == Start) return;
  // Counted from the viewer's own part of the list, which follows the viewer itself.
  for (size_t I = List.size() - 1; I > Start; --I)
    if (List[I]->GetParent() == this) List.insert(List.begin() + static_cast<std::ptrdiff_t>(I), this);
  // The viewer now stands between its child controls and after them: children A and B give A,
  // viewer, B, viewer. Tab from a child thus returns to the viewer, which can move on inside the
  // document. Walking backwards means an insertion shifts only entries already visited.
  List.push_back(this);
}

void TCustomViruZovi::KeyDown(uint16_t& Key, TShiftState Shift) {
  TRVScroller::KeyDown(Key, Shift);
  if (IsCopyShortcut(Shift, Key)) WMCopy();
  const TRVTabNavigationType Tabs = RVData_->TabNavigation;
  if (Tabs != rvtnNone && Key == VK_TAB && !(Shift & ssAlt) &&
      (((Shift & ssCtrl) && Tabs == rvtnCtrlTab) || (!(Shift & ssCtrl) && Tabs == rvtnTab))) {
    // An earlier mouse press may have left this flag set, and it must not swallow a Tab that was
    // really pressed.
    RVData_->StateFlags &= ~rvstSkipNextTabFocus;
    RVData_->DoTabNavigation((Shift & ssShift) != 0, this);
  }
  if (Key == VK_RETURN) RVData_->ExecuteFocusedItem();
}

// The same condition as the Tab test in KeyDown; change the two together. With rvtnCtrlTab,
// Ctrl+Tab gives true and a plain Tab false.
bool TCustomViruZovi::HostWantsTab(TShiftState Shift) {
  const TRVTabNavigationType Tabs = RVData_->TabNavigation;
  if (Tabs == rvtnNone || (Shift & ssAlt)) return false;
  return (Shift & ssCtrl) ? Tabs == rvtnCtrlTab : Tabs == rvtnTab;
}

void TCustomViruZovi::RepaintForFocusChange() {
  // Focus shows only in the selection colour, so equal colours need no repaint.
  if (Style_ && Style_->SelColor != Style_->InactiveSelColor) Invalidate();
}

void TCustomViruZovi::WMSetFocus(TFocusReason Reason) {
  TRVScroller::WMSetFocus(Reason);
  // The destructor frees the document, so the code below must not touch it during destruction.
  if (IsDestroying()) return;
  if (RVData_->TabNavigation != rvtnNone) {
    // Focus that did not come by Tab (a click, the program) does not move into the document.
    if (Reason == frOther) RVData_->StateFlags |= rvstSkipNextTabFocus;
    RVData_->DoTabNavigation(Reason == frBacktab, nullptr);
  }
  RepaintForFocusChange();
}

void TCustomViruZovi::HostFocusOut() { RepaintForFocusChange(); }

// Deferred events.

void TCustomViruZovi::HostDeferredEvent(std::unique_ptr<TDeferredEvent> Event) {
  if (dynamic_cast<TRVStartDragMessageData*>(Event.get())) {
    RVData_->DoOleDragDrop();
    return;
  }
  // The number picks the handler and the cast confirms the record's type; a record whose type does
  // not match its number is dropped. Number 2 is a button release and 3 a press.
  auto* M = dynamic_cast<TRVMessageData*>(Event.get());
  if (!M) return;
  switch (M->Event) {
    case 0:
      if (auto* D = dynamic_cast<TRVDblClickMessageData*>(M))
        if (OnRVDblClick) OnRVDblClick(this, D->ClickedWord, D->StyleNo);
      break;
    case 1:
      if (auto* J = dynamic_cast<TRVJumpMessageData*>(M))
        if (OnJump) OnJump(this, J->Id);
      break;
    case 2:
    case 3:
      if (auto* U = dynamic_cast<TRVMouseUpDownMessageData*>(M)) {
        const TItemMouseEvent& E = M->Event == 2 ? OnRVMouseUp : OnRVMouseDown;
        if (E) E(this, U->Button, U->Shift, U->ItemNo, U->X, U->Y);
      }
      break;
    case 4:
      if (dynamic_cast<TRVClickMessageData*>(M)) Click();
      break;
    case 5:
      if (dynamic_cast<TRVClickMessageData*>(M)) DblClick();
      break;
    case 6:
      // Takes the full MouseMove path, so a deferred move also sets the auto-scroll steps.
      if (auto* Mv = dynamic_cast<TRVMouseMoveMessageData*>(M)) MouseMove(Mv->Shift, Mv->X, Mv->Y);
      break;
    case 7:
      if (auto* D = dynamic_cast<TRVDNDMessageData*>(M))
        if (OnDragDrop) OnDragDrop(this, D->Obj, D->X, D->Y);
      break;
    case 8:
      if (auto* D = dynamic_cast<TRVDNDMessageData*>(M))
        if (OnEndDrag) OnEndDrag(this, D->Obj, D->X, D->Y);
      break;
    default:
      break;
  }
  // The record goes with Event here, whatever it held.
}

}  // namespace quillamy
