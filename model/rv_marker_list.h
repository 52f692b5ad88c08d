// The list markers of one document in document order: numbering (counters and marker texts),
// the search for a marker's parent, and the binary form that carries the markers preceding a
// partly saved document. The list does not own a document's markers; a list loaded from a
// stream owns the markers it made.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/rv_marker_item.h"

namespace quillamy {

class TCustomRVData;
class TRVStyle;
class TStream;

class TRVMarkerList {
 public:
  TRVMarkerList() = default;
  ~TRVMarkerList();
  TRVMarkerList(const TRVMarkerList&) = delete;
  TRVMarkerList& operator=(const TRVMarkerList&) = delete;

  int Count() const { return static_cast<int>(Items_.size()); }
  // Raises EListError for an index outside the list.
  TRVMarkerItemInfo* Items(int Index) const;
  // Walks the list; a marker's GetIndexInList answers at once for most markers.
  int IndexOf(const TRVMarkerItemInfo* Marker) const;
  void Insert(int Index, TRVMarkerItemInfo* Marker);
  void Add(TRVMarkerItemInfo* Marker) { Insert(Count(), Marker); }
  // The marker at Index must still exist: it is counted out of the list.
  void Delete(int Index);
  // Empties the list, freeing the markers it owns.
  void Clear();

  // Inserts Marker right after Prev (first when Prev is null or not in the list); answers
  // its index.
  int InsertAfter(TRVMarkerItemInfo* Marker, const TRVMarkerItemInfo* Prev);
  // Inserts Marker right before Next, which must be in the list; answers its index.
  int InsertBefore(TRVMarkerItemInfo* Marker, const TRVMarkerItemInfo* Next);
  // The nearest earlier marker of the same list with a smaller level, searched backwards
  // from Index - 1 and then through PrecedingMarkers. Marker null: the marker at Index.
  bool FindParentMarker(int Index, const TRVMarkerItemInfo* Marker, int& FoundIndex,
                        const TRVMarkerList*& FoundList) const;
  // Numbers every marker of the list of the marker at StartIndex from StartIndex on.
  void UpdateCounters(int StartIndex, const TRVStyle* RVStyle);
  // The same for the markers of list style ListNo (a marker that left the list or changed
  // its list leaves the later markers of its old list to renumber).
  void UpdateCountersOfList(int StartIndex, int32_t ListNo, const TRVStyle* RVStyle);

  // Between BeginUpdate and EndUpdate renumbering waits: each list is numbered once at the
  // end, from the first marker that changed, instead of after every marker (an edit of a
  // whole document would renumber the whole list per paragraph). The result is the same.
  void BeginUpdate() { ++UpdateLevel_; }
  void EndUpdate(const TRVStyle* RVStyle);
  bool Updating() const { return UpdateLevel_ > 0; }

  // Numbers every list from the start.
  void UpdateAllCounters(const TRVStyle* RVStyle);
  // Takes Source's markers (and the ownership of those it owns), emptying Source.
  void MoveFrom(TRVMarkerList& Source);

  // Binary form (read only: the list-context record of other programs): [int32 8 + 17 *
  // Count,] int32 0, int32 Count, then per marker int32 ListNo, int32 Level, uint8 Reset, int32
  // StartFrom, int32 Counter (little-endian). Replaces the list by the markers read. A count
  // that the data cannot hold, or data that ends early, raises EReadError and leaves the list
  // empty.
  void LoadBinary(TStream& Stream, TCustomRVData* RVData, bool SkipSize);
  void LoadFromRawString(const std::string& Bytes, TCustomRVData* RVData);

  // The markers that precede this list's (the pages before a printed part); not owned.
  TRVMarkerList* PrecedingMarkers = nullptr;

 private:
  // A deque: a document being cleared removes its markers from the front, one by one.
  std::deque<TRVMarkerItemInfo*> Items_;
  std::vector<std::unique_ptr<TRVMarkerItemInfo>> Owned_;
  int UpdateLevel_ = 0;
  // While updating: per list style, the first index to renumber from.
  std::vector<std::pair<int32_t, int>> PendingRenumber_;
};

// The marker list of a document's root (the document data of a top-level control holds
// one): made on first need, freed when its last marker goes.
class TRVRootMarkers {
 public:
  // Null unless the list exists or AllowCreate; a new list takes Preceding as its
  // PrecedingMarkers.
  TRVMarkerList* Get(bool AllowCreate, TRVMarkerList* Preceding = nullptr);
  void Destroy() { List_.reset(); }

 private:
  std::unique_ptr<TRVMarkerList> List_;
};

}  // namespace quillamy
