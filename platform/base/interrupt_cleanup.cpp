#include "platform/base/interrupt_cleanup.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

namespace quillamy {

namespace {

// The table the handler reads. A slot is filled before it is marked used and marked free
// before it is reused, so the handler sees whole entries only.
struct TSlot {
  std::atomic<int> Used{0};
  pid_t Owner = 0;  // the process that registered it: a child forked since inherits the table
  pid_t Group = 0;
  char Path[PATH_MAX] = {};
};
constexpr int SlotCount = 64;
TSlot Slots[SlotCount];  // shared with the signal handler: no other state of the program is

// Removes a folder's entries at Fd, at most Depth levels deep, with system calls only (the
// handler may not allocate).
void RemoveEntries(int Fd, int Depth) {
  alignas(8) char Buffer[4096];
  for (;;) {
    const long N = syscall(SYS_getdents64, Fd, Buffer, sizeof Buffer);
    if (N <= 0) return;
    bool Removed = false;
    for (long Off = 0; Off < N;) {
      struct TEntry {
        ino64_t Ino;
        off64_t Next;
        unsigned short Length;
        unsigned char Type;
        char Name[1];
      };
      const auto* E = reinterpret_cast<const TEntry*>(Buffer + Off);
      Off += E->Length;
      if (std::strcmp(E->Name, ".") == 0 || std::strcmp(E->Name, "..") == 0) continue;
      if (unlinkat(Fd, E->Name, 0) == 0) {
        Removed = true;
        continue;
      }
      if (Depth <= 0) continue;
      const int Sub = openat(Fd, E->Name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (Sub < 0) continue;
      RemoveEntries(Sub, Depth - 1);
      close(Sub);
      if (unlinkat(Fd, E->Name, AT_REMOVEDIR) == 0) Removed = true;
    }
    // Entries were removed while reading: list again from the start until a pass removes
    // nothing (what cannot be removed is left).
    if (!Removed) return;
    lseek(Fd, 0, SEEK_SET);
  }
}

void RemovePath(const char* Path) {
  if (unlink(Path) == 0) return;
  const int Fd = open(Path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (Fd < 0) return;
  RemoveEntries(Fd, 16);
  close(Fd);
  rmdir(Path);
}

void OnInterrupt(int Signal) {
  const int SavedErrno = errno;
  // Only what this process registered: a forked worker ended from outside leaves its parent's
  // folders (a batch's staging) and programs to the parent, which goes on without it.
  const pid_t Self = getpid();
  const auto Mine = [Self](const TSlot& S) { return S.Used.load(std::memory_order_acquire) == 1 && S.Owner == Self; };
  // Outside programs first, so that they write nothing more into the folders removed next.
  for (TSlot& S : Slots)
    if (Mine(S) && S.Group > 0) kill(-S.Group, SIGKILL);
  for (TSlot& S : Slots)
    if (Mine(S) && S.Path[0]) RemovePath(S.Path);
  errno = SavedErrno;
  signal(Signal, SIG_DFL);
  raise(Signal);
}

int Claim(const char* Path, pid_t Group) {
  for (int I = 0; I < SlotCount; ++I) {
    int Expected = 0;
    // 2 marks a slot being filled: the handler skips it until it is complete.
    if (!Slots[I].Used.compare_exchange_strong(Expected, 2)) continue;
    Slots[I].Owner = getpid();
    Slots[I].Group = Group;
    Slots[I].Path[0] = 0;
    if (Path) {
      const size_t N = std::strlen(Path);
      if (N >= sizeof Slots[I].Path) {
        Slots[I].Used.store(0);
        return -1;
      }
      std::memcpy(Slots[I].Path, Path, N + 1);
    }
    Slots[I].Used.store(1, std::memory_order_release);
    return I;
  }
  return -1;
}

}  // namespace

void InstallInterruptCleanup() {
  // Every signal that ends a process by default and is not a fault of the program's own: the
  // user's keys, a closed terminal, kill, a timer and a CPU-time limit.
  const int Signals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGXCPU};
  struct sigaction A {};
  A.sa_handler = OnInterrupt;
  sigemptyset(&A.sa_mask);
  for (const int S : Signals) sigaddset(&A.sa_mask, S);
  A.sa_flags = SA_RESETHAND;
  for (const int S : Signals) {
    // A signal the caller ignores stays ignored (nohup, a shell's background job).
    struct sigaction Was {};
    if (sigaction(S, nullptr, &Was) == 0 && Was.sa_handler == SIG_IGN) continue;
    sigaction(S, &A, nullptr);
  }
}

TInterruptCleanup::TInterruptCleanup(const std::filesystem::path& Path) : Slot_(Claim(Path.c_str(), 0)) {}
TInterruptCleanup::TInterruptCleanup(pid_t ProcessGroup) : Slot_(Claim(nullptr, ProcessGroup)) {}
TInterruptCleanup::~TInterruptCleanup() { Release(); }

TInterruptCleanup::TInterruptCleanup(TInterruptCleanup&& Other) noexcept : Slot_(Other.Slot_) { Other.Slot_ = -1; }
TInterruptCleanup& TInterruptCleanup::operator=(TInterruptCleanup&& Other) noexcept {
  if (this != &Other) {
    Release();
    Slot_ = Other.Slot_;
    Other.Slot_ = -1;
  }
  return *this;
}

void TInterruptCleanup::Release() {
  if (Slot_ >= 0) Slots[Slot_].Used.store(0, std::memory_order_release);
  Slot_ = -1;
}

}  // namespace quillamy
