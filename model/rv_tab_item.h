// The tab: an item whose width the formatter takes from the paragraph's tab stops, drawn in
// the colours of the text style it belongs to, with optional leader characters.
#pragma once

#include <cstdint>
#include <string>

#include "model/rv_item.h"

namespace quillamy {

class TRVTabItemInfo : public TRVRectItemInfo {
 public:
  explicit TRVTabItemInfo(TCustomRVData* RVData);
  std::string ClassName() const override { return "TRVTabItemInfo"; }
  TRVItemClass ItemClass() const override { return ItemClassOf<TRVTabItemInfo>(); }

  int32_t TextStyleNo = 0;
  // Copied from the paragraph's tab stop by the formatter; never stored.
  std::string Leader;

  int32_t GetAssociatedTextStyleNo() const override { return TextStyleNo; }
  void SetAssociatedTextStyleNo(int32_t Value) override { TextStyleNo = Value; }
  bool TestTrait(TRVItemTrait Trait) const override;
  bool TestStyledTrait(TRVItemStyledTrait Trait, const TRVStyle* RVStyle) const override;
  void MeasureForWidth(int Width, TRVDrawLineInfo* DrawItem, bool NoControlResize, TCanvas* Canvas,
                       TCustomRVData* RVData, const TRVScreenDeviceRes* Res, int& HShift, int& Descent,
                       bool NestedFlag) override;
  // Draws into (X, Y, DrawItem's width and height).
  void DrawTab(TCanvas& Canvas, int X, int Y, const TRVDrawLineInfo& DrawItem, const TRVStyle* RVStyle,
               TRVItemPaintState State, bool Printing, TRVColorMode ColorMode) const;
  void DrawAt(int X, int Y, int Value, TCanvas& Canvas, TRVItemPaintState State, TRVStyle* RVStyle,
              TRVDrawLineInfo* DrawItem) override;
  void RenderForPrint(TCanvas& Canvas, int X, int Y, TCustomRVData* RVData, const TRVScreenDeviceRes& Res,
                      TRVColorMode ColorMode, TRVDrawLineInfo* DrawItem, int PartNo) override;
  void GetPlainText(int LineWidth, TCustomRVData* RVData, const std::string& ItemText, const std::string& Path,
                    bool TextOnly, bool Unicode, std::string& Text) override;
  void WriteHTML(TStream& Stream, TCustomRVData* RVData, int ItemNo, const std::string& ItemName,
                 const std::string& Path, const std::string& ImagesPrefix, int& ImageSaveNo, TColor CurrentFileColor,
                 TRVSaveOptions SaveOptions, bool UseCSS, TRVList<TRVHTMLBulletInfo>* Bullets) override;
  void WriteRTF(TStream& Stream, const std::string& Path, TCustomRVData* RVData, int ItemNo,
                const std::string& ItemName, double TwipsPerPixel, int Level, TRVColorList& ColorList,
                TRVIntegerList* TextStyleFonts, TRVIntegerList* RunningOverrideNumbers,
                TRVIntegerList* FirstOverrideNumbers, TRVRTFFontTable* FontTable) override;
  std::string GetRVFHeaderTail(const TCustomRVData* RVData) const override;
  bool ParseRVFHeaderTail(const std::string& Line, size_t& Cursor, TCustomRVData* RVData) override;
  void WriteRVF(TStream& Stream, TCustomRVData* RVData, int ItemNo, int ParaNo, const std::string& Name, int Part,
                bool ForceSameAsPrev) override;
  void MarkUsedStyles(TRVIntegerList& UsedTextStyles, TRVIntegerList& UsedParaStyles,
                      TRVIntegerList& UsedListStyles) override;
  void RemapStyleIndices(const TRVIntegerList& TextShift, const TRVIntegerList& ParaShift,
                         const TRVIntegerList& ListShift) override;
};

// The HTML of a tab: n = SpacesInTab (8 when 0 or less) columns of the escaped leader, or of
// " &nbsp;" (two columns) without one.
std::string TabToHTML(const std::string& Leader, int32_t SpacesInTab);
// The arrow shown for a tab among special characters.
void DrawTabArrow(TCanvas& Canvas, const TRect& Rect, bool RightToLeft);
// The x positions of the leader copies in a tab X..X+Width with leader width L.
std::vector<int> TabLeaderPositions(int X, int Width, int L);

}  // namespace quillamy
