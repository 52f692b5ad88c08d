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

// What the steps of an insertion at the caret share: the item and its traits, the caret's item,
// and the results the caller reads.
struct TRVEditRVData::TCaretInsertion {
  std::unique_ptr<TCustomRVItemInfo>& Item;
  bool AutoTag;
  int& InsertedItemNo;
  int& ItemsAdded;
  bool& FullReformat;
  int& ListNo;
  // The paragraph style the item brings to its paragraph (-1: none).
  int32_t ItemParaNo = -1;
  bool FullLine = false, Persistent = false, IsMarker = false;
  // The caret's stop and draw item, its item C and whether a list marker stands before C.
  const TRVCharPos* P = nullptr;
  const TRVDrawLineInfo* CaretDraw = nullptr;
  int C = -1;
  TCustomRVItemInfo* CItem = nullptr;
  bool AfterMarker = false;
  bool F = false;

  void Collect() { FullReformat = FullReformat || F; }
  bool Refuse() {
    Item.reset();
    return false;
  }
  bool Drop() {
    Item.reset();
    InsertedItemNo = -1;
    return true;
  }
};

bool TRVEditRVData::InsertItemAtCaret(std::unique_ptr<TCustomRVItemInfo>& Item, std::string& Text, bool AutoTag,
                                      int& InsertedItemNo, int& ItemsAdded, bool& FullReformat, int& ListNo) {
  ListNo = -1;
  FullReformat = false;
  ItemsAdded = 1;
  InsertedItemNo = -1;
  TCaretInsertion Ins{Item, AutoTag, InsertedItemNo, ItemsAdded, FullReformat, ListNo};
  ReadInsertedItem(Ins);
  PrepareForEdit();
  CheckCaret();
  ReadCaretItem(Ins);
  ChooseInsertedPara(Ins);
  if (HasParaOption(Item->ParaNo, rvpaoReadOnly)) return Ins.Refuse();
  if (AutoTag && Item->StyleNo >= 0 && Item->Tag.IsEmpty() && Item->StyleNo == CurTextStyleNo)
    Item->Tag = CopyTag(CurTextTag, TagsArePChars());

  const int C = Ins.C;
  // A list marker goes in only in place of an empty text item.
  if (Ins.IsMarker && (GetItemStyle(C) < 0 || GetItemLength(C) != 0)) return Ins.Drop();
  if (GetItemStyle(C) < 0)
    PlaceBesideObject(Ins);
  else if (GetItemLength(C) == 0 ? !PlaceAtEmptyText(Ins) : !PlaceInText(Ins))
    return Ins.Refuse();
  InsertPlacedItem(Ins, Text);
  return true;
}

void TRVEditRVData::ReadInsertedItem(TCaretInsertion& Ins) {
  const TCustomRVItemInfo* Item = Ins.Item.get();
  const TRVStyle* Style = GetRVStyle();
  const int ParaCount = Style ? Style->ParaStyles().Count() : 0;
  Ins.ItemParaNo = Item->GetContinuesPara() || Item->ParaNo < 0 || Item->ParaNo >= ParaCount ? -1 : Item->ParaNo;
  Ins.FullLine = Item->TestTrait(itFullLine);
  Ins.Persistent = HasPersistentCheckpoint(Item);
  Ins.IsMarker = Item->StyleNo == rvsListMarker;
}

void TRVEditRVData::ReadCaretItem(TCaretInsertion& Ins) {
  Ins.P = CharPositions.GetItem(CaretOffs);
  Ins.CaretDraw = DrawItems[Ins.P->DrawItemNo];
  Ins.C = Ins.CaretDraw->ItemNo;
  Ins.CItem = GetItem(Ins.C);
  Ins.AfterMarker = Ins.C > 0 && GetItemStyle(Ins.C - 1) == rvsListMarker;
}

void TRVEditRVData::ChooseInsertedPara(TCaretInsertion& Ins) {
  TCustomRVItemInfo* Item = Ins.Item.get();
  if (DrawItems.Count() > 0 && !Ins.FullLine && !Ins.Persistent && !Ins.IsMarker) {
    Item->SetContinuesPara(true);
    Item->ParaNo = Ins.CItem->ParaNo;
  } else {
    Item->SetContinuesPara(false);
    Item->ParaNo = CurParaStyleNo;
  }
}

bool TRVEditRVData::KeepsTextAfterMarker(const TCaretInsertion& Ins) const {
  return Ins.AfterMarker && (Ins.FullLine || (Ins.Persistent && HasPersistentCheckpoint(GetItem(Ins.C - 1))));
}

