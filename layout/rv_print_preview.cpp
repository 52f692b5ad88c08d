/*
 * Shows one page at a time, zoomed and scrollable, on a shadowed background. Each zoom change
 * passes through SetZoom, which stores the percentage and, once pages are ready, derives the
 * page's pixel size, scroll area and cursor. Painting centres that page size in GetPageRect and
 * draws through an off-screen bitmap. The base control leaves page size, page count and content to
 * TRVPrintPreview, which asks the attached print component and can keep a recorded picture of the
 * page. CanDrawContent guards the steps that need formatted pages.
 */
#include "layout/rv_print_preview.h"

#include <algorithm>

#include "layout/rv_report_helper.h"
#include "platform/base/arith.h"
#include "platform/base/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/device_caps.h"
#include "platform/graphics/metafile_canvas.h"

namespace quillamy {

namespace {

// The scrollable area that means "nothing to scroll" (whole-page mode).
constexpr int32_t NoScrollArea = 10;

}  // namespace

// ---- the preview control ----

TCustomRVPrintPreview::TCustomRVPrintPreview() {
  SetBounds(0, 0, 100, 100);
  SetBorderStyle(bsSingle);
  LineStep = 10;
  RepaintOnScroll = false;
  MarginsPen.OnChange = [this] { Invalidate(); };
}

// Members are destroyed after this body runs, so the pen must lose its callback first or a late
// change could reach a half-destroyed control.
TCustomRVPrintPreview::~TCustomRVPrintPreview() { MarginsPen.OnChange = nullptr; }

void TCustomRVPrintPreview::AfterCreateWnd() {
  TRVScroller::AfterCreateWnd();
  UpdateZoom();
  // UpdateZoom returns early without ready pages, so the cursor is set separately here; a cursor
  // chosen before the host existed was only stored.
  UpdateCursor();
}

void TCustomRVPrintPreview::Resize() {
  // The two fitting modes depend on the window size, so the percentage is worked out again on each
  // resize.
  UpdateZoom();
  TRVScroller::Resize();
}

// Pages.

void TCustomRVPrintPreview::SetPageNo(int Value) {
  // The number is not checked here; callers keep it within the page count.
  PageNo_ = Value;
  Invalidate();
}

void TCustomRVPrintPreview::FirstPage() { SetPageNo(1); }

void TCustomRVPrintPreview::LastPage() {
  if (CanDrawContent()) SetPageNo(GetPageCount());
}

void TCustomRVPrintPreview::NextPage() {
  if (PageNo_ < GetPageCount() && CanDrawContent()) SetPageNo(PageNo_ + 1);
}

void TCustomRVPrintPreview::PrevPage() {
  if (PageNo_ > 1) SetPageNo(PageNo_ - 1);
}

// Zoom.

void TCustomRVPrintPreview::SetZoomMode(TRVZoomMode Mode) {
  ZoomMode_ = Mode;
  UpdateZoom();
}

void TCustomRVPrintPreview::SetZoom(int32_t Percent) {
  // A tiny window in whole-page mode asks for less than the zoom box allows; a page of no
  // size would show nothing.
  Percent = std::max(Percent, RVMinPreviewZoom);
  const int32_t Old = ZoomPercent_;
  // Remembers the zoom being left for 100%, so that a click can return to it: from 75, one click
  // gives 100 and the next gives 75 again.
  if (Percent == 100 && ZoomPercent_ != 100) PrevZoom_ = ZoomPercent_;
  ZoomPercent_ = Percent;
  // Without ready pages only the percentage is kept; in custom mode a later UpdateZoom computes
  // the sizes from it.
  if (!CanDrawContent()) return;
  // A page 800 pixels wide at 75% becomes 600. The lower bound keeps a negative result out of the
  // drawing rectangles.
  ZoomedPageWidth_ = std::max(MulDiv(GetPageWidth(), ZoomPercent_, 100), 0);
  ZoomedPageHeight_ = std::max(MulDiv(GetPageHeight(), ZoomPercent_, 100), 0);
  Invalidate();
  UpdateDocumentArea();
  UpdateCursor();
  // Raised last and only for a real change, so the handler reads a settled zoom.
  if (ZoomPercent_ != Old && OnZoomChanged) OnZoomChanged(this);
}

void TCustomRVPrintPreview::UpdateDocumentArea() {
  // The sum is made in 64 bits and then clamped, so a huge zoomed page cannot overflow the scroll
  // range.
  const int64_t Margins = 2 * int64_t(BackgroundMargin);
  auto Area = [Margins](int32_t Zoomed) {
    return static_cast<int32_t>(std::clamp<int64_t>(Zoomed + Margins, 0, INT32_MAX));
  };
  switch (ZoomMode_) {
    case rvzmFullPage:
      UpdateScrollBars(NoScrollArea, NoScrollArea, true, true);
      break;
    case rvzmPageWidth:
      // The width fits by construction, so only the height gets a real scroll area.
      UpdateScrollBars(NoScrollArea, Area(ZoomedPageHeight_), true, true);
      break;
    case rvzmCustom:
      UpdateScrollBars(Area(ZoomedPageWidth_), Area(ZoomedPageHeight_), true, true);
      break;
  }
}

void TCustomRVPrintPreview::UpdateZoom() {
  // Also protects the divisions below, since the page size is -1 while no print component is
  // attached.
  if (!CanDrawContent()) return;
  const int32_t Margins = 2 * BackgroundMargin;
  switch (ZoomMode_) {
    case rvzmFullPage: {
      // The window's outer size less a scroll bar's arrow, so that the page fits whether or
      // not a bar shows.
      const TSize Outer = GetHost() ? GetHost()->WindowSize() : TSize{GetWidth(), GetHeight()};
      const TSize Arrow = GetHost() ? GetHost()->ScrollArrowSize() : TSize{};
      const int32_t ByWidth = MulDiv(Outer.cx - Arrow.cx - Margins, 100, GetPageWidth());
      const int32_t ByHeight = MulDiv(Outer.cy - Arrow.cy - Margins, 100, GetPageHeight());
      // The smaller ratio lets both sides fit: with 600 by 800 pixels free and a page of 800 by
      // 1000, the ratios are 75 and 80, so 75 is used.
      SetZoom(std::min(ByWidth, ByHeight));
      break;
    }
    case rvzmPageWidth:
      SetZoom(MulDiv(ClientWidth() - Margins, 100, GetPageWidth()));
      break;
    case rvzmCustom:
      // The percentage stays, but the call is needed: it recomputes the pixel size and scroll area
      // after the page size has changed.
      SetZoom(ZoomPercent_);
      break;
  }
}

// Mouse and cursor.

void TCustomRVPrintPreview::SetCursor(TCursor Value) {
  Cursor_ = Value;
  if (GetHost()) GetHost()->SetCursor(Value);
}

void TCustomRVPrintPreview::UpdateCursor() {
  // The target is the zoom that Click would set, so the cursor shows the direction of the next
  // click. At 75 it offers zooming in to 100; at 100 with 75 remembered, zooming out.
  const int32_t Target = ZoomPercent_ == 100 ? PrevZoom_ : 100;
  SetCursor(Target > ZoomPercent_ ? ZoomInCursor : ZoomOutCursor);
}

void TCustomRVPrintPreview::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TRVScroller::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft) LeftDown_ = true;
  SetFocus();
}

