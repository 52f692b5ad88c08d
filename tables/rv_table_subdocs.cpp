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
  // In an editor the chosen cell is edited: its selection goes to the cell editor.
  if (InDocument_ && IsInEditableDocument()) EditCell(Row, Col);
  auto* Editing = dynamic_cast<TCustomRVFormattedData*>(Cell->GetEditingRVData());
  if (!Editing) return;
  const int N = Editing->GetItemCount();
  if (S >= 0 && E >= 0 && S < N && E < N) Editing->SetSelectionBounds(S, SO, E, EO);
  Editing->InvalidateControl();
}

void TRVTableItemInfo::ChooseSubRVData(const TRVStoreSubRVData* Store) {
  if (const auto* S = dynamic_cast<const TRVTableStoreSubRVData*>(Store)) ChooseCell(S->Row, S->Col);
}

void TRVTableItemInfo::UnchooseSubRVData() {
  // The document has already taken the cell's selection away; the cell editor closes and a
  // chosen cell of a table inside it is released too.
  CloseInplaceEditor(true);
  TRVTableCellData* Cell =
      ChosenRow >= 0 && ChosenRow < RowCount() && ChosenCol >= 0 && ChosenCol < Rows_->GetRow(ChosenRow)->Count()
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

namespace quillamy {

bool TRVTableItemInfo::GetTabNeighbourCell(int Row, int Col, bool Forward, int& NewRow, int& NewCol) const {
  // Row by row over the slots that hold cells of their own: the rest of the row, then the rows
  // after it (before it, each from its last slot, going back).
  const int Step = Forward ? 1 : -1;
  for (int R = Row; R >= 0 && R < RowCount(); R += Step) {
    const int Slots = Rows_->GetRow(R)->Count();
    for (int C = R == Row ? Col + Step : Forward ? 0 : Slots - 1; C >= 0 && C < Slots; C += Step)
      if (GetCell(R, C)) {
        NewRow = R;
        NewCol = C;
        return true;
      }
  }
  return false;
}

void TRVTableItemInfo::ValidateFocusedCell() {
  if (FocusedRow < 0 || FocusedRow >= RowCount() || FocusedCol < 0 || FocusedCol >= ColCount())
    FocusedRow = FocusedCol = -1;
}

namespace {

TCustomRVFormattedData* FocusDocument(TRVTableCellData& Cell) {
  return dynamic_cast<TCustomRVFormattedData*>(Cell.GetEditingRVData());
}

}  // namespace

bool TRVTableItemInfo::MoveFocusInside(bool GoForward, TCustomRVData*& TopRVData, int& TopItemNo) {
  ValidateFocusedCell();
  int R = FocusedRow, C = FocusedCol;
  bool Fresh = false;  // a cell entered now is walked from its start (end)
  if (R < 0) {
    if (Rows_->Empty()) return false;
    if (!GoForward || !GetCell(0, 0)) {
      const int Last = RowCount() - 1;
      if (!Rows_->GetMainCell(Last, Rows_->GetRow(Last)->Count() - 1, R, C)) return false;
      if (GoForward) R = C = 0;
    } else {
      R = C = 0;
    }
    Fresh = true;
  }
  for (;;) {
    if (TRVTableCellData* Cell = GetCell(R, C))
      if (TCustomRVFormattedData* D = FocusDocument(*Cell)) {
        const int Found = D->FindNextFocusableItem(Fresh ? -1 : D->FocusedItemNo, GoForward, TopRVData, TopItemNo);
        D->FocusedItemNo = Found;
        if (Found != -1) {
          FocusedRow = R;
          FocusedCol = C;
          return true;
        }
      }
    if (!GetTabNeighbourCell(R, C, GoForward, R, C)) {
      FocusedRow = FocusedCol = -1;
      return false;
    }
    Fresh = true;
  }
}

void TRVTableItemInfo::DropFocus() {
  ValidateFocusedCell();
  if (FocusedRow >= 0)
    if (TRVTableCellData* Cell = GetCell(FocusedRow, FocusedCol))
      if (TCustomRVFormattedData* D = FocusDocument(*Cell)) {
        if (D->FocusedItemNo >= 0 && D->FocusedItemNo < D->GetItemCount()) D->GetItem(D->FocusedItemNo)->DropFocus();
        D->FocusedItemNo = -1;
      }
  FocusedRow = FocusedCol = -1;
}

bool TRVTableItemInfo::FindControlCell(const TControl* Control, int& Row, int& ItemIndex, int& Col) const {
  for (int R = 0; R < RowCount(); ++R)
    for (int C = 0; C < Rows_->GetRow(R)->Count(); ++C)
      if (TRVTableCellData* Cell = GetCell(R, C)) {
        const int I = Cell->GetEditingRVData()->FindControlItemNo(Control);
        if (I >= 0) {
          Row = R;
          Col = C;
          ItemIndex = I;
          return true;
        }
      }
  return false;
}

bool TRVTableItemInfo::ContainsControl(const TControl* Control) const {
  int R, C, I;
  return FindControlCell(Control, R, I, C);
}

bool TRVTableItemInfo::FocusOnControl(TControl* Control, TCustomRVData*& TopRVData, int& TopItemNo) {
  int R, C, I;
  if (!FindControlCell(Control, R, I, C)) return false;
  FocusedRow = R;
  FocusedCol = C;
  TCustomRVData* D = GetCell(R, C)->GetEditingRVData();
  if (auto* F = dynamic_cast<TCustomRVFormattedData*>(D)) F->FocusedItemNo = I;
  TCustomRVItemInfo* Item = D->GetItem(I);
  Item->FocusOnControl(Control, TopRVData, TopItemNo);
  if (Item->TestTrait(itOwnsFocusControl)) {
    TopItemNo = I;
    TopRVData = D;
  }
  return true;
}

}  // namespace quillamy
