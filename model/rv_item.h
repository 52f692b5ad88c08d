// The item model: the item base classes, checkpoints, stored sub-document positions, extra
// named properties and their RVF property lines, and misspelling marks (word painters).
// Every operation of the base classes gives a neutral answer; item kinds override them, and
// the rest of the system asks items for traits instead of testing their classes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/rv_lists.h"
#include "model/rv_rare_text.h"
#include "model/rv_tag.h"
#include "model/rv_types.h"
#include "model/rv_word_painter.h"
#include "platform/base/colors.h"
#include "platform/base/object.h"
#include "platform/base/thread_scope.h"

namespace quillamy {

class TCustomRVData;
class TCustomRVItemInfo;
class TRVStyle;
class TStream;
class TCanvas;
class TGraphic;
class TBitmap;
class TControl;
class TRVDrawLineInfo;
class TCustomViruZoviEdit;
class TRVRTFFontTable;
class TRVHTMLBulletInfo;
struct TLogPalette;
struct TRVJumpInfo;
using TRVJumpList = std::vector<std::unique_ptr<TRVJumpInfo>>;
using HPALETTE = uintptr_t;
// RVF reading modes and states belong to the RVF reader.
enum TRVFReadMode : uint8_t;
enum TRVFReadState : uint8_t;

// A class reference for items: makes a new item of one class through its constructor.
using TRVItemClass = std::unique_ptr<TCustomRVItemInfo> (*)(TCustomRVData* RVData);
template <class T>
std::unique_ptr<TCustomRVItemInfo> CreateItemOfClass(TCustomRVData* RVData) {
  return std::make_unique<T>(RVData);
}
template <class T>
constexpr TRVItemClass ItemClassOf() {
  return &CreateItemOfClass<T>;
}

// Integer and string extra properties; 0 stands for an unknown RVF key.
enum TRVItemIntPropId : uint8_t {
  rvipUnknown = 0,
  rvipVShift = 1,
  rvipVShiftAbs = 2,
  rvipWidth = 3,
  rvipHeight = 4,
  rvipTransparent = 5,
  rvipTransparentMode = 6,
  rvipTransparentColor = 7,
  rvipMinHeightOnPage = 8,
  rvipSpacing = 9,
  rvipResizable = 10,
  rvipUnremovable = 11,
  rvipNoHTMLImageSize = 12
};
enum TRVItemStrPropId : uint8_t { rvspUnknown = 0, rvspHint = 1, rvspAlt = 2, rvspFileName = 3 };

// The index of an RVF property key (exact, case-sensitive), 0 when unknown.
TRVItemIntPropId FindItemIntPropId(const std::string& Name);
TRVItemStrPropId FindItemStrPropId(const std::string& Name);
const char* ItemIntPropName(TRVItemIntPropId Id);
const char* ItemStrPropName(TRVItemStrPropId Id);
// RVF lines "key=value", values written as they are.
void WriteRVFIntPropLine(TStream& Stream, TRVItemIntPropId PropId, int32_t Value);
void WriteRVFStrPropLine(TStream& Stream, TRVItemStrPropId PropId, const std::string& Value);

// A checkpoint (named anchor). The container links checkpoints in item order; the item the
// checkpoint is attached to owns it.
class TRVCPInfo : public TObject {
 public:
  std::string ClassName() const override { return "TRVCPInfo"; }
  // Copies Name, RaiseEvent, Persistent and Tag (converted to the receiving tag mode); links
  // and item references are not copied.
  void CopyFrom(const TRVCPInfo& Source, bool TagsArePChars);
  std::unique_ptr<TRVCPInfo> MakeCopy(bool TagsArePChars) const;

  std::string Name;
  TRVCPInfo* Next = nullptr;
  TRVCPInfo* Prev = nullptr;
  bool RaiseEvent = false;
  bool Persistent = false;
  TCustomRVItemInfo* ItemInfo = nullptr;
  int32_t ItemNo = -1;
  TRVTag Tag;
};

// A remembered position inside an item's sub-documents (tables keep a row and a column).
class TRVStoreSubRVData : public TObject {
 public:
  std::string ClassName() const override { return "TRVStoreSubRVData"; }
  virtual std::unique_ptr<TRVStoreSubRVData> CreateCopy() const { return nullptr; }
  // Negative, zero or positive as this position lies before, at or after Other.
  virtual int ComparePosition(const TRVStoreSubRVData& Other) const {
    (void)Other;
    return 0;
  }
};

// While a table too wide for its page is laid out again to fit it, what its cells hold that
// can be shown smaller than its own size gives way: a picture (shown fitted to its cell's room)
// and a nested table (laid out again to its cell's width) ask no minimum width of that size
// (MeasureMinWidth). For the calling thread, while the scope lasts; an inner scope may turn it
// off again.
class TGivingWay {
 public:
  explicit TGivingWay(bool On) : Scope_(&Key_, On) {}
  static bool On() {
    const bool* Value = TThreadScope<bool>::Find(&Key_);
    return Value && *Value;
  }

