// The editor control: the viewer made editable. Its document data is an editing data (caret,
// selection, undo and redo histories); every change follows one protocol (forward to the open
// cell editor, the change test, one undo group, the change through the recording primitives,
// the change notification). Like the viewer it is an engine object behind the window host:
// the same control runs headless in tests and inside the Qt host. Deferred work (leaving a
// cell, undo and redo that must first close a cell editor) is posted through the host as typed
// records and runs after the current event has unwound.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editing/rv_edit_data.h"
#include "editing/rv_edit_owner.h"
#include "layout/rv_viewer.h"

namespace quillamy {

class TCustomViruZoviEdit;

// Formats accepted from drag and drop (bit values of the set's elements).
using TRVDragDropFormats = uint8_t;
constexpr TRVDragDropFormats rvddRVF = 1u << 0;
constexpr TRVDragDropFormats rvddRTF = 1u << 1;
constexpr TRVDragDropFormats rvddText = 1u << 2;
constexpr TRVDragDropFormats rvddUnicodeText = 1u << 3;
constexpr TRVDragDropFormats rvddBitmap = 1u << 4;
constexpr TRVDragDropFormats rvddMetafile = 1u << 5;
constexpr TRVDragDropFormats rvddURL = 1u << 6;
constexpr TRVDragDropFormats rvddFiles = 1u << 7;
constexpr TRVDragDropFormats RVDefaultDragDropFormats = 0xFF & ~rvddURL;

enum TRVGetOutDirection : uint8_t { rvdLeft = 0, rvdUp = 1, rvdRight = 2, rvdDown = 3, rvdTop = 4, rvdBottom = 5 };
enum TRVDropFileAction : uint8_t { rvdfNone = 0, rvdfInsert = 1, rvdfLink = 2 };

// The control's flag that makes saving to RTF and HTML build the hyperlink list first.
constexpr uint16_t rvflSaveBuildsJumps = 0x0200;

// The editor's private deferred events (the numbers of the messages they stand for).
constexpr uint16_t RVMsgCellGetOut = 0x40A;  // WParam: a TRVGetOutDirection, 6 Tab, 7 Shift+Tab
constexpr uint16_t RVMsgCellUndo = 0x40B;
constexpr uint16_t RVMsgCellRedo = 0x40C;
constexpr uint16_t RVMsgUndo = 0x40D;  // close the cell editor, then Undo
constexpr uint16_t RVMsgRedo = 0x40E;  // close the cell editor, then Redo

class TRVEditorMessageData : public TDeferredEvent {
 public:
  TRVEditorMessageData(uint16_t AMsg, int32_t AWParam) : Msg(AMsg), WParam(AWParam) {}
  uint16_t Msg;
  int32_t WParam;
};

// Answers of GetDlgCode: the keys the editor wants from the dialog it sits in.
constexpr int DLGC_WANTARROWS = 1;
constexpr int DLGC_WANTTAB = 2;
constexpr int DLGC_WANTALLKEYS = 4;
constexpr int DLGC_WANTCHARS = 128;

constexpr TCursor crIBeam = -4;

class TCustomViruZoviEdit : public TCustomViruZovi, public TRVEditOwner {
 public:
  // The editing data's live-spelling hooks reach the viewer's live spell check.
  void RewindLiveSpelling(TCustomRVData* RVData, int ItemNo, int Offs) override {
    TCustomViruZovi::RewindLiveSpelling(RVData, ItemNo, Offs);
  }
  void RecheckModifiedWord(TCustomRVData* RVData, int ItemNo) override {
    TCustomViruZovi::RecheckModifiedWord(RVData, ItemNo);
  }
  void AdjustLiveSpellingOnDelete(TCustomRVData* RVData, int ItemNo, int Index, int Count) override {
    TCustomViruZovi::AdjustLiveSpellingOnDelete(RVData, ItemNo, Index, Count);
  }
  using TNotifyEditEvent = std::function<void(TCustomViruZoviEdit* Sender)>;
  using TRVChangingEvent = std::function<void(TCustomViruZoviEdit* Sender, bool& CanEdit)>;
  using TRVStyleConversionEvent = std::function<void(TCustomViruZoviEdit* Sender, int32_t StyleNo, int UserData,
                                                     bool AppliedToText, int32_t& NewStyleNo)>;
  using TRVPasteEvent = std::function<void(TCustomViruZoviEdit* Sender, bool& DoDefault)>;
  using TRVOnCaretGetOutEvent = std::function<void(TCustomViruZoviEdit* Sender, TRVGetOutDirection Direction)>;
  using TRVDropFilesEvent = std::function<void(TCustomViruZoviEdit* Sender, const std::vector<std::string>& Files,
                                               TRVDropFileAction& FileAction, bool& DoDefault)>;

