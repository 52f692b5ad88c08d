// The publisher's failures: named with the file they concern, and answered as an exit status
// and one line by whose fault they are.
#include <exception>
#include <new>
#include <ostream>
#include <typeinfo>

#include "app/input_file.h"
#include "app/publish_internal.h"

namespace quillamy {

namespace {

// Whether E is the allocator's answer that the system has no more memory to give (not a size
// that could never be allocated, std::bad_array_new_length, which is a fault of ours).
bool OutOfMemory(const std::exception& E) { return typeid(E) == typeid(std::bad_alloc); }

const char* const SNotEnoughMemory = "not enough memory";

}  // namespace

// The error to raise for E: named with File (and Lead before its reason) when it is an input's
// or the system's; a fault of ours goes on as it is, never passed off as the file's. Memory the
// system could not give is the system's failure.
std::exception_ptr NamedFailure(const std::exception_ptr& E, const fs::path& File, const std::string& Lead) {
  try {
    std::rethrow_exception(E);
  } catch (const TPublishError&) {
    return E;
  } catch (const TPublishSystemError&) {
    return E;
  } catch (const EInputFileError& Caught) {
    // It named the file it opened: the reason goes with File's name instead.
    return std::make_exception_ptr(TPublishError(File, Lead + Caught.Reason()));
  } catch (const std::exception& Caught) {
    if (OutOfMemory(Caught)) return std::make_exception_ptr(TPublishSystemError(File, Lead + SNotEnoughMemory));
    switch (ClassifyFailure(Caught)) {
      case fkInput:
        return std::make_exception_ptr(TPublishError(File, Lead + Caught.what()));
      case fkSystem:
        return std::make_exception_ptr(TPublishSystemError(File, Lead + Caught.what()));
      case fkRefusal:
      case fkInternal:
        break;
    }
    return std::current_exception();
  }
}

// Runs Work and answers the exit status: 0, or the failure as one line on Err with 1 (a
// document or output failed) or 2 (wrong arguments).
int AnswerExitStatus(std::ostream& Err, const std::string& Prefix, const std::function<void()>& Work) {
  try {
    Work();
    return 0;
  } catch (const std::exception& E) {
    // The classifier says whose fault it is: a fault of ours is said to be one, never passed
    // off as a fault of the input or the system.
    switch (ClassifyFailure(E)) {
      case fkInternal:
        if (OutOfMemory(E)) {
          Err << Prefix << SNotEnoughMemory << "\n";
          return 1;
        }
        Err << Prefix << "internal error: " << E.what() << "\n";
        return 1;
      case fkRefusal:
        if (const auto* R = dynamic_cast<const TRunRefusal*>(&E)) {
          if (*E.what()) Err << Prefix << E.what() << "\n";
          return R->Status;
        }
        break;
      case fkInput:
      case fkSystem:
        break;
    }
    Err << Prefix << E.what() << "\n";
    return 1;
  }
}

}  // namespace quillamy
