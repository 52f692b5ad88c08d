// The fields of an item's RVF header line that every non-text kind writes the same way, and
// the integer reader that header tails use.
#pragma once

#include <cstdint>
#include <string>

#include "model/rv_tag.h"

namespace quillamy {

class TCustomRVData;
class TCustomRVItemInfo;
class TStream;

// The tag as an RVF field: the number, or the quoted string ("0" for an empty string tag).
std::string RVFFormatTag(bool TagsArePChars, const TRVTag& Tag);
// "StyleNo LineCount Para Options BodyMode Tag Tail" and CR LF. With ForceSameAsPrev the item
// continues the previous item's paragraph (paragraph -1, only the continuation bit of the
// paragraph bits); kinds that never do that pass false.
void RVFWriteItemHeader(TStream& Stream, const TCustomRVItemInfo& Item, TCustomRVData* RVData, int LineCount,
                        int ParaNo, int BodyMode, bool ForceSameAsPrev);
// An optional decimal field at Cursor (leading blanks skipped): Absent when the line ends
// there; false when the field is not an integer or overflows.
bool RVFReadInteger(const std::string& Line, size_t& Cursor, int32_t& Value);
bool RVFAtLineEnd(const std::string& Line, size_t Cursor);

}  // namespace quillamy
