// The table item (kind -60): a full-line item holding a grid of cells, each a nested document.
// It lays itself out (rv_table_layout.cpp), draws itself (rv_table_draw.cpp) and splits itself
// between pages when printed (rv_table_print.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/rv_int_props.h"
#include "model/rv_item.h"
#include "model/rv_para_parts.h"
#include "platform/base/exceptions.h"
#include "platform/base/geometry.h"
#include "platform/graphics/pen.h"
#include "tables/rv_table_layout.h"
#include "tables/rv_table_rows.h"

namespace quillamy {

class TRVComponentWriter;
class TRVComponentReader;
class TRVTableItemInfo;
class TRVTableLayout;
class TRVTablePainter;
class TRVTablePrintInfo;
class TRVEditRVData;
class TGraphic;
class TRVTableInplaceEdit;
class TCanvas;
class TCustomRVFormattedData;
class TCustomViruZoviEdit;

// Raised when the cell editor cannot be closed now (the mouse is held in it): a refusal of the
// gesture, not a fault.
class ERVTableInplaceError : public Exception, public ERefusal {
 public:
  explicit ERVTableInplaceError(const std::string& Msg);
};

enum TRVTableBorderStyle : uint8_t {
  rvtbRaised = 0,
  rvtbLowered = 1,
  rvtbColor = 2,
  rvtbRaisedColor = 3,
  rvtbLoweredColor = 4
};

using TRVTableOptions = uint32_t;
constexpr TRVTableOptions rvtoEditing = 1u << 0, rvtoRowSizing = 1u << 1, rvtoColSizing = 1u << 2,
                          rvtoRowSelect = 1u << 3, rvtoColSelect = 1u << 4, rvtoNoCellSelect = 1u << 5,
                          rvtoRTFSaveCellPixelBestWidth = 1u << 6, rvtoRTFAllowAutofit = 1u << 7,
                          rvtoHideGridLines = 1u << 8, rvtoOverlappingCorners = 1u << 9,
                          rvtoCellBelowBorders = 1u << 10, rvtoIgnoreContentWidth = 1u << 11,
                          rvtoIgnoreContentHeight = 1u << 12;
constexpr TRVTableOptions rvtoDefaultOptions =
    rvtoEditing | rvtoRowSizing | rvtoColSizing | rvtoRowSelect | rvtoColSelect;
// The table's own cursors (selecting a column or a row from the table's edge).
constexpr TCursor crRVSelectCol = 105;
constexpr TCursor crRVSelectRow = 104;

using TRVTablePrintOptions = uint32_t;
constexpr TRVTablePrintOptions rvtoHalftoneBorders = 1u << 0, rvtoRowsSplit = 1u << 1, rvtoWhiteBackground = 1u << 2;

// Draw-state bits of Paint; the last two carry the page's drawing flags (preview, and its
// correction) to the cells' printable documents.
constexpr uint32_t rvtdsSelected = 1u << 0, rvtdsPrinting = 1u << 3, rvtdsPreview = 1u << 4,
                   rvtdsPreviewCorrection = 1u << 5;

// Lets the application draw a border itself; DoDefault false skips the built-in drawing.
using TRVTableDrawBorderEvent =
    std::function<void(TRVTableItemInfo* Sender, TCanvas& Canvas, int Left, int Top, int Right, int Bottom, int Width,
                       TColor LightColor, TColor Color, TColor BackgroundColor, TRVTableBorderStyle Style,
                       bool Printing, const TRVBooleanRect& VisibleBorders, int Row, int Col, bool& DoDefault)>;

// Process-wide grid-line settings: the pen style while the table can be edited and otherwise
// (psClear draws none), and their colour.
extern TPenStyle RVTableGridStyleEditing;
extern TPenStyle RVTableGridStyleReadOnly;
extern TColor RVTableGridColor;

// How a table looks: its options, colour, heading rows, borders, spacing and rules. A table
// holds it among its published properties; the Insert Table command keeps the look it gives
// every new table.
struct TRVTableLook {
  TRVTableOptions Options = rvtoDefaultOptions;
  TRVTablePrintOptions PrintOptions = rvtoHalftoneBorders | rvtoRowsSplit;
  TColor Color = clWindow;
  int32_t HeadingRowCount = 0;
  int32_t BorderWidth = 0;
  TColor BorderColor = clWindowText;
  TColor BorderLightColor = clBtnHighlight;
  TRVTableBorderStyle BorderStyle = rvtbRaised;
  int32_t BorderVSpacing = 2;
  int32_t BorderHSpacing = 2;
  int32_t CellBorderWidth = 0;
  TColor CellBorderColor = clWindowText;
  TColor CellBorderLightColor = clBtnHighlight;
  int32_t CellPadding = 1;
  TRVTableBorderStyle CellBorderStyle = rvtbLowered;
  int32_t VRuleWidth = 0;
  TColor VRuleColor = clWindowText;
  int32_t HRuleWidth = 0;
  TColor HRuleColor = clWindowText;
  int32_t CellVSpacing = 2;
  int32_t CellHSpacing = 2;
  bool VOutermostRule = false;
  bool HOutermostRule = false;
};

class TRVTableItemInfo : public TRVFullLineItemInfo, public TRVIntPropHolder, public TRVTableLook {
  // The table's own parts reach the internals they share with it: its layout and painter, its
  // cells (their place and their editor's document), its rows (the undo-recorded changes), its
  // cell editor and the editor's document (the mouse, the caret leaving the cell, what lies under
  // the cell) and its print record (the row groups).
  friend class TRVTableLayout;
  friend class TRVTablePainter;
  friend class TRVTableCellData;
  friend class TRVTableRows;
  friend class TRVTableInplaceEdit;
  friend class TRVTableInplaceRVData;
  friend class TRVTablePrintInfo;

