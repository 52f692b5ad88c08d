// The list-marker registry of a container: registering and unregistering markers in the
// root's marker list, putting markers in front of paragraphs, and finding markers in document
// order through nested documents.
#include "model/rv_marker_registry.h"

#include <algorithm>

#include "model/rv_data.h"
#include "model/rv_marker_item.h"
#include "model/rv_marker_list.h"

namespace quillamy {

namespace {

TRVMarkerItemInfo* LastMarkerIn(TCustomRVData* Data, int From);

// The nested documents of Item from the last one backwards (before Store's position when
// Store is given), each searched from its last item.
TRVMarkerItemInfo* LastMarkerInSubDocs(TCustomRVItemInfo* Item, const TRVStoreSubRVData* Before) {
  std::unique_ptr<TRVStoreSubRVData> Store = Before ? Before->CreateCopy() : nullptr;
  if (Before && !Store) return nullptr;
  for (TCustomRVData* Sub = Before ? Item->GetSubRVData(Store, 5) : Item->GetSubRVData(Store, 1); Sub;
       Sub = Item->GetSubRVData(Store, 5))
    if (TRVMarkerItemInfo* M = LastMarkerIn(Sub, Sub->GetItemCount() - 1)) return M;
  return nullptr;
}

TRVMarkerItemInfo* LastMarkerIn(TCustomRVData* Data, int From) {
  for (int I = std::min(From, Data->GetItemCount() - 1); I >= 0; --I) {
    TCustomRVItemInfo* Item = Data->GetItem(I);
    if (TRVMarkerItemInfo* M = AsMarker(Item)) return M;
    if (TRVMarkerItemInfo* M = LastMarkerInSubDocs(Item, nullptr)) return M;
  }
  return nullptr;
}

TRVMarkerItemInfo* FirstMarkerIn(TCustomRVData* Data, int From);

// The nested documents of Item from the first one on, each searched from its first item.
TRVMarkerItemInfo* FirstMarkerInSubDocs(TCustomRVItemInfo* Item) {
  std::unique_ptr<TRVStoreSubRVData> Store;
  for (TCustomRVData* Sub = Item->GetSubRVData(Store, 0); Sub; Sub = Item->GetSubRVData(Store, 4))
    if (TRVMarkerItemInfo* M = FirstMarkerIn(Sub, 0)) return M;
  return nullptr;
}

TRVMarkerItemInfo* FirstMarkerIn(TCustomRVData* Data, int From) {
  for (int I = std::max(From, 0); I < Data->GetItemCount(); ++I) {
    TCustomRVItemInfo* Item = Data->GetItem(I);
    if (TRVMarkerItemInfo* M = AsMarker(Item)) return M;
    if (TRVMarkerItemInfo* M = FirstMarkerInSubDocs(Item)) return M;
  }
  return nullptr;
}

bool HoldsItem(TCustomRVItemInfo* Container, const TCustomRVItemInfo* Item) {
  std::unique_ptr<TRVStoreSubRVData> Store;
  for (TCustomRVData* Sub = Container->GetSubRVData(Store, 0); Sub; Sub = Container->GetSubRVData(Store, 4))
    if (FindContainingItemNo(Sub, 0, Item) >= 0) return true;
  return false;
}

}  // namespace

int FindContainingItemNo(TCustomRVData* RVData, int StartItemNo, const TCustomRVItemInfo* Item) {
  if (!RVData || !Item) return -1;
  for (int I = std::max(StartItemNo, 0); I < RVData->GetItemCount(); ++I) {
    TCustomRVItemInfo* It = RVData->GetItem(I);
    if (It == Item || HoldsItem(It, Item)) return I;
  }
  return -1;
}

void FindMarkerWithListNo(TCustomRVData* RVData, int AfterIndex, const TRVIntegerList& ListNos, int& MarkerIndex,
                          int& ListIndex) {
  MarkerIndex = -1;
  ListIndex = -1;
  const TRVMarkerList* List = RVData ? RVData->GetMarkers(false) : nullptr;
  if (!List) return;
  for (int I = List->Count() - 1; I > AfterIndex && I >= 0; --I) {
    const int L = ListNos.IndexOf(List->Items(I)->ListNo);
    if (L >= 0) {
      MarkerIndex = I;
      ListIndex = L;
      return;
    }
  }
}

TRVMarkerUpdate::TRVMarkerUpdate(TCustomRVData* RVData) {
  TRVMarkerList* List = RVData ? RVData->GetMarkers(true) : nullptr;
  if (!List) return;
  List->BeginUpdate();
  RVData_ = RVData;
}

TRVMarkerUpdate::~TRVMarkerUpdate() {
  if (!RVData_) return;
  // A list made anew meanwhile was never held back.
  TRVMarkerList* List = RVData_->GetMarkers(false);
  if (!List || !List->Updating()) return;
  List->EndUpdate(RVData_->GetRVStyle());
  if (!List->Updating() && List->Count() == 0) RVData_->DestroyMarkers();
}

TRVMarkerItemInfo* TCustomRVData::FindPreviousMarker(int ItemNo) {
  TCustomRVData* Data = this;
  int N = ItemNo;
  while (Data) {
    if (TRVMarkerItemInfo* M = LastMarkerIn(Data, N)) return M;
    std::unique_ptr<TRVStoreSubRVData> Store;
    N = Data->GetParentInfo(Store);
    if (N < 0) return nullptr;
    TCustomRVData* Parent = Data->GetAbsoluteParentData();
    if (!Parent || N >= Parent->GetItemCount()) return nullptr;
    if (Store)
      if (TRVMarkerItemInfo* M = LastMarkerInSubDocs(Parent->GetItem(N), Store.get())) return M;
    Data = Parent;
    --N;
  }
  return nullptr;
}

void TCustomRVData::AddMarkerToList(int ItemNo) {
  if (ItemNo < 0 || ItemNo >= GetItemCount()) return;
  TRVMarkerItemInfo* Marker = AsMarker(GetItem(ItemNo));
  if (!Marker) return;
  TRVMarkerList* List = GetMarkers(true);
  if (!List || Marker->GetIndexInList(List) >= 0) return;
  // A marker that ends the top-level document (a reader appending) follows every marker the
  // list holds: the list's last one is its predecessor, without walking the items and their
  // tables back to it.
  if (ItemNo == GetItemCount() - 1 && GetAbsoluteRootData() == this) {
    const int Index = List->InsertAfter(Marker, List->Count() > 0 ? List->Items(List->Count() - 1) : nullptr);
    List->UpdateCounters(Index, GetRVStyle());
    return;
  }
  // The nearest marker on either side of this data's items places the new one: a paragraph
  // next to other list paragraphs does not walk the whole document back to the previous one.
  const int Count = GetItemCount();
  TRVMarkerItemInfo* Prev = nullptr;
  TRVMarkerItemInfo* Next = nullptr;
  for (int D = 1; !Prev && !Next && (ItemNo - D >= 0 || ItemNo + D < Count); ++D) {
    if (ItemNo - D >= 0) {
      TCustomRVItemInfo* Item = GetItem(ItemNo - D);
      Prev = AsMarker(Item);
      if (!Prev) Prev = LastMarkerInSubDocs(Item, nullptr);
      if (Prev) break;
    }
    if (ItemNo + D < Count) {
      TCustomRVItemInfo* Item = GetItem(ItemNo + D);
      Next = AsMarker(Item);
      if (!Next) Next = FirstMarkerInSubDocs(Item);
    }
  }
  if (Next && Next->GetIndexInList(List) < 0) Next = nullptr;
  if (!Prev && !Next) {
    // Nothing in this data before or after: the previous marker lies in an outer document.
    Prev = FindPreviousMarker(ItemNo - 1);
  }
  const int Index = Next && !Prev ? List->InsertBefore(Marker, Next) : List->InsertAfter(Marker, Prev);
  List->UpdateCounters(Index, GetRVStyle());
}

void TCustomRVData::RemoveMarkerFromList(TCustomRVItemInfo* Item, bool Clearing) {
  TRVMarkerItemInfo* Marker = AsMarker(Item);
  if (!Marker) return;
  TRVMarkerList* List = GetMarkers(false);
  if (!List) return;
  const int Index = Marker->GetIndexInList(List);
  if (Index < 0) return;
  List->Delete(Index);
  Marker->SetCachedIndex(-1);
  if (List->Count() == 0) {
    // An update in progress frees the empty list when it ends.
    if (!List->Updating()) DestroyMarkers();
    return;
  }
  // The markers after it in its own list lose a predecessor.
  if (!Clearing) List->UpdateCountersOfList(Index, Marker->ListNo, GetRVStyle());
}

int TCustomRVData::SetListMarker(int ItemNo, int32_t ListNo, int32_t ListLevel, int32_t StartFrom, int32_t ParaNo,
                                 bool Reset) {
  const int Count = GetItemCount();
  int MarkerNo = Count;
  if (ItemNo >= 0 && ItemNo < Count) {
    MarkerNo = GetFirstParaItem(ItemNo);
    if (GetItem(MarkerNo)->TestTrait(itFullLine)) return -1;
  }
  if (MarkerNo < Count)
    if (TRVMarkerItemInfo* M = AsMarker(GetItem(MarkerNo))) {
      const int32_t OldListNo = M->ListNo;
      M->ListNo = ListNo;
      M->Level = ListLevel;
      M->StartFrom = StartFrom;
      M->Reset = Reset;
      if (TRVMarkerList* List = GetMarkers(false)) {
        const int Index = M->GetIndexInList(List);
        if (Index >= 0) {
          List->UpdateCounters(Index, GetRVStyle());
          if (OldListNo != ListNo) List->UpdateCountersOfList(Index, OldListNo, GetRVStyle());
        }
      }
      return MarkerNo;
    }
  auto Marker = TRVMarkerItemInfo::CreateEx(this, ListNo, ListLevel, StartFrom, Reset);
  std::string Text;
  Marker->NotifyInserting(this, Text, false);
  if (MarkerNo < Count) {
    TCustomRVItemInfo* Next = GetItem(MarkerNo);
    // The page break moves to the marker, which now starts the paragraph.
    const bool PageBreak = Next->GetPageBreakBefore();
    Next->SetContinuesPara(true);
    Marker->ParaNo = Next->ParaNo;
    Marker->SetPageBreakBefore(PageBreak);
  } else {
    Marker->ParaNo = ParaNo >= 0 ? ParaNo : (Count > 0 ? GetItem(Count - 1)->ParaNo : 0);
  }
  TRVMarkerItemInfo* Raw = Marker.get();
  Items_->Insert(MarkerNo, Text, std::move(Marker));
  Raw->NotifyInserted(this, MarkerNo);
  AddMarkerToList(MarkerNo);
  return MarkerNo;
}

void TCustomRVData::UpdateMarkerNumbers(int ItemNo, bool AllowCreate) {
  if (ItemNo < 0 || ItemNo >= GetItemCount()) return;
  TRVMarkerItemInfo* Marker = AsMarker(GetItem(ItemNo));
  if (!Marker) return;
  if (TRVMarkerList* List = GetMarkers(AllowCreate)) List->UpdateCounters(Marker->GetIndexInList(List), GetRVStyle());
}

int TCustomRVData::GetListMarkerInfo(int ItemNo, int32_t& ListNo, int32_t& ListLevel, int32_t& StartFrom, bool& Reset) {
  if (ItemNo < 0 || ItemNo >= GetItemCount()) return -1;
  const int MarkerNo = GetFirstParaItem(ItemNo);
  const TRVMarkerItemInfo* M = AsMarker(GetItem(MarkerNo));
  if (!M) return -1;
  ListNo = M->ListNo;
  ListLevel = M->Level;
  StartFrom = M->StartFrom;
  Reset = M->Reset;
  return MarkerNo;
}

}  // namespace quillamy
