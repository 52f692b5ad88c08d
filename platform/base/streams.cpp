/*
 * Moves bytes to and from memory, a borrowed buffer or an open file through three primitives,
 * Read, Write and Seek, where a read or write may report fewer bytes than asked. The base class
 * builds exact-count transfers, sizing and copying on top of them and turns a short count into an
 * exception. Each stream has one position shared by reading and writing: a field for the memory
 * streams, the descriptor's own offset for a file. Whole-file saves hand a writer callback a
 * temporary stream and commit it only after the callback has returned.
 */
#include "platform/base/streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/base/atomic_file_stream.h"
#include "platform/base/exceptions.h"

namespace quillamy {

// A Count of zero never reaches Read, so Buffer may then be null. After a short read the bytes
// that did arrive are consumed: the position is not put back.
void TStream::ReadBuffer(void* Buffer, int64_t Count) {
  if (Count < 0 || (Count != 0 && Read(Buffer, Count) != Count)) throw EReadError(SReadError);
}

void TStream::WriteBuffer(const void* Buffer, int64_t Count) {
  if (Count < 0 || (Count != 0 && Write(Buffer, Count) != Count)) throw EWriteError(SWriteError);
}

std::string TStream::ReadString(int64_t Count) {
  if (Count < 0) throw EReadError(SReadError);
  // Never allocate more than the stream can give: a hostile length fails here, cheaply.
  const int64_t Left = GetSize() - GetPosition();
  // Left is negative when the position lies past the end: with size 10 and position 12 even a
  // Count of 0 raises.
  if (Count > Left) throw EReadError(SReadError);
  std::string S(static_cast<size_t>(Count), '\0');
  ReadBuffer(S.data(), Count);
  return S;
}

// Measured by seeking to the end and back, so the position is unchanged afterwards. TFileStream
// relies on this version; the memory streams know their size and override it.
int64_t TStream::GetSize() {
  const int64_t Pos = Seek(0, soCurrent);
  const int64_t Size = Seek(0, soEnd);
  Seek(Pos, soBeginning);
  return Size;
}

void TStream::SetSize(int64_t) { throw EStreamError("Stream size cannot be changed"); }

// Because Count 0 means the whole source, a caller whose computed length may be zero must skip the
// call. The data lands at this stream's current position, in pieces of at most 65536 bytes: a
// Count of 150000 goes as 65536, 65536 and 18928.
int64_t TStream::CopyFrom(TStream& Source, int64_t Count) {
  if (Count == 0) {
    Source.SetPosition(0);
    Count = Source.GetSize();
  }
  const int64_t Result = Count;
  std::vector<uint8_t> Buf(static_cast<size_t>(std::min<int64_t>(Count, 1 << 16)));
  while (Count > 0) {
    const int64_t N = std::min<int64_t>(Count, static_cast<int64_t>(Buf.size()));
    Source.ReadBuffer(Buf.data(), N);
    WriteBuffer(Buf.data(), N);
    Count -= N;
  }
  return Result;
}

// ---- TMemoryStream

int64_t TMemoryStream::Read(void* Buffer, int64_t Count) {
  if (Count <= 0 || Position_ >= static_cast<int64_t>(Data_.size())) return 0;
  const int64_t N = std::min<int64_t>(Count, static_cast<int64_t>(Data_.size()) - Position_);
  std::memcpy(Buffer, Data_.data() + Position_, static_cast<size_t>(N));
  Position_ += N;
  return N;
}

// Overwrites from the position and grows the data only when the end is passed. After a seek beyond
// the end the gap is filled with zeros: size 4, position 10 and 2 bytes written give size 12, with
// bytes 4 to 9 zero.
int64_t TMemoryStream::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  const int64_t End = Position_ + Count;
  if (End > static_cast<int64_t>(Data_.size())) Data_.resize(static_cast<size_t>(End));
  std::memcpy(Data_.data() + Position_, Buffer, static_cast<size_t>(Count));
  Position_ = End;
  return Count;
}

// A position past the end is accepted and does not grow the data; Read there answers 0. Only a
// negative result raises, and then the old position is kept.
int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int64_t Base = 0;
  if (Origin == soCurrent)
    Base = Position_;
  else if (Origin == soEnd)
    Base = static_cast<int64_t>(Data_.size());
  const int64_t NewPos = Base + Offset;
  if (NewPos < 0) throw EStreamError("Invalid stream position");
  Position_ = NewPos;
  return Position_;
}

void TMemoryStream::SetSize(int64_t NewSize) {
  if (NewSize < 0) throw EStreamError("Invalid stream size");
  Data_.resize(static_cast<size_t>(NewSize));
  // Without this, a later write after shrinking would start beyond the new end and leave a gap of
  // zeros.
  if (Position_ > NewSize) Position_ = NewSize;
}

void TMemoryStream::Clear() {
  Data_.clear();
  Position_ = 0;
}

// Takes the source from its start, whatever its position was. The bytes go into a separate vector
// first, so a failed read leaves the present contents and position alone.
void TMemoryStream::LoadFromStream(TStream& Stream) {
  Stream.SetPosition(0);
  const int64_t Size = Stream.GetSize();
  std::vector<uint8_t> NewData(static_cast<size_t>(Size));
  Stream.ReadBuffer(NewData.data(), Size);
  Data_ = std::move(NewData);
  Position_ = 0;
}

void TMemoryStream::LoadFromFile(const std::filesystem::path& FileName) {
  TFileStream F(FileName, fmOpenRead);
  LoadFromStream(F);
}

// Writes the whole contents, regardless of Position_, at the target's current position.
void TMemoryStream::SaveToStream(TStream& Stream) const {
  Stream.WriteBuffer(Data_.data(), static_cast<int64_t>(Data_.size()));
}

