// What a viewer's document data asks of the control that shows it: the settings it is laid
// out and saved with, the client area and canvas, the scroll position, the in-place editor
// of a nested document, and the application's handlers of document events. The viewer
// control implements it; tests implement it with a plain object.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "model/rv_item.h"
#include "model/rv_tag.h"
#include "model/rv_types.h"
#include "platform/base/colors.h"

namespace quillamy {

class TCanvas;
class TControl;
class TCustomImageList;
class TCustomRVData;
class TCustomViruZovi;
class TGraphic;
class TPersistent;
class TRVBackground;
class TRVRTFReaderProperties;
class TRVStyle;
class TStringList;
struct TLogPalette;

// Vertical placement of a document shorter than the window.
enum TTextLayout : uint8_t { tlTop = 0, tlCenter = 1, tlBottom = 2 };

// The handlers of the document events that the viewer publishes. Sender is the control.
struct TRVViewerEvents {
  std::function<void(TCustomViruZovi* Sender, int Id, std::string& URL)> OnURLNeeded;
  std::function<void(TCustomViruZovi* Sender, TRVRTFSaveArea Area, TObject* Obj, int Index1, int Index2,
                     bool InStyleSheet, std::string& RTFCode)>
      OnSaveRTFExtra;
  std::function<void(TCustomViruZovi* Sender, TRVHTMLSaveArea Area, bool CSSVersion, std::string& HTMLCode)>
      OnSaveHTMLExtra;
  // Unpublished: extra markup at the start and end of each paragraph of an HTML export.
  std::function<void(TCustomViruZovi* Sender, TCustomRVData* RVData, int ItemNo, bool ParaStart, bool CSSVersion,
                     std::string& HTMLCode)>
      OnHTMLParagraphHook;
  std::function<void(TCustomViruZovi* Sender, const std::string& Name, const TRVTag& Tag,
                     std::unique_ptr<TControl>& Control)>
      OnRVFControlNeeded;
  std::function<void(TCustomViruZovi* Sender, int ImageListTag, TCustomImageList*& ImageList)> OnRVFImageListNeeded;
  std::function<void(TCustomViruZovi* Sender, const std::string& Name, const TRVTag& Tag,
                     std::unique_ptr<TGraphic>& Graphic)>
      OnRVFPictureNeeded;
  std::function<void(TCustomViruZovi* Sender, const std::string& Path, TPersistent* SaveMe, TRVSaveFormat SaveFormat,
                     std::string& OutStr)>
      OnSaveComponentToFile;
  std::function<void(TCustomViruZovi* Sender, const std::string& Path, TCustomRVData* RVData, int ItemNo,
                     TRVSaveFormat SaveFormat, bool Unicode, std::string& OutStr, bool& DoDefault)>
      OnSaveItemToFile;
  std::function<void(TCustomViruZovi* Sender, const std::string& Location, int Width, int Height,
                     std::unique_ptr<TGraphic>& Graphic)>
      OnImportPicture;
  std::function<void(TCustomViruZovi* Sender, TCustomRVData* RVData, int ItemNo, std::string& HintText)> OnItemHint;
  std::function<void(TCustomViruZovi* Sender, TCustomRVData* RVData, int ItemNo, const std::string& Path,
                     TColor BackgroundColor, std::string& Location, bool& DoDefault)>
      OnHTMLSaveImage;
  std::function<void(TCustomViruZovi* Sender, TGraphic* Graphic, TRVSaveFormat SaveFormat, const std::string& Path,
                     const std::string& ImagePrefix, int& ImageSaveNo, std::string& Location, bool& DoDefault)>
      OnSaveImage2;
  std::function<void(TCustomViruZovi* Sender, TRVControlAction ControlAction, int ItemNo, TControl*& Control)>
      OnControlAction;
  std::function<void(TCustomViruZovi* Sender, TRVItemAction ItemAction, TCustomRVItemInfo* Item, std::string& Text,
                     TCustomRVData* RVData)>
      OnItemAction;
  std::function<void(TCustomViruZovi* Sender, TRVLongOperation Operation, TRVProgressStage Stage, uint8_t PercentDone)>
      OnProgress;
  std::function<void(TCustomViruZovi* Sender)> OnCopy;
  std::function<void(TCustomViruZovi* Sender)> OnSelect;
  std::function<void(TCustomViruZovi* Sender, int Id)> OnJump;
  std::function<void(TCustomViruZovi* Sender, int Id)> OnRVMouseMove;
  std::function<void(TCustomViruZovi* Sender, TRVCPInfo* Checkpoint)> OnCheckpointVisible;
  std::function<void(TCustomViruZovi* Sender, const std::string& Target, const std::string& Extras,
                     TRVLoadFormat DocFormat, int32_t& StyleNo, TRVTag& ItemTag, std::string& ItemName)>
      OnReadHyperlink;
  std::function<void(TCustomViruZovi* Sender, int Id, TCustomRVData* RVData, int ItemNo, TRVSaveFormat SaveFormat,
                     std::string& Target, std::string& Extras)>
      OnWriteHyperlink;
};

// The owning control, as its document data sees it. Sizes and margins are screen pixels.
class TRVViewerOwner : public TRVViewerEvents {
 public:
  virtual ~TRVViewerOwner() = default;

