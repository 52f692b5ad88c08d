// The recording primitives of the editing data. Each records its undo record (when a history
// is recording) before it changes anything, and touches the item list whenever it changes an
// item through its pointer. None reformats; those that may change the width a paragraph
// needs say so through FullReformat.
#include <algorithm>

#include "editing/rv_edit_data.h"
#include "model/rv_control_item.h"
#include "model/rv_int_props.h"
#include "model/rv_style.h"
#include "model/rv_unicode.h"
#include "platform/base/exceptions.h"
#include "platform/base/scope_guard.h"
#include "platform/host/control.h"

namespace quillamy {

namespace {

// Raised by AddCheckpointWithUndo when the slot is already taken and by DeleteCheckpointWithUndo
// when it is empty.
inline constexpr const char* errRVCheckpoint = "Checkpoint error";
inline constexpr const char* errRVUndo = "Undo error";

// A null style sheet, a negative number or one past the end of the text styles gives false, so
// SetStyleNoWithUndo can ask about any number; an unknown style counts as not Unicode.
bool IsUnicodeStyle(const TRVStyle* S, int32_t StyleNo) {
  return S && StyleNo >= 0 && StyleNo < S->TextStyles().Count() && S->TextStyles().GetItem(StyleNo)->Unicode;
}

}  // namespace

// The search begins after Index, so Index itself may be the item that starts the paragraph. With
// five items of which 0 and 3 start paragraphs, Index 0 gives 2 and Index 3 gives 4; with no later
// start the last item is the end.
int TRVEditRVData::GetParaSectionEnd(int Index) const {
  const int N = GetItemCount();
  for (int I = Index + 1; I < N; ++I)
    if (GetItem(I)->StartsParagraph()) return I - 1;
  return N - 1;
}

// ---- items ----

void TRVEditRVData::DeleteItemWithUndo(int ItemNo, bool& FullReformat) {
  CheckItemNo(ItemNo);
  // Measured while the item is still there. A paragraph that needs exactly TextWidth may be the
  // one that sets it, so taking something out of it can change the width of the whole layout.
  FullReformat = GetMinParaWidthOnOwnCanvas(ItemNo) == TextWidth;
  TRVUndoList* L = GetUndoList();
  // The item hears of it before anything is recorded: a table closes its cell editor, whose
  // history becomes a step of the document, and that step (or the undo limit trimming older
  // ones) must not free what this deletion records.
  if (L) GetItem(ItemNo)->NotifyMovingToUndoList(ItemNo, this, nullptr);
  // The checkpoint leaves with a record of its own while the item still has its number. Otherwise
  // the checkpoint list would go on linking to a checkpoint whose item is no longer in the
  // document.
  if (GetItem(ItemNo)->Checkpoint) DeleteCheckpointWithUndo(ItemNo);
  if (L) {
    auto R = std::make_unique<TRVUndoDeleteItemInfo>();
    R->ItemNo = ItemNo;
    R->s = GetItemTextRaw(ItemNo);
    // The history owns the record after AddInfo, so Raw is the way back to it. The item is moved
    // in only afterwards: if AddInfo throws, the item is still in the document.
    TRVUndoDeleteItemInfo* Raw = R.get();
    L->AddInfo(std::move(R));
    Raw->Item = Items().ReleaseItem(ItemNo);
  } else {
    FreeItemAt(ItemNo, false);
  }
  // Releasing or freeing the item leaves its entry in the list. The entry goes here, and only now
  // do the numbers of the following items drop by one.
  Items().Delete(ItemNo);
}

// Removes First..Last, both included, under one delete record, with checkpoints recorded
// separately before it. An empty range returns at once and leaves FullReformat as the caller
// passed it.
void TRVEditRVData::DeleteItemsWithUndo(int First, int Last, bool& FullReformat) {
  if (Last < First) return;
  CheckItemNo(First);
  CheckItemNo(Last);
  FullReformat = GetMinItemsRangeWidth(First, Last) == TextWidth;
  TRVUndoList* L = GetUndoList();
  // The items hear of it before anything is recorded (see DeleteItemWithUndo).
  if (L)
    for (int I = Last; I >= First; --I) GetItem(I)->NotifyMovingToUndoList(I, this, nullptr);
  // No entry has left the list yet, so each checkpoint is recorded under the number its item still
  // has.
  for (int I = Last; I >= First; --I)
    if (GetItem(I)->Checkpoint) DeleteCheckpointWithUndo(I);
  TRVUndoDeleteItemsInfo* Raw = nullptr;
  if (L) {
    auto R = std::make_unique<TRVUndoDeleteItemsInfo>();
    R->StartItemNo = First;
    Raw = R.get();
    L->AddInfo(std::move(R));
  }
  // The items leave first and their entries go in one step: removing them one by one moved
  // the rest of the document once per item.
  for (int I = Last; I >= First; --I) {
    // Entries are stored last item first: for 3..5 the record holds 5, 4, 3. InsertItemsWithUndo
    // expects this order, since it puts each entry at the same place. The braces evaluate left to
    // right, so the text is read before the item is released.
    if (Raw)
      Raw->Items.push_back({GetItemTextRaw(I), Items().ReleaseItem(I)});
    else
      FreeItemAt(I, false);
  }
  Items().Delete(First, Last - First + 1);
}

// Takes ownership of Item and puts it before the item now at ItemNo; ItemNo equal to the item
// count appends. FromUndo adds the call that tells the item it is coming back from the history.
void TRVEditRVData::InsertItemWithUndo(int ItemNo, std::string& Text, std::unique_ptr<TCustomRVItemInfo> Item,
                                       bool FromUndo, bool& FullReformat) {
  FullReformat = false;
  if (!Item || ItemNo < 0 || ItemNo > GetItemCount()) throw EViruZoviError(errRVItemRangeError);
  int Section = -1;
  // A new item that starts a paragraph in the middle of another one cuts it in two, and the rest
  // then belongs to the new item's paragraph. Section is the last item of that rest in the
  // numbering before the insertion, or -1 when nothing is cut off.
  if (Item->StartsParagraph() && ItemNo < GetItemCount() && !GetItem(ItemNo)->StartsParagraph())
    Section = GetParaSectionEnd(ItemNo);
  // The checkpoint is taken off so that the item enters the list without one;
  // AddCheckpointWithUndo refuses an item that already has a checkpoint. It is linked and recorded
  // at the end, when the item has its number.
  std::unique_ptr<TRVCPInfo> CP = std::move(Item->Checkpoint);
  if (TRVUndoList* L = GetUndoList()) {
    auto R = std::make_unique<TRVUndoInsertItemInfo>();
    R->ItemNo = ItemNo;
    R->LastItemNo = Section;
    L->AddInfo(std::move(R));
  }
  // The order matters: NotifyInserting comes while the item is still outside the list, the other
  // notifications once it has a number. Raw stays usable after the list has taken ownership.
  Item->NotifyInserting(this, Text, false);
  TCustomRVItemInfo* Raw = Item.get();
  Items().Insert(ItemNo, Text, std::move(Item));
  Raw->NotifyInserted(this, ItemNo);
  AddMarkerToList(ItemNo);
  if (FromUndo) Raw->NotifyMovingFromUndoList(ItemNo, this);
  Raw->ApplyPalette(GetDoInPaletteMode(), false, GetRVPalette(), GetRVLogPalette());
  // The insertion has moved the rest by one. Inserting at 2 with Section 3 means that items 3 to 4
  // now take the new item's paragraph number.
  if (Section != -1) SetParaNoWithUndo(ItemNo + 1, Section + 1, Raw->ParaNo, FullReformat);
  if (CP) AddCheckpointWithUndo(ItemNo, std::move(CP));
}

// Each entry goes in at the same ItemNo and pushes the earlier ones down, so List must be in
// reverse document order: C, B, A inserted at 4 become A, B, C at 4, 5, 6. The items are moved out
// and List is left empty.
void TRVEditRVData::InsertItemsWithUndo(int ItemNo, TRVItemEntries& List, bool FromUndo, bool& FullReformat) {
  FullReformat = false;
  if (List.empty()) return;
  if (ItemNo < 0 || ItemNo > GetItemCount()) throw EViruZoviError(errRVItemRangeError);
  const int Count = static_cast<int>(List.size());
  // The record must be in the history before the first item goes in. What depends on the finished
  // block, the following paragraph numbers and the checkpoints, is left to EndInsertItems.
  TRVUndoInsertItemsInfo* Record = BeginInsertItems(ItemNo, Count);
  for (auto& E : List) {
    E.Item->NotifyInserting(this, E.Text, false);
    TCustomRVItemInfo* Raw = E.Item.get();
    Items().Insert(ItemNo, std::move(E.Text), std::move(E.Item));
    Raw->NotifyInserted(this, ItemNo);
    AddMarkerToList(ItemNo);
    if (FromUndo) Raw->NotifyMovingFromUndoList(ItemNo, this);
    Raw->ApplyPalette(GetDoInPaletteMode(), false, GetRVPalette(), GetRVLogPalette());
  }
  List.clear();
  EndInsertItems(ItemNo, Count, Record, FullReformat);
}

// First half of a bulk insertion: the caller then puts exactly Count items at ItemNo and passes
// the returned pointer to EndInsertItems. The history owns the record, so the pointer is only
// borrowed; it is null when Count is 0 or no history is recording.
TRVUndoInsertItemsInfo* TRVEditRVData::BeginInsertItems(int ItemNo, int Count) {
  if (Count == 0) return nullptr;
  TRVUndoList* L = GetUndoList();
  if (!L) return nullptr;
  auto R = std::make_unique<TRVUndoInsertItemsInfo>();
  R->ItemNo = ItemNo;
  R->Count = Count;
  TRVUndoInsertItemsInfo* Raw = R.get();
  L->AddInfo(std::move(R));
  return Raw;
}

// Second half of a bulk insertion, called once the Count items are in the list. It fills in the
// record's LastItemNo, which BeginInsertItems could not know, and then makes the paragraph and
// checkpoint changes with their own records.
void TRVEditRVData::EndInsertItems(int ItemNo, int Count, TRVUndoInsertItemsInfo* Record, bool& FullReformat) {
  FullReformat = false;
  if (Count == 0) return;
  int Section = -1;
  const int After = ItemNo + Count;
  // If the item after the block continues a paragraph, it now continues that of the last inserted
  // item. Inserting 3 items at 2 gives After 5; if 5 and 6 continue and 7 starts a paragraph,
  // Section is 6 and items 4 to 6 get the number of item 4.
  if (After < GetItemCount() && !GetItem(After)->StartsParagraph()) Section = GetParaSectionEnd(After - 1);
  if (Record) Record->LastItemNo = Section;
  if (Section != -1) SetParaNoWithUndo(After - 1, Section, GetItem(After - 1)->ParaNo, FullReformat);
  // Each checkpoint is added again with its record (a reader may have linked it already:
  // adding takes it out of the list first).
  for (int I = ItemNo; I < After; ++I)
    if (GetItem(I)->Checkpoint) {
      // Moved off the item first, because AddCheckpointWithUndo throws when the item still holds a
      // checkpoint.
      std::unique_ptr<TRVCPInfo> CP = std::move(GetItem(I)->Checkpoint);
      Items().Touch();
      AddCheckpointWithUndo(I, std::move(CP));
    }
}

// Swaps the item and its text in place. The new item takes over the old one's paragraph, options,
// jump index, draw line and checkpoint but keeps the style and tag it came with. Unlike
// ReplaceItemWithUndo, it sends no insertion or undo notifications.
void TRVEditRVData::ModifyItemWithUndo(int ItemNo, const std::string& NewText,
                                       std::unique_ptr<TCustomRVItemInfo> NewItem) {
  CheckItemNo(ItemNo);
  if (!NewItem) throw EViruZoviError(errRVItemRangeError);
  TCustomRVItemInfo* Old = GetItem(ItemNo);
  if (Old->Checkpoint) {
    NewItem->Checkpoint = std::move(Old->Checkpoint);
    // The checkpoint object keeps its place in the checkpoint list; only its pointer back to the
    // item has to follow, or it would name the item that is leaving.
    NewItem->Checkpoint->ItemInfo = NewItem.get();
  }
  NewItem->ParaNo = Old->ParaNo;
  NewItem->ItemOptions = Old->ItemOptions;
  NewItem->JumpIndex = Old->JumpIndex;
  NewItem->FirstDrawLineNo = Old->FirstDrawLineNo;
  // These two are plain pointers to the item. Left alone, they would point at an item that now
  // sits in the history or has been freed.
  if (PartialSelectedItem == Old) PartialSelectedItem = NewItem.get();
  if (CurrentItem == Old) CurrentItem = NewItem.get();
  // Old text and item are collected before the record is added, so the record enters the history
  // complete; SetText and Put then fill the entry that ReleaseItem left in place.
  std::string OldText = GetItemTextRaw(ItemNo);
  std::unique_ptr<TCustomRVItemInfo> OldItem = Items().ReleaseItem(ItemNo);
  if (TRVUndoList* L = GetUndoList()) {
    auto R = std::make_unique<TRVUndoModifyItemInfo>();
    R->ItemNo = ItemNo;
    R->s = std::move(OldText);
    R->Item = std::move(OldItem);
    L->AddInfo(std::move(R));
  } else {
    FreeItem(std::move(OldItem), false);
  }
  Items().SetText(ItemNo, NewText);
  Items().Put(ItemNo, std::move(NewItem));
}

// Exchanges the item object while its entry and text stay. Properties, tag and checkpoint pass to
// the new item, which keeps its own style number and is notified as an inserted item.
void TRVEditRVData::ReplaceItemWithUndo(int ItemNo, std::unique_ptr<TCustomRVItemInfo> NewItem) {
  CheckItemNo(ItemNo);
  if (!NewItem) throw EViruZoviError(errRVItemRangeError);
  TCustomRVItemInfo* Old = GetItem(ItemNo);
  const int32_t Style = NewItem->StyleNo;
  NewItem->CopyPropertiesFrom(*Old);
  // CopyPropertiesFrom may bring the old item's style number along, so the new one is saved before
  // the copy and put back after it.
  NewItem->StyleNo = Style;
  // The tag is moved, not copied: the old item is left with an empty tag, and only the item in the
  // document holds the value.
  NewItem->Tag = std::move(Old->Tag);
  Old->Tag = TRVTag();
  NewItem->ItemOptions = Old->ItemOptions;
  NewItem->JumpIndex = Old->JumpIndex;
  NewItem->FirstDrawLineNo = Old->FirstDrawLineNo;
  if (Old->Checkpoint) {
    NewItem->Checkpoint = std::move(Old->Checkpoint);
    NewItem->Checkpoint->ItemInfo = NewItem.get();
  }
  // Capture has to end while Old is still a live item of the document; after this point it goes to
  // the history or is freed.
  if (CaptureMouseItem == Old) ReleaseMouseCapture(Old);
  if (CurrentItem == Old) CurrentItem = NewItem.get();
  if (TRVUndoList* L = GetUndoList()) {
    auto R = std::make_unique<TRVUndoReplaceItemInfo>();
    R->ItemNo = ItemNo;
    TRVUndoReplaceItemInfo* Raw = R.get();
    L->AddInfo(std::move(R));
    // The item is told while it is still in the list and is given the record it will move to, so
    // the record has to exist and be in the history first. Only then is the item released into it.
    Old->NotifyMovingToUndoList(ItemNo, this, Raw);
    Raw->Item = Items().ReleaseItem(ItemNo);
  } else {
    FreeItemAt(ItemNo, false);
  }
  // The entry outlives its item, so the text can still be read here after the release.
  std::string Text = GetItemTextRaw(ItemNo);
  NewItem->NotifyInserting(this, Text, false);
  TCustomRVItemInfo* Raw = NewItem.get();
  Items().Put(ItemNo, std::move(NewItem));
  Raw->NotifyInserted(this, ItemNo);
}

// ---- text ----

void TRVEditRVData::DeleteSubstringWithUndo(int ItemNo, int Index, int Count) {
  if (Count == 0) return;
  CheckItemNo(ItemNo);
  const TRVItemOptions Opts = GetItem(ItemNo)->ItemOptions;
  std::string Text = GetItemTextRaw(ItemNo);
  const int Len = GetItemTextLength(Text, Opts);
  // A negative Count means up to the end: with length 10 and Index 4 it becomes 10 - 4 + 1 = 7,
  // characters 4 to 10. An Index past the end gives 0 or less and is rejected by the next check.
  if (Count < 0) Count = Len - Index + 1;
  if (Index < 1 || Count <= 0 || Index + Count - 1 > Len) throw EViruZoviError(errRVUndo);
  if (TRVUndoList* L = GetUndoList()) {
    auto R = std::make_unique<TRVUndoDeleteSubstringInfo>();
    R->ItemNo = ItemNo;
    R->Index = Index;
    R->s = CopyItemText(Text, Index, Count, Opts);
    L->AddInfo(std::move(R));
  }
  DeleteItemText(Text, Index, Count, Opts);
  Items().SetText(ItemNo, std::move(Text));
}

// Only items with a non-negative style, the text items, are accepted. Text must be in the same
// encoding as the item's own text, as it is measured and inserted under the item's options.
void TRVEditRVData::InsertSubstringWithUndo(int ItemNo, int Index, const std::string& Text) {
  if (Text.empty()) return;
  if (ItemNo < 0 || ItemNo >= GetItemCount() || GetItem(ItemNo)->StyleNo < 0) throw Exception(errRVUndo);
  const TRVItemOptions Opts = GetItem(ItemNo)->ItemOptions;
  std::string ItemText = GetItemTextRaw(ItemNo);
  // Both sizes are in bytes and are checked before any character position is worked out from them.
  if (Opts & rvifUnicodeText) {
    CheckUnicodeTextLength(Text.size());
    CheckUnicodeTextLength(ItemText.size());
  }
  // One past the last character is allowed and appends; for an empty item that position is 1.
  if (Index < 1 || Index > GetItemTextLength(ItemText, Opts) + 1) throw Exception(errRVUndo);
  if (TRVUndoList* L = GetUndoList()) {
    auto R = std::make_unique<TRVUndoInsertSubstringInfo>();
    R->ItemNo = ItemNo;
    R->Index = Index;
    // A length is enough here: the inserted text stays in the item, so it can be cut out again
    // from Index and Length.
    R->Length = GetItemTextLength(Text, Opts);
    L->AddInfo(std::move(R));
  }
  InsertItemText(Text, ItemText, Index, Opts);
  Items().SetText(ItemNo, std::move(ItemText));
}

void TRVEditRVData::ChangeTextWithUndo(int ItemNo, const std::string& NewText) {
  CheckItemNo(ItemNo);
  // Equal text leaves neither a record nor a change, so the history gets no step that does
  // nothing.
  if (GetItemTextRaw(ItemNo) == NewText) return;
  if (TRVUndoList* L = GetUndoList()) {
    auto R = std::make_unique<TRVUndoChangeTextInfo>();
    R->ItemNo = ItemNo;
    R->s = GetItemTextRaw(ItemNo);
    L->AddInfo(std::move(R));
  }
  Items().SetText(ItemNo, NewText);
}

// ---- styles, paragraphs, flags ----

void TRVEditRVData::SetStyleNoWithUndo(int ItemNo, int32_t StyleNo) {
  CheckItemNo(ItemNo);
  TCustomRVItemInfo* Item = GetItem(ItemNo);
  if (Item->StyleNo < 0 || StyleNo < 0 || Item->StyleNo == StyleNo) return;
  if (TRVUndoList* L = GetUndoList()) {
    auto R = std::make_unique<TRVUndoStyleNoInfo>();
    R->ItemNo = ItemNo;
    R->WasStyleNo = Item->StyleNo;
    L->AddInfo(std::move(R));
  }
  const TRVStyle* S = GetRVStyle();
  // Both answers are needed before StyleNo changes, because GetActualStyle reads the item. The
  // option flag is switched only when the two styles differ in encoding; otherwise the item keeps
  // the flag it has.
  const bool WasUnicode = IsUnicodeStyle(S, GetActualStyle(Item));
  const bool NowUnicode = IsUnicodeStyle(S, GetActualTextStyle(StyleNo, Item->ParaNo));
  if (WasUnicode && !NowUnicode) Item->ItemOptions &= ~rvifUnicodeText;
  if (!WasUnicode && NowUnicode) Item->ItemOptions |= rvifUnicodeText;
  Item->StyleNo = StyleNo;
  Items().Touch();
}

// The old number is read through the item before the change, and an equal number adds no record.
void TRVEditRVData::SetAssociatedTextStyleNoWithUndo(int ItemNo, int32_t StyleNo) {
  CheckItemNo(ItemNo);
  TCustomRVItemInfo* Item = GetItem(ItemNo);
  if (Item->GetAssociatedTextStyleNo() == StyleNo) return;
  if (TRVUndoList* L = GetUndoList()) {
    auto R = std::make_unique<TRVUndoAssociatedTextStyleNoInfo>();
    R->ItemNo = ItemNo;
    R->WasStyleNo = Item->GetAssociatedTextStyleNo();
    L->AddInfo(std::move(R));
  }
  Item->SetAssociatedTextStyleNo(StyleNo);
  Items().Touch();
}

// Sets the number without recording; SetParaNoWithUndo is the recording way in. Returns whether at
// least one item changed, and FullReformat stays false when none did.
bool TRVEditRVData::ApplyParaNo(int First, int Last, int32_t ParaNo, bool& FullReformat) {
  FullReformat = false;
  const int32_t W0 = GetMinParasWidth(First, Last);
  bool Changed = false;
  for (int I = First; I <= Last; ++I) {
    TCustomRVItemInfo* Item = GetItem(I);
    if (Item->ParaNo == ParaNo) continue;
    // A style-protected paragraph keeps its number, with one exception: an item that continues a
    // paragraph whose previous item already has the new number follows it, so that one paragraph
    // does not end up with two numbers.
    if (!HasParaOption(Item->ParaNo, rvpaoStyleProtect) ||
        (I > 0 && !Item->StartsParagraph() && GetItem(I - 1)->ParaNo == ParaNo)) {
      Item->ParaNo = ParaNo;
      Changed = true;
    }
  }
  if (Changed) {
    Items().Touch();
    const int32_t W1 = GetMinParasWidth(First, Last);
    // With TextWidth 500, going from 300 to 600 needs more room, and going from 500 to 300 may
    // free the width this range was holding; both ask for a full reformat. Going from 300 to 400
    // does not.
    FullReformat = W1 > TextWidth || W0 >= TextWidth;
  }
  return Changed;
}

void TRVEditRVData::SetParaNoWithUndo(int First, int Last, int32_t ParaNo, bool& FullReformat) {
  FullReformat = false;
  if (Last < First) return;
  CheckItemNo(First);
  CheckItemNo(Last);
  if (TRVUndoList* L = GetUndoList()) {
    auto R = std::make_unique<TRVUndoParaListInfo>();
    R->StartItemNo = First;
    // The numbers are listed item by item, because the range may mix styles and ApplyParaNo may
    // skip protected items. Undoing needs what each item had, not one common number.
    for (int I = First; I <= Last; ++I) R->List.Add(GetItem(I)->ParaNo);
    L->AddInfo(std::move(R));
  }
  ApplyParaNo(First, Last, ParaNo, FullReformat);
}

// The length of List fixes the range: List[0] is for First. Unlike ApplyParaNo it does not look at
// style protection, so the given numbers are set exactly as listed.
void TRVEditRVData::SetParaNoListWithUndo(int First, const TRVIntegerList& List, bool& FullReformat) {
  FullReformat = false;
  if (List.Count() == 0) return;
  const int Last = First + List.Count() - 1;
  CheckItemNo(First);
  CheckItemNo(Last);
  if (TRVUndoList* L = GetUndoList()) {
    // One number gives back only a range of one style: paragraphs of different styles get
    // each its own back.
    bool OneStyle = true;
    for (int I = First + 1; I <= Last && OneStyle; ++I) OneStyle = GetItem(I)->ParaNo == GetItem(First)->ParaNo;
    if (OneStyle) {
      auto R = std::make_unique<TRVUndoParaInfo>();
      R->ItemNo = First;
      R->Count = List.Count();
      R->ParaNo = GetItem(First)->ParaNo;
      L->AddInfo(std::move(R));
    } else {
      auto R = std::make_unique<TRVUndoParaListInfo>();
      R->StartItemNo = First;
      for (int I = First; I <= Last; ++I) R->List.Add(GetItem(I)->ParaNo);
      L->AddInfo(std::move(R));
    }
  }
  // The width before the change has to be taken now; after the loop the old paragraph styles are
  // gone from the items.
  const int32_t W0 = GetMinItemsRangeWidth(First, Last);
  for (int I = First; I <= Last; ++I)
    if (GetItem(I)->ParaNo != List[I - First]) GetItem(I)->ParaNo = List[I - First];
  Items().Touch();
  FullReformat = NeedsFullReformat(W0, GetMinItemsRangeWidth(First, Last));
}

// Value true joins the item to the paragraph before it, false makes it start one of its own.
// ParaNo counts only when splitting, and -1 keeps the present number. Items that take a full line
// are left alone.
void TRVEditRVData::SetContinuesParaWithUndo(int ItemNo, bool Value, int32_t ParaNo, bool& FullReformat,
                                             bool Restoring) {
  FullReformat = false;
  CheckItemNo(ItemNo);
  TCustomRVItemInfo* Item = GetItem(ItemNo);
  if (Item->TestTrait(itFullLine)) return;
  if (!Value && Item->StartsParagraph()) return;
  // The item after a line or a table starts a paragraph, as the reader makes it: continuing
  // there would give a document that a save and reopen changes.
  if (Value && !Restoring && ItemNo > 0 && GetItem(ItemNo - 1)->TestTrait(itFullLine)) return;
  bool F1 = false, F2 = false;
  // A continuing item has no break before it, so both breaks are cleared first, each with its own
  // record. SetLineBreakWithUndo ignores items that already continue a paragraph, so this must
  // come before the flag is set.
  if (Value) {
    SetLineBreakWithUndo(ItemNo, false, F1);
    SetPageBreakWithUndo(ItemNo, false);
  }
  int Section = -1;
  // The items that continue after this one move with it. Joining 5 to the paragraph of 4, when 6
  // continues 5 and 7 starts a paragraph, gives Section 6, and both 5 and 6 take the number of
  // item 4.
  if (ItemNo + 1 < GetItemCount() && !GetItem(ItemNo + 1)->StartsParagraph()) Section = GetParaSectionEnd(ItemNo + 1);
  if (TRVUndoList* L = GetUndoList()) {
    auto R = std::make_unique<TRVUndoNewLineInfo>();
    R->ItemNo = ItemNo;
    R->WasContinuesPara = Item->GetContinuesPara();
    R->OldParaNo = Item->ParaNo;
    R->LastItemNo = Section;
    L->AddInfo(std::move(R));
  }
  // The record keeps -1 to say that nothing follows; for the calls below the range then shrinks to
  // the item itself.
  if (Section == -1) Section = ItemNo;
  if (Value) {
    if (ItemNo > 0) SetParaNoWithUndo(ItemNo, Section, GetItem(ItemNo - 1)->ParaNo, F2);
  } else if (ParaNo != -1) {
    SetParaNoWithUndo(ItemNo, Section, ParaNo, F2);
  }
  Item->SetContinuesPara(Value);
  Items().Touch();
  FullReformat = F1 || F2;
}

void TRVEditRVData::SetLineBreakWithUndo(int ItemNo, bool Value, bool& FullReformat) {
  FullReformat = false;
  CheckItemNo(ItemNo);
  TCustomRVItemInfo* Item = GetItem(ItemNo);
  if (Value == (Item->GetContinuesPara() || Item->GetLineBreakBefore())) return;
  // An item that continues a paragraph counts as having its break already.
  if (Item->GetContinuesPara()) return;
  if (TRVUndoList* L = GetUndoList()) {
    auto R = std::make_unique<TRVUndoBRInfo>();
    R->ItemNo = ItemNo;
    R->WasBR = Item->GetLineBreakBefore();
    L->AddInfo(std::move(R));
  }
  // The break changes what must fit on one line, so the width needed is measured on both sides of
  // the change and compared.
  const int32_t W0 = GetMinParaWidthOnOwnCanvas(ItemNo);
  Item->SetLineBreakBefore(Value);
  Items().Touch();
  FullReformat = NeedsFullReformat(W0, GetMinParaWidthOnOwnCanvas(ItemNo));
}

void TRVEditRVData::SetPageBreakWithUndo(int ItemNo, bool Value) {
  CheckItemNo(ItemNo);
  // When a list marker stands just before the item, the marker is what begins the paragraph, so
  // the break goes there. With a marker at 7, a call for 8 changes and records item 7.
  if (ItemNo > 0 && GetItem(ItemNo - 1)->StyleNo == rvsListMarker) --ItemNo;
  TCustomRVItemInfo* Item = GetItem(ItemNo);
  if (Value == (Item->GetContinuesPara() || Item->GetPageBreakBefore())) return;
  if (TRVUndoList* L = GetUndoList()) {
    auto R = std::make_unique<TRVUndoPageBreakInfo>();
    R->ItemNo = ItemNo;
    // Both break flags are kept, so that both can be put back and not just the one being set.
    R->WasPageBreak = Item->GetPageBreakBefore();
    R->WasLineBreak = Item->GetLineBreakBefore();
    L->AddInfo(std::move(R));
  }
  Item->SetPageBreakBefore(Value);
  Items().Touch();
}

// ---- tags and extra properties ----

void TRVEditRVData::SetExtraIntPropertyWithUndo(int ItemNo, TRVItemIntPropId Prop, int32_t Value) {
  CheckItemNo(ItemNo);
  TCustomRVItemInfo* Item = GetItem(ItemNo);
  int32_t Old = 0;
  if (!Item->GetExtraIntProperty(Prop, Old) || Old == Value) return;
  if (TRVUndoList* L = GetUndoList()) {
    auto R = std::make_unique<TRVUndoExtraIntProperty>();
    R->ItemNo = ItemNo;
    R->Prop = Prop;
    R->OldValue = Old;
    L->AddInfo(std::move(R));
  }
  Item->SetExtraIntProperty(Prop, Value);
  Items().Touch();
}

void TRVEditRVData::SetExtraStrPropertyWithUndo(int ItemNo, TRVItemStrPropId Prop, const std::string& Value) {
  CheckItemNo(ItemNo);
  TCustomRVItemInfo* Item = GetItem(ItemNo);
  std::string Old;
  if (!Item->GetExtraStrProperty(Prop, Old) || Old == Value) return;
  if (TRVUndoList* L = GetUndoList()) {
    auto R = std::make_unique<TRVUndoExtraStrProperty>();
    R->ItemNo = ItemNo;
    R->Prop = Prop;
    R->OldValue = Old;
    L->AddInfo(std::move(R));
  }
  Item->SetExtraStrProperty(Prop, Value);
  Items().Touch();
}

void TRVEditRVData::SetTagWithUndo(int ItemNo, const TRVTag& Tag, bool TagIsCopy) {
  (void)TagIsCopy;
  CheckItemNo(ItemNo);
  TCustomRVItemInfo* Item = GetItem(ItemNo);
  // The item gets its own copy, made according to the document's tag mode. The copy is compared
  // with the present tag, and an equal one adds no record.
  const TRVTag New = CopyTag(Tag, TagsArePChars());
  if (New == Item->Tag) return;
  if (TRVUndoList* L = GetUndoList()) {
    auto R = std::make_unique<TRVUndoTagInfo>();
    R->ItemNo = ItemNo;
    R->WasTag = Item->Tag;
    // The tag mode is stored next to the old tag, so the record itself tells how WasTag is to be
    // treated.
    R->TagsArePChars = TagsArePChars();
    L->AddInfo(std::move(R));
  }
  Item->Tag = New;
  Items().Touch();
}

// ---- checkpoints ----

void TRVEditRVData::AddCheckpointWithUndo(int ItemNo, std::unique_ptr<TRVCPInfo> Checkpoint) {
  if (ItemNo != -1) CheckItemNo(ItemNo);
  const bool Occupied = ItemNo == -1 ? PendingCheckpoint() != nullptr : GetItem(ItemNo)->Checkpoint != nullptr;
  if (Occupied) throw EViruZoviError(errRVCheckpoint);
  if (!Checkpoint) return;
  if (TRVUndoList* L = GetUndoList()) {
    auto R = std::make_unique<TRVUndoAddCPInfo>();
    R->ItemNo = ItemNo;
    L->AddInfo(std::move(R));
  }
  // A checkpoint that a reader linked already (and counted) leaves the list first, or the list
  // would hold it twice: a cycle that every later walk follows for ever.
  bool Listed = false;
  int Steps = 0;
  // The step limit ends the walk even if the list is damaged and runs in a circle: with a count of
  // 3 at most 4 nodes are looked at.
  for (const TRVCPInfo* C = FirstCheckpoint(); C && !Listed && Steps <= CheckpointCount(); C = C->Next, ++Steps)
    Listed = C == Checkpoint.get();
  if (Listed) UnlinkCheckpoint(Checkpoint.get(), true);
  // Old neighbours are cleared, since the checkpoint may come from another place in the list or
  // from a record and must not carry links from there.
  Checkpoint->Next = Checkpoint->Prev = nullptr;
  if (ItemNo == -1) {
    Checkpoint->ItemInfo = nullptr;
    SetPendingCheckpoint(std::move(Checkpoint));
  } else {
    InsertCheckpointSorted(std::move(Checkpoint), ItemNo);
  }
  Items().Touch();
}

// Takes the checkpoint of an item, or the pending one for -1, and hands it to the undo record.
// With no history recording it is freed when CP goes out of scope.
void TRVEditRVData::DeleteCheckpointWithUndo(int ItemNo) {
  if (ItemNo != -1) CheckItemNo(ItemNo);
  const bool Empty = ItemNo == -1 ? PendingCheckpoint() == nullptr : GetItem(ItemNo)->Checkpoint == nullptr;
  if (Empty) throw EViruZoviError(errRVCheckpoint);
  std::unique_ptr<TRVCPInfo> CP;
  if (ItemNo == -1) {
    // The pending checkpoint is only reached through a pointer and is dropped by
    // SetPendingCheckpoint, so the record gets a copy made beforehand. An item's checkpoint can be
    // moved out instead.
    CP = std::make_unique<TRVCPInfo>();
    CP->CopyFrom(*PendingCheckpoint(), TagsArePChars());
    SetPendingCheckpoint(nullptr);
  } else {
    CP = std::move(GetItem(ItemNo)->Checkpoint);
    // Unlinking comes after the move but while CP still owns the object; its neighbours must stop
    // pointing to it before it is recorded or freed.
    UnlinkCheckpoint(CP.get(), true);
  }
  if (TRVUndoList* L = GetUndoList()) {
    auto R = std::make_unique<TRVUndoDeleteCPInfo>();
    R->ItemNo = ItemNo;
    R->TagsArePChars = TagsArePChars();
    R->Checkpoint = std::move(CP);
    L->AddInfo(std::move(R));
  }
  Items().Touch();
}

// Built from the add and delete primitives, so undoing needs no record type of its own. A copy
// goes to the target, because the original is what the source's delete record will own. A
// checkpoint already at the target is deleted first, as adding to a taken slot throws.
void TRVEditRVData::MoveCheckpointWithUndo(int FromItemNo, int ToItemNo) {
  CheckItemNo(FromItemNo);
  const TRVCPInfo* From = GetItem(FromItemNo)->Checkpoint.get();
  if (!From) return;
  std::unique_ptr<TRVCPInfo> Copy = From->MakeCopy(TagsArePChars());
  if (ToItemNo == -1 ? PendingCheckpoint() != nullptr : GetItem(ToItemNo)->Checkpoint != nullptr)
    DeleteCheckpointWithUndo(ToItemNo);
  AddCheckpointWithUndo(ToItemNo, std::move(Copy));
  DeleteCheckpointWithUndo(FromItemNo);
}

// ---- item properties ----

void TRVEditRVData::ResizeControlWithUndo(int ItemNo, int32_t Width, int32_t Height, bool Reformat) {
  auto* Item = CheckItemClass<TRVControlItemInfo>(ItemNo);
  TControl* C = Item->Control.get();
  // The same test as in ResizeControl, made here first so that a call that changes nothing does
  // not leave a record.
  if (!C || (C->GetWidth() == Width && C->GetHeight() == Height)) return;
  if (TRVUndoList* L = GetUndoList()) {
    auto R = std::make_unique<TRVUndoResizeInfo>();
    R->ItemNo = ItemNo;
    R->OldWidth = C->GetWidth();
    R->OldHeight = C->GetHeight();
    L->AddInfo(std::move(R));
  }
  ResizeControl(ItemNo, Width, Height, Reformat);
}

void TRVEditRVData::ResizeControl(int ItemNo, int32_t Width, int32_t Height, bool Reformat) {
  auto* Item = CheckItemClass<TRVControlItemInfo>(ItemNo);
  TControl* C = Item->Control.get();
  if (!C || (C->GetWidth() == Width && C->GetHeight() == Height)) return;
  const int32_t OldWidth = C->GetWidth();
  {
    // ResizingControl names the control only while SetBounds runs, so code called from there can
    // tell this resize from others. The previous value comes back even if SetBounds throws.
    TRestoreOnExit<TControl*> Resizing(ResizingControl, C);
    C->SetBounds(C->GetLeft(), C->GetTop(), Width, Height);
  }
  Items().Touch();
  if (Reformat) ReformatAfterControlResize(ItemNo, OldWidth, Width);
}

// Called after the control already has its new width. With nothing formatted yet there is nothing
// to bring up to date.
void TRVEditRVData::ReformatAfterControlResize(int ItemNo, int32_t OldWidth, int32_t NewWidth) {
  if (DrawItems.Count() == 0) return;
  const int32_t W1 = GetMinParaWidthOnOwnCanvas(ItemNo);
  // The old minimum can no longer be measured, so it is worked back from the new one: a new
  // minimum of 300 after growing from 100 to 250 gives 300 - 250 + 100 = 150. A change of height
  // alone never asks for the full reformat below.
  const int32_t W0 = W1 - NewWidth + OldWidth;
  if (OldWidth != NewWidth && NeedsFullReformat(W0, W1)) {
    ReformatAfterChange(TRVItemsChange::All());
    return;
  }
  // Otherwise it is enough to lay out again the paragraphs around the control's draw item.
  int Offs = 0, Draw = 0;
  ItemToDrawItem(ItemNo, 1, Offs, Draw);
  int First = Draw, Last = Draw;
  ExpandDrawItemsToParas(Draw, Draw, Last, First);
  // A control's window is not part of the text's picture.
  ReformatAfterChange(TRVItemsChange::Paras(First, Last, 0, rvrhAll));
}

// A given Target is used as it is; without one the item itself must be a property holder, or the
// call throws.
TRVIntPropHolder* TRVEditRVData::PropTarget(int ItemNo, TRVIntPropHolder* Target) {
  if (Target) return Target;
  auto* H = dynamic_cast<TRVIntPropHolder*>(GetItem(ItemNo));
  if (!H) throw EViruZoviError(errRVTypesMismatch);
  return H;
}

// Returns the record so that the caller can add to it; the history owns it. Null means that the
// value was already set or that nothing is recording. Failures throw: an unknown name, a refused
// value or, when recording, a RecordClass that makes the wrong kind of record.
TRVUndoModifyItemProps* TRVEditRVData::SetItemIntPropertyWithUndo(int ItemNo, TRVIntPropHolder* Target,
                                                                  const std::string& PropName, int64_t Value,
                                                                  bool ChangesSize, bool ChangesWidth,
                                                                  TRVUndoPropsClass RecordClass) {
  CheckItemNo(ItemNo);
  TRVIntPropHolder* T = PropTarget(ItemNo, Target);
  // P points into this list, so the list has to live until P->Set at the end.
  const TRVIntPropList Props = T->GetIntProps();
  const TRVIntProp* P = FindIntProp(Props, PropName);
  if (!P) throw EViruZoviError(errRVTypesMismatch);
  const int64_t Old = P->Get();
  if (Old == Value) return nullptr;
  TRVUndoModifyItemProps* Result = nullptr;
  if (TRVUndoList* L = GetUndoList()) {
    std::unique_ptr<TRVUndoModifyItemProps> R = RecordClass();
    auto* IntRecord = dynamic_cast<TRVUndoModifyItemIntProperty*>(R.get());
    if (!IntRecord) throw EViruZoviError(errRVTypesMismatch);
    R->ItemNo = ItemNo;
    IntRecord->PropName = PropName;
    IntRecord->OldValue = Old;
    R->ChangesSize = ChangesSize;
    R->ChangesWidth = ChangesWidth;
    // Target is stored as passed: null still means the item itself.
    R->Target = Target;
    Result = R.get();
    L->AddInfo(std::move(R));
  }
  TCustomRVItemInfo* Item = GetItem(ItemNo);
  Item->BeginModifyProps();
  // The guard pairs EndModifyProps with BeginModifyProps on every way out, including the throw
  // when Set refuses the value.
  TScopeGuard End([&] {
    Item->EndModifyProps();
    Items().Touch();
  });
  if (!P->Set(Value)) throw EViruZoviError(errRVTypesMismatch);
  return Result;
}

// Changes several properties as one step. The record is built locally and joins the history only
// when everything has worked, so a failed call leaves no record behind.
TRVUndoModifyItemProps* TRVEditRVData::SetItemIntPropertiesWithUndo(int ItemNo, TRVIntPropHolder* Target,
                                                                    const TRVPropValues& Values, bool ChangesSize,
                                                                    bool ChangesWidth, TRVUndoPropsClass RecordClass) {
  CheckItemNo(ItemNo);
  TRVIntPropHolder* T = PropTarget(ItemNo, Target);
  const TRVIntPropList Props = T->GetIntProps();
  // Every name is checked before anything changes.
  for (const auto& [Name, V] : Values)
    if (!FindIntProp(Props, Name)) throw EViruZoviError(errRVTypesMismatch);
  // Made even when no history is recording, because its Values also serve as the list of old
  // values to go back to when a Set fails.
  std::unique_ptr<TRVUndoModifyItemProps> R = RecordClass();
  auto* ListRecord = dynamic_cast<TRVUndoModifyItemIntProperties*>(R.get());
  if (!ListRecord) throw EViruZoviError(errRVTypesMismatch);
  R->ItemNo = ItemNo;
  R->ChangesSize = ChangesSize;
  R->ChangesWidth = ChangesWidth;
  R->Target = Target;
  TCustomRVItemInfo* Item = GetItem(ItemNo);
  Item->BeginModifyProps();
  {
    TScopeGuard End([&] { Item->EndModifyProps(); });
    // Walking backwards stores the old values in reverse order, so walking the stored list
    // backwards again takes back the last change first. Values that are already right are neither
    // set nor stored.
    for (size_t I = Values.size(); I-- > 0;) {
      const TRVIntProp* P = FindIntProp(Props, Values[I].first);
      const int64_t Old = P->Get();
      if (Old == Values[I].second) continue;
      if (!P->Set(Values[I].second)) {
        // Back to where it was: nothing is half set.
        for (auto& [Name, V] : ListRecord->Values) FindIntProp(Props, Name)->Set(V);
        throw EViruZoviError(errRVTypesMismatch);
      }
      ListRecord->Values.emplace_back(Values[I].first, Old);
    }
  }
  if (ListRecord->Values.empty()) return nullptr;
  Items().Touch();
  TRVUndoList* L = GetUndoList();
  if (!L) return nullptr;
  TRVUndoModifyItemProps* Result = R.get();
  L->AddInfo(std::move(R));
  return Result;
}

// Adds a marker with no change behind it; Opening tells the start of a group from its end. Pairing
// the two is up to the caller.
void TRVEditRVData::AddModifyItemTerminator(int ItemNo, bool Opening) {
  TRVUndoList* L = GetUndoList();
  if (!L) return;
  auto R = std::make_unique<TRVUndoModifyItemTerminator>();
  R->ItemNo = ItemNo;
  R->IsOpening = Opening;
  L->AddInfo(std::move(R));
}

// Records which items to reformat without changing or reformatting them now.
void TRVEditRVData::AddReformatRangeRecord(int First, int Last, bool RootReformat) {
  TRVUndoList* L = GetUndoList();
  if (!L) return;
  auto R = std::make_unique<TRVUndoReformateRange>();
  R->ItemNo = First;
  R->LastItemNo = Last;
  R->ReformatRoot = RootReformat;
  L->AddInfo(std::move(R));
}

// ---- merging ----

void TRVEditRVData::MergeWithNextItem(int ItemNo) {
  CheckItemNo(ItemNo);
  CheckItemNo(ItemNo + 1);
  TCustomRVItemInfo* Item = GetItem(ItemNo);
  TCustomRVItemInfo* Next = GetItem(ItemNo + 1);
  if (!CanMergeTextItems(ItemNo, Item, false, Next)) return;
  bool Full = false;
  // Texts in different encodings cannot be joined, so here the first item goes and the second
  // stays. The first item's text is not carried over: this branch rests on CanMergeTextItems
  // passing such a pair only when that text is empty.
  if ((Item->ItemOptions & rvifUnicodeText) != (Next->ItemOptions & rvifUnicodeText) &&
      !GetItemTextRaw(ItemNo + 1).empty()) {
    // The second item takes over the paragraph start, line break and checkpoint before the first
    // is deleted, since they are read from the first. If both have checkpoints, the second keeps
    // its own.
    if (Item->StartsParagraph()) SetContinuesParaWithUndo(ItemNo + 1, false, Item->ParaNo, Full);
    if (Item->GetLineBreakBefore()) SetLineBreakWithUndo(ItemNo + 1, true, Full);
    if (Item->Checkpoint && !Next->Checkpoint) MoveCheckpointWithUndo(ItemNo, ItemNo + 1);
    DeleteItemWithUndo(ItemNo, Full);
    return;
  }
  // An empty first item has no formatting worth keeping, so it takes the tag and style of the text
  // it receives. -1 means that it keeps its style.
  int32_t NewStyle = -1;
  if (GetItemTextRaw(ItemNo).empty()) {
    NewStyle = Next->StyleNo;
    SetTagWithUndo(ItemNo, Next->Tag, false);
  }
  // Len + 1 appends, and is 1 when the first item is empty. If the second text is empty,
  // InsertSubstringWithUndo returns without a record.
  const int Len = GetItemTextLength(GetItemTextRaw(ItemNo), Item->ItemOptions);
  InsertSubstringWithUndo(ItemNo, Len + 1, GetItemTextRaw(ItemNo + 1));
  if (Next->Checkpoint && !Item->Checkpoint) MoveCheckpointWithUndo(ItemNo + 1, ItemNo);
  DeleteItemWithUndo(ItemNo + 1, Full);
  // Next may no longer exist after the deletion, which is why its style was saved in NewStyle
  // beforehand.
  if (NewStyle != -1) SetStyleNoWithUndo(ItemNo, NewStyle);
}

}  // namespace quillamy
