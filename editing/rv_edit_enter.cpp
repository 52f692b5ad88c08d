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
    bool StepNeedsFull = false;
    InsertItemWithUndo(Position, Text, std::move(Copy), false, StepNeedsFull);
    FullReformat = FullReformat || StepNeedsFull;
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

// The Enter key in the steps HandleEnter runs, and what they share: the caret's place and
// line, where the new item goes, and what the reformat needs.
struct TRVEditRVData::TEnterKey {
  TEnterKey(TRVEditRVData& Data, bool LineBreak) : D(Data), LineBreak(LineBreak) {}

  void ReadEnterPlace();
  void ReadEnterLine();
  bool EnterAtLineEdge(bool Recursive);
  void TakeNextStylesOnEnter();
  std::unique_ptr<TCustomRVItemInfo> MakeNewLineItem();
  void PlaceNewLineAfter(TCustomRVItemInfo& N);
  void PlaceNewLineBefore(TCustomRVItemInfo& N);
  void InsertNewLineItem(std::unique_ptr<TCustomRVItemInfo> N);
  bool EnterBeforeItem();
  bool EnterAfterItem();
  void StartParaAtItem(int ItemNo);
  bool SplitItemOnEnter();
  void ReformatAfterEnter(int LastDraw);
  void PlaceCaretAfterEnter(int ItemNo);

  TRVEditRVData& D;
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

  void Collect(bool StepNeedsFull) { FullReformat = FullReformat || StepNeedsFull; }
  // The caret is at the last stop of its line (not at a line start that is only followed by more).
  bool LastStopOfLine() const { return AtLineEnd && !(AtLineStart && !AtLastStop); }
};

bool TRVEditRVData::HandleEnter(bool LineBreak, bool Recursive) {
  TEnterKey K(*this, LineBreak);
  K.ReadEnterPlace();
  if (HasParaOption(K.Item->ParaNo, rvpaoDoNotWantReturns)) {
    Beep();
    return false;
  }
  K.ReadEnterLine();
  if (K.AtLineStart || K.AtLineEnd) return K.EnterAtLineEdge(Recursive);

  if (HasParaOption(K.Item->ParaNo, rvpaoReadOnly)) {
    Beep();
    return false;
  }
  K.MinParaWidth = GetMinParaWidth(K.At.ItemNo);
  K.NoWrap = HasParaOption(K.Item->ParaNo, rvpaoNoWrap);
  const bool BeforeItem = K.IsText ? K.At.ItemOffs <= GetOffsBeforeItem(K.At.ItemNo) : K.At.DOffs == 0;
  const bool AfterItem = K.IsText ? K.At.ItemOffs > GetItemLength(K.At.ItemNo) : K.At.DOffs == 1;
  if (BeforeItem) return K.EnterBeforeItem();
  if (AfterItem) return K.EnterAfterItem();
  return K.SplitItemOnEnter();
}

void TRVEditRVData::TEnterKey::ReadEnterPlace() {
  D.PrepareForEdit();
  D.CheckCaret();
  const TRVCharPos* P = D.CharPositions.GetItem(D.CaretOffs);
  D.CaretDrawItemNo = P->DrawItemNo;
  const TRVDrawLineInfo* DrawItem = D.DrawItems[D.CaretDrawItemNo];
  At.DrawNo = D.CaretDrawItemNo;
  At.DOffs = P->DrawItemOffset;
  At.ItemNo = DrawItem->ItemNo;
  Item = D.GetItem(At.ItemNo);
  IsText = Item->StyleNo >= 0;
  At.ItemOffs = IsText ? P->DrawItemOffset + DrawItem->Offs - 1 : P->DrawItemOffset;
}

void TRVEditRVData::TEnterKey::ReadEnterLine() {
  AtLineStart = D.CaretAtLineStart();
  AtLineEnd = D.CaretAtLineEnd();
  AtFirstStop = D.CaretOffs == 0;
  AtLastStop = D.CaretOffs == D.CharPositions.Count() - 1;
  LineFirst = D.CharPositions.GetItem(0)->DrawItemNo;
  LineLast = D.CharPositions.GetItem(D.CharPositions.Count() - 1)->DrawItemNo;
  D.ExpandDrawItemsToParas(LineFirst, LineLast, Last, First);
}

