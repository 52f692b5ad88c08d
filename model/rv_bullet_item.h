// The bullet (an image of the application's image list) and the hotspot (a bullet that is a
// hyperlink and may show another image under the pointer).
#pragma once

#include <cstdint>
#include <string>

#include "model/rv_item.h"

namespace quillamy {

class TCustomImageList;

class TRVBulletItemInfo : public TRVRectItemInfo {
 public:
  explicit TRVBulletItemInfo(TCustomRVData* RVData);
  std::string ClassName() const override { return "TRVBulletItemInfo"; }
  TRVItemClass ItemClass() const override { return ItemClassOf<TRVBulletItemInfo>(); }

  // Not owned: image lists belong to the application.
  TCustomImageList* ImageList = nullptr;
  int32_t ImageIndex = 0;
  bool NoHTMLImageSize = false;

  // The image to draw: bullets always draw ImageIndex.
  virtual int32_t GetImageIndex(bool Hot) const;

  bool TestTrait(TRVItemTrait Trait) const override;
  int32_t GetContentWidth(const TRVStyle* RVStyle) const override;
  int32_t GetContentHeight(const TRVStyle* RVStyle) const override;
  int32_t GetTotalWidth() const override;
  int32_t GetTotalHeight() const override;
  int32_t MeasureMinWidth(const TRVScreenDeviceRes* Res, TCanvas* Canvas, TCustomRVData* RVData) override;
  void CopyPropertiesFrom(const TCustomRVItemInfo& Source) override;
  void DrawAt(int X, int Y, int Value, TCanvas& Canvas, TRVItemPaintState State, TRVStyle* RVStyle,
              TRVDrawLineInfo* DrawItem) override;
  bool RenderToBitmap(TBitmap& Bitmap, bool Preview, TCustomRVData* RVData, TRVDrawLineInfo* DrawItem, int PartNo,
                      TRVColorMode ColorMode) override;

  bool GetExtraIntProperty(TRVItemIntPropId PropId, int32_t& Value) const override;
  bool SetExtraIntProperty(TRVItemIntPropId PropId, int32_t Value) override;
  int CountRVFPropLines() const override;
  void WriteRVFPropLines(TStream& Stream) const override;
  std::string GetRVFHeaderTail(const TCustomRVData* RVData) const override;
  bool ParseRVFHeaderTail(const std::string& Line, size_t& Cursor, TCustomRVData* RVData) override;
  bool ReadRVFDataLine(const std::string& Line, TCustomRVData* RVData, int BodyMode, int LineIndex, int LineCount,
                       std::string& Name, TRVFReadMode& ReadMode, TRVFReadState& ReadState) override;
  // The header, the name line, then the property lines.
  void WriteRVF(TStream& Stream, TCustomRVData* RVData, int ItemNo, int ParaNo, const std::string& Name, int Part,
                bool ForceSameAsPrev) override;

  void WriteHTML(TStream& Stream, TCustomRVData* RVData, int ItemNo, const std::string& ItemName,
                 const std::string& Path, const std::string& ImagesPrefix, int& ImageSaveNo, TColor CurrentFileColor,
                 TRVSaveOptions SaveOptions, bool UseCSS, TRVList<TRVHTMLBulletInfo>* Bullets) override;
  void WriteRTF(TStream& Stream, const std::string& Path, TCustomRVData* RVData, int ItemNo,
                const std::string& ItemName, double TwipsPerPixel, int Level, TRVColorList& ColorList,
                TRVIntegerList* TextStyleFonts, TRVIntegerList* RunningOverrideNumbers,
                TRVIntegerList* FirstOverrideNumbers, TRVRTFFontTable* FontTable) override;

 protected:
  // An index read from a file that is not in the list: the warning, then 0 when the options
  // allow it, else false. Negative indices count as outside too.
  bool CheckReadImageIndex(int32_t& Index, TCustomRVData* RVData) const;
};

class TRVHotspotItemInfo : public TRVBulletItemInfo {
 public:
  explicit TRVHotspotItemInfo(TCustomRVData* RVData);
  std::string ClassName() const override { return "TRVHotspotItemInfo"; }
  TRVItemClass ItemClass() const override { return ItemClassOf<TRVHotspotItemInfo>(); }

  int32_t HotImageIndex = 0;

  int32_t GetImageIndex(bool Hot) const override;
  bool TestStyledTrait(TRVItemStyledTrait Trait, const TRVStyle* RVStyle) const override;
  void CopyPropertiesFrom(const TCustomRVItemInfo& Source) override;
  std::string GetRVFHeaderTail(const TCustomRVData* RVData) const override;
  bool ParseRVFHeaderTail(const std::string& Line, size_t& Cursor, TCustomRVData* RVData) override;
};

}  // namespace quillamy
