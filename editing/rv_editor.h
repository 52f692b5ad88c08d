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
#include "model/rv_break_item.h"
#include "platform/graphics/graphic.h"

namespace quillamy {

class TCustomViruZoviEdit;
class TGraphic;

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

constexpr TCursor crIBeam = -4;

// The editor control's public part is its surface for the floors above (commands/, app/ and
// their Qt parts, tools/): the commands at the caret, the current styles, undo and redo, the
// clipboard, the events and the few states they read. What the engine calls through the
// control's bases (the editing data through TRVEditOwner, the window host through
// TWindowClient, the viewer's input and drop steps) is overridden out of sight below, and the
// steps of the commands are private; the cell editor (tables/) reaches the few members it drives
// as a descendant.
class TCustomViruZoviEdit : public TCustomViruZovi, public TRVEditOwner {
 public:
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

  // The change protocol: the change test (false, with the document's beep, when the editor
  // may not change), then the change, then its notification.
  bool BeforeChange(bool IgnoreCapture) override;
  bool CanChangeWhileCaptured() { return BeforeChange(true); }
  // A block of table cells is selected in this editor's document: nothing typed or inserted
  // replaces it (Delete and Backspace empty its cells).
  bool CellBlockSelected();
  void Change() { DoChange(true); }
  bool CanDeleteSelection();
  virtual void DeleteSelection();
  // Inserts a ready item at the caret as one undo step; false (the item freed) when refused.
  [[nodiscard]] bool InsertItem(const std::string& Name, std::unique_ptr<TCustomRVItemInfo> Item);

  // ---- Commands at the caret (rv_editor_commands.cpp); each one undo group ----
  // 8-bit text with AutoTag: line ends make paragraphs, tabs tab items or spaces.
  void InsertText(const std::string& Text, bool CaretBefore = false);
  // Unicode text: in the style sheet's default Unicode style when the current text style is not
  // Unicode; with KeepStyle in the current text style (the style of the text it replaces, as
  // typing keeps it), or a Unicode style equal to it when its code page cannot hold the text.
  void InsertTextW(const std::u16string& Text, bool CaretBefore = false, bool KeepStyle = false);
  // False when the file could not be read or the insertion was refused.
  [[nodiscard]] bool InsertTextFromFile(const std::filesystem::path& FileName);
  [[nodiscard]] bool InsertTextFromFileW(const std::filesystem::path& FileName);
  // False when refused or when the stream is no readable RVF or RTF (the document unchanged).
  [[nodiscard]] bool InsertRVFFromStream(TStream& Stream);
  [[nodiscard]] bool InsertRVFFromFile(const std::filesystem::path& FileName);
  [[nodiscard]] bool InsertRTFFromStream(TStream& Stream);
  [[nodiscard]] bool InsertRTFFromFile(const std::filesystem::path& FileName);
  // The selection's text styles through OnStyleConversion (nothing without a handler).
  void ApplyStyleConversion(int UserData);
  // The selected paragraphs' styles through OnParaStyleConversion, one paragraph-style undo
  // group (nothing without a handler or when the editor may not change).
  void ApplyParaStyleConversion(int UserData);

