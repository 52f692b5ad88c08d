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

// What the steps of Enter share: the caret's place and line, where the new item goes, and
// what the reformat needs.
struct TRVEditRVData::TEnterKey {
  bool LineBreak = false;
  TCaretPlace At;
  TCustomRVItemInfo* Item = nullptr;  // the caret's item
  bool IsText = false;
  bool AtLineStart = false, AtLineEnd = false, AtFirstStop = false, AtLastStop = false;
  // The caret line's first and last draw items, and those of its paragraphs.
  int LineFirst = 0, LineLast = 0, First = 0, Last = 0;
  // Inside a line: the paragraph's minimal width before the change, and whether it wraps.
  int32_t MinParaWidth = 0;
  bool NoWrap = false;
  // A new item at a line's edge: where it goes, before the caret's item or after it, and the
  // item the caret goes to.
  int Position = 0, NewCaretItemNo = 0;
  bool Before = false;
  bool FullReformat = false;
  int ItemsAdded = 0;
  int MarkerItemNo = -1;

  void Collect(bool F) { FullReformat = FullReformat || F; }
  // The caret is at the last stop of its line (not at a line start that is only followed by more).
  bool LastStopOfLine() const { return AtLineEnd && !(AtLineStart && !AtLastStop); }
};

bool TRVEditRVData::HandleEnter(bool LineBreak, bool Recursive) {
  TEnterKey K;
  K.LineBreak = LineBreak;
  ReadEnterPlace(K);
  if (HasParaOption(K.Item->ParaNo, rvpaoDoNotWantReturns)) {
    Beep();
    return false;
  }
  ReadEnterLine(K);
  if (K.AtLineStart || K.AtLineEnd) return EnterAtLineEdge(K, Recursive);

  if (HasParaOption(K.Item->ParaNo, rvpaoReadOnly)) {
    Beep();
    return false;
  }
  K.MinParaWidth = GetMinParaWidth(K.At.ItemNo);
  K.NoWrap = HasParaOption(K.Item->ParaNo, rvpaoNoWrap);
  const bool BeforeItem = K.IsText ? K.At.ItemOffs <= GetOffsBeforeItem(K.At.ItemNo) : K.At.DOffs == 0;
  const bool AfterItem = K.IsText ? K.At.ItemOffs > GetItemLength(K.At.ItemNo) : K.At.DOffs == 1;
  if (BeforeItem) return EnterBeforeItem(K);
  if (AfterItem) return EnterAfterItem(K);
  return SplitItemOnEnter(K);
}

void TRVEditRVData::ReadEnterPlace(TEnterKey& K) {
  PrepareForEdit();
  CheckCaret();
  const TRVCharPos* P = CharPositions.GetItem(CaretOffs);
  CaretDrawItemNo = P->DrawItemNo;
  const TRVDrawLineInfo* D = DrawItems[CaretDrawItemNo];
  K.At.DrawNo = CaretDrawItemNo;
  K.At.DOffs = P->DrawItemOffset;
  K.At.ItemNo = D->ItemNo;
  K.Item = GetItem(K.At.ItemNo);
  K.IsText = K.Item->StyleNo >= 0;
  K.At.ItemOffs = K.IsText ? P->DrawItemOffset + D->Offs - 1 : P->DrawItemOffset;
}

void TRVEditRVData::ReadEnterLine(TEnterKey& K) {
  K.AtLineStart = CaretAtLineStart();
  K.AtLineEnd = CaretAtLineEnd();
  K.AtFirstStop = CaretOffs == 0;
  K.AtLastStop = CaretOffs == CharPositions.Count() - 1;
  K.LineFirst = CharPositions.GetItem(0)->DrawItemNo;
  K.LineLast = CharPositions.GetItem(CharPositions.Count() - 1)->DrawItemNo;
  ExpandDrawItemsToParas(K.LineFirst, K.LineLast, K.Last, K.First);
}

bool TRVEditRVData::EnterAtLineEdge(TEnterKey& K, bool Recursive) {
  // A new paragraph (or line) beside the caret's one; allowed in a read-only paragraph, whose
  // own text does not change.
  const int ItemNo = K.At.ItemNo;
  if (IsProtected(ItemNo, rvprParaStartProtect) && K.AtLineStart) {
    Beep();
    return false;
  }
  if (!K.LineBreak && !Recursive && K.IsText && GetItemLength(ItemNo) == 0 && ItemNo > 0 &&
      GetItemStyle(ItemNo - 1) == rvsListMarker) {
    // Enter in an empty list item ends the list: the marker goes, a plain paragraph follows.
    if (!HandleBackspace(false, false, false)) return false;
    HandleEnter(K.LineBreak, true);
    return true;
  }
  BeginUndoGroup(rvugNewLine, true);
  TakeNextStylesOnEnter(K);
  std::unique_ptr<TCustomRVItemInfo> N = MakeNewLineItem(K);
  if (K.LastStopOfLine())
    PlaceNewLineAfter(K, *N);
  else
    PlaceNewLineBefore(K, *N);
  InsertNewLineItem(K, std::move(N));
  return true;
}

