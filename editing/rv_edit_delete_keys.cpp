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
  // Index 0 or less, text of other kinds and an index past the end give 0, which is neither half
  // of a surrogate pair, so callers need no range check of their own.
  if (!(Options & rvifUnicodeText) || Index < 1) return 0;
  // Two bytes to a unit, low byte first: index 3 reads bytes 4 and 5.
  const size_t B = static_cast<size_t>(Index - 1) * 2;
  if (B + 1 >= Text.size()) return 0;
  return static_cast<char16_t>(static_cast<uint8_t>(Text[B]) | (static_cast<uint8_t>(Text[B + 1]) << 8));
}

bool IsLowSurrogate(char16_t C) { return C >= 0xDC00 && C <= 0xDFFF; }
bool IsHighSurrogate(char16_t C) { return C >= 0xD800 && C <= 0xDBFF; }

}  // namespace

// A Backspace or Delete without a selection, in the steps HandleBackspace and HandleDelete
// take, and what they share: the draw items of the caret line's paragraphs as they were before
// the key, the range the reformat after it starts from.
struct TRVEditRVData::TDeleteKey {
  // Build this before the first change to the document: First and Last number the draw items as
  // they stand now, and the reformat afterwards is told its range in those old numbers. Note that
  // the call takes Last before First.
  explicit TDeleteKey(TRVEditRVData& Data) : D(Data) {
    const int LineFirst = D.CharPositions.GetItem(0)->DrawItemNo;
    const int LineLast = D.CharPositions.GetItem(D.CharPositions.Count() - 1)->DrawItemNo;
    D.ExpandDrawItemsToParas(LineFirst, LineLast, Last, First);
  }

  // Backspace inside a screen line, and what it removes there.
  void BackspaceInLine(int ItemNo, int ItemOffs, bool Ctrl, bool WholeCharacter);
  void DeleteCharsBeforeCaret(int ItemNo, int Pos, int Count);
  void DeleteItemBeforeCaret(int ItemNo);
  void ReplaceItemByEmptyText(int ItemNo);
  // Backspace at the start of a line: a page break, a list marker, an empty item or the
  // paragraph boundary goes.
  void BackspaceAtLineStart(int ItemNo);
  // Delete inside a line is a Backspace after the next stop; at the line's end the boundary
  // to the next paragraph, or an empty item, goes.
  void DeleteInLine(bool FromLineEnd);
  void DeleteAtLineEnd(int ItemNo);

  // The editor's change test; the characters a Backspace removes before Pos; the caret at an
  // item position after the deletion (the current paragraph style applied again on request).
  bool ChangeAllowed();
  int DeletionCount(const std::string& Text, int Pos, int ItemNo, bool Ctrl, bool WholeCharacter) const;
  void SetCaretAfterDelete(int ItemNo, int Offset, bool ApplyCurPara);

  TRVEditRVData& D;
  int First = 0, Last = 0;
};

// Without an owning editor there is nobody to refuse. The steps below ask this before their first
// write, so a refusal has nothing to take back.
bool TRVEditRVData::TDeleteKey::ChangeAllowed() {
  TRVEditOwner* Ed = D.Editor();
  return !Ed || Ed->BeforeChange(false);
}

bool TRVEditRVData::ItemHasPersistentCheckpoint(int ItemNo) const {
  const TCustomRVItemInfo* Item = GetItem(ItemNo);
  return Item->Checkpoint && Item->Checkpoint->Persistent;
}

// Looks back from the item up to and including its paragraph start, then ahead to the next start.
// With paragraphs starting at items 4 and 7, a call for item 5 tests 5, 4 and then 6.
bool TRVEditRVData::ParaHasPersistentCheckpoint(int ItemNo) const {
  for (int I = ItemNo; I >= 0; --I) {
    if (ItemHasPersistentCheckpoint(I)) return true;
    if (IsParaStart(I)) break;
  }
  for (int I = ItemNo + 1; I < GetItemCount() && !IsParaStart(I); ++I)
    if (ItemHasPersistentCheckpoint(I)) return true;
  return false;
}

// True means the item may go: it had no persistent checkpoint, or a neighbour in the same
// paragraph has taken it. The next item is tried first unless BackwardOnly is set. A neighbour
// that already holds a persistent one is passed over. Success may write to the document and its
// undo, so call this after the other refusals.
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

