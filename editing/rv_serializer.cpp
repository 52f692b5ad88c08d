/*
 * Walks a document depth first and records the path as a list of runs, each with the serial its
 * first item gets. Forward moves grow the list through NextStep; backward moves and jumps cut its
 * tail, so that the current entry is the last one whenever a move ends. Entries refer to one
 * another by index, and a parent's index is lower than its child's, so cutting the tail leaves
 * none dangling. The position setters search the recorded runs first and walk on only when the
 * target is not there.
 */
#include "editing/rv_serializer.h"

#include "editing/rv_edit_data.h"
#include "layout/rv_formatted_data.h"
#include "model/rv_data.h"

namespace quillamy {

namespace {
constexpr int FirstCell = 0;
constexpr int NextCell = 4;

int ItemCount(TCustomRVData* D) { return D->GetEditingRVData()->GetItemCount(); }
}  // namespace

TRVSerializer::TRVSerializer(TCustomRVData* RVData) : RootData_(RVData) {
  Entries_.push_back(std::make_unique<TRVSerEntry>(RVData, 0));
}

TRVSerEntry& TRVSerializer::Append(TCustomRVData* RVData, int StartSerial) {
  Entries_.push_back(std::make_unique<TRVSerEntry>(RVData, StartSerial));
  Current_ = static_cast<int>(Entries_.size()) - 1;
  return *Entries_.back();
}

// A run that has reached no item yet answers one less than its StartSerial, because its ItemNo is
// FirstItemNo - 1. An empty cell started at serial 5 thus gives 4, and the run after it starts at
// 5 again.
int TRVSerializer::LastSerial() const {
  const TRVSerEntry& L = *Entries_.back();
  return L.StartSerial + L.ItemNo - L.FirstItemNo;
}

void TRVSerializer::CutAfter(int Index) {
  Entries_.resize(static_cast<size_t>(Index) + 1);
  Current_ = Index;
}

// For a text, a table with two one-item cells and another text, the runs start at 0 (root), 2 and
// 3 (cells) and 4 (a continuation with FirstItemNo 2); the table itself has serial 1. Each pass
// advances the current run or appends another and tries again, which is how empty cells are
// passed. On failure the list may be left half changed, and Next puts it back.
bool TRVSerializer::NextStep() {
  for (;;) {
    // Append may reallocate the vector, but the entries are separate heap objects, so E and P stay
    // valid.
    TRVSerEntry& E = *Entries_[static_cast<size_t>(Current_)];
    TCustomRVData* D = E.RVData->GetEditingRVData();
    if (E.ItemNo < D->GetItemCount() - 1) {
      ++E.ItemNo;
      std::unique_ptr<TRVStoreSubRVData> Store;
      TCustomRVData* Cell = D->GetItem(E.ItemNo)->GetSubRVData(Store, FirstCell);
      if (!Cell) return true;
      const int Parent = Current_;
      const int TableItemNo = E.ItemNo;
      TRVSerEntry& C = Append(Cell->GetEditedRVData(), LastSerial() + 1);
      C.ParentIndex = Parent;
      C.TableItemNo = TableItemNo;
      C.CellStore = std::move(Store);
      continue;
    }
    if (!E.CellStore) return false;
    // The step to the next cell works on a copy, as this entry must go on naming its own cell for
    // a later step back and for ChooseCurrentCell.
    std::unique_ptr<TRVStoreSubRVData> Copy = E.CellStore->CreateCopy();
    const int ParentIndex = E.ParentIndex;
    const int TableItemNo = E.TableItemNo;
    TRVSerEntry& P = *Entries_[static_cast<size_t>(ParentIndex)];
    TCustomRVItemInfo* Table = P.RVData->GetEditingRVData()->GetItem(TableItemNo);
    if (TCustomRVData* Cell = Copy ? Table->GetSubRVData(Copy, NextCell) : nullptr) {
      TRVSerEntry& C = Append(Cell->GetEditedRVData(), LastSerial() + 1);
      C.ParentIndex = ParentIndex;
      C.TableItemNo = TableItemNo;
      C.CellStore = std::move(Copy);
      continue;
    }
    // The table's last cell is done: on in the data that holds the table.
    const int Serial = LastSerial();
    if (P.ItemNo >= ItemCount(P.RVData) - 1) {
      // The table ends its data: climb further. What the climb passes stays in the list until
      // the continuation below (or the end) settles where the walk is.
      Current_ = ParentIndex;
      TRVSerEntry& Up = P;
      if (!Up.CellStore) return false;
      // Continue from the parent's cell as if its last item had just been reached.
      std::unique_ptr<TRVStoreSubRVData> UpCopy = Up.CellStore->CreateCopy();
      // This run holds no items: ItemNo is the last index of the data and FirstItemNo one past it.
      // The next pass therefore goes straight to the next cell of the outer table, while
      // LastSerial still answers Serial.
      TRVSerEntry& Cont = Append(Up.RVData, Serial + 1);
      Cont.ContinuedIndex = ParentIndex;
      Cont.ParentIndex = Up.ParentIndex;
      Cont.TableItemNo = Up.TableItemNo;
      Cont.CellStore = std::move(UpCopy);
      Cont.FirstItemNo = Up.ItemNo + 1;
      Cont.ItemNo = Up.ItemNo;
      continue;
    }
    // Items after a table need a run of their own, since their serials no longer follow from the
    // earlier StartSerial. The run takes over the place in the outer table, if there is one, so
    // that its end leads on to the next cell there.
    TRVSerEntry& Cont = Append(P.RVData, Serial + 1);
    Cont.ContinuedIndex = ParentIndex;
    Cont.ParentIndex = P.ParentIndex;
    Cont.TableItemNo = P.TableItemNo;
    if (P.CellStore) Cont.CellStore = P.CellStore->CreateCopy();
    Cont.FirstItemNo = P.ItemNo + 1;
    Cont.ItemNo = P.ItemNo;
  }
}

bool TRVSerializer::Next() {
  // At the end the walk keeps its place: the entries the attempt added go, so the current
  // entry is always the last one.
  const size_t Count = Entries_.size();
  const int Cur = Current_;
  // Of the old entries NextStep changes only the current one's ItemNo, for instance by moving it
  // onto a last table whose cells are all empty.
  const int ItemNo = Entries_[static_cast<size_t>(Cur)]->ItemNo;
  if (NextStep()) return true;
  Entries_.resize(Count);
  Current_ = Cur;
  Entries_[static_cast<size_t>(Cur)]->ItemNo = ItemNo;
  AtEnd_ = true;
  return false;
}

bool TRVSerializer::Prev() {
  if (AtEnd_) {
    AtEnd_ = false;
    return true;
  }
  // Leaving a run drops it. The entry before a later cell is an earlier one, and the entry before
  // a first cell is its parent, whose ItemNo still names the table.
  TRVSerEntry& E = *Entries_[static_cast<size_t>(Current_)];
  --E.ItemNo;
  if (E.ItemNo >= E.FirstItemNo) return true;
  if (Current_ == 0) {
    E.ItemNo = -1;
    return false;
  }
  CutAfter(Current_ - 1);
  // An empty continuation (left where a table ended its cell) holds no item to rest on.
  while (Current_ > 0 &&
         Entries_[static_cast<size_t>(Current_)]->ItemNo < Entries_[static_cast<size_t>(Current_)]->FirstItemNo)
    CutAfter(Current_ - 1);
  return true;
}

void TRVSerializer::GetCurrentPosition(TCustomRVData*& RVData, int& ItemNo) const {
  const TRVSerEntry& E = *Entries_[static_cast<size_t>(Current_)];
  RVData = E.RVData;
  ItemNo = E.ItemNo;
}

int TRVSerializer::GetCurrentSerial() const {
  const TRVSerEntry& E = *Entries_[static_cast<size_t>(Current_)];
  return E.StartSerial + E.ItemNo - E.FirstItemNo;
}

// Tables split one data into several runs, so the search goes from the latest run to the first
// that starts at or before ItemNo. The run's upper end is not compared: the walk must already have
// reached the item.
int TRVSerializer::GetSerialOf(TCustomRVData* RVData, int ItemNo) const {
  if (Fresh()) return -1;
  for (size_t I = Entries_.size(); I-- > 0;) {
    const TRVSerEntry& E = *Entries_[I];
    if (E.RVData != RVData) continue;
    if (E.FirstItemNo <= ItemNo) return E.StartSerial + ItemNo - E.FirstItemNo;
  }
  return -1;
}

bool TRVSerializer::BackToSerial(int Serial) {
  // SetSerial(-1) still succeeds: ForwardToSerial finds the position already at -1.
  if (Serial == -1) {
    CutAfter(0);
    Entries_[0]->ItemNo = -1;
    AtEnd_ = false;
    return false;
  }
  if (Fresh()) return false;
  for (size_t I = Entries_.size(); I-- > 0;) {
    TRVSerEntry& E = *Entries_[I];
    if (E.StartSerial > Serial) continue;
    if (E.StartSerial + E.ItemNo - E.FirstItemNo < Serial) return false;
    CutAfter(static_cast<int>(I));
    // One item short of the target, so that Next makes the last step and enters the cells if the
    // target is a table. For serial 5 in a run with StartSerial 4 and FirstItemNo 2, ItemNo
    // becomes 2 and Next moves it to 3.
    E.ItemNo = Serial - E.StartSerial + E.FirstItemNo - 1;
    AtEnd_ = false;
    Next();
    return true;
  }
  return false;
}

bool TRVSerializer::ForwardToSerial(int Serial) {
  AtEnd_ = false;
  while (GetCurrentSerial() != Serial)
    if (!Next()) return false;
  return true;
}

bool TRVSerializer::SetSerial(int Serial) { return BackToSerial(Serial) || ForwardToSerial(Serial); }

bool TRVSerializer::BackToPosition(TCustomRVData* RVData, int ItemNo) {
  if (Fresh()) return false;
  for (size_t I = Entries_.size(); I-- > 0;) {
    TRVSerEntry& E = *Entries_[I];
    if (E.RVData != RVData || ItemNo < E.FirstItemNo || ItemNo > E.ItemNo) continue;
    CutAfter(static_cast<int>(I));
    E.ItemNo = ItemNo;
    AtEnd_ = false;
    return true;
  }
  return false;
}

bool TRVSerializer::ForwardToPosition(TCustomRVData* RVData, int ItemNo) {
  AtEnd_ = false;
  for (;;) {
    // The last run and its parents are enough: BackToPosition has searched the earlier runs, and a
    // table just entered is found in its cell's parent.
    for (int I = static_cast<int>(Entries_.size()) - 1; I >= 0; I = Entries_[static_cast<size_t>(I)]->ParentIndex) {
      TRVSerEntry& E = *Entries_[static_cast<size_t>(I)];
      if (E.RVData == RVData && E.ItemNo >= ItemNo && ItemNo >= E.FirstItemNo) {
        // Resting on a table item the walk has just entered: its cells' entries go, so the
        // current entry stays the last one.
        CutAfter(I);
        E.ItemNo = ItemNo;
        return true;
      }
    }
    if (!Next()) return false;
  }
}

bool TRVSerializer::SetPosition(TCustomRVData* RVData, int ItemNo) {
  return BackToPosition(RVData, ItemNo) || ForwardToPosition(RVData, ItemNo);
}

TCustomRVData* TRVSerializer::InnermostData() const {
  TCustomRVData* D = RootData_;
  while (TCustomRVData* Sub = D->GetActiveSubData()) D = Sub;
  return D;
}

bool TRVSerializer::GoToCaret() {
  TCustomRVData* D = InnermostData();
  auto* Ed = dynamic_cast<TRVEditRVData*>(D);
  if (!Ed) return false;
  // Entries hold the cell's data and not its in-place editor's, so the search needs the edited
  // data.
  return SetPosition(D->GetEditedRVData(), Ed->GetCaretItemNo());
}

void TRVSerializer::GetSelectionSerials(int& StartSerial, int& StartOffs, int& EndSerial, int& EndOffs) {
  TCustomRVData* D = InnermostData();
  int StartItem = -1, EndItem = -1;
  StartSerial = EndSerial = -1;
  auto* F = dynamic_cast<TCustomRVFormattedData*>(D);
  if (!F) return;
  F->GetSelectionBounds(StartItem, StartOffs, EndItem, EndOffs, true);
  if (StartItem < 0 || EndItem < 0) return;
  if (D->GetItemStyle(StartItem) >= 0) --StartOffs;
  if (D->GetItemStyle(EndItem) >= 0) --EndOffs;
  TCustomRVData* Edited = D->GetEditedRVData();
  // Walking to the end item first records the runs up to it, which GetSerialOf needs for both
  // ends.
  SetPosition(Edited, EndItem);
  StartSerial = GetSerialOf(Edited, StartItem);
  EndSerial = GetSerialOf(Edited, EndItem);
}

void TRVSerializer::ChooseCurrentCell() {
  const TRVSerEntry& E = *Entries_[static_cast<size_t>(Current_)];
  if (E.TableItemNo < 0 || E.ParentIndex < 0) return;
  TCustomRVData* P = Entries_[static_cast<size_t>(E.ParentIndex)]->RVData->GetEditingRVData();
  P->GetItem(E.TableItemNo)->ChooseSubRVData(E.CellStore.get());
}

}  // namespace quillamy