 private:
  static inline const char Key_ = 0;
  TThreadScope<bool> Scope_;
};

class TCustomRVItemInfo : public TPersistent {
 public:
  explicit TCustomRVItemInfo(TCustomRVData* RVData);
  ~TCustomRVItemInfo() override;
  TCustomRVItemInfo(const TCustomRVItemInfo&) = delete;
  TCustomRVItemInfo& operator=(const TCustomRVItemInfo&) = delete;
  std::string ClassName() const override { return "TCustomRVItemInfo"; }
  // The class reference of this item's own class (the virtual constructor).
  virtual TRVItemClass ItemClass() const = 0;

  // Ordered so that the fields pack without holes: a document has an item for every run.
  int32_t StyleNo = 0;
  int32_t ParaNo = 0;
  int32_t JumpIndex = 0;
  int32_t FirstDrawLineNo = -1;
  TRVItemOptions ItemOptions = 0;
  uint8_t ItemState = 0;
  std::unique_ptr<TRVWordPainterList> WordPainters;
  std::unique_ptr<TRVCPInfo> Checkpoint;
  TRVTag Tag;
  TRVRareText Hint;

  // Option bits, kept consistent.
  bool GetContinuesPara() const { return (ItemOptions & rvifContinuePara) != 0; }
  bool GetPageBreakBefore() const { return (ItemOptions & rvifPageBreakBefore) != 0; }
  bool GetLineBreakBefore() const { return (ItemOptions & rvifLineBreakBefore) != 0; }
  void SetContinuesPara(bool Value);
  void SetPageBreakBefore(bool Value);
  void SetLineBreakBefore(bool Value);
  bool StartsParagraph() const { return (ItemOptions & (rvifContinuePara | rvifLineBreakBefore)) == 0; }
  bool GetSpellingChecked() const { return (ItemState & rvisSpellingChecked) != 0; }
  void SetSpellingChecked(bool Value);

  // StyleNo, or for rvsDefStyle the DefStyleNo of paragraph style ParaNo (0 when negative).
  int32_t ResolveStyleNo(const TRVStyle* RVStyle) const;
  // A "name=value" RVF property line; a line without "=" or with an unknown key is dropped.
  void ReadRVFPropLine(const std::string& Line);

  // Misspelling marks. Positions are 1-based characters of the item text.
  void AddMisspelling(int StartOffs, int Length);
  void ClearMisspellings();
  void ClearWordPaintersFrom(int Pos);
  bool AdjustWordPaintersForInsertedChar(int Pos, char16_t Ch, const TCustomRVData* RVData);
  bool AdjustWordPaintersForDeletion(int Pos, int Count);
  bool FindWordPainterAt(int Pos, int& StartOffs, int& Length) const;
  bool RemoveMisspellingsOfWord(const std::u16string& ItemText, const std::u16string& Word);

