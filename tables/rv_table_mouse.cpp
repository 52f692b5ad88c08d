// The table's mouse: a click in a cell opens the cell editor there, a drag from cell to cell
// selects a block, a press on the outer border selects a row or a column, and a dragged grid
// line resizes a column or a row (the line follows the mouse drawn with an inverting pen).
// The document passes points relative to the table's top-left corner.
#include <algorithm>

#include "editing/rv_edit_data.h"
#include "layout/rv_formatted_data.h"
#include "platform/base/scope_guard.h"
#include "platform/graphics/canvas.h"
#include "tables/rv_table_inplace_edit.h"
#include "tables/rv_table_item.h"

namespace quillamy {

namespace {

// Tests the cell's rectangle less the padding on all four sides. The near edges are included and
// the far ones are not: with Left 10, Width 50 and Padding 4, X may run from 14 to 55. A cell no
// wider or higher than twice the padding contains no point at all.
bool InContentBox(const TRVTableCellData& Cell, int32_t Padding, int X, int Y) {
  return X >= Cell.Left + Padding && X < Cell.Left + Cell.Width - Padding && Y >= Cell.Top + Padding &&
         Y < Cell.Top + Cell.Height - Padding;
}

void FocusWindowOf(TCustomRVFormattedData& D) {
  if (TWindowHost* Host = D.GetWindowHost()) Host->SetFocus();
}

}  // namespace

// Makes the given cell the anchor of a block selection and takes the mouse. All refusals come
// before the first assignment, so on false the earlier anchor and offsets are unchanged.
bool TRVTableItemInfo::StartMouseSelection(int Row, int Col) {
  auto* D = dynamic_cast<TCustomRVFormattedData*>(GetMainRVData());
  if (!D || !(D->GetOptions() & rvoAllowSelection) || (Options & rvtoNoCellSelect)) return false;
  SelAnchorRow = Row;
  SelAnchorCol = Col;
  // Zero offsets mean the block is still the anchor alone. CellsSelected stays false until
  // HandleMouseMove reaches another cell.
  SelRowOffs = SelColOffs = 0;
  CellsSelected = false;
  D->SetPartialSelectedItem(this);
  D->SetMouseCapture(this, ItemLeft, ItemTop);
  MarkSelectedCells();
  MouseSelecting = true;
  return true;
}

// True when the document's selection covers the whole table. A selection that starts at this item
// must start at offset 0, and one that ends at it must end at offset 1. For item 5, bounds (5,0)
// to (5,1) pass, while (5,1) to (7,0) fail.
bool TRVTableItemInfo::IsInsideDocumentSelection() {
  auto* D = dynamic_cast<TCustomRVFormattedData*>(GetMainRVData());
  const int I = GetMyItemNo();
  if (!D || I < 0 || !D->SelectionExists(false, false)) return false;
  int S = -1, SO = 0, E = -1, EO = 0;
  D->GetSelectionBounds(S, SO, E, EO, true);
  if (S < 0 || E < 0) return false;
  return !(S > I || (S == I && SO != 0) || E < I || (E == I && EO != 1));
}

bool TRVTableItemInfo::HandleMouseMove(uint32_t Shift, int X, int Y, int ItemNo, TCustomRVData* RVData) {
  (void)ItemNo;
  auto* D = dynamic_cast<TCustomRVFormattedData*>(RVData);
  // While a grid line is being dragged, the move belongs to the drawing callback set in
  // HandleMouseDown, so neither cursor nor selection changes here.
  if (Rows_->Empty() || !D || D->UsesXorDrawing(this)) return false;
  // The cells take table-relative points while the handlers run.
  TRestoreOnExit<int32_t> OX(DrawnX, 0), OY(DrawnY, 0);
  // A busy table swallows the move: it reports it as handled but touches nothing.
  if (BusyCount >= 1) return true;
  const int32_t Padding = CellPadding;
  int R = -1, C = -1;
  if (GetCellAt(X, Y, R, C)) {
    if (MouseSelecting && (Shift & ssLeft)) {
      // Offsets are signed and counted from the anchor: with anchor row 2, column 3 and the mouse
      // over row 1, column 5 they are -1 and 2. Coming back to the anchor makes both 0, which ends
      // the block again.
      const int NewColOffs = C - SelAnchorCol, NewRowOffs = R - SelAnchorRow;
      const bool Moved = NewColOffs != SelColOffs || NewRowOffs != SelRowOffs;
      SelColOffs = NewColOffs;
      SelRowOffs = NewRowOffs;
      CellsSelected = SelColOffs != 0 || SelRowOffs != 0;
      // Moves within one cell leave the offsets alone and so cost no marking or repainting.
      if (Moved) {
        MarkSelectedCells();
        D->InvalidateControl();
        if (InplaceEditor_) InplaceEditor_->SetCellSelectionMode(CellsSelected);
      }
    }
    TRVTableCellData* Cell = GetCell(R, C);
    // Once a block is selected, the cell under the mouse no longer gets the moves. Those moves,
    // like moves over the padding, end with the arrow cursor below.
    if (!(MouseSelecting && CellsSelected) && InContentBox(*Cell, Padding, X, Y)) {
      Cell->MouseMove(static_cast<TShiftState>(Shift), X, Y);
      return true;
    }
  } else {
    const bool Editable = dynamic_cast<TRVEditRVData*>(RVData) != nullptr;
    const bool Selection = (D->GetOptions() & rvoAllowSelection) != 0;
    int LS = 0, LP = 0;
    // Border 0 is the outer one, which selects, and a positive number is a grid line, which
    // resizes. Only the numbers matter here, so the limits and positions returned in LS and LP are
    // dropped.
    const int V = GetColBorderAt(X, LS, LP), H = GetRowBorderAt(Y, LS, LP);
    TCursor Cursor = crArrow;
    if ((Options & rvtoRowSelect) && V == 0 && Selection)
      Cursor = crRVSelectRow;
    else if (Editable && (Options & rvtoColSizing) && V > 0)
      Cursor = crHSplit;
    else if ((Options & rvtoColSelect) && H == 0 && Selection)
      Cursor = crRVSelectCol;
    else if (Editable && (Options & rvtoRowSizing) && H > 0)
      Cursor = crVSplit;
    D->SetControlCursor(Cursor);
    return true;
  }
  D->SetControlCursor(crArrow);
  return true;
}

// Tries the cell editor first, then selection in the cell, then grid lines and outer borders. The
// result is false on every path, so it tells the caller nothing about what was done.
bool TRVTableItemInfo::HandleMouseDown(int Button, uint32_t Shift, int X, int Y, int ItemNo, TCustomRVData* RVData) {
  auto* D = dynamic_cast<TCustomRVFormattedData*>(RVData);
  if (Rows_->Empty() || BusyCount > 0 || !D || (D->StateFlags & rvstDblClickSelected)) return false;
  // Nothing leaves the handler: a cell editor that cannot close now keeps the press.
  try {
    const bool Editable = dynamic_cast<TRVEditRVData*>(RVData) != nullptr;
    int R = -1, C = -1;
    if ((Button == mbLeft || Button == mbRight) && Editable && (Options & rvtoEditing) && GetCellAt(X, Y, R, C)) {
      // A right press on something already selected returns before StartEditing and leaves the
      // selection as it is.
      if (Button == mbRight && (IsCellSelected(R, C) || IsInsideDocumentSelection())) return false;
      StartEditing(ItemNo, R, C, (Shift & ssCtrl) != 0, false, false, Button == mbLeft, false);
      // StartEditing may end without an editor on this cell, so this is checked before the press
      // is passed on. Otherwise the press is treated below like one in a table that is not being
      // edited.
      if (TRVTableInplaceEdit* E = InplaceEditor_.get(); E && E->Row == R && E->Col == C) {
        const TRVTableCellData* Cell = GetCell(R, C);
        if (E->GetHost()) E->GetHost()->SetCapture();
        // The editor takes points relative to its cell, less the vertical shift of the content: Y
        // 50 in a cell with Top 20 and shift 6 becomes 24.
        E->MouseDown(static_cast<TMouseButton>(Button), static_cast<TShiftState>(Shift), X - Cell->Left,
                     Y - Cell->Top - E->Cell->GetVShift());
        return false;
      }
    }
    TRestoreOnExit<int32_t> OX(DrawnX, 0), OY(DrawnY, 0);
    if (GetCellAt(X, Y, R, C)) {
      CloseInplaceEditor(true);
      if (Editable) FocusWindowOf(*D);
      TRVTableCellData* Cell = GetCell(R, C);
      if (Button == mbLeft || Button == mbRight) {
        // The chosen cell is remembered for HandleMouseUp, which compares it with the cell under a
        // right click.
        D->AssignActiveSubData(Cell, this);
        ChosenRow = R;
        ChosenCol = C;
      }
      if (InContentBox(*Cell, CellPadding, X, Y))
        Cell->MouseDown(static_cast<TMouseButton>(Button), static_cast<TShiftState>(Shift), X, Y);
      // StartMouseSelection has side effects and stands last in the condition, so it runs only for
      // a left press with no drag start posted.
      if (Button == mbLeft && !(D->GetAbsoluteRootData()->StateFlags & rvstDragStartPosted) &&
          StartMouseSelection(R, C))
        D->InvalidateControl();
      return false;
    }
    if (Button == mbLeft && (Options & (rvtoRowSizing | rvtoColSizing | rvtoRowSelect | rvtoColSelect))) {
      int LinePos = 0, V = -1, H = -1;
      if ((Editable && (Options & rvtoColSizing)) || (Options & rvtoRowSelect)) {
        V = GetColBorderAt(X, DragLimit, LinePos);
        DragStartPos = X;
      }
      const auto StartDrag = [&](bool Column) {
        // The editor closes first: when it cannot, no drag starts.
        SaveEditingState();
        DragBorder = Column ? V : H;
        // The distance from the press to the line is kept, so a press slightly beside the line
        // does not shift the result.
        DragDelta = LinePos - (Column ? X : Y);
        D->AssignXorDrawing(
            [this](TCustomRVFormattedData* Sender, TShiftState, int32_t PX, int32_t PY) {
              Sender->DrawOnWindow([&](TCanvas& Canvas) { DrawDragLine(Canvas, PX, PY); });
            },
            this);
        D->SetMouseCapture(this, ItemLeft, ItemTop);
        DragIsColumn = Column;
        DragKeepNext = (Shift & ssShift) != 0;
      };
      // A column drag has to start before the row border is looked up, because that lookup
      // overwrites DragLimit, LinePos and DragStartPos.
      if (V > 0 && Editable && (Options & rvtoColSizing)) {
        StartDrag(true);
        return false;
      }
      if ((Editable && (Options & rvtoRowSizing)) || (Options & rvtoColSelect)) {
        H = GetRowBorderAt(Y, DragLimit, LinePos);
        DragStartPos = Y;
      }
      if (H > 0 && Editable && (Options & rvtoRowSizing)) {
        StartDrag(false);
        return false;
      }
      if (H == 0 && (Options & rvtoColSelect)) {
        if (const int Col = GetColAt(X); Col >= 0) {
          SelectCols(Col, 1);
          D->SetMouseCapture(this, ItemLeft, ItemTop);
        }
        return false;
      }
      // Only the outer border, number 0, goes on to select a row; a grid line or no border at all
      // ends here.
      if (V != 0) return false;
      if (Options & rvtoRowSelect)
        if (const int Row = GetRowAt(Y); Row >= 0) {
          SelectRows(Row, 1);
          D->SetMouseCapture(this, ItemLeft, ItemTop);
        }
      return false;
    }
    CloseInplaceEditor(true);
    if (Editable) FocusWindowOf(*D);
  } catch (const ERVTableInplaceError&) {
  }
  return false;
}

bool TRVTableItemInfo::HandleMouseUp(int Button, uint32_t Shift, int X, int Y, int ItemNo, TCustomRVData* RVData) {
  auto* D = dynamic_cast<TCustomRVFormattedData*>(RVData);
  if (Rows_->Empty() || BusyCount >= 1 || !D) return false;
  TRestoreOnExit<int32_t> OX(DrawnX, 0), OY(DrawnY, 0);
  const auto Btn = static_cast<TMouseButton>(Button);
  const auto Sh = static_cast<TShiftState>(Shift);
  int R = -1, C = -1;
  if (Btn == mbRight || Btn == mbMiddle) {
    const bool OverCell = GetCellAt(X, Y, R, C);
    if (!InplaceEditor_ && OverCell && InContentBox(*GetCell(R, C), CellPadding, X, Y))
      GetCell(R, C)->MouseUp(Btn, Sh, X, Y);
    // The chosen position is checked against the present row and cell counts before use. The
    // document's selection survives only if the click is in the chosen cell and that cell's
    // document has a selection of its own; otherwise it collapses to offset 1 of the table.
    if (Btn == mbRight && OverCell && (D->GetOptions() & rvoRClickDeselects) && !IsCellSelected(R, C) &&
        !IsInsideDocumentSelection()) {
      TRVTableCellData* Chosen =
          ChosenRow >= 0 && ChosenRow < RowCount() && ChosenCol >= 0 && ChosenCol < Rows_->GetRow(ChosenRow)->Count()
              ? GetCell(ChosenRow, ChosenCol)
              : nullptr;
      auto* ChosenDoc = Chosen ? dynamic_cast<TCustomRVFormattedData*>(Chosen->GetEditingRVData()) : nullptr;
      if (R != ChosenRow || C != ChosenCol || !ChosenDoc || !ChosenDoc->SelectionExists(false, false))
        D->SetSelectionBounds(ItemNo, 1, ItemNo, 1);
    }
    return false;
  }
  if (Btn != mbLeft) return false;
  if (D->UsesXorDrawing(this)) {
    // A line drag ends: the line goes, the new size is applied when the document may change.
    D->UnassignXorDrawing(this);
    // The drag is over: the table lets go of the mouse before it changes.
    D->ReleaseMouseCapture(this);
    // Border N closes the track with index N - 1. With the line at 100, a press at 103 (delta -3),
    // limit 60 and release at 153, the new width is 153 - 60 - 3 = 90. Releasing where the press
    // was changes nothing.
    if (DragIsColumn && X != DragStartPos)
      ResizeColumn(DragBorder - 1, X - DragLimit + DragDelta, DragKeepNext);
    else if (!DragIsColumn && Y != DragStartPos)
      ResizeRow(DragBorder - 1, Y - DragLimit + DragDelta);
    // Pairs with SaveEditingState in StartDrag, so it also runs when no size changed.
    RestoreEditingState();
    return false;
  }
  // The release goes to the cell where the selection began, even if the mouse is now over another
  // one.
  if (MouseSelecting && !InplaceEditor_) {
    if (TRVTableCellData* Anchor = GetCell(SelAnchorRow, SelAnchorCol)) Anchor->MouseUp(Btn, Sh, X, Y);
  } else if (!MouseSelecting && !InplaceEditor_ && GetCellAt(X, Y, R, C) &&
             InContentBox(*GetCell(R, C), CellPadding, X, Y)) {
    GetCell(R, C)->MouseUp(Btn, Sh, X, Y);
  }
  // Done without asking whether a selection was running, since selecting a row or column by the
  // border captures the mouse too.
  D->ReleaseMouseCapture(this);
  MouseSelecting = false;
  return false;
}

void TRVTableItemInfo::DrawDragLine(TCanvas& Canvas, int X, int Y) {
  auto* D = dynamic_cast<TCustomRVFormattedData*>(GetMainRVData());
  if (!D) return;
  Canvas.Pen().SetMode(pmNot);
  Canvas.Pen().SetWidth(1);
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Brush().SetStyle(bsClear);
  // Three dots a pixel apart, then a gap of three: drawn twice, the line is gone.
  const auto Dots = [&](int32_t Length, auto&& Pixel) {
    for (int32_t P = 0; P < Length; P += 8)
      for (int32_t K : {0, 2, 4}) Pixel(P + K);
  };
  if (DragIsColumn) {
    // DragLimit is relative to the table and -1 means no limit. ItemLeft less the scroll offset
    // brings it to window coordinates: 20 - 50 + 100 keeps the line at 70 or further right.
    if (DragLimit != -1) X = std::max(X, ItemLeft - D->GetHOffs() + DragLimit);
    Dots(D->GetHeight(), [&](int32_t P) {
      Canvas.MoveTo(X, P);
      Canvas.LineTo(X, P + 1);
    });
  } else {
    if (DragLimit != -1) Y = std::max(Y, ItemTop - D->GetVOffs() + DragLimit);
    Dots(D->GetWidth(), [&](int32_t P) {
      Canvas.MoveTo(P, Y);
      Canvas.LineTo(P + 1, Y);
    });
  }
  // Without this, later drawing with the same pen would go on inverting.
  Canvas.Pen().SetMode(pmCopy);
}

}  // namespace quillamy
