// quillamy-publish: publishes documents as PDF (and HTML, RTF, text) without a display.
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/engine_registration.h"
#include "app/publish_job.h"
#include "platform/base/heap_reserve.h"
#include "platform/base/interrupt_cleanup.h"

namespace {

// A run builds its documents and pages once and drops them at the end, touching tens of
// megabytes of heap. Memory handed back to the system between pages is only faulted in again
// for the next one, so the heap is kept, grown in reserves that are only address space until
// used. The first reserve, where the main thread reads and lays out a document, is asked for
// large pages: a small page costs a fault of several microseconds when first touched, and a
// document of 2,000 pages touched about 25,000 of them there, a sixth of the main thread's time.
// The heap grows from its start, so at most the last two megabytes are resident before they are
// used. The page threads' own arenas keep small pages: each would round its few megabytes up.
void PrepareHeap() {
#ifdef M_TOP_PAD
  constexpr int Reserve = 64 << 20;
  constexpr std::size_t LargePageReserve = std::size_t{256} << 20;
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
#ifdef MADV_HUGEPAGE
  // A block larger than what the heap holds grows it by the block and the reserve at once;
  // freed, it stays the heap's top (the trim threshold is above it). Without room for the
  // reserve the heap grows as it would have, and nothing is asked.
  mallopt(M_TOP_PAD, static_cast<int>(LargePageReserve));
  const std::uintptr_t Before = reinterpret_cast<std::uintptr_t>(sbrk(0));
  if (void* Block = std::malloc(8 << 20)) {
    const std::uintptr_t After = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::uintptr_t Page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t Begin = (Before + Page - 1) & ~(Page - 1);
    if (Before != static_cast<std::uintptr_t>(-1) && After > Begin + LargePageReserve / 2 &&
        ::madvise(reinterpret_cast<void*>(Begin), (After - Begin) & ~(Page - 1), MADV_HUGEPAGE) == 0)
      quillamy::NoteLargePageReserve(Begin, Begin + ((After - Begin) & ~(Page - 1)));
    std::free(Block);
  }
#endif
  mallopt(M_TOP_PAD, Reserve);
#endif
}

}  // namespace

int main(int Argc, char** Argv) {
  PrepareHeap();
  // An interrupted run leaves no temporary file and no converter behind; a reader of standard
  // output that goes away makes a write fail with a message instead of ending the program, and
  // so does a file-size limit ("File too large").
  quillamy::InstallInterruptCleanup();
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  quillamy::RegisterEngine();
  const int Status = quillamy::RunPublisher(std::vector<std::string>(Argv + 1, Argv + Argc), std::cout, std::cerr,
                                            /*ProcessEndsAfter=*/true);
  // Every output is in place (or, after a failure, removed) by now, and what is left (the
  // documents, fonts and their files, caches) is memory and mappings the system takes back at
  // once: taking them apart first only costs time. The streams are all that must go out.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(Status);
}
