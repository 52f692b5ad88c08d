// The picture item (style number -3) and the picture that is a hyperlink (-10): a graphic shown
// at its own or an explicit size, drawn, printed (split over pages when it may be), stored in
// RVF with or without its data, and written as HTML <img> and RTF \pict.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/rv_item.h"

namespace quillamy {

class TRVGraphicItemInfo : public TRVRectItemInfo {
 public:
  explicit TRVGraphicItemInfo(TCustomRVData* RVData);
  ~TRVGraphicItemInfo() override;
  // Takes ownership of Graphic.
  static std::unique_ptr<TRVGraphicItemInfo> CreateWithGraphic(TCustomRVData* RVData, std::unique_ptr<TGraphic> Graphic,
                                                               TRVVAlign VAlign);
  std::string ClassName() const override { return "TRVGraphicItemInfo"; }
  TRVItemClass ItemClass() const override { return ItemClassOf<TRVGraphicItemInfo>(); }

  std::unique_ptr<TGraphic> Image;
  // The picture converted for the display palette (palette mode only).
  std::unique_ptr<TGraphic> ImageCopy;
  // Display size in screen pixels; 0 or less is the picture's own size.
  int32_t ImageWidth = 0;
  int32_t ImageHeight = 0;
  bool NoHTMLImageSize = false;
  std::string Alt;
  std::string ImageFileName;

  TGraphic* GetGraphic() const override { return Image.get(); }
  int32_t GetContentWidth(const TRVStyle* RVStyle) const override;
  int32_t GetContentHeight(const TRVStyle* RVStyle) const override;
  int32_t GetTotalWidth() const override { return GetContentWidth(nullptr) + 2 * Spacing; }
  int32_t GetTotalHeight() const override { return GetContentHeight(nullptr) + 2 * Spacing; }
  int32_t MeasureMinWidth(const TRVScreenDeviceRes* Res, TCanvas* Canvas, TCustomRVData* RVData) override;
  bool TestTrait(TRVItemTrait Trait) const override;
  bool TestStyledTrait(TRVItemStyledTrait Trait, const TRVStyle* RVStyle) const override;
  void CopyPropertiesFrom(const TCustomRVItemInfo& Source) override;
  bool GetExtraIntProperty(TRVItemIntPropId PropId, int32_t& Value) const override;
  bool SetExtraIntProperty(TRVItemIntPropId PropId, int32_t Value) override;
  bool GetExtraStrProperty(TRVItemStrPropId PropId, std::string& Value) const override;
  bool SetExtraStrProperty(TRVItemStrPropId PropId, const std::string& Value) override;

  void DrawAt(int X, int Y, int Value, TCanvas& Canvas, TRVItemPaintState State, TRVStyle* RVStyle,
              TRVDrawLineInfo* DrawItem) override;
  bool RenderToBitmap(TBitmap& Bitmap, bool Preview, TCustomRVData* RVData, TRVDrawLineInfo* DrawItem, int PartNo,
                      TRVColorMode ColorMode) override;
  // Whether RenderToBitmap draws the picture at its own size (the bitmap becomes as wide as the
  // picture, and as high unless a part is drawn), for the caller to scale it to the size shown:
  // a picture shown at another size than its own.
  bool RendersAtOwnSize(bool Preview) const;
  // The size (device pixels, spacing left out) of a picture larger than the area RVData gives
  // pictures on pages, scaled down to fit it keeping its proportions; false when it fits as it
  // is, or when it is split over pages (MinHeightOnPage).
  bool GetFittedPrintSize(TCustomRVData* RVData, const TRVScreenDeviceRes& Res, int32_t& Width, int32_t& Height) const;
  void RenderForPrint(TCanvas& Canvas, int X, int Y, TCustomRVData* RVData, const TRVScreenDeviceRes& Res,
                      TRVColorMode ColorMode, TRVDrawLineInfo* DrawItem, int PartNo) override;
  void CreatePrintLineInfo(TCustomRVData* RVData, const TRVScreenDeviceRes& Res,
                           std::unique_ptr<TRVDrawLineInfo>& Result) override;
  void ApplyPalette(TRVPaletteAction Action, bool ForceRecreateCopy, HPALETTE Palette,
                    const TLogPalette* LogPalette) override;
  void NotifyMovingToUndoList(int ItemNo, TCustomRVData* RVData, TObject* ContainerUndoItem) override;

  int CountRVFPropLines() const override;
  void WriteRVFPropLines(TStream& Stream) const override;
  void WriteRVF(TStream& Stream, TCustomRVData* RVData, int ItemNo, int ParaNo, const std::string& Name, int Part,
                bool ForceSameAsPrev) override;
  bool ReadRVFDataLine(const std::string& Line, TCustomRVData* RVData, int BodyMode, int LineIndex, int LineCount,
                       std::string& Name, TRVFReadMode& ReadMode, TRVFReadState& ReadState) override;

  void WriteHTML(TStream& Stream, TCustomRVData* RVData, int ItemNo, const std::string& ItemName,
                 const std::string& Path, const std::string& ImagesPrefix, int& ImageSaveNo, TColor CurrentFileColor,
                 TRVSaveOptions SaveOptions, bool UseCSS, TRVList<TRVHTMLBulletInfo>* Bullets) override;
  void WriteRTF(TStream& Stream, const std::string& Path, TCustomRVData* RVData, int ItemNo,
                const std::string& ItemName, double TwipsPerPixel, int Level, TRVColorList& ColorList,
                TRVIntegerList* TextStyleFonts, TRVIntegerList* RunningOverrideNumbers,
                TRVIntegerList* FirstOverrideNumbers, TRVRTFFontTable* FontTable) override;

  // The attributes of the <img> tag between "<img" and "src": blank-framed, a single blank
  // when there are none.
  std::string GetHTMLImageAttributes(TCustomRVData* RVData, TRVSaveOptions SaveOptions, bool UseCSS) const;

 private:
  bool ReadPictureData(const std::string& Line, TCustomRVData* RVData, int BodyMode);
};

class TRVHotGraphicItemInfo : public TRVGraphicItemInfo {
 public:
  explicit TRVHotGraphicItemInfo(TCustomRVData* RVData);
  static std::unique_ptr<TRVHotGraphicItemInfo> CreateWithGraphic(TCustomRVData* RVData,
                                                                  std::unique_ptr<TGraphic> Graphic, TRVVAlign VAlign);
  std::string ClassName() const override { return "TRVHotGraphicItemInfo"; }
  TRVItemClass ItemClass() const override { return ItemClassOf<TRVHotGraphicItemInfo>(); }
  bool TestStyledTrait(TRVItemStyledTrait Trait, const TRVStyle* RVStyle) const override;
};

// The top of page part PartNo of a split picture or control (0 when nothing is split).
int32_t PrintPartImageTop(const TRVDrawLineInfo* DrawItem, int PartNo);

}  // namespace quillamy