  // The control itself: the Sender of events and the control handed to drawing hooks.
  virtual TCustomViruZovi* GetViewer() = 0;
  virtual TObject* GetControlObject() = 0;

  // Settings.
  virtual TRVStyle* GetStyle() = 0;
  virtual TRVOptions GetOptions() = 0;
  virtual void SetOptions(TRVOptions Value) = 0;
  virtual TRVFOptions GetRVFOptions() = 0;
  virtual void SetRVFOptions(TRVFOptions Value) = 0;
  virtual TRVRTFOptions GetRTFOptions() = 0;
  virtual void SetRTFOptions(TRVRTFOptions Value) = 0;
  virtual TRVFWarnings GetRVFWarnings() = 0;
  virtual void SetRVFWarnings(TRVFWarnings Value) = 0;
  virtual TRVFReaderStyleMode GetRVFTextStylesReadMode() = 0;
  virtual TRVFReaderStyleMode GetRVFParaStylesReadMode() = 0;
  virtual uint16_t GetFlags() = 0;
  virtual void SetFlags(uint16_t Value) = 0;
  virtual TRVBiDiMode GetBiDiMode() = 0;
  virtual void SetBiDiMode(TRVBiDiMode Value) = 0;
  virtual std::string GetDelimiters() = 0;
  // The colour the document is painted with (never clNone), and the Color property as set
  // (clNone: the style sheet's), which RVF files store and restore.
  virtual TColor GetColor() = 0;
  virtual TColor GetColorProperty() { return GetColor(); }
  virtual void SetColor(TColor Value) = 0;
  virtual TTextLayout GetVAlign() = 0;
  virtual TRVBackground* GetBackground() = 0;
  // After the background was changed other than through the control's setters (a file read
  // into it): what depends on it is brought up to date (the control repaints it, and a
  // background fixed to the window is painted anew on every scroll).
  virtual void BackgroundChanged() {}
  // Created on first use.
  virtual TRVRTFReaderProperties* GetRTFReadProperties() = 0;
  // The document properties list, or null.
  virtual TStringList* GetDocProperties() = 0;
  virtual int32_t GetLeftMargin() = 0;
  virtual int32_t GetRightMargin() = 0;
  virtual int32_t GetTopMargin() = 0;
  virtual int32_t GetBottomMargin() = 0;
  virtual void SetMargins(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) = 0;
  virtual int32_t GetMinTextWidth() = 0;
  virtual int32_t GetMaxTextWidth() = 0;
  virtual void SetMinTextWidth(int32_t Value) = 0;
  virtual void SetMaxTextWidth(int32_t Value) = 0;

  // The window.
  virtual TCanvas* GetCanvas() = 0;
  virtual int32_t GetClientWidth() = 0;
  virtual int32_t GetClientHeight() = 0;
  // The control or an editor inside it has the keyboard focus.
  virtual bool ControlOrEditorFocused() = 0;
  // The control is being destroyed, or its window does not exist (no select events then).
  virtual bool IsDestroyingOrWindowless() = 0;
  // Repaints the whole client area.
  virtual void Invalidate() = 0;

  // The scroller. Positions are pixels except VPos (units of VSmallStep).
  virtual TRVPaletteAction GetDoInPaletteMode() = 0;
  virtual HPALETTE GetPaletteHandle() = 0;
  virtual const TLogPalette* GetLogPalette() = 0;
  virtual int32_t GetScrollWidth() = 0;
  virtual int32_t GetHPos() = 0;
  virtual int32_t GetVPos() = 0;
  virtual int32_t GetVSmallStep() = 0;
  virtual void SetVSmallStep(int32_t Value) = 0;
  virtual void ScrollToY(int32_t Y) = 0;
  virtual void SetVPosFromY(int32_t Y) = 0;
  virtual void SetHPos(int32_t X) = 0;
  virtual void UpdateScrollBars(int32_t XS, int32_t YS, bool UpdateH, bool UpdateV) = 0;
  // The scroll step for a document of this height, and a height in whole steps. The control
  // answers with its scroller's rule; these defaults keep steps of 10 pixels unless the range
  // would need more than 32000 positions.
  virtual void AdjustVScrollUnitsFor(int32_t DocumentHeight);
  virtual int32_t HeightInUnits(int32_t DocumentHeight);

  // The in-place editor of a nested document (a table cell) and what it edits.
  virtual TControl* GetInplaceEditor() = 0;
  virtual void DestroyInplaceEditor() = 0;
  virtual TCustomRVData* GetActiveSubEditingData() = 0;
  virtual TCustomRVItemInfo* GetActiveSubItem() = 0;
  virtual void AssignActiveSubData(TCustomRVData* RVData, TCustomRVItemInfo* Item) = 0;
  virtual void SilentReplaceActiveSubData(TCustomRVData* RVData) = 0;
  virtual void UnassignActiveSubData(TCustomRVData* RVData) = 0;

  // A drop source for a drag of the selection; shared by the drag machinery, null when
  // dragging is not possible here.
  virtual std::shared_ptr<TObject> CreateDropSource() = 0;
  // The live spell check of the document stops (before its items change).
  virtual void StopLiveSpelling() = 0;

  // Whether OnImportPicture left the picture-import flag set, kept by the control.
  bool PictureImportFlag = false;
};

}  // namespace quillamy
