// The grid's record + change pairs: the recording operations that add the undo records of
// structural changes, the changes themselves and their reverses, which the records run.
#include <algorithm>

#include "editing/rv_edit_data.h"
#include "platform/base/exceptions.h"
#include "tables/rv_table_item.h"
#include "tables/rv_table_rows.h"
#include "tables/rv_table_undo.h"

namespace quillamy {

namespace {

// Edits the table grid in two steps. A Record method first saves indexes and old sizes in a new
// undo record. The matching change method then alters rows, slots, spans and cells, moving removed
// objects into the record if it gets one. The reverses take those saved values back and rebuild
// the grid. Recording must come before the change, because the saved spans and best sizes are read
// from cells that the change overwrites. Without a record, removed rows and cells are destroyed
// instead of kept.
const char* const errInvalidIndex = "Invalid row or column index";

// Transfers ownership through an unchecked downcast, so P must hold a TRVTableCellData or null;
// null comes out as null.
std::unique_ptr<TRVTableCellData> AsCell(std::unique_ptr<TRVItemFormattedData> P) {
  return std::unique_ptr<TRVTableCellData>(static_cast<TRVTableCellData*>(P.release()));
}

}  // namespace

void MoveItemsToEnd(TCustomRVData& From, int First, TCustomRVData& To) {
  const int N = From.GetItemCount();
  for (int I = First; I < N; ++I) {
    std::unique_ptr<TCustomRVItemInfo> Item = From.Items().ReleaseItem(I);
    // The very checkpoint goes with its item: it leaves the source's list and joins the
    // receiver's, with all its properties.
    if (Item->Checkpoint) {
      // Unlinking has to precede the move, while the item still owns the checkpoint that the
      // source's list refers to.
      From.UnlinkCheckpoint(Item->Checkpoint.get(), true);
      if (!To.PendingCheckpoint()) To.SetPendingCheckpoint(std::move(Item->Checkpoint));
    }
    std::string Text = From.Items().Text(I);
    To.AddItemAsIs(std::move(Text), std::move(Item));
  }
  if (First < N) From.Items().Delete(First, N - First);
}

// The -1 given without a table makes NewRecord create nothing, so the same calls work on a grid
// that stands alone.
int TRVTableRows::UndoItemNo() const { return Table ? Table->GetUndoItemNo() : -1; }

TRVEditRVData* TRVTableRows::EditData() const { return dynamic_cast<TRVEditRVData*>(MainRVData); }

// Returns null when ItemNo is negative or the main document is not an editable one. Callers test
// for null and then skip recording, while the change itself can still go ahead.
template <class T>
T* TRVTableRows::NewRecord(int ItemNo) const {
  TRVEditRVData* Ed = ItemNo >= 0 ? EditData() : nullptr;
  return Ed ? AddModifyItemRecord<T>(*Ed, ItemNo, true, !std::is_same_v<T, TRVUndoCellSpitHorz>) : nullptr;
}

// With a table, the change goes through the table together with ItemNo. A grid without one writes
// the value straight into the cell, so the slot must then hold a cell of its own.
void TRVTableRows::SetCellBestWidth(int ItemNo, int Row, int Col, int32_t Value) {
  if (Table)
    Table->SetBestWidthOfCell(Value, Row, Col, ItemNo);
  else
    GetCell(Row, Col)->BestWidth = Value;
}

void TRVTableRows::SetCellBestHeight(int ItemNo, int Row, int Col, int32_t Value) {
  if (Table)
    Table->SetBestHeightOfCell(Value, Row, Col, ItemNo);
  else
    GetCell(Row, Col)->BestHeight = Value;
}

void TRVTableRows::AssignCellAttributes(int ItemNo, int Row, int Col, const TRVTableCellData& Source, int WidthDivisor,
                                        int HeightDivisor) {
  if (Table)
    Table->AssignCellAttributesWithUndo(ItemNo, Row, Col, Source, true, WidthDivisor, HeightDivisor);
  else
    GetCell(Row, Col)->AssignAttributesFrom(Source, true, HeightDivisor, WidthDivisor);
}

// ---- recording ----

void TRVTableRows::RecordInsertRows(int ItemNo, int Index, int Count_) {
  if (auto* R = NewRecord<TRVUndoInsertTableRows>(ItemNo)) R->Index = Index, R->Count = Count_;
}

void TRVTableRows::RecordInsertCell(int ItemNo, int Row, int Col) {
  if (auto* R = NewRecord<TRVUndoInsertTableCell>(ItemNo)) R->Row = Row, R->Col = Col;
}

void TRVTableRows::RecordSpreadOverEmptyCells(int ItemNo, int Row, int Col, int SpanCount) {
  if (auto* R = NewRecord<TRVUndoSpreadOverEmptyCells>(ItemNo)) R->Row = Row, R->Col = Col, R->SpanCount = SpanCount;
}

// Records the old span and then sets the new one. An unchanged value returns early, leaving no
// record that would undo nothing. A slot without its own cell throws before anything is recorded.
void TRVTableRows::SetSpan(int ItemNo, bool ColumnSpan, int Row, int Col, int Value) {
  TRVTableCellData* Cell = GetCell(Row, Col);
  if (!Cell) throw EViruZoviError(errInvalidIndex);
  const int Old = ColumnSpan ? Cell->SpannedCols : Cell->SpannedRows;
  if (Old == Value) return;
  if (auto* R = NewRecord<TRVUndoSpan>(ItemNo))
    R->ColumnSpan = ColumnSpan, R->Row = Row, R->Col = Col, R->SavedSpan = Old;
  SetSpanValue(ColumnSpan, Row, Col, Value);
}

void TRVTableRows::RecordFreeEmptyCells(int ItemNo, int Row, int Col, int RowCount, int ColCount) {
  if (auto* R = NewRecord<TRVUndoFreeEmptyCell>(ItemNo))
    R->Row = Row, R->Col = Col, R->RowCount = RowCount, R->ColCount = ColCount;
}

// Uses the same guard as InsertEmptySlots, so an empty block gives neither a change nor a record.
// Count_ is stored as the record's ColCount.
void TRVTableRows::RecordInsertEmptySlots(int ItemNo, int Row, int Col, int RowCount, int Count_) {
  if (RowCount <= 0 || Count_ <= 0) return;
  if (auto* R = NewRecord<TRVUndoInsertEmptyCell>(ItemNo))
    R->Row = Row, R->Col = Col, R->RowCount = RowCount, R->ColCount = Count_;
}

// Call it before SplitCellHorz, which may shrink BestHeight. JoinCellHorz needs the height from
// before the split and cannot work it out from the two parts.
void TRVTableRows::RecordCellSplitHorz(int ItemNo, int Row, int Col, int SplitRow, bool ShrinkHeight) {
  if (auto* R = NewRecord<TRVUndoCellSpitHorz>(ItemNo))
    R->Row = Row, R->Col = Col, R->SplitRow = SplitRow, R->ShrinkHeight = ShrinkHeight,
    R->SavedBestHeight = GetCell(Row, Col)->BestHeight;
}

void TRVTableRows::RecordCellSplitVert(int ItemNo, int Row, int Col, int SplitCol, bool ShrinkWidth) {
  if (auto* R = NewRecord<TRVUndoCellSpitVert>(ItemNo))
    R->Row = Row, R->Col = Col, R->SplitCol = SplitCol, R->ShrinkWidth = ShrinkWidth,
    R->SavedBestWidth = GetCell(Row, Col)->BestWidth;
}

// The returned record still lacks the rows themselves: DoDeleteRows moves them into its SavedRows.
// A null result passed on to DoDeleteRows means the rows are destroyed.
TRVUndoDeleteRows* TRVTableRows::RecordDeleteRows(int ItemNo, int Index, int Count_) {
  auto* R = NewRecord<TRVUndoDeleteRows>(ItemNo);
  if (R) R->Index = Index, R->Count = Count_;
  return R;
}

TRVUndoDeleteCols* TRVTableRows::RecordDeleteCols(int ItemNo, int Index, int Count_) {
  auto* R = NewRecord<TRVUndoDeleteCols>(ItemNo);
  if (R) R->Index = Index, R->Count = Count_;
  return R;
}

TRVUndoCellsClear* TRVTableRows::RecordCellsClear(int ItemNo, const std::vector<int>& Rows,
                                                  const std::vector<int>& Cols) {
  auto* R = NewRecord<TRVUndoCellsClear>(ItemNo);
  if (R) R->CellRows = Rows, R->CellCols = Cols;
  return R;
}

// Saves the main cell's spans and best width, so it has to run before DoMerge replaces them. The
// slot at TopRow, LeftCol must hold a cell. Mind the argument order: columns come before rows
// here, but after them in DoMerge.
TRVUndoMerge* TRVTableRows::RecordMerge(int ItemNo, int TopRow, int LeftCol, int ColCount, int RowCount) {
  auto* R = NewRecord<TRVUndoMerge>(ItemNo);
  if (!R) return nullptr;
  const TRVTableCellData* M = GetCell(TopRow, LeftCol);
  R->Row = TopRow, R->Col = LeftCol, R->MergedRows = RowCount, R->MergedCols = ColCount;
  R->SavedSpannedRows = M->SpannedRows, R->SavedSpannedCols = M->SpannedCols, R->SavedBestWidth = M->BestWidth;
  return R;
}

void TRVTableRows::RecordUnmerge(int ItemNo, int Row, int Col, bool ByRows, bool ByCols) {
  if (auto* R = NewRecord<TRVUndoUnmerge>(ItemNo)) {
    const TRVTableCellData* Cell = GetCell(Row, Col);
    R->Row = Row, R->Col = Col, R->ByRows = ByRows, R->ByCols = ByCols;
    R->SavedSpannedCols = Cell->SpannedCols, R->SavedSpannedRows = Cell->SpannedRows;
    R->SavedBestHeight = Cell->BestHeight, R->SavedBestWidth = Cell->BestWidth;
  }
}

// ---- changes and reverses ----

void TRVTableRows::NotifyCellLeaving(TCustomRVData& Cell) const {
  TRVEditRVData* E = Table ? Table->GetEditData() : nullptr;
  auto* Root = E ? dynamic_cast<TRVEditRVData*>(E->GetAbsoluteRootData()) : nullptr;
  if (TRVEditOwner* Ed = Root ? Root->Editor() : nullptr) Ed->NotifyLiveSpellingCellRemoved(&Cell);
}

// Items are notified while the cell still has its row; the row is cleared last. AttachCell mirrors
// this by setting the row first, so its notifications also run with the row in place.
void TRVTableRows::DetachCell(TRVTableCellData& Cell) const {
  NotifyCellLeaving(Cell);
  for (int I = 0; I < Cell.GetItemCount(); ++I) Cell.GetItem(I)->NotifyMovingToUndoList(I, &Cell, nullptr);
  Cell.SetRow(nullptr);
}

void TRVTableRows::AttachCell(TRVTableCellData& Cell, TRVTableRow* Row) {
  Cell.SetRow(Row);
  for (int I = 0; I < Cell.GetItemCount(); ++I) Cell.GetItem(I)->NotifyMovingFromUndoList(I, &Cell);
}

void TRVTableRows::InsertEmptyRows(int Index, int Count_) {
  const int CC = GetColCount();
  for (int I = 0; I < Count_; ++I) InsertRow(Index, CC);
}

// Goes from the last row to the first, so a deletion does not shift the rows still to go: Index 2
// and Count_ 3 delete rows 4, 3, 2.
void TRVTableRows::RemoveRows(int Index, int Count_) {
  for (int R = Index + Count_ - 1; R >= Index; --R) DeleteRow(R);
}

void TRVTableRows::InsertEmptySlots(int Row, int Col, int RowCount, int Count_) {
  if (RowCount <= 0 || Count_ <= 0) return;
  for (int R = Row; R < Row + RowCount; ++R)
    for (int I = 0; I < Count_; ++I) GetRow(R)->InsertEmptySlot(Col);
}

// Deletes at the same Col every time, because the slots to the right move left after each
// deletion.
void TRVTableRows::RemoveSlots(int Row, int Col, int RowCount, int Count_) {
  for (int R = Row; R < Row + RowCount; ++R)
    for (int I = 0; I < Count_; ++I) GetRow(R)->Delete(Col);
}

// Destroys the cells but keeps their slots, so the row's slot count is unchanged. CreateCells
// fills such slots with new cells.
void TRVTableRows::FreeCells(int Row, int Col, int RowCount, int ColCount) {
  for (int R = Row; R < Row + RowCount; ++R)
    for (int C = Col; C < Col + ColCount; ++C) GetRow(R)->ReleaseCell(C);
}

void TRVTableRows::CreateCells(int Row, int Col, int RowCount, int ColCount) {
  for (int R = Row; R < Row + RowCount; ++R)
    for (int C = Col; C < Col + ColCount; ++C) GetRow(R)->SetCell(C, std::make_unique<TRVTableCellData>(GetRow(R)));
}

// The released cells are destroyed with whatever they hold and nothing is saved, so they must be
// empty. Col 1 with SpanCount 3 covers columns 1 to 3 and frees slots 2 and 3.
void TRVTableRows::SpreadOverEmptyCells(int Row, int Col, int SpanCount) {
  GetCell(Row, Col)->SpannedCols = SpanCount;
  for (int C = Col + 1; C < Col + SpanCount; ++C) GetRow(Row)->ReleaseCell(C);
}

// Assumes that the cell spanned one column before the spread, and puts new cells into the
// SpanCount - 1 slots after it.
void TRVTableRows::UnspreadOverEmptyCells(int Row, int Col, int SpanCount) {
  GetCell(Row, Col)->SpannedCols = 1;
  CreateCells(Row, Col + 1, 1, SpanCount - 1);
}

void TRVTableRows::SetSpanValue(bool ColumnSpan, int Row, int Col, int Value) {
  TRVTableCellData* Cell = GetCell(Row, Col);
  if (!Cell) throw EViruZoviError(errInvalidIndex);
  (ColumnSpan ? Cell->SpannedCols : Cell->SpannedRows) = Value;
}

// The content stays in the upper cell; the new lower one starts at SplitRow, which must lie inside
// the span, below Row. For Row 2, a span of 4 and SplitRow 5, New is 2 + 4 - 5 = 1. A BestHeight
// of 100 then gives the lower part 25 and, with ShrinkHeight, leaves 75 above.
void TRVTableRows::SplitCellHorz(int Row, int Col, bool ShrinkHeight, int SplitRow) {
  TRVTableCellData* Cell = GetCell(Row, Col);
  const int Old = Cell->SpannedRows, New = Row + Old - SplitRow;
  auto Part = std::make_unique<TRVTableCellData>(GetRow(SplitRow));
  Part->AssignAttributesFrom(*Cell, false, 1, 1);
  Part->BestWidth = Cell->BestWidth;
  Part->SpannedCols = Cell->SpannedCols;
  Part->SpannedRows = New;
  // Computed before the upper cell shrinks, as both shares are taken from the full height. The
  // 64-bit product keeps a large height times a span from overflowing.
  Part->BestHeight = static_cast<int32_t>(int64_t{Cell->BestHeight} * New / Old);
  if (ShrinkHeight) Cell->BestHeight = static_cast<int32_t>(int64_t{Old - New} * Cell->BestHeight / Old);
  Cell->SpannedRows -= New;
  GetRow(SplitRow)->SetCell(Col, std::move(Part));
}

// Destroys the lower part and gives its rows back to the upper cell. The height comes from the
// record because the parts need not add up: 101 split evenly over two rows gives 50 and 50, and
// without shrinking the upper cell kept all of it.
void TRVTableRows::JoinCellHorz(int Row, int Col, int32_t SavedBestHeight, int SplitRow) {
  TRVTableCellData* Cell = GetCell(Row, Col);
  std::unique_ptr<TRVTableCellData> Part = GetRow(SplitRow)->ReleaseCell(Col);
  if (!Cell || !Part) throw EViruZoviError(errInvalidIndex);
  Cell->SpannedRows += Part->SpannedRows;
  Cell->BestHeight = SavedBestHeight;
}

// The column counterpart of SplitCellHorz. Negative widths keep their sign: for Col 1, a span of
// 3, SplitCol 2 and BestWidth -60, the new cell spans 2 columns with -40, and ShrinkWidth leaves
// -20 in the old one.
void TRVTableRows::SplitCellVert(int Row, int Col, bool ShrinkWidth, int SplitCol) {
  TRVTableCellData* Cell = GetCell(Row, Col);
  const int Old = Cell->SpannedCols, New = Col + Old - SplitCol;
  auto Part = std::make_unique<TRVTableCellData>(GetRow(Row));
  Part->AssignAttributesFrom(*Cell, false, 1, 1);
  Part->BestHeight = Cell->BestHeight;
  Part->SpannedRows = Cell->SpannedRows;
  Part->SpannedCols = New;
  Part->BestWidth = static_cast<int32_t>(int64_t{Cell->BestWidth} * New / Old);
  if (ShrinkWidth) Cell->BestWidth = static_cast<int32_t>(int64_t{Old - New} * Cell->BestWidth / Old);
  Cell->SpannedCols -= New;
  GetRow(Row)->SetCell(SplitCol, std::move(Part));
}

void TRVTableRows::JoinCellVert(int Row, int Col, int32_t SavedBestWidth, int SplitCol) {
  TRVTableCellData* Cell = GetCell(Row, Col);
  std::unique_ptr<TRVTableCellData> Part = GetRow(Row)->ReleaseCell(SplitCol);
  if (!Cell || !Part) throw EViruZoviError(errInvalidIndex);
  Cell->SpannedCols += Part->SpannedCols;
  Cell->BestWidth = SavedBestWidth;
}

// With a Record, whole row objects move into it, so cells, attributes and empty slots survive for
// RestoreRows. The rows are taken as they are: spans reaching in from rows above are not adjusted
// here.
void TRVTableRows::DoDeleteRows(int, int Index, TRVUndoDeleteRows* Record, int Count_) {
  for (int R = Index; R < Index + Count_; ++R)
    for (int C = 0; C < GetRow(R)->Count(); ++C)
      if (TRVTableCellData* Cell = GetRow(R)->GetCell(C)) NotifyCellLeaving(*Cell);
  if (!Record) return RemoveRows(Index, Count_);
  std::vector<std::unique_ptr<TRVTableRow>> Taken;
  for (int R = Index; R < Index + Count_; ++R) {
    TRVTableRow* Row = GetRow(R);
    for (int C = 0; C < Row->Count(); ++C)
      if (TRVTableCellData* Cell = Row->GetCell(C))
        for (int I = 0; I < Cell->GetItemCount(); ++I) Cell->GetItem(I)->NotifyMovingToUndoList(I, Cell, Record);
    Taken.push_back(std::move(Rows_[static_cast<size_t>(R)]));
    // Held rows answer for no table: their cells' documents have no parent until restored.
    Taken.back()->Rows = nullptr;
  }
  // Erased after the loop, since the moved-out entries had to stay as placeholders to keep the row
  // indexes valid.
  Rows_.erase(Rows_.begin() + Index, Rows_.begin() + Index + Count_);
  Record->SavedRows = std::move(Taken);
}

// Inserts in ascending order, so three rows saved from Index 2 return to 2, 3 and 4. Items are
// notified once their row is back in the grid.
void TRVTableRows::RestoreRows(int Index, std::vector<std::unique_ptr<TRVTableRow>>& SavedRows) {
  for (size_t I = 0; I < SavedRows.size(); ++I) {
    TRVTableRow* Row = SavedRows[I].get();
    InsertRowObject(Index + static_cast<int>(I), std::move(SavedRows[I]));
    for (int C = 0; C < Row->Count(); ++C)
      if (TRVTableCellData* Cell = Row->GetCell(C))
        for (int J = 0; J < Cell->GetItemCount(); ++J) Cell->GetItem(J)->NotifyMovingFromUndoList(J, Cell);
  }
  SavedRows.clear();
}

// Saves the cells row by row and, within a row, from right to left. RestoreCols relies on exactly
// this order.
void TRVTableRows::DoDeleteCols(int, int Index, TRVUndoDeleteCols* Record, int Count_) {
  for (int R = 0; R < Count(); ++R)
    for (int C = Index + Count_ - 1; C >= Index; --C) {
      // Only for cells about to be destroyed; for recorded ones DetachCell sends the same notice.
      if (TRVTableCellData* Leaving = GetRow(R)->GetCell(C); Leaving && !Record) NotifyCellLeaving(*Leaving);
      std::unique_ptr<TRVTableCellData> Cell = AsCell(GetRow(R)->DeleteWithoutFree(C));
      if (!Record) continue;
      if (Cell) DetachCell(*Cell);
      // Null entries for covered slots are saved too, so that every row contributes Count_ entries
      // and RestoreCols can find its share by index.
      Record->SavedCells.push_back(std::move(Cell));
    }
}

// The grid must have as many rows as when the columns were deleted: 6 saved cells over 3 rows make
// N = 2, and row 1 takes entries 2 and 3. Inserting always at Index turns the saved right-to-left
// order round, as each cell pushes the previous one to the right.
void TRVTableRows::RestoreCols(int Index, std::vector<std::unique_ptr<TRVTableCellData>>& SavedCells) {
  if (Count() == 0 || SavedCells.size() % static_cast<size_t>(Count()) != 0) throw EViruZoviError(errInvalidIndex);
  const size_t N = SavedCells.size() / static_cast<size_t>(Count());
  for (int R = 0; R < Count(); ++R)
    for (size_t K = 0; K < N; ++K) {
      std::unique_ptr<TRVTableCellData>& Cell = SavedCells[static_cast<size_t>(R) * N + K];
      TRVTableCellData* Raw = Cell.get();
      GetRow(R)->InsertCellObject(Index, std::move(Cell));
      if (Raw) AttachCell(*Raw, GetRow(R));
    }
  SavedCells.clear();
}

// Puts each saved cell back in place of the one now in its slot. Null entries are skipped, and
// Cols must be at least as long as Rows.
void TRVTableRows::RestoreClearedCells(std::vector<std::unique_ptr<TRVTableCellData>>& SavedCells,
                                       const std::vector<int>& Rows, const std::vector<int>& Cols) {
  for (size_t I = 0; I < SavedCells.size() && I < Rows.size(); ++I) {
    if (!SavedCells[I]) continue;
    TRVTableCellData* Raw = SavedCells[I].get();
    GetRow(Rows[I])->SetCell(Cols[I], std::move(SavedCells[I]));
    AttachCell(*Raw, GetRow(Rows[I]));
  }
  SavedCells.clear();
  if (Table) Table->Changed();
}

// Collects the block's contents in its top-left cell, row by row, and leaves the other slots
// empty. With a Record, the emptied cells go into it in that same order, which UndoMerge walks
// backwards; Table must then be set, because the entries refer to it.
void TRVTableRows::DoMerge(int, int Row, int Col, bool CalcBestWidth, TRVUndoMerge* Record, int MergedRows,
                           int MergedCols, bool IntoEmpty) {
  TRVTableCellData* M = GetCell(Row, Col);
  // An empty line that carries nothing (not even a checkpoint) gives way to the content.
  const bool ReplaceEmpty = IntoEmpty && M->GetItemCount() == 1 && !M->HasData(false) && !M->GetItem(0)->Checkpoint;
  // Has to come before the loop, while the block still has the cells whose widths count.
  if (CalcBestWidth) M->BestWidth = GetBlockBestWidth(Row, Col, MergedCols, MergedRows);
  for (int R = Row; R < Row + MergedRows; ++R)
    for (int C = Col; C < Col + MergedCols; ++C) {
      if (R == Row && C == Col) continue;
      std::unique_ptr<TRVTableCellData> Cell = GetRow(R)->ReleaseCell(C);
      if (!Cell) continue;
      // Stays 0 for a cell without data, whose items remain inside it. Otherwise it tells
      // UndoMerge how many items to take back from the end of the main cell.
      int Contributed = 0;
      if (Cell->HasData(false)) {
        Contributed = Cell->GetItemCount();
        MoveItemsToEnd(*Cell, 0, *M);
      }
      if (!Record) {
        NotifyCellLeaving(*Cell);
        continue;
      }
      DetachCell(*Cell);
      TRVUndoMergeItem& Entry = Record->MergeEntries.emplace_back(*Table, R, C);
      Entry.MergedCell = std::move(Cell);
      Entry.ContributedItems = Contributed;
    }
  // The empty line goes only if other items arrived behind it, so the main cell is never left
  // without items.
  if (ReplaceEmpty && M->GetItemCount() > 1) {
    std::unique_ptr<TCustomRVItemInfo> Empty = M->Items().ReleaseItem(0);
    std::string Text = M->Items().Text(0);
    M->Items().Delete(0, 1);
    if (Record) {
      Record->SavedEmptyItem = std::move(Empty);
      Record->SavedEmptyText = std::move(Text);
    }
  }
  M->SpannedCols = MergedCols;
  M->SpannedRows = MergedRows;
}

// Works from the last entry back, because the last merged cell's items lie at the very end of M.
// If M had 1 item and two cells added 2 and 3, the second takes back items 3 to 5, then the first
// takes 1 and 2.
void TRVTableRows::UndoMerge(int, int Row, int Col, int32_t SavedBestWidth, std::vector<TRVUndoMergeItem>& MergeEntries,
                             int SavedSpannedRows, int SavedSpannedCols,
                             std::unique_ptr<TCustomRVItemInfo> SavedEmptyItem, std::string SavedEmptyText) {
  TRVTableCellData* M = GetCell(Row, Col);
  if (!M) throw EViruZoviError(errInvalidIndex);
  for (size_t I = MergeEntries.size(); I-- > 0;) {
    TRVUndoMergeItem& Entry = MergeEntries[I];
    TRVTableCellData* Cell = Entry.MergedCell.get();
    if (!Cell) continue;
    GetRow(Entry.Row)->SetCell(Entry.Col, std::move(Entry.MergedCell));
    // Attached before its contributed items return: those stayed in the document, so they must not
    // be notified as coming from the undo list.
    AttachCell(*Cell, GetRow(Entry.Row));
    const int N = std::min(Entry.ContributedItems, M->GetItemCount());
    if (N > 0) MoveItemsToEnd(*M, M->GetItemCount() - N, *Cell);
  }
  MergeEntries.clear();
  // The replaced empty line returns once the merged cells have taken all their items and M has
  // none left.
  if (SavedEmptyItem && M->GetItemCount() == 0) M->AddItemAsIs(std::move(SavedEmptyText), std::move(SavedEmptyItem));
  M->SpannedRows = SavedSpannedRows;
  M->SpannedCols = SavedSpannedCols;
  M->BestWidth = SavedBestWidth;
}

// Frees the cells that unmerging put into the old block, with their contents, and then restores
// the main cell's saved spans and sizes. The loops stop at the grid's edges if the saved spans
// reach past them.
void TRVTableRows::UndoUnmerge(int Row, int Col, int SavedSpannedCols, int SavedSpannedRows, int32_t SavedBestHeight,
                               int32_t SavedBestWidth) {
  TRVTableCellData* Cell = GetCell(Row, Col);
  if (!Cell) throw EViruZoviError(errInvalidIndex);
  for (int R = Row; R < Row + SavedSpannedRows && R < Count(); ++R)
    for (int C = Col; C < Col + SavedSpannedCols && C < GetRow(R)->Count(); ++C)
      if (R != Row || C != Col) GetRow(R)->ReleaseCell(C);
  Cell->SpannedCols = SavedSpannedCols;
  Cell->SpannedRows = SavedSpannedRows;
  Cell->BestHeight = SavedBestHeight;
  Cell->BestWidth = SavedBestWidth;
}

}  // namespace quillamy
