// RTF tables onto table items. RTF has no table object: rows of cells whose right edges may
// differ from row to row. The items of the row being read gather in a one-row collector table;
// at the row end the row joins a common column grid built from every distinct cell edge, with
// merged cells where an RTF cell spans several grid columns, and at the table end the table's
// spacing, padding, border and width properties are derived from averages over rows and cells.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "import/rtf_reader_properties.h"
#include "import/rtf_table_handler.h"
#include "model/rv_data.h"
#include "model/rv_item.h"
#include "platform/base/arith.h"
#include "platform/base/exceptions.h"
#include "platform/base/scope_guard.h"
#include "platform/base/swallowed.h"
#include "tables/rv_table_import.h"
#include "tables/rv_table_item.h"

namespace quillamy {

namespace {

// Edges this close (twips) are the same edge.
constexpr int32_t EdgeTolerance = 1;

// A border side that is shown but has no \brdrw (pandoc writes "\clbrdrb\brdrs" alone) is
// the thin line other readers draw, half a point, not a line of no width.
double DrawnWidthTw(const TRVRTFBorderSide& Side) { return Side.WidthTw > 0 ? Side.WidthTw : 10; }

// How much ink a side puts down: \brdrw is the width of one line, and a double or a thin-thick
// border covers its two lines and the gap between them, a triple border five widths.
double SideWeight(const TRVRTFBorderSide& Side) {
  const uint8_t T = Side.BorderType;
  const double Lines = T == 11 ? 5 : (T == 4 || (T >= 12 && T <= 20) || T == 22) ? 3 : 1;
  return DrawnWidthTw(Side) * Lines;
}

// The weight of each side of a cell as the RTF gave it (left, top, right, bottom; 0 = none).
using TSideWeights = std::array<double, 4>;

struct TTableInfo {
  std::vector<int32_t> Columns;  // cell edges (twips); grid column j lies between edges j and j + 1
  int SavedRow = 0, SavedCell = 0;
  std::unique_ptr<TRVTableItemInfo> Table;
  std::unique_ptr<TRVTableItemInfo> RowCollector;
  double VGapSum = 0;
  int32_t FirstTopSpacing = 0, LastBottomSpacing = 0;
  double HGapSum = 0;
  double PaddingSum = 0;
  int PaddingCount = 0;
  double CellPaddingSum = 0;  // the cells' own paddings (\clpad), which win over the rows'
  int CellPaddingCount = 0;
  int32_t TableWidth = 0;
  double TableBorderWidthSum = 0;
  int TableBorderSides = 0;
  double CellBorderWidthSum = 0;
  int CellBorderSides = 0;
  int CellCount = 0;
  bool HSpacingSeen = false, VSpacingSeen = false, CellWidthsGiven = false;
  bool UniformCellBorderColors = true, PixelValues = false, RowClosed = false;
  bool Flat = false;         // the slot budget is spent: rows come as paragraphs
  bool BreakInside = false;  // a page break met in a cell waits for the item after the table
  bool Sorted = true;        // Columns ascend
  // Alignment of the rows read so far (the last row that gave one decides).
  uint8_t Align = 0;
  bool AlignSet = false;
  // Side weights of the cells that took an RTF cell's properties; a cell merged away or reset
  // leaves the list.
  std::unordered_map<const TRVTableCellData*, TSideWeights> Weights;
};

// Moves every item of Source to the end of Target; nested tables learn their new container.
void MoveItems(TCustomRVData* Source, TCustomRVData* Target) {
  const int First = Target->GetItemCount();
  Target->AppendFrom(Source);
  for (int I = First; I < Target->GetItemCount(); ++I)
    if (TCustomRVItemInfo* Nested = Target->GetItem(I); dynamic_cast<TRVTableItemInfo*>(Nested)) {
      std::string Text;
      Nested->NotifyInserting(Target, Text, false);
    }
}

// A nested table waiting for the row end that puts it into its cell. Some programs give a
// nested table's edges against the page rather than against its cell; when its edges span more
// than the cell, its cells keep their proportions as percentages and the table fills the cell.
struct TNestedTable {
  size_t Level = 0;               // its level in the table stack (1 = inside an outer table)
  int64_t SpanTw = 0;             // first to last edge
  std::vector<int32_t> Percents;  // of every cell, in ForEachCell order
};

// A row whose every slot is covered from above holds nothing of its own.
void DeleteEmptyRows(TRVTableItemInfo& Table) {
  TRVTableRows& Rows = Table.Rows();
  for (int R = Rows.Count() - 1; R > 0; --R) {
    bool Own = false;
    for (int C = 0; C < Rows.GetRow(R)->Count() && !Own; ++C) Own = Rows.GetCell(R, C) != nullptr;
    if (!Own) Rows.DeleteRows(R, 1, false);
  }
}

class TRVRTFTableBuilder : public TRVRTFTableHandler {
 public:
  TRVRTFTableBuilder(TRVRTFReaderPropertiesImpl& Import, int64_t SlotBudget)
      : TRVRTFTableHandler(Import), SlotsLeft(SlotBudget) {}
  // A read that ends inside nested tables leaves them on the stack. The tables of an inner level
  // live in cells of the level outside it and call on them while they go, so the innermost go first.
  ~TRVRTFTableBuilder() override {
    while (!TableStack.empty()) TableStack.pop_back();
  }

  void TableEvent(TRVRTFTableEventKind WhatHappens) override {
    switch (WhatHappens) {
      case rvf_tbl_TableStart:
        TableStart();
        break;
      case rvf_tbl_TableEnd:
        TableEnd();
        break;
      case rvf_tbl_RowEnd:
        RowEnd();
        break;
      case rvf_tbl_CellEnd:
        CellEnd();
        break;
    }
  }

