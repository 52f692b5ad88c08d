// The document data of an editor: the viewer's document data with the undo and redo
// histories, the caret fields, the current styles and every recording primitive. Editing
// operations change the document only through the primitives (rv_edit_primitives.cpp), each
// inside the undo group its operation opened, so every edit is one step that Undo gives back
// exactly; every primitive that changes an item through its pointer touches the item list.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editing/rv_edit_owner.h"
#include "editing/rv_item_resizer.h"
#include "editing/rv_undo_info.h"
#include "editing/rv_undo_list.h"
#include "layout/rv_viewer_data.h"
#include "model/rv_lists.h"

namespace quillamy {

class TRVIntPropHolder;

// One caret position of the caret line.
class TRVCharPos : public TObject {
 public:
  std::string ClassName() const override { return "TRVCharPos"; }
  int32_t XPos = 0;
  int32_t DrawItemNo = -1;
  int32_t DrawItemOffset = -1;
  int32_t CaretShift = 0;
  // Copies the position (not the caret shift); other sources are ignored.
  void Assign(const TObject* Source);
};

class TRVCharPosCollection {
 public:
  int Count() const { return static_cast<int>(Items_.size()); }
  TRVCharPos* GetItem(int Index) const { return Items_[static_cast<size_t>(Index)].get(); }
  TRVCharPos* Add() { return Items_.emplace_back(std::make_unique<TRVCharPos>()).get(); }
  void Clear() { Items_.clear(); }

 private:
  std::vector<std::unique_ptr<TRVCharPos>> Items_;
};

// Entries of item lists that primitives insert or that deletion records keep.
using TRVItemEntries = std::vector<TRVItemList::TEntry>;

// Whether an editing step changed a document: its undo history gained a record, or, with a
// history that records nothing (an undo limit of 0), its items changed.
class TRVChangeMark {
 public:
  explicit TRVChangeMark(TRVEditRVData& Data);
  bool Changed() const;

 private:
  TRVEditRVData& Data_;
  int Groups_, Last_;
  uint64_t Version_;
};

class TRVEditRVData : public TViruZoviRVData {
 public:
  explicit TRVEditRVData(TRVViewerOwner* Control);
  ~TRVEditRVData() override;
  std::string ClassName() const override { return "TRVEditRVData"; }

  int32_t LastAutoTextStyleNo = 0;
  TRVTag CurTextTag;
  // The handles of the selected picture or control, and the control being resized.
  std::unique_ptr<TRVItemResizer> ItemResizer;
  TControl* ResizingControl = nullptr;
  // The resizer's dragged frame is drawn on the window now.
  bool ResizerFrameShown = false;
  bool ItemLoadedAtCaret = false;
  int32_t CaretHeight = 0;
  TRVCharPosCollection CharPositions;
  // The drag-and-drop caret, made on first use and freed when its use count returns to 0 (the
  // caret logic keeps the count).
  std::unique_ptr<TRVDragDropCaretInfo> DragDropCaret;
  int DragDropCaretUseCount = 0;
  TRVDragDropCaretInfo* GetDragDropCaretInfo() override { return DragDropCaret.get(); }
  int32_t CurTextStyleNo = 0;
  int32_t CurParaStyleNo = 0;
  std::unique_ptr<TRVUndoList> UndoList;
  std::unique_ptr<TRVUndoList> RedoList;
  // 0: records go nowhere, 1: to UndoList, 2: to RedoList.
  uint8_t RecordingTo = 0;
  int32_t CaretDrawItemNo = -1;
  int32_t CaretOffs = -1;

  // The editor that owns the data (null: a window-less owner that is no editor).
  TRVEditOwner* Editor() const;

  // Life cycle.
  void ClearDrawItems() override;
  void Clear() override;

  // Undo group entry points.
  TRVUndoList* GetUndoList();
  void BeginUndoGroup(TRVUndoGroupType GroupType, bool FlushNested);
  void BeginNamedUndoGroup(TRVUndoGroupType GroupType, const std::string& Caption, bool FlushNested);
  void BeginRedoGroup(TRVUndoGroupType GroupType, const std::string& Caption);
  void SetUndoGroupMode(bool Value);
  void FlushSubItemUndo();
  // While set, records go to this list whatever RecordingTo says (performing a group
  // redirects them so that the group can be rolled back). Not owned.
  TRVUndoList* RecordingOverride = nullptr;

