// The table's structure operations while it is edited: each picks its block (the selection or
// the edited cell), changes the grid through the recording primitives inside one undo group of
// type 13, then reselects and marks the table for a full re-layout.
#include <algorithm>

#include "editing/rv_edit_data.h"
#include "platform/base/exceptions.h"
#include "platform/base/scope_guard.h"
#include "tables/rv_table_item.h"
#include "tables/rv_table_undo.h"

namespace quillamy {

namespace {
const char* const errInvalidIndex = "Invalid row or column index";
}  // namespace

// The frame every operation shares: the cell editor closes first, so its history reaches the
// document as a step of its own with the cell where it is now; then the group around the
// primitive (closed even when it raises), the live-spelling restart point and the re-layout mark.
template <class F>
void TRVTableItemInfo::InTableGroup(F&& Fn) {
  CloseInplaceEditor(true);
  // The cell the document works in may leave the grid.
  ReleaseChosenCell();
  {
    BeginTableUndoGroup();
    TScopeGuard End([&] { EndTableUndoGroup(); });
    Fn();
  }
  RewindLiveSpellingToTable();
  Changed();
}

// The widest row's total of the cells' preferred widths, in pixels (Sign 1) or in percent of
// the table (Sign -1, where the widths are negative).
static int64_t RowWidthTotal(const TRVTableRows& Rows, int Sign) {
  int64_t Widest = 0;
  for (int R = 0; R < Rows.Count(); ++R) {
    int64_t Total = 0;
    for (int C = 0; C < Rows.GetRow(R)->Count(); ++C)
      if (const TRVTableCellData* Cell = Rows.GetCell(R, C); Cell && int64_t{Cell->BestWidth} * Sign > 0)
        Total += int64_t{Cell->BestWidth} * Sign;
    Widest = std::max(Widest, Total);
  }
  return Widest;
}

void TRVTableItemInfo::InsertCols(int Index, int Count, int CopyIndex, bool Select) {
  const int CC = ColCount();
  if (Index < 0 || Index > CC || CopyIndex < -1 || CopyIndex >= CC || Count < 0) throw EViruZoviError(errInvalidIndex);
  if (RefusesChange()) return;
  const int64_t OldTotals[2] = {RowWidthTotal(*Rows_, 1), RowWidthTotal(*Rows_, -1)};
  InTableGroup([&] {
    Rows_->InsertCols(Index, Count, CopyIndex, false);
    // The new columns copy their neighbour's width; as in a word processor they take their
    // share of the width the columns had, so the table does not grow past its page.
    for (int Sign : {1, -1}) {
      const int64_t Old = OldTotals[Sign > 0 ? 0 : 1], New = RowWidthTotal(*Rows_, Sign);
      if (Old <= 0 || New <= Old) continue;
      Rows_->ForEachCell([&](int R, int C, TRVTableCellData& Cell) {
        if (int64_t{Cell.BestWidth} * Sign > 0)
          SetBestWidthOfCell(static_cast<int32_t>(int64_t{Cell.BestWidth} * Old / New), R, C, GetUndoItemNo());
      });
    }
    if (Select && Count > 0) SelectCols(Index, Count);
  });
}

void TRVTableItemInfo::InsertRows(int Index, int Count, int CopyIndex, bool Select) {
  const int RC = RowCount();
  if (Index < 0 || Index > RC || CopyIndex < -1 || CopyIndex >= RC || Count < 0) throw EViruZoviError(errInvalidIndex);
  if (RefusesChange()) return;
  InTableGroup([&] {
    Rows_->InsertRows(Index, Count, CopyIndex, false);
    if (Select && Count > 0) SelectRows(Index, Count);
  });
}

void TRVTableItemInfo::InsertColsLeft(int Count) {
  int T, L, CC, RC;
  if (!GetNormalizedSelectionBounds(true, T, L, CC, RC)) return GetMainRVData() ? GetMainRVData()->Beep() : void();
  InsertCols(L, Count, L, true);
}

void TRVTableItemInfo::InsertColsRight(int Count) {
  int T, L, CC, RC;
  if (!GetNormalizedSelectionBounds(true, T, L, CC, RC)) return GetMainRVData() ? GetMainRVData()->Beep() : void();
  InsertCols(L + CC, Count, L + CC - 1, true);
}

void TRVTableItemInfo::InsertRowsAbove(int Count) {
  int T, L, CC, RC;
  if (!GetNormalizedSelectionBounds(true, T, L, CC, RC)) return GetMainRVData() ? GetMainRVData()->Beep() : void();
  InsertRows(T, Count, T, true);
}

void TRVTableItemInfo::InsertRowsBelow(int Count) {
  int T, L, CC, RC;
  if (!GetNormalizedSelectionBounds(true, T, L, CC, RC)) return GetMainRVData() ? GetMainRVData()->Beep() : void();
  InsertRows(T + RC, Count, T + RC - 1, true);
}

void TRVTableItemInfo::DeleteRows(int StartRow, int Count, bool ShrinkHeight) {
  if (Rows_->Empty()) return;
  if (StartRow < 0 || StartRow >= RowCount() || Count <= 0 || (StartRow == 0 && Count > RowCount()))
    throw EViruZoviError(errInvalidIndex);
  if (RefusesChange()) return;
  int R = -1, C = -1;
  GetEditedCell(R, C);
  if (R >= StartRow + Count) R -= Count;
  DeselectCells();
  InTableGroup([&] { Rows_->DeleteRows(StartRow, Count, ShrinkHeight); });
  if (RowCount() == 0 || !(Options & rvtoEditing)) return;
  // Editing goes on near where it was: the edited cell's row (moved up by the rows deleted
  // above it), else the first row after the deleted ones, within the table.
  if (R < 0) R = StartRow, C = 0;
  ResumeEditingNear(std::min(R, RowCount() - 1), C);
}

void TRVTableItemInfo::DeleteCols(int StartCol, int Count, bool ShrinkWidth) {
  if (Rows_->Empty()) return;
  // Every column gone would leave rows without cells, which no reader takes: deleting the whole
  // table is the document's operation, not the table's.
  if (StartCol < 0 || StartCol >= ColCount() || Count <= 0 || (StartCol == 0 && Count >= ColCount()))
    throw EViruZoviError(errInvalidIndex);
  if (RefusesChange()) return;
  int R = -1, C = -1;
  GetEditedCell(R, C);
  if (C >= StartCol + Count) C -= Count;
  DeselectCells();
  InTableGroup([&] { Rows_->DeleteCols(StartCol, Count, ShrinkWidth); });
  if (RowCount() == 0 || ColCount() == 0 || !(Options & rvtoEditing)) return;
  if (R < 0) R = 0, C = StartCol;
  ResumeEditingNear(std::min(R, RowCount() - 1), C);
}

void TRVTableItemInfo::ResumeEditingNear(int Row, int Col) {
  if (!IsInEditableDocument()) return;
  Col = std::clamp(Col, 0, Rows_->GetRow(Row)->Count() - 1);
  int MR = -1, MC = -1;
  if (Rows_->GetMainCell(Row, Col, MR, MC)) StartEditing(-1, MR, MC, false, true, false, false, false);
}

void TRVTableItemInfo::DeleteSelectedRows() {
  int T, L, CC, RC;
  // A block across every row is refused like no block, as one across every column is: a table
  // of no rows is no table (the command deletes the whole table instead).
  if (!GetNormalizedSelectionBounds(true, T, L, CC, RC) || (T == 0 && RC >= RowCount()))
    return GetMainRVData() ? GetMainRVData()->Beep() : void();
  DeleteRows(T, RC, true);
}

void TRVTableItemInfo::DeleteSelectedCols() {
  int T, L, CC, RC;
  // A block across every column is refused like no block: the table keeps its cells.
  if (!GetNormalizedSelectionBounds(true, T, L, CC, RC) || (L == 0 && CC >= ColCount()))
    return GetMainRVData() ? GetMainRVData()->Beep() : void();
  DeleteCols(L, CC, true);
}

void TRVTableItemInfo::DeleteEmptyRows() {
  if (Rows_->Empty()) return;
  for (int R = RowCount() - 1; R >= 0; --R) {
    bool Own = false;
    for (int C = 0; C < Rows_->GetRow(R)->Count() && !Own; ++C) Own = GetCell(R, C) != nullptr;
    if (!Own && RowCount() > 1) DeleteRows(R, 1, false);
  }
}

void TRVTableItemInfo::DeleteEmptyCols() {
  if (Rows_->Empty()) return;
  for (int C = ColCount() - 1; C >= 0; --C) {
    bool Own = false;
    for (int R = 0; R < RowCount() && !Own; ++R) Own = GetCell(R, C) != nullptr;
    if (!Own && ColCount() > 1) DeleteCols(C, 1, false);
  }
}

bool TRVTableItemInfo::CanMergeSelectedCells(bool AllowEmptyRowsCols) {
  int T, L, CC, RC;
  if (!CellsSelected || !GetNormalizedSelectionBounds(false, T, L, CC, RC)) return false;
  return Rows_->CanMergeCells(T, L, CC, RC, AllowEmptyRowsCols);
}

void TRVTableItemInfo::MergeCells(int TopRow, int LeftCol, int ColCount_, int RowCount_, bool AllowEmptyRowsCols) {
  if (RefusesChange()) return;
  InTableGroup([&] { Rows_->MergeCells(TopRow, LeftCol, ColCount_, RowCount_, AllowEmptyRowsCols, true); });
}

void TRVTableItemInfo::MergeSelectedCells(bool AllowEmptyRowsCols) {
  int T, L, CC, RC;
  if (!CellsSelected || !GetNormalizedSelectionBounds(false, T, L, CC, RC)) return;
  MergeCells(T, L, CC, RC, AllowEmptyRowsCols);
}

void TRVTableItemInfo::UnmergeCells(int TopRow, int LeftCol, int ColCount_, int RowCount_, bool ByRows, bool ByCols) {
  if (RefusesChange()) return;
  // The edited cell keeps its slot: editing goes on there afterwards, whatever happened.
  SaveEditingState();
  TScopeGuard Restore([this] { RestoreEditingState(); });
  InTableGroup([&] { Rows_->UnmergeCells(TopRow, LeftCol, ColCount_, RowCount_, ByRows, ByCols); });
}

void TRVTableItemInfo::UnmergeSelectedCells(bool ByRows, bool ByCols) {
  int T, L, CC, RC;
  if (!GetNormalizedSelectionBounds(true, T, L, CC, RC)) return GetMainRVData() ? GetMainRVData()->Beep() : void();
  UnmergeCells(T, L, CC, RC, ByRows, ByCols);
}

void TRVTableItemInfo::SplitSelectedCellsVertically(int Parts) {
  int T, L, CC, RC;
  if (!GetNormalizedSelectionBounds(true, T, L, CC, RC)) return GetMainRVData() ? GetMainRVData()->Beep() : void();
  if (RefusesChange()) return;
  InTableGroup([&] {
    const int Added = Rows_->SplitCellsVertically(T, L, CC, RC, Parts);
    Select(T, L, RC - 1, CC + Added - 1);
  });
}

void TRVTableItemInfo::SplitSelectedCellsHorizontally(int Parts) {
  int T, L, CC, RC;
  if (!GetNormalizedSelectionBounds(true, T, L, CC, RC)) return GetMainRVData() ? GetMainRVData()->Beep() : void();
  if (RefusesChange()) return;
  InTableGroup([&] {
    const int Added = Rows_->SplitCellsHorizontally(T, L, CC, RC, Parts);
    Select(T, L, RC + Added - 1, CC - 1);
  });
}

bool TRVTableItemInfo::CanDeletePartialSelection() const {
  if (!(Options & rvtoEditing)) return false;
  if (!CellsSelected || !IsInEditableDocument()) return true;
  auto& Self = const_cast<TRVTableItemInfo&>(*this);
  bool Ok = true;
  Rows_->ForEachCell([&](int R, int C, TRVTableCellData& Cell) {
    if (Ok && Self.IsCellSelected(R, C) && !Cell.CanDeleteContent()) Ok = false;
  });
  return Ok;
}

void TRVTableItemInfo::DeletePartialSelection() {
  if (!CellsSelected || !CanChange()) return;
  const int U = GetUndoItemNo();
  std::vector<int> Rows, Cols;
  Rows_->ForEachCell([&](int R, int C, TRVTableCellData&) {
    if (!IsCellSelected(R, C)) return;
    bool Allow = true;
    if (OnCellEditing) OnCellEditing(this, R, C, true, Allow);
    if (Allow) Rows.push_back(R), Cols.push_back(C);
  });
  if (Rows.empty()) return;
  const int I = GetMyItemNo();
  const int32_t W0 = StartModification(I);
  {
    BeginTableUndoGroup();
    TScopeGuard End([&] { EndTableUndoGroup(); });
    TRVUndoCellsClear* Record = Rows_->RecordCellsClear(U, Rows, Cols);
    Rows_->ClearCells(Record ? &Record->SavedCells : nullptr, Rows, Cols);
  }
  FinishModification(I, W0);
  RewindLiveSpellingToTable();
  SignalChange();
  MarkSelectedCells();
}

}  // namespace quillamy
