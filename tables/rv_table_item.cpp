/*
 * Covers the table's life as an item of a document: building and freeing its grid, joining a
 * document, copying and loading its properties, passing style and colour work down to the cells,
 * and handing the cells out as sub-documents. Joining takes two steps: NotifyInserting binds the
 * rows to the document and prepares the cells' items, then NotifyInserted registers them, in a way
 * that depends on NewlyCreated_. Where styles are marked or renumbered, or a sub-document is asked
 * for, a cell is reached through GetEditingRVData, because an open cell editor holds the cell's
 * items itself.
 */
#include "tables/rv_table_item.h"

#include "model/rv_data.h"
#include "model/rv_item_kinds.h"
#include "model/rv_lists.h"
#include "model/rv_marker_item.h"
#include "platform/base/scope_guard.h"
#include "tables/rv_table_inplace_edit.h"

namespace quillamy {

TRVTableItemInfo::TRVTableItemInfo(TCustomRVData* RVData) : TRVTableItemInfo(1, 1, RVData) {}

TRVTableItemInfo::TRVTableItemInfo(int Rows, int Cols, TCustomRVData* RVData) : TRVFullLineItemInfo(RVData) {
  StyleNo = rvsTable;
  Fmt_ = std::make_unique<TRVTableItemFormattingInfo>(false);
  Rows_ = std::make_unique<TRVTableRows>(Rows, Cols, RVData, this);
  // Stays set until PrepareForLoad or the first insertion into a placed document clears it;
  // NotifyInserted reads it to decide whether the cells' items are notified.
  NewlyCreated_ = true;
}

TRVTableItemInfo::~TRVTableItemInfo() {
  // The editor points at this table and one of its cells, so it has to close while both still
  // exist.
  CloseInplaceEditor(false);
  ReleaseChosenCell();
  // The cells go first, while the table still says whether it is in a document: their
  // markers leave the root's list on the way. The row list stays reachable while they go
  // (items of the cells, controls among them, ask the table where it stands).
  if (Rows_) Rows_->Reset(0, 0);
  Rows_.reset();
}

// Finds the cell by address, row by row. When it is not in the grid, both outputs become -1 and
// the answer is false.
bool TRVTableItemInfo::GetCellPosition(const TRVTableCellData* Cell, int& Row, int& Col) const {
  for (int R = 0; R < RowCount(); ++R)
    for (int C = 0; C < Rows_->GetRow(R)->Count(); ++C)
      if (GetCell(R, C) == Cell) {
        Row = R;
        Col = C;
        return true;
      }
  Row = Col = -1;
  return false;
}

// The cached index is trusted only while that place still holds this table. If it was 5 and an
// item was inserted before the table, place 5 holds something else, so the search runs and 6 is
// cached. A table in no document answers -1.
int TRVTableItemInfo::GetMyItemNo() const {
  const TCustomRVData* D = GetMainRVData();
  if (!D) return -1;
  if (MyItemNo_ >= 0 && MyItemNo_ < D->GetItemCount() && D->GetItem(MyItemNo_) == this) return MyItemNo_;
  return MyItemNo_ = D->GetItemNo(this);
}

void TRVTableItemInfo::AdoptBackgroundImage(std::unique_ptr<TGraphic> Graphic) {
  AdoptOwnedBackgroundImage(Background_, std::move(Graphic), GetMainRVData());
}

std::unique_ptr<TGraphic> TRVTableItemInfo::TakeBackgroundImage() { return TakeOwnedBackgroundImage(Background_); }

TRVItemBackgroundStyle TRVTableItemInfo::GetBackgroundStyle() const { return GetOwnedBackgroundStyle(Background_); }

void TRVTableItemInfo::SetBackgroundStyle(TRVItemBackgroundStyle Value) { SetOwnedBackgroundStyle(Background_, Value); }

bool TRVTableItemInfo::TestTrait(TRVItemTrait Trait) const {
  switch (Trait) {
    case itChangesFont:
    case itUnicodeText:
    case itInTextOnlyOutput:
    case itHasSubRVData:
      return true;
    default:
      return static_cast<int>(Trait) == 12 || TRVFullLineItemInfo::TestTrait(Trait);
  }
}

bool TRVTableItemInfo::TestStyledTrait(TRVItemStyledTrait Trait, const TRVStyle* RVStyle) const {
  if (Trait == stPrintAsBitmap) return false;
  return TRVFullLineItemInfo::TestStyledTrait(Trait, RVStyle);
}

void TRVTableItemInfo::NotifyInserting(TCustomRVData* RVData, std::string& Text, bool Safe) {
  Rows_->MainRVData = RVData;
  InDocument_ = RVData != nullptr;
  for (int R = 0; R < RowCount(); ++R) {
    TRVTableRow* Row = Rows_->GetRow(R);
    for (int C = 0; C < Row->Count(); ++C)
      if (TRVTableCellData* Cell = Row->GetCell(C)) {
        Cell->SetRow(Row);
        // Guarantees that a cell entering a document has at least one item, if only an empty text.
        if (Cell->GetItemCount() == 0) Cell->AddText(std::string(), 0, 0);
        Cell->PrepareItemsForInsertion(Cell, Safe);
      }
  }
  TRVFullLineItemInfo::NotifyInserting(RVData, Text, Safe);
}

// With NotifyItems, the items are told of their insertion and their markers join the list. Without
// it only the markers join, and nested tables are walked here, to any depth, because nothing else
// would reach their cells.
void TRVTableItemInfo::RegisterCellItems(bool NotifyItems) {
  Rows_->ForEachCell([&](int, int, TRVTableCellData& Cell) {
    for (int I = 0; I < Cell.GetItemCount(); ++I) {
      if (NotifyItems) Cell.GetItem(I)->NotifyInserted(&Cell, I);
      Cell.AddMarkerToList(I);
      // A nested table registers its own cells through its NotifyInserted.
      if (auto* Nested = dynamic_cast<TRVTableItemInfo*>(Cell.GetItem(I)); Nested && !NotifyItems)
        Nested->RegisterCellItems(false);
    }
  });
}

void TRVTableItemInfo::NotifyInserted(TCustomRVData* RVData, int ItemNo) {
  TRVFullLineItemInfo::NotifyInserted(RVData, ItemNo);
  std::unique_ptr<TRVStoreSubRVData> Location;
  // A nested document counts as placed once its parent can locate it. Until then nothing is
  // registered and NewlyCreated_ keeps its value, so a later call can still do the full
  // registration.
  const bool Placed = RVData && (RVData->IsMainDocumentData() || RVData->GetParentData() == nullptr ||
                                 RVData->GetParentInfo(Location) >= 0);
  if (!Placed) return;
  // Runs on leaving, so the call below still sees the old value; the flag is cleared even if
  // registration throws.
  TScopeGuard Restore([&] { NewlyCreated_ = false; });
  // Loaded tables are not new, but the markers of their cells still join the root's list
  // (they were read while the table was in no document); joining is idempotent.
  RegisterCellItems(NewlyCreated_);
}

void TRVTableItemInfo::CopyPropertiesFrom(const TCustomRVItemInfo& Source) {
  TRVFullLineItemInfo::CopyPropertiesFrom(Source);
  const auto* T = dynamic_cast<const TRVTableItemInfo*>(&Source);
  if (!T) return;
  // Assigns the whole look in one go, so a field added to TRVTableLook is copied too. The cells,
  // the event handlers and the background picture itself are not copied here, only the picture's
  // file name.
  static_cast<TRVTableLook&>(*this) = *T;
  BestWidth = T->BestWidth;
  TextRowSeparator = T->TextRowSeparator;
  TextColSeparator = T->TextColSeparator;
  VisibleBorders.Assign(&T->VisibleBorders);
  BackgroundImageFileName = T->BackgroundImageFileName;
}

// Must agree with WriteRVFPropLines: both add one line exactly when there is a file name. With 3
// lines from the base class and a file name, the count is 4 and 4 lines are written.
int TRVTableItemInfo::CountRVFPropLines() const {
  return TRVFullLineItemInfo::CountRVFPropLines() + (BackgroundImageFileName.empty() ? 0 : 1);
}

void TRVTableItemInfo::WriteRVFPropLines(TStream& Stream) const {
  TRVFullLineItemInfo::WriteRVFPropLines(Stream);
  if (!BackgroundImageFileName.empty()) WriteRVFStrPropLine(Stream, rvspFileName, BackgroundImageFileName);
}

bool TRVTableItemInfo::SetExtraStrProperty(TRVItemStrPropId PropId, const std::string& Value) {
  if (PropId != rvspFileName) return TRVFullLineItemInfo::SetExtraStrProperty(PropId, Value);
  BackgroundImageFileName = Value;
  return true;
}

bool TRVTableItemInfo::GetExtraStrProperty(TRVItemStrPropId PropId, std::string& Value) const {
  if (PropId != rvspFileName) return TRVFullLineItemInfo::GetExtraStrProperty(PropId, Value);
  Value = BackgroundImageFileName;
  return true;
}

void TRVTableItemInfo::PrepareForLoad(TRVLoadFormat Format) {
  if (Format == rvlfRTF || Format == rvlfRVF || Format == rvlfOther) NewlyCreated_ = false;
}

void TRVTableItemInfo::FinishLoad(TRVLoadFormat Format) {
  Rows_->ForEachCell([&](int, int, TRVTableCellData& Cell) {
    for (int I = 0; I < Cell.GetItemCount(); ++I) Cell.GetItem(I)->FinishLoad(Format);
  });
}

// Position 0 asks for the first cell, 1 for the last, 2 and 3 for the chosen cell, 4 and 5 for the
// next and previous cell in Tab order. Store receives the location of the cell returned; for 4 and
// 5 it must also hold the starting cell on entry.
TCustomRVData* TRVTableItemInfo::GetSubRVData(std::unique_ptr<TRVStoreSubRVData>& Store, int Position) {
  if (Rows_->Empty()) {
    Store.reset();
    return nullptr;
  }
  int R = 0, C = 0, MR, MC;
  switch (Position) {
    case 0:
      break;
    case 1:
      R = RowCount() - 1;
      C = ColCount() - 1;
      break;
    case 4:
    case 5: {
      const auto* S = dynamic_cast<const TRVTableStoreSubRVData*>(Store.get());
      int NR, NC;
      // At either end of the Tab order the answer is null and Store keeps the old location. S
      // points into Store, so the neighbour is worked out before Store is replaced.
      if (!S || !GetTabNeighbourCell(S->Row, S->Col, Position == 4, NR, NC)) return nullptr;
      Store = std::make_unique<TRVTableStoreSubRVData>(NR, NC);
      return GetCell(NR, NC)->GetEditingRVData();
    }
    default: {
      // The selection's ends (2, 3): without a cell selection, the chosen cell.
      Store.reset();
      TRVTableCellData* Chosen =
          ChosenRow >= 0 && ChosenRow < RowCount() && ChosenCol >= 0 && ChosenCol < Rows_->GetRow(ChosenRow)->Count()
              ? GetCell(ChosenRow, ChosenCol)
              : nullptr;
      if (!Chosen || (Position != 2 && Position != 3)) return nullptr;
      Store = std::make_unique<TRVTableStoreSubRVData>(ChosenRow, ChosenCol);
      return Chosen->GetEditingRVData();
    }
  }
  // A corner slot may be covered by a merged cell, so the location stored is that of the main
  // cell. In a 3 by 3 grid whose last four slots are merged, position 1 looks at (2, 2) and stores
  // (1, 1).
  TRVTableCellData* Cell = Rows_->GetMainCell(R, C, MR, MC);
  if (!Cell) {
    Store.reset();
    return nullptr;
  }
  Store = std::make_unique<TRVTableStoreSubRVData>(MR, MC);
  return Cell->GetEditingRVData();
}

void TRVTableItemInfo::MarkUsedStyles(TRVIntegerList& UsedTextStyles, TRVIntegerList& UsedParaStyles,
                                      TRVIntegerList& UsedListStyles) {
  TRVFullLineItemInfo::MarkUsedStyles(UsedTextStyles, UsedParaStyles, UsedListStyles);
  Rows_->ForEachCell([&](int, int, TRVTableCellData& Cell) {
    Cell.GetEditingRVData()->MarkStylesInUse(UsedTextStyles, UsedParaStyles, UsedListStyles);
  });
}

// Has to reach the same documents as MarkUsedStyles; a cell left out would keep indices from the
// old numbering.
void TRVTableItemInfo::RemapStyleIndices(const TRVIntegerList& TextShift, const TRVIntegerList& ParaShift,
                                         const TRVIntegerList& ListShift) {
  TRVFullLineItemInfo::RemapStyleIndices(TextShift, ParaShift, ListShift);
  Rows_->ForEachCell([&](int, int, TRVTableCellData& Cell) {
    Cell.GetEditingRVData()->UpdateStyles(TextShift, ParaShift, ListShift);
  });
}

// Adds the colours the table's settings call for, then those of each cell and its content. With
// the default look the table itself adds clWindow and the three button colours; its rules have
// width 0, so their colours stay out.
void TRVTableItemInfo::CollectRTFColors(TRVColorList& ColorList, TRVIntegerList*, TCustomRVData*) {
  const auto Add = [&](TColor C) {
    if (C != clNone) ColorList.AddUniqueColor(C);
  };
  const auto AddBorder = [&](TRVTableBorderStyle Style, TColor Dark, TColor Light) {
    switch (Style) {
      case rvtbRaised:
      case rvtbLowered:
        Add(clBtnHighlight);
        Add(clBtnShadow);
        Add(clBtnFace);
        break;
      // A plain coloured border uses one colour; the remaining styles, raised and lowered in
      // colour, need both.
      case rvtbColor:
        Add(Dark);
        break;
      default:
        Add(Dark);
        Add(Light);
    }
  };
  Add(Color);
  AddBorder(BorderStyle, BorderColor, BorderLightColor);
  AddBorder(CellBorderStyle, CellBorderColor, CellBorderLightColor);
  if (VRuleWidth > 0) Add(VRuleColor);
  if (HRuleWidth > 0) Add(HRuleColor);
  Rows_->ForEachCell([&](int, int, TRVTableCellData& Cell) {
    Add(Cell.Color);
    Add(Cell.BorderColor);
    Add(Cell.BorderLightColor);
    Cell.MakeRTFTables(ColorList, nullptr, false);
  });
}

// Counts the documents from the one holding the table up to the root: 1 for a table in the main
// document, 2 for a table in a cell of that table, 0 for a table in no document.
int TRVTableItemInfo::NestingDepth() const {
  int Depth = 0;
  for (const TCustomRVData* D = GetMainRVData(); D; D = D->GetParentData()) ++Depth;
  return Depth;
}

void RegisterTableItemKind() { RegisterItemKind(rvsTable, ItemClassOf<TRVTableItemInfo>()); }

}  // namespace quillamy
