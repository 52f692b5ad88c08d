/*
 * Edits one table cell in place, through a borderless editor laid over the cell. Its document
 * answers questions about parents, origin and background by way of the cell, so that it behaves as
 * part of the outer document. SetOwnerData takes over options and style, SetCell ties the editor
 * to a cell, and PlaceInWindowOf gives it an area in the parent's window. Read-only state,
 * permission to change and ungrouped undo belong to the main editor. Leaving by Tab and closing
 * after a mouse selection are posted as messages, because handling them can free the editor.
 */
#include "tables/rv_table_inplace_edit.h"

#include "model/rv_background.h"
#include "model/rv_style.h"
#include "platform/base/scope_guard.h"
#include "platform/graphics/canvas.h"
#include "tables/rv_table_cell.h"
#include "tables/rv_table_item.h"

namespace quillamy {

// ---------------------------------------------------------------------------------------------
// The document

TRVTableInplaceRVData::TRVTableInplaceRVData(TRVTableInplaceEdit* Editor) : TRVEditRVData(Editor), Editor_(Editor) {}

TCustomRVData* TRVTableInplaceRVData::GetEditedRVData() {
  // The cast gives both branches one type. Without a cell the editor's document stands for itself.
  return Editor_->Cell ? static_cast<TCustomRVData*>(Editor_->Cell) : this;
}

TCustomRVData* TRVTableInplaceRVData::GetAbsoluteParentData() const {
  return Editor_->Cell ? Editor_->Cell->GetAbsoluteParentData() : nullptr;
}

TCustomRVData* TRVTableInplaceRVData::GetAbsoluteRootData() {
  return Editor_->Cell ? Editor_->Cell->GetAbsoluteRootData() : this;
}

int TRVTableInplaceRVData::GetParentInfo(std::unique_ptr<TRVStoreSubRVData>& Location) {
  return Editor_->Cell ? Editor_->Cell->GetParentInfo(Location) : TRVEditRVData::GetParentInfo(Location);
}

void TRVTableInplaceRVData::GetOriginEx(int32_t& X, int32_t& Y) {
  // The editor's margins take the padding.
  if (!Editor_->Cell || !Editor_->Table) return TRVEditRVData::GetOriginEx(X, Y);
  // The padding is taken off because the margins add it again: a cell origin of 105 with padding 5
  // gives 100, and the text still starts at 105.
  Editor_->Cell->GetOrigin(X, Y);
  X -= Editor_->Table->CellPadding;
  Y -= Editor_->Table->CellPadding;
}

void TRVTableInplaceRVData::SetDocumentAreaSize(int32_t Width, int32_t Height, bool UpdateH) {
  TRVEditRVData::SetDocumentAreaSize(Width, Height, UpdateH);
  // Set on every call, even if the size is the same as before.
  AreaSizeChanged = true;
}

void TRVTableInplaceRVData::ShowRectangle(int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
  auto* Owner = dynamic_cast<TCustomRVFormattedData*>(Editor_->OwnerData);
  if (Editor_->ScrollsItself || !Owner) {
    TRVEditRVData::ShowRectangle(Left, Top, Width, Height);
    return;
  }
  // The editor's position is relative to the window, so the owner's scroll offset is added to get
  // document coordinates: a rectangle at 10 in an editor at 50, with the owner scrolled by 200, is
  // at 260.
  Owner->ShowRectangle(Left + Owner->GetHOffs() + Editor_->GetLeft(), Top + Owner->GetVOffs() + Editor_->GetTop(),
                       Width, Height);
}

TRVBackground* TRVTableInplaceRVData::GetBackground() {
  TRVTableCellData* Cell = Editor_->Cell;
  // In cell-selection mode the cell's image is withheld, so that it does not cover the selection
  // colour.
  if (Cell && !CellSelectionMode && Cell->GetBackground()) return Cell->GetBackground();
  return TRVEditRVData::GetBackground();
}

void TRVTableInplaceRVData::DrawBackground(TCanvas& Canvas, const TRect& Rect) {
  TRVTableCellData* Cell = Editor_->Cell;
  TRVTableItemInfo* Table = Editor_->Table;
  // A plain fill is enough when the cell has a colour or is shown as selected. Otherwise what lies
  // behind the cell is painted layer by layer: surrounding document, table, then the cell's own
  // image.
  if (!Cell || !Table || CellSelectionMode || Cell->Color != clNone) {
    TRVEditRVData::DrawBackground(Canvas, Rect);
    return;
  }
  const int32_t L = Editor_->GetLeft(), T = Editor_->GetTop();
  if (Editor_->Transparent)
    if (auto* Parent = dynamic_cast<TCustomViruZovi*>(Editor_->GetParent())) {
      // The document around the table, as it shows at this place of its window.
      Canvas.MoveWindowOrg(-L, -T);
      // The origin and the rectangle are shifted in opposite directions: with the editor at 30,
      // its left edge is 30 for the parent, yet lands at 0 on this canvas.
      Parent->RVData()->DrawBackground(Canvas, TRect{Rect.Left + L, Rect.Top + T, Rect.Right + L, Rect.Bottom + T});
      // The origin must be back before the table and the cell image are drawn, as both use the
      // editor's own coordinates.
      Canvas.MoveWindowOrg(L, T);
    }
  Table->DrawBackgroundForCell(Canvas, *Cell, Rect);
  if (TRVBackground* Back = Cell->GetBackground(); Back && Back->IsVisible()) {
    // The image belongs to the whole cell, so a vertical shift of 12 makes it start at -12.
    const int32_t Top = -Cell->GetVShift();
    Back->Draw(Canvas, Rect, false, clNone, Cell->Height, Cell->Width, Top, 0, 0, 0);
  }
}

// ---------------------------------------------------------------------------------------------
// The editor

TRVTableInplaceEdit::TRVTableInplaceEdit() {
  // Made again as the cell editor's document before anything was put into it.
  InitData();
  SetBorderStyle(bsNone);
  SetVisible(false);
  // The main control owns the list markers, drag and drop and live spelling of the cells.
  SetFlags(static_cast<uint16_t>(GetFlags() & ~(rvflRoot | rvflSaveBuildsJumps)));
  LiveSpellingMode = rvlspManualStart;
  WheelStep = 0;
  KeepVScrollBar = false;
  // The editor covers the cell exactly: a scroll bar would narrow its text against the cell's
  // layout. A cell taller than the editor scrolls with the caret alone.
  SetVScrollVisible(false);
  SetHScrollVisible(false);
}

TRVTableInplaceEdit::~TRVTableInplaceEdit() {
  // The area goes first: its detaching reaches this object while it is still whole.
  Area_.reset();
}

std::unique_ptr<TViruZoviRVData> TRVTableInplaceEdit::CreateRVData() {
  // While the base constructor runs, a virtual call reaches the base version, not this one; that
  // is why this class's constructor calls InitData again.
  return std::make_unique<TRVTableInplaceRVData>(this);
}

// Data must not be null, since its settings are read at once.
void TRVTableInplaceEdit::SetOwnerData(TCustomRVData* Data) {
  OwnerData = Data;
  SetOptions(Data->GetOptions());
  SetRVFOptions(Data->GetRVFOptions());
  SetRTFOptions(Data->GetRTFOptions());
  SetStyle(Data->GetRVStyle());
}

void TRVTableInplaceEdit::SetCell(int ARow, int ACol, int32_t Padding, TRVTableItemInfo* ATable) {
  Row = ARow;
  Col = ACol;
  Table = ATable;
  // May be null for a slot without a cell; the document's methods check for that.
  Cell = ATable->GetCell(ARow, ACol);
  ItemNo = ATable->GetMyItemNo();
  SetMargins(Padding, Padding, Padding, Padding);
  // The records free the items they hold through the root document.
  TCustomRVData* Root = EditData().GetAbsoluteRootData();
  // Cell must be set by now: without it GetAbsoluteRootData returns this editor's own document
  // instead of the root.
  EditData().UndoList->DocData = Root;
  EditData().RedoList->DocData = Root;
}

void TRVTableInplaceEdit::SetCellSelectionMode(bool On) {
  TRVTableInplaceRVData& D = InplaceData();
  // Without this check, switching on twice would store the selection colour in SavedColor and lose
  // the real one.
  if (D.CellSelectionMode == On) return;
  D.CellSelectionMode = On;
  if (On) {
    SavedColor = GetColorProperty();
    if (const TRVStyle* S = GetStyle()) SetColor(S->SelColor);
  } else {
    SetColor(SavedColor);
  }
  if (D.CaretDrawItemNo >= 0) D.UpdateCaret(false, true, false);
  Invalidate();
}

void TRVTableInplaceEdit::ShowCellColor(TColor Color, bool IsTransparent) {
  // In cell-selection mode the editor shows the selection colour; the fill comes back after.
  const bool Selecting = InplaceData().CellSelectionMode;
  // Compares with the colour that is in force outside selection mode, so an unchanged fill causes
  // no repaint.
  if ((Selecting ? SavedColor : GetColorProperty()) == Color && Transparent == IsTransparent) return;
  if (Selecting)
    SavedColor = Color;
  else
    SetColor(Color);
  Transparent = IsTransparent;
  Invalidate();
}

void TRVTableInplaceEdit::PlaceInWindowOf(TRVScroller& Parent) {
  SetParent(&Parent);
  // Without a host no area is made, and SetBounds and SetVisible then change only the control
  // itself. The area starts with the current bounds, and those two methods keep it in step later.
  if (TWindowHost* Host = Parent.GetHost())
    Area_ = Host->CreateChildArea(*this, Bounds(GetLeft(), GetTop(), GetWidth(), GetHeight()));
}

void TRVTableInplaceEdit::SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
  TCustomViruZoviEdit::SetBounds(Left, Top, Width, Height);
  if (Area_) Area_->SetAreaBounds(Bounds(Left, Top, Width, Height));
}

