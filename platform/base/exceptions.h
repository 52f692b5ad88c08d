// The engine's exception classes. Each carries a fixed English message.
//
// Two kinds of error travel through them. An input error is the input's fault: a damaged,
// truncated or hostile file, or one that cannot be opened or read. Every input error derives
// from EInputError as well as from its design class; readers catch EInputError (and nothing
// broader), give its message and leave the document as it was. Everything else is an internal
// error, a fault of ours (a failed index check, a broken invariant, std::bad_alloc): no reader
// catches it, so it reaches the program's outermost handler, or crashes a fuzz harness, as it
// is, never disguised as a bad file. Failures of the system (a file that cannot be created, a
// full disk: EWriteError, EFCreateError) are neither: writers report them as they are. One
// classifier, ClassifyFailure, tells the kinds apart for every place that reports an error.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace quillamy {

// The mark of an input error. It is not a std::exception itself, so that `catch (const
// std::exception&)` still finds exactly one base in every exception of the engine.
class EInputError {
 public:
  virtual ~EInputError() = default;
  // The fixed message (the exception's what()).
  virtual std::string Message() const = 0;

 protected:
  EInputError() = default;
  EInputError(const EInputError&) = default;
  EInputError& operator=(const EInputError&) = default;
};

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
// The mark of a failure of the system, not of the input and not ours: a file or folder that
// cannot be created, a disk that is full. Like EInputError it is no std::exception.
class ESystemError {
 public:
  virtual ~ESystemError() = default;

 protected:
  ESystemError() = default;
  ESystemError(const ESystemError&) = default;
  ESystemError& operator=(const ESystemError&) = default;
};

// A class whose every instance is an input error.
#define QUILLAMY_INPUT_EXCEPTION(Name, Base)                      \
  class Name : public Base, public EInputError {                  \
   public:                                                        \
    explicit Name(const std::string& Msg) : Base(Msg) {}          \
    std::string Message() const override { return Base::what(); } \
  };
// A class whose every instance is a failure of the system.
#define QUILLAMY_SYSTEM_EXCEPTION(Name, Base)            \
  class Name : public Base, public ESystemError {        \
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
QUILLAMY_INPUT_EXCEPTION(EDecompressionError, EZLibError)
// Streams and files.
QUILLAMY_EXCEPTION(EStreamError, Exception)
QUILLAMY_INPUT_EXCEPTION(EReadError, EStreamError)
QUILLAMY_SYSTEM_EXCEPTION(EWriteError, EStreamError)
QUILLAMY_INPUT_EXCEPTION(EFOpenError, EStreamError)
QUILLAMY_SYSTEM_EXCEPTION(EFCreateError, EStreamError)
// Lists, conversions, arithmetic.
QUILLAMY_EXCEPTION(EListError, Exception)
QUILLAMY_EXCEPTION(EStringListError, EListError)
QUILLAMY_EXCEPTION(EConvertError, Exception)
QUILLAMY_EXCEPTION(EIntOverflow, Exception)
QUILLAMY_EXCEPTION(ERangeError, Exception)
QUILLAMY_EXCEPTION(EInvalidOperation, Exception)
QUILLAMY_EXCEPTION(EOutOfResources, Exception)
QUILLAMY_INPUT_EXCEPTION(EInvalidGraphic, Exception)
QUILLAMY_EXCEPTION(EInvalidImage, EInvalidGraphic)
QUILLAMY_EXCEPTION(ERegistryException, Exception)

// The silent abort: an import stops without a message (the container refused an item).
QUILLAMY_EXCEPTION(EAbort, Exception)

#undef QUILLAMY_EXCEPTION
#undef QUILLAMY_INPUT_EXCEPTION
#undef QUILLAMY_SYSTEM_EXCEPTION

// A design class raised for an input error where the same class also serves internal errors
// (EViruZoviError, EConvertError): `throw EInput<EViruZoviError>(errInvalidRVF)` is caught by
// handlers of EViruZoviError, of Exception and of EInputError alike.
template <class Base>
class EInput final : public Base, public EInputError {
  static_assert(std::is_base_of_v<Exception, Base> && !std::is_base_of_v<EInputError, Base>,
                "an engine class that is not an input error already");

 public:
  explicit EInput(const std::string& Msg) : Base(Msg) {}
  std::string Message() const override { return Base::what(); }
};

// The mark of a refusal the design makes on purpose, which the handler that catches it answers
// in its own way: a language name that no language has, a table whose cell failed (the cell's
// own writer has already said why). Like EInputError it is no std::exception, and the sink for
// swallowed errors leaves it out: `throw ERefused<Exception>(...)` stays an Exception for every
// handler of the design's class.
class ERefusal {
 public:
  virtual ~ERefusal() = default;

 protected:
  ERefusal() = default;
  ERefusal(const ERefusal&) = default;
  ERefusal& operator=(const ERefusal&) = default;
};

template <class Base>
class ERefused final : public Base, public ERefusal {
  static_assert(std::is_base_of_v<Exception, Base> && !std::is_base_of_v<EInputError, Base>,
                "an engine class that is not an input error");

 public:
  explicit ERefused(const std::string& Msg) : Base(Msg) {}
};

// A design class raised for a failure of the system where the same class also serves
// internal errors: `throw ESystem<ERegistryException>(...)` for a settings file that cannot be
// written.
template <class Base>
class ESystem final : public Base, public ESystemError {
  static_assert(std::is_base_of_v<Exception, Base> && !std::is_base_of_v<EInputError, Base> &&
                    !std::is_base_of_v<ESystemError, Base>,
                "an engine class that is no input error or system failure already");

 public:
  explicit ESystem(const std::string& Msg) : Base(Msg) {}
};

// Whose fault a failure is, which decides how it is shown: the input's (a damaged file: its
// message), a refusal the design makes on purpose (its handler answers it: ERefusal, the silent
// EAbort), the system's (its message, which names the file and the system's reason:
// ESystemError, std::system_error), or ours (everything else: shown as a failure of the
// program, reported by the sink for swallowed errors).
enum TFailureKind { fkInput, fkRefusal, fkSystem, fkInternal };

// The kind of an exception in flight or caught; an empty pointer is a fault of ours (a failure
// that gave no error).
TFailureKind ClassifyFailure(const std::exception_ptr& E);
TFailureKind ClassifyFailure(const std::exception& E);

// Whether an exception in flight (or caught as std::exception) is an input error.
bool IsInputError(const std::exception& E);
bool IsInputError(const std::exception_ptr& E);

// A name a file gave (a property's, a field's) as a message shows it: its control bytes (a
// line end inside a damaged name) as \xNN, so that the message stays one line.
std::string NameInMessage(const std::string& Name);

// Fixed messages shared by several units.
inline constexpr const char* SReadError = "Stream read error";
inline constexpr const char* SWriteError = "Stream write error";
inline constexpr const char* SListIndexError = "List index out of bounds (%d)";
inline constexpr const char* SIntOverflow = "Arithmetic overflow";
inline constexpr const char* SRangeError = "Range check error";

}  // namespace quillamy
