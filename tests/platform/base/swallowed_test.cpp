// The one place that broad handlers hand what they caught to: a fault of ours reaches the hook
// with where it was caught; what the handler was right to expect does not.
#include "platform/base/swallowed.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "platform/base/exceptions.h"
#include "tests/support/swallowed_capture.h"

namespace quillamy::test {
namespace {

// The parameter has the exact type of the error because make_exception_ptr stores an object of its
// static type. Through a base class the wrappers that mark expected failures would be lost.
template <class E>
std::exception_ptr Raised(E Error) {
  return std::make_exception_ptr(std::move(Error));
}

// The marking wrappers are what set some rows apart: "Invalid language: Klingon" stays silent as
// ERefused<Exception> but is reported as a plain Exception. The table also holds a null pointer,
// which must be recognised before any rethrow, since rethrowing it is undefined behaviour.
TEST(Swallowed, FaultsOfOursReachTheHookAndExpectedFailuresDoNot) {
  const struct {
    const char* Name;
    std::exception_ptr Error;
    const char* Reported;  // null: not reported
  } Cases[] = {
      {"input error", Raised(EReadError(SReadError)), nullptr},
      {"engine input error", Raised(EInput<EViruZoviError>("bad data")), nullptr},
      {"abort", Raised(EAbort("Operation aborted")), nullptr},
      {"write failure", Raised(EWriteError(SWriteError)), nullptr},
      {"file not created", Raised(EFCreateError("Cannot create file \"x\"")), nullptr},
      {"none", std::exception_ptr(), nullptr},
      {"value out of range", Raised(ERangeError(SRangeError)), nullptr},
      {"other range error", Raised(ERangeError("Message number out of range: 9999")),
       "Message number out of range: 9999"},
      {"refused language", Raised(ERefused<Exception>("Invalid language: Klingon")), nullptr},
      {"refused table", Raised(ERefused<Exception>(SWriteError)), nullptr},
      {"refusal of an engine class", Raised(ERefused<EViruZoviError>("refused")), nullptr},
      {"index check", Raised(EListError("List index out of bounds (7)")), "List index out of bounds (7)"},
      {"engine error", Raised(EViruZoviError("Checkpoint error")), "Checkpoint error"},
      {"the same text unmarked", Raised(Exception("Invalid language: Klingon")), "Invalid language: Klingon"},
      {"pagination's broken invariant", Raised(EViruZoviError("Internal printing error")), "Internal printing error"},
      {"page out of range", Raised(EViruZoviError("Invalid page number is specified for printing")),
       "Invalid page number is specified for printing"},
      {"item index", Raised(EViruZoviError("Item index is out of bounds")), "Item index is out of bounds"},
      {"overflow", Raised(EIntOverflow(SIntOverflow)), SIntOverflow},
      {"misuse", Raised(EInvalidOperation("TrvActionSave object is not assigned!")),
       "TrvActionSave object is not assigned!"},
      {"settings", Raised(ERegistryException("Invalid data type for 'State'")), "Invalid data type for 'State'"},
      {"broken invariant", Raised(std::logic_error("no caret")), "no caret"},
      {"out of memory", Raised(std::bad_alloc()), "std::bad_alloc"},
      {"not an exception", Raised(42), "Unknown error"},
  };
  // The table only says whether a failure is reported and with what text. The handler's name is
  // the same for all rows, as it has no part in that decision.
  for (const auto& C : Cases) {
    // Created inside the loop so that Seen holds this row's report alone. With one capture for the
    // whole table, the expected count of 0 or 1 would not hold.
    TSwallowedCapture Capture;
    ReportSwallowed(C.Error, "command update");
    const std::vector<TSwallowed> Seen = Capture.Seen();
    // Stops the test on a wrong count, because the lines below index the first entry.
    ASSERT_EQ(Seen.size(), C.Reported ? 1u : 0u) << C.Name;
    // Code that asks in advance whether a failure is a fault must get the answer that the sink
    // acts on.
    EXPECT_EQ(IsSwallowedFault(C.Error), C.Reported != nullptr) << C.Name;
    // Rows without a text end here, as their vector is empty and has no entry to compare.
    if (!C.Reported) continue;
    EXPECT_EQ(Seen[0].Where, "command update") << C.Name;
    // The hook gets the message as it was thrown, and "Unknown error" for a value that is no
    // exception.
    EXPECT_EQ(Seen[0].Message, C.Reported) << C.Name;
  }
}

}  // namespace
}  // namespace quillamy::test
