#include "layout/rv_print.h"

#include <algorithm>

#include "model/rv_background.h"
#include "model/rv_str_funcs.h"
#include "platform/base/arith.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/device_caps.h"

namespace quillamy {

// ---- the printable data ----

TPrintableRVData::~TPrintableRVData() {
  // The items belong to the source: only the draw items go.
  ClearDrawItems();
}

TCanvas* TPrintableRVData::InitPrinterCanvas() { return Owner_.Printer ? Owner_.Printer->CreateCanvas() : nullptr; }

void TPrintableRVData::DonePrinterCanvas(TCanvas* Canvas) {
  if (Owner_.Printer && Canvas) Owner_.Printer->DoneCanvas(Canvas);
}

bool TPrintableRVData::DoPrintComponent(TControl* PrintMe, std::unique_ptr<TBitmap>& Image) {
  return Owner_.PrintComponent(PrintMe, Image);
}

void TPrintableRVData::DoFormatting(int PageCompleted, TRVPrintingStep Step) {
  if (Owner_.OnFormatting) Owner_.OnFormatting(&Owner_, PageCompleted, Step);
}

void TPrintableRVData::CalculatePageMetrics() {
  TCustomMainPtblRVData::CalculatePageMetrics();
  TCanvas& C = *FormattingCanvas;
  C.Font().SetPixelsPerInch(PrnSaD.DevicePpiY);
  TRVPrinter& P = *Owner_.Printer;
  const int32_t Dx = C.GetDeviceCaps(LOGPIXELSX), Dy = C.GetDeviceCaps(LOGPIXELSY);
  const int32_t W = P.PageWidth(), H = P.PageHeight();
  auto Mm = [](int32_t Value, int32_t Dpi) { return MulDiv(Value, CheckedMul(Dpi, 5), 127); };
  PrnLeft = std::max(0, Mm(Owner_.LeftMarginMM, Dx) - P.PhysicalOffsetX());
  PrnTop = std::max(0, Mm(Owner_.TopMarginMM, Dy) - P.PhysicalOffsetY());
  PrnRight = std::max(0, Mm(Owner_.RightMarginMM, Dx) - (P.PhysicalWidth() - P.PhysicalOffsetX() - W));
  PrnBottom = std::max(0, Mm(Owner_.BottomMarginMM, Dy) - (P.PhysicalHeight() - P.PhysicalOffsetY() - H));
  MirroredLeft = std::max(0, Mm(Owner_.RightMarginMM, Dx) - P.PhysicalOffsetX());
  MirrorMargins = Owner_.MirrorMargins;
  ClientWidth = W - (PrnLeft + PrnRight);
  ClientHeight = H - (PrnTop + PrnBottom);
  // A table that would pass the printable area's right edge is fitted to the text width.
  TableRoom = CheckedAdd(PrnRight, ScreenToDeviceX(GetRightMargin(), PrnSaD));
  // Mirrored margins change sides from page to page: a line keeps to the paper on both.
  LeftRoom =
      CheckedAdd(MirrorMargins ? std::min(PrnLeft, MirroredLeft) : PrnLeft, ScreenToDeviceX(GetLeftMargin(), PrnSaD));
}

void TPrintableRVData::DoPagePrepaint(TCanvas& Canvas, int PageNo, bool, bool Preview) {
  const int32_t Left = GetPrintableAreaLeft(PageNo);
  const TRect Area{Left, PrnTop, Left + ClientWidth, PrnTop + ClientHeight};
  const TRect Page{0, 0, ClientWidth + PrnLeft + PrnRight, ClientHeight + PrnTop + PrnBottom};
  if (Owner_.OnPagePrepaint) Owner_.OnPagePrepaint(&Owner_, PageNo, Canvas, Preview, Page, Area);
  SavedClip_ = Canvas.SaveDC();
  if (Owner_.ClipMargins) Canvas.IntersectClipRect(Area.Left, Area.Top, Area.Right, Area.Bottom);
}

void TPrintableRVData::DoPagePostpaint(TCanvas& Canvas, int PageNo, bool Preview) {
  if (SavedClip_ != 0) Canvas.RestoreDC(SavedClip_);
  SavedClip_ = 0;
  if (Owner_.OnPagePostpaint) {
    const int32_t Left = GetPrintableAreaLeft(PageNo);
    const TRect Area{Left, PrnTop, Left + ClientWidth, PrnTop + ClientHeight};
    const TRect Page{0, 0, ClientWidth + PrnLeft + PrnRight, ClientHeight + PrnTop + PrnBottom};
    Owner_.OnPagePostpaint(&Owner_, PageNo, Canvas, Preview, Page, Area);
  }
}

void TPrintableRVData::DrawPage(int PageNo, TCanvas& Canvas, bool PreviewCorrection, bool Preview) {
  try {
    TCustomMainPtblRVData::DrawPage(PageNo, Canvas, PreviewCorrection, Preview);
  } catch (...) {
    if (SavedClip_ != 0) Canvas.RestoreDC(SavedClip_);
    SavedClip_ = 0;
    throw;
  }
}

// ---- the print component ----

TRVPrint::TRVPrint(TRVPrinter* APrinter) : Printer(APrinter), Data_(std::make_unique<TPrintableRVData>(*this)) {}

TRVPrint::~TRVPrint() = default;

void TRVPrint::AssignSource(TCustomRVFormattedData& Source, TRVStyle& Style, int32_t LeftMargin, int32_t RightMargin,
                            int32_t TopMargin, int32_t BottomMargin) {
  TPrintableRVData& D = *Data_;
  // Pages of an earlier source (or an earlier state of this one) are never drawn again.
  D.ClearDrawItems();
  D.Pages.Clear();
  Ready_ = false;
  ++Generation_;
  D.Ready = false;
  D.ShareItemsFrom(&Source);
  D.Source = &Source;
  D.Style = &Style;
  D.LeftMargin = LeftMargin;
  D.RightMargin = RightMargin;
  D.SavedTopMargin = TopMargin;
  D.SavedBottomMargin = BottomMargin;
  D.BiDiMode = Source.GetBiDiMode();
  D.Color = Source.GetColor();
  // The picture is copied: the source may change or free its own while pages are drawn.
  D.Background.FreeImages();
  D.Background.Style = bsNoBitmap;
  if (const TRVBackground* Back = Source.GetBackground()) {
    D.Background.Style = Back->Style;
    if (const TGraphic* Picture = Back->GetImage()) D.Background.AssignImageCopy(*Picture, &D);
  }
}

int TRVPrint::FormatPages() {
  AdvanceFormatCounter();
  TPrintableRVData& D = *Data_;
  if (!D.Source) return 0;
  const int Count = D.FormatPages();
  NoteLayout();
  Ready_ = true;
  return Count;
}

void TRVPrint::DrawPage(int PageNo, TCanvas& Canvas, bool Preview) {
  DropStalePages();
  // Fonts are sized for the device the pages were formatted for, whatever the canvas says.
  Canvas.Font().SetPixelsPerInch(Data_->PrnSaD.DevicePpiY);
  Data_->DrawPage(PageNo, Canvas, PreviewCorrection, Preview);
}

void TRVPrint::Print(const std::string& Title, int Copies, bool Collate) {
  PrintPages(1, GetPagesCount(), Title, Copies, Collate);
}

void TRVPrint::PrintPages(int FirstPageNo, int LastPageNo, const std::string& Title, int Copies, bool Collate) {
  if (LastPageNo < FirstPageNo || !Printer) return;
  // Blank sheets for pages that are not (or no longer) there help nobody.
  DropStalePages();
  Data_->CheckPageNo(FirstPageNo);
  Data_->CheckPageNo(LastPageNo);
  auto Sending = [&](int Page, TRVPrintingStep Step) {
    if (OnSendingToPrinter) OnSendingToPrinter(this, Page, Step);
  };
  Sending(0, rvpsStarting);
  Printer->SetTitle(Title);
  const int SavedCopies = Printer->GetCopies();
  int Loops = Copies;
  if (Printer->CanMakeCopies()) {
    Printer->SetCopies(Copies);
    Loops = 1;
  } else {
    Printer->SetCopies(1);
  }
  bool Begun = false;
  try {
    Printer->BeginDoc();
    Begun = true;
    const int Pages = LastPageNo - FirstPageNo + 1;
    const int Total = Pages * std::max(1, Loops);
    for (int N = 0; N < Total; ++N) {
      // Collated: copy after copy of the whole range; else each page Loops times.
      const int Page = FirstPageNo + (Collate ? N % Pages : N / std::max(1, Loops));
      DrawPage(Page, Printer->Canvas(), false);
      Sending(Page, rvpsProceeding);
      if (N + 1 < Total) Printer->NewPage();
    }
    Printer->EndDoc();
  } catch (...) {
    // A failed job is abandoned, not left open, and the printer's copies come back.
    if (Begun) Printer->Abort();
    Printer->SetCopies(SavedCopies);
    throw;
  }
  Printer->SetCopies(SavedCopies);
  Sending(0, rvpsFinished);
}

}  // namespace quillamy
