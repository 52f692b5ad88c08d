// The break: a horizontal line across the whole width of the document.
#pragma once

#include <cstdint>
#include <string>

#include "model/rv_item.h"

namespace quillamy {

enum TRVBreakLineStyle : uint8_t { blsLine = 0, blsRectangle = 1, bls3D = 2 };

class TRVBreakItemInfo : public TRVFullLineItemInfo {
 public:
  explicit TRVBreakItemInfo(TCustomRVData* RVData);
  TRVBreakItemInfo(TCustomRVData* RVData, uint8_t ALineWidth, TRVBreakLineStyle AStyle, TColor AColor);
  static std::unique_ptr<TRVBreakItemInfo> CreateWithLine(TCustomRVData* RVData, uint8_t LineWidth,
                                                          TRVBreakLineStyle Style, TColor Color);
  std::string ClassName() const override { return "TRVBreakItemInfo"; }
  TRVItemClass ItemClass() const override { return ItemClassOf<TRVBreakItemInfo>(); }

  uint8_t LineWidth = 1;
  TRVBreakLineStyle Style = blsLine;
  TColor Color = clNone;

  bool TestStyledTrait(TRVItemStyledTrait Trait, const TRVStyle* RVStyle) const override;
  void CopyPropertiesFrom(const TCustomRVItemInfo& Source) override;
  void PaintLineWide(int Left, int Right, int Top, TCanvas& Canvas, TRVItemPaintState State, TRVStyle* RVStyle,
                     TRVColorMode ColorMode, TCustomRVData* RVData) override;
  // Left and Top in device pixels; the page's Right edge is given through Res's margins by the
  // printing code, here as the draw item's width.
  void RenderForPrint(TCanvas& Canvas, int X, int Y, TCustomRVData* RVData, const TRVScreenDeviceRes& Res,
                      TRVColorMode ColorMode, TRVDrawLineInfo* DrawItem, int PartNo) override;
  void GetPlainText(int LineWidthChars, TCustomRVData* RVData, const std::string& ItemText, const std::string& Path,
                    bool TextOnly, bool Unicode, std::string& Text) override;
  void WriteHTML(TStream& Stream, TCustomRVData* RVData, int ItemNo, const std::string& ItemName,
                 const std::string& Path, const std::string& ImagesPrefix, int& ImageSaveNo, TColor CurrentFileColor,
                 TRVSaveOptions SaveOptions, bool UseCSS, TRVList<TRVHTMLBulletInfo>* Bullets) override;
  void CollectRTFColors(TRVColorList& ColorList, TRVIntegerList* ListOverrideCounts, TCustomRVData* RVData) override;
  void WriteRTF(TStream& Stream, const std::string& Path, TCustomRVData* RVData, int ItemNo,
                const std::string& ItemName, double TwipsPerPixel, int Level, TRVColorList& ColorList,
                TRVIntegerList* TextStyleFonts, TRVIntegerList* RunningOverrideNumbers,
                TRVIntegerList* FirstOverrideNumbers, TRVRTFFontTable* FontTable) override;
  std::string GetRVFHeaderTail(const TCustomRVData* RVData) const override;
  bool ParseRVFHeaderTail(const std::string& Line, size_t& Cursor, TCustomRVData* RVData) override;
  // The header line, then the hint and unremovable property lines (readers honour the line
  // count, so older ones skip them).
  void WriteRVF(TStream& Stream, TCustomRVData* RVData, int ItemNo, int ParaNo, const std::string& Name, int Part,
                bool ForceSameAsPrev) override;

  // The colour the line is drawn in: Color, or that of text style 0.
  TColor GetLineColor(const TRVStyle* RVStyle) const;
};

// A sunken or raised frame drawn Thickness times inwards.
void DrawBreak3DFrame(TCanvas& Canvas, TRect Rect, TColor TopLeftColor, int Thickness, TColor BottomRightColor);
// The nesting text that RTF paragraphs inside tables carry.
std::string RTFNestingText(int NestingLevel);

}  // namespace quillamy
