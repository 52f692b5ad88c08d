#include "platform/base/atomic_file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/base/exceptions.h"

namespace quillamy {

namespace fs = std::filesystem;

namespace {

// A path through the descriptors of a process (/dev/stdout, /dev/fd/N, /proc/self/fd/N).
bool IsDescriptorLink(const fs::path& P) {
  const std::string S = P.string();
  return S.rfind("/dev/fd/", 0) == 0 || S.rfind("/dev/std", 0) == 0 ||
         (S.rfind("/proc/", 0) == 0 && S.find("/fd/") != std::string::npos);
}

// Follows the links at P one by one (as the system would, at most 40), noting descriptor links.
fs::path FollowLinks(fs::path P, bool& ThroughDescriptor) {
  ThroughDescriptor = IsDescriptorLink(P);
  for (int Hop = 0; Hop < 40; ++Hop) {
    struct stat L;
    if (::lstat(P.c_str(), &L) != 0 || !S_ISLNK(L.st_mode)) break;
    std::error_code Ec;
    const fs::path To = fs::read_symlink(P, Ec);
    if (Ec) break;
    P = To.is_absolute() ? To : P.parent_path() / To;
    ThroughDescriptor = ThroughDescriptor || IsDescriptorLink(P);
  }
  return P;
}

}  // namespace

bool ReachedThroughDescriptor(const fs::path& Path) {
  bool Through = false;
  FollowLinks(Path, Through);
  return Through;
}

TOutputTarget ResolveOutputTarget(const fs::path& Target) {
  TOutputTarget R;
  bool ThroughDescriptor = false;
  const fs::path P = FollowLinks(Target, ThroughDescriptor);
  struct stat St;
  if (::stat(Target.c_str(), &St) == 0) {
    if (S_ISDIR(St.st_mode)) throw EFCreateError("Cannot create file \"" + Target.string() + "\". Is a directory");
    R.Direct = !S_ISREG(St.st_mode) || ThroughDescriptor;
  } else if (errno == ELOOP) {
    // Links that lead round in a circle name no file: writing would replace one of them.
    throw EFCreateError("Cannot create file \"" + Target.string() + "\". " + std::strerror(ELOOP));
  }
  R.File = R.Direct ? Target : P.lexically_normal();
  return R;
}

void WriteAllToDescriptor(int Fd, const std::string& Bytes, const std::string& Name) {
  size_t Done = 0;
  while (Done < Bytes.size()) {
    const ssize_t N = ::write(Fd, Bytes.data() + Done, Bytes.size() - Done);
    if (N < 0 && errno == EINTR) continue;
    if (N < 0 && errno == EAGAIN) {
      // A pipe that is full: wait until its reader takes more.
      const int Flags = ::fcntl(Fd, F_GETFL);
      if (Flags >= 0 && (Flags & O_NONBLOCK) && ::fcntl(Fd, F_SETFL, Flags & ~O_NONBLOCK) == 0) continue;
    }
    if (N <= 0) throw EWriteError("Cannot write \"" + Name + "\". " + std::strerror(N < 0 ? errno : EIO));
    Done += static_cast<size_t>(N);
  }
}

void WriteDirectly(const fs::path& Target, const std::string& Bytes) {
  // Never created and never truncated unless it is a regular file reached through a
  // descriptor link (a shell's "> file" behind /dev/stdout); not waiting for a FIFO's reader.
  int Fd = ::open(Target.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (Fd < 0) {
    const int E = errno;
    throw EWriteError("Cannot write \"" + Target.string() + "\". " +
                      (E == ENXIO ? std::string("No program reads from it") : std::strerror(E)));
  }
  struct stat St;
  if (::fstat(Fd, &St) == 0 && S_ISREG(St.st_mode) && ::ftruncate(Fd, 0) != 0) {
    const int E = errno;
    ::close(Fd);
    throw EWriteError("Cannot write \"" + Target.string() + "\". " + std::strerror(E));
  }
  try {
    WriteAllToDescriptor(Fd, Bytes, Target.string());
  } catch (...) {
    ::close(Fd);
    throw;
  }
  ::close(Fd);
}

TAtomicFileStream::TAtomicFileStream(const std::filesystem::path& FileName) : FileName_(FileName) {
  // A name without a file part would only fail at Commit, after all the work.
  if (FileName.filename().empty() || FileName.filename() == "." || FileName.filename() == "..")
    throw EFCreateError("Cannot create file \"" + FileName.string() + "\"");
  const TOutputTarget Target = ResolveOutputTarget(FileName);
  RealName_ = Target.File;
  Direct_ = Target.Direct;
  // A direct target's content waits in a private temporary file until Commit.
  const std::filesystem::path Dir = Direct_                       ? fs::temp_directory_path()
                                    : RealName_.has_parent_path() ? RealName_.parent_path()
                                                                  : std::filesystem::path(".");
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "." + a temporary string.
  // A target's name may be as long as a file name can be: the hidden name takes as much of it
  // as fits, cut between characters.
  constexpr size_t NameMax = 255, Added = 8;  // the "." before, the ".XXXXXX" after
  std::string Name = Direct_ ? std::string("quillamy-output") : RealName_.filename().string();
  if (Name.size() > NameMax - Added) {
    Name.resize(NameMax - Added);
    while (!Name.empty() && (static_cast<unsigned char>(Name.back()) & 0xC0) == 0x80) Name.pop_back();
    if (!Name.empty() && static_cast<unsigned char>(Name.back()) >= 0xC0) Name.pop_back();
  }
  std::string Hidden = ".";
  Hidden += Name;
  Hidden += ".XXXXXX";
  std::string Template = (Dir / Hidden).string();
  const int Fd = ::mkstemp(Template.data());
  if (Fd < 0) throw EFCreateError("Cannot create file \"" + FileName.string() + "\". " + std::strerror(errno));
  ::close(Fd);
  TempName_ = Template;
  try {
    File_ = std::make_unique<TFileStream>(TempName_, fmCreate);
  } catch (...) {
    Discard();
    throw;
  }
}

TAtomicFileStream::~TAtomicFileStream() { Discard(); }

void TAtomicFileStream::Discard() {
  Buffer_.clear();
  File_.reset();
  if (!TempName_.empty()) {
    std::error_code Ignored;
    std::filesystem::remove(TempName_, Ignored);
    TempName_.clear();
  }
}

TFileStream& TAtomicFileStream::File() {
  if (!File_) throw EWriteError(SWriteError);
  return *File_;
}

void TAtomicFileStream::FlushBuffer() {
  if (Buffer_.empty()) return;
  File().WriteBuffer(Buffer_.data(), static_cast<int64_t>(Buffer_.size()));
  FilePos_ += static_cast<int64_t>(Buffer_.size());
  Buffer_.clear();
}

int64_t TAtomicFileStream::Read(void* Buffer, int64_t Count) {
  FlushBuffer();
  const int64_t N = File().Read(Buffer, Count);
  FilePos_ += N;
  return N;
}

int64_t TAtomicFileStream::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  File();
  if (Buffer_.size() + static_cast<size_t>(Count) > BufferSize) {
    FlushBuffer();
    if (static_cast<size_t>(Count) >= BufferSize) {
      const int64_t N = File_->Write(Buffer, Count);
      FilePos_ += N;
      return N;
    }
  }
  if (Buffer_.capacity() < BufferSize) Buffer_.reserve(BufferSize);
  Buffer_.append(static_cast<const char*>(Buffer), static_cast<size_t>(Count));
  return Count;
}

int64_t TAtomicFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  // Position queries are frequent (the PDF cross-reference table) and need no flush.
  if (Offset == 0 && Origin == soCurrent) return FilePos_ + static_cast<int64_t>(Buffer_.size());
  FlushBuffer();
  FilePos_ = File().Seek(Offset, Origin);
  return FilePos_;
}