  // The public part is the table's surface: what the floors above (commands/, app/, tools/),
  // the table readers and the undo records use to build, query and edit a table. What the
  // table does as an item of its document (files, layout, drawing, printing, the mouse, the
  // focus, its cells as sub-documents) is the item kind's virtuals, which the documents reach
  // through TCustomRVItemInfo; their overrides are private below.
 public:
  explicit TRVTableItemInfo(TCustomRVData* RVData);
  TRVTableItemInfo(int Rows, int Cols, TCustomRVData* RVData);
  ~TRVTableItemInfo() override;
  static std::unique_ptr<TRVTableItemInfo> CreateSized(int Rows, int Cols, TCustomRVData* RVData) {
    return std::make_unique<TRVTableItemInfo>(Rows, Cols, RVData);
  }

  // ---- published properties with their defaults ----
  // (the look, TRVTableLook, and:)
  int32_t BestWidth = 0;
  std::string TextRowSeparator = "\r\n";
  std::string TextColSeparator = "\r\n";
  TRVBooleanRect VisibleBorders;
  std::string BackgroundImageFileName;
  // Lets the application draw a border itself.
  TRVTableDrawBorderEvent OnDrawBorder;
  // Asked for every cell an operation edits automatically; false leaves the cell alone.
  std::function<void(TRVTableItemInfo* Sender, int Row, int Col, bool Automatic, bool& AllowEdit)> OnCellEditing;
  // After the editor closed (Clearing: the table was being cleared).
  std::function<void(TRVTableItemInfo* Sender, int Row, int Col, bool Clearing)> OnCellEndEdit;

  // ---- the grid ----
  TRVTableRows& Rows() { return *Rows_; }
  const TRVTableRows& Rows() const { return *Rows_; }
  int RowCount() const { return Rows_->Count(); }
  int ColCount() const { return Rows_->GetColCount(); }
  TRVTableCellData* GetCell(int Row, int Col) const { return Rows_->GetCell(Row, Col); }
  bool GetCellPosition(const TRVTableCellData* Cell, int& Row, int& Col) const;
  int GetMyItemNo() const;
  // The outermost document the table lies in.
  TCustomRVData* GetMainRVData() const { return Rows_->MainRVData; }
  // The table's size after the last layout.
  int32_t GetTotalWidth() const override { return Fmt_->Width; }
  int32_t GetTotalHeight() const override { return Fmt_->Height; }
  // A full re-layout is due at the next formatting pass.
  void Changed();

