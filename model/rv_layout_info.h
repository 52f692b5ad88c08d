// The layout settings that travel with a document in RVF: margins, text width limits, the
// reading direction, and for a fragment of a paginated document whether it starts or ends in
// the middle of a paragraph and which list marker that first paragraph had.
#pragma once

#include <cstdint>
#include <string>

#include "model/rv_types.h"

namespace quillamy {

class TStream;

class TRVLayoutInfo {
 public:
  // The block from the reserved field on (the hexadecimal form of the record).
  std::string SaveToString() const;
  void SaveTextToStream(TStream& Stream) const;
  // The block behind its total length (the binary form of the record).
  void SaveToStream(TStream& Stream) const;
  // Reads a block (no leading total length); EViruZoviError "Invalid RVF format" when it is
  // shorter than its length field says or the length is below 25.
  void LoadBinary(const std::string& Block);
  // The same from hexadecimal text.
  void LoadText(const std::string& Hex);

  bool WasRead = false;
  int32_t LeftMargin = 0;
  int32_t RightMargin = 0;
  int32_t TopMargin = 0;
  int32_t BottomMargin = 0;
  int32_t MinTextWidth = 0;
  int32_t MaxTextWidth = 0;
  TRVBiDiMode BiDiMode = rvbdUnspecified;
  int32_t EndsMidParagraph = 0;
  int32_t StartsMidParagraph = 0;
  int32_t StartListNo = -1;
  int32_t StartListLevel = 0;

  bool operator==(const TRVLayoutInfo& Other) const = default;
};

// Block lengths of the stored form.
constexpr int32_t RVFLayoutShortLength = 25;
constexpr int32_t RVFLayoutLongLength = 41;

}  // namespace quillamy
