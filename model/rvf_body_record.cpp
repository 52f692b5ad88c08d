/*
 * Writes a record and, for the reader, names each of its lines by position. Both sides depend on
 * the line count in the header, so a line added to the writer must be added to that count too.
 */
#include "model/rvf_body_record.h"

#include "model/rv_item.h"
#include "model/rvf_funcs.h"
#include "model/rvf_item_header.h"
#include "model/rvf_lines.h"

namespace quillamy {

TRVFBodyLine RVFBodyLineKind(int BodyMode, int LineIndex, int LineCount, TRVFReadMode& ReadMode) {
  if (LineIndex == 0) return rvblName;
  if (BodyMode == 1) return rvblProperty;
  if (BodyMode == 2 && LineIndex == LineCount - 2) ReadMode = rmBeforeBinary;
  if (LineIndex == LineCount - 1) return rvblData;
  return LineIndex == 1 ? rvblClassName : rvblProperty;
}

void RVFWriteBodyRecord(TStream& Stream, const TCustomRVItemInfo& Item, TCustomRVData* RVData, int ParaNo,
                        bool ForceSameAsPrev, const std::string& Name, const std::string& ClassName, bool Binary,
                        const std::function<void(TStream& Stream, bool Binary)>& WriteBody) {
  const bool Body = !ClassName.empty();
  const int BodyMode = Body ? (Binary ? 2 : 0) : 1;
  // Two property lines, a name holding LF and a body give 2 + 1 + 3 = 6: the 3 are name, class and
  // data.
  RVFWriteItemHeader(Stream, Item, RVData, Item.CountRVFPropLines() + RVFNameExtraLines(Name) + (Body ? 3 : 1), ParaNo,
                     BodyMode, ForceSameAsPrev);
  RVFWriteNameLine(Stream, Name);
  if (Body) RVFWriteLine(Stream, ClassName);
  RVFWriteNameProperty(Stream, Name);
  Item.WriteRVFPropLines(Stream);
  if (!Body) return;
  WriteBody(Stream, Binary);
  if (!Binary) RVFWriteLine(Stream, std::string());
}

}  // namespace quillamy
