// A table cell: a nested document with the visual attributes of its rectangle and its size
// wishes. Its parent document is the one that holds the table.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "layout/rv_item_formatted_data.h"
#include "model/rv_background.h"
#include "model/rv_data.h"
#include "model/rv_int_props.h"
#include "model/rv_item.h"
#include "model/rv_para_parts.h"
#include "platform/graphics/graphic.h"

namespace quillamy {

class TRVTableRow;
class TRVTableItemInfo;

enum TRVCellVAlign : uint8_t { rvcTop = 0, rvcMiddle = 1, rvcBottom = 2, rvcVDefault = 3 };

// Names a cell inside its table: a row and a column.
class TRVTableStoreSubRVData : public TRVStoreSubRVData {
 public:
  TRVTableStoreSubRVData(int ARow, int ACol) : Row(ARow), Col(ACol) {}
  std::unique_ptr<TRVStoreSubRVData> CreateCopy() const override {
    return std::make_unique<TRVTableStoreSubRVData>(Row, Col);
  }
  int ComparePosition(const TRVStoreSubRVData& Other) const override;
  int Row, Col;
};

// A background object made on demand and dropped as soon as it is empty (cells and tables).
TRVItemBackgroundStyle GetOwnedBackgroundStyle(const std::unique_ptr<TRVBackground>& Background);
void SetOwnedBackgroundStyle(std::unique_ptr<TRVBackground>& Background, TRVItemBackgroundStyle Value);
void AdoptOwnedBackgroundImage(std::unique_ptr<TRVBackground>& Background, std::unique_ptr<TGraphic> Graphic,
                               TCustomRVData* RVData);
std::unique_ptr<TGraphic> TakeOwnedBackgroundImage(std::unique_ptr<TRVBackground>& Background);

// A cell is a sub-document of its table's document, laid out at the width its table gives it.
// Its owning list is its row.
class TRVTableCellData : public TRVItemFormattedData, public TRVIntPropHolder {
 public:
  explicit TRVTableCellData(TRVTableRow* Row);
  ~TRVTableCellData() override;
  std::string ClassName() const override { return "TRVTableCellData"; }

  TColor Color = clNone;
  TColor BorderColor = clNone;
  TColor BorderLightColor = clNone;
  int32_t BestWidth = 0;
  int32_t BestHeight = 0;
  TRVBooleanRect VisibleBorders;
  TRVCellVAlign VAlign = rvcVDefault;
  std::string BackgroundImageFileName;
  int32_t SpannedCols = 1;
  int32_t SpannedRows = 1;
  // Outer rectangle set by the layout, relative to the table's top-left corner.
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;

  TRVTableRow* GetRow() const;
  void SetRow(TRVTableRow* Row);
  TRVTableItemInfo* GetTable() const;
  // While the cell is edited its items are in the cell editor's document.
  TCustomRVData* GetEditingRVData() override;
  // Opens the cell's editor when the cell is not being edited; the document to edit.
  TCustomRVData* Edit() override;

  TGraphic* GetBackgroundImage() const { return Background_ ? Background_->GetImage() : nullptr; }
  void SetBackgroundImage(const TGraphic* Graphic);
  // Takes the picture itself (reading), or drops the background when Graphic is null.
  void AdoptBackgroundImage(std::unique_ptr<TGraphic> Graphic);
  // The picture itself leaves the cell (an undo record keeps it).
  std::unique_ptr<TGraphic> TakeBackgroundImage();
  // The published integer properties by name.
  TRVIntPropList GetIntProps() override;
  TRVItemBackgroundStyle GetBackgroundStyle() const;
  void SetBackgroundStyle(TRVItemBackgroundStyle Value);