  // First group of overridable operations.
  virtual int32_t GetAssociatedTextStyleNo() const { return -1; }
  virtual void SetAssociatedTextStyleNo(int32_t Value) { (void)Value; }
  virtual int32_t MeasureMinWidth(const TRVScreenDeviceRes* Res, TCanvas* Canvas, TCustomRVData* RVData);
  virtual TGraphic* GetGraphic() const { return nullptr; }
  virtual bool TestTrait(TRVItemTrait Trait) const;
  virtual bool TestStyledTrait(TRVItemStyledTrait Trait, const TRVStyle* RVStyle) const;
  virtual void PaintLineWide(int Left, int Right, int Top, TCanvas& Canvas, TRVItemPaintState State, TRVStyle* RVStyle,
                             TRVColorMode ColorMode, TCustomRVData* RVData);
  virtual void DrawAt(int X, int Y, int Value, TCanvas& Canvas, TRVItemPaintState State, TRVStyle* RVStyle,
                      TRVDrawLineInfo* DrawItem);
  // For printing: the item's picture on Bitmap; RVData is the printable document drawing it.
  virtual bool RenderToBitmap(TBitmap& Bitmap, bool Preview, TCustomRVData* RVData, TRVDrawLineInfo* DrawItem,
                              int PartNo, TRVColorMode ColorMode);
  virtual void RenderForPrint(TCanvas& Canvas, int X, int Y, TCustomRVData* RVData, const TRVScreenDeviceRes& Res,
                              TRVColorMode ColorMode, TRVDrawLineInfo* DrawItem, int PartNo);
  virtual int32_t GetContentWidth(const TRVStyle* RVStyle) const {
    (void)RVStyle;
    return 0;
  }
  virtual int32_t GetContentHeight(const TRVStyle* RVStyle) const {
    (void)RVStyle;
    return 0;
  }
  virtual int32_t GetHorzMargin() const { return 0; }
  virtual int32_t GetVertMargin() const { return 0; }
  // The draw-line record used when printing; null leaves the plain record of layout.
  virtual void CreatePrintLineInfo(TCustomRVData* RVData, const TRVScreenDeviceRes& Res,
                                   std::unique_ptr<TRVDrawLineInfo>& Result);
  virtual void NotifyInserting(TCustomRVData* RVData, std::string& Text, bool Safe);
  virtual void NotifyInserted(TCustomRVData* RVData, int ItemNo);
  virtual void MeasureForWidth(int Width, TRVDrawLineInfo* DrawItem, bool NoControlResize, TCanvas* Canvas,
                               TCustomRVData* RVData, const TRVScreenDeviceRes* Res, int& HShift, int& Descent,
                               bool NestedFlag);
  virtual void PaintBackgroundPart(TCanvas& Canvas, int Left, int Top, int Right, int Bottom, TRVColorMode ColorMode);
  virtual int32_t GetLeftHang() const { return 0; }
  virtual void MoveToPosition(int X, int Y, bool AdjustTop);