  // ---- Items, page breaks, item properties, paragraphs and lists (rv_editor_item_commands.cpp) ----
  // Each inserts one item at the caret as one insert group; false when refused.
  [[nodiscard]] bool InsertBreak(uint8_t Width, TRVBreakLineStyle Style, TColor Color);
  // The editor owns Picture from the call on: inserted, or freed when refused or failed.
  [[nodiscard]] bool InsertPicture(const std::string& Name, std::unique_ptr<TGraphic> Picture, TRVVAlign VAlign);
  [[nodiscard]] bool InsertTab();
  // 8-bit text (tabs become spaces) as one text item of the current style with this tag.
  [[nodiscard]] bool InsertTextWithTag(const std::string& Text, const TRVTag& Tag);
  // The same for Unicode text; a style that is not Unicode takes it in its code page.
  [[nodiscard]] bool InsertTextWithTagW(const std::u16string& Text, const TRVTag& Tag);
  // Beep without change while a cell is being edited.
  void InsertPageBreak();
  void RemoveCurrentPageBreak();
  // An item of another class raises "Can't get or set this kind of information for this item".
  void SetBreakInfo(int ItemNo, uint8_t Width, TRVBreakLineStyle Style, TColor Color, const TRVTag& Tag);
  void SetCurrentBreakInfo(uint8_t Width, TRVBreakLineStyle Style, TColor Color, const TRVTag& Tag);
  // The editor owns Picture from the call on; null keeps (a copy of) the item's own picture.
  void SetPictureInfo(int ItemNo, const std::string& Name, std::unique_ptr<TGraphic> Picture, TRVVAlign VAlign,
                      const TRVTag& Tag);
  void SetCurrentPictureInfo(const std::string& Name, std::unique_ptr<TGraphic> Picture, TRVVAlign VAlign,
                             const TRVTag& Tag);
  void ChangeItemText(int ItemNo, const std::string& Text);
  void ChangeItemTag(int ItemNo, const TRVTag& Tag);
  void SetItemExtraIntProperty(int ItemNo, TRVItemIntPropId PropId, int32_t Value, bool AutoReformat);
  void SetCurrentItemExtraIntProperty(TRVItemIntPropId PropId, int32_t Value, bool AutoReformat);
  void SetItemExtraStrProperty(int ItemNo, TRVItemStrPropId PropId, const std::string& Value, bool CallChange);
  void SetCurrentItemExtraStrProperty(TRVItemStrPropId PropId, const std::string& Value, bool CallChange);
  TRVTag GetCurrentTag();
  std::string GetCurrentItemText();
  TCustomRVItemInfo* GetCaretItem();
  // The caret item of this editor or, when one is open, of the innermost cell editor that has
  // one of class T; Editor is the editor it was found in.
  template <class T>
  bool FindCaretItemOfClass(TCustomViruZoviEdit*& Editor, T*& Item) {
    Editor = nullptr;
    Item = nullptr;
    if (GetCaretItemNo() >= 0)
      if (auto* Found = dynamic_cast<T*>(EditData().GetItem(GetCaretItemNo()))) {
        Editor = this;
        Item = Found;
      }
    if (TCustomViruZoviEdit* Inner = InplaceEditEditor(); Inner && Inner->GetCaretItemNo() >= 0) {
      TCustomViruZoviEdit* InnerEditor = nullptr;
      T* InnerItem = nullptr;
      if (Inner->FindCaretItemOfClass(InnerEditor, InnerItem)) {
        Editor = InnerEditor;
        Item = InnerItem;
      }
    }
    return Item != nullptr;
  }
  int32_t StartItemModification(int ItemNo) { return EditData().StartItemModification(ItemNo); }
  // The one way an edit made outside the editing data reaches the layout.
  void ReformatAfterChange(const TRVItemsChange& Change) { EditData().ReformatAfterChange(Change); }
  int32_t StartCurItemModification();
  void FinishCurItemModification(int32_t Data);
  // A negative ItemNo means the caret item (of the innermost editor).
  void ConvertToHotPicture(int ItemNo);
  void ConvertToPicture(int ItemNo);
  void ApplyParaStyle(int32_t ParaNo);
  void ApplyListStyle(int32_t ListNo, int32_t ListLevel, int32_t StartFrom, bool UseStartFrom, bool Option);
  void RemoveLists(bool Option);
  void ChangeListLevels(int32_t Delta);
  // Options: bit 0 match case, bit 1 down, bit 2 whole words. Selects what it finds.
  bool SearchText(const std::u16string& Text, uint8_t Options);
  // The viewer's handlers and the editor's input handlers (not OnChange, OnChanging, OnCaretGetOut).
  void AssignEvents(const TCustomViruZovi& Source);

  // Current styles (the innermost editor's).
  int32_t GetCurTextStyleNo();
  void SetCurTextStyleNo(int32_t Value);
  int32_t GetCurParaStyleNo();
  void SetCurParaStyleNo(int32_t Value);
  int32_t GetEffectiveCurTextStyleNo();

  // Undo and redo.
  virtual void Undo();
  virtual void Redo();
  TRVUndoGroupType GetUndoGroupType();
  TRVUndoGroupType GetRedoGroupType();
  void BeginUndoGroup(TRVUndoGroupType GroupType);
  void SetUndoGroupMode(bool On);
  // After a step that failed half-way: group mode off here and in the cell editors inside, so
  // that the next action records a step of its own (what the failed step did stays undoable).
  void CloseUndoGroups();
  void ClearUndo();
  int GetUndoLimit();
  void SetUndoLimit(int Value);

  // Read-only.
  virtual void SetReadOnly(bool Value);
  bool GetReadOnly() override { return ReadOnly_; }

  // Options and settings.
  TRVEditorOptions EditorOptions = RVDefaultEditorOptions;
  TRVDragDropFormats AcceptDragDropFormats = RVDefaultDragDropFormats;

  // Caret.
  int GetCaretItemNo() { return EditData().GetCaretItemNo(); }
  int GetCaretOffset() { return EditData().GetCaretOffset(); }

