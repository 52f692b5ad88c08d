// A file stream for output that is built over a long time (a PDF generation): it writes into a
// temporary file beside the target and replaces the target only on Commit. Destroying it
// without Commit removes the temporary file and leaves the target as it was.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/base/streams.h"

namespace quillamy {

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
  // permissions of a regular file it replaces; a symbolic link there is replaced itself, its
  // target is left alone). Raises EWriteError / EFCreateError; the temporary file
  // is removed then too.
  void Commit();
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
  std::filesystem::path TempName_;
  std::unique_ptr<TFileStream> File_;
};

}  // namespace quillamy
