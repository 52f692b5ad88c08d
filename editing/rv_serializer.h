// Numbers every item of a document and of its table cells, nested to any depth, depth first,
// so that a spell checker can address any item by one integer, its serial. The walk is lazy:
// it keeps only the runs of items along the path walked so far.
//
// A table keeps its own serial S and the first item of its first cell gets S + 1; cells follow
// one another in the table's cell order, and the items after the table continue the count. A
// cell without items takes no serial. Going forward the walk never rests on a table item;
// going back it does (from the first item of the first cell).
#pragma once

#include <memory>
#include <vector>

#include "model/rv_item.h"

namespace quillamy {

class TCustomRVData;

// One run of consecutive items of one document data.
class TRVSerEntry {
 public:
  TRVSerEntry(TCustomRVData* ARVData, int AStartSerial) : StartSerial(AStartSerial), RVData(ARVData) {}

  int StartSerial;
  // The main document or a table cell (never a cell's in-place editor data).
  TCustomRVData* RVData;
  // The entry whose data holds this entry's table; -1 for the root and its continuations.
  int ParentIndex = -1;
  // For a continuation (the items after a table), the entry it continues; else -1.
  int ContinuedIndex = -1;
  // The table holding this entry's cell, in the parent entry's data; -1 at the root.
  int TableItemNo = -1;
  // Where the entry's cell lies in its table; null at the root and its continuations.
  std::unique_ptr<TRVStoreSubRVData> CellStore;
  int FirstItemNo = 0;
  // The last item the walk reached in this run; -1 before the first.
  int ItemNo = -1;
};

class TRVSerializer {
 public:
  // Stands before the first item (serial -1).
  explicit TRVSerializer(TCustomRVData* RVData);

  // Steps to the next item of the sequence; false at the end, where the position stays.
  bool Next();
  // Steps back; false before the first item.
  bool Prev();
  void GetCurrentPosition(TCustomRVData*& RVData, int& ItemNo) const;
  int GetCurrentSerial() const;
  // The serial of an item of a data the walk has entered; -1 when none.
  int GetSerialOf(TCustomRVData* RVData, int ItemNo) const;
  // Positions on a serial (a table's own serial lands on its first cell's first item); false,
  // at the end, when the sequence has no such serial.
  bool SetSerial(int Serial);
  // Positions on an item (which may be a table item, when the walk has passed it).
  bool SetPosition(TCustomRVData* RVData, int ItemNo);
  // Positions on the item holding the caret of the innermost editor.
  bool GoToCaret();
  // The serials of the selection's ends and their 0-based offsets; positions on the end item.
  void GetSelectionSerials(int& StartSerial, int& StartOffs, int& EndSerial, int& EndOffs);
  // Makes the current entry's cell the chosen cell of its table, so that a selection can be
  // set inside it.
  void ChooseCurrentCell();

  bool AtEnd() const { return AtEnd_; }
  // Test seam: the tests read state that the program keeps for its own use.
  int EntryCount() const { return static_cast<int>(Entries_.size()); }

 private:
  bool NextStep();
  bool BackToSerial(int Serial);
  bool ForwardToSerial(int Serial);
  bool BackToPosition(TCustomRVData* RVData, int ItemNo);
  bool ForwardToPosition(TCustomRVData* RVData, int ItemNo);
  bool Fresh() const { return Entries_.size() == 1 && Entries_[0]->ItemNo < 0; }
  // Keeps the entries up to Index and makes it current.
  void CutAfter(int Index);
  int LastSerial() const;
  // The innermost document being edited (the root unless a cell editor is open).
  TCustomRVData* InnermostData() const;
  TRVSerEntry& Append(TCustomRVData* RVData, int StartSerial);

  TCustomRVData* RootData_;
  std::vector<std::unique_ptr<TRVSerEntry>> Entries_;
  int Current_ = 0;
  bool AtEnd_ = false;
};

}  // namespace quillamy
