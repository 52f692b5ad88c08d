// Inserting one item at the caret of the editing data: where the item goes relative to the
// caret item (after or before a non-text item, in place of an empty text item, at the start or
// end of a text item or splitting it), which paragraph it joins, and the reformat and caret
// placement afterwards. Every change goes through the recording primitives, so the insertion
// is undone as one group. Also the text-item factories and the reformat shared by the edits
// at the caret.
#include "editing/rv_edit_data.h"
#include "model/rv_item_kinds.h"
#include "model/rv_list_info.h"
#include "model/rv_marker_item.h"
#include "model/rv_style.h"
#include "model/rv_unicode.h"

namespace quillamy {

namespace {

bool HasPersistentCheckpoint(const TCustomRVItemInfo* Item) { return Item->Checkpoint && Item->Checkpoint->Persistent; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Text items

std::unique_ptr<TCustomRVItemInfo> TRVEditRVData::CreateTextItem(const TRVTag& Tag, int32_t ParaNo, int32_t StyleNo,
                                                                 bool ContinuesPara, bool LineBreak) {
  auto Item = GetTextItemClass()(this);
  Item->StyleNo = StyleNo;
  Item->ParaNo = ParaNo;
  Item->Tag = CopyTag(Tag, TagsArePChars());
  const TRVStyle* Style = GetRVStyle();
  const int32_t Actual = GetActualStyle(Item.get());
  if (Style && Actual >= 0 && Actual < Style->TextStyles().Count() && Style->TextStyles().GetItem(Actual)->Unicode)
    Item->ItemOptions |= rvifUnicodeText;
  Item->SetContinuesPara(ContinuesPara);
  if (LineBreak) Item->SetLineBreakBefore(true);
  return Item;
}

std::unique_ptr<TCustomRVItemInfo> TRVEditRVData::CreateTextItemLike(const TRVTag& Tag, const TCustomRVItemInfo& Source,
                                                                     bool ContinuesPara, bool LineBreak) {
  auto Item = GetTextItemClass()(this);
  Item->CopyPropertiesFrom(Source);
  Item->ItemOptions = 0;
  Item->Tag = CopyTag(Tag, TagsArePChars());
  const TRVStyle* Style = GetRVStyle();
  if (Style && Item->StyleNo >= 0 && Item->StyleNo < Style->TextStyles().Count() &&
      Style->TextStyles().GetItem(Item->StyleNo)->Unicode)
    Item->ItemOptions |= rvifUnicodeText;
  Item->SetContinuesPara(ContinuesPara);
  if (LineBreak) Item->SetLineBreakBefore(true);
  return Item;
}

std::unique_ptr<TCustomRVItemInfo> TRVEditRVData::CreateTextCopy(const TCustomRVItemInfo& Source) {
  auto Item = GetTextItemClass()(this);
  Item->CopyPropertiesFrom(Source);
  Item->ItemOptions = static_cast<TRVItemOptions>(Source.ItemOptions & (rvifContinuePara | rvifUnicodeText));
  Item->Tag = CopyTag(Source.Tag, TagsArePChars());
  Item->Checkpoint.reset();
  return Item;
}

TCustomRVItemInfo* TRVEditRVData::InsertTextItem(const std::string& Text, int ItemNo, const TRVTag& Tag, int32_t ParaNo,
                                                 int32_t StyleNo, bool ContinuesPara, bool LineBreak,
                                                 bool& FullReformat) {
  auto Item = CreateTextItem(Tag, ParaNo, StyleNo, ContinuesPara, LineBreak);
  TCustomRVItemInfo* Raw = Item.get();
  std::string S = Text;
  InsertItemWithUndo(ItemNo, S, std::move(Item), false, FullReformat);
  return Raw;
}

TCustomRVItemInfo* TRVEditRVData::InsertTextItemLike(const std::string& Text, int ItemNo, const TRVTag& Tag,
                                                     const TCustomRVItemInfo& Source, bool ContinuesPara,
                                                     bool LineBreak, bool& FullReformat) {
  auto Item = CreateTextItemLike(Tag, Source, ContinuesPara, LineBreak);
  TCustomRVItemInfo* Raw = Item.get();
  std::string S = Text;
  InsertItemWithUndo(ItemNo, S, std::move(Item), false, FullReformat);
  return Raw;
}

TCustomRVItemInfo* TRVEditRVData::InsertEmptyTextItem(int ItemNo, const TRVTag& Tag, int32_t ParaNo, int32_t StyleNo,
                                                      bool ContinuesPara, bool LineBreak) {
  bool Full = false;
  return InsertTextItem("", ItemNo, Tag, ParaNo, StyleNo, ContinuesPara, LineBreak, Full);
}

// ---------------------------------------------------------------------------------------------
// Reformatting after an edit

TRVItemsChange TRVEditRVData::CaretEdit(bool FullReformat, int FirstDrawItemNo, int LastDrawItemNo, int ItemsAdded) {
  return TRVItemsChange::DrawItems(FirstDrawItemNo, LastDrawItemNo, ItemsAdded, CaretEditRepaint())
      .WholeWhen(FullReformat ? TRVItemsChange::rvcwIfWidthMoved : TRVItemsChange::rvcwNever);
}

// ---------------------------------------------------------------------------------------------
// Insertion

bool TRVEditRVData::InsertItem(std::unique_ptr<TCustomRVItemInfo> Item, std::string& Text, bool AutoTag,
                               bool CaretBefore) {
  if (!Item) return false;
  if (Item->StyleNo != rvsBreak && !HasPersistentCheckpoint(Item.get())) Item->ParaNo = CurParaStyleNo;
  if (PartialSelectedItem) {
    Beep();
    return false;
  }
  PrepareForEdit();
  CheckCaret();
  // The caret line before the insertion: what a partial reformat redoes.
  const int FirstDraw = CharPositions.GetItem(0)->DrawItemNo;
  const int LastDraw = CharPositions.GetItem(CharPositions.Count() - 1)->DrawItemNo;
  int InsertedItemNo = -1, ItemsAdded = 0, ListNo = -1;
  bool FullReformat = false;
  if (!InsertItemAtCaret(Item, Text, AutoTag, InsertedItemNo, ItemsAdded, FullReformat, ListNo)) {
    Beep();
    return false;
  }
  if (InsertedItemNo < 0) return true;
  const bool IsText = GetItem(InsertedItemNo)->StyleNo >= 0;
  ReformatAfterChange(TRVItemsChange::Paras(FirstDraw, LastDraw, ItemsAdded)
                          .WholeWhen(FullReformat || GetMinParaWidthOnOwnCanvas(InsertedItemNo) > TextWidth
                                         ? TRVItemsChange::rvcwIfWidthMoved
                                         : TRVItemsChange::rvcwNever));
  int Offs;
  if (CaretBefore)
    Offs = IsText ? 1 : 0;
  else
    Offs = IsText ? GetItemLength(InsertedItemNo) + 1 : 1;
  SetCaretAtItem(InsertedItemNo, Offs, true, false);
  return true;
}

bool TRVEditRVData::InsertItemAtCaret(std::unique_ptr<TCustomRVItemInfo>& Item, std::string& Text, bool AutoTag,
                                      int& InsertedItemNo, int& ItemsAdded, bool& FullReformat, int& ListNo) {
  ListNo = -1;
  FullReformat = false;
  ItemsAdded = 1;
  InsertedItemNo = -1;
  const TRVStyle* Style = GetRVStyle();
  const int ParaCount = Style ? Style->ParaStyles().Count() : 0;
  int32_t ItemParaNo = Item->GetContinuesPara() || Item->ParaNo < 0 || Item->ParaNo >= ParaCount ? -1 : Item->ParaNo;
  const bool FullLine = Item->TestTrait(itFullLine);
  const bool Persistent = HasPersistentCheckpoint(Item.get());
  const bool IsMarker = Item->StyleNo == rvsListMarker;
  const auto Refuse = [&Item] {
    Item.reset();
    return false;
  };
  const auto Drop = [&Item, &InsertedItemNo] {
    Item.reset();
    InsertedItemNo = -1;
    return true;
  };
  const auto Collect = [&FullReformat](bool F) { FullReformat = FullReformat || F; };

  PrepareForEdit();
  CheckCaret();
  const TRVCharPos* P = CharPositions.GetItem(CaretOffs);
  const TRVDrawLineInfo* CaretDraw = DrawItems[P->DrawItemNo];
  const int C = CaretDraw->ItemNo;
  TCustomRVItemInfo* CItem = GetItem(C);

  // The item's paragraph.
  if (DrawItems.Count() > 0 && !FullLine && !Persistent && !IsMarker) {
    Item->SetContinuesPara(true);
    Item->ParaNo = CItem->ParaNo;
  } else {
    Item->SetContinuesPara(false);
    Item->ParaNo = CurParaStyleNo;
  }
  if (HasParaOption(Item->ParaNo, rvpaoReadOnly)) return Refuse();
  if (AutoTag && Item->StyleNo >= 0 && Item->Tag.IsEmpty() && Item->StyleNo == CurTextStyleNo)
    Item->Tag = CopyTag(CurTextTag, TagsArePChars());
  // A text item without a tag in the style of its neighbour takes the neighbour's tag.
  const auto TagFrom = [&](int Neighbour) {
    if (AutoTag && Item->StyleNo >= 0 && Item->Tag.IsEmpty() && Item->StyleNo == GetItem(Neighbour)->StyleNo)
      Item->Tag = CopyTag(GetItem(Neighbour)->Tag, TagsArePChars());
  };
  const bool AfterMarker = C > 0 && GetItemStyle(C - 1) == rvsListMarker;
  bool F = false;
  // The item takes over C's line start (its paragraph start or line break, and page break),
  // and C continues the item's line.
  const auto TakeLineStartOfC = [&] {
    Item->SetContinuesPara(false);
    if (CItem->GetLineBreakBefore()) {
      Item->SetLineBreakBefore(true);
      ItemParaNo = -1;
    }
    if (CItem->GetPageBreakBefore()) Item->SetPageBreakBefore(true);
    SetContinuesParaWithUndo(C, true, -1, F);
    Collect(F);
  };

  if (GetItemStyle(C) < 0) {
    // A non-text caret item.
    if (IsMarker) return Drop();
    if (P->DrawItemOffset != 0) {
      InsertedItemNo = C + 1;
      ItemParaNo = -1;
      if (CItem->TestTrait(itFullLine)) Item->SetContinuesPara(false);
    } else if (!CItem->GetContinuesPara()) {
      InsertedItemNo = C;
      TakeLineStartOfC();
    } else {
      InsertedItemNo = C;
      ItemParaNo = -1;
      if (AfterMarker && (FullLine || (Persistent && HasPersistentCheckpoint(GetItem(C - 1))))) {
        // The marker keeps a text item after it.
        InsertEmptyTextItem(C, TRVTag(), CItem->ParaNo, CurTextStyleNo, true, false);
        ++InsertedItemNo;
        ++ItemsAdded;
      }
    }
  } else if (GetItemLength(C) == 0) {
    // An empty text item: the item takes its place.
    if (IsStickingAt(C - 1, true) || IsStickingAt(C, true)) return Refuse();
    bool SectionHasPersistent = false;
    if (Persistent)
      for (int I = GetFirstParaSectionItem(C); I <= GetParaSectionEnd(C); ++I)
        if (HasPersistentCheckpoint(GetItem(I))) SectionHasPersistent = true;
    if (AfterMarker && (FullLine || SectionHasPersistent)) {
      InsertedItemNo = C + 1;
    } else {
      if (IsMarker && C > 0) {
        auto* Marker = static_cast<TRVMarkerItemInfo*>(Item.get());
        const TRVListInfo* List = Style && Marker->ListNo >= 0 && Marker->ListNo < Style->ListStyles().Count()
                                      ? Style->ListStyles().GetItem(Marker->ListNo)
                                      : nullptr;
        const int PrevFirst = GetFirstParaItem(C - 1);
        auto* PrevMarker = dynamic_cast<TRVMarkerItemInfo*>(GetItem(PrevFirst));
        if (List && List->HasNumbering() && PrevMarker && PrevMarker->ListNo >= 0 &&
            PrevMarker->ListNo < Style->ListStyles().Count() &&
            List->IsEqualStyle(*Style->ListStyles().GetItem(PrevMarker->ListNo), false, true)) {
          Marker->ListNo = PrevMarker->ListNo;
          ListNo = PrevMarker->ListNo;
        }
      }
      if (!CItem->GetContinuesPara()) {
        Item->SetContinuesPara(false);
        if (!IsMarker && CItem->GetLineBreakBefore()) Item->SetLineBreakBefore(true);
        if (Item->GetLineBreakBefore()) ItemParaNo = -1;
        if (CItem->GetPageBreakBefore()) Item->SetPageBreakBefore(true);
      }
      const int32_t CParaNo = CItem->ParaNo;
      DeleteItemWithUndo(C, F);
      Collect(F);
      InsertedItemNo = C;
      --ItemsAdded;
      // Only a new paragraph takes the current paragraph style: an item on a line of C's
      // paragraph (after its line break, or continuing it) keeps that paragraph's style, as the
      // reader gives it.
      Item->ParaNo = Item->GetContinuesPara() || Item->GetLineBreakBefore() ? CParaNo : CurParaStyleNo;
      if (IsMarker && AfterMarker) {
        DeleteItemWithUndo(C - 1, F);
        Collect(F);
        InsertedItemNo = C - 1;
        --ItemsAdded;
      }
    }
  } else {
    // A text item with text.
    if (IsMarker) return Drop();
    const int CaretPos = P->DrawItemOffset + CaretDraw->Offs - 1;
    const int Len = GetItemLength(C);
    const bool KeepAfterMarker = AfterMarker && (FullLine || (Persistent && HasPersistentCheckpoint(GetItem(C - 1))));
    if (CaretPos <= 1 && !KeepAfterMarker) {
      InsertedItemNo = C;
      if (IsStickingAt(C - 1, true)) return Refuse();
      if (!FullLine && !CItem->GetContinuesPara())
        TakeLineStartOfC();
      else
        ItemParaNo = -1;
      TagFrom(C);
    } else if (CaretPos > Len) {
      InsertedItemNo = C + 1;
      ItemParaNo = -1;
      if (IsStickingAt(C, true)) return Refuse();
      TagFrom(C);
    } else {
      // Inside the text: C is split and the item goes between the two halves.
      if (IsProtected(C, rvprModifyProtect)) return Refuse();
      const int Pos = std::max(CaretPos, 1);
      ItemParaNo = -1;
      ++ItemsAdded;
      LiveSpellingItemChanged(C, Pos, true);
      std::string Tail = CopyItemText(GetItemTextRaw(C), Pos, Len - Pos + 1, CItem->ItemOptions);
      DeleteSubstringWithUndo(C, Pos, -1);
      auto New = CreateTextCopy(*GetItem(C));
      New->SetContinuesPara(true);
      InsertItemWithUndo(C + 1, Tail, std::move(New), false, F);
      Collect(F);
      InsertedItemNo = C + 1;
      TagFrom(C + 1);
    }
  }

  if (InsertedItemNo > 0 && GetItemStyle(InsertedItemNo - 1) == rvsListMarker) Item->SetContinuesPara(true);
  if (FullLine && InsertedItemNo < GetItemCount()) {
    SetContinuesParaWithUndo(InsertedItemNo, false, -1, F);
    Collect(F);
    SetLineBreakWithUndo(InsertedItemNo, false, F);
    Collect(F);
    if (Item->StyleNo == rvsBreak) Item->ParaNo = 0;
  }
  TCustomRVItemInfo* Inserted = Item.get();
  InsertItemWithUndo(InsertedItemNo, Text, std::move(Item), false, F);
  Collect(F);
  const int Next = InsertedItemNo + 1;
  if (Next < GetItemCount() && GetItem(Next)->GetContinuesPara() && HasPersistentCheckpoint(GetItem(Next)) &&
      !Inserted->Checkpoint)
    MoveCheckpointWithUndo(Next, InsertedItemNo);
  if (ItemParaNo >= 0 && ItemParaNo != Inserted->ParaNo && Inserted->StyleNo != rvsBreak) {
    int First = InsertedItemNo, Last = InsertedItemNo;
    ExpandToPara(InsertedItemNo, InsertedItemNo, First, Last);
    SetParaNoWithUndo(First, Last, ItemParaNo, F);
    Collect(F);
  }
  if (Next < GetItemCount() && GetItem(Next)->GetContinuesPara() && HasPersistentCheckpoint(GetItem(Next))) {
    SetContinuesParaWithUndo(Next, false, -1, F);
    Collect(F);
  }
  Inserted->ClearMisspellings();
  if (TRVEditOwner* Ed = Editor()) Ed->RewindLiveSpelling(this, InsertedItemNo, 0);
  return true;
}

}  // namespace quillamy
