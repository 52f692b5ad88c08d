// The style maps of an RVF read in progress: file index to document index, one list per
// style kind, created by the first style record of the kind that was merged.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace quillamy {

struct TRVFStyleMaps {
  std::optional<std::vector<int32_t>> TextMap;
  std::optional<std::vector<int32_t>> ParaMap;
  std::optional<std::vector<int32_t>> ListMap;
};

}  // namespace quillamy
