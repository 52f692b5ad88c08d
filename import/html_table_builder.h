// How the HTML importer builds tables. The table item lives in the tables library, which
// registers a factory here; while none is registered (or a table is nested deeper than the
// importer allows), the importer lays every cell out as paragraphs of the document that holds
// the table, in reading order, and nothing of the text is lost.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "model/rv_nesting_limit.h"
#include "platform/base/colors.h"

namespace quillamy {

class TCustomRVData;
class TCustomRVItemInfo;
class TGraphic;

// Table attributes, already bounded by the importer.
struct THtmlTableProps {
  int32_t BorderWidth = 0;      // border, 0..MaxHtmlBorder
  int32_t CellBorderWidth = 0;  // 1 when the table has a border
  int32_t CellSpacing = 2;      // cellspacing, 0..MaxHtmlSpacing (both directions, table and cells)
  int32_t CellPadding = 1;      // cellpadding, 0..MaxHtmlSpacing
  bool HasBorderColor = false;  // bordercolor given: flat colour borders, else raised/lowered
  TColor BorderColor = clBtnShadow;
  TColor BorderLightColor = clBtnHighlight;
  TColor Color = clNone;                 // bgcolor
  int32_t BestWidth = 0;                 // 0 automatic, pixels, or a negative percentage
  int32_t ParaNo = 0;                    // paragraph style of the table item (its alignment)
  std::unique_ptr<TGraphic> Background;  // tiled
};

struct THtmlCellProps {
  uint8_t VAlign = 1;  // 0 top, 1 middle, 2 bottom
  TColor Color = clNone;
  TColor BorderColor = clNone;  // clNone: the table's
  int32_t BestWidth = 0;
  int32_t BestHeight = 0;
  std::unique_ptr<TGraphic> Background;  // tiled
};

// One table being filled. The table starts with one row of one cell.
class THtmlTableBuilder {
 public:
  virtual ~THtmlTableBuilder() = default;
  virtual int RowCount() const = 0;
  virtual int ColCount() const = 0;
  // A row at the end with as many cells as the table has columns.
  virtual void AddRow() = 0;
  // A cell at the end of every row.
  virtual void AddColumn() = 0;
  // The empty document of the cell at that slot, or null when a merged cell covers the slot.
  virtual TCustomRVData* Cell(int Row, int Col) = 0;
  virtual void SetCellProps(int Row, int Col, THtmlCellProps& Props) = 0;
  // Merges the block of RowSpan x ColSpan slots whose top left is (Row, Col).
  virtual void MergeCells(int Row, int Col, int ColSpan, int RowSpan) = 0;
  // Drops the rows from Row on; a merged cell reaching into them ends at the row before.
  virtual void DeleteRowsFrom(int Row) = 0;
  // The finished item, appended to the document that holds the table.
  virtual std::unique_ptr<TCustomRVItemInfo> TakeItem() = 0;
};

using THtmlTableFactory =
    std::function<std::unique_ptr<THtmlTableBuilder>(TCustomRVData* Owner, THtmlTableProps& Props)>;
// An empty factory goes back to tables as paragraphs.
void SetHtmlTableFactory(THtmlTableFactory Factory);
const THtmlTableFactory& GetHtmlTableFactory();

// Bounds of hostile pages.
constexpr int MaxHtmlBorder = 20;
constexpr int MaxHtmlSpacing = 100;
// Columns of one table: as many as the widest page shows, A3 across (1190 points, 1587 pixels),
// at 6 pixels a column (one narrow letter with the thinnest padding). A spreadsheet saved as a
// page has a column for each of its own, and older ones had up to 256.
constexpr int MaxHtmlTableColumns = 256;
constexpr int MaxHtmlColSpan = MaxHtmlTableColumns;
constexpr int MaxHtmlRowSpan = 1000;
constexpr int MaxHtmlTableDepth = MaxTableNesting;
// Slots of one table (rows x columns, covered slots included). The cells past either bound
// follow the table as paragraphs, and the reading says so.
constexpr int MaxHtmlTableCells = 100000;
// List start numbers and item values.
constexpr int MaxHtmlListNumber = 99999;
constexpr int MaxHtmlLength = 10000;  // widths, heights, picture sizes in pixels

}  // namespace quillamy
