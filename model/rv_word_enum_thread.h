// The live-spelling thread as the viewer drives it. The editing layer implements it and
// registers a factory, so the viewer can start one without knowing the class. Every operation
// here runs in the user-interface thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace quillamy {

class TCustomRVData;
class TCustomViruZovi;

class TRVWordEnumThread {
 public:
  virtual ~TRVWordEnumThread() = default;

  // Binds the thread to a viewer (null unbinds) and restarts from the first item.
  virtual void Reset(TCustomViruZovi* Control) = 0;
  // Pauses checking; ClearPending drops the pending restart position and the marks of the
  // item at the scan position. Never waits for the worker: what it was doing is dropped.
  virtual void Stop(bool ClearPending) = 0;
  // Applies a pending restart position, waits for a pause in typing and resumes.
  virtual void ContinueAfterEdit() = 0;
  // Stops for good and ends the worker.
  virtual void Finish() = 0;
  // Keeps the earliest of the recorded restart positions.
  virtual void SetRestartPosition(TCustomRVData* RVData, int ItemNo, int Offset) = 0;
  // With a modified word pending: rechecks the item (RVData, ItemNo) from its start.
  virtual void CheckModifiedWord(TCustomRVData* RVData, int ItemNo) = 0;
  // The cell RVData leaves the document: a scan inside it restarts from the beginning.
  virtual void HandleDataRemoval(TCustomRVData* RVData) = 0;
  // A cell editor's document is about to be freed, its items going back to the cell it edits:
  // work in flight on it is dropped. Answers whether it was, so the scan must go on once the
  // items are back.
  virtual bool HandleEditorClosing(TCustomRVData* EditorData) = 0;
  // True when the thread has reached or passed the item.
  virtual bool IsPositionPassed(TCustomRVData* RVData, int ItemNo) = 0;
  // Starts (or resumes) checking at the lowest priority.
  virtual void Resume() = 0;
  // Runs, in the user-interface thread, what the worker handed over (the marks of the words
  // it found misspelt); true when anything ran.
  virtual bool CheckSynchronize() = 0;

  // A word at or before the scan position was changed without touching a mark.
  bool WordModified = false;
  // In the current item only the words that already carry a mark are checked again.
  bool RecheckMarkedOnly = false;
};

// The factory the editing layer registers; the viewer's StartLiveSpelling calls it.
using TRVWordEnumThreadFactory = std::function<std::unique_ptr<TRVWordEnumThread>()>;
void SetWordEnumThreadFactory(TRVWordEnumThreadFactory Factory);
// Null (no thread) until a factory is registered.
std::unique_ptr<TRVWordEnumThread> CreateWordEnumThread();

}  // namespace quillamy
