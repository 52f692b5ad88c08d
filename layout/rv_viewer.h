// The rich-text viewer control: a scroller that owns one root document (TViruZoviRVData)
// and shows it with a style sheet it does not own. It lays the document out for its client
// width, paints through the document's buffered paint, scrolls with keys, wheel and mouse
// (auto-scrolling while the mouse selects beyond the window), moves the keyboard focus over
// hot items, and handles the deferred events that cell editors post to it. The document API
// (appending, items, loading and saving) comes from TRVViewerDocument.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "layout/rv_control_data.h"
#include "layout/rv_scroller.h"
#include "layout/rv_viewer_document.h"
#include "model/rv_background.h"
#include "model/rv_word_enum_thread.h"

namespace quillamy {

class TCustomRVPrint;
class TMeasuringCanvas;
class TViruZoviRVData;

// Defaults of a new viewer.
constexpr TRVOptions RVDefaultOptions = 0xFD25;
constexpr TRVFOptions RVDefaultRVFOptions = 0xC043;
constexpr TRVRTFOptions RVDefaultRTFOptions = 14;
constexpr uint16_t RVDefaultViewerFlags = 0x0503;
// Space . ; , : ( ) { } " / \ < > ! ? [ ], the curly quotes of code page 1252, - + * = and
// the no-break space.
inline const std::string RVDefaultDelimiters = " .;,:(){}\"/\\<>!?[]\x91\x92\x93\x94-+*=\xA0";

enum TRVLiveSpellingMode : uint8_t { rvlspManualStart = 0, rvlspOnChange = 1 };

// The auto-scroll timer's id.
constexpr int RVAutoScrollTimerId = 1;

// Deferred events, posted to the top-level viewer by cell editors. X and Y are already in the
// viewer's client coordinates.
class TRVMessageData : public TDeferredEvent {
 public:
  explicit TRVMessageData(uint8_t AEvent) : Event(AEvent) {}
  uint8_t Event;
};
class TRVClickMessageData : public TRVMessageData {
 public:
  using TRVMessageData::TRVMessageData;
};
class TRVDblClickMessageData : public TRVMessageData {
 public:
  TRVDblClickMessageData() : TRVMessageData(0) {}
  std::string ClickedWord;
  int32_t StyleNo = 0;
};
class TRVJumpMessageData : public TRVMessageData {
 public:
  TRVJumpMessageData() : TRVMessageData(1) {}
  int32_t Id = 0;
};
class TRVMouseMoveMessageData : public TRVMessageData {
 public:
  using TRVMessageData::TRVMessageData;
  int32_t X = 0;
  int32_t Y = 0;
  int32_t ItemNo = -1;
  TShiftState Shift = 0;
};
class TRVMouseUpDownMessageData : public TRVMouseMoveMessageData {
 public:
  using TRVMouseMoveMessageData::TRVMouseMoveMessageData;
  TMouseButton Button = mbLeft;
};
class TRVDNDMessageData : public TRVMessageData {
 public:
  using TRVMessageData::TRVMessageData;
  int32_t X = 0;
  int32_t Y = 0;
  TObject* Obj = nullptr;
};
// Starts the pending drag of the root document.
class TRVStartDragMessageData : public TDeferredEvent {};

class TCustomViruZovi : public TRVScroller, public TRVViewerDocument {
 public:
  using TMouseEvent =
      std::function<void(TCustomViruZovi* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)>;
  using TMouseMoveEvent = std::function<void(TCustomViruZovi* Sender, TShiftState Shift, int32_t X, int32_t Y)>;
  using TItemMouseEvent = std::function<void(TCustomViruZovi* Sender, TMouseButton Button, TShiftState Shift,
                                             int ItemNo, int32_t X, int32_t Y)>;

  TCustomViruZovi();
  ~TCustomViruZovi() override;
  std::string ClassName() const override { return "TCustomViruZovi"; }

  TViruZoviRVData* GetRVData() override { return RVData_.get(); }
  TViruZoviRVData* RVData() { return RVData_.get(); }

  // Layout and display.
  void Format();
  void Reformat();
  virtual void ClearLayout();
  void Clear();
  // Test seam: the tests read state that the program keeps for its own use.
  int32_t GetDocumentHeight();
  bool GetItemCoords(int ItemNo, int32_t& Left, int32_t& Top);
  // The document and item of the hyperlink numbered Id (null and -1 when there is none).
  void GetJumpPointLocation(int Id, TCustomRVFormattedData*& RVData, int& ItemNo);
  TColor GetColor() override;
  // Where the pages of Print's last pagination begin, shown as dotted lines with
  // rvoShowPageBreaks; ClearSoftPageBreaks removes them (repainting when there were any).
  void AssignSoftPageBreaks(TCustomRVPrint& Print);
  void ClearSoftPageBreaks();
  // The selection's rectangle on the screen (an open cell editor's selection first); the
  // whole visible area when nothing is selected.
  TRect GetSelectionRect();

