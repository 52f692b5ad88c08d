// The list marker: the first item of a list paragraph. It names a list style and a level,
// may restart the numbering, and measures, draws and writes the number or bullet that the
// marker list (rv_marker_list) computed for it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/rv_draw_lines.h"
#include "model/rv_item.h"
#include "model/rv_list_info.h"

namespace quillamy {

class TRVMarkerList;

// A marker level as big as the number pattern's argument list; deeper levels from files are
// clamped to it.
inline constexpr int32_t MaxMarkerLevel = 255;

// The draw item of a marker: the horizontal shift painting adds to X (right-to-left
// paragraphs move the glyph to the right end of the marker's room).
class TRVMarkerDrawLineInfo : public TRVDrawLineInfo {
 public:
  std::string ClassName() const override { return "TRVMarkerDrawLineInfo"; }
  int32_t HShift = 0;
};

// Level Level of list style ListNo, clamped to its last level; null without a list style,
// without levels or for a negative level.
TRVListLevel* GetListLevel(const TRVStyle* RVStyle, int32_t ListNo, int32_t Level);

class TRVMarkerItemInfo : public TRVRectItemInfo {
 public:
  explicit TRVMarkerItemInfo(TCustomRVData* RVData);
  TRVMarkerItemInfo(TCustomRVData* RVData, int32_t AListNo, int32_t ALevel, int32_t AStartFrom, bool AReset);
  static std::unique_ptr<TRVMarkerItemInfo> CreateEx(TCustomRVData* RVData, int32_t ListNo, int32_t Level,
                                                     int32_t StartFrom, bool Reset);
  std::string ClassName() const override { return "TRVMarkerItemInfo"; }
  TRVItemClass ItemClass() const override { return ItemClassOf<TRVMarkerItemInfo>(); }

  int32_t ListNo = -1;
  int32_t Level = 0;
  int32_t StartFrom = 1;
  bool Reset = false;
  // Computed by numbering.
  int32_t Counter = 1;
  std::string DisplayString;
  bool NoHTMLImageSize = false;
  // Kept from the last measuring for width.
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Descent = 0;
  int32_t LeftHang = 0;

  TRVListLevel* GetLevelInfo(const TRVStyle* RVStyle) const { return GetListLevel(RVStyle, ListNo, Level); }
  // Level ALevel of this marker's list style, clamped to its last level.
  TRVListLevel* GetLevelOfList(const TRVStyle* RVStyle, int32_t ALevel) const {
    return GetListLevel(RVStyle, ListNo, ALevel);
  }
  // The position in List (cached), or -1.
  int GetIndexInList(const TRVMarkerList* List) const;
  void SetCachedIndex(int Index) const { CachedIndex_ = Index; }
  // How many marker lists hold this marker, at most: a list that is cleared or destroyed does
  // not count out its markers (which may be gone by then). GetIndexInList answers a marker no
  // list holds (every new one) without walking the list.
  bool MayBeListed() const { return ListedCount_ > 0; }
  void CountListed(int Delta) const { ListedCount_ += Delta; }
  // The marker text from the counters of this marker and of its parents in List.
  // LastAtLevel, when given, holds per level (0 to MaxMarkerLevel) the index in List of the
  // last marker of this one's list before Index (-1: none); it spares searching for parents.
  void UpdateDisplayString(const TRVStyle* RVStyle, const TRVMarkerList& List, int Index,
                           const std::vector<int>* LastAtLevel = nullptr);

  void CopyPropertiesFrom(const TCustomRVItemInfo& Source) override;
  bool TestTrait(TRVItemTrait Trait) const override;
  bool TestStyledTrait(TRVItemStyledTrait Trait, const TRVStyle* RVStyle) const override;

  // Measuring and drawing.
  // The glyph size, alignment split and room of the marker; with ForMinWidth only the
  // minimum width (the answer) is computed.
  int32_t MeasureMarker(TCanvas* Canvas, TCustomRVData* RVData, const TRVScreenDeviceRes* Res, bool ForMinWidth);
  void MeasureForWidth(int AWidth, TRVDrawLineInfo* DrawItem, bool NoControlResize, TCanvas* Canvas,
                       TCustomRVData* RVData, const TRVScreenDeviceRes* Res, int& HShift, int& ADescent,
                       bool NestedFlag) override;
  int32_t MeasureMinWidth(const TRVScreenDeviceRes* Res, TCanvas* Canvas, TCustomRVData* RVData) override;
  int32_t GetTotalWidth() const override { return Width; }
  int32_t GetTotalHeight() const override { return Height; }
  int32_t GetBelowBaseline() const override { return Descent; }
  int32_t GetLeftHang() const override { return LeftHang; }
  int32_t GetContentWidth(const TRVStyle* RVStyle) const override;
  int32_t GetContentHeight(const TRVStyle* RVStyle) const override;
  void PaintMarker(int X, int Y, TCanvas& Canvas, const TRVStyle* RVStyle, const TRVDrawLineInfo* DrawItem,
                   TRVColorMode ColorMode) const;
  void DrawAt(int X, int Y, int Value, TCanvas& Canvas, TRVItemPaintState State, TRVStyle* RVStyle,
              TRVDrawLineInfo* DrawItem) override;
  void RenderForPrint(TCanvas& Canvas, int X, int Y, TCustomRVData* RVData, const TRVScreenDeviceRes& Res,
                      TRVColorMode ColorMode, TRVDrawLineInfo* DrawItem, int PartNo) override;
  bool RenderToBitmap(TBitmap& Bitmap, bool Preview, TCustomRVData* RVData, TRVDrawLineInfo* DrawItem, int PartNo,
                      TRVColorMode ColorMode) override;

