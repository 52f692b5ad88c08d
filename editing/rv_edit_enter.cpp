// Enter and Shift+Enter at the caret: a new paragraph or a new line. Enter never moves text
// between items except when it splits a text item; it changes the paragraph bits of items,
// inserts an empty text item, the tail of a split item or a copy of the paragraph's list
// marker, and records each change, so one Undo gives the document back.
#include "editing/rv_edit_data.h"
#include "model/rv_item_kinds.h"
#include "model/rv_marker_item.h"
#include "model/rv_style.h"

namespace quillamy {

bool TRVEditRVData::InsertListMarkerCopy(int SourceItemNo, int Position, bool& FullReformat, bool WithUndo) {
  if (SourceItemNo < 0 || SourceItemNo >= GetItemCount()) return false;
  const int First = GetFirstParaItem(SourceItemNo);
  if (GetItemStyle(First) != rvsListMarker) return false;
  auto Copy = DuplicateItem(*GetItem(First), this, false);
  auto* Marker = static_cast<TRVMarkerItemInfo*>(Copy.get());
  Marker->Checkpoint.reset();
  Marker->Unremovable = false;
  Marker->Reset = false;
  std::string Text = GetItemTextRaw(First);
  if (WithUndo) {
    bool F = false;
    InsertItemWithUndo(Position, Text, std::move(Copy), false, F);
    FullReformat = FullReformat || F;
  } else {
    TCustomRVItemInfo* Raw = Copy.get();
    Raw->NotifyInserting(this, Text, false);
    Items().Insert(Position, Text, std::move(Copy));
    Raw->NotifyInserted(this, Position);
    AddMarkerToList(Position);
  }
  return true;
}

namespace {

// The caret's place in the data at the start of a key: its stop, draw item and item.
struct TCaretPlace {
  int DrawNo = -1;
  int DOffs = 0;  // the stop's offset in its draw item
  int ItemNo = -1;
  int ItemOffs = 0;  // text: 1-based character after the caret; other items: 0 or 1
};

}  // namespace

bool TRVEditRVData::HandleEnter(bool LineBreak, bool Recursive) {
  PrepareForEdit();
  CheckCaret();
  const TRVCharPos* P = CharPositions.GetItem(CaretOffs);
  CaretDrawItemNo = P->DrawItemNo;
  const TRVDrawLineInfo* D = DrawItems[CaretDrawItemNo];
  const int ItemNo = D->ItemNo;
  TCustomRVItemInfo* Item = GetItem(ItemNo);
  const bool IsText = Item->StyleNo >= 0;
  const int ItemOffs = IsText ? P->DrawItemOffset + D->Offs - 1 : P->DrawItemOffset;
  if (HasParaOption(Item->ParaNo, rvpaoDoNotWantReturns)) {
    Beep();
    return false;
  }
  const bool AtLineStart = CaretAtLineStart();
  const bool AtLineEnd = CaretAtLineEnd();
  const bool AtFirstStop = CaretOffs == 0;
  const bool AtLastStop = CaretOffs == CharPositions.Count() - 1;
  const int LineFirst = CharPositions.GetItem(0)->DrawItemNo;
  const int LineLast = CharPositions.GetItem(CharPositions.Count() - 1)->DrawItemNo;
  int First = 0, Last = 0;
  ExpandDrawItemsToParas(LineFirst, LineLast, Last, First);
  bool FullReformat = false;
  int ItemsAdded = 0;
  int MarkerItemNo = -1;
  const auto Collect = [&FullReformat](bool F) { FullReformat = FullReformat || F; };
  const auto Refuse = [this] {
    Beep();
    return false;
  };

  if (AtLineStart || AtLineEnd) {
    // A new paragraph (or line) beside the caret's one; allowed in a read-only paragraph, whose
    // own text does not change.
    if (IsProtected(ItemNo, rvprParaStartProtect) && AtLineStart) return Refuse();
    if (!LineBreak && !Recursive && IsText && GetItemLength(ItemNo) == 0 && ItemNo > 0 &&
        GetItemStyle(ItemNo - 1) == rvsListMarker) {
      // Enter in an empty list item ends the list: the marker goes, a plain paragraph follows.
      if (!HandleBackspace(false, false, false)) return false;
      HandleEnter(LineBreak, true);
      return true;
    }
    BeginUndoGroup(rvugNewLine, true);
    const TRVStyle* Style = GetRVStyle();
    const bool LastStopOfLine = AtLineEnd && !(AtLineStart && !AtLastStop);
    if (AtLastStop && Item->StyleNo == CurTextStyleNo && Style) {
      const int32_t Cur = GetActualCurTextStyleNo();
      if (Cur >= 0 && Cur < Style->TextStyles().Count() && Style->TextStyles().GetItem(Cur)->NextStyleNo != -1)
        SetCurTextStyleNo(Style->TextStyles().GetItem(Cur)->NextStyleNo);
    }
    if (!LineBreak && (ItemNo + 1 >= GetItemCount() || !GetItem(ItemNo + 1)->GetLineBreakBefore()) && Style &&
        Item->ParaNo >= 0 && Item->ParaNo < Style->ParaStyles().Count()) {
      const int32_t Next = Style->ParaStyles().GetItem(Item->ParaNo)->NextParaNo;
      if (HasParaOption(Item->ParaNo, rvpaoReadOnly) || (AtLastStop && Next != -1))
        SetCurParaStyleNo(Next >= 0 ? Next : 0);
    }
    const int32_t Cur = GetActualCurTextStyleNo();
    const bool CurProtected = Style && Cur >= 0 && Cur < Style->TextStyles().Count() &&
                              (Style->TextStyles().GetItem(Cur)->Protection & rvprModifyProtect);
    auto N = CreateTextItem(TRVTag(), CurParaStyleNo, CurProtected ? 0 : CurTextStyleNo, false, false);
    if (LineBreak) {
      N->ParaNo = Item->ParaNo;
      if (!AtFirstStop || CharPositions.Count() == 1 || LastStopOfLine) {
        N->SetLineBreakBefore(true);
      } else {
        // N takes over the start of the line, and with it a page break, which belongs to the
        // first line of a paragraph: Item goes on on a line of its own.
        N->SetLineBreakBefore(Item->GetLineBreakBefore());
        if (Item->GetPageBreakBefore()) {
          N->SetPageBreakBefore(true);
          SetPageBreakWithUndo(ItemNo, false);
        }
        bool F = false;
        SetLineBreakWithUndo(ItemNo, true, F);
        Collect(F);
      }
    }
    if (Item->StyleNo == N->StyleNo) {
      N->Tag = CopyTag(Item->Tag, TagsArePChars());
      N->Hint = Item->Hint;
    }
    int Position = 0;
    int NewCaretItemNo = 0;
    bool Before = false;
    if (LastStopOfLine) {
      Position = ItemNo + 1;
      if (!LineBreak && N->ParaNo == Item->ParaNo) {
        bool F = false;
        if (InsertListMarkerCopy(ItemNo, ItemNo + 1, F, true)) {
          Collect(F);
          MarkerItemNo = ItemNo + 1;
          ++ItemsAdded;
          ++Position;
          N->SetContinuesPara(true);
        }
      }
      NewCaretItemNo = Position;
    } else {
      Before = true;
      Position = ItemNo;
      NewCaretItemNo = ItemNo + 1;
      const bool LineHasMarker = GetItemStyle(GetFirstParaSectionItem(ItemNo)) == rvsListMarker;
      if (LineBreak) {
        if (LineHasMarker) {
          N->SetContinuesPara(true);
          N->SetLineBreakBefore(false);
          Position = ItemNo;
          bool F = false;
          SetContinuesParaWithUndo(ItemNo, false, -1, F);
          Collect(F);
          SetLineBreakWithUndo(ItemNo, true, F);
          Collect(F);
        }
      } else {
        if (LineHasMarker) N->SetContinuesPara(true);
        bool F = false;
        if (InsertListMarkerCopy(ItemNo, ItemNo, F, true)) {
          Collect(F);
          SetContinuesParaWithUndo(ItemNo + 1, true, -1, F);
          Collect(F);
          MarkerItemNo = ItemNo + 1;
          ++ItemsAdded;
          ++NewCaretItemNo;
        }
      }
    }
    TCustomRVItemInfo* NRaw = N.get();
    std::string Empty;
    bool F = false;
    InsertItemWithUndo(Position, Empty, std::move(N), false, F);
    Collect(F);
    ++ItemsAdded;
    if (Before) {
      // A checkpoint stays at the start of its paragraph, also when a copy of the list marker
      // now lies between the new item and the one that held the caret.
      const int Old = NewCaretItemNo;
      if (Old < GetItemCount() && GetItem(Old)->Checkpoint && !NRaw->Checkpoint) MoveCheckpointWithUndo(Old, Position);
    }
    LiveSpellingItemChanged(Position, 0, true);
    ReformatAfterChange(TRVItemsChange::Paras(LineFirst, LineLast, ItemsAdded, CaretEditRepaint()));
    PlaceCaretAfterEnter(NewCaretItemNo);
    UpdateListNumbering(MarkerItemNo, MarkerItemNo);
    return true;
  }

  if (HasParaOption(Item->ParaNo, rvpaoReadOnly)) return Refuse();
  const int32_t MinParaWidth = GetMinParaWidth(ItemNo);
  const bool NoWrap = HasParaOption(Item->ParaNo, rvpaoNoWrap);
  const auto Reformat = [&](int LastDraw) {
    ReformatAfterChange(CaretEdit(FullReformat || (NoWrap && TextWidth <= MinParaWidth), First, LastDraw, ItemsAdded));
  };
  const bool BeforeItem = IsText ? ItemOffs <= GetOffsBeforeItem(ItemNo) : P->DrawItemOffset == 0;
  const bool AfterItem = IsText ? ItemOffs > GetItemLength(ItemNo) : P->DrawItemOffset == 1;

  if (BeforeItem) {
    if (IsProtected(ItemNo, rvprParaStartProtect)) return Refuse();
    BeginUndoGroup(rvugNewLine, true);
    bool F = false;
    if (LineBreak) {
      SetContinuesParaWithUndo(ItemNo, false, -1, F);
      Collect(F);
      SetLineBreakWithUndo(ItemNo, true, F);
      Collect(F);
    } else if (InsertListMarkerCopy(ItemNo - 1, ItemNo, F, true)) {
      Collect(F);
      LiveSpellingItemChanged(ItemNo, 0, true);
      MarkerItemNo = ItemNo;
      ItemsAdded = 1;
    } else {
      SetContinuesParaWithUndo(ItemNo, false, -1, F);
      Collect(F);
    }
    Reformat(Last);
    PlaceCaretAfterEnter(ItemNo);
    UpdateListNumbering(MarkerItemNo, MarkerItemNo);
    return true;
  }
  if (AfterItem) {
    if (IsProtected(ItemNo + 1, rvprParaStartProtect)) return Refuse();
    BeginUndoGroup(rvugNewLine, true);
    bool F = false;
    if (LineBreak) {
      SetContinuesParaWithUndo(ItemNo + 1, false, -1, F);
      Collect(F);
      SetLineBreakWithUndo(ItemNo + 1, true, F);
      Collect(F);
    } else if (InsertListMarkerCopy(ItemNo, ItemNo + 1, F, true)) {
      Collect(F);
      LiveSpellingItemChanged(ItemNo + 1, 0, true);
      MarkerItemNo = ItemNo + 1;
      ItemsAdded = 1;
    } else {
      SetContinuesParaWithUndo(ItemNo + 1, false, -1, F);
      Collect(F);
    }
    Reformat(std::max(Last, CaretDrawItemNo + 1));
    PlaceCaretAfterEnter(MarkerItemNo >= 0 ? ItemNo + 2 : ItemNo + 1);
    UpdateListNumbering(MarkerItemNo, MarkerItemNo);
    return true;
  }

  // Inside the text: the item is split.
  if (IsProtected(ItemNo, rvprParaStartProtect) || IsProtected(ItemNo, rvprModifyProtect)) return Refuse();
  BeginUndoGroup(rvugNewLine, true);
  std::string Tail =
      CopyItemText(GetItemTextRaw(ItemNo), ItemOffs, GetItemLength(ItemNo) - ItemOffs + 1, Item->ItemOptions);
  DeleteSubstringWithUndo(ItemNo, ItemOffs, -1);
  auto N = CreateTextCopy(*GetItem(ItemNo));
  N->SetContinuesPara(false);
  N->SetLineBreakBefore(false);
  N->SetPageBreakBefore(false);
  int Position = ItemNo + 1;
  bool F = false;
  if (LineBreak) {
    N->SetLineBreakBefore(true);
  } else if (InsertListMarkerCopy(ItemNo, ItemNo + 1, F, true)) {
    Collect(F);
    MarkerItemNo = ItemNo + 1;
    ++ItemsAdded;
    ++Position;
    N->SetContinuesPara(true);
  }
  InsertItemWithUndo(Position, Tail, std::move(N), false, F);
  Collect(F);
  ++ItemsAdded;
  LiveSpellingItemChanged(Position, 0, true);
  Reformat(Last);
  PlaceCaretAfterEnter(Position);
  UpdateListNumbering(MarkerItemNo, MarkerItemNo);
  return true;
}

void TRVEditRVData::PlaceCaretAfterEnter(int ItemNo) {
  GetItemDrawItemNo(ItemNo, CaretDrawItemNo);
  int Offs = GetOffsBeforeDrawItem(CaretDrawItemNo);
  AdjustCaretOffMarker(true, Offs);
  BuildCaretLine(Offs - 2);
  UpdateCaret(true, false, false);
}

}  // namespace quillamy