  TCustomViruZoviEdit();
  ~TCustomViruZoviEdit() override;
  std::string ClassName() const override { return "TCustomViruZoviEdit"; }

  TRVEditRVData& EditData() { return static_cast<TRVEditRVData&>(*RVData()); }
  // The document as a container, for owners that only read and save it.
  TCustomRVData& Document() { return *RVData(); }

  // Editor lookup: the open cell editor chain.
  TCustomViruZoviEdit* GetInnermostEditor();
  TCustomViruZoviEdit* GetRootEditor();

  // The change protocol.
  bool BeforeChange(bool IgnoreCapture) override;
  bool CanChangeWhileCaptured() { return BeforeChange(true); }
  bool DoChanging();
  bool BeforeInserting();
  void AfterInserting();
  void DoChange(bool ClearRedo) override;
  void Change() { DoChange(true); }
  bool CanDeleteSelection();
  virtual void DeleteSelection();
  // Inserts a ready item at the caret as one undo step; false (the item freed) when refused.
  bool InsertItem(const std::string& Name, std::unique_ptr<TCustomRVItemInfo> Item);

  // ---- Commands at the caret (rv_editor_commands.cpp); each one undo group ----
  // 8-bit text with AutoTag: line ends make paragraphs, tabs tab items or spaces.
  void InsertText(const std::string& Text, bool CaretBefore = false);
  void InsertTextW(const std::u16string& Text, bool CaretBefore = false);
  // False when the file could not be read or the insertion was refused.
  bool InsertTextFromFile(const std::filesystem::path& FileName);
  bool InsertTextFromFileW(const std::filesystem::path& FileName);
  // False when refused or when the stream is no readable RVF or RTF (the document unchanged).
  bool InsertRVFFromStream(TStream& Stream);
  bool InsertRVFFromFile(const std::filesystem::path& FileName);
  bool InsertRTFFromStream(TStream& Stream);
  bool InsertRTFFromFile(const std::filesystem::path& FileName);
  // The selection's text styles through OnStyleConversion (nothing without a handler).
  void ApplyStyleConversion(int UserData);
  // The selected paragraphs' styles through OnParaStyleConversion, one paragraph-style undo
  // group (nothing without a handler or when the editor may not change).
  void ApplyParaStyleConversion(int UserData);

  // Current styles (the innermost editor's).
  int32_t GetCurTextStyleNo();
  void SetCurTextStyleNo(int32_t Value);
  int32_t GetCurParaStyleNo();
  void SetCurParaStyleNo(int32_t Value);
  int32_t GetEffectiveCurTextStyleNo();
  virtual void DoCurTextStyleChanged();
  virtual void DoCurParaStyleChanged();
  void SwitchToDefaultUnicodeStyle();

  // Undo and redo.
  virtual void Undo();
  virtual void Redo();
  TRVUndoGroupType GetUndoGroupType();
  TRVUndoGroupType GetRedoGroupType();
  void BeginUndoGroup(TRVUndoGroupType GroupType);
  void SetUndoGroupMode(bool On);
  void ClearUndo();
  int GetUndoLimit();
  void SetUndoLimit(int Value);

