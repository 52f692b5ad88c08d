/*
 * Implements the table commands of the editor: inserting a table, toggling grid lines, and
 * changing or selecting parts of the table at the caret. For the last kind, TrvActionTableCell
 * finds the innermost table and the editor that holds it, then asks the derived command through
 * IsEnabledOnTable and ExecuteOnTable. A true result from ExecuteOnTable means the table changed
 * and is still in place, so the base reformats it and reports the change; false ends the command
 * there. Commands on single cells share the walk in ForEachSelectedCell, which both tests cells
 * for the checked state and applies changes. Commands made of several table calls wrap them in
 * InModifyGroup to form one undo group.
 */
#include "commands/table_actions.h"

#include <algorithm>
#include <map>
#include <utility>

#include "commands/action_registry.h"
#include "commands/control_panel.h"
#include "commands/dialog_runner.h"
#include "commands/item_dialogs.h"
#include "commands/table_dialogs.h"
#include "editing/rv_editor.h"
#include "editing/rv_undo_group_types.h"
#include "layout/rv_document_face.h"
#include "layout/rv_formatted_data.h"
#include "platform/base/scope_guard.h"
#include "platform/base/swallowed.h"
#include "tables/rv_table_inplace_edit.h"

namespace quillamy {

namespace {

// The table at the caret (the innermost one) with the editor whose document holds it.
TRVTableItemInfo* CaretTable(TCustomViruZoviEdit* Editor, TCustomViruZoviEdit*& TableEditor) {
  TRVTableItemInfo* Table = nullptr;
  TableEditor = nullptr;
  // TableEditor may differ from Editor when the caret is in a nested table; item numbers of the
  // table belong to TableEditor.
  if (!Editor || !Editor->FindCaretItemOfClass(TableEditor, Table)) return nullptr;
  return Table;
}

// The four bounds are set for the caller's use only when the result is true; callers leave them
// uninitialised and must test it first.
bool HasBlock(TRVTableItemInfo* Table, int& Top, int& Left, int& Cols, int& Rows) {
  return Table->GetNormalizedSelectionBounds(true, Top, Left, Cols, Rows);
}

bool HasBlock(TRVTableItemInfo* Table) {
  int Top, Left, Cols, Rows;
  return HasBlock(Table, Top, Left, Cols, Rows);
}

// Runs Fn inside one undo group of type 13 in group mode, which ends also when Fn raises.
template <class F>
void InModifyGroup(TCustomViruZoviEdit* Editor, F&& Fn) {
  // The group is opened before group mode is switched on, and the guard is made right after, so
  // that Fn cannot leave the mode on.
  Editor->BeginUndoGroup(rvugModifyItem);
  Editor->SetUndoGroupMode(true);
  TScopeGuard Off([Editor] { Editor->SetUndoGroupMode(false); });
  Fn();
}

// The table item selected and deleted as one ordinary deletion.
void DeleteTableItem(TCustomViruZoviEdit* Editor, int ItemNo) {
  // Offsets 0 and 1 are the places before and after the item, so the selection covers exactly the
  // table. Callers must not touch the table afterwards and return false, which keeps ExecuteTarget
  // from reformatting an item that is gone.
  DocumentFace(*Editor).SetSelectionBounds(ItemNo, 0, ItemNo, 1);
  Editor->DeleteSelection();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Insert Table

void TrvActionInsertTable::UpdateTarget(TControl* Target) {
  TrvAction::UpdateTarget(Target);
  if (!Enabled) return;
  TCustomViruZoviEdit* E = GetControl(Target);
  if (!E) return;
  const auto* Table =
      dynamic_cast<const TRVTableItemInfo*>(DocumentFace(*E->GetInnermostEditor()).PartialSelectedItem());
  // The command is off while cells of a table are selected, but the caret resting inside a cell
  // leaves it on.
  Enabled = !(Table && Table->CellsSelected);
}

// Shares the document width, less 10, among the columns after taking off spacing and borders. With
// a width of 650, 3 columns, cell spacing 2, border 1, border spacing 2 and cell borders of 1, the
// extras are 4 + 6 + 6 = 16 and each column gets (640 - 16) / 3 = 208. Zero means no fixed width.
int32_t TrvActionInsertTable::AutoCellWidth(int32_t DocWidth, int Cols) const {
  if (Cols < 1) return 0;
  // The sums are made in 64 bits so that large spacing or column counts cannot overflow before the
  // division.
  const int64_t W = static_cast<int64_t>(DocWidth) - 10;
  const int64_t Extra = static_cast<int64_t>(Cols - 1) * Look.CellHSpacing +
                        2 * (int64_t{Look.BorderWidth} + Look.BorderHSpacing) +
                        2 * static_cast<int64_t>(Cols) * Look.CellBorderWidth;
  const int64_t Width = (W - Extra) / Cols;
  // Columns that do not fit stay automatic: a negative width would read as a percentage.
  return Width < 1 ? 0 : static_cast<int32_t>(Width);
}

void TrvActionInsertTable::ExecuteTarget(TControl* Target) {
  TCustomViruZoviEdit* E = GetControl(Target);
  if (!E) return;
  TfrmInsTable Form;
  Form.FormCreate();
  Form.SetRowCount(RowCount);
  Form.SetColCount(ColCount);
  Form.SetBestWidth(BestWidth);
  if (ShowModal(Form) != mrOk) return;
  // The numbers become the next defaults only on request; this table takes its own from the form
  // either way.
  if (Form.CtlGetChecked(*Form.cbRemember)) {
    BestWidth = Form.GetBestWidth();
    RowCount = Form.GetRowCount();
    ColCount = Form.GetColCount();
  }
  const int Cols = Form.GetColCount();
  std::unique_ptr<TRVTableItemInfo> Table = TRVTableItemInfo::CreateSized(Form.GetRowCount(), Cols, E->RVData());
  // The reference is needed because the unique_ptr is empty once it has been moved into
  // InsertItem.
  TRVTableItemInfo& T = *Table;
  // Copies just the look part of the table, so its rows and cells stay as created. AutoCellWidth
  // reads the same Look, so its widths fit this table.
  static_cast<TRVTableLook&>(T) = Look;
  T.BestWidth = Form.GetBestWidth();
  // With no width chosen for the table, the cells get equal widths instead. The width comes from
  // the innermost editor and is cut to the printable width when a handler supplies a positive one.
  if (T.BestWidth == 0) {
    int32_t DocWidth = DocumentFace(*E->GetInnermostEditor()).DocumentWidth();
    if (OnGetPrintableWidth)
      if (const int32_t Page = OnGetPrintableWidth(*E); Page > 0) DocWidth = std::min(DocWidth, Page);
    const int32_t W = AutoCellWidth(DocWidth, Cols);
    if (W > 0) T.Rows().ForEachCell([W](int, int, TRVTableCellData& Cell) { Cell.BestWidth = W; });
  }
  // The handler runs before insertion, while the table is not yet part of the document, and can
  // still adjust it.
  if (OnInserting) OnInserting(this, &T);
  // A refused insertion frees the table.
  if (E->InsertItem(std::string(), std::move(Table))) T.EditCell(0, 0);
}

// ---------------------------------------------------------------------------------------------
// Grid lines

void TrvActionTableGrid::UpdateTarget(TControl* Target) {
  (void)Target;
  Enabled = !Disabled;
  Checked = RVTableGridStyleEditing != psClear;
}

void TrvActionTableGrid::ExecuteTarget(TControl* Target) {
  (void)Target;
  // The style is one global value for all editors, which is why Target is ignored and every editor
  // is repainted. Switching on takes the style from the settings.
  RVTableGridStyleEditing = RVTableGridStyleEditing == psClear ? RVASettings().TableGridStyle : psClear;
  InvalidateAllViruZovis();
}

// ---------------------------------------------------------------------------------------------
// The table at the caret

void TrvActionTableCell::UpdateTarget(TControl* Target) {
  // Starting from false lets each early return leave the command disabled.
  Enabled = false;
  if (!RVASettings().ActionsEnabled || Disabled) return;
  try {
    if (!HandlesTarget(Target)) return;
    TCustomViruZoviEdit* E2 = nullptr;
    TRVTableItemInfo* Table = CaretTable(GetControl(Target), E2);
    if (!Table) return;
    Enabled = IsEnabledOnTable(E2, Table, Table->GetMyItemNo());
  } catch (const std::exception&) {
    ReportSwallowed(std::current_exception(), "command update");
    Enabled = false;
  }
}

void TrvActionTableCell::ExecuteTarget(TControl* Target) {
  TCustomViruZoviEdit* E = GetControl(Target);
  // A table command works while an item holds the mouse (a table border being dragged).
  if (!E || !E->CanChangeWhileCaptured()) return;
  TCustomViruZoviEdit* E2 = nullptr;
  TRVTableItemInfo* Table = CaretTable(E, E2);
  if (!Table) return;
  // The number is read while the table is surely in its document, as ExecuteOnTable may delete it.
  const int ItemNo = Table->GetMyItemNo();
  // Must come before ExecuteOnTable touches the table; the value it returns is handed to
  // ReformatAfterChange once the change is made.
  const int32_t Data = E2->StartItemModification(ItemNo);
  // False covers a cancelled dialog, a command that only selects, and a table deleted as a whole.
  // None of them needs this reformatting.
  if (!ExecuteOnTable(E2, Table, ItemNo)) return;
  E2->ReformatAfterChange(TRVItemsChange::Item(ItemNo, Data));
  E2->Change();
}

bool TrvActionTableRCBase::IsEnabledOnTable(TCustomViruZoviEdit*, TRVTableItemInfo* Table, int) {
  return HasBlock(Table);
}

bool TrvActionTableInsertRowsAbove::ExecuteOnTable(TCustomViruZoviEdit*, TRVTableItemInfo* Table, int) {
  Table->InsertRowsAbove(1);
  return true;
}

bool TrvActionTableInsertRowsBelow::ExecuteOnTable(TCustomViruZoviEdit*, TRVTableItemInfo* Table, int) {
  int Count = 1;
  if (AllowMultiple) {
    int Top, Left, Cols, Rows;
    if (!HasBlock(Table, Top, Left, Cols, Rows)) return false;
    // The count is asked for only when the block reaches the last row: in a table of 5 rows, a
    // block from row 3 with 2 rows does, one from row 1 does not and adds a single row. Cancelling
    // the question changes nothing.
    if (Top + Rows == Table->RowCount() && !AskInteger(LanguageMessage(579), LanguageMessage(580), Count)) return false;
  }
  Table->InsertRowsBelow(Count);
  return true;
}

bool TrvActionTableInsertColLeft::ExecuteOnTable(TCustomViruZoviEdit*, TRVTableItemInfo* Table, int) {
  Table->InsertColsLeft(1);
  return true;
}

bool TrvActionTableInsertColRight::ExecuteOnTable(TCustomViruZoviEdit*, TRVTableItemInfo* Table, int) {
  Table->InsertColsRight(1);
  return true;
}

bool TrvActionTableDeleteRows::ExecuteOnTable(TCustomViruZoviEdit* Editor, TRVTableItemInfo* Table, int ItemNo) {
  int Top, Left, Cols, Rows;
  if (!HasBlock(Table, Top, Left, Cols, Rows)) return false;
  // A block over all rows would leave a table without rows, so the table item itself is deleted.
  // That deletion is an ordinary one, outside the modify group.
  if (Rows >= Table->RowCount()) {
    DeleteTableItem(Editor, ItemNo);
    return false;
  }
  InModifyGroup(Editor, [Table] {
    Table->DeleteSelectedRows();
    // Removing rows that merged cells ran through can leave rows or columns without cells of their
    // own; both clean-ups belong to the same undo group.
    Table->DeleteEmptyRows();
    Table->DeleteEmptyCols();
  });
  return true;
}

bool TrvActionTableDeleteCols::ExecuteOnTable(TCustomViruZoviEdit* Editor, TRVTableItemInfo* Table, int ItemNo) {
  int Top, Left, Cols, Rows;
  if (!HasBlock(Table, Top, Left, Cols, Rows)) return false;
  // Row 0 gives the number of columns. Like the test in the row command, this turns deleting every
  // column into deleting the table.
  if (Cols >= Table->Rows().GetRow(0)->Count()) {
    DeleteTableItem(Editor, ItemNo);
    return false;
  }
  InModifyGroup(Editor, [Table] {
    Table->DeleteSelectedCols();
    Table->DeleteEmptyRows();
    Table->DeleteEmptyCols();
  });
  return true;
}

bool TrvActionTableSelectRows::ExecuteOnTable(TCustomViruZoviEdit*, TRVTableItemInfo* Table, int) {
  int Top, Left, Cols, Rows;
  if (HasBlock(Table, Top, Left, Cols, Rows)) Table->SelectRows(Top, Rows);
  // Selecting changes no content, so false avoids a needless reformat and change report.
  return false;
}

bool TrvActionTableSelectCols::ExecuteOnTable(TCustomViruZoviEdit*, TRVTableItemInfo* Table, int) {
  int Top, Left, Cols, Rows;
  if (HasBlock(Table, Top, Left, Cols, Rows)) Table->SelectCols(Left, Cols);
  return false;
}

bool TrvActionTableDeleteTable::ExecuteOnTable(TCustomViruZoviEdit* Editor, TRVTableItemInfo*, int ItemNo) {
  DeleteTableItem(Editor, ItemNo);
  return false;
}

bool TrvActionTableDeleteTable::IsEnabledOnTable(TCustomViruZoviEdit*, TRVTableItemInfo*, int) { return true; }

bool TrvActionTableMergeCells::ExecuteOnTable(TCustomViruZoviEdit* Editor, TRVTableItemInfo* Table, int) {
  InModifyGroup(Editor, [Table] {
    int Top, Left, Cols, Rows;
    // The bounds are read before merging, because the merge and the clean-ups change the selection
    // and the grid they describe.
    const bool Block = HasBlock(Table, Top, Left, Cols, Rows);
    Table->MergeSelectedCells(true);
    Table->DeleteEmptyRows();
    Table->DeleteEmptyCols();
    // The merged cell stays selected.
    if (Block) Table->Select(Top, Left, 0, 0);
  });
  return true;
}

bool TrvActionTableMergeCells::IsEnabledOnTable(TCustomViruZoviEdit*, TRVTableItemInfo* Table, int) {
  return Table->CanMergeSelectedCells(true);
}

bool TrvActionTableSplitCells::ExecuteOnTable(TCustomViruZoviEdit* Editor, TRVTableItemInfo* Table, int) {
  TfrmRVSplit Form;
  Form.FormCreate();
  // The form offers only what the selection allows: unmerging in a direction needs a cell that
  // spans in it, and merging first needs a block that can be merged.
  const bool RowSpans = SelectionHasRowSpans(Table), ColSpans = SelectionHasColSpans(Table);
  Form.cbUnmergeRows->Enabled = RowSpans;
  Form.CtlSetChecked(*Form.cbUnmergeRows, RowSpans);
  Form.cbUnmergeCols->Enabled = ColSpans;
  Form.CtlSetChecked(*Form.cbUnmergeCols, ColSpans);
  Form.rbUnmerge->Enabled = RowSpans || ColSpans;
  Form.cbMerge->Enabled = Table->CanMergeSelectedCells(true);
  if (ShowModal(Form) != mrOk) return false;
  if (Form.rbSplit->Checked) {
    InModifyGroup(Editor, [&] {
      // Merging comes first so that the splits below divide the one merged cell and not each
      // selected cell.
      if (Form.cbMerge->Enabled && Form.cbMerge->Checked) Table->MergeSelectedCells(true);
      // A count of 1 means no split in that direction. With 3 columns and 1 row, just the vertical
      // split runs.
      if (const int Cols = SpinValue(*Form.seColumns); Cols > 1) Table->SplitSelectedCellsVertically(Cols);
      if (const int Rows = SpinValue(*Form.seRows); Rows > 1) Table->SplitSelectedCellsHorizontally(Rows);
      Table->DeleteEmptyRows();
      Table->DeleteEmptyCols();
    });
  } else {
    Table->UnmergeSelectedCells(Form.cbUnmergeRows->Enabled && Form.cbUnmergeRows->Checked,
                                Form.cbUnmergeCols->Enabled && Form.cbUnmergeCols->Checked);
  }
  return true;
}

bool TrvActionTableSplitCells::IsEnabledOnTable(TCustomViruZoviEdit*, TRVTableItemInfo* Table, int) {
  int Top, Left, Cols, Rows;
  if (!HasBlock(Table, Top, Left, Cols, Rows)) return false;
  int MainRow = 0, MainCol = 0;
  // Finds the cell that covers the block's corner. If its spans equal the block, exactly one cell
  // is selected, for instance one plain cell or one merged over 2 by 3, and it can be split. A
  // block of several cells must be mergeable instead.
  const TRVTableCellData* Cell = Table->Rows().GetMainCell(Top, Left, MainRow, MainCol);
  if (Cell && Cell->SpannedCols == Cols && Cell->SpannedRows == Rows) return true;
  return Table->CanMergeSelectedCells(true);
}

bool TrvActionTableSelectTable::ExecuteOnTable(TCustomViruZoviEdit*, TRVTableItemInfo* Table, int) {
  Table->SelectRows(0, Table->RowCount());
  return false;
}

bool TrvActionTableSelectTable::IsEnabledOnTable(TCustomViruZoviEdit*, TRVTableItemInfo*, int) { return true; }

bool TrvActionTableSelectCell::ExecuteOnTable(TCustomViruZoviEdit*, TRVTableItemInfo* Table, int) {
  int Row = -1, Col = -1;
  // Takes the cell being edited and turns it into a selected cell; without an edited cell nothing
  // happens.
  if (Table->GetEditedCell(Row, Col)) Table->Select(Row, Col, 0, 0);
  return false;
}

bool TrvActionTableSelectCell::IsEnabledOnTable(TCustomViruZoviEdit*, TRVTableItemInfo* Table, int) {
  int Row = -1, Col = -1;
  return Table->GetEditedCell(Row, Col) != nullptr;
}

bool TrvActionTableProperties::ExecuteOnTable(TCustomViruZoviEdit* Editor, TRVTableItemInfo* Table, int) {
  TfrmRVItemProp Form;
  Form.FormCreate();
  Form.ExternalColorDialog = RVASettings().ColorDialog.Get();
  Form.FormActivate();
  Form.LoadTable(Table);
  // The form holds its own values until this point, so cancelling leaves the table untouched and
  // opens no undo group.
  if (ShowModal(Form) != mrOk) return false;
  InModifyGroup(Editor, [&] { Form.ApplyToTable(Editor, Table); });
  return true;
}

bool TrvActionTableProperties::IsEnabledOnTable(TCustomViruZoviEdit*, TRVTableItemInfo*, int) { return true; }

// ---------------------------------------------------------------------------------------------
// The selected cells one by one

bool TrvActionTableMultiCellAttributes::ProcessCell(TRVTableItemInfo*, bool, int, int, int) { return true; }

void TrvActionTableMultiCellAttributes::ForEachSelectedCell(TRVTableItemInfo* Table, int Mode) {
  int EditedRow = -1, EditedCol = -1;
  // Row and column of -1 match no cell, so the comparison below fails everywhere when no cell is
  // being edited.
  if (!Table->GetEditedCell(EditedRow, EditedCol)) EditedRow = EditedCol = -1;
  bool First = true;
  for (int R = 0; R < Table->RowCount(); ++R)
    for (int C = 0; C < Table->Rows().GetRow(R)->Count(); ++C) {
      // Places covered by a merged neighbour have no cell of their own and are skipped, so
      // ProcessCell may use GetCell without a null check.
      if (!Table->GetCell(R, C)) continue;
      // The cell being edited counts as well, so the commands work with just the caret in a cell
      // and nothing selected.
      if (!Table->IsCellSelected(R, C) && !(R == EditedRow && C == EditedCol)) continue;
      if (!ProcessCell(Table, First, Mode, C, R)) return;
      // Stays true until one cell has been processed, not merely for row 0, column 0.
      First = false;
    }
}

bool TrvActionTableCellVAlign::ExecuteOnTable(TCustomViruZoviEdit* Editor, TRVTableItemInfo* Table, int) {
  InModifyGroup(Editor, [&] { ForEachSelectedCell(Table, cwApply); });
  return true;
}

bool TrvActionTableCellVAlign::IsEnabledOnTable(TCustomViruZoviEdit*, TRVTableItemInfo* Table, int) {
  if (!HasBlock(Table)) return false;
  // Must be reset before each walk, since the result of the last update is still stored. The test
  // then clears it at the first cell that differs.
  AllEqual_ = true;
  ForEachSelectedCell(Table, cwTest);
  Checked = AllEqual_;
  return true;
}

bool TrvActionTableCellVAlign::ProcessCell(TRVTableItemInfo* Table, bool, int Mode, int Col, int Row) {
  if (Mode == cwApply) {
    Table->SetVAlignOfCell(VAlign_, Row, Col);
    return true;
  }
  // Overwriting is enough, with no need to combine results: a false value ends the walk at once.
  // If the second of three cells differs, the third is not looked at.
  AllEqual_ = Table->GetCell(Row, Col)->VAlign == VAlign_;
  return AllEqual_;
}

bool TrvActionTableCellBorder::ExecuteOnTable(TCustomViruZoviEdit* Editor, TRVTableItemInfo* Table, int) {
  // Checked: the side shows in every cell, so the command hides it.
  const int Mode = Checked ? cwHide : cwApply;
  InModifyGroup(Editor, [&] { ForEachSelectedCell(Table, Mode); });
  return true;
}

bool TrvActionTableCellBorder::IsEnabledOnTable(TCustomViruZoviEdit*, TRVTableItemInfo* Table, int) {
  // With a cell border width of 0 there is no line to show or hide, so the command is disabled and
  // its old check mark removed.
  if (Table->CellBorderWidth == 0 || !HasBlock(Table)) {
    Checked = false;
    return false;
  }
  AllVisible_ = true;
  ForEachSelectedCell(Table, cwTest);
  Checked = AllVisible_;
  return true;
}

bool TrvActionTableCellBorder::ProcessCell(TRVTableItemInfo* Table, bool, int Mode, int Col, int Row) {
  if (Mode == cwTest) {
    AllVisible_ = GetSide(Table->GetCell(Row, Col)->VisibleBorders);
    return AllVisible_;
  }
  // This is reached for both cwApply and cwHide; the comparison turns the mode into visible or
  // hidden.
  SetSide(Table, Row, Mode == cwApply, Col);
  return true;
}

// Sides 0 to 3 are left, top, right and bottom; another value stands for all four, which count as
// visible only together.
bool TrvActionTableCellSideBorder::GetSide(const TRVBooleanRect& V) {
  switch (Side_) {
    case 0:
      return V.Left;
    case 1:
      return V.Top;
    case 2:
      return V.Right;
    case 3:
      return V.Bottom;
    default:
      return V.Left && V.Top && V.Right && V.Bottom;
  }
}

void TrvActionTableCellSideBorder::SetSide(TRVTableItemInfo* Table, int Row, bool Visible, int Col) {
  const TRVBooleanRect& V = Table->GetCell(Row, Col)->VisibleBorders;
  // All four flags are copied first because the table sets them in one call; the sides not chosen
  // are passed back as they were.
  bool L = V.Left, T = V.Top, R = V.Right, B = V.Bottom;
  switch (Side_) {
    case 0:
      L = Visible;
      break;
    case 1:
      T = Visible;
      break;
    case 2:
      R = Visible;
      break;
    case 3:
      B = Visible;
      break;
    default:
      L = T = R = B = Visible;
      break;
  }
  Table->SetVisibleBordersOfCell(L, T, R, B, Row, Col);
}

bool TrvActionTableCellNoBorders::ExecuteOnTable(TCustomViruZoviEdit* Editor, TRVTableItemInfo* Table, int) {
  // Passes cwHide whatever Checked says, so using the command again does not bring the borders
  // back.
  InModifyGroup(Editor, [&] { ForEachSelectedCell(Table, cwHide); });
  return true;
}

bool TrvActionTableCellNoBorders::IsEnabledOnTable(TCustomViruZoviEdit*, TRVTableItemInfo* Table, int) {
  // Keeps the command from looking like a toggle, since it has no state of its own to show.
  Checked = false;
  return HasBlock(Table);
}

// ---------------------------------------------------------------------------------------------

void RegisterTableActions() {
  RegisterActionClass<TrvActionInsertTable>();
  RegisterActionClass<TrvActionTableGrid>();
  RegisterActionClass<TrvActionTableInsertRowsAbove>();
  RegisterActionClass<TrvActionTableInsertRowsBelow>();
  RegisterActionClass<TrvActionTableInsertColLeft>();
  RegisterActionClass<TrvActionTableInsertColRight>();
  RegisterActionClass<TrvActionTableDeleteRows>();
  RegisterActionClass<TrvActionTableDeleteCols>();
  RegisterActionClass<TrvActionTableDeleteTable>();
  RegisterActionClass<TrvActionTableMergeCells>();
  RegisterActionClass<TrvActionTableSplitCells>();
  RegisterActionClass<TrvActionTableSelectTable>();
  RegisterActionClass<TrvActionTableSelectRows>();
  RegisterActionClass<TrvActionTableSelectCols>();
  RegisterActionClass<TrvActionTableSelectCell>();
  RegisterActionClass<TrvActionTableCellVAlignTop>();
  RegisterActionClass<TrvActionTableCellVAlignMiddle>();
  RegisterActionClass<TrvActionTableCellVAlignBottom>();
  RegisterActionClass<TrvActionTableCellVAlignDefault>();
  RegisterActionClass<TrvActionTableCellLeftBorder>();
  RegisterActionClass<TrvActionTableCellRightBorder>();
  RegisterActionClass<TrvActionTableCellTopBorder>();
  RegisterActionClass<TrvActionTableCellBottomBorder>();
  RegisterActionClass<TrvActionTableCellAllBorders>();
  RegisterActionClass<TrvActionTableCellNoBorders>();
  RegisterActionClass<TrvActionTableProperties>();
}

}  // namespace quillamy