int TRVEditRVData::TDeleteKey::DeletionCount(const std::string& Text, int Pos, int ItemNo, bool Ctrl,
                                             bool WholeCharacter) const {
  const TRVItemOptions Options = D.GetItem(ItemNo)->ItemOptions;
  if (Ctrl) {
    // The character at Pos counts at once. The walk then goes left and stops at a space that has a
    // non-space on its right, which is where a word begins. In "ab cd " with Pos 6 it counts 6, 5
    // and 4 and stops at the space in 3, so "cd " goes with Count 3.
    int Count = 1;
    for (int P = Pos - 1; P >= 1; --P) {
      if (IsItemCharSpace(Text, P, Options) && !IsItemCharSpace(Text, P + 1, Options)) break;
      ++Count;
    }
    return Count;
  }
  // Pos + 1 is the caret offset just after the character at Pos. If the previous stop for offset 6
  // is 4, two units go.
  if (WholeCharacter) return Pos + 1 - D.PrevCharOffs(Text, ItemNo, Pos + 1);
  // One character: the two halves of a surrogate pair never part (a lone half is no text).
  if (Pos >= 2 && IsLowSurrogate(CodeUnitAt(Text, Pos, Options)) && IsHighSurrogate(CodeUnitAt(Text, Pos - 1, Options)))
    return 2;
  return 1;
}

// Call this after the reformat, since the item position is looked up among the new draw items. The
// caret line is built from the position as moved off a list marker.
void TRVEditRVData::TDeleteKey::SetCaretAfterDelete(int ItemNo, int Offset, bool ApplyCurPara) {
  int DOffs = 0;
  D.ItemToDrawItem(ItemNo, Offset, DOffs, D.CaretDrawItemNo);
  D.AdjustCaretOffMarker(true, DOffs);
  D.BuildCaretLine(DOffs - 2);
  D.UpdateCaret(true, false, true);
  if (ApplyCurPara) D.ApplyParaStyle(D.CurParaStyleNo, false);
}

// ---------------------------------------------------------------------------------------------
// Backspace

bool TRVEditRVData::HandleBackspace(bool Ctrl, bool WholeCharacter, bool FromLineEnd) {
  PrepareForEdit();
  CheckCaret();
  // The result of the key is whether this number moved. The nested calls further down can
  // therefore drop their own results, and a refusal anywhere below still comes out as false.
  const uint64_t Version = Items().Version();
  const TRVCharPos* P = CharPositions.GetItem(CaretOffs);
  CaretDrawItemNo = P->DrawItemNo;
  const TRVDrawLineInfo* D = DrawItems[CaretDrawItemNo];
  const int ItemNo = D->ItemNo;
  const bool IsText = GetItemStyle(ItemNo) >= 0;
  int DOffs = P->DrawItemOffset;
  // Coming from the start of the next screen line, the caret counts as standing after the whole
  // item, even where its last draw item stops short of the text's end. With Offs 5 and an end
  // offset of 11, DOffs becomes 7, and 5 + 7 - 1 gives 11 again.
  if (FromLineEnd && CaretDrawItemNo + 1 < DrawItems.Count() && DrawItems[CaretDrawItemNo + 1]->ItemNo != ItemNo)
    DOffs = IsText ? GetOffsAfterItem(ItemNo) - D->Offs + 1 : 1;
  if (IsItemParaReadOnly(ItemNo)) {
    Beep();
    return false;
  }
  // A position in a text item is Offs + DOffs - 1 and starts at 1; other items have 0 before them
  // and 1 after them.
  const bool AtItemStart = IsText ? D->Offs + DOffs - 2 <= 0 : DOffs == 0;
  if (CaretOffs == 0 && AtItemStart) {
    // Nothing precedes the first item. This return also lets the tests below read ItemNo - 1.
    if (ItemNo == 0) return false;
    const bool EmptyText = IsText && GetItemLength(ItemNo) == 0;
    // A full-line item is not deleted by a Backspace from beside it; the caret just steps over. An
    // empty text after such an item is let through, so that it can still be removed.
    if (GetItem(ItemNo)->TestTrait(itFullLine) || (GetItem(ItemNo - 1)->TestTrait(itFullLine) && !EmptyText)) {
      MoveCaretLeft(false, false);
      return false;
    }
  }
  TDeleteKey Key(*this);
  const TCustomRVItemInfo* Item = GetItem(ItemNo);
  // AtItemStart has to be tested before the style of ItemNo - 1 is read: together with CaretOffs
  // == 0 it proves that ItemNo is not 0, because that case has returned above. An item behind a
  // list marker is left to BackspaceAtLineStart, which removes the marker.
  if (CaretOffs == 0 && Item->GetContinuesPara() && !Item->GetLineBreakBefore() && AtItemStart &&
      GetItemStyle(ItemNo - 1) != rvsListMarker) {
    // The start of a wrapped screen line: the key acts at the end of the line above.
    --CaretDrawItemNo;
    BuildCaretLine(GetOffsAfterDrawItem(CaretDrawItemNo) - 2);
    CaretOffs = CharPositions.Count() - 1;
    // The nested call opens the undo group itself, so this branch returns before the one below is
    // begun.
    HandleBackspace(Ctrl, WholeCharacter, true);
    UpdateCaret(true, false, true);
    return Items().Version() != Version;
  }
  BeginUndoGroup(rvugDelete, true);
  if (CaretAtLineStart())
    Key.BackspaceAtLineStart(ItemNo);
  else
    Key.BackspaceInLine(ItemNo, IsText ? D->Offs + DOffs - 1 : DOffs, Ctrl, WholeCharacter);
  return Items().Version() != Version;
}