void TCustomRVPrintPreview::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TRVScroller::MouseUp(Button, Shift, X, Y);
  // A release counts only after a left press on this control, so a drag that began elsewhere does
  // not zoom.
  if (Button != mbLeft || !LeftDown_) return;
  LeftDown_ = false;
  // Released outside the window, the press was no click.
  if (X >= 0 && Y >= 0 && X < ClientWidth() && Y < ClientHeight()) Click();
}

void TCustomRVPrintPreview::Click() {
  if (OnClick) OnClick(this);
  // The mode is set directly, not through SetZoomMode, which would first apply the old percentage
  // once more. Leaving the fitting modes keeps the next resize from undoing the clicked zoom.
  ZoomMode_ = rvzmCustom;
  SetZoom(ZoomPercent_ == 100 ? PrevZoom_ : 100);
}

// Painting.

TRect TCustomRVPrintPreview::GetPageRect() {
  if (!CanDrawContent()) return {};
  // Centred in the client area or the scrollable area, whichever is larger, then scrolled.
  const int32_t W = std::max(ClientWidth(), GetScrollWidth());
  // Vertical scroll values count steps, so they are multiplied into pixels; horizontal ones are
  // used as they are.
  const int32_t H = std::max(ClientHeight(), CheckedMul(GetScrollHeight(), GetVSmallStep()));
  // A 300 pixel page in a 500 pixel client area starts at 100. With a scroll width of 900, a page
  // of 860 and a position of 50, it starts at -30.
  const int32_t Left = (W - ZoomedPageWidth_) / 2 - GetHPos();
  const int32_t Top = (H - ZoomedPageHeight_) / 2 - CheckedMul(GetVPos(), GetVSmallStep());
  return TRect{Left, Top, Left + ZoomedPageWidth_, Top + ZoomedPageHeight_};
}

