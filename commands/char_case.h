// Changing the letter case of an editor's selection, and finding out which cases it holds.
// The mapping is one character to one character (never "ß" to "SS"), so every item keeps its
// length and the selection, restored by its offsets afterwards, still covers the same text.
// 8-bit items are converted through their text style's code page; a letter whose other case
// the code page cannot hold stays as it is.
#pragma once

#include <cstdint>
#include <string>

namespace quillamy {

class TCustomViruZoviEdit;

enum TRVCaseChange : uint8_t { rvccLower = 0, rvccUpper = 1, rvccCapitalize = 2 };

// The case change of one piece of text; PrevText is what stands before it in the same item
// (empty at the item's start), which decides whether the piece begins inside a word.
std::u16string ChangeTextCase(const std::u16string& PrevText, const std::u16string& Text, TRVCaseChange Kind);
// Clears NoLower when Text has a lower-case letter and NoUpper when it has an upper-case one;
// answers whether scanning more text can still tell anything.
bool TextCaseFlags(const std::u16string& Text, bool& NoLower, bool& NoUpper);

// The selected text of the innermost editor.
void SelectionCaseFlags(TCustomViruZoviEdit* Editor, bool& NoLower, bool& NoUpper);
// Changes the case of the selection of the innermost editor as one undo group of type
// rvugModifyItem; the selection is the same afterwards.
void ChangeSelectionCase(TCustomViruZoviEdit* Editor, TRVCaseChange Kind);

}  // namespace quillamy
