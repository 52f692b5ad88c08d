/*
 * Keeps markers in document order and works out the counter and display text of each. Insert and
 * Delete change only the order, so callers follow them with UpdateCounters or UpdateCountersOfList
 * from the changed index. While an update is open, those calls just note the earliest index per
 * ListNo in PendingRenumber_, and the outermost EndUpdate does the numbering. Items_ holds plain
 * pointers, while Owned_ also holds the markers LoadBinary made, which die with the list.
 */
#include "model/rv_marker_list.h"

#include <algorithm>
#include <climits>

#include "model/rv_style.h"
#include "platform/base/exceptions.h"
#include "platform/base/safe_format.h"
#include "platform/base/streams.h"

namespace quillamy {

namespace {

constexpr int64_t MarkerRecordSize = 17;

// Counters come from files too: they saturate instead of overflowing.
int32_t NextNumber(int32_t N) { return N == INT32_MAX ? N : N + 1; }

int32_t ReadInt32(TStream& Stream) {
  uint8_t B[4];
  Stream.ReadBuffer(B, 4);
  return static_cast<int32_t>(static_cast<uint32_t>(B[0]) | (static_cast<uint32_t>(B[1]) << 8) |
                              (static_cast<uint32_t>(B[2]) << 16) | (static_cast<uint32_t>(B[3]) << 24));
}

}  // namespace

TRVMarkerList::~TRVMarkerList() = default;

TRVMarkerItemInfo* TRVMarkerList::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format(SListIndexError, {int64_t{Index}}));
  return Items_[static_cast<size_t>(Index)];
}

int TRVMarkerList::IndexOf(const TRVMarkerItemInfo* Marker) const {
  const auto It = std::find(Items_.begin(), Items_.end(), Marker);
  return It == Items_.end() ? -1 : static_cast<int>(It - Items_.begin());
}

void TRVMarkerList::Insert(int Index, TRVMarkerItemInfo* Marker) {
  if (Index < 0 || Index > Count()) throw EListError(Format(SListIndexError, {int64_t{Index}}));
  // Waiting renumberings need no shift here: an insertion at or before a waiting index moves its
  // marker one place later, still inside the range numbered from there.
  Items_.insert(Items_.begin() + Index, Marker);
  Marker->CountListed(1);
}

void TRVMarkerList::Delete(int Index) {
  TRVMarkerItemInfo* M = Items(Index);
  Items_.erase(Items_.begin() + Index);
  M->CountListed(-1);
  // A waiting renumbering keeps pointing at the same marker.
  for (auto& P : PendingRenumber_)
    if (P.second > Index) --P.second;
  // An owned marker is destroyed by this erase, so CountListed has to come before it.
  const auto It = std::find_if(Owned_.begin(), Owned_.end(), [M](const auto& O) { return O.get() == M; });
  if (It != Owned_.end()) Owned_.erase(It);
}

void TRVMarkerList::Clear() {
  PendingRenumber_.clear();
  Items_.clear();
  Owned_.clear();
}

int TRVMarkerList::InsertAfter(TRVMarkerItemInfo* Marker, const TRVMarkerItemInfo* Prev) {
  const int Index = Prev ? Prev->GetIndexInList(this) + 1 : 0;
  Insert(Index, Marker);
  // Only the new marker's cached index is set; those of the markers behind it are refreshed when a
  // renumbering passes over them.
  Marker->SetCachedIndex(Index);
  return Index;
}

int TRVMarkerList::InsertBefore(TRVMarkerItemInfo* Marker, const TRVMarkerItemInfo* Next) {
  const int Index = std::max(Next->GetIndexInList(this), 0);
  Insert(Index, Marker);
  Marker->SetCachedIndex(Index);
  return Index;
}

