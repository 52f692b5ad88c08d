// The table item (kind -60): a full-line item holding a grid of cells, each a nested document.
// Layout, drawing and page splitting come with the table layout work; the places for them are
// the item-kind operations MeasureForWidth, PaintLineWide, CreatePrintLineInfo and
// RenderForPrint, which keep the base behaviour until then.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/rv_item.h"
#include "model/rv_para_parts.h"
#include "tables/rv_table_rows.h"

namespace quillamy {

class TRVComponentWriter;
class TRVComponentReader;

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
using TRVTablePrintOptions = uint32_t;
constexpr TRVTablePrintOptions rvtoHalftoneBorders = 1u << 0, rvtoRowsSplit = 1u << 1,
                               rvtoWhiteBackground = 1u << 2;


class TRVTableItemInfo : public TRVFullLineItemInfo {
 public:
  explicit TRVTableItemInfo(TCustomRVData* RVData);
  TRVTableItemInfo(int Rows, int Cols, TCustomRVData* RVData);
  ~TRVTableItemInfo() override;
  static std::unique_ptr<TRVTableItemInfo> CreateSized(int Rows, int Cols, TCustomRVData* RVData) {
    return std::make_unique<TRVTableItemInfo>(Rows, Cols, RVData);
  }
  std::string ClassName() const override { return "TRVTableItemInfo"; }
  TRVItemClass ItemClass() const override { return ItemClassOf<TRVTableItemInfo>(); }

  // Published properties with their defaults.
  TRVTableOptions Options = rvtoDefaultOptions;
  TRVTablePrintOptions PrintOptions = rvtoHalftoneBorders | rvtoRowsSplit;
  int32_t BestWidth = 0;
  TColor Color = clWindow;
  int32_t HeadingRowCount = 0;
  std::string TextRowSeparator = "\r\n";
  std::string TextColSeparator = "\r\n";
  int32_t BorderWidth = 0;
  TColor BorderColor = clWindowText;
  TColor BorderLightColor = clBtnHighlight;
  TRVTableBorderStyle BorderStyle = rvtbRaised;
  int32_t BorderVSpacing = 2;
  int32_t BorderHSpacing = 2;
  TRVBooleanRect VisibleBorders;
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
  std::string BackgroundImageFileName;

  TRVTableRows& Rows() { return *Rows_; }
  const TRVTableRows& Rows() const { return *Rows_; }
  int RowCount() const { return Rows_->Count(); }
  int ColCount() const { return Rows_->GetColCount(); }
  TRVTableCellData* GetCell(int Row, int Col) const { return Rows_->GetCell(Row, Col); }
  bool GetCellPosition(const TRVTableCellData* Cell, int& Row, int& Col) const;
  int GetMyItemNo() const;
  bool InDocument() const { return InDocument_; }
  TCustomRVData* GetMainRVData() const { return Rows_->MainRVData; }

  TGraphic* GetBackgroundImage() const { return Background_ ? Background_->GetImage() : nullptr; }
  void AdoptBackgroundImage(std::unique_ptr<TGraphic> Graphic);
  TRVItemBackgroundStyle GetBackgroundStyle() const;
  void SetBackgroundStyle(TRVItemBackgroundStyle Value);

  // Item-kind operations.
  bool TestTrait(TRVItemTrait Trait) const override;
  bool TestStyledTrait(TRVItemStyledTrait Trait, const TRVStyle* RVStyle) const override;
  void NotifyInserting(TCustomRVData* RVData, std::string& Text, bool Safe) override;
  void NotifyInserted(TCustomRVData* RVData, int ItemNo) override;
  int32_t GetTotalWidth() const override { return TotalWidth; }
  int32_t GetTotalHeight() const override { return TotalHeight; }
  void CopyPropertiesFrom(const TCustomRVItemInfo& Source) override;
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
  TCustomRVData* GetSubRVData(std::unique_ptr<TRVStoreSubRVData>& Store, int Position) override;
  void MarkUsedStyles(TRVIntegerList& UsedTextStyles, TRVIntegerList& UsedParaStyles,
                      TRVIntegerList& UsedListStyles) override;
  void RemapStyleIndices(const TRVIntegerList& TextShift, const TRVIntegerList& ParaShift,
                         const TRVIntegerList& ListShift) override;
  void CollectRTFColors(TRVColorList& ColorList, TRVIntegerList* ListOverrideCounts, TCustomRVData* RVData) override;

  // Output (rv_table_rtf.cpp, rv_table_html.cpp): RTF rows, an HTML table, plain text.
  void WriteRTF(TStream& Stream, const std::string& Path, TCustomRVData* RVData, int ItemNo,
                const std::string& ItemName, double TwipsPerPixel, int Level, TRVColorList& ColorList,
                TRVIntegerList* TextStyleFonts, TRVIntegerList* RunningOverrideNumbers,
                TRVIntegerList* FirstOverrideNumbers, TRVRTFFontTable* FontTable) override;
  void WriteHTML(TStream& Stream, TCustomRVData* RVData, int ItemNo, const std::string& ItemName,
                 const std::string& Path, const std::string& ImagesPrefix, int& ImageSaveNo, TColor CurrentFileColor,
                 TRVSaveOptions SaveOptions, bool UseCSS, TRVList<TRVHTMLBulletInfo>* Bullets) override;
  void GetPlainText(int LineWidth, TCustomRVData* RVData, const std::string& ItemText, const std::string& Path,
                    bool TextOnly, bool Unicode, std::string& Text) override;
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
  void LoadFromComponentStream(const std::string& Bytes);

  // Filled by the layout (0 until the first formatting pass).
  int32_t TotalWidth = 0, TotalHeight = 0;

 private:
  std::unique_ptr<TRVTableRows> Rows_;
  std::unique_ptr<TRVBackground> Background_;
  bool InDocument_ = false;
  bool NewlyCreated_ = true;
  void SetDefaults();
  void RegisterCellItems(bool NotifyItems);
  void WriteCells(TRVComponentWriter& W);
  void ReadCells(TRVComponentReader& Rd);
  void ReadRowVAlign(TRVComponentReader& Rd);
  void ReadCell(TRVComponentReader& Rd, TRVTableCellData& Cell);
  int NestingDepth() const;
};

// Registers kind -60 with the item registry (idempotent). The program calls it at start-up.
void RegisterTableItemKind();

}  // namespace quillamy