  // ---- The caret and the caret line (rv_edit_caret.cpp) ----
  // CaretOffs while the caret line is being rebuilt and no stop matched yet.
  static constexpr int32_t CaretNotFound = 100000;
  // Rebuilds the caret line of CaretDrawItemNo's screen line and makes the stop that matches
  // Requested (a draw-item offset minus 2; negative: the start of the draw item; past its last
  // character: its end) the current one.
  void BuildCaretLine(int Requested);
  // Places the system caret at the current stop (while the control has the focus), makes what
  // follows the caret follow it and fires OnCaretMove. An invalid caret is put at the start of
  // the document and then reported by raising.
  void UpdateCaret(bool ScrollToCaret, bool KeepCurrentStyles, bool UpdateResizerFirst);
  // An editable document always has an item and a caret: an empty one gets an empty text item
  // in the current styles and the caret at its start.
  void PrepareForEdit();
  bool HasNoDrawItems() const { return DrawItems.Count() == 0; }
  void GetCaretClientPos(TPoint& Point);
  // The caret in item coordinates (-1 and -1 without a caret).
  int GetCaretItemNo();
  int GetCaretOffset();
  // Puts the caret at an item position (a list marker is stepped over forwards) and updates it.
  void SetCaretAtItem(int ItemNo, int Offs, bool ScrollToCaret, bool KeepCurrentStyles);

  // Selection and caret.
  void AfterSelectionChanged(bool MakeVisible) override;
  void GetSelectionBounds(int& StartItemNo, int& StartItemOffs, int& EndItemNo, int& EndItemOffs,
                          bool Normalize) override;
  void GetSelectionStartDrawItem(int& DrawItemNo, int& Offs) override;
  void GetSearchStart(bool Down, int& ItemNo, int& Offs) override;
  void SelectTextInItem(int ItemNo, int StartOffs, int Len, bool Backward) override;
  void DeselectPartialSelectedItem(TCustomRVItemInfo* NewPartiallySelected) override;
  // A new layout may have moved the item whose document an open in-place editor shows: the
  // item is told where it is now.
  void DoAfterFormat(int FirstItemNo, int LastItemNo, bool Partial) override;
  void SetPartialSelectedItem(TCustomRVItemInfo* Item) override;
  void ResetSelectionToCaret();
  void ExtendSelectionToCaret();

  // Reformatting with the caret kept.
  void Format(const TRVFormatRequest& Request) override;
  // An item changed in place (TRVItemsChange::rvcsItem) keeps the caret where it was.
  void ReformatAfterChange(const TRVItemsChange& Change) override;
  // The item's paragraph's minimal width, before a direct change of the item; after it,
  // ReformatAfterChange (TRVItemsChange::Item) reformats its paragraph, or the whole document
  // when the width crossed TextWidth.
  int32_t StartItemModification(int ItemNo);

  // Hypertext jump mode: hyperlinks react to the mouse.
  virtual int EnableJumps(bool Force);
  virtual void DisableJumps();

  // Caret predicates and adjusters.
  bool CaretInLastLine();
  bool CaretAtLineStart();
  bool CaretAtLineEnd();
  void AdjustCaretOffMarker(bool ToRight, int& Offs);

  // The item resizer.
  void CreateResizer();
  // The item resizer's mouse protocol (rv_edit_resize.cpp): a handle pressed starts a drag
  // of the item's frame, the mouse-up applies its size as one undo group.
  void DrawResizer(TCanvas& Canvas, int32_t X0, int LastDrawItemNo, int FirstDrawItemNo, int32_t Y0) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void XorDraw() override;
  // Escape during a handle drag: the frame goes and the drag is cancelled; false when no drag runs.
  bool CancelItemResize();
  void AdjustMouseUpSelection() override;
  void ResizeItemByMouse(int ItemNo, int32_t Width, int32_t Height);

  // Drag and drop: the root editor's data keeps the drop caret while a drag is over it; a drag
  // out of a writable editor may move, and a move deletes the dragged selection at its end.
  void AcquireDragDropCaret();
  void ReleaseDragDropCaret();
  bool InitDragging(std::shared_ptr<TObject>& ADropSource, int& OkEffects) override;
  void DoneDragging(bool DeleteSource) override;

