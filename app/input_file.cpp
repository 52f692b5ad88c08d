#include "app/input_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/base/atomic_file_stream.h"
#include "platform/base/number_text.h"
#include "platform/base/scope_guard.h"

namespace quillamy {

namespace fs = std::filesystem;

uint64_t MaxInputBytes() {
  constexpr uint64_t Default = uint64_t{1} << 30;
  if (const char* V = std::getenv("QUILLAMY_PUBLISH_MAX_INPUT")) {
    const std::optional<uint64_t> N = TryParseNumber<uint64_t>(V);
    if (N && *N > 0 && *N < Default) return *N;
  }
  return Default;
}

std::string InputTooLargeReason(const std::string& What) {
  const uint64_t Max = MaxInputBytes();
  constexpr uint64_t GiB = uint64_t{1} << 30;
  return "larger than " + (Max % GiB == 0 ? std::to_string(Max / GiB) + " GiB" : std::to_string(Max) + " bytes") +
         ", the most a " + What + " may have";
}

namespace {

// Memory for Size bytes that a read is about to fill: not cleared, and its pages made present in
// one call (the system would otherwise stop the read at every page it first touches).
std::unique_ptr<char[]> ReadBuffer(size_t Size) {
  std::unique_ptr<char[]> Buffer(new char[Size]);
#ifdef MADV_POPULATE_WRITE
  const auto Page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto Begin = (reinterpret_cast<uintptr_t>(Buffer.get()) + Page - 1) & ~(Page - 1);
  const auto End = (reinterpret_cast<uintptr_t>(Buffer.get()) + Size) & ~(Page - 1);
  // Only a help: an older system without it faults the pages in as the read goes.
  if (End > Begin) ::madvise(reinterpret_cast<void*>(Begin), End - Begin, MADV_POPULATE_WRITE);
#endif
  return Buffer;
}

// File opened for reading when it is a regular file or, where Pipe allows, a pipe reached
// through a descriptor; St is what it is. Closed by the caller.
int OpenInput(const fs::path& File, bool Pipe, const std::string& What, struct stat& St) {
  // Opened without waiting: opening a FIFO for reading would wait for a writer for ever.
  const int Fd = ::open(File.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (Fd < 0) {
    if (errno == ENOENT) throw EInputFileError(File, "no such file");
    throw EInputFileError(File, "cannot read the " + What + ": " + std::strerror(errno));
  }
  TScopeGuard Close([Fd] { ::close(Fd); });
  if (::fstat(Fd, &St) != 0) throw EInputFileError(File, "cannot read the " + What + ": " + std::strerror(errno));
  if (S_ISDIR(St.st_mode)) throw EInputFileError(File, "is a folder, not a " + What);
  const bool IsPipe = S_ISFIFO(St.st_mode) && Pipe && ReachedThroughDescriptor(File);
  if (!S_ISREG(St.st_mode) && !IsPipe)
    throw EInputFileError(File, "is not a regular file (a device, FIFO or socket), not a " + What);
  ::fcntl(Fd, F_SETFL, ::fcntl(Fd, F_GETFL) & ~O_NONBLOCK);
  Close.Dismiss();
  return Fd;
}

}  // namespace

TInputBytes ReadInputBytes(const fs::path& File, bool Pipe, const std::string& What) {
  struct stat St;
  const int Fd = OpenInput(File, Pipe, What, St);
  const TScopeGuard Close([Fd] { ::close(Fd); });
  const uint64_t Max = MaxInputBytes();
  if (S_ISREG(St.st_mode) && static_cast<uint64_t>(St.st_size) > Max)
    throw EInputFileError(File, InputTooLargeReason(What));
  // A regular file comes in one read into a buffer of its size (one more byte sees the end);
  // a pipe, or a file that grew meanwhile, in chunks that double. Whatever the file does
  // meanwhile, the bytes are read once: a file replaced as it is read cannot give half of each.
  const uint64_t Known = S_ISREG(St.st_mode) ? static_cast<uint64_t>(St.st_size) : 0;
  size_t Capacity = static_cast<size_t>(Known > 0 ? Known + 1 : 65536);
  TInputBytes Bytes;
  Bytes.Data_ = ReadBuffer(Capacity);
  size_t& Have = Bytes.Size_;
  for (;;) {
    if (Have == Capacity) {
      Capacity = static_cast<size_t>(std::min<uint64_t>(2 * uint64_t{Have}, Max + 1));
      std::unique_ptr<char[]> Larger = ReadBuffer(Capacity);
      std::memcpy(Larger.get(), Bytes.Data_.get(), Have);
      Bytes.Data_ = std::move(Larger);
    }
    const ssize_t N = ::read(Fd, Bytes.Data_.get() + Have, Capacity - Have);
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) throw EInputFileError(File, "cannot read the " + What + ": " + std::strerror(errno));
    if (N == 0) break;
    Have += static_cast<size_t>(N);
    if (Have > Max) throw EInputFileError(File, InputTooLargeReason(What));
  }
  return Bytes;
}

std::string ReadInputFile(const fs::path& File, bool Pipe, const std::string& What) {
  return std::string(ReadInputBytes(File, Pipe, What).View());
}

std::string ReadFirstLine(const fs::path& File, bool Pipe, const std::string& What, size_t MaxLine) {
  struct stat St;
  const int Fd = OpenInput(File, Pipe, What, St);
  const TScopeGuard Close([Fd] { ::close(Fd); });
  // One byte beyond the bound tells a line that goes on; what comes after the line end is never
  // waited for.
  std::string Line;
  char Buffer[4096];
  for (;;) {
    const size_t Want = std::min(sizeof Buffer, MaxLine + 1 - Line.size());
    const ssize_t N = ::read(Fd, Buffer, Want);
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) throw EInputFileError(File, "cannot read the " + What + ": " + std::strerror(errno));
    if (N == 0) return Line;
    const std::string_view Read(Buffer, static_cast<size_t>(N));
    const size_t End = Read.find_first_of("\r\n");
    Line.append(Read.substr(0, End));
    if (Line.size() > MaxLine)
      throw EInputFileError(File, "the first line is longer than " + std::to_string(MaxLine) + " bytes, the most a " +
                                      What + " may have");
    if (End != std::string_view::npos) return Line;
  }
}

}  // namespace quillamy