void TRVTableInplaceEdit::SetVisible(bool Value) {
  TCustomViruZoviEdit::SetVisible(Value);
  if (Area_) Area_->SetAreaVisible(Value);
}

void TRVTableInplaceEdit::SetVPos(int32_t Value, bool Redraw) {
  // Otherwise the request is dropped, and ShowRectangle lets the owner's document scroll instead.
  if (ScrollsItself) TCustomViruZoviEdit::SetVPos(Value, Redraw);
}

void TRVTableInplaceEdit::SetHPos(int32_t) {
  // The main control scrolls horizontally, never the cell.
}

namespace {

// Gives null when the owner is not an editable document, when its control is no editor, or when
// OwnerData is null, since dynamic_cast passes null through. If the control found is itself a cell
// editor, a forwarded call climbs on from there.
TCustomViruZoviEdit* MainEditorOf(TCustomRVData* OwnerData) {
  auto* D = dynamic_cast<TRVEditRVData*>(OwnerData);
  return D ? dynamic_cast<TCustomViruZoviEdit*>(D->GetParentControl()) : nullptr;
}

}  // namespace

bool TRVTableInplaceEdit::GetReadOnly() {
  TCustomViruZoviEdit* Main = MainEditorOf(OwnerData);
  return Main ? Main->GetReadOnly() : false;
}