  // ---- Item insertion at the caret (rv_edit_insert.cpp) ----
  // The editor's entry point (after its insertion bracket): Item goes in at the caret, the
  // document is reformatted and the caret stands before or after it. False (after a beep) when
  // refused, the item freed; True also when a list marker was dropped without being inserted.
  [[nodiscard]] bool InsertItem(std::unique_ptr<TCustomRVItemInfo> Item, std::string& Text, bool AutoTag,
                                bool CaretBefore);
  // Text items for the editing operations, of the document's text-item class.
  std::unique_ptr<TCustomRVItemInfo> CreateTextItem(const TRVTag& Tag, int32_t ParaNo, int32_t StyleNo,
                                                    bool ContinuesPara, bool LineBreak);
  TCustomRVItemInfo* InsertEmptyTextItem(int ItemNo, const TRVTag& Tag, int32_t ParaNo, int32_t StyleNo,
                                         bool ContinuesPara, bool LineBreak);

  // ---- Deleting the selection (rv_edit_delete.cpp) ----
  // Whether the selection may be deleted (protection, read-only paragraphs, checkpoints that
  // a join would carry away); changes nothing.
  bool CanDelete();
  // Deletes the selection as one delete group; False (after a beep) when refused, with nothing
  // changed and no group.
  bool DeleteSelection();

  // ---- Text style application (rv_edit_style.cpp) ----
  // The selected text (or an empty caret item) takes the styles the editor's conversion
  // handler answers, in one text-style group; the current text style takes its answer too.
  void ApplyStyleConversion(int UserData);

  // ---- Text and stream insertion at the caret (rv_edit_text.cpp) ----
  // Line ends become paragraphs, tabs tab items or spaces, form feeds page breaks; one
  // insertion record for all but the first item.
  void InsertAnsiText(const std::string& Text, bool AutoTag, bool CaretBefore);
  // Raw UTF-16LE; VT and U+2028 break the line inside the paragraph.
  void InsertUnicodeText(const std::string& Text, bool AutoTag, bool CaretBefore);
  [[nodiscard]] bool InsertAnsiTextFile(const std::filesystem::path& FileName, bool Oem, bool AutoTag);
  [[nodiscard]] bool InsertUnicodeTextFile(const std::filesystem::path& FileName, bool AutoTag);
  // A document read at the caret, its edges joined to the text around it. False when the
  // stream is not readable or the insertion was refused; the document is then as before and
  // the insertion left no record.
  [[nodiscard]] bool InsertRVFFromStream(TStream& Stream);
  [[nodiscard]] bool InsertRTFFromStream(TStream& Stream);
  [[nodiscard]] bool InsertLoadedItem(int& Index, std::string& Text, int& NewListNo, bool& FullReformat, bool Editing,
                                      std::unique_ptr<TCustomRVItemInfo>& Item) override;
  // ---- Typing (rv_edit_typing.cpp) ----
  // One typed character, Text in the item form of the current text style (bytes of its code
  // page, or UTF-16LE): typed in place into the caret's text item when that has the current
  // style (single units join the running typing group; more make a group of their own),
  // otherwise inserted as a new item. Key is the character for the live spell check. Beeps
  // and changes nothing when the place refuses it. The caller ran the editor's change test.
  void TypeText(const std::string& Text, char16_t Key);
  // ---- Keys (rv_edit_enter.cpp, rv_edit_delete_keys.cpp, rv_edit_caret_move.cpp) ----
  // Enter (LineBreak: Shift+Enter). False when refused (after a beep) or nothing changed.
  bool HandleEnter(bool LineBreak, bool Recursive);
  // Backspace and Delete without a selection; true when the document changed.
  bool HandleBackspace(bool Ctrl, bool WholeCharacter, bool FromLineEnd);
  bool HandleDelete(bool Ctrl, bool FromLineEnd);
  // The caret keys; Left, Right, Up and Down answer true at the document's edge.
  bool MoveCaretLeft(bool Select, bool Ctrl);
  bool MoveCaretRight(bool Select, bool Ctrl);
  bool MoveCaretUp(bool Select, bool Ctrl);
  bool MoveCaretDown(bool Select, bool Ctrl);
  bool MoveCaretPageUp();
  bool MoveCaretPageDown();
  bool MoveCaretHome(bool DocumentStart);
  bool MoveCaretEnd(bool DocumentEnd);

  // ---- Paragraphs, page breaks and lists (rv_edit_paras.cpp) ----
  void ApplyParaStyle(int Value, bool Convert);
  void InsertPageBreak();
  // Operation 0: apply a list, 1: remove lists, 2: change levels by ListLevel.
  void ApplyListOperation(int32_t ListNo, int32_t ListLevel, int32_t StartFrom, bool UseStartFrom, bool ExtraOption,
                          uint8_t Operation);

