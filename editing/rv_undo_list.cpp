#include "editing/rv_undo_list.h"

#include <algorithm>

#include "editing/rv_edit_data.h"
#include "model/rv_marker_registry.h"
#include "platform/base/exceptions.h"
#include "platform/base/scope_guard.h"

namespace quillamy {

namespace {

bool IsLoneTyping(const TRVUndoInfos* Group) {
  return Group && Group->Count() == 1 && Group->Items(0)->Kind == rvuk_Typing;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Groups

std::vector<std::unique_ptr<TRVUndoInfo>> TRVUndoInfos::Extract(int From) {
  std::vector<std::unique_ptr<TRVUndoInfo>> Result;
  for (size_t I = static_cast<size_t>(From); I < Records_.size(); ++I) Result.push_back(std::move(Records_[I]));
  Records_.resize(static_cast<size_t>(From));
  return Result;
}

void TRVUndoInfos::SetOwnerList(TRVUndoList* List) {
  for (auto& R : Records_) R->OwnerList = List;
}

bool TRVUndoInfos::IsExhausted() const {
  if (Records_.empty()) return true;
  const TRVUndoInfo* First = Records_.front().get();
  if (auto* T = dynamic_cast<const TRVUndoTypingInfo*>(First)) return T->Length == 0;
  if (auto* R = dynamic_cast<const TRVRedoTypingInfo*>(First)) return R->s.empty();
  if (auto* C = dynamic_cast<const TRVCompositeUndo*>(First)) return !C->NestedList || C->NestedList->Count() == 0;
  return true;
}

void TRVUndoInfos::PerformUndo(TRVEditRVData& RVData, bool Reformat) {
  RVData.BeginRedoGroup(GroupType, GroupCaption);
  Perform(RVData, Reformat);
}

void TRVUndoInfos::PerformRedo(TRVEditRVData& RVData, bool Reformat) {
  RVData.BeginNamedUndoGroup(GroupType, GroupCaption, true);
  Perform(RVData, Reformat);
}

namespace {

// Where the opposite records of a perform went, so that a failed perform can take them back.
struct TOppositeMark {
  TRVUndoList* List = nullptr;
  TRVUndoInfos* LastGroup = nullptr;
  int LastGroupCount = 0;

  explicit TOppositeMark(TRVUndoList* L) : List(L) {
    LastGroup = L->LastGroup();
    LastGroupCount = LastGroup ? LastGroup->Count() : 0;
  }
  size_t CountAdded() const {
    const int Index = LastGroup ? List->IndexOf(LastGroup) : -1;
    size_t N = Index >= 0 ? static_cast<size_t>(LastGroup->Count() - LastGroupCount) : 0;
    for (int G = Index + 1; G < List->Count(); ++G) N += static_cast<size_t>(List->Items(G)->Count());
    return N;
  }
  // The records added since the mark, in the order they were added; groups that came with
  // them leave the list.
  std::vector<std::unique_ptr<TRVUndoInfo>> TakeAdded() {
    std::vector<std::unique_ptr<TRVUndoInfo>> Result;
    const int Index = LastGroup ? List->IndexOf(LastGroup) : -1;
    if (Index >= 0) Result = LastGroup->Extract(std::min(LastGroupCount, LastGroup->Count()));
    while (List->Count() > Index + 1) {
      for (auto& R : List->Items(Index + 1)->Extract(0)) Result.push_back(std::move(R));
      List->DeleteGroup(Index + 1);
    }
    List->DropPendingGroup();
    return Result;
  }
};

}  // namespace

// A perform that failed takes its change back: the opposite records made so far run, last
// first. Those of the records that ran record into this group again, where their records
// stand in for the ones that ran; those of the failed record's partial work are dropped (the
// failed record stays as it was).
void TRVUndoInfos::RollBack(TRVEditRVData& RVData, TRVUndoList* Own, std::vector<std::unique_ptr<TRVUndoInfo>> Added,
                            size_t AddedByPerformed, int Performed) {
  TRVUndoList Discard(RVData.GetAbsoluteRootData());
  Discard.BeginGroup(GroupType, GroupCaption, CaretItem, CaretOffset);
  std::vector<std::unique_ptr<TRVUndoInfo>> Ran = Extract(Performed);
  try {
    for (size_t I = Added.size(); I-- > 0;) {
      TRVUndoList* Target = I >= AddedByPerformed || !Own ? &Discard : Own;
      TRestoreOnExit<TRVUndoList*> Redirect(RVData.RecordingOverride, Target);
      Added[I]->OwnerList = Target;
      Added[I]->Undo(RVData);
    }
  } catch (...) {
    // The document cannot be brought back: the histories would no longer match it.
    RVData.UndoList->Clear();
    RVData.RedoList->Clear();
    throw;
  }
  if (!Own) return;
  // What Own's group took in went to its last group: this one.
  (void)Ran;
}

void TRVUndoInfos::Perform(TRVEditRVData& RVData, bool Reformat) {
  if (Records_.empty()) return;
  RVData.Deselect(nullptr, true);
  const bool Formatted = RVData.DrawItems.Count() > 0;

  // First pass: the range the records touch, before anything changes.
  int Min = RVData.GetItemCount() - 1, Max = 0, Shift = 0;
  bool AnyFormat = false, RootFormat = false;
  for (int I = Count() - 1; I >= 0; --I) {
    TRVUndoInfo* R = Items(I);
    if (!AnyFormat) AnyFormat = R->RequiresFormat();
    if (!RootFormat) RootFormat = R->RequiresRootFormat();
    int First = -2, Last = -2;
    R->GetItemRange(First, Last, RVData);
    const int N = R->GetInsertedItemCount();
    if (First != -2) {
      if (Shift > 0) Last += Shift;
      if (N > 0) Last += N;
      Min = std::min(Min, First);
      Max = std::max(Max, Last);
    }
    Shift += N;
  }
  if (Max < Min) std::swap(Min, Max);
  if (Min < 0) Min = 0;
  if (Max < Min) Max = Min;
  if (Max + Shift < Min) Max = Min - Shift;
  if (Max >= RVData.GetItemCount()) Max = RVData.GetItemCount() - 1;
  int StartDraw = 0, EndDraw = 0;
  if (Formatted && AnyFormat && RVData.GetItemCount() > 0) {
    int Offs = 0;
    RVData.ItemToDrawItem(Min, 1, Offs, StartDraw);
    RVData.ItemToDrawItem(std::max(Max, 0), 1, Offs, EndDraw);
    if (StartDraw < 0) StartDraw = 0;
    if (EndDraw < 0) EndDraw = RVData.DrawItems.Count() - 1;
    int NewStart = StartDraw, NewEnd = EndDraw;
    RVData.ExpandDrawItemsToParas(StartDraw, EndDraw, NewEnd, NewStart);
    StartDraw = NewStart;
    EndDraw = NewEnd;
  }

  // Second pass. The opposite records go to the history that the group entry point chose;
  // when it records nothing (a limit of 0) they go to a scratch list, so that a failure can
  // still be taken back.
  TRVUndoList Scratch(RVData.GetAbsoluteRootData());
  TRVUndoList* Opposite = RVData.GetUndoList();
  if (!Opposite) {
    Scratch.BeginGroup(GroupType, GroupCaption, CaretItem, CaretOffset);
    Opposite = &Scratch;
  }
  TRVUndoList* const Own = Items(0)->OwnerList;
  TRestoreOnExit<TRVUndoList*> Redirect(RVData.RecordingOverride, Opposite);
  TOppositeMark Mark(Opposite);
  bool Full = false;
  int Depth = 0;
  int32_t SavedWidth = 0;
  // Records Performed..Count-1 have run; their opposites are the first AddedByPerformed
  // records added to the opposite history.
  int Performed = Count();
  size_t AddedByPerformed = 0;
  try {
    // Markers come and go one record at a time: their lists are numbered once, at the end.
    TRVMarkerUpdate Numbering(&RVData);
    for (int I = Count() - 1; I >= 0; --I) {
      TRVUndoInfo* R = Items(I);
      if (Depth == 0) Full = AnyFormat && (Full || R->RequiresFullReformatBefore(RVData));
      if (auto* T = dynamic_cast<TRVUndoModifyItemTerminator*>(R)) {
        if (!T->IsOpening) {
          if (Depth == 0) SavedWidth = T->WidthBefore;
          ++Depth;
        } else {
          --Depth;
          if (Depth == 0) T->WidthBefore = SavedWidth;
        }
      }
      R->Undo(RVData);
      Performed = I;
      AddedByPerformed = Mark.CountAdded();
      if (Depth == 0) Full = AnyFormat && (Full || R->RequiresFullReformatAfter(RVData));
    }
  } catch (...) {
    RollBack(RVData, Own, Mark.TakeAdded(), AddedByPerformed, Performed);
    if (Formatted) RVData.ReformatAfterChange(TRVItemsChange::All());
    throw;
  }
  RVData.ClampItemNo(Min);
  RVData.ClampItemNo(Max);
  if (RVData.GetItemCount() > 0) {
    int F = Min, L = Max;
    RVData.ExpandToParaSection(Min, Max, F, L);
    Min = F;
    Max = L;
    for (int I = Min; I <= Max && I < RVData.GetItemCount(); ++I) RVData.GetItem(I)->ClearMisspellings();
    if (TRVEditOwner* Ed = RVData.Editor()) Ed->RewindLiveSpelling(&RVData, Min, 0);
  }

  if (Reformat && AnyFormat && Formatted) {
    RVData.ReformatAfterChange(TRVItemsChange::Paras(StartDraw, EndDraw, Shift)
                                   .WholeWhen(Full ? TRVItemsChange::rvcwIfWidthMoved : TRVItemsChange::rvcwNever));
  }
  if (Formatted && !RVData.GetInplaceEditor() && CaretItem >= 0 && CaretItem < RVData.GetItemCount())
    RVData.DoSetSelectionBounds(CaretItem, CaretOffset, CaretItem, CaretOffset);
  RVData.InvalidateControl();
  if (RootFormat)
    if (auto* Root = dynamic_cast<TCustomRVFormattedData*>(RVData.GetAbsoluteRootData())) {
      // Laid out only when the cell's change moved the root's widths.
      TRVItemsChange Widths = TRVItemsChange::All(true);
      Widths.Force = false;
      Root->ReformatAfterChange(Widths);
    }
}

// ---------------------------------------------------------------------------------------------
// Histories

TRVUndoList::~TRVUndoList() = default;

void TRVUndoList::Clear() {
  Pending_.reset();
  Groups_.clear();
}

void TRVUndoList::SetGroupLimit(int Value) {
  GroupLimit_ = Value;
  Trim();
}

void TRVUndoList::Trim() {
  if (GroupLimit_ == 0) Pending_.reset();
  if (GroupLimit_ < 0) return;
  const size_t Limit = static_cast<size_t>(GroupLimit_);
  if (Groups_.size() > Limit)
    Groups_.erase(Groups_.begin(), Groups_.begin() + static_cast<long>(Groups_.size() - Limit));
}

int TRVUndoList::IndexOf(const TRVUndoInfos* Group) const {
  for (size_t I = 0; I < Groups_.size(); ++I)
    if (Groups_[I].get() == Group) return static_cast<int>(I);
  return -1;
}

void TRVUndoList::DeleteGroup(int Index) { Groups_.erase(Groups_.begin() + Index); }

void TRVUndoList::CommitPending() {
  if (!Pending_) return;
  Groups_.push_back(std::move(Pending_));
  // The group just committed counts: the oldest go.
  Trim();
}

bool TRVUndoList::BeginGroup(TRVUndoGroupType GroupType, const std::string& Caption, int CaretItem, int CaretOffset) {
  if (GroupLimit_ == 0) return false;
  if (GroupModeLevel > 0) {
    const TRVUndoInfos* Current = CurrentGroup();
    if (Current && !IsLoneTyping(Current)) return true;
  }
  std::string NewCaption = Caption;
  if (Pending_) {
    // An operation that recorded nothing: the new group takes its place, its caret and caption.
    CaretItem = Pending_->CaretItem;
    CaretOffset = Pending_->CaretOffset;
    NewCaption = Pending_->GroupCaption;
  }
  Pending_ = std::make_unique<TRVUndoInfos>();
  Pending_->GroupType = GroupType;
  Pending_->GroupCaption = std::move(NewCaption);
  Pending_->CaretItem = CaretItem;
  Pending_->CaretOffset = CaretOffset;
  return true;
}

void TRVUndoList::AddInfo(std::unique_ptr<TRVUndoInfo> Record) {
  CommitPending();
  TRVUndoInfos* Last = LastGroup();
  if (!Last) throw EViruZoviError(errRVUndoEmpty);
  if (IsLoneTyping(Last)) throw EViruZoviError(errRVUndoAdd);
  Record->OwnerList = this;
  Last->Add(std::move(Record));
}

void TRVUndoList::AddInfos(std::unique_ptr<TRVUndoInfos> Group) {
  // A group without records would count as a change that is none.
  if (Group->Count() == 0) return;
  Group->SetOwnerList(this);
  Groups_.push_back(std::move(Group));
  Trim();
}

void TRVUndoList::AddTyping(int ItemNo, int Offset, bool Unicode) {
  if (GroupLimit_ == 0) return;
  Pending_.reset();
  if (TRVUndoInfos* Last = LastGroup(); Last && Last->Count() > 0)
    if (auto* T = dynamic_cast<TRVUndoTypingInfo*>(Last->Items(0));
        T && T->ItemNo == ItemNo && T->Index + T->Length == Offset) {
      ++T->Length;
      ++Last->CaretOffset;
      return;
    }
  BeginGroup(rvugTyping, "", ItemNo, Offset);
  auto R = std::make_unique<TRVUndoTypingInfo>();
  R->ItemNo = ItemNo;
  R->Index = Offset;
  R->Length = 1;
  R->Unicode = Unicode;
  AddInfo(std::move(R));
}

void TRVUndoList::AddRedoTyping(const std::string& Text, int ItemNo, int Offset) {
  const bool Unicode = Text.size() > 1;
  Pending_.reset();
  if (TRVUndoInfos* Last = LastGroup(); Last && Last->Count() > 0)
    if (auto* R = dynamic_cast<TRVRedoTypingInfo*>(Last->Items(0));
        R && R->ItemNo == ItemNo && R->Index - R->CharCount() == Offset) {
      R->s += Text;
      --Last->CaretOffset;
      return;
    }
  // The limit is not asked: a redo history records whatever an undo gives it.
  const int Saved = GroupLimit_;
  if (GroupLimit_ == 0) GroupLimit_ = -1;
  BeginGroup(rvugTyping, "", ItemNo, Offset);
  CommitPending();
  GroupLimit_ = Saved;
  auto R = std::make_unique<TRVRedoTypingInfo>();
  R->ItemNo = ItemNo;
  R->Index = Offset;
  R->s = Text;
  R->Unicode = Unicode;
  AddInfo(std::move(R));
}

void TRVUndoList::DeleteEmptyLastGroup() {
  if (GroupModeLevel > 0) return;
  Pending_.reset();
  if (!Groups_.empty() && Groups_.back()->Count() == 0) Groups_.pop_back();
}

TRVUndoGroupType TRVUndoList::GetLastGroupType() const {
  const TRVUndoInfos* Last = LastGroup();
  return Last ? Last->GroupType : rvugNone;
}

void TRVUndoList::Undo(TRVEditRVData& RVData) {
  Pending_.reset();
  if (Groups_.empty()) throw EViruZoviError(errRVUndoEmptyBuffer);
  Groups_.back()->PerformUndo(RVData, true);
  AfterGroupPerformed();
}

void TRVUndoList::Redo(TRVEditRVData& RVData) {
  Pending_.reset();
  if (Groups_.empty()) throw EViruZoviError(errRVUndoEmptyBuffer);
  Groups_.back()->PerformRedo(RVData, true);
  AfterGroupPerformed();
}

void TRVUndoList::AfterGroupPerformed() {
  if (Groups_.empty()) return;
  TRVUndoInfos* Last = Groups_.back().get();
  if (Last->IsExhausted()) {
    Groups_.pop_back();
    return;
  }
  if (dynamic_cast<TRVUndoTypingInfo*>(Last->Items(0)))
    --Last->CaretOffset;
  else
    ++Last->CaretOffset;
}

}  // namespace quillamy
