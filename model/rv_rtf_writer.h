// The RTF writer's helpers shared with the item kinds that write their own RTF: the character
// properties of a list level's font (the list table and the markers' \listtext use them).
// The writer itself is TCustomRVData::SaveRTF / SaveRTFToStream / MakeRTFTables
// (rv_rtf_writer.cpp).
#pragma once

#include <string>

#include "model/rv_lists.h"

namespace quillamy {

class TStream;
class TFont;
class TRVStyle;
class TRVRTFFontTable;

// "\f" (when the font is in FontTable), bold, italic, underline, strike-out, "\fs" (twice the
// size), "\lang" (a charset of its own that differs from text style 0's) and "\cf" (a colour
// other than clWindowText that is in ColorList). RVStyle and FontTable may be null.
void WriteRTFMarkerFontProps(TStream& Stream, const TFont& MarkerFont, const TRVColorList& ColorList,
                             const TRVStyle* RVStyle, const TRVRTFFontTable* FontTable);

// The document information group "{\info{\title ...}}" of a document titled Title (UTF-8),
// for the writer's header (the document's rv_rtfs_Doc extra code); empty for an empty title.
std::string MakeRTFInfoGroup(const std::string& Title);

}  // namespace quillamy