  // Services.
  int32_t GetActualCurTextStyleNo() const;
  void SetCurTextStyleNo(int32_t Value);
  void SetCurParaStyleNo(int32_t Value);
  void TakeCurTextTagFromCaretItem();
  void Change(bool ClearRedo);
  void MarkStylesInUse(TRVIntegerList& UsedTextStyles, TRVIntegerList& UsedParaStyles,
                       TRVIntegerList& UsedListStyles) override;
  void AfterDeleteStyles(const TRVIntegerList& TextShift, const TRVIntegerList& ParaShift,
                         const TRVIntegerList& ListShift) override;
  // Asks the editor's conversion event (NewStyleNo is StyleNo when nobody answers).
  void DoItemStyleConversion(int32_t StyleNo, int UserData, int32_t& NewStyleNo) override;
  void LiveSpellingItemChanged(int ItemNo, int Offset, bool DropMarks);
  void LiveSpellingCheckCurrentWord() override;

  // Recording primitives.
  void DeleteItemWithUndo(int ItemNo, bool& FullReformat);
  void DeleteItemsWithUndo(int First, int Last, bool& FullReformat);
  void InsertItemWithUndo(int ItemNo, std::string& Text, std::unique_ptr<TCustomRVItemInfo> Item, bool FromUndo,
                          bool& FullReformat);
  // List's entries go in one after another at ItemNo (the last ends up first); List is emptied.
  void InsertItemsWithUndo(int ItemNo, TRVItemEntries& List, bool FromUndo, bool& FullReformat);
  void ModifyItemWithUndo(int ItemNo, const std::string& NewText, std::unique_ptr<TCustomRVItemInfo> NewItem);
  void ReplaceItemWithUndo(int ItemNo, std::unique_ptr<TCustomRVItemInfo> NewItem);
  // Index is a 1-based character; Count -1 deletes to the end of the text.
  void DeleteSubstringWithUndo(int ItemNo, int Index, int Count);
  void InsertSubstringWithUndo(int ItemNo, int Index, const std::string& Text);
  void ChangeTextWithUndo(int ItemNo, const std::string& NewText);
  void SetStyleNoWithUndo(int ItemNo, int32_t StyleNo);
  void SetAssociatedTextStyleNoWithUndo(int ItemNo, int32_t StyleNo);
  void SetParaNoWithUndo(int First, int Last, int32_t ParaNo, bool& FullReformat);
  void SetParaNoListWithUndo(int First, const TRVIntegerList& List, bool& FullReformat);
  // An item after a line or a table is never joined to it, except by an undo (Restoring), which
  // puts back a state the operation it undoes passed through.
  void SetContinuesParaWithUndo(int ItemNo, bool Value, int32_t ParaNo, bool& FullReformat, bool Restoring = false);
  void SetLineBreakWithUndo(int ItemNo, bool Value, bool& FullReformat);
  void SetPageBreakWithUndo(int ItemNo, bool Value);
  void SetExtraIntPropertyWithUndo(int ItemNo, TRVItemIntPropId Prop, int32_t Value);
  void SetExtraStrPropertyWithUndo(int ItemNo, TRVItemStrPropId Prop, const std::string& Value);
  // Tags are values here: the item always takes a copy in the document's tag form.
  void SetTagWithUndo(int ItemNo, const TRVTag& Tag, bool TagIsCopy);
  // ItemNo -1: the checkpoint of the document's end.
  void AddCheckpointWithUndo(int ItemNo, std::unique_ptr<TRVCPInfo> Checkpoint);
  void DeleteCheckpointWithUndo(int ItemNo);
  void MoveCheckpointWithUndo(int FromItemNo, int ToItemNo);
  void ResizeControlWithUndo(int ItemNo, int32_t Width, int32_t Height, bool Reformat);
  // The control item's control takes the size (nothing when it has it); with Reformat its
  // paragraph, or the whole document when its width crossed the text width, is laid out again.
  void ResizeControl(int ItemNo, int32_t Width, int32_t Height, bool Reformat);
  // Target null: the item itself (which must hold its properties by name). Returns the record
  // made, or null (nothing changed, or nothing recorded).
  TRVUndoModifyItemProps* SetItemIntPropertyWithUndo(int ItemNo, TRVIntPropHolder* Target, const std::string& PropName,
                                                     int64_t Value, bool ChangesSize, bool ChangesWidth,
                                                     TRVUndoPropsClass RecordClass);
  TRVUndoModifyItemProps* SetItemIntPropertiesWithUndo(int ItemNo, TRVIntPropHolder* Target,
                                                       const TRVPropValues& Values, bool ChangesSize, bool ChangesWidth,
                                                       TRVUndoPropsClass RecordClass);
  void AddModifyItemTerminator(int ItemNo, bool Opening);
  void AddReformatRangeRecord(int First, int Last, bool RootReformat);
  void MergeWithNextItem(int ItemNo);

