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

// Whether the characters Offs1..Offs2 of an item may go: a whole item unless delete-protected,
// a part of a text item unless modify-protected.
bool CanDeleteItemRange(const TRVEditRVData& D, int ItemNo, int Offs1, int Offs2) {
  const int Before = D.GetOffsBeforeItem(ItemNo), After = D.GetOffsAfterItem(ItemNo);
  if (Offs1 == Offs2 || Offs2 <= Before || Offs1 >= After) return true;
  if (D.GetItemStyle(ItemNo) < 0) return !D.IsProtected(ItemNo, rvprDeleteProtect);
  const bool Whole = Offs1 <= Before && Offs2 >= After;
  if (Whole && D.IsProtected(ItemNo, rvprDeleteProtect)) return false;
  if (D.IsProtected(ItemNo, rvprModifyProtect)) return Whole;
  return true;
}

// Whether a join of the paragraphs StartNo..EndNo crosses would carry a persistent checkpoint
// away from its paragraph.
bool CrossedParaHasPersistentCheckpoint(const TRVEditRVData& D, int StartNo, int EndNo) {
  bool Crossed = false;
  for (int I = StartNo + 1; I <= EndNo; ++I) {
    if (D.GetItem(I)->StartsParagraph()) Crossed = true;
    if (Crossed && HasPersistentCheckpoint(D.GetItem(I))) return true;
  }
  if (!Crossed) return false;
  for (int I = EndNo + 1; I < D.GetItemCount() && !D.GetItem(I)->StartsParagraph(); ++I)
    if (HasPersistentCheckpoint(D.GetItem(I))) return true;
  return false;
}

}  // namespace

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
    if (!CanDeleteItemRange(*this, StartNo, StartOffs, EndOffs)) return false;
  } else if (!CanDeleteItemRange(*this, StartNo, StartOffs, GetOffsAfterItem(StartNo)) ||
             !CanDeleteItemRange(*this, EndNo, GetOffsBeforeItem(EndNo), EndOffs)) {
    return false;
  }
  const bool StartReadOnly = IsItemParaReadOnly(StartNo);
  if (StartReadOnly && (!IsParaStart(StartNo) || StartOffs > GetOffsBeforeItem(StartNo))) return false;
  if (IsItemParaReadOnly(EndNo) &&
      (EndOffs < GetOffsAfterItem(EndNo) || (EndNo + 1 < GetItemCount() && !IsParaStart(EndNo + 1))))
    return false;
  if (StartReadOnly && StartNo == EndNo && StartOffs == EndOffs) return false;
  if (HasParaOption(CurParaStyleNo, rvpaoReadOnly)) return false;
  return !CrossedParaHasPersistentCheckpoint(*this, StartNo, EndNo);
}

// A deletion of the selection, in the phases DeleteSelection runs, and what they share: the
// selection's bounds, the lists whose items are numbered again, what the reformat needs and
// where the caret goes.
struct TRVEditRVData::TDeletion {
  explicit TDeletion(TRVEditRVData& Data) : D(Data) {}

  // No selection of the data's own to delete: none, or a block of table cells while the
  // data's selection is collapsed on the table.
  bool SelectionIsTableBlock();
  bool DeleteTableBlock();
  bool MayDeleteSelection();
  void TakeDeletionBounds();
  void KeepDeletedCheckpoint();
  void DeleteFromLastItem();
  void DeleteMiddleItems();
  void DeleteFromFirstItem(int Offs1, int Offs2);
  void DeleteWholeFirstItem();
  void KeepCheckpointInParagraph(int ItemNo, bool Continues);
  void JoinDeletionSeam();
  void RefreshLinesAfterDeletion();
  void JoinParaStyles();

  TRVEditRVData& D;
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
  TDeletion Del(*this);
  if (Del.SelectionIsTableBlock()) return Del.DeleteTableBlock();
  if (!Del.MayDeleteSelection()) {
    Beep();
    return false;
  }
  BeginUndoGroup(rvugDelete, true);
  Del.TakeDeletionBounds();
  Del.KeepDeletedCheckpoint();
  if (Del.StartNo == Del.EndNo) {
    Del.ReachesLineEnd = Del.EndNo + 1 >= GetItemCount() || !GetItem(Del.EndNo + 1)->GetContinuesPara();
    Del.DeleteFromFirstItem(Del.StartOffs, Del.EndOffs);
  } else {
    Del.DeleteFromLastItem();
    Del.DeleteMiddleItems();
    Del.DeleteFromFirstItem(Del.StartOffs, GetOffsAfterItem(Del.StartNo));
  }
  Del.JoinDeletionSeam();
  Del.RefreshLinesAfterDeletion();
  Del.JoinParaStyles();
  if (Del.ListNos && Del.ListNos->Count() > 0)
    ReformatListsAfter(GetFirstParaItem(Del.ResultItemNo) - 1, Del.ListsMarkerIndex, -1, Del.ListNos.get());
  Change(true);
  DoSelect();
  return true;
}

