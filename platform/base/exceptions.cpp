#include "platform/base/exceptions.h"

namespace quillamy {

bool IsInputError(const std::exception& E) { return dynamic_cast<const EInputError*>(&E) != nullptr; }

bool IsInputError(const std::exception_ptr& E) {
  if (!E) return false;
  try {
    std::rethrow_exception(E);
  } catch (const EInputError&) {
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace quillamy
