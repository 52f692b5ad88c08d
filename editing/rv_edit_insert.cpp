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

// An insertion at the caret in the steps InsertItemAtCaret runs, and what they share: the item
// and its traits, the caret's item, and the results the caller reads. The placing steps set
// where the item goes; false: the place refuses it.
struct TRVEditRVData::TCaretInsertion {
  void ReadInsertedItem();
  void ReadCaretItem();
  void ChooseInsertedPara();
  bool KeepsTextAfterMarker() const;
  void TakeNeighbourTag(int Neighbour);
  void TakeCaretItemLineStart();
  void PlaceBesideObject();
  bool PlaceAtEmptyText();
  void JoinListBefore();
  void ReplaceEmptyTextItem();
  bool PlaceInText();
  bool SplitCaretItem(int CaretPos, int Len);
  void InsertPlacedItem(std::string& Text);

  TRVEditRVData& D;
  std::unique_ptr<TCustomRVItemInfo>& Placed;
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
  bool StepNeedsFull = false;

  void Collect() { FullReformat = FullReformat || StepNeedsFull; }
  bool Refuse() {
    Placed.reset();
    return false;
  }
  bool Drop() {
    Placed.reset();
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
  TCaretInsertion Ins{*this, Item, AutoTag, InsertedItemNo, ItemsAdded, FullReformat, ListNo};
  Ins.ReadInsertedItem();
  PrepareForEdit();
  CheckCaret();
  Ins.ReadCaretItem();
  Ins.ChooseInsertedPara();
  if (HasParaOption(Item->ParaNo, rvpaoReadOnly)) return Ins.Refuse();
  if (AutoTag && Item->StyleNo >= 0 && Item->Tag.IsEmpty() && Item->StyleNo == CurTextStyleNo)
    Item->Tag = CopyTag(CurTextTag, TagsArePChars());

  const int C = Ins.C;
  // A list marker goes in only in place of an empty text item.
  if (Ins.IsMarker && (GetItemStyle(C) < 0 || GetItemLength(C) != 0)) return Ins.Drop();
  if (GetItemStyle(C) < 0)
    Ins.PlaceBesideObject();
  else if (GetItemLength(C) == 0 ? !Ins.PlaceAtEmptyText() : !Ins.PlaceInText())
    return Ins.Refuse();
  Ins.InsertPlacedItem(Text);
  return true;
}

void TRVEditRVData::TCaretInsertion::ReadInsertedItem() {
  const TCustomRVItemInfo* Item = Placed.get();
  const TRVStyle* Style = D.GetRVStyle();
  const int ParaCount = Style ? Style->ParaStyles().Count() : 0;
  ItemParaNo = Item->GetContinuesPara() || Item->ParaNo < 0 || Item->ParaNo >= ParaCount ? -1 : Item->ParaNo;
  FullLine = Item->TestTrait(itFullLine);
  Persistent = HasPersistentCheckpoint(Item);
  IsMarker = Item->StyleNo == rvsListMarker;
}

void TRVEditRVData::TCaretInsertion::ReadCaretItem() {
  P = D.CharPositions.GetItem(D.CaretOffs);
  CaretDraw = D.DrawItems[P->DrawItemNo];
  C = CaretDraw->ItemNo;
  CItem = D.GetItem(C);
  AfterMarker = C > 0 && D.GetItemStyle(C - 1) == rvsListMarker;
}

void TRVEditRVData::TCaretInsertion::ChooseInsertedPara() {
  TCustomRVItemInfo* Item = Placed.get();
  if (D.DrawItems.Count() > 0 && !FullLine && !Persistent && !IsMarker) {
    Item->SetContinuesPara(true);
    Item->ParaNo = CItem->ParaNo;
  } else {
    Item->SetContinuesPara(false);
    Item->ParaNo = D.CurParaStyleNo;
  }
}

bool TRVEditRVData::TCaretInsertion::KeepsTextAfterMarker() const {
  return AfterMarker && (FullLine || (Persistent && HasPersistentCheckpoint(D.GetItem(C - 1))));
}

void TRVEditRVData::TCaretInsertion::TakeNeighbourTag(int Neighbour) {
  // A text item without a tag in the style of its neighbour takes the neighbour's tag.
  TCustomRVItemInfo* Item = Placed.get();
  if (AutoTag && Item->StyleNo >= 0 && Item->Tag.IsEmpty() && Item->StyleNo == D.GetItem(Neighbour)->StyleNo)
    Item->Tag = CopyTag(D.GetItem(Neighbour)->Tag, D.TagsArePChars());
}

void TRVEditRVData::TCaretInsertion::TakeCaretItemLineStart() {
  // The item takes over C's line start (its paragraph start or line break, and page break),
  // and C continues the item's line.
  TCustomRVItemInfo* Item = Placed.get();
  Item->SetContinuesPara(false);
  if (CItem->GetLineBreakBefore()) {
    Item->SetLineBreakBefore(true);
    ItemParaNo = -1;
  }
  if (CItem->GetPageBreakBefore()) Item->SetPageBreakBefore(true);
  D.SetContinuesParaWithUndo(C, true, -1, StepNeedsFull);
  Collect();
}

void TRVEditRVData::TCaretInsertion::PlaceBesideObject() {
  if (P->DrawItemOffset != 0) {
    InsertedItemNo = C + 1;
    ItemParaNo = -1;
    if (CItem->TestTrait(itFullLine)) Placed->SetContinuesPara(false);
  } else if (!CItem->GetContinuesPara()) {
    InsertedItemNo = C;
    TakeCaretItemLineStart();
  } else {
    InsertedItemNo = C;
    ItemParaNo = -1;
    if (KeepsTextAfterMarker()) {
      // The marker keeps a text item after it.
      D.InsertEmptyTextItem(C, TRVTag(), CItem->ParaNo, D.CurTextStyleNo, true, false);
      ++InsertedItemNo;
      ++ItemsAdded;
    }
  }
}

bool TRVEditRVData::TCaretInsertion::PlaceAtEmptyText() {
  // An empty text item: the item takes its place.
  if (D.IsStickingAt(C - 1, true) || D.IsStickingAt(C, true)) return false;
  bool SectionHasPersistent = false;
  if (Persistent)
    for (int I = D.GetFirstParaSectionItem(C); I <= D.GetParaSectionEnd(C); ++I)
      if (HasPersistentCheckpoint(D.GetItem(I))) SectionHasPersistent = true;
  if (AfterMarker && (FullLine || SectionHasPersistent)) {
    InsertedItemNo = C + 1;
    return true;
  }
  if (IsMarker && C > 0) JoinListBefore();
  ReplaceEmptyTextItem();
  return true;
}

void TRVEditRVData::TCaretInsertion::JoinListBefore() {
  // A numbered marker of a list like that of the paragraph before continues that list.
  const TRVStyle* Style = D.GetRVStyle();
  auto* Marker = static_cast<TRVMarkerItemInfo*>(Placed.get());
  const TRVListInfo* List = Style && Marker->ListNo >= 0 && Marker->ListNo < Style->ListStyles().Count()
                                ? Style->ListStyles().GetItem(Marker->ListNo)
                                : nullptr;
  const int PrevFirst = D.GetFirstParaItem(C - 1);
  auto* PrevMarker = dynamic_cast<TRVMarkerItemInfo*>(D.GetItem(PrevFirst));
  if (List && List->HasNumbering() && PrevMarker && PrevMarker->ListNo >= 0 &&
      PrevMarker->ListNo < Style->ListStyles().Count() &&
      List->IsEqualStyle(*Style->ListStyles().GetItem(PrevMarker->ListNo), false, true)) {
    Marker->ListNo = PrevMarker->ListNo;
    ListNo = PrevMarker->ListNo;
  }
}

void TRVEditRVData::TCaretInsertion::ReplaceEmptyTextItem() {
  TCustomRVItemInfo* Item = Placed.get();
  if (!CItem->GetContinuesPara()) {
    Item->SetContinuesPara(false);
    if (!IsMarker && CItem->GetLineBreakBefore()) Item->SetLineBreakBefore(true);
    if (Item->GetLineBreakBefore()) ItemParaNo = -1;
    if (CItem->GetPageBreakBefore()) Item->SetPageBreakBefore(true);
  }
  const int32_t CParaNo = CItem->ParaNo;
  D.DeleteItemWithUndo(C, StepNeedsFull);
  Collect();
  InsertedItemNo = C;
  --ItemsAdded;
  // Only a new paragraph takes the current paragraph style: an item on a line of C's
  // paragraph (after its line break, or continuing it) keeps that paragraph's style, as the
  // reader gives it.
  Item->ParaNo = Item->GetContinuesPara() || Item->GetLineBreakBefore() ? CParaNo : D.CurParaStyleNo;
  if (IsMarker && AfterMarker) {
    D.DeleteItemWithUndo(C - 1, StepNeedsFull);
    Collect();
    InsertedItemNo = C - 1;
    --ItemsAdded;
  }
}

bool TRVEditRVData::TCaretInsertion::PlaceInText() {
  // A text item with text.
  const int CaretPos = P->DrawItemOffset + CaretDraw->Offs - 1;
  const int Len = D.GetItemLength(C);
  if (CaretPos <= 1 && !KeepsTextAfterMarker()) {
    InsertedItemNo = C;
    if (D.IsStickingAt(C - 1, true)) return false;
    if (!FullLine && !CItem->GetContinuesPara())
      TakeCaretItemLineStart();
    else
      ItemParaNo = -1;
    TakeNeighbourTag(C);
  } else if (CaretPos > Len) {
    InsertedItemNo = C + 1;
    ItemParaNo = -1;
    if (D.IsStickingAt(C, true)) return false;
    TakeNeighbourTag(C);
  } else {
    return SplitCaretItem(CaretPos, Len);
  }
  return true;
}

bool TRVEditRVData::TCaretInsertion::SplitCaretItem(int CaretPos, int Len) {
  // Inside the text: C is split and the item goes between the two halves.
  if (D.IsProtected(C, rvprModifyProtect)) return false;
  const int Pos = std::max(CaretPos, 1);
  ItemParaNo = -1;
  ++ItemsAdded;
  D.LiveSpellingItemChanged(C, Pos, true);
  std::string Tail = CopyItemText(D.GetItemTextRaw(C), Pos, Len - Pos + 1, CItem->ItemOptions);
  D.DeleteSubstringWithUndo(C, Pos, -1);
  auto New = D.CreateTextCopy(*D.GetItem(C));
  New->SetContinuesPara(true);
  D.InsertItemWithUndo(C + 1, Tail, std::move(New), false, StepNeedsFull);
  Collect();
  InsertedItemNo = C + 1;
  TakeNeighbourTag(C + 1);
  return true;
}

void TRVEditRVData::TCaretInsertion::InsertPlacedItem(std::string& Text) {
  const int At = InsertedItemNo;
  if (At > 0 && D.GetItemStyle(At - 1) == rvsListMarker) Placed->SetContinuesPara(true);
  if (FullLine && At < D.GetItemCount()) {
    D.SetContinuesParaWithUndo(At, false, -1, StepNeedsFull);
    Collect();
    D.SetLineBreakWithUndo(At, false, StepNeedsFull);
    Collect();
    if (Placed->StyleNo == rvsBreak) Placed->ParaNo = 0;
  }
  TCustomRVItemInfo* Inserted = Placed.get();
  D.InsertItemWithUndo(At, Text, std::move(Placed), false, StepNeedsFull);
  Collect();
  const int Next = At + 1;
  if (Next < D.GetItemCount() && D.GetItem(Next)->GetContinuesPara() && HasPersistentCheckpoint(D.GetItem(Next)) &&
      !Inserted->Checkpoint)
    D.MoveCheckpointWithUndo(Next, At);
  if (ItemParaNo >= 0 && ItemParaNo != Inserted->ParaNo && Inserted->StyleNo != rvsBreak) {
    int First = At, Last = At;
    D.ExpandToPara(At, At, First, Last);
    D.SetParaNoWithUndo(First, Last, ItemParaNo, StepNeedsFull);
    Collect();
  }
  if (Next < D.GetItemCount() && D.GetItem(Next)->GetContinuesPara() && HasPersistentCheckpoint(D.GetItem(Next))) {
    D.SetContinuesParaWithUndo(Next, false, -1, StepNeedsFull);
    Collect();
  }
  Inserted->ClearMisspellings();
  if (TRVEditOwner* Ed = D.Editor()) Ed->RewindLiveSpelling(&D, At, 0);
}

}  // namespace quillamy