void TRVEditRVData::TakeNeighbourTag(TCaretInsertion& Ins, int Neighbour) {
  // A text item without a tag in the style of its neighbour takes the neighbour's tag.
  TCustomRVItemInfo* Item = Ins.Item.get();
  if (Ins.AutoTag && Item->StyleNo >= 0 && Item->Tag.IsEmpty() && Item->StyleNo == GetItem(Neighbour)->StyleNo)
    Item->Tag = CopyTag(GetItem(Neighbour)->Tag, TagsArePChars());
}

void TRVEditRVData::TakeCaretItemLineStart(TCaretInsertion& Ins) {
  // The item takes over C's line start (its paragraph start or line break, and page break),
  // and C continues the item's line.
  TCustomRVItemInfo* Item = Ins.Item.get();
  Item->SetContinuesPara(false);
  if (Ins.CItem->GetLineBreakBefore()) {
    Item->SetLineBreakBefore(true);
    Ins.ItemParaNo = -1;
  }
  if (Ins.CItem->GetPageBreakBefore()) Item->SetPageBreakBefore(true);
  SetContinuesParaWithUndo(Ins.C, true, -1, Ins.F);
  Ins.Collect();
}

void TRVEditRVData::PlaceBesideObject(TCaretInsertion& Ins) {
  const int C = Ins.C;
  if (Ins.P->DrawItemOffset != 0) {
    Ins.InsertedItemNo = C + 1;
    Ins.ItemParaNo = -1;
    if (Ins.CItem->TestTrait(itFullLine)) Ins.Item->SetContinuesPara(false);
  } else if (!Ins.CItem->GetContinuesPara()) {
    Ins.InsertedItemNo = C;
    TakeCaretItemLineStart(Ins);
  } else {
    Ins.InsertedItemNo = C;
    Ins.ItemParaNo = -1;
    if (KeepsTextAfterMarker(Ins)) {
      // The marker keeps a text item after it.
      InsertEmptyTextItem(C, TRVTag(), Ins.CItem->ParaNo, CurTextStyleNo, true, false);
      ++Ins.InsertedItemNo;
      ++Ins.ItemsAdded;
    }
  }
}

bool TRVEditRVData::PlaceAtEmptyText(TCaretInsertion& Ins) {
  // An empty text item: the item takes its place.
  const int C = Ins.C;
  if (IsStickingAt(C - 1, true) || IsStickingAt(C, true)) return false;
  bool SectionHasPersistent = false;
  if (Ins.Persistent)
    for (int I = GetFirstParaSectionItem(C); I <= GetParaSectionEnd(C); ++I)
      if (HasPersistentCheckpoint(GetItem(I))) SectionHasPersistent = true;
  if (Ins.AfterMarker && (Ins.FullLine || SectionHasPersistent)) {
    Ins.InsertedItemNo = C + 1;
    return true;
  }
  if (Ins.IsMarker && C > 0) JoinListBefore(Ins);
  ReplaceEmptyTextItem(Ins);
  return true;
}

void TRVEditRVData::JoinListBefore(TCaretInsertion& Ins) {
  // A numbered marker of a list like that of the paragraph before continues that list.
  const TRVStyle* Style = GetRVStyle();
  auto* Marker = static_cast<TRVMarkerItemInfo*>(Ins.Item.get());
  const TRVListInfo* List = Style && Marker->ListNo >= 0 && Marker->ListNo < Style->ListStyles().Count()
                                ? Style->ListStyles().GetItem(Marker->ListNo)
                                : nullptr;
  const int PrevFirst = GetFirstParaItem(Ins.C - 1);
  auto* PrevMarker = dynamic_cast<TRVMarkerItemInfo*>(GetItem(PrevFirst));
  if (List && List->HasNumbering() && PrevMarker && PrevMarker->ListNo >= 0 &&
      PrevMarker->ListNo < Style->ListStyles().Count() &&
      List->IsEqualStyle(*Style->ListStyles().GetItem(PrevMarker->ListNo), false, true)) {
    Marker->ListNo = PrevMarker->ListNo;
    Ins.ListNo = PrevMarker->ListNo;
  }
}

