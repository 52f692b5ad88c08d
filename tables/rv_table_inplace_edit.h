// The in-place cell editor: a borderless editor control that a table opens over the cell being
// edited, in an area of the window that shows the table (never a window of its own). While it
// is open the cell's items live in its document; when it closes they go back into the cell
// and its undo history goes to the main document as one group. It forwards what concerns the
// whole document (read-only state, undo and redo once its own history is empty, leaving the
// cell at its edges, changes of size) to its table and the main editor.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "editing/rv_edit_data.h"
#include "editing/rv_editor.h"

namespace quillamy {

class TRVTableItemInfo;
class TRVTableCellData;
class TRVTableInplaceEdit;

// The message a cell editor posts to itself to be freed once the current event is over.
constexpr uint16_t RVMsgReleaseCellEditor = 0xB021;
// Leaving a cell by Tab and Shift+Tab (after the TRVGetOutDirection values).
constexpr int RVCellDirTab = 6;
constexpr int RVCellDirShiftTab = 7;

// The cell editor's document: it stands in the cell's place in the document tree (parents,
// root, origin, position), so the editing engine sees the cell's items where the cell is.
class TRVTableInplaceRVData : public TRVEditRVData {
 public:
  explicit TRVTableInplaceRVData(TRVTableInplaceEdit* Editor);
  TCustomRVData* GetEditedRVData() override;
  TCustomRVData* GetAbsoluteParentData() const override;
  TCustomRVData* GetAbsoluteRootData() override;
  int GetParentInfo(std::unique_ptr<TRVStoreSubRVData>& Location) override;
  bool IsMainDocumentData() const override { return false; }
  void GetOriginEx(int32_t& X, int32_t& Y) override;
  void SetDocumentAreaSize(int32_t Width, int32_t Height, bool UpdateH) override;
  // Unless the editor scrolls itself, the document holding the table scrolls to show the
  // rectangle (so the main control follows the caret in a cell).
  void ShowRectangle(int32_t Left, int32_t Top, int32_t Width, int32_t Height) override;
  // The cell's background picture, unless the cell shows as selected or has none: then the
  // editor's own.
  TRVBackground* GetBackground() override;
  // What the cell shows under its text: for a cell without a colour, what lies under it (the
  // document when the editor is transparent, the table's background) and the cell's picture;
  // otherwise the editor's colour under the picture.
  void DrawBackground(TCanvas& Canvas, const TRect& Rect) override;
  // Set when the document's size changed; the table takes (reads and clears) it.
  bool AreaSizeChanged = false;
  // The editor shows the cell as part of a block of selected cells.
  bool CellSelectionMode = false;

 private:
  TRVTableInplaceEdit* Editor_;
};

class TRVTableInplaceEdit : public TCustomViruZoviEdit {
 public:
  TRVTableInplaceEdit();
  ~TRVTableInplaceEdit() override;
  std::string ClassName() const override { return "TRVTableInplaceEdit"; }

  // The document holding the table, the table, and the cell being edited.
  TCustomRVData* OwnerData = nullptr;
  TRVTableItemInfo* Table = nullptr;
  int Row = -1, Col = -1;
  TRVTableCellData* Cell = nullptr;
  // The table's index in OwnerData when editing started.
  int ItemNo = -1;
  // Closed without giving anything back to the screen.
  bool Clearing = false;
  TColor SavedColor = clNone;
  // The left button went down in the editor and has not come up.
  bool MousePressed = false;
  // The cell, the table and its paragraph have no colour: the document shows through.
  bool Transparent = false;
  // When the click that opened the editor happened (0: none); a second press within the
  // double-click time is a double click.
  uint32_t ClickTime = 0;
  // The cell is taller than the editor can be: the editor scrolls vertically itself.
  bool ScrollsItself = false;
  // Called after every change of the document (the table re-lays itself out).
  std::function<void(TRVTableInplaceEdit* Sender, bool ClearRedo)> OnCellChanged;

  TRVTableInplaceRVData& InplaceData() { return static_cast<TRVTableInplaceRVData&>(EditData()); }
  void SetOwnerData(TCustomRVData* Data);
  void SetCell(int ARow, int ACol, int32_t Padding, TRVTableItemInfo* ATable);
  void SetCellSelectionMode(bool On);
  // The cell's fill (its colour, or none: the document shows through) as it is now; repaints
  // when it changed (the table's properties were edited while the cell is).
  void ShowCellColor(TColor Color, bool IsTransparent);
  // Takes an area of Parent's window (nothing when Parent has none).
  void PlaceInWindowOf(TRVScroller& Parent);
  // What the table drives in its cell editor: the current-style events once the editor is
  // open, and a cell's undo or redo left to run after the table's step (the editor takes no
  // input until then).
  using TCustomViruZoviEdit::DoCurParaStyleChanged;
  using TCustomViruZoviEdit::DoCurTextStyleChanged;
  using TCustomViruZoviEdit::PostEditorMessage;
  using TCustomViruZoviEdit::SetReadOnlyFlag;

  // Read-only state and the change test are the main editor's.
  bool GetReadOnly() override;
  void SetReadOnly(bool Value) override;
  bool BeforeChange(bool IgnoreCapture) override;
  // With nothing of its own to undo (redo), the main editor undoes (redoes): it closes this
  // editor first.
  void Undo() override;
  void Redo() override;
  // The standard edit-control requests are answered by the control showing the table.
  bool WMUndo() override;
  bool EMCanUndo() override;
  bool EMRedo() override;
  bool EMCanRedo() override;
  void SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) override;
  void SetVisible(bool Value) override;
  void SetVPos(int32_t Value, bool Redraw) override;
  void SetHPos(int32_t Value) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  // A press soon after the click that opened the editor is a double click.
  void HostMouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;

 protected:
  std::unique_ptr<TViruZoviRVData> CreateRVData() override;
  void HandleEditorMessage(uint16_t Msg, int32_t WParam) override;
  void DoChange(bool ClearRedo) override;
  // Tab and Shift+Tab leave the cell (Ctrl+Tab types a tab).
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(char16_t& Key) override;
  // A drop on the editor and the end of a drag of its selection reach the root control after
  // the current event, in that control's coordinates.
  void DragDrop(TObject* Source, int32_t X, int32_t Y) override;
  void DoEndDrag(TObject* Target, int32_t X, int32_t Y) override;

 private:
  std::unique_ptr<TWindowHost> Area_;
  void PostDragRecord(uint8_t Kind, TObject* Obj, int32_t X, int32_t Y);
};

}  // namespace quillamy
