/*
 * Wraps an editing data in a control that vets and announces changes, keeps the current styles,
 * runs undo and redo, and holds the caret in step with focus and scrolling. A table cell being
 * edited has an editor of its own inside this one, so many commands first pass down that chain,
 * while live spelling and several events belong to the root editor. An insertion passes
 * BeforeInserting, then the data's InsertItem, then AfterInserting, with group mode on in between.
 * BeforeChange can refuse a change before the document is touched, and DoChange reports it
 * afterwards. History steps that need the inner editor closed travel as deferred messages.
 */
#include "editing/rv_editor.h"

#include "editing/rv_live_spelling.h"
#include "model/rv_font_info.h"
#include "model/rv_style.h"
#include "platform/base/exceptions.h"
#include "platform/base/scope_guard.h"
#include "platform/base/swallowed.h"
#include "platform/host/message_beep.h"

namespace quillamy {

namespace {

inline constexpr const char* errRVNotSupportedInEditor = "Not supported in editor";

}  // namespace

TCustomViruZoviEdit::TCustomViruZoviEdit() {
  TRVLiveSpellingThread::Register();
  // The viewer's constructor made its data while this class was not yet there: the data is
  // made again, now as an editing data, before anything was put into it.
  InitData();
  ScrollByKeys = false;
  SetFlags(static_cast<uint16_t>((GetFlags() & ~(rvflUseJumps | rvflUseExternalLeading)) | rvflSaveBuildsJumps));
  Cursor = crIBeam;
  LiveSpellingMode = rvlspOnChange;
  KeepVScrollBar = true;
}

TCustomViruZoviEdit::~TCustomViruZoviEdit() { Destroying_ = true; }

std::unique_ptr<TViruZoviRVData> TCustomViruZoviEdit::CreateRVData() { return std::make_unique<TRVEditRVData>(this); }

void TCustomViruZoviEdit::CreateParams() {
  TCustomViruZovi::CreateParams();
  // The vertical bar stays, disabled, when the document fits.
  KeepVScrollBar = true;
}

// ---------------------------------------------------------------------------------------------
// Editor lookup

TCustomViruZoviEdit* TCustomViruZoviEdit::InplaceEditEditor() {
  // The cast gives null both when nothing is open in place and when the control there is not an
  // editor, and that null ends the walks down the chain.
  return dynamic_cast<TCustomViruZoviEdit*>(TRVScroller::GetInplaceEditor(this));
}

TCustomViruZoviEdit* TCustomViruZoviEdit::GetInnermostEditor() {
  TCustomViruZoviEdit* E = this;
  while (TCustomViruZoviEdit* Inner = E->InplaceEditEditor()) E = Inner;
  return E;
}

// Falls back to this editor when the control at the root is not an editor, so callers can use the
// result without a null test.
TCustomViruZoviEdit* TCustomViruZoviEdit::GetRootEditor() {
  TCustomViruZovi* Root = EditData().GetAbsoluteRootData()->GetParentControl();
  auto* E = dynamic_cast<TCustomViruZoviEdit*>(Root);
  return E ? E : this;
}

// ---------------------------------------------------------------------------------------------
// The change protocol

bool TCustomViruZoviEdit::DoChanging() {
  bool CanEdit = true;
  // The handler vetoes by clearing CanEdit, which it gets by reference; with no handler the change
  // is allowed.
  if (OnChanging) OnChanging(GetRootEditor(), CanEdit);
  return CanEdit;
}

// The gate before a change. The handler is asked last, so it hears nothing of a change that
// read-only mode, a missing style or a mouse capture already refuses. A refusal beeps here, so
// callers need not beep again.
bool TCustomViruZoviEdit::BeforeChange(bool IgnoreCapture) {
  TRVEditRVData& D = EditData();
  if (ReadOnly_ || !GetStyle() || (!IgnoreCapture && D.CaptureMouseItem) || !DoChanging()) {
    D.Beep();
    return false;
  }
  // The live spell check pauses (a typed character keeps its scan position) and looks at the
  // word being left. It is advice only: a keystroke never fails because of it.
  if (TRVWordEnumThread* T = GetRootEditor()->LiveSpellingThread()) {
    try {
      const bool Typing = (D.StateFlags & rvstTypingChar) != 0;
      // A later step of one command (group mode: a move's insertion after its deletion, also
      // when the insertion goes into a table cell's editor) keeps the restart positions the
      // earlier steps recorded.
      const bool LaterStep = D.UndoList->GroupModeLevel > 0 ||
                             GetInnermostEditor()->EditData().UndoList->GroupModeLevel > 0 ||
                             GetRootEditor()->EditData().UndoList->GroupModeLevel > 0;
      // The argument is true only for the first step of a command that is not typing. A typed
      // character, or an insertion made while a group level is 1, passes false; the latter still
      // has its word checked below.
      T->Stop(!Typing && !LaterStep);
      if (!Typing) {
        TRVEditRVData& Inner = GetInnermostEditor()->EditData();
        T->CheckModifiedWord(Inner.GetEditedRVData(), Inner.GetCaretItemNo());
      }
    } catch (const EViruZoviError&) {
      ReportSwallowed(std::current_exception(), "live spelling");
    }
  }
  // Done only once nothing can refuse the change any more, so a refused command leaves the soft
  // page breaks as they were.
  D.PrepareForEdit();
  ClearSoftPageBreaks();
  return true;
}

// Opens an insertion. On true, group mode is left on and the caller must call AfterInserting; on
// false, no group was opened and AfterInserting must not run.
bool TCustomViruZoviEdit::BeforeInserting() {
  TRVEditRVData& D = EditData();
  const auto Refuse = [&D] {
    D.Beep();
    D.StateFlags &= ~rvstKeepCurTextTag;
    return false;
  };
  if (CellBlockSelected()) return Refuse();
  if (!CanDeleteSelection()) return Refuse();
  if (!BeforeChange(false)) {
    // BeforeChange has already beeped, so this path only drops the flag, which would otherwise
    // carry over to a later insertion.
    D.StateFlags &= ~rvstKeepCurTextTag;
    return false;
  }
  // The group opens before the selection is deleted, so one undo brings back the old text and
  // removes the new item together.
  BeginUndoGroup(rvugInsert);
  SetUndoGroupMode(true);
  // Read before the deletion and stored again after it, so the new item gets the style that was
  // current when the command began, even if deleting or deselecting changed it.
  const int32_t Cur = D.CurTextStyleNo;
  D.TakeCurTextTagFromCaretItem();
  D.DeleteSelection();
  D.Deselect(nullptr, true);
  StoreCurTextStyleNo(Cur);
  return true;
}

bool TCustomViruZoviEdit::CellBlockSelected() {
  const auto Block = [](const TCustomRVFormattedData* D) {
    return D && D->PartialSelectedItem && D->PartialSelectedItem->PartialSelectionExists();
  };
  // A cell editor stays over the block its drag selected until it is released: the block is
  // in the document that holds its table.
  return Block(&EditData()) || Block(dynamic_cast<const TCustomRVFormattedData*>(EditData().GetAbsoluteParentData()));
}

void TCustomViruZoviEdit::AfterInserting() {
  // Group mode ends before the notification: DoChange leaves the spell check alone while a group
  // level is above zero, so the other order could leave it paused.
  SetUndoGroupMode(false);
  Refresh();
  Change();
}

void TCustomViruZoviEdit::DoChange(bool ClearRedo) {
  TRVEditRVData& D = EditData();
  D.CreateResizer();
  SetModified(true);
  ClearSoftPageBreaks();
  D.DisableJumps();
  // Undo and redo pass false here, because clearing the list then would throw away the steps still
  // waiting to be redone.
  if (ClearRedo) D.RedoList->Clear();
  if (OnChange) OnChange(this);
  // The live spell check goes on after the typing pause, or starts with the first change;
  // not while group mode gathers the changes of one command (its closing change does it).
  if (D.UndoList->GroupModeLevel > 0 || GetInnermostEditor()->EditData().UndoList->GroupModeLevel > 0) return;
  TCustomViruZoviEdit* Root = GetRootEditor();
  // A running check is only put off; with none running, one starts only in rvlspOnChange mode, and
  // in other modes nothing happens.
  if (Root->LiveSpellingThread())
    Root->DelayLiveSpelling();
  else if (Root->LiveSpellingMode == rvlspOnChange)
    Root->StartLiveSpelling();
}

bool TCustomViruZoviEdit::CanDeleteSelection() { return GetInnermostEditor()->EditData().CanDelete(); }

void TCustomViruZoviEdit::DeleteSelection() {
  if (TCustomViruZoviEdit* Inner = InplaceEditEditor()) {
    Inner->DeleteSelection();
    return;
  }
  TRVEditRVData& D = EditData();
  // The selection is tested first, so a delete with nothing selected neither beeps nor calls the
  // OnChanging handler.
  if (!D.SelectionExists() || !BeforeChange(false)) return;
  D.DeleteSelection();
  Invalidate();
}

// Takes ownership of the item in every case: when the insertion is refused, the item is destroyed
// with the parameter.
bool TCustomViruZoviEdit::InsertItem(const std::string& Name, std::unique_ptr<TCustomRVItemInfo> Item) {
  if (TCustomViruZoviEdit* Inner = InplaceEditEditor()) return Inner->InsertItem(Name, std::move(Item));
  if (!BeforeInserting()) return false;
  // The change notification runs whatever the insertion or the caret does afterwards.
  TScopeGuard After([this] { AfterInserting(); });
  std::string Text = Name;
  return EditData().InsertItem(std::move(Item), Text, false, false);
}

// ---------------------------------------------------------------------------------------------
// Current styles

int32_t TCustomViruZoviEdit::GetCurTextStyleNo() { return GetInnermostEditor()->EditData().CurTextStyleNo; }
int32_t TCustomViruZoviEdit::GetCurParaStyleNo() { return GetInnermostEditor()->EditData().CurParaStyleNo; }

int32_t TCustomViruZoviEdit::GetEffectiveCurTextStyleNo() {
  return GetInnermostEditor()->EditData().GetActualCurTextStyleNo();
}

void TCustomViruZoviEdit::SetCurTextStyleNo(int32_t Value) {
  if (TCustomViruZoviEdit* Inner = InplaceEditEditor()) {
    Inner->SetCurTextStyleNo(Value);
    return;
  }
  StoreCurTextStyleNo(Value);
}

void TCustomViruZoviEdit::SetCurParaStyleNo(int32_t Value) {
  if (TCustomViruZoviEdit* Inner = InplaceEditEditor()) {
    Inner->SetCurParaStyleNo(Value);
    return;
  }
  StoreCurParaStyleNo(Value);
}

// Stores in this editor without passing the value down. An unchanged value raises no event unless
// rvstForceStyleNotify is set, and that flag is used up here.
void TCustomViruZoviEdit::StoreCurTextStyleNo(int32_t Value) {
  TRVEditRVData& D = EditData();
  if (Value == D.CurTextStyleNo && !(D.StateFlags & rvstForceStyleNotify)) return;
  D.StateFlags &= ~rvstForceStyleNotify;
  D.CurTextStyleNo = Value;
  DoCurTextStyleChanged();
}

// Reads rvstForceStyleNotify but leaves it set, so a text style stored afterwards still notifies.
// In the reverse order the text style would use the flag up first.
void TCustomViruZoviEdit::StoreCurParaStyleNo(int32_t Value) {
  TRVEditRVData& D = EditData();
  if (Value == D.CurParaStyleNo && !(D.StateFlags & rvstForceStyleNotify)) return;
  D.CurParaStyleNo = Value;
  DoCurParaStyleChanged();
}

// Only this editor's own data goes through the notifying path; for other data the number is
// assigned silently.
void TCustomViruZoviEdit::SetCurTextStyleNo(TRVEditRVData& Data, int32_t Value) {
  if (&Data == &EditData())
    StoreCurTextStyleNo(Value);
  else
    Data.CurTextStyleNo = Value;
}

void TCustomViruZoviEdit::SetCurParaStyleNo(TRVEditRVData& Data, int32_t Value) {
  if (&Data == &EditData())
    StoreCurParaStyleNo(Value);
  else
    Data.CurParaStyleNo = Value;
}

void TCustomViruZoviEdit::DoCurTextStyleChanged() {
  if (GetStyle() && !IsDestroying() && OnCurTextStyleChanged) OnCurTextStyleChanged(GetRootEditor());
}

void TCustomViruZoviEdit::DoCurParaStyleChanged() {
  if (GetStyle() && !IsDestroying() && OnCurParaStyleChanged) OnCurParaStyleChanged(GetRootEditor());
}

// Does nothing when the effective style is already a Unicode one. An effective style out of range
// counts as not Unicode, and a default out of range, such as -1, leaves the current style alone.
void TCustomViruZoviEdit::SwitchToDefaultUnicodeStyle() {
  const TRVStyle* S = GetStyle();
  if (!S) return;
  const int32_t Cur = GetEffectiveCurTextStyleNo();
  if (Cur >= 0 && Cur < S->TextStyles().Count() && S->TextStyles().GetItem(Cur)->Unicode) return;
  if (S->DefUnicodeStyle >= 0 && S->DefUnicodeStyle < S->TextStyles().Count()) SetCurTextStyleNo(S->DefUnicodeStyle);
}

bool TCustomViruZoviEdit::DoStyleConversion(int32_t StyleNo, int UserData, bool AppliedToText, int32_t& NewStyleNo) {
  // Without a handler NewStyleNo stays as the caller set it, and false tells the caller that no
  // conversion took place.
  if (!CurStyleConversion) return false;
  CurStyleConversion(GetRootEditor(), StyleNo, UserData, AppliedToText, NewStyleNo);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Undo and redo

TRVUndoGroupType TCustomViruZoviEdit::GetUndoGroupType() {
  // The innermost history with a step wins. A cell editor that has nothing to undo lets the type
  // from the document around it show through.
  if (TCustomViruZoviEdit* Inner = InplaceEditEditor()) {
    const TRVUndoGroupType T = Inner->GetUndoGroupType();
    if (T != rvugNone) return T;
  }
  return EditData().UndoList->GetLastGroupType();
}

TRVUndoGroupType TCustomViruZoviEdit::GetRedoGroupType() {
  if (TCustomViruZoviEdit* Inner = InplaceEditEditor()) {
    const TRVUndoGroupType T = Inner->GetRedoGroupType();
    if (T != rvugNone) return T;
  }
  return EditData().RedoList->GetLastGroupType();
}

void TCustomViruZoviEdit::BeginUndoGroup(TRVUndoGroupType GroupType) { EditData().BeginUndoGroup(GroupType, true); }

void TCustomViruZoviEdit::SetUndoGroupMode(bool On) { EditData().SetUndoGroupMode(On); }

// Sets the levels to zero instead of counting down, so groups nested several deep close at once,
// here and in the editors inside. Editors further out keep theirs.
void TCustomViruZoviEdit::CloseUndoGroups() {
  for (TCustomViruZoviEdit* E = this; E; E = E->InplaceEditEditor())
    if (E->EditData().UndoList) E->EditData().UndoList->GroupModeLevel = 0;
}

// Clears from this editor inwards; the histories of the editors around it stay.
void TCustomViruZoviEdit::ClearUndo() {
  if (TCustomViruZoviEdit* Inner = InplaceEditEditor()) Inner->ClearUndo();
  EditData().UndoList->Clear();
  EditData().RedoList->Clear();
}

void TCustomViruZoviEdit::ClearUndo(TRVEditRVData& Data) {
  if (&Data == &EditData())
    ClearUndo();
  else
    TRVEditOwner::ClearUndo(Data);
}

int TCustomViruZoviEdit::GetUndoLimit() { return EditData().UndoList->GetGroupLimit(); }
void TCustomViruZoviEdit::SetUndoLimit(int Value) { EditData().UndoList->SetGroupLimit(Value); }

void TCustomViruZoviEdit::CaretAfterUndoRedo() {
  TRVEditRVData& D = EditData();
  // A selection left by the history step is kept and announced. Without one the caret goes to the
  // start of the first item, and an empty document gets no caret.
  if (D.EndDrawItemNo >= 0)
    D.AfterSelectionChanged(true);
  else if (D.DrawItems.Count() > 0)
    D.SetCaretAtItem(0, D.GetOffsBeforeItem(0), true, false);
}

void TCustomViruZoviEdit::Undo() { PerformHistory(true); }
void TCustomViruZoviEdit::Redo() { PerformHistory(false); }

void TCustomViruZoviEdit::PerformHistory(bool IsUndo) {
  if (ReadOnly_) {
    MessageBeep(0);
    return;
  }
  TRVEditRVData& D = EditData();
  TRVUndoList& List = IsUndo ? *D.UndoList : *D.RedoList;
  if (TCustomViruZoviEdit* Inner = InplaceEditEditor()) {
    // The inner editor runs its own steps first. If it has none and this document has one, the
    // step is posted: it needs the inner editor destroyed, which must wait until the current
    // event, possibly that editor's own, has finished.
    if ((IsUndo ? Inner->GetUndoGroupType() : Inner->GetRedoGroupType()) != rvugNone)
      Inner->PerformHistory(IsUndo);
    else if (List.GetLastGroupType() != rvugNone)
      PostEditorMessage(IsUndo ? RVMsgUndo : RVMsgRedo, 0);
    return;
  }
  if (List.GetLastGroupType() != rvugNone) {
    // Stopped before the list alters the items, so the check does not go on with positions from
    // the old document.
    if (TRVWordEnumThread* T = GetRootEditor()->LiveSpellingThread()) T->Stop(true);
    if (IsUndo)
      List.Undo(D);
    else
      List.Redo(D);
    // Armed after the step succeeded, so a step that throws sends no notification, while a failure
    // in placing the caret still does.
    TScopeGuard Notify([this] { DoChange(false); });
    CaretAfterUndoRedo();
  } else {
    D.Beep();
  }
  if (GetVisible() && CanFocus() && HandleAllocated() && !Focused()) SetFocus();
}

bool TCustomViruZoviEdit::WMUndo() {
  // Read before the call, since the undo may take the last group off the list.
  const bool Result = GetUndoGroupType() != rvugNone;
  Undo();
  return Result;
}

bool TCustomViruZoviEdit::EMRedo() {
  const bool Result = GetRedoGroupType() != rvugNone;
  if (Result) Redo();
  return Result;
}

void TCustomViruZoviEdit::PostEditorMessage(uint16_t Msg, int32_t WParam) {
  // Without a host the message is dropped, and the undo or redo it carried does not happen.
  if (TWindowHost* Host = GetHost()) Host->PostDeferredEvent(std::make_unique<TRVEditorMessageData>(Msg, WParam));
}

void TCustomViruZoviEdit::HostDeferredEvent(std::unique_ptr<TDeferredEvent> Event) {
  if (auto* M = dynamic_cast<TRVEditorMessageData*>(Event.get())) {
    HandleEditorMessage(M->Msg, M->WParam);
    return;
  }
  if (dynamic_cast<TRVStartDragMessageData*>(Event.get())) {
    // A press on the selection posted this. The editor inside (a cell's) that was active then
    // hears of the drag's end, unless the drop closed it.
    TCustomViruZoviEdit* From = GetInnermostEditor();
    if (!EditData().DoOleDragDrop()) return;
    // The drop may have destroyed From, so its address is only compared until the chain shows it
    // is still there. Otherwise this editor ends the drag.
    TCustomViruZoviEdit* Still = this;
    for (TCustomViruZoviEdit* E = this; E; E = E->InplaceEditEditor())
      if (E == From) Still = From;
    const TPoint P = Still->GetHost() ? Still->GetHost()->GetCursorPos() : TPoint{};
    Still->DoEndDrag(nullptr, P.X, P.Y);
    return;
  }
  TCustomViruZovi::HostDeferredEvent(std::move(Event));
}

void TCustomViruZoviEdit::HandleEditorMessage(uint16_t Msg, int32_t WParam) {
  (void)WParam;
  switch (Msg) {
    case RVMsgUndo:
      // Closing the inner editor first makes Undo work on this document's own list; with it still
      // open, PerformHistory could post the same message again.
      DestroyInplaceEditor();
      Undo();
      break;
    case RVMsgRedo:
      DestroyInplaceEditor();
      Redo();
      break;
    case RVMsgCellUndo:
      Undo();
      break;
    case RVMsgCellRedo:
      Redo();
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// Read-only, options

void TCustomViruZoviEdit::SetReadOnly(bool Value) {
  ReadOnly_ = Value;
  if (Value)
    EditData().EnableJumps(true);
  else
    EditData().DisableJumps();
  TRVEditRVData& Inner = GetInnermostEditor()->EditData();
  if (Inner.CaretDrawItemNo >= 0) Inner.UpdateCaret(false, true, false);
  Invalidate();
}

void TCustomViruZoviEdit::SetTabNavigation(TRVTabNavigationType Value) {
  // Only rvtnNone is accepted; any other value throws before the base class sees it.
  if (Value != rvtnNone) throw EViruZoviError(errRVNotSupportedInEditor);
  TCustomViruZovi::SetTabNavigation(Value);
}

void TCustomViruZoviEdit::DoCaretMove() {
  if (!IsDestroying() && OnCaretMove) OnCaretMove(this);
}

bool TCustomViruZoviEdit::HostWantsTab(TShiftState Shift) {
  return (EditorOptions & rvoWantTabs) != 0 || TCustomViruZovi::HostWantsTab(Shift);
}

// ---------------------------------------------------------------------------------------------
// Window

void TCustomViruZoviEdit::RefreshAll() {
  // Starts at the root whichever editor is called, and works inwards.
  for (TCustomViruZoviEdit* E = GetRootEditor(); E; E = E->InplaceEditEditor()) {
    E->Refresh();
    TControl* Inplace = TRVScroller::GetInplaceEditor(E);
    for (TControl* Child : E->GetChildren())
      if (Child != Inplace && Child->GetVisible()) {
        // Hiding and showing again makes the child repaint. The in-place editor is skipped, as the
        // outer loop refreshes it on its own turn.
        Child->SetVisible(false);
        Child->SetVisible(true);
      }
  }
}

void TCustomViruZoviEdit::DoVScrolled() {
  TCustomViruZovi::DoVScrolled();
  TRVEditRVData& D = EditData();
  // The caret is a window caret that does not scroll with the content, so it is placed anew; a
  // negative CaretDrawItemNo means there is none to place.
  if (D.CaretDrawItemNo >= 0 && D.DrawItems.Count() > 0) D.UpdateCaret(false, true, false);
}

void TCustomViruZoviEdit::DoHScrolled() {
  TCustomViruZovi::DoHScrolled();
  TRVEditRVData& D = EditData();
  if (D.CaretDrawItemNo >= 0 && D.DrawItems.Count() > 0) D.UpdateCaret(false, true, false);
}

void TCustomViruZoviEdit::WMSetFocus(TFocusReason Reason) {
  TCustomViruZovi::WMSetFocus(Reason);
  if (IsDestroying()) return;
  TRVEditRVData& D = EditData();
  D.PrepareForEdit();
  if (GetStyle() && D.DrawItems.Count() > 0) {
    D.UpdateCaret(false, true, false);
    Invalidate();
  }
}

void TCustomViruZoviEdit::HostFocusOut() {
  TCustomViruZovi::HostFocusOut();
  if (IsDestroying()) return;
  TRVEditRVData& D = EditData();
  // With this flag on the root data, the jumps and the caret are left as they are.
  if (D.GetAbsoluteRootData()->StateFlags & rvstFocusToCellEditor) return;
  D.DisableJumps();
  if (!ReadOnly_)
    if (auto* Parent = dynamic_cast<TRVEditRVData*>(D.GetAbsoluteParentData())) {
      Parent->ClearJumps();
      Parent->SetFlags(Parent->GetFlags() & ~rvflUseJumps);
    }
  GenerateMouseMove();
  if (GetStyle() && D.DrawItems.Count() > 0 && GetHost()) {
    GetHost()->ShowCaret(false);
    GetHost()->DestroyCaret();
    D.CaretHeight = 0;
  }
}

// Moves only Y, to the bottom of the piece where the marked word starts. Each early return leaves
// the point unchanged.
void TCustomViruZoviEdit::AdjustPopupPoint(TPoint& Point) {
  TRVEditRVData& D = EditData();
  if (D.CaretOffs < 0 || D.CaretOffs >= D.CharPositions.Count()) return;
  const TRVCharPos* P = D.CharPositions.GetItem(D.CaretOffs);
  int DrawNo = P->DrawItemNo;
  int ItemNo = D.DrawItems[DrawNo]->ItemNo;
  // Text offsets count from 1 within the whole item: offset 3 in a piece that starts at character
  // 11 gives 3 + 11 - 1 = 13. Other items use the offset as it is.
  int Offs = D.GetItemStyle(ItemNo) < 0 ? P->DrawItemOffset : P->DrawItemOffset + D.DrawItems[DrawNo]->Offs - 1;
  if (D.GetItemStyle(ItemNo) < 0) {
    // A non-text caret item: the text that follows it on the same line.
    if (ItemNo + 1 >= D.GetItemCount() || D.GetItem(ItemNo + 1)->StartsParagraph() ||
        D.GetItem(ItemNo + 1)->GetLineBreakBefore() || D.GetItemStyle(ItemNo + 1) < 0)
      return;
    ++ItemNo;
    Offs = D.GetOffsBeforeItem(ItemNo);
  }
  int Start = 0, Length = 0;
  if (!D.GetItem(ItemNo)->FindWordPainterAt(Offs, Start, Length)) return;
  int WordDrawOffs = 0, WordDrawNo = -1;
  // The start of the word is looked up afresh, because a wrapped word can begin in an earlier
  // piece than the one with the caret.
  D.ItemToDrawItem(ItemNo, Start, WordDrawOffs, WordDrawNo);
  if (WordDrawNo < 0) return;
  const TRVDrawLineInfo* W = D.DrawItems[WordDrawNo];
  // Turns document coordinates into window ones: a top of 200, a height of 16 and a scroll offset
  // of 150 give 66.
  Point.Y = W->Top + W->Height - D.GetVOffs();
}

}  // namespace quillamy
