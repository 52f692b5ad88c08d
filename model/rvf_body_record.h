// The RVF record shape that pictures and controls share: the item name; with a body, the
// class name; the property lines; with a body, the data as a hexadecimal line (body mode 0)
// or a binary block (body mode 2). Body mode 1 has no class line and no data.
#pragma once

#include <functional>
#include <string>

#include "model/rvf_read_modes.h"

namespace quillamy {

class TCustomRVData;
class TCustomRVItemInfo;
class TStream;

enum TRVFBodyLine { rvblName, rvblClassName, rvblProperty, rvblData };

// Which line LineIndex is; before the data line of body mode 2 ReadMode announces the block.
TRVFBodyLine RVFBodyLineKind(int BodyMode, int LineIndex, int LineCount, TRVFReadMode& ReadMode);

// The header, the name, the class line and property lines, then WriteBody (Binary: a
// length-prefixed block; else one hexadecimal line, CR LF added here). An empty ClassName
// writes the record without a body.
void RVFWriteBodyRecord(TStream& Stream, const TCustomRVItemInfo& Item, TCustomRVData* RVData, int ParaNo,
                        bool ForceSameAsPrev, const std::string& Name, const std::string& ClassName, bool Binary,
                        const std::function<void(TStream& Stream, bool Binary)>& WriteBody);

}  // namespace quillamy
