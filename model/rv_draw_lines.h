// Draw lines: the pieces of items that formatting places on a screen or a page, their list
// (with a run of freed slots that partial reformatting refills in place), and the page parts
// of a picture or control that printing splits over several pages.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/rv_types.h"
#include "platform/base/object.h"

namespace quillamy {

class TRVItemList;
class TRVRectItemInfo;

class TRVDrawLineInfo : public TObject {
 public:
  TRVDrawLineInfo() = default;
  std::string ClassName() const override { return "TRVDrawLineInfo"; }
  // Sets the place and size through the (overridable) setters.
  void InitAt(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight, int32_t AItemNo, bool AFromNewLine);

  virtual void SetPlace(int32_t ALeft, int32_t ATop, int32_t AItemNo, bool AFromNewLine);
  virtual void SetExtent(int32_t AWidth, int32_t AHeight);
  // A plain piece is never split over pages.
  virtual bool StartPageSplit() { return false; }
  virtual bool CanBreakAtHeight(int32_t AHeight) const {
    (void)AHeight;
    return false;
  }
  virtual bool BreakAtHeight(int32_t AHeight) {
    (void)AHeight;
    return false;
  }

  int32_t SpaceBefore = 0;
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t ItemNo = 0;
  int32_t Offs = 0;
  int32_t Length = 0;
  int32_t ExtraSpaceBelow = 0;
  bool FromNewLine = false;
  // What the piece showed when it was laid out, hashed (0: not known): an edit compares it
  // with what the piece shows now and repaints only the lines that changed.
  uint64_t PaintKey = 0;
};

// Storage for the plain draw lines of one list: blocks that double in size (a table cell with
// a line or two costs no more than before, a long report a few large blocks), with the freed
// records kept for reuse. Records of other classes live on the heap.
class TRVDrawLineArena {
 public:
  TRVDrawLineInfo* New(const TRVDrawLineInfo& Values);
  void Free(TRVDrawLineInfo* Line);
  void Clear();

 private:
  // Out of New, which runs for every line: the next block, twice the size of the last.
  [[gnu::noinline]] void AddBlock();
  std::vector<std::unique_ptr<TRVDrawLineInfo[]>> Blocks_;
  size_t LastBlockSize_ = 0;
  size_t LastBlockUsed_ = 0;
  std::vector<TRVDrawLineInfo*> Free_;
};

// The draw lines of one formatted data, owning its records. Slots of the pending run hold
// null until InsertLine refills them.
//
// The slots lie in one array with a hidden gap at the place of the last insertion or
// deletion, so editing in a long document moves only the slots between the old place and the
// new one. A block of lines that moves as a whole (ShiftFrom) is moved lazily: the array is
// cut into segments of fixed size, and a segment keeps the shift not yet applied to its lines
// until one of them is asked for. Every line handed out by GetLine carries its true values.
class TRVDrawLines {
 public:
  TRVDrawLines() = default;
  TRVDrawLines(TRVDrawLines&& Other) noexcept;
  TRVDrawLines& operator=(TRVDrawLines&& Other) noexcept;
  TRVDrawLines(const TRVDrawLines&) = delete;
  TRVDrawLines& operator=(const TRVDrawLines&) = delete;
  ~TRVDrawLines();

  int Count() const { return static_cast<int>(Slots_.size() - GapLength()); }
  // Inline: layout and painting ask for lines in their inner loops; a segment is settled only
  // while a deferred move is pending somewhere.
  TRVDrawLineInfo* GetLine(int Index) const {
    if (Index < 0 || Index >= Count()) CheckIndex(Index, Count());
    const size_t I = Slot(Index);
    if (Bulk_ && !Bulk_->Pending.empty()) Settle(I >> SegmentShift);
    return LineOf(Slots_[I]);
  }
  TRVDrawLineInfo* operator[](int Index) const { return GetLine(Index); }
  // The top and the item number of line Index (which must hold a line) without settling its
  // segment: for searches over the whole list.
  int32_t TopOf(int Index) const;
  int32_t ItemNoOf(int Index) const;
  // The first line of item ItemNo, or -1 when no line shows it.
  int FindFirstOfItem(int ItemNo) const;
  // Replaces the entry and hands the old one back to the caller.
  std::unique_ptr<TRVDrawLineInfo> PutLine(int Index, std::unique_ptr<TRVDrawLineInfo> Line);
  void Add(std::unique_ptr<TRVDrawLineInfo> Line) { InsertLine(Count(), std::move(Line)); }
  void Clear();
  // Gives back the room the slot array grew by beyond its lines (after a whole layout pass,
  // which appends line by line).
  void ReleaseSpare();

  // While a run is pending, Index must be DeletedStart (the next free slot); otherwise a new
  // slot is inserted (0..Count). Between FreeRangeForReuse and DropUnusedSlots a run that
  // ran out grows again, by as many slots as were inserted past it so far: a range that
  // grows by many lines moves the lines after it a few times, not once per line.
  void InsertLine(int Index, std::unique_ptr<TRVDrawLineInfo> Line);
  // The same for a plain line given by its values.
  void InsertLine(int Index, const TRVDrawLineInfo& Values);
  // While a run is pending, Index must be DeletedStart - 1 (the slot joins the run).
  void DeleteLine(int Index);
  // Frees First..Last and makes their slots the pending run; Last = First - 1 is an empty run.
  void FreeRangeForReuse(int First, int Last);
  void DropUnusedSlots();
  // Removes slots First..Last; entries still held there are freed.
  void RemoveRange(int First, int Last);
  // Moves the lines from First on down by DTop and renumbers their items by DItemNo (a block
  // of the document that moved as a whole). The lines of later segments take the change when
  // they are next asked for.
  void ShiftFrom(int First, int32_t DTop, int32_t DItemNo);