  // ---- the background picture ----
  TGraphic* GetBackgroundImage() const { return Background_ ? Background_->GetImage() : nullptr; }
  void AdoptBackgroundImage(std::unique_ptr<TGraphic> Graphic);
  std::unique_ptr<TGraphic> TakeBackgroundImage();
  TRVItemBackgroundStyle GetBackgroundStyle() const;
  void SetBackgroundStyle(TRVItemBackgroundStyle Value);

  // ---- colours and records for the writers and the clipboard ----
  // The colour a cell shows: its own, else the table's, else the table paragraph's background,
  // else the document's.
  TColor GetCellEditorColor(const TRVTableCellData& Cell) const;
  // The right edge of each column in pixels from the table's left side, for writers: the
  // layout's positions once the table has been laid out, else positions worked out from the
  // best widths for a width of 600 pixels.
  std::vector<int32_t> GetOutputColumnRightEdges() const;

  // The component stream of the table (what the record's last line carries, undecoded).
  std::string SaveToComponentStream();
  // Raises EReadError ("Wrong end of cells list" when the cells listed do not fit the grid).
  // From a FirstRowOffset above 0 the cells are read into the existing grid from that row on
  // (pasting cells into a table), merging the blocks the stream spans.
  void LoadFromComponentStream(const std::string& Bytes, int FirstRowOffset = 0);

  // ---- changes with undo (rv_table_props.cpp) ----
  // Sets a table property of the first flags table by name, with its own flags, recorded in an
  // editable document; the caller has checked that the document may change.
  void SetTableIntProperty(const std::string& PropName, int64_t Value);
  void ChangeCellIntProperty(int ItemNo, const std::string& PropName, int64_t Value, int Row, int Col,
                             bool NeedsReformat, bool WidthMayChange);
  // ItemNo -1: the table's own index.
  void SetBestWidthOfCell(int32_t Value, int Row, int Col, int ItemNo = -1);
  void SetBestHeightOfCell(int32_t Value, int Row, int Col, int ItemNo = -1);
  void SetVAlignOfCell(TRVCellVAlign Value, int Row, int Col, int ItemNo = -1);
  void SetColorOfCell(TColor Value, int Row, int Col, int ItemNo = -1);
  void SetBackgroundStyleOfCell(TRVItemBackgroundStyle Value, int Row, int Col, int ItemNo = -1);
  void SetBorderColorOfCell(TColor Value, int Row, int Col, int ItemNo = -1);
  void SetBorderLightColorOfCell(TColor Value, int Row, int Col, int ItemNo = -1);
  void SetVisibleBordersOfCell(bool Left, bool Top, bool Right, bool Bottom, int Row, int Col, int ItemNo = -1);
  void SetVAlignOfRow(TRVCellVAlign Value, int Row, int ItemNo = -1);
  // A copy of Graphic (null: none); the old picture goes to the undo record.
  void SetBackgroundImageOfCell(const TGraphic* Graphic, int Row, int Col, int ItemNo = -1);
  void SetBackgroundImage(const TGraphic* Graphic);
  // Everything recorded between the two is one undo group of type 13.
  void BeginTableUndoGroup();
  void EndTableUndoGroup();
  // Applies a paragraph style to the cells (SelectedOnly: the selected ones).
  void ApplyParaStyleToSubRVData(int Value, bool SelectedOnly) override { ApplyToCells(1, Value, SelectedOnly); }

  // ---- structure editing (rv_table_editing.cpp) ----
  void InsertCols(int Index, int Count, int CopyIndex, bool Select);
  void InsertRows(int Index, int Count, int CopyIndex, bool Select);
  void InsertColsLeft(int Count);
  void InsertColsRight(int Count);
  void InsertRowsAbove(int Count);
  void InsertRowsBelow(int Count);
  void DeleteRows(int StartRow, int Count, bool ShrinkHeight);
  void DeleteCols(int StartCol, int Count, bool ShrinkWidth);
  void DeleteSelectedRows();
  void DeleteSelectedCols();
  void DeleteEmptyRows();
  void DeleteEmptyCols();
  bool CanMergeSelectedCells(bool AllowEmptyRowsCols);
  void MergeCells(int TopRow, int LeftCol, int ColCount, int RowCount, bool AllowEmptyRowsCols);
  void MergeSelectedCells(bool AllowEmptyRowsCols);
  void UnmergeCells(int TopRow, int LeftCol, int ColCount, int RowCount, bool ByRows, bool ByCols);
  void UnmergeSelectedCells(bool ByRows, bool ByCols);
  void SplitSelectedCellsVertically(int ColCount);
  void SplitSelectedCellsHorizontally(int RowCount);
  // Deletes the selected cells' content.
  void DeletePartialSelection() override;
  // Column widths and row heights, as dragging a grid line sets them.
  void ResizeColumn(int Col, int NewWidth, bool KeepNext);
  void ResizeRow(int Row, int NewHeight);

