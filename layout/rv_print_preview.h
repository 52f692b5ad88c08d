// The print preview: a scrolling control that shows one page of a print component, zoomed,
// centred on a background with a shadow, a border and, when its pen is not clear, the frame of
// the page's margins. The zoom follows the window (whole page, page width) or stays at a fixed
// percent; a click switches between 100 % and the zoom before it. What a page looks like is the
// print component's own drawing, so the preview shows what the printer and the PDF get.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "layout/rv_scroller.h"
#include "model/rv_types.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/pen.h"

namespace quillamy {

class TCanvas;
class TCustomRVPrint;

// How the zoom follows the window.
enum TRVZoomMode : uint8_t { rvzmFullPage = 0, rvzmPageWidth = 1, rvzmCustom = 2 };

// The cursors over the page: a click makes the page larger, or smaller.
constexpr TCursor crRVZoomIn = 102;
constexpr TCursor crRVZoomOut = 103;

// The smallest zoom: below it a page in a tiny window would have no size at all.
constexpr int32_t RVMinPreviewZoom = 10;

// The pen of the margins frame: clear (no frame) and light grey unless set otherwise.
class TRVMarginsPen : public TPen {
 public:
  TRVMarginsPen() {
    SetStyle(psClear);
    SetColor(static_cast<TColor>(0xC0C0C0));
  }
};

class TCustomRVPrintPreview : public TRVScroller {
 public:
  TCustomRVPrintPreview();
  ~TCustomRVPrintPreview() override;
  std::string ClassName() const override { return "TCustomRVPrintPreview"; }

  // Pages. SetPageNo takes any value; the navigation keeps within the pages.
  int GetPageNo() const { return PageNo_; }
  virtual void SetPageNo(int Value);
  void FirstPage();
  void LastPage();
  void NextPage();
  void PrevPage();

  // Zoom.
  int32_t GetZoomPercent() const { return ZoomPercent_; }
  // Test seam: the tests read state that the program keeps for its own use.
  int32_t GetPrevZoom() const { return PrevZoom_; }
  // Test seam: the tests read state that the program keeps for its own use.
  TRVZoomMode GetZoomMode() const { return ZoomMode_; }
  void SetZoomMode(TRVZoomMode Mode);
  // Sets the zoom as it is (at least RVMinPreviewZoom) without changing the mode.
  void SetZoom(int32_t Percent);
  // The zoom the window size and the mode ask for.
  void UpdateZoom();
  // Test seam: the tests read state that the program keeps for its own use.
  int32_t GetZoomedPageWidth() const { return ZoomedPageWidth_; }
  // Test seam: the tests read state that the program keeps for its own use.
  int32_t GetZoomedPageHeight() const { return ZoomedPageHeight_; }

  // The cursor shown over the control: the cursor of the zoom a click would set (UpdateCursor).
  TCursor GetCursor() const { return Cursor_; }
  void SetCursor(TCursor Value);
  void UpdateCursor();

  // Where the page lies in the client area now (empty when no content can be drawn).
  TRect GetPageRect();

  // Draws the whole picture of the control (background, shadow, page, border, margins) on
  // Canvas in client pixels; Paint draws it through a bitmap of the client size.
  void PaintTo(TCanvas& Canvas);
  // Paints through the bitmap; the bitmap goes also when the drawing fails (the failure is
  // passed on).
  void Paint(TCanvas& Canvas);

  // What derived previews answer: whether there is a page to show, its drawing into PageRect,
  // its size in screen pixels at 100 %, the page count and the margins frame.
  virtual bool CanDrawContent() { return true; }
  virtual void DrawContent(TCanvas& Canvas, const TRect& PageRect) { (void)Canvas, (void)PageRect; }
  virtual int32_t GetPageWidth() { return -1; }
  virtual int32_t GetPageHeight() { return -1; }
  virtual int GetPageCount() { return 1; }
  // Selects MarginsPen with a clear brush; derived previews draw the frame after.
  virtual void DrawMargins(TCanvas& Canvas, const TRect& PageRect, int PageNo);

  // Published settings.
  TCursor ZoomInCursor = crRVZoomIn;
  TCursor ZoomOutCursor = crRVZoomOut;
  TRVMarginsPen MarginsPen;
  TColor Color = clBtnShadow;
  TColor ShadowColor = cl3DDkShadow;
  TColor PageBorderColor = clHighlight;
  int32_t ShadowWidth = 4;
  int32_t PageBorderWidth = 2;
  int32_t BackgroundMargin = 20;
  TNotifyEvent OnZoomChanged;
  TNotifyEvent OnClick;

  // TWindowClient.
  void HostPaint(TCanvas& Canvas, const TRect& Rect) override;
  // The preview wants the arrows only: Tab moves on to the next control of its window.
  bool HostWantsTab(TShiftState Shift) override {
    (void)Shift;
    return false;
  }

 protected:
  int32_t GetDefSmallStep() const override { return 1; }
  void Resize() override;
  void AfterCreateWnd() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  // A click on the control (the left button pressed and released over it).
  virtual void Click();

 private:
  // The scrollable area of the zoom mode, in pixels.
  void UpdateDocumentArea();

  int PageNo_ = 1;
  int32_t ZoomPercent_ = 100;
  int32_t PrevZoom_ = 50;
  TRVZoomMode ZoomMode_ = rvzmFullPage;
  int32_t ZoomedPageWidth_ = 0;
  int32_t ZoomedPageHeight_ = 0;
  TCursor Cursor_ = crDefault;
  bool LeftDown_ = false;
};

// A preview of the pages of a print component (not owned: the preview lets go of it when the
// component is destroyed).
class TRVPrintPreview : public TCustomRVPrintPreview {
 public:
  TRVPrintPreview();
  ~TRVPrintPreview() override;
  std::string ClassName() const override { return "TRVPrintPreview"; }

  TCustomRVPrint* GetRVPrint() const { return RVPrint_; }
  void SetRVPrint(TCustomRVPrint* Value);
  // Sets the zoom as given and keeps it (fixed-percent mode).
  void SetZoomPercent(int32_t Percent);

  // Keeps a picture of the page shown, so that a repaint replays it instead of drawing the
  // page again.
  bool CachePageImage = false;

  bool CanDrawContent() override;
  void DrawContent(TCanvas& Canvas, const TRect& PageRect) override;
  void DrawMargins(TCanvas& Canvas, const TRect& PageRect, int PageNo) override;
  int32_t GetPageWidth() override;
  int32_t GetPageHeight() override;
  int GetPageCount() override;
  void SetPageNo(int Value) override;

  // How many times the cached picture was recorded (for tests of the cache).
  // Test seam: the tests read state that the program keeps for its own use.
  int CachedPictureRecordings() const { return CacheRecordings_; }

 private:
  TCustomRVPrint* RVPrint_ = nullptr;
  // The cached picture and what it shows: the page, the pages' generation, the size.
  std::unique_ptr<TMetafile> Cache_;
  int CachePageNo_ = 0;
  uint64_t CacheGeneration_ = 0;
  int32_t CacheWidth_ = 0;
  int32_t CacheHeight_ = 0;
  int CacheRecordings_ = 0;
};

}  // namespace quillamy