 private:
  std::vector<std::unique_ptr<TTableInfo>> TableStack;
  int CurrentRow = 0, CurrentCell = 0;
  int64_t SlotsLeft;
  // The cell definitions of the row being built (the reader's, plus any it lacks).
  std::vector<TRVRTFCellProperties> Cells;
  // Nested tables inserted into collector cells of the rows being read.
  std::unordered_map<const TRVTableItemInfo*, TNestedTable> Nested;

  TTableInfo& Top() { return *TableStack.back(); }

  int32_t Px(double Twips) const { return Round32(Twips * TwipsToPixels()); }

  const TRVRTFRowProperties& RowProps() const {
    static const TRVRTFRowProperties None;
    const auto& R = Reader().CurState.RowAttrs;
    return R ? *R : None;
  }

  TCustomRVData* CollectorCell(TTableInfo& Info, int Col) { return Info.RowCollector->GetCell(0, Col); }

  std::unique_ptr<TRVTableItemInfo> NewTable(int Rows, int Cols) {
    auto T = std::make_unique<TRVTableItemInfo>(Rows, Cols, CurrentData());
    static_cast<TCustomRVItemInfo&>(*T).PrepareForLoad(rvlfRTF);
    return T;
  }

  void StartGrid(TTableInfo& Info) {
    Info.Table = NewTable(0, 0);
    TRVTableItemInfo& T = *Info.Table;
    if (PageBreakPending() && PageBreakData() == CurrentData()) {
      T.SetPageBreakBefore(true);
      PageBreakPending() = false;
    }
    T.Color = clNone;
    T.BorderStyle = rvtbRaisedColor;
    T.CellBorderStyle = rvtbLoweredColor;
    T.CellBorderColor = T.BorderColor = T.BorderLightColor = T.CellBorderLightColor = clWindowText;
  }

  void TableStart() {
    auto Info = std::make_unique<TTableInfo>();
    StartGrid(*Info);
    Info->RowCollector = NewTable(1, 1);
    Info->SavedRow = CurrentRow;
    Info->SavedCell = CurrentCell;
    CurrentRow = CurrentCell = 0;
    TCustomRVData* Cell = CollectorCell(*Info, 0);
    Cell->Clear();
    SetCurrentData(Cell);
    TableStack.push_back(std::move(Info));
  }

  void CellEnd() {
    if (TableStack.empty()) {
      SettleMarker();
      return;
    }
    TTableInfo& Info = Top();
    if (CurrentData()->GetItemCount() == 0) AddEmptyParagraph();
    SettleMarker();
    HoldCellBreak(Info);
    // Past the column bound the text stays in the last cell (it would join it anyway).
    if (CurrentCell >= MaxRTFTableColumns) return;
    ++CurrentCell;
    TRVTableRow* Row = Info.RowCollector->Rows().GetRow(0);
    if (CurrentCell >= Row->Count()) Row->AddCell();
    TCustomRVData* Cell = CollectorCell(Info, CurrentCell);
    Cell->Clear();
    SetCurrentData(Cell);
  }

  void RowEnd() {
    if (TableStack.empty()) return;
    TTableInfo& Info = Top();
    SettleMarker();
    HoldCellBreak(Info);
    BuildRow(Info);
    ForgetNested(TableStack.size() - 1);
    Info.RowClosed = true;
    ++CurrentRow;
    CurrentCell = 0;
    // The collector keeps its cells for the next row rather than making them again for every
    // row: emptied (the row took their items), they collect as new ones would, and cells the
    // next row does not reach stay empty wherever the collector is read.
    const int Collected = Info.RowCollector->ColCount();
    for (int C = 0; C < Collected; ++C) CollectorCell(Info, C)->Clear();
    SetCurrentData(CollectorCell(Info, 0));
  }

  // A page break waiting in the collector cell being left would be lost with it (the next cell
  // or row gets a fresh one): the table keeps it for the item that follows the table.
  void HoldCellBreak(TTableInfo& Info) {
    if (!PageBreakPending() || PageBreakData() != CurrentData()) return;
    Info.BreakInside = true;
    PageBreakPending() = false;
    PageBreakData() = nullptr;
  }

  // ---- grid helpers ----

  int EdgeIndex(const TTableInfo& Info, int32_t Position) const {
    const auto& E = Info.Columns;
    const int64_t From = int64_t{Position} - EdgeTolerance;
    auto Before = [](int32_t Edge, int64_t P) { return Edge < P; };
    // Edges stay sorted once the first row's are (only a hostile first row has them unsorted).
    if (Info.Sorted) return static_cast<int>(std::lower_bound(E.begin(), E.end(), From, Before) - E.begin());
    for (size_t I = 0; I < E.size(); ++I)
      if (E[I] >= From) return static_cast<int>(I);
    return static_cast<int>(E.size());
  }
  bool NearEdge(const TTableInfo& Info, int Index, int32_t Position) const {
    return std::abs(static_cast<int64_t>(Info.Columns[static_cast<size_t>(Index)]) - Position) <= EdgeTolerance;
  }
  bool MayAddEdge(const TTableInfo& Info) const {
    return static_cast<int>(Info.Columns.size()) < MaxRTFTableColumns + 1;
  }

  TRVTableRows& Grid(TTableInfo& Info) { return Info.Table->Rows(); }

