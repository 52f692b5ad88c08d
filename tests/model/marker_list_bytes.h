// The list-context record's marker list as other programs write it (the reader takes it; our
// writer never makes one): [int32 8 + 17 * Count,] int32 0, int32 Count, then per marker int32
// ListNo, int32 Level, uint8 Reset, int32 StartFrom, int32 Counter, little-endian.
#pragma once

#include <cstdint>
#include <string>

#include "model/rv_marker_item.h"
#include "model/rv_marker_list.h"
#include "model/rvf_funcs.h"

namespace quillamy::test {

inline std::string MarkerListBytes(const TRVMarkerList& List, bool IncludeSize) {
  std::string Out;
  const auto Int32 = [&Out](int32_t V) {
    for (int Shift = 0; Shift < 32; Shift += 8) Out += static_cast<char>((static_cast<uint32_t>(V) >> Shift) & 0xFF);
  };
  if (IncludeSize) Int32(8 + 17 * List.Count());
  Int32(0);
  Int32(List.Count());
  for (int I = 0; I < List.Count(); ++I) {
    const TRVMarkerItemInfo* M = List.Items(I);
    Int32(M->ListNo);
    Int32(M->Level);
    Out += static_cast<char>(M->Reset ? 1 : 0);
    Int32(M->StartFrom);
    Int32(M->Counter);
  }
  return Out;
}

// The same without the size as one hexadecimal RVF line.
inline std::string MarkerListHexLine(const TRVMarkerList& List) {
  return RVFStringToHex(MarkerListBytes(List, false)) + "\r\n";
}

}  // namespace quillamy::test