void TMemoryStream::SaveToFile(const std::filesystem::path& FileName) const {
  WriteFileAtomically(FileName, [this](TStream& S) { SaveToStream(S); });
}

// ---- TReadOnlyMemoryStream

int64_t TReadOnlyMemoryStream::Read(void* Buffer, int64_t Count) {
  if (Count <= 0 || Position_ >= Size_) return 0;
  const int64_t N = std::min(Count, Size_ - Position_);
  std::memcpy(Buffer, Data_ + Position_, static_cast<size_t>(N));
  Position_ += N;
  return N;
}

// Answering 0 makes WriteBuffer raise EWriteError for a non-zero count, while a direct caller of
// Write has to check the result.
int64_t TReadOnlyMemoryStream::Write(const void*, int64_t) { return 0; }

int64_t TReadOnlyMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int64_t Base = 0;
  if (Origin == soCurrent)
    Base = Position_;
  else if (Origin == soEnd)
    Base = Size_;
  const int64_t NewPos = Base + Offset;
  if (NewPos < 0) throw EStreamError("Invalid stream position");
  Position_ = NewPos;
  return Position_;
}

// ---- TFileStream

TFileStream::TFileStream(const std::filesystem::path& FileName, TFileMode Mode) : FileName_(FileName) {
  int Flags = O_CLOEXEC;
  switch (Mode) {
    case fmCreate:
      Flags |= O_RDWR | O_CREAT | O_TRUNC;
      break;
    case fmOpenRead:
      Flags |= O_RDONLY;
      break;
    case fmOpenReadWrite:
      Flags |= O_RDWR;
      break;
  }
  Fd_ = ::open(FileName.c_str(), Flags, 0666);
  // A directory can be opened read-only, and the failure would then appear only at the first read,
  // so it is refused here. fmCreate asks for write access, which open itself denies on a
  // directory.
  if (Fd_ >= 0 && Mode != fmCreate) {
    struct stat St;
    if (::fstat(Fd_, &St) == 0 && S_ISDIR(St.st_mode)) {
      ::close(Fd_);
      Fd_ = -1;
      // Set after close, which may change errno, so that the message below names this reason.
      errno = EISDIR;
    }
  }
  if (Fd_ < 0) {
    const std::string Why = std::strerror(errno);
    if (Mode == fmCreate) throw EFCreateError("Cannot create file \"" + FileName.string() + "\". " + Why);
    throw EFOpenError("Cannot open file \"" + FileName.string() + "\". " + Why);
  }
}

TFileStream::~TFileStream() {
  if (Fd_ >= 0) ::close(Fd_);
}

// One system read may return less than asked, so it repeats until Count is reached, resuming after
// a signal. End of file and a read error both end the loop, and the caller sees a short count.
int64_t TFileStream::Read(void* Buffer, int64_t Count) {
  int64_t Done = 0;
  auto* P = static_cast<uint8_t*>(Buffer);
  while (Done < Count) {
    const ssize_t N = ::read(Fd_, P + Done, static_cast<size_t>(std::min<int64_t>(Count - Done, 1 << 30)));
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) break;
    Done += N;
  }
  return Done;
}

// Continues after partial writes and signals, at most 1 GiB per system call. Unlike Read, an error
// raises here at once, so the system's reason is not lost; bytes already written stay in the file.
int64_t TFileStream::Write(const void* Buffer, int64_t Count) {
  int64_t Done = 0;
  const auto* P = static_cast<const uint8_t*>(Buffer);
  while (Done < Count) {
    const ssize_t N = ::write(Fd_, P + Done, static_cast<size_t>(std::min<int64_t>(Count - Done, 1 << 30)));
    if (N < 0 && errno == EINTR) continue;
    // The system's reason goes with the failure ("No space left on device").
    if (N < 0) throw EWriteError(std::string(SWriteError) + ". " + std::strerror(errno));
    if (N == 0) break;
    Done += N;
  }
  return Done;
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  const int Whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
  const off_t R = ::lseek(Fd_, static_cast<off_t>(Offset), Whence);
  if (R < 0) throw EStreamError("Invalid stream position");
  return R;
}

void TFileStream::SetSize(int64_t NewSize) {
  if (NewSize < 0 || ::ftruncate(Fd_, static_cast<off_t>(NewSize)) != 0) throw EWriteError(SWriteError);
  // ftruncate leaves the file offset where it was, so it is pulled back to the new end, as
  // TMemoryStream does.
  if (GetPosition() > NewSize) Seek(NewSize, soBeginning);
}

void TFileStream::Flush() {
  // fsync answers EINVAL for descriptors that cannot be synchronised, such as a pipe; that is not
  // counted as a failure.
  if (::fsync(Fd_) != 0 && errno != EINVAL) throw EWriteError(std::string(SWriteError) + ". " + std::strerror(errno));
}

// ---- atomic writes

void WriteFileAtomically(const std::filesystem::path& FileName, const std::function<void(TStream&)>& Writer) {
  TAtomicFileStream Out(FileName);
  Writer(Out);
  // Must stay last: when Writer raises, control leaves before this line and nothing is committed.
  Out.Commit();
}

void WriteFileAtomically(const std::filesystem::path& FileName, const std::string& Bytes) {
  WriteFileAtomically(FileName, [&Bytes](TStream& S) { S.WriteString(Bytes); });
}

std::string ReadFileBytes(const std::filesystem::path& FileName) {
  TFileStream F(FileName, fmOpenRead);
  // GetSize returns the position to the start, which is where ReadString then begins.
  const int64_t Size = F.GetSize();
  return F.ReadString(Size);
}

}  // namespace quillamy
