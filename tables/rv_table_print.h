// Printing a table: its print record with a device layout and a printable copy of every cell,
// the page parts it is split into between rows, and the printable cell document.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "layout/rv_rect_ptbl_data.h"
#include "model/rv_draw_lines.h"
#include "tables/rv_table_layout.h"
#include "tables/rv_table_rows.h"

namespace quillamy {

class TRVTableItemInfo;
class TRVTableCellData;

// The printable copy of one cell's document.
class TCellPtblRVData : public TRectPtblRVData {
 public:
  TCellPtblRVData(TCustomPrintableRVData* Parent, TRVTableCellData* Cell);
  std::string ClassName() const override { return "TCellPtblRVData"; }
  TRVTableCellData* GetCell() const { return Cell_; }
  // A link or a place of a table drawn scaled down lands where its scaled text is.
  void DoDrawHyperlink(TCustomRVData* RVData, int ItemNo, const TRect& R) override;
  void DoDrawCheckpoint(TCustomRVData* RVData, int ItemNo, int X, int Y) override;
  // Where breaking the document into pages stands, while its row goes on over pages.
  TRVPaginationState Paging;
  // Where each page found begins in the table's layout, while rows bound by merged cells go
  // on over pages (the first where the document begins, aligned in the cell).
  std::vector<int32_t> PageTops;

 private:
  TRVTableCellData* Cell_;
};

// One page part: the first body row and the number of body rows. A row too tall for a page
// goes on over several parts: each shows one page of the row's cell documents (FirstRow).
class TRVTablePrintPart : public TRVMultiDrawItemPart {
 public:
  std::string ClassName() const override { return "TRVTablePrintPart"; }
  int32_t GetSoftPageBreakInfo() const override { return StartRow; }
  int32_t StartRow = 0;
  int32_t RowsInPart = 0;
  TRVTableRowPiece FirstRow;
  // The part's height in the table's layout; Height is what it takes on the page, less when
  // the table is drawn scaled down.
  int32_t LaidHeight = 0;
  // The part's piece of a row (FirstRow.Page) or window of rows (FirstRow.Window) was given
  // its cells' pages.
  bool Placed = false;
};

class TRVTablePrintInfo : public TRVMultiDrawItemInfo {
 public:
  TRVTablePrintInfo(TRVTableItemInfo* Table, const TRVScreenDeviceRes& Res);
  std::string ClassName() const override { return "TRVTablePrintInfo"; }

  // The size comes from the table's own layout.
  void SetExtent(int32_t AWidth, int32_t AHeight) override {
    (void)AWidth;
    (void)AHeight;
  }
  bool StartPageSplit() override;
  bool CanBreakAtHeight(int32_t AHeight) const override;
  bool BreakAtHeight(int32_t AHeight) override;
  const TRVTablePrintPart& Part(int Index) const;
  int PartCount() const { return static_cast<int>(Parts.size()); }
  // Rows repeated at the top of every part.
  int HeadingCount() const;
  // A table wider than its page even at its narrowest is drawn scaled down to the text width:
  // its layout's lengths times ShownWidth / LaidWidth on the page.
  void ShrinkTo(int32_t AShownWidth);
  bool Shrunk() const { return ShownWidth_ < LaidWidth_; }
  double Scale() const { return static_cast<double>(ShownWidth_) / LaidWidth_; }
  // A length of the layout as the page shows it (rounded up), and a length of the page in the
  // layout (rounded down): what the layout fits into it.
  int32_t OnPage(int32_t V) const;
  int32_t InLayout(int32_t V) const;

  TRVTableItemInfo* Table;
  TRVTableItemFormattingInfo Fmt{true};
  TRVScreenDeviceRes Res;
  bool RepeatHeadings = false;

 private:
  int32_t ShownWidth_ = 1, LaidWidth_ = 1;
  // BreakAtHeight with a height in the layout.
  bool BreakAt(int32_t AHeight);
  void SetHeight(TRVTablePrintPart& P, int32_t AHeight) const;
  // Everything above the first body row and everything below the last row.
  int32_t PartTop() const;
  int32_t PartBottom() const;
  int32_t RowBottom(int Row) const;
  TRVTablePrintPart& AddPart(int32_t StartRow, int32_t RowsInPart, int32_t Height);
  // The groups of rows that merged cells bind together, found when first asked for (at the
  // latest when the pagination starts splitting the table).
  const TRVTableRowGroups& Groups() const;
  mutable std::unique_ptr<TRVTableRowGroups> Groups_;
  // Ends the last part, whose first row is taller than the room left or goes on from an
  // earlier part, with as much of that row as Room holds (the cells' documents broken into
  // pages at line ends); when the row ends there, the rows after it follow.
  bool BreakInsideFirstRow(int32_t AHeight, int32_t Room);
  // The content height of what the row's cells hold from their page Page on.
  int32_t RestOfRow(int Row, int Page);
  // Ends the last part, whose first rows are bound together by merged cells and taller than
  // the room left, with a window of those rows Room high (the cells' documents broken into
  // pages at line ends); when the window holds the rest of them, the rows after follow.
  bool BreakInsideGroup(int32_t AHeight, int32_t Room);
  // Shows in part P what each cell of the group, from where it stands, has in the window
  // ending at End (table layout); the top of the next window.
  int32_t PlaceGroupWindow(TRVTablePrintPart& P, int32_t End);
  // The cells of the rows being cut inside that later windows may show, in row order, with
  // their rectangles in the table's layout and what of them was placed so far.
  struct TGroupCell {
    int32_t Slot = 0;
    TCellPtblRVData* Cell = nullptr;
    int32_t Top = 0, Bottom = 0;
    bool Started = false, Done = false;
  };
  std::vector<TGroupCell> Group_;
  int GroupLast_ = -1;
};

// Whether the pages of Data, paginated, can be drawn side by side on several threads: each
// thing the pages draw is either only read by drawing or drawn on one page only. A picture is
// decoded when first drawn, so one drawn on several pages (split over them, a table's or a
// cell's background, a list's picture) is not; neither is what is not known to be so
// (controls, image lists, items of other kinds).
bool PagesDrawApart(TCustomPrintableRVData& Data);

// A table of a paginated document too wide for its page even at its narrowest, drawn scaled
// down to the text width.
struct TRVShrunkTable {
  int Page = 0;              // where it begins (from 1)
  double Scale = 1;          // the part of its size it is drawn at
  int32_t SmallestText = 0;  // the size of its smallest text in points; 0: it holds none
};
std::vector<TRVShrunkTable> FindShrunkTables(TCustomMainPtblRVData& Data);

}  // namespace quillamy
