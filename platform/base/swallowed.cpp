/*
 * Passes an exception that a broad handler caught to a process-wide hook, or prints it when no
 * hook is set. One mutex guards the hook, since setting and reporting may happen on different
 * threads.
 */
#include "platform/base/swallowed.h"

#include <cstdio>
#include <mutex>

#include "platform/base/exceptions.h"

namespace quillamy {

namespace {

std::mutex& HookLock() {
  static std::mutex M;
  return M;
}

TSwallowedHook& Hook() {
  static TSwallowedHook H;
  return H;
}

}  // namespace

TSwallowedHook SetSwallowedHook(TSwallowedHook H) {
  std::lock_guard<std::mutex> Lock(HookLock());
  std::swap(Hook(), H);
  return H;
}

bool IsSwallowedFault(const std::exception_ptr& Error) { return Error && ClassifyFailure(Error) == fkInternal; }

void ReportSwallowed(const std::exception_ptr& Error, const char* Where) noexcept {
  try {
    if (!IsSwallowedFault(Error)) return;
    TSwallowed S;
    S.Where = Where ? Where : "";
    try {
      std::rethrow_exception(Error);
    } catch (const std::exception& E) {
      S.Message = E.what();
    } catch (...) {
      S.Message = "Unknown error";
    }
    TSwallowedHook H;
    {
      // Copied under the lock and called after its release, so that a hook may itself call
      // SetSwallowedHook without deadlock.
      std::lock_guard<std::mutex> Lock(HookLock());
      H = Hook();
    }
    if (H)
      H(S);
    else
      std::fprintf(stderr, "quillamy: internal error (%s): %s\n", S.Where.c_str(), S.Message.c_str());
  } catch (...) {
    // Whatever is thrown above, by the hook too, ends here; leaving a noexcept function would
    // terminate the program.
    std::fprintf(stderr, "quillamy: internal error (%s)\n", Where ? Where : "");
  }
}

}  // namespace quillamy
