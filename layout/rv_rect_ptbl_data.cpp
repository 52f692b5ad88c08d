#include "layout/rv_rect_ptbl_data.h"

namespace quillamy {

TRectPtblRVData::TRectPtblRVData(TCustomPrintableRVData* Parent, TCustomRVData* Source)
    : Parent_(Parent), Source_(Source) {
  NoFill = true;
  ShareItemsFrom(Source);
}

TRectPtblRVData::~TRectPtblRVData() { Clear(); }

TCustomMainPtblRVData* TRectPtblRVData::GetMainPrintable() const {
  TCustomPrintableRVData* P = Parent_;
  while (auto* R = dynamic_cast<TRectPtblRVData*>(P)) P = R->Parent_;
  return dynamic_cast<TCustomMainPtblRVData*>(P);
}

TRVStyle* TRectPtblRVData::GetRVStyle() const { return Source_ ? Source_->GetRVStyle() : nullptr; }
TRVOptions TRectPtblRVData::GetOptions() const { return Parent_ ? Parent_->GetOptions() : 0; }
uint16_t TRectPtblRVData::GetFlags() const { return Parent_ ? Parent_->GetFlags() : 0; }
TRVBiDiMode TRectPtblRVData::GetBiDiMode() const { return Parent_ ? Parent_->GetBiDiMode() : rvbdUnspecified; }
TCustomRVData* TRectPtblRVData::GetParentData() const { return Parent_; }
TCustomRVData* TRectPtblRVData::GetRootData() { return Parent_ ? Parent_->GetRootData() : this; }
TCustomRVData* TRectPtblRVData::GetAbsoluteRootData() { return Parent_ ? Parent_->GetAbsoluteRootData() : this; }
// List numbering was decided by the source; the copy keeps no list of its own.
TRVMarkerList* TRectPtblRVData::GetMarkers(bool AllowCreate) {
  return Source_ ? Source_->GetMarkers(AllowCreate) : nullptr;
}

TCanvas* TRectPtblRVData::GetCanvas() {
  if (FormatCanvas) return FormatCanvas;
  TCustomMainPtblRVData* M = GetMainPrintable();
  return M ? M->GetCanvas() : nullptr;
}

void TRectPtblRVData::GetScreenAndDeviceInfo(TCanvas& Canvas, TRVScreenDeviceRes& Res) {
  if (TCustomMainPtblRVData* M = GetMainPrintable())
    M->GetScreenAndDeviceInfo(Canvas, Res);
  else
    TCustomPrintableRVData::GetScreenAndDeviceInfo(Canvas, Res);
}

TRVColorMode TRectPtblRVData::GetColorMode() { return Parent_ ? Parent_->GetColorMode() : rvcmPrinterColor; }

int32_t TRectPtblRVData::GetPrintableAreaLeft(int PageNo) {
  (void)PageNo;
  return Left + DX;
}

int32_t TRectPtblRVData::GetPageTopY(int PageNo) {
  (void)PageNo;
  return -(Top + DY);
}

void TRectPtblRVData::DoDrawHyperlink(TCustomRVData* RVData, int ItemNo, const TRect& R) {
  if (Parent_) Parent_->DoDrawHyperlink(RVData, ItemNo, R);
}

void TRectPtblRVData::DoDrawCheckpoint(TCustomRVData* RVData, int ItemNo, int X, int Y) {
  if (Parent_) Parent_->DoDrawCheckpoint(RVData, ItemNo, X, Y);
}

bool TRectPtblRVData::UseCustomPixelsPerInch() { return Parent_ && Parent_->UseCustomPixelsPerInch(); }

}  // namespace quillamy