  TRVCellVAlign GetRealVAlign() const;
  void AssignAttributesFrom(const TRVTableCellData& Source, bool CopySizes, int HeightDivisor, int WidthDivisor);
  void AssignSizeFrom(const TRVTableCellData& Source);
  bool HasData(bool ForSaving) const;
  // The same rule for the document that holds a cell's items (the cell editor's while it is
  // open): one empty text item of the plain styles is no content.
  static bool HasDataIn(const TCustomRVData& Data, bool ForSaving);
  bool CanDeleteContent() const;

  // The parent document's options without rvoClientTextWidth.
  TRVOptions GetOptions() const override;
  void SetOptions(TRVOptions) override {}
  void DoControlAction(TRVControlAction ControlAction, int ItemNo, TControl*& Control) override;
  void DoItemAction(TRVItemAction ItemAction, TCustomRVItemInfo* Item, std::string& Text,
                    TCustomRVData* RVData) override;
  bool SupportsPageBreaks() const override { return false; }
  int GetParentInfo(std::unique_ptr<TRVStoreSubRVData>& Location) override;
  // None while the table is not in a document; else the root's.
  TRVMarkerList* GetMarkers(bool AllowCreate) override;
  void DestroyMarkers() override;
  // Hyperlinks of cells are numbered with those of the document holding the table.
  int GetFirstJumpNo() const override;
  // The active sub-document inside the cell (a chosen cell of a nested table) and its item.
  TCustomRVData* GetActiveSubData() override;
  TCustomRVItemInfo* GetActiveSubItem() override { return ActiveSubItem_; }
  void AssignActiveSubData(TCustomRVData* RVData, TCustomRVItemInfo* Item) override;
  void UnassignActiveSubData(TCustomRVData* RVData) override;
  // Forgets the active sub-document without calling back into its item (which is going).
  void ForgetActiveSubData() { ActiveSubData_ = nullptr, ActiveSubItem_ = nullptr; }
  // The cell's own background picture, whoever asks: the table paints it under the cell (the
  // cell's document paints none of its own), and the cell's editor shows it.
  TRVBackground* GetBackground() override { return Background_.get(); }
  TRVBackground* GetBackground() const { return Background_.get(); }

  // The area is the padded rectangle minus the padding; the table paints the background, so
  // the cell has no colour.
  int32_t GetAreaWidth() override { return GetWidth(); }
  int32_t GetWidth() override;
  int32_t GetHeight() override;
  TCanvas* GetCanvas() override;
  TColor GetColor() override { return clNone; }
  // Document coordinates: the origin of the holding document plus the table's place in it,
  // plus the cell's place in the table and its padding and vertical shift.
  void GetOrigin(int32_t& X, int32_t& Y) override;
  // Where the content was painted last (the table's drawn position): painting and client
  // points of the mouse use these.
  int32_t GetHOffs() override;
  int32_t GetVOffs() override;
  // The offsets above are those of the last paint, which drew relative to the corner of the
  // area it painted: outside painting (a word's mark invalidated, the selection's rectangle)
  // the table's place in the window is taken anew, the tables holding it first.
  void UpdateCoords() override;
  // A change of the cell invalidates the cell's area in the window of the document holding
  // the table.
  void InvalidateControlRect(const TRect& R) override;
  // How far the content moves down inside the cell for its vertical alignment.
  int32_t GetVShift();

 private:
  std::unique_ptr<TRVBackground> Background_;
  TCustomRVData* ActiveSubData_ = nullptr;
  TCustomRVItemInfo* ActiveSubItem_ = nullptr;
  bool Unassigning_ = false;
  void DropEmptyBackground();
  // The cell's place inside the table: cell rectangle, padding and vertical shift.
  void GetOffsetInTable(int32_t& X, int32_t& Y);
};

// A cell that could not be written fails its whole table, never half a table. The cell's own
// writer has already said why (in its last file error, and to the sink for swallowed errors when
// the reason is a fault of ours), so the table's failure is a refusal carrying that reason, or
// Otherwise when the cell gave none.
[[noreturn]] void RaiseCellNotWritten(const TCustomRVData& Cell, const char* Otherwise);

}  // namespace quillamy