void TRVTableInplaceEdit::SetReadOnly(bool Value) {
  // The editor keeps no read-only state of its own, because GetReadOnly asks the main editor.
  SetReadOnlyFlag(false);
  if (TCustomViruZoviEdit* Main = MainEditorOf(OwnerData)) Main->SetReadOnly(Value);
}

bool TRVTableInplaceEdit::BeforeChange(bool IgnoreCapture) {
  TCustomViruZoviEdit* Main = MainEditorOf(OwnerData);
  if (!Main) return false;
  // The main editor is asked first, and its refusal ends the matter. With no main editor nothing
  // may be changed at all.
  if (!Main->BeforeChange(true)) return false;
  return TCustomViruZoviEdit::BeforeChange(IgnoreCapture);
}

void TRVTableInplaceEdit::Undo() {
  // Inside an undo group the step belongs to this editor. Otherwise the main editor decides, and
  // without one nothing happens.
  if (GetUndoGroupType() != rvugNone) {
    TCustomViruZoviEdit::Undo();
    return;
  }
  if (TCustomViruZoviEdit* Main = MainEditorOf(OwnerData)) Main->Undo();
}

bool TRVTableInplaceEdit::WMUndo() {
  TCustomViruZoviEdit* Main = MainEditorOf(OwnerData);
  // Unlike Undo, this falls back to the editor's own handling when there is no main editor.
  return Main ? Main->WMUndo() : TCustomViruZoviEdit::WMUndo();
}

