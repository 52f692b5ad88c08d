// Whose fault a failure is, told in one place for every place that reports one: the sink for
// swallowed errors, the desktop's edges and the publisher. Only a fault of ours reaches the
// sink's hook, with where it was caught; what the handler was right to expect does not.
#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <stdexcept>
#include <system_error>

#include "platform/base/exceptions.h"
#include "platform/base/swallowed.h"
#include "tests/support/swallowed_capture.h"

namespace quillamy::test {
namespace {

// Takes the error by value under its exact type. make_exception_ptr stores an object of the static
// type, so a parameter of a base type would slice off the class that the classification depends
// on.
template <class E>
std::exception_ptr Raised(E Error) {
  return std::make_exception_ptr(std::move(Error));
}

// The type decides the kind, not the message: "Invalid language: Klingon" is a refusal when thrown
// as ERefused<Exception> and an internal fault when thrown as plain Exception. A change to the
// class of a throw can therefore move an error into or out of the sink even if its text stays the
// same.
TEST(FailureKind, EachFailureHasOneKindAndOnlyOursReachesTheSink) {
  const struct {
    const char* Name;
    std::exception_ptr Error;
    // Failed reads and opens and the EInput wrapper give fkInput, EAbort and ERefused give
    // fkRefusal, and failed writes and creates, ESystem and the standard system_error family give
    // fkSystem. The other rows, down to a thrown int, are fkInternal, the kind that is reported.
    TFailureKind Kind;
    const char* Reported;  // what the sink's hook is given; null: not reported
  } Cases[] = {
      {"input error", Raised(EReadError(SReadError)), fkInput, nullptr},
      {"file not opened", Raised(EFOpenError("Cannot open file \"x\"")), fkInput, nullptr},
      {"engine input error", Raised(EInput<EViruZoviError>("bad data")), fkInput, nullptr},
      {"hand-edited setting", Raised(EInput<ERegistryException>("Invalid data type for 'State'")), fkInput, nullptr},
      {"abort", Raised(EAbort("Operation aborted")), fkRefusal, nullptr},
      {"refused language", Raised(ERefused<Exception>("Invalid language: Klingon")), fkRefusal, nullptr},
      {"refused table", Raised(ERefused<Exception>(SWriteError)), fkRefusal, nullptr},
      {"refusal of an engine class", Raised(ERefused<EViruZoviError>("refused")), fkRefusal, nullptr},
      {"value out of range", Raised(ERefused<ERangeError>(SRangeError)), fkRefusal, nullptr},
      {"write failure", Raised(EWriteError(SWriteError)), fkSystem, nullptr},
      {"file not created", Raised(EFCreateError("Cannot create file \"x\". Permission denied")), fkSystem, nullptr},
      {"settings not saved", Raised(ESystem<ERegistryException>("Failed to save settings file x: y")), fkSystem,
       nullptr},
      {"the system's error", Raised(std::system_error(std::make_error_code(std::errc::no_space_on_device))), fkSystem,
       nullptr},
      {"a folder call",
       Raised(
           std::filesystem::filesystem_error("temp_directory_path", std::make_error_code(std::errc::not_a_directory))),
       fkSystem, nullptr},
      {"the same range text unmarked", Raised(ERangeError(SRangeError)), fkInternal, "Range check error"},
      {"other range error", Raised(ERangeError("Message number out of range: 9999")), fkInternal,
       "Message number out of range: 9999"},
      {"index check", Raised(EListError("List index out of bounds (7)")), fkInternal, "List index out of bounds (7)"},
      {"engine error", Raised(EViruZoviError("Checkpoint error")), fkInternal, "Checkpoint error"},
      {"the same text unmarked", Raised(Exception("Invalid language: Klingon")), fkInternal,
       "Invalid language: Klingon"},
      {"pagination's broken invariant", Raised(EViruZoviError("Internal printing error")), fkInternal,
       "Internal printing error"},
      {"page out of range", Raised(EViruZoviError("Invalid page number is specified for printing")), fkInternal,
       "Invalid page number is specified for printing"},
      {"item index", Raised(EViruZoviError("Item index is out of bounds")), fkInternal, "Item index is out of bounds"},
      {"overflow", Raised(EIntOverflow(SIntOverflow)), fkInternal, SIntOverflow},
      {"misuse", Raised(EInvalidOperation("TrvActionSave object is not assigned!")), fkInternal,
       "TrvActionSave object is not assigned!"},
      {"settings misused", Raised(ERegistryException("Failed to set data for 'State'")), fkInternal,
       "Failed to set data for 'State'"},
      {"broken invariant", Raised(std::logic_error("no caret")), fkInternal, "no caret"},
      {"out of memory", Raised(std::bad_alloc()), fkInternal, "std::bad_alloc"},
      {"not an exception", Raised(42), fkInternal, "Unknown error"},
  };
  // Each row goes through both forms of ClassifyFailure, then through the sink, so that the
  // answers cannot drift apart.
  for (const auto& C : Cases) {
    EXPECT_EQ(ClassifyFailure(C.Error), C.Kind) << C.Name;
    EXPECT_EQ(IsInputError(C.Error), C.Kind == fkInput) << C.Name;
    try {
      // Rethrowing is the way to get a reference out of an exception_ptr, which the second
      // overload needs. The row that holds 42 lands in the catch-all, as it has no std::exception
      // to pass on.
      std::rethrow_exception(C.Error);
    } catch (const std::exception& E) {
      EXPECT_EQ(ClassifyFailure(E), C.Kind) << C.Name;
    } catch (...) {
    }
    // A new capture for each row keeps an earlier row's report out of this row's count.
    TSwallowedCapture Capture;
    ReportSwallowed(C.Error, "command update");
    const std::vector<TSwallowed> Seen = Capture.Seen();
    // This has to be an ASSERT, because Seen[0] is read below and would be out of bounds in an
    // empty vector. A failure here ends the test, so the rows after it are not run.
    ASSERT_EQ(Seen.size(), C.Reported ? 1u : 0u) << C.Name;
    // The predicate must agree with what the sink did: true for exactly the rows that carry a
    // reported text.
    EXPECT_EQ(IsSwallowedFault(C.Error), C.Reported != nullptr) << C.Name;
    if (!C.Reported) continue;
    EXPECT_EQ(Seen[0].Where, "command update") << C.Name;
    // For standard exceptions the text is what() gives, while a thrown int has none and gets the
    // fixed "Unknown error".
    EXPECT_EQ(Seen[0].Message, C.Reported) << C.Name;
  }
}

// Handing a null exception_ptr to std::rethrow_exception is undefined behaviour, so these
// functions have to answer for the empty pointer before they look inside it. Neither predicate may
// claim it.
TEST(FailureKind, NoErrorIsNothingTheSinkReports) {
  TSwallowedCapture Capture;
  ReportSwallowed(std::exception_ptr(), "command update");
  EXPECT_TRUE(Capture.Seen().empty());
  EXPECT_FALSE(IsSwallowedFault(std::exception_ptr()));
  EXPECT_FALSE(IsInputError(std::exception_ptr()));
}

}  // namespace
}  // namespace quillamy::test