  // Merging that the grid refuses leaves it as it was; the import goes on.
  void Merge(TTableInfo& Info, int Row, int Col, int ColCount, int RowCount) {
    if (ColCount < 1 || RowCount < 1 || (ColCount == 1 && RowCount == 1)) return;
    try {
      TRVTableRows& G = Grid(Info);
      if (G.CanMergeCells(Row, Col, ColCount, RowCount, true))
        for (int R = Row; R < std::min(Row + RowCount, G.Count()); ++R)
          for (int C = Col; C < std::min(Col + ColCount, G.GetColCount()); ++C)
            if (R != Row || C != Col)
              if (const TRVTableCellData* Gone = G.GetCell(R, C)) Info.Weights.erase(Gone);
      G.MergeCells(Row, Col, ColCount, RowCount, true, false);
    } catch (const EViruZoviError&) {
      // The grid answers a merge it refuses with false: what it throws is a fault of ours.
      ReportSwallowed(std::current_exception(), "table import merge");
    }
  }

  void ResetCell(TTableInfo& Info, int Row, int Col) {
    TRVTableCellData* Cell = Grid(Info).GetCell(Row, Col);
    if (!Cell) return;
    Info.Weights.erase(Cell);
    Cell->VisibleBorders.SetValues(false, false, false, false);
    Cell->Clear();
    Cell->AddText(std::string(), EmptyCellTextStyle(), DefaultParaNo(0));
  }

  // Inserts grid column Col, splitting the old column Col (now Col + 1): the earlier rows keep
  // their cells and contents over both halves.
  void InsertSplitColumn(TTableInfo& Info, int Col) {
    Grid(Info).InsertCols(Col, 1, -1, false);
    SplitEarlierRows(Info, Col);
  }

  void SplitEarlierRows(TTableInfo& Info, int Col) {
    TRVTableRows& G = Grid(Info);
    if (Col + 1 >= G.GetColCount()) return;
    for (int R = 0; R < G.Count() - 1; ++R) {
      TRVTableCellData* New = G.GetCell(R, Col);
      TRVTableCellData* Old = G.GetCell(R, Col + 1);
      if (!New || !Old) continue;
      New->Clear();
      New->AssignAttributesFrom(*Old, true, 1, 1);
      // The left half goes on as the old cell, which the merge frees.
      if (const auto It = Info.Weights.find(Old); It != Info.Weights.end()) Info.Weights[New] = It->second;
      Merge(Info, R, Col, Old->SpannedCols + 1, Old->SpannedRows);
    }
  }

  // A column appended after the last grid column; the earlier rows' part becomes one empty cell.
  void AppendGridColumn(TTableInfo& Info, int Row) {
    TRVTableRows& G = Grid(Info);
    const int Col = static_cast<int>(Info.Columns.size()) - 2;
    if (G.GetColCount() < Col) G.InsertCols(G.GetColCount(), Col - G.GetColCount(), -1, false);
    G.InsertCols(Col, 1, -1, false);
    if (Row > 0) {
      Merge(Info, 0, Col, 1, Row);
      ResetCell(Info, 0, Col);
    }
  }

  // ---- the row ----

  void BuildRow(TTableInfo& Info) {
    const TRVRTFRowProperties& RP = RowProps();
    Cells = RP.CellList;
    // A row closed by \cell without any cell definition keeps its cells, an inch wide each.
    // (Cells beyond the definitions of a row join its last cell.)
    if (Cells.empty())
      for (int I = 0; I < std::min(CurrentCell, Info.RowCollector->ColCount()); ++I) {
        TRVRTFCellProperties C;
        C.RightEdgeTw = static_cast<int32_t>(std::min<int64_t>(int64_t{RP.RowLeftTw} + 1440 * (I + 1), INT32_MAX));
        Cells.push_back(C);
      }
    // Cells past the column bound join the row's last cell.
    if (Cells.size() > static_cast<size_t>(MaxRTFTableColumns)) Cells.resize(MaxRTFTableColumns);
    if (Cells.empty()) return;
    // Cells collected beyond the row's definitions go into its last cell, so the grid needs no
    // columns for them.
    const int Needed = static_cast<int>(Cells.size());
    const int64_t Before = static_cast<int64_t>(Info.Table->RowCount()) * Info.Table->ColCount();
    if (!Info.Flat &&
        static_cast<int64_t>(Info.Table->RowCount() + 1) * std::max(Info.Table->ColCount(), Needed) - Before >
            SlotsLeft)
      StopGrid(Info);
    if (Info.Flat) {
      MoveCollected(*Info.RowCollector, ParentOf(TableStack.size() - 1));
      return;
    }
    BuildGridRow(Info, RP);
    SlotsLeft -= static_cast<int64_t>(Info.Table->RowCount()) * Info.Table->ColCount() - Before;
  }

  void BuildGridRow(TTableInfo& Info, const TRVRTFRowProperties& RP) {
    TRVTableRows& G = Grid(Info);
    const int Row = G.Count();
    G.AddRow(Row == 0 ? static_cast<int>(Cells.size()) : G.GetColCount());
    if (RP.IsHeaderRow) Info.Table->HeadingRowCount = G.Count();
    RowStatistics(Info, RP, Row);
    if (RP.AlignSet) {
      Info.Align = RP.Align;
      Info.AlignSet = true;
    }
    if (Row == 0)
      FirstRow(Info, RP);
    else
      LaterRow(Info, RP, Row);
  }

