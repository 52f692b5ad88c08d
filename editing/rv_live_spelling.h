// The live spell check's worker. The user-interface thread keeps the whole scan (which item
// comes next, restart positions, marks) and hands the worker one item at a time as a copy of
// its text, tagged with a generation and the item list's version. The worker waits for a pause
// in typing, cuts the copy into words, asks the control's OnSpellingCheck handler about each
// one and hands back the misspelt ones; the user-interface thread marks them only when neither
// the generation nor the version moved on meanwhile. So the worker never reads the document,
// and pausing it before an edit never waits for it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "editing/rv_next_word.h"
#include "layout/rv_viewer.h"
#include "model/rv_word_enum_thread.h"

namespace quillamy {

class TRVLiveSpellingThread : public TRVWordEnumThread {
 public:
  // The typing pause the worker waits for, in steps of this length.
  static constexpr std::chrono::milliseconds DelayStepLength{50};

  TRVLiveSpellingThread();
  ~TRVLiveSpellingThread() override;
  TRVLiveSpellingThread(const TRVLiveSpellingThread&) = delete;
  TRVLiveSpellingThread& operator=(const TRVLiveSpellingThread&) = delete;

  void Reset(TCustomViruZovi* Control) override;
  void Stop(bool ClearPending) override;
  void ContinueAfterEdit() override;
  void Finish() override;
  void SetRestartPosition(TCustomRVData* RVData, int ItemNo, int Offset) override;
  void CheckModifiedWord(TCustomRVData* RVData, int ItemNo) override;
  void HandleDataRemoval(TCustomRVData* RVData) override;
  bool HandleEditorClosing(TCustomRVData* EditorData) override;
  bool IsPositionPassed(TCustomRVData* RVData, int ItemNo) override;
  void Resume() override;
  bool CheckSynchronize() override;

  // 0 running, 2 stopped, 3 finished.
  int State() const { return State_; }
  // The whole document was checked (nothing more to hand over until a change).
  bool DocumentDone() const { return DocumentDone_; }
  // Blocks the user-interface thread until the worker has handed something back or has
  // nothing to do, at most Timeout; true unless the time ran out.
  bool WaitForWorker(std::chrono::milliseconds Timeout);
  // Test seam: replaces one step of the typing pause (a 50 ms wait) by Step, run in the worker
  // thread, so that tests decide when a step ends. Null gives the wait back.
  void SetDelayStep(std::function<void()> Step);
  // The scan position, for tests.
  // Test seam: the tests read state that the program keeps for its own use.
  TCustomRVData* ScanData() const { return ScanData_; }
  // Test seam: the tests read state that the program keeps for its own use.
  int ScanItem() const { return ScanItem_; }

  // Registers this class as the viewer's live-spelling thread (idempotent).
  static void Register();

 private:
  struct TJob {
    uint64_t Generation = 0;
    std::u16string Text;
    // Item offset (1-based) of each UTF-16 unit of Text; empty when unit i is offset i + 1.
    std::vector<int32_t> Offsets;
    size_t StartPos = 0;
    int32_t StyleNo = 0;
    bool RecheckMarkedOnly = false;
    std::vector<std::pair<int32_t, int32_t>> Marks;
    TRVWordDelimiters Delimiters;
  };
  struct TResult {
    uint64_t Generation = 0;
    std::vector<std::pair<int32_t, int32_t>> Misspelt;
  };
  struct TPending {
    bool Active = false;
    TCustomRVData* Data = nullptr;
    int ItemNo = -1;
    uint64_t Version = 0;
    bool ClearMarks = false;
  };

  void Execute();
  void CheckJob(const TJob& Job, const TCustomViruZovi::TSpellingCheckEvent& Handler, TResult& Result);
  // Walks the document from the scan position to the next text item to check and hands it over.
  void QueueNext();
  void LoadItemText(TCustomRVData* D, int ItemNo);
  void ApplyRestartPosition();
  void DropWork();
  bool IsInside(TCustomRVData* Data, TCustomRVData* Cell) const;
  int32_t ItemOffset(size_t Index) const;
  void MarkMisspelling(TCustomRVData* D, int ItemNo, int32_t Offset, int32_t Length);
  // Repaints the draw items that show the word, grown by 3 pixels.
  void InvalidateWord(TCustomRVData* D, int ItemNo, int32_t Offset, int32_t Length);

  // User-interface thread only. The scan and restart positions name the documents the items
  // belong to (a cell, never the editor open on it, which lives only while the caret is in the
  // cell); the items are read through GetEditingRVData.
  TCustomViruZovi* Control_ = nullptr;
  TCustomRVData* ScanData_ = nullptr;
  int ScanItem_ = 0;
  bool ItemStarted_ = false;
  std::u16string ItemText_;
  std::vector<int32_t> ItemOffsets_;
  size_t TextPos_ = 0;
  TCustomRVData* RestartData_ = nullptr;
  int RestartItem_ = -1;
  int RestartOffset_ = -1;
  bool RestartAtBeginning_ = false;
  int State_ = 2;
  bool DocumentDone_ = false;
  TPending Pending_;

  // Shared with the worker, under Lock_.
  std::mutex Lock_;
  std::condition_variable WorkerCv_;
  std::condition_variable UiCv_;
  std::unique_ptr<TJob> Job_;
  std::vector<TResult> Results_;
  bool Busy_ = false;
  bool Terminated_ = false;
  bool WaitQuiet_ = false;
  bool EditedInWait_ = false;
  TCustomViruZovi::TSpellingCheckEvent Handler_;
  std::function<void()> OnPending_;
  std::function<void()> DelayStep_;
  // Advanced by the user-interface thread whenever work in flight becomes void.
  std::atomic<uint64_t> Generation_{1};

  std::thread Worker_;
};

}  // namespace quillamy