  // ---- the selected cells (rv_table_selection.cpp) ----
  bool CellsSelected = false;
  bool IsCellSelected(int Row, int Col);
  bool GetNormalizedSelectionBounds(bool IncludeEditedCell, int& TopRow, int& LeftCol, int& ColCount, int& RowCount);
  void Select(int StartRow, int StartCol, int RowOffs, int ColOffs);
  void SelectCols(int StartCol, int Count);
  void SelectRows(int StartRow, int Count);
  void DeselectCells();
  // The chosen cell, the one its document works in (searching, later editing); -1, -1 when none.
  int ChosenRow = -1, ChosenCol = -1;
  // Makes the cell the one its document works in (searching, later editing), keeping the
  // cell's own selection; its document's selection collapses onto the table.
  void ChooseCell(int Row, int Col);

  // ---- the cell editor (rv_table_cell_editor.cpp) ----
  TRVTableInplaceEdit* GetInplaceEditor() const { return InplaceEditor_.get(); }
  void EditCell(int Row, int Col) { EditCellEx(Row, Col, false); }
  // Force edits even without rvtoEditing and without asking OnCellEditing; a table in a cell
  // opens the outer cell's editor first.
  void EditCellEx(int Row, int Col, bool Force);
  // Normally: the content goes back to the screen; otherwise the table is being cleared or
  // moved into the history and nothing is shown.
  void CloseInplaceEditor(bool Normally);
  TRVTableInplaceEdit* GetEditedCell(int& Row, int& Col) const;

  // ---- test seams ----
  // Test seam: the tests read the layout the program keeps for its own use.
  const TRVTableItemFormattingInfo& FormattingInfo() const { return *Fmt_; }
  // Test seam: the tests paint rows of a layout on their own canvas.
  // Paints rows FirstRow .. FirstRow + RowCount - 1 of a layout (with the heading rows when
  // Headings), the top-left corner at (X, Y); when printing, Piece says which page of a row
  // going on over pages FirstRow shows.
  void Paint(int X, int Y, const TRect& ClipRect, TCanvas& Canvas, TRVColorMode ColorMode, uint32_t DrawState,
             const TRVTableItemFormattingInfo& Info, int FirstRow, int RowCount, bool Headings,
             const TRVTableRowPiece& Piece = {});
  // Test seam: the tests draw one border in every style.
  void DrawBorder(TCanvas& Canvas, int Left, int Top, int Right, int Bottom, int Width, TColor LightColor, TColor Color,
                  TColor BackgroundColor, TRVTableBorderStyle Style, bool ShowGrid, bool Editable, bool Printing,
                  const TRect& ClipRect, const TRVBooleanRect* Visible, int Row, int Col, TRVColorMode ColorMode);
  // Test seam: the tests check where a cell on the table's edge leaves printing's headings.
  // False when there are no heading rows or a heading cell reaches below them.
  bool CanRepeatHeadingRows() const;
  // Test seam: the tests read whether the table is registered in its document.
  bool InDocument() const { return InDocument_; }
  // Test seam: the tests read and set the selected block's anchor and extent.
  int SelAnchorRow = -1, SelAnchorCol = -1;
  int SelRowOffs = 0, SelColOffs = 0;
  // Test seam: the tests read the cell holding the keyboard focus (-1, -1 when none).
  int FocusedRow = -1, FocusedCol = -1;
  // Test seam: the tests hit grid lines and cells (points relative to the table).
  int GetColBorderAt(int X, int& LineStart, int& LinePos) const;
  // Test seam: the tests hit grid lines and cells (points relative to the table).
  int GetRowBorderAt(int Y, int& LineStart, int& LinePos) const;
  // Test seam: the tests hit grid lines and cells (points relative to the table).
  int GetColAt(int X) const;
  // Test seam: the tests hit grid lines and cells (points relative to the table).
  int GetRowAt(int Y) const;
  // Test seam: the tests size columns by the spacing and borders across the table (screen pixels).
  int32_t GetHorzExtraWidth() const;
  // Test seam: the tests walk the cells as the keys move the caret.
  // The cell the caret goes to from a cell in a direction (a TRVGetOutDirection,
  // RVCellDirTab or RVCellDirShiftTab); always a main cell. Tab past the last cell (Shift+Tab
  // before the first) beeps unless NoBeep.
  bool GetNeighbourCell(int Row, int Col, int Direction, int& NewRow, int& NewCol, bool NoBeep) const;
  // Test seam: the tests let the caret leave the edited cell as the cell editor does.
  void HandleCaretGetOut(int Direction);
  // Test seam: the tests close the editor as an operation that rebuilds cells does.
  // Close the editor around an operation that rebuilds cells, and open it again afterwards.
  // Raises ERVTableInplaceError while the mouse is held in the editor.
  void SaveEditingState();
  // Test seam: the tests check which cells show what lies under them.
  bool IsCellTransparent(const TRVTableCellData& Cell) const;