  void RowStatistics(TTableInfo& Info, const TRVRTFRowProperties& RP, int Row) {
    auto Given = [](bool InTwips, int32_t V) { return InTwips ? std::optional<int32_t>(V) : std::nullopt; };
    std::optional<int32_t> Sp[4], Pd[4];
    for (int S = 0; S < 4; ++S) {
      Sp[S] = Given(RP.SpacingInTwips[static_cast<size_t>(S)], RP.Spacing[static_cast<size_t>(S)]);
      Pd[S] = Given(RP.PaddingInTwips[static_cast<size_t>(S)], RP.Padding[static_cast<size_t>(S)]);
    }
    if (Sp[rtf_sd_Top]) {
      if (Row == 0)
        Info.FirstTopSpacing = *Sp[rtf_sd_Top];
      else
        Info.VGapSum += *Sp[rtf_sd_Top];
    }
    Info.VGapSum += Info.LastBottomSpacing;
    auto Positive = [&](TRVRTFSide S) { return Sp[S] && *Sp[S] > 0; };
    if (Positive(rtf_sd_Left) || Positive(rtf_sd_Right)) Info.HSpacingSeen = true;
    if (Positive(rtf_sd_Top) || Positive(rtf_sd_Bottom)) Info.VSpacingSeen = true;
    for (auto& S : Sp)
      if (S && *S < 0) S.reset();
    if (Sp[rtf_sd_Bottom]) Info.LastBottomSpacing = *Sp[rtf_sd_Bottom];
    for (TRVRTFSide S : {rtf_sd_Left, rtf_sd_Right}) {
      if (Sp[S])
        Info.HGapSum += *Sp[S];
      else
        Info.HGapSum += RP.GapTw - (Pd[S] ? *Pd[S] : 0);
    }
    for (int S = 0; S < 4; ++S) {
      if (RP.RowBorder.Visible(static_cast<TRVRTFSide>(S))) {
        Info.TableBorderWidthSum += DrawnWidthTw(*RP.RowBorder.BorderSides[static_cast<size_t>(S)]);
        ++Info.TableBorderSides;
      }
      if (Pd[S])
        Info.PaddingSum += *Pd[S];
      else if ((S == rtf_sd_Left || S == rtf_sd_Right) && !RP.SpacingInTwips[static_cast<size_t>(S)])
        Info.PaddingSum += RP.GapTw;  // the half gap between cells is their padding, as other readers take it
    }
    Info.PaddingCount += 4;
    if (RP.HasPrivateSizes) {
      Info.TableWidth = RP.PreferredWidth;
      Info.PixelValues = true;
    } else {
      const int32_t W = RP.PreferredWidth;
      if (Info.TableWidth == 0 || (W < 0 && Info.TableWidth < 0 && W < Info.TableWidth) ||
          (W > 0 && Info.TableWidth > 0 && W > Info.TableWidth))
        Info.TableWidth = W;
    }
    const auto& B = RP.RowBorder;
    auto SideColor = [&](TRVRTFSide S) { return B.BorderSides[S]->SideColor; };
    if (B.Visible(rtf_sd_Left))
      Info.Table->BorderLightColor = SideColor(rtf_sd_Left);
    else if (B.Visible(rtf_sd_Top))
      Info.Table->BorderLightColor = SideColor(rtf_sd_Top);
    if (B.Visible(rtf_sd_Right))
      Info.Table->BorderColor = SideColor(rtf_sd_Right);
    else if (B.Visible(rtf_sd_Bottom))
      Info.Table->BorderColor = SideColor(rtf_sd_Bottom);
  }

  // Cell g of the RTF row lands in the slot at (Row, Col) when that slot still has its own cell.
  void PlaceCell(TTableInfo& Info, int Row, int Col, size_t G, int LeftEdge, int RightEdge) {
    TRVTableCellData* Cell = Grid(Info).GetCell(Row, Col);
    if (!Cell) return;
    ApplyCellProps(
        Info, *Cell, Cells[G], Info.Columns[static_cast<size_t>(LeftEdge)],
        Info.Columns[static_cast<size_t>(std::min<int>(RightEdge, static_cast<int>(Info.Columns.size()) - 1))]);
    Cell->Clear();
    const int Collected = Info.RowCollector->ColCount();
    if (static_cast<int>(G) < Collected) MoveItems(CollectorCell(Info, static_cast<int>(G)), Cell);
    // Cells closed beyond the row's definitions keep their text in the row's last cell.
    if (G + 1 == Cells.size())
      for (int K = static_cast<int>(G) + 1; K < Collected; ++K) MoveItems(CollectorCell(Info, K), Cell);
    const auto Edge = [&](int I) {
      return Info.Columns[static_cast<size_t>(std::clamp<int>(I, 0, static_cast<int>(Info.Columns.size()) - 1))];
    };
    FitNestedTables(*Cell, int64_t{Edge(RightEdge)} - Edge(LeftEdge));
  }

  // ---- nested tables ----

  // Every cell's share of the table's edges in percent, in ForEachCell order; empty when the
  // edges give no proportions (our own files, whose private words give exact pixel widths).
  static std::vector<int32_t> CellPercents(const TTableInfo& Info, const TRVTableItemInfo& Table) {
    std::vector<int32_t> Percents;
    if (Info.PixelValues || !Info.Sorted || Info.Columns.size() < 2) return Percents;
    const int64_t Span = int64_t{Info.Columns.back()} - Info.Columns.front();
    if (Span <= 0) return Percents;
    const int Edges = static_cast<int>(Info.Columns.size());
    Table.Rows().ForEachCell([&](int, int C, TRVTableCellData& Cell) {
      const auto At = [&](int I) { return int64_t{Info.Columns[static_cast<size_t>(std::min(I, Edges - 1))]}; };
      const int64_t W = At(C + std::max(Cell.SpannedCols, 1)) - At(C);
      Percents.push_back(std::max<int32_t>(1, Round32(100.0 * static_cast<double>(W) / static_cast<double>(Span))));
    });
    return Percents;
  }

