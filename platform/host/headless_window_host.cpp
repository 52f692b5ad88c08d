/*
 * Simulates a tree of windows in memory, each with its own canvas, invalid rectangle and client;
 * parents and areas point at each other without owning. The root holds what the tree shares: the
 * queue of deferred events and the count of deliveries in progress. Mouse input goes to the
 * capture holder or the area under the pointer, and key presses to the focused area or else the
 * root. InvalidateRect gathers what must be painted and Update paints it, or leaves a request that
 * is met when the outermost DeliverEvent ends.
 */
#include "platform/host/headless_window_host.h"

#include <algorithm>

#include "platform/base/scope_guard.h"

namespace quillamy {

THeadlessWindowHost::THeadlessWindowHost(int32_t Width, int32_t Height)
    : Width_(std::max(Width, 0)), Height_(std::max(Height, 0)), Canvas_(MakeWindowSurface(Width_, Height_)) {}

THeadlessWindowHost::~THeadlessWindowHost() {
  // Detaching comes before the links are cut, because Root() reaches the tree's shared queue only
  // through Parent_.
  Detach();
  // Areas still there outlive the window as top-level ones.
  for (THeadlessWindowHost* C : Children_) C->Parent_ = nullptr;
  if (Parent_) {
    auto& Siblings = Parent_->Children_;
    Siblings.erase(std::remove(Siblings.begin(), Siblings.end(), this), Siblings.end());
  }
}

THeadlessWindowHost* THeadlessWindowHost::Root() {
  THeadlessWindowHost* H = this;
  while (H->Parent_) H = H->Parent_;
  return H;
}

const THeadlessWindowHost* THeadlessWindowHost::Root() const {
  const THeadlessWindowHost* H = this;
  while (H->Parent_) H = H->Parent_;
  return H;
}

TPoint THeadlessWindowHost::OffsetInRoot() const {
  TPoint P;
  // The root's own AreaBounds are not added. An area at (10, 20) inside an area at (5, 5) of the
  // root gives (15, 25).
  for (const THeadlessWindowHost* H = this; H->Parent_; H = H->Parent_) {
    P.X += H->AreaBounds.Left;
    P.Y += H->AreaBounds.Top;
  }
  return P;
}

TPoint THeadlessWindowHost::ClientToScreen(TPoint P) const {
  const TPoint O = OffsetInRoot();
  const TPoint S = Root()->ScreenOrigin;
  return {P.X + O.X + S.X, P.Y + O.Y + S.Y};
}

void THeadlessWindowHost::DropPosted(const THeadlessWindowHost* Target) {
  auto& Q = Root()->Deferred_;
  // The queue holds plain pointers to hosts, so a target's entries must go before
  // DispatchDeferredEvents could follow one to a host that is gone.
  Q.erase(std::remove_if(Q.begin(), Q.end(), [Target](const TPosted& P) { return P.Target == Target; }), Q.end());
}

void THeadlessWindowHost::Attach(TWindowClient* Client) {
  if (Client_) {
    TWindowClient* Old = Client_;
    // Cleared before HostDetached runs, so a call the old client makes back into this host finds
    // no client. Its posted events and timers are dropped and do not reach the next one.
    Client_ = nullptr;
    DropPosted(this);
    Timers.clear();
    Old->HostDetached();
  }
  Client_ = Client;
  if (Client_) {
    Invalidate();
    Client_->HostAttached(*this);
  }
}

void THeadlessWindowHost::Resize(int32_t Width, int32_t Height) {
  Width_ = std::max(Width, 0);
  Height_ = std::max(Height, 0);
  Canvas_ = MakeWindowSurface(Width_, Height_);
  // The old invalid area may reach beyond the new size, and the new surface holds none of the old
  // picture, so the area starts afresh as the whole window.
  Invalid_ = {};
  Invalidate();
  if (Client_) Client_->HostResized();
}

void THeadlessWindowHost::InvalidateRect(const TRect& Rect) {
  TRect R;
  if (!IntersectRect(R, Rect, Bounds(0, 0, Width_, Height_))) return;
  Invalidations.push_back(R);
  TRect U;
  // One rectangle covers everything invalid, including what lies between: (0, 0, 10, 10) and (20,
  // 20, 30, 30) become (0, 0, 30, 30).
  UnionRect(U, Invalid_, R);
  Invalid_ = U;
}

void THeadlessWindowHost::Update() {
  if (InEvent()) {
    PaintAsked_ = true;
    return;
  }
  Paint();
}

void THeadlessWindowHost::Paint() {
  // While drawing is locked the invalid area is left as it is, so a later paint still covers it.
  if (Invalid_.IsEmpty() || DrawingLocked) return;
  const TRect R = Invalid_;
  // Emptied before HostPaint, so that what the client invalidates while painting is kept for the
  // next paint.
  Invalid_ = {};
  if (!Client_) return;
  TRegion Clip;
  Clip.Rects.push_back(R);
  // Saving and restoring the canvas state keeps the clip and the client's changes to it from
  // reaching later drawing.
  const int32_t Saved = Canvas_->SaveDC();
  Canvas_->SelectClipRgn(&Clip);
  ++PaintCount;
  Client_->HostPaint(*Canvas_, R);
  Canvas_->RestoreDC(Saved);
}

void THeadlessWindowHost::ScrollWindow(int32_t Dx, int32_t Dy, const TRect* Clip) {
  const TRect Client = Bounds(0, 0, Width_, Height_);
  TRect C = Client;
  if (Clip) IntersectRect(C, *Clip, Client);
  Scrolls.push_back({Dx, Dy});
  if (C.IsEmpty() || (Dx == 0 && Dy == 0)) return;
  Canvas_->ScrollSurface(Dx, Dy, C);
  // What was invalid inside the clip moves with the picture (the invalid area stays one
  // rectangle: what lay outside the clip stays invalid with it); the uncovered strips become
  // invalid.
  TRect Inside;
  if (!Invalid_.IsEmpty() && IntersectRect(Inside, Invalid_, C)) {
    // In a 100 x 100 window with (0, 20, 100, 30) invalid, scrolling by Dy = -10 moves that to (0,
    // 10, 100, 20). The strip uncovered at the bottom then joins it, giving (0, 10, 100, 100).
    const bool Whole = Inside == Invalid_;
    OffsetRect(Inside, Dx, Dy);
    TRect Moved;
    // An area scrolled wholly out of the clip leaves nothing to repaint there.
    if (!IntersectRect(Moved, Inside, C)) Moved = TRect{};
    if (Whole) {
      Invalid_ = Moved;
    } else {
      TRect U;
      UnionRect(U, Invalid_, Moved);
      Invalid_ = U;
    }
  }
  for (const TRect& Strip : UncoveredByScroll(C, Dx, Dy)) InvalidateRect(Strip);
}

int32_t THeadlessWindowHost::SetScrollInfo(TScrollBarKind Bar, const TScrollInfo& Info) {
  TBar& B = Bars_[Bar];
  B.Info = Info;
  // The position is fitted to the new range, so the answer can differ from the one asked for.
  B.Info.Pos = ClampScrollPos(Info, Info.Pos);
  return B.Info.Pos;
}

int32_t THeadlessWindowHost::SetScrollPos(TScrollBarKind Bar, int32_t Pos) {
  TBar& B = Bars_[Bar];
  B.Info.Pos = ClampScrollPos(B.Info, Pos);
  return B.Info.Pos;
}

TSize THeadlessWindowHost::WindowSize() const {
  const int32_t Frame = Border ? 2 * FrameWidth : 0;
  return {Width_ + Frame + (ScrollBarVisible(sbVertical) ? ScrollBarExtent : 0),
          Height_ + Frame + (ScrollBarVisible(sbHorizontal) ? ScrollBarExtent : 0)};
}

bool THeadlessWindowHost::ScrollBarVisible(TScrollBarKind Bar) const {
  const TBar& B = Bars_[Bar];
  // DisableNoScroll keeps a shown bar in place even when there is nothing to scroll, and
  // WindowSize counts it then too.
  return B.Shown && (ScrollBarNeeded(B.Info) || B.Info.DisableNoScroll);
}

void THeadlessWindowHost::CreateCaret(int32_t Width, int32_t Height) {
  CaretCreated = true;
  CaretVisible = false;
  CaretSize = {Width, Height};
}

void THeadlessWindowHost::DestroyCaret() {
  CaretCreated = false;
  CaretVisible = false;
}

THeadlessWindowHost* THeadlessWindowHost::FocusedArea() {
  std::vector<THeadlessWindowHost*> Stack{Root()};
  while (!Stack.empty()) {
    THeadlessWindowHost* H = Stack.back();
    Stack.pop_back();
    if (H->HasFocus) return H;
    Stack.insert(Stack.end(), H->Children_.begin(), H->Children_.end());
  }
  return nullptr;
}

void THeadlessWindowHost::FocusIn(TFocusReason Reason) {
  if (HasFocus) return;
  // The old holder loses the focus first, so its client hears HostFocusOut before the new one
  // hears HostFocusIn.
  if (THeadlessWindowHost* Old = FocusedArea()) Old->FocusOut();
  HasFocus = true;
  if (Client_) Client_->HostFocusIn(Reason);
}

void THeadlessWindowHost::FocusOut() {
  if (!HasFocus) return;
  HasFocus = false;
  if (Client_) Client_->HostFocusOut();
}

void THeadlessWindowHost::PostDeferredEvent(std::unique_ptr<TDeferredEvent> Event) {
  // Queued at the root, so events for different areas keep the order they were posted in. Without
  // a client the event is dropped.
  if (Event && Client_) Root()->Deferred_.push_back({this, std::move(Event)});
}

uint32_t THeadlessWindowHost::DoDragDrop(const TDataObject& Data, uint32_t AllowedEffects) {
  LastDrag = Data;
  // The mask limits the answer to the allowed effects: an answer of 3 with 1 allowed gives 1.
  if (OnDoDragDrop) return OnDoDragDrop(Data, AllowedEffects) & AllowedEffects;
  return DragResult & AllowedEffects;
}

bool THeadlessWindowHost::PopupMenu(int32_t X, int32_t Y) {
  Popups.push_back({X, Y});
  return PopupResult;
}

bool THeadlessWindowHost::FireTimer(int Id) {
  if (!Timers.count(Id) || !Client_) return false;
  Client_->HostTimer(Id);
  return true;
}

int THeadlessWindowHost::DispatchDeferredEvents() {
  int Count = 0;
  auto& Q = Root()->Deferred_;
  while (!Q.empty()) {
    // Taken off the queue before the client sees it, because handling may post or drop entries in
    // the same queue. Events posted meanwhile are dispatched by this call as well.
    TPosted P = std::move(Q.front());
    Q.pop_front();
    // The receiver may free itself (and its area) while it handles the event.
    if (TWindowClient* C = P.Target->Client_) C->HostDeferredEvent(std::move(P.Event));
    ++Count;
  }
  return Count;
}

void THeadlessWindowHost::SetCapture() {
  // Capture is cleared over the whole tree first, so one host at most holds it and CaptureHolder
  // can stop at the first it finds.
  std::vector<THeadlessWindowHost*> Stack{Root()};
  while (!Stack.empty()) {
    THeadlessWindowHost* H = Stack.back();
    Stack.pop_back();
    H->Captured = false;
    Stack.insert(Stack.end(), H->Children_.begin(), H->Children_.end());
  }
  Captured = true;
}

std::unique_ptr<TWindowHost> THeadlessWindowHost::CreateChildArea(TWindowClient& Client, const TRect& Bounds) {
  auto Area = std::make_unique<THeadlessWindowHost>(Bounds.Width(), Bounds.Height());
  Area->Parent_ = this;
  Area->AreaBounds = Bounds;
  // Linked before Attach, so a client called from HostAttached already finds the root and its
  // place in the tree. The caller owns the area; the destructor takes it off this list.
  Children_.push_back(Area.get());
  Area->Attach(&Client);
  return Area;
}

void THeadlessWindowHost::SetAreaBounds(const TRect& Bounds) {
  const bool Sized = Bounds.Width() != Width_ || Bounds.Height() != Height_;
  AreaBounds = Bounds;
  // A mere move keeps the canvas and its picture; only a new size rebuilds them.
  if (Sized) Resize(Bounds.Width(), Bounds.Height());
}

THeadlessWindowHost* THeadlessWindowHost::AreaAt(int32_t& X, int32_t& Y) {
  // The last area made lies on top.
  for (auto It = Children_.rbegin(); It != Children_.rend(); ++It) {
    THeadlessWindowHost* C = *It;
    const TRect& B = C->AreaBounds;
    // The right and bottom edges are outside: bounds from 10 to 20 take X = 19 but not 20. The
    // coordinates are then made relative, so 15 becomes 5 before the areas inside are searched.
    if (C->AreaVisible && X >= B.Left && X < B.Right && Y >= B.Top && Y < B.Bottom) {
      X -= B.Left;
      Y -= B.Top;
      return C->AreaAt(X, Y);
    }
  }
  return this;
}

THeadlessWindowHost* THeadlessWindowHost::CaptureHolder(int32_t& DX, int32_t& DY) {
  std::vector<THeadlessWindowHost*> Stack{Root()};
  while (!Stack.empty()) {
    THeadlessWindowHost* H = Stack.back();
    Stack.pop_back();
    if (H->Captured) {
      const TPoint Mine = OffsetInRoot(), Its = H->OffsetInRoot();
      // Converts from this host's coordinates to the holder's. With this host at 10 and the holder
      // at 50 in the root, DX is -40 and X = 5 becomes -35; values outside the holder are normal
      // during capture.
      DX = Mine.X - Its.X;
      DY = Mine.Y - Its.Y;
      return H;
    }
    Stack.insert(Stack.end(), H->Children_.begin(), H->Children_.end());
  }
  return nullptr;
}

THeadlessWindowHost* THeadlessWindowHost::MouseTarget(int32_t& X, int32_t& Y) {
  // The pointer is where the event happened, for every window of the tree.
  CursorPos = {X, Y};
  int32_t DX = 0, DY = 0;
  // Capture goes before position: AreaAt is asked only when no host of the tree holds the mouse.
  THeadlessWindowHost* H = CaptureHolder(DX, DY);
  if (H)
    X += DX, Y += DY;
  else
    H = AreaAt(X, Y);
  H->CursorPos = {X, Y};
  return H;
}

void THeadlessWindowHost::SendMouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  THeadlessWindowHost* H = MouseTarget(X, Y);
  if (H->Client_) H->Client_->HostMouseDown(Button, Shift, X, Y);
}

