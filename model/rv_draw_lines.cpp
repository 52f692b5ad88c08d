/*
 * Keeps the laid-out lines of a document in order, lets partial reformatting refill a freed run in
 * place, and cuts an item's height into page parts for printing. A caller's index goes through
 * Slot, which skips the hidden gap, to a tagged pointer, and Settle adds the shift its segment
 * still owes. Insertions normally pass through Adopt or AdoptValues, OpenSlots and Put; deletions
 * through Vacate and CloseSlots. Partial reformatting calls FreeRangeForReuse, then InsertLine at
 * the start of the run, then DropUnusedSlots. For printing, StartPageSplit must make the first
 * part before BreakAtHeight can divide it.
 */
#include "model/rv_draw_lines.h"

#include <algorithm>
#include <new>
#include <typeinfo>

#include "model/rv_data.h"
#include "model/rv_item.h"
#include "model/rv_unicode.h"
#include "platform/base/arith.h"
#include "platform/base/exceptions.h"
#include "platform/base/object_list.h"

namespace quillamy {

void TRVDrawLineInfo::InitAt(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight, int32_t AItemNo,
                             bool AFromNewLine) {
  SetPlace(ALeft, ATop, AItemNo, AFromNewLine);
  // Virtual on purpose: TRVMultiImagePrintInfo ignores the size given here and keeps its own.
  SetExtent(AWidth, AHeight);
}

void TRVDrawLineInfo::SetPlace(int32_t ALeft, int32_t ATop, int32_t AItemNo, bool AFromNewLine) {
  Left = ALeft;
  Top = ATop;
  ItemNo = AItemNo;
  FromNewLine = AFromNewLine;
}

void TRVDrawLineInfo::SetExtent(int32_t AWidth, int32_t AHeight) {
  Width = AWidth;
  Height = AHeight;
}

// ---------------------------------------------------------------------------------------------

TRVDrawLineInfo* TRVDrawLineArena::New(const TRVDrawLineInfo& Values) {
  TRVDrawLineInfo* Line = nullptr;
  if (!Free_.empty()) {
    // The record freed last is reused first; the assignment below overwrites its old values.
    Line = Free_.back();
    Free_.pop_back();
  } else {
    if (LastBlockUsed_ == LastBlockSize_) AddBlock();
    Line = &Blocks_.back()[LastBlockUsed_++];
  }
  *Line = Values;
  return Line;
}

void TRVDrawLineArena::AddBlock() {
  // Sizes run 1, 2, 4 and so on up to 4096, then stay there. Earlier blocks never move, so
  // pointers already given out remain valid.
  const size_t Size = std::min<size_t>(LastBlockSize_ == 0 ? 1 : LastBlockSize_ * 2, 4096);
  Blocks_.push_back(std::make_unique<TRVDrawLineInfo[]>(Size));
  LastBlockSize_ = Size;
  LastBlockUsed_ = 0;
}

// The record stays in its block, so the pointer must have come from New of this same arena.
void TRVDrawLineArena::Free(TRVDrawLineInfo* Line) { Free_.push_back(Line); }

void TRVDrawLineArena::Clear() {
  // The free list points into the blocks, so both must go together.
  Free_.clear();
  Free_.shrink_to_fit();
  Blocks_.clear();
  LastBlockSize_ = LastBlockUsed_ = 0;
}

// ---------------------------------------------------------------------------------------------

TRVDrawLines::TRVDrawLines(TRVDrawLines&& Other) noexcept
    : Slots_(std::move(Other.Slots_)),
      Bulk_(std::move(Other.Bulk_)),
      DeletedStart_(Other.DeletedStart_),
      DeletedCount_(Other.DeletedCount_) {
  // Leaves the source without slots, so its destructor cannot free lines that now belong here.
  Other.Slots_.clear();
}

TRVDrawLines& TRVDrawLines::operator=(TRVDrawLines&& Other) noexcept {
  if (this == &Other) return *this;
  // The lines held so far must go before Slots_ and Bulk_ are overwritten, while the tags still
  // match their arena.
  ReleaseAll();
  Slots_ = std::move(Other.Slots_);
  Bulk_ = std::move(Other.Bulk_);
  DeletedStart_ = Other.DeletedStart_;
  DeletedCount_ = Other.DeletedCount_;
  Other.Slots_.clear();
  return *this;
}

TRVDrawLines::~TRVDrawLines() { ReleaseAll(); }

uintptr_t TRVDrawLines::AdoptValues(const TRVDrawLineInfo& Values) {
  if (Count() < BlocksFrom) {
    auto Line = std::make_unique<TRVDrawLineInfo>(Values);
    return reinterpret_cast<uintptr_t>(Line.release());
  }
  // Records are aligned to more than one byte, so the lowest pointer bit is free to carry the tag;
  // LineOf masks it off.
  return reinterpret_cast<uintptr_t>(Bulk().Arena.New(Values)) | FromArena;
}

uintptr_t TRVDrawLines::Adopt(std::unique_ptr<TRVDrawLineInfo> Line) {
  if (!Line) return 0;
  // typeid of a plain reference: clang warns on a call (unique_ptr's operator*) inside typeid.
  const TRVDrawLineInfo& Info = *Line;
  // Only an exact TRVDrawLineInfo may be copied into the arena; a derived record would lose its
  // extra fields and its overrides. After the copy, the heap original dies with Line.
  if (Count() >= BlocksFrom && typeid(Info) == typeid(TRVDrawLineInfo)) return AdoptValues(Info);
  return reinterpret_cast<uintptr_t>(Line.release());
}

void TRVDrawLines::Release(uintptr_t Line) {
  if (!Line) return;
  // The tag decides who frees the record. A tagged slot implies that Bulk_ exists, since the arena
  // lives in it.
  if (Line & FromArena)
    Bulk_->Arena.Free(LineOf(Line));
  else
    std::unique_ptr<TRVDrawLineInfo> Owned(LineOf(Line));
}

// Deletes heap records one by one; arena records go with Bulk_, which also drops the gap and any
// deferred shifts.
void TRVDrawLines::ReleaseAll() {
  for (uintptr_t Line : Slots_)
    if (Line && !(Line & FromArena)) std::unique_ptr<TRVDrawLineInfo> Owned(LineOf(Line));
  Slots_.clear();
  Bulk_.reset();
}

TRVDrawLines::TBulk& TRVDrawLines::Bulk() {
  if (!Bulk_) Bulk_ = std::make_unique<TBulk>();
  return *Bulk_;
}

void TRVDrawLines::CheckIndex(int Index, int Limit) const {
  if (Index < 0 || Index >= Limit) RaiseListIndexError(Index);
}

void TRVDrawLines::SizePending() {
  // An empty Pending means that no shift was ever deferred, and it stays empty here. Otherwise it
  // gets one entry per started segment of 256 slots, gap included: 257 slots need 2.
  if (Bulk_ && !Bulk_->Pending.empty())
    Bulk_->Pending.resize((Slots_.size() + (size_t(1) << SegmentShift) - 1) >> SegmentShift);
}

void TRVDrawLines::Settle(size_t Segment) const {
  if (!Bulk_ || Segment >= Bulk_->Pending.size()) return;
  TPendingShift& Shift = Bulk_->Pending[Segment];
  if (Shift.DTop == 0 && Shift.DItemNo == 0) return;
  const TPendingShift Apply = Shift;
  // Cleared as it is applied, so that the shift reaches each line once.
  Shift = TPendingShift();
  const size_t From = Segment << SegmentShift;
  const size_t To = std::min(Slots_.size(), (Segment + 1) << SegmentShift);
  for (size_t I = From; I < To; ++I)
    if (TRVDrawLineInfo* L = LineOf(Slots_[I])) {
      L->Top = CheckedToInt32(int64_t(L->Top) + Apply.DTop);
      L->ItemNo = CheckedToInt32(int64_t(L->ItemNo) + Apply.DItemNo);
    }
}

void TRVDrawLines::SettleSlots(size_t From, size_t To) const {
  if (!Bulk_ || Bulk_->Pending.empty() || To <= From) return;
  // Slots From to To - 1 may touch a segment only partly, but a segment is always settled whole.
  const size_t Last = std::min((To - 1) >> SegmentShift, Bulk_->Pending.size() - 1);
  for (size_t S = From >> SegmentShift; S <= Last; ++S) Settle(S);
}

TRVDrawLines::TPendingShift TRVDrawLines::PendingOf(size_t SlotNo) const {
  const size_t S = SlotNo >> SegmentShift;
  return Bulk_ && S < Bulk_->Pending.size() ? Bulk_->Pending[S] : TPendingShift();
}

int32_t TRVDrawLines::TopOf(int Index) const {
  CheckIndex(Index, Count());
  const size_t I = Slot(Index);
  // Adds the shift still owed instead of writing it into the line, so a binary search does not
  // settle every segment it probes.
  return CheckedToInt32(int64_t(LineOf(Slots_[I])->Top) + PendingOf(I).DTop);
}

int32_t TRVDrawLines::ItemNoOf(int Index) const {
  CheckIndex(Index, Count());
  const size_t I = Slot(Index);
  return CheckedToInt32(int64_t(LineOf(Slots_[I])->ItemNo) + PendingOf(I).DItemNo);
}

int TRVDrawLines::FindFirstOfItem(int ItemNo) const {
  if (ItemNo < 0) return -1;
  const int N = Count();
  // ItemNoOf needs a line in the slot, so the binary search below cannot run over empty ones.
  if (DeletedCount_ > 0) {
    // Freed slots stand in the list: look at the lines one by one.
    for (int I = 0; I < N; ++I) {
      const TRVDrawLineInfo* L = GetLine(I);
      if (L && L->ItemNo == ItemNo) return I;
    }
    return -1;
  }
  // Lines follow their items' order.
  int Lo = 0, Hi = N;
  // Finds the first line whose item number is not below ItemNo. For items 0, 0, 1, 3, a search for
  // 1 ends at index 2; a search for 2 ends at index 3, which holds item 3, so the result is -1.
  while (Lo < Hi) {
    const int Mid = Lo + (Hi - Lo) / 2;
    if (ItemNoOf(Mid) < ItemNo)
      Lo = Mid + 1;
    else
      Hi = Mid;
  }
  return Lo < N && ItemNoOf(Lo) == ItemNo ? Lo : -1;
}

void TRVDrawLines::MoveGap(size_t Index) {
  // With a gap of no length there is nothing to move, only its place to note.
  if (GapLength() == 0 || Index == GapStart()) {
    if (Bulk_) Bulk_->GapStart = static_cast<uint32_t>(Index);
    return;
  }
  const size_t GapStart = Bulk_->GapStart, GapLength = Bulk_->GapLength;
  const auto Base = Slots_.begin();
  if (Index < GapStart) {
    // A deferred shift belongs to a range of slots, not to the lines. Lines about to change slots
    // must take their shift first, or they would pick up that of another segment. With a gap of 3
    // at slot 10 and Index 7, slots 7 to 9 move to 10 to 12 and the gap becomes 7 to 9.
    SettleSlots(Index, GapStart + GapLength);
    std::move_backward(Base + static_cast<ptrdiff_t>(Index), Base + static_cast<ptrdiff_t>(GapStart),
                       Base + static_cast<ptrdiff_t>(GapStart + GapLength));
  } else {
    SettleSlots(GapStart, Index + GapLength);
    std::move(Base + static_cast<ptrdiff_t>(GapStart + GapLength), Base + static_cast<ptrdiff_t>(Index + GapLength),
              Base + static_cast<ptrdiff_t>(GapStart));
  }
  // The moved pointers are still in their old slots. Gap slots must be null, or ReleaseAll would
  // free those lines twice and Settle would shift them twice.
  std::fill(Base + static_cast<ptrdiff_t>(Index), Base + static_cast<ptrdiff_t>(Index + GapLength), uintptr_t(0));
  Bulk_->GapStart = static_cast<uint32_t>(Index);
}

void TRVDrawLines::OpenSlots(int Index, int N) {
  const size_t At = static_cast<size_t>(Index), Need = static_cast<size_t>(N);
  if (!Bulk_) {
    // A short list without a gap: the few slots after the place move.
    Slots_.insert(Slots_.begin() + static_cast<ptrdiff_t>(At), Need, 0);
    return;
  }
  TBulk& B = *Bulk_;
  if (B.GapLength == 0 && At == Slots_.size() && Need == 1) {
    // Appending to a list without a gap (a whole layout pass, line by line).
    Slots_.push_back(0);
    // The gap's position and length are 32-bit, so the slot array may not outgrow them.
    if (Slots_.size() > UINT32_MAX) throw std::bad_alloc();
    B.GapStart = static_cast<uint32_t>(Slots_.size());
    SizePending();
    return;
  }
  MoveGap(At);
  if (B.GapLength < Need) {
    if (B.GapStart + B.GapLength == Slots_.size()) {
      // The gap ends the array: the array grows at its end, nothing moves.
      Slots_.resize(B.GapStart + Need, 0);
      B.GapLength = static_cast<uint32_t>(Need);
    } else {
      // A new gap in proportion to the list, so that a long run of insertions here moves the
      // rest of the list a few times only.
      const size_t Grow = std::max({Need - B.GapLength, size_t(16), Slots_.size() / 8});
      // The insertion pushes later lines into other segments, so every deferred shift must be
      // applied before it.
      SettleAll();
      Slots_.insert(Slots_.begin() + static_cast<ptrdiff_t>(B.GapStart + B.GapLength), Grow, 0);
      B.GapLength += static_cast<uint32_t>(Grow);
    }
    if (Slots_.size() > UINT32_MAX) throw std::bad_alloc();
    SizePending();
  }
  // The front of the gap becomes the new logical slots, still null until Put fills them.
  B.GapStart += static_cast<uint32_t>(Need);
  B.GapLength -= static_cast<uint32_t>(Need);
}

// The slots must already be empty, as they turn into gap slots, which have to be null.
void TRVDrawLines::CloseSlots(int First, int N) {
  const size_t From = static_cast<size_t>(First), Gone = static_cast<size_t>(N);
  if (!Bulk_) {
    Slots_.erase(Slots_.begin() + static_cast<ptrdiff_t>(From), Slots_.begin() + static_cast<ptrdiff_t>(From + Gone));
    return;
  }
  // The gap is brought to the nearer edge of the run and then swallows it. With a gap of 4 at slot
  // 50, closing 3 slots from 10 moves the gap to 13, then widens it to 7 slots starting at 10.
  if (Bulk_->GapStart >= From + Gone) {
    MoveGap(From + Gone);
    Bulk_->GapStart -= static_cast<uint32_t>(Gone);
  } else {
    MoveGap(From);
  }
  Bulk_->GapLength += static_cast<uint32_t>(Gone);
}

void TRVDrawLines::Put(int Index, uintptr_t Line) {
  const size_t I = Slot(Index);
  // The new line arrives with its true values; a shift left pending on the segment would later be
  // added to it by mistake.
  if (Bulk_ && !Bulk_->Pending.empty()) Settle(I >> SegmentShift);
  Slots_[I] = Line;
}

void TRVDrawLines::Vacate(int Index) {
  // The slot is emptied before its line goes: settling the segment's pending move must not
  // reach a line already freed.
  const uintptr_t Old = Slots_[Slot(Index)];
  Put(Index, 0);
  Release(Old);
}

std::unique_ptr<TRVDrawLineInfo> TRVDrawLines::PutLine(int Index, std::unique_ptr<TRVDrawLineInfo> Line) {
  CheckIndex(Index, Count());
  GetLine(Index);  // settles the slot's segment
  // Read after GetLine has settled the segment, so the line handed back has its true position and
  // item number.
  const uintptr_t Old = Slots_[Slot(Index)];
  Put(Index, Adopt(std::move(Line)));
  if (!(Old & FromArena)) return std::unique_ptr<TRVDrawLineInfo>(LineOf(Old));
  // The caller gets a unique_ptr, which would delete the record, so an arena line is copied to the
  // heap and its record goes back to the arena.
  auto Copy = std::make_unique<TRVDrawLineInfo>(*LineOf(Old));
  Release(Old);
  return Copy;
}

void TRVDrawLines::Clear() {
  ReleaseAll();
  DeletedStart_ = -1;
  DeletedCount_ = 0;
}

void TRVDrawLines::ReleaseSpare() {
  // The empty slots of a pending run are still to be refilled, so nothing is trimmed before
  // DropUnusedSlots.
  if (DeletedCount_ > 0) return;
  if (Bulk_ && Bulk_->GapStart + Bulk_->GapLength == Slots_.size()) {
    Slots_.resize(Bulk_->GapStart);
    Bulk_->GapLength = 0;
    SizePending();
  }
  // Reallocating copies the whole array, so it is done only when more than an eighth of the used
  // size is spare.
  if (Slots_.capacity() - Slots_.size() > Slots_.size() / 8) Slots_.shrink_to_fit();
}

// Takes a line already tagged by Adopt or AdoptValues; both InsertLine versions have checked Index
// by now.
void TRVDrawLines::InsertAdopted(int Index, uintptr_t Line) {
  if (DeletedCount_ > 0) {
    // Index is DeletedStart_ here: the line takes the first free slot and the run shrinks from its
    // front, with no slot moved.
    Put(Index, Line);
    ++DeletedStart_;
    --DeletedCount_;
    return;
  }
  if (Bulk_ && Bulk_->Reusing && Index < Count()) {
    const int Grow = std::max(1, Bulk_->InsertedPastRun);
    OpenSlots(Index, Grow);
    Put(Index, Line);
    // Slots opened beyond the one just filled become the pending run, so the following insertions
    // refill them in place.
    DeletedStart_ = Index + 1;
    DeletedCount_ = Grow - 1;
    ++Bulk_->InsertedPastRun;
    return;
  }
  OpenSlots(Index, 1);
  Put(Index, Line);
}

void TRVDrawLines::InsertLine(int Index, std::unique_ptr<TRVDrawLineInfo> Line) {
  // Refilling the run out of order would leave a freed slot between live lines.
  if (DeletedCount_ > 0 ? Index != DeletedStart_ : (Index < 0 || Index > Count())) RaiseListIndexError(Index);
  InsertAdopted(Index, Adopt(std::move(Line)));
}

void TRVDrawLines::InsertLine(int Index, const TRVDrawLineInfo& Values) {
  if (DeletedCount_ > 0 ? Index != DeletedStart_ : (Index < 0 || Index > Count())) RaiseListIndexError(Index);
  // A layout pass appends line after line to a long list without a gap or a deferred shift:
  // the line joins the end, as the general way below would put it there.
  if (DeletedCount_ == 0 && Bulk_ && Bulk_->GapLength == 0 && Bulk_->Pending.empty() &&
      static_cast<size_t>(Index) == Slots_.size() && Index >= BlocksFrom) {
    // Index equals the slot count and there is no gap, so the line can be pushed directly, without
    // OpenSlots and Put.
    Slots_.push_back(reinterpret_cast<uintptr_t>(Bulk_->Arena.New(Values)) | FromArena);
    if (Slots_.size() > UINT32_MAX) throw std::bad_alloc();
    Bulk_->GapStart = static_cast<uint32_t>(Slots_.size());
    return;
  }
  InsertAdopted(Index, AdoptValues(Values));
}

void TRVDrawLines::DeleteLine(int Index) {
  if (DeletedCount_ > 0) {
    if (Index != DeletedStart_ - 1) RaiseListIndexError(Index);
  } else {
    CheckIndex(Index, Count());
  }
  Vacate(Index);
  if (DeletedCount_ > 0) {
    // The emptied slot lies just before the run and joins it, so the run stays in one piece and no
    // slot is closed.
    --DeletedStart_;
    ++DeletedCount_;
    return;
  }
  CloseSlots(Index, 1);
}

void TRVDrawLines::FreeRangeForReuse(int First, int Last) {
  // Checked before any line is freed. Last = First - 1 passes and leaves an empty run, so First
  // may equal Count() to start reuse at the end.
  if (Last < First - 1 || First < 0 || Last >= Count()) RaiseListIndexError(First < 0 ? First : Last);
  for (int I = First; I <= Last; ++I) Vacate(I);
  DeletedStart_ = First;
  DeletedCount_ = Last - First + 1;
  TBulk& B = Bulk();
  B.Reusing = true;
  B.InsertedPastRun = 0;
}

void TRVDrawLines::DropUnusedSlots() {
  if (Bulk_) Bulk_->Reusing = false;
  if (DeletedCount_ <= 0) return;
  // The leftover slots are already null, so this frees no line and only closes the slots.
  RemoveRange(DeletedStart_, DeletedStart_ + DeletedCount_ - 1);
  DeletedCount_ = 0;
}

void TRVDrawLines::RemoveRange(int First, int Last) {
  if (Last < First) return;
  CheckIndex(First, Count());
  CheckIndex(Last, Count());
  // Lines are freed first because CloseSlots only hands the slots to the gap and would lose their
  // pointers.
  for (int I = First; I <= Last; ++I) Vacate(I);
  CloseSlots(First, Last - First + 1);
}

std::string TRVDrawLines::GetLineText(int Index, const TRVItemList& Items) const {
  const TRVDrawLineInfo* Line = GetLine(Index);
  if (!Line) return std::string();
  return CopyItemText(Items.Text(Line->ItemNo), Line->Offs, Line->Length, Items.Item(Line->ItemNo)->ItemOptions);
}

std::string TRVDrawLines::GetLineTextPart(int Index, const TRVItemList& Items, int From, int Count) const {
  const TRVDrawLineInfo* Line = GetLine(Index);
  if (!Line || From < 1) return std::string();
  // Cuts the request at the end of the piece. With Length 5, From 3 and Count 10, Count becomes 3;
  // with From 6 it becomes 0 and the result is empty.
  if (From + Count - 1 > Line->Length) Count = Line->Length - From + 1;
  if (Count <= 0) return std::string();
  return CopyItemText(Items.Text(Line->ItemNo), Line->Offs + From - 1, Count, Items.Item(Line->ItemNo)->ItemOptions);
}

// ---------------------------------------------------------------------------------------------

int32_t TRVMultiImagePrintInfo::ToScreenY(int32_t DeviceHeight) const {
  // At 96 screen and 600 device pixels per inch, 1200 device pixels become 192 screen pixels;
  // ToDeviceY turns 192 back into 1200.
  return MulDiv(DeviceHeight, ScreenDeviceRes.ScreenPpiY, ScreenDeviceRes.DevicePpiY);
}

int32_t TRVMultiImagePrintInfo::ToDeviceY(int32_t ScreenHeight) const {
  return MulDiv(ScreenHeight, ScreenDeviceRes.DevicePpiY, ScreenDeviceRes.ScreenPpiY);
}

void TRVMultiImagePrintInfo::AddPart(int32_t ImgTop, int32_t ImgHeight) {
  auto Part = std::make_unique<TRVImagePrintPart>();
  Part->ImgTop = ImgTop;
  Part->ImgHeight = ImgHeight;
  // ImgTop and ImgHeight stay in screen pixels, the item's own measure; only Height is in device
  // pixels for the page.
  Part->Height = ToDeviceY(ImgHeight);
  Parts.push_back(std::move(Part));
}

const TRVImagePrintPart* TRVMultiImagePrintInfo::ImagePart(int PartNo) const {
  if (PartNo < 0 || PartNo >= static_cast<int>(Parts.size())) return nullptr;
  // The cast relies on Parts holding only TRVImagePrintPart objects, as AddPart creates them.
  return static_cast<const TRVImagePrintPart*>(Parts[PartNo].get());
}

bool TRVMultiImagePrintInfo::StartPageSplit() {
  if (!Item || Item->MinHeightOnPage == 0) return false;
  // The first part covers the whole content; BreakAtHeight then cuts pieces off the last part.
  AddPart(0, Item->GetContentHeight(nullptr));
  return true;
}

bool TRVMultiImagePrintInfo::CanBreakAtHeight(int32_t AHeight) const {
  const int32_t H = ToScreenY(AHeight);
  if (H <= 0 || !Item || !Item->TestStyledTrait(stPrintAsBitmap, nullptr)) return false;
  const int32_t M = Item->MinHeightOnPage;
  if (M <= 0 || H < M) return false;
  const int32_t C = Item->GetContentHeight(nullptr);
  // The rest must be at least M high, or the content must end above the break. With M 20 and
  // content 100, H 80 leaves 20 and passes, H 90 leaves 10 and fails.
  return C - H >= M || C < H;
}

bool TRVMultiImagePrintInfo::BreakAtHeight(int32_t AHeight) {
  const int32_t M = Item ? Item->MinHeightOnPage : 0;
  if (M < 1) return false;
  if (Parts.empty()) throw EViruZoviError("Internal printing error");
  auto* Last = static_cast<TRVImagePrintPart*>(Parts.back().get());
  if (M >= Last->ImgHeight) return false;
  const int32_t H = ToScreenY(AHeight);
  const int32_t Rest = Last->ImgHeight - H;
  // Both sides of the cut need the minimum height; on refusal the parts are unchanged.
  if (Rest < M || H < M) return false;
  Last->ImgHeight = H;
  Last->Height = ToDeviceY(H);
  // The two parts together keep the old height. A part at top 0, 300 high and cut at 120, leaves
  // 120 there and adds a part at top 120, 180 high.
  AddPart(Last->ImgTop + H, Rest);
  return true;
}

void TRVDrawLines::ShiftFrom(int First, int32_t DTop, int32_t DItemNo) {
  First = std::max(First, 0);
  const int N = Count();
  if (First >= N || (DTop == 0 && DItemNo == 0)) return;
  if (N - First <= EagerShiftUpTo) {
    for (int I = First; I < N; ++I) {
      TRVDrawLineInfo* L = GetLine(I);
      // Both sums are checked before either is stored, so an overflow cannot leave a line half
      // changed.
      const int32_t Top = CheckedAdd(L->Top, DTop), ItemNo = CheckedAdd(L->ItemNo, DItemNo);
      L->Top = Top;
      L->ItemNo = ItemNo;
    }
    return;
  }
  // Positions and item numbers grow along the list: an overflow shows at one of its ends,
  // and is reported now, as moving every line at once would.
  for (int I : {First, N - 1}) {
    CheckedAdd(TopOf(I), DTop);
    CheckedAdd(ItemNoOf(I), DItemNo);
  }
  // One entry marks deferral as in use; SizePending leaves an empty vector alone, so it could not
  // start this by itself.
  if (Bulk().Pending.empty()) Bulk_->Pending.resize(1);
  SizePending();
  const size_t From = Slot(First);
  const size_t Segment = From >> SegmentShift;
  // Only part of this segment moves, so its older shift is applied to all its lines first and the
  // new one is added by hand from slot From on.
  Settle(Segment);
  const size_t SegmentEnd = std::min(Slots_.size(), (Segment + 1) << SegmentShift);
  for (size_t I = From; I < SegmentEnd; ++I)
    if (TRVDrawLineInfo* L = LineOf(Slots_[I])) {
      L->Top = CheckedAdd(L->Top, DTop);
      L->ItemNo = CheckedAdd(L->ItemNo, DItemNo);
    }
  // Later segments only note the shift, and repeated shifts add up in 64 bits. With 2000 lines, no
  // gap and First 600, slots 600 to 767 change now and segments 3 to 7 wait.
  for (size_t S = Segment + 1; S < Bulk_->Pending.size(); ++S) {
    Bulk_->Pending[S].DTop += DTop;
    Bulk_->Pending[S].DItemNo += DItemNo;
  }
}

}  // namespace quillamy
