// A caret position as one number over the whole document, tables included: the find commands
// remember where the caret was before a wrapped search and put it back there. Every item that
// starts a paragraph or a line counts one character for that start (the document's very first
// start excepted), a text item its characters, another item 1, and a table one for its start,
// the lengths of its cells' documents in cell order, and one after it.
#pragma once

namespace quillamy {

class TCustomViruZoviEdit;

// Measured at the caret of the innermost open cell editor; 0 without a caret.
int LinearCaretOffset(TCustomViruZoviEdit* Editor);
// Puts the caret (an empty selection) at Position, opening the cell editor of the cell that
// holds it; nothing happens for a position beyond the document.
void MoveCaretToLinearOffset(TCustomViruZoviEdit* Editor, int Position);

}  // namespace quillamy
