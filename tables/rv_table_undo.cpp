/*
 * Performs the undo records of table edits, turning a recorded change back or applying it again.
 * An Undo method finds the table by item index, prepares the opposite record while the old state
 * can still be read, then changes the grid or the property. Records of an operation carry a
 * Reapply flag that the opposite inverts, so undo and redo alternate through one method. Records
 * of a value exchange the saved value with the current one. When no history is being recorded the
 * change is still made, without an opposite.
 */
#include "tables/rv_table_undo.h"

#include "platform/base/exceptions.h"
#include "platform/base/scope_guard.h"
#include "platform/graphics/graphic.h"
#include "tables/rv_table_item.h"

namespace quillamy {

// Raises instead of returning null, so callers can use the reference at once. GetItem is reached
// only for an index from 0 to GetItemCount() - 1; an item of another type fails the cast.
TRVTableItemInfo& UndoTableOf(TRVEditRVData& RVData, int ItemNo) {
  auto* T =
      ItemNo >= 0 && ItemNo < RVData.GetItemCount() ? dynamic_cast<TRVTableItemInfo*>(RVData.GetItem(ItemNo)) : nullptr;
  if (!T) throw EViruZoviError("Invalid row or column index");
  return *T;
}

namespace {

// The end of every performed table record.
void Done(TRVEditRVData& RVData, TRVTableItemInfo& T) {
  T.Changed();
  RVData.Items().Touch();
}

// Self supplies the record type and the item index; the caller copies the other fields. The undo
// list already owns the result, which is null while nothing is recorded and so must be tested.
template <class T>
T* Opposite(TRVEditRVData& RVData, const T& Self, bool NeedsReformat = true, bool WidthMayChange = true) {
  return AddModifyItemRecord<T>(RVData, Self.ItemNo, NeedsReformat, WidthMayChange);
}

}  // namespace

// With Index 2 and Count 3, Reapply false removes three rows at 2, and the opposite inserts three
// empty rows there. This record keeps no cell contents.
void TRVUndoInsertTableRows::Undo(TRVEditRVData& RVData) {
  TRVTableItemInfo& T = UndoTableOf(RVData, ItemNo);
  if (auto* O = Opposite(RVData, *this)) O->Index = Index, O->Count = Count, O->Reapply = !Reapply;
  if (Reapply)
    T.Rows().InsertEmptyRows(Index, Count);
  else
    T.Rows().RemoveRows(Index, Count);
  Done(RVData, T);
}

void TRVUndoInsertTableCell::Undo(TRVEditRVData& RVData) {
  TRVTableItemInfo& T = UndoTableOf(RVData, ItemNo);
  if (auto* O = Opposite(RVData, *this)) O->Row = Row, O->Col = Col, O->Reapply = !Reapply;
  if (Reapply)
    T.Rows().GetRow(Row)->InsertCell(Col);
  else
    T.Rows().GetRow(Row)->Delete(Col);
  Done(RVData, T);
}

void TRVUndoSpreadOverEmptyCells::Undo(TRVEditRVData& RVData) {
  TRVTableItemInfo& T = UndoTableOf(RVData, ItemNo);
  if (auto* O = Opposite(RVData, *this)) O->Row = Row, O->Col = Col, O->SpanCount = SpanCount, O->Reapply = !Reapply;
  if (Reapply)
    T.Rows().SpreadOverEmptyCells(Row, Col, SpanCount);
  else
    T.Rows().UnspreadOverEmptyCells(Row, Col, SpanCount);
  Done(RVData, T);
}

// Swaps values instead of using a Reapply flag. If SavedSpan is 1 and the cell now spans 3
// columns, the opposite keeps 3 and the cell gets 1; performing the opposite sets 3 again.
void TRVUndoSpan::Undo(TRVEditRVData& RVData) {
  TRVTableItemInfo& T = UndoTableOf(RVData, ItemNo);
  TRVTableCellData* Cell = T.GetCell(Row, Col);
  // Checked before the opposite is added, so that a missing cell leaves no record of a change that
  // was not made.
  if (!Cell) throw EViruZoviError("Invalid row or column index");
  if (auto* O = Opposite(RVData, *this))
    O->ColumnSpan = ColumnSpan, O->Row = Row, O->Col = Col,
    O->SavedSpan = ColumnSpan ? Cell->SpannedCols : Cell->SpannedRows;
  T.Rows().SetSpanValue(ColumnSpan, Row, Col, SavedSpan);
  Done(RVData, T);
}

// The recorded operation freed cells, so Reapply false creates them and true frees them again. The
// grid calls take RowCount before ColCount.
void TRVUndoFreeEmptyCell::Undo(TRVEditRVData& RVData) {
  TRVTableItemInfo& T = UndoTableOf(RVData, ItemNo);
  if (auto* O = Opposite(RVData, *this))
    O->Reapply = !Reapply, O->Row = Row, O->Col = Col, O->ColCount = ColCount, O->RowCount = RowCount;
  if (Reapply)
    T.Rows().FreeCells(Row, Col, RowCount, ColCount);
  else
    T.Rows().CreateCells(Row, Col, RowCount, ColCount);
  Done(RVData, T);
}

void TRVUndoInsertEmptyCell::Undo(TRVEditRVData& RVData) {
  TRVTableItemInfo& T = UndoTableOf(RVData, ItemNo);
  if (auto* O = Opposite(RVData, *this))
    O->Reapply = !Reapply, O->Row = Row, O->Col = Col, O->ColCount = ColCount, O->RowCount = RowCount;
  if (Reapply)
    T.Rows().InsertEmptySlots(Row, Col, RowCount, ColCount);
  else
    T.Rows().RemoveSlots(Row, Col, RowCount, ColCount);
  Done(RVData, T);
}

void TRVUndoCellSpitHorz::Undo(TRVEditRVData& RVData) {
  TRVTableItemInfo& T = UndoTableOf(RVData, ItemNo);
  TRVTableCellData* Cell = T.GetCell(Row, Col);
  if (!Cell) throw EViruZoviError("Invalid row or column index");
  // The split is recorded as leaving the table's width alone. BestHeight is read before the grid
  // changes because a later join has to put it back; the reapplying branch does not use
  // SavedBestHeight.
  if (auto* O = Opposite(RVData, *this, true, false))
    O->Reapply = !Reapply, O->ShrinkHeight = ShrinkHeight, O->Row = Row, O->Col = Col, O->SplitRow = SplitRow,
    O->SavedBestHeight = Cell->BestHeight;
  if (Reapply)
    T.Rows().SplitCellHorz(Row, Col, ShrinkHeight, SplitRow);
  else
    T.Rows().JoinCellHorz(Row, Col, SavedBestHeight, SplitRow);
  Done(RVData, T);
}

void TRVUndoCellSpitVert::Undo(TRVEditRVData& RVData) {
  TRVTableItemInfo& T = UndoTableOf(RVData, ItemNo);
  TRVTableCellData* Cell = T.GetCell(Row, Col);
  if (!Cell) throw EViruZoviError("Invalid row or column index");
  if (auto* O = Opposite(RVData, *this))
    O->Reapply = !Reapply, O->ShrinkWidth = ShrinkWidth, O->Row = Row, O->Col = Col, O->SplitCol = SplitCol,
    O->SavedBestWidth = Cell->BestWidth;
  if (Reapply)
    T.Rows().SplitCellVert(Row, Col, ShrinkWidth, SplitCol);
  else
    T.Rows().JoinCellVert(Row, Col, SavedBestWidth, SplitCol);
  Done(RVData, T);
}

TRVUndoDeleteRows::~TRVUndoDeleteRows() {
  // Last row first, as the table frees its rows.
  while (!SavedRows.empty()) SavedRows.pop_back();
}

void TRVUndoDeleteRows::Undo(TRVEditRVData& RVData) {
  TRVTableItemInfo& T = UndoTableOf(RVData, ItemNo);
  // Kept in a variable because DoDeleteRows takes it too, null when nothing is recorded. When rows
  // are restored, the opposite gets only the range: its Reapply is true, so it will delete rows,
  // not restore them.
  auto* O = Opposite(RVData, *this);
  if (O) O->Reapply = !Reapply, O->Index = Index, O->Count = Count;
  if (Reapply)
    T.Rows().DoDeleteRows(ItemNo, Index, O, Count);
  else
    T.Rows().RestoreRows(Index, SavedRows);
  Done(RVData, T);
}

// Frees the cells from last to first; a vector's own destructor promises no order.
TCustomRVUndoWithCells::~TCustomRVUndoWithCells() {
  while (!SavedCells.empty()) SavedCells.pop_back();
}

void TRVUndoDeleteCols::Undo(TRVEditRVData& RVData) {
  TRVTableItemInfo& T = UndoTableOf(RVData, ItemNo);
  auto* O = Opposite(RVData, *this);
  if (O) O->Reapply = !Reapply, O->Index = Index, O->Count = Count;
  if (Reapply)
    T.Rows().DoDeleteCols(ItemNo, Index, O, Count);
  else
    T.Rows().RestoreCols(Index, SavedCells);
  Done(RVData, T);
}

void TRVUndoCellsClear::Undo(TRVEditRVData& RVData) {
  TRVTableItemInfo& T = UndoTableOf(RVData, ItemNo);
  auto* O = Opposite(RVData, *this);
  if (O) O->Reapply = !Reapply, O->CellRows = CellRows, O->CellCols = CellCols;
  if (Reapply) {
    // Without an opposite (nothing recorded) the cells are emptied in place.
    T.Rows().ClearCells(O ? &O->SavedCells : nullptr, CellRows, CellCols);
  } else {
    T.Rows().RestoreClearedCells(SavedCells, CellRows, CellCols);
  }
  Done(RVData, T);
}

TRVUndoMergeItem::TRVUndoMergeItem(TRVTableItemInfo&, int ARow, int ACol) : Row(ARow), Col(ACol) {}

TRVUndoMerge::~TRVUndoMerge() {
  while (!MergeEntries.empty()) MergeEntries.pop_back();
}

void TRVUndoMerge::Undo(TRVEditRVData& RVData) {
  TRVTableItemInfo& T = UndoTableOf(RVData, ItemNo);
  TRVTableCellData* Cell = T.GetCell(Row, Col);
  if (!Cell) throw EViruZoviError("Invalid row or column index");
  auto* O = Opposite(RVData, *this);
  if (O) {
    O->Reapply = !Reapply, O->Row = Row, O->Col = Col, O->MergedRows = MergedRows, O->MergedCols = MergedCols;
    O->IntoEmpty = IntoEmpty;
    // Read before the grid changes. When a 1 by 1 cell is merged again into 2 by 3, the opposite
    // must hold 1 and 1, or a further undo would bring back the wrong spans.
    O->SavedSpannedRows = Cell->SpannedRows, O->SavedSpannedCols = Cell->SpannedCols,
    O->SavedBestWidth = Cell->BestWidth;
  }
  if (Reapply)
    T.Rows().DoMerge(ItemNo, Row, Col, true, O, MergedRows, MergedCols, IntoEmpty);
  else
    T.Rows().UndoMerge(ItemNo, Row, Col, SavedBestWidth, MergeEntries, SavedSpannedRows, SavedSpannedCols,
                       std::move(SavedEmptyItem), std::move(SavedEmptyText));
  Done(RVData, T);
}

void TRVUndoUnmerge::Undo(TRVEditRVData& RVData) {
  TRVTableItemInfo& T = UndoTableOf(RVData, ItemNo);
  TRVTableCellData* Cell = T.GetCell(Row, Col);
  if (!Cell) throw EViruZoviError("Invalid row or column index");
  if (auto* O = Opposite(RVData, *this))
    O->Reapply = !Reapply, O->ByCols = ByCols, O->ByRows = ByRows, O->Row = Row, O->Col = Col,
    O->SavedSpannedCols = Cell->SpannedCols, O->SavedSpannedRows = Cell->SpannedRows,
    O->SavedBestHeight = Cell->BestHeight, O->SavedBestWidth = Cell->BestWidth;
  if (Reapply)
    T.Rows().DoUnmerge(ItemNo, Row, Col, ByCols, ByRows);
  else
    T.Rows().UndoUnmerge(Row, Col, SavedSpannedCols, SavedSpannedRows, SavedBestHeight, SavedBestWidth);
  Done(RVData, T);
}

// ---- properties ----

void TRVUndoModifyCellIntProperty::Undo(TRVEditRVData& RVData) {
  TRVTableItemInfo& T = UndoTableOf(RVData, ItemNo);
  T.Changed();
  // Looked up on each run, because other records can remove and recreate cells in between. Target
  // must be set before the base class runs, since that call carries out the property change.
  Target = T.GetCell(Row, Col);
  if (!Target) throw EViruZoviError("Invalid row or column index");
  TRVUndoModifyItemIntProperty::Undo(RVData);
}

// Without the position the opposite would keep row 0 and column 0 and address the wrong cell. A
// record of another type is left as it is.
void TRVUndoModifyCellIntProperty::InitOppositeInfo(TRVUndoModifyItemProps* Record) {
  if (auto* O = dynamic_cast<TRVUndoModifyCellIntProperty*>(Record)) O->Row = Row, O->Col = Col;
}

void TRVUndoModifyCellIntProperties::Undo(TRVEditRVData& RVData) {
  TRVTableItemInfo& T = UndoTableOf(RVData, ItemNo);
  T.Changed();
  Target = T.GetCell(Row, Col);
  if (!Target) throw EViruZoviError("Invalid row or column index");
  TRVUndoModifyItemIntProperties::Undo(RVData);
}

void TRVUndoModifyCellIntProperties::InitOppositeInfo(TRVUndoModifyItemProps* Record) {
  if (auto* O = dynamic_cast<TRVUndoModifyCellIntProperties*>(Record)) O->Row = Row, O->Col = Col;
}

void TRVUndoModifyVisibleBorders::Undo(TRVEditRVData& RVData) {
  TRVTableItemInfo& T = UndoTableOf(RVData, ItemNo);
  TRVBooleanRect* B = &T.VisibleBorders;
  // Both indexes must be non-negative to mean a cell; Row 2 with Col -1 still selects the table's
  // own borders.
  if (Row >= 0 && Col >= 0) {
    TRVTableCellData* Cell = T.GetCell(Row, Col);
    if (!Cell) throw EViruZoviError("Invalid row or column index");
    B = &Cell->VisibleBorders;
  }
  if (auto* O = Opposite(RVData, *this, false, false))
    O->Row = Row, O->Col = Col, O->Left = B->Left, O->Top = B->Top, O->Right = B->Right, O->Bottom = B->Bottom;
  B->SetValues(Left, Top, Right, Bottom);
  Done(RVData, T);
}

void TRVUndoModifyRowVAlign::Undo(TRVEditRVData& RVData) {
  TRVTableItemInfo& T = UndoTableOf(RVData, ItemNo);
  // The result of GetRow is dereferenced without a null test, so the index has to be checked here.
  if (Row < 0 || Row >= T.RowCount()) throw EViruZoviError("Invalid row or column index");
  TRVTableRow& R = *T.Rows().GetRow(Row);
  if (auto* O = Opposite(RVData, *this, true, false)) O->Row = Row, O->VAlign = R.VAlign;
  R.VAlign = VAlign;
  Done(RVData, T);
}

// Defined here because the header only forward-declares TGraphic, and deleting it through
// unique_ptr needs the complete type.
TRVUndoModifyBackgroundImage::~TRVUndoModifyBackgroundImage() = default;

void TRVUndoModifyBackgroundImage::Undo(TRVEditRVData& RVData) {
  TRVTableItemInfo& T = UndoTableOf(RVData, ItemNo);
  TRVTableCellData* Cell = nullptr;
  if (Row >= 0 && Col >= 0) {
    Cell = T.GetCell(Row, Col);
    if (!Cell) throw EViruZoviError("Invalid row or column index");
  }
  // Taken out before the saved picture goes in, so that it can move to the opposite. If nothing is
  // recorded, Current frees it when the method ends.
  std::unique_ptr<TGraphic> Current = Cell ? Cell->TakeBackgroundImage() : T.TakeBackgroundImage();
  if (auto* O = Opposite(RVData, *this, false, false)) {
    O->Row = Row, O->Col = Col;
    O->SavedPicture = std::move(Current);
  }
  if (Cell)
    Cell->AdoptBackgroundImage(std::move(SavedPicture));
  else
    T.AdoptBackgroundImage(std::move(SavedPicture));
  Done(RVData, T);
}

}  // namespace quillamy
