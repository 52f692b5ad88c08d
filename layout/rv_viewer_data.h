// The root document of a viewer control: every setting, size, scroll position and event the
// container and the layout leave to their owner comes from the control (TRVViewerOwner). It
// also keeps the document's list markers and the drop source of a drag in progress. The
// editor's data and the printable data derive from it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "layout/rv_control_data.h"
#include "layout/rv_viewer_owner.h"
#include "model/rv_marker_list.h"

namespace quillamy {

class TViruZoviRVData : public TRVControlData {
 public:
  explicit TViruZoviRVData(TRVViewerOwner* Control);
  ~TViruZoviRVData() override;
  std::string ClassName() const override { return "TViruZoviRVData"; }

  // Never owned.
  TRVViewerOwner* OwnerControl = nullptr;
  // The drop source of the drag in progress; the drag machinery holds it too.
  std::shared_ptr<TObject> DropSource;
  // The number of the document's first hyperlink.
  int FirstJumpNo = 0;
  // What the last OnImportPicture left in the control's picture-import flag.
  bool LastPictureImportFlag = false;
  int GetFirstJumpNo() const override { return FirstJumpNo; }

  // Settings of the control.
  TCustomViruZovi* GetParentControl() override;
  TRVStyle* GetRVStyle() const override;
  TRVOptions GetOptions() const override;
  void SetOptions(TRVOptions Value) override;
  TRVFOptions GetRVFOptions() const override;
  void SetRVFOptions(TRVFOptions Value) override;
  TRVRTFOptions GetRTFOptions() const override;
  void SetRTFOptions(TRVRTFOptions Value) override;
  TRVFWarnings GetRVFWarnings() const override;
  void SetRVFWarnings(TRVFWarnings Value) override;
  TRVFReaderStyleMode GetRVFTextStylesReadMode() const override;
  TRVFReaderStyleMode GetRVFParaStylesReadMode() const override;
  uint16_t GetFlags() const override;
  void SetFlags(uint16_t Value) override;
  TRVPaletteAction GetDoInPaletteMode() const override;
  HPALETTE GetRVPalette() const override;
  const TLogPalette* GetRVLogPalette() const override;
  TRVBiDiMode GetBiDiMode() const override;
  std::string GetDelimiters() const override;
  TRVRTFReaderProperties* GetRTFReadProperties() override;
  TStringList* GetDocProperties() override;
  TControl* GetParentWindow() override;
  bool IsMainDocumentData() const override { return true; }

  // Sizes, margins, canvas and scrolling.
  TCanvas* GetCanvas() override;
  TRVBackground* GetBackground() override;
  TObject* GetPaintControl() override;
  bool ControlOrEditorFocused() override;
  int32_t GetWidth() override;
  int32_t GetHeight() override;
  int32_t GetAreaWidth() override;
  int32_t GetLeftMargin() override;
  int32_t GetRightMargin() override;
  int32_t GetTopMargin() override;
  int32_t GetBottomMargin() override;
  int32_t GetMinTextWidth() override;
  int32_t GetMaxTextWidth() override;
  int32_t GetHOffs() override;
  int32_t GetVOffs() override;
  int32_t GetVSmallStep() override;
  void ScrollTo(int32_t Y, bool Redraw) override;
  void HScrollTo(int32_t X) override;
  TColor GetColor() override;
  int32_t GetVAlignShift() override;
  void GetOrigin(int32_t& X, int32_t& Y) override;
  void AdjustVScrollUnits() override;
  void SetDocumentAreaSize(int32_t Width, int32_t Height, bool UpdateH) override;

  // Nested documents edited in place.
  TControl* GetInplaceEditor() override;
  void DestroyInplaceEditor() override;
  // An open in-place editor's selection first.
  TRect GetSelectionScreenRect() override;
  // Styles were renumbered: an open in-place editor's document renumbers too.
  void AfterDeleteStyles(const TRVIntegerList& TextShift, const TRVIntegerList& ParaShift,
                         const TRVIntegerList& ListShift) override;
  TCustomRVData* GetActiveSubData() override;
  TCustomRVItemInfo* GetActiveSubItem() override;
  void AssignActiveSubData(TCustomRVData* RVData, TCustomRVItemInfo* Item) override;
  void SilentReplaceActiveSubData(TCustomRVData* RVData) override;
  void UnassignActiveSubData(TCustomRVData* RVData) override;
  // The editor's data answers its drag-and-drop caret; a viewer has none.
  TRVDragDropCaretInfo* GetDragDropCaretInfo() override { return nullptr; }

  // List markers (the top-level control keeps them), style maps of an RVF read.
  TRVMarkerList* GetMarkers(bool AllowCreate) override;
  void DestroyMarkers() override;
  void Clear() override;

  // Dragging the selection out (the top-level control's data; others ask the absolute root).
  virtual bool CanStartDragging();
  bool IsDragging() override;
  bool InitDragging(std::shared_ptr<TObject>& ADropSource, int& OkEffects) override;
  void DoneDragging(bool DeleteSource) override;

