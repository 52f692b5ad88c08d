// The formatted data under the mouse: the selection model (bounds, tests, setting), hover and
// click on hyperlinks, mouse selection by characters, words and lines, double clicks, and the
// control's item events.
#include <algorithm>
#include <stdexcept>

#include "layout/rv_control_data.h"
#include "layout/rv_formatted_data.h"
#include "model/rv_style.h"
#include "platform/base/geometry.h"

namespace quillamy {

namespace {

bool InRect(const TRVJumpInfo& J, int32_t X, int32_t Y) {
  return X >= J.Left && X <= J.Left + J.Width && Y >= J.Top && Y <= J.Top + J.Height;
}

// The absolute root when it is another formatted document than D (whose control answers
// the events D passes on).
TCustomRVFormattedData* FormattedAbsoluteRoot(TCustomRVFormattedData& D) {
  // A document being cleared or destroyed (a cell going with its table) asks no one: the
  // documents above it may be on their way out already.
  if (D.StateFlags & (rvstClearing | rvstDestroying)) return nullptr;
  auto* Root = dynamic_cast<TCustomRVFormattedData*>(D.GetAbsoluteRootData());
  return Root != &D ? Root : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Events passed to the absolute root

void TCustomRVFormattedData::DoSelect() {
  if (TCustomRVFormattedData* Root = FormattedAbsoluteRoot(*this)) Root->DoSelect();
}

bool TCustomRVFormattedData::IsAssignedOnRVDblClick() {
  TCustomRVFormattedData* Root = FormattedAbsoluteRoot(*this);
  return Root && Root->IsAssignedOnRVDblClick();
}

bool TCustomRVFormattedData::IsAssignedOnRVRightClick() {
  TCustomRVFormattedData* Root = FormattedAbsoluteRoot(*this);
  return Root && Root->IsAssignedOnRVRightClick();
}

void TCustomRVFormattedData::DoRVDblClick(const std::string& ClickedWord, int32_t StyleNo) {
  if (TCustomRVFormattedData* Root = FormattedAbsoluteRoot(*this)) Root->DoRVDblClick(ClickedWord, StyleNo);
}

void TCustomRVFormattedData::DoRVRightClick(const std::string& ClickedWord, int32_t StyleNo, int32_t X, int32_t Y) {
  if (TCustomRVFormattedData* Root = FormattedAbsoluteRoot(*this)) Root->DoRVRightClick(ClickedWord, StyleNo, X, Y);
}

void TCustomRVFormattedData::LiveSpellingCheckCurrentWord() {
  // The outermost control's data has nothing to pass on; its editor overrides this.
  if (GetFlags() & rvflRoot) return;
  if (TCustomRVFormattedData* Root = FormattedAbsoluteRoot(*this)) Root->LiveSpellingCheckCurrentWord();
}

bool TCustomRVFormattedData::CanStartDrag() {
  TCustomRVFormattedData* Root = FormattedAbsoluteRoot(*this);
  return Root && Root->CanStartDrag();
}

bool TCustomRVFormattedData::IsDragging() {
  TCustomRVFormattedData* Root = FormattedAbsoluteRoot(*this);
  return Root && Root->IsDragging();
}

bool TCustomRVFormattedData::InitDragging(std::shared_ptr<TObject>& DropSource, int& OkEffects) {
  TCustomRVFormattedData* Root = FormattedAbsoluteRoot(*this);
  return Root && Root->InitDragging(DropSource, OkEffects);
}

void TCustomRVFormattedData::DoneDragging(bool DeleteSource) {
  if (TCustomRVFormattedData* Root = FormattedAbsoluteRoot(*this)) Root->DoneDragging(DeleteSource);
}

// ---------------------------------------------------------------------------------------------
// Repainting

void TCustomRVFormattedData::InvalidateControl() {
  if (TWindowHost* Host = GetWindowHost()) Host->Invalidate();
}

void TCustomRVFormattedData::UpdateControl() {
  if (TWindowHost* Host = GetWindowHost()) Host->Update();
}

void TCustomRVFormattedData::RefreshControl() {
  InvalidateControl();
  UpdateControl();
}

void TCustomRVFormattedData::InvalidateJump(int Id) {
  TWindowHost* Host = GetWindowHost();
  if (!Host) return;
  const TRVStyle* Style = GetRVStyle();
  if (Style && Style->FullRedraw) {
    InvalidateControl();
  } else {
    for (const auto& J : Jumps)
      if (J->Id == Id)
        Host->InvalidateRect(TRect{J->Left - GetHOffs() - 5, J->Top - GetVOffs() - 5,
                                   J->Left - GetHOffs() + J->Width + 5, J->Top - GetVOffs() + J->Height + 5});
  }
  UpdateControl();
}

void TCustomRVFormattedData::UnhighlightLastJump() {
  if (!(GetFlags() & rvflUseJumps)) return;
  TCustomRVFormattedData* Data = LastJumpData;
  const int Id = Data ? Data->LastJumpMovedAbove : -1;
  if (Data) {
    Data->LastJumpMovedAbove = -1;
    Data->StateFlags &= ~rvstJumpHighlighted;
  }
  LastJumpData = nullptr;
  // The areas, those of nested documents included, are this document's.
  if (Data && Id >= 0) InvalidateJump(Id);
}

void TCustomRVFormattedData::SetControlCursor(TCursor Cursor) {
  if (TWindowHost* Host = GetWindowHost()) Host->SetCursor(static_cast<THostCursor>(Cursor));
}

int TCustomRVFormattedData::GetJumpItemNo(int JumpNo) {
  TCustomRVFormattedData* Data = nullptr;
  int ItemNo = -1;
  GetJumpItemAndData(JumpNo, Data, ItemNo);
  return ItemNo;
}

void TCustomRVFormattedData::GetJumpItemAndData(int JumpNo, TCustomRVFormattedData*& RVData, int& ItemNo) {
  RVData = nullptr;
  ItemNo = -1;
  // A sub-document being edited (a table cell) answers first when it holds the hyperlink.
  if (auto* Sub = dynamic_cast<TCustomRVFormattedData*>(GetActiveSubData()); Sub && Sub != this) {
    Sub->GetJumpItemAndData(JumpNo, RVData, ItemNo);
    if (ItemNo >= 0) return;
  }
  const int Id = JumpNo - GetFirstJumpNo();
  for (const auto& J : Jumps)
    if (J->Id == Id) {
      // Areas of documents inside items (table cells) name their own data's draw items.
      TCustomRVFormattedData* Data = J->RVData ? J->RVData : this;
      if (J->DrawItemNo >= 0 && J->DrawItemNo < Data->DrawItems.Count()) {
        RVData = Data;
        ItemNo = Data->DrawItems[J->DrawItemNo]->ItemNo;
        return;
      }
    }
}

// ---------------------------------------------------------------------------------------------
// Selection

bool TCustomRVFormattedData::SelectionExists(bool AllowReset, bool UsePartial) {
  if (StateFlags & rvstMouseSelecting) AllowReset = false;
  if (UsePartial && PartialSelectedItem && PartialSelectedItem->PartialSelectionExists()) return true;
  int StartNo, EndNo, StartOffs, EndOffs;
  GetDrawItemSelBounds(StartNo, EndNo, true, StartOffs, EndOffs);
  if (StartNo < 0 || EndNo < 0) return false;
  if (StartNo == EndNo && StartOffs == EndOffs) {
    if (AllowReset) Deselect(PartialSelectedItem, true);
    return false;
  }
  return true;
}

void TCustomRVFormattedData::GetSelectionStartDrawItem(int& DrawItemNo, int& Offs) {
  // The stored start, also of a collapsed selection: a viewer keeps where the last click was,
  // so Shift+click extends from there (an empty selection is not reset here).
  DrawItemNo = StartDrawItemNo;
  Offs = StartDrawItemOffs;
}

void TCustomRVFormattedData::GetSelectionBoundsNoCaret(int& StartItemNo, int& StartItemOffs, int& EndItemNo,
                                                       int& EndItemOffs, bool Normalize) {
  GetItemSelBounds(StartItemNo, StartItemOffs, Normalize, EndItemNo, EndItemOffs);
}

void TCustomRVFormattedData::SetSelectionBounds(int StartItemNo, int StartItemOffs, int EndItemNo, int EndItemOffs) {
  LiveSpellingCheckCurrentWord();
  DoSetSelectionBounds(StartItemNo, StartItemOffs, EndItemNo, EndItemOffs);
}

void TCustomRVFormattedData::DoSetSelectionBounds(int StartItemNo, int StartItemOffs, int EndItemNo, int EndItemOffs) {
  // -1 means "no selection"; anything else must name an item, or the stored bounds would point
  // outside the document.
  const auto Valid = [this](int No) { return No == -1 || (No >= 0 && No < GetItemCount()); };
  if (!Valid(StartItemNo) || !Valid(EndItemNo)) throw std::out_of_range("Selection item number out of range");
  DeselectPartialSelectedItem(nullptr);
  DestroyInplaceEditor();
  if (StartItemNo >= 0 && EndItemNo >= 0) {
    // An end on a list marker is stored at the start of the text after it.
    const int Last = GetItemCount() - 1;
    if (GetItem(StartItemNo)->StyleNo == rvsListMarker && StartItemNo < Last) {
      ++StartItemNo;
      StartItemOffs = GetOffsBeforeItem(StartItemNo);
    }
    if (GetItem(EndItemNo)->StyleNo == rvsListMarker && EndItemNo < Last) {
      ++EndItemNo;
      EndItemOffs = GetOffsBeforeItem(EndItemNo);
    }
  }
  // Offsets beyond their item would land in a neighbouring one.
  if (StartItemNo >= 0)
    StartItemOffs = std::clamp(StartItemOffs, GetOffsBeforeItem(StartItemNo), GetOffsAfterItem(StartItemNo));
  if (EndItemNo >= 0) EndItemOffs = std::clamp(EndItemOffs, GetOffsBeforeItem(EndItemNo), GetOffsAfterItem(EndItemNo));
  StoreSelectionBounds(StartItemNo, StartItemOffs, EndItemNo, EndItemOffs);
  NormalizeSelectionOffsets();
  AfterSelectionChanged(true);
  DoSelect();
}

void TCustomRVFormattedData::NormalizeSelectionOffsets() {
  if (StartDrawItemNo < 0 || EndDrawItemNo < 0) return;
  StartDrawItemOffs =
      std::clamp(StartDrawItemOffs, GetOffsBeforeDrawItem(StartDrawItemNo), GetOffsAfterDrawItem(StartDrawItemNo));
  EndDrawItemOffs =
      std::clamp(EndDrawItemOffs, GetOffsBeforeDrawItem(EndDrawItemNo), GetOffsAfterDrawItem(EndDrawItemNo));
}

bool TCustomRVFormattedData::IsSelectionForward() const {
  return StartDrawItemNo < EndDrawItemNo || (StartDrawItemNo == EndDrawItemNo && EndDrawItemOffs >= StartDrawItemOffs);
}

bool TCustomRVFormattedData::IsDrawItemPosSelected(int DrawItemNo, int Offs) {
  if (!SelectionExists(false, false)) return false;
  int StartNo, EndNo, StartOffs, EndOffs;
  GetDrawItemSelBounds(StartNo, EndNo, true, StartOffs, EndOffs);
  if (DrawItemNo < StartNo || DrawItemNo > EndNo) return false;
  if (DrawItemNo == StartNo && Offs < StartOffs) return false;
  if (DrawItemNo == EndNo && Offs > EndOffs) return false;
  return true;
}

bool TCustomRVFormattedData::IsItemPosSelected(int ItemNo, int Offs) {
  if (!SelectionExists(false, false)) return false;
  int StartNo, StartOffs, EndNo, EndOffs;
  GetItemSelBounds(StartNo, StartOffs, true, EndNo, EndOffs);
  if (StartNo < 0 || (StartNo == EndNo && StartOffs == EndOffs)) return false;
  if (ItemNo < StartNo || ItemNo > EndNo) return false;
  if (ItemNo == StartNo && Offs < StartOffs) return false;
  if (ItemNo == EndNo && Offs > EndOffs) return false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Mouse

namespace {

// The draw item under a client point, keeping the cached one while it still holds the point.
void UpdateMouseDrawItem(TCustomRVFormattedData& D, int32_t X, int32_t Y) {
  if (D.CaptureMouseItem) return;
  const int32_t DX = X + D.GetHOffs(), DY = Y + D.GetVOffs();
  const int N = D.MouseDrawItemNo;
  if (N >= 0 && N < D.DrawItems.Count()) {
    const TRVDrawLineInfo* I = D.DrawItems[N];
    if (DX >= I->Left && DX < I->Left + I->Width && DY >= I->Top && DY < I->Top + I->Height) return;
  }
  D.MouseDrawItemNo = D.GetDrawItemAtPoint(DX, DY);
}

void ClampToWindow(TCustomRVFormattedData& D, int32_t& X, int32_t& Y) {
  if (D.GetFlags() & 0x0010) return;  // sub-documents follow the pointer beyond their area
  X = std::clamp(X, 0, std::max(0, D.GetWidth()));
  Y = std::clamp(Y, 0, std::max(0, D.GetHeight()));
}

bool InLineSelectMargin(TCustomRVFormattedData& D, TShiftState Shift, int32_t X) {
  const TRVStyle* Style = D.GetRVStyle();
  return Style && Style->LineSelectCursor != crNone && D.GetBiDiMode() != rvbdRightToLeft &&
         X + D.GetHOffs() < D.GetLeftMargin() && !(Shift & ssShift);
}

}  // namespace

void TCustomRVFormattedData::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  LiveSpellingCheckCurrentWord();
  UpdateMouseDrawItem(*this, X, Y);
  ClickedDrawItemNo = MouseDrawItemNo;
  int ItemNo = -1;
  TWindowHost* Host = GetWindowHost();
  const auto FocusWindow = [&] {
    if (!(Shift & ssDouble) && Host) Host->SetFocus();
  };
  if (MouseDrawItemNo < 0) {
    DestroyInplaceEditor();
    FocusWindow();
  } else {
    const TRVDrawLineInfo* DI = DrawItems[MouseDrawItemNo];
    ItemNo = DI->ItemNo;
    TCustomRVItemInfo* Item = GetItem(ItemNo);
    // A click on another item closes the cell editor open in this document (only the item
    // being edited holds the editor: the control keeps it with that item), before the
    // selection leaves that item and the item lets its document go.
    if (GetInplaceEditor() && Item != GetActiveSubItem()) {
      DestroyInplaceEditor();
      FocusWindow();
    }
    if (Item != PartialSelectedItem && Item != GetActiveSubItem()) {
      DeselectPartialSelectedItem(nullptr);
      FocusWindow();
    }
    Item->HandleMouseDown(Button, Shift, X + GetHOffs() - DI->Left, Y + GetVOffs() - DI->Top, ItemNo, this);
  }
  // While a cell editor is open the events are its own (it posts them to this control).
  const bool EditorOpen = GetInplaceEditor() != nullptr;
  if (!EditorOpen && IsAssignedOnRVMouseDown()) DoRVMouseDown(Button, Shift, ItemNo, X, Y);
  if (!EditorOpen && Button == mbLeft) {
    PressedJumpId = -1;
    for (const auto& J : Jumps)
      if (InRect(*J, X + GetHOffs(), Y + GetVOffs())) {
        PressedJumpId = J->Id;
        break;
      }
  }
  if (CaptureMouseItem || EditorOpen) {
    if (MouseDrawItemNo >= 0) {
      StartDrawItemNo = EndDrawItemNo = MouseDrawItemNo;
      StartDrawItemOffs = EndDrawItemOffs = 1;
      AfterSelectionChanged(true);
    }
    return;
  }
  if (Button != mbLeft || (StateFlags & rvstDblClickSelected) ||
      (GetAbsoluteRootData()->StateFlags & rvstDragStartPosted))
    return;
  const TRVOptions Options = GetOptions();
  if ((Options & rvoSingleClick) && IsAssignedOnRVDblClick()) {
    std::string Word;
    TCustomRVFormattedData* Data = nullptr;
    int WordOffs = 0, HitItem = -1;
    int32_t StyleNo = 0;
    if (HitTestItem(Word, X, Y, Data, WordOffs, HitItem, StyleNo)) DoRVDblClick(Word, StyleNo);
  }
  if (!(Options & rvoAllowSelection) || !(Shift & ssLeft)) return;
  StateFlags &= ~rvstLineSelecting;
  DeselectPartialSelectedItem(nullptr);
  // The editor's caret is the anchor when nothing is selected.
  GetSelectionStartDrawItem(StartDrawItemNo, StartDrawItemOffs);
  int DrawNo = -1, Offs = 0;
  FindDrawItemAtPos(X + GetHOffs(), Y + GetVOffs(), false, DrawNo, Offs);
  // Pressing inside the selection drags it out instead of starting a new one.
  if (!(Shift & ssShift) && X + GetHOffs() >= GetLeftMargin() && !(GetAbsoluteRootData()->StateFlags & rvstDragging) &&
      DrawNo >= 0 && IsDrawItemPosSelected(DrawNo, Offs) && CanStartDrag()) {
    GetAbsoluteRootData()->StateFlags |= rvstDragStartPosted;
    PostDragStart();
    return;
  }
  EndDrawItemNo = DrawNo;
  EndDrawItemOffs = Offs;
  if (!(Shift & ssShift) || StartDrawItemNo < 0) {
    StartDrawItemNo = EndDrawItemNo;
    StartDrawItemOffs = EndDrawItemOffs;
  }
  SelectingInfo.reset();
  if (DrawNo < 0) {
    StateFlags &= ~rvstMouseSelecting;
  } else {
    StateFlags |= rvstMouseSelecting;
    const TRVStyle* Style = GetRVStyle();
    if (InLineSelectMargin(*this, Shift, X)) {
      StateFlags |= rvstLineSelecting;
      ExpandSelectionToLines(true);
    } else if (Style && Style->SelectionMode != rvsmChar) {
      // Anchor word state: 0 in the anchor word, 1 left it, 2 free, 3 whole paragraphs.
      SelectingInfo = std::make_unique<TRVSelectingInfo>();
      SelectingInfo->AnchorDrawItemNo = StartDrawItemNo;
      SelectingInfo->AnchorOffs = StartDrawItemOffs;
      if (Style->SelectionMode == rvsmParagraph) {
        SelectingInfo->InitEnd(3);
        if (Shift & ssShift) ExtendSelectionWordMode(X + GetHOffs(), Y + GetVOffs());
      } else if (IsInsideWord(StartDrawItemNo, StartDrawItemOffs)) {
        GetWordBounds(StartDrawItemNo, StartDrawItemOffs, SelectingInfo->AnchorWordStart, SelectingInfo->AnchorWordEnd);
        SelectingInfo->InitEnd(0);
      } else {
        SelectingInfo->InitEnd(2);
      }
    }
  }
  AfterSelectionChanged(true);
  InvalidateControl();
}

void TCustomRVFormattedData::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  if (!GetRVStyle()) return;
  if ((StateFlags & rvstMouseSelecting) && !(Shift & ssLeft)) {
    StateFlags &= ~(rvstMouseSelecting | rvstLineSelecting);
    SelectingInfo.reset();
  }
  // The inverted figure follows the mouse: erased now, drawn again at the new point.
  ClearXorDrawing();
  HandleMouseMove(Shift, X, Y);
  UpdateXorDrawing(X, Y);
}

void TCustomRVFormattedData::HandleMouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  const auto ItemHover = [&]() -> bool {
    UpdateMouseDrawItem(*this, X, Y);
    if (MouseDrawItemNo < 0) {
      if (GetOptions() & rvoShowItemHints) SetControlHint(std::string());
      return false;
    }
    const TRVDrawLineInfo* DI = DrawItems[MouseDrawItemNo];
    if (GetItem(DI->ItemNo)
            ->HandleMouseMove(Shift, X + GetHOffs() - DI->Left, Y + GetVOffs() - DI->Top, DI->ItemNo, this))
      return true;
    if (!(Shift & ssShift) && CanStartDrag()) {
      int DrawNo = -1, Offs = 0;
      FindDrawItemAtPos(X + GetHOffs(), Y + GetVOffs(), true, DrawNo, Offs);
      if (DrawNo >= 0 && IsDrawItemPosSelected(DrawNo, Offs)) {
        SetControlCursor(crArrow);
        return true;
      }
    }
    return false;
  };
  if (CaptureMouseItem) {
    if (!ItemHover()) SetControlCursor(GetNormalCursor());
    return;
  }
  if (StateFlags & rvstMouseSelecting) {
    int32_t CX = X, CY = Y;
    ClampToWindow(*this, CX, CY);
    bool Changed;
    if (StateFlags & rvstLineSelecting) {
      Changed = ExtendSelectionLineMode(CX + GetHOffs(), CY + GetVOffs());
      if (Changed) AfterSelectionChanged(false);
    } else {
      Changed = ExtendSelectionWordMode(CX + GetHOffs(), CY + GetVOffs());
      if (Changed) AfterSelectionChanged(true);
    }
    if (Changed) RefreshControl();
  }
  if (!(StateFlags & rvstMouseSelecting) && InLineSelectMargin(*this, 0, X) && (GetOptions() & rvoAllowSelection)) {
    SetControlCursor(GetRVStyle()->LineSelectCursor);
    return;
  }
  if (!(GetFlags() & rvflUseJumps)) {
    // Away from an item that shows its own pointer (a table's edges and borders) the pointer is
    // the control's again.
    if (!ItemHover()) SetControlCursor(GetNormalCursor());
    return;
  }
  const TRVJumpInfo* Hit = nullptr;
  for (const auto& J : Jumps)
    if (InRect(*J, X + GetHOffs(), Y + GetVOffs())) {
      Hit = J.get();
      break;
    }
  if (Hit) {
    SetControlCursor(Hit->Cursor);
    TCustomRVFormattedData* Data = Hit->RVData ? Hit->RVData : this;
    if (!LastJumpData || LastJumpData->LastJumpMovedAbove != Hit->Id) DoRVMouseMove(GetFirstJumpNo() + Hit->Id);
    if (LastJumpData && (LastJumpData->StateFlags & rvstJumpHighlighted) &&
        LastJumpData->LastJumpMovedAbove != Hit->Id) {
      LastJumpData->StateFlags &= ~rvstJumpHighlighted;
      InvalidateJump(LastJumpData->LastJumpMovedAbove);
    }
    // The area may belong to a document inside an item (a table cell): its draw item is that
    // document's, and the area itself (in this document's coordinates) is where it is shown.
    Data->LastJumpMovedAbove = Hit->Id;
    const TRVDrawLineInfo* DI = Data->DrawItems[Hit->DrawItemNo];
    TCustomRVItemInfo* Item = Data->GetItem(DI->ItemNo);
    Item->HandleMouseMove(Shift, X + GetHOffs() - Hit->Left, Y + GetVOffs() - Hit->Top, DI->ItemNo, Data);
    LastJumpData = Data;
    if (!(Data->StateFlags & rvstJumpHighlighted) && Item->TestStyledTrait(stHoverRedraw, GetRVStyle())) {
      Data->StateFlags |= rvstJumpHighlighted;
      InvalidateJump(Hit->Id);
    }
    return;
  }
  if (LastJumpData) {
    TCustomRVFormattedData* Data = LastJumpData;
    Data->StateFlags &= ~rvstJumpHighlighted;
    InvalidateJump(Data->LastJumpMovedAbove);
    Data->LastJumpMovedAbove = -1;
    LastJumpData = nullptr;
    DoRVMouseMove(-1);
  }
  if (!ItemHover()) SetControlCursor(GetNormalCursor());
}

void TCustomRVFormattedData::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  const bool HadSelection = SelectionExists(true, true);
  if (!CaptureMouseItem) {
    StateFlags &= ~rvstDblClickSelected;
    if ((StateFlags & rvstMouseSelecting) && Button == mbLeft) {
      int32_t CX = X, CY = Y;
      ClampToWindow(*this, CX, CY);
      if (StateFlags & rvstLineSelecting)
        ExtendSelectionLineMode(CX + GetHOffs(), CY + GetVOffs());
      else
        ExtendSelectionWordMode(CX + GetHOffs(), CY + GetVOffs());
      StateFlags &= ~(rvstMouseSelecting | rvstLineSelecting);
      SelectingInfo.reset();
      UpdateMouseDrawItem(*this, X, Y);
      AdjustMouseUpSelection();
      AfterSelectionChanged(true);
      InvalidateControl();
      DoSelect();
    }
    if ((GetOptions() & rvoRClickDeselects) && Button == mbRight) {
      int DrawNo = -1, Offs = 0;
      FindDrawItemAtPos(X + GetHOffs(), Y + GetVOffs(), false, DrawNo, Offs);
      if (DrawNo >= 0) {
        int SNo, ENo, SOffs, EOffs;
        GetDrawItemSelBounds(SNo, ENo, true, SOffs, EOffs);
        const bool Before = SNo < 0 || DrawNo < SNo || (DrawNo == SNo && Offs < SOffs);
        const bool After = DrawNo > ENo || (DrawNo == ENo && Offs > EOffs);
        if (Before || After) {
          StartDrawItemNo = EndDrawItemNo = DrawNo;
          StartDrawItemOffs = EndDrawItemOffs = Offs;
          AfterSelectionChanged(true);
          RefreshControl();
          DoSelect();
        }
      }
    }
  }
  UpdateMouseDrawItem(*this, X, Y);
  int ItemNo = -1;
  if (MouseDrawItemNo >= 0) {
    const TRVDrawLineInfo* DI = DrawItems[MouseDrawItemNo];
    ItemNo = DI->ItemNo;
    GetItem(ItemNo)->HandleMouseUp(Button, Shift, X + GetHOffs() - DI->Left, Y + GetVOffs() - DI->Top, ItemNo, this);
  }
  if (CaptureMouseItem) return;
  // A click on a hot item (not one ending a selection) gives it the keyboard focus.
  if (!HadSelection && ItemNo >= 0 && (Button == mbLeft || Button == mbRight))
    if (auto* Root = dynamic_cast<TRVControlData*>(GetAbsoluteRootData());
        Root && Root->TabNavigation != rvtnNone && GetItem(ItemNo)->TestStyledTrait(stTabStop, GetRVStyle())) {
      SetFocusedItem(ItemNo);
      GetItem(ItemNo)->GiveFocus();
    }
  if (IsAssignedOnRVMouseUp()) DoRVMouseUp(Button, Shift, ItemNo, X, Y);
  if (Button == mbRight && IsAssignedOnRVRightClick()) {
    std::string Word;
    TCustomRVFormattedData* Data = nullptr;
    int WordOffs = 0, HitItem = -1;
    int32_t StyleNo = 0;
    if (HitTestItem(Word, X, Y, Data, WordOffs, HitItem, StyleNo)) DoRVRightClick(Word, StyleNo, X, Y);
  }
  if (Button != mbLeft) return;
  if (PressedJumpId >= 0 && IsAssignedOnJump() && !HadSelection) {
    for (const auto& J : Jumps)
      if (J->Id == PressedJumpId && InRect(*J, X + GetHOffs(), Y + GetVOffs())) {
        PressedJumpId = -1;
        DoJump(GetFirstJumpNo() + J->Id);
        return;
      }
  }
  PressedJumpId = -1;
  ClickedDrawItemNo = -1;
}

