// The process-wide registry of item kinds and the factory that turns a style number into an
// item: text styles (0 and above) through TextItemClass, the built-in kinds by their numbers,
// and further kinds registered below -9 (tables register -60).
#pragma once

#include <memory>

#include "model/rv_item.h"

namespace quillamy {

// The class every text item is made of.
TRVItemClass GetTextItemClass();

// Accepted only for StyleNo below -9; the same class again is ignored; another class for a
// registered number, or a number of -9 and above, raises EViruZoviError.
void RegisterItemKind(int32_t StyleNo, TRVItemClass ItemClass);
// The built-in kinds of the model's own item units (-1, -3, -4, -5, -6, -10, -11, -12) are
// bound here by those units.
// Test seam: the tests put classes and hooks of their own in.
void SetBuiltInItemClass(int32_t StyleNo, TRVItemClass ItemClass);
// Back to the state at start-up (tests).
// Test seam: each test starts from the state the program starts in.
void ResetItemKinds();

// The kind an item read inside a hyperlink becomes: a bullet a hotspot, a picture a hot
// picture; any other kind (text styles too) stays as it is.
constexpr int32_t HyperlinkKindOf(int32_t StyleNo) {
  return StyleNo == rvsBullet ? rvsHotspot : StyleNo == rvsPicture ? rvsHotPicture : StyleNo;
}

// A new item for StyleNo with that StyleNo, or null for an unknown negative number (and for
// the record kinds -2, -7, -8, -9).
std::unique_ptr<TCustomRVItemInfo> CreateItemForStyleNo(int32_t StyleNo, TCustomRVData* RVData);
// A copy of Source of its own class: its properties, optionally a copy of its checkpoint,
// and its tag converted to the tag mode of RVData.
std::unique_ptr<TCustomRVItemInfo> DuplicateItem(const TCustomRVItemInfo& Source, TCustomRVData* RVData,
                                                 bool CopyCheckpoint);

}  // namespace quillamy
