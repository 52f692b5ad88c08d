/*
 * Scans a document item by item on the user-interface thread and has the words checked on a worker
 * thread, with at most one item pending. QueueNext finds the next text to check, records it in
 * Pending_ and posts a TJob; Execute takes the job, runs CheckJob outside the lock and stores a
 * TResult; CheckSynchronize matches the result with Pending_, sets the marks and calls QueueNext
 * again. DropWork voids work in flight by advancing Generation_. A position noted by
 * SetRestartPosition takes effect only in ApplyRestartPosition. After Finish nothing starts the
 * scan again.
 */
#include "editing/rv_live_spelling.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <exception>

#include "layout/rv_formatted_data.h"
#include "layout/rv_viewer_data.h"
#include "model/rv_data.h"
#include "model/rv_font_info.h"
#include "model/rv_str_funcs.h"
#include "model/rv_style.h"
#include "platform/base/swallowed.h"

namespace quillamy {

namespace {
constexpr int StateRunning = 0;
constexpr int StateStopped = 2;
constexpr int StateFinished = 3;
constexpr int SymbolCharset = 2;
}  // namespace

// Worker_ is the last member declared, so the lock, the flags and the queues exist before the
// thread starts to use them.
TRVLiveSpellingThread::TRVLiveSpellingThread() : Worker_([this] { Execute(); }) {}

TRVLiveSpellingThread::~TRVLiveSpellingThread() { Finish(); }

void TRVLiveSpellingThread::Register() {
  SetWordEnumThreadFactory([] { return std::make_unique<TRVLiveSpellingThread>(); });
}

// ---------------------------------------------------------------------------------------------
// Worker thread

void TRVLiveSpellingThread::Execute() {
  // The lowest priority, so that checking never competes with the user interface.
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
  std::unique_lock<std::mutex> L(Lock_);
  while (!Terminated_) {
    WorkerCv_.wait(L, [this] { return Terminated_ || Job_; });
    if (Terminated_) break;
    // Busy_ stays set through the pause and the check, so WaitForWorker does not take the worker
    // for idle after the job has left Job_ and before its result is stored.
    Busy_ = true;
    // The typing pause: leave only after a whole step without an edit.
    while (WaitQuiet_ && !Terminated_) {
      // With 50 ms steps, an edit 20 ms into a step sets the flag again, so a second step follows
      // and checking starts at 100 ms, 80 ms after that edit.
      EditedInWait_ = false;
      if (DelayStep_) {
        std::function<void()> Step = DelayStep_;
        L.unlock();
        Step();
        L.lock();
      } else {
        // The predicate looks at Terminated_ only, so the notification for a new job does not cut
        // the step short.
        WorkerCv_.wait_for(L, DelayStepLength, [this] { return Terminated_; });
      }
      WaitQuiet_ = EditedInWait_;
    }
    if (Terminated_) break;
    // The job is taken after the pause, so a newer one posted meanwhile has replaced the older; it
    // is null when DropWork withdrew it.
    std::unique_ptr<TJob> Job = std::move(Job_);
    if (!Job) {
      Busy_ = false;
      UiCv_.notify_all();
      continue;
    }
    TCustomViruZovi::TSpellingCheckEvent Handler = Handler_;
    L.unlock();
    TResult Result;
    Result.Generation = Job->Generation;
    CheckJob(*Job, Handler, Result);
    L.lock();
    std::function<void()> Pending;
    // DropWork advances the generation under the same lock, so a voided result cannot slip in
    // after Results_ was cleared.
    if (Result.Generation == Generation_.load()) {
      Results_.push_back(std::move(Result));
      Pending = OnPending_;
    }
    Busy_ = false;
    UiCv_.notify_all();
    if (Pending) {
      // Called unlocked, so that a callback which enters CheckSynchronize does not deadlock on
      // Lock_.
      L.unlock();
      Pending();
      L.lock();
    }
  }
  Busy_ = false;
  UiCv_.notify_all();
}

// Runs without the lock, on the job's copies. When the generation moves on it stops before the
// next word, and Execute's own comparison then refuses the partial result.
void TRVLiveSpellingThread::CheckJob(const TJob& Job, const TCustomViruZovi::TSpellingCheckEvent& Handler,
                                     TResult& Result) {
  auto OffsetOf = [&Job](size_t Index) { return RVItemOffsetOf(Job.Offsets, Index); };
  auto IsMarked = [&](size_t Index) {
    const int32_t Offs = OffsetOf(Index);
    return std::any_of(Job.Marks.begin(), Job.Marks.end(),
                       [Offs](const auto& M) { return M.first <= Offs && Offs < M.first + M.second; });
  };
  size_t Pos = Job.StartPos;
  bool Recheck = Job.RecheckMarkedOnly;
  size_t Start = 0, Length = 0;
  while (RVNextWord(Job.Text, Pos, Job.Delimiters, Recheck, IsMarked, Start, Length)) {
    if (Generation_.load() != Job.Generation) return;
    if (Length == 0 || !Handler) continue;
    bool Misspelled = false;
    try {
      // No sender: the control belongs to the user-interface thread, and this is the worker's.
      Handler(nullptr, Job.Text.substr(Start, Length), Job.StyleNo, Misspelled);
    } catch (const std::exception&) {
      // A failing checker marks nothing; a fault of ours is reported (the sink takes it on
      // any thread).
      ReportSwallowed(std::current_exception(), "live spelling");
      Misspelled = false;
    }
    if (!Misspelled) continue;
    // The length is a difference of item offsets, not a count of units: with offsets 1, 3, 5 for
    // double-byte text, a word of the first two units gives (1, 4).
    const int32_t First = OffsetOf(Start);
    Result.Misspelt.emplace_back(First, OffsetOf(Start + Length) - First);
  }
}

// ---------------------------------------------------------------------------------------------
// User-interface thread

void TRVLiveSpellingThread::DropWork() {
  std::lock_guard<std::mutex> G(Lock_);
  ++Generation_;
  Job_.reset();
  Results_.clear();
  // Left active, this would keep QueueNext waiting for a result that never arrives.
  Pending_ = TPending();
}

// Leaves State_ alone, so a stopped thread needs Resume or ContinueAfterEdit before it scans the
// new control. With a null control QueueNext hands nothing over.
void TRVLiveSpellingThread::Reset(TCustomViruZovi* Control) {
  DropWork();
  {
    std::lock_guard<std::mutex> G(Lock_);
    Handler_ = Control ? Control->OnSpellingCheck : nullptr;
    OnPending_ = Control ? Control->OnLiveSpellingPending : nullptr;
  }
  Control_ = Control;
  if (!Control) return;
  ScanData_ = Control->GetRVData();
  ScanItem_ = 0;
  ItemStarted_ = false;
  RestartAtBeginning_ = false;
  RecheckMarkedOnly = false;
  WordModified = false;
  RestartData_ = nullptr;
  RestartItem_ = -1;
  RestartOffset_ = -1;
  DocumentDone_ = false;
}

void TRVLiveSpellingThread::Resume() {
  if (State_ == StateFinished) return;
  State_ = StateRunning;
  QueueNext();
}

void TRVLiveSpellingThread::Stop(bool ClearPending) {
  if (State_ == StateFinished) return;
  if (ClearPending) {
    RestartData_ = nullptr;
    RestartItem_ = -1;
    RestartOffset_ = -1;
  }
  DropWork();
  State_ = StateStopped;
  if (ClearPending && ScanData_) {
    TCustomRVData* D = ScanData_->GetEditingRVData();
    if (ScanItem_ >= 0 && ScanItem_ < D->GetItemCount()) D->GetItem(ScanItem_)->ClearMisspellings();
  }
  ItemStarted_ = false;
}

void TRVLiveSpellingThread::ContinueAfterEdit() {
  if (State_ == StateFinished) return;
  // A removed cell must not stay the scan position, even without a restart position.
  if (RestartItem_ >= 0 || RestartAtBeginning_) ApplyRestartPosition();
  {
    std::lock_guard<std::mutex> G(Lock_);
    // WaitQuiet_ opens the pause for the next job; EditedInWait_ prolongs a pause whose step is
    // already running.
    WaitQuiet_ = true;
    EditedInWait_ = true;
  }
  State_ = StateRunning;
  DocumentDone_ = false;
  QueueNext();
}

// May be called repeatedly, and the destructor calls it again. The join lasts until a handler call
// in progress has returned.
void TRVLiveSpellingThread::Finish() {
  if (State_ != StateFinished) {
    State_ = StateFinished;
    DropWork();
  }
  {
    std::lock_guard<std::mutex> G(Lock_);
    Terminated_ = true;
    WaitQuiet_ = false;
  }
  WorkerCv_.notify_all();
  if (Worker_.joinable()) Worker_.join();
}

// Keeps the earliest change: after item 7, offset 4, a call for offset 2 of the same item replaces
// it, and one for item 9 is ignored.
void TRVLiveSpellingThread::SetRestartPosition(TCustomRVData* RVData, int ItemNo, int Offset) {
  if (RVData) RVData = RVData->GetEditedRVData();
  bool Earlier = RestartItem_ < 0 || !RestartData_ || !RVData;
  if (!Earlier && RVData == RestartData_)
    Earlier = ItemNo < RestartItem_ || (ItemNo == RestartItem_ && Offset < RestartOffset_);
  else if (!Earlier)
    // One command may change two documents, the text and a table cell (a word dragged from a
    // paragraph into a cell): the scan goes back to the earlier of the two places, or the
    // other one would keep no marks until it is edited again.
    Earlier = RestartData_->ComparePositions(RestartItem_, RVData, ItemNo) > 0;
  if (Earlier) {
    RestartData_ = RVData;
    RestartItem_ = ItemNo;
    RestartOffset_ = Offset;
  }
}

// Acts once each time WordModified was set. If the scan has not reached the item there is nothing
// to do, as it will come by; otherwise the scan goes back to the item's start. Nothing is queued
// here.
void TRVLiveSpellingThread::CheckModifiedWord(TCustomRVData* RVData, int ItemNo) {
  if (!WordModified || !ScanData_) return;
  WordModified = false;
  const int C = ScanData_->ComparePositions(ScanItem_, RVData, ItemNo);
  if (C < 0) return;
  if (C > 0) RVData->GetEditingRVData()->GetItem(ItemNo)->ClearMisspellings();
  RestartData_ = RVData->GetEditedRVData();
  RestartItem_ = ItemNo;
  RestartOffset_ = 0;
  RecheckMarkedOnly = false;
  ApplyRestartPosition();
}

bool TRVLiveSpellingThread::IsInside(TCustomRVData* Data, TCustomRVData* Cell) const {
  for (TCustomRVData* D = Data; D; D = D->GetAbsoluteParentData())
    if (D == Cell || D->GetEditedRVData() == Cell) return true;
  return false;
}

void TRVLiveSpellingThread::HandleDataRemoval(TCustomRVData* RVData) {
  if (!RVData || !Control_) return;
  // The scan (or the restart position) inside the leaving cell, however deep, would point at
  // freed data: go back to the document's start at once.
  if (ScanData_ && IsInside(ScanData_, RVData)) {
    DropWork();
    RestartAtBeginning_ = true;
    ScanData_ = Control_->GetRVData();
    ScanItem_ = 0;
    ItemStarted_ = false;
  }
  if (RestartData_ && IsInside(RestartData_, RVData)) {
    // Tested apart from the scan position, since a change may have been noted in the cell while
    // the scan is elsewhere.
    RestartData_ = nullptr;
    RestartItem_ = -1;
    RestartOffset_ = -1;
    RestartAtBeginning_ = true;
  }
}

// Moves the positions from a closing editor to the cell it edits, or to the main document when it
// edits no other data. True means the scan or its pending item was touched; nothing is queued
// here.
bool TRVLiveSpellingThread::HandleEditorClosing(TCustomRVData* EditorData) {
  if (!EditorData || !Control_) return false;
  TCustomRVData* Cell = EditorData->GetEditedRVData();
  if (Cell == EditorData) Cell = Control_->GetRVData();
  bool Affected = false;
  // A result for the editor's document would be taken after it is gone.
  if (Pending_.Active && Pending_.Data == EditorData) {
    // ScanData_ may name the cell while Pending_.Data is the editor, because QueueNext reads the
    // items through GetEditingRVData.
    DropWork();
    Affected = true;
  }
  if (ScanData_ == EditorData) {
    ScanData_ = Cell;
    Affected = true;
  }
  if (RestartData_ == EditorData) RestartData_ = Cell;
  if (Affected) ItemStarted_ = false;
  return Affected;
}

bool TRVLiveSpellingThread::IsPositionPassed(TCustomRVData* RVData, int ItemNo) {
  if (!ScanData_ || !RVData) return false;
  return ScanData_->ComparePositions(ScanItem_, RVData, ItemNo) >= 0;
}

// Uses up the noted position. The scan moves back when it has reached or passed that place; a
// change further on needs no move, since the scan will get there.
void TRVLiveSpellingThread::ApplyRestartPosition() {
  if (RestartItem_ >= 0 && RestartData_) {
    TCustomRVData* Data = RestartData_;
    const int ItemNo = RestartItem_;
    const int Offset = RestartOffset_;
    RestartData_ = nullptr;
    RestartItem_ = -1;
    RestartOffset_ = -1;
    const int C = RestartAtBeginning_ ? 1 : ScanData_->ComparePositions(ScanItem_, Data, ItemNo);
    if (C >= 0) {
      ScanData_ = Data;
      ScanItem_ = ItemNo;
      TCustomRVData* D = Data->GetEditingRVData();
      // The item changed: whatever was checked in it before must not let the scan pass it.
      if (ItemNo < D->GetItemCount()) D->GetItem(ItemNo)->SetSpellingChecked(false);
      if (ItemNo >= D->GetItemCount()) {
        // An item number past the end is left to QueueNext, which goes on to the next cell or ends
        // the scan.
        ItemStarted_ = false;
      } else if (C > 0) {
        ItemStarted_ = Offset > 1 && D->GetItemStyle(ItemNo) >= 0;
        if (ItemStarted_) {
          LoadItemText(D, ItemNo);
          // Back to the start of the word holding the character before the offset.
          const TRVWordDelimiters Delims(D->GetDelimiters());
          // RVNextWord takes its starting point for a word boundary, so it must not be mid-word.
          // In "one two six" with offset 7, the character before is at index 5; P steps back to
          // the blank at 3, and "two" is checked again. An edit just after a blank goes back to
          // the word before that blank.
          size_t P = 0;
          for (size_t I = 0; I < ItemText_.size(); ++I)
            if (ItemOffset(I) <= Offset - 1) P = I;
          if (P > 0) --P;
          while (P > 0 && !Delims.IsDelimiter(ItemText_[P])) --P;
          TextPos_ = P;
        }
      } else {
        // The scan stands on this very item, so it starts over. A recheck of marked words finds
        // them by their old marks, which therefore stay.
        if (!RecheckMarkedOnly) D->GetItem(ItemNo)->ClearMisspellings();
        ItemStarted_ = false;
      }
    }
    RestartAtBeginning_ = false;
  } else if (RestartAtBeginning_) {
    RestartAtBeginning_ = false;
    ScanData_ = Control_ ? Control_->GetRVData() : nullptr;
    ScanItem_ = 0;
    ItemStarted_ = false;
  }
}

int32_t TRVLiveSpellingThread::ItemOffset(size_t Index) const { return RVItemOffsetOf(ItemOffsets_, Index); }

void TRVLiveSpellingThread::LoadItemText(TCustomRVData* D, int ItemNo) {
  RVItemTextW(*D, ItemNo, ItemText_, ItemOffsets_);
  TextPos_ = 0;
}

void TRVLiveSpellingThread::QueueNext() {
  // An active Pending_ ends the loop, so one item at most is in flight; CheckSynchronize clears it
  // and comes back here.
  while (Control_ && State_ == StateRunning && !Pending_.Active && ScanData_) {
    TCustomRVData* D = ScanData_->GetEditingRVData();
    if (ScanItem_ >= D->GetItemCount()) {
      if (ScanData_ == Control_->GetRVData()) {
        DocumentDone_ = true;
        return;
      }
      // The end of a table cell: the next cell, or the item after the table.
      std::unique_ptr<TRVStoreSubRVData> Store;
      const int TableNo = ScanData_->GetParentInfo(Store);
      TCustomRVData* Parent = ScanData_->GetAbsoluteParentData();
      ItemStarted_ = false;
      if (TableNo < 0 || !Parent || TableNo >= Parent->GetItemCount()) {
        ScanData_ = Control_->GetRVData();
        ScanItem_ = 0;
        continue;
      }
      if (TCustomRVData* Next = Parent->GetItem(TableNo)->GetSubRVData(Store, 4)) {
        ScanData_ = Next->GetEditedRVData();
        ScanItem_ = 0;
      } else {
        ScanData_ = Parent->GetEditedRVData();
        ScanItem_ = TableNo + 1;
      }
      continue;
    }
    TCustomRVItemInfo* Item = D->GetItem(ScanItem_);
    const int32_t StyleNo = D->GetItemStyle(ScanItem_);
    // Items that are not text, and text already checked, do not go to the worker; the scan enters
    // the item's first inner document, if it has one. A table at item 3 is walked cell by cell,
    // then item 4 follows.
    if (StyleNo < 0 || (Item->GetSpellingChecked() && !RecheckMarkedOnly)) {
      std::unique_ptr<TRVStoreSubRVData> Store;
      ItemStarted_ = false;
      if (TCustomRVData* Sub = Item->GetSubRVData(Store, 0)) {
        ScanData_ = Sub->GetEditedRVData();
        ScanItem_ = 0;
      } else {
        ++ScanItem_;
      }
      continue;
    }
    // ApplyRestartPosition may already have loaded the text and set TextPos_ inside it; loading
    // again would lose that place.
    if (!ItemStarted_) {
      LoadItemText(D, ScanItem_);
      const TRVStyle* Style = D->GetRVStyle();
      const TFontInfo* Font =
          Style && StyleNo < Style->TextStyles().Count() ? Style->TextStyles().GetItem(StyleNo) : nullptr;
      bool Excluded = Font && Font->Charset == SymbolCharset;
      if (!Excluded && Font && Font->Jump) {
        const std::string A = D->GetItemTextA(ScanItem_);
        Excluded = IsURL(A) || IsEmailAddress(A);
      }
      if (Excluded) {
        Item->ClearMisspellings();
        // With the text empty, the length test below marks the item as checked without a trip to
        // the worker.
        ItemText_.clear();
        ItemOffsets_.clear();
      }
      TextPos_ = 0;
      ItemStarted_ = true;
    }
    if (TextPos_ >= ItemText_.size()) {
      // Nothing left to check in this item.
      Item->SetSpellingChecked(true);
      // Rechecking only marked words holds for a single item; the scan then returns to full
      // checking.
      RecheckMarkedOnly = false;
      ++ScanItem_;
      ItemStarted_ = false;
      continue;
    }
    auto Job = std::make_unique<TJob>();
    Job->Text = ItemText_;
    Job->Offsets = ItemOffsets_;
    Job->StartPos = TextPos_;
    Job->StyleNo = StyleNo;
    Job->RecheckMarkedOnly = RecheckMarkedOnly;
    Job->Delimiters = TRVWordDelimiters(D->GetDelimiters());
    if (RecheckMarkedOnly && Item->WordPainters)
      for (int I = 0; I < Item->WordPainters->Count(); ++I) {
        const TRVWordPainter* P = Item->WordPainters->GetItem(I);
        Job->Marks.emplace_back(P->StartOffs, P->Length);
      }
    // The old marks of a fresh item go when its new ones come, so they do not blink while
    // the worker waits for the typing pause.
    Pending_ = TPending{true, D, ScanItem_, D->Items().Version(), TextPos_ == 0 && !RecheckMarkedOnly};
    {
      std::lock_guard<std::mutex> G(Lock_);
      Job->Generation = Generation_.load();
      Job_ = std::move(Job);
    }
    WorkerCv_.notify_all();
    return;
  }
}

void TRVLiveSpellingThread::MarkMisspelling(TCustomRVData* D, int ItemNo, int32_t Offset, int32_t Length) {
  TCustomRVItemInfo* Item = D->GetItem(ItemNo);
  int S = 0, L = 0;
  // A word already marked with the same range, as can happen when only the tail of an item is
  // checked again, gets no second mark but is still repainted.
  if (!(Item->FindWordPainterAt(Offset, S, L) && S == Offset && L == Length)) Item->AddMisspelling(Offset, Length);
  InvalidateWord(D, ItemNo, Offset, Length);
}

void TRVLiveSpellingThread::InvalidateWord(TCustomRVData* D, int ItemNo, int32_t Offset, int32_t Length) {
  auto* F = dynamic_cast<TCustomRVFormattedData*>(D);
  if (!F || F->DrawItems.Count() == 0) return;
  int First = -1, Last = -1;
  // The word was just found in the current document: a position that is not there is a fault
  // of the marking, and goes on to the edge rather than leaving the word unpainted.
  int DOffs = 0;
  F->ItemToDrawItem(ItemNo, Offset, DOffs, First);
  F->ItemToDrawItem(ItemNo, Offset + Length, DOffs, Last);
  if (First < 0 || Last < First) return;
  for (int I = First; I <= Last; ++I) F->InvalidateDrawItem(I, 3);
}

bool TRVLiveSpellingThread::CheckSynchronize() {
  std::vector<TResult> Taken;
  {
    std::lock_guard<std::mutex> G(Lock_);
    // Moved out, so that marking and QueueNext run without the lock, which QueueNext takes itself.
    Taken.swap(Results_);
  }
  for (TResult& R : Taken) {
    if (R.Generation != Generation_.load() || !Pending_.Active || State_ != StateRunning || !ScanData_) continue;
    const TPending P = Pending_;
    Pending_ = TPending();
    TCustomRVData* D = ScanData_->GetEditingRVData();
    if (D != P.Data || P.ItemNo != ScanItem_ || P.ItemNo >= D->GetItemCount() || D->Items().Version() != P.Version) {
      // The document changed under the copy: check the item again from its start.
      ItemStarted_ = false;
      QueueNext();
      continue;
    }
    TCustomRVItemInfo* Item = D->GetItem(P.ItemNo);
    if (P.ClearMarks && Item->WordPainters) {
      // The ranges are noted before clearing, since words that lose their marks need repainting
      // too.
      std::vector<std::pair<int32_t, int32_t>> Old;
      for (int I = 0; I < Item->WordPainters->Count(); ++I)
        Old.emplace_back(Item->WordPainters->GetItem(I)->StartOffs, Item->WordPainters->GetItem(I)->Length);
      Item->ClearMisspellings();
      for (const auto& [Offset, Length] : Old) InvalidateWord(D, P.ItemNo, Offset, Length);
    }
    for (const auto& [Offset, Length] : R.Misspelt) MarkMisspelling(D, P.ItemNo, Offset, Length);
    Item->SetSpellingChecked(true);
    RecheckMarkedOnly = false;
    ++ScanItem_;
    ItemStarted_ = false;
    QueueNext();
  }
  return !Taken.empty();
}

bool TRVLiveSpellingThread::WaitForWorker(std::chrono::milliseconds Timeout) {
  std::unique_lock<std::mutex> L(Lock_);
  // Ends on a result, an idle worker or termination; a job still in its typing pause counts as
  // busy.
  return UiCv_.wait_for(L, Timeout, [this] { return !Results_.empty() || (!Job_ && !Busy_) || Terminated_; });
}

void TRVLiveSpellingThread::SetDelayStep(std::function<void()> Step) {
  // The worker copies DelayStep_ before each step, so a change takes effect with the next one.
  std::lock_guard<std::mutex> G(Lock_);
  DelayStep_ = std::move(Step);
}

}  // namespace quillamy