bool TRVEditRVData::TEnterKey::EnterAtLineEdge(bool Recursive) {
  // A new paragraph (or line) beside the caret's one; allowed in a read-only paragraph, whose
  // own text does not change.
  const int ItemNo = At.ItemNo;
  if (D.IsProtected(ItemNo, rvprParaStartProtect) && AtLineStart) {
    D.Beep();
    return false;
  }
  if (!LineBreak && !Recursive && IsText && D.GetItemLength(ItemNo) == 0 && ItemNo > 0 &&
      D.GetItemStyle(ItemNo - 1) == rvsListMarker) {
    // Enter in an empty list item ends the list: the marker goes, a plain paragraph follows.
    if (!D.HandleBackspace(false, false, false)) return false;
    D.HandleEnter(LineBreak, true);
    return true;
  }
  D.BeginUndoGroup(rvugNewLine, true);
  TakeNextStylesOnEnter();
  std::unique_ptr<TCustomRVItemInfo> N = MakeNewLineItem();
  if (LastStopOfLine())
    PlaceNewLineAfter(*N);
  else
    PlaceNewLineBefore(*N);
  InsertNewLineItem(std::move(N));
  return true;
}

void TRVEditRVData::TEnterKey::TakeNextStylesOnEnter() {
  const TRVStyle* Style = D.GetRVStyle();
  if (AtLastStop && Item->StyleNo == D.CurTextStyleNo && Style) {
    const int32_t Cur = D.GetActualCurTextStyleNo();
    if (Cur >= 0 && Cur < Style->TextStyles().Count() && Style->TextStyles().GetItem(Cur)->NextStyleNo != -1)
      D.SetCurTextStyleNo(Style->TextStyles().GetItem(Cur)->NextStyleNo);
  }
  const int ItemNo = At.ItemNo;
  if (!LineBreak && (ItemNo + 1 >= D.GetItemCount() || !D.GetItem(ItemNo + 1)->GetLineBreakBefore()) && Style &&
      Item->ParaNo >= 0 && Item->ParaNo < Style->ParaStyles().Count()) {
    const int32_t Next = Style->ParaStyles().GetItem(Item->ParaNo)->NextParaNo;
    if (D.HasParaOption(Item->ParaNo, rvpaoReadOnly) || (AtLastStop && Next != -1))
      D.SetCurParaStyleNo(Next >= 0 ? Next : 0);
  }
}

std::unique_ptr<TCustomRVItemInfo> TRVEditRVData::TEnterKey::MakeNewLineItem() {
  const TRVStyle* Style = D.GetRVStyle();
  const int32_t Cur = D.GetActualCurTextStyleNo();
  const bool CurProtected = Style && Cur >= 0 && Cur < Style->TextStyles().Count() &&
                            (Style->TextStyles().GetItem(Cur)->Protection & rvprModifyProtect);
  auto N = D.CreateTextItem(TRVTag(), D.CurParaStyleNo, CurProtected ? 0 : D.CurTextStyleNo, false, false);
  if (LineBreak) {
    N->ParaNo = Item->ParaNo;
    if (!AtFirstStop || D.CharPositions.Count() == 1 || LastStopOfLine()) {
      N->SetLineBreakBefore(true);
    } else {
      // N takes over the start of the line, and with it a page break, which belongs to the
      // first line of a paragraph: Item goes on on a line of its own.
      N->SetLineBreakBefore(Item->GetLineBreakBefore());
      if (Item->GetPageBreakBefore()) {
        N->SetPageBreakBefore(true);
        D.SetPageBreakWithUndo(At.ItemNo, false);
      }
      bool StepNeedsFull = false;
      D.SetLineBreakWithUndo(At.ItemNo, true, StepNeedsFull);
      Collect(StepNeedsFull);
    }
  }
  if (Item->StyleNo == N->StyleNo) {
    N->Tag = CopyTag(Item->Tag, D.TagsArePChars());
    N->Hint = Item->Hint;
  }
  return N;
}