bool TRVEditRVData::TDeletion::SelectionIsTableBlock() {
  int S = -1, SO = 0, E = -1, EO = 0;
  D.GetSelectionBounds(S, SO, E, EO, true);
  const bool Collapsed = S < 0 || E < 0 || (S == E && SO == EO);
  return !D.SelectionExists() || (Collapsed && D.PartialSelectedItem);
}

bool TRVEditRVData::TDeletion::DeleteTableBlock() {
  if (!D.PartialSelectedItem) return true;
  if (D.PartialSelectedItem->CanDeletePartialSelection()) {
    D.PartialSelectedItem->DeletePartialSelection();
    return true;
  }
  D.Beep();
  return false;
}

bool TRVEditRVData::TDeletion::MayDeleteSelection() {
  if (!D.CanDelete() || D.GetActiveSubData()) return false;
  Drop = D.GetDragDropCaretInfo();
  if (Drop && Drop->RVData != &D) Drop = nullptr;
  return !(Drop && D.IsItemPosSelected(Drop->ItemNo, Drop->ItemOffs));
}

void TRVEditRVData::TDeletion::TakeDeletionBounds() {
  int DrawStart, DrawEnd, DrawStartOffs, DrawEndOffs;
  D.GetDrawItemSelBounds(DrawStart, DrawEnd, true, DrawStartOffs, DrawEndOffs);
  D.ExpandDrawItemsToParas(DrawStart, DrawEnd, LastDraw, FirstDraw);

  // The moving end is the end before normalising: its tag goes to an emptied line.
  D.GetItemSelBounds(StartNo, StartOffs, false, EndNo, EndOffs);
  if (EndNo >= 0 && D.GetItemStyle(EndNo) == D.CurTextStyleNo)
    TagCopy = CopyTag(D.GetItem(EndNo)->Tag, D.TagsArePChars());
  D.GetItemSelBounds(StartNo, StartOffs, true, EndNo, EndOffs);
  if (Drop && (Drop->ItemNo < StartNo || (Drop->ItemNo == StartNo && Drop->ItemOffs <= StartOffs))) Drop = nullptr;
  D.Deselect(nullptr, false);
  if (StartNo > 0 && D.GetItem(StartNo)->GetContinuesPara() && StartOffs <= D.GetOffsBeforeItem(StartNo)) {
    --StartNo;
    StartOffs = D.GetOffsAfterItem(StartNo);
  }
  D.AdjustItemPosOffMarker(StartNo, StartOffs, true);
  D.AdjustItemPosOffMarker(EndNo, EndOffs, true);
  // The numbered lists whose markers go or move: their later items are numbered again.
  int ListsLast = -1;
  D.CollectListsInRange(StartNo, EndNo, true, ListsLast, ListsMarkerIndex, ListNos);
  ResultItemNo = StartNo;
  ResultOffs = StartOffs;
}

void TRVEditRVData::TDeletion::KeepDeletedCheckpoint() {
  // A persistent checkpoint on an item that goes moves to the item left at the start.
  int Target = -1;
  if (HasPersistentCheckpoint(D.GetItem(StartNo)) && StartOffs < D.GetOffsAfterItem(StartNo)) {
    Target = StartNo;
  } else {
    bool MetParaStart = false;
    for (int I = StartNo + 1; I < EndNo; ++I) {
      if (D.GetItem(I)->StartsParagraph()) {
        MetParaStart = true;
        break;
      }
      if (HasPersistentCheckpoint(D.GetItem(I))) {
        Target = I;
        break;
      }
    }
    if (!MetParaStart && EndNo > StartNo && !D.GetItem(EndNo)->StartsParagraph() &&
        EndOffs >= D.GetOffsAfterItem(EndNo) && HasPersistentCheckpoint(D.GetItem(EndNo)))
      Target = EndNo;
  }
  const int Destination =
      StartOffs <= D.GetOffsBeforeItem(StartNo) && StartNo > 0 && !D.GetItem(StartNo)->StartsParagraph() ? StartNo - 1
                                                                                                         : StartNo;
  if (Target >= 0 && Destination < Target) D.MoveCheckpointWithUndo(Target, Destination);
}

