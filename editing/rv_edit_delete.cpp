// Deleting the selection: whether it may go (protected text, read-only paragraphs, persistent
// checkpoints a join would carry away) and the deletion itself, one delete group made of the
// recording primitives. A paragraph never loses its last item, a list marker keeps the text
// after it, joined paragraphs take one paragraph style, persistent checkpoints stay with the
// item left at the start, and a pending drop position moves with the items.
#include <algorithm>

#include "editing/rv_edit_data.h"
#include "model/rv_item_kinds.h"
#include "model/rv_style.h"

namespace quillamy {

namespace {

bool HasPersistentCheckpoint(const TCustomRVItemInfo* Item) { return Item->Checkpoint && Item->Checkpoint->Persistent; }

}  // namespace

bool TRVEditRVData::CanDeleteItemRange(int ItemNo, int Offs1, int Offs2) const {
  const int Before = GetOffsBeforeItem(ItemNo), After = GetOffsAfterItem(ItemNo);
  if (Offs1 == Offs2 || Offs2 <= Before || Offs1 >= After) return true;
  if (GetItemStyle(ItemNo) < 0) return !IsProtected(ItemNo, rvprDeleteProtect);
  const bool Whole = Offs1 <= Before && Offs2 >= After;
  if (Whole && IsProtected(ItemNo, rvprDeleteProtect)) return false;
  if (IsProtected(ItemNo, rvprModifyProtect)) return Whole;
  return true;
}

bool TRVEditRVData::CrossedParaHasPersistentCheckpoint(int StartNo, int EndNo) const {
  bool Crossed = false;
  for (int I = StartNo + 1; I <= EndNo; ++I) {
    if (GetItem(I)->StartsParagraph()) Crossed = true;
    if (Crossed && HasPersistentCheckpoint(GetItem(I))) return true;
  }
  if (!Crossed) return false;
  for (int I = EndNo + 1; I < GetItemCount() && !GetItem(I)->StartsParagraph(); ++I)
    if (HasPersistentCheckpoint(GetItem(I))) return true;
  return false;
}

bool TRVEditRVData::CanDelete() {
  if (!SelectionExists()) return PartialSelectedItem ? PartialSelectedItem->CanDeletePartialSelection() : true;
  if (TCustomRVData* Sub = GetActiveSubData()) {
    auto* Edit = dynamic_cast<TRVEditRVData*>(Sub);
    return Edit && Edit->CanDelete();
  }
  int StartNo, StartOffs, EndNo, EndOffs;
  GetItemSelBounds(StartNo, StartOffs, true, EndNo, EndOffs);
  if (StartNo < 0 || EndNo < 0) return true;
  for (int I = StartNo + 1; I < EndNo; ++I)
    if (IsProtected(I, rvprDeleteProtect)) return false;
  if (StartNo == EndNo) {
    if (!CanDeleteItemRange(StartNo, StartOffs, EndOffs)) return false;
  } else if (!CanDeleteItemRange(StartNo, StartOffs, GetOffsAfterItem(StartNo)) ||
             !CanDeleteItemRange(EndNo, GetOffsBeforeItem(EndNo), EndOffs)) {
    return false;
  }
  const bool StartReadOnly = IsItemParaReadOnly(StartNo);
  if (StartReadOnly && (!IsParaStart(StartNo) || StartOffs > GetOffsBeforeItem(StartNo))) return false;
  if (IsItemParaReadOnly(EndNo) &&
      (EndOffs < GetOffsAfterItem(EndNo) || (EndNo + 1 < GetItemCount() && !IsParaStart(EndNo + 1))))
    return false;
  if (StartReadOnly && StartNo == EndNo && StartOffs == EndOffs) return false;
  if (HasParaOption(CurParaStyleNo, rvpaoReadOnly)) return false;
  return !CrossedParaHasPersistentCheckpoint(StartNo, EndNo);
}

// What the phases of a deletion share: the selection's bounds, the lists whose items are
// numbered again, what the reformat needs and where the caret goes.
struct TRVEditRVData::TDeletion {
  // The pending drop position when it lies in this data after the selection's start, else null.
  TRVDragDropCaretInfo* Drop = nullptr;
  // The draw items of the selection's paragraphs, as they were before the deletion.
  int FirstDraw = 0, LastDraw = 0;
  int StartNo = -1, StartOffs = 0, EndNo = -1, EndOffs = 0;
  // The tag of the moving end's item, for the empty item an emptied line keeps.
  TRVTag TagCopy;
  int ListsMarkerIndex = -1;
  std::unique_ptr<TRVIntegerList> ListNos;
  bool FullReformat = false, F = false;
  int32_t MinParaWidth = 0;
  int DeletedCount = 0;
  bool ReachesLineEnd = true, EndItemKept = false;
  int ResultItemNo = -1, ResultOffs = 0;