  // The window messages the editor answers, as plain calls.
  virtual bool WMUndo();
  virtual bool EMCanUndo() { return GetUndoGroupType() != rvugNone; }
  virtual bool EMRedo();
  virtual bool EMCanRedo() { return GetRedoGroupType() != rvugNone; }

  // The input method's composition shown at the caret (empty: none).
  // Test seam: the tests read state that the program keeps for its own use.
  const std::u16string& GetPreeditText() const { return Preedit_; }
  // ---- Clipboard (rv_edit_clipboard.cpp) ----
  // Pasting reads the clipboard's payloads as outside input: a payload that does not parse
  // pastes nothing and leaves the document as it was.
  // Whether the clipboard holds a format a paste can use.
  virtual bool CanPaste();
  // The best format on the clipboard goes in at the caret, replacing the selection, as one
  // undo group: our native block, else RTF, else text, else a picture.
  virtual void Paste();
  // Copies the selection to the clipboard and deletes it (one undo group).
  void Cut();
  void PasteRVF();
  // False when the clipboard has no RTF (whatever the insertion then does).
  bool PasteRTF();
  void PasteTextW();
  void PasteText();
  void PasteBitmap(bool TextAsName);
  void PasteMetafile(bool TextAsName);
  // EM_CANPASTE: Format 0 asks CanPaste, another format whether the clipboard holds it.
  bool EMCanPaste(uint32_t Format);

  // ---- Drag and drop onto the editor (rv_edit_drop.cpp) ----
  using TRVOleDragEnterEvent =
      std::function<void(TCustomViruZoviEdit* Sender, const TDataObject& Data, TShiftState Shift, int32_t X, int32_t Y,
                         uint32_t PossibleDropEffects, uint32_t& DropEffect)>;
  using TRVOleDragOverEvent = std::function<void(TCustomViruZoviEdit* Sender, TShiftState Shift, int32_t X, int32_t Y,
                                                 uint32_t PossibleDropEffects, uint32_t& DropEffect)>;
  using TRVOleDropEvent =
      std::function<void(TCustomViruZoviEdit* Sender, const TDataObject& Data, TShiftState Shift, int32_t X, int32_t Y,
                         uint32_t PossibleDropEffects, uint32_t& DropEffect, bool& DoDefault)>;
  TRVOleDragEnterEvent OnOleDragEnter;
  TRVOleDragOverEvent OnOleDragOver;
  TNotifyEditEvent OnOleDragLeave;
  TRVOleDropEvent OnOleDrop;
  // One dropped file at the caret: a picture, or by extension .rtf, .rvf or .txt; true when it
  // went in (other files do not).
  // Test seam: the tests drop each kind of file by itself, without a drop in progress.
  bool DropFile(const std::filesystem::path& FileName);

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
  // Test seam: the tests run the table's conversions with a handler of their own.
  TRVStyleConversionEvent CurStyleConversion;

 protected:
  std::unique_ptr<TViruZoviRVData> CreateRVData() override;
  void CreateParams() override;
  void DoVScrolled() override;
  void DoHScrolled() override;
  void WMSetFocus(TFocusReason Reason) override;
  // The private messages; cell editors add the ones they handle (leaving the cell).
  virtual void HandleEditorMessage(uint16_t Msg, int32_t WParam);
  // Posts one of the private messages to this editor's window (nothing without one).
  void PostEditorMessage(uint16_t Msg, int32_t WParam);
  // The change notification (TRVEditOwner): the modified flag, OnChange, the live spell check.
  void DoChange(bool ClearRedo) override;
  // Fire OnCurTextStyleChanged / OnCurParaStyleChanged (with the root editor as the Sender).
  virtual void DoCurTextStyleChanged();
  virtual void DoCurParaStyleChanged();
  // Sets the read-only state alone, without the caret and the repaint that SetReadOnly adds.
  void SetReadOnlyFlag(bool Value) { ReadOnly_ = Value; }

  // ---- Keyboard and input method (rv_editor_keys.cpp) ----
  // The key-down step: undo and redo shortcuts, then OnKeyDown, then the editing keys, the
  // caret keys (with Shift they extend the selection) and the clipboard shortcuts.
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  // The character step: a character that is text (or Tab) replaces the selection and is typed
  // after the change test. The two halves of a surrogate pair are typed together.
  void KeyPress(char16_t& Key) override;

  // A drop on this window was taken / a drag of this editor's selection ended (client
  // coordinates; the drag's source and target objects are null when not known): fire
  // OnDragDrop / OnEndDrag.
  virtual void DragDrop(TObject* Source, int32_t X, int32_t Y);
  virtual void DoEndDrag(TObject* Target, int32_t X, int32_t Y);

