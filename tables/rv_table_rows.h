// The table grid: rows of slots, each holding a cell or covered by a merged cell above or left
// of it, and the grid primitives that insert, delete, merge, unmerge and split.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tables/rv_table_cell.h"

namespace quillamy {

class TRVTableRows;
class TRVEditRVData;
class TRVUndoDeleteRows;
class TRVUndoDeleteCols;
class TRVUndoCellsClear;
class TRVUndoMerge;
struct TRVUndoMergeItem;

// A row is the owning list of its cells' documents; a slot covered by a merged cell is an
// empty entry.
class TRVTableRow : public TRVDataList {
 public:
  TRVTableRow(int ColCount, TRVTableRows* Rows);
  ~TRVTableRow() override;

  TRVCellVAlign VAlign = rvcTop;
  TRVTableRows* Rows;

  TRVTableCellData* GetCell(int Index) const {
    return static_cast<TRVTableCellData*>(Items_[static_cast<size_t>(Index)].get());
  }
  // The document holding the table.
  TCustomRVData* GetHolderData() const override;
  TRVTableCellData* AddCell();
  TRVTableCellData* InsertCell(int Index);
  void InsertEmptySlot(int Index);
  void InsertCellObject(int Index, std::unique_ptr<TRVTableCellData> Cell);
  // Replaces the slot; the old cell is handed back, not freed.
  std::unique_ptr<TRVTableCellData> SetCell(int Index, std::unique_ptr<TRVTableCellData> Cell);
  std::unique_ptr<TRVTableCellData> ReleaseCell(int Index) { return SetCell(Index, nullptr); }
};

class TRVTableRows {
 public:
  TRVTableRows(int RowCount, int ColCount, TCustomRVData* AMainRVData, TRVTableItemInfo* ATable);
  TRVTableRows(const TRVTableRows&) = delete;
  TRVTableRows& operator=(const TRVTableRows&) = delete;
  ~TRVTableRows();

  TCustomRVData* MainRVData;
  TRVTableItemInfo* Table;

  int Count() const { return static_cast<int>(Rows_.size()); }
  int GetColCount() const { return Rows_.empty() ? 0 : Rows_[0]->Count(); }
  bool Empty() const { return Rows_.empty() || Rows_[0]->Count() == 0; }
  TRVTableRow* GetRow(int Index) const { return Rows_[static_cast<size_t>(Index)].get(); }
  TRVTableCellData* GetCell(int Row, int Col) const { return GetRow(Row)->GetCell(Col); }

  void Reset(int RowCount, int ColCount);
  TRVTableRow* AddRow(int ColCount);
  TRVTableRow* InsertRow(int Index, int ColCount);
  void InsertRowObject(int Index, std::unique_ptr<TRVTableRow> Row);
  void DeleteRow(int Index);

  // The cell covering the slot and its own coordinates; null (and -1, -1) when nothing
  // covers it, which a sound grid never has.
  TRVTableCellData* GetMainCell(int Row, int Col, int& MainRow, int& MainCol) const;

  // Raise "Invalid row or column index" before changing anything.
  void InsertCols(int Index, int Count, int CopyIndex, bool ShrinkWidth);
  void InsertRows(int Index, int Count, int CopyIndex, bool ShrinkHeight);
  void DeleteRows(int StartRow, int Count, bool ShrinkHeight);
  void DeleteCols(int StartCol, int Count, bool ShrinkWidth);

  bool NormalizeMergeBlock(int TopRow, int LeftCol, int& ColCount, int& RowCount) const;
  bool CanMergeCells(int TopRow, int LeftCol, int ColCount, int RowCount, bool AllowEmptyRowsCols) const;
  // False when the merge was refused (the document beeps) or not needed. IntoEmpty: when the
  // top-left cell holds only its empty line and others bring content, the content replaces it.
  bool MergeCells(int TopRow, int LeftCol, int ColCount, int RowCount, bool AllowEmptyRowsCols, bool CalcBestWidth,
                  bool IntoEmpty = false);
  void UnmergeCell(int Row, int Col, bool ByRows, bool ByCols);
  void UnmergeCells(int TopRow, int LeftCol, int ColCount, int RowCount, bool ByRows, bool ByCols);
  int SplitCellVertically(int Row, int Col, int ColCount);
  int SplitCellHorizontally(int Row, int Col, int RowCount);
  // Every cell of the block split into ColCount columns (RowCount rows); the columns (rows)
  // added in all.
  int SplitCellsVertically(int TopRow, int LeftCol, int ColCount, int RowCount, int Parts);
  int SplitCellsHorizontally(int TopRow, int LeftCol, int ColCount, int RowCount, int Parts);
  // Empties the cells of the listed slots (a deleted selection of cells). Without CellList each
  // cell keeps one empty text item of text style 0 and paragraph style 0; with it the old cells
  // move to the list and new ones of the same attributes, size and spans take their slots.
  void ClearCells(std::vector<std::unique_ptr<TRVTableCellData>>* CellList, const std::vector<int>& Rows,
                  const std::vector<int>& Cols);
  int32_t GetBlockBestWidth(int TopRow, int LeftCol, int ColCount, int RowCount) const;

