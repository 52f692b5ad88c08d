// Broad handlers that the design mandates (a command update that fails disables its command, a
// paste that fails beeps, a save that fails answers false) keep that behaviour, and hand what
// they caught to ReportSwallowed, so that a fault of ours never disappears in silence: the
// desktop program shows it, the test build fails the test that caused it.
#pragma once

#include <exception>
#include <functional>
#include <string>

namespace quillamy {

// An internal error a handler kept from going on.
struct TSwallowed {
  // The handler (a short fixed text: "command update", "paste", "save").
  std::string Where;
  // The exception's message ("Unknown error" for what is no std::exception).
  std::string Message;
};

using TSwallowedHook = std::function<void(const TSwallowed&)>;

// The program's hook; an empty one restores the default, which writes to the standard error
// stream. Process-wide; answers the hook it replaces. The hook may be called on any thread.
TSwallowedHook SetSwallowedHook(TSwallowedHook Hook);

// Hands Error to the hook when it is a fault of ours (ClassifyFailure answers fkInternal); what
// the handler was right to expect (an input error, a refusal, a failure of the system) its own
// answer reports.
void ReportSwallowed(const std::exception_ptr& Error, const char* Where) noexcept;

// Whether ReportSwallowed passes Error on.
bool IsSwallowedFault(const std::exception_ptr& Error);

}  // namespace quillamy