void TRVEditRVData::TDeleteKey::BackspaceInLine(int ItemNo, int ItemOffs, bool Ctrl, bool WholeCharacter) {
  // A caret at the start of an item inside a line acts on the end of the item before it.
  const bool IsText = D.GetItemStyle(ItemNo) >= 0;
  // The first position is 1 in text and 0 in other items. From there the key moves to the end of
  // the previous item, and the rest of the method sees just one case: something stands before the
  // caret.
  if ((IsText && ItemOffs <= 1) || (!IsText && ItemOffs == 0)) {
    if (ItemNo == 0) return;
    --ItemNo;
    ItemOffs = D.GetOffsAfterItem(ItemNo);
  }
  if (D.GetItemStyle(ItemNo) >= 0) {
    const std::string Text = D.GetItemTextRaw(ItemNo);
    const int Pos = ItemOffs - 1;
    const int Count = DeletionCount(Text, Pos, ItemNo, Ctrl, WholeCharacter);
    // Text that would lose all its characters takes the item route below, so no empty text is left
    // between other items. With length 3, a Count of 2 deletes characters and a Count of 3 removes
    // the item.
    if (Count < D.GetItemLength(ItemNo)) {
      DeleteCharsBeforeCaret(ItemNo, Pos, Count);
      return;
    }
  }
  const TCustomRVItemInfo* Item = D.GetItem(ItemNo);
  const bool AfterMarker = ItemNo > 0 && D.GetItemStyle(ItemNo - 1) == rvsListMarker;
  // The item can go outright if its line keeps a neighbour, before it or after it. A list marker
  // does not count as one: an item alone behind its marker is replaced by an empty text, which
  // keeps the paragraph and the marker.
  const bool NextContinues = ItemNo + 1 < D.GetItemCount() && D.GetItem(ItemNo + 1)->GetContinuesPara() &&
                             !D.GetItem(ItemNo + 1)->GetLineBreakBefore();
  if ((Item->GetContinuesPara() && !Item->GetLineBreakBefore() && !AfterMarker) || NextContinues)
    DeleteItemBeforeCaret(ItemNo);
  else
    ReplaceItemByEmptyText(ItemNo);
}

void TRVEditRVData::TDeleteKey::DeleteCharsBeforeCaret(int ItemNo, int Pos, int Count) {
  D.StateFlags |= rvstTypingChar;
  bool Allowed = false;
  {
    // The typing flag is up just while the change test runs, and the guard lowers it even if the
    // test throws.
    TScopeGuard Clear([this] { D.StateFlags &= ~rvstTypingChar; });
    Allowed = ChangeAllowed();
  }
  if (!Allowed) return;
  if (D.IsProtected(ItemNo, rvprModifyProtect)) {
    D.Beep();
    return;
  }
  // Measured before the deletion: if this paragraph's minimum width reached the text width, losing
  // characters may change the width of the document, and a full reformat is asked for.
  const int32_t W = D.GetMinParaWidth(ItemNo);
  // The first character to go, which is also where the caret ends up: Pos 6 with Count 3 deletes 4
  // to 6 and leaves the caret at offset 4.
  const int Index = Pos - Count + 1;
  D.DeleteSubstringWithUndo(ItemNo, Index, Count);
  if (TRVEditOwner* Ed = D.Editor()) Ed->AdjustLiveSpellingOnDelete(&D, ItemNo, Index, Count);
  D.ReformatAfterChange(D.CaretEdit(D.TextWidth <= W, First, Last, 0));
  SetCaretAfterDelete(ItemNo, Index, false);
}