 private:
  // ---- the item kind, reached through TCustomRVItemInfo ----
  std::string ClassName() const override { return "TRVTableItemInfo"; }
  TRVItemClass ItemClass() const override { return ItemClassOf<TRVTableItemInfo>(); }
  bool TestTrait(TRVItemTrait Trait) const override;
  bool TestStyledTrait(TRVItemStyledTrait Trait, const TRVStyle* RVStyle) const override;
  void NotifyInserting(TCustomRVData* RVData, std::string& Text, bool Safe) override;
  void NotifyInserted(TCustomRVData* RVData, int ItemNo) override;
  void CopyPropertiesFrom(const TCustomRVItemInfo& Source) override;
  void MarkUsedStyles(TRVIntegerList& UsedTextStyles, TRVIntegerList& UsedParaStyles,
                      TRVIntegerList& UsedListStyles) override;
  void RemapStyleIndices(const TRVIntegerList& TextShift, const TRVIntegerList& ParaShift,
                         const TRVIntegerList& ListShift) override;
  void ConvertTextStylesInSubRVData(int UserData, bool SelectedOnly) override {
    ApplyToCells(0, UserData, SelectedOnly);
  }
  void ConvertParaStylesInSubRVData(int UserData, bool SelectedOnly) override {
    ApplyToCells(2, UserData, SelectedOnly);
  }
  void NotifyMovingToUndoList(int ItemNo, TCustomRVData* RVData, TObject* ContainerUndoItem) override;
  void FlushNestedUndo() override { FlushCellUndo(false); }
  // The integer properties by their published names.
  TRVIntPropList GetIntProps() override;
  void BeginModifyProps() override;
  void EndModifyProps() override;
  void IncBusyCount() override { ++BusyCount; }
  void DecBusyCount() override { --BusyCount; }

  // Files (rv_table_rvf.cpp) and output (rv_table_rtf.cpp, rv_table_html.cpp): RTF rows, an
  // HTML table, plain text.
  int CountRVFPropLines() const override;
  void WriteRVFPropLines(TStream& Stream) const override;
  bool SetExtraStrProperty(TRVItemStrPropId PropId, const std::string& Value) override;
  bool GetExtraStrProperty(TRVItemStrPropId PropId, std::string& Value) const override;
  void WriteRVF(TStream& Stream, TCustomRVData* RVData, int ItemNo, int ParaNo, const std::string& Name, int Part,
                bool ForceSameAsPrev) override;
  bool ReadRVFDataLine(const std::string& Line, TCustomRVData* RVData, int BodyMode, int LineIndex, int LineCount,
                       std::string& Name, TRVFReadMode& ReadMode, TRVFReadState& ReadState) override;
  void PrepareForLoad(TRVLoadFormat Format) override;
  void FinishLoad(TRVLoadFormat Format) override;
  void CollectRTFColors(TRVColorList& ColorList, TRVIntegerList* ListOverrideCounts, TCustomRVData* RVData) override;
  void WriteRTF(TStream& Stream, const std::string& Path, TCustomRVData* RVData, int ItemNo,
                const std::string& ItemName, double TwipsPerPixel, int Level, TRVColorList& ColorList,
                TRVIntegerList* TextStyleFonts, TRVIntegerList* RunningOverrideNumbers,
                TRVIntegerList* FirstOverrideNumbers, TRVRTFFontTable* FontTable) override;
  void WriteHTML(TStream& Stream, TCustomRVData* RVData, int ItemNo, const std::string& ItemName,
                 const std::string& Path, const std::string& ImagesPrefix, int& ImageSaveNo, TColor CurrentFileColor,
                 TRVSaveOptions SaveOptions, bool UseCSS, TRVList<TRVHTMLBulletInfo>* Bullets) override;
  void GetPlainText(int LineWidth, TCustomRVData* RVData, const std::string& ItemText, const std::string& Path,
                    bool TextOnly, bool Unicode, std::string& Text) override;

