// What the editing data asks of the editor control that owns it: the modified flag, the change
// notification, the current-style setters with their events, clearing the histories, the
// style-conversion event and the live spell check. The editor control implements it; until
// then (and in tools without a window) the defaults keep the flag and do nothing else.
#pragma once

#include <cstdint>

namespace quillamy {

class TCustomRVData;
class TRVEditRVData;

class TRVEditOwner {
 public:
  virtual ~TRVEditOwner() = default;

  virtual bool GetModified() { return Modified_; }
  virtual void SetModified(bool Value) { Modified_ = Value; }
  // The can-change test (read-only, OnChanging); the plain owner answers its read-only flag.
  virtual bool BeforeChange(bool FromCellEditor) {
    (void)FromCellEditor;
    return !ReadOnly;
  }
  bool ReadOnly = false;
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
  virtual void RewindLiveSpelling(TCustomRVData* RVData, int ItemNo, int Offs) { (void)RVData, (void)ItemNo, (void)Offs; }
  virtual void RecheckModifiedWord(TCustomRVData* RVData, int ItemNo) { (void)RVData, (void)ItemNo; }

 private:
  bool Modified_ = false;
};

}  // namespace quillamy