bool TRVTableInplaceEdit::EMCanUndo() {
  TCustomViruZoviEdit* Main = MainEditorOf(OwnerData);
  return Main ? Main->EMCanUndo() : TCustomViruZoviEdit::EMCanUndo();
}

bool TRVTableInplaceEdit::EMRedo() {
  TCustomViruZoviEdit* Main = MainEditorOf(OwnerData);
  return Main ? Main->EMRedo() : TCustomViruZoviEdit::EMRedo();
}

bool TRVTableInplaceEdit::EMCanRedo() {
  TCustomViruZoviEdit* Main = MainEditorOf(OwnerData);
  return Main ? Main->EMCanRedo() : TCustomViruZoviEdit::EMCanRedo();
}

void TRVTableInplaceEdit::Redo() {
  if (GetRedoGroupType() != rvugNone) {
    TCustomViruZoviEdit::Redo();
    return;
  }
  if (TCustomViruZoviEdit* Main = MainEditorOf(OwnerData)) Main->Redo();
}

void TRVTableInplaceEdit::DoChange(bool ClearRedo) {
  TCustomViruZoviEdit::DoChange(ClearRedo);
  // Called after the base class has done its part, so the handler sees the change already
  // registered.
  if (OnCellChanged) OnCellChanged(this, ClearRedo);
}

void TRVTableInplaceEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (Key == VK_TAB && !(Shift & ssCtrl)) {
    // Posted rather than called, since moving to another cell can free this editor while it is
    // still handling the key. Ctrl+Tab goes on to the base class.
    PostEditorMessage(RVMsgCellGetOut, (Shift & ssShift) ? RVCellDirShiftTab : RVCellDirTab);
    Key = 0;
    return;
  }
  TCustomViruZoviEdit::KeyDown(Key, Shift);
}

void TRVTableInplaceEdit::KeyPress(char16_t& Key) {
  const TWindowHost* Host = GetHost();
  // KeyDown clears only the key itself; the character arrives separately and would otherwise be
  // typed into the cell.
  if (Key == u'\t' && !(Host && (Host->GetShiftState() & ssCtrl))) {
    Key = 0;
    return;
  }
  TCustomViruZoviEdit::KeyPress(Key);
}

void TRVTableInplaceEdit::HostMouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (Button == mbLeft) {
    const TWindowHost* Host = GetHost();
    const uint32_t Now = Host ? Host->GetMessageTime() : 0;
    // ClickTime holds an earlier click that this press may complete. With ClickTime 1000 and a
    // limit of 500, a press at 1300 is a double click and one at 1600 is not. Zero means no such
    // click, and clearing it lets only one press pair with it.
    const bool Double = ClickTime != 0 && Host && Now - ClickTime < Host->GetDoubleClickTime();
    ClickTime = 0;
    if (Double && !(Shift & ssDouble)) {
      MouseDown(Button, Shift | ssDouble, X, Y);
      HostDblClick();
      return;
    }
  }
  TCustomViruZoviEdit::HostMouseDown(Button, Shift, X, Y);
}

void TRVTableInplaceEdit::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TCustomViruZoviEdit::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Table || !Cell) return;
  TCustomRVData* Root = EditData().GetAbsoluteRootData();
  // A drag is about to start from this press, so it must not begin a cell selection as well.
  if (Root->StateFlags & rvstDragStartPosted) return;
  if (Table->StartMouseSelection(Row, Col)) MousePressed = true;
}

