// Table layout: the minimal width, column widths from content, wished pixel and percent widths
// and spare width, row heights from content and wished heights, merged cells spread over their
// columns and rows, and the cells' rectangles; every cell document is laid out at its width.
#include "tables/rv_table_layout.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "model/rv_item.h"
#include "model/rv_para_info.h"
#include "model/rv_style.h"
#include "platform/base/arith.h"
#include "platform/base/thread_scope.h"
#include "tables/rv_table_item.h"
#include "tables/rv_table_print.h"

namespace quillamy {

TRVTableItemFormattingInfo::TRVTableItemFormattingInfo(bool AWithRows) : WithRows(AWithRows) {}
TRVTableItemFormattingInfo::~TRVTableItemFormattingInfo() = default;

void TRVTableItemFormattingInfo::Clear() {
  ColumnWidths.clear();
  ColumnLefts.clear();
  RowContentHeights.clear();
  RowTops.clear();
}

TCellPtblRVData* TRVTableItemFormattingInfo::PrintCell(int Row, int Col, int ColCount) const {
  const size_t I = static_cast<size_t>(Row) * static_cast<size_t>(ColCount) + static_cast<size_t>(Col);
  return I < Rows.size() ? Rows[I].get() : nullptr;
}

int32_t TRVTableRowPiece::PageOf(int32_t Slot, int32_t Row) const {
  const auto It = std::lower_bound(Cells.begin(), Cells.end(), Slot,
                                   [](const TRVTableCellPage& P, int32_t S) { return P.Slot < S; });
  if (It != Cells.end() && It->Slot == Slot) return It->Page;
  return Row <= WindowLastRow ? 0 : -1;
}

const TRVScreenDeviceRes* TRVTableItemInfo::Device() const {
  const TDevice* D = TThreadScope<TDevice>::Find(this);
  return D ? D->Res : nullptr;
}

int32_t TRVTableItemInfo::ToDeviceX(int32_t Value) const {
  const TRVScreenDeviceRes* D = Device();
  return D ? MulDiv(Value, D->DevicePpiX, D->ScreenPpiX) : Value;
}

int32_t TRVTableItemInfo::ToDeviceY(int32_t Value) const {
  const TRVScreenDeviceRes* D = Device();
  return D ? MulDiv(Value, D->DevicePpiY, D->ScreenPpiY) : Value;
}

void TRVTableItemInfo::Changed() {
  Changed_ = true;
  Fmt_->Width = 0;
}

// One layout pass (or one minimal-width measurement) of a table.
class TRVTableLayout {
 public:
  TRVTableLayout(TRVTableItemInfo& T, TCanvas* Canvas, bool Printing)
      : T_(T),
        Rows_(T.Rows()),
        Canvas_(Canvas),
        Printing_(Printing),
        RowCount_(T.RowCount()),
        ColCount_(T.ColCount()),
        p(TableLen(T.CellPadding)),
        cb(TableLen(T.CellBorderWidth)),
        hs(TableLen(T.CellHSpacing)),
        vs(TableLen(T.CellVSpacing)),
        bw(TableLen(T.BorderWidth)),
        bhs(TableLen(T.BorderHSpacing)),
        bvs(TableLen(T.BorderVSpacing)),
        IgnoreW_((T.Options & rvtoIgnoreContentWidth) != 0),
        IgnoreH_((T.Options & rvtoIgnoreContentHeight) != 0) {}

  int32_t MeasureMinWidth();
  void Format(int32_t Width, TRVTableItemFormattingInfo& Info, bool Force);
  // The wished widths in pixels (of the table, columns and merged cells) count Num / Den of
  // their size: a table fitted to a narrower text width keeps its proportions.
  void ScaleWishedWidths(int64_t Num, int64_t Den) {
    FitNum_ = Num;
    FitDen_ = Den;
  }
  // After a layout too wide for its page, with what the cells hold giving way (TGivingWay):
  // whether a column's minimum width drops. When one does, the layouts after share the width
  // out so: the other columns without wished widths take what their text needs not to wrap,
  // at most an equal share of the spare width, and the columns that gave way take what is
  // left, up to what their content needs at its own size.
  bool GiveWay();

 private:
  int32_t DX(int32_t V) const { return T_.ToDeviceX(V); }
  // A wished width in pixels on the device.
  int32_t WX(int32_t V) const { return static_cast<int32_t>(int64_t{DX(V)} * FitNum_ / FitDen_); }
  int32_t DY(int32_t V) const { return T_.ToDeviceY(V); }
  int32_t HorzExtra() const { return DX((ColCount_ - 1) * hs + 2 * (bw + bhs) + 2 * ColCount_ * cb); }
  int32_t VertExtra() const { return DY(2 * (RowCount_ * p + bw + bvs) + (RowCount_ - 1) * vs + 2 * RowCount_ * cb); }
  TRVTableCellData* Cell(int R, int C) const { return Rows_.GetCell(R, C); }