void TCustomRVFormattedData::DblClick() {
  const TRVOptions Options = GetOptions();
  if (((Options & rvoSingleClick) || !IsAssignedOnRVDblClick()) && !(Options & rvoDblClickSelectsWord)) return;
  TWindowHost* Host = GetWindowHost();
  if (!Host) return;
  const TPoint P = Host->GetCursorPos();
  std::string Word;
  TCustomRVFormattedData* Data = nullptr;
  int WordOffs = 0, ItemNo = -1;
  int32_t StyleNo = 0;
  if ((Options & rvoDblClickSelectsWord) && (Options & rvoAllowSelection)) {
    if (!HitTestItem(Word, P.X, P.Y, Data, WordOffs, ItemNo, StyleNo)) return;
    if (StyleNo < 0)
      Data->SetSelectionBounds(ItemNo, 0, ItemNo, 1);
    else if (!Word.empty())
      Data->SetSelectionBounds(ItemNo, WordOffs, ItemNo,
                               WordOffs + GetItemTextLength(Word, Data->GetItem(ItemNo)->ItemOptions));
    Data->StateFlags |= rvstDblClickSelected;
    Data->StateFlags &= ~rvstMouseSelecting;
    InvalidateControl();
    StateFlags &= ~rvstMouseSelecting;
    if (IsAssignedOnRVDblClick()) DoRVDblClick(Word, StyleNo);
    StateFlags |= rvstDblClickSelected;
  } else if (IsAssignedOnRVDblClick() && HitTestItem(Word, P.X, P.Y, Data, WordOffs, ItemNo, StyleNo)) {
    DoRVDblClick(Word, StyleNo);
  }
}

