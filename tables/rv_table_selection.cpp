// The block selection of cells, the hit tests of the grid lines, rows and columns, and the
// resizing of columns and rows by a dragged grid line (undo-recorded cell size changes).
#include <algorithm>
#include <cstdlib>

#include "editing/rv_edit_data.h"
#include "layout/rv_formatted_data.h"
#include "platform/base/scope_guard.h"
#include "tables/rv_table_item.h"

namespace quillamy {

// ---- selection ----

bool TRVTableItemInfo::IsCellSelected(int Row, int Col) {
  // Asking can change state: the bounds call below drops a block whose corners no longer lie in
  // the grid, so a test may clear CellsSelected.
  if (!CellsSelected) return false;
  int MR, MC;
  // A slot inside a merged cell answers for the whole merged cell, so its slots agree.
  const TRVTableCellData* M = Rows_->GetMainCell(Row, Col, MR, MC);
  int T, L, CC, RC;
  if (!M || !GetNormalizedSelectionBounds(false, T, L, CC, RC)) return false;
  // Half-open ranges overlap on both axes, so a merged cell counts when any part of it lies in the
  // block. With L = 1 and CC = 2, a cell at MC = 0 spanning two columns passes: 1 < 2 and 0 < 3.
  return L < MC + M->SpannedCols && MC < L + CC && T < MR + M->SpannedRows && MR < T + RC;
}

// Turns the anchor and its signed offsets into a top-left corner with positive counts. Anchor (3,
// 2) with offsets (-2, -1) and unmerged corners gives top 1, left 1, three rows and two columns.
// On false the outputs stay -1, -1, 0, 0.
bool TRVTableItemInfo::GetNormalizedSelectionBounds(bool IncludeEditedCell, int& TopRow, int& LeftCol, int& ColCount_,
                                                    int& RowCount_) {
  TopRow = LeftCol = -1;
  ColCount_ = RowCount_ = 0;
  int AR = -1, AC = -1, BR = -1, BC = -1;
  const TRVTableCellData* A = CellsSelected ? Rows_->GetMainCell(SelAnchorRow, SelAnchorCol, AR, AC) : nullptr;
  const TRVTableCellData* B =
      A ? Rows_->GetMainCell(SelAnchorRow + SelRowOffs, SelAnchorCol + SelColOffs, BR, BC) : nullptr;
  if (CellsSelected && (!A || !B)) {
    // An anchor or corner outside the grid (the grid changed under it): no block.
    CellsSelected = false;
    MouseSelecting = false;
    ReleaseChosenCell();
  }
  if (CellsSelected) {
    TopRow = std::min(AR, BR);
    LeftCol = std::min(AC, BC);
    // Only the two corner cells widen the block. A merged cell between them that sticks out does
    // not move these bounds, yet IsCellSelected still counts it by overlap.
    const int Bottom = std::max(AR + A->SpannedRows - 1, BR + B->SpannedRows - 1);
    const int Right = std::max(AC + A->SpannedCols - 1, BC + B->SpannedCols - 1);
    ColCount_ = Right - LeftCol + 1;
    RowCount_ = Bottom - TopRow + 1;
    return true;
  }
  // Only a cell being edited counts: a cell merely chosen (no editor open) is no block.
  int ER = -1, EC = -1;
  if (IncludeEditedCell && GetEditedCell(ER, EC) && ER < RowCount() && EC < ColCount())
    if (const TRVTableCellData* Cell = GetCell(ER, EC)) {
      TopRow = ER;
      LeftCol = EC;
      ColCount_ = Cell->SpannedCols;
      RowCount_ = Cell->SpannedRows;
      return true;
    }
  return false;
}

// Offsets run from the anchor to the opposite corner, so 0, 0 selects one cell. The cell editor
// closes even when the document then refuses the selection.
void TRVTableItemInfo::Select(int StartRow, int StartCol, int RowOffs, int ColOffs) {
  if (!InDocument_) return;
  CloseInplaceEditor(true);
  auto* D = dynamic_cast<TCustomRVFormattedData*>(GetMainRVData());
  if (!D || !(D->GetOptions() & rvoAllowSelection)) return;
  D->SetPartialSelectedItem(this);
  CellsSelected = true;
  SelAnchorRow = StartRow;
  SelAnchorCol = StartCol;
  SelRowOffs = RowOffs;
  SelColOffs = ColOffs;
  // The coordinates were stored unchecked; marking asks for the bounds, which drops a block that
  // reaches outside the grid.
  MarkSelectedCells();
  D->InvalidateControl();
  D->DoSelect();
}

void TRVTableItemInfo::SelectCols(int StartCol, int Count) { Select(0, StartCol, RowCount() - 1, Count - 1); }

void TRVTableItemInfo::SelectRows(int StartRow, int Count) {
  // The row is indexed below for its slot count, so it must be checked first.
  if (StartRow < 0 || StartRow >= RowCount()) return;
  Select(StartRow, 0, Count - 1, Rows_->GetRow(StartRow)->Count() - 1);
}

void TRVTableItemInfo::DeselectCells() {
  CloseInplaceEditor(true);
  CellsSelected = false;
  // Reset before marking: with no anchor left, the exception in MarkSelectedCells spares no cell
  // and each one loses its inner selection.
  SelAnchorRow = SelAnchorCol = -1;
  SelRowOffs = SelColOffs = 0;
  MarkSelectedCells();
  ReleaseChosenCell();
  if (auto* D = dynamic_cast<TCustomRVFormattedData*>(GetMainRVData())) {
    D->InvalidateControl();
    D->DoSelect();
  }
}

void TRVTableItemInfo::MarkSelectedCells() {
  Rows_->ForEachCell([&](int R, int C, TRVTableCellData& Cell) {
    if (IsCellSelected(R, C)) {
      Cell.StateFlags |= rvstCompletelySelected;
      return;
    }
    // Reached only by cells outside the block. The anchor cell keeps its inner selection here,
    // which matters when no block is in force but the anchor is still set.
    if (R != SelAnchorRow || C != SelAnchorCol) Cell.Deselect(nullptr, false);
    Cell.StateFlags &= ~rvstCompletelySelected;
  });
}

// ---- hit tests ----

namespace {

// Half the line's width on either side, but at least 2 pixels, so a thin line can still be
// grabbed: width 1 gives 2, width 10 gives 5.
bool Near(int P, int X, int W) { return std::abs(P - X) <= std::max(W / 2, 2); }

// The grid-line test along one axis: the starts of the tracks, the table's extent, the gap
// between tracks and the outer border's width.
int BorderAt(int X, const std::vector<int32_t>& Starts, int32_t Extent, int Gap, int Outer, int& LineStart,
             int& LinePos) {
  // The result is 0 for the leading border, N for the trailing one, I + 1 for the line after track
  // I, and -1 for none. LineStart is the start of the track that the line ends, so it stays -1 for
  // the leading border.
  LineStart = LinePos = -1;
  if (X < 0 || X > Extent || Starts.empty()) return -1;
  if (Near(Outer / 2, X, Outer)) {
    LinePos = Outer / 2;
    return 0;
  }
  const int N = static_cast<int>(Starts.size());
  if (Near(Extent - Outer / 2, X, Outer)) {
    LineStart = Starts[static_cast<size_t>(N - 1)];
    LinePos = Extent - Outer / 2;
    return N;
  }
  // The outer borders were tried first and win where tolerances meet. With starts 10 and 100 and a
  // gap of 4, X from 96 to 100 gives 1, LineStart 10 and LinePos 98.
  for (int I = 0; I + 1 < N; ++I)
    if (Near(Starts[static_cast<size_t>(I + 1)] - Gap / 2, X, Gap)) {
      LineStart = Starts[static_cast<size_t>(I)];
      LinePos = Starts[static_cast<size_t>(I + 1)] - (Gap + 1) / 2;
      return I + 1;
    }
  return -1;
}

// Needs ascending starts: a start beyond X means X fell in a gap. With starts 0 and 60 and sizes
// 50 and 40, X = 50 gives 0 (the far edge counts), 55 gives -1 and 60 gives 1.
int TrackAt(int X, const std::vector<int32_t>& Starts, const std::vector<int32_t>& Sizes) {
  for (size_t I = 0; I < Starts.size() && I < Sizes.size(); ++I) {
    if (Starts[I] > X) return -1;
    if (X <= Starts[I] + Sizes[I]) return static_cast<int>(I);
  }
  return -1;
}

}  // namespace

int TRVTableItemInfo::GetColBorderAt(int X, int& LineStart, int& LinePos) const {
  // A layout with another number of columns than the grid cannot be matched to it, so no line is
  // reported.
  if (static_cast<int>(Fmt_->ColumnLefts.size()) != ColCount()) return LineStart = LinePos = -1;
  // Between two columns lie both cells' borders and the spacing: a border of 1 and spacing of 2
  // make a gap of 4.
  return BorderAt(X, Fmt_->ColumnLefts, Fmt_->Width, 2 * CellBorderWidth + CellHSpacing,
                  BorderWidth + BorderHSpacing + CellBorderWidth, LineStart, LinePos);
}

int TRVTableItemInfo::GetRowBorderAt(int Y, int& LineStart, int& LinePos) const {
  if (static_cast<int>(Fmt_->RowTops.size()) != RowCount()) return LineStart = LinePos = -1;
  return BorderAt(Y, Fmt_->RowTops, Fmt_->Height, 2 * CellBorderWidth + CellVSpacing,
                  BorderWidth + BorderVSpacing + CellBorderWidth, LineStart, LinePos);
}

int TRVTableItemInfo::GetColAt(int X) const { return TrackAt(X, Fmt_->ColumnLefts, Fmt_->ColumnWidths); }

int TRVTableItemInfo::GetRowAt(int Y) const { return TrackAt(Y, Fmt_->RowTops, Fmt_->RowContentHeights); }

// ---- resizing ----

int32_t TRVTableItemInfo::GetHorzExtraWidth() const {
  // The width that no cell content can use. Three columns with spacing 2, table border 1, border
  // spacing 2 and cell border 1 give 4 + 6 + 6 = 16.
  const int CC = ColCount();
  return (CC - 1) * CellHSpacing + 2 * (BorderWidth + BorderHSpacing) + 2 * CC * CellBorderWidth;
}

// A negative BestWidth is a percentage. One such cell ending in the column is enough; a merged
// cell running past it does not count.
bool TRVTableItemInfo::IsPercentColumn(int Col) const {
  for (int R = 0; R < RowCount(); ++R) {
    int MR = 0, MC = 0;
    const TRVTableCellData* C = Rows_->GetMainCell(R, Col, MR, MC);
    if (C && TableLen(C->BestWidth) < 0 && MC + C->SpannedCols - 1 == Col) return true;
  }
  return false;
}

// NewWidth runs from the column's left to the dragged line, so padding and half the gap come off
// before it is stored.
void TRVTableItemInfo::ResizeColumn(int Col, int NewWidth, bool KeepNext) {
  const auto& F = *Fmt_;
  const int CC = ColCount();
  if (Col < 0 || Col >= CC || static_cast<int>(F.ColumnLefts.size()) != CC) return;
  if (IsInEditableDocument() && !CanChange()) return;
  const int I = GetMyItemNo();
  // All early returns come before this call, because W0 must reach FinishModification below.
  const int32_t W0 = StartModification(I);
  const int64_t p = CellPadding, cb = CellBorderWidth, hs = CellHSpacing, Outer = BorderWidth + BorderHSpacing + cb;
  const int32_t TableWidth = F.Width;
  const auto Changes = [&](int R, int C, int32_t V) {
    const bool Differs = GetCell(R, C)->BestWidth != V;
    SetBestWidthOfCell(V, R, C, I);
    return Differs;
  };
  // Main cells covering column A from the left that end in it.
  const auto ForEachCovering = [&](int A, auto&& Fn) {
    // A cell spanning several rows is visited once for each of them.
    for (int R = 0; R < RowCount(); ++R) {
      if (GetCell(R, A)) continue;
      int MR, MC;
      TRVTableCellData* M = Rows_->GetMainCell(R, A, MR, MC);
      if (!M || MC == A || MC + M->SpannedCols - 1 > A) continue;
      Fn(*M, MR, MC);
    }
  };
  const auto PixelRule = [&](int A, int64_t N, bool Next) {
    const bool Last = A == CC - 1;
    int64_t E = N;
    if (Next) {
      // R is the line that ends the neighbour, which stays put while its left side moves. With
      // lefts 10 and 200 around it, N = 100, cb = 1 and hs = 4, R is 197 and E is 197 - 110 - 2 -
      // 1 = 84.
      const int64_t R = Last ? TableWidth - Outer / 2 : F.ColumnLefts[static_cast<size_t>(A + 1)] - cb - (hs + 1) / 2;
      E = R - (F.ColumnLefts[static_cast<size_t>(A - 1)] + N) - (hs + 1) / 2 - cb;
    }
    // For N = 100, p = 2, cb = 1 and hs = 4 an inner column stores 100 - 4 - 1 - 2 = 93.
    const int64_t G = Last ? E - 2 * p - (Outer + 1) / 2 : E - 2 * p - cb - hs / 2;
    bool Changed = false;
    // The setter stands before the "||", so it runs for each cell even after one has changed. The
    // minimum of 1 keeps a pixel width from turning into a percentage.
    for (int R = 0; R < RowCount(); ++R)
      if (TRVTableCellData* Cell = GetCell(R, A); Cell && Cell->SpannedCols == 1)
        Changed = Changes(R, A, static_cast<int32_t>(std::clamp<int64_t>(G, 1, INT32_MAX))) || Changed;
    if (Next) return;
    ForEachCovering(A, [&](TRVTableCellData& M, int MR, int MC) {
      // Swaps the last column's share for the new one: width 150, column 60, N = 80 and p = 2 give
      // 166. If a single-column cell changed, 0 is stored instead.
      const int64_t V = M.Width - F.ColumnWidths[static_cast<size_t>(A)] + N - 2 * p;
      Changes(MR, MC, Changed ? 0 : static_cast<int32_t>(std::clamp<int64_t>(V, 1, INT32_MAX)));
    });
  };
  const auto PercentRule = [&](int A, int64_t N) {
    const int64_t D = A == CC - 1 ? N - Outer / 2 : N - cb - hs / 2;
    const int64_t Base = TableWidth - GetHorzExtraWidth();
    // A table no wider than its spacing and borders has no width to take a share of.
    if (Base <= 0) return;
    // Truncated to whole percents: D = 50 of Base 400 gives -12. A share under one percent becomes
    // -1, since 0 would no longer be a percentage.
    int64_t P = -(D * 100 / Base);
    if (P >= 0) P = -1;
    bool Changed = false;
    for (int R = 0; R < RowCount(); ++R)
      if (TRVTableCellData* Cell = GetCell(R, A); Cell && Cell->SpannedCols == 1)
        Changed = Changes(R, A, static_cast<int32_t>(std::max<int64_t>(P, INT32_MIN))) || Changed;
    ForEachCovering(A, [&](TRVTableCellData& M, int MR, int MC) {
      // The share is measured from the merged cell's own left: D = 50, column left 200, cell left
      // 100 and Base 400 give -37.
      int64_t V = -((D + F.ColumnLefts[static_cast<size_t>(A)] - M.Left) * 100 / Base);
      if (V >= 0) V = -1;
      Changes(MR, MC, Changed ? 0 : static_cast<int32_t>(std::max<int64_t>(V, INT32_MIN)));
    });
  };
  {
    BeginTableUndoGroup();
    // The group closes at the end of this block, before FinishModification, and also if a setter
    // throws.
    TScopeGuard End([&] { EndTableUndoGroup(); });
    if (IsPercentColumn(Col)) {
      PercentRule(Col, NewWidth);
    } else {
      PixelRule(Col, NewWidth, false);
      // The next column gives or takes the difference, unless its width is a percentage.
      if (!KeepNext && Col < CC - 1 && !IsPercentColumn(Col + 1)) PixelRule(Col + 1, NewWidth, true);
    }
  }
  Changed();
  FinishModification(I, W0);
  SignalChange();
}

void TRVTableItemInfo::ResizeRow(int Row, int NewHeight) {
  const auto& F = *Fmt_;
  const int RC = RowCount();
  if (Row < 0 || Row >= RC || static_cast<int>(F.RowTops.size()) != RC) return;
  if (IsInEditableDocument() && !CanChange()) return;
  const int I = GetMyItemNo();
  const int32_t W0 = StartModification(I);
  const int64_t p = CellPadding, cb = CellBorderWidth, vs = CellVSpacing;
  const int64_t C = int64_t{NewHeight} - 2 * p;
  // For NewHeight 40, p = 2, vs = 4 and cb = 1 an inner row stores 36 - 2 - 1 = 33.
  const int64_t D = Row == RC - 1 ? C - (BorderWidth + BorderVSpacing + cb + 1) / 2 : C - vs / 2 - cb;
  // The new bottom in table coordinates, from which merged cells starting higher up get their
  // height.
  const int64_t E = D + F.RowTops[static_cast<size_t>(Row)];
  {
    BeginTableUndoGroup();
    TScopeGuard End([&] { EndTableUndoGroup(); });
    bool Changed = false;
    for (int Col = 0; Col < Rows_->GetRow(Row)->Count(); ++Col)
      if (TRVTableCellData* Cell = GetCell(Row, Col); Cell && Cell->SpannedRows == 1) {
        const int32_t V = static_cast<int32_t>(std::clamp<int64_t>(D, 0, INT32_MAX));
        // Compared before the setter below overwrites the old height.
        Changed = Cell->BestHeight != V || Changed;
        SetBestHeightOfCell(V, Row, Col, I);
      }
    for (int Col = 0; Col < Rows_->GetRow(Row)->Count(); ++Col) {
      if (GetCell(Row, Col)) continue;
      int MR, MC;
      TRVTableCellData* M = Rows_->GetMainCell(Row, Col, MR, MC);
      // Keeps merged cells that start above and end in this row; MC != Col skips their further
      // columns, so each is set once.
      if (!M || MR >= Row || MR + M->SpannedRows - 1 > Row || MC != Col) continue;
      // With E = 133 and a cell top of 60 the height is 73, or 0 when a single-row cell already
      // took the change.
      SetBestHeightOfCell(Changed ? 0 : static_cast<int32_t>(std::clamp<int64_t>(E - M->Top, 0, INT32_MAX)), MR, MC, I);
    }
  }
  Changed();
  FinishModification(I, W0);
  SignalChange();
}

}  // namespace quillamy