void TRVEditRVData::ReplaceEmptyTextItem(TCaretInsertion& Ins) {
  const int C = Ins.C;
  TCustomRVItemInfo* Item = Ins.Item.get();
  if (!Ins.CItem->GetContinuesPara()) {
    Item->SetContinuesPara(false);
    if (!Ins.IsMarker && Ins.CItem->GetLineBreakBefore()) Item->SetLineBreakBefore(true);
    if (Item->GetLineBreakBefore()) Ins.ItemParaNo = -1;
    if (Ins.CItem->GetPageBreakBefore()) Item->SetPageBreakBefore(true);
  }
  const int32_t CParaNo = Ins.CItem->ParaNo;
  DeleteItemWithUndo(C, Ins.F);
  Ins.Collect();
  Ins.InsertedItemNo = C;
  --Ins.ItemsAdded;
  // Only a new paragraph takes the current paragraph style: an item on a line of C's
  // paragraph (after its line break, or continuing it) keeps that paragraph's style, as the
  // reader gives it.
  Item->ParaNo = Item->GetContinuesPara() || Item->GetLineBreakBefore() ? CParaNo : CurParaStyleNo;
  if (Ins.IsMarker && Ins.AfterMarker) {
    DeleteItemWithUndo(C - 1, Ins.F);
    Ins.Collect();
    Ins.InsertedItemNo = C - 1;
    --Ins.ItemsAdded;
  }
}

bool TRVEditRVData::PlaceInText(TCaretInsertion& Ins) {
  // A text item with text.
  const int C = Ins.C;
  const int CaretPos = Ins.P->DrawItemOffset + Ins.CaretDraw->Offs - 1;
  const int Len = GetItemLength(C);
  if (CaretPos <= 1 && !KeepsTextAfterMarker(Ins)) {
    Ins.InsertedItemNo = C;
    if (IsStickingAt(C - 1, true)) return false;
    if (!Ins.FullLine && !Ins.CItem->GetContinuesPara())
      TakeCaretItemLineStart(Ins);
    else
      Ins.ItemParaNo = -1;
    TakeNeighbourTag(Ins, C);
  } else if (CaretPos > Len) {
    Ins.InsertedItemNo = C + 1;
    Ins.ItemParaNo = -1;
    if (IsStickingAt(C, true)) return false;
    TakeNeighbourTag(Ins, C);
  } else {
    return SplitCaretItem(Ins, CaretPos, Len);
  }
  return true;
}

bool TRVEditRVData::SplitCaretItem(TCaretInsertion& Ins, int CaretPos, int Len) {
  // Inside the text: C is split and the item goes between the two halves.
  const int C = Ins.C;
  if (IsProtected(C, rvprModifyProtect)) return false;
  const int Pos = std::max(CaretPos, 1);
  Ins.ItemParaNo = -1;
  ++Ins.ItemsAdded;
  LiveSpellingItemChanged(C, Pos, true);
  std::string Tail = CopyItemText(GetItemTextRaw(C), Pos, Len - Pos + 1, Ins.CItem->ItemOptions);
  DeleteSubstringWithUndo(C, Pos, -1);
  auto New = CreateTextCopy(*GetItem(C));
  New->SetContinuesPara(true);
  InsertItemWithUndo(C + 1, Tail, std::move(New), false, Ins.F);
  Ins.Collect();
  Ins.InsertedItemNo = C + 1;
  TakeNeighbourTag(Ins, C + 1);
  return true;
}

void TRVEditRVData::InsertPlacedItem(TCaretInsertion& Ins, std::string& Text) {
  const int At = Ins.InsertedItemNo;
  if (At > 0 && GetItemStyle(At - 1) == rvsListMarker) Ins.Item->SetContinuesPara(true);
  if (Ins.FullLine && At < GetItemCount()) {
    SetContinuesParaWithUndo(At, false, -1, Ins.F);
    Ins.Collect();
    SetLineBreakWithUndo(At, false, Ins.F);
    Ins.Collect();
    if (Ins.Item->StyleNo == rvsBreak) Ins.Item->ParaNo = 0;
  }
  TCustomRVItemInfo* Inserted = Ins.Item.get();
  InsertItemWithUndo(At, Text, std::move(Ins.Item), false, Ins.F);
  Ins.Collect();
  const int Next = At + 1;
  if (Next < GetItemCount() && GetItem(Next)->GetContinuesPara() && HasPersistentCheckpoint(GetItem(Next)) &&
      !Inserted->Checkpoint)
    MoveCheckpointWithUndo(Next, At);
  if (Ins.ItemParaNo >= 0 && Ins.ItemParaNo != Inserted->ParaNo && Inserted->StyleNo != rvsBreak) {
    int First = At, Last = At;
    ExpandToPara(At, At, First, Last);
    SetParaNoWithUndo(First, Last, Ins.ItemParaNo, Ins.F);
    Ins.Collect();
  }
  if (Next < GetItemCount() && GetItem(Next)->GetContinuesPara() && HasPersistentCheckpoint(GetItem(Next))) {
    SetContinuesParaWithUndo(Next, false, -1, Ins.F);
    Ins.Collect();
  }
  Inserted->ClearMisspellings();
  if (TRVEditOwner* Ed = Editor()) Ed->RewindLiveSpelling(this, At, 0);
}

}  // namespace quillamy