  void Collect() { FullReformat = FullReformat || F; }
};

bool TRVEditRVData::DeleteSelection() {
  if (SelectionIsTableBlock()) return DeleteTableBlock();
  TDeletion Del;
  if (!MayDeleteSelection(Del)) {
    Beep();
    return false;
  }
  BeginUndoGroup(rvugDelete, true);
  TakeDeletionBounds(Del);
  KeepDeletedCheckpoint(Del);
  if (Del.StartNo == Del.EndNo) {
    Del.ReachesLineEnd = Del.EndNo + 1 >= GetItemCount() || !GetItem(Del.EndNo + 1)->GetContinuesPara();
    DeleteFromFirstItem(Del, Del.StartOffs, Del.EndOffs);
  } else {
    DeleteFromLastItem(Del);
    DeleteMiddleItems(Del);
    DeleteFromFirstItem(Del, Del.StartOffs, GetOffsAfterItem(Del.StartNo));
  }
  JoinDeletionSeam(Del);
  RefreshLinesAfterDeletion(Del);
  JoinParaStyles(Del);
  if (Del.ListNos && Del.ListNos->Count() > 0)
    ReformatListsAfter(GetFirstParaItem(Del.ResultItemNo) - 1, Del.ListsMarkerIndex, -1, Del.ListNos.get());
  Change(true);
  DoSelect();
  return true;
}

bool TRVEditRVData::SelectionIsTableBlock() {
  int S = -1, SO = 0, E = -1, EO = 0;
  GetSelectionBounds(S, SO, E, EO, true);
  const bool Collapsed = S < 0 || E < 0 || (S == E && SO == EO);
  return !SelectionExists() || (Collapsed && PartialSelectedItem);
}

bool TRVEditRVData::DeleteTableBlock() {
  if (!PartialSelectedItem) return true;
  if (PartialSelectedItem->CanDeletePartialSelection()) {
    PartialSelectedItem->DeletePartialSelection();
    return true;
  }
  Beep();
  return false;
}

bool TRVEditRVData::MayDeleteSelection(TDeletion& Del) {
  if (!CanDelete() || GetActiveSubData()) return false;
  Del.Drop = GetDragDropCaretInfo();
  if (Del.Drop && Del.Drop->RVData != this) Del.Drop = nullptr;
  return !(Del.Drop && IsItemPosSelected(Del.Drop->ItemNo, Del.Drop->ItemOffs));
}

void TRVEditRVData::TakeDeletionBounds(TDeletion& Del) {
  int DrawStart, DrawEnd, DrawStartOffs, DrawEndOffs;
  GetDrawItemSelBounds(DrawStart, DrawEnd, true, DrawStartOffs, DrawEndOffs);
  ExpandDrawItemsToParas(DrawStart, DrawEnd, Del.LastDraw, Del.FirstDraw);

  int& StartNo = Del.StartNo;
  int& StartOffs = Del.StartOffs;
  // The moving end is the end before normalising: its tag goes to an emptied line.
  GetItemSelBounds(StartNo, StartOffs, false, Del.EndNo, Del.EndOffs);
  if (Del.EndNo >= 0 && GetItemStyle(Del.EndNo) == CurTextStyleNo)
    Del.TagCopy = CopyTag(GetItem(Del.EndNo)->Tag, TagsArePChars());
  GetItemSelBounds(StartNo, StartOffs, true, Del.EndNo, Del.EndOffs);
  TRVDragDropCaretInfo*& Drop = Del.Drop;
  if (Drop && (Drop->ItemNo < StartNo || (Drop->ItemNo == StartNo && Drop->ItemOffs <= StartOffs))) Drop = nullptr;
  Deselect(nullptr, false);
  if (StartNo > 0 && GetItem(StartNo)->GetContinuesPara() && StartOffs <= GetOffsBeforeItem(StartNo)) {
    --StartNo;
    StartOffs = GetOffsAfterItem(StartNo);
  }
  AdjustItemPosOffMarker(StartNo, StartOffs, true);
  AdjustItemPosOffMarker(Del.EndNo, Del.EndOffs, true);
  // The numbered lists whose markers go or move: their later items are numbered again.
  int ListsLast = -1;
  CollectListsInRange(StartNo, Del.EndNo, true, ListsLast, Del.ListsMarkerIndex, Del.ListNos);
  Del.ResultItemNo = StartNo;
  Del.ResultOffs = StartOffs;
}

void TRVEditRVData::KeepDeletedCheckpoint(const TDeletion& Del) {
  // A persistent checkpoint on an item that goes moves to the item left at the start.
  const int StartNo = Del.StartNo, StartOffs = Del.StartOffs, EndNo = Del.EndNo;
  int Target = -1;
  if (HasPersistentCheckpoint(GetItem(StartNo)) && StartOffs < GetOffsAfterItem(StartNo)) {
    Target = StartNo;
  } else {
    bool MetParaStart = false;
    for (int I = StartNo + 1; I < EndNo; ++I) {
      if (GetItem(I)->StartsParagraph()) {
        MetParaStart = true;
        break;
      }
      if (HasPersistentCheckpoint(GetItem(I))) {
        Target = I;
        break;
      }
    }
    if (!MetParaStart && EndNo > StartNo && !GetItem(EndNo)->StartsParagraph() &&
        Del.EndOffs >= GetOffsAfterItem(EndNo) && HasPersistentCheckpoint(GetItem(EndNo)))
      Target = EndNo;
  }
  const int Destination = StartOffs <= GetOffsBeforeItem(StartNo) && StartNo > 0 && !GetItem(StartNo)->StartsParagraph()
                              ? StartNo - 1
                              : StartNo;
  if (Target >= 0 && Destination < Target) MoveCheckpointWithUndo(Target, Destination);
}

void TRVEditRVData::DeleteFromLastItem(TDeletion& Del) {
  const int EndNo = Del.EndNo, EndOffs = Del.EndOffs;
  TRVDragDropCaretInfo* Drop = Del.Drop;
  Del.MinParaWidth = GetMinParaWidthOnOwnCanvas(EndNo);
  if (EndOffs >= GetOffsAfterItem(EndNo)) {
    Del.ReachesLineEnd = EndNo + 1 >= GetItemCount() || !GetItem(EndNo + 1)->GetContinuesPara();
    DeleteItemWithUndo(EndNo, Del.F);
    Del.Collect();
    ++Del.DeletedCount;
    if (Drop) {
      if (Drop->ItemNo == EndNo) Drop->ItemOffs = GetOffsAfterItem(EndNo - 1);
      --Drop->ItemNo;
    }
  } else {
    if (GetItemStyle(EndNo) >= 0 && EndOffs > 1) {
      DeleteSubstringWithUndo(EndNo, 1, EndOffs - 1);
      if (Drop && Drop->ItemNo == EndNo) Drop->ItemOffs -= EndOffs - 1;
    }
    Del.EndItemKept = true;
    Del.ReachesLineEnd = false;
  }
}

void TRVEditRVData::DeleteMiddleItems(TDeletion& Del) {
  const int StartNo = Del.StartNo, EndNo = Del.EndNo;
  if (EndNo - StartNo - 1 <= 0) return;
  Del.MinParaWidth = std::max(Del.MinParaWidth, GetMinItemsRangeWidth(StartNo + 1, EndNo - 1));
  Del.DeletedCount += EndNo - StartNo - 1;
  DeleteItemsWithUndo(StartNo + 1, EndNo - 1, Del.F);
  Del.Collect();
  if (TRVDragDropCaretInfo* Drop = Del.Drop) {
    if (Drop->ItemNo == EndNo - 1) Drop->ItemOffs = GetOffsAfterItem(StartNo);
    Drop->ItemNo -= EndNo - StartNo - 1;
  }
}

void TRVEditRVData::DeleteFromFirstItem(TDeletion& Del, int Offs1, int Offs2) {
  const int StartNo = Del.StartNo;
  Del.MinParaWidth = std::max(Del.MinParaWidth, GetMinParaWidthOnOwnCanvas(StartNo));
  if (Offs1 <= GetOffsBeforeItem(StartNo) && Offs2 >= GetOffsAfterItem(StartNo)) {
    DeleteWholeFirstItem(Del);
    return;
  }
  if (GetItemStyle(StartNo) >= 0 && Offs2 > Offs1) {
    DeleteSubstringWithUndo(StartNo, Offs1, Offs2 - Offs1);
    if (Del.Drop && Del.Drop->ItemNo == StartNo) Del.Drop->ItemOffs -= Offs2 - Offs1;
  }
  Del.ResultItemNo = StartNo;
  Del.ResultOffs = Offs1;
  if (StartNo + 1 < GetItemCount() && Del.EndItemKept) {
    SetContinuesParaWithUndo(StartNo + 1, true, -1, Del.F);
    Del.Collect();
  }
}

void TRVEditRVData::DeleteWholeFirstItem(TDeletion& Del) {
  const int StartNo = Del.StartNo;
  TCustomRVItemInfo* Item = GetItem(StartNo);
  const bool StartsLine = !Item->GetContinuesPara();
  const bool WholeLine =
      Del.ReachesLineEnd && (StartsLine || (StartNo > 0 && GetItemStyle(StartNo - 1) == rvsListMarker));
  std::unique_ptr<TRVCPInfo> CPCopy;
  if (WholeLine && HasPersistentCheckpoint(Item)) CPCopy = Item->Checkpoint->MakeCopy(TagsArePChars());
  const bool LineBreak = Item->GetLineBreakBefore(), Continues = Item->GetContinuesPara();
  const int32_t ParaNo = Item->ParaNo;
  if (!WholeLine && HasPersistentCheckpoint(Item)) KeepCheckpointInParagraph(StartNo, Continues);
  DeleteItemWithUndo(StartNo, Del.F);
  Del.Collect();
  ++Del.DeletedCount;
  if (WholeLine) {
    InsertEmptyTextItem(StartNo, Del.TagCopy, ParaNo, CurTextStyleNo, Continues, LineBreak);
    if (CPCopy) AddCheckpointWithUndo(StartNo, std::move(CPCopy));
    --Del.DeletedCount;
    Del.ResultItemNo = StartNo;
    Del.ResultOffs = 1;
  } else if (StartsLine && StartNo < GetItemCount()) {
    if (!(StartNo > 0 && IsProtected(StartNo, rvprParaStartProtect))) {
      SetContinuesParaWithUndo(StartNo, false, -1, Del.F);
      Del.Collect();
      if (LineBreak) {
        SetLineBreakWithUndo(StartNo, true, Del.F);
        Del.Collect();
      }
    }
    Del.ResultItemNo = StartNo;
    Del.ResultOffs = GetOffsBeforeItem(StartNo);
  } else {
    Del.ResultItemNo = StartNo - 1;
    Del.ResultOffs = GetOffsAfterItem(StartNo - 1);
    if (StartNo < GetItemCount() && Del.EndItemKept) {
      SetContinuesParaWithUndo(StartNo, true, -1, Del.F);
      Del.Collect();
    }
  }
  if (TRVDragDropCaretInfo* Drop = Del.Drop) {
    if (Drop->ItemNo == StartNo) {
      Drop->ItemNo = Del.ResultItemNo;
      Drop->ItemOffs = Del.ResultOffs;
    } else if (!WholeLine) {
      --Drop->ItemNo;
    }
  }
}

void TRVEditRVData::KeepCheckpointInParagraph(int ItemNo, bool Continues) {
  // The checkpoint stays in the paragraph, on the next item when it has one.
  if (ItemNo + 1 < GetItemCount() && GetItem(ItemNo + 1)->GetContinuesPara() && !GetItem(ItemNo + 1)->Checkpoint)
    MoveCheckpointWithUndo(ItemNo, ItemNo + 1);
  else if (Continues && ItemNo > 0 && !GetItem(ItemNo - 1)->Checkpoint)
    MoveCheckpointWithUndo(ItemNo, ItemNo - 1);
}

void TRVEditRVData::JoinDeletionSeam(TDeletion& Del) {
  const int ResultItemNo = Del.ResultItemNo;
  // What is left after a line or a table starts a paragraph of its own, as a reopen makes it.
  if (ResultItemNo + 1 < GetItemCount() && GetItem(ResultItemNo)->TestTrait(itFullLine)) {
    SetContinuesParaWithUndo(ResultItemNo + 1, false, -1, Del.F);
    Del.Collect();
  }
  // The pieces at the seam become one item when they may.
  if (ResultItemNo + 1 < GetItemCount() &&
      CanMergeTextItems(ResultItemNo, GetItem(ResultItemNo), false, GetItem(ResultItemNo + 1))) {
    if (TRVDragDropCaretInfo* Drop = Del.Drop) {
      if (Drop->ItemNo == ResultItemNo + 1) {
        Drop->ItemNo = ResultItemNo;
        Drop->ItemOffs += GetItemLength(ResultItemNo);
      } else if (Drop->ItemNo > ResultItemNo + 1) {
        --Drop->ItemNo;
      }
    }
    MergeWithNextItem(ResultItemNo);
    ++Del.DeletedCount;
  }
}

void TRVEditRVData::RefreshLinesAfterDeletion(const TDeletion& Del) {
  LiveSpellingItemChanged(Del.ResultItemNo, 0, true);
  // Every line that showed a part of the selection lost that part.
  ReformatAfterChange(
      CaretEdit(Del.FullReformat || TextWidth <= Del.MinParaWidth, Del.FirstDraw, Del.LastDraw, -Del.DeletedCount)
          .Repainting(rvrhChangedLines));
  int DrawOffs = 0;
  ItemToDrawItem(Del.ResultItemNo, Del.ResultOffs, DrawOffs, CaretDrawItemNo);
  AdjustCaretOffMarker(true, DrawOffs);
  BuildCaretLine(DrawOffs - 2);
  UpdateCaret(true, true, false);
}

void TRVEditRVData::JoinParaStyles(TDeletion& Del) {
  // A joined paragraph takes the paragraph style of the item at the caret.
  const int ResultItemNo = Del.ResultItemNo;
  int First = ResultItemNo, Last = ResultItemNo;
  ExpandToPara(ResultItemNo, ResultItemNo, First, Last);
  const int32_t ParaNo = GetItem(ResultItemNo)->ParaNo;
  bool Differs = false;
  for (int I = First; I <= Last; ++I) Differs = Differs || GetItem(I)->ParaNo != ParaNo;
  if (!Differs) return;
  SetParaNoWithUndo(First, Last, ParaNo, Del.F);
  if (Del.F) {
    ReformatAfterChange(TRVItemsChange::All());
  } else {
    int D0 = 0, D1 = 0, Off = 0;
    ItemToDrawItem(First, GetOffsBeforeItem(First), Off, D0);
    ItemToDrawItem(Last, GetOffsAfterItem(Last), Off, D1);
    ReformatAfterChange(TRVItemsChange::Paras(D0, D1, 0));
  }
  SetCaretAtItem(ResultItemNo, Del.ResultOffs, true, true);
}

}  // namespace quillamy
