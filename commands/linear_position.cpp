// Linear positions: measuring walks the document down to the caret's document; moving walks it
// down to the item that holds the position and opens the cell editors on the way.
#include "commands/linear_position.h"

#include <algorithm>
#include <vector>

#include "editing/rv_editor.h"
#include "layout/rv_document_face.h"
#include "tables/rv_table_cell.h"
#include "tables/rv_table_inplace_edit.h"
#include "tables/rv_table_item.h"

namespace quillamy {

namespace {

struct TCellRef {
  int Row, Col;
  TRVTableCellData* Cell;
};

std::vector<TCellRef> CellsOf(const TRVTableItemInfo& Table) {
  std::vector<TCellRef> Cells;
  Table.Rows().ForEachCell([&Cells](int R, int C, TRVTableCellData& Cell) { Cells.push_back({R, C, &Cell}); });
  return Cells;
}

// The document a cell is read in: its open editor's, else its own.
TCustomRVData* CellDocument(TRVTableCellData* Cell) { return Cell->GetEditingRVData(); }

int ParaStartLength(const TCustomRVData& Data, int ItemNo) { return Data.GetItem(ItemNo)->GetContinuesPara() ? 0 : 1; }

int TextLength(const TCustomRVData& Data, int ItemNo) {
  const TCustomRVItemInfo* Item = Data.GetItem(ItemNo);
  const size_t Bytes = Data.GetItemTextRaw(ItemNo).size();
  return static_cast<int>((Item->ItemOptions & rvifUnicodeText) ? Bytes / 2 : Bytes);
}

int DocumentLength(TCustomRVData& Data);

int ItemLength(TCustomRVData& Data, int ItemNo) {
  TCustomRVItemInfo* Item = Data.GetItem(ItemNo);
  int L = ParaStartLength(Data, ItemNo);
  if (Item->StyleNo >= 0) return L + TextLength(Data, ItemNo);
  if (auto* Table = dynamic_cast<TRVTableItemInfo*>(Item)) {
    for (const TCellRef& C : CellsOf(*Table)) L += DocumentLength(*CellDocument(C.Cell));
    return L + 1;
  }
  return L + 1;
}

int DocumentLength(TCustomRVData& Data) {
  int L = 0;
  for (int I = 0; I < Data.GetItemCount(); ++I) L += ItemLength(Data, I);
  return L;
}

// Adds to Count what stands before the caret (CaretItem, CaretOffs of Target); true when
// Target was inside Data.
bool CountBefore(TCustomRVData& Data, const TCustomRVData* Target, int CaretItem, int CaretOffs, int& Count) {
  if (&Data == Target) {
    for (int I = 0; I < CaretItem && I < Data.GetItemCount(); ++I) Count += ItemLength(Data, I);
    if (CaretItem >= Data.GetItemCount()) return true;
    if (Data.GetItem(CaretItem)->StyleNo >= 0)
      Count += ParaStartLength(Data, CaretItem) + CaretOffs - 1;
    else if (CaretOffs > 0)
      Count += ItemLength(Data, CaretItem);
    else
      Count += ParaStartLength(Data, CaretItem);
    return true;
  }
  for (int I = 0; I < Data.GetItemCount(); ++I) {
    auto* Table = dynamic_cast<TRVTableItemInfo*>(Data.GetItem(I));
    if (!Table) {
      Count += ItemLength(Data, I);
      continue;
    }
    Count += ParaStartLength(Data, I);
    for (const TCellRef& C : CellsOf(*Table)) {
      TCustomRVData& Doc = C.Cell == Target ? *C.Cell : *CellDocument(C.Cell);
      // Not found there, the walk has added the cell's whole length.
      if (CountBefore(Doc, Target, CaretItem, CaretOffs, Count)) return true;
    }
    Count += 1;
  }
  return false;
}

struct THit {
  // The cells to open, outermost first; empty for the editor's own document.
  std::vector<std::pair<TRVTableItemInfo*, TCellRef>> Path;
  int ItemNo = -1, Offs = 0;
};

bool FindPosition(TCustomRVData& Data, int& Remaining, THit& Hit) {
  for (int I = 0; I < Data.GetItemCount(); ++I) {
    TCustomRVItemInfo* Item = Data.GetItem(I);
    if (auto* Table = dynamic_cast<TRVTableItemInfo*>(Item)) {
      if (I > 0 && ParaStartLength(Data, I)) --Remaining;
      if (Remaining == 0) {
        Hit.ItemNo = I;
        Hit.Offs = 0;
        return true;
      }
      for (const TCellRef& C : CellsOf(*Table)) {
        --Remaining;
        Hit.Path.push_back({Table, C});
        if (FindPosition(*CellDocument(C.Cell), Remaining, Hit)) return true;
        Hit.Path.pop_back();
      }
      --Remaining;
      if (Remaining == 0) {
        Hit.ItemNo = I;
        Hit.Offs = 1;
        return true;
      }
      continue;
    }
    const int L = ItemLength(Data, I) - (I == 0 ? 1 : 0);
    if (L >= Remaining) {
      if (I > 0 && ParaStartLength(Data, I)) --Remaining;
      const int Offs = Remaining + (Item->StyleNo >= 0 ? 1 : 0);
      Hit.ItemNo = I;
      Hit.Offs = std::clamp(Offs, Data.GetOffsBeforeItem(I), Data.GetOffsAfterItem(I));
      return true;
    }
    Remaining -= L;
  }
  return false;
}

}  // namespace

int LinearCaretOffset(TCustomViruZoviEdit* Editor) {
  TCustomViruZoviEdit* Inner = Editor->GetInnermostEditor();
  const int CaretItem = Inner->GetCaretItemNo();
  if (CaretItem < 0) return 0;
  int Count = 0;
  CountBefore(Editor->Document(), &Inner->Document(), CaretItem, Inner->GetCaretOffset(), Count);
  return Count - 1;
}

void MoveCaretToLinearOffset(TCustomViruZoviEdit* Editor, int Position) {
  if (Position < 0) return;
  int Remaining = Position;
  THit Hit;
  if (!FindPosition(Editor->Document(), Remaining, Hit)) return;
  TRVDocumentFace Doc = DocumentFace(*Editor);
  if (Hit.Path.empty()) {
    // A position in the editor's own document closes the cell editor that is open.
    if (auto* Table = dynamic_cast<TRVTableItemInfo*>(Editor->GetActiveSubItem())) Table->CloseInplaceEditor(true);
  } else {
    for (auto& [Table, Cell] : Hit.Path) Table->EditCellEx(Cell.Row, Cell.Col, true);
    TRVTableItemInfo* Last = Hit.Path.back().first;
    TRVTableInplaceEdit* Cell = Last->GetInplaceEditor();
    if (!Cell) return;
    Doc = DocumentFace(*Cell);
  }
  Doc.SetSelectionBounds(Hit.ItemNo, Hit.Offs, Hit.ItemNo, Hit.Offs);
  Editor->Invalidate();
}

}  // namespace quillamy
