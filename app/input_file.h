// Reading a file that the user names as a document (or a settings or password file): only a
// regular file is read, or a pipe where one is allowed; devices and FIFOs are refused before
// anything waits on them, and no file is read beyond the most a document may have.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/exceptions.h"

namespace quillamy {

// A file that cannot be read as asked: "FILE: reason". An input error, as every file that
// cannot be opened is. The reason is kept apart, for a caller that names the file otherwise
// (standard input is read through a file of its own).
class EInputFileError : public EFOpenError {
 public:
  EInputFileError(const std::filesystem::path& File, const std::string& Reason)
      : EFOpenError(File.string() + ": " + Reason), Reason_(Reason) {}
  const std::string& Reason() const { return Reason_; }

 private:
  std::string Reason_;
};

// The most a document may have (1 GiB): far above any real one, so that an endless pipe or a
// huge file ends with a message instead of taking the machine's memory. The environment
// variable QUILLAMY_PUBLISH_MAX_INPUT (bytes) may lower it.
uint64_t MaxInputBytes();
// The reason given for an input beyond that: "larger than 1 GiB, the most a document may have"
// (What names the file's role).
std::string InputTooLargeReason(const std::string& What = "document");

// The bytes of a file as they were read, in memory that the read itself fills: a document of
// megabytes is not cleared first only to be overwritten.
class TInputBytes {
 public:
  const char* Data() const { return Data_.get(); }
  size_t Size() const { return Size_; }
  std::string_view View() const { return {Data_.get(), Size_}; }

 private:
  friend TInputBytes ReadInputBytes(const std::filesystem::path&, bool, const std::string&);
  std::unique_ptr<char[]> Data_;
  size_t Size_ = 0;
};

// The whole of File, which must be a regular file or, where Pipe allows, a pipe reached through
// a descriptor (/dev/stdin, <(...)). What names the file's role in messages ("document").
TInputBytes ReadInputBytes(const std::filesystem::path& File, bool Pipe, const std::string& What);
// The same, as a string.
std::string ReadInputFile(const std::filesystem::path& File, bool Pipe, const std::string& What);
// The first line of File (as ReadInputBytes takes it), without its line end: only what comes
// before the first CR or LF is read, so that an endless pipe costs nothing; a first line longer
// than MaxLine bytes is refused, naming What.
std::string ReadFirstLine(const std::filesystem::path& File, bool Pipe, const std::string& What, size_t MaxLine);

}  // namespace quillamy
