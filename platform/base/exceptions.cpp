#include "platform/base/exceptions.h"

#include <system_error>

namespace quillamy {

TFailureKind ClassifyFailure(const std::exception& E) {
  if (dynamic_cast<const EInputError*>(&E)) return fkInput;
  if (dynamic_cast<const ERefusal*>(&E) || dynamic_cast<const EAbort*>(&E)) return fkRefusal;
  if (dynamic_cast<const ESystemError*>(&E) || dynamic_cast<const std::system_error*>(&E)) return fkSystem;
  return fkInternal;
}

TFailureKind ClassifyFailure(const std::exception_ptr& E) {
  if (!E) return fkInternal;
  // Catching is the only way to look into an exception_ptr; the error itself goes on.
  try {
    std::rethrow_exception(E);
  } catch (const std::exception& Caught) {
    return ClassifyFailure(Caught);
  } catch (const EInputError&) {
    return fkInput;
  } catch (const ERefusal&) {
    return fkRefusal;
  } catch (const ESystemError&) {
    return fkSystem;
  } catch (...) {
    return fkInternal;
  }
}

bool IsInputError(const std::exception& E) { return ClassifyFailure(E) == fkInput; }

bool IsInputError(const std::exception_ptr& E) { return E && ClassifyFailure(E) == fkInput; }

std::string NameInMessage(const std::string& Name) {
  static constexpr char Hex[] = "0123456789abcdef";
  std::string R;
  for (const char C : Name) {
    const auto U = static_cast<unsigned char>(C);
    if (U < 0x20 || U == 0x7F) {
      R += "\\x";
      R += Hex[U >> 4];
      R += Hex[U & 15];
    } else {
      R += C;
    }
  }
  return R;
}

}  // namespace quillamy
