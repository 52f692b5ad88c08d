// Backspace and Delete without a selection: one character, one word, one whole item or the
// boundary between two paragraphs goes, inside one undo group. The rules: what happens at the
// edges of screen lines, which paragraph survives a merge and in which style, when an empty
// text item takes the place of a removed item, how list markers go with their paragraph, and
// which protections refuse the key (every refusal leaves the document, the caret and the
// history as they were).
#include "editing/rv_edit_data.h"
#include "model/rv_item_kinds.h"
#include "model/rv_marker_item.h"
#include "model/rv_style.h"
#include "model/rv_unicode.h"
#include "platform/base/scope_guard.h"

namespace quillamy {

namespace {

// The UTF-16 code unit at a 1-based index of a Unicode item's text (0 for other text).
char16_t CodeUnitAt(const std::string& Text, int Index, TRVItemOptions Options) {
  if (!(Options & rvifUnicodeText) || Index < 1) return 0;
  const size_t B = static_cast<size_t>(Index - 1) * 2;
  if (B + 1 >= Text.size()) return 0;
  return static_cast<char16_t>(static_cast<uint8_t>(Text[B]) | (static_cast<uint8_t>(Text[B + 1]) << 8));
}

bool IsLowSurrogate(char16_t C) { return C >= 0xDC00 && C <= 0xDFFF; }
bool IsHighSurrogate(char16_t C) { return C >= 0xD800 && C <= 0xDBFF; }

}  // namespace

bool TRVEditRVData::ChangeAllowed() {
  TRVEditOwner* Ed = Editor();
  return !Ed || Ed->BeforeChange(false);
}

bool TRVEditRVData::ItemHasPersistentCheckpoint(int ItemNo) const {
  const TCustomRVItemInfo* Item = GetItem(ItemNo);
  return Item->Checkpoint && Item->Checkpoint->Persistent;
}

bool TRVEditRVData::ParaHasPersistentCheckpoint(int ItemNo) const {
  for (int I = ItemNo; I >= 0; --I) {
    if (ItemHasPersistentCheckpoint(I)) return true;
    if (IsParaStart(I)) break;
  }
  for (int I = ItemNo + 1; I < GetItemCount() && !IsParaStart(I); ++I)
    if (ItemHasPersistentCheckpoint(I)) return true;
  return false;
}

bool TRVEditRVData::MoveCheckpointOffItem(int ItemNo, bool BackwardOnly) {
  if (!ItemHasPersistentCheckpoint(ItemNo)) return true;
  if (!BackwardOnly && ItemNo + 1 < GetItemCount() && !IsParaStart(ItemNo + 1) &&
      !ItemHasPersistentCheckpoint(ItemNo + 1)) {
    MoveCheckpointWithUndo(ItemNo, ItemNo + 1);
    return true;
  }
  if (ItemNo > 0 && !IsParaStart(ItemNo) && !ItemHasPersistentCheckpoint(ItemNo - 1)) {
    MoveCheckpointWithUndo(ItemNo, ItemNo - 1);
    return true;
  }
  return false;
}

int TRVEditRVData::DeletionCount(const std::string& Text, int Pos, int ItemNo, bool Ctrl, bool WholeCharacter) const {
  const TRVItemOptions Options = GetItem(ItemNo)->ItemOptions;
  if (Ctrl) {
    int Count = 1;
    for (int P = Pos - 1; P >= 1; --P) {
      if (IsItemCharSpace(Text, P, Options) && !IsItemCharSpace(Text, P + 1, Options)) break;
      ++Count;
    }
    return Count;
  }
  if (WholeCharacter) return Pos + 1 - PrevCharOffs(Text, ItemNo, Pos + 1);
  // One character: the two halves of a surrogate pair never part (a lone half is no text).
  if (Pos >= 2 && IsLowSurrogate(CodeUnitAt(Text, Pos, Options)) && IsHighSurrogate(CodeUnitAt(Text, Pos - 1, Options)))
    return 2;
  return 1;
}

void TRVEditRVData::SetCaretAfterDelete(int ItemNo, int Offset, bool ApplyCurPara) {
  int DOffs = 0;
  ItemToDrawItem(ItemNo, Offset, DOffs, CaretDrawItemNo);
  AdjustCaretOffMarker(true, DOffs);
  BuildCaretLine(DOffs - 2);
  UpdateCaret(true, false, true);
  if (ApplyCurPara) ApplyParaStyle(CurParaStyleNo, false);
}

void TRVEditRVData::WidenedCaretLine(int& First, int& Last) const {
  const int LineFirst = CharPositions.GetItem(0)->DrawItemNo;
  const int LineLast = CharPositions.GetItem(CharPositions.Count() - 1)->DrawItemNo;
  ExpandDrawItemsToParas(LineFirst, LineLast, Last, First);
}

// ---------------------------------------------------------------------------------------------
// Backspace

bool TRVEditRVData::HandleBackspace(bool Ctrl, bool WholeCharacter, bool FromLineEnd) {
  PrepareForEdit();
  CheckCaret();
  const uint64_t Version = Items().Version();
  const TRVCharPos* P = CharPositions.GetItem(CaretOffs);
  CaretDrawItemNo = P->DrawItemNo;
  const TRVDrawLineInfo* D = DrawItems[CaretDrawItemNo];
  const int ItemNo = D->ItemNo;
  const bool IsText = GetItemStyle(ItemNo) >= 0;
  int DOffs = P->DrawItemOffset;
  if (FromLineEnd && CaretDrawItemNo + 1 < DrawItems.Count() && DrawItems[CaretDrawItemNo + 1]->ItemNo != ItemNo)
    DOffs = IsText ? GetOffsAfterItem(ItemNo) - D->Offs + 1 : 1;
  if (IsItemParaReadOnly(ItemNo)) {
    Beep();
    return false;
  }
  const bool AtItemStart = IsText ? D->Offs + DOffs - 2 <= 0 : DOffs == 0;
  if (CaretOffs == 0 && AtItemStart) {
    if (ItemNo == 0) return false;
    const bool EmptyText = IsText && GetItemLength(ItemNo) == 0;
    if (GetItem(ItemNo)->TestTrait(itFullLine) || (GetItem(ItemNo - 1)->TestTrait(itFullLine) && !EmptyText)) {
      MoveCaretLeft(false, false);
      return false;
    }
  }
  int First = 0, Last = 0;
  WidenedCaretLine(First, Last);
  const TCustomRVItemInfo* Item = GetItem(ItemNo);
  if (CaretOffs == 0 && Item->GetContinuesPara() && !Item->GetLineBreakBefore() && AtItemStart &&
      GetItemStyle(ItemNo - 1) != rvsListMarker) {
    // The start of a wrapped screen line: the key acts at the end of the line above.
    --CaretDrawItemNo;
    BuildCaretLine(GetOffsAfterDrawItem(CaretDrawItemNo) - 2);
    CaretOffs = CharPositions.Count() - 1;
    HandleBackspace(Ctrl, WholeCharacter, true);
    UpdateCaret(true, false, true);
    return Items().Version() != Version;
  }
  BeginUndoGroup(rvugDelete, true);
  if (CaretAtLineStart())
    BackspaceAtLineStart(ItemNo, First, Last);
  else
    BackspaceInLine(ItemNo, IsText ? D->Offs + DOffs - 1 : DOffs, Ctrl, WholeCharacter, First, Last);
  return Items().Version() != Version;
}

void TRVEditRVData::BackspaceInLine(int ItemNo, int ItemOffs, bool Ctrl, bool WholeCharacter, int First, int Last) {
  // A caret at the start of an item inside a line acts on the end of the item before it.
  const bool IsText = GetItemStyle(ItemNo) >= 0;
  if ((IsText && ItemOffs <= 1) || (!IsText && ItemOffs == 0)) {
    if (ItemNo == 0) return;
    --ItemNo;
    ItemOffs = GetOffsAfterItem(ItemNo);
  }
  if (GetItemStyle(ItemNo) >= 0) {
    const std::string Text = GetItemTextRaw(ItemNo);
    const int Pos = ItemOffs - 1;
    const int Count = DeletionCount(Text, Pos, ItemNo, Ctrl, WholeCharacter);
    if (Count < GetItemLength(ItemNo)) {
      DeleteCharsBeforeCaret(ItemNo, Pos, Count, First, Last);
      return;
    }
  }
  const TCustomRVItemInfo* Item = GetItem(ItemNo);
  const bool AfterMarker = ItemNo > 0 && GetItemStyle(ItemNo - 1) == rvsListMarker;
  const bool NextContinues = ItemNo + 1 < GetItemCount() && GetItem(ItemNo + 1)->GetContinuesPara() &&
                             !GetItem(ItemNo + 1)->GetLineBreakBefore();
  if ((Item->GetContinuesPara() && !Item->GetLineBreakBefore() && !AfterMarker) || NextContinues)
    DeleteItemBeforeCaret(ItemNo, First, Last);
  else
    ReplaceItemByEmptyText(ItemNo, First, Last);
}

void TRVEditRVData::DeleteCharsBeforeCaret(int ItemNo, int Pos, int Count, int First, int Last) {
  StateFlags |= rvstTypingChar;
  bool Allowed = false;
  {
    TScopeGuard Clear([this] { StateFlags &= ~rvstTypingChar; });
    Allowed = ChangeAllowed();
  }
  if (!Allowed) return;
  if (IsProtected(ItemNo, rvprModifyProtect)) {
    Beep();
    return;
  }
  const int32_t W = GetMinParaWidth(ItemNo);
  const int Index = Pos - Count + 1;
  DeleteSubstringWithUndo(ItemNo, Index, Count);
  if (TRVEditOwner* Ed = Editor()) Ed->AdjustLiveSpellingOnDelete(this, ItemNo, Index, Count);
  ReformatAfterChange(CaretEdit(TextWidth <= W, First, Last, 0));
  SetCaretAfterDelete(ItemNo, Index, false);
}

void TRVEditRVData::DeleteItemBeforeCaret(int ItemNo, int First, int Last) {
  if (!ChangeAllowed()) return;
  if (IsItemParaReadOnly(ItemNo) || IsProtected(ItemNo, rvprDeleteProtect)) {
    Beep();
    return;
  }
  if (!MoveCheckpointOffItem(ItemNo, false)) {
    Beep();
    return;
  }
  int CaretItem = ItemNo > 0 ? ItemNo - 1 : -1;
  int CaretOffset = ItemNo > 0 ? GetOffsAfterItem(ItemNo - 1) : 0;
  int Delta = -1;
  int WidenedLast = -1, MarkerIndex = -1;
  std::unique_ptr<TRVIntegerList> ListNos;
  CollectListsInRange(ItemNo, ItemNo, true, WidenedLast, MarkerIndex, ListNos);
  const int32_t W = GetMinParaWidthOnOwnCanvas(ItemNo);
  const TCustomRVItemInfo* Item = GetItem(ItemNo);
  const bool Continued = Item->GetContinuesPara() && !Item->GetLineBreakBefore();
  const bool LineBreak = Item->GetLineBreakBefore();
  const bool PageBreak = Item->GetPageBreakBefore();
  bool FullReformat = false;
  DeleteItemWithUndo(ItemNo, FullReformat);
  bool Handled = false;
  if (ItemNo < GetItemCount() && GetItem(ItemNo)->GetContinuesPara()) {
    bool F = false;
    if (!Continued || ItemNo == 0) {
      SetContinuesParaWithUndo(ItemNo, false, -1, F);
      LiveSpellingItemChanged(ItemNo, 0, false);
      SetLineBreakWithUndo(ItemNo, LineBreak, F);
      SetPageBreakWithUndo(ItemNo, PageBreak);
      FullReformat = FullReformat || F;
      CaretItem = ItemNo;
      CaretOffset = GetOffsBeforeItem(ItemNo);
      Handled = true;
    } else if (ItemNo > 0 && CanMergeTextItems(ItemNo - 1, GetItem(ItemNo - 1), false, GetItem(ItemNo))) {
      const int L = GetItemLength(ItemNo - 1);
      MergeWithNextItem(ItemNo - 1);
      LiveSpellingItemChanged(ItemNo - 1, L + 1, true);
      Delta = -2;
      Handled = true;
    }
  }
  if (!Handled && GetItemCount() > 0) LiveSpellingItemChanged(ItemNo < GetItemCount() ? ItemNo : ItemNo - 1, 0, false);
  const bool Full = FullReformat || TextWidth <= W;
  ReformatAfterChange(CaretEdit(Full, First, Last, Delta));
  if (CaretItem < 0) {
    CaretItem = 0;
    CaretOffset = GetOffsBeforeItem(0);
  }
  SetCaretAfterDelete(CaretItem, CaretOffset, false);
  if (!Full && ListNos) ReformatListsAfter(WidenedLast, MarkerIndex, -1, ListNos.get());
}

void TRVEditRVData::ReplaceItemByEmptyText(int ItemNo, int First, int Last) {
  if (!ChangeAllowed()) return;
  if (IsItemParaReadOnly(ItemNo) || IsProtected(ItemNo, rvprDeleteProtect)) {
    Beep();
    return;
  }
  const TCustomRVItemInfo* Item = GetItem(ItemNo);
  auto New =
      CreateTextItem(TRVTag(), CurParaStyleNo, CurTextStyleNo, Item->GetContinuesPara(), Item->GetLineBreakBefore());
  if (Item->GetPageBreakBefore()) New->SetPageBreakBefore(true);
  if (Item->Checkpoint) {
    New->Checkpoint = Item->Checkpoint->MakeCopy(TagsArePChars());
    DeleteCheckpointWithUndo(ItemNo);
  }
  if (Item->StyleNo >= 0) New->Tag = CopyTag(Item->Tag, TagsArePChars());
  const int32_t W = GetMinParaWidthOnOwnCanvas(ItemNo);
  bool FullReformat = false;
  DeleteItemWithUndo(ItemNo, FullReformat);
  std::string Empty;
  bool F = false;
  InsertItemWithUndo(ItemNo, Empty, std::move(New), false, F);
  LiveSpellingItemChanged(ItemNo, 0, true);
  ReformatAfterChange(CaretEdit(FullReformat || F || TextWidth <= W, First, Last, 0));
  SetCaretAfterDelete(ItemNo, 1, false);
}

void TRVEditRVData::BackspaceAtLineStart(int ItemNo, int First, int Last) {
  if (GetPageBreakBefore(ItemNo)) {
    if (!ChangeAllowed()) return;
    SetPageBreakWithUndo(ItemNo, false);
    InvalidateControl();
    return;
  }
  if (ItemNo > 0 && GetItemStyle(ItemNo - 1) == rvsListMarker) {
    DeleteItemBeforeCaret(ItemNo - 1, First, Last);
    return;
  }
  if (ItemNo == 0) return;
  const bool Empty = GetItemStyle(ItemNo) >= 0 && GetItemLength(ItemNo) == 0;
  const bool PrevEmpty = GetItemStyle(ItemNo - 1) >= 0 && GetItemLength(ItemNo - 1) == 0;
  const auto Refuse = [this] { Beep(); };
  const bool EitherReadOnly = IsItemParaReadOnly(ItemNo) || IsItemParaReadOnly(ItemNo - 1);
  if (Empty) {
    // DeleteEmptyCurrentItem
    if (!ChangeAllowed()) return;
    if (IsProtected(ItemNo, rvprDeleteProtect) || IsItemParaReadOnly(ItemNo) || ItemHasPersistentCheckpoint(ItemNo))
      return Refuse();
    bool F = false;
    DeleteItemWithUndo(ItemNo, F);
    LiveSpellingItemChanged(ItemNo - 1, 0, false);
    ReformatAfterChange(CaretEdit(F, First, Last, -1));
    SetCaretAfterDelete(ItemNo - 1, GetOffsAfterItem(ItemNo - 1), true);
    return;
  }
  if (PrevEmpty) {
    // DeleteEmptyPreviousItem
    if (!ChangeAllowed()) return;
    const bool PrevAfterMarker = ItemNo - 1 > 0 && GetItemStyle(ItemNo - 2) == rvsListMarker;
    if (IsProtected(ItemNo - 1, rvprDeleteProtect) || EitherReadOnly || ParaHasPersistentCheckpoint(ItemNo - 1) ||
        (PrevAfterMarker && ParaHasPersistentCheckpoint(ItemNo)))
      return Refuse();
    bool F = false, Full = false;
    const TCustomRVItemInfo* Prev = GetItem(ItemNo - 1);
    if (!Prev->GetLineBreakBefore()) {
      SetLineBreakWithUndo(ItemNo, false, F);
      Full = Full || F;
    }
    if (PrevAfterMarker) {
      SetContinuesParaWithUndo(ItemNo, true, -1, F);
      Full = Full || F;
    } else if (Prev->StartsParagraph()) {
      // The caret item takes over the paragraph start and its page break.
      if (Prev->GetPageBreakBefore()) SetPageBreakWithUndo(ItemNo, true);
    }
    DeleteItemWithUndo(ItemNo - 1, F);
    Full = Full || F;
    LiveSpellingItemChanged(ItemNo - 1, 0, false);
    ReformatAfterChange(CaretEdit(Full, First, Last, -1));
    SetCaretAfterDelete(ItemNo - 1, GetOffsBeforeItem(ItemNo - 1), false);
    return;
  }
  if (!ChangeAllowed()) return;
  if (EitherReadOnly || IsProtected(ItemNo, rvprParaStartProtect) || ParaHasPersistentCheckpoint(ItemNo))
    return Refuse();
  if (CanMergeTextItems(ItemNo - 1, GetItem(ItemNo - 1), true, GetItem(ItemNo))) {
    // MergeWithPreviousParagraph
    const int Offset = GetItemLength(ItemNo - 1) + 1;
    bool F = false;
    SetContinuesParaWithUndo(ItemNo, true, -1, F);
    MergeWithNextItem(ItemNo - 1);
    LiveSpellingItemChanged(ItemNo - 1, Offset, true);
    ReformatAfterChange(TRVItemsChange::DrawItems(First, Last, -1, CaretEditRepaint()));
    SetCaretAfterDelete(ItemNo - 1, Offset, true);
    return;
  }
  // JoinPreviousParagraph
  bool F = false;
  SetContinuesParaWithUndo(ItemNo, true, -1, F);
  ReformatAfterChange(CaretEdit(F, First, Last, 0));
  SetCaretAfterDelete(ItemNo, GetOffsBeforeItem(ItemNo), true);
}

// ---------------------------------------------------------------------------------------------
// Delete

bool TRVEditRVData::HandleDelete(bool Ctrl, bool FromLineEnd) {
  (void)Ctrl;  // Delete removes one whole character with or without Ctrl
  PrepareForEdit();
  CheckCaret();
  const uint64_t Version = Items().Version();
  const TRVCharPos* P = CharPositions.GetItem(CaretOffs);
  CaretDrawItemNo = P->DrawItemNo;
  const TRVDrawLineInfo* D = DrawItems[CaretDrawItemNo];
  const int ItemNo = D->ItemNo;
  const bool IsText = GetItemStyle(ItemNo) >= 0;
  const int DOffs = P->DrawItemOffset;
  if (IsItemParaReadOnly(ItemNo)) {
    Beep();
    return false;
  }
  const bool AtLastStop = CaretOffs == CharPositions.Count() - 1;
  const bool AfterEnd = AtLastStop && (IsText ? D->Offs + DOffs - 1 > GetItemLength(ItemNo) : DOffs == 1);
  const bool EmptyText = IsText && GetItemLength(ItemNo) == 0;
  if (AfterEnd) {
    if (GetItem(ItemNo)->TestTrait(itFullLine) ||
        (ItemNo + 1 < GetItemCount() && GetItem(ItemNo + 1)->TestTrait(itFullLine) && !EmptyText)) {
      MoveCaretRight(false, false);
      return false;
    }
    if (ItemNo == GetItemCount() - 1) {
      // Nothing follows: only an empty last paragraph goes.
      if (EmptyText && ItemNo > 0) HandleBackspace(false, false, false);
      return Items().Version() != Version;
    }
  }
  int First = 0, Last = 0;
  WidenedCaretLine(First, Last);
  if (AfterEnd && GetItem(ItemNo + 1)->GetContinuesPara() && !GetItem(ItemNo + 1)->GetLineBreakBefore()) {
    // The paragraph was wrapped after the caret item: the key acts at the next line's start.
    ++CaretDrawItemNo;
    BuildCaretLine(GetOffsBeforeDrawItem(CaretDrawItemNo) - 2);
    CaretOffs = 0;
    HandleDelete(Ctrl, true);
    UpdateCaret(true, false, true);
    return Items().Version() != Version;
  }
  BeginUndoGroup(rvugDelete, true);
  if (AfterEnd)
    DeleteAtLineEnd(ItemNo, First, Last);
  else
    DeleteInLine(FromLineEnd);
  return Items().Version() != Version;
}

void TRVEditRVData::DeleteInLine(bool FromLineEnd) {
  const TRVCharPos* P = CharPositions.GetItem(CaretOffs);
  const TRVDrawLineInfo* D = DrawItems[P->DrawItemNo];
  if (CaretOffs == CharPositions.Count() - 1) {
    if (CaretDrawItemNo + 1 >= DrawItems.Count()) return;
    const TRVDrawLineInfo* N = DrawItems[CaretDrawItemNo + 1];
    const bool Gap = N->ItemNo != D->ItemNo || N->Offs > D->Offs + D->Length;
    ++CaretDrawItemNo;
    BuildCaretLine(GetOffsBeforeDrawItem(CaretDrawItemNo) - 2);
    CaretOffs = 0;
    if (Gap)
      HandleBackspace(false, true, false);
    else
      HandleDelete(false, true);
    UpdateCaret(true, false, true);
    return;
  }
  if (FromLineEnd && P->DrawItemNo > 0 && DrawItems[P->DrawItemNo - 1]->ItemNo != D->ItemNo && D->Offs > 1) {
    HandleBackspace(false, true, false);
    UpdateCaret(true, false, true);
    return;
  }
  ++CaretOffs;
  CaretDrawItemNo = CharPositions.GetItem(CaretOffs)->DrawItemNo;
  HandleBackspace(false, true, false);
}

void TRVEditRVData::DeleteAtLineEnd(int ItemNo, int First, int Last) {
  const auto Refuse = [this] { Beep(); };
  const bool EmptyText = GetItemStyle(ItemNo) >= 0 && GetItemLength(ItemNo) == 0;
  const bool NextEmpty = GetItemStyle(ItemNo + 1) >= 0 && GetItemLength(ItemNo + 1) == 0;
  if (EmptyText || NextEmpty) {
    // DeleteEmptyItemAtLineEnd
    const int Target = EmptyText ? ItemNo : ItemNo + 1;
    const bool DeletingCurrent = EmptyText;
    if (!ChangeAllowed()) return;
    const bool AfterMarker = Target > 0 && GetItemStyle(Target - 1) == rvsListMarker;
    if (IsProtected(Target, rvprDeleteProtect) || IsItemParaReadOnly(Target) || ParaHasPersistentCheckpoint(Target) ||
        (AfterMarker && IsProtected(Target - 1, rvprDeleteProtect)))
      return Refuse();
    bool F = false, Full = false;
    const TCustomRVItemInfo* T = GetItem(Target);
    if (DeletingCurrent && Target + 1 < GetItemCount() && !T->GetLineBreakBefore()) {
      SetLineBreakWithUndo(Target + 1, false, F);
      Full = Full || F;
      if (T->StartsParagraph() && T->GetPageBreakBefore() && !AfterMarker) SetPageBreakWithUndo(Target + 1, true);
    }
    int Delta = -1;
    int WidenedLast = -1, MarkerIndex = -1;
    std::unique_ptr<TRVIntegerList> ListNos;
    int Removed = Target;
    if (AfterMarker) {
      CollectListsInRange(Target - 1, Target - 1, true, WidenedLast, MarkerIndex, ListNos);
      DeleteItemWithUndo(Target, F);
      Full = Full || F;
      DeleteItemWithUndo(Target - 1, F);
      Full = Full || F;
      Delta = -2;
      Removed = Target - 1;
    } else {
      DeleteItemWithUndo(Target, F);
      Full = Full || F;
    }
    if (Removed < GetItemCount()) LiveSpellingItemChanged(Removed, 0, false);
    int CItem, COffs;
    if (DeletingCurrent) {
      if (Removed < GetItemCount()) {
        CItem = Removed;
        COffs = GetOffsBeforeItem(CItem);
        AdjustItemPosOffMarker(CItem, COffs, true);
      } else {
        CItem = GetItemCount() - 1;
        COffs = GetOffsAfterItem(CItem);
      }
    } else {
      CItem = Removed - 1;
      COffs = GetOffsAfterItem(CItem);
    }
    ReformatAfterChange(CaretEdit(Full, First, Last, Delta));
    SetCaretAfterDelete(CItem, COffs, !DeletingCurrent);
    if (!Full && ListNos) ReformatListsAfter(WidenedLast, MarkerIndex, -1, ListNos.get());
    return;
  }
  if (!ChangeAllowed()) return;
  const bool EitherReadOnly = IsItemParaReadOnly(ItemNo) || IsItemParaReadOnly(ItemNo + 1);
  if (EitherReadOnly || IsProtected(ItemNo + 1, rvprParaStartProtect) || ParaHasPersistentCheckpoint(ItemNo + 1))
    return Refuse();
  if (CanMergeTextItems(ItemNo, GetItem(ItemNo), true, GetItem(ItemNo + 1))) {
    // MergeWithNextParagraph
    const int32_t W = GetMinParaWidth(ItemNo);
    const int Offset = GetOffsAfterItem(ItemNo);
    bool F = false;
    SetContinuesParaWithUndo(ItemNo + 1, true, -1, F);
    MergeWithNextItem(ItemNo);
    LiveSpellingItemChanged(ItemNo, Offset, true);
    ReformatAfterChange(CaretEdit(W >= TextWidth, First, Last, -1));
    SetCaretAfterDelete(ItemNo, Offset, true);
    return;
  }
  // JoinNextParagraph
  const bool NextIsMarker = GetItemStyle(ItemNo + 1) == rvsListMarker;
  if (NextIsMarker && (IsProtected(ItemNo + 1, rvprDeleteProtect))) return Refuse();
  bool F = false, Full = false;
  int Delta = 0;
  const int Offset = GetOffsAfterItem(ItemNo);
  int WidenedLast = -1, MarkerIndex = -1;
  std::unique_ptr<TRVIntegerList> ListNos;
  if (NextIsMarker) {
    CollectListsInRange(ItemNo + 1, ItemNo + 1, true, WidenedLast, MarkerIndex, ListNos);
    DeleteItemWithUndo(ItemNo + 1, F);
    Full = Full || F;
    Delta = -1;
  }
  if (ItemNo + 1 < GetItemCount()) {
    SetContinuesParaWithUndo(ItemNo + 1, true, -1, F);
    Full = Full || F;
    if (NextIsMarker && CanMergeTextItems(ItemNo, GetItem(ItemNo), false, GetItem(ItemNo + 1))) {
      const int L = GetItemLength(ItemNo);
      MergeWithNextItem(ItemNo);
      LiveSpellingItemChanged(ItemNo, L + 1, true);
      Delta = -2;
    } else {
      LiveSpellingItemChanged(ItemNo + 1, 0, false);
    }
  }
  ReformatAfterChange(CaretEdit(Full, First, Last, Delta));
  SetCaretAfterDelete(ItemNo, Offset, true);
  if (!Full && ListNos) ReformatListsAfter(WidenedLast, MarkerIndex, -1, ListNos.get());
}

}  // namespace quillamy