  // Test seam: the tests read state that the program keeps for its own use.
  int DeletedStart() const { return DeletedStart_; }
  int DeletedCount() const { return DeletedCount_; }

  // The characters piece Index shows of its item's text (whole characters of Unicode items).
  std::string GetLineText(int Index, const TRVItemList& Items) const;
  // Count characters from character From (1-based) of the piece, cut at the piece's end.
  std::string GetLineTextPart(int Index, const TRVItemList& Items, int From, int Count) const;

 private:
  static constexpr size_t SegmentShift = 8;
  // A list that grows past this many lines takes its plain lines from blocks; short lists
  // (table cells) keep them one by one.
  static constexpr int BlocksFrom = 32;
  // A shift over at most this many lines is applied at once.
  static constexpr int EagerShiftUpTo = 512;
  static constexpr uintptr_t FromArena = 1;  // tag bit of a slot whose line the arena owns
  struct TPendingShift {
    int64_t DTop = 0;
    int64_t DItemNo = 0;
  };
  // What only long or edited lists need, kept apart so that a short list (a table cell's)
  // stays as small as it was.
  struct TBulk {
    uint32_t GapStart = 0;
    uint32_t GapLength = 0;
    int32_t InsertedPastRun = 0;
    bool Reusing = false;
    std::vector<TPendingShift> Pending;  // one per segment of slots, once a shift was deferred
    TRVDrawLineArena Arena;
  };
  static TRVDrawLineInfo* LineOf(uintptr_t Slot) { return reinterpret_cast<TRVDrawLineInfo*>(Slot & ~FromArena); }
  void CheckIndex(int Index, int Limit) const;
  size_t GapStart() const { return Bulk_ ? Bulk_->GapStart : 0; }
  size_t GapLength() const { return Bulk_ ? Bulk_->GapLength : 0; }
  TBulk& Bulk();
  size_t Slot(int Index) const {
    const size_t I = static_cast<size_t>(Index);
    return !Bulk_ || I < Bulk_->GapStart ? I : I + Bulk_->GapLength;
  }
  // Applies the pending shift of one segment, or of every segment over slots From..To-1.
  void Settle(size_t Segment) const;
  void SettleSlots(size_t From, size_t To) const;
  void SettleAll() const { SettleSlots(0, Slots_.size()); }
  void SizePending();
  // Moves the hidden gap to lie before logical index Index.
  void MoveGap(size_t Index);
  // Inserts N empty slots at Index / removes the N (empty) slots from First on.
  void OpenSlots(int Index, int N);
  void CloseSlots(int First, int N);
  // Stores a line (tagged) in the empty slot Index.
  void Put(int Index, uintptr_t Line);
  // Empties slot Index and frees its line.
  void Vacate(int Index);
  // The move still pending over slot SlotNo.
  TPendingShift PendingOf(size_t SlotNo) const;
  uintptr_t Adopt(std::unique_ptr<TRVDrawLineInfo> Line);
  uintptr_t AdoptValues(const TRVDrawLineInfo& Values);
  void InsertAdopted(int Index, uintptr_t Line);
  void Release(uintptr_t Line);
  void ReleaseAll();

  std::vector<uintptr_t> Slots_;
  std::unique_ptr<TBulk> Bulk_;
  int32_t DeletedStart_ = -1;
  int32_t DeletedCount_ = 0;
};

// One page part of an item printed over several pages.
class TRVMultiDrawItemPart : public TObject {
 public:
  std::string ClassName() const override { return "TRVMultiDrawItemPart"; }
  // The position inside the item that a soft page break before this part stands for.
  virtual int32_t GetSoftPageBreakInfo() const { return -1; }
  int32_t Height = 0;
};

class TRVMultiDrawItemInfo : public TRVDrawLineInfo {
 public:
  std::string ClassName() const override { return "TRVMultiDrawItemInfo"; }
  std::vector<std::unique_ptr<TRVMultiDrawItemPart>> Parts;
};

class TRVImagePrintPart : public TRVMultiDrawItemPart {
 public:
  std::string ClassName() const override { return "TRVImagePrintPart"; }
  int32_t GetSoftPageBreakInfo() const override { return ImgTop; }
  int32_t ImgTop = 0;
  int32_t ImgHeight = 0;
};

// A picture or control split over pages; heights from the printing code are device pixels.
class TRVMultiImagePrintInfo : public TRVMultiDrawItemInfo {
 public:
  TRVMultiImagePrintInfo(TRVRectItemInfo* AItem, const TRVScreenDeviceRes& Res) : ScreenDeviceRes(Res), Item(AItem) {}
  std::string ClassName() const override { return "TRVMultiImagePrintInfo"; }

  // The size was fixed at creation.
  void SetExtent(int32_t AWidth, int32_t AHeight) override {
    (void)AWidth;
    (void)AHeight;
  }
  bool StartPageSplit() override;
  bool CanBreakAtHeight(int32_t AHeight) const override;
  bool BreakAtHeight(int32_t AHeight) override;
  const TRVImagePrintPart* ImagePart(int PartNo) const;

  TRVScreenDeviceRes ScreenDeviceRes;
  TRVRectItemInfo* Item = nullptr;

 private:
  int32_t ToScreenY(int32_t DeviceHeight) const;
  int32_t ToDeviceY(int32_t ScreenHeight) const;
  void AddPart(int32_t ImgTop, int32_t ImgHeight);
};

}  // namespace quillamy