bool TRVMarkerList::FindParentMarker(int Index, const TRVMarkerItemInfo* Marker, int& FoundIndex,
                                     const TRVMarkerList*& FoundList) const {
  FoundIndex = -1;
  FoundList = nullptr;
  if (!Marker) {
    if (Index < 0 || Index >= Count()) return false;
    Marker = Items_[static_cast<size_t>(Index)];
  }
  // Markers without a level are nobody's parent.
  auto IsParent = [Marker](const TRVMarkerItemInfo* P) {
    return P->ListNo == Marker->ListNo && P->Level >= 0 && P->Level < Marker->Level;
  };
  // Index may equal Count(), for a marker not yet inserted. With levels 0, 1, 1 in one ListNo, the
  // last one's parent is index 0: index 1 has an equal level and is passed over.
  for (int I = std::min(Index, Count()) - 1; I >= 0; --I)
    if (IsParent(Items_[static_cast<size_t>(I)])) {
      FoundIndex = I;
      FoundList = this;
      return true;
    }
  // A chain of preceding lists that loops back is followed once round.
  std::vector<const TRVMarkerList*> Seen{this};
  for (const TRVMarkerList* L = PrecedingMarkers; L && std::find(Seen.begin(), Seen.end(), L) == Seen.end();
       L = L->PrecedingMarkers) {
    Seen.push_back(L);
    for (int I = L->Count() - 1; I >= 0; --I)
      if (IsParent(L->Items_[static_cast<size_t>(I)])) {
        FoundIndex = I;
        FoundList = L;
        return true;
      }
  }
  return false;
}

void TRVMarkerList::UpdateCounters(int StartIndex, const TRVStyle* RVStyle) {
  if (StartIndex < 0 || StartIndex >= Count()) return;
  UpdateCountersOfList(StartIndex, Items_[static_cast<size_t>(StartIndex)]->ListNo, RVStyle);
}

void TRVMarkerList::UpdateCountersOfList(int StartIndex, int32_t ListNo, const TRVStyle* RVStyle) {
  if (StartIndex < 0 || ListNo < 0) return;
  if (Updating()) {
    const auto It = std::find_if(PendingRenumber_.begin(), PendingRenumber_.end(),
                                 [ListNo](const auto& P) { return P.first == ListNo; });
    // One entry per ListNo: calls for indexes 7 and then 3 leave a single pass from 3, which
    // covers both.
    if (It == PendingRenumber_.end())
      PendingRenumber_.emplace_back(ListNo, StartIndex);
    else
      It->second = std::min(It->second, StartIndex);
    return;
  }
  // The last marker of the list at each level, so that finding a marker's parents does not
  // search the list back (a list whose items all sit at an inner level has no parents).
  // Nothing before a marker of level 0 can be a nearer parent than it.
  std::vector<int> LastAtLevel(static_cast<size_t>(MaxMarkerLevel) + 1, -1);
  for (int J = std::min(StartIndex, Count()) - 1; J >= 0; --J) {
    const TRVMarkerItemInfo* P = Items_[static_cast<size_t>(J)];
    if (P->ListNo != ListNo || P->Level < 0 || P->Level > MaxMarkerLevel) continue;
    int& Last = LastAtLevel[static_cast<size_t>(P->Level)];
    // Walking backwards, the first marker met at a level is the nearest, so later finds must not
    // replace it.
    if (Last < 0) Last = J;
    if (P->Level == 0) break;
  }
  // Runs forward because a counter can build on earlier ones, which must be final by then. A
  // StartIndex equal to Count(), as after deleting the last marker, leaves nothing to do.
  for (int I = StartIndex; I < Count(); ++I) {
    TRVMarkerItemInfo* M = Items_[static_cast<size_t>(I)];
    // Keeps the index cache right after markers came or went before this one.
    M->SetCachedIndex(I);
    if (M->ListNo != ListNo) continue;
    const TRVListLevel* V = M->GetLevelInfo(RVStyle);
    if (M->Reset) {
      M->Counter = M->StartFrom;
    } else if (!V) {
      // No level: a defined number that no other marker looks at.
      M->Counter = 1;
    } else {
      M->Counter = V->StartFrom;
      // Looks back for the marker to continue from. Take levels 0, 1, 1, 0, 1 with every StartFrom
      // at 1: the last marker meets level 0 first, so with rvloLevelReset it gets 1; without it
      // the search goes on to the second level 1 marker, numbered 2, and gives 3.
      for (int J = I - 1; J >= 0; --J) {
        const TRVMarkerItemInfo* P = Items_[static_cast<size_t>(J)];
        if (P->ListNo != ListNo || P->Level < 0) continue;
        if (P->Level == M->Level) {
          M->Counter = NextNumber(P->Counter);
          break;
        }
        if (P->Level < M->Level) {
          if (V->Options & rvloLevelReset) {
            M->Counter = V->StartFrom;
            break;
          }
        } else {
          // Provisional: a deeper marker counts as if one at this level had preceded it, so levels
          // 1, 0 give the second marker 2 when StartFrom is 1. The search goes on and may still
          // replace this value.
          M->Counter = NextNumber(V->StartFrom);
        }
      }
    }
    M->UpdateDisplayString(RVStyle, *this, I, &LastAtLevel);
    if (M->Level >= 0 && M->Level <= MaxMarkerLevel) LastAtLevel[static_cast<size_t>(M->Level)] = I;
  }
}