  // Second group of overridable operations.
  virtual std::string GetRVFHeaderTail(const TCustomRVData* RVData) const;
  virtual int CountRVFPropLines() const;
  virtual void WriteRVFPropLines(TStream& Stream) const;
  virtual void CopyPropertiesFrom(const TCustomRVItemInfo& Source);
  virtual TCustomRVData* GetSubRVDataAt(int X, int Y) {
    (void)X;
    (void)Y;
    return nullptr;
  }
  virtual bool ContainsControl(const TControl* Control) const {
    (void)Control;
    return false;
  }
  // Writers. The item's HTML (UseCSS tells the CSS writer from the classic one; the image
  // values are handed on to the container's SaveImage), its plain text and its RTF.
  // CurrentFileColor is the background behind the item; Bullets remembers the images already
  // saved for this page (null outside a page export).
  virtual void WriteHTML(TStream& Stream, TCustomRVData* RVData, int ItemNo, const std::string& ItemName,
                         const std::string& Path, const std::string& ImagesPrefix, int& ImageSaveNo,
                         TColor CurrentFileColor, TRVSaveOptions SaveOptions, bool UseCSS,
                         TRVList<TRVHTMLBulletInfo>* Bullets);
  virtual void GetPlainText(int LineWidth, TCustomRVData* RVData, const std::string& ItemText, const std::string& Path,
                            bool TextOnly, bool Unicode, std::string& Text);
  // Level is the table nesting level (0 outside tables). The lists and the font table are the
  // writer's context: per-style font numbers, list-override numbers (running and first) and the
  // \f table; any of them may be null when an item is written outside a whole-document save.
  virtual void WriteRTF(TStream& Stream, const std::string& Path, TCustomRVData* RVData, int ItemNo,
                        const std::string& ItemName, double TwipsPerPixel, int Level, TRVColorList& ColorList,
                        TRVIntegerList* TextStyleFonts, TRVIntegerList* RunningOverrideNumbers,
                        TRVIntegerList* FirstOverrideNumbers, TRVRTFFontTable* FontTable);
  virtual void ApplyPalette(TRVPaletteAction Action, bool ForceRecreateCopy, HPALETTE Palette,
                            const TLogPalette* LogPalette);
  // False for a malformed record. Cursor is the position in Line after the header fields.
  virtual bool ParseRVFHeaderTail(const std::string& Line, size_t& Cursor, TCustomRVData* RVData);
  virtual bool ReadRVFDataLine(const std::string& Line, TCustomRVData* RVData, int BodyMode, int LineIndex,
                               int LineCount, std::string& Name, TRVFReadMode& ReadMode, TRVFReadState& ReadState);
  virtual void WriteRVF(TStream& Stream, TCustomRVData* RVData, int ItemNo, int ParaNo, const std::string& Name,
                        int Part, bool ForceSameAsPrev);
  // ListOverrideCounts may be null (no list table is being built).
  virtual void CollectRTFColors(TRVColorList& ColorList, TRVIntegerList* ListOverrideCounts, TCustomRVData* RVData);
  virtual void NotifyMovingToUndoList(int ItemNo, TCustomRVData* RVData, TObject* ContainerUndoItem);
  virtual void NotifyMovingFromUndoList(int ItemNo, TCustomRVData* RVData);
  virtual void FlushNestedUndo() {}
  virtual bool HandleMouseMove(uint32_t Shift, int X, int Y, int ItemNo, TCustomRVData* RVData);
  virtual bool HandleMouseDown(int Button, uint32_t Shift, int X, int Y, int ItemNo, TCustomRVData* RVData);
  virtual bool HandleMouseUp(int Button, uint32_t Shift, int X, int Y, int ItemNo, TCustomRVData* RVData);
  virtual void PrepareForLoad(TRVLoadFormat Format) { (void)Format; }
  virtual void FinishLoad(TRVLoadFormat Format) { (void)Format; }
  virtual void ClearPartialSelection() {}
  virtual bool PartialSelectionExists() const { return false; }
  virtual bool CanDeletePartialSelection() const { return false; }
  virtual void DeletePartialSelection() {}
  virtual void ApplyParaStyleToSubRVData(int Value, bool SelectedOnly);
  virtual void ConvertParaStylesInSubRVData(int UserData, bool SelectedOnly);
  virtual void ConvertTextStylesInSubRVData(int UserData, bool SelectedOnly);
  virtual void ConvertTextStyle(TCustomRVData* RVData, int ItemNo, int UserData);
  virtual void IncBusyCount() {}
  virtual void DecBusyCount() {}
  virtual void BeginModifyProps() {}
  virtual void EndModifyProps() {}
  virtual bool ExtendPartialSelection(int Kind, int X);
  virtual TCursor GetJumpCursor(const TRVStyle* RVStyle) const;
  virtual void GiveFocus() {}
  virtual bool MoveFocusInside(bool GoForward, TCustomRVData*& TopRVData, int& TopItemNo);
  virtual void DropFocus() {}
  virtual void FollowJump(TCustomRVData* RVData) { (void)RVData; }
  virtual bool FocusOnControl(TControl* Control, TCustomRVData*& TopRVData, int& TopItemNo);
  // Style clean-up: marks ParaNo as used and renumbers it through the shift lists. A ParaNo
  // outside the lists is left alone.
  virtual void MarkUsedStyles(TRVIntegerList& UsedTextStyles, TRVIntegerList& UsedParaStyles,
                              TRVIntegerList& UsedListStyles);
  virtual void RemapStyleIndices(const TRVIntegerList& TextShift, const TRVIntegerList& ParaShift,
                                 const TRVIntegerList& ListShift);
  // A sub-document by Position (0 first, 1 last, 2 and 3 the selection's ends, 4 next, 5
  // previous relative to Store); Store is created or updated by the item.
  virtual TCustomRVData* GetSubRVData(std::unique_ptr<TRVStoreSubRVData>& Store, int Position);
  virtual void ChooseSubRVData(const TRVStoreSubRVData* Store) { (void)Store; }
  virtual void UnchooseSubRVData() {}
  virtual void RefreshSubRVDataOrigin() {}
  virtual bool SetExtraIntProperty(TRVItemIntPropId PropId, int32_t Value);
  virtual bool GetExtraIntProperty(TRVItemIntPropId PropId, int32_t& Value) const;
  virtual bool SetExtraStrProperty(TRVItemStrPropId PropId, const std::string& Value);
  virtual bool GetExtraStrProperty(TRVItemStrPropId PropId, std::string& Value) const;
  virtual bool SetUnknownRVFProperty(const std::string& Name, const std::string& Value);
  virtual int32_t ResolveSoftPageBreakY(int32_t Value) const { return Value; }
  // An item holding documents appends the hyperlink areas of those documents to JumpList,
  // numbered from JumpNo on (which it advances), in the holding document's coordinates; X, Y
  // is the item's place there.
  virtual void CollectJumps(int32_t X, int32_t Y, TRVJumpList& JumpList, int& JumpNo) {
    (void)X, (void)Y, (void)JumpList, (void)JumpNo;
  }

