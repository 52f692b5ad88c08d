// Style operations applied to many cells at once: each cell's items visit a window-less scratch
// editor, which applies the operation with its own undo; the groups it recorded are kept, one
// per changed cell, in one record of the document's history.
#include <memory>

#include "editing/rv_edit_data.h"
#include "editing/rv_edit_owner.h"
#include "layout/rv_viewer.h"
#include "model/rv_style.h"
#include "platform/base/exceptions.h"
#include "platform/base/scope_guard.h"
#include "tables/rv_table_item.h"
#include "tables/rv_table_undo.h"

namespace quillamy {

namespace {

// An editor without a window over the main document's style sheet; its style conversions ask
// the main editor's handler.
class TRVTableScratchEditor : public TCustomViruZovi, public TRVEditOwner {
 public:
  explicit TRVTableScratchEditor(TRVEditRVData& Main) : Main_(Main) {
    InitData();
    SetStyle(Main.GetRVStyle());
    SetOptions(Main.GetOptions());
    auto* Root = dynamic_cast<TRVEditRVData*>(Main.GetAbsoluteRootData());
    // Only a limit of exactly 0 on the root's list carries over; any other limit, or no root,
    // gives -1.
    Data().UndoList->SetGroupLimit(Root && Root->UndoList->GetGroupLimit() == 0 ? 0 : -1);
  }
  std::string ClassName() const override { return "TRVTableScratchEditor"; }
  TRVEditRVData& Data() { return static_cast<TRVEditRVData&>(*GetRVData()); }
  // Without a root editor the answer is false, which ApplyStyleOperation takes as "keep the
  // style".
  bool DoStyleConversion(int32_t StyleNo, int UserData, bool AppliedToText, int32_t& NewStyleNo) override {
    auto* Root = dynamic_cast<TRVEditRVData*>(Main_.GetAbsoluteRootData());
    TRVEditOwner* Ed = Root ? Root->Editor() : nullptr;
    return Ed && Ed->DoStyleConversion(StyleNo, UserData, AppliedToText, NewStyleNo);
  }

 protected:
  std::unique_ptr<TViruZoviRVData> CreateRVData() override { return std::make_unique<TRVEditRVData>(this); }

