// The live-spelling thread as the viewer drives it. The editing layer implements it and
// registers a factory, so the viewer can start one without knowing the class.
#pragma once

#include <functional>
#include <memory>

namespace quillamy {

class TCustomRVData;
class TCustomViruZovi;

class TRVWordEnumThread {
 public:
  virtual ~TRVWordEnumThread() = default;

  // Binds the thread to a viewer (null unbinds) and restarts from the first item.
  virtual void Reset(TCustomViruZovi* Control) = 0;
  // Stops and waits (running synchronised calls meanwhile), then suspends; ClearPosition drops
  // the pending restart position and the current item's marks.
  virtual void Stop(bool ClearPosition) = 0;
  // Applies a pending restart position, waits for a pause in typing and resumes.
  virtual void ContinueAfterEdit() = 0;
  // Stops, waits and terminates.
  virtual void Finish() = 0;
  // Keeps the earliest of the recorded restart positions.
  virtual void SetRestartPosition(TCustomRVData* RVData, int ItemNo, int Offset) = 0;
  // Restarts from the beginning when the thread is working inside RVData.
  virtual void HandleDataRemoval(TCustomRVData* RVData) = 0;
  // True when the item lies at or before the thread's current position.
  virtual bool IsPositionPassed(TCustomRVData* RVData, int ItemNo) = 0;
  // Resumes a suspended thread at the lowest priority.
  virtual void Resume() = 0;

  // A word at the caret was changed and still needs checking.
  bool ModifiedWord = false;
  // Recheck words that have no mark yet.
  bool CheckUnchecked = false;
};

// The factory the editing layer registers; the viewer's StartLiveSpelling calls it.
using TRVWordEnumThreadFactory = std::function<std::unique_ptr<TRVWordEnumThread>()>;
void SetWordEnumThreadFactory(TRVWordEnumThreadFactory Factory);
// Null (no thread) until a factory is registered.
std::unique_ptr<TRVWordEnumThread> CreateWordEnumThread();

}  // namespace quillamy