  // The cells as documents of the table (rv_table_subdocs.cpp). Points are relative to the
  // table's top-left corner.
  TCustomRVData* GetSubRVData(std::unique_ptr<TRVStoreSubRVData>& Store, int Position) override;
  TCustomRVData* GetSubRVDataAt(int X, int Y) override;
  void RefreshSubRVDataOrigin() override;
  void ChooseSubRVData(const TRVStoreSubRVData* Store) override;
  void UnchooseSubRVData() override;
  void CollectJumps(int32_t X, int32_t Y, TRVJumpList& JumpList, int& JumpNo) override;
  // The slot of the cell under the point; the last hit is tried first.
  bool GetCellAt(int X, int Y, int& Row, int& Col);
  // Keyboard focus through the cells' hyperlinks and controls (Tab, Shift+Tab).
  bool MoveFocusInside(bool GoForward, TCustomRVData*& TopRVData, int& TopItemNo) override;
  void DropFocus() override;
  bool FocusOnControl(TControl* Control, TCustomRVData*& TopRVData, int& TopItemNo) override;
  bool ContainsControl(const TControl* Control) const override;
  // The first cell, row by row, whose document holds Control, and the control's item there.
  bool FindControlCell(const TControl* Control, int& Row, int& ItemIndex, int& Col) const;
  // Forgets a focused cell that lies outside the table.
  void ValidateFocusedCell();

  // Layout (rv_table_layout.cpp).
  int32_t MeasureMinWidth(const TRVScreenDeviceRes* Res, TCanvas* Canvas, TCustomRVData* RVData) override;
  void MeasureForWidth(int Width, TRVDrawLineInfo* DrawItem, bool NoControlResize, TCanvas* Canvas,
                       TCustomRVData* RVData, const TRVScreenDeviceRes* Res, int& HShift, int& Descent,
                       bool NestedFlag) override;
  // A cell ending in the column asks for a percentage.
  bool IsPercentColumn(int Col) const;
  // Lengths for the device the table is measured or drawn for (screen pixels otherwise).
  int32_t ToDeviceX(int32_t Value) const;
  int32_t ToDeviceY(int32_t Value) const;

  // Drawing (rv_table_draw.cpp).
  void PaintLineWide(int Left, int Right, int Top, TCanvas& Canvas, TRVItemPaintState State, TRVStyle* RVStyle,
                     TRVColorMode ColorMode, TCustomRVData* RVData) override;
  void PaintBackgroundPart(TCanvas& Canvas, int Left, int Top, int Right, int Bottom, TRVColorMode ColorMode) override;
  // What lies under Cell for its in-place editor, Rect in the editor's coordinates: the table's
  // picture placed as on the table, else the table's colour (or its paragraph's).
  void DrawBackgroundForCell(TCanvas& Canvas, TRVTableCellData& Cell, const TRect& Rect);
  // Where the table was drawn last (the cells' offsets and origins use it).
  int32_t DrawnX = 0, DrawnY = 0;

  // Printing (rv_table_print.cpp).
  void CreatePrintLineInfo(TCustomRVData* RVData, const TRVScreenDeviceRes& Res,
                           std::unique_ptr<TRVDrawLineInfo>& Result) override;
  void RenderForPrint(TCanvas& Canvas, int X, int Y, TCustomRVData* RVData, const TRVScreenDeviceRes& Res,
                      TRVColorMode ColorMode, TRVDrawLineInfo* DrawItem, int PartNo) override;
  int32_t ResolveSoftPageBreakY(int32_t Row) const override;

