// Printable data: a document laid out on a device canvas, cut into pages and drawn page by
// page onto any canvas of that resolution. TCustomPrintableRVData draws pages and breaks its
// document into pages (a whole document, or a table cell whose row goes on over pages);
// TCustomMainPtblRVData adds the page metrics of a whole document. Coordinates are device pixels of the formatting
// canvas unless called screen pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "layout/rv_formatted_data.h"
#include "model/rv_marker_list.h"
#include "platform/base/geometry.h"

namespace quillamy {

class TBitmap;
class TRVBackground;

// One page: the document Y at the top of its content area, its first draw item, the part of a
// split item it starts with (1-based; 0 for a whole draw item), and the document Y used after
// that part.
struct TRVPageInfo {
  int32_t StartY = 0;
  int32_t StartDrawItemNo = 0;
  int32_t StartPart = 0;
  int32_t StartY2 = 0;
  void Assign(const TRVPageInfo& Source) {
    StartY = Source.StartY;
    StartDrawItemNo = Source.StartDrawItemNo;
  }
};

class TRVPageCollection {
 public:
  int Count() const { return static_cast<int>(Pages_.size()); }
  TRVPageInfo& operator[](int Index) { return Pages_.at(static_cast<size_t>(Index)); }
  const TRVPageInfo& operator[](int Index) const { return Pages_.at(static_cast<size_t>(Index)); }
  TRVPageInfo& Add() { return Pages_.emplace_back(); }
  TRVPageInfo& Last() { return Pages_.back(); }
  void Clear() { Pages_.clear(); }

 private:
  std::vector<TRVPageInfo> Pages_;
};

// What one DrawPage call knows of the page it draws. It lives in the call (TThreadScope, found
// through DrawingOf), not in the data, so that pages of one layout can be drawn at once on
// several threads: items that draw documents of their own (table cells) and those documents
// ask the data drawing them through it.
struct TRVPageDrawing {
  int PageNo = 0;
  bool Preview = false;
  bool PreviewCorrection = false;
  // Where the rectangle of a sub-document (TRectPtblRVData) stands on the page.
  int32_t DX = 0, DY = 0;
  // The page background picture in screen pixels.
  std::unique_ptr<TBitmap> PageBack;
  // The draw item being drawn and its page Y, for what lies under it.
  TRVDrawLineInfo* CurrentDrawItem = nullptr;
  int32_t CurrentY = 0;
};

enum TRVPrintingStep : uint8_t { rvpsStarting = 0, rvpsProceeding = 1, rvpsFinished = 2 };

// Where page breaking stands between two FormatNextPage calls.
struct TRVPaginationState {
  int32_t NextDrawItemNo = 0;
  int32_t PageTop = 0;
  int32_t PageHeight = 0;
  bool Splitting = false;
  int32_t SplitHeightLeft = 0;
};

class TCustomPrintableRVData : public TCustomRVFormattedData {
 public:
  TCustomPrintableRVData();
  ~TCustomPrintableRVData() override;
  std::string ClassName() const override { return "TCustomPrintableRVData"; }
  bool SharesItems() const override { return true; }
  bool KeepsPaintKeys() const override { return false; }

  virtual TRVBackground* GetPageBackground() { return nullptr; }
  virtual int32_t GetPageTopY(int PageNo) {
    (void)PageNo;
    return 0;
  }
  virtual int32_t GetPageTopYAfterSplit(int PageNo) {
    (void)PageNo;
    return 0;
  }
  virtual int32_t GetPrintableAreaTop() { return 0; }
  virtual void DoPagePrepaint(TCanvas& Canvas, int PageNo, bool PreviewCorrection, bool Preview) {
    (void)Canvas, (void)PageNo, (void)PreviewCorrection, (void)Preview;
  }
  virtual void DoPagePostpaint(TCanvas& Canvas, int PageNo, bool Preview) { (void)Canvas, (void)PageNo, (void)Preview; }
  // First..Last draw items of the page; Part is the 0-based part of a split item the page
  // starts with, -1 for a whole draw item. Without pages, every draw item.
  virtual void GetDrawItemsRange(int PageNo, int& First, int& Part, int& Last);
  virtual void CheckPageNo(int PageNo) { (void)PageNo; }
  virtual TRVColorMode GetColorMode() { return rvcmPrinterColor; }
  virtual void DoDrawHyperlink(TCustomRVData* RVData, int ItemNo, const TRect& R) {
    (void)RVData, (void)ItemNo, (void)R;
  }
  virtual void DoDrawCheckpoint(TCustomRVData* RVData, int ItemNo, int X, int Y) {
    (void)RVData, (void)ItemNo, (void)X, (void)Y;
  }
  virtual int32_t GetPrintableAreaLeft(int PageNo) {
    (void)PageNo;
    return 0;
  }
  virtual void DrawPage(int PageNo, TCanvas& Canvas, bool PreviewCorrection, bool Preview);
  // The drawing flags of the page being drawn on this thread, for items that draw documents of
  // their own (table cells draw theirs with the same flags).
  bool DrawingPreview() const;
  bool DrawingPreviewCorrection() const;
  // Fills Bitmap (screen pixels) with what lies under the current draw item.
  virtual void DrawBackToBitmap(int32_t Left, int32_t Top, bool Convert, int Part, const TRVScreenDeviceRes& Res,
                                TBitmap& Bitmap);
  virtual TCustomRVData* GetSourceRVDataForPrinting() { return nullptr; }
  // The page being drawn on this thread (0 between pages).
  int GetPageBeingDrawn() const;
  // Whether the canvas font is sized by the style sheet's own resolution.
  virtual bool UseCustomPixelsPerInch() { return false; }