void TRVTableInplaceEdit::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  TRVEditRVData& D = EditData();
  // The release happened outside: the selection ends where the mouse is.
  if (!(Shift & ssLeft) && (D.StateFlags & rvstMouseSelecting)) MouseUp(mbLeft, Shift, X, Y);
  // Tested again, because the MouseUp above may have ended the selection. The parent gets the
  // position in its own coordinates, so that the selection can go on beyond this cell.
  if ((Shift & ssLeft) && (D.StateFlags & rvstMouseSelecting))
    if (auto* Parent = dynamic_cast<TRVScroller*>(GetParent())) Parent->MouseMove(Shift, X + GetLeft(), Y + GetTop());
  TCustomViruZoviEdit::MouseMove(Shift, X, Y);
}

void TRVTableInplaceEdit::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if ((Button == mbLeft || Button == mbRight) && GetHost() && GetHost()->HasCapture()) GetHost()->ReleaseCapture();
  TCustomViruZoviEdit::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  MousePressed = false;
  // Only a selection that the table is following needs the parent's release handling.
  if (!Table || !Table->MouseSelecting) return;
  if (auto* Parent = dynamic_cast<TRVScroller*>(GetParent()))
    Parent->MouseUp(Button, Shift, X + GetLeft(), Y + GetTop());
  // Posted because closing the editor here would pull it away while its own MouseUp is running.
  if (InplaceData().CellSelectionMode)
    PostEditorMessage(RVMsgReleaseCellEditor, 0);
  else
    SetCellSelectionMode(false);
}

void TRVTableInplaceEdit::DragDrop(TObject* Source, int32_t X, int32_t Y) { PostDragRecord(7, Source, X, Y); }

void TRVTableInplaceEdit::DoEndDrag(TObject* Target, int32_t X, int32_t Y) { PostDragRecord(8, Target, X, Y); }

void TRVTableInplaceEdit::PostDragRecord(uint8_t Kind, TObject* Obj, int32_t X, int32_t Y) {
  TCustomViruZovi* Root = EditData().GetAbsoluteRootData()->GetParentControl();
  TWindowHost* RootHost = Root ? Root->GetHost() : nullptr;
  TWindowHost* Host = GetHost();
  // Needs both windows, and does nothing when this editor is itself the root control.
  if (!RootHost || !Host || Root == this) return;
  // Through the screen: the root control's window holds this one, however deep.
  const TPoint P = Host->ClientToScreen({X, Y});
  const TPoint O = RootHost->ClientToScreen({0, 0});
  auto M = std::make_unique<TRVDNDMessageData>(Kind);
  M->Obj = Obj;
  // The difference of two screen points is a position in the root window: a point at 305 with the
  // root's corner at 100 gives 205.
  M->X = P.X - O.X;
  M->Y = P.Y - O.Y;
  RootHost->PostDeferredEvent(std::move(M));
}

void TRVTableInplaceEdit::HandleEditorMessage(uint16_t Msg, int32_t WParam) {
  TRVTableItemInfo* T = Table;
  switch (Msg) {
    case RVMsgCellGetOut:
      // The table may open another cell's editor, freeing this one: nothing of this object
      // is used afterwards.
      if (T) T->HandleCaretGetOut(WParam);
      return;
    case RVMsgCellUndo:
    case RVMsgCellRedo: {
      SetReadOnly(false);
      if (Msg == RVMsgCellUndo)
        TCustomViruZoviEdit::Undo();
      else
        TCustomViruZoviEdit::Redo();
      return;
    }
    case RVMsgReleaseCellEditor: {
      // Fetched before closing, since this object may be gone afterwards; only the local variables
      // are used from there on.
      auto* Parent = dynamic_cast<TRVScroller*>(GetParent());
      if (T) T->CloseInplaceEditor(true);
      if (Parent && Parent->GetVisible()) Parent->SetFocus();
      return;
    }
    default:
      TCustomViruZoviEdit::HandleEditorMessage(Msg, WParam);
  }
}

}  // namespace quillamy