  // Changes with undo (rv_table_props.cpp).
  // The editing data holding the table while it is in a document, else null.
  TRVEditRVData* GetEditData() const;
  bool IsInEditableDocument() const;
  bool IsUndoEnabled() const;
  // The item index when changes are undo-recorded, else -1.
  int GetUndoItemNo() const;
  // Sets a table property by name, recorded in an editable document; the caller has checked
  // that the document may change.
  void ChangeIntProperty(const std::string& PropName, int64_t Value, bool NeedsReformat, bool WidthMayChange);
  void AssignCellAttributesWithUndo(int ItemNo, int Row, int Col, const TRVTableCellData& Source, bool WithSizes,
                                    int WidthDivisor, int HeightDivisor);
  int32_t StartModification(int ItemNo);
  void FinishModification(int ItemNo, int32_t Data);
  void SignalChange(bool ClearRedo = true);
  // Whether the editing data may change now (read-only refuses; the mouse capture does not).
  bool CanChange() const;
  // An editable document that refuses changes (read-only) keeps its table as it is.
  bool RefusesChange() const { return IsInEditableDocument() && !CanChange(); }
  // Applies a text-style conversion (0), a paragraph style (1) or a paragraph-style conversion (2) to the cells
  // (SelectedOnly: the selected ones), through a window-less scratch editor.
  void ApplyToCells(int Kind, int Param, bool SelectedOnly);
  // Lets the document forget the chosen cell before the cells go.
  void ReleaseChosenCell();
  // Sets the live-spelling restart point to the table.
  void RewindLiveSpellingToTable();
  // The frame every structure operation shares (rv_table_editing.cpp).
  template <class F>
  void InTableGroup(F&& Fn);

  // Selection and the mouse (rv_table_selection.cpp, rv_table_mouse.cpp); points are relative
  // to the table.
  bool MouseSelecting = false;
  void MarkSelectedCells();
  bool CanDeletePartialSelection() const override;
  void ClearPartialSelection() override { DeselectCells(); }
  bool PartialSelectionExists() const override { return CellsSelected; }
  bool HandleMouseMove(uint32_t Shift, int X, int Y, int ItemNo, TCustomRVData* RVData) override;
  bool HandleMouseDown(int Button, uint32_t Shift, int X, int Y, int ItemNo, TCustomRVData* RVData) override;
  bool HandleMouseUp(int Button, uint32_t Shift, int X, int Y, int ItemNo, TCustomRVData* RVData) override;
  // Begins selecting a block of cells by dragging from a slot; false when selection is off.
  bool StartMouseSelection(int Row, int Col);
  // The table lies wholly inside its document's selection.
  bool IsInsideDocumentSelection();
  // The inverted line that follows the mouse while a grid line is dragged (X, Y: client).
  void DrawDragLine(TCanvas& Canvas, int X, int Y);
  // The grid line being dragged (1 .. column or row count), and how.
  int DragBorder = 0;
  bool DragIsColumn = false, DragKeepNext = false;
  int DragLimit = -1, DragStartPos = 0, DragDelta = 0;
  // Where the table's draw item is (document coordinates while dragging, client coordinates
  // while editing).
  int32_t ItemLeft = 0, ItemTop = 0;
  // While 1 or more, the table ignores the mouse.
  int BusyCount = 0;

  // The cell editor (rv_table_cell_editor.cpp).
  // Opens the cell editor on a cell (ItemNo -1: the table looks its index up).
  void StartEditing(int ItemNo, int Row, int Col, bool EnableJumps, bool CaretAtStart, bool CaretAtEnd, bool TimeClick,
                    bool NoEvent);
  // Moves the cell editor's undo and redo histories into the document, one group of type 13
  // each (Ending: the editor is closing and keeps no lists).
  void FlushCellUndo(bool Ending);
  // After every change of the editor's document: re-lays the table out when the editor's size
  // changed.
  void CellEditorChanged(TRVTableInplaceEdit* Editor, bool ClearRedo);
  void RestoreEditingState();
  // The table was placed at client point (X, Y): an open cell editor follows it.
  void MoveToPosition(int X, int Y, bool AdjustTop) override;
  bool ExtendPartialSelection(int Kind, int X) override;
  // Minimal widths at the last check: the edited cell's document and the table's paragraph.
  int32_t CellMinWidth = 0, TableMinWidth = 0;
  // The editor's place over the edited cell, after a layout or a scroll.
  void PlaceInplaceEditor();
  // The document holding Cell's items while the cell is edited, else null (the layout
  // measures it in the cell's place).
  TCustomRVFormattedData* EditedCellDocument(const TRVTableCellData* Cell) const;
  // Lays the cell editor's document out for a cell Width wide; answers its content height.
  int32_t FormatInplaceEditor(int32_t Width);