  // Places one page (at most one new page record): the page in progress ends where the next
  // draw item no longer fits in State.PageHeight.
  void FormatNextPage(TRVPaginationState& State);
  virtual void DoFormatting(int PageCompleted, TRVPrintingStep Step) { (void)PageCompleted, (void)Step; }
  // The resolutions the document was laid out with.
  virtual TRVScreenDeviceRes PagingRes() = 0;
  // Where the content ends (document Y) after the last draw item, with its paragraph's spacing.
  int32_t ContentEnd();

  // True: the page area is not filled with the data's colour.
  bool NoFill = false;
  // The pages found by FormatNextPage; none: the whole document is page 1.
  TRVPageCollection Pages;
  // Where the content ends on the last page, from that page's top in the document.
  int32_t LastPageEnd = 0;

 protected:
  // The paragraph spacing of draw item D's paragraph in device pixels.
  int32_t SpaceBeforeOf(int DrawItemNo);
  int32_t SpaceAfterOf(int DrawItemNo);
  void SearchBreak(TRVPaginationState& State, int DrawItemNo);
  // The state of the page this data draws on this thread; null when it draws none.
  TRVPageDrawing* Drawing() const;
  // Draws the page State names: the work of DrawPage.
  void DrawPageWith(TRVPageDrawing State, TCanvas& Canvas);
  void DrawPageBackground(TCanvas& Canvas, TRVPageDrawing& Page, const TRVScreenDeviceRes& Res, int32_t AreaLeft);
  // The current draw item paints its background into Bitmap, which lies at (Left, Top).
  void PaintCurrentItemBackground(int32_t Left, int32_t Top, const TRVScreenDeviceRes& Res, TBitmap& Bitmap);
  void DrawParaBackOnPage(TCanvas& Canvas, int i, int First, int Part, int Last, int32_t TopY, int32_t TopYAfterSplit,
                          int32_t AreaLeft, const TRVScreenDeviceRes& Res);
  void DrawNonTextItem(TCanvas& Canvas, TRVPageDrawing& Page, TRVDrawLineInfo& D, TCustomRVItemInfo& Item, int32_t Y,
                       int Part, int32_t AreaLeft, const TRVScreenDeviceRes& Res, TBitmap& Work);
  void DrawTextItem(TCanvas& Canvas, int i, TRVDrawLineInfo& D, TCustomRVItemInfo& Item, int32_t TopY, int32_t AreaLeft,
                    bool PreviewCorrection, bool Preview, const TRVScreenDeviceRes& Res);
};

class TCustomMainPtblRVData : public TCustomPrintableRVData {
 public:
  std::string ClassName() const override { return "TCustomMainPtblRVData"; }

  // Lays the document out on the printer canvas and paginates it; the page count.
  int FormatPages();

  virtual TCanvas* InitPrinterCanvas() { return nullptr; }
  virtual void DonePrinterCanvas(TCanvas* Canvas) { (void)Canvas; }
  virtual void CalculatePageMetrics();
  // The control's maximum text width (screen pixels), set from the page width before layout.
  virtual void SetMaxTextWidth(int32_t Value) { (void)Value; }

  void Clear() override;
  // The markers of the pages before a printed part, which its numbering continues (a loaded
  // document's list context fills it); made when first asked for, emptied by Clear.
  TRVMarkerList* GetPrevMarkers() override;
  bool GetFirstParaListLevel(int32_t& ListNo, int32_t& Level) override;
  void DrawPage(int PageNo, TCanvas& Canvas, bool PreviewCorrection, bool Preview) override;
  int32_t GetPrintableAreaLeft(int PageNo) override;
  void GetPaperRoom(int32_t& Left, int32_t& Right) override {
    Left = LeftRoom;
    Right = TableRoom;
  }
  int32_t GetPrintableAreaTop() override { return PrnTop; }
  bool GetPictureArea(int32_t& Width, int32_t& Height) override;
  int32_t GetPageTopY(int PageNo) override;
  int32_t GetPageTopYAfterSplit(int PageNo) override;
  void GetScreenAndDeviceInfo(TCanvas& Canvas, TRVScreenDeviceRes& Res) override;
  void CheckPageNo(int PageNo) override;
  TRVColorMode GetColorMode() override { return ColorMode; }
  TRVScreenDeviceRes PagingRes() override { return PrnSaD; }

  bool Ready = false;
  bool TransparentBackground = false;
  TRVColorMode ColorMode = rvcmPrinterColor;
  // The canvas of the running format; null outside it.
  TCanvas* FormattingCanvas = nullptr;
  TRVScreenDeviceRes PrnSaD;
  // The document's top and bottom margins in device pixels.
  int32_t TopBand = 0;
  int32_t BottomBand = 0;
  // The control's top and bottom margins (screen pixels) set aside while formatting.
  int32_t SavedTopMargin = 0;
  int32_t SavedBottomMargin = 0;
  int32_t PrnLeft = 0, PrnTop = 0, PrnRight = 0, PrnBottom = 0, MirroredLeft = 0;
  bool MirrorMargins = false;
  // Device pixels right of the text width up to the page's edge: a table of this document
  // wider than the text width and that room is fitted to the text width. Negative: tables keep
  // the widths they wish.
  int32_t TableRoom = -1;
  // Device pixels left of the text width up to the page's edge, where a line of a negative
  // indent may reach. Negative: the data's own left margin.
  int32_t LeftRoom = -1;
  // The height of the pages (device pixels) a picture's height is fitted to, the bands
  // included. Negative: the data's own height, or none when it has none (pages of their own
  // heights).
  int32_t PictureHeight = -1;
  int32_t FirstParaListNo = -1;
  int32_t FirstParaLevel = -1;

 private:
  std::unique_ptr<TRVMarkerList> PrevMarkers_;
};

}  // namespace quillamy
