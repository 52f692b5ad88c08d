// Printing: a printable copy of a document (sharing its items) paginated for a printer with
// margins in millimetres and printed page by page, collated or not, in any number of copies.
// The printer is the platform's (platform/host/printer.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "layout/rv_report_helper.h"
#include "platform/base/free_notification.h"
#include "platform/host/printer.h"

namespace quillamy {

class TRVPrint;

using TRVPrintingEvent = std::function<void(TRVPrint* Sender, int PageCompleted, TRVPrintingStep Step)>;
using TRVPagePrepaintEvent = std::function<void(TRVPrint* Sender, int PageNo, TCanvas& Canvas, bool Preview,
                                                const TRect& PageRect, const TRect& PrintAreaRect)>;

// The printable data of a TRVPrint: the source's items, the control's margins and the
// printer's page metrics.
class TPrintableRVData : public TCustomMainPtblRVData {
 public:
  explicit TPrintableRVData(TRVPrint& Owner) : Owner_(Owner) {}
  ~TPrintableRVData() override;
  std::string ClassName() const override { return "TPrintableRVData"; }

  TRVStyle* GetRVStyle() const override { return Style; }
  TRVOptions GetOptions() const override { return Options; }
  void SetOptions(TRVOptions Value) override { Options = Value; }
  uint16_t GetFlags() const override { return Flags; }
  void SetFlags(uint16_t Value) override { Flags = Value; }
  TRVBiDiMode GetBiDiMode() const override { return BiDiMode; }
  void DoURLNeeded(int, std::string&) override {}
  void DoControlAction(TRVControlAction, int, TControl*&) override {}
  TRVMarkerList* GetMarkers(bool AllowCreate) override { return Markers_.Get(AllowCreate, GetPrevMarkers()); }
  void DestroyMarkers() override { Markers_.Destroy(); }
  int32_t GetAreaWidth() override { return AreaWidth_; }
  int32_t GetLeftMargin() override { return LeftMargin; }
  int32_t GetRightMargin() override { return RightMargin; }
  int32_t GetTopMargin() override { return 0; }
  int32_t GetBottomMargin() override { return 0; }
  int32_t GetMinTextWidth() override { return 0; }
  int32_t GetMaxTextWidth() override { return MaxTextWidth; }
  int32_t GetWidth() override { return ClientWidth; }
  int32_t GetHeight() override { return ClientHeight; }
  void SetDocumentAreaSize(int32_t Width, int32_t, bool) override { AreaWidth_ = Width; }
  void AdjustVScrollUnits() override {}
  void ScrollTo(int32_t, bool) override {}
  void HScrollTo(int32_t) override {}
  int32_t GetVSmallStep() override { return 10; }
  TCanvas* GetCanvas() override { return FormattingCanvas; }
  TColor GetColor() override { return TransparentBackground ? clNone : Color; }
  TCustomRVData* GetSourceRVDataForPrinting() override { return Source; }
  TRVBackground* GetPageBackground() override { return &Background; }
  bool DoPrintComponent(TControl* PrintMe, std::unique_ptr<TBitmap>& Image) override;

  TCanvas* InitPrinterCanvas() override;
  void DonePrinterCanvas(TCanvas* Canvas) override;
  void DoFormatting(int PageCompleted, TRVPrintingStep Step) override;
  void CalculatePageMetrics() override;
  void SetMaxTextWidth(int32_t Value) override { MaxTextWidth = Value; }
  void DoPagePrepaint(TCanvas& Canvas, int PageNo, bool PreviewCorrection, bool Preview) override;
  void DoPagePostpaint(TCanvas& Canvas, int PageNo, bool Preview) override;
  // The clip narrowed by the prepaint comes back also when drawing fails.
  void DrawPage(int PageNo, TCanvas& Canvas, bool PreviewCorrection, bool Preview) override;

  // The control's settings (margins in screen pixels, client size in device pixels).
  TRVStyle* Style = nullptr;
  TCustomRVData* Source = nullptr;
  TRVOptions Options = 0;
  uint16_t Flags = rvflTrim | rvflShareContents | rvflPrintingLayout | rvflPrintingMeasure | rvflRoot;
  TRVBiDiMode BiDiMode = rvbdUnspecified;
  TColor Color = clNone;
  // The source's background picture and style (a copy of the picture).
  TRVBackground Background{false};
  int32_t LeftMargin = 5;
  int32_t RightMargin = 5;
  int32_t MaxTextWidth = 0;
  int32_t ClientWidth = 0;
  int32_t ClientHeight = 0;
  int32_t HeaderYMM = 10;
  int32_t FooterYMM = 10;

 private:
  TRVPrint& Owner_;
  TRVRootMarkers Markers_;
  int32_t AreaWidth_ = 0;
  int SavedClip_ = 0;
};

class TRVPrint : public TCustomRVPrint, public TFreeNotifier {
 public:
  // Printer is not owned and may be null (then nothing can be formatted or printed).
  explicit TRVPrint(TRVPrinter* Printer);
  ~TRVPrint() override;
  TCustomMainPtblRVData& PrintableData() override { return *Data_; }
  TPrintableRVData& Data() { return *Data_; }

  // Shares Source's items, style sheet and margins (screen pixels) and takes its colour, reading
  // order and background; the pages of an earlier source are dropped.
  void AssignSource(TCustomRVFormattedData& Source, TRVStyle& Style, int32_t LeftMargin, int32_t RightMargin,
                    int32_t TopMargin, int32_t BottomMargin);
  // Lays the source out for the printer and paginates it; the page count.
  int FormatPages();
  void DrawPage(int PageNo, TCanvas& Canvas, bool Preview);
  void Print(const std::string& Title, int Copies, bool Collate);
  void PrintPages(int FirstPageNo, int LastPageNo, const std::string& Title, int Copies, bool Collate);

  TRVPrinter* Printer = nullptr;
  int32_t LeftMarginMM = 20, RightMarginMM = 20, TopMarginMM = 20, BottomMarginMM = 20;
  bool MirrorMargins = false;
  bool ClipMargins = false;
  TRVPrintingEvent OnFormatting;
  TRVPrintingEvent OnSendingToPrinter;
  TRVPagePrepaintEvent OnPagePrepaint;
  TRVPagePrepaintEvent OnPagePostpaint;

 protected:
  int32_t ClientWidth() override { return Data_->ClientWidth; }
  int32_t ClientHeight() override { return Data_->ClientHeight; }

 private:
  std::unique_ptr<TPrintableRVData> Data_;
};

}  // namespace quillamy