  // The cells keep their proportions as percentages and the table fills the width it is given.
  static void UsePercents(TRVTableItemInfo& Table, const std::vector<int32_t>& Percents) {
    size_t K = 0;
    Table.Rows().ForEachCell([&](int, int, TRVTableCellData& C) {
      if (K < Percents.size() && C.BestWidth >= 0) C.BestWidth = -Percents[K];
      ++K;
    });
    if (Table.BestWidth > 0) Table.BestWidth = 0;
  }

  // An outermost table that would pass the page's right edge (some programs give a table of
  // full width edges up to 65535 twips) fits the text width in its proportions, rather than
  // putting its right-hand columns beyond the page. One that ends in the right margin stays.
  void FitWideTable(const TTableInfo& Info, TRVTableItemInfo& Table) {
    if (TableStack.size() != 1 || Info.Columns.size() < 2) return;
    const TRVRTFDocProperties& Doc = Reader().CurState.DocAttrs;
    const int64_t PageEnd = int64_t{Doc.PaperWidthTw} - Doc.MarginLeftTw;
    if (PageEnd <= 0 || Info.Columns.back() <= PageEnd + EdgeTolerance) return;
    if (const std::vector<int32_t> Percents = CellPercents(Info, Table); !Percents.empty())
      UsePercents(Table, Percents);
  }

  // Remembers a nested table's edges until its row puts it into a cell.
  void RememberNested(const TTableInfo& Info, const TRVTableItemInfo& Table) {
    const size_t Level = TableStack.size() - 1;
    if (Level == 0) return;
    std::vector<int32_t> Percents = CellPercents(Info, Table);
    if (Percents.empty()) return;
    Nested[&Table] = TNestedTable{Level, int64_t{Info.Columns.back()} - Info.Columns.front(), std::move(Percents)};
  }

  // The nested tables just moved into Cell (it held nothing before), whose edges span
  // CellSpanTw, fit into it.
  void FitNestedTables(TRVTableCellData& Cell, int64_t CellSpanTw) {
    if (Nested.empty()) return;
    for (int I = 0; I < Cell.GetItemCount(); ++I) {
      auto* T = dynamic_cast<TRVTableItemInfo*>(Cell.GetItem(I));
      auto It = T ? Nested.find(T) : Nested.end();
      if (It == Nested.end()) continue;
      const TNestedTable& N = It->second;
      if (N.SpanTw > CellSpanTw + EdgeTolerance) UsePercents(*T, N.Percents);
      Nested.erase(It);
    }
  }

  // Nested tables deeper than Level that no cell took went with their collector.
  void ForgetNested(size_t Level) {
    std::erase_if(Nested, [&](const auto& E) { return E.second.Level > Level; });
  }

  void FirstRow(TTableInfo& Info, const TRVRTFRowProperties& RP) {
    Info.Columns.clear();
    Info.Columns.push_back(RP.RowLeftTw);
    for (const auto& C : Cells) Info.Columns.push_back(C.RightEdgeTw);
    Info.Sorted = std::is_sorted(Info.Columns.begin(), Info.Columns.end());
    TRVTableRows& G = Grid(Info);
    if (G.GetColCount() < static_cast<int>(Cells.size()))
      G.InsertCols(G.GetColCount(), static_cast<int>(Cells.size()) - G.GetColCount(), -1, false);
    for (size_t I = 0; I < Cells.size(); ++I) {
      const int Col = static_cast<int>(I);
      if (Cells[I].HorzMerge == rtf_mg_Next && Col > 0) {
        int MR, MC;
        if (G.GetMainCell(0, Col - 1, MR, MC)) Merge(Info, 0, MC, Col - MC + 1, 1);
      }
      PlaceCell(Info, 0, Col, I, Col, Col + 1);
    }
    for (int Col = static_cast<int>(Cells.size()); Col < G.GetColCount(); ++Col) ResetCell(Info, 0, Col);
  }