// Also removes a list marker for BackspaceAtLineStart. The marker starts its paragraph, so the
// item after it takes over that start and the caret stands before that item.
void TRVEditRVData::TDeleteKey::DeleteItemBeforeCaret(int ItemNo) {
  if (!ChangeAllowed()) return;
  if (D.IsItemParaReadOnly(ItemNo) || D.IsProtected(ItemNo, rvprDeleteProtect)) {
    D.Beep();
    return;
  }
  // The last of the refusals, because a successful move already writes to the undo group.
  if (!D.MoveCheckpointOffItem(ItemNo, false)) {
    D.Beep();
    return;
  }
  // By default the caret goes to the end of the previous item; -1 records that there is none.
  int CaretItem = ItemNo > 0 ? ItemNo - 1 : -1;
  int CaretOffset = ItemNo > 0 ? D.GetOffsAfterItem(ItemNo - 1) : 0;
  // The change in the number of items, passed on to the reformat: -1 for the deletion, -2 when the
  // two neighbours also merge.
  int Delta = -1;
  int WidenedLast = -1, MarkerIndex = -1;
  std::unique_ptr<TRVIntegerList> ListNos;
  // The lists are collected while the item is still there, since it may itself be the marker whose
  // list needs renumbering.
  D.CollectListsInRange(ItemNo, ItemNo, true, WidenedLast, MarkerIndex, ListNos);
  const int32_t W = D.GetMinParaWidthOnOwnCanvas(ItemNo);
  const TCustomRVItemInfo* Item = D.GetItem(ItemNo);
  // These are copied now, because after the deletion ItemNo stands for the item that followed.
  const bool Continued = Item->GetContinuesPara() && !Item->GetLineBreakBefore();
  const bool LineBreak = Item->GetLineBreakBefore();
  const bool PageBreak = Item->GetPageBreakBefore();
  bool FullReformat = false;
  D.DeleteItemWithUndo(ItemNo, FullReformat);
  bool Handled = false;
  if (ItemNo < D.GetItemCount() && D.GetItem(ItemNo)->GetContinuesPara()) {
    bool StepNeedsFull = false;
    // The removed item opened the paragraph or the line, so its successor must open it in the same
    // way, with the same line break and page break. Otherwise the rest would run on into the text
    // above.
    if (!Continued || ItemNo == 0) {
      D.SetContinuesParaWithUndo(ItemNo, false, -1, StepNeedsFull);
      D.LiveSpellingItemChanged(ItemNo, 0, false);
      D.SetLineBreakWithUndo(ItemNo, LineBreak, StepNeedsFull);
      D.SetPageBreakWithUndo(ItemNo, PageBreak);
      FullReformat = FullReformat || StepNeedsFull;
      CaretItem = ItemNo;
      CaretOffset = D.GetOffsBeforeItem(ItemNo);
      Handled = true;
    } else if (ItemNo > 0 && D.CanMergeTextItems(ItemNo - 1, D.GetItem(ItemNo - 1), false, D.GetItem(ItemNo))) {
      // The seam has to be noted before the merge: with 4 characters in the left item, the
      // spelling check is told of offset 5.
      const int L = D.GetItemLength(ItemNo - 1);
      D.MergeWithNextItem(ItemNo - 1);
      D.LiveSpellingItemChanged(ItemNo - 1, L + 1, true);
      Delta = -2;
      Handled = true;
    }
  }
  if (!Handled && D.GetItemCount() > 0)
    D.LiveSpellingItemChanged(ItemNo < D.GetItemCount() ? ItemNo : ItemNo - 1, 0, false);
  const bool Full = FullReformat || D.TextWidth <= W;
  D.ReformatAfterChange(D.CaretEdit(Full, First, Last, Delta));
  // The first item went and no successor took its place in the paragraph, so the caret goes to the
  // start of the new first item.
  if (CaretItem < 0) {
    CaretItem = 0;
    CaretOffset = D.GetOffsBeforeItem(0);
  }
  SetCaretAfterDelete(CaretItem, CaretOffset, false);
  // Later markers are updated separately when just part of the document was reformatted; with a
  // full reformat this step is left out.
  if (!Full && ListNos) D.ReformatListsAfter(WidenedLast, MarkerIndex, -1, ListNos.get());
}