  // The registry and style clean-up.
  void NotifyMovingToUndoList(int ItemNo, TCustomRVData* RVData, TObject* ContainerUndoItem) override;
  void NotifyMovingFromUndoList(int ItemNo, TCustomRVData* RVData) override;
  void MarkUsedStyles(TRVIntegerList& UsedTextStyles, TRVIntegerList& UsedParaStyles,
                      TRVIntegerList& UsedListStyles) override;
  void RemapStyleIndices(const TRVIntegerList& TextShift, const TRVIntegerList& ParaShift,
                         const TRVIntegerList& ListShift) override;
  bool GetExtraIntProperty(TRVItemIntPropId PropId, int32_t& Value) const override;
  bool SetExtraIntProperty(TRVItemIntPropId PropId, int32_t Value) override;

  // RVF: "ListNo Level StartFrom Reset" after the common fields, then the property lines.
  std::string GetRVFHeaderTail(const TCustomRVData* RVData) const override;
  bool ParseRVFHeaderTail(const std::string& Line, size_t& Cursor, TCustomRVData* RVData) override;
  int CountRVFPropLines() const override;
  void WriteRVFPropLines(TStream& Stream) const override;
  void WriteRVF(TStream& Stream, TCustomRVData* RVData, int ItemNo, int ParaNo, const std::string& Name, int Part,
                bool ForceSameAsPrev) override;

  // HTML lists: the closing tags of the levels from OldLevel down to NewLevel + 1, then the
  // opening tags up to NewLevel, then a line end when the levels differ.
  void WriteListTagsBetweenLevels(TStream& Stream, int OldLevel, int NewLevel, const TRVStyle* RVStyle, bool UseCSS,
                                  TRVSaveOptions SaveOptions = 0) const;
  // Continues or opens the lists from the previous open marker (null: none).
  void WriteListTagsFromPrevious(TStream& Stream, const TRVMarkerItemInfo* Prev, const TRVStyle* RVStyle, bool UseCSS,
                                 TRVSaveOptions SaveOptions = 0) const;
  // The style attribute of the marker's <li> (with its leading blank), or empty. Picture and
  // image-list markers save their image (once per page through Bullets).
  std::string GetLIStyleAttribute(TCustomRVData* RVData, int ItemNo, const std::string& Path,
                                  const std::string& ImagesPrefix, int& ImageSaveNo, TColor CurrentFileColor,
                                  TRVSaveOptions SaveOptions, TRVList<TRVHTMLBulletInfo>* Bullets);
  // The marker as text (only with rvsoMarkersAsText).
  void WriteHTML(TStream& Stream, TCustomRVData* RVData, int ItemNo, const std::string& ItemName,
                 const std::string& Path, const std::string& ImagesPrefix, int& ImageSaveNo, TColor CurrentFileColor,
                 TRVSaveOptions SaveOptions, bool UseCSS, TRVList<TRVHTMLBulletInfo>* Bullets) override;
  void GetPlainText(int LineWidth, TCustomRVData* RVData, const std::string& ItemText, const std::string& Path,
                    bool TextOnly, bool Unicode, std::string& Text) override;

  // RTF.
  void CollectRTFColors(TRVColorList& ColorList, TRVIntegerList* ListOverrideCounts, TCustomRVData* RVData) override;
  void WriteRTF(TStream& Stream, const std::string& Path, TCustomRVData* RVData, int ItemNo,
                const std::string& ItemName, double TwipsPerPixel, int NestingLevel, TRVColorList& ColorList,
                TRVIntegerList* TextStyleFonts, TRVIntegerList* RunningOverrideNumbers,
                TRVIntegerList* FirstOverrideNumbers, TRVRTFFontTable* FontTable) override;

 private:
  // The location of the marker's picture or image for HTML, saved on first use.
  std::string HTMLImageLocation(TCustomRVData* RVData, int ItemNo, const std::string& Path,
                                const std::string& ImagesPrefix, int& ImageSaveNo, TColor CurrentFileColor,
                                TRVSaveOptions SaveOptions, TRVList<TRVHTMLBulletInfo>* Bullets);
  // The level font on the canvas as measuring and painting use it.
  void ApplyMarkerFont(TCanvas& Canvas, const TRVStyle* RVStyle, TRVListLevel& LevelInfo) const;

  mutable int CachedIndex_ = -1;
  mutable int ListedCount_ = 0;
  // The document the marker was made for: painting into a bitmap finds the style sheet there.
  TCustomRVData* RVData_ = nullptr;
};

// Item as a list marker; null for any other item (and for null). The style number is looked
// at first: layout asks this of many items that are no markers.
inline TRVMarkerItemInfo* AsMarker(TCustomRVItemInfo* Item) {
  return Item && Item->StyleNo == rvsListMarker ? dynamic_cast<TRVMarkerItemInfo*>(Item) : nullptr;
}
inline const TRVMarkerItemInfo* AsMarker(const TCustomRVItemInfo* Item) {
  return Item && Item->StyleNo == rvsListMarker ? dynamic_cast<const TRVMarkerItemInfo*>(Item) : nullptr;
}

}  // namespace quillamy
