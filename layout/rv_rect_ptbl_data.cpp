/*
 * Draws a sub-document such as a table cell from items it shares with its source, inside a
 * rectangle that belongs to an item of a parent printable data. Style and numbering come from the
 * source, while options, flags, text direction and colour mode come from the parent. Copies can
 * nest, so resolution, canvas and picture height are sought by climbing the parents up to the main
 * data. DrawPageAt puts the owner's shifts into a per-call drawing state, and the position getters
 * read them back through Drawing() while the page is drawn.
 */
#include "layout/rv_rect_ptbl_data.h"

#include <algorithm>

#include "model/rv_item.h"
#include "model/rv_para_info.h"
#include "model/rv_str_funcs.h"
#include "model/rv_style.h"
#include "platform/base/arith.h"
#include "platform/graphics/bitmap.h"

namespace quillamy {

TRectPtblRVData::TRectPtblRVData(TCustomPrintableRVData* Parent, TCustomRVData* Source)
    : Parent_(Parent), Source_(Source) {
  // What the page already shows inside the rectangle stays visible, because the copy does not fill
  // its area first.
  NoFill = true;
  ShareItemsFrom(Source);
}

// Clearing here rather than in the base destructor lets virtual calls made on the way still reach
// this class's overrides.
TRectPtblRVData::~TRectPtblRVData() { Clear(); }

// A cell inside a cell has another copy as its parent, so the loop climbs until it meets a data of
// another kind. The result is null when that one is not a main data, and callers test for it.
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

// A picture is fitted to the width of this copy's rectangle and to the height of its page less
// the frames around it, on pages that fit pictures.
bool TRectPtblRVData::GetPictureArea(int32_t& AreaWidth, int32_t& AreaHeight) {
  // The main data's width is dropped, since only its height matters here. The loop starts with
  // this copy's own frame and goes outwards: a page height of 3000 with frames of 40 and 60 leaves
  // 2900. A false result may come with both outputs already changed.
  TCustomMainPtblRVData* M = GetMainPrintable();
  int32_t PageWidth = 0;
  if (!M || !M->GetPictureArea(PageWidth, AreaHeight)) return false;
  for (const TRectPtblRVData* R = this; R; R = dynamic_cast<const TRectPtblRVData*>(R->Parent_))
    AreaHeight = CheckedSub(AreaHeight, R->FrameHeight);
  AreaWidth = Width;
  return AreaWidth > 0 && AreaHeight > 0;
}

void TRectPtblRVData::GetScreenAndDeviceInfo(TCanvas& Canvas, TRVScreenDeviceRes& Res) {
  if (TCustomMainPtblRVData* M = GetMainPrintable())
    M->GetScreenAndDeviceInfo(Canvas, Res);
  else
    TCustomPrintableRVData::GetScreenAndDeviceInfo(Canvas, Res);
}

TRVColorMode TRectPtblRVData::GetColorMode() { return Parent_ ? Parent_->GetColorMode() : rvcmPrinterColor; }

// Outside a drawing of this copy the owning item stands at the page's corner.
int32_t TRectPtblRVData::ShiftY() const {
  const TRVPageDrawing* D = Drawing();
  return D ? D->DY : 0;
}

int32_t TRectPtblRVData::GetPrintableAreaLeft(int PageNo) {
  (void)PageNo;
  const TRVPageDrawing* D = Drawing();
  return Left + (D ? D->DX : 0);
}

int32_t TRectPtblRVData::GetPrintableAreaTop() { return Top + ShiftY(); }

// The rectangle's place is taken off the page's start, so that a document Y less this value is a
// page Y. With a page starting at 500, Top 20 and a shift of 100 the result is 380, and document Y
// 500 lands at 120. Without pages the document starts at 0.
int32_t TRectPtblRVData::GetPageTopY(int PageNo) {
  const int32_t Start = Pages.Count() > 0 ? Pages[PageNo - 1].StartY : 0;
  return CheckedSub(Start, CheckedAdd(Top, ShiftY()));
}

int32_t TRectPtblRVData::GetPageTopYAfterSplit(int PageNo) {
  const int32_t Start = Pages.Count() > 0 ? Pages[PageNo - 1].StartY2 : 0;
  return CheckedSub(Start, CheckedAdd(Top, ShiftY()));
}

void TRectPtblRVData::DrawPage(int PageNo, TCanvas& Canvas, bool PreviewCorrection, bool Preview) {
  DrawPageAt(PageNo, Canvas, 0, 0, PreviewCorrection, Preview);
}

void TRectPtblRVData::DrawPageAt(int PageNo, TCanvas& Canvas, int32_t DX, int32_t DY, bool PreviewCorrection,
                                 bool Preview) {
  // A copy that was not broken into pages still has page 1, hence the maximum with 1. Other
  // numbers outside the range draw nothing.
  if (PageNo < 1 || PageNo > std::max(Pages.Count(), 1)) return;
  TRVPageDrawing State;
  State.PageNo = PageNo;
  State.Preview = Preview;
  State.PreviewCorrection = PreviewCorrection;
  State.DX = DX;
  State.DY = DY;
  DrawPageWith(std::move(State), Canvas);
}

TRVScreenDeviceRes TRectPtblRVData::PagingRes() {
  TRVScreenDeviceRes Res;
  if (TCustomMainPtblRVData* M = GetMainPrintable()) Res = M->PrnSaD;
  return Res;
}

void TRectPtblRVData::DoDrawHyperlink(TCustomRVData* RVData, int ItemNo, const TRect& R) {
  if (Parent_) Parent_->DoDrawHyperlink(RVData, ItemNo, R);
}

void TRectPtblRVData::DoDrawCheckpoint(TCustomRVData* RVData, int ItemNo, int X, int Y) {
  if (Parent_) Parent_->DoDrawCheckpoint(RVData, ItemNo, X, Y);
}

bool TRectPtblRVData::UseCustomPixelsPerInch() { return Parent_ && Parent_->UseCustomPixelsPerInch(); }

void TRectPtblRVData::DrawBackToBitmap(int32_t Left, int32_t Top, bool Convert, int Part, const TRVScreenDeviceRes& Res,
                                       TBitmap& Bitmap) {
  // The state exists only while this copy draws on this thread; at other times there is no current
  // item and Bitmap stays as it is.
  const TRVPageDrawing* D = Drawing();
  if (!D || !D->CurrentDrawItem) return;
  TCustomRVItemInfo* Item = GetItem(D->CurrentDrawItem->ItemNo);
  // The copy paints the background itself when it is opaque, has no parent to ask, or the item's
  // paragraph has a colour that hides what lies beneath.
  if (!Transparent || !Parent_ || GetRVStyle()->ParaStyles().GetItem(Item->ParaNo)->Background().Color != clNone) {
    TCustomPrintableRVData::DrawBackToBitmap(Left, Top, Convert, Part, Res, Bitmap);
    return;
  }
  // With Convert the Left and Top passed in are replaced by the current item's place within this
  // copy, in screen pixels. From here on both names mean the parameters, not the rectangle's
  // fields.
  if (Convert) {
    Left = DeviceToScreenX(D->CurrentDrawItem->Left, Res);
    Top = DeviceToScreenY(CheckedSub(D->CurrentY, GetPrintableAreaTop()), Res);
  }
  // The parent counts from its own area, so the distance between the two areas is added: with
  // lefts of 300 and 100 the place moves by 200 device pixels, converted to screen pixels. Convert
  // is false in this call because the place is already converted.
  const int Page = Parent_->GetPageBeingDrawn();
  Parent_->DrawBackToBitmap(
      CheckedAdd(Left,
                 DeviceToScreenX(CheckedSub(GetPrintableAreaLeft(Page), Parent_->GetPrintableAreaLeft(Page)), Res)),
      CheckedAdd(Top, DeviceToScreenY(CheckedSub(GetPrintableAreaTop(), Parent_->GetPrintableAreaTop()), Res)), false,
      -1, Res, Bitmap);
  // This comes after the parent's background, which would otherwise cover it.
  if (Part != 0) PaintCurrentItemBackground(Left, Top, Res, Bitmap);
}

}  // namespace quillamy
