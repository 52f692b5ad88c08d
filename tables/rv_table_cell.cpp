/*
 * Lets a table cell act as a document nested in the one that holds its table. The cell finds its
 * table through its row, takes padding, position and editing state from there, and passes options
 * and actions on to the parent document. Coordinates build on one offset inside the table, to
 * which the callers add either the table's place in the document or its last drawn position. A
 * cell may be without a table or parent, so lookups fall back to null, 0 or -1. The picture and
 * style behind a cell go through free functions that create the background object on demand.
 */
#include "tables/rv_table_cell.h"

#include "model/rv_item.h"
#include "model/rv_style.h"
#include "platform/base/exceptions.h"
#include "platform/base/scope_guard.h"
#include "tables/rv_table_item.h"
#include "tables/rv_table_rows.h"

namespace quillamy {

// Rows decide before columns, and only the sign matters: row 2, column 5 against row 3, column 0
// gives -1. A location of another type also gives 0, so 0 alone does not prove the same cell.
int TRVTableStoreSubRVData::ComparePosition(const TRVStoreSubRVData& Other) const {
  const auto* O = dynamic_cast<const TRVTableStoreSubRVData*>(&Other);
  if (!O) return 0;
  return Row != O->Row ? Row - O->Row : Col - O->Col;
}

// A new cell holds one empty text item, which HasDataIn counts as no content.
TRVTableCellData::TRVTableCellData(TRVTableRow* Row) : TRVItemFormattedData(Row) { AddText(std::string(), 0, 0); }

// The cast is unchecked: the owning list has to be a row, as the constructor and SetRow make it.
TRVTableRow* TRVTableCellData::GetRow() const { return static_cast<TRVTableRow*>(GetList()); }

void TRVTableCellData::SetRow(TRVTableRow* Row) { SetList(Row); }

TRVTableCellData::~TRVTableCellData() {
  // Cleared here, while the links to the table and the root still answer, so that list
  // markers leave the root's marker list before they are freed (the base destructor can no
  // longer reach the root).
  Clear();
}

int32_t TRVTableCellData::GetWidth() {
  const TRVTableItemInfo* T = GetTable();
  return Width - 2 * (T ? TableLen(T->CellPadding) : 0);
}

int32_t TRVTableCellData::GetHeight() {
  const TRVTableItemInfo* T = GetTable();
  return Height - 2 * (T ? TableLen(T->CellPadding) : 0);
}

// The table's format canvas, while there is one, goes before the parent document's. The result can
// be null.
TCanvas* TRVTableCellData::GetCanvas() {
  const TRVTableItemInfo* T = GetTable();
  if (T && T->GetFormatCanvas()) return T->GetFormatCanvas();
  auto* P = dynamic_cast<TCustomRVFormattedData*>(GetParentData());
  return P ? P->GetCanvas() : nullptr;
}

// Padding is taken off because GetOffsetInTable adds it again. With Height 100, DocumentHeight 40
// and padding 5, middle gives 25 and bottom 50; the content then starts at 30 or 55, leaving 30 or
// 5 below it.
int32_t TRVTableCellData::GetVShift() {
  const TRVTableItemInfo* T = GetTable();
  const int32_t P = T ? TableLen(T->CellPadding) : 0;
  switch (GetRealVAlign()) {
    case rvcMiddle:
      return (Height - DocumentHeight) / 2 - P;
    case rvcBottom:
      return Height - DocumentHeight - 2 * P;
    default:
      return 0;
  }
}

void TRVTableCellData::GetOffsetInTable(int32_t& X, int32_t& Y) {
  const TRVTableItemInfo* T = GetTable();
  const int32_t P = T ? TableLen(T->CellPadding) : 0;
  X = Left + P;
  Y = Top + P + GetVShift();
}

TCustomRVData* TRVTableCellData::GetEditingRVData() {
  const TRVTableItemInfo* T = GetTable();
  if (TCustomRVFormattedData* D = T ? T->EditedCellDocument(this) : nullptr) return D;
  return this;
}

// The document is asked for again after EditCell, since an opened editor has one of its own; if
// none opened, the cell itself comes back.
TCustomRVData* TRVTableCellData::Edit() {
  TRVTableItemInfo* T = GetTable();
  int Row = -1, Col = -1;
  if (T && GetEditingRVData() == this && T->GetCellPosition(this, Row, Col)) T->EditCell(Row, Col);
  return GetEditingRVData();
}

// When the parent is itself a cell, its GetOrigin climbs on through the enclosing tables. A parent
// origin of 10, a table at 20, Left 30 and padding 2 give X = 62. If the table has no coordinates
// yet, X and Y stay relative to the table.
void TRVTableCellData::GetOrigin(int32_t& X, int32_t& Y) {
  GetOffsetInTable(X, Y);
  const TRVTableItemInfo* T = GetTable();
  auto* Parent = dynamic_cast<TCustomRVFormattedData*>(GetParentData());
  if (!T || !Parent) return;
  int32_t PX = 0, PY = 0, L = 0, Tp = 0;
  if (!Parent->GetItemCoords(T->GetMyItemNo(), L, Tp)) return;
  Parent->GetOrigin(PX, PY);
  X += PX + L;
  Y += PY + Tp;
}

// The sign is reversed, as for a scroll offset: Left 30, padding 2 and DrawnX 100 give -132.
int32_t TRVTableCellData::GetHOffs() {
  int32_t X = 0, Y = 0;
  GetOffsetInTable(X, Y);
  const TRVTableItemInfo* T = GetTable();
  return -(X + (T ? T->DrawnX : 0));
}

int32_t TRVTableCellData::GetVOffs() {
  int32_t X = 0, Y = 0;
  GetOffsetInTable(X, Y);
  const TRVTableItemInfo* T = GetTable();
  return -(Y + (T ? T->DrawnY : 0));
}

void TRVTableCellData::UpdateCoords() {
  TRVTableItemInfo* T = GetTable();
  if (!T) return;
  // The climb stops at the first document that is not a cell.
  if (auto* Outer = dynamic_cast<TRVTableCellData*>(T->GetMainRVData())) Outer->UpdateCoords();
  T->RefreshSubRVDataOrigin();
}

void TRVTableCellData::InvalidateControlRect(const TRect&) {
  // A partial layout reports its area in the frame of a window the size of the cell, so the
  // whole cell, small as it is, goes to the window of the document holding the table. The
  // cell's lines draw a little beyond their boxes (a misspelt word's mark runs a pixel under the
  // word, under the bottom border on the cell's last line): the area takes in as much around
  // the cell as a piece's invalidation takes in around the piece.
  constexpr int32_t DrawnBeyond = 3;
  auto* Parent = dynamic_cast<TCustomRVFormattedData*>(GetAbsoluteParentData());
  if (!Parent) return;
  const int32_t Left = -GetHOffs(), Top = -GetVOffs();
  Parent->InvalidateControlRect(
      Rect(Left - DrawnBeyond, Top - DrawnBeyond, Left + Width + DrawnBeyond, Top + Height + DrawnBeyond));
}

// Null when the cell has no row or the row belongs to no table, so callers test the result.
TRVTableItemInfo* TRVTableCellData::GetTable() const {
  const TRVTableRow* Row = GetRow();
  return Row && Row->Rows ? Row->Rows->Table : nullptr;
}

int TRVTableCellData::GetFirstJumpNo() const {
  const TCustomRVData* P = GetParentData();
  return P ? P->GetFirstJumpNo() : 0;
}

// The stored pointer is the chosen cell; what is handed out is the document being edited in its
// place, if there is one.
TCustomRVData* TRVTableCellData::GetActiveSubData() {
  return ActiveSubData_ ? ActiveSubData_->GetEditingRVData() : nullptr;
}

// The former sub-document is released first, so that its selection is cleared while its item is
// still known. Assigning the same one again only replaces the item.
void TRVTableCellData::AssignActiveSubData(TCustomRVData* RVData, TCustomRVItemInfo* Item) {
  if (ActiveSubData_ && ActiveSubData_ != RVData) UnassignActiveSubData(ActiveSubData_);
  ActiveSubData_ = RVData;
  ActiveSubItem_ = Item;
}

void TRVTableCellData::UnassignActiveSubData(TCustomRVData* RVData) {
  // Both the stored document and its editing document are accepted, because GetActiveSubData hands
  // out the latter.
  if (Unassigning_ || !ActiveSubData_ || !RVData ||
      (RVData != ActiveSubData_ && RVData != ActiveSubData_->GetEditingRVData()))
    return;
  // The calls below come back here; the guard makes them do nothing.
  Unassigning_ = true;
  // Item and editing document are fetched before the fields are cleared, and the fields are
  // cleared before the calls, so code called from there already finds no active sub-document.
  TCustomRVItemInfo* Item = ActiveSubItem_;
  auto* Editing = dynamic_cast<TCustomRVFormattedData*>(ActiveSubData_->GetEditingRVData());
  ActiveSubData_ = nullptr;
  ActiveSubItem_ = nullptr;
  TScopeGuard Restore([&] { Unassigning_ = false; });
  if (Editing) Editing->Deselect(nullptr, false);
  if (Item) Item->UnchooseSubRVData();
}

TRVOptions TRVTableCellData::GetOptions() const {
  const TCustomRVData* P = GetParentData();
  return P ? static_cast<TRVOptions>(P->GetOptions() & ~rvoClientTextWidth) : 0;
}

// The item number passed in counts inside the cell and means nothing to the parent, which gets the
// table's own item number instead.
void TRVTableCellData::DoControlAction(TRVControlAction ControlAction, int, TControl*& Control) {
  TRVTableItemInfo* T = GetTable();
  if (TCustomRVData* P = GetParentData()) P->DoControlAction(ControlAction, T ? T->GetMyItemNo() : -1, Control);
}

void TRVTableCellData::DoItemAction(TRVItemAction ItemAction, TCustomRVItemInfo* Item, std::string& Text,
                                    TCustomRVData* RVData) {
  if (TCustomRVData* P = GetParentData()) P->DoItemAction(ItemAction, Item, Text, RVData);
}

// Returns the table's item number in its document, with the cell's row and column in Location. A
// cell without a table gives -1 for all three.
int TRVTableCellData::GetParentInfo(std::unique_ptr<TRVStoreSubRVData>& Location) {
  TRVTableItemInfo* T = GetTable();
  int Row = -1, Col = -1;
  if (T) T->GetCellPosition(this, Row, Col);
  Location = std::make_unique<TRVTableStoreSubRVData>(Row, Col);
  return T ? T->GetMyItemNo() : -1;
}

// AllowCreate makes no difference for a table outside a document: the answer is null and no list
// is created.
TRVMarkerList* TRVTableCellData::GetMarkers(bool AllowCreate) {
  TRVTableItemInfo* T = GetTable();
  if (!T || !T->InDocument() || !GetParentData()) return nullptr;
  return TCustomRVData::GetMarkers(AllowCreate);
}

void TRVTableCellData::DestroyMarkers() {
  TRVTableItemInfo* T = GetTable();
  if (T && T->InDocument()) TCustomRVData::DestroyMarkers();
}

void TRVTableCellData::DropEmptyBackground() {
  if (Background_ && Background_->IsEmpty()) Background_.reset();
}

void TRVTableCellData::SetBackgroundImage(const TGraphic* Graphic) {
  // Handing the cell its own current picture changes nothing, which also keeps the picture from
  // being replaced by a copy of itself.
  if (Graphic == GetBackgroundImage()) return;
  if (!Graphic || Graphic->GetEmpty()) {
    if (Background_) Background_->AssignImage(nullptr, this);
  } else {
    if (!Background_) Background_ = std::make_unique<TRVBackground>(false);
    // The caller keeps Graphic; the cell takes a copy. AdoptBackgroundImage is the way to hand
    // over the object itself.
    Background_->AssignImageCopy(*Graphic, this);
  }
  DropEmptyBackground();
}

TRVItemBackgroundStyle GetOwnedBackgroundStyle(const std::unique_ptr<TRVBackground>& Background) {
  return Background ? Background->GetItemBackStyle() : rvbsColor;
}

void SetOwnedBackgroundStyle(std::unique_ptr<TRVBackground>& Background, TRVItemBackgroundStyle Value) {
  // No object reads as rvbsColor, so setting rvbsColor on a cell without a background creates
  // nothing.
  if (Value == GetOwnedBackgroundStyle(Background)) return;
  if (!Background) Background = std::make_unique<TRVBackground>(false);
  Background->SetItemBackStyle(Value);
  if (Background->IsEmpty()) Background.reset();
}

// Takes ownership of Graphic. A null or empty picture removes the present one, and the object goes
// too if that leaves it empty.
void AdoptOwnedBackgroundImage(std::unique_ptr<TRVBackground>& Background, std::unique_ptr<TGraphic> Graphic,
                               TCustomRVData* RVData) {
  if (Graphic && !Graphic->GetEmpty()) {
    if (!Background) Background = std::make_unique<TRVBackground>(false);
    Background->AssignImage(std::move(Graphic), RVData);
  } else if (Background) {
    Background->AssignImage(nullptr, RVData);
  }
  if (Background && Background->IsEmpty()) Background.reset();
}

std::unique_ptr<TGraphic> TakeOwnedBackgroundImage(std::unique_ptr<TRVBackground>& Background) {
  if (!Background) return nullptr;
  std::unique_ptr<TGraphic> Result = std::move(Background->Image);
  // ImageCopy is dropped too, so nothing of the picture stays behind if the object lives on. The
  // result is null when there was no picture.
  Background->ImageCopy.reset();
  if (Background->IsEmpty()) Background.reset();
  return Result;
}

std::unique_ptr<TGraphic> TRVTableCellData::TakeBackgroundImage() { return TakeOwnedBackgroundImage(Background_); }

void TRVTableCellData::AdoptBackgroundImage(std::unique_ptr<TGraphic> Graphic) {
  AdoptOwnedBackgroundImage(Background_, std::move(Graphic), this);
}

TRVItemBackgroundStyle TRVTableCellData::GetBackgroundStyle() const { return GetOwnedBackgroundStyle(Background_); }

void TRVTableCellData::SetBackgroundStyle(TRVItemBackgroundStyle Value) { SetOwnedBackgroundStyle(Background_, Value); }

// The cell's own alignment wins, then the row's. A row left at rvcVDefault means middle, but a
// cell without a row gets top; rvcVDefault itself is not returned, so GetVShift need not handle
// it.
TRVCellVAlign TRVTableCellData::GetRealVAlign() const {
  if (VAlign != rvcVDefault) return VAlign;
  const TRVTableRow* Row = GetRow();
  const TRVCellVAlign RowAlign = Row ? Row->VAlign : rvcTop;
  return RowAlign == rvcVDefault ? rvcMiddle : RowAlign;
}

// Spans, contents and the laid-out rectangle are left alone. The divisors share the wished sizes
// out among several cells: 101 divided by 2 gives 50, the remainder being lost, and a divisor of 0
// copies the size whole.
void TRVTableCellData::AssignAttributesFrom(const TRVTableCellData& Source, bool CopySizes, int HeightDivisor,
                                            int WidthDivisor) {
  Color = Source.Color;
  BorderColor = Source.BorderColor;
  BorderLightColor = Source.BorderLightColor;
  VisibleBorders.Assign(&Source.VisibleBorders);
  VAlign = Source.VAlign;
  SetBackgroundImage(Source.GetBackgroundImage());
  SetBackgroundStyle(Source.GetBackgroundStyle());
  BackgroundImageFileName = Source.BackgroundImageFileName;
  if (CopySizes) {
    BestWidth = WidthDivisor != 0 ? Source.BestWidth / WidthDivisor : Source.BestWidth;
    BestHeight = HeightDivisor != 0 ? Source.BestHeight / HeightDivisor : Source.BestHeight;
  }
}

void TRVTableCellData::AssignSizeFrom(const TRVTableCellData& Source) {
  Left = Source.Left;
  Top = Source.Top;
  Width = Source.Width;
  Height = Source.Height;
}

bool TRVTableCellData::HasData(bool ForSaving) const { return HasDataIn(*this, ForSaving); }

bool TRVTableCellData::HasDataIn(const TCustomRVData& Data, bool ForSaving) {
  const int N = Data.GetItemCount();
  if (N == 0) return false;
  // Several items count as content even if each of them is empty.
  if (N > 1) return true;
  const TCustomRVItemInfo* Item = Data.GetItem(0);
  if (Item->StyleNo < 0 || !Data.Items().Text(0).empty()) return true;
  // An empty text item with ParaNo 3 is no content in general, but it is when saving, so that its
  // style is not lost.
  return ForSaving && !(Item->StyleNo == 0 && Item->ParaNo == 0);
}

// One protected text item is enough to refuse. A style number outside the style sheet, or no style
// sheet at all, counts as unprotected.
bool TRVTableCellData::CanDeleteContent() const {
  const TRVStyle* S = GetRVStyle();
  for (int I = 0; I < GetItemCount(); ++I) {
    const TCustomRVItemInfo* Item = GetItem(I);
    // Non-text items carry no delete protection in this model yet.
    if (Item->StyleNo >= 0 && S && Item->StyleNo < S->TextStyles().Count() &&
        (S->TextStyles().Items(Item->StyleNo)->Protection & rvprDeleteProtect))
      return false;
  }
  return true;
}

// Otherwise must not be null, since it becomes the message when the cell's last file error is
// empty.
void RaiseCellNotWritten(const TCustomRVData& Cell, const char* Otherwise) {
  const std::string& Why = Cell.GetLastFileError();
  throw ERefused<Exception>(Why.empty() ? std::string(Otherwise) : Why);
}

}  // namespace quillamy
