// quillamy-publish: publishes documents as PDF (and HTML, RTF, text) without a display.
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/engine_registration.h"
#include "app/publish_job.h"
#include "platform/base/interrupt_cleanup.h"

namespace {

// A run builds its documents and pages once and drops them at the end, touching tens of
// megabytes of heap. Memory handed back to the system between pages is only faulted in again
// for the next one, and each small page touched is a fault of its own (several microseconds on
// a virtual machine), so the heap is kept, grown in one reserve that is only address space until
// used, and asked to be backed by large pages where the system offers them.
void PrepareHeap() {
#ifdef M_TOP_PAD
  constexpr uintptr_t Reserve = 64 << 20, LargePage = 2 << 20;
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TOP_PAD, static_cast<int>(Reserve));
  const auto Start = reinterpret_cast<uintptr_t>(sbrk(0));
  static void* volatile Probe;  // one allocation that grows the heap by the reserve now
  Probe = malloc(1 << 20);
  const auto End = reinterpret_cast<uintptr_t>(sbrk(0));
  free(Probe);
  const uintptr_t From = (Start + LargePage - 1) & ~(LargePage - 1);
  if (End > From + LargePage) madvise(reinterpret_cast<void*>(From), End - From, MADV_HUGEPAGE);
#endif
}

}  // namespace

int main(int Argc, char** Argv) {
  PrepareHeap();
  // An interrupted run leaves no temporary file and no converter behind; a reader of standard
  // output that goes away makes a write fail with a message instead of ending the program.
  quillamy::InstallInterruptCleanup();
  signal(SIGPIPE, SIG_IGN);
  quillamy::RegisterEngine();
  return quillamy::RunPublisher(std::vector<std::string>(Argv + 1, Argv + Argc), std::cout, std::cerr,
                                /*ProcessEndsAfter=*/true);
}