void THeadlessWindowHost::SendMouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  THeadlessWindowHost* H = MouseTarget(X, Y);
  if (H->Client_) H->Client_->HostMouseMove(Shift, X, Y);
}

void THeadlessWindowHost::SendMouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  THeadlessWindowHost* H = MouseTarget(X, Y);
  if (H->Client_) H->Client_->HostMouseUp(Button, Shift, X, Y);
}

void THeadlessWindowHost::DeliverEvent(const std::function<void()>& Handle) {
  THeadlessWindowHost* R = Root();
  // A count and not a flag, because handling one event can deliver another; only the outermost
  // delivery paints. R is fetched beforehand and used from here on, so an area freed by its own
  // handler is not touched again.
  ++R->Delivering_;
  {
    // The guard lowers the count even if Handle throws; otherwise the tree would stay inside an
    // event and put off its requested paints.
    TScopeGuard Done([R] { --R->Delivering_; });
    Handle();
  }
  if (R->Delivering_ == 0) R->PaintAsked();
}

void THeadlessWindowHost::PaintAsked() {
  if (PaintAsked_) {
    // Cleared before painting, so a request made during the paint is not wiped out.
    PaintAsked_ = false;
    Paint();
  }
  for (THeadlessWindowHost* C : Children_) C->PaintAsked();
}

