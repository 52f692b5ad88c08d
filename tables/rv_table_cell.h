// A table cell: a nested document with the visual attributes of its rectangle and its size
// wishes. Its parent document is the one that holds the table.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "layout/rv_formatted_data.h"
#include "model/rv_background.h"
#include "model/rv_data.h"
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

// A cell is laid out like any document, at the width its table gives it. It answers for itself
// what a sub-document inside an item answers (no margins, no scrolling, the parent's canvas).
class TRVTableCellData : public TCustomRVFormattedData {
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

  TRVTableRow* GetRow() const { return Row_; }
  void SetRow(TRVTableRow* Row) { Row_ = Row; }
  TRVTableItemInfo* GetTable() const;

  TGraphic* GetBackgroundImage() const { return Background_ ? Background_->GetImage() : nullptr; }
  void SetBackgroundImage(const TGraphic* Graphic);
  // Takes the picture itself (reading), or drops the background when Graphic is null.
  void AdoptBackgroundImage(std::unique_ptr<TGraphic> Graphic);
  TRVItemBackgroundStyle GetBackgroundStyle() const;
  void SetBackgroundStyle(TRVItemBackgroundStyle Value);

  TRVCellVAlign GetRealVAlign() const;
  void AssignAttributesFrom(const TRVTableCellData& Source, bool CopySizes, int HeightDivisor, int WidthDivisor);
  void AssignSizeFrom(const TRVTableCellData& Source);
  bool HasData(bool ForSaving) const;
  bool CanDeleteContent() const;

  // The parent document's options without rvoClientTextWidth.
  TRVOptions GetOptions() const override;
  void SetOptions(TRVOptions) override {}
  uint16_t GetFlags() const override { return Flags_; }
  void SetFlags(uint16_t Value) override { Flags_ = Value; }
  TCustomRVData* GetParentData() const override;
  TCustomRVData* GetRootData() override;
  TCustomRVData* GetAbsoluteParentData() const override { return GetParentData(); }
  TCustomRVData* GetAbsoluteRootData() override;
  void DoURLNeeded(int Id, std::string& URL) override;
  void DoControlAction(TRVControlAction ControlAction, int ItemNo, TControl*& Control) override;
  void DoItemAction(TRVItemAction ItemAction, TCustomRVItemInfo* Item, std::string& Text,
                    TCustomRVData* RVData) override;
  bool SupportsPageBreaks() const override { return false; }
  int GetParentInfo(std::unique_ptr<TRVStoreSubRVData>& Location) override;
  // None while the table is not in a document; else the root's.
  TRVMarkerList* GetMarkers(bool AllowCreate) override;
  void DestroyMarkers() override;
  TRVBackground* GetBackground() const { return Background_.get(); }

  // The formatted sub-document: no margins or scrolling; the area is the padded rectangle
  // minus the padding; the table paints the background, so the cell has no colour.
  int32_t GetAreaWidth() override { return GetWidth(); }
  int32_t GetLeftMargin() override { return 0; }
  int32_t GetRightMargin() override { return 0; }
  int32_t GetTopMargin() override { return 0; }
  int32_t GetBottomMargin() override { return 0; }
  int32_t GetMinTextWidth() override { return 0; }
  int32_t GetMaxTextWidth() override { return 0; }
  int32_t GetWidth() override;
  int32_t GetHeight() override;
  void SetDocumentAreaSize(int32_t, int32_t, bool) override {}
  void AdjustVScrollUnits() override {}
  void ScrollTo(int32_t, bool) override {}
  void HScrollTo(int32_t) override {}
  int32_t GetVSmallStep() override { return 0; }
  TCanvas* GetCanvas() override;
  TColor GetColor() override { return clNone; }
  void GetOrigin(int32_t& X, int32_t& Y) override;
  int32_t GetHOffs() override;
  int32_t GetVOffs() override;
  // How far the content moves down inside the cell for its vertical alignment.
  int32_t GetVShift();

 private:
  TRVTableRow* Row_;
  uint16_t Flags_ = 0;
  std::unique_ptr<TRVBackground> Background_;
  void DropEmptyBackground();
};

}  // namespace quillamy