void TRVEditRVData::TakeNextStylesOnEnter(const TEnterKey& K) {
  const TRVStyle* Style = GetRVStyle();
  const TCustomRVItemInfo* Item = K.Item;
  if (K.AtLastStop && Item->StyleNo == CurTextStyleNo && Style) {
    const int32_t Cur = GetActualCurTextStyleNo();
    if (Cur >= 0 && Cur < Style->TextStyles().Count() && Style->TextStyles().GetItem(Cur)->NextStyleNo != -1)
      SetCurTextStyleNo(Style->TextStyles().GetItem(Cur)->NextStyleNo);
  }
  const int ItemNo = K.At.ItemNo;
  if (!K.LineBreak && (ItemNo + 1 >= GetItemCount() || !GetItem(ItemNo + 1)->GetLineBreakBefore()) && Style &&
      Item->ParaNo >= 0 && Item->ParaNo < Style->ParaStyles().Count()) {
    const int32_t Next = Style->ParaStyles().GetItem(Item->ParaNo)->NextParaNo;
    if (HasParaOption(Item->ParaNo, rvpaoReadOnly) || (K.AtLastStop && Next != -1))
      SetCurParaStyleNo(Next >= 0 ? Next : 0);
  }
}

std::unique_ptr<TCustomRVItemInfo> TRVEditRVData::MakeNewLineItem(TEnterKey& K) {
  const TRVStyle* Style = GetRVStyle();
  TCustomRVItemInfo* Item = K.Item;
  const int32_t Cur = GetActualCurTextStyleNo();
  const bool CurProtected = Style && Cur >= 0 && Cur < Style->TextStyles().Count() &&
                            (Style->TextStyles().GetItem(Cur)->Protection & rvprModifyProtect);
  auto N = CreateTextItem(TRVTag(), CurParaStyleNo, CurProtected ? 0 : CurTextStyleNo, false, false);
  if (K.LineBreak) {
    N->ParaNo = Item->ParaNo;
    if (!K.AtFirstStop || CharPositions.Count() == 1 || K.LastStopOfLine()) {
      N->SetLineBreakBefore(true);
    } else {
      // N takes over the start of the line, and with it a page break, which belongs to the
      // first line of a paragraph: Item goes on on a line of its own.
      N->SetLineBreakBefore(Item->GetLineBreakBefore());
      if (Item->GetPageBreakBefore()) {
        N->SetPageBreakBefore(true);
        SetPageBreakWithUndo(K.At.ItemNo, false);
      }
      bool F = false;
      SetLineBreakWithUndo(K.At.ItemNo, true, F);
      K.Collect(F);
    }
  }
  if (Item->StyleNo == N->StyleNo) {
    N->Tag = CopyTag(Item->Tag, TagsArePChars());
    N->Hint = Item->Hint;
  }
  return N;
}

void TRVEditRVData::PlaceNewLineAfter(TEnterKey& K, TCustomRVItemInfo& N) {
  const int ItemNo = K.At.ItemNo;
  K.Position = ItemNo + 1;
  if (!K.LineBreak && N.ParaNo == K.Item->ParaNo) {
    bool F = false;
    if (InsertListMarkerCopy(ItemNo, ItemNo + 1, F, true)) {
      K.Collect(F);
      K.MarkerItemNo = ItemNo + 1;
      ++K.ItemsAdded;
      ++K.Position;
      N.SetContinuesPara(true);
    }
  }
  K.NewCaretItemNo = K.Position;
}

void TRVEditRVData::PlaceNewLineBefore(TEnterKey& K, TCustomRVItemInfo& N) {
  const int ItemNo = K.At.ItemNo;
  K.Before = true;
  K.Position = ItemNo;
  K.NewCaretItemNo = ItemNo + 1;
  const bool LineHasMarker = GetItemStyle(GetFirstParaSectionItem(ItemNo)) == rvsListMarker;
  if (K.LineBreak) {
    if (LineHasMarker) {
      N.SetContinuesPara(true);
      N.SetLineBreakBefore(false);
      K.Position = ItemNo;
      bool F = false;
      SetContinuesParaWithUndo(ItemNo, false, -1, F);
      K.Collect(F);
      SetLineBreakWithUndo(ItemNo, true, F);
      K.Collect(F);
    }
    return;
  }
  if (LineHasMarker) N.SetContinuesPara(true);
  bool F = false;
  if (InsertListMarkerCopy(ItemNo, ItemNo, F, true)) {
    K.Collect(F);
    SetContinuesParaWithUndo(ItemNo + 1, true, -1, F);
    K.Collect(F);
    K.MarkerItemNo = ItemNo + 1;
    ++K.ItemsAdded;
    ++K.NewCaretItemNo;
  }
}