void TRVEditRVData::TDeleteKey::ReplaceItemByEmptyText(int ItemNo) {
  if (!ChangeAllowed()) return;
  if (D.IsItemParaReadOnly(ItemNo) || D.IsProtected(ItemNo, rvprDeleteProtect)) {
    D.Beep();
    return;
  }
  const TCustomRVItemInfo* Item = D.GetItem(ItemNo);
  // The replacement takes the paragraph start or line break of the old item, so the paragraph
  // boundaries stay where they are, but it is in the current styles.
  auto New = D.CreateTextItem(TRVTag(), D.CurParaStyleNo, D.CurTextStyleNo, Item->GetContinuesPara(),
                              Item->GetLineBreakBefore());
  if (Item->GetPageBreakBefore()) New->SetPageBreakBefore(true);
  if (Item->Checkpoint) {
    // The copy comes first: the next line removes the original, under undo, before its item is
    // deleted.
    New->Checkpoint = Item->Checkpoint->MakeCopy(D.TagsArePChars());
    D.DeleteCheckpointWithUndo(ItemNo);
  }
  if (Item->StyleNo >= 0) New->Tag = CopyTag(Item->Tag, D.TagsArePChars());
  const int32_t W = D.GetMinParaWidthOnOwnCanvas(ItemNo);
  bool FullReformat = false;
  D.DeleteItemWithUndo(ItemNo, FullReformat);
  std::string Empty;
  bool StepNeedsFull = false;
  D.InsertItemWithUndo(ItemNo, Empty, std::move(New), false, StepNeedsFull);
  D.LiveSpellingItemChanged(ItemNo, 0, true);
  D.ReformatAfterChange(D.CaretEdit(FullReformat || StepNeedsFull || D.TextWidth <= W, First, Last, 0));
  // An empty text has a single caret position, offset 1.
  SetCaretAfterDelete(ItemNo, 1, false);
}