void TRVEditRVData::TEnterKey::PlaceNewLineAfter(TCustomRVItemInfo& N) {
  const int ItemNo = At.ItemNo;
  Position = ItemNo + 1;
  if (!LineBreak && N.ParaNo == Item->ParaNo) {
    bool StepNeedsFull = false;
    if (D.InsertListMarkerCopy(ItemNo, ItemNo + 1, StepNeedsFull, true)) {
      Collect(StepNeedsFull);
      MarkerItemNo = ItemNo + 1;
      ++ItemsAdded;
      ++Position;
      N.SetContinuesPara(true);
    }
  }
  NewCaretItemNo = Position;
}

void TRVEditRVData::TEnterKey::PlaceNewLineBefore(TCustomRVItemInfo& N) {
  const int ItemNo = At.ItemNo;
  Before = true;
  Position = ItemNo;
  NewCaretItemNo = ItemNo + 1;
  const bool LineHasMarker = D.GetItemStyle(D.GetFirstParaSectionItem(ItemNo)) == rvsListMarker;
  if (LineBreak) {
    if (LineHasMarker) {
      N.SetContinuesPara(true);
      N.SetLineBreakBefore(false);
      Position = ItemNo;
      bool StepNeedsFull = false;
      D.SetContinuesParaWithUndo(ItemNo, false, -1, StepNeedsFull);
      Collect(StepNeedsFull);
      D.SetLineBreakWithUndo(ItemNo, true, StepNeedsFull);
      Collect(StepNeedsFull);
    }
    return;
  }
  if (LineHasMarker) N.SetContinuesPara(true);
  bool StepNeedsFull = false;
  if (D.InsertListMarkerCopy(ItemNo, ItemNo, StepNeedsFull, true)) {
    Collect(StepNeedsFull);
    D.SetContinuesParaWithUndo(ItemNo + 1, true, -1, StepNeedsFull);
    Collect(StepNeedsFull);
    MarkerItemNo = ItemNo + 1;
    ++ItemsAdded;
    ++NewCaretItemNo;
  }
}

void TRVEditRVData::TEnterKey::InsertNewLineItem(std::unique_ptr<TCustomRVItemInfo> N) {
  TCustomRVItemInfo* NRaw = N.get();
  std::string Empty;
  bool StepNeedsFull = false;
  D.InsertItemWithUndo(Position, Empty, std::move(N), false, StepNeedsFull);
  Collect(StepNeedsFull);
  ++ItemsAdded;
  if (Before) {
    // A checkpoint stays at the start of its paragraph, also when a copy of the list marker
    // now lies between the new item and the one that held the caret.
    const int Old = NewCaretItemNo;
    if (Old < D.GetItemCount() && D.GetItem(Old)->Checkpoint && !NRaw->Checkpoint)
      D.MoveCheckpointWithUndo(Old, Position);
  }
  D.LiveSpellingItemChanged(Position, 0, true);
  D.ReformatAfterChange(TRVItemsChange::Paras(LineFirst, LineLast, ItemsAdded, D.CaretEditRepaint()));
  PlaceCaretAfterEnter(NewCaretItemNo);
  D.UpdateListNumbering(MarkerItemNo, MarkerItemNo);
}

bool TRVEditRVData::TEnterKey::EnterBeforeItem() {
  const int ItemNo = At.ItemNo;
  if (D.IsProtected(ItemNo, rvprParaStartProtect)) {
    D.Beep();
    return false;
  }
  D.BeginUndoGroup(rvugNewLine, true);
  StartParaAtItem(ItemNo);
  ReformatAfterEnter(Last);
  PlaceCaretAfterEnter(ItemNo);
  D.UpdateListNumbering(MarkerItemNo, MarkerItemNo);
  return true;
}