  // Settings.
  std::string Name = "ViruZovi1";
  TRVStyle* GetStyle() override { return Style_; }
  virtual void SetStyle(TRVStyle* Value);
  TRVOptions GetOptions() override { return Options_; }
  void SetOptions(TRVOptions Value) override { Options_ = Value; }
  TRVFOptions GetRVFOptions() override { return RVFOptions_; }
  void SetRVFOptions(TRVFOptions Value) override { RVFOptions_ = Value; }
  TRVRTFOptions GetRTFOptions() override { return RTFOptions_; }
  void SetRTFOptions(TRVRTFOptions Value) override { RTFOptions_ = Value; }
  TRVFWarnings GetRVFWarnings() override { return RVFWarnings_; }
  void SetRVFWarnings(TRVFWarnings Value) override { RVFWarnings_ = Value; }
  TRVFReaderStyleMode GetRVFTextStylesReadMode() override { return RVFTextStylesReadMode; }
  TRVFReaderStyleMode GetRVFParaStylesReadMode() override { return RVFParaStylesReadMode; }
  uint16_t GetFlags() override { return Flags_; }
  void SetFlags(uint16_t Value) override { Flags_ = Value; }
  TRVBiDiMode GetBiDiMode() override { return TRVScroller::GetBiDiMode(); }
  void SetBiDiMode(TRVBiDiMode Value) override;
  std::string GetDelimiters() override { return Delimiters; }
  void SetColor(TColor Value) override { Color_ = Value; }
  TColor GetColorProperty() override { return Color_; }
  TTextLayout GetVAlign() override { return VAlign; }
  TRVBackground* GetBackground() override { return Background_.get(); }
  void BackgroundChanged() override;
  int32_t GetLeftMargin() override { return LeftMargin; }
  int32_t GetRightMargin() override { return RightMargin; }
  int32_t GetTopMargin() override { return TopMargin; }
  int32_t GetBottomMargin() override { return BottomMargin; }
  void SetMargins(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) override;
  int32_t GetMinTextWidth() override { return MinTextWidth; }
  int32_t GetMaxTextWidth() override { return MaxTextWidth; }
  void SetMinTextWidth(int32_t Value) override { MinTextWidth = Value; }
  void SetMaxTextWidth(int32_t Value) override { MaxTextWidth = Value; }
  // Test seam: the tests read state that the program keeps for its own use.
  TRVTabNavigationType GetTabNavigation();
  virtual void SetTabNavigation(TRVTabNavigationType Value);
  void SetBackgroundStyle(TBackgroundStyle Value);
  // The background picture (a copy is kept).
  void SetBackgroundBitmap(const TGraphic* Value);

  TRVFReaderStyleMode RVFTextStylesReadMode = rvf_sInsertMerge;
  TRVFReaderStyleMode RVFParaStylesReadMode = rvf_sInsertMerge;
  std::string Delimiters = RVDefaultDelimiters;
  int32_t LeftMargin = 5;
  int32_t RightMargin = 5;
  int32_t TopMargin = 5;
  int32_t BottomMargin = 5;
  int32_t MinTextWidth = 0;
  int32_t MaxTextWidth = 0;
  TCursor Cursor = crDefault;
  TCPEventKind CPEventKind = cpeNone;
  TTextLayout VAlign = tlTop;
  TRVLiveSpellingMode LiveSpellingMode = rvlspManualStart;