  // The width test of the primitives.
  bool NeedsFullReformat(int32_t W0, int32_t W1) const { return W0 != W1 && (W1 > TextWidth || W0 >= TextWidth); }

 private:
  // The draw item and its offset where a caret at item offset Offs stands (DrawNo -1: none): a
  // text position where the item wraps is the start of the next screen line, where the text
  // after it is, not the end of the line before (whose trailing space the line does not show).
  void CaretDrawPosition(int ItemNo, int Offs, int& DrawOffs, int& DrawNo) const;
  void AdjustItemPosOffMarker(int& ItemNo, int& Offs, bool ToRight);
  void UpdateResizer();
  // The one item the selection covers exactly, or -1.
  int GetSingleSelectedItem();
  // A handle under the client point (false without a resizer).
  bool ResizerHitTest(int32_t X, int32_t Y, int& Index);
  // The core, without reformatting. Item is taken in every case (null afterwards): inserted at
  // InsertedItemNo, or freed. On refusal the result is False; a dropped list marker gives True
  // with InsertedItemNo -1. ListNo: the list an inserted marker joined, or -1.
  [[nodiscard]] bool InsertItemAtCaret(std::unique_ptr<TCustomRVItemInfo>& Item, std::string& Text, bool AutoTag,
                                       int& InsertedItemNo, int& ItemsAdded, bool& FullReformat, int& ListNo);
  std::unique_ptr<TCustomRVItemInfo> CreateTextItemLike(const TRVTag& Tag, const TCustomRVItemInfo& Source,
                                                        bool ContinuesPara, bool LineBreak);
  std::unique_ptr<TCustomRVItemInfo> CreateTextCopy(const TCustomRVItemInfo& Source);
  TCustomRVItemInfo* InsertTextItem(const std::string& Text, int ItemNo, const TRVTag& Tag, int32_t ParaNo,
                                    int32_t StyleNo, bool ContinuesPara, bool LineBreak, bool& FullReformat);
  TCustomRVItemInfo* InsertTextItemLike(const std::string& Text, int ItemNo, const TRVTag& Tag,
                                        const TCustomRVItemInfo& Source, bool ContinuesPara, bool LineBreak,
                                        bool& FullReformat);
  // The change of an edit at the caret: the draw items First..Last as they were before the
  // edit, ItemsAdded the change of the item count; the whole document when FullReformat and
  // the document's minimal width moved. With nothing selected, no mark but the text changed.
  TRVItemsChange CaretEdit(bool FullReformat, int FirstDrawItemNo, int LastDrawItemNo, int ItemsAdded);
  // Asked when the items have changed and the draw items not yet: the selection as the draw
  // items held it before the edit, without mapping it onto the changed items.
  TRVRepaintHint CaretEditRepaint() const {
    const bool Selected =
        StartDrawItemNo >= 0 && EndDrawItemNo >= 0 &&
        (StartDrawItemNo != EndDrawItemNo || StartDrawItemOffs != EndDrawItemOffs || PartialSelectedItem != nullptr);
    return Selected ? rvrhBand : rvrhChangedLines;
  }
  // Marks for painting the whole lines the selection shows on, once it is stored over the
  // draw items a reformat made.
  void InvalidateSelectedLines();
  // From the stream's position to its end; False when the text could not be read or inserted.
  [[nodiscard]] bool InsertAnsiTextFromStream(TStream& Stream, bool Oem, bool AutoTag);
  [[nodiscard]] bool InsertUnicodeTextFromStream(TStream& Stream, bool AutoTag);
  // A copy of the list marker of SourceItemNo's paragraph goes in at Position; false without one.
  [[nodiscard]] bool InsertListMarkerCopy(int SourceItemNo, int Position, bool& FullReformat, bool WithUndo);
  bool ItemHasPersistentCheckpoint(int ItemNo) const;
  bool ParaHasPersistentCheckpoint(int ItemNo) const;
  // Moves a persistent checkpoint off an item about to go; false when it cannot move.
  bool MoveCheckpointOffItem(int ItemNo, bool BackwardOnly);
  void MoveCaretToPrevParaStart();
  void MoveCaretToNextParaEnd();
  void ApplyListToParagraphs(int First, int& Last, int32_t ListNo, int32_t ListLevel, int32_t StartFrom,
                             bool UseStartFrom, uint8_t Operation, TRVIntegerList& ListNos, int& MarkerIndex,
                             int& ItemsDelta, int& SelStart, int& SelEnd, bool& FullReformat);
  // ListNos stays null when the data has no marker list.
  void CollectListsInRange(int FirstItemNo, int LastItemNo, bool BeforeDeletion, int& WidenedLastItemNo,
                           int& MarkerIndex, std::unique_ptr<TRVIntegerList>& ListNos);
  void ReformatListsAfter(int AfterItemNo, int MarkerIndex, int ListNo, const TRVIntegerList* ListNos);
  void UpdateListNumbering(int FirstItemNo, int LastItemNo);
  void ClearCurTextTag();
  // The conversion of a non-text item's associated text style, recorded.
  void DoItemStyleConversionWithUndo(int ItemNo, int32_t& StyleNo, int UserData);
  TRVUndoInsertItemsInfo* BeginInsertItems(int ItemNo, int Count);
  void EndInsertItems(int ItemNo, int Count, TRVUndoInsertItemsInfo* Record, bool& FullReformat);
  void ReformatAfterControlResize(int ItemNo, int32_t OldWidth, int32_t NewWidth);
  bool ApplyParaNo(int First, int Last, int32_t ParaNo, bool& FullReformat);
  int GetParaSectionEnd(int Index) const;
  TRVIntPropHolder* PropTarget(int ItemNo, TRVIntPropHolder* Target);
  // HandleEnter's steps and their shared state (rv_edit_enter.cpp).
  struct TEnterKey;
  // HandleBackspace's and HandleDelete's steps and their shared state (rv_edit_delete_keys.cpp).
  struct TDeleteKey;
  // BuildCaretLine's steps and their shared state (rv_edit_caret.cpp).
  struct TCaretLine;
  // UpdateCaret's step for what follows the caret: current styles, current object, hyperlink.
  void FollowCaret(bool KeepCurrentStyles);
  // The current stop is valid; otherwise the caret goes to the start and this raises.
  void CheckCaret();
  // ApplyStyleConversion's steps and their shared state (rv_edit_style.cpp).
  struct TStyleConversion;
  // InsertItemAtCaret's steps and their shared state (rv_edit_insert.cpp).
  struct TCaretInsertion;
  // DeleteSelection's phases and their shared state (rv_edit_delete.cpp).
  struct TDeletion;
  // The text insertion shared by both encodings: Units are UTF-16 code units, or bytes of ANSI
  // text widened one by one (Unicode False).
  void InsertTextUnits(const std::u16string& Units, bool Unicode, bool AutoTag, bool CaretBefore);
  // InsertTextUnits's steps and their shared state (rv_edit_text.cpp). The first piece goes in
  // at the caret, the later ones after it without records; false: the insertion was refused.
  struct TTextInsertion;
  // Joins an inserted range First..Last to its neighbours; the caret offset grows with what
  // joined the caret's item.
  void MergeInsertedEdges(int& First, int& Last, int& CaretOffset, int& ItemsAdded);
  // Takes back a failed stream insertion: the items the reader put without record, then the
  // records made since Mark in the group that was current then.
  void RollBackInsertion(TRVUndoInfos* Group, int Mark, int OldCount);
  // Where the reader's first item went at the caret and the item count then (-1: not yet).
  int LoadedAtCaretIndex_ = -1;
  int CountAfterFirstLoaded_ = -1;
  // The document insertions' frame: Read puts the document in at Index (the first item at the
  // caret) and reports the items after the first and whether all needs formatting.
  [[nodiscard]] bool InsertDocumentAtCaret(const std::function<bool(int& Index, int& N, bool& FullReformat)>& Read);
  bool FinishStreamInsertion(int Index, int N, int FirstDraw, int LastDraw, int OldCount, bool FullReformat);
};

}  // namespace quillamy