  // An empty string when every slot is covered exactly once and every span lies inside the
  // grid; else what is wrong (tests and the reader use it).
  std::string CheckGrid() const;

  // ---- record + change pairs ----
  // Each Record... adds the undo record of a change to the undo list of the editable document
  // holding the table (nothing when ItemNo is -1 or nothing is being recorded); the change
  // operations that follow change the grid only. The records run the reverse operations.
  // The table's index in its document when its changes are undo-recorded, else -1.
  int UndoItemNo() const;
  TRVEditRVData* EditData() const;
  void RecordInsertRows(int ItemNo, int Index, int Count);
  void RecordInsertCell(int ItemNo, int Row, int Col);
  void RecordSpreadOverEmptyCells(int ItemNo, int Row, int Col, int SpanCount);
  // Sets a span (ColumnSpan: SpannedCols, else SpannedRows), recorded; nothing when equal.
  void SetSpan(int ItemNo, bool ColumnSpan, int Row, int Col, int Value);
  void RecordFreeEmptyCells(int ItemNo, int Row, int Col, int RowCount, int ColCount);
  void RecordInsertEmptySlots(int ItemNo, int Row, int Col, int RowCount, int Count);
  void RecordCellSplitHorz(int ItemNo, int Row, int Col, int SplitRow, bool ShrinkHeight);
  void RecordCellSplitVert(int ItemNo, int Row, int Col, int SplitCol, bool ShrinkWidth);
  TRVUndoDeleteRows* RecordDeleteRows(int ItemNo, int Index, int Count);
  TRVUndoDeleteCols* RecordDeleteCols(int ItemNo, int Index, int Count);
  TRVUndoCellsClear* RecordCellsClear(int ItemNo, const std::vector<int>& Rows, const std::vector<int>& Cols);
  TRVUndoMerge* RecordMerge(int ItemNo, int TopRow, int LeftCol, int ColCount, int RowCount);
  void RecordUnmerge(int ItemNo, int Row, int Col, bool ByRows, bool ByCols);

  // Changes and their reverses (the records call them).
  void InsertEmptyRows(int Index, int Count);
  void RemoveRows(int Index, int Count);
  void InsertEmptySlots(int Row, int Col, int RowCount, int Count);
  void RemoveSlots(int Row, int Col, int RowCount, int Count);
  void FreeCells(int Row, int Col, int RowCount, int ColCount);
  void CreateCells(int Row, int Col, int RowCount, int ColCount);
  void SpreadOverEmptyCells(int Row, int Col, int SpanCount);
  void UnspreadOverEmptyCells(int Row, int Col, int SpanCount);
  void SetSpanValue(bool ColumnSpan, int Row, int Col, int Value);
  void SplitCellHorz(int Row, int Col, bool ShrinkHeight, int SplitRow);
  void JoinCellHorz(int Row, int Col, int32_t SavedBestHeight, int SplitRow);
  void SplitCellVert(int Row, int Col, bool ShrinkWidth, int SplitCol);
  void JoinCellVert(int Row, int Col, int32_t SavedBestWidth, int SplitCol);
  // Record null: the rows (cells) are freed; else they move to the record.
  void DoDeleteRows(int ItemNo, int Index, TRVUndoDeleteRows* Record, int Count);
  void RestoreRows(int Index, std::vector<std::unique_ptr<TRVTableRow>>& SavedRows);
  void DoDeleteCols(int ItemNo, int Index, TRVUndoDeleteCols* Record, int Count);
  void RestoreCols(int Index, std::vector<std::unique_ptr<TRVTableCellData>>& SavedCells);
  void RestoreClearedCells(std::vector<std::unique_ptr<TRVTableCellData>>& SavedCells, const std::vector<int>& Rows,
                           const std::vector<int>& Cols);
  void DoMerge(int ItemNo, int Row, int Col, bool CalcBestWidth, TRVUndoMerge* Record, int MergedRows, int MergedCols,
               bool IntoEmpty = false);
  // SavedEmptyItem: the top-left cell's empty line that the merge replaced, given back.
  void UndoMerge(int ItemNo, int Row, int Col, int32_t SavedBestWidth, std::vector<TRVUndoMergeItem>& MergeEntries,
                 int SavedSpannedRows, int SavedSpannedCols,
                 std::unique_ptr<TCustomRVItemInfo> SavedEmptyItem = nullptr, std::string SavedEmptyText = {});
  void DoUnmerge(int ItemNo, int Row, int Col, bool ByCols, bool ByRows);
  void UndoUnmerge(int Row, int Col, int SavedSpannedCols, int SavedSpannedRows, int32_t SavedBestHeight,
                   int32_t SavedBestWidth);
  // A cell leaving the grid for an undo record, and coming back.
  void DetachCell(TRVTableCellData& Cell) const;
  // A cell (or its content) leaves the document, into an undo record or freed: the root
  // editor's live spell check stops reading it.
  void NotifyCellLeaving(TCustomRVData& Cell) const;
  void AttachCell(TRVTableCellData& Cell, TRVTableRow* Row);

