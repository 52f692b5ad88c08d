// The engine's exception classes. Each carries a fixed English message; readers and
// writers raise these and file-level routines catch them and answer false.
#pragma once

#include <stdexcept>
#include <string>

namespace quillamy {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& Msg) : std::runtime_error(Msg) {}
  std::string Message() const { return what(); }
};

#define QUILLAMY_EXCEPTION(Name, Base)                   \
  class Name : public Base {                             \
   public:                                               \
    explicit Name(const std::string& Msg) : Base(Msg) {} \
  };

// Document engine.
QUILLAMY_EXCEPTION(EViruZoviError, Exception)
// PDF writer.
QUILLAMY_EXCEPTION(TPDFException, Exception)
// zlib streams.
QUILLAMY_EXCEPTION(EZLibError, Exception)
QUILLAMY_EXCEPTION(ECompressionError, EZLibError)
QUILLAMY_EXCEPTION(EDecompressionError, EZLibError)
// Streams and files.
QUILLAMY_EXCEPTION(EStreamError, Exception)
QUILLAMY_EXCEPTION(EReadError, EStreamError)
QUILLAMY_EXCEPTION(EWriteError, EStreamError)
QUILLAMY_EXCEPTION(EFOpenError, EStreamError)
QUILLAMY_EXCEPTION(EFCreateError, EStreamError)
// Lists, conversions, arithmetic.
QUILLAMY_EXCEPTION(EListError, Exception)
QUILLAMY_EXCEPTION(EStringListError, EListError)
QUILLAMY_EXCEPTION(EConvertError, Exception)
QUILLAMY_EXCEPTION(EIntOverflow, Exception)
QUILLAMY_EXCEPTION(ERangeError, Exception)
QUILLAMY_EXCEPTION(EInvalidOperation, Exception)
QUILLAMY_EXCEPTION(EOutOfResources, Exception)
QUILLAMY_EXCEPTION(EInvalidGraphic, Exception)
QUILLAMY_EXCEPTION(EInvalidImage, EInvalidGraphic)
QUILLAMY_EXCEPTION(ERegistryException, Exception)

#undef QUILLAMY_EXCEPTION

// Fixed messages shared by several units.
inline constexpr const char* SReadError = "Stream read error";
inline constexpr const char* SWriteError = "Stream write error";
inline constexpr const char* SListIndexError = "List index out of bounds (%d)";
inline constexpr const char* SIntOverflow = "Arithmetic overflow";
inline constexpr const char* SRangeError = "Range check error";

}  // namespace quillamy
