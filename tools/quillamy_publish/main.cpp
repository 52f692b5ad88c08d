// quillamy-publish: publishes documents as PDF (and HTML, RTF, text) without a display.
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

#include <csignal>
#include <cstdio>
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
// for the next one, so the heap is kept, grown in one reserve that is only address space until
// used. It is not asked for large pages: they would save a few faults per megabyte but make
// every touched stretch of two megabytes resident, and the peak size of a run counts.
void PrepareHeap() {
#ifdef M_TOP_PAD
  constexpr int Reserve = 64 << 20;
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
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
