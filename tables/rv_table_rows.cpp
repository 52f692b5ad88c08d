/*
 * Keeps a table's grid as rows of slots, where a merged cell sits in its top left slot and the
 * other slots it spans are empty, and changes that grid. Inserting and deleting first widen,
 * shorten or split the merged cells that cross the edge, then move whole rows or slots; splitting
 * is built on unmerging, inserting and merging. Steps are recorded for undo before they are done,
 * with one item number handed along, negative when nothing is recorded. GetMainCell finds the cell
 * covering a slot, and CheckGrid tests that each slot is covered exactly once. TRVTableRowGroups
 * computes from the grid which rows merged cells bind together, and has to be built again once the
 * grid changes.
 */
#include "tables/rv_table_rows.h"

#include <algorithm>

#include "editing/rv_edit_data.h"
#include "platform/base/exceptions.h"
#include "platform/base/scope_guard.h"
#include "tables/rv_table_item.h"
#include "tables/rv_table_undo.h"

namespace quillamy {

namespace {
const char* const errInvalidIndex = "Invalid row or column index";
const char* const errMergeParams = "Parameters for cell merging are not correct";
}  // namespace

// ---- rows ----

TRVTableRow::TRVTableRow(int ColCount, TRVTableRows* ARows) : Rows(ARows) {
  for (int I = 0; I < ColCount; ++I) AddCell();
}

TRVTableRow::~TRVTableRow() {
  // The cells are freed while the row still answers for its table: their list markers leave
  // the root's marker list through it.
  Clear();
}

TCustomRVData* TRVTableRow::GetHolderData() const { return Rows ? Rows->MainRVData : nullptr; }

TRVTableCellData* TRVTableRow::AddCell() { return InsertCell(Count()); }

// The row owns the new cell; the returned pointer is only for use while the cell stays in the row.
// Cells from Index on move one slot to the right.
TRVTableCellData* TRVTableRow::InsertCell(int Index) {
  auto Cell = std::make_unique<TRVTableCellData>(this);
  TRVTableCellData* Raw = Cell.get();
  Insert(Index, std::move(Cell));
  return Raw;
}

// A null slot is one that a merged cell covers. The caller sees to it that some cell's span
// reaches it.
void TRVTableRow::InsertEmptySlot(int Index) { Insert(Index, nullptr); }

// The cell may come from another row, so it is told its new row first; CheckGrid reports a cell
// that names a different one. A null cell gives an empty slot.
void TRVTableRow::InsertCellObject(int Index, std::unique_ptr<TRVTableCellData> Cell) {
  if (Cell) Cell->SetRow(this);
  Insert(Index, std::move(Cell));
}

// The old cell goes to the caller, who owns it from then on, and it still names this row. Either
// cell may be null, which makes a slot empty or shows that it was. Index must be an existing slot,
// as it is not checked.
std::unique_ptr<TRVTableCellData> TRVTableRow::SetCell(int Index, std::unique_ptr<TRVTableCellData> Cell) {
  if (Cell) Cell->SetRow(this);
  std::unique_ptr<TRVItemFormattedData> Old(Cell.release());
  std::swap(Items_[static_cast<size_t>(Index)], Old);
  return std::unique_ptr<TRVTableCellData>(static_cast<TRVTableCellData*>(Old.release()));
}

// ---- row list ----

TRVTableRows::TRVTableRows(int RowCount, int ColCount, TCustomRVData* AMainRVData, TRVTableItemInfo* ATable)
    : MainRVData(AMainRVData), Table(ATable) {
  Reset(RowCount, ColCount);
}

TRVTableRows::~TRVTableRows() {
  // Last row first, so that cells never outlive the rows their links name.
  while (!Rows_.empty()) Rows_.pop_back();
}

void TRVTableRows::Reset(int RowCount, int ColCount) {
  while (!Rows_.empty()) Rows_.pop_back();
  for (int R = 0; R < RowCount; ++R) AddRow(ColCount);
}

TRVTableRow* TRVTableRows::AddRow(int ColCount) { return InsertRow(Count(), ColCount); }

// This only puts a row of new cells in the list. Merged cells that cross Index are not widened and
// nothing is recorded; InsertRows takes care of both.
TRVTableRow* TRVTableRows::InsertRow(int Index, int ColCount) {
  auto Row = std::make_unique<TRVTableRow>(ColCount, this);
  TRVTableRow* Raw = Row.get();
  Rows_.insert(Rows_.begin() + Index, std::move(Row));
  return Raw;
}

void TRVTableRows::InsertRowObject(int Index, std::unique_ptr<TRVTableRow> Row) {
  // A row put back or brought from elsewhere may name another list, through which it would find
  // the wrong table.
  Row->Rows = this;
  Rows_.insert(Rows_.begin() + Index, std::move(Row));
}

// The row is freed with its cells, without undo and without shortening merged cells that reach
// into it. DeleteRows does that work first.
void TRVTableRows::DeleteRow(int Index) { Rows_.erase(Rows_.begin() + Index); }

void TRVTableRows::CheckIndex(bool Ok) const {
  if (!Ok) throw EViruZoviError(errInvalidIndex);
}

// Finds the cell covering a slot by going up from Row and looking in each row at the nearest cell
// at or left of Col. With a 2 by 2 cell at (1, 1), slot (2, 2) first meets the single cell (2, 0),
// which does not reach it, then in row 1 the merged cell, which does. When no cell covers the
// slot, or it lies outside the grid, the answer is null and both indexes are -1.
TRVTableCellData* TRVTableRows::GetMainCell(int Row, int Col, int& MainRow, int& MainCol) const {
  MainRow = MainCol = -1;
  if (Row < 0 || Row >= Count() || Col < 0 || Col >= GetRow(Row)->Count()) return nullptr;
  if (TRVTableCellData* Cell = GetCell(Row, Col)) {
    MainRow = Row;
    MainCol = Col;
    return Cell;
  }
  // Never above row 0: a broken grid answers null instead of reading before the first row.
  for (int R = Row; R >= 0; --R) {
    const TRVTableRow* TheRow = GetRow(R);
    // Rows may differ in length in a broken grid, so the start is held within this row. A row
    // without slots gives -1 and is passed over.
    int C = std::min(Col, TheRow->Count() - 1);
    while (C > 0 && !TheRow->GetCell(C)) --C;
    if (C < 0) continue;
    TRVTableCellData* Cell = TheRow->GetCell(C);
    // The walk to the left stops at column 0 even when that slot is empty, hence the null test.
    // The distance must be less than the span: a cell of two columns at column 1 covers columns 1
    // and 2.
    if (Cell && Col - C < Cell->SpannedCols && Row - R < Cell->SpannedRows) {
      MainRow = R;
      MainCol = C;
      return Cell;
    }
  }
  return nullptr;
}

// Answers an empty string for a whole grid, else a text about the first fault met. A table without
// rows passes.
std::string TRVTableRows::CheckGrid() const {
  const int RC = Count(), CC = GetColCount();
  if (RC > 0 && CC == 0) return "rows without cells";
  std::vector<int> Cover(static_cast<size_t>(RC) * static_cast<size_t>(CC), 0);
  for (int R = 0; R < RC; ++R) {
    if (GetRow(R)->Count() != CC)
      return "row " + std::to_string(R) + " has " + std::to_string(GetRow(R)->Count()) + " slots";
    if (GetRow(R)->Rows != this) return "row " + std::to_string(R) + " names another list";
    for (int C = 0; C < CC; ++C) {
      const TRVTableCellData* Cell = GetCell(R, C);
      if (!Cell) continue;
      if (Cell->GetRow() != GetRow(R))
        return "cell (" + std::to_string(R) + ", " + std::to_string(C) + ") names another row";
      // This test has to come before the loops below, which use the spans as indexes into the grid
      // and into Cover.
      if (Cell->SpannedCols < 1 || Cell->SpannedRows < 1 || C + Cell->SpannedCols > CC || R + Cell->SpannedRows > RC)
        return "cell (" + std::to_string(R) + ", " + std::to_string(C) + ") reaches outside the grid";
      for (int R2 = R; R2 < R + Cell->SpannedRows; ++R2)
        for (int C2 = C; C2 < C + Cell->SpannedCols; ++C2) {
          if ((R2 != R || C2 != C) && GetCell(R2, C2))
            return "slot (" + std::to_string(R2) + ", " + std::to_string(C2) + ") holds a cell inside a merged cell";
          ++Cover[static_cast<size_t>(R2) * static_cast<size_t>(CC) + static_cast<size_t>(C2)];
        }
    }
  }
  for (int R = 0; R < RC; ++R)
    for (int C = 0; C < CC; ++C) {
      // 0 is an empty slot that no cell reaches; 2 or more means that merged cells overlap.
      const int N = Cover[static_cast<size_t>(R) * static_cast<size_t>(CC) + static_cast<size_t>(C)];
      if (N != 1)
        return "slot (" + std::to_string(R) + ", " + std::to_string(C) + ") is covered " + std::to_string(N) + " times";
    }
  return std::string();
}

// ---- rows bound together by merged cells ----

TRVTableRowGroups::TRVTableRowGroups(const TRVTableRows& Rows) {
  // The arrays built below rely on a grid where each slot is covered once. For any other only the
  // row list is remembered and each question walks it, so the list must outlive this object.
  if (!Rows.CheckGrid().empty()) {
    Broken_ = &Rows;
    return;
  }
  const int N = Rows.Count();
  // Reach[r]: the last row that a cell covering row r covers; Top[r]: the first. Every slot is
  // covered once, so the cells begun at or above r that reach r or further are those covering r.
  std::vector<int32_t> Reach(static_cast<size_t>(N)), Top(static_cast<size_t>(N));
  for (int R = 0; R < N; ++R) Reach[static_cast<size_t>(R)] = Top[static_cast<size_t>(R)] = R;
  Rows.ForEachCell([&](int R, int, TRVTableCellData& Cell) {
    // A cell notes its far end at its first row and its beginning at its last row. The two passes
    // that follow spread these notes to the rows between.
    const int End = R + Cell.SpannedRows - 1;
    int32_t& Far = Reach[static_cast<size_t>(R)];
    Far = std::max(Far, End);
    int32_t& Near = Top[static_cast<size_t>(End)];
    Near = std::min(Near, R);
  });
  // A cell begun above r and reaching r or below covers r.
  for (int R = 1; R < N; ++R)
    Reach[static_cast<size_t>(R)] = std::max(Reach[static_cast<size_t>(R)], Reach[static_cast<size_t>(R - 1)]);
  for (int R = N - 2; R >= 0; --R)
    Top[static_cast<size_t>(R)] = std::min(Top[static_cast<size_t>(R)], Top[static_cast<size_t>(R + 1)]);
  // The rows between r and the row a cell covering r reaches to are covered by that cell too:
  // none of them ends a group, so the group of r ends where the group of that row ends.
  Last_.resize(static_cast<size_t>(N));
  // Goes upwards because a row takes its answer from a row below it. Say that of four rows one
  // cell covers rows 0 and 1 and another, in a different column, rows 1 and 2. Reach is then 1, 2,
  // 2, 3, so rows 0, 1 and 2 all end their group at row 2, though no single cell joins rows 0 and
  // 2. Row 3 ends its own.
  for (int R = N - 1; R >= 0; --R) {
    const int32_t Far = Reach[static_cast<size_t>(R)];
    Last_[static_cast<size_t>(R)] = Far == R ? R : Last_[static_cast<size_t>(Far)];
  }
  // Lists the cells column by column in flat arrays: those of column C stand from ColumnStart_[C]
  // up to, but not including, ColumnStart_[C + 1]. Counts go one place further on, so that adding
  // them up gives the starts: columns with 2, 1 and 3 cells give 0, 2, 3, 6.
  const int Cols = Rows.GetColCount();
  ColumnStart_.assign(static_cast<size_t>(Cols) + 1, 0);
  Rows.ForEachCell([&](int, int C, TRVTableCellData&) { ++ColumnStart_[static_cast<size_t>(C) + 1]; });
  for (int C = 0; C < Cols; ++C) ColumnStart_[static_cast<size_t>(C) + 1] += ColumnStart_[static_cast<size_t>(C)];
  CellRows_.resize(static_cast<size_t>(ColumnStart_.back()));
  CellEnds_.resize(CellRows_.size());
  // The next free place of each column. A column's cells have to arrive from top to bottom, since
  // CellsContinuedInto searches their rows by halving.
  std::vector<int32_t> Next(ColumnStart_.begin(), ColumnStart_.end() - 1);
  Rows.ForEachCell([&](int R, int C, TRVTableCellData& Cell) {
    const size_t At = static_cast<size_t>(Next[static_cast<size_t>(C)]++);
    CellRows_[At] = R;
    CellEnds_[At] = R + Cell.SpannedRows - 1;
  });
  First_.resize(static_cast<size_t>(N));
  Alone_.resize(static_cast<size_t>(N));
  // Goes downwards, as a row takes its group's beginning from a row above it. A row stands alone
  // when no cell covering it begins above it or reaches below it.
  for (int R = 0; R < N; ++R) {
    const int32_t Near = Top[static_cast<size_t>(R)];
    First_[static_cast<size_t>(R)] = Near == R ? R : First_[static_cast<size_t>(Near)];
    Alone_[static_cast<size_t>(R)] = Near == R && Reach[static_cast<size_t>(R)] == R;
  }
}

namespace {

// The cells covering the slots of row Row, slot by slot, through GetMainCell (a broken grid):
// Fn(top row, cell) may move Row on, and the walk goes on in the row it names.
template <class F>
void WalkCovers(const TRVTableRows& Rows, const int& Row, F&& Fn) {
  for (int C = 0; C < Rows.GetColCount(); ++C) {
    int MR = 0, MC = 0;
    if (const TRVTableCellData* M = Rows.GetMainCell(Row, C, MR, MC)) Fn(MR, *M);
  }
}

}  // namespace

// A row outside the grid is answered with itself. In a broken grid the group grows step by step:
// each walk covers the last row found so far, until a walk finds no cell reaching further.
int TRVTableRowGroups::GetLastRowOfGroup(int Row) const {
  if (!Broken_) return Row >= 0 && Row < static_cast<int>(Last_.size()) ? Last_[static_cast<size_t>(Row)] : Row;
  int Last = Row;
  for (bool Grew = true; Grew;) {
    Grew = false;
    WalkCovers(*Broken_, Last, [&](int MR, const TRVTableCellData& M) {
      // A span in a broken grid may reach below the table, so the end is held at the last row.
      // This also makes the loop end, since Last only grows.
      const int End = std::min(MR + M.SpannedRows - 1, Broken_->Count() - 1);
      if (End > Last) {
        Last = End;
        Grew = true;
      }
    });
  }
  return Last;
}

// The counterpart of GetLastRowOfGroup: here the walk moves up to the row where a covering cell
// begins, and stops when none begins higher.
int TRVTableRowGroups::GetFirstRowOfGroup(int Row) const {
  if (!Broken_) return Row >= 0 && Row < static_cast<int>(First_.size()) ? First_[static_cast<size_t>(Row)] : Row;
  int First = Row;
  for (bool Grew = true; Grew;) {
    Grew = false;
    WalkCovers(*Broken_, First, [&](int MR, const TRVTableCellData&) {
      if (MR < First && MR >= 0) {
        First = MR;
        Grew = true;
      }
    });
  }
  return First;
}

// A row outside the grid counts as standing alone. In a broken grid one covering cell that begins
// elsewhere or spans several rows is enough to deny it.
bool TRVTableRowGroups::StandsAlone(int Row) const {
  if (!Broken_) return Row < 0 || Row >= static_cast<int>(Alone_.size()) || Alone_[static_cast<size_t>(Row)];
  bool Alone = true;
  WalkCovers(*Broken_, Row, [&](int MR, const TRVTableCellData& M) {
    if (MR != Row || M.SpannedRows > 1) Alone = false;
  });
  return Alone;
}

// Gives the row and column of each cell that begins above Row and still covers it, from left to
// right. A cell is listed once, in the column where it begins, however many columns it spans.
std::vector<std::pair<int, int>> TRVTableRowGroups::CellsContinuedInto(int Row) const {
  if (Broken_) return quillamy::CellsContinuedInto(*Broken_, Row);
  std::vector<std::pair<int, int>> Cells;
  for (size_t C = 0; C + 1 < ColumnStart_.size(); ++C) {
    // The last cell of the column beginning at Row or above: a cell that covers the slot of
    // Row in this column and begins in it is that one (the slots between are its own).
    const auto First = CellRows_.begin() + ColumnStart_[C], Last = CellRows_.begin() + ColumnStart_[C + 1];
    // The entry before the one found is the lowest cell that begins at Row or above. If a column
    // has cells over rows 0 to 2 and at row 3, row 1 finds the first and lists it, while row 3
    // finds the second, which begins there and is not continued.
    const auto After = std::upper_bound(First, Last, Row);
    if (After == First) continue;
    const size_t At = static_cast<size_t>(After - CellRows_.begin()) - 1;
    if (CellRows_[At] < Row && CellEnds_[At] >= Row) Cells.emplace_back(CellRows_[At], static_cast<int>(C));
  }
  return Cells;
}

// The same answer from the grid itself, which also works when the grid is broken. Comparing MC
// with C keeps a cell that spans several columns from being listed for each of them.
std::vector<std::pair<int, int>> CellsContinuedInto(const TRVTableRows& Rows, int Row) {
  std::vector<std::pair<int, int>> Cells;
  for (int C = 0; C < Rows.GetColCount(); ++C) {
    int MR = 0, MC = 0;
    if (Rows.GetMainCell(Row, C, MR, MC) && MR < Row && MC == C) Cells.emplace_back(MR, MC);
  }
  return Cells;
}

// ---- best width ----

int32_t TRVTableRows::GetBlockBestWidth(int TopRow, int LeftCol, int ColCount, int RowCount) const {
  // Adds up the best widths of each row in the block and takes the largest. Zero is no width and
  // is passed over. Negative widths are a kind of their own and win over positive ones, so the two
  // are never added together. The sums are kept in 64 bits and brought into range at the end.
  int64_t Best = 0;
  for (int R = TopRow; R < TopRow + RowCount; ++R) {
    int64_t Sum = 0;
    for (int C = LeftCol; C < LeftCol + ColCount; ++C) {
      const TRVTableCellData* Cell = GetCell(R, C);
      if (!Cell || Cell->BestWidth == 0) continue;
      if (Cell->BestWidth < 0) {
        // The first negative width drops the positive ones before it, and later positive ones are
        // ignored: 100, -30, 50, -20 gives -50.
        if (Sum > 0) Sum = 0;
        Sum += Cell->BestWidth;
      } else if (Sum >= 0) {
        Sum += Cell->BestWidth;
      }
    }
    // A row with a negative sum replaces any positive best and then gives way only to a more
    // negative one. After -50 a row of 200 changes nothing, and a row of -60 does.
    const bool Wider = (Sum < 0) ? (Best >= 0 || Sum < Best) : (Best >= 0 && Sum > Best);
    if (Wider) Best = Sum;
  }
  return static_cast<int32_t>(std::clamp<int64_t>(Best, INT32_MIN, INT32_MAX));
}

// ---- merging ----

bool TRVTableRows::NormalizeMergeBlock(int TopRow, int LeftCol, int& ColCount, int& RowCount) const {
  // Cuts the caller's counts down to the grid: in a row of 4 slots, 5 columns from column 2 become
  // 2. A corner outside the rows is an error; false means that there is nothing to merge.
  if (TopRow < 0 || TopRow >= Count() || LeftCol < 0) throw EViruZoviError(errMergeParams);
  RowCount = std::min(RowCount, Count() - TopRow);
  ColCount = std::min(ColCount, GetRow(TopRow)->Count() - LeftCol);
  // Tested before the error below, so a block of at most one row and one column is quietly nothing
  // to do, even with a count of 0. A count of 0 beside a larger one is an error.
  if (ColCount <= 1 && RowCount <= 1) return false;
  if (ColCount <= 0 || RowCount <= 0) throw EViruZoviError(errMergeParams);
  const TRVTableCellData* Cell = GetCell(TopRow, LeftCol);
  // A corner slot without a cell cannot take in others, and a cell that already covers the whole
  // block has nothing left to take in.
  return Cell && (Cell->SpannedRows < RowCount || Cell->SpannedCols < ColCount);
}

// The block's first column is left out, as it keeps the merged cell. Each other column needs a
// cell beginning in it above or below the block; otherwise it would have no cell of its own after
// the merge.
bool TRVTableRows::MergeLeavesColWithoutCells(int TopRow, int LeftCol, int ColCount, int RowCount) const {
  for (int C = LeftCol + 1; C < LeftCol + ColCount; ++C) {
    bool Own = false;
    for (int R = 0; R < Count() && !Own; ++R)
      if ((R < TopRow || R >= TopRow + RowCount) && GetCell(R, C)) Own = true;
    if (!Own) return true;
  }
  return false;
}

// The same for rows: each row of the block after the first needs a cell that begins left or right
// of the block.
bool TRVTableRows::MergeLeavesRowWithoutCells(int TopRow, int LeftCol, int ColCount, int RowCount) const {
  for (int R = TopRow + 1; R < TopRow + RowCount; ++R) {
    bool Own = false;
    for (int C = 0; C < GetRow(R)->Count() && !Own; ++C)
      if ((C < LeftCol || C >= LeftCol + ColCount) && GetCell(R, C)) Own = true;
    if (!Own) return true;
  }
  return false;
}

bool TRVTableRows::CanMergeCells(int TopRow, int LeftCol, int ColCount, int RowCount, bool AllowEmptyRowsCols) const {
  if (!NormalizeMergeBlock(TopRow, LeftCol, ColCount, RowCount)) return false;
  bool Others = false;
  for (int R = TopRow; R < TopRow + RowCount; ++R)
    for (int C = LeftCol; C < LeftCol + ColCount; ++C) {
      int MR, MC;
      const TRVTableCellData* Cell = GetMainCell(R, C, MR, MC);
      // Each slot must be covered by a cell that lies wholly inside the block. A merged cell
      // sticking out on any side would be torn apart.
      if (!Cell || MR < TopRow || MC < LeftCol || MR + Cell->SpannedRows > TopRow + RowCount ||
          MC + Cell->SpannedCols > LeftCol + ColCount)
        return false;
      if (MR != TopRow || MC != LeftCol) Others = true;
    }
  if (AllowEmptyRowsCols) return Others;
  if (ColCount > 1 && MergeLeavesColWithoutCells(TopRow, LeftCol, ColCount, RowCount)) return false;
  if (RowCount >= 2 && MergeLeavesRowWithoutCells(TopRow, LeftCol, ColCount, RowCount)) return false;
  return true;
}

// With nothing to merge it returns false in silence; a block that cannot be merged also beeps. The
// counts are cut to the grid here too, because CanMergeCells changes only its own copies and the
// record and the merge need the real size.
bool TRVTableRows::MergeCells(int TopRow, int LeftCol, int ColCount, int RowCount, bool AllowEmptyRowsCols,
                              bool CalcBestWidth, bool IntoEmpty) {
  if (!NormalizeMergeBlock(TopRow, LeftCol, ColCount, RowCount)) return false;
  if (!CanMergeCells(TopRow, LeftCol, ColCount, RowCount, AllowEmptyRowsCols)) {
    if (MainRVData) MainRVData->Beep();
    return false;
  }
  const int ItemNo = UndoItemNo();
  // The record is made while the cells are still in place and then handed to DoMerge. It is null
  // when no undo is kept.
  TRVUndoMerge* Record = RecordMerge(ItemNo, TopRow, LeftCol, ColCount, RowCount);
  if (Record) Record->IntoEmpty = IntoEmpty;
  DoMerge(ItemNo, TopRow, LeftCol, CalcBestWidth, Record, RowCount, ColCount, IntoEmpty);
  return true;
}

void TRVTableRows::UnmergeCell(int Row, int Col, bool ByRows, bool ByCols) {
  TRVTableCellData* Cell = GetCell(Row, Col);
  // Nothing is recorded unless the cell spans several slots in a direction that was asked for.
  if (!Cell || !((Cell->SpannedCols > 1 && ByCols) || (Cell->SpannedRows > 1 && ByRows))) return;
  const int ItemNo = UndoItemNo();
  RecordUnmerge(ItemNo, Row, Col, ByRows, ByCols);
  DoUnmerge(ItemNo, Row, Col, ByCols, ByRows);
}

// Splits a merged cell back into cells with its attributes; its content stays in the top left one.
// When both directions are asked for, rows are split first, and each resulting wide cell is then
// split into columns.
void TRVTableRows::DoUnmerge(int, int Row, int Col, bool ByCols, bool ByRows) {
  TRVTableCellData* Cell = GetCell(Row, Col);
  if (!Cell) return;
  int32_t W = Cell->BestWidth;
  if (ByCols) {
    W = Cell->BestWidth / Cell->SpannedCols;
    // A width of 0 would mean that none is set, so a small one stops at 1 or -1: 2 over three
    // columns gives 1 for each.
    if (W == 0 && Cell->BestWidth != 0) W = Cell->BestWidth > 0 ? 1 : -1;
  }
  const auto SplitRowOfCells = [&](int R) {
    TRVTableCellData* Main = GetCell(R, Col);
    for (int C = Col + 1; C < Col + Main->SpannedCols; ++C) {
      auto NewCell = std::make_unique<TRVTableCellData>(GetRow(R));
      NewCell->AssignAttributesFrom(*Main, false, 1, 1);
      NewCell->BestWidth = W;
      // When only the columns are split, the new cells stay as tall as the merged one: 2 columns
      // by 3 rows becomes two cells of 3 rows each.
      NewCell->SpannedRows = Main->SpannedRows;
      GetRow(R)->SetCell(C, std::move(NewCell));
    }
    Main->SpannedCols = 1;
    Main->BestWidth = W;
  };
  if (ByRows && Cell->SpannedRows > 1) {
    const int SR = Cell->SpannedRows;
    // The height per row is worked out now, but the cell itself takes it only after the loop. The
    // new cells divide its full height by SR, so a height of 90 over 3 rows gives 30 everywhere.
    const int32_t H = Cell->BestHeight / SR;
    for (int R = Row + 1; R < Row + SR; ++R) {
      auto NewCell = std::make_unique<TRVTableCellData>(GetRow(R));
      NewCell->AssignAttributesFrom(*Cell, true, SR, 1);
      NewCell->SpannedCols = Cell->SpannedCols;
      GetRow(R)->SetCell(Col, std::move(NewCell));
    }
    Cell->SpannedRows = 1;
    Cell->BestHeight = H;
    if (ByCols && Cell->SpannedCols > 1)
      for (int R = Row; R < Row + SR; ++R) SplitRowOfCells(R);
  } else {
    SplitRowOfCells(Row);
  }
}

void TRVTableRows::UnmergeCells(int TopRow, int LeftCol, int ColCount, int RowCount, bool ByRows, bool ByCols) {
  // Goes from the bottom right to the top left. Unmerging puts new cells only to the right and
  // below, in slots already passed, so they are not visited again.
  for (int R = std::min(TopRow + RowCount, Count()) - 1; R >= TopRow; --R)
    for (int C = std::min(LeftCol + ColCount, GetRow(R)->Count()) - 1; C >= LeftCol; --C)
      UnmergeCell(R, C, ByRows, ByCols);
}

// ---- inserting ----

void TRVTableRows::InsertCols(int Index, int Count_, int CopyIndex, bool ShrinkWidth) {
  const int CC = GetColCount();
  // Index may equal the number of columns, which appends. CopyIndex names the column whose cells
  // serve as models; -1 means plain new cells.
  CheckIndex(Index >= 0 && Index <= CC && CopyIndex >= -1 && CopyIndex < CC && Count_ >= 0);
  if (Count_ == 0 || Count() == 0) return;
  const int ItemNo = UndoItemNo();
  TRVEditRVData* Ed = ItemNo >= 0 ? EditData() : nullptr;
  if (Ed) Ed->AddModifyItemTerminator(ItemNo, true);
  // The closing mark is set on every way out, also when a step throws, so the marks around the
  // records stay in pairs.
  TScopeGuard Close([&] {
    if (Ed) Ed->AddModifyItemTerminator(ItemNo, false);
  });
  // Rows where a merged cell lies across the insertion place. There the cell is widened, and the
  // new slots have to stay empty.
  std::vector<bool> Marked(static_cast<size_t>(Count()), false);
  if (Index < CC)
    for (int R = Count() - 1; R >= 0;) {
      int MR, MC;
      TRVTableCellData* Cell = GetMainCell(R, Index, MR, MC);
      if (!Cell) break;
      // The cell covers Index but begins to its left. One over columns 1 to 3 with 2 columns
      // inserted at 2 grows from a span of 3 to 5.
      if (MC < Index) {
        SetSpan(ItemNo, true, MR, MC, Cell->SpannedCols + Count_);
        for (int R2 = MR; R2 < MR + Cell->SpannedRows; ++R2) Marked[static_cast<size_t>(R2)] = true;
      }
      // The next row looked at is the one above this cell, so a cell several rows tall is widened
      // only once.
      R = MR - 1;
    }
  for (int R = 0; R < Count();) {
    if (Marked[static_cast<size_t>(R)]) {
      RecordInsertEmptySlots(ItemNo, R, Index, 1, Count_);
      InsertEmptySlots(R, Index, 1, Count_);
      ++R;
      continue;
    }
    // Read before anything is inserted in this row, while CopyIndex still names the model's slot.
    // The cell object stays valid when its slot moves. Where the model's slot is empty, a plain
    // cell one row high is made.
    TRVTableCellData* S = CopyIndex >= 0 ? GetCell(R, CopyIndex) : nullptr;
    int Span = 1;
    if (S) {
      // Never over a row that a widened cell already covers.
      Span = S->SpannedRows;
      for (int R2 = R + 1; R2 < R + Span; ++R2)
        if (Marked[static_cast<size_t>(R2)]) Span = R2 - R;
      // The width is shared before the new cells copy it, so they take the reduced one. A single
      // cell 90 wide with 2 columns added keeps 90 * 1 / 3 = 30. The product is formed in 64 bits
      // so that it cannot overflow.
      if (ShrinkWidth)
        SetCellBestWidth(ItemNo, R, CopyIndex,
                         static_cast<int32_t>(int64_t{S->BestWidth} * S->SpannedCols / (S->SpannedCols + Count_)));
    }
    for (int I = 0; I < Count_; ++I) {
      RecordInsertCell(ItemNo, R, Index);
      GetRow(R)->InsertCell(Index);
      if (S) {
        AssignCellAttributes(ItemNo, R, Index, *S, S->SpannedCols, 1);
        SetSpan(ItemNo, false, R, Index, Span);
      }
    }
    // The new cells are as tall as the model, so the rows below get empty slots in the same place.
    // The loop then steps over those rows, which would otherwise receive the columns twice.
    RecordInsertEmptySlots(ItemNo, R + 1, Index, Span - 1, Count_);
    InsertEmptySlots(R + 1, Index, Span - 1, Count_);
    R += Span;
  }
}

void TRVTableRows::InsertRows(int Index, int Count_, int CopyIndex, bool ShrinkHeight) {
  const int RC = Count(), CC = GetColCount();
  CheckIndex(Index >= 0 && Index <= RC && CopyIndex >= -1 && CopyIndex < RC && Count_ >= 0);
  if (Count_ == 0) return;
  const int ItemNo = UndoItemNo();
  TRVEditRVData* Ed = ItemNo >= 0 ? EditData() : nullptr;
  if (Ed) Ed->AddModifyItemTerminator(ItemNo, true);
  TScopeGuard Close([&] {
    if (Ed) Ed->AddModifyItemTerminator(ItemNo, false);
  });
  std::vector<bool> Marked(static_cast<size_t>(CC), false);
  // No cell can lie across the top edge of the table or its bottom edge, so only an Index between
  // rows needs the search.
  if (Index < RC && Index > 0)
    for (int C = CC - 1; C >= 0;) {
      int MR, MC;
      TRVTableCellData* Cell = GetMainCell(Index, C, MR, MC);
      if (!Cell) break;
      if (MR < Index) {
        SetSpan(ItemNo, false, MR, MC, Cell->SpannedRows + Count_);
        for (int C2 = MC; C2 < MC + Cell->SpannedCols; ++C2) Marked[static_cast<size_t>(C2)] = true;
      }
      C = MC - 1;
    }
  // The model row moves down when the new rows go in at it or above it.
  if (CopyIndex >= Index) CopyIndex += Count_;
  RecordInsertRows(ItemNo, Index, Count_);
  InsertEmptyRows(Index, Count_);
  for (int C = 0; C < CC;) {
    if (Marked[static_cast<size_t>(C)]) {
      // The inserted rows come with cells in them. Under a merged cell that was made taller these
      // must go, or the slots would be covered twice.
      RecordFreeEmptyCells(ItemNo, Index, C, Count_, 1);
      FreeCells(Index, C, Count_, 1);
      ++C;
      continue;
    }
    TRVTableCellData* S = CopyIndex >= 0 ? GetCell(CopyIndex, C) : nullptr;
    int Span = 1;
    if (S) {
      Span = S->SpannedCols;
      for (int C2 = C + 1; C2 < C + Span; ++C2)
        if (Marked[static_cast<size_t>(C2)]) Span = C2 - C;
      // As with widths in InsertCols, the model gives up height before it is copied: 60 with 2
      // rows added becomes 60 * 1 / 3 = 20.
      if (ShrinkHeight)
        SetCellBestHeight(ItemNo, CopyIndex, C,
                          static_cast<int32_t>(int64_t{S->BestHeight} * S->SpannedRows / (S->SpannedRows + Count_)));
      for (int R = Index; R < Index + Count_; ++R) {
        AssignCellAttributes(ItemNo, R, C, *S, 1, S->SpannedRows);
        // A wide model makes wide cells: the first cell of each new row is spread over the cells
        // next to it, up to a column that a taller merged cell already covers.
        if (Span > 1) {
          RecordSpreadOverEmptyCells(ItemNo, R, C, Span);
          SpreadOverEmptyCells(R, C, Span);
        }
      }
    }
    C += Span;
  }
}

// ---- deleting ----

void TRVTableRows::DeleteRows(int StartRow, int Count_, bool ShrinkHeight) {
  const int RC = Count();
  // Deleting all rows is allowed, but from row 0 not more than there are. From a later row, a
  // count that is too large is cut to what is left.
  CheckIndex(StartRow >= 0 && StartRow < RC && Count_ > 0 && !(StartRow == 0 && Count_ > RC));
  Count_ = std::min(Count_, RC - StartRow);
  const int E = StartRow + Count_;
  const int CC = GetColCount();
  const int ItemNo = UndoItemNo();
  TRVEditRVData* Ed = ItemNo >= 0 ? EditData() : nullptr;
  if (Ed) Ed->AddModifyItemTerminator(ItemNo, true);
  TScopeGuard Close([&] {
    if (Ed) Ed->AddModifyItemTerminator(ItemNo, false);
  });
  if (E < RC)
    for (int C = CC - 1; C >= 0;) {
      int MR, MC;
      TRVTableCellData* Cell = GetMainCell(E - 1, C, MR, MC);
      if (!Cell) break;
      // This cell begins in the rows to be deleted and reaches below them. It is split at E, so
      // that its lower part stays behind as a cell of its own.
      if (MR >= StartRow && MR + Cell->SpannedRows > E) {
        RecordCellSplitHorz(ItemNo, MR, MC, E, ShrinkHeight);
        SplitCellHorz(MR, MC, ShrinkHeight, E);
      }
      C = MC - 1;
    }
  for (int C = CC - 1; C >= 0;) {
    int MR, MC;
    TRVTableCellData* Cell = GetMainCell(StartRow, C, MR, MC);
    if (!Cell) break;
    if (MR < StartRow) {
      const int Old = Cell->SpannedRows;
      // The rows the cell keeps. Deleting rows 2 and 3, a cell over rows 1 to 5 reaches past them
      // and keeps 5 - 2 = 3; a cell over rows 1 and 2 ends inside and keeps only the 2 - 1 = 1
      // above.
      const int H = (MR + Old > E) ? Old - Count_ : StartRow - MR;
      if (ShrinkHeight) SetCellBestHeight(ItemNo, MR, MC, static_cast<int32_t>(int64_t{H} * Cell->BestHeight / Old));
      SetSpan(ItemNo, false, MR, MC, H);
    }
    C = MC - 1;
  }
  // The spans already fit the grid as it will be, so the rows can now go whole.
  TRVUndoDeleteRows* Record = RecordDeleteRows(ItemNo, StartRow, Count_);
  DoDeleteRows(ItemNo, StartRow, Record, Count_);
}

void TRVTableRows::DeleteCols(int StartCol, int Count_, bool ShrinkWidth) {
  const int CC = GetColCount();
  // Never every column: rows without cells are a grid no reader takes.
  CheckIndex(StartCol >= 0 && StartCol < CC && Count_ > 0 && !(StartCol == 0 && Count_ >= CC));
  Count_ = std::min(Count_, CC - StartCol);
  const int E = StartCol + Count_;
  const int ItemNo = UndoItemNo();
  TRVEditRVData* Ed = ItemNo >= 0 ? EditData() : nullptr;
  if (Ed) Ed->AddModifyItemTerminator(ItemNo, true);
  TScopeGuard Close([&] {
    if (Ed) Ed->AddModifyItemTerminator(ItemNo, false);
  });
  if (E < CC)
    for (int R = Count() - 1; R >= 0;) {
      int MR, MC;
      TRVTableCellData* Cell = GetMainCell(R, E - 1, MR, MC);
      if (!Cell) break;
      // A cell that begins in the deleted columns and goes on to their right is cut at E, and its
      // right part stays.
      if (MC >= StartCol && MC + Cell->SpannedCols > E) {
        RecordCellSplitVert(ItemNo, MR, MC, E, ShrinkWidth);
        SplitCellVert(MR, MC, ShrinkWidth, E);
      }
      R = MR - 1;
    }
  for (int R = Count() - 1; R >= 0;) {
    int MR, MC;
    TRVTableCellData* Cell = GetMainCell(R, StartCol, MR, MC);
    if (!Cell) break;
    if (MC < StartCol) {
      const int Old = Cell->SpannedCols;
      // A cell that begins to the left loses the deleted columns it covers: all Count_ of them
      // when it reaches past E, else everything from StartCol on.
      const int W = (MC + Old > E) ? Old - Count_ : StartCol - MC;
      if (ShrinkWidth) SetCellBestWidth(ItemNo, MR, MC, static_cast<int32_t>(int64_t{W} * Cell->BestWidth / Old));
      SetSpan(ItemNo, true, MR, MC, W);
    }
    R = MR - 1;
  }
  TRVUndoDeleteCols* Record = RecordDeleteCols(ItemNo, StartCol, Count_);
  DoDeleteCols(ItemNo, StartCol, Record, Count_);
}

// ---- splitting ----

int TRVTableRows::SplitCellVertically(int Row, int Col, int N) {
  // Fewer than two parts, or a slot without a cell, is nothing to do.
  TRVTableCellData* Cell = (N > 1) ? GetCell(Row, Col) : nullptr;
  if (!Cell) return 0;
  int C = Cell->SpannedCols;
  const int SR = Cell->SpannedRows;
  // The columns the cell already spans are used first. Only when they are too few are new ones
  // inserted.
  if (C > 1) UnmergeCell(Row, Col, false, true);
  if (C == N) return 0;
  if (C > N) {
    // More columns than parts: they are merged into N groups from the right, the remainder going
    // to the later ones. 5 columns into 2 parts gives D = 2 for the right group, then 3 for the
    // left.
    for (int Right = Col + C - 1; Right >= Col && N > 0 && C > 0;) {
      const int D = C / N;
      MergeCells(Row, Right - D + 1, D, SR, true, true);
      C -= D;
      --N;
      Right -= D;
    }
    return 0;
  }
  // Fewer columns than parts: each existing column is divided into its share. 2 columns into 5
  // parts gives 2 for the right one and 3 for the left, so 3 columns are added. Going from the
  // right keeps the columns still to be divided where they are.
  int Left = N, K = C;
  for (int Nc = Col + C - 1; K > 0; --Nc, --K) {
    const int Ecount = Left / K;
    if (Ecount > 1) {
      InsertCols(Nc, Ecount - 1, Nc, true);
      for (int R = Count() - 1; R >= 0;) {
        int MR, MC;
        TRVTableCellData* Copy = GetMainCell(R, Nc, MR, MC);
        if (!Copy) break;
        // Cells beside the split one, in other rows, must not look divided. Where the insertion
        // put copies to the left of such a cell, they are merged with it again. The rows of the
        // split cell itself are left out.
        if (MC == Nc && !(MR <= Row && Row < MR + Copy->SpannedRows)) {
          int OR, OC;
          TRVTableCellData* Orig = GetMainCell(MR, Nc + Ecount - 1, OR, OC);
          // The new empty cells on the left take the old cell's content without an empty line first.
          if (Orig) MergeCells(MR, Nc, OC + Orig->SpannedCols - Nc, Copy->SpannedRows, true, true, true);
        }
        R = MR - 1;
      }
    }
    Left -= Ecount;
  }
  return N - C;
}

// Columns are taken from the right, so that those inserted by a split do not move the ones still
// to come. The result is the number of columns added in all.
int TRVTableRows::SplitCellsVertically(int TopRow, int LeftCol, int ColCount, int RowCount, int Parts) {
  int Total = 0;
  for (int C = LeftCol + ColCount - 1; C >= LeftCol; --C) {
    const int Last = std::min(TopRow + RowCount, Count());
    // Where each row's cell of this column ends before any split: the columns a split inserts
    // lie inside that span, so it grows by every column added.
    std::vector<int> End(static_cast<size_t>(std::max(0, Last - TopRow)), -1);
    for (int R = TopRow; R < Last; ++R)
      if (C < GetRow(R)->Count())
        if (TRVTableCellData* Cell = GetCell(R, C)) End[static_cast<size_t>(R - TopRow)] = C + Cell->SpannedCols;
    int Added = 0;
    for (int R = TopRow; R < Last; ++R) {
      TRVTableCellData* Cell = End[static_cast<size_t>(R - TopRow)] < 0 ? nullptr : GetCell(R, C);
      if (!Cell) continue;
      // The cells that the inserted columns left beside this one go back into it first.
      const int J = End[static_cast<size_t>(R - TopRow)] + Added - (C + Cell->SpannedCols);
      if (J > 0) MergeCells(R, C, Cell->SpannedCols + J, Cell->SpannedRows, true, true);
      const int N = SplitCellVertically(R, C, Parts);
      Added += N;
      Total += N;
    }
  }
  return Total;
}

// The same as SplitCellsVertically with rows and columns exchanged: rows are taken from the
// bottom, and End holds the row after each cell, which moves down by every row added.
int TRVTableRows::SplitCellsHorizontally(int TopRow, int LeftCol, int ColCount, int RowCount, int Parts) {
  int Total = 0;
  for (int R = std::min(TopRow + RowCount, Count()) - 1; R >= TopRow; --R) {
    const int Last = std::min(LeftCol + ColCount, GetRow(R)->Count());
    std::vector<int> End(static_cast<size_t>(std::max(0, Last - LeftCol)), -1);
    for (int C = LeftCol; C < Last; ++C)
      if (TRVTableCellData* Cell = GetCell(R, C)) End[static_cast<size_t>(C - LeftCol)] = R + Cell->SpannedRows;
    int Added = 0;
    for (int C = LeftCol; C < Last; ++C) {
      TRVTableCellData* Cell = End[static_cast<size_t>(C - LeftCol)] < 0 ? nullptr : GetCell(R, C);
      if (!Cell) continue;
      const int J = End[static_cast<size_t>(C - LeftCol)] + Added - (R + Cell->SpannedRows);
      if (J > 0) MergeCells(R, C, Cell->SpannedCols, Cell->SpannedRows + J, true, true);
      const int N = SplitCellHorizontally(R, C, Parts);
      Added += N;
      Total += N;
    }
  }
  return Total;
}

// Without CellList the cells are emptied in place. With it, each cell is replaced by a blank one
// and handed over to the list, in the order in which the slots are named.
void TRVTableRows::ClearCells(std::vector<std::unique_ptr<TRVTableCellData>>* CellList, const std::vector<int>& Rows,
                              const std::vector<int>& Cols) {
  CheckIndex(Rows.size() == Cols.size());
  // All positions are checked before the first cell is touched, so a wrong one leaves the table
  // unchanged.
  for (size_t I = 0; I < Rows.size(); ++I)
    CheckIndex(Rows[I] >= 0 && Rows[I] < Count() && Cols[I] >= 0 && Cols[I] < GetRow(Rows[I])->Count());
  for (size_t I = 0; I < Rows.size(); ++I) {
    TRVTableCellData* Old = GetCell(Rows[I], Cols[I]);
    if (!CellList) {
      if (!Old) continue;
      NotifyCellLeaving(*Old);
      Old->Clear();
      // A cleared cell gets an empty text item, so that its document does not stay without items.
      Old->AddText("", 0, 0);
      continue;
    }
    // An empty slot keeps its place in the list, so that the list and the slots stay in step.
    if (!Old) {
      CellList->push_back(nullptr);
      continue;
    }
    Old->Deselect(nullptr, false);
    auto New = std::make_unique<TRVTableCellData>(GetRow(Rows[I]));
    // The blank cell takes over the attributes, sizes and spans, so the grid and its merged cells
    // stay as they were.
    New->AssignAttributesFrom(*Old, true, 1, 1);
    New->AssignSizeFrom(*Old);
    New->SpannedCols = Old->SpannedCols;
    New->SpannedRows = Old->SpannedRows;
    DetachCell(*Old);
    CellList->push_back(GetRow(Rows[I])->SetCell(Cols[I], std::move(New)));
  }
  if (Table) Table->Changed();
}

// Divides one cell into N on top of each other and returns how many rows were added. It works as
// SplitCellVertically does: use the rows it spans, merge them when too many, insert when too few.
int TRVTableRows::SplitCellHorizontally(int Row, int Col, int N) {
  TRVTableCellData* Cell = (N > 1) ? GetCell(Row, Col) : nullptr;
  if (!Cell) return 0;
  int C = Cell->SpannedRows;
  const int SC = Cell->SpannedCols;
  if (C > 1) UnmergeCell(Row, Col, true, false);
  if (C == N) return 0;
  if (C > N) {
    for (int Bottom = Row + C - 1; Bottom >= Row && N > 0 && C > 0;) {
      const int D = C / N;
      MergeCells(Bottom - D + 1, Col, SC, D, true, true);
      C -= D;
      --N;
      Bottom -= D;
    }
    return 0;
  }
  int Left = N, K = C;
  for (int Nr = Row + C - 1; K > 0; --Nr, --K) {
    const int Ecount = Left / K;
    if (Ecount > 1) {
      // The new rows go in above row Nr with that row as the model, so the old cells end up at Nr
      // + Ecount - 1. The cells beside the split one are looked up there and merged with their
      // copies above.
      InsertRows(Nr, Ecount - 1, Nr, true);
      for (int Cc = GetColCount() - 1; Cc >= 0;) {
        int MR, MC;
        TRVTableCellData* Copy = GetMainCell(Nr, Cc, MR, MC);
        if (!Copy) break;
        if (MR == Nr && !(MC <= Col && Col < MC + Copy->SpannedCols)) {
          int OR, OC;
          TRVTableCellData* Orig = GetMainCell(Nr + Ecount - 1, MC, OR, OC);
          if (Orig) MergeCells(Nr, MC, Copy->SpannedCols, OR + Orig->SpannedRows - Nr, true, true, true);
        }
        Cc = MC - 1;
      }
    }
    Left -= Ecount;
  }
  return N - C;
}

}  // namespace quillamy