int64_t TAtomicFileStream::GetSize() {
  FlushBuffer();
  return File().GetSize();
}

void TAtomicFileStream::SetSize(int64_t NewSize) {
  FlushBuffer();
  File().SetSize(NewSize);
}

void TAtomicFileStream::FlushWritten() {
  FlushBuffer();
  File().Flush();
}

void TAtomicFileStream::Commit() {
  File();
  try {
    FlushBuffer();
    File_->Flush();
    if (Direct_) {
      File_->SetPosition(0);
      std::string Bytes(static_cast<size_t>(File_->GetSize()), '\0');
      File_->ReadBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
      File_.reset();
      WriteDirectly(FileName_, Bytes);
      Discard();
      return;
    }
    File_.reset();
    // Keep the permissions of a file we replace; a new file gets the usual ones.
    struct stat St;
    if (::stat(RealName_.c_str(), &St) == 0 && S_ISREG(St.st_mode))
      ::chmod(TempName_.c_str(), St.st_mode & 07777);
    else {
      const mode_t Mask = ::umask(0);
      ::umask(Mask);
      ::chmod(TempName_.c_str(), 0666 & ~Mask);
    }
    if (::rename(TempName_.c_str(), RealName_.c_str()) != 0)
      throw EFCreateError("Cannot create file \"" + FileName_.string() + "\". " + std::strerror(errno));
    TempName_.clear();
  } catch (...) {
    Discard();
    throw;
  }
}

}  // namespace quillamy