  // Every cell, row by row and slot by slot.
  template <class F>
  void ForEachCell(F&& Fn) const {
    for (int R = 0; R < Count(); ++R)
      for (int C = 0; C < GetRow(R)->Count(); ++C)
        if (TRVTableCellData* Cell = GetCell(R, C)) Fn(R, C, *Cell);
  }

 private:
  std::vector<std::unique_ptr<TRVTableRow>> Rows_;
  void CheckIndex(bool Ok) const;
  bool MergeLeavesColWithoutCells(int TopRow, int LeftCol, int ColCount, int RowCount) const;
  bool MergeLeavesRowWithoutCells(int TopRow, int LeftCol, int ColCount, int RowCount) const;
  // Cell property changes of the primitives: recorded through the table when it has one.
  void SetCellBestWidth(int ItemNo, int Row, int Col, int32_t Value);
  void SetCellBestHeight(int ItemNo, int Row, int Col, int32_t Value);
  void AssignCellAttributes(int ItemNo, int Row, int Col, const TRVTableCellData& Source, int WidthDivisor,
                            int HeightDivisor);
  template <class T>
  T* NewRecord(int ItemNo) const;
};

// The rows that merged cells bind together (a group of rows: a table is broken over pages only
// between groups), found for every row at once from the cells' spans, so that a pagination asks
// for each page at the cost of a look-up rather than of a walk over the grid. Made for a grid
// that does not change while it is used. A grid that breaks the invariants (CheckGrid) is
// walked slot by slot on each question instead, through GetMainCell.
class TRVTableRowGroups {
 public:
  explicit TRVTableRowGroups(const TRVTableRows& Rows);
  // From Row, while a cell covering the group's last row reaches further down, the group grows
  // to that cell's last row: the last row of the group (Row itself past the last row).
  int GetLastRowOfGroup(int Row) const;
  // From Row, while a cell covering the group's first row starts above it, the group grows up
  // to that cell's top row: the first row of the group.
  int GetFirstRowOfGroup(int Row) const;
  // No cell covering Row reaches into another row.
  bool StandsAlone(int Row) const;
  // The cells covering Row that begin above it, as CellsContinuedInto (Rows, Row) finds them.
  std::vector<std::pair<int, int>> CellsContinuedInto(int Row) const;

 private:
  // Null for a sound grid.
  const TRVTableRows* Broken_ = nullptr;
  std::vector<int32_t> Last_, First_;
  std::vector<bool> Alone_;
  // The cells of each column C, top down: CellRows_ and CellEnds_ (their first and last rows)
  // from ColumnStart_[C] to ColumnStart_[C + 1].
  std::vector<int32_t> ColumnStart_, CellRows_, CellEnds_;
};

// The cells covering the slots of row Row that begin above it, each once, left to right: their
// own row and column (found through GetMainCell, slot by slot).
std::vector<std::pair<int, int>> CellsContinuedInto(const TRVTableRows& Rows, int Row);

}  // namespace quillamy
