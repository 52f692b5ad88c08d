// The viewer's side of the live spell check: starting and stopping the thread, and telling it
// where the document changed.
#include "layout/rv_viewer.h"
#include "layout/rv_viewer_data.h"
#include "model/rv_data.h"

namespace quillamy {

namespace {

// Calls Proc for every item of Data and of the documents nested in it.
void ForEachItem(TCustomRVData* Data, const std::function<void(TCustomRVData*, int)>& Proc) {
  // The document that GetEditingRVData answers is walked in place of Data; nested documents pass
  // through here too, by the recursion.
  TCustomRVData* D = Data->GetEditingRVData();
  for (int I = 0; I < D->GetItemCount(); ++I) {
    Proc(D, I);
    std::unique_ptr<TRVStoreSubRVData> Store;
    TCustomRVItemInfo* Item = D->GetItem(I);
    // One Store per item serves its whole run of calls, first with 0 and then with 4, until null
    // ends it. Proc has already run for the item, so a container comes before its contents.
    for (TCustomRVData* Sub = Item->GetSubRVData(Store, 0); Sub; Sub = Item->GetSubRVData(Store, 4))
      ForEachItem(Sub, Proc);
  }
}

void ClearAllMisspellings(TCustomRVData* Data) {
  ForEachItem(Data, [](TCustomRVData* D, int I) { D->GetItem(I)->ClearMisspellings(); });
}

}  // namespace

// Goes up to the control of the absolute root document, so a nested document reports to the outer
// viewer's thread. A null RVData stands for this viewer's own document. The result is null while
// there is no thread, so callers test it.
TRVWordEnumThread* TCustomViruZovi::TopLevelSpellingThread(TCustomRVData* RVData) {
  TCustomRVData* Root = RVData ? RVData->GetAbsoluteRootData() : RVData_->GetAbsoluteRootData();
  TCustomViruZovi* Top = Root ? Root->GetParentControl() : nullptr;
  return Top ? Top->WordEnumThread_.get() : WordEnumThread_.get();
}

void TCustomViruZovi::InvalidateWithEditors() {
  for (TRVScroller* C = this; C; C = TRVScroller::GetInplaceEditor(C))
    if (C->HandleAllocated() && !C->IsDestroying()) C->Invalidate();
}

void TCustomViruZovi::StartLiveSpelling() {
  if (!(Flags_ & rvflRoot) || !OnSpellingCheck || !Style_) return;
  if (WordEnumThread_) {
    WordEnumThread_->Stop(true);
  } else {
    WordEnumThread_ = CreateWordEnumThread();
    if (!WordEnumThread_) return;
  }
  // Old marks go after Stop and before Resume, so marks found by the new run are not wiped by this
  // call.
  ClearAllMisspellings(RVData_.get());
  WordEnumThread_->Reset(this);
  WordEnumThread_->Resume();
}

// Once the pointer is reset, the notification methods find no thread here and return early until
// StartLiveSpelling creates one. Without a thread, existing marks are left as they are.
void TCustomViruZovi::StopLiveSpelling() {
  if (!WordEnumThread_) return;
  WordEnumThread_->Finish();
  WordEnumThread_->Reset(nullptr);
  WordEnumThread_.reset();
  ClearAllMisspellings(RVData_.get());
  InvalidateWithEditors();
}

void TCustomViruZovi::ClearWordMisspellings(const std::u16string& Word) {
  bool Removed = false;
  ForEachItem(RVData_.get(), [&](TCustomRVData* D, int I) {
    TCustomRVItemInfo* Item = D->GetItem(I);
    // WordPainters is tested first, so the text of an item without marks is not fetched.
    if (Item->WordPainters && Item->RemoveMisspellingsOfWord(D->GetItemTextW(I), Word)) Removed = true;
  });
  if (Removed) InvalidateWithEditors();
}

void TCustomViruZovi::RewindLiveSpelling(TCustomRVData* RVData, int ItemNo, int Offset) {
  if (TRVWordEnumThread* T = TopLevelSpellingThread(RVData)) T->SetRestartPosition(RVData, ItemNo, Offset);
}

void TCustomViruZovi::NotifyLiveSpellingCellRemoved(TCustomRVData* Cell) {
  if (TRVWordEnumThread* T = TopLevelSpellingThread(Cell)) T->HandleDataRemoval(Cell);
}

bool TCustomViruZovi::NotifyLiveSpellingEditorClosing() {
  TRVWordEnumThread* T = TopLevelSpellingThread(nullptr);
  return T && T->HandleEditorClosing(RVData_.get());
}

void TCustomViruZovi::AdjustLiveSpellingOnInsert(TCustomRVData* RVData, int ItemNo, int Pos, char16_t Ch) {
  TRVWordEnumThread* T = TopLevelSpellingThread(RVData);
  // An item the thread has not passed needs no adjusting: it will be read later with its new text.
  if (!T || !T->IsPositionPassed(RVData, ItemNo)) return;
  // True sends the thread back to the start of the item at once. False only sets WordModified,
  // which leaves the word to RecheckModifiedWord.
  if (RVData->GetEditingRVData()->GetItem(ItemNo)->AdjustWordPaintersForInsertedChar(Pos, Ch, RVData)) {
    T->WordModified = false;
    T->RecheckMarkedOnly = false;
    T->SetRestartPosition(RVData, ItemNo, 0);
  } else {
    T->WordModified = true;
  }
}

void TCustomViruZovi::AdjustLiveSpellingOnDelete(TCustomRVData* RVData, int ItemNo, int Pos, int Count) {
  TRVWordEnumThread* T = TopLevelSpellingThread(RVData);
  if (!T || !T->IsPositionPassed(RVData, ItemNo)) return;
  if (RVData->GetEditingRVData()->GetItem(ItemNo)->AdjustWordPaintersForDeletion(Pos, Count)) {
    T->WordModified = false;
    T->RecheckMarkedOnly = false;
    T->SetRestartPosition(RVData, ItemNo, 0);
  } else {
    T->WordModified = true;
  }
}

void TCustomViruZovi::DelayLiveSpelling() {
  if (TRVWordEnumThread* T = TopLevelSpellingThread(nullptr)) {
    T->Stop(false);
    T->ContinueAfterEdit();
  }
}

void TCustomViruZovi::RecheckModifiedWord(TCustomRVData* RVData, int ItemNo) {
  TRVWordEnumThread* T = TopLevelSpellingThread(RVData);
  // Acts only after an edit has set WordModified; clearing the flag below makes a repeated call do
  // nothing.
  if (!T || !T->WordModified) return;
  T->Stop(true);
  T->WordModified = false;
  T->RecheckMarkedOnly = false;
  T->SetRestartPosition(RVData, ItemNo, 0);
  T->ContinueAfterEdit();
}

bool TCustomViruZovi::ProcessLiveSpelling() {
  // Uses this viewer's own thread, without the search for the top-level one.
  TRVWordEnumThread* T = WordEnumThread_.get();
  return T && T->CheckSynchronize();
}

}  // namespace quillamy