void TRVMarkerList::EndUpdate(const TRVStyle* RVStyle) {
  // An unmatched call does nothing, and inner calls only count down. The level is 0 by the time of
  // the loop below, so UpdateCountersOfList numbers instead of queueing again.
  if (UpdateLevel_ == 0 || --UpdateLevel_ > 0) return;
  const auto Pending = std::move(PendingRenumber_);
  PendingRenumber_.clear();
  for (const auto& [ListNo, Index] : Pending) UpdateCountersOfList(Index, ListNo, RVStyle);
}

void TRVMarkerList::UpdateAllCounters(const TRVStyle* RVStyle) {
  std::vector<int32_t> Done;
  for (int I = 0; I < Count(); ++I) {
    const int32_t L = Items_[static_cast<size_t>(I)]->ListNo;
    if (L < 0 || std::find(Done.begin(), Done.end(), L) != Done.end()) continue;
    Done.push_back(L);
    UpdateCountersOfList(I, L, RVStyle);
  }
}

void TRVMarkerList::MoveFrom(TRVMarkerList& Source) {
  if (&Source == this) return;
  Clear();
  Items_ = std::move(Source.Items_);
  // Moving the unique_ptrs leaves the markers where they are, so the pointers in Items_ stay
  // valid.
  Owned_ = std::move(Source.Owned_);
  Source.Items_.clear();
  Source.Owned_.clear();
}

void TRVMarkerList::LoadBinary(TStream& Stream, TCustomRVData* RVData, bool SkipSize) {
  Clear();
  try {
    if (SkipSize) ReadInt32(Stream);
    ReadInt32(Stream);
    const int32_t N = ReadInt32(Stream);
    // The count must fit the data that follows.
    const int64_t Left = Stream.GetSize() - Stream.GetPosition();
    // With 40 bytes left, 40 / 17 allows 2 records, so a count of 3 is refused before any marker
    // is made.
    if (N < 0 || N > Left / MarkerRecordSize) throw EReadError(SReadError);
    for (int32_t I = 0; I < N; ++I) {
      const int32_t List = ReadInt32(Stream);
      const int32_t Lvl = ReadInt32(Stream);
      uint8_t R = 0;
      Stream.ReadBuffer(&R, 1);
      const int32_t Start = ReadInt32(Stream);
      const int32_t Cnt = ReadInt32(Stream);
      auto M = TRVMarkerItemInfo::CreateEx(RVData, List, std::min(Lvl, MaxMarkerLevel), Start, R != 0);
      // The stored counter is kept as read, since loading does not renumber.
      M->Counter = Cnt;
      Items_.push_back(M.get());
      M->CountListed(1);
      Owned_.push_back(std::move(M));
    }
  } catch (...) {
    Clear();
    throw;
  }
}

void TRVMarkerList::LoadFromRawString(const std::string& Bytes, TCustomRVData* RVData) {
  TReadOnlyMemoryStream S(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  LoadBinary(S, RVData, false);
}

TRVMarkerList* TRVRootMarkers::Get(bool AllowCreate, TRVMarkerList* Preceding) {
  if (!List_ && AllowCreate) {
    List_ = std::make_unique<TRVMarkerList>();
    // Preceding matters only on creation: an existing list keeps the PrecedingMarkers it has.
    List_->PrecedingMarkers = Preceding;
  }
  return List_.get();
}

}  // namespace quillamy
