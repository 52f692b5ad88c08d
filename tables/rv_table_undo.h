// Undo records of table changes. Each names its table by the table's item index in the
// document whose history holds it; performing it records the opposite record first (into the
// history being recorded), then changes the grid or the property, then marks the table for a
// full re-layout. Records that hold rows, cells or pictures own them until they give them back.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "editing/rv_edit_data.h"
#include "editing/rv_undo_info.h"
#include "tables/rv_table_rows.h"

namespace quillamy {

class TRVTableItemInfo;
class TRVTableCellData;
class TGraphic;

// A record of class T appended to the current group of the history being recorded, with the
// item index and the two reformatting flags; null when nothing is being recorded.
template <class T>
T* AddModifyItemRecord(TRVEditRVData& RVData, int ItemNo, bool NeedsReformat, bool WidthMayChange) {
  TRVUndoList* L = RVData.GetUndoList();
  if (!L) return nullptr;
  auto R = std::make_unique<T>();
  R->Kind = rvuk_ModifyItem;
  R->ItemNo = ItemNo;
  R->ChangesSize = NeedsReformat;
  R->ChangesWidth = WidthMayChange;
  T* Raw = R.get();
  L->AddInfo(std::move(R));
  return Raw;
}

// Items First.. of From go to the end of To as they are (paragraph flags kept), so that moving
// them back gives both documents back exactly.
void MoveItemsToEnd(TCustomRVData& From, int First, TCustomRVData& To);

// The table a record names in RVData (raises when the item is no table).
TRVTableItemInfo& UndoTableOf(TRVEditRVData& RVData, int ItemNo);

template <class T, class Base = TRVUndoModifyItemProps>
class TRVTableUndoRecord : public Base {
 public:
  static std::unique_ptr<TRVUndoModifyItemProps> Make() { return std::make_unique<T>(); }
  TRVUndoPropsClass GetOppositeClass() const override { return &Make; }
};

// ---- structure ----

class TRVUndoInsertTableRows : public TRVTableUndoRecord<TRVUndoInsertTableRows> {
 public:
  int Index = 0, Count = 0;
  bool Reapply = false;
  void Undo(TRVEditRVData& RVData) override;
};

class TRVUndoInsertTableCell : public TRVTableUndoRecord<TRVUndoInsertTableCell> {
 public:
  int Row = 0, Col = 0;
  bool Reapply = false;
  void Undo(TRVEditRVData& RVData) override;
};

class TRVUndoSpreadOverEmptyCells : public TRVTableUndoRecord<TRVUndoSpreadOverEmptyCells> {
 public:
  int Row = 0, Col = 0, SpanCount = 0;
  bool Reapply = false;
  void Undo(TRVEditRVData& RVData) override;
};

class TRVUndoSpan : public TRVTableUndoRecord<TRVUndoSpan> {
 public:
  bool ColumnSpan = false;
  int Row = 0, Col = 0, SavedSpan = 1;
  void Undo(TRVEditRVData& RVData) override;
};

class TRVUndoFreeEmptyCell : public TRVTableUndoRecord<TRVUndoFreeEmptyCell> {
 public:
  bool Reapply = false;
  int Row = 0, Col = 0, ColCount = 0, RowCount = 0;
  void Undo(TRVEditRVData& RVData) override;
};

class TRVUndoInsertEmptyCell : public TRVTableUndoRecord<TRVUndoInsertEmptyCell> {
 public:
  bool Reapply = false;
  int Row = 0, Col = 0, ColCount = 0, RowCount = 0;
  void Undo(TRVEditRVData& RVData) override;
};

class TRVUndoCellSpitHorz : public TRVTableUndoRecord<TRVUndoCellSpitHorz> {
 public:
  bool Reapply = false, ShrinkHeight = false;
  int Row = 0, Col = 0, SplitRow = 0;
  int32_t SavedBestHeight = 0;
  void Undo(TRVEditRVData& RVData) override;
};

class TRVUndoCellSpitVert : public TRVTableUndoRecord<TRVUndoCellSpitVert> {
 public:
  bool Reapply = false, ShrinkWidth = false;
  int Row = 0, Col = 0, SplitCol = 0;
  int32_t SavedBestWidth = 0;
  void Undo(TRVEditRVData& RVData) override;
};

class TRVUndoDeleteRows : public TRVTableUndoRecord<TRVUndoDeleteRows> {
 public:
  ~TRVUndoDeleteRows() override;
  bool Reapply = false;
  int Index = 0, Count = 0;
  std::vector<std::unique_ptr<TRVTableRow>> SavedRows;
  void Undo(TRVEditRVData& RVData) override;
};

// Records that keep cells.
class TCustomRVUndoWithCells : public TRVUndoModifyItemProps {
 public:
  ~TCustomRVUndoWithCells() override;
  bool Reapply = false;
  std::vector<std::unique_ptr<TRVTableCellData>> SavedCells;
};

class TRVUndoDeleteCols : public TRVTableUndoRecord<TRVUndoDeleteCols, TCustomRVUndoWithCells> {
 public:
  int Index = 0, Count = 0;
  void Undo(TRVEditRVData& RVData) override;
};

class TRVUndoCellsClear : public TRVTableUndoRecord<TRVUndoCellsClear, TCustomRVUndoWithCells> {
 public:
  std::vector<int> CellRows, CellCols;
  void Undo(TRVEditRVData& RVData) override;
};

// A cell that a merge took out of the grid, and how many items it gave the merged cell.
struct TRVUndoMergeItem {
  TRVUndoMergeItem(TRVTableItemInfo& Table, int ARow, int ACol);
  int Row = 0, Col = 0;
  std::unique_ptr<TRVTableCellData> MergedCell;
  int ContributedItems = 0;
};

class TRVUndoMerge : public TRVTableUndoRecord<TRVUndoMerge> {
 public:
  ~TRVUndoMerge() override;
  bool Reapply = false;
  int Row = 0, Col = 0, MergedRows = 0, MergedCols = 0, SavedSpannedRows = 1, SavedSpannedCols = 1;
  int32_t SavedBestWidth = 0;
  std::vector<TRVUndoMergeItem> MergeEntries;
  // A merge into an empty cell: the top-left cell's empty line that the content replaced.
  bool IntoEmpty = false;
  std::unique_ptr<TCustomRVItemInfo> SavedEmptyItem;
  std::string SavedEmptyText;
  void Undo(TRVEditRVData& RVData) override;
};

class TRVUndoUnmerge : public TRVTableUndoRecord<TRVUndoUnmerge> {
 public:
  bool Reapply = false, ByCols = false, ByRows = false;
  int Row = 0, Col = 0, SavedSpannedCols = 1, SavedSpannedRows = 1;
  int32_t SavedBestHeight = 0, SavedBestWidth = 0;
  void Undo(TRVEditRVData& RVData) override;
};

// ---- properties and appearance ----

class TRVUndoModifyCellIntProperty
    : public TRVTableUndoRecord<TRVUndoModifyCellIntProperty, TRVUndoModifyItemIntProperty> {
 public:
  int Row = 0, Col = 0;
  void Undo(TRVEditRVData& RVData) override;
  void InitOppositeInfo(TRVUndoModifyItemProps* Record) override;
};

class TRVUndoModifyCellIntProperties
    : public TRVTableUndoRecord<TRVUndoModifyCellIntProperties, TRVUndoModifyItemIntProperties> {
 public:
  int Row = 0, Col = 0;
  void Undo(TRVEditRVData& RVData) override;
  void InitOppositeInfo(TRVUndoModifyItemProps* Record) override;
};

// Row or Col negative: the table's own borders.
class TRVUndoModifyVisibleBorders : public TRVTableUndoRecord<TRVUndoModifyVisibleBorders> {
 public:
  int Row = -1, Col = -1;
  bool Left = true, Top = true, Right = true, Bottom = true;
  void Undo(TRVEditRVData& RVData) override;
};

// The vertical alignment of a whole row.
class TRVUndoModifyRowVAlign : public TRVTableUndoRecord<TRVUndoModifyRowVAlign> {
 public:
  int Row = 0;
  TRVCellVAlign VAlign = rvcTop;
  void Undo(TRVEditRVData& RVData) override;
};

class TRVUndoModifyBackgroundImage : public TRVTableUndoRecord<TRVUndoModifyBackgroundImage> {
 public:
  ~TRVUndoModifyBackgroundImage() override;
  int Row = -1, Col = -1;
  std::unique_ptr<TGraphic> SavedPicture;
  void Undo(TRVEditRVData& RVData) override;
};

// The style changes of many cells: the cells' own undo groups, GroupCounts[i] of them for the
// cell (CellRows[i], CellCols[i]).
class TRVUndoMultiCellsModify : public TRVCompositeUndo {
 public:
  std::vector<int> CellRows, CellCols, GroupCounts;
  int32_t SavedMinWidth = 0;
  bool RequiresFormat() const override { return true; }
  bool RequiresFullReformatBefore(TRVEditRVData& RVData) override;
  bool RequiresFullReformatAfter(TRVEditRVData& RVData) override;
  void Undo(TRVEditRVData& RVData) override;
};

// The history of a cell editor, handed to the document when editing ended (or before a table
// change): performing it opens the cell's editor again, gives it the groups and has it undo
// (IsRedo: redo) the last one after the document's step is over.
class TRVUndoCellModify : public TRVCompositeUndo {
 public:
  int Row = -1, Col = -1;
  int CaretItem = -1, CaretOffset = -1;
  // The record shares its group with changes of the document (a selection moved into the
  // cell): the cell's steps are performed within the group's, and their opposite comes back
  // into the document's history, so that the group is undone and redone as one.
  bool AtOnce = false;
  void Undo(TRVEditRVData& RVData) override;
};

}  // namespace quillamy
