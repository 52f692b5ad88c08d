// The cells as documents of the table: the cell under a point, where the cells are shown,
// the chosen cell, and the hyperlinks of the cells.
#include "layout/rv_formatted_data.h"
#include "layout/rv_viewer_data.h"
#include "tables/rv_table_item.h"

namespace quillamy {

namespace {

bool InBox(int X, int Y, int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
  return X >= Left && X < Left + Width && Y >= Top && Y < Top + Height;
}

}  // namespace

bool TRVTableItemInfo::GetCellAt(int X, int Y, int& Row, int& Col) {
  Row = Col = -1;
  // Mouse moves ask on every event: the last cell, inset by a pixel, is tried first.
  if (HitRow_ >= 0 && HitRow_ < RowCount() && HitCol_ >= 0 && HitCol_ < Rows_->GetRow(HitRow_)->Count())
    if (const TRVTableCellData* C = GetCell(HitRow_, HitCol_);
        C && InBox(X, Y, C->Left + 1, C->Top + 1, C->Width - 2, C->Height - 2)) {
      Row = HitRow_;
      Col = HitCol_;
      return true;
    }
  Rows_->ForEachCell([&](int R, int C, TRVTableCellData& Cell) {
    if (Row < 0 && InBox(X, Y, Cell.Left, Cell.Top, Cell.Width, Cell.Height)) {
      Row = R;
      Col = C;
    }
  });
  if (Row < 0) return false;
  HitRow_ = Row;
  HitCol_ = Col;
  return true;
}

TCustomRVData* TRVTableItemInfo::GetSubRVDataAt(int X, int Y) {
  int R, C;
  return GetCellAt(X, Y, R, C) ? GetCell(R, C)->GetEditingRVData() : nullptr;
}

void TRVTableItemInfo::RefreshSubRVDataOrigin() {
  // The cells' offsets follow the table's place on the client area.
  auto* D = dynamic_cast<TCustomRVFormattedData*>(GetMainRVData());
  int32_t L = 0, T = 0;
  if (D && D->GetItemClientCoords(GetMyItemNo(), L, T)) {
    DrawnX = L;
    DrawnY = T;
  }
}

void TRVTableItemInfo::ChooseCell(int Row, int Col) {
  if (Row == ChosenRow && Col == ChosenCol) return;
  if (Row < 0 || Row >= RowCount() || Col < 0 || Col >= Rows_->GetRow(Row)->Count()) return;
  TRVTableCellData* Cell = GetCell(Row, Col);
  auto* D = dynamic_cast<TCustomRVFormattedData*>(GetMainRVData());
  const int ItemNo = GetMyItemNo();
  if (!Cell || !D || ItemNo < 0) return;
  int S, SO, E, EO;
  Cell->GetSelectionBoundsNoCaret(S, SO, E, EO, false);
  D->SetSelectionBounds(ItemNo, 1, ItemNo, 1);
  D->AssignActiveSubData(Cell, this);
  ChosenRow = Row;
  ChosenCol = Col;
  Cell->SetSelectionBounds(S, SO, E, EO);
  Cell->InvalidateControl();
}

void TRVTableItemInfo::ChooseSubRVData(const TRVStoreSubRVData* Store) {
  if (const auto* S = dynamic_cast<const TRVTableStoreSubRVData*>(Store)) ChooseCell(S->Row, S->Col);
}

void TRVTableItemInfo::UnchooseSubRVData() {
  // The document has already taken the cell's selection away; a chosen cell of a table
  // inside it is released too.
  TRVTableCellData* Cell = ChosenRow >= 0 && ChosenRow < RowCount() && ChosenCol >= 0 &&
                                   ChosenCol < Rows_->GetRow(ChosenRow)->Count()
                               ? GetCell(ChosenRow, ChosenCol)
                               : nullptr;
  ChosenRow = ChosenCol = -1;
  if (Cell && Cell->GetActiveSubItem()) Cell->UnassignActiveSubData(Cell->GetActiveSubData());
}

void TRVTableItemInfo::ReleaseChosenCell() {
  if (ChosenRow < 0) return;
  ChosenRow = ChosenCol = -1;
  TCustomRVData* D = GetMainRVData();
  if (!D || D->GetActiveSubItem() != this) return;
  if (auto* Viewer = dynamic_cast<TViruZoviRVData*>(D))
    Viewer->SilentReplaceActiveSubData(nullptr);
  else if (auto* Cell = dynamic_cast<TRVTableCellData*>(D))
    Cell->ForgetActiveSubData();
}

void TRVTableItemInfo::CollectJumps(int32_t X, int32_t Y, TRVJumpList& JumpList, int& JumpNo) {
  const int32_t Padding = TableLen(CellPadding);
  Rows_->ForEachCell([&](int, int, TRVTableCellData& Cell) {
    const size_t First = JumpList.size();
    Cell.BuildJumpList(JumpNo, &JumpList);
    // From the cell's coordinates to those of the document holding the table.
    const int32_t DX = X + Cell.Left + Padding, DY = Y + Cell.Top + Padding + Cell.GetVShift();
    for (size_t I = First; I < JumpList.size(); ++I) {
      JumpList[I]->Left += DX;
      JumpList[I]->Top += DY;
    }
  });
}

}  // namespace quillamy
