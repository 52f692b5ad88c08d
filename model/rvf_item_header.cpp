/*
 * Writes the header line that precedes an item's own lines, and reads the blank-separated integers
 * of header tails.
 */
#include "model/rvf_item_header.h"

#include "model/rv_data.h"
#include "model/rv_item.h"
#include "model/rvf_funcs.h"
#include "model/rvf_lines.h"
#include "platform/base/number_text.h"
#include "platform/base/safe_format.h"

namespace quillamy {

namespace {

bool IsFieldEnd(char C) { return C == ' ' || C == '\r' || C == '\n' || C == '\0'; }

}  // namespace

std::string RVFFormatTag(bool TagsArePChars, const TRVTag& Tag) { return RVFFormatTagField(TagsArePChars, Tag); }

void RVFWriteItemHeader(TStream& Stream, const TCustomRVItemInfo& Item, TCustomRVData* RVData, int LineCount,
                        int ParaNo, int BodyMode, bool ForceSameAsPrev) {
  TRVItemOptions Options = Item.ItemOptions;
  if (ForceSameAsPrev) {
    // A continued item cannot also start a page or line, so both of those bits are cleared as the
    // continuation bit is set.
    Options = static_cast<TRVItemOptions>((Options | rvifContinuePara) & ~(rvifPageBreakBefore | rvifLineBreakBefore));
    ParaNo = -1;
  }
  // Without RVData the tag is written as a number.
  const bool PChars = RVData && RVData->TagsArePChars();
  const std::string Tail = Item.GetRVFHeaderTail(RVData);
  // Only the low four option bits are written: 0x13 goes out as 3.
  RVFWriteLine(Stream, Format("%d %d %d %d %d %s %s",
                              {int64_t{Item.StyleNo}, int64_t{LineCount}, int64_t{ParaNo}, int64_t{Options & 0x0F},
                               int64_t{BodyMode}, RVFFormatTag(PChars, Item.Tag), Tail}));
}

// Takes the cursor by value, so a caller can test for a further optional field without moving past
// the blanks.
bool RVFAtLineEnd(const std::string& Line, size_t Cursor) {
  while (Cursor < Line.size() && Line[Cursor] == ' ') ++Cursor;
  return Cursor >= Line.size() || IsFieldEnd(Line[Cursor]);
}

// Skips any number of leading blanks and, unlike RVFReadInt, leaves Cursor on the character that
// ended the field. From 0 in " 12 7" it gives 12 with Cursor at 3, and the next call skips that
// blank. On failure Cursor and Value are unchanged.
bool RVFReadInteger(const std::string& Line, size_t& Cursor, int32_t& Value) {
  size_t P = Cursor;
  while (P < Line.size() && Line[P] == ' ') ++P;
  size_t E = P;
  while (E < Line.size() && !IsFieldEnd(Line[E])) ++E;
  if (E == P) return false;
  const std::optional<int32_t> V = TryParseNumber<int32_t>(std::string_view(Line).substr(P, E - P));
  if (!V) return false;
  Value = *V;
  Cursor = E;
  return true;
}

}  // namespace quillamy
