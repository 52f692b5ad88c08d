/*
 * Keeps an editor document's undo and redo histories and its current styles and tag, and tells the
 * owning editor about changes. An operation opens a group, which sets RecordingTo; recording code
 * then asks GetUndoList where to write, and Change marks the document modified and lets the editor
 * react. The style setters go through the editor when there is one, and TRVEditOwner's functions
 * store the value in the fields. When styles are deleted, both histories are emptied and the
 * numbers held here move to the new numbering.
 */
#include "editing/rv_edit_data.h"

#include "model/rv_style.h"
#include "platform/base/scope_guard.h"

namespace quillamy {

// Writes the field itself: the data's own setter calls the editor, so using it here would recurse
// without end.
void TRVEditOwner::SetCurTextStyleNo(TRVEditRVData& Data, int32_t Value) { Data.CurTextStyleNo = Value; }
void TRVEditOwner::SetCurParaStyleNo(TRVEditRVData& Data, int32_t Value) { Data.CurParaStyleNo = Value; }
void TRVEditOwner::ClearUndo(TRVEditRVData& Data) {
  Data.UndoList->Clear();
  Data.RedoList->Clear();
}

void TRVCharPos::Assign(const TObject* Source) {
  if (auto* P = dynamic_cast<const TRVCharPos*>(Source)) {
    XPos = P->XPos;
    DrawItemNo = P->DrawItemNo;
    DrawItemOffset = P->DrawItemOffset;
  }
}

TRVEditRVData::TRVEditRVData(TRVViewerOwner* Control) : TViruZoviRVData(Control) {
  UndoList = std::make_unique<TRVUndoList>(GetAbsoluteRootData());
  RedoList = std::make_unique<TRVUndoList>(GetAbsoluteRootData());
  TabNavigation = rvtnNone;
}

TRVEditRVData::~TRVEditRVData() {
  CharPositions.Clear();
  UndoList.reset();
  RedoList.reset();
}

TRVEditOwner* TRVEditRVData::Editor() const { return dynamic_cast<TRVEditOwner*>(OwnerControl); }

// The stops and the caret refer to draw items by number, so they are dropped together with them;
// -1 means no caret until a line is built again.
void TRVEditRVData::ClearDrawItems() {
  CharPositions.Clear();
  CaretDrawItemNo = -1;
  CaretOffs = -1;
  ItemResizer.reset();
  ClearCurTextTag();
  StateFlags &= ~rvstKeepCurTextTag;
  TViruZoviRVData::ClearDrawItems();
}

void TRVEditRVData::Clear() {
  TViruZoviRVData::Clear();
  if (TRVEditOwner* Ed = Editor()) Ed->SetModified(false);
  if (UndoList) UndoList->Clear();
  if (RedoList) RedoList->Clear();
  LastAutoTextStyleNo = 0;
  SetCurParaStyleNo(0);
  SetCurTextStyleNo(0);
  StateFlags |= rvstCleared;
}

// ---------------------------------------------------------------------------------------------
// Undo group entry points

TRVUndoList* TRVEditRVData::GetUndoList() {
  // The override wins over RecordingTo. Null means that nothing is to be recorded, which is also
  // the answer for the undo list when its limit is 0; the redo list has no such test.
  if (RecordingOverride) return RecordingOverride;
  switch (RecordingTo) {
    case 1:
      return UndoList->GetGroupLimit() != 0 ? UndoList.get() : nullptr;
    case 2:
      return RedoList.get();
    default:
      return nullptr;
  }
}

void TRVEditRVData::BeginUndoGroup(TRVUndoGroupType GroupType, bool FlushNested) {
  BeginNamedUndoGroup(GroupType, "", FlushNested);
}

void TRVEditRVData::BeginNamedUndoGroup(TRVUndoGroupType GroupType, const std::string& Caption, bool FlushNested) {
  // Nested records are flushed before the new group opens, so they do not land inside it. When
  // BeginGroup answers false, RecordingTo becomes 0 and the operation runs unrecorded.
  if (FlushNested) FlushSubItemUndo();
  RecordingTo = UndoList->BeginGroup(GroupType, Caption, GetCaretItemNo(), GetCaretOffset()) ? 1 : 0;
}

void TRVEditRVData::BeginRedoGroup(TRVUndoGroupType GroupType, const std::string& Caption) {
  RecordingTo = RedoList->BeginGroup(GroupType, Caption, GetCaretItemNo(), GetCaretOffset()) ? 2 : 0;
}

// A counter, so calls can nest; each call with true needs one with false.
void TRVEditRVData::SetUndoGroupMode(bool Value) {
  if (Value)
    ++UndoList->GroupModeLevel;
  else
    --UndoList->GroupModeLevel;
}

void TRVEditRVData::FlushSubItemUndo() {
  // The flag stops a second entry when flushing an item opens a group here that asks for a flush
  // again. The guard lowers it even when the item raises.
  if (StateFlags & rvstFlushingUndo) return;
  StateFlags |= rvstFlushingUndo;
  TScopeGuard Clear([this] { StateFlags &= ~rvstFlushingUndo; });
  if (PartialSelectedItem)
    PartialSelectedItem->FlushNestedUndo();
  else if (TCustomRVItemInfo* Sub = GetActiveSubItem())
    Sub->FlushNestedUndo();
}

// ---------------------------------------------------------------------------------------------
// Services

int32_t TRVEditRVData::GetActualCurTextStyleNo() const { return GetActualTextStyle(CurTextStyleNo, CurParaStyleNo); }

void TRVEditRVData::SetCurTextStyleNo(int32_t Value) {
  if (TRVEditOwner* Ed = Editor())
    Ed->SetCurTextStyleNo(*this, Value);
  else
    CurTextStyleNo = Value;
}

void TRVEditRVData::SetCurParaStyleNo(int32_t Value) {
  if (TRVEditOwner* Ed = Editor())
    Ed->SetCurParaStyleNo(*this, Value);
  else
    CurParaStyleNo = Value;
}

void TRVEditRVData::ClearCurTextTag() { CurTextTag = TRVTag(); }

void TRVEditRVData::TakeCurTextTagFromCaretItem() {
  ClearCurTextTag();
  const int ItemNo = GetCaretItemNo();
  // The tag is taken only when the item has the current text style; otherwise it stays empty.
  if (ItemNo >= 0 && ItemNo < GetItemCount() && GetItem(ItemNo)->StyleNo == CurTextStyleNo)
    CurTextTag = CopyTag(GetItem(ItemNo)->Tag, TagsArePChars());
}

TRVChangeMark::TRVChangeMark(TRVEditRVData& Data)
    : Data_(Data),
      Groups_(Data.UndoList->Count()),
      Last_(Data.UndoList->LastGroup() ? Data.UndoList->LastGroup()->Count() : 0),
      Version_(Data.Items().Version()) {}

// A new group changes the group count, and a record that joins the open group changes the last
// group's count, say from 2 to 3. With a limit of 0 neither moves, so the item list's version
// decides.
bool TRVChangeMark::Changed() const {
  const TRVUndoList& L = *Data_.UndoList;
  if (L.Count() != Groups_ || (L.LastGroup() ? L.LastGroup()->Count() : 0) != Last_) return true;
  return L.GetGroupLimit() == 0 && Data_.Items().Version() != Version_;
}

void TRVEditRVData::Change(bool ClearRedo) {
  TRVEditOwner* Ed = Editor();
  // Set before DoChange, so that the editor's reaction already finds the document modified.
  if (Ed) Ed->SetModified(true);
  if (!(StateFlags & rvstKeepCurTextTag)) ClearCurTextTag();
  if (Ed) Ed->DoChange(ClearRedo);
}

void TRVEditRVData::MarkStylesInUse(TRVIntegerList& UsedTextStyles, TRVIntegerList& UsedParaStyles,
                                    TRVIntegerList& UsedListStyles) {
  TViruZoviRVData::MarkStylesInUse(UsedTextStyles, UsedParaStyles, UsedListStyles);
  if (CurTextStyleNo != -1) {
    // The field itself is replaced by the style actually in effect, so that the style marked as
    // used and the one kept are the same.
    CurTextStyleNo = GetActualCurTextStyleNo();
    if (CurTextStyleNo >= 0 && CurTextStyleNo < UsedTextStyles.Count()) UsedTextStyles.SetItem(CurTextStyleNo, 1);
  }
  if (CurParaStyleNo >= 0 && CurParaStyleNo < UsedParaStyles.Count()) UsedParaStyles.SetItem(CurParaStyleNo, 1);
}

namespace {

// A map entry is one more than the number of places to move down: style 5 with entry 3 becomes 3,
// and entry 1 leaves it alone. Numbers outside the map come back unchanged.
int32_t Renumber(const TRVIntegerList& Map, int32_t No) {
  if (No < 0 || No >= Map.Count()) return No;
  return No - (Map[No] - 1);
}

}  // namespace

void TRVEditRVData::AfterDeleteStyles(const TRVIntegerList& TextShift, const TRVIntegerList& ParaShift,
                                      const TRVIntegerList& ListShift) {
  // The records hold the old style numbers.
  if (TRVEditOwner* Ed = Editor())
    Ed->ClearUndo(*this);
  else {
    UndoList->Clear();
    RedoList->Clear();
  }
  if (CurTextStyleNo != -1) CurTextStyleNo = Renumber(TextShift, CurTextStyleNo);
  // This style is not marked as in use above, so it may be among the deleted ones, which have
  // entry 0; it then falls back to style 0.
  if (LastAutoTextStyleNo >= 0 && LastAutoTextStyleNo < TextShift.Count())
    LastAutoTextStyleNo = TextShift[LastAutoTextStyleNo] == 0 ? 0 : Renumber(TextShift, LastAutoTextStyleNo);
  if (CurParaStyleNo != -1) CurParaStyleNo = Renumber(ParaShift, CurParaStyleNo);
  if (!GetInplaceEditor()) {
    StateFlags |= rvstForceStyleNotify;
    SetCurTextStyleNo(CurTextStyleNo);
    StateFlags |= rvstForceStyleNotify;
    SetCurParaStyleNo(CurParaStyleNo);
  }
  TViruZoviRVData::AfterDeleteStyles(TextShift, ParaShift, ListShift);
}

void TRVEditRVData::DoItemStyleConversion(int32_t StyleNo, int UserData, int32_t& NewStyleNo) {
  NewStyleNo = StyleNo;
  if (TRVEditOwner* Ed = Editor()) Ed->DoStyleConversion(StyleNo, UserData, true, NewStyleNo);
}

void TRVEditRVData::DoItemStyleConversionWithUndo(int ItemNo, int32_t& StyleNo, int UserData) {
  TRVEditOwner* Ed = Editor();
  if (!Ed) return;
  int32_t NewStyleNo = StyleNo;
  // A refusal leaves both StyleNo and the item as they were, with no record made.
  if (!Ed->DoStyleConversion(StyleNo, UserData, true, NewStyleNo)) return;
  StyleNo = NewStyleNo;
  SetAssociatedTextStyleNoWithUndo(ItemNo, NewStyleNo);
}

void TRVEditRVData::LiveSpellingItemChanged(int ItemNo, int Offset, bool DropMarks) {
  if (DropMarks) {
    TCustomRVItemInfo* Item = GetItem(ItemNo);
    Item->ClearWordPaintersFrom(Offset - 1);
  }
  if (TRVEditOwner* Ed = Editor()) Ed->RewindLiveSpelling(this, ItemNo, Offset);
}

void TRVEditRVData::LiveSpellingCheckCurrentWord() {
  if (TRVEditOwner* Ed = Editor()) Ed->RecheckModifiedWord(this, GetCaretItemNo());
}

}  // namespace quillamy