  void LaterRow(TTableInfo& Info, const TRVRTFRowProperties& RP, int Row) {
    TRVTableRows& G = Grid(Info);
    const int32_t M = RP.RowLeftTw;
    int O = EdgeIndex(Info, M);
    const int EdgeCount = static_cast<int>(Info.Columns.size());
    int H = 0;
    if (O == 0 && M < Info.Columns[0] - EdgeTolerance && MayAddEdge(Info)) {
      // The row starts left of the table: a new first column, one empty cell in the earlier rows.
      Info.Columns.insert(Info.Columns.begin(), M);
      G.InsertCols(0, 1, -1, false);
      if (TRVTableCellData* New = G.GetCell(Row, 0))
        if (const TRVTableCellData* Right = G.GetCell(Row, 1)) New->AssignAttributesFrom(*Right, false, 1, 1);
      Merge(Info, 0, 0, 1, Row);
      ResetCell(Info, 0, 0);
      H = 0;
    } else if (O >= EdgeCount && MayAddEdge(Info)) {
      // The row starts right of the table: a gap column, empty in every row.
      Info.Columns.push_back(M);
      AppendGridColumn(Info, Row);
      O = static_cast<int>(Info.Columns.size()) - 1;
      Merge(Info, Row, 0, O, 1);
      ResetCell(Info, Row, 0);
      if (TRVTableCellData* Gap = G.GetCell(Row, 0)) {
        const double RowGaps = 2.0 * RP.GapTw;
        Gap->BestWidth = Px(M - Info.Columns[0] - RowGaps);
      }
      H = O;
    } else {
      O = std::min(O, EdgeCount - 1);
      if (!NearEdge(Info, O, M) && O > 0 && MayAddEdge(Info)) {
        Info.Columns.insert(Info.Columns.begin() + O, M);
        InsertSplitColumn(Info, O - 1);
        ResetCell(Info, Row, O - 1);
      }
      if (O > 0) {
        Merge(Info, Row, 0, O, 1);
        ResetCell(Info, Row, 0);
      }
      H = O;
    }
    for (size_t I = 0; I < Cells.size(); ++I) {
      const TRVRTFCellProperties& C = Cells[I];
      int32_t Edge = C.RightEdgeTw;
      if (C.HorzMerge == rtf_mg_First && I + 1 < Cells.size()) {
        const int32_t NextCellEdge = Cells[I + 1].RightEdgeTw;
        Edge = H + 1 < static_cast<int>(Info.Columns.size()) ? Info.Columns[static_cast<size_t>(H + 1)] : NextCellEdge;
        Edge = std::min(Edge, NextCellEdge);
      }
      int E = EdgeIndex(Info, Edge);
      if (E >= static_cast<int>(Info.Columns.size())) {
        if (MayAddEdge(Info)) {
          Info.Columns.push_back(Edge);
          AppendGridColumn(Info, Row);
        }
        E = static_cast<int>(Info.Columns.size()) - 1;
      } else if (!NearEdge(Info, E, Edge) && E > 0 && MayAddEdge(Info)) {
        Info.Columns.insert(Info.Columns.begin() + E, Edge);
        InsertSplitColumn(Info, E - 1);
      }
      // An edge at or left of the cell's start still gives the cell one column.
      E = std::max(E, H + 1);
      if (E >= static_cast<int>(Info.Columns.size()) || E > G.GetColCount()) break;
      Merge(Info, Row, H, E - H, 1);
      if (C.HorzMerge == rtf_mg_Next && H > 0) {
        int MR, MC;
        if (G.GetMainCell(Row, H - 1, MR, MC)) Merge(Info, MR, MC, E - MC, Row - MR + 1);
      }
      if (C.VertMerge == rtf_mg_Next) {
        int MR, MC;
        if (TRVTableCellData* Above = G.GetMainCell(Row - 1, H, MR, MC))
          Merge(Info, MR, MC, std::max(E - MC, Above->SpannedCols), Row - MR + 1);
      }
      PlaceCell(Info, Row, H, I, H, E);
      H = E;
    }
    for (int Col = H; Col < G.GetColCount(); ++Col) ResetCell(Info, Row, Col);
  }

  void ApplyCellProps(TTableInfo& Info, TRVTableCellData& Cell, const TRVRTFCellProperties& CP, int32_t LeftEdge,
                      int32_t RightEdge) {
    const TRVRTFRowProperties& RP = RowProps();
    ++Info.CellCount;
    Cell.Color = CP.FillColor;
    if (Info.PixelValues)
      Cell.BestHeight = CP.PrivateHeight;
    else if (RP.RowHeightTw > 0)
      Cell.BestHeight = Px(RP.RowHeightTw);
    const auto& B = CP.CellBorder;
    bool Vis[4];
    TSideWeights& Weights = Info.Weights[&Cell];
    for (int S = 0; S < 4; ++S) {
      Vis[S] = B.Visible(static_cast<TRVRTFSide>(S));
      Weights[static_cast<size_t>(S)] = Vis[S] ? SideWeight(*B.BorderSides[static_cast<size_t>(S)]) : 0;
      if (Vis[S]) {
        Info.CellBorderWidthSum += DrawnWidthTw(*B.BorderSides[static_cast<size_t>(S)]);
        ++Info.CellBorderSides;
      }
    }
    Cell.VisibleBorders.SetValues(Vis[rtf_sd_Left], Vis[rtf_sd_Top], Vis[rtf_sd_Right], Vis[rtf_sd_Bottom]);
    for (size_t S = 0; S < 4; ++S)
      if (CP.PaddingInTwips[S]) {
        Info.CellPaddingSum += CP.Padding[S];
        ++Info.CellPaddingCount;
      }
    auto ColorOf = [&](TRVRTFSide A, TRVRTFSide Z) {
      return Vis[A] ? B.BorderSides[A]->SideColor : Vis[Z] ? B.BorderSides[Z]->SideColor : clNone;
    };
    Cell.BorderColor = ColorOf(rtf_sd_Left, rtf_sd_Top);
    Cell.BorderLightColor = ColorOf(rtf_sd_Right, rtf_sd_Bottom);
    if (Cell.BorderColor != clNone && Cell.BorderLightColor != clNone && Cell.BorderColor != Cell.BorderLightColor)
      Info.UniformCellBorderColors = false;
    if (Info.PixelValues) {
      Cell.BestWidth = CP.PreferredWidth;
    } else {
      if (CP.PreferredWidth != 0) Info.CellWidthsGiven = true;
      if (Info.CellWidthsGiven)
        Cell.BestWidth = CP.PreferredWidth < 1 ? CP.PreferredWidth / 50 : Px(CP.PreferredWidth);
      else
        Cell.BestWidth = Px(static_cast<double>(RightEdge) - LeftEdge);
    }
    switch (CP.VertAlign) {
      case rtf_va_Bottom:
        Cell.VAlign = rvcBottom;
        break;
      case rtf_va_Center:
        Cell.VAlign = rvcMiddle;
        break;
      default:
        Cell.VAlign = rvcTop;
        break;
    }
  }

  // ---- the table end ----

