// The table's side of the in-place cell editor: opening it over a cell, moving the cell's
// items into it and back, handing its history to the document, moving between cells, and the
// re-layout while the cell's content changes.
#include <algorithm>

#include "editing/rv_edit_data.h"
#include "layout/rv_viewer_data.h"
#include "model/rv_style.h"
#include "platform/base/exceptions.h"
#include "platform/base/scope_guard.h"
#include "platform/host/message_beep.h"
#include "tables/rv_table_inplace_edit.h"
#include "tables/rv_table_item.h"
#include "tables/rv_table_undo.h"

namespace quillamy {

namespace {

inline constexpr const char* errCannotDestroyEditor = "Cannot destroy cell inplace editor at this time";
inline constexpr const char* errInternal = "Internal error";
// A child window cannot be placed further than this; a taller cell scrolls inside its editor.
constexpr int32_t MaxEditorHeight = 10000;

// The scroller's request to close its editor reaches the editor's table.
void CloseEditorOf(TRVScroller* Editor) {
  if (auto* E = dynamic_cast<TRVTableInplaceEdit*>(Editor); E && E->Table) E->Table->CloseInplaceEditor(true);
}

bool ValidSlot(const TRVTableItemInfo& T, int Row, int Col) {
  return Row >= 0 && Row < T.RowCount() && Col >= 0 && Col < T.Rows().GetRow(Row)->Count();
}

// The index in the root document of the outermost table around a table at ItemNo of Data.
int OutermostItemNo(TCustomRVData* Data, int ItemNo) {
  for (TCustomRVData* D = Data; D;) {
    std::unique_ptr<TRVStoreSubRVData> Location;
    const int Parent = D->GetParentInfo(Location);
    TCustomRVData* Up = D->GetAbsoluteParentData();
    if (Parent < 0 || !Up) break;
    ItemNo = Parent;
    D = Up;
  }
  return ItemNo;
}

void Post(TCustomViruZovi* To, std::unique_ptr<TDeferredEvent> Event) {
  if (To && To->GetHost()) To->GetHost()->PostDeferredEvent(std::move(Event));
}

// The cell editor acts for the controls above it: it takes the handlers of the control showing
// the table, and what its own document reports reaches them after the current event, in their
// coordinates. Mouse reports go to that control (in nested tables they climb one editor at a
// time); double clicks, hyperlinks and clicks go to the root control. Only handlers that exist
// are passed on, so a cell follows hyperlinks only when the document does.
void HandEventsToCellEditor(TRVTableInplaceEdit& E, TCustomViruZovi& Control, TCustomRVData& Data,
                            TRVTableItemInfo& Table) {
  E.AssignEvents(Control);
  TCustomViruZovi* Root = Data.GetAbsoluteRootData()->GetParentControl();
  if (!Root) Root = &Control;
  if (Root->OnRVDblClick)
    E.OnRVDblClick = [Root](TCustomViruZovi*, const std::string& Word, int32_t StyleNo) {
      auto M = std::make_unique<TRVDblClickMessageData>();
      M->ClickedWord = Word;
      M->StyleNo = StyleNo;
      Post(Root, std::move(M));
    };
  if (Root->OnJump)
    E.OnJump = [Root](TCustomViruZovi*, int Id) {
      auto M = std::make_unique<TRVJumpMessageData>();
      M->Id = Id;
      Post(Root, std::move(M));
    };
  if (Root->OnClick) E.OnClick = [Root](TCustomViruZovi*) { Post(Root, std::make_unique<TRVClickMessageData>(4)); };
  const auto UpDown = [&Control, &Table, &E](uint8_t Kind) {
    return [Kind, Shown = &Control, T = &Table, Editor = &E](TCustomViruZovi*, TMouseButton Button, TShiftState Shift,
                                                             int, int32_t X, int32_t Y) {
      auto M = std::make_unique<TRVMouseUpDownMessageData>(Kind);
      M->Button = Button;
      M->Shift = Shift;
      M->X = X + Editor->GetLeft();
      M->Y = Y + Editor->GetTop();
      M->ItemNo = T->GetMainRVData() ? OutermostItemNo(T->GetMainRVData(), T->GetMyItemNo()) : -1;
      Post(Shown, std::move(M));
    };
  };
  if (Control.OnRVMouseDown) E.OnRVMouseDown = UpDown(3);
  if (Control.OnRVMouseUp) E.OnRVMouseUp = UpDown(2);
}

}  // namespace

ERVTableInplaceError::ERVTableInplaceError(const std::string& Msg) : Exception(Msg) {}

// ---------------------------------------------------------------------------------------------
// Neighbours

bool TRVTableItemInfo::GetNeighbourCell(int Row, int Col, int Direction, int& NewRow, int& NewCol, bool NoBeep) const {
  NewRow = Row;
  NewCol = Col;
  if (!ValidSlot(*this, Row, Col)) return false;
  const TRVTableCellData* Cell = GetCell(Row, Col);
  const int SC = Cell ? Cell->SpannedCols : 1, SR = Cell ? Cell->SpannedRows : 1;
  const auto Main = [&](int R, int C) {
    int MR = -1, MC = -1;
    if (!Rows_->GetMainCell(R, C, MR, MC)) return false;
    NewRow = MR;
    NewCol = MC;
    return true;
  };
  const auto TabOrder = [&](bool Forward, bool Quiet) {
    if (GetTabNeighbourCell(Row, Col, Forward, NewRow, NewCol)) return true;
    // The system's beep, whatever the style sheet says about sounds.
    if (!Quiet) MessageBeep(0);
    return false;
  };
  switch (Direction) {
    case rvdLeft:
      if (Col > 0) return Main(Row, Col - 1);
      return Row > 0 && TabOrder(false, true);
    case rvdUp:
      return Row > 0 && Main(Row - 1, Col);
    case rvdRight:
      if (Col + SC < Rows_->GetRow(Row)->Count()) return Main(Row, Col + SC);
      return Row + SR < RowCount() && TabOrder(true, true);
    case rvdDown:
      return Row + SR < RowCount() && Main(Row + SR, Col);
    case RVCellDirTab:
      return TabOrder(true, NoBeep);
    case RVCellDirShiftTab:
      return TabOrder(false, NoBeep);
    default:
      return false;
  }
}

void TRVTableItemInfo::HandleCaretGetOut(int Direction) {
  TRVTableInplaceEdit* E = InplaceEditor_.get();
  if (!E) return;
  const int Row = E->Row, Col = E->Col;
  auto* D = dynamic_cast<TRVEditRVData*>(GetMainRVData());
  if (!D) return;
  if (Direction == rvdTop || Direction == rvdBottom) {
    // To the start (end) of the outermost document, whose control closes its editors.
    auto* Root = dynamic_cast<TRVEditRVData*>(D->GetAbsoluteRootData());
    TCustomViruZovi* RootControl = Root ? Root->GetParentControl() : nullptr;
    if (!Root || !RootControl) return;
    RootControl->DestroyInplaceEditor();
    // No table keeps a partial selection there: the next key edits at the caret.
    Root->Deselect(nullptr, false);
    const int N = Root->GetItemCount();
    if (N > 0) {
      if (Direction == rvdTop)
        Root->SetCaretAtItem(0, Root->GetOffsBeforeItem(0), true, false);
      else
        Root->SetCaretAtItem(N - 1, Root->GetOffsAfterItem(N - 1), true, false);
    }
    RootControl->SetFocus();
    return;
  }
  int NR = -1, NC = -1;
  if (GetNeighbourCell(Row, Col, Direction, NR, NC, false)) {
    const bool AtStart = Direction == rvdRight || Direction == rvdDown || Direction == RVCellDirTab;
    const bool AtEnd = Direction == rvdLeft || Direction == rvdUp || Direction == RVCellDirShiftTab;
    StartEditing(-1, NR, NC, false, AtStart, AtEnd, false, false);
    return;
  }
  const TRVTableCellData* Cell = GetCell(Row, Col);
  const int SC = Cell ? Cell->SpannedCols : 1, SR = Cell ? Cell->SpannedRows : 1;
  int Offs = -1;
  if ((Col == 0 && Direction == rvdLeft) || (Row == 0 && Direction == rvdUp))
    Offs = 0;
  else if ((Direction == rvdRight && Col + SC >= Rows_->GetRow(Row)->Count()) ||
           (Direction == rvdDown && Row + SR >= RowCount()))
    Offs = 1;
  // Tab past the last cell and Shift+Tab before the first stay where they are.
  if (Offs < 0) return;
  const int I = GetMyItemNo();
  TCustomViruZovi* Control = D->GetParentControl();
  CloseInplaceEditor(true);
  // The table stops being the partially selected item: the next key edits at the caret.
  D->Deselect(nullptr, false);
  if (I >= 0) D->SetCaretAtItem(I, Offs, true, false);
  if (Control) Control->SetFocus();
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

bool TRVTableItemInfo::IsCellTransparent(const TRVTableCellData& Cell) const {
  if (Cell.Color != clNone || Color != clNone) return false;
  auto* D = dynamic_cast<TCustomRVFormattedData*>(GetMainRVData());
  if (!D) return true;
  const TRVStyle* S = D->GetRVStyle();
  return !S || ParaNo < 0 || ParaNo >= S->ParaStyles().Count() ||
         S->ParaStyles().GetItem(ParaNo)->Background().Color == clNone;
}

TRVTableInplaceEdit* TRVTableItemInfo::GetEditedCell(int& Row, int& Col) const {
  TRVTableInplaceEdit* E = InplaceEditor_.get();
  Row = E ? E->Row : -1;
  Col = E ? E->Col : -1;
  return E;
}

TCustomRVFormattedData* TRVTableItemInfo::EditedCellDocument(const TRVTableCellData* Cell) const {
  TRVTableInplaceEdit* E = InplaceEditor_.get();
  return E && EditorHoldsItems_ && E->Cell == Cell ? &E->EditData() : nullptr;
}

int32_t TRVTableItemInfo::FormatInplaceEditor(int32_t Width) {
  TRVTableInplaceEdit* E = InplaceEditor_.get();
  if (!E) return 0;
  if (Width != E->GetWidth() || !E->GetHost()) {
    E->SetBounds(E->GetLeft(), E->GetTop(), Width, E->GetHeight());
    // Laid out again with the caret and the selection where they are: the user is typing.
    if (!E->GetHost() && E->GetStyle()) E->Reformat();
  }
  return std::max(0, E->EditData().DocumentHeight - E->TopMargin - E->BottomMargin);
}

void TRVTableItemInfo::StartEditing(int ItemNo, int Row, int Col, bool EnableJumps, bool CaretAtStart, bool CaretAtEnd,
                                    bool TimeClick, bool NoEvent) {
  if (!InDocument_ || ClosingEditor_) return;
  auto* D = dynamic_cast<TRVEditRVData*>(GetMainRVData());
  if (!D || !ValidSlot(*this, Row, Col) || !GetCell(Row, Col)) return;
  if (!NoEvent && OnCellEditing) {
    bool Allow = true;
    OnCellEditing(this, Row, Col, false, Allow);
    if (!Allow) return;
  }
  if (ItemNo < 0) ItemNo = GetMyItemNo();
  if (ItemNo < 0) return;
  CloseInplaceEditor(true);
  if (CellsSelected) DeselectCells();
  D->PartialSelectedItem = nullptr;
  D->StoreSelectionBounds(ItemNo, 1, ItemNo, 1);
  TRVTableCellData* Cell = GetCell(Row, Col);
  TCustomViruZovi* Control = D->GetParentControl();
  auto* MainEditor = dynamic_cast<TCustomViruZoviEdit*>(Control);
  if (MainEditor && MainEditor->GetReadOnly()) EnableJumps = true;
  TableMinWidth = D->DrawItems.Count() > 0 ? D->GetMinParaWidthOnOwnCanvas(ItemNo) : 0;

  auto E = std::make_unique<TRVTableInplaceEdit>();
  E->SetOwnerData(D);
  E->OnCellChanged = [this](TRVTableInplaceEdit* Sender, bool ClearRedo) { CellEditorChanged(Sender, ClearRedo); };
  E->OnCaretGetOut = [Editor = E.get()](TCustomViruZoviEdit*, TRVGetOutDirection Direction) {
    Editor->PostEditorMessage(RVMsgCellGetOut, Direction);
  };
  if (Control) HandEventsToCellEditor(*E, *Control, *D, *this);
  if (MainEditor) {
    E->EditorOptions = MainEditor->EditorOptions | rvoWantTabs;
    E->SetUndoLimit(MainEditor->GetUndoLimit() != 0 ? -1 : 0);
    E->OnChanging = MainEditor->OnChanging;
    E->Cursor = MainEditor->Cursor;
  }
  E->SetColor(GetCellEditorColor(*Cell));
  E->Transparent = IsCellTransparent(*Cell);
  E->SetCell(Row, Col, CellPadding, this);
  InplaceEditor_ = std::move(E);
  TRVTableInplaceEdit* Ed = InplaceEditor_.get();
  EditorPadding_ = CellPadding;
  PlaceInplaceEditor();
  if (Control) Ed->PlaceInWindowOf(*Control);
  Ed->EditData().Clear();
  // The cell keeps no layout of items it no longer holds.
  Cell->Deselect(nullptr, false);
  Cell->ClearDrawItems();
  Cell->MouseDrawItemNo = Cell->ClickedDrawItemNo = -1;
  MoveItemsToEnd(*Cell, 0, Ed->EditData());
  EditorHoldsItems_ = true;
  Ed->Format();
  if (Ed->ClientHeight() < Ed->EditData().DocumentHeight) Ed->ScrollsItself = true;
  if (TimeClick && Ed->GetHost()) Ed->ClickTime = Ed->GetHost()->GetMessageTime();
  if (EnableJumps) Ed->EditData().EnableJumps(true);
  Ed->SetVisible(true);
  D->AssignActiveSubData(Cell, this);
  if (Control) {
    Control->InplaceEditor = Ed;
    Control->OnDestroyInplaceEditor = &CloseEditorOf;
  }
  ChosenRow = Row;
  ChosenCol = Col;
  TRVEditRVData& ED = Ed->EditData();
  CellMinWidth = ED.CalculateMinDocWidth(nullptr, ED.GetCanvas());
  ED.PrepareForEdit();
  const int N = ED.GetItemCount();
  if (N > 0 && ED.DrawItems.Count() > 0) {
    if (CaretAtEnd) ED.SetCaretAtItem(N - 1, ED.GetOffsAfterItem(N - 1), false, false);
    if (CaretAtStart) ED.SetCaretAtItem(0, ED.GetOffsBeforeItem(0), false, false);
  }
  Ed->DoCurTextStyleChanged();
  Ed->DoCurParaStyleChanged();
  TCustomRVData* Root = D->GetAbsoluteRootData();
  Root->StateFlags |= rvstFocusToCellEditor;
  TScopeGuard Clear([Root] { Root->StateFlags &= ~rvstFocusToCellEditor; });
  if (Ed->GetHost()) TRVScroller::ActivateControl(Ed);
}

void TRVTableItemInfo::PlaceInplaceEditor() {
  TRVTableInplaceEdit* E = InplaceEditor_.get();
  auto* D = dynamic_cast<TCustomRVFormattedData*>(GetMainRVData());
  if (!E || !E->Cell || !D) return;
  int32_t L = 0, T = 0;
  if (D->DrawItems.Count() > 0 && D->GetItemClientCoords(GetMyItemNo(), L, T)) {
    ItemLeft = L;
    ItemTop = T;
  }
  TRVTableCellData& Cell = *E->Cell;
  const int32_t VShift = Cell.GetVShift();
  int32_t H = Cell.Height - VShift;
  E->ScrollsItself = H > MaxEditorHeight;
  H = std::min(H, MaxEditorHeight);
  E->SetBounds(ItemLeft + Cell.Left, ItemTop + Cell.Top + VShift, Cell.Width, H);
  // A new fill of the cell (its properties edited while it is) shows in its editor too.
  E->ShowCellColor(GetCellEditorColor(Cell), IsCellTransparent(Cell));
  if (CellPadding != EditorPadding_) {
    EditorPadding_ = CellPadding;
    E->SetMargins(CellPadding, CellPadding, CellPadding, CellPadding);
  }
  // An editor in a window lays itself out when its width changes (its resize keeps the caret);
  // a taller editor needs no new layout. A window-less editor hears of no resize: it is laid out
  // again here, keeping the caret and the selection where the user is typing.
  if (EditorHoldsItems_ && !E->GetHost() && E->GetStyle()) E->Reformat();
  if (EditorHoldsItems_ && E->ClientHeight() < E->EditData().DocumentHeight) E->ScrollsItself = true;
}

void TRVTableItemInfo::MoveToPosition(int, int, bool) {
  // Placed again also where the table stayed: a new layout may have resized the cell (rows
  // deleted around it, for one).
  if (InplaceEditor_) PlaceInplaceEditor();
}

void TRVTableItemInfo::EditCellEx(int Row, int Col, bool Force) {
  if (!Force && !(Options & rvtoEditing)) return;
  if (auto* Cell = dynamic_cast<TRVTableCellData*>(GetMainRVData())) {
    // The outer cell is opened first: this table then lives in that editor's document.
    TRVTableItemInfo* Outer = Cell->GetTable();
    int R = -1, C = -1;
    if (!Outer || !Outer->GetCellPosition(Cell, R, C)) throw EViruZoviError(errInternal);
    Outer->EditCellEx(R, C, Force);
  }
  if (dynamic_cast<TRVTableCellData*>(GetMainRVData())) return;
  StartEditing(-1, Row, Col, false, true, false, false, Force);
}

void TRVTableItemInfo::CloseInplaceEditor(bool Normally) {
  if (!InplaceEditor_ || ClosingEditor_) return;
  TRestoreOnExit<bool> Guard(ClosingEditor_, true);
  TRVTableInplaceEdit* E = InplaceEditor_.get();
  if (auto* Control = dynamic_cast<TRVScroller*>(E->GetParent()); Control && Control->InplaceEditor == E)
    Control->InplaceEditor = nullptr;
  if (Normally) {
    if (auto* V = dynamic_cast<TViruZoviRVData*>(GetMainRVData())) V->UnassignActiveSubData(E->Cell);
  } else {
    E->Clearing = true;
  }
  // However the editor closes, the spelling scan lets go of its document first; a word typed in
  // the cell and not yet marked is checked again in the cell.
  const bool Rescan = E->NotifyLiveSpellingEditorClosing();
  EndEditing(E->Clearing);
  if (auto* D = GetMainRVData(); Rescan && !E->Clearing && D && !(D->StateFlags & rvstClearing)) E->DelayLiveSpelling();
  std::unique_ptr<TRVTableInplaceEdit> Gone = std::move(InplaceEditor_);
  // A press in the editor made the table the document's partially selected item (a block
  // selection might have followed); without a block, the document's own caret counts again.
  if (auto* D = dynamic_cast<TCustomRVFormattedData*>(GetMainRVData());
      D && !CellsSelected && D->PartialSelectedItem == this)
    D->PartialSelectedItem = nullptr;
}

void TRVTableItemInfo::EndEditing(bool Clearing) {
  TRVTableInplaceEdit* E = InplaceEditor_.get();
  TRVEditRVData& ED = E->EditData();
  // A table being edited inside this cell closes first, the same way.
  if (auto* Nested = dynamic_cast<TRVTableItemInfo*>(E->ActiveSubItem)) Nested->CloseInplaceEditor(!Clearing);
  auto* D = dynamic_cast<TCustomRVFormattedData*>(GetMainRVData());
  if (!D || (D->StateFlags & rvstClearing)) Clearing = true;
  FlushCellUndo(true);
  int S = -1, SO = 0, EN = -1, EO = 0;
  ED.GetSelectionBounds(S, SO, EN, EO, false);
  ED.PartialSelectedItem = nullptr;
  ED.CaptureMouseItem = nullptr;
  ED.ClearDrawItems();
  EditorHoldsItems_ = false;
  TRVTableCellData* Cell = E->Cell;
  MoveItemsToEnd(ED, 0, *Cell);
  if (!Clearing) {
    RefreshSubRVDataOrigin();
    Cell->ReformatAfterChange(TRVItemsChange::All());
    if (S >= 0 && EN >= 0 && S < Cell->GetItemCount() && EN < Cell->GetItemCount()) {
      Cell->StoreSelectionBounds(S, SO, EN, EO);
      Cell->AfterSelectionChanged(false);
    }
    D->InvalidateControl();
    if (auto* Root = dynamic_cast<TRVEditRVData*>(D->GetAbsoluteRootData()))
      if (TRVEditOwner* RootEditor = Root->Editor()) RootEditor->DoCaretMove();
  } else {
    ReleaseChosenCell();
  }
  if (OnCellEndEdit) OnCellEndEdit(this, E->Row, E->Col, Clearing);
}

void TRVTableItemInfo::NotifyMovingToUndoList(int ItemNo, TCustomRVData* RVData, TObject* ContainerUndoItem) {
  CloseInplaceEditor(false);
  TRVFullLineItemInfo::NotifyMovingToUndoList(ItemNo, RVData, ContainerUndoItem);
  // In the history the table belongs to no document until a step puts it back (which tells it
  // where). The document it leaves may be a cell editor's, freed long before the history is:
  // its cells answer to the root document, which keeps the history.
  if (RVData) Rows_->MainRVData = RVData->GetAbsoluteRootData();
}

bool TRVTableItemInfo::ExtendPartialSelection(int Kind, int X) {
  if (Rows_->Empty() || !(Options & rvtoEditing)) return false;
  int R = -1, C = -1;
  const int Last = RowCount() - 1;
  switch (Kind) {
    case 0:
      StartEditing(-1, 0, 0, false, true, false, false, false);
      return true;
    case 1:
      if (!Rows_->GetMainCell(Last, Rows_->GetRow(Last)->Count() - 1, R, C)) return false;
      StartEditing(-1, R, C, false, false, true, false, false);
      return true;
    case 2:
    case 3: {
      const int Col = GetColAt(X);
      if (Col < 0 || !Rows_->GetMainCell(Kind == 2 ? 0 : Last, Col, R, C)) return false;
      StartEditing(-1, R, C, false, Kind == 2, Kind == 3, false, false);
      return true;
    }
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------------------------
// Saving the editing state around a rebuild

void TRVTableItemInfo::SaveEditingState() {
  TRVTableInplaceEdit* E = InplaceEditor_.get();
  if (!E) return;
  if (E->MousePressed) throw ERVTableInplaceError(errCannotDestroyEditor);
  TRVEditRVData& ED = E->EditData();
  SavedEditing_.Row = E->Row;
  SavedEditing_.Col = E->Col;
  ED.GetSelectionBounds(SavedEditing_.StartNo, SavedEditing_.StartOffs, SavedEditing_.EndNo, SavedEditing_.EndOffs,
                        false);
  SavedEditing_.Saved = true;
  CloseInplaceEditor(true);
}

void TRVTableItemInfo::RestoreEditingState() {
  if (!SavedEditing_.Saved) return;
  SavedEditing_.Saved = false;
  StartEditing(-1, SavedEditing_.Row, SavedEditing_.Col, false, true, false, false, true);
  TRVTableInplaceEdit* E = InplaceEditor_.get();
  if (!E) return;
  TRVEditRVData& ED = E->EditData();
  const int N = ED.GetItemCount();
  if (SavedEditing_.StartNo >= 0 && SavedEditing_.EndNo >= 0 && SavedEditing_.StartNo < N && SavedEditing_.EndNo < N)
    ED.SetSelectionBounds(SavedEditing_.StartNo, SavedEditing_.StartOffs, SavedEditing_.EndNo, SavedEditing_.EndOffs);
  E->Invalidate();
}

// ---------------------------------------------------------------------------------------------
// The editor's history and changes

void TRVTableItemInfo::FlushCellUndo(bool Ending) {
  (void)Ending;
  TRVTableInplaceEdit* E = InplaceEditor_.get();
  TRVEditRVData* D = GetEditData();
  if (!E || !D) return;
  TRVEditRVData& ED = E->EditData();
  TCustomRVData* Root = ED.GetAbsoluteRootData();
  // A table in this cell whose own cell editor is open hands its history to this cell first, so
  // that what was done in there goes along with the rest.
  ED.FlushSubItemUndo();
  for (const bool ForRedo : {false, true}) {
    std::unique_ptr<TRVUndoList>& Own = ForRedo ? ED.RedoList : ED.UndoList;
    TRVUndoList& Main = ForRedo ? *D->RedoList : *D->UndoList;
    // Nothing to hand over. A group the document has opened stays open: the step that closes
    // the editor (one that removes the table) records into it.
    if (!Own || Own->Count() == 0) continue;
    const TRVUndoInfos* Last = Own->LastGroup();
    const int CaretItem = Last->CaretItem, CaretOffset = Last->CaretOffset;
    if (Main.GetGroupLimit() == 0) {
      Own->Clear();
      continue;
    }
    // An operation of the document under way (its group opened, nothing recorded yet) goes on
    // in a group of its own after the cell's step.
    std::unique_ptr<TRVUndoInfos> Pending;
    if (Main.HasPendingGroup()) {
      const TRVUndoInfos* P = Main.CurrentGroup();
      Pending = std::make_unique<TRVUndoInfos>();
      Pending->GroupType = P->GroupType;
      Pending->GroupCaption = P->GroupCaption;
      Pending->CaretItem = P->CaretItem;
      Pending->CaretOffset = P->CaretOffset;
      Main.DropPendingGroup();
    }
    TScopeGuard Reopen([&Main, &Pending] {
      if (Pending) Main.BeginGroup(Pending->GroupType, Pending->GroupCaption, Pending->CaretItem, Pending->CaretOffset);
    });
    Main.BeginGroup(rvugModifyItem, std::string(), CaretItem, CaretOffset);
    auto R = std::make_unique<TRVUndoCellModify>();
    R->ItemNo = GetUndoItemNo();
    R->Row = E->Row;
    R->Col = E->Col;
    R->CaretItem = ED.GetCaretItemNo();
    R->CaretOffset = ED.GetCaretOffset();
    R->IsRedo = ForRedo;
    const int Limit = Own->GetGroupLimit();
    R->NestedList = std::move(Own);
    // The editor keeps lists to record into (empty ones, with the same limit) while it lives.
    Own = std::make_unique<TRVUndoList>(Root);
    Own->SetGroupLimit(Limit);
    TRVUndoCellModify* Added = R.get();
    Main.AddInfo(std::move(R));
    // Joined a group of the document that holds other changes.
    if (const TRVUndoInfos* G = Main.LastGroup(); G && G->Count() > 1) Added->AtOnce = true;
  }
}

void TRVTableItemInfo::CellEditorChanged(TRVTableInplaceEdit* Editor, bool ClearRedo) {
  TRVEditRVData* D = GetEditData();
  if (!ReLayingOut_ && Editor && Editor == InplaceEditor_.get() && Editor->InplaceData().AreaSizeChanged && D) {
    TRVTableInplaceRVData& ID = Editor->InplaceData();
    ID.AreaSizeChanged = false;
    TRestoreOnExit<bool> Guard(ReLayingOut_, true);
    TScopeGuard ClearArea([&ID] { ID.AreaSizeChanged = false; });
    Changed();
    const TRect Before = Bounds(Editor->GetLeft(), Editor->GetTop(), Editor->GetWidth(), Editor->GetHeight());
    const int I = GetMyItemNo();
    const int32_t M = ID.CalculateMinDocWidth(nullptr, ID.GetCanvas());
    if (M != CellMinWidth) CellMinWidth = M;
    const int32_t W0 = TableMinWidth;
    if (I >= 0 && D->DrawItems.Count() > 0) {
      FinishModification(I, W0);
      TableMinWidth = D->GetMinParaWidthOnOwnCanvas(I);
    }
    PlaceInplaceEditor();
    const TRect After = Bounds(Editor->GetLeft(), Editor->GetTop(), Editor->GetWidth(), Editor->GetHeight());
    if (!(Before == After)) D->InvalidateControl();
  }
  if (D) D->Change(ClearRedo);
}

// ---------------------------------------------------------------------------------------------
// The history record

void TRVUndoCellModify::Undo(TRVEditRVData& RVData) {
  TRVTableItemInfo& T = UndoTableOf(RVData, ItemNo);
  int R = -1, C = -1;
  if (!T.GetEditedCell(R, C) || R != Row || C != Col) T.EditCellEx(Row, Col, true);
  TRVTableInplaceEdit* E = T.GetEditedCell(R, C);
  if (!E || R != Row || C != Col) throw EViruZoviError(errInternal);
  TRVEditRVData& ED = E->EditData();
  TRVUndoList& Target = IsRedo ? *ED.RedoList : *ED.UndoList;
  while (NestedList && NestedList->Count() > 0) Target.AddInfos(NestedList->TakeGroup(0));
  const int N = ED.GetItemCount();
  if (CaretItem >= 0 && CaretItem < N && ED.DrawItems.Count() > 0)
    ED.SetSelectionBounds(CaretItem, CaretOffset, CaretItem, CaretOffset);
  if (AtOnce) {
    // Every step of the cell, now; what undoes them goes to the document's history in a
    // record like this one.
    const int Steps = Target.Count();
    TRVUndoList& Opposite = IsRedo ? *ED.UndoList : *ED.RedoList;
    const int Before = Opposite.Count();
    // The steps of a table inside this cell go back now too, with the rest.
    for (int G = 0; G < Target.Count(); ++G)
      for (int K = 0; K < Target.Items(G)->Count(); ++K)
        if (auto* Inner = dynamic_cast<TRVUndoCellModify*>(Target.Items(G)->Items(K))) Inner->AtOnce = true;
    for (int I = 0; I < Steps && (IsRedo ? E->GetRedoGroupType() : E->GetUndoGroupType()) != rvugNone; ++I) {
      // The inner table's cell a step opened closes first: the next step is this cell's own.
      if (auto* Nested = dynamic_cast<TRVTableItemInfo*>(E->ActiveSubItem)) Nested->CloseInplaceEditor(true);
      if (IsRedo)
        E->Redo();
      else
        E->Undo();
    }
    auto Back = std::make_unique<TRVUndoCellModify>();
    Back->ItemNo = ItemNo;
    Back->Row = Row;
    Back->Col = Col;
    Back->CaretItem = ED.GetCaretItemNo();
    Back->CaretOffset = ED.GetCaretOffset();
    Back->IsRedo = !IsRedo;
    Back->AtOnce = true;
    Back->NestedList = std::make_unique<TRVUndoList>(ED.GetAbsoluteRootData());
    Back->NestedList->SetGroupLimit(Opposite.GetGroupLimit());
    while (Opposite.Count() > Before) Back->NestedList->AddInfos(Opposite.TakeGroup(Before));
    if (TRVUndoList* Record = RVData.GetUndoList()) Record->AddInfo(std::move(Back));
    return;
  }
  // The editor undoes once this step of the document has finished; until then it takes no
  // input.
  E->SetReadOnlyFlag(true);
  E->PostEditorMessage(IsRedo ? RVMsgCellRedo : RVMsgCellUndo, 0);
}

}  // namespace quillamy