void TRVEditRVData::TDeleteKey::BackspaceAtLineStart(int ItemNo) {
  // A page break takes a key press for itself. The paragraphs stay apart, and a second Backspace
  // goes on to the cases below.
  if (D.GetPageBreakBefore(ItemNo)) {
    if (!ChangeAllowed()) return;
    D.SetPageBreakWithUndo(ItemNo, false);
    D.InvalidateControl();
    return;
  }
  if (ItemNo > 0 && D.GetItemStyle(ItemNo - 1) == rvsListMarker) {
    DeleteItemBeforeCaret(ItemNo - 1);
    return;
  }
  if (ItemNo == 0) return;
  const bool Empty = D.GetItemStyle(ItemNo) >= 0 && D.GetItemLength(ItemNo) == 0;
  const bool PrevEmpty = D.GetItemStyle(ItemNo - 1) >= 0 && D.GetItemLength(ItemNo - 1) == 0;
  const auto Refuse = [this] { D.Beep(); };
  const bool EitherReadOnly = D.IsItemParaReadOnly(ItemNo) || D.IsItemParaReadOnly(ItemNo - 1);
  // When both items are empty this branch wins: the caret's own item goes and the previous
  // paragraph survives.
  if (Empty) {
    // DeleteEmptyCurrentItem
    if (!ChangeAllowed()) return;
    if (D.IsProtected(ItemNo, rvprDeleteProtect) || D.IsItemParaReadOnly(ItemNo) ||
        D.ItemHasPersistentCheckpoint(ItemNo))
      return Refuse();
    bool StepNeedsFull = false;
    D.DeleteItemWithUndo(ItemNo, StepNeedsFull);
    D.LiveSpellingItemChanged(ItemNo - 1, 0, false);
    D.ReformatAfterChange(D.CaretEdit(StepNeedsFull, First, Last, -1));
    SetCaretAfterDelete(ItemNo - 1, D.GetOffsAfterItem(ItemNo - 1), true);
    return;
  }
  if (PrevEmpty) {
    // DeleteEmptyPreviousItem
    if (!ChangeAllowed()) return;
    // The previous paragraph is a marker with an empty text. Its marker survives and takes in the
    // caret item, which is why that item's own paragraph must have no persistent checkpoint
    // either.
    const bool PrevAfterMarker = ItemNo - 1 > 0 && D.GetItemStyle(ItemNo - 2) == rvsListMarker;
    if (D.IsProtected(ItemNo - 1, rvprDeleteProtect) || EitherReadOnly || D.ParaHasPersistentCheckpoint(ItemNo - 1) ||
        (PrevAfterMarker && D.ParaHasPersistentCheckpoint(ItemNo)))
      return Refuse();
    bool StepNeedsFull = false, Full = false;
    const TCustomRVItemInfo* Prev = D.GetItem(ItemNo - 1);
    // If the empty item was no mere line break, the caret item must not stay one, since it now
    // stands at the place where that item began.
    if (!Prev->GetLineBreakBefore()) {
      D.SetLineBreakWithUndo(ItemNo, false, StepNeedsFull);
      Full = Full || StepNeedsFull;
    }
    // The caret item continues the paragraph that the marker starts, so it does not become a
    // paragraph start itself.
    if (PrevAfterMarker) {
      D.SetContinuesParaWithUndo(ItemNo, true, -1, StepNeedsFull);
      Full = Full || StepNeedsFull;
    } else if (Prev->StartsParagraph()) {
      // The caret item takes over the paragraph start and its page break.
      if (Prev->GetPageBreakBefore()) D.SetPageBreakWithUndo(ItemNo, true);
    }
    D.DeleteItemWithUndo(ItemNo - 1, StepNeedsFull);
    Full = Full || StepNeedsFull;
    // The caret item has moved down by one, so from here on ItemNo - 1 names it.
    D.LiveSpellingItemChanged(ItemNo - 1, 0, false);
    D.ReformatAfterChange(D.CaretEdit(Full, First, Last, -1));
    SetCaretAfterDelete(ItemNo - 1, D.GetOffsBeforeItem(ItemNo - 1), false);
    return;
  }
  if (!ChangeAllowed()) return;
  if (EitherReadOnly || D.IsProtected(ItemNo, rvprParaStartProtect) || D.ParaHasPersistentCheckpoint(ItemNo))
    return Refuse();
  if (D.CanMergeTextItems(ItemNo - 1, D.GetItem(ItemNo - 1), true, D.GetItem(ItemNo))) {
    // MergeWithPreviousParagraph
    const int Offset = D.GetItemLength(ItemNo - 1) + 1;
    bool StepNeedsFull = false;
    // The two texts must be in one paragraph before they are merged. The caret then goes to the
    // seam: after a text of 4 characters, to offset 5.
    D.SetContinuesParaWithUndo(ItemNo, true, -1, StepNeedsFull);
    D.MergeWithNextItem(ItemNo - 1);
    D.LiveSpellingItemChanged(ItemNo - 1, Offset, true);
    D.ReformatAfterChange(TRVItemsChange::DrawItems(First, Last, -1, D.CaretEditRepaint()));
    SetCaretAfterDelete(ItemNo - 1, Offset, true);
    return;
  }
  // JoinPreviousParagraph
  bool StepNeedsFull = false;
  // The items differ too much to merge, so both stay and just the boundary goes. The item count is
  // unchanged, hence the 0 below.
  D.SetContinuesParaWithUndo(ItemNo, true, -1, StepNeedsFull);
  D.ReformatAfterChange(D.CaretEdit(StepNeedsFull, First, Last, 0));
  SetCaretAfterDelete(ItemNo, D.GetOffsBeforeItem(ItemNo), true);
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
  // The last stop of a screen line need not be the end of its item, since a long text may wrap
  // there. AfterEnd tells the two apart: with length 5, the item offset must be 6.
  const bool AtLastStop = CaretOffs == CharPositions.Count() - 1;
  const bool AfterEnd = AtLastStop && (IsText ? D->Offs + DOffs - 1 > GetItemLength(ItemNo) : DOffs == 1);
  const bool EmptyText = IsText && GetItemLength(ItemNo) == 0;
  if (AfterEnd) {
    if (GetItem(ItemNo)->TestTrait(itFullLine) ||
        (ItemNo + 1 < GetItemCount() && GetItem(ItemNo + 1)->TestTrait(itFullLine) && !EmptyText)) {
      MoveCaretRight(false, false);
      return false;
    }
    // This return also guarantees that ItemNo + 1 exists wherever AfterEnd holds further down.
    if (ItemNo == GetItemCount() - 1) {
      // Nothing follows: only an empty last paragraph goes.
      if (EmptyText && ItemNo > 0) HandleBackspace(false, false, false);
      return Items().Version() != Version;
    }
  }
  TDeleteKey Key(*this);
  if (AfterEnd && GetItem(ItemNo + 1)->GetContinuesPara() && !GetItem(ItemNo + 1)->GetLineBreakBefore()) {
    // The paragraph was wrapped after the caret item: the key acts at the next line's start.
    ++CaretDrawItemNo;
    BuildCaretLine(GetOffsBeforeDrawItem(CaretDrawItemNo) - 2);
    CaretOffs = 0;
    // The second argument tells the nested call that the caret came from a line end, so that
    // DeleteInLine can catch characters left undrawn at the wrap.
    HandleDelete(Ctrl, true);
    UpdateCaret(true, false, true);
    return Items().Version() != Version;
  }
  BeginUndoGroup(rvugDelete, true);
  if (AfterEnd)
    Key.DeleteAtLineEnd(ItemNo);
  else
    Key.DeleteInLine(FromLineEnd);
  return Items().Version() != Version;
}