void TRVEditRVData::InsertNewLineItem(TEnterKey& K, std::unique_ptr<TCustomRVItemInfo> N) {
  TCustomRVItemInfo* NRaw = N.get();
  std::string Empty;
  bool F = false;
  InsertItemWithUndo(K.Position, Empty, std::move(N), false, F);
  K.Collect(F);
  ++K.ItemsAdded;
  if (K.Before) {
    // A checkpoint stays at the start of its paragraph, also when a copy of the list marker
    // now lies between the new item and the one that held the caret.
    const int Old = K.NewCaretItemNo;
    if (Old < GetItemCount() && GetItem(Old)->Checkpoint && !NRaw->Checkpoint) MoveCheckpointWithUndo(Old, K.Position);
  }
  LiveSpellingItemChanged(K.Position, 0, true);
  ReformatAfterChange(TRVItemsChange::Paras(K.LineFirst, K.LineLast, K.ItemsAdded, CaretEditRepaint()));
  PlaceCaretAfterEnter(K.NewCaretItemNo);
  UpdateListNumbering(K.MarkerItemNo, K.MarkerItemNo);
}

bool TRVEditRVData::EnterBeforeItem(TEnterKey& K) {
  const int ItemNo = K.At.ItemNo;
  if (IsProtected(ItemNo, rvprParaStartProtect)) {
    Beep();
    return false;
  }
  BeginUndoGroup(rvugNewLine, true);
  StartParaAtItem(K, ItemNo);
  ReformatAfterEnter(K, K.Last);
  PlaceCaretAfterEnter(ItemNo);
  UpdateListNumbering(K.MarkerItemNo, K.MarkerItemNo);
  return true;
}

bool TRVEditRVData::EnterAfterItem(TEnterKey& K) {
  const int ItemNo = K.At.ItemNo;
  if (IsProtected(ItemNo + 1, rvprParaStartProtect)) {
    Beep();
    return false;
  }
  BeginUndoGroup(rvugNewLine, true);
  StartParaAtItem(K, ItemNo + 1);
  ReformatAfterEnter(K, std::max(K.Last, CaretDrawItemNo + 1));
  PlaceCaretAfterEnter(K.MarkerItemNo >= 0 ? ItemNo + 2 : ItemNo + 1);
  UpdateListNumbering(K.MarkerItemNo, K.MarkerItemNo);
  return true;
}

void TRVEditRVData::StartParaAtItem(TEnterKey& K, int ItemNo) {
  // Shift+Enter starts a line; Enter a paragraph, a list item of the list before when there is one.
  bool F = false;
  if (K.LineBreak) {
    SetContinuesParaWithUndo(ItemNo, false, -1, F);
    K.Collect(F);
    SetLineBreakWithUndo(ItemNo, true, F);
    K.Collect(F);
  } else if (InsertListMarkerCopy(ItemNo - 1, ItemNo, F, true)) {
    K.Collect(F);
    LiveSpellingItemChanged(ItemNo, 0, true);
    K.MarkerItemNo = ItemNo;
    K.ItemsAdded = 1;
  } else {
    SetContinuesParaWithUndo(ItemNo, false, -1, F);
    K.Collect(F);
  }
}

bool TRVEditRVData::SplitItemOnEnter(TEnterKey& K) {
  // Inside the text: the item is split.
  const int ItemNo = K.At.ItemNo, ItemOffs = K.At.ItemOffs;
  if (IsProtected(ItemNo, rvprParaStartProtect) || IsProtected(ItemNo, rvprModifyProtect)) {
    Beep();
    return false;
  }
  BeginUndoGroup(rvugNewLine, true);
  std::string Tail =
      CopyItemText(GetItemTextRaw(ItemNo), ItemOffs, GetItemLength(ItemNo) - ItemOffs + 1, K.Item->ItemOptions);
  DeleteSubstringWithUndo(ItemNo, ItemOffs, -1);
  auto N = CreateTextCopy(*GetItem(ItemNo));
  N->SetContinuesPara(false);
  N->SetLineBreakBefore(false);
  N->SetPageBreakBefore(false);
  int Position = ItemNo + 1;
  bool F = false;
  if (K.LineBreak) {
    N->SetLineBreakBefore(true);
  } else if (InsertListMarkerCopy(ItemNo, ItemNo + 1, F, true)) {
    K.Collect(F);
    K.MarkerItemNo = ItemNo + 1;
    ++K.ItemsAdded;
    ++Position;
    N->SetContinuesPara(true);
  }
  InsertItemWithUndo(Position, Tail, std::move(N), false, F);
  K.Collect(F);
  ++K.ItemsAdded;
  LiveSpellingItemChanged(Position, 0, true);
  ReformatAfterEnter(K, K.Last);
  PlaceCaretAfterEnter(Position);
  UpdateListNumbering(K.MarkerItemNo, K.MarkerItemNo);
  return true;
}

void TRVEditRVData::ReformatAfterEnter(const TEnterKey& K, int LastDraw) {
  ReformatAfterChange(
      CaretEdit(K.FullReformat || (K.NoWrap && TextWidth <= K.MinParaWidth), K.First, LastDraw, K.ItemsAdded));
}

void TRVEditRVData::PlaceCaretAfterEnter(int ItemNo) {
  GetItemDrawItemNo(ItemNo, CaretDrawItemNo);
  int Offs = GetOffsBeforeDrawItem(CaretDrawItemNo);
  AdjustCaretOffMarker(true, Offs);
  BuildCaretLine(Offs - 2);
  UpdateCaret(true, false, false);
}

}  // namespace quillamy