void TRVEditRVData::TDeletion::DeleteFromLastItem() {
  MinParaWidth = D.GetMinParaWidthOnOwnCanvas(EndNo);
  if (EndOffs >= D.GetOffsAfterItem(EndNo)) {
    ReachesLineEnd = EndNo + 1 >= D.GetItemCount() || !D.GetItem(EndNo + 1)->GetContinuesPara();
    D.DeleteItemWithUndo(EndNo, F);
    Collect();
    ++DeletedCount;
    if (Drop) {
      if (Drop->ItemNo == EndNo) Drop->ItemOffs = D.GetOffsAfterItem(EndNo - 1);
      --Drop->ItemNo;
    }
  } else {
    if (D.GetItemStyle(EndNo) >= 0 && EndOffs > 1) {
      D.DeleteSubstringWithUndo(EndNo, 1, EndOffs - 1);
      if (Drop && Drop->ItemNo == EndNo) Drop->ItemOffs -= EndOffs - 1;
    }
    EndItemKept = true;
    ReachesLineEnd = false;
  }
}

void TRVEditRVData::TDeletion::DeleteMiddleItems() {
  if (EndNo - StartNo - 1 <= 0) return;
  MinParaWidth = std::max(MinParaWidth, D.GetMinItemsRangeWidth(StartNo + 1, EndNo - 1));
  DeletedCount += EndNo - StartNo - 1;
  D.DeleteItemsWithUndo(StartNo + 1, EndNo - 1, F);
  Collect();
  if (Drop) {
    if (Drop->ItemNo == EndNo - 1) Drop->ItemOffs = D.GetOffsAfterItem(StartNo);
    Drop->ItemNo -= EndNo - StartNo - 1;
  }
}

void TRVEditRVData::TDeletion::DeleteFromFirstItem(int Offs1, int Offs2) {
  MinParaWidth = std::max(MinParaWidth, D.GetMinParaWidthOnOwnCanvas(StartNo));
  if (Offs1 <= D.GetOffsBeforeItem(StartNo) && Offs2 >= D.GetOffsAfterItem(StartNo)) {
    DeleteWholeFirstItem();
    return;
  }
  if (D.GetItemStyle(StartNo) >= 0 && Offs2 > Offs1) {
    D.DeleteSubstringWithUndo(StartNo, Offs1, Offs2 - Offs1);
    if (Drop && Drop->ItemNo == StartNo) Drop->ItemOffs -= Offs2 - Offs1;
  }
  ResultItemNo = StartNo;
  ResultOffs = Offs1;
  if (StartNo + 1 < D.GetItemCount() && EndItemKept) {
    D.SetContinuesParaWithUndo(StartNo + 1, true, -1, F);
    Collect();
  }
}

void TRVEditRVData::TDeletion::DeleteWholeFirstItem() {
  TCustomRVItemInfo* Item = D.GetItem(StartNo);
  const bool StartsLine = !Item->GetContinuesPara();
  const bool WholeLine =
      ReachesLineEnd && (StartsLine || (StartNo > 0 && D.GetItemStyle(StartNo - 1) == rvsListMarker));
  std::unique_ptr<TRVCPInfo> CPCopy;
  if (WholeLine && HasPersistentCheckpoint(Item)) CPCopy = Item->Checkpoint->MakeCopy(D.TagsArePChars());
  const bool LineBreak = Item->GetLineBreakBefore(), Continues = Item->GetContinuesPara();
  const int32_t ParaNo = Item->ParaNo;
  if (!WholeLine && HasPersistentCheckpoint(Item)) KeepCheckpointInParagraph(StartNo, Continues);
  D.DeleteItemWithUndo(StartNo, F);
  Collect();
  ++DeletedCount;
  if (WholeLine) {
    D.InsertEmptyTextItem(StartNo, TagCopy, ParaNo, D.CurTextStyleNo, Continues, LineBreak);
    if (CPCopy) D.AddCheckpointWithUndo(StartNo, std::move(CPCopy));
    --DeletedCount;
    ResultItemNo = StartNo;
    ResultOffs = 1;
  } else if (StartsLine && StartNo < D.GetItemCount()) {
    if (!(StartNo > 0 && D.IsProtected(StartNo, rvprParaStartProtect))) {
      D.SetContinuesParaWithUndo(StartNo, false, -1, F);
      Collect();
      if (LineBreak) {
        D.SetLineBreakWithUndo(StartNo, true, F);
        Collect();
      }
    }
    ResultItemNo = StartNo;
    ResultOffs = D.GetOffsBeforeItem(StartNo);
  } else {
    ResultItemNo = StartNo - 1;
    ResultOffs = D.GetOffsAfterItem(StartNo - 1);
    if (StartNo < D.GetItemCount() && EndItemKept) {
      D.SetContinuesParaWithUndo(StartNo, true, -1, F);
      Collect();
    }
  }
  if (Drop) {
    if (Drop->ItemNo == StartNo) {
      Drop->ItemNo = ResultItemNo;
      Drop->ItemOffs = ResultOffs;
    } else if (!WholeLine) {
      --Drop->ItemNo;
    }
  }
}