 private:
  void FreePaintersIfEmpty();
};

// Style clean-up helpers for the items' hooks: a style index outside the lists is left alone.
void MarkStyleUsed(TRVIntegerList& Used, int32_t StyleNo);
void RemapStyleIndex(const TRVIntegerList& Shift, int32_t& StyleNo);

class TRVTextItemInfo : public TCustomRVItemInfo {
 public:
  using TCustomRVItemInfo::TCustomRVItemInfo;
  std::string ClassName() const override { return "TRVTextItemInfo"; }
  TRVItemClass ItemClass() const override { return ItemClassOf<TRVTextItemInfo>(); }
  // stJump when the run's text style is a hyperlink style.
  bool TestStyledTrait(TRVItemStyledTrait Trait, const TRVStyle* RVStyle) const override;
  // The text style too (not for the paragraph's default, MaxInt); outside the lists left alone.
  void MarkUsedStyles(TRVIntegerList& UsedTextStyles, TRVIntegerList& UsedParaStyles,
                      TRVIntegerList& UsedListStyles) override;
  void RemapStyleIndices(const TRVIntegerList& TextShift, const TRVIntegerList& ParaShift,
                         const TRVIntegerList& ListShift) override;
};

class TRVNonTextItemInfo : public TCustomRVItemInfo {
 public:
  using TCustomRVItemInfo::TCustomRVItemInfo;
  std::string ClassName() const override { return "TRVNonTextItemInfo"; }

  bool Unremovable = false;

  virtual int32_t GetTotalHeight() const { return 0; }
  virtual int32_t GetTotalWidth() const { return 0; }

  void CopyPropertiesFrom(const TCustomRVItemInfo& Source) override;
  bool GetExtraIntProperty(TRVItemIntPropId PropId, int32_t& Value) const override;
  bool SetExtraIntProperty(TRVItemIntPropId PropId, int32_t Value) override;
  int CountRVFPropLines() const override;
  void WriteRVFPropLines(TStream& Stream) const override;
};

class TRVFullLineItemInfo : public TRVNonTextItemInfo {
 public:
  using TRVNonTextItemInfo::TRVNonTextItemInfo;
  std::string ClassName() const override { return "TRVFullLineItemInfo"; }
  bool TestTrait(TRVItemTrait Trait) const override;
};

class TRVRectItemInfo : public TRVNonTextItemInfo {
 public:
  explicit TRVRectItemInfo(TCustomRVData* RVData);
  std::string ClassName() const override { return "TRVRectItemInfo"; }

  int32_t MinHeightOnPage = 0;
  TRVVAlign VAlign = rvvaBaseline;
  int32_t VShift = 0;
  bool VShiftAbs = false;
  int32_t Spacing = 1;

  virtual int32_t GetBelowBaseline() const { return Spacing; }
  int32_t GetHorzMargin() const override { return Spacing; }
  int32_t GetVertMargin() const override { return Spacing; }
  void CopyPropertiesFrom(const TCustomRVItemInfo& Source) override;
  std::string GetRVFHeaderTail(const TCustomRVData* RVData) const override;
  bool ParseRVFHeaderTail(const std::string& Line, size_t& Cursor, TCustomRVData* RVData) override;
  int CountRVFPropLines() const override;
  void WriteRVFPropLines(TStream& Stream) const override;
  bool GetExtraIntProperty(TRVItemIntPropId PropId, int32_t& Value) const override;
  bool SetExtraIntProperty(TRVItemIntPropId PropId, int32_t Value) override;
  // "vertical-align : N" for the HTML output of pictures and bullets, or empty.
  std::string GetCSSVerticalAlign(const TRVStyle* RVStyle) const;
  // The blank around an HTML picture: "hspace=N vspace=N" in HTML; XHTML has no such
  // attributes, so there it is empty and the margin goes into the style attribute.
  std::string GetHTMLSpacingAttributes(TRVSaveOptions SaveOptions, bool UseCSS) const;
  // ' style="..."'-less text of the picture's style attribute (vertical shift, and the XHTML
  // margin), or empty.
  std::string GetHTMLImageStyle(const TRVStyle* RVStyle, TRVSaveOptions SaveOptions, bool UseCSS) const;
};

// " align=middle" (or its XHTML form) for rvvaMiddle, empty for rvvaBaseline.
std::string GetHTMLImageAlign(TRVVAlign VAlign, TRVSaveOptions SaveOptions, bool UseCSS);

}  // namespace quillamy