  int32_t GetMinWidth(TRVTableCellData& Cell);
  int32_t GetContentHeight(TRVTableCellData& Cell, bool BestHeightWins) const;
  int32_t GetColMinWidth(int Col);
  int32_t GetColPixelWidth(int Col) const;
  int32_t GetColPercentWidth(int Col, int32_t Base) const;
  bool IsPercentColumn(int Col) const;
  int32_t RowBestHeight(int Row) const;
  int32_t RowHeight(int Row, bool BestHeightWins) const;
  // Whether row Row holds a cell of its own ending at or above LastRow (from FirstEnds_).
  bool HasCellEndingWithin(int Row, int LastRow) const;
  int32_t PrintedDocHeight(int R, int C, TRVTableCellData& Cell) const;
  // The columns' minimum content widths (merged cells spread over their columns) and their sum.
  int32_t ColumnMinima(std::vector<int32_t>& Mins);
  // The width the cell's text takes without wrapping.
  int32_t GetNeedWidth(TRVTableCellData& Cell);
  // Spare width for the columns that gave way (kind 3) and the free ones (kind 0).
  void ShareWithGivingColumns();

  void DistributeMinWidth(int Col, int Span, int32_t Need, std::vector<int32_t>& Mins, int32_t& Total);
  void DistributeWidth(int Col, int Span, int32_t Need, int LevelLimit);
  void DistributeHeight(int Row, int Col, TRVTableCellData& Cell);
  void PlaceColumns(bool Force);
  void PlaceRows();
  // Two-pass fair share over the columns First..First+Span-1 (those where Eligible).
  void FairShare(int First, int Span, const std::vector<bool>& Eligible, int32_t Need, std::vector<int32_t>& Widths,
                 int32_t& Total);

