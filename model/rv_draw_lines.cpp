#include "model/rv_draw_lines.h"

#include <algorithm>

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

void TRVDrawLines::CheckIndex(int Index, int Limit) const {
  if (Index < 0 || Index >= Limit) RaiseListIndexError(Index);
}

TRVDrawLineInfo* TRVDrawLines::GetLine(int Index) const {
  CheckIndex(Index, Count());
  return Lines_[Index].get();
}

std::unique_ptr<TRVDrawLineInfo> TRVDrawLines::PutLine(int Index, std::unique_ptr<TRVDrawLineInfo> Line) {
  CheckIndex(Index, Count());
  std::swap(Lines_[Index], Line);
  return Line;
}

void TRVDrawLines::Clear() {
  Lines_.clear();
  DeletedStart_ = -1;
  DeletedCount_ = 0;
  Reusing_ = false;
}

void TRVDrawLines::InsertLine(int Index, std::unique_ptr<TRVDrawLineInfo> Line) {
  if (DeletedCount_ > 0) {
    // Refilling the run out of order would leave a freed slot between live lines.
    if (Index != DeletedStart_) RaiseListIndexError(Index);
    Lines_[Index] = std::move(Line);
    ++DeletedStart_;
    --DeletedCount_;
    return;
  }
  CheckIndex(Index, Count() + 1);
  if (Reusing_ && Index < Count()) {
    const int Grow = std::max(1, InsertedPastRun_);
    std::vector<std::unique_ptr<TRVDrawLineInfo>> Slots(static_cast<size_t>(Grow));
    Lines_.insert(Lines_.begin() + Index, std::make_move_iterator(Slots.begin()), std::make_move_iterator(Slots.end()));
    Lines_[Index] = std::move(Line);
    DeletedStart_ = Index + 1;
    DeletedCount_ = Grow - 1;
    ++InsertedPastRun_;
    return;
  }
  Lines_.insert(Lines_.begin() + Index, std::move(Line));
}

void TRVDrawLines::DeleteLine(int Index) {
  if (DeletedCount_ > 0) {
    if (Index != DeletedStart_ - 1) RaiseListIndexError(Index);
    Lines_[Index].reset();
    --DeletedStart_;
    ++DeletedCount_;
    return;
  }
  CheckIndex(Index, Count());
  Lines_.erase(Lines_.begin() + Index);
}

void TRVDrawLines::FreeRangeForReuse(int First, int Last) {
  if (Last < First - 1 || First < 0 || Last >= Count()) RaiseListIndexError(First < 0 ? First : Last);
  for (int I = First; I <= Last; ++I) Lines_[I].reset();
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
  Lines_.erase(Lines_.begin() + First, Lines_.begin() + Last + 1);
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
  for (size_t I = static_cast<size_t>(std::max(First, 0)); I < Lines_.size(); ++I) {
    TRVDrawLineInfo& L = *Lines_[I];
    int32_t Top = 0, ItemNo = 0;
    // An overflow goes through the checked sum, which reports it.
    if (__builtin_add_overflow(L.Top, DTop, &Top)) Top = CheckedAdd(L.Top, DTop);
    if (__builtin_add_overflow(L.ItemNo, DItemNo, &ItemNo)) ItemNo = CheckedAdd(L.ItemNo, DItemNo);
    L.Top = Top;
    L.ItemNo = ItemNo;
  }
}

}  // namespace quillamy
