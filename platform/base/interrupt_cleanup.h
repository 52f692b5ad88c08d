// What a program leaves behind when a signal ends it: temporary files and folders are
// removed and outside programs it started (by their process group) are ended before the
// signal takes its usual course. The signal handler can only walk plain memory, so what is to
// be cleaned is kept in a fixed table that registrations fill and empty. A signal cleans what
// its own process registered only: a child forked after a registration inherits the table, not
// the clean-up.
#pragma once

#include <sys/types.h>

#include <filesystem>

namespace quillamy {

// Installs the handlers for the signals that end a process (SIGHUP, SIGINT, SIGQUIT, SIGTERM
// and the like; one the caller ignores stays ignored). A program's main calls it once;
// libraries and tests never do, and registrations without it only cost a table entry.
void InstallInterruptCleanup();

// One thing to clean while it lives: a file, or a folder with everything in it, or a process
// group. A registration that finds the table full cleans nothing on a signal (the normal
// path still cleans up).
class TInterruptCleanup {
 public:
  TInterruptCleanup() = default;
  explicit TInterruptCleanup(const std::filesystem::path& Path);
  explicit TInterruptCleanup(pid_t ProcessGroup);
  ~TInterruptCleanup();
  TInterruptCleanup(TInterruptCleanup&& Other) noexcept;
  TInterruptCleanup& operator=(TInterruptCleanup&& Other) noexcept;
  TInterruptCleanup(const TInterruptCleanup&) = delete;
  TInterruptCleanup& operator=(const TInterruptCleanup&) = delete;

 private:
  void Release();
  int Slot_ = -1;
};

}  // namespace quillamy
