// Every bit of a container's state word (TCustomRVData::StateFlags), whichever layer sets it,
// in one place so that no two layers ever pick the same bit.
#pragma once

#include <cstdint>

namespace quillamy {

// Formatted data: selecting with the mouse, by lines, a hyperlink under the mouse.
constexpr uint32_t rvstMouseSelecting = 0x0001;
constexpr uint32_t rvstLineSelecting = 0x0002;
constexpr uint32_t rvstJumpHighlighted = 0x0004;
// Select All of a nested document marks it whole instead of storing bounds.
constexpr uint32_t rvstCompletelySelected = 0x0008;
// The selection was just made by a double click: that click's mouse-down keeps it.
constexpr uint32_t rvstDblClickSelected = 0x0010;
// Editing data: a typed character is being inserted (the change test keeps the spell check's
// pending words).
constexpr uint32_t rvstTypingChar = 0x0020;
// Editing data: the current text tag survives the next change notification.
constexpr uint32_t rvstKeepCurTextTag = 0x0040;
// Container: Clear is running.
constexpr uint32_t rvstClearing = 0x0080;
// Root editing data: a cell editor is taking the focus.
constexpr uint32_t rvstFocusToCellEditor = 0x0100;
// The editor's current-style setters notify even when the number does not change (set when a
// sub-document is left).
constexpr uint32_t rvstForceStyleNotify = 0x0200;
// Editing data: the next character message is to be ignored.
constexpr uint32_t rvstIgnoreNextChar = 0x0400;
// Control data: the next focus arriving by Tab is to be ignored once.
constexpr uint32_t rvstSkipNextTabFocus = 0x0800;
// Formatted data: deselecting, formatting, control moves suppressed.
constexpr uint32_t rvstDeselecting = 0x1000;
// Editing data: a nested history is being handed over; a second hand-over does nothing.
constexpr uint32_t rvstFlushingUndo = 0x2000;
constexpr uint32_t rvstFormatting = 0x4000;
constexpr uint32_t rvstNoControlMoves = 0x8000;
// Editing data: the document was cleared; the next Format resets the caret.
constexpr uint32_t rvstCleared = 0x10000;
// Container: read as part of a component.
constexpr uint32_t rvstLoadingAsPartOfComponent = 0x20000;
// Editing data: no item resizer is made while set.
constexpr uint32_t rvstNoResizer = 0x40000;
// Editing data: the hyperlink at the caret is highlighted.
constexpr uint32_t rvstCaretJumpHighlighted = 0x80000;
// Container: a read stopped in its first or last paragraph.
constexpr uint32_t rvstFirstParaAborted = 0x200000;
constexpr uint32_t rvstLastParaAborted = 0x400000;
// The RTF writer opens the next paragraph without "\par " (body start, after a table).
constexpr uint32_t rvstRTFNoParBefore = 0x800000;
// Root formatted data while the selection is dragged out.
constexpr uint32_t rvstDragStartPosted = 0x2000000;
constexpr uint32_t rvstDragMayDelete = 0x4000000;
constexpr uint32_t rvstDragging = 0x8000000;
// The base destructor is running: the hooks of descendants are gone.
constexpr uint32_t rvstDestroying = 0x40000000;

}  // namespace quillamy
