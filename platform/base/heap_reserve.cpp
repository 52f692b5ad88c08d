#include "platform/base/heap_reserve.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

namespace quillamy {

namespace {

constexpr std::uintptr_t LargePage = std::uintptr_t{2} << 20;

std::uintptr_t ReserveBegin_ = 0;
std::uintptr_t ReserveEnd_ = 0;

// The large pages of [ReserveBegin, ReserveEnd) wholly inside [From, From + Bytes), as a first
// page and a count.
struct TPageRange {
  std::uintptr_t First = 0;
  std::size_t Count = 0;
};

TPageRange PagesOf(std::uintptr_t ReserveBegin, std::uintptr_t ReserveEnd, std::uintptr_t From, std::size_t Bytes) {
  const std::uintptr_t Low = std::max(From, ReserveBegin);
  const std::uintptr_t High = std::min(ReserveEnd, From > UINTPTR_MAX - Bytes ? UINTPTR_MAX : From + Bytes);
  const std::uintptr_t First = (Low + LargePage - 1) & ~(LargePage - 1);
  const std::uintptr_t Last = High & ~(LargePage - 1);
  return Last > First ? TPageRange{First, (Last - First) / LargePage} : TPageRange{};
}

// Thread K of N takes pages K, K + N, ...: together they go up the range side by side.
std::size_t FaultInShare(TPageRange R, int K, int N) {
  std::size_t Made = 0;
#ifdef MADV_POPULATE_WRITE
  for (std::size_t I = static_cast<std::size_t>(K); I < R.Count; I += static_cast<std::size_t>(N))
    if (::madvise(reinterpret_cast<void*>(R.First + I * LargePage), LargePage, MADV_POPULATE_WRITE) == 0) ++Made;
#else
  (void)R, (void)K, (void)N;
#endif
  return Made;
}

}  // namespace

void NoteLargePageReserve(std::uintptr_t Begin, std::uintptr_t End) {
  ReserveBegin_ = Begin;
  ReserveEnd_ = End;
}

std::size_t FaultInLargePages(std::uintptr_t ReserveBegin, std::uintptr_t ReserveEnd, std::uintptr_t From,
                              std::size_t Bytes, int Threads) {
  const TPageRange R = PagesOf(ReserveBegin, ReserveEnd, From, Bytes);
  if (R.Count == 0) return 0;
  Threads = std::clamp(Threads, 1, 8);
  std::atomic<std::size_t> Made = 0;
  std::thread Workers[8];
  int K = 1;
  // A share whose thread cannot be started is done here.
  try {
    for (; K < Threads; ++K) Workers[K] = std::thread([&, K] { Made += FaultInShare(R, K, Threads); });
  } catch (const std::system_error&) {
  }
  for (int Left = K; Left < Threads; ++Left) Made += FaultInShare(R, Left, Threads);
  Made += FaultInShare(R, 0, Threads);
  for (std::thread& T : Workers)
    if (T.joinable()) T.join();
  return Made;
}

void FaultInReserveAhead(const void* From, std::size_t Bytes) {
  const std::uintptr_t Begin = reinterpret_cast<std::uintptr_t>(From);
  if (PagesOf(ReserveBegin_, ReserveEnd_, Begin, Bytes).Count == 0) return;
  // Only a help: without threads to spare (or the call to ask), the caller faults the pages in
  // itself as before.
  try {
    std::thread([Reserve = ReserveBegin_, End = ReserveEnd_, Begin, Bytes] {
      FaultInLargePages(Reserve, End, Begin, Bytes, 2);
    }).detach();
  } catch (const std::system_error&) {
  }
}

}  // namespace quillamy