 private:
  // ---- TRVEditOwner: what the editing data asks of its editor ----
  void SetCurTextStyleNo(TRVEditRVData& Data, int32_t Value) override;
  void SetCurParaStyleNo(TRVEditRVData& Data, int32_t Value) override;
  void ClearUndo(TRVEditRVData& Data) override;
  bool DoStyleConversion(int32_t StyleNo, int UserData, bool AppliedToText, int32_t& NewStyleNo) override;
  TRVEditorOptions GetEditorOptions() override { return EditorOptions; }
  void DoCaretMove() override;
  void NotifySelectionChanged() override {}
  // The editing data's live-spelling hooks reach the viewer's live spell check.
  void RewindLiveSpelling(TCustomRVData* RVData, int ItemNo, int Offs) override {
    TCustomViruZovi::RewindLiveSpelling(RVData, ItemNo, Offs);
  }
  void RecheckModifiedWord(TCustomRVData* RVData, int ItemNo) override {
    TCustomViruZovi::RecheckModifiedWord(RVData, ItemNo);
  }
  void NotifyLiveSpellingCellRemoved(TCustomRVData* Cell) override {
    TCustomViruZovi::NotifyLiveSpellingCellRemoved(Cell);
  }
  void AdjustLiveSpellingOnDelete(TCustomRVData* RVData, int ItemNo, int Index, int Count) override {
    TCustomViruZovi::AdjustLiveSpellingOnDelete(RVData, ItemNo, Index, Count);
  }
  void AdjustLiveSpellingOnInsert(TCustomRVData* RVData, int ItemNo, int Index, char16_t Ch) override {
    TCustomViruZovi::AdjustLiveSpellingOnInsert(RVData, ItemNo, Index, Ch);
  }

  // ---- TWindowClient: what the window host tells the control ----
  void HostDeferredEvent(std::unique_ptr<TDeferredEvent> Event) override;
  void HostFocusOut() override;
  bool HostWantsTab(TShiftState Shift) override;
  void HostCommitText(const std::u16string& Text) override;
  void HostPreeditText(const std::u16string& Text, int Cursor) override;
  bool HostCaretRect(TRect& Rect) override;
  void HostPaint(TCanvas& Canvas, const TRect& Rect) override;
  // While something is dragged over the window the auto-scroll tick scrolls by the drag's
  // direction and moves the drop caret with the document.
  void HostTimer(int Id) override;
  // The drop target's side of a drag over the window.
  void HostDragEnter(const TDataObject& Data, TShiftState Shift, TPoint P, uint32_t& Effect) override;
  void HostDragOver(TShiftState Shift, TPoint P, uint32_t& Effect) override;
  void HostDragLeave() override;
  uint32_t HostDrop(const TDataObject& Data, TShiftState Shift, TPoint P, uint32_t Effects) override;

  // ---- The viewer's steps the editor answers in its own way ----
  // Anything but rvtnNone raises: the editor moves the caret, not the focus.
  void SetTabNavigation(TRVTabNavigationType Value) override;
  void AdjustPopupPoint(TPoint& Point) override;
  void KeyUp(uint16_t& Key, TShiftState Shift) override;
  bool OleCanAcceptFormat(uint32_t Format) override;
  bool OleStartDropping(int32_t X, int32_t Y) override;
  bool OleSetDropPos(int32_t X, int32_t Y) override;
  void OleDragEnter(const TDataObject& Data, TShiftState KeyState, TPoint P, uint32_t PossibleEffects,
                    uint32_t& Effect) override;
  void OleDragOver(TShiftState KeyState, TPoint P, uint32_t PossibleEffects, uint32_t& Effect) override;
  void OleDragLeave() override;
  uint32_t OleDrop(const TDataObject& Data, bool MoveAllowed, TShiftState KeyState, TPoint P,
                   uint32_t PossibleEffects) override;