  std::unique_ptr<TRVTableItemFormattingInfo> Fmt_;
  bool Changed_ = false;
  // The screen and device resolutions while measuring or drawing for a device (null: the
  // screen), bound per thread (TThreadScope) for the measuring or drawing call: pages that
  // show the same table may be drawn at once on several threads.
  struct TDevice {
    const TRVScreenDeviceRes* Res = nullptr;
  };
  const TRVScreenDeviceRes* Device() const;
  // The cell being printed and its rectangle in screen pixels, for PaintBackgroundPart; bound
  // per thread while the cell's document is drawn.
  struct TPrintingCell {
    TRVTableCellData* Cell = nullptr;
    TRect Rect{};
  };
  // The canvas of the running layout (cells measure on it).
  TCanvas* FormatCanvas_ = nullptr;
  // FitTo > 0: a table wider than FitTo + Room is laid out again with its wished pixel widths
  // scaled down to come to FitTo.
  void Format(int32_t Width, TRVTableItemFormattingInfo& Info, bool Force, TCanvas* Canvas, bool Printing,
              int32_t FitTo = 0, int32_t Room = 0);

  TCanvas* GetFormatCanvas() const { return FormatCanvas_; }

  std::unique_ptr<TRVTableRows> Rows_;
  std::unique_ptr<TRVBackground> Background_;
  bool InDocument_ = false;
  // BeginModifyProps nesting and the flag it cleared; the data each open table group uses.
  int ModifyPropsLevel_ = 0;
  bool InDocumentBeforeModify_ = false;
  std::vector<TRVEditRVData*> UndoGroupData_;
  bool NewlyCreated_ = true;
  // The last item index found and the last cell hit (caches).
  mutable int MyItemNo_ = -1;
  int HitRow_ = -1, HitCol_ = -1;
  // The next cell in Tab order (Forward) or Shift+Tab order from a slot; False at the end.
  bool GetTabNeighbourCell(int Row, int Col, bool Forward, int& NewRow, int& NewCol) const;
  void RegisterCellItems(bool NotifyItems);
  void WriteCells(TRVComponentWriter& W);
  void WriteCell(TRVComponentWriter& W, TRVTableCellData& Cell, int SpannedCols, int SpannedRows, bool WithData);
  // The number of rows read.
  int ReadCells(TRVComponentReader& Rd, int FirstRowOffset);
  // The open cell editor and what EndEditing needs of the closing.
  std::unique_ptr<TRVTableInplaceEdit> InplaceEditor_;
  bool ClosingEditor_ = false;
  bool EditorHoldsItems_ = false;
  bool ReLayingOut_ = false;
  int32_t EditorPadding_ = -1;
  struct TSavedEditing {
    bool Saved = false;
    int Row = -1, Col = -1;
    int StartNo = -1, StartOffs = 0, EndNo = -1, EndOffs = 0;
  } SavedEditing_;
  // Moves the editor's items back into the cell and lets the document have it again.
  void EndEditing(bool Clearing);
  // After rows or columns were deleted: edits the cell covering the slot (its column clipped to
  // the row), when the document is editable.
  void ResumeEditingNear(int Row, int Col);
  void ReadCellsIntoGrid(TRVComponentReader& Rd, int FirstRowOffset, int R, int N);
  void ReadRowVAlign(TRVComponentReader& Rd, int FirstRowOffset, int RowsRead);
  void ReadCell(TRVComponentReader& Rd, TRVTableCellData& Cell);
  int NestingDepth() const;
};

// Registers kind -60 with the item registry (idempotent). The program calls it at start-up.
void RegisterTableItemKind();

}  // namespace quillamy
