// The numbers of undo group types: what one user action was, as commands and table operations
// choose it. Fixed numbers; 10 to 12 are not used.
#pragma once

#include <cstdint>

namespace quillamy {

using TRVUndoGroupType = uint8_t;

constexpr TRVUndoGroupType rvugNone = 0;  // no group (an empty history)
constexpr TRVUndoGroupType rvugDelete = 1;
constexpr TRVUndoGroupType rvugInsert = 2;
constexpr TRVUndoGroupType rvugParaStyle = 3;
constexpr TRVUndoGroupType rvugNewLine = 4;
constexpr TRVUndoGroupType rvugInsertPageBreak = 5;
constexpr TRVUndoGroupType rvugRemovePageBreak = 6;
constexpr TRVUndoGroupType rvugTyping = 7;
constexpr TRVUndoGroupType rvugTag = 8;
constexpr TRVUndoGroupType rvugTextStyle = 9;
constexpr TRVUndoGroupType rvugModifyItem = 13;
constexpr TRVUndoGroupType rvugList = 14;

}  // namespace quillamy