  TRVTableItemInfo& T_;
  TRVTableRows& Rows_;
  TCanvas* Canvas_;
  bool Printing_;
  int RowCount_, ColCount_;
  const int32_t p, cb, hs, vs, bw, bhs, bvs;
  bool IgnoreW_, IgnoreH_;
  // State of Format.
  TRVTableItemFormattingInfo* Info_ = nullptr;
  bool AllFixed_ = false;
  int32_t MinSum_ = 0;
  int32_t Spare_ = 0;
  // How each column got its width, in the order DistributeWidth widens them: a free column
  // first, then one given a width in pixels, then in percent, and last one that gave way.
  enum class TColumnSizing { Free, Pixel, Percent, GaveWay };
  std::vector<TColumnSizing> Sizing_;
  // Row heights: FirstCellEnds of the grid.
  std::vector<int64_t> FirstEnds_;
  // At most 1: Num <= Den.
  int64_t FitNum_ = 1, FitDen_ = 1;
  // Printing: the column minima of the last layout.
  std::vector<int32_t> Minima_;
  // After GiveWay: the columns that gave way and the width each column's content needs not to
  // wrap, everything at its own size.
  bool GivingWay_ = false;
  std::vector<bool> Giving_;
  std::vector<int32_t> Needs_;
};

int32_t TRVTableLayout::GetMinWidth(TRVTableCellData& Cell) {
  // An edited cell's items are in its editor's document.
  TCustomRVFormattedData* Ed = Printing_ ? nullptr : T_.EditedCellDocument(&Cell);
  TCustomRVFormattedData& Doc = Ed ? *Ed : Cell;
  const int N = Doc.GetItemCount();
  if (N == 0) return 0;
  if (N == 1 && Doc.GetItem(0)->StyleNo >= 0 && Doc.Items().Text(0).empty()) {
    const TRVStyle* S = Cell.GetRVStyle();
    if (!S) return 0;
    const TParaInfo& P = *S->ParaStyles().GetItem(Doc.GetItem(0)->ParaNo);
    return DX(P.LeftIndent + P.RightIndent + P.FirstIndent);
  }
  TRVScreenDeviceRes Res;
  const TRVScreenDeviceRes* R = nullptr;
  if (const TRVScreenDeviceRes* Device = T_.Device()) {
    Res = *Device;
    R = &Res;
  }
  const int32_t W = Doc.CalculateMinDocWidth(R, Canvas_ ? Canvas_ : Cell.GetCanvas());
  return W == 0 ? 10 : W;
}

int32_t TRVTableLayout::GetNeedWidth(TRVTableCellData& Cell) {
  TRVScreenDeviceRes Res;
  const TRVScreenDeviceRes* R = nullptr;
  if (const TRVScreenDeviceRes* Device = T_.Device()) {
    Res = *Device;
    R = &Res;
  }
  return Cell.CalculateUnwrappedDocWidth(R, Canvas_ ? Canvas_ : Cell.GetCanvas());
}

int32_t TRVTableLayout::GetContentHeight(TRVTableCellData& Cell, bool BestHeightWins) const {
  if (BestHeightWins && TableLen(Cell.BestHeight) != 0) return TableLen(Cell.BestHeight);
  return std::max(TableLen(Cell.BestHeight), Cell.DocumentHeight);
}

int32_t TRVTableLayout::GetColMinWidth(int Col) {
  int32_t M = 0;
  for (int R = 0; R < RowCount_; ++R)
    if (TRVTableCellData* C = Cell(R, Col); C && C->SpannedCols == 1) M = std::max(M, GetMinWidth(*C));
  return M;
}

int32_t TRVTableLayout::GetColPixelWidth(int Col) const {
  int32_t M = 0;
  for (int R = 0; R < RowCount_; ++R)
    if (TRVTableCellData* C = Cell(R, Col); C && C->SpannedCols == 1) {
      if (TableLen(C->BestWidth) < 0) return 0;
      M = std::max(M, TableLen(C->BestWidth));
    }
  return M;
}

int32_t TRVTableLayout::GetColPercentWidth(int Col, int32_t Base) const {
  int32_t M = 0;
  for (int R = 0; R < RowCount_; ++R)
    if (TRVTableCellData* C = Cell(R, Col); C && C->SpannedCols == 1 && TableLen(C->BestWidth) < 0)
      M = std::max(M, static_cast<int32_t>(int64_t{Base} * -int64_t{TableLen(C->BestWidth)} / 100));
  return M;
}

bool TRVTableLayout::IsPercentColumn(int Col) const { return T_.IsPercentColumn(Col); }

int32_t TRVTableLayout::RowBestHeight(int Row) const {
  int32_t M = 0;
  const TRVTableRow* RowObj = Rows_.GetRow(Row);
  for (int C = 0; C < RowObj->Count(); ++C)
    if (const TRVTableCellData* Cl = RowObj->GetCell(C); Cl && Cl->SpannedRows <= 1)
      M = std::max(M, TableLen(Cl->BestHeight));
  return M;
}

int32_t TRVTableLayout::RowHeight(int Row, bool BestHeightWins) const {
  int32_t M = 0;
  const TRVTableRow* RowObj = Rows_.GetRow(Row);
  for (int C = 0; C < RowObj->Count(); ++C)
    if (TRVTableCellData* Cl = RowObj->GetCell(C); Cl && Cl->SpannedRows <= 1)
      M = std::max(M, GetContentHeight(*Cl, BestHeightWins));
  return M == 0 ? 10 : M;
}

bool TRVTableLayout::HasCellEndingWithin(int Row, int LastRow) const {
  return FirstEnds_[static_cast<size_t>(Row)] <= LastRow;
}

namespace {

// A grid that breaks the invariants: the main cell of every slot, found slot by slot.
bool WalkedAllColumnsFixed(const TRVTableRows& Rows) {
  const int RC = Rows.Count(), CC = Rows.GetColCount();
  for (int C = 0; C < CC; ++C) {
    bool Own = false;
    for (int R = 0; R < RC && !Own; ++R) Own = Rows.GetCell(R, C) != nullptr;
    if (!Own) return false;
  }
  for (int C = 0; C < CC; ++C) {
    bool Passes = false;
    for (int R = 0; R < RC; ++R) {
      int MR = 0, MC = 0;
      const TRVTableCellData* M = Rows.GetMainCell(R, C, MR, MC);
      if (!M) continue;
      if (TableLen(M->BestWidth) < 0) return false;
      if (TableLen(M->BestWidth) > 0 && MC + M->SpannedCols - 1 == C) Passes = true;
    }
    if (!Passes) return false;
  }
  return true;
}

}  // namespace

bool AllColumnsFixed(const TRVTableRows& Rows) {
  if (!Rows.CheckGrid().empty()) return WalkedAllColumnsFixed(Rows);
  // Every slot is covered by one cell: a column's slots are covered by the cells whose columns
  // include it, so one pass over the cells marks the columns.
  const int CC = Rows.GetColCount();
  std::vector<bool> Own(static_cast<size_t>(CC)), Ends(static_cast<size_t>(CC));
  // Percent cells begun minus those ended before each column.
  std::vector<int32_t> Percent(static_cast<size_t>(CC) + 1);
  Rows.ForEachCell([&](int, int C, TRVTableCellData& Cell) {
    const int Last = C + Cell.SpannedCols - 1;
    Own[static_cast<size_t>(C)] = true;
    if (TableLen(Cell.BestWidth) < 0) {
      ++Percent[static_cast<size_t>(C)];
      --Percent[static_cast<size_t>(Last) + 1];
    } else if (TableLen(Cell.BestWidth) > 0) {
      Ends[static_cast<size_t>(Last)] = true;
    }
  });
  int32_t Covering = 0;
  for (int C = 0; C < CC; ++C) {
    Covering += Percent[static_cast<size_t>(C)];
    if (!Own[static_cast<size_t>(C)] || Covering > 0 || !Ends[static_cast<size_t>(C)]) return false;
  }
  return true;
}

std::vector<int64_t> FirstCellEnds(const TRVTableRows& Rows) {
  std::vector<int64_t> Ends(static_cast<size_t>(Rows.Count()), std::numeric_limits<int64_t>::max());
  Rows.ForEachCell([&](int R, int, TRVTableCellData& Cell) {
    int64_t& End = Ends[static_cast<size_t>(R)];
    End = std::min(End, int64_t{R} + Cell.SpannedRows - 1);
  });
  return Ends;
}

int32_t TRVTableLayout::PrintedDocHeight(int R, int C, TRVTableCellData& Cl) const {
  if (TCellPtblRVData* P = Info_->PrintCell(R, C, ColCount_)) return P->DocumentHeight;
  return DY(Cl.DocumentHeight);
}

void TRVTableLayout::FairShare(int First, int Span, const std::vector<bool>& Eligible, int32_t Need,
                               std::vector<int32_t>& Widths, int32_t& Total) {
  const int32_t P = DX(2 * p), G = DX(2 * p + hs + 2 * cb), E = Need + P;
  for (int Round = 0;; ++Round) {
    int64_t Have = DX(-hs - 2 * cb), S = 0;
    int N = 0;
    for (int C = First; C < First + Span; ++C) {
      Have += Widths[static_cast<size_t>(C)] + G;
      if (!Eligible[static_cast<size_t>(C - First)]) continue;
      int32_t Wt = Widths[static_cast<size_t>(C)] + P;
      if (Round > 30 && Wt == 0) Wt = 1;
      S += Wt;
      ++N;
    }
    if (Have >= E || N == 0) return;
    if (Round > 30) {
      // Widening by fair shares does not settle: widen in proportion instead.
      int64_t Tt = S + (E - Have);
      for (int C = First; C < First + Span && S > 0; ++C) {
        if (!Eligible[static_cast<size_t>(C - First)]) continue;
        int32_t& W = Widths[static_cast<size_t>(C)];
        const int32_t Weight = std::max(W + P, 1);
        const auto X = static_cast<int32_t>(Tt * Weight / S);
        Total += X - (W + P);
        W = X - P;
        Tt -= X;
        S -= Weight;
      }
      return;
    }
    int64_t Tt = S + (E - Have);
    std::vector<bool> Kept(static_cast<size_t>(Span), false);
    for (int C = First; C < First + Span && N > 0 && Tt > 0; ++C) {
      if (!Eligible[static_cast<size_t>(C - First)]) continue;
      const int32_t Share = Round32(static_cast<double>(Tt) / N);
      const int32_t Padded = Widths[static_cast<size_t>(C)] + P;
      if (Padded >= Share) {
        Kept[static_cast<size_t>(C - First)] = true;
        Tt -= Padded;
        --N;
      }
    }
    for (int C = First; C < First + Span && N > 0 && Tt > 0; ++C) {
      if (!Eligible[static_cast<size_t>(C - First)] || Kept[static_cast<size_t>(C - First)]) continue;
      const int32_t Share = Round32(static_cast<double>(Tt) / N);
      int32_t& W = Widths[static_cast<size_t>(C)];
      if (W + P < Share) {
        Total += Share - (W + P);
        W = Share - P;
        Tt -= Share;
        --N;
      }
    }
  }
}

void TRVTableLayout::DistributeMinWidth(int Col, int Span, int32_t Need, std::vector<int32_t>& Mins, int32_t& Total) {
  if (Need <= 0) return;
  FairShare(Col, Span, std::vector<bool>(static_cast<size_t>(Span), true), Need, Mins, Total);
}

void TRVTableLayout::DistributeWidth(int Col, int Span, int32_t Need, int LevelLimit) {
  if (Need == 0) return;
  std::vector<int32_t>& W = Info_->ColumnWidths;
  const int32_t P = DX(2 * p), G = DX(2 * p + hs + 2 * cb), E = Need + P;
  int64_t Have = DX(-hs - 2 * cb);
  for (int C = Col; C < Col + Span; ++C) Have += W[static_cast<size_t>(C)] + G;
  int Level = 0, N = 0;
  int64_t S = 0;
  for (;;) {
    N = 0;
    S = 0;
    for (int C = Col; C < Col + Span; ++C)
      if (static_cast<int>(Sizing_[static_cast<size_t>(C)]) <= Level) {
        S += std::max(W[static_cast<size_t>(C)] + P, 1);
        ++N;
      }
    if (N > 0 || Level >= LevelLimit) break;
    ++Level;
  }
  if (Have >= E || N == 0) return;
  int64_t Deficit = E - Have;
  if (!AllFixed_) {
    Deficit = std::min<int64_t>(Deficit, Spare_);
    Spare_ -= static_cast<int32_t>(Deficit);
  }
  int64_t Tt = S + Deficit;
  for (int C = Col; C < Col + Span && S > 0; ++C) {
    if (static_cast<int>(Sizing_[static_cast<size_t>(C)]) > Level) continue;
    int32_t& Wc = W[static_cast<size_t>(C)];
    const int32_t Weight = std::max(Wc + P, 1);
    const auto X = static_cast<int32_t>(Tt * Weight / S);
    Wc = X - P;
    Tt -= X;
    S -= Weight;
  }
}

int32_t TRVTableLayout::ColumnMinima(std::vector<int32_t>& Mins) {
  Mins.clear();
  int32_t Total = 0;
  for (int C = 0; C < ColCount_; ++C) {
    Mins.push_back(IgnoreW_ ? 0 : GetColMinWidth(C));
    Total += Mins.back();
  }
  if (!IgnoreW_)
    Rows_.ForEachCell([&](int, int C, TRVTableCellData& Cl) {
      if (Cl.SpannedCols > 1)
        DistributeMinWidth(C, std::min(Cl.SpannedCols, ColCount_ - C), GetMinWidth(Cl), Mins, Total);
    });
  return Total;
}

bool TRVTableLayout::GiveWay() {
  if (Minima_.size() != static_cast<size_t>(ColCount_)) return false;
  std::vector<int32_t> Least;
  ColumnMinima(Least);
  Giving_.assign(static_cast<size_t>(ColCount_), false);
  bool Any = false;
  for (int C = 0; C < ColCount_; ++C)
    if (Least[static_cast<size_t>(C)] < Minima_[static_cast<size_t>(C)]) Giving_[static_cast<size_t>(C)] = Any = true;
  if (!Any) return false;
  // What the cells need is measured with everything at its own size: at least the minimum.
  Needs_ = Minima_;
  const TGivingWay Off(false);
  for (int C = 0; C < ColCount_; ++C)
    for (int R = 0; R < RowCount_; ++R)
      if (TRVTableCellData* Cl = Cell(R, C); Cl && Cl->SpannedCols == 1)
        Needs_[static_cast<size_t>(C)] = std::max(Needs_[static_cast<size_t>(C)], GetNeedWidth(*Cl));
  GivingWay_ = true;
  return true;
}

void TRVTableLayout::ShareWithGivingColumns() {
  std::vector<int32_t>& CW = Info_->ColumnWidths;
  auto Lack = [&](int C) { return std::max(0, Needs_[static_cast<size_t>(C)] - CW[static_cast<size_t>(C)]); };
  int Free = 0;
  std::vector<int> Giving;
  for (int C = 0; C < ColCount_; ++C) {
    Free += Sizing_[static_cast<size_t>(C)] == TColumnSizing::Free ? 1 : 0;
    if (Sizing_[static_cast<size_t>(C)] == TColumnSizing::GaveWay) Giving.push_back(C);
  }
  if (Giving.empty()) return;
  // The free columns: what their text needs, at most an equal share each.
  const int32_t Share = Spare_ / (Free + static_cast<int32_t>(Giving.size()));
  for (int C = 0; C < ColCount_; ++C) {
    if (Sizing_[static_cast<size_t>(C)] != TColumnSizing::Free) continue;
    const int32_t Add = std::min(Lack(C), Share);
    CW[static_cast<size_t>(C)] += Add;
    Spare_ -= Add;
  }
  // The columns that gave way: what is left, in equal shares, the one that lacks least first,
  // none more than it needs; all of it when no free column is there to take the rest.
  std::stable_sort(Giving.begin(), Giving.end(), [&](int A, int B) { return Lack(A) < Lack(B); });
  for (size_t I = 0; I < Giving.size(); ++I) {
    const int C = Giving[I];
    const int32_t X = std::min(Lack(C), Spare_ / static_cast<int32_t>(Giving.size() - I));
    CW[static_cast<size_t>(C)] += X;
    Spare_ -= X;
  }
  for (size_t I = 0; Free == 0 && I < Giving.size(); ++I) {
    const int32_t X = Spare_ / static_cast<int32_t>(Giving.size() - I);
    CW[static_cast<size_t>(Giving[I])] += X;
    Spare_ -= X;
  }
}

int32_t TRVTableLayout::MeasureMinWidth() {
  if (Rows_.Empty()) return DX(2 * (bw + bhs));
  std::vector<int32_t> Mins;
  int32_t Total = 0;
  for (int C = 0; C < ColCount_; ++C) {
    int32_t M = IgnoreW_ ? 0 : GetColMinWidth(C);
    if (TableLen(T_.BestWidth) == 0) M = std::max(M, WX(GetColPixelWidth(C)));
    Mins.push_back(M);
    Total += M;
  }
  Rows_.ForEachCell([&](int, int C, TRVTableCellData& Cl) {
    if (Cl.SpannedCols <= 1) return;
    int32_t N = IgnoreW_ ? 0 : GetMinWidth(Cl);
    if (TableLen(T_.BestWidth) == 0) N = std::max(N, WX(TableLen(Cl.BestWidth)));
    DistributeMinWidth(C, std::min(Cl.SpannedCols, ColCount_ - C), N, Mins, Total);
  });
  return std::max(DX(2 * ColCount_ * p) + HorzExtra() + Total, WX(TableLen(T_.BestWidth)));
}

void TRVTableLayout::Format(int32_t Width, TRVTableItemFormattingInfo& Info, bool Force) {
  Info_ = &Info;
  if (Rows_.Empty()) {
    Info.Clear();
    Info.Width = DX(2 * (bw + bhs));
    Info.Height = DY(2 * (bw + bvs));
    return;
  }
  AllFixed_ = AllColumnsFixed(Rows_);
  int32_t W = 0;
  if (TableLen(T_.BestWidth) > 0)
    W = WX(TableLen(T_.BestWidth));
  else if (TableLen(T_.BestWidth) < 0)
    W = static_cast<int32_t>(int64_t{Width} * -int64_t{TableLen(T_.BestWidth)} / 100);
  else if (!AllFixed_)
    W = std::max(MeasureMinWidth(), Width);
  if (W != 0 && Info.Width == W && !Force && !Info.ColumnWidths.empty()) return;

  Info.Width = W;
  int32_t CellsWidth = 0, Avail = 0;
  if (!AllFixed_) {
    CellsWidth = W - HorzExtra();
    Avail = CellsWidth - DX(2 * ColCount_ * p);
  }
  Info.Clear();
  const int32_t P = DX(2 * p);

  // Column minima from content; merged cells widen their columns.
  MinSum_ = ColumnMinima(Info.ColumnWidths);
  if (Printing_ && !GivingWay_) Minima_ = Info.ColumnWidths;

  std::vector<int32_t>& CW = Info.ColumnWidths;
  if (AllFixed_ || MinSum_ < Avail) {
    Sizing_.assign(static_cast<size_t>(ColCount_), TColumnSizing::Free);
    int Fixed = 0, Pixel = 0;
    auto Col = [&](int C) -> int32_t& { return CW[static_cast<size_t>(C)]; };
    auto SizingOf = [&](int C) -> TColumnSizing& { return Sizing_[static_cast<size_t>(C)]; };
    Spare_ = 0;
    // Columns that gave way take what the others leave.
    if (GivingWay_ && !AllFixed_)
      for (int C = 0; C < ColCount_; ++C)
        if (Giving_[static_cast<size_t>(C)]) {
          SizingOf(C) = TColumnSizing::GaveWay;
          ++Fixed;
        }
    if (!AllFixed_) {
      // Percent columns.
      Spare_ = Avail - MinSum_;
      std::vector<int32_t> Wanted(static_cast<size_t>(ColCount_), 0);
      int64_t D = 0, Cg = 0;
      for (int C = 0; C < ColCount_; ++C) {
        if (SizingOf(C) == TColumnSizing::GaveWay) continue;
        Wanted[static_cast<size_t>(C)] = std::max(0, GetColPercentWidth(C, CellsWidth) - P);
        if (Col(C) < Wanted[static_cast<size_t>(C)]) {
          D += Wanted[static_cast<size_t>(C)];
          Cg += Col(C);
          Spare_ += Col(C);
        }
      }
      if (D != 0) {
        D = std::max<int64_t>(D, Spare_);
        for (int C = 0; C < ColCount_; ++C) {
          const int32_t Wd = Wanted[static_cast<size_t>(C)];
          if (Wd <= 0) continue;
          if (Col(C) >= Wd) {
            SizingOf(C) = TColumnSizing::Percent;
            ++Fixed;
            continue;
          }
          const int64_t Cn = Cg - Col(C);
          auto Share = static_cast<int32_t>(D > 0 ? int64_t{Wd} * Spare_ / D : 0);
          if (Share > 0) {
            SizingOf(C) = TColumnSizing::Percent;
            ++Fixed;
          }
          Share = static_cast<int32_t>(std::min<int64_t>(Share, Spare_ - Cn));
          Col(C) = std::max(Col(C), Share);
          Spare_ -= Col(C);
          if (Spare_ == 0 && Cn == 0) break;
          Cg = Cn;
          D -= Wd;
        }
      }
      // Merged percent cells.
      if (Spare_ > 0) {
        Rows_.ForEachCell([&](int, int C, TRVTableCellData& Cl) {
          if (Cl.SpannedCols > 1 && TableLen(Cl.BestWidth) < 0)
            DistributeWidth(C, std::min(Cl.SpannedCols, ColCount_ - C),
                            MulDiv(-TableLen(Cl.BestWidth), CellsWidth, 100) - P, 2);
        });
        Rows_.ForEachCell([&](int, int C, TRVTableCellData& Cl) {
          if (Cl.SpannedCols > 1 && TableLen(Cl.BestWidth) < 0)
            for (int K = C; K < std::min(C + Cl.SpannedCols, ColCount_); ++K)
              if (SizingOf(K) == TColumnSizing::Free) {
                SizingOf(K) = TColumnSizing::Percent;
                ++Fixed;
              }
        });
      }
    }
    if (AllFixed_) {
      for (int C = 0; C < ColCount_; ++C) {
        if (SizingOf(C) != TColumnSizing::Free) continue;
        const int32_t A = WX(GetColPixelWidth(C));
        if (A > 0) {
          SizingOf(C) = TColumnSizing::Pixel;
          ++Fixed;
          ++Pixel;
        }
        Col(C) = std::max(Col(C), A);
      }
    } else if (Spare_ > 0) {
      std::vector<int32_t> Wanted(static_cast<size_t>(ColCount_), 0);
      int64_t D = 0;
      for (int C = 0; C < ColCount_; ++C) {
        if (SizingOf(C) != TColumnSizing::Free) continue;
        const int32_t A = WX(GetColPixelWidth(C));
        if (A > 0) {
          SizingOf(C) = TColumnSizing::Pixel;
          ++Fixed;
          ++Pixel;
        }
        if (Col(C) < A) {
          Wanted[static_cast<size_t>(C)] = A;
          D += A;
          Spare_ += Col(C);
        }
      }
      int64_t R = std::min<int64_t>(Spare_, D);
      for (int C = 0; C < ColCount_ && D > 0; ++C) {
        const int32_t Wd = Wanted[static_cast<size_t>(C)];
        if (SizingOf(C) != TColumnSizing::Pixel || Wd <= 0) continue;
        const auto X = static_cast<int32_t>(std::min<int64_t>(Wd * R / D, Spare_));
        Spare_ -= X;
        Col(C) = X;
        D -= Wd;
        R -= X;
      }
    }
    // Merged pixel cells.
    if (AllFixed_ || Spare_ > 0) {
      Rows_.ForEachCell([&](int, int C, TRVTableCellData& Cl) {
        if (Cl.SpannedCols > 1 && TableLen(Cl.BestWidth) > 0)
          DistributeWidth(C, std::min(Cl.SpannedCols, ColCount_ - C), WX(TableLen(Cl.BestWidth)), 1);
      });
      Rows_.ForEachCell([&](int, int C, TRVTableCellData& Cl) {
        if (Cl.SpannedCols > 1 && TableLen(Cl.BestWidth) > 0)
          for (int K = C; K < std::min(C + Cl.SpannedCols, ColCount_); ++K)
            if (SizingOf(K) == TColumnSizing::Free) {
              SizingOf(K) = TColumnSizing::Pixel;
              ++Fixed;
              ++Pixel;
            }
      });
    }
    if (AllFixed_) {
      int64_t Sum = 0;
      for (int32_t V : CW) Sum += V;
      Info.Width = static_cast<int32_t>(DX(2 * ColCount_ * p) + HorzExtra() + Sum);
    } else if (Spare_ > 0) {
      if (GivingWay_) ShareWithGivingColumns();
      if (Spare_ <= 0) {
        // The columns that gave way took it all.
      } else if (Fixed < ColCount_) {
        // Free columns share the spare width.
        for (int C = 0; C < ColCount_ && Spare_ > 0; ++C) {
          if (SizingOf(C) != TColumnSizing::Free) continue;
          const int32_t Share = Spare_ / (ColCount_ - Fixed);
          Col(C) += Share;
          Spare_ -= Share;
          ++Fixed;
        }
      } else {
        std::vector<int64_t> Wt(static_cast<size_t>(ColCount_), 0);
        int64_t Sum = 0;
        for (int C = 0; C < ColCount_; ++C) {
          int64_t V = 0;
          if (Pixel == 0) {
            if (IsPercentColumn(C)) V = std::max<int64_t>(GetColPercentWidth(C, CellsWidth) - P, 1);
          } else if (!IsPercentColumn(C)) {
            V = GetColPixelWidth(C);
            if (V == 0) V = 1;
          }
          Wt[static_cast<size_t>(C)] = V;
          Sum += V;
        }
        for (int C = 0; C < ColCount_ && Spare_ > 0 && Sum > 0; ++C) {
          const int64_t V = Wt[static_cast<size_t>(C)];
          if (V <= 0) continue;
          auto X = static_cast<int32_t>(int64_t{Spare_} * V / Sum);
          if (Pixel == 0) X = std::min(X, Spare_);
          Col(C) += X;
          Spare_ -= X;
          Sum -= V;
        }
      }
    }
  } else {
    // The content does not fit: the table grows and no wished width applies.
    Info.Width = W - Avail + MinSum_;
  }

  PlaceColumns(Force);

  // Row heights.
  Info.Height = VertExtra();
  for (int R = 0; R < RowCount_; ++R) {
    int32_t H = 0;
    if (!Printing_) {
      H = DY(RowHeight(R, IgnoreH_));
    } else {
      H = DY(RowBestHeight(R));
      if (!(H != 0 && IgnoreH_)) {
        const TRVTableRow* RowObj = Rows_.GetRow(R);
        for (int C = 0; C < RowObj->Count(); ++C)
          if (TRVTableCellData* Cl = RowObj->GetCell(C);
              Cl && Cl->SpannedRows == 1 && (TableLen(Cl->BestHeight) == 0 || !IgnoreH_))
            H = std::max(H, PrintedDocHeight(R, C, *Cl));
      }
      if (H == 0) H = 10;
    }
    Info.RowContentHeights.push_back(H);
    Info.Height += H;
  }
  FirstEnds_ = FirstCellEnds(Rows_);
  Rows_.ForEachCell([&](int R, int C, TRVTableCellData& Cl) {
    if (Cl.SpannedRows > 1) DistributeHeight(R, C, Cl);
  });
  PlaceRows();
}

void TRVTableLayout::DistributeHeight(int Row, int Col, TRVTableCellData& Cl) {
  std::vector<int32_t>& RH = Info_->RowContentHeights;
  const int Last = std::min(Row + Cl.SpannedRows, RowCount_) - 1;
  int32_t F = 0;
  if (!Printing_) {
    F = DY(GetContentHeight(Cl, IgnoreH_) + 2 * p);
  } else {
    int32_t H = DY(TableLen(Cl.BestHeight));
    if (!(H != 0 && IgnoreH_)) H = std::max(H, PrintedDocHeight(Row, Col, Cl));
    F = H + DY(2 * p);
  }
  int64_t Have = DY(-vs - 2 * cb), All = 0, Free = 0;
  bool AnyFree = false;
  std::vector<bool> IsFree;
  for (int R = Row; R <= Last; ++R) {
    Have += RH[static_cast<size_t>(R)] + DY(2 * p + vs + 2 * cb);
    All += RH[static_cast<size_t>(R)];
    IsFree.push_back(!HasCellEndingWithin(R, Last));
    if (IsFree.back()) {
      AnyFree = true;
      Free += RH[static_cast<size_t>(R)];
    }
  }
  if (Have >= F) return;
  int64_t Deficit = F - Have;
  Info_->Height += static_cast<int32_t>(Deficit);
  int64_t Denominator = AnyFree ? Free : All;
  for (int R = Row; R <= Last; ++R) {
    if (AnyFree && !IsFree[static_cast<size_t>(R - Row)]) continue;
    int32_t& H = RH[static_cast<size_t>(R)];
    const int64_t X = Denominator > 0 ? int64_t{H} * Deficit / Denominator : Deficit;
    Denominator -= H;
    H += static_cast<int32_t>(X);
    Deficit -= X;
  }
}

void PlaceTracks(const std::vector<int32_t>& Sizes, int32_t Extras, int32_t First, std::vector<int32_t>& Starts) {
  Starts.clear();
  const int N = static_cast<int>(Sizes.size());
  int32_t X = Extras, Pos = First;
  for (int I = 0; I < N; ++I) {
    Starts.push_back(Pos);
    const int32_t Step = X / (N - I);
    Pos += Sizes[static_cast<size_t>(I)] + Step;
    X -= Step;
  }
}

int32_t SpanLength(const std::vector<int32_t>& Sizes, int Index, int Span, int32_t Extras, int32_t Padding) {
  const int N = static_cast<int>(Sizes.size());
  int32_t L = Padding + MulDiv(Extras, Span - 1, N);
  for (int K = Index; K < Index + Span; ++K) L += Sizes[static_cast<size_t>(K)];
  return L;
}

void TRVTableLayout::PlaceColumns(bool Force) {
  TRVTableItemFormattingInfo& I = *Info_;
  const int32_t X0 = DX(ColCount_ * (2 * (p + cb) + hs));
  PlaceTracks(I.ColumnWidths, X0, DX(bw + bhs + cb), I.ColumnLefts);
  const int32_t P = DX(p);
  Rows_.ForEachCell([&](int R, int C, TRVTableCellData& Cl) {
    const int32_t Wd = SpanLength(I.ColumnWidths, C, std::min(Cl.SpannedCols, ColCount_ - C), X0, DX(2 * p));
    const int32_t L = I.ColumnLefts[static_cast<size_t>(C)];
    if (!Printing_) {
      Cl.Left = L;
      Cl.Width = Wd;
      Cl.ReformatAll(Force);
      if (T_.EditedCellDocument(&Cl)) Cl.DocumentHeight = T_.FormatInplaceEditor(Wd);
    } else if (TCellPtblRVData* Pd = I.PrintCell(R, C, ColCount_)) {
      Pd->Left = L + P;
      Pd->Width = Wd - 2 * P;
      Pd->FrameHeight = DY(2 * (p + cb + bw + bvs));
      TScopedValue<TCanvas*> UseCanvas(Pd->FormatCanvas, Canvas_);
      Pd->ReformatAll(Force);
    }
  });
}

void TRVTableLayout::PlaceRows() {
  TRVTableItemFormattingInfo& I = *Info_;
  const int32_t Y0 = DY(RowCount_ * (2 * (p + cb) + vs));
  PlaceTracks(I.RowContentHeights, Y0, DY(bw + bvs + cb), I.RowTops);
  const int32_t P = DY(p);
  Rows_.ForEachCell([&](int R, int C, TRVTableCellData& Cl) {
    const int32_t H = SpanLength(I.RowContentHeights, R, std::min(Cl.SpannedRows, RowCount_ - R), Y0, DY(2 * p));
    const int32_t Tp = I.RowTops[static_cast<size_t>(R)];
    if (!Printing_) {
      Cl.Top = Tp;
      Cl.Height = H;
    } else if (TCellPtblRVData* Pd = I.PrintCell(R, C, ColCount_)) {
      Pd->Top = Tp + P;
      Pd->Height = H - 2 * P;
    }
  });
}

// ---- the item's operations ----

int32_t TRVTableItemInfo::MeasureMinWidth(const TRVScreenDeviceRes* Res, TCanvas* Canvas, TCustomRVData* RVData) {
  (void)RVData;
  const TThreadScope<TDevice> UseDevice(this, {Res});
  TScopedValue<TCanvas*> UseCanvas(FormatCanvas_, Canvas ? Canvas : FormatCanvas_);
  TRVTableLayout L(*this, FormatCanvas_, false);
  // Giving way, a nested table is laid out again to its cell's width: its wished widths ask
  // nothing.
  if (TGivingWay::On()) L.ScaleWishedWidths(0, 1);
  return L.MeasureMinWidth();
}

void TRVTableItemInfo::Format(int32_t Width, TRVTableItemFormattingInfo& Info, bool Force, TCanvas* Canvas,
                              bool Printing, int32_t FitTo, int32_t Room) {
  TScopedValue<TCanvas*> UseCanvas(FormatCanvas_, Canvas ? Canvas : FormatCanvas_);
  TRVTableLayout L(*this, FormatCanvas_, Printing);
  L.Format(Width, Info, Force);
  if (FitTo <= 0 || int64_t{Info.Width} <= int64_t{FitTo} + Room) return;
  // Pictures in the cells are shown smaller, tables in them are fitted to their cells.
  const TGivingWay On(true);
  if (L.GiveWay()) {
    L.Format(Width, Info, true);
    if (int64_t{Info.Width} <= int64_t{FitTo} + Room) return;
  }
  // The columns' share of the width (borders, spacing and padding stay as they are) shrinks
  // by the part it passes FitTo; words wider than a column still widen it.
  int64_t Columns = 0;
  for (const int32_t C : Info.ColumnWidths) Columns += C;
  const int64_t Extra = int64_t{Info.Width} - Columns;
  if (Columns <= 0 || FitTo - Extra <= 0) return;
  L.ScaleWishedWidths(FitTo - Extra, Columns);
  L.Format(Width, Info, true);
}

void TRVTableItemInfo::MeasureForWidth(int Width, TRVDrawLineInfo* DrawItem, bool NoControlResize, TCanvas* Canvas,
                                       TCustomRVData* RVData, const TRVScreenDeviceRes* Res, int& HShift, int& Descent,
                                       bool NestedFlag) {
  (void)NoControlResize, (void)Res;
  HShift = 0;
  Descent = 0;
  if (auto* PrintInfo = dynamic_cast<TRVTablePrintInfo*>(DrawItem)) {
    const TThreadScope<TDevice> UseDevice(this, {&PrintInfo->Res});
    // A table of the page's own document that would pass the page's edge is fitted to the
    // text width: the page may be narrower than the one its widths were made for.
    // One nested in a table being fitted so is fitted to its cell's width.
    const auto* Page = dynamic_cast<const TCustomMainPtblRVData*>(RVData);
    const int32_t Room = Page ? Page->TableRoom : (TGivingWay::On() ? 0 : -1);
    Format(Width, PrintInfo->Fmt, false, Canvas, true, Room < 0 ? 0 : Width, std::max(Room, 0));
    // One that passes the page's edge even at its narrowest is drawn scaled down to the text
    // width, as a picture larger than the page is.
    const bool TooWide = Page && Room >= 0 && int64_t{PrintInfo->Fmt.Width} > int64_t{Width} + Room;
    PrintInfo->ShrinkTo(TooWide ? Width : 0);
    return;
  }
  if (Changed_) {
    Changed_ = false;
    Fmt_->Width = 0;
  }
  const TThreadScope<TDevice> UseScreen(this, {});
  Format(Width, *Fmt_, NestedFlag, Canvas, false);
}

}  // namespace quillamy
