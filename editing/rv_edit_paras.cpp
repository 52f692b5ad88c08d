// Operations on whole paragraphs of the editing data: a paragraph style for the selected
// paragraphs, a page break at the caret, list markers applied, removed or moved a level, and
// the renumbering of the lists whose markers came, went or moved, which reformats the later
// paragraphs of those lists only.
#include <algorithm>

#include "editing/rv_edit_data.h"
#include "model/rv_item_kinds.h"
#include "model/rv_list_info.h"
#include "model/rv_marker_item.h"
#include "model/rv_marker_list.h"
#include "model/rv_marker_registry.h"
#include "model/rv_style.h"
#include "platform/base/scope_guard.h"

namespace quillamy {

namespace {

// The list style of a marker numbers with text (its counters show in the document).
bool NumbersWithText(const TRVStyle* Style, int32_t ListNo) {
  return Style && ListNo >= 0 && ListNo < Style->ListStyles().Count() &&
         Style->ListStyles().GetItem(ListNo)->HasTextNumbering();
}

void AddOnce(TRVIntegerList& List, int32_t Value) {
  for (int I = 0; I < List.Count(); ++I)
    if (List.Items(I) == Value) return;
  List.Add(Value);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Renumbering

void TRVEditRVData::CollectListsInRange(int FirstItemNo, int LastItemNo, bool BeforeDeletion, int& WidenedLastItemNo,
                                        int& MarkerIndex, std::unique_ptr<TRVIntegerList>& ListNos) {
  ListNos.reset();
  TRVMarkerList* Markers = GetMarkers(false);
  if (!Markers || FirstItemNo < 0 || GetItemCount() == 0) return;
  FirstItemNo = std::clamp(FirstItemNo, 0, GetItemCount() - 1);
  LastItemNo = std::clamp(LastItemNo, FirstItemNo, GetItemCount() - 1);
  int First = FirstItemNo, Last = LastItemNo;
  ExpandToPara(FirstItemNo, LastItemNo, First, Last);
  ListNos = std::make_unique<TRVIntegerList>();
  MarkerIndex = -1;
  const TRVStyle* Style = GetRVStyle();
  for (int I = First; I <= Last; ++I) {
    if (GetItemStyle(I) != rvsListMarker) continue;
    const auto* M = static_cast<const TRVMarkerItemInfo*>(GetItem(I));
    if (!NumbersWithText(Style, M->ListNo)) continue;
    AddOnce(*ListNos, M->ListNo);
    if (!BeforeDeletion || MarkerIndex < 0) MarkerIndex = M->GetIndexInList(Markers);
  }
  if (BeforeDeletion && MarkerIndex >= 0) --MarkerIndex;
  WidenedLastItemNo = Last;
}

void TRVEditRVData::ReformatListsAfter(int AfterItemNo, int MarkerIndex, int ListNo, const TRVIntegerList* ListNos) {
  TRVMarkerList* Markers = GetMarkers(false);
  if ((!ListNos && ListNo < 0) || !Markers) return;
  TRVIntegerList Single;
  if (!ListNos) {
    Single.Add(ListNo);
    ListNos = &Single;
  }
  int Found = -1, ListIndex = -1;
  FindMarkerWithListNo(this, MarkerIndex, *ListNos, Found, ListIndex);
  if (Found < 0) return;
  const TRVMarkerItemInfo* Marker = Markers->Items(Found);
  const int ItemNo = FindContainingItemNo(this, std::max(AfterItemNo + 1, 0), Marker);
  if (ItemNo < 0) {
    // The marker lies in another document: the whole root is laid out again.
    auto* Root = dynamic_cast<TCustomRVFormattedData*>(GetAbsoluteRootData());
    if (Root) Root->ReformatAfterChange(TRVItemsChange::All(true));
    AddReformatRangeRecord(-1, -1, true);
    return;
  }
  int First = 0, Last = 0;
  ExpandToPara(std::max(AfterItemNo + 1, 0), ItemNo, First, Last);
  int FirstDraw = 0, LastDraw = 0, Offs = 0;
  GetItemDrawItemNo(First, FirstDraw);
  ItemToDrawItem(Last, GetOffsAfterItem(Last), Offs, LastDraw);
  AddReformatRangeRecord(FirstDraw, LastDraw, false);
  TRVItemsChange Numbers = TRVItemsChange::DrawItems(FirstDraw, LastDraw, 0);
  Numbers.NestedFlag = true;
  ReformatAfterChange(Numbers);
}

void TRVEditRVData::UpdateListNumbering(int FirstItemNo, int LastItemNo) {
  int WidenedLast = -1, MarkerIndex = -1;
  std::unique_ptr<TRVIntegerList> ListNos;
  CollectListsInRange(FirstItemNo, LastItemNo, false, WidenedLast, MarkerIndex, ListNos);
  if (ListNos && ListNos->Count() > 0) ReformatListsAfter(WidenedLast, MarkerIndex, -1, ListNos.get());
}

// ---------------------------------------------------------------------------------------------
// Paragraph styles

void TRVEditRVData::ApplyParaStyle(int Value, bool Convert) {
  if (PartialSelectedItem) {
    if (Convert)
      PartialSelectedItem->ConvertParaStylesInSubRVData(Value, true);
    else
      PartialSelectedItem->ApplyParaStyleToSubRVData(Value, true);
    return;
  }
  CheckCaret();
  int StartDraw = CaretDrawItemNo, EndDraw = CaretDrawItemNo, StartOffs = 0, EndOffs = 0;
  const bool HasSelection = SelectionExists(true, false);
  if (HasSelection) GetDrawItemSelBounds(StartDraw, EndDraw, true, StartOffs, EndOffs);
  int StartItem = DrawItems[StartDraw]->ItemNo;
  int EndItem = DrawItems[EndDraw]->ItemNo;
  int SubFirst = StartItem, SubLast = EndItem;
  if (HasSelection) {
    if (StartOffs >= GetOffsAfterDrawItem(StartDraw)) ++SubFirst;
    if (EndOffs <= GetOffsBeforeDrawItem(EndDraw)) --SubLast;
  }
  int CaretItem = 0, CaretItemOffs = 0;
  DrawItemToItem(CaretDrawItemNo, CharPositions.GetItem(CaretOffs)->DrawItemOffset, CaretItem, CaretItemOffs);
  int SI = -1, SO = 0, EI = -1, EO = 0;
  GetItemSelBounds(SI, SO, false, EI, EO);
  while (StartItem > 0 && !GetItem(StartItem)->StartsParagraph()) --StartItem;
  while (EndItem + 1 < GetItemCount() && !GetItem(EndItem + 1)->StartsParagraph()) ++EndItem;
  bool FullReformat = false;
  bool Changed = false;
  const uint64_t Version = Items().Version();
  if (!Convert) {
    SetParaNoWithUndo(StartItem, EndItem, Value, FullReformat);
  } else {
    TRVIntegerList List;
    bool Same = true;
    for (int I = StartItem; I <= EndItem; ++I) {
      int32_t NewNo = GetItem(I)->ParaNo;
      if (TRVEditOwner* Ed = Editor()) Ed->DoStyleConversion(GetItem(I)->ParaNo, Value, false, NewNo);
      Same = Same && NewNo == GetItem(I)->ParaNo;
      List.Add(NewNo);
    }
    // Every paragraph keeping its style records nothing and changes nothing.
    if (!Same) SetParaNoListWithUndo(StartItem, List, FullReformat);
  }
  Changed = Items().Version() != Version;
  for (int I = SubFirst; I <= SubLast; ++I) {
    if (Convert)
      GetItem(I)->ConvertParaStylesInSubRVData(Value, false);
    else
      GetItem(I)->ApplyParaStyleToSubRVData(Value, false);
  }
  if (Changed) {
    StateFlags |= rvstNoResizer;
    TScopeGuard Clear([this] { StateFlags &= ~rvstNoResizer; });
    if (FullReformat) {
      ReformatAfterChange(TRVItemsChange::All(true));
    } else {
      int FirstDraw = 0, LastDraw = 0, Offs = 0;
      GetItemDrawItemNo(StartItem, FirstDraw);
      ItemToDrawItem(EndItem, GetOffsAfterItem(EndItem), Offs, LastDraw);
      ReformatAfterChange(TRVItemsChange::Paras(FirstDraw, LastDraw, 0));
    }
    if (SI >= 0 && EI >= 0) StoreSelectionBounds(SI, SO, EI, EO);
    InvalidateControl();
    int DOffs = 0;
    ItemToDrawItem(CaretItem, CaretItemOffs, DOffs, CaretDrawItemNo);
    BuildCaretLine(DOffs - 2);
  }
  UpdateCaret(true, false, true);
  if (Changed) Change(true);
}

// ---------------------------------------------------------------------------------------------
// Page breaks

void TRVEditRVData::InsertPageBreak() {
  PrepareForEdit();
  CheckCaret();
  Deselect(nullptr, true);
  BeginUndoGroup(rvugInsertPageBreak, true);
  SetUndoGroupMode(true);
  TScopeGuard GroupOff([this] { SetUndoGroupMode(false); });
  int ItemNo = GetCaretItemNo();
  const int Offs = GetCaretOffset();
  const TCustomRVItemInfo* Item = GetItem(ItemNo);
  const bool AfterMarker = ItemNo > 0 && GetItemStyle(ItemNo - 1) == rvsListMarker;
  if (Offs != GetOffsBeforeItem(ItemNo) || (Item->GetContinuesPara() && !Item->GetLineBreakBefore() && !AfterMarker)) {
    if (ItemNo == 0 && Offs == GetOffsBeforeItem(0)) {
      // the first item already starts the document's first paragraph
    } else if (!HandleEnter(false, false)) {
      return;
    }
    ItemNo = GetCaretItemNo();
  }
  const bool HadLineBreak = GetItem(ItemNo)->GetLineBreakBefore();
  bool FullReformat = false;
  SetLineBreakWithUndo(ItemNo, false, FullReformat);
  SetPageBreakWithUndo(ItemNo, true);
  if (HadLineBreak)
    ReformatAfterChange(TRVItemsChange::Item(ItemNo, -1)
                            .WholeWhen(FullReformat ? TRVItemsChange::rvcwAlways : TRVItemsChange::rvcwNever));
  RefreshControl();
  Change(true);
}

// ---------------------------------------------------------------------------------------------
// Lists

void TRVEditRVData::ApplyListOperation(int32_t ListNo, int32_t ListLevel, int32_t StartFrom, bool UseStartFrom,
                                       bool ExtraOption, uint8_t Operation) {
  (void)ExtraOption;
  PrepareForEdit();
  CheckCaret();
  auto ListNos = std::make_unique<TRVIntegerList>();
  int MarkerIndex = -1;
  BeginUndoGroup(rvugList, true);
  SetUndoGroupMode(true);
  bool GroupOn = true;
  TScopeGuard GroupOff([this, &GroupOn] {
    if (GroupOn) {
      SetUndoGroupMode(false);
      Change(true);
    }
  });
  int SI = 0, SO = 0, EI = 0, EO = 0;
  GetSelectionBounds(SI, SO, EI, EO, true);
  int RSI = 0, RSO = 0, REI = 0, REO = 0;
  GetSelectionBounds(RSI, RSO, REI, REO, false);
  int First = SI, Last = EI;
  ExpandToPara(SI, EI, First, Last);
  int FirstDraw = 0, LastDraw = 0, Offs = 0;
  GetItemDrawItemNo(First, FirstDraw);
  ItemToDrawItem(Last, GetOffsAfterItem(Last), Offs, LastDraw);
  ExpandDrawItemsToParas(FirstDraw, LastDraw, LastDraw, FirstDraw);
  const int32_t OldWidth = GetMinParasWidth(First, Last);
  int ItemsDelta = 0;
  bool FullReformat = false;
  ApplyListToParagraphs(First, Last, ListNo, ListLevel, StartFrom, UseStartFrom, Operation, *ListNos, MarkerIndex,
                        ItemsDelta, RSI, REI, FullReformat);
  if (Last < First) Last = First;
  const int32_t NewWidth = GetMinParasWidth(First, std::min(Last, GetItemCount() - 1));
  {
    StateFlags |= rvstNoResizer;
    TScopeGuard Clear([this] { StateFlags &= ~rvstNoResizer; });
    const bool Full = FullReformat || !(OldWidth == NewWidth || (NewWidth <= TextWidth && OldWidth < TextWidth));
    ReformatAfterChange(CaretEdit(Full, FirstDraw, LastDraw, ItemsDelta));
  }
  RSI = std::clamp(RSI, 0, GetItemCount() - 1);
  REI = std::clamp(REI, 0, GetItemCount() - 1);
  RSO = std::min(RSO, GetOffsAfterItem(RSI));
  REO = std::min(REO, GetOffsAfterItem(REI));
  AdjustItemPosOffMarker(RSI, RSO, true);
  AdjustItemPosOffMarker(REI, REO, true);
  StoreSelectionBounds(RSI, RSO, REI, REO);
  int DOffs = 0;
  ItemToDrawItem(REI, REO, DOffs, CaretDrawItemNo);
  BuildCaretLine(DOffs - 2);
  UpdateCaret(true, false, false);
  GroupOn = false;
  SetUndoGroupMode(false);
  Change(true);
  ReformatListsAfter(std::min(Last, GetItemCount() - 1), MarkerIndex, -1, ListNos.get());
}

void TRVEditRVData::ApplyListToParagraphs(int First, int& Last, int32_t ListNo, int32_t ListLevel, int32_t StartFrom,
                                          bool UseStartFrom, uint8_t Operation, TRVIntegerList& ListNos,
                                          int& MarkerIndex, int& ItemsDelta, int& SelStart, int& SelEnd,
                                          bool& FullReformat) {
  const TRVStyle* Style = GetRVStyle();
  TRVMarkerList* Markers = GetMarkers(false);
  int Lowest = -1;
  // A marker deleted at At takes the items after it one back; one inserted at At takes the item
  // that stood there one forward too, so the selection stays on the text it was in. An end that
  // stood on the marker a new one replaces stays on the new one.
  int StartOnMarker = -1, EndOnMarker = -1;
  const auto Shift = [&](int At, int By) {
    Last += By;
    const int From = By > 0 ? At : At + 1;
    if (SelStart >= From && !(By > 0 && StartOnMarker == At)) SelStart += By;
    if (SelEnd >= From && !(By > 0 && EndOnMarker == At)) SelEnd += By;
  };
  // Every paragraph's marker would renumber the rest of its list: number once at the end.
  TRVMarkerUpdate Numbering(this);
  for (int I = Last; I >= First; --I) {
    if (!IsParaStart(I) || GetItem(I)->TestTrait(itFullLine)) continue;
    StartOnMarker = EndOnMarker = -1;
    struct TOld {
      int32_t ListNo, Level, StartFrom;
      bool Reset;
      std::unique_ptr<TRVCPInfo> Checkpoint;
      TRVTag Tag;
      bool DeleteProtect;
    };
    std::unique_ptr<TOld> Old;
    bool StepNeedsFull = false;
    if (GetItemStyle(I) == rvsListMarker) {
      const auto* M = static_cast<const TRVMarkerItemInfo*>(GetItem(I));
      if (NumbersWithText(Style, M->ListNo)) {
        AddOnce(ListNos, M->ListNo);
        if (Markers) MarkerIndex = M->GetIndexInList(Markers);
      }
      if (Operation != 1)
        Old.reset(new TOld{M->ListNo, M->Level, M->StartFrom, M->Reset,
                           M->Checkpoint ? M->Checkpoint->MakeCopy(TagsArePChars()) : nullptr,
                           CopyTag(M->Tag, TagsArePChars()), M->Unremovable});
      if (Operation == 1 && I + 1 < GetItemCount()) SetContinuesParaWithUndo(I + 1, false, -1, StepNeedsFull);
      const bool PageBreak = M->GetPageBreakBefore();
      if (SelStart == I) StartOnMarker = I;
      if (SelEnd == I) EndOnMarker = I;
      DeleteItemWithUndo(I, StepNeedsFull);
      if (PageBreak && I < GetItemCount() && Operation == 1) SetPageBreakWithUndo(I, true);
      FullReformat = FullReformat || StepNeedsFull;
      --ItemsDelta;
      Shift(I, -1);
      Lowest = I;
      if (Operation == 1 || I >= GetItemCount()) continue;
    } else if (Operation == 1) {
      continue;
    }
    if (Operation == 2 && !Old) continue;
    int32_t NewList = ListNo, Level = 0, NewStart = StartFrom;
    bool Reset = false;
    if (Operation == 2) {
      NewList = Old->ListNo;
      const int Levels = NewList >= 0 && Style && NewList < Style->ListStyles().Count()
                             ? Style->ListStyles().GetItem(NewList)->Levels().Count()
                             : 1;
      Level = std::clamp(Old->Level + ListLevel, 0, std::max(Levels - 1, 0));
      Reset = Old->Reset;
      NewStart = Old->StartFrom;
    } else {
      Level = ListLevel >= 0 ? ListLevel : Old ? Old->Level : 0;
      Reset = UseStartFrom && I == First;
    }
    auto Marker = TRVMarkerItemInfo::CreateEx(this, NewList, Level, NewStart, Reset);
    if (Old) {
      Marker->Checkpoint = std::move(Old->Checkpoint);
      Marker->Tag = std::move(Old->Tag);
      Marker->Unremovable = Old->DeleteProtect;
    }
    Marker->ParaNo = GetItem(I)->ParaNo;
    const int32_t MarkerPara = Marker->ParaNo;
    std::string Empty;
    InsertItemWithUndo(I, Empty, std::move(Marker), false, StepNeedsFull);
    FullReformat = FullReformat || StepNeedsFull;
    SetContinuesParaWithUndo(I + 1, true, MarkerPara, StepNeedsFull);
    FullReformat = FullReformat || StepNeedsFull;
    ++ItemsDelta;
    Shift(I, 1);
    Lowest = I;
  }
  if (Lowest >= 0 && Lowest < GetItemCount()) LiveSpellingItemChanged(Lowest, 0, false);
}

}  // namespace quillamy
