#include "model/rv_draw_lines.h"

#include <algorithm>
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
  SetExtent(AWidth, AHeight);
}

std::unique_ptr<TRVDrawLineInfo> TRVDrawLineInfo::CreateAt(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight,
                                                           int32_t AItemNo, bool AFromNewLine) {
  auto Result = std::make_unique<TRVDrawLineInfo>();
  Result->InitAt(ALeft, ATop, AWidth, AHeight, AItemNo, AFromNewLine);
  return Result;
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

namespace {

// Plain lines live in the arena; lines of other classes on the heap.
bool IsPlainLine(const TRVDrawLineInfo* Line) { return typeid(*Line) == typeid(TRVDrawLineInfo); }

}  // namespace

TRVDrawLineInfo* TRVDrawLineArena::New(const TRVDrawLineInfo& Values) {
  TRVDrawLineInfo* Line = nullptr;
  if (!Free_.empty()) {
    Line = Free_.back();
    Free_.pop_back();
  } else {
    if (LastBlockUsed_ == LastBlockSize_) {
      const size_t Size = std::min<size_t>(LastBlockSize_ == 0 ? 1 : LastBlockSize_ * 2, 4096);
      Blocks_.push_back(std::make_unique<TRVDrawLineInfo[]>(Size));
      LastBlockSize_ = Size;
      LastBlockUsed_ = 0;
    }
    Line = &Blocks_.back()[LastBlockUsed_++];
  }
  *Line = Values;
  return Line;
}

void TRVDrawLineArena::Free(TRVDrawLineInfo* Line) { Free_.push_back(Line); }

void TRVDrawLineArena::Clear() {
  Free_.clear();
  Free_.shrink_to_fit();
  Blocks_.clear();
  LastBlockSize_ = LastBlockUsed_ = 0;
}

// ---------------------------------------------------------------------------------------------

TRVDrawLines::TRVDrawLines(TRVDrawLines&& Other) noexcept
    : Slots_(std::move(Other.Slots_)),
      GapStart_(Other.GapStart_),
      GapLength_(Other.GapLength_),
      Pending_(std::move(Other.Pending_)),
      Arena_(std::move(Other.Arena_)),
      DeletedStart_(Other.DeletedStart_),
      DeletedCount_(Other.DeletedCount_),
      Reusing_(Other.Reusing_),
      InsertedPastRun_(Other.InsertedPastRun_) {
  Other.Slots_.clear();
  Other.Pending_.clear();
  Other.GapStart_ = Other.GapLength_ = 0;
}

TRVDrawLines& TRVDrawLines::operator=(TRVDrawLines&& Other) noexcept {
  if (this == &Other) return *this;
  ReleaseAll();
  Slots_ = std::move(Other.Slots_);
  GapStart_ = Other.GapStart_;
  GapLength_ = Other.GapLength_;
  Pending_ = std::move(Other.Pending_);
  Arena_ = std::move(Other.Arena_);
  DeletedStart_ = Other.DeletedStart_;
  DeletedCount_ = Other.DeletedCount_;
  Reusing_ = Other.Reusing_;
  InsertedPastRun_ = Other.InsertedPastRun_;
  Other.Slots_.clear();
  Other.Pending_.clear();
  Other.GapStart_ = Other.GapLength_ = 0;
  return *this;
}

TRVDrawLines::~TRVDrawLines() { ReleaseAll(); }

void TRVDrawLines::Release(TRVDrawLineInfo* Line) {
  if (!Line) return;
  if (IsPlainLine(Line))
    Arena_.Free(Line);
  else
    std::unique_ptr<TRVDrawLineInfo> Owned(Line);
}

void TRVDrawLines::ReleaseAll() {
  for (TRVDrawLineInfo* Line : Slots_)
    if (Line && !IsPlainLine(Line)) std::unique_ptr<TRVDrawLineInfo> Owned(Line);
  Slots_.clear();
  Pending_.clear();
  GapStart_ = GapLength_ = 0;
  Arena_.Clear();
}

void TRVDrawLines::CheckIndex(int Index, int Limit) const {
  if (Index < 0 || Index >= Limit) RaiseListIndexError(Index);
}

void TRVDrawLines::Settle(size_t Segment) const {
  TPendingShift& Shift = Pending_[Segment];
  if (Shift.DTop == 0 && Shift.DItemNo == 0) return;
  const TPendingShift Apply = Shift;
  Shift = TPendingShift();
  const size_t From = Segment << SegmentShift;
  const size_t To = std::min(Slots_.size(), (Segment + 1) << SegmentShift);
  for (size_t I = From; I < To; ++I)
    if (TRVDrawLineInfo* L = Slots_[I]) {
      L->Top = CheckedToInt32(int64_t(L->Top) + Apply.DTop);
      L->ItemNo = CheckedToInt32(int64_t(L->ItemNo) + Apply.DItemNo);
    }
}

void TRVDrawLines::SettleSlots(size_t From, size_t To) const {
  if (To <= From) return;
  const size_t Last = std::min((To - 1) >> SegmentShift, Pending_.size() - 1);
  for (size_t S = From >> SegmentShift; S <= Last && S < Pending_.size(); ++S) Settle(S);
}

TRVDrawLineInfo* TRVDrawLines::GetLine(int Index) const {
  CheckIndex(Index, Count());
  const size_t I = Slot(Index);
  Settle(I >> SegmentShift);
  return Slots_[I];
}

int32_t TRVDrawLines::TopOf(int Index) const {
  CheckIndex(Index, Count());
  const size_t I = Slot(Index);
  return CheckedToInt32(int64_t(Slots_[I]->Top) + Pending_[I >> SegmentShift].DTop);
}

int32_t TRVDrawLines::ItemNoOf(int Index) const {
  CheckIndex(Index, Count());
  const size_t I = Slot(Index);
  return CheckedToInt32(int64_t(Slots_[I]->ItemNo) + Pending_[I >> SegmentShift].DItemNo);
}

int TRVDrawLines::FindFirstOfItem(int ItemNo) const {
  if (ItemNo < 0) return -1;
  const int N = Count();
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
  if (GapLength_ == 0 || Index == GapStart_) {
    GapStart_ = Index;
    return;
  }
  const auto Base = Slots_.begin();
  if (Index < GapStart_) {
    SettleSlots(Index, GapStart_ + GapLength_);
    std::move_backward(Base + static_cast<ptrdiff_t>(Index), Base + static_cast<ptrdiff_t>(GapStart_),
                       Base + static_cast<ptrdiff_t>(GapStart_ + GapLength_));
  } else {
    SettleSlots(GapStart_, Index + GapLength_);
    std::move(Base + static_cast<ptrdiff_t>(GapStart_ + GapLength_), Base + static_cast<ptrdiff_t>(Index + GapLength_),
              Base + static_cast<ptrdiff_t>(GapStart_));
  }
  std::fill(Base + static_cast<ptrdiff_t>(Index), Base + static_cast<ptrdiff_t>(Index + GapLength_), nullptr);
  GapStart_ = Index;
}

void TRVDrawLines::OpenSlots(int Index, int N) {
  const size_t At = static_cast<size_t>(Index), Need = static_cast<size_t>(N);
  MoveGap(At);
  if (GapLength_ < Need) {
    if (GapStart_ + GapLength_ == Slots_.size()) {
      // The gap ends the array: the array grows at its end, nothing moves.
      Slots_.resize(GapStart_ + Need, nullptr);
      GapLength_ = Need;
    } else {
      // A new gap in proportion to the list, so that a long run of insertions here moves the
      // rest of the list a few times only.
      const size_t Grow = std::max({Need - GapLength_, size_t(16), Slots_.size() / 8});
      SettleAll();
      Slots_.insert(Slots_.begin() + static_cast<ptrdiff_t>(GapStart_ + GapLength_), Grow, nullptr);
      GapLength_ += Grow;
    }
    SizePending();
  }
  GapStart_ += Need;
  GapLength_ -= Need;
}

void TRVDrawLines::CloseSlots(int First, int N) {
  const size_t From = static_cast<size_t>(First), Gone = static_cast<size_t>(N);
  if (GapStart_ >= From + Gone) {
    MoveGap(From + Gone);
    GapStart_ -= Gone;
  } else {
    MoveGap(From);
  }
  GapLength_ += Gone;
}

void TRVDrawLines::Put(int Index, TRVDrawLineInfo* Line) {
  const size_t I = Slot(Index);
  Settle(I >> SegmentShift);
  Slots_[I] = Line;
}

std::unique_ptr<TRVDrawLineInfo> TRVDrawLines::PutLine(int Index, std::unique_ptr<TRVDrawLineInfo> Line) {
  CheckIndex(Index, Count());
  TRVDrawLineInfo* Old = GetLine(Index);
  TRVDrawLineInfo* New = nullptr;
  if (Line) New = IsPlainLine(Line.get()) ? Arena_.New(*Line) : Line.release();
  Put(Index, New);
  if (!Old) return nullptr;
  if (!IsPlainLine(Old)) return std::unique_ptr<TRVDrawLineInfo>(Old);
  auto Copy = std::make_unique<TRVDrawLineInfo>(*Old);
  Arena_.Free(Old);
  return Copy;
}

void TRVDrawLines::Clear() {
  ReleaseAll();
  DeletedStart_ = -1;
  DeletedCount_ = 0;
  Reusing_ = false;
}

void TRVDrawLines::InsertAdopted(int Index, TRVDrawLineInfo* Line) {
  if (DeletedCount_ > 0) {
    Put(Index, Line);
    ++DeletedStart_;
    --DeletedCount_;
    return;
  }
  if (Reusing_ && Index < Count()) {
    const int Grow = std::max(1, InsertedPastRun_);
    OpenSlots(Index, Grow);
    Put(Index, Line);
    DeletedStart_ = Index + 1;
    DeletedCount_ = Grow - 1;
    ++InsertedPastRun_;
    return;
  }
  OpenSlots(Index, 1);
  Put(Index, Line);
}

void TRVDrawLines::InsertLine(int Index, std::unique_ptr<TRVDrawLineInfo> Line) {
  // Refilling the run out of order would leave a freed slot between live lines.
  if (DeletedCount_ > 0 ? Index != DeletedStart_ : (Index < 0 || Index > Count())) RaiseListIndexError(Index);
  InsertAdopted(Index, !Line ? nullptr : IsPlainLine(Line.get()) ? Arena_.New(*Line) : Line.release());
}

void TRVDrawLines::InsertLine(int Index, const TRVDrawLineInfo& Values) {
  if (DeletedCount_ > 0 ? Index != DeletedStart_ : (Index < 0 || Index > Count())) RaiseListIndexError(Index);
  InsertAdopted(Index, Arena_.New(Values));
}

void TRVDrawLines::DeleteLine(int Index) {
  if (DeletedCount_ > 0) {
    if (Index != DeletedStart_ - 1) RaiseListIndexError(Index);
    Release(GetLine(Index));
    Put(Index, nullptr);
    --DeletedStart_;
    ++DeletedCount_;
    return;
  }
  CheckIndex(Index, Count());
  Release(GetLine(Index));
  Put(Index, nullptr);
  CloseSlots(Index, 1);
}

void TRVDrawLines::FreeRangeForReuse(int First, int Last) {
  if (Last < First - 1 || First < 0 || Last >= Count()) RaiseListIndexError(First < 0 ? First : Last);
  for (int I = First; I <= Last; ++I) {
    Release(GetLine(I));
    Put(I, nullptr);
  }
  DeletedStart_ = First;
  DeletedCount_ = Last - First + 1;
  Reusing_ = true;
  InsertedPastRun_ = 0;
}

void TRVDrawLines::DropUnusedSlots() {
  Reusing_ = false;
  if (DeletedCount_ <= 0) return;
  RemoveRange(DeletedStart_, DeletedStart_ + DeletedCount_ - 1);
  DeletedCount_ = 0;
}

void TRVDrawLines::RemoveRange(int First, int Last) {
  if (Last < First) return;
  CheckIndex(First, Count());
  CheckIndex(Last, Count());
  for (int I = First; I <= Last; ++I) {
    Release(GetLine(I));
    Put(I, nullptr);
  }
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
  if (From + Count - 1 > Line->Length) Count = Line->Length - From + 1;
  if (Count <= 0) return std::string();
  return CopyItemText(Items.Text(Line->ItemNo), Line->Offs + From - 1, Count, Items.Item(Line->ItemNo)->ItemOptions);
}

// ---------------------------------------------------------------------------------------------

int32_t TRVMultiImagePrintInfo::ToScreenY(int32_t DeviceHeight) const {
  return MulDiv(DeviceHeight, ScreenDeviceRes.ScreenPpiY, ScreenDeviceRes.DevicePpiY);
}

int32_t TRVMultiImagePrintInfo::ToDeviceY(int32_t ScreenHeight) const {
  return MulDiv(ScreenHeight, ScreenDeviceRes.DevicePpiY, ScreenDeviceRes.ScreenPpiY);
}

void TRVMultiImagePrintInfo::AddPart(int32_t ImgTop, int32_t ImgHeight) {
  auto Part = std::make_unique<TRVImagePrintPart>();
  Part->ImgTop = ImgTop;
  Part->ImgHeight = ImgHeight;
  Part->Height = ToDeviceY(ImgHeight);
  Parts.push_back(std::move(Part));
}

const TRVImagePrintPart* TRVMultiImagePrintInfo::ImagePart(int PartNo) const {
  if (PartNo < 0 || PartNo >= static_cast<int>(Parts.size())) return nullptr;
  return static_cast<const TRVImagePrintPart*>(Parts[PartNo].get());
}

bool TRVMultiImagePrintInfo::StartPageSplit() {
  if (!Item || Item->MinHeightOnPage == 0) return false;
  AddPart(0, Item->GetContentHeight(nullptr));
  return true;
}

bool TRVMultiImagePrintInfo::CanBreakAtHeight(int32_t AHeight) const {
  const int32_t H = ToScreenY(AHeight);
  if (H <= 0 || !Item || !Item->TestStyledTrait(stPrintAsBitmap, nullptr)) return false;
  const int32_t M = Item->MinHeightOnPage;
  if (M <= 0 || H < M) return false;
  const int32_t C = Item->GetContentHeight(nullptr);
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
  if (Rest < M || H < M) return false;
  Last->ImgHeight = H;
  Last->Height = ToDeviceY(H);
  AddPart(Last->ImgTop + H, Rest);
  return true;
}

void TRVDrawLines::ShiftFrom(int First, int32_t DTop, int32_t DItemNo) {
  First = std::max(First, 0);
  const int N = Count();
  if (First >= N || (DTop == 0 && DItemNo == 0)) return;
  // Positions and item numbers grow along the list: an overflow shows at one of its ends,
  // and is reported now, as moving every line at once would.
  for (int I : {First, N - 1}) {
    CheckedAdd(TopOf(I), DTop);
    CheckedAdd(ItemNoOf(I), DItemNo);
  }
  const size_t From = Slot(First);
  const size_t Segment = From >> SegmentShift;
  Settle(Segment);
  const size_t SegmentEnd = std::min(Slots_.size(), (Segment + 1) << SegmentShift);
  for (size_t I = From; I < SegmentEnd; ++I)
    if (TRVDrawLineInfo* L = Slots_[I]) {
      L->Top = CheckedAdd(L->Top, DTop);
      L->ItemNo = CheckedAdd(L->ItemNo, DItemNo);
    }
  for (size_t S = Segment + 1; S < Pending_.size(); ++S) {
    Pending_[S].DTop += DTop;
    Pending_[S].DItemNo += DItemNo;
  }
}

}  // namespace quillamy
