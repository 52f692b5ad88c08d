// Searches over a document's list markers that work on any container (the registry's
// operations that belong to a container are declared with TCustomRVData).
#pragma once

#include "model/rv_lists.h"

namespace quillamy {

class TCustomRVData;
class TCustomRVItemInfo;

// The index, from StartItemNo on, of the item of RVData that is Item or holds it in one of its
// nested documents (at any depth); -1 when there is none.
int FindContainingItemNo(TCustomRVData* RVData, int StartItemNo, const TCustomRVItemInfo* Item);
// The last marker of RVData's marker list after AfterIndex whose ListNo is in ListNos:
// MarkerIndex is its index in the marker list (-1 when none) and ListIndex the position of its
// ListNo in ListNos.
void FindMarkerWithListNo(TCustomRVData* RVData, int AfterIndex, const TRVIntegerList& ListNos, int& MarkerIndex,
                          int& ListIndex);

// Holds back the renumbering of the lists of RVData's document while many markers come or
// go: each list is numbered once when it ends, and a marker list left empty is freed then.
class TRVMarkerUpdate {
 public:
  explicit TRVMarkerUpdate(TCustomRVData* RVData);
  ~TRVMarkerUpdate();
  TRVMarkerUpdate(const TRVMarkerUpdate&) = delete;
  TRVMarkerUpdate& operator=(const TRVMarkerUpdate&) = delete;

 private:
  TCustomRVData* RVData_ = nullptr;
};

}  // namespace quillamy