// ---------------------------------------------------------------------------------------------
// Checkpoints coming into view

TCPEventKind TCustomRVFormattedData::GetCPEventKind() {
  auto* Root = dynamic_cast<TCustomRVFormattedData*>(GetAbsoluteRootData());
  return Root && Root != this ? Root->GetCPEventKind() : cpeNone;
}

void TCustomRVFormattedData::UpdateVisibleCheckpoint() {
  const TCPEventKind Kind = GetCPEventKind();
  if (!IsAssignedOnCheckpointVisible() || Kind == cpeNone) return;
  const int64_t Top = GetVOffs(), Bottom = Top + GetHeight();
  const auto Report = [this](TRVCPInfo* C) {
    LastRaisedCP = C;
    DoCheckpointVisible(C);
  };
  // The checkpoints that raise events, in document order, with the top of their item.
  TRVCPInfo* Before = nullptr;  // the last one above the window
  for (TRVCPInfo* CP = FirstCheckpoint(); CP; CP = CP->Next) {
    if (!CP->RaiseEvent) continue;
    const TCustomRVItemInfo* Item = CP->ItemInfo;
    if (!Item) return;
    // The item's own record of its first draw item is a hint: the draw item it names tells
    // the item's number while it still shows this item.
    int ItemNo = -1;
    const int Hint = Item->FirstDrawLineNo;
    if (Hint >= 0 && Hint < DrawItems.Count() && DrawItems.DeletedCount() == 0) {
      const int N = DrawItems.ItemNoOf(Hint);
      if (N >= 0 && N < GetItemCount() && GetItem(N) == Item) ItemNo = N;
    }
    if (ItemNo < 0) ItemNo = Items().IndexOfItem(Item);
    const int First = FirstDrawItemOf(ItemNo);
    if (First < 0) return;
    const int64_t Y = DrawItems[First]->Top;
    if (Y < Top) {
      Before = CP;
      continue;
    }
    const bool Visible = Y < Bottom;
    if (Kind == cpeAsSectionStart) {
      // The section shown is the one whose start is visible, else the one started above.
      TRVCPInfo* Taken = Visible ? CP : Before;
      if (Taken && Taken != LastRaisedCP) Report(Taken);
    } else if (!Visible) {
      if (LastRaisedCP) Report(nullptr);
    } else if (CP != LastRaisedCP) {
      Report(CP);
    }
    return;
  }
  // Every raising checkpoint lies above the window.
  TRVCPInfo* Pending = PendingCheckpoint();
  // The end is in view also when the window ends exactly there (scrolled down fully).
  const bool PendingShown = Pending && Pending->RaiseEvent && DocumentHeight <= Bottom;
  if (PendingShown) {
    if (Pending != LastRaisedCP) Report(Pending);
  } else if (Kind == cpeAsSectionStart) {
    if (Before && Before != LastRaisedCP) Report(Before);
  } else if (LastRaisedCP) {
    Report(nullptr);
  }
}

}  // namespace quillamy
