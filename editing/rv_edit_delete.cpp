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

bool TRVEditRVData::DeleteSelection() {
  // A block of table cells selected while the document's own selection is collapsed on the
  // table: the table deletes what its block holds.
  int S = -1, SO = 0, E = -1, EO = 0;
  GetSelectionBounds(S, SO, E, EO, true);
  const bool Collapsed = S < 0 || E < 0 || (S == E && SO == EO);
  if (!SelectionExists() || (Collapsed && PartialSelectedItem)) {
    if (!PartialSelectedItem) return true;
    if (PartialSelectedItem->CanDeletePartialSelection()) {
      PartialSelectedItem->DeletePartialSelection();
      return true;
    }
    Beep();
    return false;
  }
  if (!CanDelete() || GetActiveSubData()) {
    Beep();
    return false;
  }
  TRVDragDropCaretInfo* Drop = GetDragDropCaretInfo();
  if (Drop && Drop->RVData != this) Drop = nullptr;
  if (Drop && IsItemPosSelected(Drop->ItemNo, Drop->ItemOffs)) {
    Beep();
    return false;
  }
  BeginUndoGroup(rvugDelete, true);

  int DrawStart, DrawEnd, DrawStartOffs, DrawEndOffs;
  GetDrawItemSelBounds(DrawStart, DrawEnd, true, DrawStartOffs, DrawEndOffs);
  int FirstDraw, LastDraw;
  ExpandDrawItemsToParas(DrawStart, DrawEnd, LastDraw, FirstDraw);

  int StartNo, StartOffs, EndNo, EndOffs;
  // The moving end is the end before normalising: its tag goes to an emptied line.
  GetItemSelBounds(StartNo, StartOffs, false, EndNo, EndOffs);
  TRVTag TagCopy;
  if (EndNo >= 0 && GetItemStyle(EndNo) == CurTextStyleNo) TagCopy = CopyTag(GetItem(EndNo)->Tag, TagsArePChars());
  GetItemSelBounds(StartNo, StartOffs, true, EndNo, EndOffs);
  if (Drop && (Drop->ItemNo < StartNo || (Drop->ItemNo == StartNo && Drop->ItemOffs <= StartOffs))) Drop = nullptr;
  Deselect(nullptr, false);
  if (StartNo > 0 && GetItem(StartNo)->GetContinuesPara() && StartOffs <= GetOffsBeforeItem(StartNo)) {
    --StartNo;
    StartOffs = GetOffsAfterItem(StartNo);
  }
  AdjustItemPosOffMarker(StartNo, StartOffs, true);
  AdjustItemPosOffMarker(EndNo, EndOffs, true);
  // The numbered lists whose markers go or move: their later items are numbered again.
  int ListsLast = -1, ListsMarkerIndex = -1;
  std::unique_ptr<TRVIntegerList> ListNos;
  CollectListsInRange(StartNo, EndNo, true, ListsLast, ListsMarkerIndex, ListNos);

  bool FullReformat = false, F = false;
  const auto Collect = [&] { FullReformat = FullReformat || F; };
  int32_t MinParaWidth = 0;
  int DeletedCount = 0;
  bool ReachesLineEnd = true, EndItemKept = false;
  int ResultItemNo = StartNo, ResultOffs = StartOffs;

  // A persistent checkpoint on an item that goes moves to the item left at the start.
  {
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
          EndOffs >= GetOffsAfterItem(EndNo) && HasPersistentCheckpoint(GetItem(EndNo)))
        Target = EndNo;
    }
    const int Destination =
        StartOffs <= GetOffsBeforeItem(StartNo) && StartNo > 0 && !GetItem(StartNo)->StartsParagraph() ? StartNo - 1
                                                                                                       : StartNo;
    if (Target >= 0 && Destination < Target) MoveCheckpointWithUndo(Target, Destination);
  }

  const auto DeleteLast = [&] {
    MinParaWidth = GetMinParaWidthOnOwnCanvas(EndNo);
    if (EndOffs >= GetOffsAfterItem(EndNo)) {
      ReachesLineEnd = EndNo + 1 >= GetItemCount() || !GetItem(EndNo + 1)->GetContinuesPara();
      DeleteItemWithUndo(EndNo, F);
      Collect();
      ++DeletedCount;
      if (Drop) {
        if (Drop->ItemNo == EndNo) Drop->ItemOffs = GetOffsAfterItem(EndNo - 1);
        --Drop->ItemNo;
      }
    } else {
      if (GetItemStyle(EndNo) >= 0 && EndOffs > 1) {
        DeleteSubstringWithUndo(EndNo, 1, EndOffs - 1);
        if (Drop && Drop->ItemNo == EndNo) Drop->ItemOffs -= EndOffs - 1;
      }
      EndItemKept = true;
      ReachesLineEnd = false;
    }
  };
  const auto DeleteMiddle = [&] {
    if (EndNo - StartNo - 1 <= 0) return;
    MinParaWidth = std::max(MinParaWidth, GetMinItemsRangeWidth(StartNo + 1, EndNo - 1));
    DeletedCount += EndNo - StartNo - 1;
    DeleteItemsWithUndo(StartNo + 1, EndNo - 1, F);
    Collect();
    if (Drop) {
      if (Drop->ItemNo == EndNo - 1) Drop->ItemOffs = GetOffsAfterItem(StartNo);
      Drop->ItemNo -= EndNo - StartNo - 1;
    }
  };
  const auto DeleteFirst = [&](int Offs1, int Offs2) {
    MinParaWidth = std::max(MinParaWidth, GetMinParaWidthOnOwnCanvas(StartNo));
    TCustomRVItemInfo* Item = GetItem(StartNo);
    if (Offs1 <= GetOffsBeforeItem(StartNo) && Offs2 >= GetOffsAfterItem(StartNo)) {
      const bool StartsLine = !Item->GetContinuesPara();
      const bool WholeLine =
          ReachesLineEnd && (StartsLine || (StartNo > 0 && GetItemStyle(StartNo - 1) == rvsListMarker));
      std::unique_ptr<TRVCPInfo> CPCopy;
      if (WholeLine && HasPersistentCheckpoint(Item)) CPCopy = Item->Checkpoint->MakeCopy(TagsArePChars());
      const bool LineBreak = Item->GetLineBreakBefore(), Continues = Item->GetContinuesPara();
      const int32_t ParaNo = Item->ParaNo;
      if (!WholeLine && HasPersistentCheckpoint(Item)) {
        // The checkpoint stays in the paragraph, on the next item when it has one.
        if (StartNo + 1 < GetItemCount() && GetItem(StartNo + 1)->GetContinuesPara() &&
            !GetItem(StartNo + 1)->Checkpoint)
          MoveCheckpointWithUndo(StartNo, StartNo + 1);
        else if (Continues && StartNo > 0 && !GetItem(StartNo - 1)->Checkpoint)
          MoveCheckpointWithUndo(StartNo, StartNo - 1);
      }
      DeleteItemWithUndo(StartNo, F);
      Collect();
      ++DeletedCount;
      if (WholeLine) {
        InsertEmptyTextItem(StartNo, TagCopy, ParaNo, CurTextStyleNo, Continues, LineBreak);
        if (CPCopy) AddCheckpointWithUndo(StartNo, std::move(CPCopy));
        --DeletedCount;
        ResultItemNo = StartNo;
        ResultOffs = 1;
      } else if (StartsLine && StartNo < GetItemCount()) {
        if (!(StartNo > 0 && IsProtected(StartNo, rvprParaStartProtect))) {
          SetContinuesParaWithUndo(StartNo, false, -1, F);
          Collect();
          if (LineBreak) {
            SetLineBreakWithUndo(StartNo, true, F);
            Collect();
          }
        }
        ResultItemNo = StartNo;
        ResultOffs = GetOffsBeforeItem(StartNo);
      } else {
        ResultItemNo = StartNo - 1;
        ResultOffs = GetOffsAfterItem(StartNo - 1);
        if (StartNo < GetItemCount() && EndItemKept) {
          SetContinuesParaWithUndo(StartNo, true, -1, F);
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
    } else {
      if (GetItemStyle(StartNo) >= 0 && Offs2 > Offs1) {
        DeleteSubstringWithUndo(StartNo, Offs1, Offs2 - Offs1);
        if (Drop && Drop->ItemNo == StartNo) Drop->ItemOffs -= Offs2 - Offs1;
      }
      ResultItemNo = StartNo;
      ResultOffs = Offs1;
      if (StartNo + 1 < GetItemCount() && EndItemKept) {
        SetContinuesParaWithUndo(StartNo + 1, true, -1, F);
        Collect();
      }
    }
  };

  if (StartNo == EndNo) {
    ReachesLineEnd = EndNo + 1 >= GetItemCount() || !GetItem(EndNo + 1)->GetContinuesPara();
    DeleteFirst(StartOffs, EndOffs);
  } else {
    DeleteLast();
    DeleteMiddle();
    DeleteFirst(StartOffs, GetOffsAfterItem(StartNo));
  }

  // What is left after a line or a table starts a paragraph of its own, as a reopen makes it.
  if (ResultItemNo + 1 < GetItemCount() && GetItem(ResultItemNo)->TestTrait(itFullLine)) {
    SetContinuesParaWithUndo(ResultItemNo + 1, false, -1, F);
    Collect();
  }

  // The pieces at the seam become one item when they may.
  if (ResultItemNo + 1 < GetItemCount() &&
      CanMergeTextItems(ResultItemNo, GetItem(ResultItemNo), false, GetItem(ResultItemNo + 1))) {
    if (Drop) {
      if (Drop->ItemNo == ResultItemNo + 1) {
        Drop->ItemNo = ResultItemNo;
        Drop->ItemOffs += GetItemLength(ResultItemNo);
      } else if (Drop->ItemNo > ResultItemNo + 1) {
        --Drop->ItemNo;
      }
    }
    MergeWithNextItem(ResultItemNo);
    ++DeletedCount;
  }
  LiveSpellingItemChanged(ResultItemNo, 0, true);
  // Every line that showed a part of the selection lost that part.
  ReformatAfterChange(CaretEdit(FullReformat || TextWidth <= MinParaWidth, FirstDraw, LastDraw, -DeletedCount)
                          .Repainting(rvrhChangedLines));

  int DrawOffs = 0;
  ItemToDrawItem(ResultItemNo, ResultOffs, DrawOffs, CaretDrawItemNo);
  AdjustCaretOffMarker(true, DrawOffs);
  BuildCaretLine(DrawOffs - 2);
  UpdateCaret(true, true, false);

  // A joined paragraph takes the paragraph style of the item at the caret.
  {
    int First = ResultItemNo, Last = ResultItemNo;
    ExpandToPara(ResultItemNo, ResultItemNo, First, Last);
    const int32_t ParaNo = GetItem(ResultItemNo)->ParaNo;
    bool Differs = false;
    for (int I = First; I <= Last; ++I) Differs = Differs || GetItem(I)->ParaNo != ParaNo;
    if (Differs) {
      SetParaNoWithUndo(First, Last, ParaNo, F);
      if (F) {
        ReformatAfterChange(TRVItemsChange::All());
      } else {
        int D0 = 0, D1 = 0, Off = 0;
        ItemToDrawItem(First, GetOffsBeforeItem(First), Off, D0);
        ItemToDrawItem(Last, GetOffsAfterItem(Last), Off, D1);
        ReformatAfterChange(TRVItemsChange::Paras(D0, D1, 0));
      }
      SetCaretAtItem(ResultItemNo, ResultOffs, true, true);
    }
  }
  if (ListNos && ListNos->Count() > 0)
    ReformatListsAfter(GetFirstParaItem(ResultItemNo) - 1, ListsMarkerIndex, -1, ListNos.get());
  Change(true);
  DoSelect();
  return true;
}

}  // namespace quillamy
