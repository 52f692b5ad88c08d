// HTML tables onto table items: the importer fills a grid through THtmlTableBuilder.
#include <memory>

#include "import/html_table_builder.h"
#include "model/rv_data.h"
#include "platform/graphics/graphic.h"
#include "tables/rv_table_import.h"
#include "tables/rv_table_item.h"

namespace quillamy {

namespace {

// Owns the table while the importer fills it. The table starts with one row and one column and
// grows at its end; TakeItem hands it over and must be the last call, since the other methods use
// Table_ without a check.
class TRVHtmlTableBuilder : public THtmlTableBuilder {
 public:
  TRVHtmlTableBuilder(TCustomRVData* Owner, THtmlTableProps& P)
      : Table_(std::make_unique<TRVTableItemInfo>(1, 1, Owner)) {
    TRVTableItemInfo& T = *Table_;
    T.BorderWidth = P.BorderWidth;
    T.CellBorderWidth = P.CellBorderWidth;
    // HTML knows one spacing, so it goes to all four fields.
    T.BorderVSpacing = T.BorderHSpacing = T.CellVSpacing = T.CellHSpacing = P.CellSpacing;
    T.CellPadding = P.CellPadding;
    T.BorderColor = T.CellBorderColor = P.BorderColor;
    T.BorderLightColor = T.CellBorderLightColor = P.BorderLightColor;
    if (P.HasBorderColor) {
      T.BorderStyle = T.CellBorderStyle = rvtbColor;
    } else {
      // Without a given colour the frame is raised and the cells are lowered, the usual look of an
      // HTML table.
      T.BorderStyle = rvtbRaisedColor;
      T.CellBorderStyle = rvtbLoweredColor;
    }
    T.Color = P.Color;
    T.BestWidth = P.BestWidth;
    T.ParaNo = P.ParaNo;
    if (P.Background) {
      // The image is moved out of P, so P.Background is empty afterwards.
      T.AdoptBackgroundImage(std::move(P.Background));
      T.SetBackgroundStyle(rvbsTiled);
    }
  }

  int RowCount() const override { return Table_->RowCount(); }
  int ColCount() const override { return Table_->ColCount(); }
  void AddRow() override { Table_->Rows().InsertRows(RowCount(), 1, -1, false); }
  void AddColumn() override { Table_->Rows().InsertCols(ColCount(), 1, -1, false); }
  TCustomRVData* Cell(int Row, int Col) override {
    if (Row < 0 || Row >= RowCount() || Col < 0 || Col >= ColCount()) return nullptr;
    TRVTableCellData* C = Table_->GetCell(Row, Col);
    // Each call empties the cell, so asking twice for the same one loses what was put in first.
    // Null comes back for a position outside the grid or a slot without a cell.
    if (C) C->Clear();
    return C;
  }
  void SetCellProps(int Row, int Col, THtmlCellProps& P) override {
    TRVTableCellData* C = Table_->GetCell(Row, Col);
    if (!C) return;
    // 0 is top, 2 is bottom, and any other value counts as middle.
    C->VAlign = P.VAlign == 0 ? rvcTop : P.VAlign == 2 ? rvcBottom : rvcMiddle;
    C->Color = P.Color;
    C->BorderColor = P.BorderColor;
    C->BestWidth = P.BestWidth;
    C->BestHeight = P.BestHeight;
    if (P.Background) {
      C->AdoptBackgroundImage(std::move(P.Background));
      C->SetBackgroundStyle(rvbsTiled);
    }
  }
  void MergeCells(int Row, int Col, int ColSpan, int RowSpan) override {
    // A block that overlaps a cell merged before is refused; the grid stays as it was.
    Table_->Rows().MergeCells(Row, Col, ColSpan, RowSpan, true, false);
  }
  void DeleteRowsFrom(int Row) override {
    // Row 0 is refused, so the table keeps at least one row. With five rows, 3 deletes the last
    // two.
    if (Row > 0 && Row < RowCount()) Table_->Rows().DeleteRows(Row, RowCount() - Row, false);
  }
  std::unique_ptr<TCustomRVItemInfo> TakeItem() override {
    if (!Table_) return nullptr;
    Table_->Rows().ForEachCell([](int, int, TRVTableCellData& C) {
      // A cell that got no content receives an empty text, so that none leaves here without an
      // item.
      if (C.GetItemCount() == 0) C.AddText(std::string(), 0, 0);
    });
    return std::move(Table_);
  }

 private:
  std::unique_ptr<TRVTableItemInfo> Table_;
};

}  // namespace

void RegisterTableImport() {
  SetHtmlTableFactory([](TCustomRVData* Owner, THtmlTableProps& P) -> std::unique_ptr<THtmlTableBuilder> {
    return std::make_unique<TRVHtmlTableBuilder>(Owner, P);
  });
  RegisterRTFTableImport();
}

}  // namespace quillamy
