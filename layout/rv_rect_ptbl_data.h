// A printable copy of a sub-document (a table cell) drawn inside a rectangle of a page. It
// shares the items of its source, is laid out on the canvas of the main printable data of its
// page and draws its page at the rectangle's place, moved by the shifts its owner sets: the
// whole document as page 1, or, when its owner has broken it into pages (a table row going on
// over several pages), one of those pages.
#pragma once

#include <cstdint>
#include <string>

#include "layout/rv_printable_data.h"

namespace quillamy {

class TRectPtblRVData : public TCustomPrintableRVData {
 public:
  // Parent: the printable data that holds the item whose sub-document this copies.
  TRectPtblRVData(TCustomPrintableRVData* Parent, TCustomRVData* Source);
  ~TRectPtblRVData() override;
  std::string ClassName() const override { return "TRectPtblRVData"; }

  // The content rectangle (device pixels, relative to the owning item).
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  // Device pixels of the owning item around the rectangle, above and below it together (a
  // cell's padding and borders, the table's border): a picture fitted to a page's height
  // leaves them room.
  int32_t FrameHeight = 0;
  bool Transparent = false;
  TColor Color = clNone;
  // The canvas to measure on while the owner lays this copy out (the main data's otherwise).
  TCanvas* FormatCanvas = nullptr;

  // The printable data of the whole page this copy belongs to.
  TCustomMainPtblRVData* GetMainPrintable() const;

  TRVStyle* GetRVStyle() const override;
  TRVOptions GetOptions() const override;
  uint16_t GetFlags() const override;
  void SetFlags(uint16_t) override {}
  TRVBiDiMode GetBiDiMode() const override;
  TCustomRVData* GetParentData() const override;
  TCustomRVData* GetRootData() override;
  TCustomRVData* GetAbsoluteParentData() const override { return GetParentData(); }
  TCustomRVData* GetAbsoluteRootData() override;
  void DoURLNeeded(int, std::string&) override {}
  void DoControlAction(TRVControlAction, int, TControl*&) override {}
  bool SupportsPageBreaks() const override { return false; }
  TRVMarkerList* GetMarkers(bool AllowCreate) override;

  int32_t GetAreaWidth() override { return Width; }
  int32_t GetLeftMargin() override { return 0; }
  int32_t GetRightMargin() override { return 0; }
  int32_t GetTopMargin() override { return 0; }
  int32_t GetBottomMargin() override { return 0; }
  int32_t GetMinTextWidth() override { return 0; }
  int32_t GetMaxTextWidth() override { return 0; }
  int32_t GetWidth() override { return Width; }
  int32_t GetHeight() override { return Height; }
  void SetDocumentAreaSize(int32_t, int32_t, bool) override {}
  void AdjustVScrollUnits() override {}
  void ScrollTo(int32_t, bool) override {}
  void HScrollTo(int32_t) override {}
  int32_t GetVSmallStep() override { return 0; }
  TCanvas* GetCanvas() override;
  TColor GetColor() override { return Color; }
  bool GetPictureArea(int32_t& AreaWidth, int32_t& AreaHeight) override;
  void GetScreenAndDeviceInfo(TCanvas& Canvas, TRVScreenDeviceRes& Res) override;
  TRVColorMode GetColorMode() override;

  int32_t GetPrintableAreaLeft(int PageNo) override;
  int32_t GetPrintableAreaTop() override;
  int32_t GetPageTopY(int PageNo) override;
  int32_t GetPageTopYAfterSplit(int PageNo) override;
  void DrawPage(int PageNo, TCanvas& Canvas, bool PreviewCorrection, bool Preview) override;
  // Draws page PageNo with the owning item standing at DX, DY on the page.
  void DrawPageAt(int PageNo, TCanvas& Canvas, int32_t DX, int32_t DY, bool PreviewCorrection, bool Preview);
  TRVScreenDeviceRes PagingRes() override;
  void DoDrawHyperlink(TCustomRVData* RVData, int ItemNo, const TRect& R) override;
  void DoDrawCheckpoint(TCustomRVData* RVData, int ItemNo, int X, int Y) override;
  TCustomRVData* GetSourceRVDataForPrinting() override { return Source_; }
  // Under an item of a transparent copy without a paragraph colour lies what the parent has
  // there (its page, the owning item's and the cell's backgrounds).
  void DrawBackToBitmap(int32_t Left, int32_t Top, bool Convert, int Part, const TRVScreenDeviceRes& Res,
                        TBitmap& Bitmap) override;
  bool UseCustomPixelsPerInch() override;

 private:
  // Where the owning item stands below the page's top in the drawing under way on this thread.
  int32_t ShiftY() const;
  TCustomPrintableRVData* Parent_;
  TCustomRVData* Source_;
};

}  // namespace quillamy