void TRVEditRVData::TDeleteKey::DeleteInLine(bool FromLineEnd) {
  const TRVCharPos* P = D.CharPositions.GetItem(D.CaretOffs);
  const TRVDrawLineInfo* Draw = D.DrawItems[P->DrawItemNo];
  // Reached when the screen line ends but its item does not, so the character to delete lies at or
  // before the start of the next draw item.
  if (D.CaretOffs == D.CharPositions.Count() - 1) {
    if (D.CaretDrawItemNo + 1 >= D.DrawItems.Count()) return;
    const TRVDrawLineInfo* N = D.DrawItems[D.CaretDrawItemNo + 1];
    // A gap means that characters at the wrap belong to neither draw item. A piece at Offs 1 with
    // Length 5 ends at 5; if the next starts at 7, character 6 is undrawn, and a Backspace from
    // the next line's start removes it. If the next starts at 6, its first character is the one to
    // delete.
    const bool Gap = N->ItemNo != Draw->ItemNo || N->Offs > Draw->Offs + Draw->Length;
    ++D.CaretDrawItemNo;
    D.BuildCaretLine(D.GetOffsBeforeDrawItem(D.CaretDrawItemNo) - 2);
    D.CaretOffs = 0;
    if (Gap)
      D.HandleBackspace(false, true, false);
    else
      D.HandleDelete(false, true);
    D.UpdateCaret(true, false, true);
    return;
  }
  // The item begins on this line, yet its drawn part starts after offset 1. The undrawn characters
  // before it follow the old caret position, so they go first, by Backspace.
  if (FromLineEnd && P->DrawItemNo > 0 && D.DrawItems[P->DrawItemNo - 1]->ItemNo != Draw->ItemNo && Draw->Offs > 1) {
    D.HandleBackspace(false, true, false);
    D.UpdateCaret(true, false, true);
    return;
  }
  // The next stop may belong to another draw item, so CaretDrawItemNo has to follow.
  // WholeCharacter makes the Backspace take everything back to the previous character boundary.
  ++D.CaretOffs;
  D.CaretDrawItemNo = D.CharPositions.GetItem(D.CaretOffs)->DrawItemNo;
  D.HandleBackspace(false, true, false);
}