  // Owner operations for the document data.
  TCustomViruZovi* GetViewer() override { return this; }
  TObject* GetControlObject() override { return static_cast<TControl*>(this); }
  TCanvas* GetCanvas() override;
  int32_t GetClientWidth() override { return ClientWidth(); }
  int32_t GetClientHeight() override { return ClientHeight(); }
  bool ControlOrEditorFocused() override { return TRVScroller::ControlOrEditorFocused(this); }
  bool IsDestroyingOrWindowless() override { return IsDestroying() || !HandleAllocated(); }
  void Invalidate() override { TRVScroller::Invalidate(); }
  TRVPaletteAction GetDoInPaletteMode() override { return TRVScroller::GetDoInPaletteMode(); }
  HPALETTE GetPaletteHandle() override { return 0; }
  const TLogPalette* GetLogPalette() override { return nullptr; }
  int32_t GetScrollWidth() override { return TRVScroller::GetScrollWidth(); }
  int32_t GetHPos() override { return TRVScroller::GetHPos(); }
  int32_t GetVPos() override { return TRVScroller::GetVPos(); }
  int32_t GetVSmallStep() override { return TRVScroller::GetVSmallStep(); }
  void SetVSmallStep(int32_t Value) override;
  void ScrollToY(int32_t Y) override { TRVScroller::ScrollToY(Y); }
  void SetVPosFromY(int32_t Y) override { TRVScroller::SetVPosFromY(Y); }
  void SetHPos(int32_t X) override { TRVScroller::SetHPos(X); }
  void UpdateScrollBars(int32_t XS, int32_t YS, bool UpdateH, bool UpdateV) override {
    TRVScroller::UpdateScrollBars(XS, YS, UpdateH, UpdateV);
  }
  void AdjustVScrollUnitsFor(int32_t DocumentHeight) override { TRVScroller::AdjustVScrollUnitsFor(DocumentHeight); }
  int32_t HeightInUnits(int32_t DocumentHeight) override { return TRVScroller::HeightInUnits(DocumentHeight); }
  TControl* GetInplaceEditor() override { return TRVScroller::GetInplaceEditor(this); }
  void DestroyInplaceEditor() override { TRVScroller::DestroyInplaceEditor(); }
  TCustomRVData* GetActiveSubEditingData() override { return TRVScroller::GetActiveSubEditingData(); }
  TCustomRVItemInfo* GetActiveSubItem() override { return ActiveSubItem; }
  void AssignActiveSubData(TCustomRVData* RVData, TCustomRVItemInfo* Item) override {
    TRVScroller::AssignActiveSubData(RVData, Item);
  }
  void SilentReplaceActiveSubData(TCustomRVData* RVData) override { TRVScroller::SilentReplaceActiveSubData(RVData); }
  void UnassignActiveSubData(TCustomRVData* RVData) override { TRVScroller::UnassignActiveSubData(RVData); }
  // The host's drag carries the data and the effects itself; the drop source only marks the
  // drag in progress.
  std::shared_ptr<TObject> CreateDropSource() override { return std::make_shared<TObject>(); }
  // Live spelling. The worker asks OnSpellingCheck about each word in its own thread (the
  // handler must be safe to call there); OnLiveSpellingPending, also called in the worker
  // thread, tells the window that ProcessLiveSpelling should run soon in the user-interface
  // thread. Both are taken when live spelling starts.
  using TSpellingCheckEvent =
      std::function<void(TCustomViruZovi* Sender, const std::u16string& AWord, int32_t StyleNo, bool& Misspelled)>;
  TSpellingCheckEvent OnSpellingCheck;
  std::function<void()> OnLiveSpellingPending;
  void StartLiveSpelling();
  void StopLiveSpelling() override;
  void ClearWordMisspellings(const std::u16string& Word);
  void RewindLiveSpelling(TCustomRVData* RVData, int ItemNo, int Offset);
  void NotifyLiveSpellingCellRemoved(TCustomRVData* Cell);
  // This control (a cell editor) is closing: the spelling scan of the document it belongs to
  // lets go of its document. True when the scan must go on once the items are back in the cell.
  bool NotifyLiveSpellingEditorClosing();
  void AdjustLiveSpellingOnInsert(TCustomRVData* RVData, int ItemNo, int Pos, char16_t Ch);
  void AdjustLiveSpellingOnDelete(TCustomRVData* RVData, int ItemNo, int Pos, int Count);
  void DelayLiveSpelling();
  void RecheckModifiedWord(TCustomRVData* RVData, int ItemNo);
  // Marks what the worker found; true when anything was handed over.
  bool ProcessLiveSpelling();
  TRVWordEnumThread* LiveSpellingThread() { return WordEnumThread_.get(); }

  // Auto-scrolling while the mouse selects beyond the window.
  void StartAutoScrollTimer(bool LongDelay);
  void StopAutoScrollTimer();
  // Test seam: the tests read state that the program keeps for its own use.
  bool AutoScrollTimerRunning() const { return AutoScrollTimerRunning_; }
  // Test seam: the tests read state that the program keeps for its own use.
  int32_t AutoScrollVStep() const { return AutoScrollV_; }
  // Test seam: the tests read state that the program keeps for its own use.
  int32_t AutoScrollHStep() const { return AutoScrollH_; }
  void GenerateMouseMove();
  virtual void AdjustPopupPoint(TPoint& Point) { (void)Point; }

  // Keyboard shortcuts.
  static bool IsCopyShortcut(TShiftState Shift, uint16_t Key);
  static bool IsCutShortcut(TShiftState Shift, uint16_t Key);
  static bool IsPasteShortcut(TShiftState Shift, uint16_t Key);