  // ---- The steps of the commands ----
  bool DoChanging();
  bool BeforeInserting();
  void AfterInserting();
  void SwitchToDefaultUnicodeStyle();
  void RefreshAll();
  // Ctrl+Z or Alt+Backspace without Shift; redo: the same with Shift.
  static bool IsUndoShortcut(TShiftState Shift, uint16_t Key);
  static bool IsRedoShortcut(TShiftState Shift, uint16_t Key);
  // The editing keys without a selection; true when the document changed.
  bool PressBackspace(bool Ctrl);
  bool PressDelete(bool Ctrl);
  bool PressEnter(bool Shift);
  // A typed character or Enter over a block of table cells: the document's beep, and true.
  bool RefuseTypingOverCells();
  void DoCaretGetOut(TRVGetOutDirection Direction);
  // One typed character, a whole code point (one or two UTF-16 units), at the caret: the
  // current text style switches to the default Unicode style when its code page cannot hold it.
  // The caller ran the change test and deleted the selection.
  void TypeChar(const std::u16string& Chars);
  // Clipboard shortcuts of the key-down step: Cut and Paste.
  virtual void WMCut();
  virtual void WMPaste();
  [[nodiscard]] bool InsertTextFileWith(const std::function<bool(TRVEditRVData&)>& Insert);
  TCustomViruZoviEdit* InplaceEditEditor();
  void StoreCurTextStyleNo(int32_t Value);
  // The bracket of the document insertions: the change test, the selection deleted, one
  // insert group; Read inserts at the caret.
  [[nodiscard]] bool InsertDocument(const std::function<bool(TRVEditRVData&)>& Read);
  void StoreCurParaStyleNo(int32_t Value);
  // Undo (IsUndo) or Redo.
  void PerformHistory(bool IsUndo);
  // After a history performed a group: the caret follows the group's place.
  void CaretAfterUndoRedo();
  bool ReadOnly_ = false;
  // Keyboard: the first half of a surrogate pair waiting for its second; the composition.
  char16_t PendingHighSurrogate_ = 0;
  std::u16string Preedit_;
  int PreeditCursor_ = 0;
  // The area the composition was last drawn in (client pixels), repainted when it changes.
  TRect PreeditRect_;
  void PaintPreedit(TCanvas& Canvas);
  // Makes current a Unicode text style equal to the current one, added when there is none.
  void SwitchToUnicodeCopy();
  // The current text style is Unicode, or its code page holds the UTF-16LE text Raw.
  bool CurTextStyleHolds(const std::string& Raw);
  // Clipboard and drop steps on a data object (rv_edit_clipboard.cpp, rv_edit_drop.cpp).
  void PasteFrom(const TDataObject& Data);
  void PasteRVFFrom(const TDataObject& Data);
  bool PasteRTFFrom(const TDataObject& Data, const std::filesystem::path& BasePath);
  void PasteTextWFrom(const TDataObject& Data);
  void PasteTextFrom(const TDataObject& Data);
  bool PasteBitmapFrom(const TDataObject& Data, bool TextAsName);
  bool PasteMetafileFrom(const TDataObject& Data, bool TextAsName);
  bool CurTextStyleIsUnicode();
  // Our RVF or RTF bytes inserted at the caret (the editor's stream insertion).
  [[nodiscard]] bool InsertRVFBytes(const std::string& RVF);
  [[nodiscard]] bool InsertRTFBytes(const std::string& RTF);
  // A pasted or dropped picture inserted at the caret, named by the data's 8-bit text when
  // TextAsName; a null picture (the payload was none) beeps and inserts nothing.
  [[nodiscard]] bool InsertPastedPicture(std::unique_ptr<TGraphic> Graphic, const TDataObject& Data, bool TextAsName);
  TDataObject ClipboardData();
  // The drop in progress (its data object and state), null outside OleDrop.
  struct TDropState;
  TDropState* Drop_ = nullptr;
  bool Accepting_ = false;
  // The auto-scroll direction of a drag over the window: -1 up, 1 down, 0 none.
  int32_t DropScroll_ = 0;
  bool IsMoveDrop(TShiftState KeyState, uint32_t Offered);
  uint32_t ChooseEffect(TShiftState KeyState, uint32_t Offered);
  bool HasAcceptableFormat(const TDataObject& Data);
  uint32_t GetOwnDragFormat();
  bool DropData(uint32_t& DropEffect);
  void BeginDropInsertion();
  void EndDropInsertion();
  // Runs one format step inside the drop's insertion bracket.
  bool DropInserting(const std::function<bool()>& Insert);
  bool DropRVF();
  bool DropRTF();
  bool DropURL();
  bool DropText();
  bool DropUnicodeText();
  bool DropAnyText();
  bool DropBitmap();
  bool DropMetafile();
  bool DropFileList();
};

// The local folder that an HTML clipboard payload's "SourceURL:" names (a file: address), or
// empty: a web page's address gives nothing, since pasting never fetches from the network.
std::filesystem::path BasePathFromHTMLPayload(const std::string& Payload);

// The editor with its properties published (the same class here).
class TViruZoviEdit : public TCustomViruZoviEdit {
 public:
  std::string ClassName() const override { return "TViruZoviEdit"; }
};

}  // namespace quillamy