void TCustomRVPrintPreview::DrawMargins(TCanvas& Canvas, const TRect&, int) {
  // Only prepares the pen and an empty brush, so that an outline drawn next does not cover the
  // page; the override calls this first and then draws.
  Canvas.Pen().Assign(MarginsPen);
  Canvas.Brush().SetStyle(bsClear);
}

void TCustomRVPrintPreview::PaintTo(TCanvas& Canvas) {
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(Color);
  Canvas.FillRect(ClientRect());
  if (!CanDrawContent()) return;
  const TRect Page = GetPageRect();
  // The shadow is the page rectangle moved right and down, so it overlaps the page and has to be
  // painted before the content.
  if (ShadowWidth > 0) {
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.Brush().SetColor(ShadowColor);
    Canvas.FillRect(
        TRect{Page.Left + ShadowWidth, Page.Top + ShadowWidth, Page.Right + ShadowWidth, Page.Bottom + ShadowWidth});
  }
  {
    const int32_t Saved = Canvas.SaveDC();
    // The destructor restores the canvas even when drawing the content throws, so the page's clip
    // does not outlast this block.
    struct TRestore {
      TCanvas& C;
      int32_t Level;
      ~TRestore() { C.RestoreDC(Level); }
    } Restore{Canvas, Saved};
    Canvas.IntersectClipRect(Page.Left, Page.Top, Page.Right, Page.Bottom);
    DrawContent(Canvas, Page);
  }
  // Border and margins come after the content, so it cannot hide them, and after the clip is
  // lifted, so a wide border is not cut at the page edge.
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Pen().SetWidth(PageBorderWidth);
  Canvas.Pen().SetColor(PageBorderColor);
  Canvas.Brush().SetStyle(bsClear);
  Canvas.Rectangle(Page);
  if (MarginsPen.GetStyle() != psClear) DrawMargins(Canvas, Page, PageNo_);
}

void TCustomRVPrintPreview::Paint(TCanvas& Canvas) {
  const TRect Client = ClientRect();
  if (Client.IsEmpty()) return;
  // The bitmap is the buffer's only resource; it goes with the scope, also on a failure.
  TBitmap Buffer(Client.Width(), Client.Height());
  // The window's canvas is touched only after the whole buffer is drawn, which avoids flicker and
  // half-painted pages.
  PaintTo(Buffer.Canvas());
  Buffer.Draw(Canvas, Client);
}

void TCustomRVPrintPreview::HostPaint(TCanvas& Canvas, const TRect& Rect) {
  try {
    Paint(Canvas);
  } catch (const Exception& E) {
    // A page that cannot be drawn must not take the window down with it: say why instead,
    // as the document viewer does.
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.Brush().SetColor(Color);
    Canvas.FillRect(Rect);
    TFont& F = Canvas.Font();
    F.SetName("Arial");
    F.SetSize(10);
    F.SetColor(static_cast<TColor>(0x0000FF));
    F.SetStyle(TFontStyles());
    Canvas.Brush().SetColor(clWhite);
    Canvas.TextOut(0, 0, "Error:" + E.Message());
  }
}

// ---- the preview of a print component ----

TRVPrintPreview::TRVPrintPreview() = default;

