// The result of laying a table out: column widths and lefts, row heights and tops, the table's
// size, and while printing the printable documents of the cells.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace quillamy {

class TCellPtblRVData;
class TRVTableRowGroups;
class TRVTableRows;

struct TRVTableItemFormattingInfo {
  explicit TRVTableItemFormattingInfo(bool WithRows = false);
  ~TRVTableItemFormattingInfo();
  TRVTableItemFormattingInfo(const TRVTableItemFormattingInfo&) = delete;
  TRVTableItemFormattingInfo& operator=(const TRVTableItemFormattingInfo&) = delete;

  // Content widths (padding excluded) and the x of each column's padded cell rectangle.
  std::vector<int32_t> ColumnWidths, ColumnLefts;
  // Content heights (padding excluded) and the y of each row's padded cell rectangle.
  std::vector<int32_t> RowContentHeights, RowTops;
  int32_t Width = 0, Height = 0;
  // Printing only: one slot per grid slot in row-major order; null where no printable
  // document is made.
  bool WithRows = false;
  std::vector<std::unique_ptr<TCellPtblRVData>> Rows;
  // Printing only: the groups of rows of the pagination, found once for all its parts.
  const TRVTableRowGroups* Groups = nullptr;

  void Clear();
  TCellPtblRVData* PrintCell(int Row, int Col, int ColCount) const;
};

// What a printed part shows of one cell of rows cut inside (below): Page 0 its background and
// border only, -1 its whole document where it stands, else that page of its document at the
// place the page begins (TCellPtblRVData::PageTops).
struct TRVTableCellPage {
  int32_t Slot = 0;
  int32_t Page = 0;
};

// A row that goes on over several pages, as one printed part shows it: the page of its cells'
// documents (1-based; 0: the row is whole) and the row's content height in that part.
// Rows that merged cells bind together and that are taller than a page go on over several
// parts otherwise (Window): each part shows a window of their layout, from WindowTop below
// the first row's top, WindowHeight high (-1: to the end of its last row), and every cell
// of those rows, the first to WindowLastRow, as Cells say (sorted by slot; a cell of those
// rows not named shows nothing of its document, one of the rows after them shows whole).
struct TRVTableRowPiece {
  int32_t Page = 0;
  int32_t Height = 0;
  bool Window = false;
  int32_t WindowTop = 0;
  int32_t WindowHeight = -1;
  int32_t WindowLastRow = -1;
  std::vector<TRVTableCellPage> Cells;
  // What the part shows of the document of the cell in Slot, of row Row (one of the rows
  // from the part's first row on).
  int32_t PageOf(int32_t Slot, int32_t Row) const;
};

// Starts of the columns (rows) of the given content sizes: the first at First, then each after
// the one before plus its share of Extras (all per-track extras at once, handed out by
// remaining quotient so that rounding never accumulates).
void PlaceTracks(const std::vector<int32_t>& Sizes, int32_t Extras, int32_t First, std::vector<int32_t>& Starts);
// The padded length of a cell spanning Span tracks from Index.
int32_t SpanLength(const std::vector<int32_t>& Sizes, int Index, int Span, int32_t Extras, int32_t Padding);

// The columns decide the table's width: every column holds a cell of its own, no cell covering
// a slot of a column has a percent wished width, and in every column a cell ending there has a
// pixel wished width. Costs one pass over the grid.
bool AllColumnsFixed(const TRVTableRows& Rows);
// For each row, the last row of its cell that ends first (the largest value for a row without
// cells of its own): the row holds a cell ending at or above row L when its entry is at most L.
std::vector<int64_t> FirstCellEnds(const TRVTableRows& Rows);

// Lengths from a document (pixels) as layout and drawing use them: kept within 10,000 pixels
// either way, so that a damaged or hostile file can neither overflow the sums nor make drawing
// loop for ever.
inline int32_t TableLen(int32_t V) { return V < -10000 ? -10000 : (V > 10000 ? 10000 : V); }

// Gives a field a value for the length of a scope.
template <class T>
class TScopedValue {
 public:
  TScopedValue(T& Field, T Value) : Field_(Field), Old_(Field) { Field_ = Value; }
  ~TScopedValue() { Field_ = Old_; }
  TScopedValue(const TScopedValue&) = delete;
  TScopedValue& operator=(const TScopedValue&) = delete;

 private:
  T& Field_;
  T Old_;
};

}  // namespace quillamy