  // Input (the window's events).
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  virtual void Click();
  virtual void DblClick();
  // The copy command (Ctrl+C, Ctrl+Insert); an open cell editor copies instead.
  virtual void WMCopy();
  // Copies the selection in the formats the options enable (and fires OnCopy); false when
  // no format is enabled and OnCopy is not assigned.
  bool CopyDefault();
  // With Tab navigation on, the viewer comes again between its embedded controls and after
  // the last of them, so the focus returns to the document in between.
  void GetTabOrderList(std::vector<TControl*>& List) override;
  virtual void AfterScroll(bool Redraw);
  // Gives this control (a copy of a document for printing or a command) the callbacks of
  // Source, the editor the user works in: its document handlers and its input handlers.
  void AssignEvents(const TCustomViruZovi& Source);

  // Events of the control.
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  std::function<void(TCustomViruZovi* Sender)> OnClick;
  std::function<void(TCustomViruZovi* Sender)> OnDblClick;
  TItemMouseEvent OnRVMouseDown;
  TItemMouseEvent OnRVMouseUp;
  std::function<void(TCustomViruZovi* Sender, const std::string& ClickedWord, int32_t Style)> OnRVDblClick;
  std::function<void(TCustomViruZovi* Sender, const std::string& ClickedWord, int32_t Style, int32_t X, int32_t Y)>
      OnRVRightClick;
  std::function<void(TCustomViruZovi* Sender, TObject* Source, int32_t X, int32_t Y)> OnDragDrop;
  std::function<void(TCustomViruZovi* Sender, TObject* Target, int32_t X, int32_t Y)> OnEndDrag;
  std::function<void(TCustomViruZovi* Sender, TCanvas& Canvas, bool Prepaint)> OnPaint;
  std::function<void(TCustomViruZovi* Sender, TPoint MousePos, bool& Handled)> OnContextPopup;

  // TWindowClient.
  void HostPaint(TCanvas& Canvas, const TRect& Rect) override;
  void HostTimer(int Id) override;
  void HostDeferredEvent(std::unique_ptr<TDeferredEvent> Event) override;
  void HostDblClick() override { DblClick(); }
  void HostMouseLeave() override;
  void HostFocusOut() override;
  void HostContextMenu(int32_t X, int32_t Y) override;
  // Tab reaches the viewer only for its tab navigation (Ctrl+Tab with rvtnCtrlTab); other
  // Tabs are the form's.
  bool HostWantsTab(TShiftState Shift) override;

 protected:
  void DestroyWnd() override;
  void DoVScrolled() override;
  void DoHScrolled() override;
  void ResetScrollPos() override;
  void AfterCreateWnd() override;
  void Resize() override;
  void WMSetFocus(TFocusReason Reason) override;
  // The document data class of this control.
  virtual std::unique_ptr<TViruZoviRVData> CreateRVData();
  // Lays the document out: KeepSelection keeps selection and first visible item; Force lays
  // out even when the text width did not change.
  void LayoutRequest(bool KeepSelection, bool Force);
  // Creates the data (from the constructors of descendants too).
  void InitData();

 private:
  void PaintMessage(TCanvas& Canvas, const TRect& Rect, const std::string& Text);
  // The viewer of the document's root (this one unless this is a cell editor).
  TCustomViruZovi* TopLevelViewer();
  // The context menu at a client point: OnContextPopup may handle it; else the menu of this
  // control or of its nearest parent that has one (when it pops up by itself); else the
  // host's.
  void ContextPopup(TPoint P);
  // The repaint after a focus change, when the selection looks different without focus.
  void RepaintForFocusChange();
  // The live-spelling thread of the document's top-level viewer (null when none runs).
  TRVWordEnumThread* TopLevelSpellingThread(TCustomRVData* RVData);
  // Invalidates this viewer and its chain of open cell editors.
  void InvalidateWithEditors();

  std::unique_ptr<TViruZoviRVData> RVData_;
  std::unique_ptr<TRVBackground> Background_;
  std::unique_ptr<TMeasuringCanvas> Canvas_;
  std::unique_ptr<TRVWordEnumThread> WordEnumThread_;
  TRVStyle* Style_ = nullptr;
  TRVOptions Options_ = RVDefaultOptions;
  TRVFOptions RVFOptions_ = RVDefaultRVFOptions;
  TRVRTFOptions RTFOptions_ = RVDefaultRTFOptions;
  TRVFWarnings RVFWarnings_ = 0;
  uint16_t Flags_ = RVDefaultViewerFlags;
  TColor Color_ = clNone;
  bool AutoScrollTimerRunning_ = false;
  int32_t AutoScrollV_ = 0;
  int32_t AutoScrollH_ = 0;
};

// The viewer with its properties published (the same class here).
class TViruZovi : public TCustomViruZovi {
 public:
  std::string ClassName() const override { return "TViruZovi"; }
};

}  // namespace quillamy
