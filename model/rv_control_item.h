// The control item (style number -5): a control of the application living inside the document.
// The engine reaches the control only through TControl; controls read from RVF come from the
// application (by name, through the container) or from the whitelist of control classes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/rv_item.h"

namespace quillamy {

class TRVControlItemInfo : public TRVRectItemInfo {
 public:
  explicit TRVControlItemInfo(TCustomRVData* RVData);
  ~TRVControlItemInfo() override;
  std::string ClassName() const override { return "TRVControlItemInfo"; }
  TRVItemClass ItemClass() const override { return ItemClassOf<TRVControlItemInfo>(); }

  // The user may resize the control with the mouse.
  bool Resizable = false;
  std::unique_ptr<TControl> Control;
  // 1..100: the control's width follows that percentage of the available width; 0: fixed.
  int32_t WidthPercent = 0;

  int32_t GetContentWidth(const TRVStyle* RVStyle) const override;
  int32_t GetContentHeight(const TRVStyle* RVStyle) const override;
  int32_t GetTotalWidth() const override { return GetContentWidth(nullptr) + 2 * Spacing; }
  int32_t GetTotalHeight() const override { return GetContentHeight(nullptr) + 2 * Spacing; }
  int32_t MeasureMinWidth(const TRVScreenDeviceRes* Res, TCanvas* Canvas, TCustomRVData* RVData) override;
  bool TestTrait(TRVItemTrait Trait) const override;
  bool TestStyledTrait(TRVItemStyledTrait Trait, const TRVStyle* RVStyle) const override;
  // Copies the settings, never the control: the caller supplies a new one.
  void CopyPropertiesFrom(const TCustomRVItemInfo& Source) override;
  bool GetExtraIntProperty(TRVItemIntPropId PropId, int32_t& Value) const override;
  bool SetExtraIntProperty(TRVItemIntPropId PropId, int32_t Value) override;

  void NotifyInserting(TCustomRVData* RVData, std::string& Text, bool Safe) override;
  void NotifyMovingToUndoList(int ItemNo, TCustomRVData* RVData, TObject* ContainerUndoItem) override;
  void NotifyMovingFromUndoList(int ItemNo, TCustomRVData* RVData) override;
  // The control's left follows X; its document y is kept in its Tag for the viewer, which
  // places it when it scrolls.
  void MoveToPosition(int X, int Y, bool AdjustTop) override;
  void GiveFocus() override;
  bool ContainsControl(const TControl* C) const override { return C && Control.get() == C; }

  void DrawAt(int X, int Y, int Value, TCanvas& Canvas, TRVItemPaintState State, TRVStyle* RVStyle,
              TRVDrawLineInfo* DrawItem) override;
  void MeasureForWidth(int Width, TRVDrawLineInfo* DrawItem, bool NoControlResize, TCanvas* Canvas,
                       TCustomRVData* RVData, const TRVScreenDeviceRes* Res, int& HShift, int& Descent,
                       bool NestedFlag) override;
  void CreatePrintLineInfo(TCustomRVData* RVData, const TRVScreenDeviceRes& Res,
                           std::unique_ptr<TRVDrawLineInfo>& Result) override;
  bool RenderToBitmap(TBitmap& Bitmap, bool Preview, TCustomRVData* RVData, TRVDrawLineInfo* DrawItem, int PartNo,
                      TRVColorMode ColorMode) override;

  int CountRVFPropLines() const override;
  void WriteRVFPropLines(TStream& Stream) const override;
  void WriteRVF(TStream& Stream, TCustomRVData* RVData, int ItemNo, int ParaNo, const std::string& Name, int Part,
                bool ForceSameAsPrev) override;
  bool ReadRVFDataLine(const std::string& Line, TCustomRVData* RVData, int BodyMode, int LineIndex, int LineCount,
                       std::string& Name, TRVFReadMode& ReadMode, TRVFReadState& ReadState) override;

  // What the application's OnSaveComponentToFile gives for the control.
  void WriteHTML(TStream& Stream, TCustomRVData* RVData, int ItemNo, const std::string& ItemName,
                 const std::string& Path, const std::string& ImagesPrefix, int& ImageSaveNo, TColor CurrentFileColor,
                 TRVSaveOptions SaveOptions, bool UseCSS, TRVList<TRVHTMLBulletInfo>* Bullets) override;
  void WriteRTF(TStream& Stream, const std::string& Path, TCustomRVData* RVData, int ItemNo,
                const std::string& ItemName, double TwipsPerPixel, int Level, TRVColorList& ColorList,
                TRVIntegerList* TextStyleFonts, TRVIntegerList* RunningOverrideNumbers,
                TRVIntegerList* FirstOverrideNumbers, TRVRTFFontTable* FontTable) override;
  void GetPlainText(int LineWidth, TCustomRVData* RVData, const std::string& ItemText, const std::string& Path,
                    bool TextOnly, bool Unicode, std::string& Text) override;

 private:
  // Hidden, and a child of the document's window.
  void AdoptControl(TCustomRVData* RVData);
};

}  // namespace quillamy