  // Events of the control.
  void DoURLNeeded(int Id, std::string& URL) override;
  void DoSaveRTFExtra(TRVRTFSaveArea Area, TObject* Obj, int Index1, int Index2, bool InStyleSheet,
                      std::string& RTFCode) override;
  void DoSaveHTMLExtra(TRVHTMLSaveArea Area, bool CSSVersion, std::string& HTMLCode) override;
  void DoSaveParaToHTML(TCustomRVData* RVData, int ItemNo, bool ParaStart, bool CSSVersion,
                        std::string& HTMLCode) override;
  void DoRVFControlNeeded(const std::string& Name, const TRVTag& Tag, std::unique_ptr<TControl>& Control) override;
  TCustomImageList* DoRVFImageListNeeded(int ImageListTag) override;
  void DoRVFPictureNeeded(const std::string& Name, const TRVTag& Tag, std::unique_ptr<TGraphic>& Graphic) override;
  void DoSaveComponentToFile(const std::string& Path, TPersistent* SaveMe, TRVSaveFormat SaveFormat,
                             std::string& OutStr) override;
  bool DoSaveItemToFile(const std::string& Path, TCustomRVData* RVData, int ItemNo, TRVSaveFormat SaveFormat,
                        bool Unicode, std::string& OutStr) override;
  void DoImportPicture(const std::string& Location, int Width, int Height, std::unique_ptr<TGraphic>& Graphic) override;
  void DoItemHint(TCustomRVData* RVData, int ItemNo, std::string& HintText) override;
  void DoHTMLSaveImage(TCustomRVData* RVData, int ItemNo, const std::string& Path, TColor BackgroundColor,
                       std::string& Location, bool& DoDefault) override;
  void DoSaveImage2(TGraphic* Graphic, TRVSaveFormat SaveFormat, const std::string& Path,
                    const std::string& ImagePrefix, int& ImageSaveNo, std::string& Location, bool& DoDefault) override;
  void DoControlAction(TRVControlAction ControlAction, int ItemNo, TControl*& Control) override;
  void DoItemAction(TRVItemAction ItemAction, TCustomRVItemInfo* Item, std::string& Text,
                    TCustomRVData* RVData) override;
  bool HasProgressHandler() override;
  void DoProgress(TRVLongOperation Operation, TRVProgressStage Stage, uint8_t PercentDone) override;
  void DoReadHyperlink(const std::string& Target, const std::string& Extras, TRVLoadFormat DocFormat, int32_t& StyleNo,
                       TRVTag& ItemTag, std::string& ItemName) override;
  void DoWriteHyperlink(int Id, TCustomRVData* RVData, int ItemNo, TRVSaveFormat SaveFormat, std::string& Target,
                        std::string& Extras) override;
  void DoSelect() override;
  bool IsAssignedOnCopy();
  void DoOnCopy();
  bool IsAssignedOnJump() override;
  bool IsAssignedOnCheckpointVisible() override;
  void DoJump(int Id) override;
  void DoRVMouseMove(int Id) override;
  void DoCheckpointVisible(TRVCPInfo* Checkpoint) override;
  TCPEventKind GetCPEventKind() override;
  // The control's Cursor.
  TCursor GetNormalCursor() override;

  // Mouse, copy and drag hooks of the formatted data, answered by the control
  // (rv_viewer_mouse.cpp).
  bool IsAssignedOnRVMouseDown() override;
  bool IsAssignedOnRVMouseUp() override;
  bool IsAssignedOnRVDblClick() override;
  bool IsAssignedOnRVRightClick() override;
  void DoRVMouseDown(TMouseButton Button, TShiftState Shift, int ItemNo, int32_t X, int32_t Y) override;
  void DoRVMouseUp(TMouseButton Button, TShiftState Shift, int ItemNo, int32_t X, int32_t Y) override;
  void DoRVDblClick(const std::string& ClickedWord, int32_t StyleNo) override;
  void DoRVRightClick(const std::string& ClickedWord, int32_t StyleNo, int32_t X, int32_t Y) override;
  bool CanStartDrag() override { return CanStartDragging(); }
  void PostDragStart() override;
  TWindowHost* GetWindowHost() override;
  // The area a partial reformat or a redrawn piece changed, in client coordinates.
  void InvalidateControlRect(const TRect& R) override;
  bool MoveControlPicture(const TRect& Clip, int32_t Dy) override;
  bool BandsShowWholeChange() override;
  bool IsAssignedOnCopyEvent() override { return IsAssignedOnCopy(); }
  void FireOnCopy(TDataObject& Data) override;
  TClipboardHost* GetClipboard() override;

  // Whether this is the top-level control's document (not a table cell's editor).
  bool IsTopLevel() const;

 private:
  TCustomViruZovi* Sender() const { return OwnerControl->GetViewer(); }
  TRVRootMarkers Markers_;
};

}  // namespace quillamy
