#include "platform/base/atomic_file_stream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/base/exceptions.h"

namespace quillamy {

TAtomicFileStream::TAtomicFileStream(const std::filesystem::path& FileName) : FileName_(FileName) {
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
  File_.reset();
  if (!TempName_.empty()) {
    std::error_code Ignored;
    std::filesystem::remove(TempName_, Ignored);
    TempName_.clear();
  }
}

void TAtomicFileStream::Commit() {
  if (!File_) throw EWriteError(SWriteError);
  try {
    File_->Flush();
    File_.reset();
    // Keep the permissions of a file we replace; a new file gets the usual ones.
    struct stat St;
    if (::stat(FileName_.c_str(), &St) == 0)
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