bool TRVEditRVData::TEnterKey::EnterAfterItem() {
  const int ItemNo = At.ItemNo;
  if (D.IsProtected(ItemNo + 1, rvprParaStartProtect)) {
    D.Beep();
    return false;
  }
  D.BeginUndoGroup(rvugNewLine, true);
  StartParaAtItem(ItemNo + 1);
  ReformatAfterEnter(std::max(Last, D.CaretDrawItemNo + 1));
  PlaceCaretAfterEnter(MarkerItemNo >= 0 ? ItemNo + 2 : ItemNo + 1);
  D.UpdateListNumbering(MarkerItemNo, MarkerItemNo);
  return true;
}

void TRVEditRVData::TEnterKey::StartParaAtItem(int ItemNo) {
  // Shift+Enter starts a line; Enter a paragraph, a list item of the list before when there is one.
  bool StepNeedsFull = false;
  if (LineBreak) {
    D.SetContinuesParaWithUndo(ItemNo, false, -1, StepNeedsFull);
    Collect(StepNeedsFull);
    D.SetLineBreakWithUndo(ItemNo, true, StepNeedsFull);
    Collect(StepNeedsFull);
  } else if (D.InsertListMarkerCopy(ItemNo - 1, ItemNo, StepNeedsFull, true)) {
    Collect(StepNeedsFull);
    D.LiveSpellingItemChanged(ItemNo, 0, true);
    MarkerItemNo = ItemNo;
    ItemsAdded = 1;
  } else {
    D.SetContinuesParaWithUndo(ItemNo, false, -1, StepNeedsFull);
    Collect(StepNeedsFull);
  }
}

bool TRVEditRVData::TEnterKey::SplitItemOnEnter() {
  // Inside the text: the item is split.
  const int ItemNo = At.ItemNo, ItemOffs = At.ItemOffs;
  if (D.IsProtected(ItemNo, rvprParaStartProtect) || D.IsProtected(ItemNo, rvprModifyProtect)) {
    D.Beep();
    return false;
  }
  D.BeginUndoGroup(rvugNewLine, true);
  std::string Tail =
      CopyItemText(D.GetItemTextRaw(ItemNo), ItemOffs, D.GetItemLength(ItemNo) - ItemOffs + 1, Item->ItemOptions);
  D.DeleteSubstringWithUndo(ItemNo, ItemOffs, -1);
  auto N = D.CreateTextCopy(*D.GetItem(ItemNo));
  N->SetContinuesPara(false);
  N->SetLineBreakBefore(false);
  N->SetPageBreakBefore(false);
  int TailNo = ItemNo + 1;
  bool StepNeedsFull = false;
  if (LineBreak) {
    N->SetLineBreakBefore(true);
  } else if (D.InsertListMarkerCopy(ItemNo, ItemNo + 1, StepNeedsFull, true)) {
    Collect(StepNeedsFull);
    MarkerItemNo = ItemNo + 1;
    ++ItemsAdded;
    ++TailNo;
    N->SetContinuesPara(true);
  }
  D.InsertItemWithUndo(TailNo, Tail, std::move(N), false, StepNeedsFull);
  Collect(StepNeedsFull);
  ++ItemsAdded;
  D.LiveSpellingItemChanged(TailNo, 0, true);
  ReformatAfterEnter(Last);
  PlaceCaretAfterEnter(TailNo);
  D.UpdateListNumbering(MarkerItemNo, MarkerItemNo);
  return true;
}

void TRVEditRVData::TEnterKey::ReformatAfterEnter(int LastDraw) {
  D.ReformatAfterChange(
      D.CaretEdit(FullReformat || (NoWrap && D.TextWidth <= MinParaWidth), First, LastDraw, ItemsAdded));
}

void TRVEditRVData::TEnterKey::PlaceCaretAfterEnter(int ItemNo) {
  D.GetItemDrawItemNo(ItemNo, D.CaretDrawItemNo);
  int Offs = D.GetOffsBeforeDrawItem(D.CaretDrawItemNo);
  D.AdjustCaretOffMarker(true, Offs);
  D.BuildCaretLine(Offs - 2);
  D.UpdateCaret(true, false, false);
}

}  // namespace quillamy
