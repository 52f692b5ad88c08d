/*
 * Holds a small document view without margins, border or scroll bar and draws it from a dialog
 * control's paint handler. A caller fills the document and calls Changed after altering styles;
 * Paint lays out again by itself only when the rectangle's size differs from the view's.
 */
#include "commands/dialog_sample.h"

#include "commands/dialog_base.h"
#include "layout/rv_document_face.h"
#include "layout/rv_formatted_data.h"
#include "layout/rv_viewer_data.h"
#include "tables/rv_table_cell.h"
#include "tables/rv_table_item.h"

namespace quillamy {

TRVDialogSample::TRVDialogSample() : Style_(std::make_unique<TRVStyle>()), View_(std::make_unique<TViruZovi>()) {
  View_->SetStyle(Style_.get());
  View_->LeftMargin = View_->RightMargin = View_->TopMargin = View_->BottomMargin = 0;
  View_->SetBorderStyle(bsNone);
  View_->SetVScrollVisible(false);
}

// The view is declared after the style sheet and so is destroyed first, while the sheet it points
// to still exists.
TRVDialogSample::~TRVDialogSample() = default;

TRVTableItemInfo& TRVDialogSample::AddSampleTable(int32_t Height, int32_t TableParaNo) {
  TCustomRVData& Doc = *View_->RVData();
  auto T = TRVTableItemInfo::CreateSized(1, 1, &Doc);
  T->CellPadding = 0;
  T->BorderHSpacing = T->BorderVSpacing = 0;
  T->CellHSpacing = T->CellVSpacing = 0;
  T->ParaNo = TableParaNo;
  TRVTableCellData* Cell = T->GetCell(0, 0);
  Cell->VAlign = rvcMiddle;
  Cell->BestHeight = Height;
  // Taken before the move empties T. The document owns the table from then on, and Changed reaches
  // just the table added last.
  Table_ = T.get();
  Doc.AddItem(std::string(), std::move(T));
  // Emptied once it is in the document, which gives an empty cell its empty line: the caller's
  // items are the cell's only ones, so it can address them by number.
  Cell->Clear();
  return *Table_;
}

void TRVDialogSample::Changed() {
  if (Table_) Table_->Changed();
  View_->Format();
}

void TRVDialogSample::Paint(TCanvas& Canvas, const TRect& ClientRect) {
  if (View_->GetWidth() != ClientRect.Width() || View_->GetHeight() != ClientRect.Height()) {
    View_->SetBounds(0, 0, ClientRect.Width(), ClientRect.Height());
    Changed();
  }
  DocumentFace(*View_).PaintTo(Canvas, ClientRect);
}

void TRVDialogSample::Bind(TRVDlgControl& Control) {
  // The handler captures this, so the sample must live as long as the control may paint.
  Control.OnPaint = [this](TCanvas& Canvas, const TRect& Rect) { Paint(Canvas, Rect); };
}

}  // namespace quillamy
