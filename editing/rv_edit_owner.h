// What the editing data asks of the editor control that owns it: the modified flag, the change
// notification, the current-style setters with their events, clearing the histories, the
// style-conversion event, the live spell check, the read-only state and editor options, and
// the caret and selection notifications. The editor control implements it; in tools without a
// window the defaults keep the flag and do nothing else.
#pragma once

#include <cstdint>

namespace quillamy {

// The editor's options (bit numbers are the set's element numbers).
using TRVEditorOptions = uint16_t;
constexpr TRVEditorOptions rvoClearTagOnStyleApp = 1u << 0;
constexpr TRVEditorOptions rvoCtrlJumps = 1u << 1;
constexpr TRVEditorOptions rvoDoNotWantReturns = 1u << 2;
constexpr TRVEditorOptions rvoDoNotWantShiftReturns = 1u << 3;
constexpr TRVEditorOptions rvoWantTabs = 1u << 4;
constexpr TRVEditorOptions rvoAutoSwitchLang = 1u << 5;
constexpr TRVEditorOptions rvoHideReadOnlyCaret = 1u << 6;
constexpr TRVEditorOptions rvoNoImageResize = 1u << 7;
constexpr TRVEditorOptions rvoNoCaretHighlightJumps = 1u << 8;
constexpr TRVEditorOptions RVDefaultEditorOptions = rvoCtrlJumps | rvoWantTabs;

class TCustomRVData;
class TRVEditRVData;

class TRVEditOwner {
 public:
  virtual ~TRVEditOwner() = default;

  virtual bool GetModified() { return Modified_; }
  virtual void SetModified(bool Value) { Modified_ = Value; }
  // The change notification of the editor (ClearRedo: the change was not an undo or redo).
  virtual void DoChange(bool ClearRedo) { (void)ClearRedo; }
  // Store the number in Data and fire the editor's style-changed event.
  virtual void SetCurTextStyleNo(TRVEditRVData& Data, int32_t Value);
  virtual void SetCurParaStyleNo(TRVEditRVData& Data, int32_t Value);
  // Clears the undo and redo histories of the open cell editors and of this editor.
  virtual void ClearUndo(TRVEditRVData& Data);
  // The editor's OnStyleConversion; false when no handler is assigned.
  virtual bool DoStyleConversion(int32_t StyleNo, int UserData, bool AppliedToText, int32_t& NewStyleNo) {
    (void)StyleNo, (void)UserData, (void)AppliedToText, (void)NewStyleNo;
    return false;
  }
  // The live spell check: restart from a position; recheck the word at the caret. Nothing
  // until live spelling is there.
  virtual void RewindLiveSpelling(TCustomRVData* RVData, int ItemNo, int Offs) {
    (void)RVData, (void)ItemNo, (void)Offs;
  }
  virtual void RecheckModifiedWord(TCustomRVData* RVData, int ItemNo) { (void)RVData, (void)ItemNo; }
  // A table cell leaves the document (into an undo record): the check stops reading it.
  virtual void NotifyLiveSpellingCellRemoved(TCustomRVData* Cell) { (void)Cell; }
  // Count characters from Index of the item were deleted: misspelling marks after them move.
  virtual void AdjustLiveSpellingOnDelete(TCustomRVData* RVData, int ItemNo, int Index, int Count) {
    (void)RVData, (void)ItemNo, (void)Index, (void)Count;
  }
  // Ch was typed at Index of the item: misspelling marks after it move.
  virtual void AdjustLiveSpellingOnInsert(TCustomRVData* RVData, int ItemNo, int Index, char16_t Ch) {
    (void)RVData, (void)ItemNo, (void)Index, (void)Ch;
  }

  // The editor's state as the caret reads it.
  virtual bool GetReadOnly() { return false; }
  virtual TRVEditorOptions GetEditorOptions() { return RVDefaultEditorOptions; }
  // OnCaretMove (the editor that fires it is the Sender).
  virtual void DoCaretMove() {}
  // Called after the selection changed, before the caret follows it.
  virtual void NotifySelectionChanged() {}
  // The change test of the editor; a window-less owner allows every change.
  virtual bool BeforeChange(bool IgnoreCapture) {
    (void)IgnoreCapture;
    return true;
  }

 private:
  bool Modified_ = false;
};

}  // namespace quillamy
