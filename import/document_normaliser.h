// Repairs the item sequences that imports (above all the HTML importer) leave and the editing
// engine does not expect: paragraph flags on items that start a line of their own, empty text
// items, items of one paragraph with different paragraph styles, list markers not followed by
// content, and runs of text items that can be one. Table cells are repaired the same way.
#pragma once

namespace quillamy {

class TCustomRVData;

// Repairs RVData and every nested document in one pass. Records no undo.
void NormalizeRVData(TCustomRVData* RVData);
// Inserts at Index an empty text item of text style 0 and paragraph style 0 that continues
// the paragraph (Unicode when text style 0 is).
void InsertEmptyTextItem(TCustomRVData* RVData, int Index);
// Deletes the empty lines an imported page opens with (a paragraph or a heading sets itself
// off from what came before it, and at the top nothing did).
void DropLeadingEmptyLines(TCustomRVData& RVData);

}  // namespace quillamy