// Needs an item after ItemNo; HandleDelete has returned already if there is none.
void TRVEditRVData::TDeleteKey::DeleteAtLineEnd(int ItemNo) {
  const auto Refuse = [this] { D.Beep(); };
  const bool EmptyText = D.GetItemStyle(ItemNo) >= 0 && D.GetItemLength(ItemNo) == 0;
  const bool NextEmpty = D.GetItemStyle(ItemNo + 1) >= 0 && D.GetItemLength(ItemNo + 1) == 0;
  if (EmptyText || NextEmpty) {
    // DeleteEmptyItemAtLineEnd
    const int Target = EmptyText ? ItemNo : ItemNo + 1;
    const bool DeletingCurrent = EmptyText;
    if (!ChangeAllowed()) return;
    const bool AfterMarker = Target > 0 && D.GetItemStyle(Target - 1) == rvsListMarker;
    if (D.IsProtected(Target, rvprDeleteProtect) || D.IsItemParaReadOnly(Target) ||
        D.ParaHasPersistentCheckpoint(Target) || (AfterMarker && D.IsProtected(Target - 1, rvprDeleteProtect)))
      return Refuse();
    bool StepNeedsFull = false, Full = false;
    const TCustomRVItemInfo* T = D.GetItem(Target);
    // The following item takes the place of the removed one, and so becomes a paragraph start
    // where that was one. It inherits the page break unless a marker carried the paragraph start.
    if (DeletingCurrent && Target + 1 < D.GetItemCount() && !T->GetLineBreakBefore()) {
      D.SetLineBreakWithUndo(Target + 1, false, StepNeedsFull);
      Full = Full || StepNeedsFull;
      if (T->StartsParagraph() && T->GetPageBreakBefore() && !AfterMarker) D.SetPageBreakWithUndo(Target + 1, true);
    }
    int Delta = -1;
    int WidenedLast = -1, MarkerIndex = -1;
    std::unique_ptr<TRVIntegerList> ListNos;
    int Removed = Target;
    if (AfterMarker) {
      D.CollectListsInRange(Target - 1, Target - 1, true, WidenedLast, MarkerIndex, ListNos);
      // The higher index goes first, so that Target - 1 still names the marker in the second
      // deletion.
      D.DeleteItemWithUndo(Target, StepNeedsFull);
      Full = Full || StepNeedsFull;
      D.DeleteItemWithUndo(Target - 1, StepNeedsFull);
      Full = Full || StepNeedsFull;
      Delta = -2;
      Removed = Target - 1;
    } else {
      D.DeleteItemWithUndo(Target, StepNeedsFull);
      Full = Full || StepNeedsFull;
    }
    if (Removed < D.GetItemCount()) D.LiveSpellingItemChanged(Removed, 0, false);
    int CItem, COffs;
    if (DeletingCurrent) {
      // The item that moved into the gap gets the caret, past its marker if it starts with one. If
      // the removed item was the last, the caret goes to the end of what is left.
      if (Removed < D.GetItemCount()) {
        CItem = Removed;
        COffs = D.GetOffsBeforeItem(CItem);
        D.AdjustItemPosOffMarker(CItem, COffs, true);
      } else {
        CItem = D.GetItemCount() - 1;
        COffs = D.GetOffsAfterItem(CItem);
      }
    } else {
      CItem = Removed - 1;
      COffs = D.GetOffsAfterItem(CItem);
    }
    D.ReformatAfterChange(D.CaretEdit(Full, First, Last, Delta));
    // The current paragraph style is applied again just when the empty item below was removed and
    // the caret stayed in its own paragraph.
    SetCaretAfterDelete(CItem, COffs, !DeletingCurrent);
    if (!Full && ListNos) D.ReformatListsAfter(WidenedLast, MarkerIndex, -1, ListNos.get());
    return;
  }
  if (!ChangeAllowed()) return;
  const bool EitherReadOnly = D.IsItemParaReadOnly(ItemNo) || D.IsItemParaReadOnly(ItemNo + 1);
  if (EitherReadOnly || D.IsProtected(ItemNo + 1, rvprParaStartProtect) || D.ParaHasPersistentCheckpoint(ItemNo + 1))
    return Refuse();
  if (D.CanMergeTextItems(ItemNo, D.GetItem(ItemNo), true, D.GetItem(ItemNo + 1))) {
    // MergeWithNextParagraph
    const int32_t W = D.GetMinParaWidth(ItemNo);
    // Taken before the merge, when the end of this text is still known; the appended text begins
    // exactly there, so the caret does not move.
    const int Offset = D.GetOffsAfterItem(ItemNo);
    bool StepNeedsFull = false;
    D.SetContinuesParaWithUndo(ItemNo + 1, true, -1, StepNeedsFull);
    D.MergeWithNextItem(ItemNo);
    D.LiveSpellingItemChanged(ItemNo, Offset, true);
    D.ReformatAfterChange(D.CaretEdit(W >= D.TextWidth, First, Last, -1));
    SetCaretAfterDelete(ItemNo, Offset, true);
    return;
  }
  // JoinNextParagraph
  const bool NextIsMarker = D.GetItemStyle(ItemNo + 1) == rvsListMarker;
  // Joining removes the next paragraph's marker, so the marker's own delete protection is tested
  // too, before anything is written.
  if (NextIsMarker && (D.IsProtected(ItemNo + 1, rvprDeleteProtect))) return Refuse();
  bool StepNeedsFull = false, Full = false;
  int Delta = 0;
  const int Offset = D.GetOffsAfterItem(ItemNo);
  int WidenedLast = -1, MarkerIndex = -1;
  std::unique_ptr<TRVIntegerList> ListNos;
  if (NextIsMarker) {
    D.CollectListsInRange(ItemNo + 1, ItemNo + 1, true, WidenedLast, MarkerIndex, ListNos);
    D.DeleteItemWithUndo(ItemNo + 1, StepNeedsFull);
    Full = Full || StepNeedsFull;
    Delta = -1;
  }
  // The marker may have been the last item, in which case nothing is left to join.
  if (ItemNo + 1 < D.GetItemCount()) {
    D.SetContinuesParaWithUndo(ItemNo + 1, true, -1, StepNeedsFull);
    Full = Full || StepNeedsFull;
    // With the marker gone, two texts may now stand side by side. Without a marker, the merge test
    // above has already turned this pair down. Deleting the marker and merging take out two items,
    // hence -2.
    if (NextIsMarker && D.CanMergeTextItems(ItemNo, D.GetItem(ItemNo), false, D.GetItem(ItemNo + 1))) {
      const int L = D.GetItemLength(ItemNo);
      D.MergeWithNextItem(ItemNo);
      D.LiveSpellingItemChanged(ItemNo, L + 1, true);
      Delta = -2;
    } else {
      D.LiveSpellingItemChanged(ItemNo + 1, 0, false);
    }
  }
  D.ReformatAfterChange(D.CaretEdit(Full, First, Last, Delta));
  SetCaretAfterDelete(ItemNo, Offset, true);
  if (!Full && ListNos) D.ReformatListsAfter(WidenedLast, MarkerIndex, -1, ListNos.get());
}

}  // namespace quillamy
