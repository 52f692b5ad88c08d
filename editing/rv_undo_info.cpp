/*
 * Performs undo steps by handing a record's saved values, text or items to a recording call of the
 * editing data. The two typing records differ: they edit the item text themselves and add the
 * opposite entry to RedoList or UndoList directly. Several records save the paragraph's minimum
 * width before a change and compare it afterwards, so the order is RequiresFullReformatBefore,
 * Undo, then RequiresFullReformatAfter. Items still held when a record is destroyed go through
 * FreeUndoItem.
 */
#include "editing/rv_undo_info.h"

#include "editing/rv_edit_data.h"
#include "editing/rv_undo_list.h"
#include "model/rv_unicode.h"
#include "platform/base/exceptions.h"

namespace quillamy {

// Takes ownership. A null Item, as left behind once a record has given it away, is ignored; a null
// RVData skips the notifications but still frees the item.
void FreeUndoItem(std::unique_ptr<TCustomRVItemInfo> Item, TCustomRVData* RVData) {
  if (!Item) return;
  if (RVData) {
    std::string Empty;
    RVData->DoItemAction(rviaDestroying, Item.get(), Empty, RVData);
    // The item is held by a record, not by the document, so -1 stands in for its number.
    RVData->NotifyControlAction(rvcaDestroyInUndoList, -1, Item.get());
  }
  Item->Tag = TRVTag();
  Item->Checkpoint.reset();
  Item.reset();
}

// Null for a record in no list. OwnerList must still be alive when a record that holds items is
// destroyed, because the destructors come through here.
TCustomRVData* TRVUndoInfo::GetRVData() const { return OwnerList ? OwnerList->DocData : nullptr; }

// With TextWidth 500, 400 to 450 gives false, 400 to 520 true, and 600 to 550 true because the old
// width already overflowed. The tests differ at the limit: 500 counts as too wide before the
// change, but not after it.
bool WidthChangeNeedsFullReformat(TRVEditRVData& RVData, int ItemNo, int32_t WidthBefore) {
  const int32_t W = RVData.GetMinParaWidthOnOwnCanvas(ItemNo);
  return W != WidthBefore && (WidthBefore >= RVData.TextWidth || W > RVData.TextWidth);
}

// A LastItemNo of -1 means a single item: ItemNo 4 gives 4 to 4.
void TRVUndoItemNoInfo::GetItemRange(int& First, int& Last, TRVEditRVData&) {
  if (ItemNo < 0) return;
  First = ItemNo;
  Last = LastItemNo >= 0 ? LastItemNo : ItemNo;
}

TRVUndoItemInfo::~TRVUndoItemInfo() { FreeUndoItem(std::move(Item), GetRVData()); }

TRVUndoStringItemListInfo::~TRVUndoStringItemListInfo() {
  for (auto& E : Items) FreeUndoItem(std::move(E.Item), GetRVData());
}

// Without LastItemNo the range ends one past the held items: start 3 with two items gives 3 to 5.
// Undo of a deletion empties Items, so ask for the range before it.
void TRVUndoItemRangeInfo::GetItemRange(int& First, int& Last, TRVEditRVData&) {
  First = StartItemNo;
  Last = LastItemNo >= 0 ? LastItemNo : StartItemNo + static_cast<int>(Items.size());
}

// ---- items ----

void TRVUndoDeleteItemInfo::Undo(TRVEditRVData& RVData) {
  RVData.InsertItemWithUndo(ItemNo, s, std::move(Item), true, FullReformat);
}

// Measures the paragraph with the item back in place, so ItemNo is meaningful here only after
// Undo.
bool TRVUndoDeleteItemInfo::RequiresFullReformatAfter(TRVEditRVData& RVData) {
  return FullReformat || RVData.GetMinParaWidthOnOwnCanvas(ItemNo) > RVData.TextWidth;
}

void TRVUndoDeleteItemsInfo::Undo(TRVEditRVData& RVData) {
  const int Count = static_cast<int>(Items.size());
  RVData.InsertItemsWithUndo(StartItemNo, Items, true, FullReformat);
  // Kept for RequiresFullReformatAfter, which can't count Items once they are cleared: start 3
  // with two items gives 4.
  EndItemNo = StartItemNo + Count - 1;
  Items.clear();
}

bool TRVUndoDeleteItemsInfo::RequiresFullReformatAfter(TRVEditRVData& RVData) {
  return FullReformat || RVData.GetMinItemsRangeWidth(StartItemNo, EndItemNo) > RVData.TextWidth;
}

void TRVUndoInsertItemInfo::Undo(TRVEditRVData& RVData) { RVData.DeleteItemWithUndo(ItemNo, FullReformat); }

// Asked while the inserted item is still in the document, since Undo deletes it.
bool TRVUndoInsertItemInfo::RequiresFullReformatBefore(TRVEditRVData& RVData) {
  return RVData.GetMinParaWidthOnOwnCanvas(ItemNo) >= RVData.TextWidth;
}

void TRVUndoInsertItemsInfo::Undo(TRVEditRVData& RVData) {
  // The end is inclusive: ItemNo 5 with Count 3 deletes 5 to 7.
  RVData.DeleteItemsWithUndo(ItemNo, ItemNo + Count - 1, FullReformat);
}

bool TRVUndoInsertItemsInfo::RequiresFullReformatBefore(TRVEditRVData& RVData) {
  return RVData.GetMinItemsRangeWidth(ItemNo, ItemNo + Count - 1) >= RVData.TextWidth;
}

void TRVUndoModifyItemInfo::Undo(TRVEditRVData& RVData) { RVData.ModifyItemWithUndo(ItemNo, s, std::move(Item)); }

// Estimates the width after the swap without touching the document, by taking off the current
// item's minimum width and adding the held one's. With TextWidth 500, a paragraph of 600 whose
// item goes from 600 to 300 is predicted at 300, and the old overflow makes the answer true. Undo
// gives Item away, so this has to be asked first.
bool TRVUndoModifyItemInfo::RequiresFullReformatBefore(TRVEditRVData& RVData) {
  if (!Item) return false;
  const int32_t P = RVData.GetMinParaWidthOnOwnCanvas(ItemNo);
  TCanvas* Canvas = RVData.GetCanvas();
  const int32_t Predicted = P - RVData.GetItem(ItemNo)->MeasureMinWidth(nullptr, Canvas, &RVData) +
                            Item->MeasureMinWidth(nullptr, Canvas, &RVData);
  return Predicted != P && (Predicted > RVData.TextWidth || P >= RVData.TextWidth);
}

void TRVUndoReplaceItemInfo::Undo(TRVEditRVData& RVData) { RVData.ReplaceItemWithUndo(ItemNo, std::move(Item)); }

// ---- text ----

void TRVUndoDeleteSubstringInfo::Undo(TRVEditRVData& RVData) {
  // Must precede the change, or RequiresFullReformatAfter would compare the new width with itself.
  // The other Undo methods that set WidthBefore keep this order.
  WidthBefore = RVData.GetMinParaWidthOnOwnCanvas(ItemNo);
  RVData.InsertSubstringWithUndo(ItemNo, Index, s);
}

bool TRVUndoDeleteSubstringInfo::RequiresFullReformatAfter(TRVEditRVData& RVData) {
  return WidthChangeNeedsFullReformat(RVData, ItemNo, WidthBefore);
}

void TRVUndoInsertSubstringInfo::Undo(TRVEditRVData& RVData) {
  WidthBefore = RVData.GetMinParaWidthOnOwnCanvas(ItemNo);
  RVData.DeleteSubstringWithUndo(ItemNo, Index, Length);
}

bool TRVUndoInsertSubstringInfo::RequiresFullReformatAfter(TRVEditRVData& RVData) {
  return WidthChangeNeedsFullReformat(RVData, ItemNo, WidthBefore);
}

void TRVUndoChangeTextInfo::Undo(TRVEditRVData& RVData) {
  WidthBefore = RVData.GetMinParaWidthOnOwnCanvas(ItemNo);
  RVData.ChangeTextWithUndo(ItemNo, s);
}

bool TRVUndoChangeTextInfo::RequiresFullReformatAfter(TRVEditRVData& RVData) {
  return WidthChangeNeedsFullReformat(RVData, ItemNo, WidthBefore);
}

// Removes one character per call, the last one typed, and stays usable for the next call with
// Length one less. Index 5 and Length 3 remove the character at offset 7.
void TRVUndoTypingInfo::Undo(TRVEditRVData& RVData) {
  // Everything is checked before anything changes: a failure leaves the document as it was.
  if (Length <= 0) return;
  std::string Text = RVData.GetItemTextRaw(ItemNo);
  const int Pos = Index + Length - 1;
  std::string Removed;
  if (Unicode) {
    CheckUnicodeTextLength(Text.size());
    const size_t B = static_cast<size_t>(Pos - 1) * 2;
    // B is unsigned and computed before this check: for Pos 0 it wraps so that B + 2 is 0, and
    // only the Pos < 1 test catches it.
    if (Pos < 1 || B + 2 > Text.size()) RaiseUnicodeError();
    Removed = Text.substr(B, 2);
    Text.erase(B, 2);
  } else {
    if (Pos < 1 || static_cast<size_t>(Pos) > Text.size()) throw EViruZoviError(errRVItemRangeError);
    Removed = Text.substr(static_cast<size_t>(Pos - 1), 1);
    Text.erase(static_cast<size_t>(Pos - 1), 1);
  }
  WidthBefore = RVData.GetMinParaWidthOnOwnCanvas(ItemNo);
  --Length;
  RVData.Items().SetText(ItemNo, std::move(Text));
  // Length is already reduced, so this is the caret offset after the removed character: 5 + 2 + 1
  // = 8 in the case above.
  RVData.RedoList->AddRedoTyping(Removed, ItemNo, Index + Length + 1);
}

// Retypes one character per call, taken from the end of s. Index stays fixed while s shrinks, so
// each character lands one place further right: with Index 4 and s "cb", b goes to offset 2, then
// c to offset 3.
void TRVRedoTypingInfo::Undo(TRVEditRVData& RVData) {
  const int L = CharCount();
  if (L == 0) return;
  std::string Text = RVData.GetItemTextRaw(ItemNo);
  const size_t Width = Unicode ? 2 : 1;
  if (Unicode) {
    CheckUnicodeTextLength(s.size());
    CheckUnicodeTextLength(Text.size());
  }
  const size_t At = static_cast<size_t>(Index - L - 1) * Width;
  // Also rejects an At that wrapped below zero. At equal to the text size is allowed and appends.
  if (Index - L < 1 || At > Text.size()) throw EViruZoviError(errRVItemRangeError);
  WidthBefore = RVData.GetMinParaWidthOnOwnCanvas(ItemNo);
  Text.insert(At, s.substr(s.size() - Width));
  s.resize(s.size() - Width);
  RVData.Items().SetText(ItemNo, std::move(Text));
  // L was counted before s shrank, so Index - L is the 1-based offset of the character just put
  // back.
  RVData.UndoList->AddTyping(ItemNo, Index - L, Unicode);
}

bool TRVRedoTypingInfo::RequiresFullReformatAfter(TRVEditRVData& RVData) {
  return WidthChangeNeedsFullReformat(RVData, ItemNo, WidthBefore);
}

// ---- paragraphs and flags ----

void TRVUndoNewLineInfo::Undo(TRVEditRVData& RVData) {
  RVData.SetContinuesParaWithUndo(ItemNo, WasContinuesPara, OldParaNo, FullReformat, true);
}

void TRVUndoBRInfo::Undo(TRVEditRVData& RVData) {
  // Only fills the call's argument; its value is not kept, and this record leaves
  // RequiresFullReformatAfter at the base answer, false.
  bool Full = false;
  RVData.SetLineBreakWithUndo(ItemNo, WasBR, Full);
}

void TRVUndoPageBreakInfo::Undo(TRVEditRVData& RVData) {
  RVData.SetPageBreakWithUndo(ItemNo, WasPageBreak);
  // Giving the page break back cleared the line break the item kept beside it.
  bool Full = false;
  if (WasLineBreak) RVData.SetLineBreakWithUndo(ItemNo, true, Full);
}

void TRVUndoParaListInfo::Undo(TRVEditRVData& RVData) { RVData.SetParaNoListWithUndo(StartItemNo, List, FullReformat); }

void TRVUndoParaListInfo::GetItemRange(int& First, int& Last, TRVEditRVData&) {
  First = StartItemNo;
  // One past the last changed item: start 2 with three numbers gives 2 to 5.
  Last = StartItemNo + List.Count();
}

void TRVUndoParaInfo::Undo(TRVEditRVData& RVData) {
  RVData.SetParaNoWithUndo(ItemNo, ItemNo + Count - 1, ParaNo, FullReformat);
}

void TRVUndoParaInfo::GetItemRange(int& First, int& Last, TRVEditRVData&) {
  First = ItemNo;
  // Reaches one item beyond those Undo changes: ItemNo 4 with Count 2 changes 4 and 5 but reports
  // 4 to 6.
  Last = ItemNo + Count;
}

void TRVUndoStyleNoInfo::Undo(TRVEditRVData& RVData) {
  WidthBefore = RVData.GetMinParaWidthOnOwnCanvas(ItemNo);
  RVData.SetStyleNoWithUndo(ItemNo, WasStyleNo);
}

bool TRVUndoStyleNoInfo::RequiresFullReformatAfter(TRVEditRVData& RVData) {
  return WidthChangeNeedsFullReformat(RVData, ItemNo, WidthBefore);
}

void TRVUndoAssociatedTextStyleNoInfo::Undo(TRVEditRVData& RVData) {
  // The inherited RequiresFullReformatAfter reads this, so the override has to set it too.
  WidthBefore = RVData.GetMinParaWidthOnOwnCanvas(ItemNo);
  RVData.SetAssociatedTextStyleNoWithUndo(ItemNo, WasStyleNo);
}

void TRVUndoTagInfo::Undo(TRVEditRVData& RVData) { RVData.SetTagWithUndo(ItemNo, WasTag, false); }

// ---- checkpoints ----

void TRVUndoAddCPInfo::Undo(TRVEditRVData& RVData) { RVData.DeleteCheckpointWithUndo(ItemNo); }

void TRVUndoDeleteCPInfo::Undo(TRVEditRVData& RVData) { RVData.AddCheckpointWithUndo(ItemNo, std::move(Checkpoint)); }

// ---- item properties ----

void TRVUndoResizeInfo::Undo(TRVEditRVData& RVData) {
  WidthBefore = RVData.GetMinParaWidthOnOwnCanvas(ItemNo);
  RVData.ResizeControlWithUndo(ItemNo, OldWidth, OldHeight, false);
}

bool TRVUndoResizeInfo::RequiresFullReformatAfter(TRVEditRVData& RVData) {
  return WidthChangeNeedsFullReformat(RVData, ItemNo, WidthBefore);
}

void TRVUndoExtraIntProperty::Undo(TRVEditRVData& RVData) {
  WidthBefore = RVData.GetMinParaWidthOnOwnCanvas(ItemNo);
  RVData.SetExtraIntPropertyWithUndo(ItemNo, Prop, OldValue);
}

bool TRVUndoExtraIntProperty::RequiresFullReformatAfter(TRVEditRVData& RVData) {
  return WidthChangeNeedsFullReformat(RVData, ItemNo, WidthBefore);
}

void TRVUndoExtraStrProperty::Undo(TRVEditRVData& RVData) {
  RVData.SetExtraStrPropertyWithUndo(ItemNo, Prop, OldValue);
}

// Saves the old width here, not in Undo, so it must run before the change even if the caller
// ignores the answer. When it returns early WidthBefore is not set, and RequiresFullReformatAfter
// makes the same test before reading it.
bool TRVUndoModifyItemProps::RequiresFullReformatBefore(TRVEditRVData& RVData) {
  if (!(ChangesSize && ChangesWidth)) return false;
  WidthBefore = RVData.GetMinParaWidthOnOwnCanvas(ItemNo);
  return WidthBefore >= RVData.TextWidth;
}

bool TRVUndoModifyItemProps::RequiresFullReformatAfter(TRVEditRVData& RVData) {
  if (!(ChangesSize && ChangesWidth)) return false;
  const int32_t W = RVData.GetMinParaWidthOnOwnCanvas(ItemNo);
  // Covers only growth past the limit; an old width that already reached it was answered by
  // RequiresFullReformatBefore.
  return W != WidthBefore && W > RVData.TextWidth;
}

void TRVUndoModifyItemIntProperty::Undo(TRVEditRVData& RVData) {
  TRVUndoModifyItemProps* Opposite = RVData.SetItemIntPropertyWithUndo(ItemNo, Target, PropName, OldValue, ChangesSize,
                                                                       ChangesWidth, GetOppositeClass());
  // Opposite may be null, so an override of InitOppositeInfo has to check it.
  InitOppositeInfo(Opposite);
}

void TRVUndoModifyItemIntProperties::Undo(TRVEditRVData& RVData) {
  TRVUndoModifyItemProps* Opposite =
      RVData.SetItemIntPropertiesWithUndo(ItemNo, Target, Values, ChangesSize, ChangesWidth, GetOppositeClass());
  InitOppositeInfo(Opposite);
}

// Flips the bracket because undoing runs a series backwards: its closing record comes first and
// has to open the opposite series.
void TRVUndoModifyItemTerminator::Undo(TRVEditRVData& RVData) { RVData.AddModifyItemTerminator(ItemNo, !IsOpening); }

void TRVUndoReformateRange::Undo(TRVEditRVData& RVData) {
  RVData.AddReformatRangeRecord(ItemNo, LastItemNo, ReformatRoot);
}

// Defined here because the header only forward-declares TRVUndoList, and destroying the NestedList
// pointer needs the full type.
TRVCompositeUndo::TRVCompositeUndo() = default;
TRVCompositeUndo::~TRVCompositeUndo() = default;

// However many steps are nested, they count as touching the one item ItemNo.
void TRVCompositeUndo::GetItemRange(int& First, int& Last, TRVEditRVData&) {
  First = ItemNo;
  Last = ItemNo;
}

void TRVCompositeUndo::Undo(TRVEditRVData& RVData) {
  if (NestedList && NestedList->Count() > 0) NestedList->Undo(RVData);
}

}  // namespace quillamy