  // Read-only.
  virtual void SetReadOnly(bool Value);
  bool GetReadOnly() override { return ReadOnly_; }
  void SetReadOnlyFlag(bool Value) { ReadOnly_ = Value; }

  // Options and settings.
  TRVEditorOptions GetEditorOptions() override { return EditorOptions; }
  TRVEditorOptions EditorOptions = RVDefaultEditorOptions;
  TRVDragDropFormats AcceptDragDropFormats = RVDefaultDragDropFormats;
  // Anything but rvtnNone raises: the editor moves the caret, not the focus.
  void SetTabNavigation(TRVTabNavigationType Value) override;

  // Caret.
  int GetCaretItemNo() { return EditData().GetCaretItemNo(); }
  int GetCaretOffset() { return EditData().GetCaretOffset(); }
  void DoCaretMove() override;
  void NotifySelectionChanged() override {}

  void RefreshAll();
  void AdjustPopupPoint(TPoint& Point) override;

  // The window messages the editor answers, as plain calls.
  int GetDlgCode();
  // A new keyboard language's character set; true when handled.
  bool WMInputLangChange(uint8_t Charset);
  bool WMUndo();
  bool EMCanUndo() { return GetUndoGroupType() != rvugNone; }
  bool EMRedo();
  bool EMCanRedo() { return GetRedoGroupType() != rvugNone; }
  void WMClear() { DeleteSelection(); }
  // Posts one of the private messages to this editor's window (nothing without one).
  void PostEditorMessage(uint16_t Msg, int32_t WParam);

  // Events.
  TNotifyEditEvent OnCurParaStyleChanged;
  TNotifyEditEvent OnCurTextStyleChanged;
  TNotifyEditEvent OnChange;
  TNotifyEditEvent OnCaretMove;
  TRVChangingEvent OnChanging;
  TRVStyleConversionEvent OnStyleConversion;
  TRVStyleConversionEvent OnParaStyleConversion;
  TRVPasteEvent OnPaste;
  TRVOnCaretGetOutEvent OnCaretGetOut;
  TRVDropFilesEvent OnDropFiles;
  // The handler a running style conversion calls.
  TRVStyleConversionEvent CurStyleConversion;

  // TRVEditOwner.
  void SetCurTextStyleNo(TRVEditRVData& Data, int32_t Value) override;
  void SetCurParaStyleNo(TRVEditRVData& Data, int32_t Value) override;
  void ClearUndo(TRVEditRVData& Data) override;
  bool DoStyleConversion(int32_t StyleNo, int UserData, bool AppliedToText, int32_t& NewStyleNo) override;

  // TWindowClient.
  void HostDeferredEvent(std::unique_ptr<TDeferredEvent> Event) override;
  void HostFocusOut() override;
  bool HostWantsTab(TShiftState Shift) override;

 protected:
  std::unique_ptr<TViruZoviRVData> CreateRVData() override;
  void CreateParams() override;
  void DoVScrolled() override;
  void DoHScrolled() override;
  void WMSetFocus(TFocusReason Reason) override;
  // The private messages; cell editors add the ones they handle (leaving the cell).
  virtual void HandleEditorMessage(uint16_t Msg, int32_t WParam);

 private:
  TCustomViruZoviEdit* InplaceEditEditor();
  void StoreCurTextStyleNo(int32_t Value);
  // The bracket of the document insertions: the change test, the selection deleted, one
  // insert group; Read inserts at the caret.
  bool InsertDocument(const std::function<bool(TRVEditRVData&)>& Read);
  void StoreCurParaStyleNo(int32_t Value);
  // Undo (IsUndo) or Redo.
  void PerformHistory(bool IsUndo);
  // After a history performed a group: the caret follows the group's place.
  void CaretAfterUndoRedo();
  bool ReadOnly_ = false;
};

// The editor with its properties published (the same class here).
class TViruZoviEdit : public TCustomViruZoviEdit {
 public:
  std::string ClassName() const override { return "TViruZoviEdit"; }
};

}  // namespace quillamy