  void FinishTable(TTableInfo& Info) {
    TRVTableItemInfo& T = *Info.Table;
    if (Info.UniformCellBorderColors) T.CellBorderStyle = rvtbColor;
    if (T.BorderColor == T.BorderLightColor) T.BorderStyle = rvtbColor;
    // LibreOffice gives its rows no padding and each cell its own: the table has one padding.
    if (Info.CellPaddingCount > 0)
      T.CellPadding = Px(Info.CellPaddingSum / Info.CellPaddingCount);
    else
      T.CellPadding = Info.PaddingCount < 1 ? 0 : Px(Info.PaddingSum / Info.PaddingCount);
    const int32_t EmptyStyle = EmptyCellTextStyle();
    const int32_t EmptyPara = DefaultParaNo(0);
    T.Rows().ForEachCell([&](int, int, TRVTableCellData& Cell) {
      if (!Info.PixelValues && 2 * T.CellPadding < Cell.BestWidth) Cell.BestWidth -= 2 * T.CellPadding;
      if (Cell.GetItemCount() == 0) Cell.AddText(std::string(), EmptyStyle, EmptyPara);
    });
    const int Rows = T.RowCount();
    if (Info.VSpacingSeen) {
      if (Rows >= 2) T.CellVSpacing = Px(Info.VGapSum / (Rows - 1));
      T.BorderVSpacing = Px(static_cast<double>(Info.FirstTopSpacing) + Info.LastBottomSpacing);
    } else {
      T.CellVSpacing = -1;
      T.BorderVSpacing = -1;
    }
    T.CellHSpacing = Info.HSpacingSeen && Rows > 0 ? Px(Info.HGapSum / Rows) : -1;
    T.BorderHSpacing = T.CellHSpacing;
    if (Info.PixelValues) {
      T.BestWidth = Info.TableWidth;
    } else if (Info.TableWidth < 0) {
      T.BestWidth = Info.TableWidth / 50;
    } else if (Info.TableWidth > 0) {
      double W = Info.TableWidth;
      if (Info.TableBorderSides > 0) W -= Info.TableBorderWidthSum / Info.TableBorderSides;
      T.BestWidth = Px(W);
    }
    auto AverageWidth = [&](double Sum, int Sides, int32_t& Width) {
      if (Sides < 1) return;
      Width = Px(Sum / Sides);
      if (Width == 0 && Round(Sum / Sides) >= 5) Width = 1;
    };
    AverageWidth(Info.CellBorderWidthSum, Info.CellBorderSides, T.CellBorderWidth);
    // A negative spacing lays neighbouring cells' borders on one line; cells without a border
    // width have none to share, and the next cell would lie over the last pixel of this one's
    // text.
    if (!Info.HSpacingSeen && T.CellBorderWidth == 0) T.CellHSpacing = 0;
    AverageWidth(Info.TableBorderWidthSum, Info.TableBorderSides, T.BorderWidth);
    if (!Info.HSpacingSeen && !Info.VSpacingSeen && T.BorderWidth == T.CellBorderWidth)
      T.BorderWidth = T.BorderHSpacing = T.BorderVSpacing = 0;
    HideOverdrawnSides(Info);
    if (AutoHideTableGridLines()) T.Options |= rvtoHideGridLines;
  }

  // Without spacing, neighbouring cells draw their shared edge on the same line, the later cell
  // over the earlier one: a red box or a double rule above would vanish under the next cell's
  // thin line. Where one side of a shared edge is heavier, as other readers decide it, the
  // lighter side is hidden; the neighbour's border draws the edge alone.
  void HideOverdrawnSides(TTableInfo& Info) {
    TRVTableItemInfo& T = *Info.Table;
    TRVTableRows& G = T.Rows();
    auto WeightOf = [&](const TRVTableCellData& Cell, int Side) {
      const auto It = Info.Weights.find(&Cell);
      return It == Info.Weights.end() ? 0.0 : It->second[static_cast<size_t>(Side)];
    };
    // A is the cell before the edge (left or above), Z the one after it.
    auto Resolve = [&](TRVTableCellData& A, int SideA, TRVTableCellData& Z, int SideZ) {
      const double Wa = WeightOf(A, SideA), Wz = WeightOf(Z, SideZ);
      if (Wa <= 0 || Wz <= 0 || Wa == Wz) return;
      TRVTableCellData& Lighter = Wa < Wz ? A : Z;
      switch (Wa < Wz ? SideA : SideZ) {
        case rtf_sd_Left:
          Lighter.VisibleBorders.Left = false;
          break;
        case rtf_sd_Top:
          Lighter.VisibleBorders.Top = false;
          break;
        case rtf_sd_Right:
          Lighter.VisibleBorders.Right = false;
          break;
        default:
          Lighter.VisibleBorders.Bottom = false;
          break;
      }
    };
    const int Rows = G.Count(), Cols = G.GetColCount();
    for (int R = 0; R < Rows; ++R)
      for (int C = 0; C < Cols; ++C) {
        TRVTableCellData* Cell = G.GetCell(R, C);
        if (!Cell) continue;
        int MR = 0, MC = 0;
        // Only an edge that the two cells share whole: a side is hidden whole or not at all.
        const int Right = C + Cell->SpannedCols, Below = R + Cell->SpannedRows;
        if (T.CellHSpacing < 0 && Right < Cols)
          if (TRVTableCellData* N = G.GetMainCell(R, Right, MR, MC);
              N && MR == R && MC == Right && N->SpannedRows == Cell->SpannedRows)
            Resolve(*Cell, rtf_sd_Right, *N, rtf_sd_Left);
        if (T.CellVSpacing < 0 && Below < Rows)
          if (TRVTableCellData* N = G.GetMainCell(Below, C, MR, MC);
              N && MR == Below && MC == C && N->SpannedCols == Cell->SpannedCols)
            Resolve(*Cell, rtf_sd_Bottom, *N, rtf_sd_Top);
      }
  }

