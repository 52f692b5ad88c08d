// The page breaks that a pagination pass found in a document shown on the screen: the item a
// page starts at, the offset in it, and for an item that splits across pages (a table) the
// position inside it; painted as dotted lines with the page-break option on.
#pragma once

#include <cstdint>
#include <vector>

namespace quillamy {

struct TRVSoftPageBreakInfo {
  int32_t ItemNo = 0;
  int32_t Offset = 0;
  // -1: the page starts at the item; else a position the item resolves (ResolveSoftPageBreakY).
  int32_t ExtraData = -1;
};

using TRVSoftPageBreakList = std::vector<TRVSoftPageBreakInfo>;

}  // namespace quillamy
