// A window host that can hold its picture: while drawing is locked the window keeps showing what
// it shows, and what was marked to be painted meanwhile is painted once the lock ends. Hosts
// offer it beside TWindowHost; a host without it simply paints as usual.
#pragma once

#include "platform/host/window_host.h"

namespace quillamy {

class TDrawingLockHost {
 public:
  virtual ~TDrawingLockHost() = default;
  virtual void LockDrawing(bool Lock) = 0;
};

// Locks Host's drawing for the life of the object, when the host can.
class TDrawingLock {
 public:
  explicit TDrawingLock(TWindowHost* Host) : Host_(dynamic_cast<TDrawingLockHost*>(Host)) {
    if (Host_) Host_->LockDrawing(true);
  }
  ~TDrawingLock() {
    if (Host_) Host_->LockDrawing(false);
  }
  TDrawingLock(const TDrawingLock&) = delete;
  TDrawingLock& operator=(const TDrawingLock&) = delete;

 private:
  TDrawingLockHost* Host_;
};

}  // namespace quillamy