  // The finished grid goes into Parent (as the current container) when it has cells.
  void InsertTable(TTableInfo& Info, TCustomRVData* Parent) {
    FinishTable(Info);
    TRVTableRows& G = Grid(Info);
    const int GridCols = static_cast<int>(Info.Columns.size()) - 1;
    if (G.Count() > 0 && GridCols >= 0 && G.GetColCount() > GridCols && GridCols > 0)
      G.DeleteCols(GridCols, G.GetColCount() - GridCols, false);
    // The rows' own alignment: the reader's forgets a \trqc read before the table started (a
    // one-row table) and follows nested rows.
    const uint8_t Align = Info.AlignSet ? Info.Align : Reader().RowAlignSet ? Reader().RowAlign : 0;
    Info.Table->ParaNo = DefaultParaNo(std::min<uint8_t>(Align, 2));
    std::unique_ptr<TRVTableItemInfo> Table = std::move(Info.Table);
    if (Table->RowCount() < 1 || Table->ColCount() < 1) return;
    DeleteEmptyRows(*Table);
    RememberNested(Info, *Table);
    FitWideTable(Info, *Table);
    // The break waiting in the table's container belongs to the item after the table.
    const bool Pending = PageBreakPending();
    TCustomRVData* PendingData = PageBreakData();
    PageBreakPending() = false;
    TCustomRVData* Saved = CurrentData();
    SetCurrentData(Parent);
    // A table never gets a list marker of its own.
    SetMovingItems(true);
    {
      TScopeGuard StopMoving([&] { SetMovingItems(false); });
      InsertItem(std::string(), std::move(Table), rtf_ts_NewPara);
    }
    SetCurrentData(Saved);
    PageBreakPending() = Pending;
    PageBreakData() = PendingData;
  }

  // The import's slot budget is spent: the table so far goes into its container, and the rows
  // that follow come as paragraphs.
  void StopGrid(TTableInfo& Info) {
    TCustomRVData* Parent = ParentOf(TableStack.size() - 1);
    InsertTable(Info, Parent);
    TCustomRVData* Saved = CurrentData();
    SetCurrentData(Parent);
    StartGrid(Info);
    SetCurrentData(Saved);
    Info.Flat = true;
  }

  // Every item of the collector's cells, in order, into Parent as paragraphs.
  void MoveCollected(TRVTableItemInfo& Collector, TCustomRVData* Parent) {
    TCustomRVData* Saved = CurrentData();
    SetCurrentData(Parent);
    SetMovingItems(true);
    {
      TScopeGuard StopMoving([&] { SetMovingItems(false); });
      for (int C = 0; C < Collector.ColCount(); ++C) {
        TCustomRVData* Cell = Collector.GetCell(0, C);
        while (Cell->GetItemCount() > 0) {
          std::string Text = Cell->Items().Text(0);
          std::unique_ptr<TCustomRVItemInfo> Item = Cell->Items().ReleaseItem(0);
          Cell->Items().Delete(0);
          InsertItem(std::move(Text), std::move(Item), rtf_ts_NewPara);
        }
      }
    }
    ForgetLastMarker();
    if (Saved != Parent) SetCurrentData(Saved);
  }

  // Items were put into the collector after the last row end.
  bool CollectorHasItems(TTableInfo& Info) {
    for (int C = 0; C < Info.RowCollector->ColCount(); ++C)
      if (CollectorCell(Info, C)->GetItemCount() > 0) return true;
    return false;
  }

  TCustomRVData* ParentOf(size_t Level) {
    if (Level == 0) return OuterData();
    TTableInfo& Outer = *TableStack[Level - 1];
    return CollectorCell(Outer, TableStack[Level]->SavedCell);
  }

  void TableEnd() {
    if (TableStack.empty()) return;
    SettleMarker();
    TTableInfo& Info = Top();
    TCustomRVData* Parent = ParentOf(TableStack.size() - 1);
    if (PageBreakPending() && PageBreakData() == CurrentData()) PageBreakData() = Parent;
    // A break inside a nested table is inside the cell around it too: it waits for the item
    // after the outermost table, as a cell has no pages of its own.
    if (Info.BreakInside && TableStack.size() > 1) {
      TableStack[TableStack.size() - 2]->BreakInside = true;
    } else if (Info.BreakInside) {
      PageBreakPending() = true;
      PageBreakData() = Parent;
    }
    SetCurrentData(Parent);
    CurrentRow = Info.SavedRow;
    CurrentCell = Info.SavedCell;
    // Cells that no \row closed become paragraphs after the table, every one of them.
    std::unique_ptr<TRVTableItemInfo> Unclosed;
    if (!Info.RowClosed || CollectorHasItems(Info)) Unclosed = std::move(Info.RowCollector);
    InsertTable(Info, Parent);
    if (Unclosed) MoveCollected(*Unclosed, Parent);
    ForgetNested(TableStack.size() - 1);
    TableStack.pop_back();
  }
};

}  // namespace

void RegisterRTFTableImport(int64_t SlotBudget) {
  SetRTFTableHandlerFactory([SlotBudget](TRVRTFReaderPropertiesImpl& Import) -> std::unique_ptr<TRVRTFTableHandler> {
    return std::make_unique<TRVRTFTableBuilder>(Import, SlotBudget);
  });
}

}  // namespace quillamy
