#include "platform/host/headless_window_host.h"

#include <algorithm>

namespace quillamy {

THeadlessWindowHost::THeadlessWindowHost(int32_t Width, int32_t Height)
    : Width_(std::max(Width, 0)),
      Height_(std::max(Height, 0)),
      Canvas_(std::make_unique<TRasterCanvas>(std::max(Width_, 1), std::max(Height_, 1))) {}

THeadlessWindowHost::~THeadlessWindowHost() { Detach(); }

void THeadlessWindowHost::Attach(TWindowClient* Client) {
  if (Client_) {
    TWindowClient* Old = Client_;
    Client_ = nullptr;
    Deferred_.clear();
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
  Canvas_ = std::make_unique<TRasterCanvas>(std::max(Width_, 1), std::max(Height_, 1));
  Invalid_ = {};
  Invalidate();
  if (Client_) Client_->HostResized();
}

void THeadlessWindowHost::InvalidateRect(const TRect& Rect) {
  TRect R;
  if (!IntersectRect(R, Rect, Bounds(0, 0, Width_, Height_))) return;
  Invalidations.push_back(R);
  TRect U;
  UnionRect(U, Invalid_, R);
  Invalid_ = U;
}

void THeadlessWindowHost::Update() {
  if (Invalid_.IsEmpty()) return;
  const TRect R = Invalid_;
  Invalid_ = {};
  if (!Client_) return;
  TRegion Clip;
  Clip.Rects.push_back(R);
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
  // What was invalid moves with the picture; the uncovered strips become invalid.
  if (!Invalid_.IsEmpty()) {
    TRect Moved = Invalid_;
    OffsetRect(Moved, Dx, Dy);
    TRect Kept;
    Invalid_ = IntersectRect(Kept, Moved, Client) ? Kept : TRect{};
  }
  for (const TRect& Strip : UncoveredByScroll(C, Dx, Dy)) InvalidateRect(Strip);
}

int32_t THeadlessWindowHost::SetScrollInfo(TScrollBarKind Bar, const TScrollInfo& Info) {
  TBar& B = Bars_[Bar];
  B.Info = Info;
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

void THeadlessWindowHost::FocusIn(TFocusReason Reason) {
  if (HasFocus) return;
  HasFocus = true;
  if (Client_) Client_->HostFocusIn(Reason);
}

void THeadlessWindowHost::FocusOut() {
  if (!HasFocus) return;
  HasFocus = false;
  if (Client_) Client_->HostFocusOut();
}

void THeadlessWindowHost::PostDeferredEvent(std::unique_ptr<TDeferredEvent> Event) {
  if (Event && Client_) Deferred_.push_back(std::move(Event));
}

uint32_t THeadlessWindowHost::DoDragDrop(const TDataObject& Data, uint32_t AllowedEffects) {
  LastDrag = Data;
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
  while (!Deferred_.empty() && Client_) {
    std::unique_ptr<TDeferredEvent> E = std::move(Deferred_.front());
    Deferred_.pop_front();
    Client_->HostDeferredEvent(std::move(E));
    ++Count;
  }
  return Count;
}

void THeadlessWindowHost::DrawNow(const std::function<void(TCanvas&)>& Draw) {
  ++DirectDraws;
  DrawUnclipped(*Canvas_, Draw);
}

}  // namespace quillamy
