/*
 * Connects a document to the control that shows it: nearly every query, setting, scroll request
 * and event passes through OwnerControl, so the document code needs no knowledge of the window.
 * Markers and the drag source are held here only for the top-level document; with the root flag
 * clear, as in a cell's in-place editor, those calls go to TRVControlData instead. Calls about
 * selection and deleted styles are passed down the chain of open cell editors. Scrolling counts in
 * units of the owner's small step, and the methods here convert between those units and pixels.
 * Event methods first give their results a default and then let an assigned handler change them.
 */
#include "layout/rv_viewer_data.h"

#include "layout/rv_viewer.h"
#include "model/rv_item_kinds.h"
#include "model/rv_str_funcs.h"
#include "model/rv_style.h"
#include "platform/base/scope_guard.h"
#include "platform/graphics/graphic.h"
#include "platform/host/control.h"

namespace quillamy {

namespace {
// The document of a table cell's in-place editor is not the top-level control's.
constexpr uint16_t rvflTopLevel = rvflRoot;
// Re-entry guard of UnassignActiveSubData.
constexpr uint32_t rvstUnassigningActiveSubData = 0x2000;
// Drop effect of a drag that copies.
constexpr int DropEffectCopy = 1;
}  // namespace

// The pointer is stored as given. Clear is the only method here that tests it for null; the
// others, IsTopLevel included, need a live owner.
TViruZoviRVData::TViruZoviRVData(TRVViewerOwner* Control) : OwnerControl(Control) {}

// Destroys the list directly, whereas DestroyMarkers would first have to ask the owner for its
// flags.
TViruZoviRVData::~TViruZoviRVData() { Markers_.Destroy(); }

// Read from the owner's flags on each call, so changing the root flag at run time also changes
// where markers and drag state are looked up.
bool TViruZoviRVData::IsTopLevel() const { return (OwnerControl->GetFlags() & rvflTopLevel) != 0; }

TCustomViruZovi* TViruZoviRVData::GetParentControl() { return OwnerControl->GetViewer(); }
// Settings are not cached here: each getter asks the owner again and each setter writes to it, so
// the document and its control cannot disagree.
TRVStyle* TViruZoviRVData::GetRVStyle() const { return OwnerControl->GetStyle(); }
TRVOptions TViruZoviRVData::GetOptions() const { return OwnerControl->GetOptions(); }
void TViruZoviRVData::SetOptions(TRVOptions Value) { OwnerControl->SetOptions(Value); }
TRVFOptions TViruZoviRVData::GetRVFOptions() const { return OwnerControl->GetRVFOptions(); }
void TViruZoviRVData::SetRVFOptions(TRVFOptions Value) { OwnerControl->SetRVFOptions(Value); }
TRVRTFOptions TViruZoviRVData::GetRTFOptions() const { return OwnerControl->GetRTFOptions(); }
void TViruZoviRVData::SetRTFOptions(TRVRTFOptions Value) { OwnerControl->SetRTFOptions(Value); }
TRVFWarnings TViruZoviRVData::GetRVFWarnings() const { return OwnerControl->GetRVFWarnings(); }
void TViruZoviRVData::SetRVFWarnings(TRVFWarnings Value) { OwnerControl->SetRVFWarnings(Value); }
TRVFReaderStyleMode TViruZoviRVData::GetRVFTextStylesReadMode() const {
  return OwnerControl->GetRVFTextStylesReadMode();
}
TRVFReaderStyleMode TViruZoviRVData::GetRVFParaStylesReadMode() const {
  return OwnerControl->GetRVFParaStylesReadMode();
}
uint16_t TViruZoviRVData::GetFlags() const { return OwnerControl->GetFlags(); }
void TViruZoviRVData::SetFlags(uint16_t Value) { OwnerControl->SetFlags(Value); }
TRVPaletteAction TViruZoviRVData::GetDoInPaletteMode() const { return OwnerControl->GetDoInPaletteMode(); }
HPALETTE TViruZoviRVData::GetRVPalette() const { return OwnerControl->GetPaletteHandle(); }
const TLogPalette* TViruZoviRVData::GetRVLogPalette() const { return OwnerControl->GetLogPalette(); }
TRVBiDiMode TViruZoviRVData::GetBiDiMode() const { return OwnerControl->GetBiDiMode(); }
std::string TViruZoviRVData::GetDelimiters() const { return OwnerControl->GetDelimiters(); }
TRVRTFReaderProperties* TViruZoviRVData::GetRTFReadProperties() { return OwnerControl->GetRTFReadProperties(); }
// Null for a document that is not top-level, so callers must check before using the list.
TStringList* TViruZoviRVData::GetDocProperties() { return IsTopLevel() ? OwnerControl->GetDocProperties() : nullptr; }
// The owner hands out a plain TObject; the result is null when that object is not a TControl.
TControl* TViruZoviRVData::GetParentWindow() { return dynamic_cast<TControl*>(OwnerControl->GetControlObject()); }

TCanvas* TViruZoviRVData::GetCanvas() { return OwnerControl->GetCanvas(); }
TRVBackground* TViruZoviRVData::GetBackground() { return OwnerControl->GetBackground(); }
TObject* TViruZoviRVData::GetPaintControl() { return OwnerControl->GetControlObject(); }
bool TViruZoviRVData::ControlOrEditorFocused() { return OwnerControl->ControlOrEditorFocused(); }
int32_t TViruZoviRVData::GetWidth() { return OwnerControl->GetClientWidth(); }
int32_t TViruZoviRVData::GetHeight() { return OwnerControl->GetClientHeight(); }
int32_t TViruZoviRVData::GetAreaWidth() { return OwnerControl->GetScrollWidth(); }
int32_t TViruZoviRVData::GetLeftMargin() { return OwnerControl->GetLeftMargin(); }
int32_t TViruZoviRVData::GetRightMargin() { return OwnerControl->GetRightMargin(); }
int32_t TViruZoviRVData::GetTopMargin() { return OwnerControl->GetTopMargin(); }
int32_t TViruZoviRVData::GetBottomMargin() { return OwnerControl->GetBottomMargin(); }
int32_t TViruZoviRVData::GetMinTextWidth() { return OwnerControl->GetMinTextWidth(); }
int32_t TViruZoviRVData::GetMaxTextWidth() { return OwnerControl->GetMaxTextWidth(); }
int32_t TViruZoviRVData::GetHOffs() { return OwnerControl->GetHPos(); }
// The pixel offset of the document's top edge above the window's. The product is taken in 64 bits
// so that it cannot overflow before the shift is subtracted. At position 3 with step 10 and no
// shift the result is 30. A document 100 high centred in a window of 300 has a shift of 100, so at
// position 0 the offset is -100: the text begins below the window's top.
int32_t TViruZoviRVData::GetVOffs() {
  return static_cast<int32_t>(static_cast<int64_t>(OwnerControl->GetVPos()) * OwnerControl->GetVSmallStep() -
                              GetVAlignShift());
}
int32_t TViruZoviRVData::GetVSmallStep() { return OwnerControl->GetVSmallStep(); }

// Y is in pixels; both owner calls take it as it is, and Redraw only picks which of the two moves
// the position.
void TViruZoviRVData::ScrollTo(int32_t Y, bool Redraw) {
  if (Redraw)
    OwnerControl->ScrollToY(Y);
  else
    OwnerControl->SetVPosFromY(Y);
}

void TViruZoviRVData::HScrollTo(int32_t X) { OwnerControl->SetHPos(X); }

// A colour set on the owner wins; clNone means the control has none of its own and the style sheet
// decides.
TColor TViruZoviRVData::GetColor() {
  const TColor Color = OwnerControl->GetColor();
  if (Color != clNone) return Color;
  // Without a style sheet there is no sheet colour to fall back on: the window's, as the
  // control paints its own background.
  const TRVStyle* Style = OwnerControl->GetStyle();
  return Style ? Style->Color : clWindow;
}

// How far a document shorter than the window is pushed down. It depends on DocumentHeight, so it
// is only right after the layout has set that height.
int32_t TViruZoviRVData::GetVAlignShift() {
  int32_t Shift = 0;
  switch (OwnerControl->GetVAlign()) {
    case tlCenter:
      Shift = (GetHeight() - DocumentHeight) / 2;
      break;
    case tlBottom:
      Shift = GetHeight() - DocumentHeight;
      break;
    default:
      break;
  }
  // A document taller than the window would give a negative shift and hide its first lines: 500 in
  // a window of 200 aligned to the bottom gives -300, which becomes 0.
  return Shift < 0 ? 0 : Shift;
}

// Only vertical alignment moves the origin. GetVOffs subtracts the same shift, so the two must
// keep using one formula.
void TViruZoviRVData::GetOrigin(int32_t& X, int32_t& Y) {
  X = 0;
  Y = GetVAlignShift();
}

// Default for owners without a scroller of their own; TCustomViruZovi overrides it. The step stays
// at 10 pixels until the document needs more than 32000 steps, then grows to keep the count near
// that limit. A height of 1000000 would need 100000 steps of 10, so the step becomes 31 + 1 = 32,
// which gives 31250.
void TRVViewerOwner::AdjustVScrollUnitsFor(int32_t DocumentHeight) {
  int32_t Step = 10;
  if (DocumentHeight / Step > 32000) Step = DocumentHeight / 32000 + 1;
  SetVSmallStep(Step);
}

// Rounds up so that a last, partial unit can still be scrolled to: 101 pixels at step 10 give 11
// units. A step of zero or less counts as 1, which avoids a division by zero.
int32_t TRVViewerOwner::HeightInUnits(int32_t DocumentHeight) {
  const int32_t Step = GetVSmallStep() > 0 ? GetVSmallStep() : 1;
  return DocumentHeight / Step + (DocumentHeight % Step != 0 ? 1 : 0);
}

// May change the small step, so a scroll range or position worked out in the old units no longer
// fits afterwards.
void TViruZoviRVData::AdjustVScrollUnits() { OwnerControl->AdjustVScrollUnitsFor(DocumentHeight); }

// The width goes to the scroll bars in pixels but the height in units. UpdateH can hold back the
// horizontal bar; the vertical one is updated on each call.
void TViruZoviRVData::SetDocumentAreaSize(int32_t Width, int32_t Height, bool UpdateH) {
  OwnerControl->UpdateScrollBars(Width, OwnerControl->HeightInUnits(Height), UpdateH, true);
}

TControl* TViruZoviRVData::GetInplaceEditor() { return OwnerControl->GetInplaceEditor(); }

// An open cell editor holds a document with style numbers of its own, which must be shifted too.
// The call repeats in that editor's data and so reaches nested editors; without an editor of this
// class nothing happens.
void TViruZoviRVData::AfterDeleteStyles(const TRVIntegerList& TextShift, const TRVIntegerList& ParaShift,
                                        const TRVIntegerList& ListShift) {
  if (auto* Editor = dynamic_cast<TCustomViruZovi*>(GetInplaceEditor()))
    Editor->RVData()->AfterDeleteStyles(TextShift, ParaShift, ListShift);
}
// The innermost open editor answers, since each editor's data asks its own editor first.
TRect TViruZoviRVData::GetSelectionScreenRect() {
  if (auto* Editor = dynamic_cast<TCustomViruZovi*>(GetInplaceEditor()))
    return Editor->RVData()->GetSelectionScreenRect();
  return TRVControlData::GetSelectionScreenRect();
}

void TViruZoviRVData::DestroyInplaceEditor() { OwnerControl->DestroyInplaceEditor(); }
TCustomRVData* TViruZoviRVData::GetActiveSubData() { return OwnerControl->GetActiveSubEditingData(); }
TCustomRVItemInfo* TViruZoviRVData::GetActiveSubItem() { return OwnerControl->GetActiveSubItem(); }
// The owner records the active cell before the base class acts on it; UnassignActiveSubData goes
// the other way round, base class first.
void TViruZoviRVData::AssignActiveSubData(TCustomRVData* RVData, TCustomRVItemInfo* Item) {
  OwnerControl->AssignActiveSubData(RVData, Item);
  TRVControlData::AssignActiveSubData(RVData, Item);
}
// Only the owner's record is replaced; unlike AssignActiveSubData, the base class is not told.
void TViruZoviRVData::SilentReplaceActiveSubData(TCustomRVData* RVData) {
  OwnerControl->SilentReplaceActiveSubData(RVData);
}

// The base class or the owner may call back into this method while the cell is being released; the
// state flag makes such a nested call return at once.
void TViruZoviRVData::UnassignActiveSubData(TCustomRVData* RVData) {
  if (StateFlags & rvstUnassigningActiveSubData) return;
  StateFlags |= rvstUnassigningActiveSubData;
  // Clears the flag on every way out, an exception included; if it stayed set, later calls would
  // do nothing.
  TScopeGuard Restore([&] { StateFlags &= ~rvstUnassigningActiveSubData; });
  TRVControlData::UnassignActiveSubData(RVData);
  OwnerControl->UnassignActiveSubData(RVData);
}

// The top-level document keeps its own list, linked to the one from GetPrevMarkers. With
// AllowCreate false the result may be null.
TRVMarkerList* TViruZoviRVData::GetMarkers(bool AllowCreate) {
  if (IsTopLevel()) return Markers_.Get(AllowCreate, GetPrevMarkers());
  return TRVControlData::GetMarkers(AllowCreate);
}

void TViruZoviRVData::DestroyMarkers() {
  if (IsTopLevel())
    Markers_.Destroy();
  else
    TRVControlData::DestroyMarkers();
}

void TViruZoviRVData::Clear() {
  // Live spelling stops before the items go, so that its worker thread is not left scanning a
  // document that is being emptied.
  if (OwnerControl) OwnerControl->StopLiveSpelling();
  TRVControlData::Clear();
}

bool TViruZoviRVData::CanStartDragging() {
  if (!IsTopLevel()) return TRVControlData::CanStartDrag();
  // An existing drop source means a drag is already under way, and a second one may not start.
  return (GetOptions() & rvoDisallowDrag) == 0 && !DropSource;
}

bool TViruZoviRVData::IsDragging() { return IsTopLevel() ? DropSource != nullptr : TRVControlData::IsDragging(); }

// For the top-level document, true only for the call that creates the drop source. A second call
// during the same drag still receives the source, but returns false and leaves OkEffects alone.
bool TViruZoviRVData::InitDragging(std::shared_ptr<TObject>& ADropSource, int& OkEffects) {
  if (!IsTopLevel()) return TRVControlData::InitDragging(ADropSource, OkEffects);
  if (GetOptions() & rvoDisallowDrag) return false;
  bool Created = false;
  if (!DropSource) {
    DropSource = OwnerControl->CreateDropSource();
    if (!DropSource) return false;
    OkEffects = DropEffectCopy;
    Created = true;
  }
  ADropSource = DropSource;
  return Created;
}

void TViruZoviRVData::DoneDragging(bool DeleteSource) {
  if (!IsTopLevel()) {
    TRVControlData::DoneDragging(DeleteSource);
    return;
  }
  // For the top-level document DeleteSource plays no part: this drops one shared reference, and
  // the source lives on while others hold it. IsDragging is false from here on.
  DropSource.reset();
}

// Cleared first, so that without a handler the caller gets an empty string and not its own old
// text. The other methods that return text or an object through a cleared parameter work alike.
void TViruZoviRVData::DoURLNeeded(int Id, std::string& URL) {
  URL.clear();
  if (OwnerControl->OnURLNeeded) OwnerControl->OnURLNeeded(Sender(), Id, URL);
}

void TViruZoviRVData::DoSaveRTFExtra(TRVRTFSaveArea Area, TObject* Obj, int Index1, int Index2, bool InStyleSheet,
                                     std::string& RTFCode) {
  RTFCode.clear();
  if (OwnerControl->OnSaveRTFExtra)
    OwnerControl->OnSaveRTFExtra(Sender(), Area, Obj, Index1, Index2, InStyleSheet, RTFCode);
}

void TViruZoviRVData::DoSaveHTMLExtra(TRVHTMLSaveArea Area, bool CSSVersion, std::string& HTMLCode) {
  HTMLCode.clear();
  if (OwnerControl->OnSaveHTMLExtra) OwnerControl->OnSaveHTMLExtra(Sender(), Area, CSSVersion, HTMLCode);
}

void TViruZoviRVData::DoSaveParaToHTML(TCustomRVData* RVData, int ItemNo, bool ParaStart, bool CSSVersion,
                                       std::string& HTMLCode) {
  HTMLCode.clear();
  if (OwnerControl->OnHTMLParagraphHook)
    OwnerControl->OnHTMLParagraphHook(Sender(), RVData, ItemNo, ParaStart, CSSVersion, HTMLCode);
}

// The handler passes ownership of the new control through the unique_ptr; it stays null when
// nobody supplies one.
void TViruZoviRVData::DoRVFControlNeeded(const std::string& Name, const TRVTag& Tag,
                                         std::unique_ptr<TControl>& Control) {
  Control.reset();
  if (OwnerControl->OnRVFControlNeeded) OwnerControl->OnRVFControlNeeded(Sender(), Name, Tag, Control);
}

TCustomImageList* TViruZoviRVData::DoRVFImageListNeeded(int ImageListTag) {
  TCustomImageList* List = nullptr;
  if (OwnerControl->OnRVFImageListNeeded) OwnerControl->OnRVFImageListNeeded(Sender(), ImageListTag, List);
  return List;
}

void TViruZoviRVData::DoRVFPictureNeeded(const std::string& Name, const TRVTag& Tag,
                                         std::unique_ptr<TGraphic>& Graphic) {
  Graphic.reset();
  if (OwnerControl->OnRVFPictureNeeded) OwnerControl->OnRVFPictureNeeded(Sender(), Name, Tag, Graphic);
}

void TViruZoviRVData::DoSaveComponentToFile(const std::string& Path, TPersistent* SaveMe, TRVSaveFormat SaveFormat,
                                            std::string& OutStr) {
  OutStr.clear();
  if (OwnerControl->OnSaveComponentToFile)
    OwnerControl->OnSaveComponentToFile(Sender(), Path, SaveMe, SaveFormat, OutStr);
}

// True means the handler has dealt with the item and OutStr holds its result, hence the negated
// DoDefault. Without a handler OutStr is left as it was passed in.
bool TViruZoviRVData::DoSaveItemToFile(const std::string& Path, TCustomRVData* RVData, int ItemNo,
                                       TRVSaveFormat SaveFormat, bool Unicode, std::string& OutStr) {
  if (!OwnerControl->OnSaveItemToFile) return false;
  bool DoDefault = true;
  OwnerControl->OnSaveItemToFile(Sender(), Path, RVData, ItemNo, SaveFormat, Unicode, OutStr, DoDefault);
  return !DoDefault;
}

void TViruZoviRVData::DoImportPicture(const std::string& Location, int Width, int Height,
                                      std::unique_ptr<TGraphic>& Graphic) {
  Graphic.reset();
  if (!OwnerControl->OnImportPicture) return;
  // The flag is the handler's second answer, beside Graphic. It is lowered before the call so an
  // earlier import cannot leak in, copied to LastPictureImportFlag after it, and lowered again.
  OwnerControl->PictureImportFlag = false;
  OwnerControl->OnImportPicture(Sender(), Location, Width, Height, Graphic);
  LastPictureImportFlag = OwnerControl->PictureImportFlag;
  OwnerControl->PictureImportFlag = false;
}

// The item's own hint is the starting value, which the handler may replace or extend. A null
// RVData only skips that lookup; the handler is still called.
void TViruZoviRVData::DoItemHint(TCustomRVData* RVData, int ItemNo, std::string& HintText) {
  HintText.clear();
  if (RVData) RVData->GetItemExtraStrProperty(ItemNo, rvspHint, HintText);
  if (OwnerControl->OnItemHint) OwnerControl->OnItemHint(Sender(), RVData, ItemNo, HintText);
}

// DoDefault stays true unless the handler clears it, so without a handler the caller saves the
// image itself. Location is not cleared here.
void TViruZoviRVData::DoHTMLSaveImage(TCustomRVData* RVData, int ItemNo, const std::string& Path,
                                      TColor BackgroundColor, std::string& Location, bool& DoDefault) {
  DoDefault = true;
  if (OwnerControl->OnHTMLSaveImage)
    OwnerControl->OnHTMLSaveImage(Sender(), RVData, ItemNo, Path, BackgroundColor, Location, DoDefault);
}

void TViruZoviRVData::DoSaveImage2(TGraphic* Graphic, TRVSaveFormat SaveFormat, const std::string& Path,
                                   const std::string& ImagePrefix, int& ImageSaveNo, std::string& Location,
                                   bool& DoDefault) {
  DoDefault = true;
  if (OwnerControl->OnSaveImage2)
    OwnerControl->OnSaveImage2(Sender(), Graphic, SaveFormat, Path, ImagePrefix, ImageSaveNo, Location, DoDefault);
}

// Control is a reference to the caller's pointer, so a handler can replace it.
void TViruZoviRVData::DoControlAction(TRVControlAction ControlAction, int ItemNo, TControl*& Control) {
  if (OwnerControl->OnControlAction) OwnerControl->OnControlAction(Sender(), ControlAction, ItemNo, Control);
}

void TViruZoviRVData::DoItemAction(TRVItemAction ItemAction, TCustomRVItemInfo* Item, std::string& Text,
                                   TCustomRVData* RVData) {
  if (OwnerControl->OnItemAction) OwnerControl->OnItemAction(Sender(), ItemAction, Item, Text, RVData);
}

bool TViruZoviRVData::HasProgressHandler() { return static_cast<bool>(OwnerControl->OnProgress); }

void TViruZoviRVData::DoProgress(TRVLongOperation Operation, TRVProgressStage Stage, uint8_t PercentDone) {
  if (OwnerControl->OnProgress) OwnerControl->OnProgress(Sender(), Operation, Stage, PercentDone);
}

void TViruZoviRVData::DoReadHyperlink(const std::string& Target, const std::string& Extras, TRVLoadFormat DocFormat,
                                      int32_t& StyleNo, TRVTag& ItemTag, std::string& ItemName) {
  // A link around a bullet or a picture makes the item's clickable kind.
  StyleNo = HyperlinkKindOf(StyleNo);
  // The kind is converted before the call, so the handler sees the clickable kind and has the last
  // word on it.
  if (OwnerControl->OnReadHyperlink)
    OwnerControl->OnReadHyperlink(Sender(), Target, Extras, DocFormat, StyleNo, ItemTag, ItemName);
}

void TViruZoviRVData::DoWriteHyperlink(int Id, TCustomRVData* RVData, int ItemNo, TRVSaveFormat SaveFormat,
                                       std::string& Target, std::string& Extras) {
  if (!IsTopLevel()) {
    TRVControlData::DoWriteHyperlink(Id, RVData, ItemNo, SaveFormat, Target, Extras);
    return;
  }
  Target.clear();
  Extras.clear();
  std::string Hint;
  // The item's hint becomes an attribute in the form the save format needs. This comes before the
  // event, so a handler finds it in Extras and can add to it or drop it.
  if (RVData && RVData->GetItemExtraStrProperty(ItemNo, rvspHint, Hint)) Extras = FormatHintAttribute(SaveFormat, Hint);
  // OnWriteHyperlink takes precedence. Without it only the target is asked for, through
  // OnURLNeeded, and Extras keeps the hint.
  if (OwnerControl->OnWriteHyperlink)
    OwnerControl->OnWriteHyperlink(Sender(), Id, RVData, ItemNo, SaveFormat, Target, Extras);
  else
    DoURLNeeded(Id, Target);
}

void TViruZoviRVData::DoSelect() {
  // The selection can change while the control is being destroyed or has no window; handlers are
  // not called then.
  if (OwnerControl->IsDestroyingOrWindowless()) return;
  if (OwnerControl->OnSelect) OwnerControl->OnSelect(Sender());
}

// Lets a caller find out whether a handler exists before it acts; CopyDefault, for one, can
// succeed with no format enabled if OnCopy is assigned.
bool TViruZoviRVData::IsAssignedOnCopy() { return static_cast<bool>(OwnerControl->OnCopy); }
void TViruZoviRVData::DoOnCopy() {
  if (OwnerControl->OnCopy) OwnerControl->OnCopy(Sender());
}
bool TViruZoviRVData::IsAssignedOnJump() { return static_cast<bool>(OwnerControl->OnJump); }
bool TViruZoviRVData::IsAssignedOnCheckpointVisible() { return static_cast<bool>(OwnerControl->OnCheckpointVisible); }
void TViruZoviRVData::DoJump(int Id) {
  if (OwnerControl->OnJump) OwnerControl->OnJump(Sender(), Id);
}
void TViruZoviRVData::DoRVMouseMove(int Id) {
  if (OwnerControl->OnRVMouseMove) OwnerControl->OnRVMouseMove(Sender(), Id);
}
// The checkpoint pointer is passed on unchecked, so a null one reaches the handler as null.
void TViruZoviRVData::DoCheckpointVisible(TRVCPInfo* Checkpoint) {
  if (OwnerControl->OnCheckpointVisible) OwnerControl->OnCheckpointVisible(Sender(), Checkpoint);
}

}  // namespace quillamy