TRVPrintPreview::~TRVPrintPreview() {
  // The registered callback captures this control, so it must be withdrawn before the control
  // goes.
  if (RVPrint_) RVPrint_->RemoveFreeNotification(this);
}

void TRVPrintPreview::SetRVPrint(TCustomRVPrint* Value) {
  // Attaching the same component again keeps its registration and the cached picture.
  if (RVPrint_ == Value) return;
  if (RVPrint_) RVPrint_->RemoveFreeNotification(this);
  RVPrint_ = Value;
  Cache_.reset();
  if (RVPrint_)
    RVPrint_->AddFreeNotification(this, [this] {
      // The component is being destroyed: nothing of it may be reached any more.
      RVPrint_ = nullptr;
      Cache_.reset();
      Invalidate();
    });
  // Has no effect until the component is formatted; if that happens later, UpdateZoom must be
  // called again, as the dialog does after page setup.
  UpdateZoom();
  Invalidate();
}

void TRVPrintPreview::SetZoomPercent(int32_t Percent) {
  // The mode changes first, so that SetZoom lays out scrolling for both directions and later
  // resizes keep the percentage.
  SetZoomMode(rvzmCustom);
  SetZoom(Percent);
}

bool TRVPrintPreview::CanDrawContent() { return RVPrint_ && RVPrint_->GetReady(); }

void TRVPrintPreview::DrawContent(TCanvas& Canvas, const TRect& PageRect) {
  if (!RVPrint_) return;
  if (!CachePageImage) {
    RVPrint_->DrawPreview(GetPageNo(), Canvas, PageRect);
    return;
  }
  // The pages' generation, not the format counter, tells a picture of an older pagination:
  // the counter comes round again after 10000 formats.
  const uint64_t Generation = RVPrint_->GetPagesGeneration();
  const int32_t W = PageRect.Width(), H = PageRect.Height();
  // The scroll position is not part of the key, because the picture is recorded at the origin and
  // moved into place when played. Scrolling therefore reuses it, while another page, size or
  // pagination records anew.
  if (!Cache_ || CachePageNo_ != GetPageNo() || CacheGeneration_ != Generation || CacheWidth_ != W ||
      CacheHeight_ != H) {
    // Dropped before recording, and the key is stored only after success, so a failed recording
    // leaves no outdated picture behind.
    Cache_.reset();
    auto Picture = std::make_unique<TMetafile>();
    Picture->SetWidth(W);
    Picture->SetHeight(H);
    {
      // Recording takes place in its own scope, so the recorder is finished and gone before the
      // picture is stored and played. The device size is at least 1 even for an empty page
      // rectangle.
      TMetafileCanvas Recorder(*Picture, TDeviceCaps::ForResolution(96, std::max(W, 1), std::max(H, 1)));
      RVPrint_->DrawPreview(GetPageNo(), Recorder, TRect{0, 0, W, H});
      Recorder.Finish();
    }
    ++CacheRecordings_;
    Cache_ = std::move(Picture);
    CachePageNo_ = GetPageNo();
    CacheGeneration_ = Generation;
    CacheWidth_ = W;
    CacheHeight_ = H;
  }
  Canvas.Draw(PageRect.Left, PageRect.Top, *Cache_);
}

void TRVPrintPreview::DrawMargins(TCanvas& Canvas, const TRect& PageRect, int PageNo) {
  TCustomRVPrintPreview::DrawMargins(Canvas, PageRect, PageNo);
  if (RVPrint_) RVPrint_->DrawMarginsRect(Canvas, PageRect, PageNo);
}

int32_t TRVPrintPreview::GetPageWidth() { return RVPrint_ ? RVPrint_->GetScreenPageWidth() : -1; }
int32_t TRVPrintPreview::GetPageHeight() { return RVPrint_ ? RVPrint_->GetScreenPageHeight() : -1; }
// Without a component the count is 1, so the dialog shows a single page and next and last stay
// disabled.
int TRVPrintPreview::GetPageCount() { return RVPrint_ ? RVPrint_->GetPagesCount() : 1; }

void TRVPrintPreview::SetPageNo(int Value) {
  // Palettes: screens here are true-colour, so there is no palette to take over.
  TCustomRVPrintPreview::SetPageNo(Value);
}

}  // namespace quillamy
