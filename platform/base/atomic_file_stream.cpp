#include "platform/base/atomic_file_stream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/base/exceptions.h"

namespace quillamy {

TAtomicFileStream::TAtomicFileStream(const std::filesystem::path& FileName) : FileName_(FileName) {
  // A name without a file part would only fail at Commit, after all the work.
  if (FileName.filename().empty() || FileName.filename() == "." || FileName.filename() == "..")
    throw EFCreateError("Cannot create file \"" + FileName.string() + "\"");
  const std::filesystem::path Dir = FileName.has_parent_path() ? FileName.parent_path() : std::filesystem::path(".");
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "." + a temporary string.
  std::string Hidden = ".";
  Hidden += FileName.filename().string();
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

void TAtomicFileStream::Commit() {
  File();
  try {
    FlushBuffer();
    File_->Flush();
    File_.reset();
    // Keep the permissions of a file we replace; a new file gets the usual ones. A symbolic
    // link at the name is replaced by the new file, never written through: its target (which
    // may be any file of the user's, planted under a name we were asked to write) stays as it
    // was, and lends the new file nothing.
    struct stat St;
    if (::lstat(FileName_.c_str(), &St) == 0 && S_ISREG(St.st_mode))
      ::chmod(TempName_.c_str(), St.st_mode & 07777);
    else {
      const mode_t Mask = ::umask(0);
      ::umask(Mask);
      ::chmod(TempName_.c_str(), 0666 & ~Mask);
    }
    if (::rename(TempName_.c_str(), FileName_.c_str()) != 0)
      throw EFCreateError("Cannot create file \"" + FileName_.string() + "\". " + std::strerror(errno));
    TempName_.clear();
  } catch (...) {
    Discard();
    throw;
  }
}

}  // namespace quillamy