 private:
  TRVEditRVData& Main_;
};

// The style operation of the kind on the whole scratch document, in one group of its own.
void ApplyStyleOperation(TRVTableScratchEditor& Scratch, int Kind, int Param) {
  TRVEditRVData& D = Scratch.Data();
  const int N = D.GetItemCount();
  if (N == 0) return;
  if (Kind == 1) {
    D.BeginUndoGroup(rvugParaStyle, false);
    bool Full = false;
    D.SetParaNoWithUndo(0, N - 1, Param, Full);
    return;
  }
  if (Kind == 2) {
    // Every paragraph's style through the handler; a style it does not know stays.
    const TRVStyle* S = D.GetRVStyle();
    TRVIntegerList List;
    bool Any = false;
    for (int I = 0; I < N; ++I) {
      const int32_t Old = D.GetItem(I)->ParaNo;
      int32_t New = Old;
      // A refused or impossible answer falls back to the old style: with 5 paragraph styles, -1
      // and 5 are both turned down.
      if (!Scratch.DoStyleConversion(Old, Param, false, New) || New < 0 || !S || New >= S->ParaStyles().Count())
        New = Old;
      Any = Any || New != Old;
      List.Add(New);
    }
    // Leaving before a group is opened adds nothing to the undo list, and ApplyToCells tells a
    // changed cell by that list.
    if (!Any) return;
    D.BeginUndoGroup(rvugParaStyle, false);
    bool Full = false;
    D.SetParaNoListWithUndo(0, List, Full);
    return;
  }
  D.BeginUndoGroup(rvugTextStyle, false);
  for (int I = 0; I < N; ++I) {
    TCustomRVItemInfo* Item = D.GetItem(I);
    // Negative style numbers belong to items that are not text.
    if (Item->StyleNo < 0) continue;
    int32_t NewStyle = Item->StyleNo;
    if (Scratch.DoStyleConversion(Item->StyleNo, Param, true, NewStyle) && NewStyle != Item->StyleNo && NewStyle >= 0 &&
        D.GetRVStyle() && NewStyle < D.GetRVStyle()->TextStyles().Count())
      D.SetStyleNoWithUndo(I, NewStyle);
  }
}

}  // namespace

// One scratch editor serves the cells in turn, and their items are moved into it rather than
// copied. With SelectedOnly the method also opens the table's undo group, brackets the work with
// StartModification and FinishModification and signals the change; without it, none of these is
// done here.
void TRVTableItemInfo::ApplyToCells(int Kind, int Param, bool SelectedOnly) {
  if (!(Options & rvtoEditing)) return;
  TRVEditRVData* E = GetEditData();
  if (!E || Kind < 0 || Kind > 2) return;
  const int I = GetMyItemNo();
  int32_t W0 = 0;
  if (SelectedOnly) {
    if (!CellsSelected || !CanChange()) return;
    W0 = StartModification(I);
    BeginTableUndoGroup();
  }
  bool Grouped = SelectedOnly, WasChanged = false;
  // Closes the undo group if something below throws. The normal path clears Grouped and closes it
  // by hand, so it is closed once, after FinishModification and before SignalChange.
  TScopeGuard EndGroup([&] {
    if (Grouped) EndTableUndoGroup();
  });
  {
    TRVTableScratchEditor Scratch(*E);
    TRVUndoMultiCellsModify* Record = nullptr;
    Rows_->ForEachCell([&](int R, int C, TRVTableCellData& Cell) {
      if (SelectedOnly && !IsCellSelected(R, C)) return;
      bool Allow = true;
      if (OnCellEditing) OnCellEditing(this, R, C, true, Allow);
      if (!Allow) return;
      TRVEditRVData& D = Scratch.Data();
      D.Clear();
      MoveItemsToEnd(Cell, 0, D);
      // Brings the items home on each way out of the callback, early returns and exceptions
      // included; otherwise the cell would stay empty.
      TScopeGuard Back([&] { MoveItemsToEnd(D, 0, Cell); });
      ApplyStyleOperation(Scratch, Kind, Param);
      if (D.UndoList->Count() == 0) return;
      WasChanged = true;
      Changed();
      // The record is made at the first changed cell, so an operation that changes nothing leaves
      // none in the history. The list owns it; Record only points to it.
      if (!Record)
        if (TRVUndoList* L = E->GetUndoList()) {
          auto New = std::make_unique<TRVUndoMultiCellsModify>();
          New->Kind = rvuk_ModifyItem;
          New->ItemNo = I;
          New->NestedList = std::make_unique<TRVUndoList>(E->GetAbsoluteRootData());
          Record = New.get();
          L->AddInfo(std::move(New));
        }
      if (!Record) return;
      // The three vectors run in parallel, one entry per changed cell. GroupCounts tells how many
      // groups at the front of NestedList are the cell's, and must be read before the loop below
      // empties the scratch list.
      Record->CellRows.push_back(R);
      Record->CellCols.push_back(C);
      Record->GroupCounts.push_back(D.UndoList->Count());
      while (D.UndoList->Count() > 0) Record->NestedList->AddInfos(D.UndoList->TakeGroup(0));
    });
  }
  E->Items().Touch();
  if (Kind == 0) RewindLiveSpellingToTable();
  if (SelectedOnly) {
    if (WasChanged) FinishModification(I, W0);
    Grouped = false;
    EndTableUndoGroup();
    if (WasChanged) SignalChange();
  }
}

// ---- the record ----

bool TRVUndoMultiCellsModify::RequiresFullReformatBefore(TRVEditRVData& RVData) {
  SavedMinWidth = RVData.DrawItems.Count() > 0 ? RVData.GetMinParaWidthOnOwnCanvas(ItemNo) : 0;
  return SavedMinWidth >= RVData.TextWidth;
}

bool TRVUndoMultiCellsModify::RequiresFullReformatAfter(TRVEditRVData& RVData) {
  if (RVData.DrawItems.Count() == 0) return false;
  const int32_t W = RVData.GetMinParaWidthOnOwnCanvas(ItemNo);
  // With a text width of 500 and a saved width of 480, a new width of 520 asks for a full
  // reformat, while 490 or 500 does not.
  return W != SavedMinWidth && W > RVData.TextWidth;
}

// Undoes the cells in the order they were recorded and builds the opposite record on the way, from
// the redo groups each scratch undo leaves. Redo runs through the same method, with IsRedo
// flipped. The entries are erased as they are used, so a record serves once.
void TRVUndoMultiCellsModify::Undo(TRVEditRVData& RVData) {
  TRVTableItemInfo& T = UndoTableOf(RVData, ItemNo);
  TRVUndoMultiCellsModify* Opposite = nullptr;
  if (TRVUndoList* L = RVData.GetUndoList()) {
    auto New = std::make_unique<TRVUndoMultiCellsModify>();
    New->Kind = rvuk_ModifyItem;
    New->ItemNo = ItemNo;
    New->IsRedo = !IsRedo;
    New->NestedList = std::make_unique<TRVUndoList>(L->DocData);
    Opposite = New.get();
    L->AddInfo(std::move(New));
  }
  TRVTableScratchEditor Scratch(RVData);
  TRVEditRVData& D = Scratch.Data();
  while (!CellRows.empty() && NestedList && NestedList->Count() > 0) {
    TRVTableCellData* Cell = T.GetCell(CellRows[0], CellCols[0]);
    if (!Cell) throw EViruZoviError("Invalid row or column index");
    D.Clear();
    MoveItemsToEnd(*Cell, 0, D);
    TScopeGuard Back([&] { MoveItemsToEnd(D, 0, *Cell); });
    // Groups come off the front: with counts 1 and 1, the second cell's group has moved to index 0
    // by the time its turn comes.
    for (int G = 0; G < GroupCounts[0] && NestedList->Count() > 0; ++G) D.UndoList->AddInfos(NestedList->TakeGroup(0));
    D.UndoList->Undo(D);
    if (Opposite) {
      Opposite->CellRows.push_back(CellRows[0]);
      Opposite->CellCols.push_back(CellCols[0]);
      Opposite->GroupCounts.push_back(D.RedoList->Count());
      while (D.RedoList->Count() > 0) Opposite->NestedList->AddInfos(D.RedoList->TakeGroup(0));
    }
    CellRows.erase(CellRows.begin());
    CellCols.erase(CellCols.begin());
    GroupCounts.erase(GroupCounts.begin());
  }
  T.Changed();
  RVData.Items().Touch();
}

}  // namespace quillamy