void TRVEditRVData::TDeletion::KeepCheckpointInParagraph(int ItemNo, bool Continues) {
  // The checkpoint stays in the paragraph, on the next item when it has one.
  if (ItemNo + 1 < D.GetItemCount() && D.GetItem(ItemNo + 1)->GetContinuesPara() && !D.GetItem(ItemNo + 1)->Checkpoint)
    D.MoveCheckpointWithUndo(ItemNo, ItemNo + 1);
  else if (Continues && ItemNo > 0 && !D.GetItem(ItemNo - 1)->Checkpoint)
    D.MoveCheckpointWithUndo(ItemNo, ItemNo - 1);
}

void TRVEditRVData::TDeletion::JoinDeletionSeam() {
  // What is left after a line or a table starts a paragraph of its own, as a reopen makes it.
  if (ResultItemNo + 1 < D.GetItemCount() && D.GetItem(ResultItemNo)->TestTrait(itFullLine)) {
    D.SetContinuesParaWithUndo(ResultItemNo + 1, false, -1, F);
    Collect();
  }
  // The pieces at the seam become one item when they may.
  if (ResultItemNo + 1 < D.GetItemCount() &&
      D.CanMergeTextItems(ResultItemNo, D.GetItem(ResultItemNo), false, D.GetItem(ResultItemNo + 1))) {
    if (Drop) {
      if (Drop->ItemNo == ResultItemNo + 1) {
        Drop->ItemNo = ResultItemNo;
        Drop->ItemOffs += D.GetItemLength(ResultItemNo);
      } else if (Drop->ItemNo > ResultItemNo + 1) {
        --Drop->ItemNo;
      }
    }
    D.MergeWithNextItem(ResultItemNo);
    ++DeletedCount;
  }
}

void TRVEditRVData::TDeletion::RefreshLinesAfterDeletion() {
  D.LiveSpellingItemChanged(ResultItemNo, 0, true);
  // Every line that showed a part of the selection lost that part.
  D.ReformatAfterChange(D.CaretEdit(FullReformat || D.TextWidth <= MinParaWidth, FirstDraw, LastDraw, -DeletedCount)
                            .Repainting(rvrhChangedLines));
  int DrawOffs = 0;
  D.ItemToDrawItem(ResultItemNo, ResultOffs, DrawOffs, D.CaretDrawItemNo);
  D.AdjustCaretOffMarker(true, DrawOffs);
  D.BuildCaretLine(DrawOffs - 2);
  D.UpdateCaret(true, true, false);
}

void TRVEditRVData::TDeletion::JoinParaStyles() {
  // A joined paragraph takes the paragraph style of the item at the caret.
  int First = ResultItemNo, Last = ResultItemNo;
  D.ExpandToPara(ResultItemNo, ResultItemNo, First, Last);
  const int32_t ParaNo = D.GetItem(ResultItemNo)->ParaNo;
  bool Differs = false;
  for (int I = First; I <= Last; ++I) Differs = Differs || D.GetItem(I)->ParaNo != ParaNo;
  if (!Differs) return;
  D.SetParaNoWithUndo(First, Last, ParaNo, F);
  if (F) {
    D.ReformatAfterChange(TRVItemsChange::All());
  } else {
    int D0 = 0, D1 = 0, Off = 0;
    D.ItemToDrawItem(First, D.GetOffsBeforeItem(First), Off, D0);
    D.ItemToDrawItem(Last, D.GetOffsAfterItem(Last), Off, D1);
    D.ReformatAfterChange(TRVItemsChange::Paras(D0, D1, 0));
  }
  D.SetCaretAtItem(ResultItemNo, ResultOffs, true, true);
}

}  // namespace quillamy