void THeadlessWindowHost::SendKeyDown(uint16_t& Key, TShiftState Shift) {
  DeliverEvent([&] {
    THeadlessWindowHost* H = FocusedArea();
    if (!H) H = Root();
    if (H->Client_) H->Client_->HostKeyDown(Key, Shift);
  });
}

void THeadlessWindowHost::DrawNow(const std::function<void(TCanvas&)>& Draw) {
  ++DirectDraws;
  DrawUnclipped(*Canvas_, Draw);
}

bool THeadlessWindowHost::PressKey(uint16_t Key, TShiftState Shift, std::u16string_view Text) {
  // As a window system does: the window of the tree that has the focus takes the key.
  THeadlessWindowHost* H = FocusedArea();
  if (!H) H = Root();
  bool Delivered = true;
  // With no client to refuse it, the key counts as delivered.
  DeliverEvent([&] { Delivered = !H->Client_ || DeliverKeyPress(*H->Client_, Key, Shift, Text); });
  return Delivered;
}

void THeadlessWindowHost::Preedit(const std::u16string& Text, int Cursor) {
  DeliverEvent([&] {
    if (Client_) Client_->HostPreeditText(TextOfKey(Text), Cursor);
  });
}

void THeadlessWindowHost::CommitText(const std::u16string& Text) {
  DeliverEvent([&] {
    if (!Client_) return;
    // The composition is emptied first, so the client does not hold both it and the committed
    // text. This happens even when TextOfKey leaves nothing to commit.
    Client_->HostPreeditText(u"", 0);
    if (const std::u16string T = TextOfKey(Text); !T.empty()) Client_->HostCommitText(T);
  });
}

}  // namespace quillamy
