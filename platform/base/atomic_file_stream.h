// A file stream for output that is built over a long time (a PDF generation): it writes into a
// temporary file beside the target and replaces the target only on Commit. Destroying it
// without Commit removes the temporary file and leaves the target as it was. A target that is
// a symbolic link is written through to the file it names (atomically there); a target that
// is not a regular file (a device, a FIFO, a terminal) is written directly on Commit, never
// replaced.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/base/streams.h"

namespace quillamy {

// Where an output named Target really goes.
struct TOutputTarget {
  // The file a rename must replace: Target with its symbolic links followed (a dangling link
  // names the file it would create).
  std::filesystem::path File;
  // Target is not a regular file (or is one reached through a /proc or /dev/fd descriptor
  // link): it is opened and written as it is, never replaced.
  bool Direct = false;
};
// Raises EFCreateError "Cannot create file "name". Is a directory" for a folder.
TOutputTarget ResolveOutputTarget(const std::filesystem::path& Target);
// Whether Path names a descriptor of a process (/dev/stdin, /dev/fd/N, /proc/self/fd/N),
// directly or through links: a pipe reached so is already open at its other end.
bool ReachedThroughDescriptor(const std::filesystem::path& Path);
// Writes Bytes to a target that is written directly (a FIFO nobody reads fails instead of
// waiting); raises EWriteError with the system's reason.
void WriteDirectly(const std::filesystem::path& Target, const std::string& Bytes);
// Writes Bytes to an open descriptor, all of them; raises EWriteError with the system's reason.
void WriteAllToDescriptor(int Fd, const std::string& Bytes, const std::string& Name);

class TAtomicFileStream : public TStream {
 public:
  // EFCreateError "Cannot create file "name"" when the temporary file cannot be made.
  explicit TAtomicFileStream(const std::filesystem::path& FileName);
  ~TAtomicFileStream() override;
  TAtomicFileStream(const TAtomicFileStream&) = delete;
  TAtomicFileStream& operator=(const TAtomicFileStream&) = delete;

  // Writes are collected in a buffer of the stream's own (output made of many short lines
  // would otherwise cost one system call each); every other operation flushes it first.
  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t GetSize() override;
  void SetSize(int64_t NewSize) override;

  // Flushes to the disk and renames the temporary file over the target (keeping the
  // permissions of a regular file it replaces), or writes a direct target. Raises EWriteError / EFCreateError; the
  // temporary file is removed then too.
  void Commit();
  // Flushes what was written so far to the disk, so that Commit then waits only for what
  // comes after: for a caller with other work to do meanwhile elsewhere. Raises EWriteError.
  void FlushWritten();
  // Removes the temporary file now; the stream is unusable afterwards.
  void Discard();

  const std::filesystem::path& FileName() const { return FileName_; }
  const std::filesystem::path& TempName() const { return TempName_; }

 private:
  static constexpr size_t BufferSize = 65536;
  void FlushBuffer();
  TFileStream& File();

  std::string Buffer_;
  int64_t FilePos_ = 0;  // the position of the file itself, where the buffer will go
  std::filesystem::path FileName_;
  std::filesystem::path RealName_;  // FileName_ with its links followed
  bool Direct_ = false;
  std::filesystem::path TempName_;
  std::unique_ptr<TFileStream> File_;
};

}  // namespace quillamy
